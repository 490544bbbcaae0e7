// The step of a running object's animation: its time moves by the frame's share of its
// speed, and its play mode says what happens past the ends: a single pass stops, a
// repeat wraps and counts its passes, a sweep turns back at each end and plays its own
// sound on the way, quieting the others while its sound is at its loud part.
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace triggers_phase_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace dobj_slot = game::engine::display_objects::slot;

// Advances one object's animation time by a frame and applies its play mode at the ends.
// trig_updatePhase adds the step, then handles a single pass itself, hands a sweep to its own
// step, and lets repeats and sweeps share one pass counter. An object that ends is marked stopped
// first and only then rearmed or released. The armed and duck flags and the sweep's sound handle
// live in the module's data, so all sweeping objects share them.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t sweep_sound_id = 37;
constexpr uint32_t sweep_sound_priority = 7000;
constexpr uint32_t sweep_sound_flags = 56;
constexpr uint32_t handle_voice = 4; // byte of a sound handle
constexpr float duck_bound = 0.75f;

/// The end of an animation: wait for the trigger again, or let the object go.
void finish(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj) {
    // Rearming wins over release when both are set. It replaces the stopped state that the callers
    // have just stored, which is why they store it before calling; with neither flag the object
    // simply stays stopped.
    if (obj.u8(trig_object::rearm) != 0) {
        obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::rearmed));
        obj.set_u16(trig_object::loop_count, 0);
    } else if (obj.u8(trig_object::release_when_done) != 0) {
        module.call(rdram, ctx, trig_releaseObject_offset, {obj.address()});
    }
}

/// The repeat rule after a possible wrap: true when the object stopped.
bool passes_done(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj, bool wrapped) {
    // A negative limit repeats for ever and leaves the count alone.
    if (obj.s16(trig_object::loop_limit) < 0 || !wrapped) {
        return false;
    }
    const auto count = static_cast<int16_t>(obj.s16(trig_object::loop_count) + 1);
    obj.set_u16(trig_object::loop_count, static_cast<uint16_t>(count));
    // With a limit of 3 the first and second wraps give counts 1 and 2 and go on; the third gives
    // 3 and stops. A limit of 0 or 1 stops at the first wrap. For a sweep each end reached counts,
    // so there and back is two.
    if (count < obj.s16(trig_object::loop_limit)) {
        return false;
    }
    obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::stopped));
    finish(rdram, ctx, obj);
    return true;
}

void sound_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t handle, float value) {
    kit::GuestCall(rdram, ctx).word(handle).single(value).call_export(
        kit::guest_word(rdram, module_words::sound_manager), slot);
}

void start_sweep_sound(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj) {
    // There is one handle for the whole module, and every start sets it up anew.
    const uint32_t handle = module.address_of(state::sweep_sound);
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::prepare_handle,
                          {handle, sweep_sound_id, sweep_sound_priority, sweep_sound_flags});
    // The voice byte is read after the handle is prepared, not before. The list is variadic, so
    // its floats go as doubles, and a 0 closes it.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(kit::guest_u8(rdram, handle + handle_voice))
        .word(1)
        .double_precision(1.0)
        .word(2)
        .double_precision(80.0)
        .word(0)
        .call_export(kit::guest_word(rdram, module_words::emitters), emit_slot::set_params);
    sound_call(rdram, ctx, sndm_slot::set_handle_volume, handle, 0.9f);
    sound_call(rdram, ctx, sndm_slot::set_handle_pan, handle, 0.0f);
    sound_call(rdram, ctx, sndm_slot::set_handle_pitch, handle, 0.5f);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // Takes the matrix of part 0, so the sound is placed at the object's root as it stands at the
    // start.
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                          {obj.u32(trig_object::object), 0, m});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_matrix, {handle, m});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::start_handle, {handle});
}

/// A sweep's step: true while it runs.
bool sweep(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& obj) {
    const kit::GuestRecord cells = module.cells(rdram);
    // The id of the object's own sound chooses its part in the sweep: 36 may start the extra
    // sound, 63 drives the duck flag, and other ids only move.
    const uint32_t answer = kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_handle_sound_id,
                                                  {obj.u32(trig_object::sound)})
                                .v0;
    float phase = obj.f32(trig_object::time);
    const int16_t direction = obj.s16(trig_object::direction);
    // Tested with the phase before it is clamped and the direction before it turns. The flag keeps
    // the sound from starting again on each later frame past the threshold.
    if (answer == sweep_answer::starting &&
        ((phase > cells.f32(state::sweep_forward_start) && direction == 1) ||
         (phase < cells.f32(state::sweep_backward_start) && direction == -1)) &&
        cells.s32(state::sweep_sound_armed) != 0) {
        cells.set_s32(state::sweep_sound_armed, 0);
        start_sweep_sound(rdram, ctx, obj);
    }
    bool wrapped = false;
    // The time is held at the end and the direction turned: 1.03 becomes 1.0, and the next frame
    // moves down from there. Reaching exactly 1.0 does not turn it yet.
    if (phase > 1.0f) {
        phase = 1.0f;
        obj.set_u16(trig_object::direction, static_cast<uint16_t>(-1));
        wrapped = true;
    } else if (phase < 0.0f) {
        phase = 0.0f;
        obj.set_u16(trig_object::direction, 1);
        wrapped = true;
        if (answer == sweep_answer::ducking) {
            cells.set_s32(state::sound_duck_flag, 1);
            sound_call(rdram, ctx, sndm_slot::set_handle_volume, obj.u32(trig_object::sound), 0.1f);
        }
    }
    // Reaching either end arms the sound for the way back.
    if (wrapped && answer == sweep_answer::starting) {
        cells.set_s32(state::sweep_sound_armed, 1);
    }
    // Replaces the unclamped time that trig_updatePhase stored, and must come before the pass
    // check, which may end the object.
    obj.set_f32(trig_object::time, phase);
    if (answer == sweep_answer::ducking) {
        // Between the bounds that raise the flag and the band that clears it, the flag keeps its
        // last value.
        if (phase > cells.f32(state::duck_above) || phase < cells.f32(state::duck_below)) {
            cells.set_s32(state::sound_duck_flag, 1);
        } else if (phase > cells.f32(state::duck_clear_above) && phase <= duck_bound) {
            cells.set_s32(state::sound_duck_flag, 0);
        }
    }
    return !passes_done(rdram, ctx, obj, wrapped);
}

// Returns 1 while the object runs and 0 when this step ended it; by then its display object may
// already be released.
TRELIC_FUNC void trig_updatePhase(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord obj(rdram, kit::Arguments(rdram, ctx).word(0));
    const float frame_time = kit::guest_f32(rdram, globals::record + globals::frame_time);
    // With speed 0.5 and a frame of 0.04 seconds the step is 0.02, so a time of 0.99 becomes 1.01
    // and passes the end. A direction of -1 makes the step negative.
    float phase = obj.f32(trig_object::time) +
                  frame_time * obj.f32(trig_object::speed) * static_cast<float>(obj.s16(trig_object::direction));
    obj.set_f32(trig_object::time, phase);
    bool running = true;
    switch (obj.u8(trig_object::play_mode)) {
    case play_mode::once:
        if (phase > 1.0f) {
            obj.set_u16(trig_object::state, static_cast<uint16_t>(phase_state::stopped));
            // Back to 0 before finish, so that a rearmed object plays from its beginning.
            obj.set_f32(trig_object::time, 0.0f);
            finish(rdram, ctx, obj);
            running = false;
        }
        break;
    case play_mode::repeat: {
        const bool wrapped = phase > 1.0f;
        if (wrapped) {
            // Done before the pass check, so an object that stops here also rests at time 0.
            obj.set_f32(trig_object::time, 0.0f); // the overshoot is dropped
        }
        running = !passes_done(rdram, ctx, obj, wrapped);
        break;
    }
    case play_mode::sweep:
        running = sweep(rdram, ctx, obj);
        break;
    default:
        break;
    }
    kit::return_unsigned(ctx, running ? 1 : 0);
}

} // namespace triggers_phase_cpp
