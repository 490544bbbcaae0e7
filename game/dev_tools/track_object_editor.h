#pragma once
// tedt, the track object editor: a developer tool over a loaded track or battle arena. A
// developer flies a free camera or rides the track's path, places, moves, tunes and
// deletes markers, props, power-ups and letters, and loads or saves the four lists as one
// file. Its window lives on the developer GUI page that ggui hosts, built from ugui's
// records; ggui calls its page builder, and the toolkit its button and slider callbacks.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at their offsets in its image. Four are known by the game's
// names (their switch statements report them); the others' places are chosen.
#define TRACK_OBJECT_EDITOR_ROUTINES(routine)                              \
    routine(tedt_entry, 0x0000u)                   /* func_ted_00400000 */ \
        routine(tedt_shutdown, 0x0310u)            /* chosen */            \
        routine(tedt_update, 0x0480u)              /* chosen */            \
        routine(tedt_updateFreeCamera, 0x0560u)    /* chosen */            \
        routine(tedt_updateTrackCamera, 0x0A40u)   /* chosen */            \
        routine(tedt_moveSelection, 0x0D80u)       /* chosen */            \
        routine(tedt_draw, 0x1120u)                /* chosen */            \
        routine(tedt_buildGui, 0x14A0u)            /* chosen */            \
        routine(tedt_buildMainMenu, 0x1600u)       /* chosen */            \
        routine(tedt_markerObjectFrame, 0x1A00u)   /* chosen */            \
        routine(tedt_buildMarkerPanel, 0x1D40u)    /* chosen */            \
        routine(tedt_buildPropPanel, 0x22E0u)      /* chosen */            \
        routine(tedt_buildPowerUpPanel, 0x2520u)   /* chosen */            \
        routine(tedt_buildLetterPanel, 0x2760u)    /* chosen */            \
        routine(tedt_buildPanel7, 0x29A0u)         /* chosen */            \
        routine(tedt_buildPanel8, 0x2B40u)         /* chosen */            \
        routine(tedt_resetControl, 0x2CE0u)        /* chosen */            \
        routine(tedt_releaseLabel, 0x2D40u)        /* chosen */            \
        routine(tedt_clearPanel, 0x2DA0u)          /* chosen */            \
        routine(tedt_focusCamera, 0x2F80u)         /* chosen */            \
        routine(tedt_onCameraModeChanged, 0x3880u) /* chosen */            \
        routine(tedt_onModeChanged, 0x3A58u)       /* func_ted_00403A58 */ \
        routine(tedt_onSelectionChanged, 0x3C20u)  /* func_ted_00403C20 */ \
        routine(tedt_loadFile, 0x4040u)            /* chosen */            \
        routine(tedt_readMarkers, 0x4300u)         /* chosen */            \
        routine(tedt_readProps, 0x4420u)           /* chosen */            \
        routine(tedt_readPowerUps, 0x4540u)        /* chosen */            \
        routine(tedt_readLetters, 0x4660u)         /* chosen */            \
        routine(tedt_saveFile, 0x4780u)            /* chosen */            \
        routine(tedt_writeMarkers, 0x4A00u)        /* chosen */            \
        routine(tedt_writeProps, 0x4AE0u)          /* chosen */            \
        routine(tedt_writePowerUps, 0x4BC0u)       /* chosen */            \
        routine(tedt_writeLetters, 0x4CA0u)        /* chosen */            \
        routine(tedt_addMarker, 0x4D80u)           /* chosen */            \
        routine(tedt_deleteMarker, 0x4FA0u)        /* chosen */            \
        routine(tedt_addProp, 0x5140u)             /* chosen */            \
        routine(tedt_deleteProp, 0x5360u)          /* chosen */            \
        routine(tedt_dropProp, 0x5500u)            /* chosen */            \
        routine(tedt_addPowerUp, 0x56C0u)          /* chosen */            \
        routine(tedt_deletePowerUp, 0x5880u)       /* chosen */            \
        routine(tedt_dropPowerUp, 0x5A20u)         /* chosen */            \
        routine(tedt_setMarkerRed, 0x5BE0u)        /* chosen */            \
        routine(tedt_setMarkerGreen, 0x5C40u)      /* chosen */            \
        routine(tedt_setMarkerBlue, 0x5CA0u)       /* chosen */            \
        routine(tedt_setMarkerScale, 0x5D00u)      /* chosen */            \
        routine(tedt_setMarkerParam0, 0x5D60u)     /* chosen */            \
        routine(tedt_setMarkerParam1, 0x5DC0u)     /* chosen */            \
        routine(tedt_setMarkerParam2, 0x5E20u)     /* chosen */            \
        routine(tedt_setPropKind, 0x5E80u)         /* chosen */            \
        routine(tedt_updateMarkerLabel, 0x5F00u)   /* chosen */            \
        routine(tedt_updatePowerUpLabel, 0x607Cu)  /* func_ted_0040607C */ \
        routine(tedt_addLetter, 0x6300u)           /* chosen */            \
        routine(tedt_deleteLetter, 0x64C0u)        /* chosen */            \
        routine(tedt_dropLetter, 0x6660u)          /* chosen */            \
        routine(tedt_propObjectFrame, 0x6820u)     /* chosen */            \
        routine(tedt_updateLetterLabel, 0x69F0u)   /* func_ted_004069F0 */ \
        routine(tedt_powerUpObjectFrame, 0x6B80u)  /* chosen */            \
        routine(tedt_letterObjectFrame, 0x6CC0u)   /* chosen */
KIT_DECLARE_ROUTINES(TRACK_OBJECT_EDITOR_ROUTINES)

namespace game::dev_tools::track_object_editor {

KIT_MODULE_ROUTINES(routines, TRACK_OBJECT_EDITOR_ROUTINES)
/// The code; the module's texts, its switch tables and two initialised cells follow.
constexpr uint32_t code_bytes = 0x6E00;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order. The holder calls
/// update and draw once a frame while it holds the module.
#define TRACK_OBJECT_EDITOR_EXPORTS(slot) slot(shutdown, tedt_shutdown) slot(update, tedt_update) slot(draw, tedt_draw)
KIT_MODULE_EXPORTS(TRACK_OBJECT_EDITOR_EXPORTS)

/// The module's cells, as offsets in its image: texts from 0x6E00 and the two initialised
/// cells come with the module file, storage from 0x71B0 on is zero at load.
namespace state {
constexpr uint32_t texts = 0x6E00;         // the labels and formats (texts:: below)
constexpr uint32_t switch_tables = 0x70F4; // six tables of 8, 8, 8, 8, 5 and 6 code addresses
constexpr uint32_t marker_yaw = 0x71A0;    // f32: the markers' turn about z
constexpr uint32_t marker_pitch = 0x71A4;  // f32: the markers' turn about x
constexpr uint32_t image_end = 0x71B0;
constexpr uint32_t file_module = 0x71B4;      // u32: filr's export table, taken at each load or save
constexpr uint32_t pause_module = 0x71B8;     // u32: paus's export table, acquired by the entry
constexpr uint32_t editor = 0x71C0;           // TedtState (editor:: below)
constexpr uint32_t marker_records = 0x7288;   // u32: 50 TedtMarker
constexpr uint32_t marker_handles = 0x728C;   // u32: 50 s32 display objects, -1 none
constexpr uint32_t prop_records = 0x7290;     // u32: 100 TedtProp
constexpr uint32_t prop_handles = 0x7294;     // u32: 100 s32
constexpr uint32_t power_up_records = 0x7298; // u32: 30 TedtPickup
constexpr uint32_t power_up_handles = 0x729C; // u32: 30 s32
constexpr uint32_t letter_records = 0x72A0;   // u32: 20 TedtPickup
constexpr uint32_t letter_handles = 0x72A4;   // u32: 20 s32
constexpr uint32_t editor_window = 0x72A8;    // u32: the ugui window
constexpr uint32_t menu_panel = 0x72AC;       // u32: the main menu's ugui panel
constexpr uint32_t mode_panel = 0x72B0;       // u32: the current mode's ugui panel
constexpr uint32_t selection_slider = 0x72B4; // u32: the slider that picks the selected item
constexpr uint32_t mode_slider = 0x72B8;      // u32: the slider that picks the mode
constexpr uint32_t storage_end = 0x72BC;
} // namespace state

/// TedtState, at state::editor (200 bytes).
namespace editor {
constexpr uint32_t position = 0x00;         // 3 f32: the camera, also the cursor new items go to; z up
constexpr uint32_t yaw = 0x0C;              // f32 radians about z
constexpr uint32_t pitch = 0x10;            // f32 radians about x
constexpr uint32_t track_yaw_offset = 0x18; // f32: the track camera's turn from the track's direction
constexpr uint32_t track_pitch_offset = 0x1C;
constexpr uint32_t camera_matrix = 0x24;  // 16 f32, row 3 the translation
constexpr uint32_t camera = 0x64;         // u32: camm's camera record
constexpr uint32_t controller = 0x68;     // s32: the port all input comes from
constexpr uint32_t camera_mode = 0x6C;    // s32: camera_mode::
constexpr uint32_t track_locator = 0x70;  // 16 bytes kept by tdta
constexpr uint32_t track_distance = 0x74; // f32 in the locator
constexpr uint32_t mode = 0x80;           // s32: mode::
constexpr uint32_t selected = 0x84;       // s32: item of the current list, -1 none
constexpr uint32_t item_count = 0x88;     // s32: items of the current list
constexpr uint32_t marker_count = 0x8C;   // u8
constexpr uint32_t marker_flag = 0x90;    // s32 0..1: the edit values the marker sliders bind
constexpr uint32_t marker_red = 0x94;     // f32
constexpr uint32_t marker_green = 0x98;   // f32
constexpr uint32_t marker_blue = 0x9C;    // f32
constexpr uint32_t marker_scale = 0xA0;   // f32
constexpr uint32_t marker_param_0 = 0xA4; // f32
constexpr uint32_t marker_param_1 = 0xA8; // f32
constexpr uint32_t marker_param_2 = 0xAC; // f32
constexpr uint32_t prop_count = 0xB0;     // u8
constexpr uint32_t prop_kind = 0xB4;      // s32 0..3
constexpr uint32_t power_up_count = 0xB8; // u8
constexpr uint32_t power_up_kind = 0xBC;  // s32 0..12
constexpr uint32_t letter_count = 0xC0;   // u8
constexpr uint32_t letter_kind = 0xC4;    // s32 0..5
constexpr uint32_t bytes = 200;
} // namespace editor

namespace camera_mode {
constexpr int32_t free = 0;
constexpr int32_t track = 1;
} // namespace camera_mode

namespace mode {
constexpr int32_t markers = 1;
constexpr int32_t props = 2;
constexpr int32_t power_ups = 3;
constexpr int32_t letters = 4;
constexpr int32_t track_page_7 = 7; // the track camera's two pages
constexpr int32_t track_page_8 = 8;
} // namespace mode

/// TedtMarker, 44 bytes.
namespace marker {
constexpr uint32_t position = 0x00; // 3 f32
constexpr uint32_t params = 0x0C;   // 3 f32
constexpr uint32_t colour = 0x18;   // 3 f32 red, green, blue 0..1
constexpr uint32_t scale = 0x24;    // f32
constexpr uint32_t flag = 0x28;     // u8
constexpr uint32_t bytes = 44;
} // namespace marker

/// TedtProp, 44 bytes.
namespace prop {
constexpr uint32_t byte_0 = 0x00;   // u8
constexpr uint32_t kind = 0x01;     // u8 0..3
constexpr uint32_t byte_2 = 0x02;   // u8
constexpr uint32_t word_4 = 0x04;   // f32
constexpr uint32_t position = 0x08; // 3 f32
constexpr uint32_t angles = 0x14;   // 3 f32 radians
constexpr uint32_t scale = 0x20;    // 3 f32
constexpr uint32_t bytes = 44;
} // namespace prop

/// TedtPickup, 16 bytes: power-ups and letters.
namespace pickup {
constexpr uint32_t kind = 0x00;     // s32
constexpr uint32_t position = 0x04; // 3 f32
constexpr uint32_t bytes = 16;
} // namespace pickup

/// The four lists: where their arrays' addresses sit, their capacity, record size and count.
struct ObjectList {
    uint32_t records; // state:: cell of the record array's address
    uint32_t handles; // state:: cell of the handle array's address
    uint32_t capacity;
    uint32_t record_bytes;
    uint32_t count; // editor:: offset of the u8 count
};
constexpr ObjectList markers{state::marker_records, state::marker_handles, 50, marker::bytes, editor::marker_count};
constexpr ObjectList props{state::prop_records, state::prop_handles, 100, prop::bytes, editor::prop_count};
constexpr ObjectList power_ups{state::power_up_records, state::power_up_handles, 30, pickup::bytes,
                               editor::power_up_count};
constexpr ObjectList letters{state::letter_records, state::letter_handles, 20, pickup::bytes, editor::letter_count};
constexpr ObjectList lists[] = {markers, props, power_ups, letters};
constexpr int32_t no_handle = -1;

/// The module's texts (their words come with the module file).
namespace texts {
// Overlay formats.
constexpr uint32_t camera_line_format = 0x6E00;
constexpr uint32_t matrix_line_format = 0x6E20;
constexpr uint32_t marker_line_format = 0x6E40;
// The window and its main menu.
constexpr uint32_t window_title = 0x6E60;
constexpr uint32_t menu_panel_name = 0x6E6C;
constexpr uint32_t camera_mode_row = 0x6E74;
constexpr uint32_t camera_mode_slider = 0x6E7C;
constexpr uint32_t mode_row = 0x6E84;
constexpr uint32_t mode_slider_free = 0x6E8C;
constexpr uint32_t mode_slider_track = 0x6E94;
constexpr uint32_t selection_row = 0x6E9C;
constexpr uint32_t selection_slider = 0x6EA4;
constexpr uint32_t load_row = 0x6EAC;
constexpr uint32_t save_row = 0x6EB4;
// 0x6EBC..0x6FC7: the panels' names, rows and slider labels; 0x6FC8..0x7013: the camera
// mode's and the mode's texts; 0x701C..0x7073: the editor file's name parts; 0x7074..0x70F3:
// the kind labels. Named where their routines read them.
} // namespace texts

/// Main-data words: the module slots the editor reads (slot_word(n) is slot n of the
/// engine's table) and the words beside them.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t float_vectors = slot_word(11);    // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui, 0 until ggui first loads it
constexpr uint32_t intersection = slot_word(37);     // isct
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t camera = slot_word(41);           // camm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t screen_layout = slot_word(44);    // scrn
constexpr uint32_t smoke = slot_word(51);            // smak
constexpr uint32_t track_data = slot_word(54);       // tdta, 0 while no track or arena is loaded
constexpr uint32_t power_ups = slot_word(65);        // pwup, filled by the arenas and by this editor
constexpr uint32_t letters = slot_word(66);          // lttr, likewise
} // namespace slot_words
static_assert(slot_words::track_data == 0x80025CB0u && slot_words::power_ups == 0x80025CDCu &&
              slot_words::letters == 0x80025CE0u && slot_words::smoke == 0x80025CA4u);

/// The main data's words the editor reads and writes.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t frame_time = g::record + g::frame_time; // f32 seconds
constexpr uint32_t replay = g::record + g::paused;         // s16: non-zero while a replay runs
constexpr uint32_t track_camera_value = g::record + 0xE8;  // f32: the track camera's distance along the track
} // namespace globals
static_assert(globals::frame_time == 0x80025D70u && globals::replay == 0x80025D76u &&
              globals::track_camera_value == 0x80025DD8u);

/// The controller's buttons (CONT's held-button word).
namespace button {
constexpr uint32_t a = 0x8000, b = 0x4000, z = 0x2000, start = 0x1000, d_up = 0x0800, d_down = 0x0400, d_left = 0x0200,
                   d_right = 0x0100, l = 0x0020, r = 0x0010, c_up = 0x0008, c_down = 0x0004, c_left = 0x0002,
                   c_right = 0x0001;
} // namespace button

// The entry, the shutdown, the overlay and the camera focus.
/// The one neighbour the editor keeps in a cell of its own: paus (state::pause_module).
extern const kit::ModuleNeighbours neighbours;
/// The asset type of the models the entry acquires for the display objects.
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr int32_t marker_model = 52;
constexpr int32_t prop_kinds = 4, power_up_kinds = 13, letter_kinds = 6;

/// The kind labels' names: complete texts, one per named value of the three label sliders.
namespace kind_labels {
constexpr uint32_t marker_flag[] = {0x7074, 0x7084};
constexpr uint32_t power_up[] = {0x7090, 0x7098, 0x70A0, 0x70AC, 0x70B4};
constexpr uint32_t letter[] = {0x70BC, 0x70C4, 0x70CC, 0x70D4, 0x70E0, 0x70EC};
/// The buffer a label is formatted into.
constexpr uint32_t buffer_bytes = 32;
} // namespace kind_labels

/// The panels' texts, by row (an item label fits 12 bytes, a name or slider label 30).
namespace panel_texts {
constexpr uint32_t marker_panel = 0x6EBC;
constexpr uint32_t prop_panel = 0x6F2C;
constexpr uint32_t power_up_panel = 0x6F60;
constexpr uint32_t letter_panel = 0x6F8C;
constexpr uint32_t panel_7 = 0x6FB8;
constexpr uint32_t panel_8 = 0x6FC0;
} // namespace panel_texts

/// The texts the camera-mode and mode callbacks format into the sliders' labels.
namespace mode_texts {
constexpr uint32_t free_camera = 0x6FC8;
constexpr uint32_t track_camera = 0x6FCC;
constexpr uint32_t markers = 0x6FD8;
constexpr uint32_t props = 0x6FE4;
constexpr uint32_t power_ups = 0x6FF0;
constexpr uint32_t letters = 0x6FFC;
constexpr uint32_t track_page_7 = 0x7004;
constexpr uint32_t track_page_8 = 0x7010;
constexpr uint32_t label_bytes = 32; // the buffer a text is formatted into
} // namespace mode_texts

/// The toolkit's slider flags the editor's sliders take, and the item callback kind a
/// chosen row runs.
namespace slider_flags {
constexpr uint32_t fraction = 0x11; // bound to an f32
constexpr uint32_t whole = 0x12;    // an integer slider bound to an s32
} // namespace slider_flags
constexpr uint32_t chosen_callback = 3;

/// The three switches over the mode 1..8 of the window and the mode callbacks: each
/// indexes its 8-entry table of the module's switch tables by mode - 1 (the first 8-entry
/// table belongs to a switch earlier in the module). An index outside the table is
/// reported through the runtime's switch error under the routine's game name.
namespace mode_switch {
constexpr uint32_t entries = 8;
struct Table {
    uint32_t routine; // offset of the routine that switches
    uint32_t jump;    // offset of its jr
    uint32_t table;   // offset of its table
};
constexpr Table build_gui{tedt_buildGui_offset, tedt_buildGui_offset + 0xA0, state::switch_tables + 4 * 8};
constexpr Table mode_changed{tedt_onModeChanged_offset, tedt_onModeChanged_offset + 0x6C,
                             state::switch_tables + 4 * 16};
constexpr Table selection_changed{tedt_onSelectionChanged_offset, tedt_onSelectionChanged_offset + 0x54,
                                  state::switch_tables + 4 * 24};
/// The case of `index` (mode - 1) in `table`; outside it the process ends with the
/// runtime's switch error.
uint32_t case_of(const Table& table, uint32_t index);
} // namespace mode_switch

/// The editor file: its name's texts (a format, then a fixed part and the scene's track
/// tag as its arguments), how it is opened and its version byte.
namespace editor_file {
constexpr uint32_t load_format = 0x701C; // text
constexpr uint32_t load_part = 0x7028;   // text
constexpr uint32_t save_format = 0x7048; // text
constexpr uint32_t save_part = 0x7054;   // text
constexpr uint32_t name_bytes = 128;
constexpr uint32_t load_flags = 0;     // read-only
constexpr uint32_t save_flags = 0x301; // write-only, create, truncate
constexpr uint32_t open_mode = 438;    // 0666
constexpr uint8_t version = 3;
constexpr uint32_t marker_model = 52; // 'QZMD' id
} // namespace editor_file

} // namespace game::dev_tools::track_object_editor
