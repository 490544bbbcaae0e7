// The attract race's frame: it ends the demonstration (back to the start state) when the
// time is up or A or START is pressed, except in the credits, advances the demonstration's
// time, steps the computer drivers and the dynamics world, hands the camera the leader's
// car and keeps the effects silent.
#include <bit>
#include <cstdint>

#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/car/replay.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/game_globals.h"
#include "game/race/attract_demo.h"
#include "qev/translated_function.h"

namespace attract_demo_update_cpp {

using namespace game::race::attract_demo;
using game::kit::call_module_slot;
using game::kit::guest_word;
namespace g = game::main_segment::game_globals;
namespace rply_slot = game::car::replay::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace camm_slot = game::car::camera::slot;
namespace amgr_slot = game::engine::audio_manager::slot;

constexpr uint32_t slot_word(uint32_t index) {
    return game::main_segment::module_slots::audio_manager + 4 * index;
}
constexpr uint32_t audio_manager = slot_word(0);  // AMGR
constexpr uint32_t dynamics = slot_word(31);      // udyn
constexpr uint32_t camera_module = slot_word(41); // camm
constexpr uint32_t replay = slot_word(46);        // rply
constexpr uint32_t drivers = slot_word(53);       // aimd, per state
constexpr uint32_t current_game_state = g::record + g::current_game_state;
constexpr uint32_t next_game_state = g::record + g::next_game_state;
constexpr uint32_t frame_time = g::record + g::frame_time;
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;

constexpr int32_t credits_state = 4;
constexpr uint32_t end_buttons = 0x9000; // A and START
constexpr uint32_t camera_mode = 13;
constexpr uint32_t follow_key = 19;

void follow_the_leader(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    const uint32_t leader_node = call_module_slot(rdram, ctx, drivers, aimd_slot::leader_node).v0;
    // MENDED: the game read the leader's record without a test; with no leader (0) it read
    // and handed on words from address 0. The camera keeps its target then.
    if (leader_node == 0) {
        return;
    }
    const game::kit::GuestRecord leading(rdram, leader_node);
    const uint32_t camera = s.u32(state::camera);
    guest_word(rdram, camera + camera_record::target) = leading.u32(leader::car);
    guest_word(rdram, camera + camera_record::mode) = camera_mode;
    call_module_slot(rdram, ctx, camera_module, camm_slot::set_attributes,
                     {camera, follow_key, leading.u32(leader::node), 0});
}

TRELIC_FUNC void demo_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t buttons = call_module_slot(rdram, ctx, replay, rply_slot::buttons, {0}).v0;
    if (game::kit::guest_s32(rdram, current_game_state) != credits_state &&
        (s.f32(state::time_limit) < s.f32(state::elapsed) || (buttons & end_buttons) != 0)) {
        guest_word(rdram, next_game_state) = static_cast<uint32_t>(game::main_segment::first_game_state);
    }
    s.set_f32(state::elapsed, game::kit::guest_f32(rdram, frame_time) + s.f32(state::elapsed));

    if (guest_word(rdram, drivers) != 0) {
        call_module_slot(rdram, ctx, drivers, aimd_slot::update);
    }
    if (const uint32_t world = guest_word(rdram, dynamics_world); world != 0) {
        call_module_slot(rdram, ctx, dynamics, udyn_slot::set_time_step, {0, guest_word(rdram, frame_time)});
        call_module_slot(rdram, ctx, dynamics, udyn_slot::world_step, {world});
    }
    if (guest_word(rdram, drivers) != 0) {
        call_module_slot(rdram, ctx, drivers, aimd_slot::sync_from_dynamics);
        follow_the_leader(rdram, ctx, s);
    }
    game::kit::GuestCall(rdram, ctx)
        .single(0.0f)
        .call_export(guest_word(rdram, audio_manager), amgr_slot::set_sfx_volume);
}

} // namespace attract_demo_update_cpp
