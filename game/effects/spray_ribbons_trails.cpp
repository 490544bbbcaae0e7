// Ribbons made, fed and stopped: a ribbon takes points into its ring of six, each at
// least the least segment length from the last, with a texture coordinate that runs
// back and forth between the image's limits; past six points each new one drops the
// oldest. The first create while the spray sound is idle starts it, every stop stops it.
#include <bit>

#include "game/effects/spray_ribbons.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace spray_ribbons_trails_cpp {

using namespace game::effects::spray_ribbons;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace text_slot = game::engine::texture_binding::slot;
using game::engine::truncate_to_word;

constexpr uint32_t size_key = 1;
constexpr uint32_t sound_word = 0x7FFF;
constexpr float sound_pitch = 0.5f;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::GuestRecord slot_of(uint8_t* rdram, const kit::GuestRecord& r, uint32_t n) {
    return {rdram, r.field_address(ribbon::points + (n % ring_points) * point::bytes)};
}

TRELIC_FUNC void spry_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto kind = static_cast<uint8_t>(kit::Arguments(rdram, ctx).word(0));
    uint32_t taken = 0;
    for (uint32_t i = 0; i < state::ribbon_count && taken == 0; ++i) {
        const kit::GuestRecord r = module.record(rdram, state::ribbons + i * ribbon::bytes);
        if (r.u8(ribbon::in_use) == 0) {
            taken = r.address();
        }
    }
    if (taken == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The points keep what they held.
    const kit::GuestRecord r(rdram, taken);
    r.set_u8(ribbon::in_use, 1);
    r.set_u8(ribbon::direction, 0);
    r.set_s32(ribbon::count, 0);
    r.set_s32(ribbon::tail, 0);
    r.set_u8(ribbon::kind, kind);
    r.set_f32(ribbon::total_length, 0.0f);
    r.set_f32(ribbon::fade_start, 0.0f);
    const kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::sound_idle) != 0) {
        const uint32_t voice = module.address_of(state::voice);
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {voice});
        const float level =
            kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::play_handle,
                              {voice, spray_sound, sound_word, bits(s.f32(state::sound_level) * level),
                               bits(sound_pitch)});
        s.set_s32(state::sound_idle, 0);
    }
    kit::return_unsigned(ctx, taken);
}

TRELIC_FUNC void spry_stop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    if (static_cast<uint8_t>(args.word(1)) != 0 && r.u32(ribbon::count) >= 2) {
        // The draw frees it once the fade is complete.
        r.set_f32(ribbon::fade_start, kit::guest_f32(rdram, game_clock));
    } else {
        r.set_u8(ribbon::in_use, 0);
    }
    // QUIRK: one voice serves every ribbon, so any stop silences the spray of the others too.
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle,
                          {module.address_of(state::voice)});
    module.cells(rdram).set_s32(state::sound_idle, 1);
}

/// The height in texels of the ribbon texture.
int32_t texture_height(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size = frame.reserve(8);
    kit::guest_word(rdram, size) = 0;
    kit::guest_word(rdram, size + 4) = 0;
    kit::call_module_slot(rdram, ctx, module_words::texture_binding, text_slot::get_info,
                          {ribbon_texture, size_key, size, size + 4, 0});
    return static_cast<int32_t>(kit::guest_word(rdram, size + 4));
}

TRELIC_FUNC void spry_addPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (args.word(0) == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t c = r.u32(ribbon::count);
    const kit::GuestRecord p = slot_of(rdram, r, c);
    // QUIRK: the point is written before it is judged, so a refused one overwrites the
    // slot; past six points that slot is the tail's.
    for (uint32_t k = 0; k < 3; ++k) {
        p.set_f32(point::position + 4 * k, kit::guest_f32(rdram, args.word(1) + 4 * k));
        p.set_f32(point::side + 4 * k, kit::guest_f32(rdram, args.word(2) + 4 * k));
    }
    if (c == 0) {
        p.set_u16(point::t, 0);
        p.set_f32(point::length, 0.0f);
        r.set_s32(ribbon::count, 1);
        kit::return_unsigned(ctx, 1);
        return;
    }
    const kit::GuestRecord q = slot_of(rdram, r, c - 1);
    const float dx = p.f32(point::position) - q.f32(point::position);
    const float dy = p.f32(point::position + 4) - q.f32(point::position + 4);
    const float dz = p.f32(point::position + 8) - q.f32(point::position + 8);
    const float length = kit::GuestCall(rdram, ctx)
                             .single(dx * dx + dy * dy + dz * dz)
                             .call_export(kit::guest_word(rdram, module_words::scalar_math), math_slot::sqrt)
                             .f0;
    p.set_f32(point::length, length);
    const kit::GuestRecord s = module.cells(rdram);
    if (s.f32(state::min_segment) > length) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const float step = length / 2.5f * static_cast<float>(texture_height(rdram, ctx));
    const float before = static_cast<float>(q.s16(point::t));
    float value = 0.0f;
    if (r.u8(ribbon::direction) == 0) {
        value = before + step;
        if (value > s.f32(state::t_upper)) {
            r.set_u8(ribbon::direction, 1);
            value = before - step;
        }
    } else {
        value = before - step;
        if (s.f32(state::t_lower) > value) {
            r.set_u8(ribbon::direction, 0);
            value = before + step;
        }
    }
    p.set_u16(point::t, static_cast<uint16_t>(truncate_to_word(value)));
    r.set_u32(ribbon::count, c + 1);
    r.set_f32(ribbon::total_length, r.f32(ribbon::total_length) + length);
    if (c + 1 >= 7) {
        const uint32_t tail = r.u32(ribbon::tail) + 1;
        r.set_u32(ribbon::tail, tail);
        const kit::GuestRecord oldest = slot_of(rdram, r, tail);
        r.set_f32(ribbon::total_length, r.f32(ribbon::total_length) - oldest.f32(point::length));
        oldest.set_f32(point::length, 0.0f);
    }
    kit::return_unsigned(ctx, 1);
}

} // namespace spray_ribbons_trails_cpp
