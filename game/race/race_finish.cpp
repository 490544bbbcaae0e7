// The pause request and freeze, and the end of the race: START asks the replay module for
// the pause, and while paused the countdown and the race stand still with the pause menu
// running; the race ends when every player's finish message has run out, and the results
// module is told whether the players finished or all retired.
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause.h"
#include "game/race/race_shared.h"
#include "game/race/results.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"

namespace race_finish_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace caud_slot = game::car::car_audio::slot;
namespace rply_slot = game::car::replay::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace paus_slot = game::race::pause::slot;
namespace resu_slot = game::race::results::slot;
namespace plyr_slot = game::vehicle::player::slot;

// Decides once per call whether the race stands still and whether it is over. A player is still
// racing with neither a place nor the retired mark; race_checkFinish publishes that as one byte
// per car, and race_checkPause takes START only from such players. The end waits for finish_shown,
// which race_drawRacing sets after a player's message, so drawing has to run for the race to
// finish. race_checkPause returns 1 while paused and 0 otherwise.
bool still_racing(uint8_t* rdram, int32_t i) {
    return player_word(rdram, i, player_record::place) == 0 &&
           game::kit::guest_u8(rdram, player(rdram, i) + player_record::retired) == 0;
}
// True as long as no results state has been set and no playback runs. It reads the state afresh on
// each call, which race_checkFinish relies on when it asks a second time.
bool results_untouched(uint8_t* rdram) {
    return guest_s32(rdram, globals::results_state) == 0 && guest_s16(rdram, globals::replay) == 0;
}

TRELIC_FUNC void race_checkFinish(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = player_count(rdram);
    const int32_t kind = guest_s32(rdram, globals::race_kind);
    int32_t finished = 0;
    int32_t retired = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = player(rdram, i);
        game::kit::guest_put_u8(rdram, globals::cars + static_cast<uint32_t>(i), still_racing(rdram, i) ? 1 : 0);
        // The flag stays set, so the sounds of a finished player are silenced again on each later
        // call and not just once.
        if (guest_word(rdram, p + player_record::finish_shown) != 0) {
            ++finished;
            call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::silence_car,
                             {guest_word(rdram, p + player_record::audio_a), guest_word(rdram, p + player_record::audio_b)});
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::stop_player_sound, {p});
            call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::kill_sound, {finish_sound_kill});
        }
        if (game::kit::guest_u8(rdram, p + player_record::retired) != 0) {
            ++retired;
            // The mark is kept per player, while retired_in_kind_2 below is one word shared by
            // them. Both are only ever set here, not cleared.
            if (kind == race_kind_marks) {
                game::kit::guest_put_u8(rdram, globals::car_marks + static_cast<uint32_t>(i), 1);
            }
            if (kind == race_kind_targets) {
                guest_word(rdram, globals::retired_in_kind_2) = 1;
            }
        }
    }
    // Both counts are needed: a retired player still has a message to run out. With two players,
    // one retired and one placed, retired is 1, so this is passed over and the block below reports
    // results_finished.
    if (retired == count && finished == count && results_untouched(rdram)) {
        neighbours.call(rdram, ctx, state::results_module, resu_slot::set_state,
                        {static_cast<uint32_t>(results_retired)});
    }
    if (finished == count) {
        // The replay session is stopped and the phase changed even if the results state was
        // already set; only the report to the results module depends on it.
        call_module_slot(rdram, ctx, slot_words::replay, rply_slot::stop_session);
        module.cells(rdram).set_s32(state::phase, phase::finished);
        // After the all-retired state above the results state is no longer 0.
        if (results_untouched(rdram)) {
            neighbours.call(rdram, ctx, state::results_module, resu_slot::set_state,
                            {static_cast<uint32_t>(results_finished)});
        }
    }
    // Runs from the first finished player onwards, not just at the end, and again on each call
    // after that.
    if (finished != 0 && kind == race_kind_targets) {
        module.call(rdram, ctx, race_awardTargets_offset, {});
    }
}

TRELIC_FUNC void race_checkPause(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = player_count(rdram);
    const int16_t race_phase = guest_s16(rdram, globals::race_phase);
    // START counts only outside a playback, while not yet paused, and in the countdown phase or
    // phase 0.
    if (guest_s16(rdram, globals::replay) == 0 && guest_s16(rdram, globals::paused) == 0 &&
        (race_phase == phase::countdown || race_phase == 0)) {
        for (int32_t i = 0; i < count; ++i) {
            if (still_racing(rdram, i) &&
                call_module_slot(rdram, ctx, slot_words::replay, rply_slot::button_pressed,
                                 {static_cast<uint32_t>(i), button_start}).v0 != 0) {
                // The flag is read again for each press, since an earlier player's request in this
                // same loop may have changed it.
                const uint32_t request = guest_s16(rdram, globals::paused) == 0 ? 1u : 0u;
                call_module_slot(rdram, ctx, slot_words::replay, rply_slot::request_pause, {request});
            }
        }
    }
    // Read anew after the requests, so a pause that has already taken effect holds the race from
    // this call on.
    if (guest_s16(rdram, globals::paused) == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // In a playback the freeze still holds, but the pause menu is not run.
    if (guest_s16(rdram, globals::replay) == 0) {
        neighbours.call(rdram, ctx, state::pause_module, paus_slot::update);
    }
    // Repeated on every paused call, for all players, including those who have finished or
    // retired.
    for (int32_t i = 0; i < count; ++i) {
        call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::update, {player(rdram, i)});
        neighbours.call(rdram, ctx, state::player_module, plyr_slot::stop_player_sound, {player(rdram, i)});
    }
    if (call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::current_track).v0 == paused_track) {
        for (const uint32_t sound : pause_sound_kills) {
            call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::kill_sound, {sound});
        }
    }
    // Returned even if the menu's update has just ended the pause, so the race moves again from
    // the next call.
    game::kit::return_unsigned(ctx, 1);
}

} // namespace race_finish_cpp
