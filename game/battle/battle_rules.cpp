// The battle's running frame: the time limit names a winner by letters (a shared lead or
// no letters is a draw) and keeps the players' win statistics; the start button asks the
// replay module for the pause menu, behind which the battle stands frozen; otherwise the
// clock advances and every service of the battle runs in its fixed order.
#include <bit>

#include "game/battle/battle.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_neighbours.h"
#include "game/main_segment/profiling.h"
#include "game/race/pause.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"

namespace battle_rules_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace cont_slot = game::engine::controller::slot;
namespace rply_slot = game::car::replay::slot;
namespace paus_slot = game::race::pause::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace sndm_handle = game::engine::sound_manager::handle;

// Calls into other modules go by export number, so a renumbered slot stops the build here instead
// of reaching a different function at run time.
static_assert(cont_slot::is_pressed == 6);           // CONT_buttonPressed
static_assert(rply_slot::request_pause == 3);        // rply_requestReplay
static_assert(paus_slot::update == 2);               // paus_updateMenu
static_assert(caud_slot::update == 3);               // caud_updateListeners
static_assert(caud_slot::bind_listener == 19);       // caud_setListenerCar
static_assert(caud_slot::unmute_car == 14);          // caud_clearPlayerFlag
static_assert(plyr_slot::stop_player_sound == 8);    // plyr_stopPlayerSound
static_assert(dobj_slot::add_flags == 12);           // DOBJ_setFlags
static_assert(dobj_slot::clear_flags == 14);         // DOBJ_clearFlags
static_assert(sndm_slot::init_handle == 51);         // sndm_clearHandle
static_assert(sndm_slot::get_volume_scale_b == 19);  // sndm_getCueVolume
static_assert(sndm_slot::play_handle == 2);          // sndm_playSound
static_assert(udyn_slot::set_time_step == 3);        // udyn_setTimeStep
static_assert(udyn_slot::world_step == 73);          // udyn_stepWorld

/// BattleState: the LetterSet's target, the number of letter kinds, which is the full set.
constexpr uint32_t letter_kinds = battle_state::letters + letter_set::target;
static_assert(letter_kinds == 0x1A28);

constexpr uint32_t start_button = 0x1000;
constexpr uint32_t drawn_flag = 0x2;
constexpr float seconds_per_minute = 60.0f;
constexpr uint32_t all_kinds_sound = 151;
constexpr uint32_t all_kinds_parameter = 0x7FFF;
constexpr float all_kinds_pitch = 0.5f;

kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// Starts or stops the timer whose slot is entry `which` of the module's table. Each start below
// has its stop in the same block, and the frozen path returns before the first start, so no timer
// is left running.
void profile(uint8_t* rdram, trelic_context* ctx, uint32_t which, bool start) {
    const uint32_t profile_slot = module.cells(rdram).u32(state::profile_slots + 4 * which);
    kit::GuestCall(rdram, ctx).word(profile_slot).call(start ? game::main_segment::qzProfStart_address
                                                             : game::main_segment::qzProfStop_address);
}

// Gives a guest address without checking the index; the callers here keep it below the battle's
// player count.
uint32_t record_of(uint32_t index) {
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}
uint32_t object_of(uint8_t* rdram, uint32_t index) {
    return kit::guest_word(rdram, record_of(index) + player::object);
}
// Goes from the record to the player's object and reads the number there, so the object pointer in
// the record must already be set.
int32_t number_of(uint8_t* rdram, uint32_t index) {
    return kit::guest_s32(rdram, object_of(rdram, index) + player_object::number);
}
// Read from guest memory at each call, so the loops that test it directly follow a count that
// changes while they run.
uint32_t players_in_battle(uint8_t* rdram) {
    return module.cells(rdram).u32(state::battle + battle_state::player_count);
}

/// The time result: the most letters win, a shared lead or no letters at all is a draw;
/// every player of the four counts a battle not won, the winner has it moved to its wins.
void end_by_time(uint8_t* rdram) {
    // Has to run once per battle, because each call adds to the win statistics again.
    const kit::GuestRecord b = module.record(rdram, state::battle);
    b.set_s32(battle_state::phase, phase::result);
    const uint32_t n = players_in_battle(rdram);
    int32_t best = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t score = kit::guest_s32(rdram, record_of(i) + player::score);
        // Only a strictly higher score takes the lead, so the first of several equal leaders is
        // noted. Scores 3, 5, 5 leave best at 5 and player 1 as winner; the second loop then finds
        // player 2 with 5 as well and turns the result into a draw.
        if (best < score) {
            best = score;
            b.set_s32(battle_state::winner, number_of(rdram, i));
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The record's index stands for its player number: record i holds player i's object.
        if (kit::guest_s32(rdram, record_of(i) + player::score) == best &&
            static_cast<int32_t>(i) != b.s32(battle_state::winner)) {
            b.set_s32(battle_state::winner, -1);
        }
    }
    // Runs over all four entries whatever the player count. If player 1 wins, all four non-wins
    // rise by one, then entry 1 is taken back and its wins rise instead; a draw leaves all four
    // raised.
    for (uint32_t p = 0; p < max_players; ++p) {
        kit::guest_word(rdram, globals::battle_non_wins + 4 * p) += 1;
    }
    const int32_t winner = b.s32(battle_state::winner);
    // Keeps the draw value -1 from being used as an index into the statistics.
    if (winner >= 0) {
        const uint32_t w = static_cast<uint32_t>(winner);
        kit::guest_word(rdram, globals::battle_non_wins + 4 * w) -= 1;
        kit::guest_word(rdram, globals::battle_wins + 4 * w) += 1;
    }
}

// The handle lives in this call's stack frame and is initialised before it is played. Volume and
// pitch go as their float bits because the argument list carries only 32-bit words.
void play_all_kinds_sound(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestStackFrame frame(ctx, sndm_handle::size);
    const uint32_t handle = frame.reserve(sndm_handle::size);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle, {handle});
    const float volume = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
              {handle, all_kinds_sound, all_kinds_parameter, std::bit_cast<uint32_t>(volume),
               std::bit_cast<uint32_t>(all_kinds_pitch)});
}

TRELIC_FUNC void batl_updateRunning(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b = module.record(rdram, state::battle);
    const kit::GuestRecord s = module.cells(rdram);

    const int32_t time_limit = kit::guest_s32(rdram, globals::options + options::time_limit);
    // The limit is in minutes and 0 turns it off. A limit of 3 ends the battle once elapsed is
    // above 180 seconds, not at exactly 180. The clock is advanced further down, so this tests the
    // time up to the previous frame, and the rest of the frame still runs after the result is set.
    if (b.f32(battle_state::elapsed) > static_cast<float>(time_limit) * seconds_per_minute && time_limit > 0) {
        end_by_time(rdram);
    }

    // The start button counts only while all three words are zero, so a press during a pause or
    // replay, or in another race phase, asks for nothing.
    if (kit::guest_s16(rdram, globals::paused) == 0 && kit::guest_s16(rdram, globals::replay) == 0 &&
        kit::guest_s16(rdram, globals::race_phase) == 0) {
        for (uint32_t i = 0; i < players_in_battle(rdram); ++i) {
            if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {i, start_button}).v0 != 0) {
                slot_call(rdram, ctx, slot_words::replay, rply_slot::request_pause, {1});
            }
        }
    }

    // Read afresh after the button loop, so a value changed by the request is seen in the same
    // frame. Returning here, before the clock and the services, is what freezes the battle: menu
    // time does not count towards the limit. Car audio is still updated, and each player's sound
    // is stopped.
    if (kit::guest_s16(rdram, globals::replay) != 0) {
        neighbours.call(rdram, ctx, state::pause_module, paus_slot::update);
        for (uint32_t i = 0; i < players_in_battle(rdram); ++i) {
            slot_call(rdram, ctx, slot_words::car_audio, caud_slot::update, {object_of(rdram, i)});
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::stop_player_sound, {object_of(rdram, i)});
        }
        return;
    }

    const float frame_time = std::bit_cast<float>(kit::guest_word(rdram, globals::frame_time));
    b.set_f32(battle_state::elapsed, b.f32(battle_state::elapsed) + frame_time);
    for (uint32_t i = 0; i < players_in_battle(rdram); ++i) {
        // The listener is bound by the loop index, but the car is unmuted by the number in its
        // object.
        slot_call(rdram, ctx, slot_words::car_audio, caud_slot::bind_listener, {object_of(rdram, i), i});
        slot_call(rdram, ctx, slot_words::car_audio, caud_slot::unmute_car,
                  {static_cast<uint32_t>(number_of(rdram, i))});
    }

    profile(rdram, ctx, profile::players, true);
    // The marker is hidden before the loop, and any holder shows it again. Hiding it inside the
    // loop instead would let a later player without the set undo what an earlier holder showed.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags,
              {b.u32(battle_state::goal_marker), drawn_flag});
    bool completed = false;
    for (uint32_t i = 0; i < players_in_battle(rdram); ++i) {
        // The player's update comes before the score test, so letters gained or lost in it count
        // in this frame.
        module.call(rdram, ctx, batl_updatePlayer_offset, {record_of(i)});
        const uint32_t flag = state::holds_all_kinds + 4 * i;
        if (kit::guest_s32(rdram, record_of(i) + player::score) < b.s32(letter_kinds)) {
            // Clearing the flag arms the sound again. With a target of 6, for example, scores of
            // 5, 6, 6, 5, 6 over five frames play it in the second and the fifth.
            s.set_s32(flag, 0);
            continue;
        }
        if (s.s32(flag) == 0) {
            completed = true;
        }
        s.set_s32(flag, 1);
        // Shown for every holder, after the hiding above: visible exactly while someone holds the set.
        slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags,
                  {b.u32(battle_state::goal_marker), drawn_flag});
    }
    // Played after the loop, so two players who complete the set in the same frame cause one
    // sound.
    if (completed) {
        play_all_kinds_sound(rdram, ctx);
    }
    profile(rdram, ctx, profile::players, false);

    const uint32_t world = kit::guest_word(rdram, globals::dynamics_world);
    // Without a dynamics world the step and its timer are skipped, while the battle's own services
    // below still run.
    if (world != 0) {
        profile(rdram, ctx, profile::dynamics, true);
        // The step length has to be set before the world is stepped. It is passed as the raw word
        // of frame_time, which already holds the float's bits.
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::set_time_step,
                  {0, kit::guest_word(rdram, globals::frame_time)});
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_step, {world});
        profile(rdram, ctx, profile::dynamics, false);
    }

    profile(rdram, ctx, profile::bumps, true);
    // These follow the dynamics step, so they work with the cars as moved in this frame.
    module.call(rdram, ctx, batl_applyBumps_offset);
    module.call(rdram, ctx, batl_updateLetters_offset);
    module.call(rdram, ctx, batl_updateBoxes_offset);
    module.call(rdram, ctx, batl_updateShots_offset);
    profile(rdram, ctx, profile::bumps, false);

    profile(rdram, ctx, profile::pickups, true);
    // Pickups are checked after letters, boxes and shots have been updated, so a car is tested
    // against this frame's field.
    for (uint32_t i = 0; i < players_in_battle(rdram); ++i) {
        module.call(rdram, ctx, batl_checkPickups_offset, {record_of(i)});
    }
    profile(rdram, ctx, profile::pickups, false);

    // This count comes from the globals, not from the battle's own player count. It is signed, so
    // zero or less marks no car, and the frozen path never gets this far.
    const int32_t humans = kit::guest_s32(rdram, globals::players);
    for (int32_t i = 0; i < humans; ++i) {
        kit::guest_put_u8(rdram, globals::cars + static_cast<uint32_t>(i), 1);
    }
}

} // namespace battle_rules_cpp
