// The editor's 2D overlays over the rendered frame: a swatch of the edit colour framed in
// its inverse, a 64-pixel preview of the texture sequence's current frame, the panel that
// names the selected texture's combiner inputs, and in car mode the car module's icon.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/car/car.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace material_editor_overlays_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace words = slot_words;
using game::engine::truncate_to_word;
namespace cara_slot = game::car::car::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace strg_slot = game::engine::strings::slot;
namespace tseq_slot = game::engine::texture_sequences::slot;
namespace slider = game::engine::gui_toolkit::slider;
namespace button = game::engine::gui_toolkit::button;

// The type key for both the lookup and the acquire of the preview texture; the two calls must
// agree on it, or the lookup would not find what the acquire loaded.
constexpr uint32_t texture_type = kit::four_cc("QZTX");

// Passes integer words only and hands back the result registers, so a caller reads v0. Floats go
// in as raw bits; calls taking singles or doubles as such build a GuestCall instead.
kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// Reinterprets rather than converts: 1.0f becomes 0x3F800000, where a cast would give 1.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Each component is a float with 1.0 as full, unlike the font's colour, which takes words up to
// 255.
void fill_colour(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a) {
    kit::GuestCall(rdram, ctx)
        .single(r)
        .single(g)
        .single(b)
        .single(a)
        .call_export(kit::guest_word(rdram, words::geometry), geom_slot::set_color);
}

/// A screen rectangle of the selected texture (or the primitive colour), s and t spanning
/// 0 to `s1` and 0 to `t1`.
void textured_rect(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float s1,
                   float t1) {
    // The order here is both x values, then both y values, whereas the geometry fill_rect takes
    // one corner and then the other. Swapping the conventions would give a wrong or empty
    // rectangle.
    slot_call(rdram, ctx, words::render_state, stat_slot::draw_rect,
              {static_cast<uint32_t>(x0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y0),
               static_cast<uint32_t>(y1), bits(0.0f), bits(s1), bits(0.0f), bits(t1)});
}

// Draws the swatch unconditionally, then lets three independent tests decide on the preview, the
// panel and the car icon, so one being absent does not stop the others.
TRELIC_FUNC void medt_drawOverlays(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const float r = s.f32(state::edit_colour), g = s.f32(state::edit_colour + 4), b = s.f32(state::edit_colour + 8),
                a = s.f32(state::edit_colour + 12);
    // The frame goes first because the swatch is painted over it: 8 to 52 by 8 to 42 under 10 to
    // 50 by 10 to 40 leaves a border 2 wide. Alpha is inverted too, so an edit alpha of 1 gives
    // the frame 0.
    fill_colour(rdram, ctx, 1.0f - r, 1.0f - g, 1.0f - b, 1.0f - a);
    slot_call(rdram, ctx, words::geometry, geom_slot::fill_rect, {8, 8, 52, 42});
    fill_colour(rdram, ctx, r, g, b, a);
    slot_call(rdram, ctx, words::geometry, geom_slot::fill_rect, {10, 10, 50, 40});

    const uint32_t player = s.u32(state::sequence_player);
    // No player is marked by -1, so a handle of 0 still counts as a player.
    if (static_cast<int32_t>(player) != -1) {
        // Only the low 16 bits of the result are the index: 0x00010005 would give 5.
        const uint32_t texture =
            static_cast<uint16_t>(slot_call(rdram, ctx, words::texture_sequences, tseq_slot::get_texture, {player}).v0);
        const uint32_t loaded = kit::engine_asset_get(rdram, ctx, texture_type, texture);
        const float speed = s.f32(state::sequence_speed);
        // A nonzero speed is sent again on each draw. At 0 no call is made, so returning the speed
        // to 0 does not itself send 0 to the player.
        if (speed != 0.0f) {
            constexpr uint32_t speed_key = 4;
            // The speed is widened to a double, as C does for a float passed to a variadic
            // function; the closing 0 stands where another key would come.
            kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
                .word(player)
                .word(speed_key)
                .double_precision(speed)
                .word(0)
                .call_export(kit::guest_word(rdram, words::texture_sequences), tseq_slot::set);
        }
        // Acquired for the preview and kept: the module never gives it back.
        if (loaded == 0) {
            kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
        }
        slot_call(rdram, ctx, words::render_state, stat_slot::set_texture_index, {texture});
        kit::GuestCall(rdram, ctx)
            .single(1.0f)
            .single(1.0f)
            .single(1.0f)
            .single(1.0f)
            .call_export(kit::guest_word(rdram, words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
        // 60 to 124 by 10 to 74 is the 64-pixel square, starting 8 to the right of the swatch's
        // frame; s and t run once from 0 to 1.
        textured_rect(rdram, ctx, 60, 124, 10, 74, 1.0f, 1.0f);
    }

    if (s.u32(state::texture_edit) != 0) {
        module.call(rdram, ctx, medt_drawCombinerPanel_offset, {});
    }
    if (kit::guest_s32(rdram, globals::editor_car_mode) != 0) {
        kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::draw_environment_texture,
                              {s.u32(state::car)});
    }
}

// Builds each line of text in guest memory, from a label and four input names, and prints it
// before starting the next. The two render state pushes must stay matched by the two pops.
TRELIC_FUNC void medt_drawCombinerPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t gui = kit::export_slot(rdram, kit::guest_word(rdram, words::developer_menu), ggui_slot::menu_state);
    // Leaving here comes before the first push, so the early return has nothing to pop.
    if (kit::guest_s32(rdram, gui + gui_record::mode) != overlay::gui_mode_for_panel) {
        return;
    }
    slot_call(rdram, ctx, words::render_state, stat_slot::push);
    slot_call(rdram, ctx, words::font, font_slot::set, {overlay::panel_font});
    slot_call(rdram, ctx, words::font, font_slot::set_colour, {0, 255, 0, 255});
    kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(kit::guest_word(rdram, words::font), font_slot::set_scale);
    const auto height = static_cast<int32_t>(slot_call(rdram, ctx, words::font, font_slot::get_line_height).v0);
    const int32_t step = height + 2;

    // A dark backing behind the four lines.
    slot_call(rdram, ctx, words::render_state, stat_slot::push);
    // Texture, flags and fill colour are changed inside the inner push, so the pop after the
    // rectangle brings back the earlier render state for the text.
    slot_call(rdram, ctx, words::render_state, stat_slot::set_texture_index, {overlay::panel_no_texture});
    slot_call(rdram, ctx, words::render_state, stat_slot::set_flags, {overlay::panel_mode_set});
    slot_call(rdram, ctx, words::render_state, stat_slot::clear_flags, {overlay::panel_mode_cleared});
    fill_colour(rdram, ctx, 0.0f, 0.0f, 0.0f, 0.6f);
    // The height covers four lines, three gaps of 2 and a margin of 2 at both ends. With a line
    // height of 10 it runs from 48 to 98, and the lines are printed at 86, 74, 62 and 50.
    textured_rect(rdram, ctx, 28, 288, 48, 4 * height + 58, 2.0f, 2.0f);
    slot_call(rdram, ctx, words::render_state, stat_slot::pop);

    // The string and font services take guest addresses, so both buffers live on the guest stack
    // and must outlast the last print.
    kit::GuestStackFrame frame(ctx, 2 * overlay::line_bytes);
    const uint32_t line = frame.reserve(overlay::line_bytes);
    const uint32_t copy = frame.reserve(overlay::line_bytes);
    const kit::GuestRecord s = module.cells(rdram);
    int32_t y = 3 * step + 50;
    for (uint32_t cycle = 0; cycle < 2; ++cycle) {
        for (uint32_t row = 0; row < 2; ++row) {
            // Starts the line afresh as "C1 ", "A1 ", "C2 " or "A2 ". The terminator matters,
            // since the first input copies this text as a string.
            kit::guest_put_u8(rdram, line + 0, row == 0 ? 'C' : 'A');
            kit::guest_put_u8(rdram, line + 1, static_cast<uint8_t>('1' + cycle));
            kit::guest_put_u8(rdram, line + 2, ' ');
            kit::guest_put_u8(rdram, line + 3, 0);
            for (uint32_t input = 0; input < 4; ++input) {
                // Sixteen button pointers in cycle, row, input order: cycle 1, row 0, input 2 is
                // entry 10, at byte 40. Each must already point to a button with a slider, as
                // neither pointer is tested.
                const uint32_t item = s.u32(state::combiner_items + 4 * (8 * cycle + 4 * row + input));
                const uint32_t value = kit::guest_word(rdram, item + button::slider);
                // The slider holds a float, cut to a whole choice number: 2.9 selects 2.
                const auto chosen = static_cast<uint32_t>(
                    truncate_to_word(std::bit_cast<float>(kit::guest_word(rdram, value + slider::shown_value))));
                // The print writes into line while also reading the text so far, so that text is
                // first moved to copy; using line for both would overwrite the source. No length
                // is passed, so label and four names must fit in line_bytes.
                slot_call(rdram, ctx, words::strings, strg_slot::copy, {copy, line});
                const uint32_t name = kit::call_module_slot(rdram, ctx, module.address_of(state::display_list_editing),
                                                            dled_slot::combiner_input_name, {cycle, row, input, chosen})
                                          .v0;
                slot_call(rdram, ctx, words::strings, strg_slot::print,
                          {line, module.address_of(state::input_name_format), copy, name});
            }
            slot_call(rdram, ctx, words::font, font_slot::print,
                      {static_cast<uint32_t>(30), static_cast<uint32_t>(y), line});
            // Flushing before the next pass means no pending text can depend on line when it is
            // rewritten.
            slot_call(rdram, ctx, words::font, font_slot::flush);
            y -= step;
        }
    }
    // Matches the outer push made before the font was set up.
    slot_call(rdram, ctx, words::render_state, stat_slot::pop);
}

} // namespace material_editor_overlays_cpp
