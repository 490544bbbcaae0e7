// The results' step once a frame: the time in the state, the state's sounds and its next
// state, the pause module's menus of states 8 and 12, the request of the next game state in
// state 11, and the way out of a state on A or START or when its time is up.
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause.h"
#include "game/race/results_calls.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace results_update_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace paus_slot = game::race::pause::slot;
namespace rs = results_state;

/// The menu sounds the sound manager keeps playing on presses while the results run.
constexpr uint32_t menu_sounds[] = {14, 219, 12, 171};
constexpr uint32_t name_entry_sound = 14;
/// The race's sounds the best-times page silences.
constexpr uint32_t race_sounds[] = {153, 233, 230, 231, 232};
constexpr uint16_t replay_ended = 2;

void sound(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::sound_manager, slot, words);
}
// Called on each frame of most states. The general release goes first, so that the four ids are
// what remains suppressed afterwards.
void mark_menu_sounds(uint8_t* rdram, trelic_context* ctx) {
    sound(rdram, ctx, sndm_slot::allow_all_cues);
    for (uint32_t id : menu_sounds) {
        sound(rdram, ctx, sndm_slot::suppress_cue, {id});
    }
}
// A replay value of 0 is left at 0; any other becomes 2.
void end_replay(uint8_t* rdram) {
    if (guest_s16(rdram, globals::replay) != 0) {
        game::kit::guest_put_u16(rdram, globals::replay, replay_ended);
    }
}
void set_state(uint8_t* rdram, trelic_context* ctx, int32_t state) {
    module.call(rdram, ctx, resu_setState_offset, {u(state)});
}
// True when either of the two stored ranks is a real place. no_place is what
// resu_insertTrackRecord returns for a time that enters no list.
bool new_record(uint8_t* rdram) {
    return guest_s32(rdram, globals::new_record_ranks) < no_place ||
           guest_s32(rdram, globals::new_record_ranks + 4) < no_place;
}

/// The state after the start of the results: the name entry for a new best time (the
/// best-times page in a series, or the menu when the series goes on), else the pages.
int32_t after_start(uint8_t* rdram, int32_t kind) {
    if (new_record(rdram)) {
        // A series that goes on leaves before progress_changed is set, so this path does not mark
        // any progress.
        if (kind == kind::series && guest_s32(rdram, globals::series_pending) != 0) {
            return rs::menu;
        }
        // Written again with the same value on each frame of the start state. after_table() reads
        // it later to choose between the save menu and the plain menu.
        game::kit::guest_put_u16(rdram, globals::progress_changed, 1);
        return kind == kind::series ? rs::best_times : rs::name_entry;
    }
    return kind == kind::series ? rs::summary : kind == kind::five ? rs::menu : rs::table;
}

// For a race kind not listed here the result is none, and resu_update then stays in the state even
// when its time is up.
int32_t after_best_times(int32_t kind) {
    switch (kind) {
    case kind::series: return rs::summary;
    case kind::single:
    case kind::two_timed_cars: return rs::table;
    case kind::five: return rs::menu;
    default: return rs::none;
    }
}

int32_t after_table(uint8_t* rdram, int32_t kind) {
    if (kind == kind::single || kind == kind::two_timed_cars) {
        // Both conditions must hold: without a chosen save file, changed progress leads to the
        // ordinary menu.
        const bool offer_save = guest_s16(rdram, globals::progress_changed) != 0 &&
                                guest_s16(rdram, globals::save_file_chosen) != 0;
        return offer_save ? rs::save_menu : rs::menu;
    }
    return kind == kind::series ? rs::standings : rs::none;
}

void request_next_game_state(uint8_t* rdram, trelic_context* ctx) {
    if (module.cells(rdram).u8(state::champion_flag) != 0) {
        guest_word(rdram, globals::next_game_state) = u(next_state::victory);
        // The index is taken from the current track before the victory track overwrites it below;
        // in the other order it would be the index of the victory track.
        guest_word(rdram, globals::track_rotation) =
            slot_call(rdram, ctx, slot_words::scene, game::world::scene::slot::index_of_track,
                      {guest_word(rdram, globals::current_track)})
                .v0;
        guest_word(rdram, globals::current_track) = u(next_state::victory_track);
    } else {
        guest_word(rdram, globals::next_game_state) = u(next_state::start);
    }
    // The state is cleared here as well as through set_state(), so the check at the end of
    // resu_update finds none and returns.
    guest_word(rdram, globals::results_state) = u(rs::none);
    end_replay(rdram);
    set_state(rdram, ctx, rs::none);
}

void run_pause_menu(uint8_t* rdram, trelic_context* ctx) {
    neighbours.call(rdram, ctx, state::pause_module, paus_slot::update, {});
    // A value of -1 means that no next game state has been requested. Any other value, once the
    // pause module has run, closes the results and ends the replay.
    if (guest_s32(rdram, globals::next_game_state) != -1) {
        set_state(rdram, ctx, rs::none);
        end_replay(rdram);
    }
}

// Advances the state time, runs the current state's step and picks a successor, then decides
// whether to move there. The successor is worked out afresh each frame and takes effect only when
// the state is left.
TRELIC_FUNC void resu_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::guest_put_f32(rdram, globals::state_time,
                             guest_f32(rdram, globals::state_time) + guest_f32(rdram, globals::frame_time));
    const int32_t kind = guest_s32(rdram, globals::race_kind);
    int32_t next = rs::none;
    switch (guest_s32(rdram, globals::results_state)) {
    case rs::start:
        mark_menu_sounds(rdram, ctx);
        next = after_start(rdram, kind);
        break;
    case rs::name_entry:
        sound(rdram, ctx, sndm_slot::allow_all_cues);
        sound(rdram, ctx, sndm_slot::suppress_cue, {name_entry_sound});
        next = rs::best_times;
        // A second ranked time needs a second entry: with the second rank at 3 and an entry index
        // of 1, name entry follows itself, and at index 2 the best-times page comes next.
        if (kind == kind::two_timed_cars && guest_s32(rdram, globals::new_record_ranks + 4) < no_place &&
            module.cells(rdram).s32(state::entry_index) < 2) {
            next = rs::name_entry;
        }
        break;
    case rs::best_times:
        mark_menu_sounds(rdram, ctx);
        for (uint32_t id : race_sounds) {
            sound(rdram, ctx, sndm_slot::kill_sound, {id});
        }
        next = after_best_times(kind);
        break;
    case rs::summary:
        mark_menu_sounds(rdram, ctx);
        next = rs::table;
        break;
    case rs::table:
        mark_menu_sounds(rdram, ctx);
        next = after_table(rdram, kind);
        break;
    case rs::standings:
        mark_menu_sounds(rdram, ctx);
        next = rs::menu;
        break;
    case rs::menu:
    // next stays none here, because the menu states are left through run_pause_menu() and not
    // through the test at the end.
    case rs::save_menu: run_pause_menu(rdram, ctx); break;
    case rs::finale:
        mark_menu_sounds(rdram, ctx);
        next = rs::leave;
        break;
    case rs::series_result:
        mark_menu_sounds(rdram, ctx);
        next = guest_s16(rdram, globals::save_file_chosen) != 0 ? rs::save_menu : rs::leave;
        break;
    case rs::leave:
        mark_menu_sounds(rdram, ctx);
        request_next_game_state(rdram, ctx);
        break;
    default: break; // 0, 7 and values past 12 do nothing
    }

    // Read again, since the step above may have changed the state. The menu states return here, so
    // A and START belong to the pause module there.
    const int32_t now = guest_s32(rdram, globals::results_state);
    if (now == rs::none || now == rs::menu || now == rs::save_menu) {
        return;
    }
    const bool pressed = button_pressed(rdram, ctx, 0, button::a) || button_pressed(rdram, ctx, 0, button::start);
    // A press does not leave name entry or the summary directly. The summary uses its first press
    // to skip the count, and a later one sets the time limit to 0, which the second half of this
    // test then picks up.
    const bool leaves = (pressed && now != rs::name_entry && now != rs::summary) ||
                        guest_f32(rdram, globals::state_time) > guest_f32(rdram, globals::state_time_limit);
    if (leaves && next != rs::none) {
        set_state(rdram, ctx, next);
    }
}

} // namespace results_update_cpp
