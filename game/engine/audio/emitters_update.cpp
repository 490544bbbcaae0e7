// The once-per-frame update: the audio manager's settings copied in, then every
// emitter that is sounding or asked to sound, once per timer-106 reading: its velocity
// tracked from its movement, its placement against the nearest ear, and then either a
// stop (inaudible, or never confirmed started; a looping one asks again) or its entry
// into this frame's voice list. A timer restarted by another module gives one update a
// negative interval and a reversed velocity.
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/emitters_calls.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "qev/translated_function.h"

namespace emitters_update_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace al = game::audio_library;
namespace amgr = game::engine::audio_manager;
namespace fvec = game::engine::vectors;
namespace main_segment = game::main_segment;

namespace {

constexpr uint32_t vector_bytes = 12;

void copy_audio_settings(uint8_t* rdram, trelic_context* ctx) {
    // MENDED: the manager's getters store through the pointer in a0, which the game left unset: these cells.
    neighbours.call(rdram, ctx, state::audio_manager, amgr::slot::get_output_mode,
                    {module.address_of(state::output_mode)});
    neighbours.call(rdram, ctx, state::audio_manager, amgr::slot::get_sfx_volume,
                    {module.address_of(state::effects_volume)});
    neighbours.call(rdram, ctx, state::audio_manager, amgr::slot::get_fx_level,
                    {module.address_of(state::global_fx_level)});
    call_at(rdram, ctx, al::alHeapCheck_address, {module.address_of(state::heap)});
}

/// Whether the emitter takes part in this update (the start wait counted).
bool takes_part(const kit::GuestRecord& e) {
    switch (e.s32(emitter::voice_state)) {
    case voice::retry:
    case voice::playing: return true;
    case voice::starting:
        e.set_u8(emitter::wait_counter, static_cast<uint8_t>(e.u8(emitter::wait_counter) + 1));
        return true;
    default: {
        const int32_t r = e.s32(emitter::request);
        return r == request::play || r == request::play_delayed;
    }
    }
}

void track_velocity(uint8_t* rdram, trelic_context* ctx, uint32_t h, double now) {
    const uint32_t at = record_address(rdram, h);
    kit::GuestStackFrame frame(ctx, 2 * vector_bytes);
    const uint32_t current = frame.reserve(vector_bytes);
    const uint32_t velocity = frame.reserve(vector_bytes);
    vectors(rdram, ctx, fvec::slot::copy, {current, at + emitter::position});
    if (module.cells(rdram).s32(state::track_velocity + 4 * h) != 0) {
        const auto dt = static_cast<float>(now - kit::guest_f64(rdram, at + emitter::last_update));
        vectors(rdram, ctx, fvec::slot::sub, {velocity, current, at + emitter::previous_position});
        vectors(rdram, ctx, fvec::slot::scale, {velocity, velocity, bits(1.0f / dt)});
    } else {
        vectors(rdram, ctx, fvec::slot::copy, {velocity, at + emitter::velocity});
    }
    vectors(rdram, ctx, fvec::slot::copy, {at + emitter::previous_position, current});
    vectors(rdram, ctx, fvec::slot::copy, {at + emitter::velocity, velocity});
}

void update_emitter(uint8_t* rdram, trelic_context* ctx, uint32_t h, uint32_t ear_count, double now) {
    const uint32_t at = record_address(rdram, h);
    const kit::GuestRecord e(rdram, at);
    if (e.u8(emitter::allocated) != 1 || !takes_part(e)) {
        return;
    }
    if (e.s32(emitter::voice_state) == voice::playing || e.s32(emitter::request) == request::play) {
        track_velocity(rdram, ctx, h, now);
    }
    module.call(rdram, ctx, qzEmitPlace_offset, {h, ear_count});
    const bool start_timed_out =
        e.s32(emitter::voice_state) == voice::starting && e.u8(emitter::wait_counter) >= start_timeout;
    if (e.s32(emitter::final_volume) == 0 || start_timed_out) {
        const uint32_t flags = e.u32(emitter::flags);
        module.call(rdram, ctx, qzEmitStop_offset, {h});
        if ((flags & flag::one_shot) == 0) {
            module.call(rdram, ctx, qzEmitPlay_offset, {h});
        }
    } else if (module.call(rdram, ctx, qzEmitCheckVoiceEnd_offset, {at}).v0 == 0) {
        module.call(rdram, ctx, qzEmitListInsert_offset, {h});
    }
}

} // namespace

TRELIC_FUNC void qzEmitUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t ear_count = kit::Arguments(rdram, ctx).word(0) & 0xFFFFu;
    copy_audio_settings(rdram, ctx);
    for (uint32_t h = 0; h < emitter_count(rdram); ++h) {
        const double now =
            kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerElapsed_address).f0_double;
        kit::guest_put_f64(rdram, module.address_of(state::current_time), now);
        const uint32_t at = record_address(rdram, h);
        if (kit::guest_f64(rdram, at + emitter::last_update) == now) {
            continue;
        }
        update_emitter(rdram, ctx, h, ear_count, now);
        kit::guest_put_f64(rdram, at + emitter::last_update, now);
    }
}

} // namespace emitters_update_cpp
