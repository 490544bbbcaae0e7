#pragma once
// scrn, the screen layout: the division of the screen into one to four views, the
// cameras that fill them and the border rectangles between them. A scene picks a layout
// by number and hands over its cameras; the game module has every view rendered and the
// borders drawn once a frame; modules that need the current cameras ask for them. The
// layouts come with the module's data. It acquires nobody: the modules it calls are found
// through their words of the main data's module slot table, read at every call.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

#define SCREEN_LAYOUT_ROUTINES(routine)                                   \
    routine(scrn_moduleEntry, 0x0000u)           /* func_scrn_00400000 */ \
        routine(scrn_shutdown, 0x0094u)          /* func_scrn_00400094 */ \
        routine(scrn_setLayout, 0x009Cu)         /* func_scrn_0040009C */ \
        routine(scrn_resetLayoutMode, 0x01DCu)   /* func_scrn_004001DC */ \
        routine(scrn_drawLayoutBorders, 0x01E8u) /* func_scrn_004001E8 */ \
        routine(scrn_renderViews, 0x027Cu)       /* func_scrn_0040027C */ \
        routine(scrn_drawBorders, 0x0398u)       /* func_scrn_00400398 */ \
        routine(scrn_getCameras, 0x0474u)        /* func_scrn_00400474 */
KIT_DECLARE_ROUTINES(SCREEN_LAYOUT_ROUTINES)

namespace game::front_end::screen_layout {

KIT_MODULE_ROUTINES(routines, SCREEN_LAYOUT_ROUTINES)
constexpr uint32_t code_bytes = 0x4C0;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: the layout table (read-only data) from
/// 0x4C0, the state and the borders-off word past the image, in zero-initialised data.
namespace state {
constexpr uint32_t layouts = 0x4C0;     // ScrnLayout[]: layout n at layouts + 70 n
constexpr uint32_t screen = 0x6C8;      // ScrnState
constexpr uint32_t borders_off = 0x6E8; // s32: non-zero draws no border rectangles
} // namespace state

/// Export slots, in slot order; the last two hold the addresses of the state and the switch.
#define SCREEN_LAYOUT_EXPORTS(slot, cell)                                               \
    slot(shutdown, scrn_shutdown)                                                       \
    slot(set_layout, scrn_setLayout)               /* (s16 layout, camera list) */      \
    slot(reset_layout_mode, scrn_resetLayoutMode)  /* () layout 0, cameras kept */      \
    slot(render_views, scrn_renderViews)           /* () */                             \
    slot(draw_borders, scrn_drawBorders)           /* () */                             \
    slot(get_cameras, scrn_getCameras)             /* (camera array out) -> count */    \
    cell(screen_state, state::screen)                                                   \
    cell(borders_off, state::borders_off)
KIT_MODULE_EXPORTS_WITH_CELLS(SCREEN_LAYOUT_EXPORTS)

/// ScrnLayout: one layout of the table (70 bytes).
namespace layout {
constexpr uint32_t views = 0x00;         // s16: 0 to 4
constexpr uint32_t rectangles = 0x02;    // s16: 0 to 4
constexpr uint32_t with_layout_0 = 0x04; // s16: non-zero draws layout 0's borders first
constexpr uint32_t viewports = 0x06;     // 4 x {s16 x0, x1, y0, y1}
constexpr uint32_t borders = 0x26;       // 4 x {s16 x0, x1, y0, y1}
constexpr uint32_t box_bytes = 8;
constexpr uint32_t bytes = 70;
constexpr uint32_t most_views = 4;
/// A box's four values in record order.
constexpr uint32_t x0 = 0, x1 = 2, y0 = 4, y1 = 6;
} // namespace layout

/// ScrnState (32 bytes).
namespace screen {
constexpr uint32_t cameras = 0x00;       // 4 x pointer, views 0 to 3
constexpr uint32_t camera_count = 0x10;  // s16
constexpr uint32_t layout_number = 0x12; // s16
constexpr uint32_t border_red = 0x14;    // f32, 0..1
constexpr uint32_t border_green = 0x18;  // f32
constexpr uint32_t border_blue = 0x1C;   // f32
} // namespace screen

/// The modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t cameras = slot_word(41);          // camm
} // namespace neighbours

/// A developer switch in main data: every view replaced by a white fill.
constexpr uint32_t views_off = 0x80025DCCu;

/// The camera module's keys of a view's rectangle, in the viewport's record order, and of
/// the split flag.
namespace camera_key {
constexpr uint32_t x0 = 2, x1 = 3, y0 = 5, y1 = 4;
constexpr uint32_t split = 1;
constexpr uint32_t end = 0;
} // namespace camera_key

} // namespace game::front_end::screen_layout
