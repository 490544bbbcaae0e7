// The developer read-outs of the frame: the debug display mode the debug menu chose (a
// debug view of the engine's debug module, of the view channels or the graphics manager,
// or the list of the sound emitters' voices), and the profiler's lines, one per section.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "game/engine/audio/emitters.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/font.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/formatted_output.h"
#include "game/race/developer_menu.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace game_flow_debug_readouts_cpp {

using namespace game::race::game_flow;
using game::kit::call_module_slot;
using game::kit::guest_word;
namespace ms = game::main_segment;
namespace chan_slot = game::engine::view_channels::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace udbg_slot = game::engine::debug_display::slot;
namespace cont_slot = game::engine::controller::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace font_slot = game::engine::font::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_record = game::race::developer_menu::menu_record;

// The mask that a_pressed hands to is_pressed; the read-outs of modes 7 and 8 wait for it.
constexpr uint32_t button_a = 0x8000;
constexpr uint32_t readout_font = 3;
// The size of the buffer each line is formatted into. sprintf takes no length, so the longest line
// with its closing zero byte has to fit in these 64 bytes.
constexpr uint32_t text_bytes = 64;

/// The emitter list: its background, and its lines from y 200 down, 9 units apart.
constexpr uint32_t list_set_flags = 0x04820FFFu;
constexpr uint32_t list_clear_flags = 0x9B7C0000u;
constexpr float list_alpha = 0.4f;
constexpr uint32_t list_texture = 4095;
constexpr int32_t list_left = 30;
constexpr int32_t list_right = 150;
constexpr int32_t list_top = 215;
// The background's lower edge for an empty list; each entry lowers it by one line_step. With 5
// entries it is 197 - 45 = 152, just under the last line's y of 200 - 45 = 155, so change these
// values together with head_y.
constexpr int32_t list_bottom_empty = 197;
constexpr int32_t line_step = 9;
constexpr int32_t text_x = 40;
constexpr int32_t head_y = 200;
/// The emitter module's voice list never holds more entries than it has emitters.
constexpr uint32_t list_capacity = game::engine::emitters::max_emitters;

void udbg(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    call_module_slot(rdram, ctx, slot_words::debug_display, slot, words);
}

// Formats into guest memory with the game's own sprintf. text is a guest address already, while
// format_cell is an offset into this module's data that address_of turns into one. The number of
// values has to match the format string: the head line passes one, an entry line two.
void format(uint8_t* rdram, trelic_context* ctx, uint32_t text, uint32_t format_cell,
            std::initializer_list<int32_t> values) {
    // sprintf takes a variable argument list, so the call needs the variadic prototype rather than
    // the default one.
    game::kit::GuestCall print(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
    print.word(text).word(module.address_of(format_cell));
    for (const int32_t value : values) {
        print.signed_word(value);
    }
    print.call(ms::c_library::sprintf_address);
}

void draw_list_background(uint8_t* rdram, trelic_context* ctx, int32_t entries) {
    const auto stat = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        call_module_slot(rdram, ctx, slot_words::render_state, slot, words);
    };
    // The push here and the pop at the end bracket the changes to flags, colour and texture; keep
    // them paired if an early return is ever added.
    stat(stat_slot::push);
    stat(stat_slot::set_flags, {list_set_flags});
    stat(stat_slot::clear_flags, {list_clear_flags});
    // The first two arguments go as floats and the last two as words, so the alpha has to be
    // handed over as the bit pattern of 0.4f. A plain conversion to an integer would pass 0.
    game::kit::GuestCall(rdram, ctx)
        .single(0.0f)
        .single(0.0f)
        .word(0)
        .word(std::bit_cast<uint32_t>(list_alpha))
        .call_export(guest_word(rdram, slot_words::geometry_builder), geom_slot::set_color);
    stat(stat_slot::set_texture_index, {list_texture});
    // The edges go in the order left, right, bottom, top, followed by four floats as bit patterns.
    // The bottom edge turns negative from 22 entries on (197 - 198 = -1); the cast to unsigned
    // keeps the bits of the signed value.
    stat(stat_slot::draw_rect,
         {static_cast<uint32_t>(list_left), static_cast<uint32_t>(list_right),
          static_cast<uint32_t>(list_bottom_empty - line_step * entries), static_cast<uint32_t>(list_top),
          std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(0.0f),
          std::bit_cast<uint32_t>(2.0f)});
    stat(stat_slot::pop);
}

// The background goes first so that the text lies over it. entries has to be clamped by the
// caller, because the loop reads both lists up to that index without a check of its own.
void draw_emitter_list(uint8_t* rdram, trelic_context* ctx, uint32_t sounds, uint32_t volumes, int32_t entries) {
    draw_list_background(rdram, ctx, entries);
    call_module_slot(rdram, ctx, slot_words::font, font_slot::set, {readout_font});
    call_module_slot(rdram, ctx, slot_words::font, font_slot::set_colour, {0, 255, 0, 255});
    game::kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(guest_word(rdram, slot_words::font), font_slot::set_scale);

    // One buffer serves every line: a line is handed to print before the next one is formatted
    // over it.
    game::kit::GuestStackFrame frame(ctx, text_bytes);
    const uint32_t text = frame.reserve(text_bytes);
    // The head line shows the clamped number of entries, which is also the number of lines below
    // it.
    format(rdram, ctx, text, state::emitter_head_format, {entries});
    call_module_slot(rdram, ctx, slot_words::font, font_slot::print, {static_cast<uint32_t>(text_x), head_y, text});
    int32_t y = head_y;
    for (int32_t i = 0; i < entries; ++i) {
        // Stepping down before printing puts entry 0 at y 191, one line below the head at 200.
        y -= line_step;
        // The byte offset of entry i, the same in both lists, so a sound and its volume pair up by
        // index.
        const uint32_t at = 4 * static_cast<uint32_t>(i);
        format(rdram, ctx, text, state::emitter_line_format,
               {game::kit::guest_s32(rdram, sounds + at), game::kit::guest_s32(rdram, volumes + at)});
        call_module_slot(rdram, ctx, slot_words::font, font_slot::print,
                         {static_cast<uint32_t>(text_x), static_cast<uint32_t>(y), text});
    }
    call_module_slot(rdram, ctx, slot_words::font, font_slot::flush);
}

/// Modes 14 and 15: the emitter module's voice list, drawn in mode 14.
void emitter_list(uint8_t* rdram, trelic_context* ctx, bool drawn) {
    // Two lists of 32-bit words take 8 bytes per emitter. They live on the guest stack because the
    // emitter module fills them through guest addresses.
    game::kit::GuestStackFrame frame(ctx, 8 * list_capacity);
    const uint32_t sounds = frame.reserve(4 * list_capacity);
    const uint32_t volumes = frame.reserve(4 * list_capacity);
    const int32_t count = static_cast<int32_t>(
        call_module_slot(rdram, ctx, slot_words::emitters, emit_slot::get_active_voices, {sounds, volumes}).v0);
    // Mode 15 ends here: the voice list has been fetched, but nothing is drawn from it.
    if (!drawn) {
        return;
    }
    // MENDED: the game kept the two lists in locals shorter than the voice list can be, and
    // drew as many lines as the count said; the lists now hold the longest voice list and
    // no more lines are drawn than they hold.
    draw_emitter_list(rdram, ctx, sounds, volumes, std::min(count, static_cast<int32_t>(list_capacity)));
}

// Puts the two persistent debug settings back to their off values, then runs the one read-out that
// debug_display_mode selects. draw_overlays calls it on each drawn frame, before the developer
// menu's own draw.
TRELIC_FUNC void game_drawDebugOverlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t menu =
        game::kit::export_slot(rdram, guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state);
    // The pad that controls the developer menu also drives the read-outs, so modes 7 and 8 listen
    // to this port and no other.
    const uint32_t port = game::kit::guest_u8(rdram, menu + ggui_record::controlling_port);
    // Modes 11 and 9 turn these two settings on again further down. Resetting them first on every
    // call means that leaving either mode needs no clean-up: the next call simply does not set
    // them.
    call_module_slot(rdram, ctx, slot_words::view_channels, chan_slot::set, {0, 16, 0, 0});
    call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::set_show_depth, {0});

    // A lambda, so that the controller is asked only in the modes that need the button.
    const auto a_pressed = [&] {
        return call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {port, button_a}).v0 != 0;
    };
    switch (guest_word(rdram, globals::debug_display_mode)) {
    case 1: udbg(rdram, ctx, udbg_slot::draw, {6, 2, 2}); break;
    case 2:
        udbg(rdram, ctx, udbg_slot::draw, {31, 2, 2});
        udbg(rdram, ctx, udbg_slot::draw_counters, {511, 2});
        break;
    case 3: udbg(rdram, ctx, udbg_slot::draw, {31, 1, 1}); break;
    // The same calls as mode 2, except that the counters get 1023 instead of 511 as their first
    // argument.
    case 4:
        udbg(rdram, ctx, udbg_slot::draw, {31, 2, 2});
        udbg(rdram, ctx, udbg_slot::draw_counters, {1023, 2});
        break;
    // Modes 3 and 2 together, in that order.
    case 5:
        udbg(rdram, ctx, udbg_slot::draw, {31, 1, 1});
        udbg(rdram, ctx, udbg_slot::draw, {31, 2, 2});
        udbg(rdram, ctx, udbg_slot::draw_counters, {511, 2});
        break;
    case 6:
        udbg(rdram, ctx, udbg_slot::draw, {6, 3, 1});
        udbg(rdram, ctx, udbg_slot::draw_counters, {3, 3});
        break;
    case 7:
        // The reports run only on calls where the button test succeeds; otherwise this mode shows
        // nothing.
        if (a_pressed()) {
            udbg(rdram, ctx, udbg_slot::memory_summary);
            udbg(rdram, ctx, udbg_slot::rom_report);
        }
        break;
    case 8:
        if (a_pressed()) {
            udbg(rdram, ctx, udbg_slot::memory_viewer, {port});
        }
        break;
    case 9: call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::set_show_depth, {1}); break;
    case 10: udbg(rdram, ctx, udbg_slot::draw_profile); break;
    case 11: call_module_slot(rdram, ctx, slot_words::view_channels, chan_slot::set, {0, 16, 1, 0}); break;
    case 12:
        udbg(rdram, ctx, udbg_slot::draw_free_heap, {0, 2});
        udbg(rdram, ctx, udbg_slot::draw_free_heap, {0, 3});
        break;
    case 13: call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::call_init_list); break;
    case 14: emitter_list(rdram, ctx, true); break;
    case 15: emitter_list(rdram, ctx, false); break;
    default: // 0, and every mode past the table
        break;
    }
}

/// The profiler's lines: each section's display name, its handle cell and its line's y.
struct ProfileLine {
    // The offset of the section's name in this module's data, passed on as an address.
    uint32_t name;
    // The offset of the cell that holds the profiler handle, not the handle itself.
    uint32_t handle;
    uint32_t y;
};
// The entries are not in screen order; y alone places a line, and larger values are higher up.
// Read by y, the update phase at 180 is followed by its effects and state update at 170 and 160,
// then sound and menu update at 100 and 90, and the draw phase with its parts runs from 80 down to
// 40. A new section needs a y that is still free.
constexpr ProfileLine profile_lines[] = {
    {0x1FB4, section::frame, 190},        {0x1FB8, section::update_phase, 180}, {0x1FC0, section::draw_phase, 80},
    {0x1FC8, section::frame_end, 30},     {0x1FD0, section::frame_begin, 70},   {0x1FDC, section::screen_draw, 60},
    {0x1FE8, section::state_draw, 50},    {0x1FF4, section::overlays, 40},      {0x2000, section::effects, 170},
    {0x2008, section::state_update, 160}, {0x2010, section::sound, 100},        {0x2018, section::menu_update, 90}};

TRELIC_FUNC void game_drawProfile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // The handles are read from their cells at the time of drawing, so the table can stay
    // constant.
    for (const ProfileLine& line : profile_lines) {
        call_module_slot(rdram, ctx, slot_words::utility, misc_slot::draw_profile_line,
                         {module.address_of(line.name), s.u32(line.handle), line.y});
    }
}

} // namespace game_flow_debug_readouts_cpp
