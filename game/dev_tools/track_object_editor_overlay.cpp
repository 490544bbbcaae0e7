// The editor's text overlay, drawn every frame after the game's own drawing: the camera's
// position with the track position and its view direction with its yaw at the bottom of
// the screen, and while a marker is selected that marker's position and scale at the top,
// each block on a translucent black box. In a replay the pause module draws first.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/race/pause.h"
#include "qev/translated_function.h"

namespace track_object_editor_overlay_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace paus_slot = game::race::pause::slot;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t line_bytes = 256;
/// The boxes' render state: the mode bits set and cleared around them, and no texture.
constexpr uint32_t box_mode_set = 0x04820FFF;
constexpr uint32_t box_mode_cleared = 0x9B7C0000;
constexpr uint32_t no_texture = 4095;
constexpr uint32_t overlay_font = 3;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// A box from `top` to `bottom` across the overlay's width, its texture coordinates 0 to 2.
void draw_box(uint8_t* rdram, trelic_context* ctx, uint32_t top, uint32_t bottom) {
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::draw_rect,
              {20, 300, top, bottom, bits(0.0f), bits(2.0f), bits(0.0f), bits(2.0f)});
}

/// Formats four values at `line` with the module's format at `format`.
void format_line(uint8_t* rdram, trelic_context* ctx, uint32_t line, uint32_t format, float a, float b, float c,
                 float d) {
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(line)
        .word(module.address_of(format))
        .double_precision(static_cast<double>(a))
        .double_precision(static_cast<double>(b))
        .double_precision(static_cast<double>(c))
        .double_precision(static_cast<double>(d))
        .call(game::main_segment::c_library::sprintf_address);
}

TRELIC_FUNC void tedt_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_s16(rdram, globals::replay) != 0 && neighbours.handle(rdram, state::pause_module) != 0) {
        neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw);
    }
    const kit::GuestRecord e = module.record(rdram, state::editor);
    kit::GuestStackFrame frame(ctx, 3 * line_bytes);
    const uint32_t position_line = frame.reserve(line_bytes);
    const uint32_t direction_line = frame.reserve(line_bytes);
    const uint32_t marker_line = frame.reserve(line_bytes);
    format_line(rdram, ctx, position_line, texts::camera_line_format, e.f32(editor::position),
                e.f32(editor::position + 4), e.f32(editor::position + 8), e.f32(editor::track_distance));
    // The camera matrix's second row: the view's forward direction.
    constexpr uint32_t forward = editor::camera_matrix + 4 * 4;
    format_line(rdram, ctx, direction_line, texts::matrix_line_format, e.f32(forward), e.f32(forward + 4),
                e.f32(forward + 8), e.f32(editor::yaw));

    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {box_mode_set});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {box_mode_cleared});
    kit::GuestCall(rdram, ctx)
        .single(0.0f)
        .single(0.0f)
        .single(0.0f)
        .single(0.4f)
        .call_export(kit::guest_word(rdram, slot_words::geometry), geom_slot::set_color);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {no_texture});
    draw_box(rdram, ctx, 196, 220);

    slot_call(rdram, ctx, slot_words::font, font_slot::set, {overlay_font});
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {128, 255, 0, 255});
    kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(kit::guest_word(rdram, slot_words::font), font_slot::set_scale);
    slot_call(rdram, ctx, slot_words::font, font_slot::print, {30, 210, position_line});
    slot_call(rdram, ctx, slot_words::font, font_slot::print, {30, 197, direction_line});

    const uint32_t markers_at = module.cells(rdram).u32(state::marker_records);
    const int32_t selected = e.s32(editor::selected);
    if (e.s32(editor::mode) == mode::markers && selected >= 0 && markers_at != 0) {
        draw_box(rdram, ctx, 30, 42);
        const kit::GuestRecord m(rdram, markers_at + marker::bytes * static_cast<uint32_t>(selected));
        format_line(rdram, ctx, marker_line, texts::marker_line_format, m.f32(marker::position),
                    m.f32(marker::position + 4), m.f32(marker::position + 8), m.f32(marker::scale));
        slot_call(rdram, ctx, slot_words::font, font_slot::print, {30, 32, marker_line});
    }
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}

} // namespace track_object_editor_overlay_cpp
