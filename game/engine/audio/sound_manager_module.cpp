// sndm's spine: the entry (emitter records, listener, banks, levels and the sound
// categories), the shutdown that frees every owned emitter, and the per-frame update:
// listener matrix, following emitters and the steal candidate, the volume policy of
// replays, results and pause, one ear per view, then EMIT's frame.
#include <iterator>

#include "game/engine/audio/sound_manager_calls.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/music_player.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "pallix/errors.h"
#include "qev/translated_function.h"

namespace game::engine::sound_manager {

namespace {

// Catches an export added without its slot, or the reverse. It compares only the counts, so the
// order still has to be kept by hand.
static_assert(std::size(exports) == slot::count);

/// The category a sound's name gives it: "V_" 1, "S_" 2, else 0, with the fixed exceptions.
uint8_t sound_category(uint8_t* rdram, int32_t id, uint32_t name) {
    // The fixed ids are tested before the name, so they win whatever the name begins with.
    if (id == category0_exception) {
        return 0;
    }
    for (const int32_t fixed : category1_exceptions) {
        if (id == fixed) {
            return 1;
        }
    }
    if (name == 0) {
        return 0;
    }
    const uint8_t first = kit::guest_u8(rdram, name);
    // The second character is read only when the first is not the terminator, so an empty name is
    // not read past its end. Both characters must match exactly: "V_x" gives 1, while "Vx" and
    // "v_x" give 0.
    const uint8_t second = first != 0 ? kit::guest_u8(rdram, name + 1) : 0;
    if (second == '_' && first == 'V') {
        return 1;
    }
    if (second == '_' && first == 'S') {
        return 2;
    }
    return 0;
}

} // namespace

// The one module object through which the sound manager's files reach their cells and call each
// other's routines.
const kit::GuestModule module(kit::four_cc("sndm"), routines(), code_bytes, exports);

} // namespace game::engine::sound_manager

namespace sound_manager_module_cpp {

using namespace game::engine::sound_manager;
namespace kit = game::kit;
namespace main_segment = game::main_segment;
namespace ears = game::engine::ears;
namespace midi = game::engine::music_player;

// Takes a level and lets the given routine turn it into a volume through the table;
// set_category_volume below sends a volume directly.
void apply_level(uint8_t* rdram, trelic_context* ctx, uint32_t routine, int32_t level) {
    kit::GuestCall call(rdram, ctx);
    call.signed_word(level);
    module.call(call, routine);
}

void run_menu_cues(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall call(rdram, ctx);
    module.call(call, sndm_updateMenuCues_offset);
}

void set_category_volume(uint8_t* rdram, trelic_context* ctx, uint32_t category, float volume) {
    emit_float(rdram, ctx, emit_slot::set_category_volume, category, volume);
}

// Brings the manager to its starting state: exports, empty emitter records, the listener matrix,
// the banks, the saved levels, then a category for each sound.
TRELIC_FUNC void sndm_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    // Each record gets the stamp -1 here, so sndm_update skips it until an allocation gives it a
    // stamp.
    for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
        kit::GuestCall call(rdram, ctx);
        call.word(e);
        module.call(call, sndm_resetEmitterInfo_offset);
    }
    s.set_u8(state::steal_candidate, emitter::none);
    // The identity stands in until the first sndm_update fetches the real matrix.
    neighbour(rdram, ctx, neighbours::float_matrices, matrix_identity, {module.address_of(state::listener_matrix)});
    emit(rdram, ctx, emit_slot::load_bank, {0});
    neighbour(rdram, ctx, neighbours::music, midi::slot::load_bank, {0});
    apply_level(rdram, ctx, sndm_setMusicLevel_offset, kit::guest_s32(rdram, settings::music_level));
    apply_level(rdram, ctx, sndm_setCategory0Level_offset, kit::guest_s32(rdram, settings::category0_level));
    apply_level(rdram, ctx, sndm_setCategory1Level_offset, kit::guest_s32(rdram, settings::category1_level));
    set_category_volume(rdram, ctx, 2, 1.0f);
    // Ids run from 0 up to but not including sound::count. Each name comes from sndm_getSoundName,
    // and sound_category picks the category from the id and that name.
    for (int32_t id = 0; id < sound::count; ++id) {
        kit::GuestCall call(rdram, ctx);
        call.signed_word(id);
        const uint32_t name = module.call(call, sndm_getSoundName_offset).v0;
        emit(rdram, ctx, emit_slot::set_sound_category, {static_cast<uint32_t>(id), sound_category(rdram, id, name)});
    }
}

// Frees in EMIT only the emitters that the manager owns, and resets all the records. Emitters
// allocated in EMIT without a stamp here are left to their owners.
TRELIC_FUNC void sndm_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
        // The stamp has to be read before the reset below, which sets it to -1 and would hide that
        // the emitter was owned.
        if (emitter_record(rdram, e).f32(emitter::stamp) >= 0.0f) {
            emit(rdram, ctx, emit_slot::stop, {e});
            emit(rdram, ctx, emit_slot::free, {e});
        }
        kit::GuestCall call(rdram, ctx);
        call.word(e);
        module.call(call, sndm_resetEmitterInfo_offset);
    }
}

// Runs once per frame, in an order that matters: the listener matrix, the emitters that use it,
// the volumes, the ears, and last EMIT's own update, which then sees the new state.
TRELIC_FUNC void sndm_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, 4 * view_room);
    const uint32_t views = frame.reserve(4 * view_room);
    // The count is kept signed, so a zero or negative answer simply skips the loop over the views.
    const auto view_count =
        static_cast<int32_t>(neighbour(rdram, ctx, neighbours::screen, screen_get_views, {views}).v0);

    // Writes the current matrix into listener_matrix. Done after the loop below, the following
    // emitters would be placed by the previous frame's matrix.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(0)
        .word(channel_matrix_key)
        .word(module.address_of(state::listener_matrix))
        .word(0)
        .call_export(kit::guest_word(rdram, neighbours::channels), channels_get_props);

    for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
        const kit::GuestRecord r = emitter_record(rdram, e);
        if (r.f32(emitter::stamp) < 0.0f) {
            continue;
        }
        if (emit(rdram, ctx, emit_slot::is_allocated, {e}).v0 != 0) {
            // The flag is 1 after a reset and drops to 0 once sndm_setHandlePosition or
            // sndm_setHandleMatrix places the emitter, which then stays where it was put.
            if (r.u8(emitter::follow) != 0) {
                emit(rdram, ctx, emit_slot::set_position_from_matrix, {e, module.address_of(state::listener_matrix)});
            }
            // The game compares with the candidate's handle itself, not its priority.
            if (r.s32(emitter::priority) < static_cast<int32_t>(s.u8(state::steal_candidate))) {
                s.set_u8(state::steal_candidate, static_cast<uint8_t>(e));
            }
        } else {
            // EMIT no longer holds this emitter, so the release has nothing to stop or free; what
            // it does here is search for a new steal candidate.
            kit::GuestCall call(rdram, ctx);
            call.word(e);
            module.call(call, sndm_releaseEmitter_offset);
        }
    }

    // While the flag at +0x86 is up, effects are silent, the music is held to level 1 and
    // the menu cues run; while the one at +0x9C is up, category 0 is held at level 0.
    if (kit::guest_s16(rdram, settings::paused) != 0) {
        // A music setting of 0 or 1 is quiet enough already and is not raised. The setting itself
        // is not written, so the last branch brings the player's level back in the first frame
        // after the pause.
        if (kit::guest_s32(rdram, settings::music_level) >= 2) {
            apply_level(rdram, ctx, sndm_setMusicLevel_offset, 1);
        }
        set_category_volume(rdram, ctx, 0, 0.0f);
        set_category_volume(rdram, ctx, 1, 0.0f);
        run_menu_cues(rdram, ctx);
    } else if (kit::guest_s32(rdram, settings::results_sequence) > 0) {
        run_menu_cues(rdram, ctx);
    } else {
        // The levels are applied again each frame, which undoes the silence of the pause and picks
        // up changed settings.
        apply_level(rdram, ctx, sndm_setMusicLevel_offset, kit::guest_s32(rdram, settings::music_level));
        apply_level(rdram, ctx, sndm_setCategory1Level_offset, kit::guest_s32(rdram, settings::category1_level));
        // The replay replaces the level only for this call; the stored setting keeps its value for
        // when the replay ends.
        const int32_t category0 =
            kit::guest_s16(rdram, settings::replay) != 0 ? 0 : kit::guest_s32(rdram, settings::category0_level);
        apply_level(rdram, ctx, sndm_setCategory0Level_offset, category0);
        const uint32_t selection =
            kit::GuestCall(rdram, ctx).word(selection_tag).call(main_segment::qzModuleGet_address).v0;
        // Stored even when it is 0, so the cell does not keep a module that is gone. The menu cues
        // run only while the module is found.
        s.set_u32(state::selection_module, selection);
        if (selection != 0) {
            run_menu_cues(rdram, ctx);
        }
    }

    // The ear's number is the position in the list, and empty places are not closed up: with views
    // A, 0, B, ears 0 and 2 are updated and ear 1 is left alone.
    for (int32_t t = 0; t < view_count; ++t) {
        const uint32_t view = kit::guest_word(rdram, views + 4 * static_cast<uint32_t>(t));
        if (view == 0) {
            continue;
        }
        // The ear gets the camera's matrix before its update, so that the update works with this
        // frame's view.
        neighbour(rdram, ctx, neighbours::ears, ears::slot::set_from_matrix,
                  {static_cast<uint32_t>(t), view + view_camera_matrix});
        neighbour(rdram, ctx, neighbours::ears, ears::slot::update, {static_cast<uint32_t>(t)});
    }
    // EMIT receives the full count, empty places included, which matches the numbering of the
    // ears.
    emit(rdram, ctx, emit_slot::update, {static_cast<uint32_t>(view_count)});
    emit(rdram, ctx, emit_slot::voice_pass);
}

TRELIC_FUNC void sndm_debugWalkEmitters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Looks the names up for a listing the game no longer prints; nothing is kept.
    for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
        const kit::GuestRecord r = emitter_record(rdram, e);
        // The two tests are separate because an owned record and an allocated EMIT emitter need
        // not go together; one emitter can cause two lookups.
        if (r.f32(emitter::stamp) >= 0.0f) {
            kit::GuestCall call(rdram, ctx);
            call.signed_word(r.s16(emitter::sound_id));
            module.call(call, sndm_getSoundName_offset);
        }
        if (emit(rdram, ctx, emit_slot::is_allocated, {e}).v0 != 0) {
            const uint32_t number = emit(rdram, ctx, emit_slot::get_sound, {e}).v0;
            kit::GuestCall call(rdram, ctx);
            call.word(number);
            module.call(call, sndm_getSoundName_offset);
        }
    }
}

TRELIC_FUNC void sndm_setSpareWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::spare_word, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void sndm_nop(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Puts a record into the unowned state. It changes the record only, so an emitter that still plays
// must be stopped and freed in EMIT by the caller, as sndm_shutdown does.
TRELIC_FUNC void sndm_resetEmitterInfo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t e = static_cast<int16_t>(kit::Arguments(rdram, ctx).word(0));
    // Emitter 0 is refused as well, because the records start at 1.
    if (e < static_cast<int32_t>(emitter::first) || e > static_cast<int32_t>(emitter::last)) {
        PALLIX_FATAL("The sound manager was asked to reset an emitter record outside 1..39.");
    }
    const kit::GuestRecord r = emitter_record(rdram, static_cast<uint32_t>(e));
    // A negative stamp is what marks the record as unowned in sndm_update and sndm_shutdown.
    r.set_f32(emitter::stamp, -1.0f);
    r.set_f32(emitter::aux, 1.0f);
    r.set_f32(emitter::pitch, 1.0f);
    r.set_f32(emitter::pan, 0.0f);
    r.set_f32(emitter::volume, 1.0f);
    r.set_s32(emitter::flags, static_cast<int32_t>(emit_flags::record_reset));
    r.set_s32(emitter::priority, 0);
    r.set_u16(emitter::sound_id, 0);
    // A new emitter follows the listener until it is given a position of its own.
    r.set_u8(emitter::follow, 1);
    // Lets sndm_prepareHandle reload the sound on a valid handle unless the sound's table entry
    // forbids it.
    r.set_u8(emitter::restart, 1);
}

} // namespace sound_manager_module_cpp
