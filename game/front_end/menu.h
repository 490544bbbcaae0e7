#pragma once
// menu, the module every text menu of the game leans on: it turns a player's input into a
// menu direction, moves the cursor of a vertical list, draws the items of a menu page and
// offers a few drawing routines (text with shadows, filled rectangles, a title, a pulsing
// text, a row of arrows, a backdrop). The menu data (pages, lists, items, latches) belongs
// to the callers and is passed by address. It acquires nobody: the modules it calls are
// found through their words of the main data's module slot table, read at every call.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

#define MENU_ROUTINES(routine)                                                 \
    routine(menu_moduleEntry, 0x0000u)                /* func_menu_00400000 */ \
        routine(menu_shutdown, 0x00F0u)               /* func_menu_004000F0 */ \
        routine(menu_navigateVertical, 0x00F8u)       /* func_menu_004000F8 */ \
        routine(menu_getConfirmOrBack, 0x0330u)       /* func_menu_00400330 */ \
        routine(menu_getHorizontalDirection, 0x043Cu) /* func_menu_0040043C */ \
        routine(menu_getTriggerDirection, 0x056Cu)    /* func_menu_0040056C */ \
        routine(menu_drawPage, 0x062Cu)               /* func_menu_0040062C */ \
        routine(menu_findFirstNormalItem, 0x09FCu)    /* func_menu_004009FC */ \
        routine(menu_allBytesSet, 0x0A5Cu)            /* func_menu_00400A5C */ \
        routine(menu_allBytesClear, 0x0B14u)          /* func_menu_00400B14 */ \
        routine(menu_fillRect, 0x0BCCu)               /* func_menu_00400BCC */ \
        routine(menu_fillGradientRect, 0x0E48u)       /* func_menu_00400E48 */ \
        routine(menu_drawPulsingText, 0x10C4u)        /* func_menu_004010C4 */ \
        routine(menu_drawTitle, 0x11B0u)              /* func_menu_004011B0 */ \
        routine(menu_stepValueWithRepeat, 0x126Cu)    /* func_menu_0040126C */ \
        routine(menu_drawArrowRow, 0x1320u)           /* func_menu_00401320 */ \
        routine(menu_drawBackdrop, 0x13F8u)           /* func_menu_004013F8 */ \
        routine(menu_drawText, 0x143Cu)               /* func_menu_0040143C */
KIT_DECLARE_ROUTINES(MENU_ROUTINES)

namespace game::front_end::menu {

KIT_MODULE_ROUTINES(routines, MENU_ROUTINES)
constexpr uint32_t code_bytes = 0x1660;

extern const kit::GuestModule module;

/// Export slots, in slot order.
#define MENU_EXPORTS(slot)                                                                                     \
    slot(shutdown, menu_shutdown)                                                                              \
        slot(navigate_vertical, menu_navigateVertical)          /* (latches, s16 player, list) -> 0, 3, 4 */   \
        slot(confirm_or_back, menu_getConfirmOrBack)            /* (player, lists) -> 0, 7, 8 */               \
        slot(horizontal_direction, menu_getHorizontalDirection) /* (player, page) -> 0, 1, 2 */                \
        slot(trigger_direction, menu_getTriggerDirection)       /* (player, page) -> 0, 5, 6 */                \
        slot(draw_page, menu_drawPage)                          /* (page, highlight) */                        \
        slot(first_normal_item, menu_findFirstNormalItem)       /* (list) -> index, -1 */                      \
        slot(all_bytes_set, menu_allBytesSet)                   /* (bytes, s16 n) -> 1, 0 */                   \
        slot(all_bytes_clear, menu_allBytesClear)               /* (bytes, s16 n) -> 1, 0 */                   \
        slot(fill_rect, menu_fillRect)                          /* (x1, y1, x2, y2, r, g, b, a) */             \
        slot(fill_gradient_rect, menu_fillGradientRect)         /* (x1, y1, x2, y2, r1, g1, b1, r2, g2, b2) */ \
        slot(draw_pulsing_text, menu_drawPulsingText)           /* (s16 x, s16 y, r, g, b, text) */            \
        slot(draw_title, menu_drawTitle)                        /* (text) */                                   \
        slot(step_value_with_repeat, menu_stepValueWithRepeat)  /* (value*, max, step, -, page) */             \
        slot(draw_arrow_row, menu_drawArrowRow)                 /* (s16 x, s16 y, value, divisor) */           \
        slot(draw_backdrop, menu_drawBackdrop)                  /* (alpha) */                                  \
        slot(draw_text, menu_drawText)                          /* (x, y, font, r, g, b, a, text, style) */
KIT_MODULE_EXPORTS(MENU_EXPORTS)

/// The module's cells, as offsets in its image: its initialised data from 0x1660.
namespace state {
constexpr uint32_t up_threshold = 0x1660;     // f32: stick y above it is up
constexpr uint32_t down_threshold = 0x1664;   // f32: stick y below it is down
constexpr uint32_t left_threshold = 0x1668;   // f32: stick x below it is left
constexpr uint32_t right_threshold = 0x166C;  // f32: stick x above it is right
constexpr uint32_t pulse_level = 0x1670;      // s16: the pulsing text's alpha
constexpr uint32_t pulse_rising = 0x1674;     // s16: 0 falling, else rising
constexpr uint32_t repeat_countdown = 0x1678; // u8: calls the value stepper still waits
} // namespace state

/// The modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t frame_vertices = slot_word(24);   // DGEO
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t replay = slot_word(46);           // rply
} // namespace neighbours

/// The text set the item texts are chosen by (s32, 0..2).
constexpr uint32_t language = 0x80025E64u;
/// The number of human players, 1..4.
constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;

/// MenuItem: one line of a list (20 bytes).
namespace item {
constexpr uint32_t kind = 0x02;  // s16
constexpr uint32_t texts = 0x08; // 3 x pointer, one per language
constexpr uint32_t bytes = 20;
} // namespace item
/// Item kinds: an inactive item is drawn greyed and never selected, a hidden one takes no line.
namespace kind {
constexpr int16_t inactive = 0;
constexpr int16_t normal = 1;
constexpr int16_t hidden = 2;
} // namespace kind

/// MenuList: a vertical list (12 bytes); one per player, consecutive.
namespace list {
constexpr uint32_t count = 0x00;     // s16
constexpr uint32_t alignment = 0x02; // s16: 0 centred, 2 right-aligned, else left-aligned
constexpr uint32_t cursor = 0x04;    // s16: the selected item; -1 the list is inactive
constexpr uint32_t items = 0x08;     // pointer to the MenuItem array
constexpr uint32_t bytes = 12;
constexpr int16_t inactive = -1;
constexpr int16_t centred = 0;
constexpr int16_t right_aligned = 2;
} // namespace list

/// MenuPage: the fields the module reads.
namespace page {
constexpr uint32_t layout = 0x00;       // s16: 1 one shared list, 2 one list at the second position with 3-4 players
constexpr uint32_t lists = 0x08;        // pointer to the first MenuList
constexpr uint32_t positions = 0x0C;    // pointer to {s16 x, s16 y} entries
constexpr uint32_t font = 0x18;         // s32
constexpr uint32_t line_spacing = 0x1C; // s32: extra pixels between lines
constexpr uint32_t visible = 0x20;      // s32: 0 the page is not drawn
constexpr uint32_t position_bytes = 4;
} // namespace page

/// MenuInputLatch: 8 bytes a player; only the up and down bytes are touched.
namespace latch {
constexpr uint32_t up = 2;
constexpr uint32_t down = 3;
constexpr uint32_t bytes = 8;
} // namespace latch

/// MenuDirection: what the input slots answer.
namespace direction {
constexpr uint32_t none = 0;
constexpr uint32_t left = 1;
constexpr uint32_t right = 2;
constexpr uint32_t up = 3;
constexpr uint32_t down = 4;
constexpr uint32_t left_trigger = 5;
constexpr uint32_t right_trigger = 6;
constexpr uint32_t back = 7;
constexpr uint32_t accept = 8;
} // namespace direction

/// The console's button word.
namespace button {
constexpr uint32_t a = 0x8000;
constexpr uint32_t b = 0x4000;
constexpr uint32_t start = 0x1000;
constexpr uint32_t up = 0x0800;
constexpr uint32_t down = 0x0400;
constexpr uint32_t left = 0x0200;
constexpr uint32_t right = 0x0100;
constexpr uint32_t l = 0x0020;
constexpr uint32_t r = 0x0010;
} // namespace button

} // namespace game::front_end::menu
