#pragma once
// What the render state module's routines share: its cells, the export tables of
// the modules it acquired, the graphics manager's write pointer, its per-frame
// counters and the console's float-to-integer truncation.
#include <cmath>
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_call.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_record.h"
#include "game/engine/render_core/render_state.h"
#include "renderer/common/console_graphics.h"

namespace game::engine::render_state {

/// The graphics manager's write-pointer word, asked for at every use: the list in force may change.
inline uint32_t list_cursor(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, neighbour_cell(acquired::graphics), engine::graphics_manager::slot::get_list_cursor)
        .v0;
}

inline uint32_t parity(uint8_t* rdram) {
    return module.cells(rdram).u32(state::frame_parity) & 1;
}

/// Adds to one of the six counters of the frame being built.
inline void count(uint8_t* rdram, uint32_t counter, int32_t amount) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t cell = counter + 4 * parity(rdram);
    s.set_s32(cell, s.s32(cell) + amount);
}

/// trunc.w.s, the console's conversion.
using engine::truncate_to_word;

inline void call_own(uint8_t* rdram, trelic_context* ctx, uint32_t offset) {
    kit::GuestCall(rdram, ctx).call(module.address_of(offset));
}

/// Applies a record holding only a state word (no list, light set -1), as the setters do.
void apply_word(uint8_t* rdram, trelic_context* ctx, uint32_t word);

namespace command {
constexpr uint32_t pipe_sync = rcp::commandWord0(rcp::G_RDPPIPESYNC);
constexpr uint32_t geometry_set = rcp::f3dex2::geometryModeWord0(0);
constexpr uint32_t call_list = rcp::commandWord0(rcp::f3dex2::G_DL) | rcp::DisplayListPush.place(rcp::G_DL_PUSH);
constexpr uint32_t render_mode =
    rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_L, rcp::G_MDSFT_RENDERMODE, 29);
constexpr uint32_t cycle_type = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_CYCLETYPE, 2);
constexpr uint32_t two_cycle = rcp::G_CYC_2CYCLE;

/// Both cycles give the shade colour and alpha.
constexpr rcp::CombineWords shade_combiner = rcp::combineWords(
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_SHADE, rcp::G_ACMUX_0, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_SHADE},
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});
constexpr uint32_t shade_combiner_w0 = shade_combiner.w0;
constexpr uint32_t shade_combiner_w1 = shade_combiner.w1;
} // namespace command

} // namespace game::engine::render_state
