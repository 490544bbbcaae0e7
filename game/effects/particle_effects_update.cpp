// The emitters' updates and resets. A trail keeps a chain of points behind its emitter:
// each update the chain grows by one up to its length and every point moves one place
// back, carried by the emitter's motion and its drift, while the phase slides the sprites
// along it. A path counts whole periods: its duration is rounded to them, the last cycle
// is flagged for the drawing, and a restart request begins a new run.
#include <bit>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace particle_effects_update_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;

/// Sets the first `count` points of a buffer to (0, 0, 0).
void clear_points(uint8_t* rdram, trelic_context* ctx, uint32_t points, int32_t count) {
    for (int32_t j = 0; points != 0 && j < count; ++j) {
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::set, {points + 12u * static_cast<uint32_t>(j), 0, 0, 0});
    }
}

/// A path's data, or 0 for an effect that has none.
uint32_t path_data(const kit::GuestRecord& effect) {
    return effect.u32(effect::path);
}

TRELIC_FUNC void qzUpfxResetTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const EntryRecords r = records_of(rdram, kit::Arguments(rdram, ctx).signed_word(0));
    r.emitter.set_u16(emitter::count2, static_cast<uint16_t>(-1));
    r.emitter.set_f32(emitter::phase, 0.0f);
    const kit::GuestRecord s(rdram, r.effect.u32(effect::spawn));
    if (s.address() != 0) {
        clear_points(rdram, ctx, r.entry.u32(entry::points), s.s16(spawn::point_count));
    }
}

TRELIC_FUNC void qzUpfxResetPath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const EntryRecords r = records_of(rdram, kit::Arguments(rdram, ctx).signed_word(0));
    r.emitter.set_u16(emitter::counter, 0);
    r.emitter.set_f32(emitter::phase, 0.0f);
    r.emitter.set_f32(emitter::delay, 0.0f);
    const uint32_t p = path_data(r.effect);
    if (p != 0 && kit::GuestRecord(rdram, p).s16(path::type) == path::along_motion) {
        clear_points(rdram, ctx, r.entry.u32(entry::points), r.effect.s16(effect::particle_count));
    }
}

TRELIC_FUNC void qzUpfxUpdateTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const EntryRecords r = records_of(rdram, kit::Arguments(rdram, ctx).signed_word(0));
    const kit::GuestRecord& m = r.emitter;
    const float dt = neighbours.call(rdram, ctx, state::graphics, gmgr_slot::get_frame_time).f0;
    if (m.s16(emitter::count2) == -1) {
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::copy,
                        {m.field_address(emitter::previous_position), m.field_address(emitter::position)});
        m.set_u16(emitter::count2, 0);
        m.set_u16(emitter::counter, 0);
        return;
    }
    const int32_t n = kit::GuestRecord(rdram, r.effect.u32(effect::spawn)).s16(spawn::point_count);
    if (m.s16(emitter::count2) < n && m.s16(emitter::counter) == 0) {
        m.set_u16(emitter::count2, static_cast<uint16_t>(m.s16(emitter::count2) + 1));
    }
    // The step every point takes this update: back by the emitter's motion, on with the drift.
    for (uint32_t c = 0; c < 3; ++c) {
        const float current = m.f32(emitter::position + 4 * c);
        const float drift = m.f32(emitter::drift + 4 * c);
        m.set_f32(emitter::previous_position + 4 * c,
                  m.f32(emitter::previous_position + 4 * c) - (current - drift * dt));
    }
    const uint32_t points = r.entry.u32(entry::points);
    const uint32_t step = m.field_address(emitter::previous_position);
    for (int32_t j = m.s16(emitter::count2) - 1; j >= 1; --j) {
        const uint32_t to = points + 12u * static_cast<uint32_t>(j);
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::copy, {to, to - 12});
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::add, {to, to, step});
    }
    neighbours.call(rdram, ctx, state::vectors, fvec_slot::set, {points, 0, 0, 0});
    m.set_f32(emitter::phase, m.f32(emitter::phase) + m.f32(emitter::phase_step));
    neighbours.call(rdram, ctx, state::vectors, fvec_slot::copy,
                    {m.field_address(emitter::previous_position), m.field_address(emitter::position)});
    const auto span = static_cast<float>(n - 1);
    if (m.f32(emitter::phase) >= span) {
        m.set_f32(emitter::phase, m.f32(emitter::phase) - span);
    }
}

TRELIC_FUNC void qzUpfxUpdatePath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const EntryRecords r = records_of(rdram, args.signed_word(0));
    const float dt = std::bit_cast<float>(args.word(1));
    const kit::GuestRecord& m = r.emitter;
    const kit::GuestRecord p(rdram, path_data(r.effect));
    const float period = p.f32(path::period);
    const int16_t mode = p.s16(path::mode);
    float duration = m.f32(emitter::duration);
    if (mode == 1 && duration < period) {
        duration = period;
    } else if (mode == 0 && duration < 2.0f * period) {
        duration = 2.0f * period;
    }
    int32_t cycles = truncate_to_word(duration / period);
    if (cycles <= 0) {
        cycles = 1;
    }
    m.set_f32(emitter::duration, period * static_cast<float>(cycles));
    if (m.s16(emitter::state) == emitter_state::idle) {
        m.set_u16(emitter::restart_request, 1);
        return;
    }
    m.set_u16(emitter::count2, cycles - 1 <= m.s16(emitter::counter) ? 1 : 0);
    m.set_f32(emitter::phase, m.f32(emitter::phase) + dt);
    if (m.f32(emitter::phase) > period) {
        m.set_u16(emitter::counter, static_cast<uint16_t>(m.s16(emitter::counter) + 1));
        m.set_f32(emitter::phase, 0.0f);
    }
    if (m.s16(emitter::restart_request) != 0) {
        m.set_u16(emitter::counter, 1);
        m.set_u16(emitter::restart_request, 0);
        if (p.s16(path::type) == path::along_motion) {
            clear_points(rdram, ctx, r.entry.u32(entry::points), r.effect.s16(effect::particle_count));
        }
        m.set_f32(emitter::phase, mode != 0 ? 0.0f : -period);
    }
}

} // namespace particle_effects_update_cpp
