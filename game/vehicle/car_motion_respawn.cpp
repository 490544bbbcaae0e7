// Putting a car back into the race: on the track path at its progress when a track module is
// loaded, otherwise at an entry of its history ring; the car restarts at 17.8816 and is a
// ghost for 3 seconds. Falling out of the world starts the wreck sequence instead, and tells
// the battle module first in battle games.
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_respawn_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace batl_slot = game::battle::battle::slot;
namespace player_record = game::vehicle::player::record;

namespace {

/// 17.8816 (forty miles an hour in metres per second), as the code loads its bits.
constexpr uint32_t respawn_speed_bits = 0x418F0D84u;
constexpr uint32_t reset_property_key = 10;
constexpr uint8_t ghost = 1;
constexpr float ghost_seconds = 3.0f;
constexpr int32_t history_unpinned = -1;
constexpr uint32_t current_view = 0xFFFFFFFFu; // -1: the camera's view as it is

kit::CallResult track(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::track_data, slot, words);
}

/// On the path at the car's progress, a quarter across it for each of two or more players.
void place_on_path(uint8_t* rdram, trelic_context* ctx, uint32_t r) {
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t o = c.u32(car::owner);
    float offset = 0.0f;
    if (kit::guest_s32(rdram, globals::human_players) >= 2) {
        offset = kit::guest_s32(rdram, o + player_record::index) == 0 ? -0.25f : 0.25f;
    }
    c.set_f32(car::track_lateral_offset, offset);
    const uint32_t cursor = r + car::track_progress;
    kit::GuestStackFrame frame(ctx, 32);
    const uint32_t scratch = frame.reserve(12);
    const uint32_t position = frame.reserve(12);
    const uint32_t heading = frame.reserve(4);
    const uint32_t climb = frame.reserve(4);
    track(rdram, ctx, tdta_slot::apply_skip_ranges, {cursor});
    track(rdram, ctx, tdta_slot::apply_warp_boxes, {r + car::transform, cursor});
    track(rdram, ctx, tdta_slot::cursor_to_world, {scratch, cursor, position, 0});
    track(rdram, ctx, tdta_slot::smooth_heading, {cursor, heading, climb});
    module.call(rdram, ctx, motn_placeCar_offset, {r, position, kit::guest_word(rdram, heading), respawn_speed_bits});
}

/// At the pinned history entry, or at the next one (pinned from then on) when none is.
void place_from_history(uint8_t* rdram, trelic_context* ctx, uint32_t r) {
    const kit::GuestRecord c = car_record(rdram, r);
    c.set_f32(car::history_timer, 1.0f);
    int32_t i = c.s32(car::history_mark);
    if (i == history_unpinned) {
        i = c.s32(car::history_index) + 1;
        if (i == static_cast<int32_t>(car::history_entries)) {
            i = 0;
        }
        c.set_s32(car::history_index, i);
        c.set_s32(car::history_mark, i);
    } else {
        c.set_s32(car::history_index, i);
    }
    const uint32_t entry = r + car::history + history_entry::size * static_cast<uint32_t>(i);
    module.call(rdram, ctx, motn_placeCar_offset,
                {r, entry + history_entry::position, kit::guest_word(rdram, entry + history_entry::heading),
                 respawn_speed_bits});
}

} // namespace

TRELIC_FUNC void motn_respawnCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    if (kit::guest_word(rdram, neighbours::track_data) != 0 &&
        kit::guest_s32(rdram, globals::respawn_from_history) == 0) {
        place_on_path(rdram, ctx, r);
    } else {
        place_from_history(rdram, ctx, r);
    }
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t o = c.u32(car::owner);
    const uint32_t car_module = module.cells(rdram).u32(state::car_module);
    kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, car_module, cara_slot::set),
                                    {kit::guest_word(rdram, o + owner::car_object), reset_property_key, 0, 0});
    c.set_u8(car::blink_state, ghost);
    c.set_f32(car::blink_time, ghost_seconds);
    if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::suspend_body_callbacks, {1});
    }
    module.call(rdram, ctx, motn_pushPresentationState_offset, {r});
    module.call(rdram, ctx, motn_endWreck_offset, {r});
    const uint32_t camera = kit::guest_word(rdram, o + owner::camera);
    kit::call_module_slot(rdram, ctx, neighbours::cameras, camm_slot::set_view, {camera, current_view});
    kit::call_module_slot(rdram, ctx, neighbours::cameras, camm_slot::reset_fog, {camera});
    c.set_f32(car::launch_speed, constant(rdram, state::respawn_launch_speed));
}

TRELIC_FUNC void motn_fallOutOfWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The hit in a1 is not read.
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    if (kit::guest_s32(rdram, globals::current_game_state) == globals::battle_game_state) {
        kit::call_module_slot(rdram, ctx, neighbours::battle, batl_slot::player_was_reset,
                              {car_record(rdram, r).u32(car::owner)});
    }
    module.call(rdram, ctx, motn_wreckCar_offset, {r, r + car::position, 1});
    module.call(rdram, ctx, motn_chanceSound_offset, {});
}

} // namespace car_motion_respawn_cpp
