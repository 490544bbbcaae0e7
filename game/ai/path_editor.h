#pragma once
// aied, the AI path editor: a developer tool for the track's centre line, along which the
// track data measures places on the track and the AI drivers follow it. Each player's
// screen shows an orbit view around a selected segment of the line, or a free camera; the
// line around the selected segment is drawn into every view, and the developer menu
// offers the editor's settings and two actions. Every change goes to the track data
// module, whose editing exports do nothing in this build.
//
// Where the routines live:
//   path_editor_module.cpp      entry, shutdown
//   path_editor_views.cpp       the per-frame update and the orbit view's controls
//   path_editor_drawing.cpp     the line's drawing and its registration on a channel
//   path_editor_debug_menu.cpp  the developer menu's pages and actions
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define PATH_EDITOR_ROUTINES(routine)                                          \
    routine(aied_entry, 0x000u)                     /* func_aied_00400000 */   \
        routine(aied_shutdown, 0x22Cu)              /* func_aied_0040022C */   \
        routine(aied_updateView, 0x234u)            /* func_aied_00400234 */   \
        routine(aied_update, 0x84Cu)                /* func_aied_0040084C */   \
        routine(aied_export2, 0x93Cu)               /* func_aied_0040093C */   \
        routine(aied_drawPath, 0x944u)              /* func_aied_00400944 */   \
        routine(aied_registerDrawCallback, 0x98Cu)  /* func_aied_0040098C */   \
        routine(aied_buildDebugMenu, 0x9E4u)        /* func_aied_004009E4 */   \
        routine(aied_menuAction1, 0xD6Cu)           /* func_aied_00400D6C */   \
        routine(aied_menuAction2, 0xD9Cu)           /* func_aied_00400D9C */
KIT_DECLARE_ROUTINES(PATH_EDITOR_ROUTINES)

namespace game::ai::path_editor {

KIT_MODULE_ROUTINES(routines, PATH_EDITOR_ROUTINES)
/// The code; the read-only labels and constants continue the code section from here.
constexpr uint32_t code_bytes = 0xDD0;

extern const kit::GuestModule module;
/// The free-camera view, acquired by the entry into its cell.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as image offsets: the labels and constants of the image, then the
/// zero-initialised editor state.
namespace state {
constexpr uint32_t window_label = 0xDD0;          // text
constexpr uint32_t view_page_label = 0xDE0;       // text
constexpr uint32_t mode_label = 0xDE8;            // text
constexpr uint32_t view_distance_label = 0xDF0;   // text
constexpr uint32_t path_page_label = 0xDFC;       // text
constexpr uint32_t segment_label = 0xE00;         // text
constexpr uint32_t span_label = 0xE08;            // text
constexpr uint32_t adjustment_gain_label = 0xE10; // text
constexpr uint32_t segment_speed_label = 0xE18;   // text
constexpr uint32_t action_a_label = 0xE24;        // text
constexpr uint32_t action_b_label = 0xE2C;        // text
constexpr uint32_t view_distance_maximum = 0xE34; // f32: the menu item's upper bound
constexpr uint32_t start_position = 0xE40;        // vec3: where the free cameras start
constexpr uint32_t image_end = 0xE50;
// Zero-initialised data.
constexpr uint32_t free_camera_module = 0xE64; // u32: ufov's export table
constexpr uint32_t edit = 0xE68;               // EditState
constexpr uint32_t bss_bytes = 0xF20 - image_end;
} // namespace state

/// Export slots (3): each slot's name and what it holds, in slot order.
#define PATH_EDITOR_EXPORTS(slot)   \
    slot(shutdown, aied_shutdown)   \
    slot(update, aied_update) /* () once a frame */ \
    slot(export2, aied_export2)
KIT_MODULE_EXPORTS(PATH_EDITOR_EXPORTS)

constexpr uint32_t max_views = 4;

/// EditState (at state::edit): offsets relative to it.
namespace edit {
constexpr uint32_t free_cameras = 0x00; // u32[4]: free-camera record per player
constexpr uint32_t views = 0x10;        // View[4]
constexpr uint32_t view_count = 0x90;   // s32
constexpr uint32_t mode = 0x94;         // s32: 1 free camera, anything else the orbit view
constexpr uint32_t selected = 0x98;     // f32: a linear segment index, held as a float
constexpr uint32_t segment_count = 0x9C; // s32
constexpr uint32_t span = 0xA0;         // s32: segments drawn and adjusted around the selected one
constexpr uint32_t adjustment_gain = 0xA4;
constexpr uint32_t segment_speed = 0xA8;
constexpr uint32_t adjustment = 0xAC;   // f32: of this frame
constexpr uint32_t view_distance = 0xB0;
constexpr uint32_t size = 0xB4;
} // namespace edit

/// View (32 bytes, at edit::views + 0x20 x player): one player's orbit view.
namespace view {
constexpr uint32_t port = 0x00;     // s32: the controller port
constexpr uint32_t focus = 0x04;    // vec3
constexpr uint32_t distance = 0x10; // f32
constexpr uint32_t yaw = 0x14;      // f32, radians
constexpr uint32_t pitch = 0x18;    // f32, radians, never above 0
constexpr uint32_t camera = 0x1C;   // u32: camm's camera record
constexpr uint32_t size = 0x20;
} // namespace view

/// The editor's starting values and limits.
namespace tuning {
constexpr float orbit_distance = 100.0f;
constexpr float adjustment_gain = 10.0f;
constexpr float segment_speed = 50.0f;
constexpr float view_distance = 500.0f;
constexpr float first_segment = 1.0f;
constexpr int32_t widest_span_at_entry = 4;
constexpr int32_t least_span = 2;
constexpr int32_t most_span = 40;
constexpr float zoom_speed = 30.0f; // orbit distance per second while A or B is held
constexpr int32_t free_camera_mode = 1;
} // namespace tuning

/// Controller buttons the views read.
namespace button {
constexpr uint32_t a = 0x8000, b = 0x4000, r = 0x0010, c_up = 0x0008, c_down = 0x0004, c_left = 0x0002,
                   c_right = 0x0001;
} // namespace button

/// qzModuleSlots words of the neighbours the module finds there.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);         // CHAN
constexpr uint32_t callback_lists = slot_word(2);   // CBCK
constexpr uint32_t controller = slot_word(4);       // CONT
constexpr uint32_t environment = slot_word(8);      // UENV
constexpr uint32_t float_matrices = slot_word(9);   // FMTX
constexpr uint32_t gui_toolkit = slot_word(35);     // ugui
constexpr uint32_t developer_menu = slot_word(39);  // ggui
constexpr uint32_t camera = slot_word(41);          // camm
constexpr uint32_t utility = slot_word(42);         // misc
constexpr uint32_t screen = slot_word(44);          // scrn
constexpr uint32_t track_data = slot_word(54);      // tdta, 0 when no track is loaded
} // namespace module_words

namespace game_settings {
constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;
} // namespace game_settings

} // namespace game::ai::path_editor
