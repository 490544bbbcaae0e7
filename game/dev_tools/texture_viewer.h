#pragma once
// txtv, the texture viewer: shows one texture asset at a time in a fixed rectangle of the
// screen, tinted and with two texture-coordinate scales, and gives the developer a page of
// the developer GUI on which to pick the texture by id and change the scales and the tint.
// The current texture and the four shown before it stay loaded. Its holder calls draw once
// a frame and releases the module to end the viewer.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at their offsets in its image: the entry at the image's start,
// the others' places chosen.
#define TEXTURE_VIEWER_ROUTINES(routine)                              \
    routine(txtv_entry, 0x0000u)             /* func_txtv_00400000 */ \
        routine(txtv_shutdown, 0x00E0u)      /* chosen */             \
        routine(txtv_show, 0x0120u)          /* chosen */             \
        routine(txtv_draw, 0x0160u)          /* chosen */             \
        routine(txtv_open, 0x0300u)          /* chosen */             \
        routine(txtv_buildWindow, 0x0360u)   /* chosen */             \
        routine(txtv_selectTexture, 0x0A00u) /* chosen */
KIT_DECLARE_ROUTINES(TEXTURE_VIEWER_ROUTINES)

namespace game::dev_tools::texture_viewer {

KIT_MODULE_ROUTINES(routines, TEXTURE_VIEWER_ROUTINES)
constexpr uint32_t code_bytes = 0xC10;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define TEXTURE_VIEWER_EXPORTS(slot)                                                                 \
    slot(shutdown, txtv_shutdown) slot(show, txtv_show) /* () opens the page unless it was opened */ \
        slot(draw, txtv_draw)                           /* () once a frame */                        \
        slot(open, txtv_open)                           /* () opens the page */
KIT_MODULE_EXPORTS(TEXTURE_VIEWER_EXPORTS)

/// The module's cells, as offsets in its image: its texts from 0xC10 come with the module
/// file, its variables from 0xC90 on are zero at load and set by the entry.
namespace state {
constexpr uint32_t number_format = 0xC10;  // text: prints the texture id, at most 3 characters
constexpr uint32_t window_title = 0xC14;   // text
constexpr uint32_t panel_name = 0xC24;     // text
constexpr uint32_t texture_row = 0xC34;    // text: the texture row's label
constexpr uint32_t texture_slider = 0xC40; // text: the texture slider's first label, at most 3 characters
constexpr uint32_t texts_end = 0xC90;
constexpr uint32_t current_id = 0xC94; // s32: the 'QZTX' id shown, referenced; negative draws nothing
constexpr uint32_t open_count = 0xC98; // s32: times the page was opened
constexpr uint32_t s_scale = 0xC9C;    // f32: right end of the horizontal texture coordinate
constexpr uint32_t t_scale = 0xCA0;    // f32: bottom end of the vertical texture coordinate
constexpr uint32_t tint_red = 0xCA4;   // f32 0..1, and green, blue, alpha after it
constexpr uint32_t tint_green = 0xCA8;
constexpr uint32_t tint_blue = 0xCAC;
constexpr uint32_t tint_alpha = 0xCB0;
constexpr uint32_t history = 0xCB8; // s32[4]: the ids shown before, oldest first; each 0 or more referenced
constexpr uint32_t history_length = 4;
constexpr uint32_t storage_end = 0xCC8;
} // namespace state

/// The page's six value rows, in their order: each a label of the module's data, a
/// bound variable and the slider's maximum (the minimum is 0).
struct ValueRow {
    uint32_t label;
    uint32_t variable;
    float maximum;
};
constexpr ValueRow value_rows[] = {{0xC44, state::s_scale, 2.0f},   {0xC54, state::t_scale, 2.0f},
                                   {0xC64, state::tint_red, 1.0f},  {0xC68, state::tint_green, 1.0f},
                                   {0xC70, state::tint_blue, 1.0f}, {0xC78, state::tint_alpha, 1.0f}};
/// Slider flags: the texture slider's whole numbers, the value rows' shown floats.
constexpr uint32_t texture_slider_flags = 0x02;
constexpr uint32_t value_slider_flags = 0x11;

/// Where the texture is drawn: the screen rectangle, its scissor and the render-state bits
/// cleared first.
namespace picture {
constexpr uint32_t left = 20, right = 200, top = 20, bottom = 200;
constexpr uint32_t scissor_left = 0, scissor_top = 0, scissor_right = 319, scissor_bottom = 239;
constexpr uint32_t cleared_mode_bits = 0x1A240000u;
} // namespace picture

constexpr uint32_t texture_type = kit::four_cc("QZTX");
/// The bytes of the label a selection formats the id into.
constexpr uint32_t label_bytes = 12;

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui, 0 until ggui first loads it
constexpr uint32_t developer_menu = slot_word(39);   // ggui
} // namespace slot_words
static_assert(slot_words::geometry == 0x80025C34u && slot_words::render_state == 0x80025C44u &&
              slot_words::gui_toolkit == 0x80025C64u && slot_words::developer_menu == 0x80025C74u);

} // namespace game::dev_tools::texture_viewer
