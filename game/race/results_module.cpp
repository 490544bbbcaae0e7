// The results' start and stop: the entry registers the exports, acquires the menu and pause
// modules and the bands' texture, counts the race's cars and resets the six sound handles;
// the shutdown stops the handles and frees the two emitters (the modules and the texture
// go with the engine reset of the next game-state change).
#include <algorithm>

#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace game::race::results {

const kit::GuestModule module(kit::four_cc("resu"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("menu"), state::menu_module},
                                             {kit::four_cc("paus"), state::pause_module}};
} // namespace
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::race::results

namespace results_module_cpp {

using namespace game::race::results;
using game::kit::guest_s32;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace emit_slot = game::engine::emitters::slot;

constexpr uint32_t texture_asset_type = game::kit::four_cc("QZTX");
constexpr uint32_t band_texture = 22;
constexpr uint32_t sound_handle_count = 6;
constexpr uint32_t sound_handle_bytes = 8;

TRELIC_FUNC void resu_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    game::kit::engine_asset_acquire(rdram, ctx, texture_asset_type, band_texture);
    const int32_t players = guest_s32(rdram, globals::players);
    const int32_t opponents = std::min(static_cast<int32_t>(max_cars) - players, guest_s32(rdram, globals::opponent_count));
    module.cells(rdram).set_s32(state::car_count, players + opponents);
    for (uint32_t i = 0; i < sound_handle_count; ++i) {
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                  {module.address_of(state::sound_handles + sound_handle_bytes * i)});
    }
}

TRELIC_FUNC void resu_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < sound_handle_count; ++i) {
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                  {module.address_of(state::sound_handles + sound_handle_bytes * i)});
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::stop, {s.u8(state::shutdown_emitters)});
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::stop, {s.u8(state::shutdown_emitters + 1)});
}

} // namespace results_module_cpp
