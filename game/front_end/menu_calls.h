#pragma once
// What the menu module's routines share: calls of the modules it leans on through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), and the input gate of the developer GUI.
#include <cstdint>
#include <initializer_list>

#include "game/car/replay.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"

namespace game::front_end::menu {

namespace font_slot = engine::font::slot;
namespace fmtx_slot = engine::float_matrices::slot;
namespace gmgr_slot = engine::graphics_manager::slot;
namespace dgeo_slot = engine::frame_vertices::slot;
namespace stat_slot = engine::render_state::slot;
namespace ggui_slot = race::developer_menu::slot;
namespace rply_slot = car::replay::slot;

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult neighbour(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// The same with the arguments placed already, for floats.
inline kit::CallResult neighbour(kit::GuestCall& arguments, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(arguments.rdram(), slot_word), slot);
}

/// While the developer GUI's menu is shown the menus take no input.
inline bool developer_menu_shown(uint8_t* rdram, trelic_context* ctx) {
    return neighbour(rdram, ctx, neighbours::developer_menu, ggui_slot::is_menu_visible).v0 != 0;
}

inline bool held(uint8_t* rdram, trelic_context* ctx, int32_t player, uint32_t mask) {
    return neighbour(rdram, ctx, neighbours::replay, rply_slot::button_held, {static_cast<uint32_t>(player), mask})
               .v0 != 0;
}

inline bool pressed(uint8_t* rdram, trelic_context* ctx, int32_t player, uint32_t mask) {
    return neighbour(rdram, ctx, neighbours::replay, rply_slot::button_pressed, {static_cast<uint32_t>(player), mask})
               .v0 != 0;
}

inline float stick(uint8_t* rdram, trelic_context* ctx, int32_t player, uint32_t axis) {
    return neighbour(rdram, ctx, neighbours::replay, rply_slot::stick_axis, {static_cast<uint32_t>(player), axis}).f0;
}

/// The list of `player` in a run of consecutive per-player lists.
inline uint32_t player_list(uint32_t lists, int32_t player) {
    return lists + list::bytes * static_cast<uint32_t>(player);
}

inline bool list_inactive(uint8_t* rdram, uint32_t list_address) {
    return kit::guest_s16(rdram, list_address + list::cursor) == list::inactive;
}

constexpr uint32_t stick_x = 0;
constexpr uint32_t stick_y = 1;

} // namespace game::front_end::menu
