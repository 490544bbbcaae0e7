// The sound an animated object carries: it sits on the object, its pitch follows the
// sound's own rate, its volume depends on which sound it is, and it is started on each
// pose unless a replay or pause holds the game, when it is only kept quiet.
#include <algorithm>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace triggers_sound_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace dobj_slot = game::engine::display_objects::slot;

// Sixteen floats of 4 bytes each, the room reserved on the guest stack for one joint matrix.
constexpr uint32_t matrix_bytes = 64;
// Byte 56 of the matrix is float 14, the z of the translation that begins at 0x30.
constexpr uint32_t translation_z = 0x38;
constexpr float raised_height = 125.0f;
constexpr float pitch_max = 2.0f;
constexpr float quiet_volume = 0.1f;

uint32_t sound_manager(uint8_t* rdram) {
    return kit::guest_word(rdram, module_words::sound_manager);
}

// Built by hand because the handle travels as a word and the value as a single, while
// call_module_slot is given words only.
void set_float(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t handle, float value) {
    kit::GuestCall(rdram, ctx).word(handle).single(value).call_export(sound_manager(rdram), slot);
}

// The answer is a float, so it is taken from f0 and not from v0 as the other queries here do.
float volume_scale(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_a).f0;
}

bool duckable(uint32_t id) {
    return std::find(std::begin(sound_id::duckable), std::end(sound_id::duckable), id) != std::end(sound_id::duckable);
}

// Takes the address of a trigger object record. The matrix, the pitch and the volume are all set
// before the handle is started, so the sound never begins with the values of an earlier update.
TRELIC_FUNC void trig_updateSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord obj(rdram, kit::Arguments(rdram, ctx).word(0));
    const uint32_t sound = obj.u32(trig_object::sound);
    if (sound == 0) {
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                          {obj.u32(trig_object::object), 0, m});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_matrix, {sound, m});
    const uint32_t id = kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_handle_sound_id,
                                              {sound})
                            .v0;
    // Read before the handle is started, so the test at the end works on the flags as they stood
    // before the start.
    const uint32_t flags =
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_handle_flags, {sound}).v0;

    // The rate is taken as signed. The quotient is then held between the pitch_min cell and 2.0:
    // with a scale of 100, a rate of 250 gives 2.5 and is cut to 2.0.
    const auto rate = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::get_sound_rate, {id}).v0);
    float pitch = static_cast<float>(rate) / cells.f32(state::rate_scale);
    if (pitch < cells.f32(state::pitch_min)) {
        pitch = cells.f32(state::pitch_min);
    } else if (pitch > pitch_max) {
        pitch = pitch_max;
    }
    set_float(rdram, ctx, sndm_slot::set_handle_pitch, sound, pitch);

    float volume;
    // This one sound is heard from a fixed z of 125. The height replaces the object's own z while
    // x and y stay, and the matrix must be sent a second time because the handle was given the
    // unraised one above.
    if (id == sound_id::raised) {
        kit::guest_put_f32(rdram, m + translation_z, raised_height);
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_matrix, {sound, m});
        volume = volume_scale(rdram, ctx);
    } else if (duckable(id)) {
        // While the duck flag is set the volume is a flat 0.1, not multiplied by the manager's
        // scale.
        volume = cells.s32(state::sound_duck_flag) != 0 ? quiet_volume : volume_scale(rdram, ctx);
    } else {
        volume = cells.f32(state::other_volume) * volume_scale(rdram, ctx);
    }
    set_float(rdram, ctx, sndm_slot::set_handle_volume, sound, volume);

    // The game's word at gameGlobals + 0x86, the flag the replay module raises.
    if (kit::guest_s16(rdram, globals::record + globals::paused) != 0) {
        // Overrides the volume just set. Leaving here skips both the start and the clearing below,
        // so the object keeps its handle for the next update.
        set_float(rdram, ctx, sndm_slot::set_handle_volume, sound, quiet_volume);
        return;
    }
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::start_handle, {sound});
    // With the word cleared, the next update leaves at the zero test above, so a handle with this
    // flag is not touched again through this object.
    if ((flags & release_when_done_flag) != 0) {
        obj.set_u32(trig_object::sound, 0); // the sound manager lets the handle go when the sound ends
    }
}

} // namespace triggers_sound_cpp
