// The battle's frame as the game's state loop and the neighbours see it: the update's phase
// machine (running, the result, the standings, the post-battle menu), the draw, the reset
// of a car by the car-motion and player modules, and the spawn points the track-data
// module hands over while it reads the arena.
#include <initializer_list>
#include <iterator>

#include "game/battle/battle.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/profiling.h"
#include "game/race/pause.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace battle_frame_cpp {

using namespace game::battle::battle;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
using game::kit::GuestRecord;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace cont_slot = game::engine::controller::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace paus_slot = game::race::pause::slot;

static_assert(sndm_slot::kill_sound == 57, "sndm_stopSoundId is export 57");
static_assert(sndm_slot::set_category0_level == 16, "sndm_setEmitterLevel is export 16");
static_assert(sndm_slot::allow_all_cues == 55, "sndm_clearSoundMarks is export 55");
static_assert(sndm_slot::suppress_cue == 56, "sndm_markSound is export 56");
static_assert(sndm_slot::update_menu_cues == 11, "sndm_serviceLoops is export 11");
static_assert(math_slot::random == 13, "MATH_random is export 13");
static_assert(cont_slot::is_pressed == 6, "CONT_buttonPressed is export 6");
static_assert(plyr_slot::stop_player_sound == 8, "plyr_stopPlayerSound is export 8");
static_assert(caud_slot::silence_car == 13, "caud_muteCar is export 13");
static_assert(paus_slot::open_menu == 1 && paus_slot::update == 2 && paus_slot::draw == 3,
              "paus_openMenu, paus_updateMenu and paus_drawMenu are exports 1, 2 and 3");

constexpr uint32_t start_button = 0x1000;
constexpr uint32_t a_button = 0x8000;
constexpr uint32_t post_battle_menu_number = 3;
constexpr float start_cues = 4.0f;
constexpr int32_t dev_timings_mode = 2;
/// The battle's sounds silenced on the result and standings screens, in the order stopped.
constexpr uint16_t silenced_sounds[] = {155, 107, 44, 128, 65,  106, 129, 131, 170, 175,
                                        176, 177, 77, 134, 172, 173, 174, 160, 223, 159};
static_assert(std::size(silenced_sounds) == 20);
/// The menu sounds marked for the screens after the battle, in the order marked.
constexpr uint32_t marked_sounds[] = {219, 12, 14};
constexpr uint32_t emitter_level = 0;

GuestRecord battle_record(uint8_t* rdram) {
    return module.record(rdram, state::battle);
}
uint32_t player_record(uint32_t i) {
    return module.address_of(state::battle + battle_state::players + i * player::bytes);
}
uint32_t player_object_of(uint8_t* rdram, uint32_t i) {
    return guest_word(rdram, player_record(i) + player::object);
}
int32_t players_in_battle(uint8_t* rdram) {
    return battle_record(rdram).s32(battle_state::player_count);
}

void sound_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, slot, words);
}

void stop_player_sound(uint8_t* rdram, trelic_context* ctx, uint32_t i) {
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::stop_player_sound, {player_object_of(rdram, i)});
}

/// The start or the A button newly pressed on controller `i`.
bool start_or_a_pressed(uint8_t* rdram, trelic_context* ctx, uint32_t i) {
    for (const uint32_t button : {start_button, a_button}) {
        if (game::kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {i, button}).v0 !=
            0) {
            return true;
        }
    }
    return false;
}

void mute_car(uint8_t* rdram, trelic_context* ctx, uint32_t i) {
    const uint32_t car_audio = guest_word(rdram, player_object_of(rdram, i) + player_object::car_audio);
    game::kit::call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::silence_car, {car_audio, i});
}

/// The sound service of the screens after the battle: the menu's sounds only.
void serve_menu_sounds(uint8_t* rdram, trelic_context* ctx) {
    sound_call(rdram, ctx, sndm_slot::set_category0_level, {emitter_level});
    sound_call(rdram, ctx, sndm_slot::allow_all_cues);
    for (const uint32_t id : marked_sounds) {
        sound_call(rdram, ctx, sndm_slot::suppress_cue, {id});
    }
    sound_call(rdram, ctx, sndm_slot::update_menu_cues);
}

/// The result and standings screens: each player's sounds stay stopped and the car
/// silent; the start or A button of any player moves on to `next`, and on the standings
/// opens the post-battle menu (once for each player who pressed).
void update_after_battle(uint8_t* rdram, trelic_context* ctx, int32_t next) {
    for (uint32_t i = 0; static_cast<int32_t>(i) < players_in_battle(rdram); ++i) {
        stop_player_sound(rdram, ctx, i);
        if (start_or_a_pressed(rdram, ctx, i)) {
            battle_record(rdram).set_s32(battle_state::phase, next);
            if (next == phase::post_battle_menu) {
                neighbours.call(rdram, ctx, state::pause_module, paus_slot::open_menu, {post_battle_menu_number});
            }
        }
        mute_car(rdram, ctx, i);
    }
    serve_menu_sounds(rdram, ctx);
}

void update_running(uint8_t* rdram, trelic_context* ctx) {
    const GuestRecord s = module.cells(rdram);
    s.set_s32(state::result_cue_flag, 1);
    const float draw = game::kit::call_module_slot(rdram, ctx, slot_words::scalar_math, math_slot::random).f0;
    const int32_t cue = trelic::truncate_to_word(draw * start_cues);
    s.set_s32(state::start_cue, cue);
    if (s.s32(state::start_cue_flag) != 0) {
        module.call(rdram, ctx, batl_playStartCue_offset, {static_cast<uint32_t>(cue)});
    }
    module.call(rdram, ctx, batl_updateRunning_offset);
}

TRELIC_FUNC void batl_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < max_players; ++i) {
        game::kit::guest_put_u8(rdram, globals::cars + i, 0);
    }
    if (module.cells(rdram).s32(state::start_pending) != 0) {
        module.call(rdram, ctx, batl_startBattle_offset);
    }
    switch (battle_record(rdram).s32(battle_state::phase)) {
    case phase::running: update_running(rdram, ctx); break;
    case phase::result:
        for (const uint16_t id : silenced_sounds) {
            sound_call(rdram, ctx, sndm_slot::kill_sound, {id});
        }
        update_after_battle(rdram, ctx, phase::standings);
        break;
    case phase::standings: update_after_battle(rdram, ctx, phase::post_battle_menu); break;
    case phase::post_battle_menu:
        for (uint32_t i = 0; static_cast<int32_t>(i) < players_in_battle(rdram); ++i) {
            stop_player_sound(rdram, ctx, i);
        }
        module.cells(rdram).set_s32(state::start_cue_flag, 1);
        neighbours.call(rdram, ctx, state::pause_module, paus_slot::update);
        sound_call(rdram, ctx, sndm_slot::update_menu_cues);
        break;
    default: break;
    }
}

TRELIC_FUNC void batl_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s16(rdram, globals::replay) != 0) {
        neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw);
    }
    const uint32_t drawing = module.cells(rdram).u32(state::profile_slots + 4 * profile::drawing);
    game::kit::GuestCall(rdram, ctx).word(drawing).call(game::main_segment::qzProfStart_address);
    module.call(rdram, ctx, batl_drawOverlays_offset);
    game::kit::GuestCall(rdram, ctx).word(drawing).call(game::main_segment::qzProfStop_address);
    if (guest_s32(rdram, globals::dev_display_enabled) != 0 &&
        guest_s32(rdram, globals::dev_display_mode) == dev_timings_mode) {
        module.call(rdram, ctx, batl_drawDevTimings_offset);
    }
}

TRELIC_FUNC void batl_playerWasReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t object = game::kit::Arguments(rdram, ctx).word(0);
    for (uint32_t i = 0; static_cast<int32_t>(i) < players_in_battle(rdram); ++i) {
        if (player_object_of(rdram, i) == object) {
            module.call(rdram, ctx, batl_penalizeKnockOut_offset, {player_record(i), 0});
        }
    }
}

TRELIC_FUNC void batl_addSpawnPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t kind = args.signed_word(0);
    const uint32_t position = args.word(1);
    uint32_t count_field = 0;
    uint32_t list = 0;
    if (kind == 0) {
        count_field = battle_state::letter_spawn_count;
        list = battle_state::letter_spawns;
    } else if (kind == 1) {
        count_field = battle_state::box_spawn_count;
        list = battle_state::box_spawns;
    } else {
        return;
    }
    const GuestRecord b = battle_record(rdram);
    const int32_t count = b.s32(count_field);
    // MENDED: a point past the list's 30 was written after it (over the other list or the
    // state behind it) and counted; it is dropped now and the count stays at 30.
    if (count >= static_cast<int32_t>(spawn_points)) {
        return;
    }
    constexpr uint32_t point_bytes = 12;
    const uint32_t point = list + static_cast<uint32_t>(count) * point_bytes;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        b.set_u32(point + 4 * axis, guest_word(rdram, position + 4 * axis));
    }
    b.set_s32(count_field, count + 1);
}

} // namespace battle_frame_cpp
