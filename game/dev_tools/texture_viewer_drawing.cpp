// The texture viewer's frame: the current texture in its rectangle, tinted by the
// primitive colour, its texture coordinates running to the two scales.
#include <bit>
#include <cstdint>

#include "game/dev_tools/texture_viewer.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/display_list.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"
#include "renderer/common/console_graphics.h"

namespace texture_viewer_drawing_cpp {

using namespace game::dev_tools::texture_viewer;
namespace kit = game::kit;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;

/// An inclusive edge clamped to the screen and turned into the scissor's 10.2 coordinate
/// of the pixel boundary after it.
uint32_t scissor_edge(uint32_t inclusive, uint32_t size) {
    const uint32_t edge = inclusive + 1 > size ? size : inclusive + 1;
    return edge << 2;
}
uint32_t scissor_start(uint32_t first, uint32_t size) {
    return (first >= size ? size - 1 : first) << 2;
}

/// The scissor of the picture's screen area. GEOM has no scissor export here, so the
/// command goes into the graphics manager's list from this module, clamped to the
/// screen size it keeps, as the builder's screen helpers do.
void set_scissor(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t width =
        kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_width).v0 & 0xFFFF;
    const uint32_t height =
        kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_height).v0 & 0xFFFF;
    const uint32_t cursor =
        kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_list_cursor).v0;
    const uint32_t w0 = rcp::commandWord0(rcp::G_SETSCISSOR) |
                        rcp::RectangleX.place(scissor_start(picture::scissor_left, width)) |
                        rcp::RectangleY.place(scissor_start(picture::scissor_top, height));
    const uint32_t w1 = rcp::RectangleX.place(scissor_edge(picture::scissor_right, width)) |
                        rcp::RectangleY.place(scissor_edge(picture::scissor_bottom, height));
    kit::append_command(rdram, cursor, w0, w1);
}

TRELIC_FUNC void txtv_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t id = static_cast<int32_t>(s.u32(state::current_id));
    if (id < 0) {
        return;
    }
    kit::GuestCall colour(rdram, ctx);
    colour.single(s.f32(state::tint_red))
        .single(s.f32(state::tint_green))
        .single(s.f32(state::tint_blue))
        .single(s.f32(state::tint_alpha))
        .call_export(kit::guest_word(rdram, slot_words::geometry), geom_slot::set_color);
    set_scissor(rdram, ctx);
    kit::call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {picture::cleared_mode_bits});
    kit::call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index,
                          {static_cast<uint32_t>(id)});
    kit::call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::draw_rect,
                          {picture::left, picture::right, picture::top, picture::bottom, std::bit_cast<uint32_t>(0.0f),
                           s.u32(state::s_scale), std::bit_cast<uint32_t>(0.0f), s.u32(state::t_scale)});
}

} // namespace texture_viewer_drawing_cpp
