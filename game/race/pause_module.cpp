// The pause module's start and stop: the entry registers the exports, takes the results
// and menu modules, counts the race's cars, loads the sliders' textures outside the battle
// state, opens the state's menu and readies the three sound handles; the shutdown lets the
// menu module go and stops the three handles.
#include <algorithm>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace game::race::pause {

const kit::GuestModule module(kit::four_cc("paus"), routines(), code_bytes, exports);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("resu"), state::results_module},
                                             {kit::four_cc("menu"), state::menu_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::race::pause

namespace pause_module_cpp {

using namespace game::race::pause;
using game::kit::guest_s32;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t texture_asset_type = game::kit::four_cc("QZTX");
constexpr uint32_t race_menu = 0;
constexpr uint32_t battle_menu = 1;

void for_each_sound_handle(uint8_t* rdram, trelic_context* ctx, uint32_t sound_slot) {
    for (uint32_t handle = 0; handle < 3; ++handle) {
        slot_call(rdram, ctx, slot_words::sound_manager, sound_slot,
                  {module.address_of(state::sound_handles + 8 * handle)});
    }
}

TRELIC_FUNC void paus_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t players = guest_s32(rdram, globals::players);
    s.set_s32(state::car_count, players + std::min(max_cars - players, guest_s32(rdram, globals::opponent_count)));
    if (guest_s32(rdram, globals::current_game_state) != game_state::battle) {
        game::kit::engine_asset_acquire(rdram, ctx, texture_asset_type, slider_frame_texture);
        game::kit::engine_asset_acquire(rdram, ctx, texture_asset_type, slider_fill_texture);
        module.call(rdram, ctx, paus_openMenu_offset, {race_menu});
    } else {
        module.call(rdram, ctx, paus_openMenu_offset, {battle_menu});
    }
    for_each_sound_handle(rdram, ctx, sndm_slot::init_handle);
}

TRELIC_FUNC void paus_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (neighbours.handle(rdram, state::menu_module) != 0) {
        neighbours.release(rdram, ctx, state::menu_module);
    }
    for_each_sound_handle(rdram, ctx, sndm_slot::stop_handle);
}

} // namespace pause_module_cpp
