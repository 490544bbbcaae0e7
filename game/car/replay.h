#pragma once
// rply, the pad hub and the replay: once a frame it copies the four controller ports into
// pad records that the menus, cameras and results read, applies a pause request, and
// records the first one or two players' pads (with every frame's duration) into the one
// replay buffer of main data, or plays that buffer back into the controller module so
// that a race started with the same random seeds runs again as it was driven. During a
// replay it directs the camera from the track's camera spots. Every neighbour is reached
// through its word of the main data's module slot table, read at every call.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No address of the module's routines is known.
#define REPLAY_ROUTINES(routine)                                  \
    routine(rply_entry, 0x0000u)                  /* chosen */    \
        routine(rply_shutdown, 0x0100u)           /* chosen */    \
        routine(rply_addCameraSpot, 0x0110u)      /* chosen */    \
        routine(rply_addCameraZone, 0x0200u)      /* chosen */    \
        routine(rply_requestPause, 0x02A0u)       /* chosen */    \
        routine(rply_start, 0x02B0u)              /* chosen */    \
        routine(rply_stop, 0x0340u)               /* chosen */    \
        routine(rply_update, 0x0350u)             /* chosen */    \
        routine(rply_padPressed, 0x0700u)         /* chosen */    \
        routine(rply_padButtons, 0x0740u)         /* chosen */    \
        routine(rply_padPrevButtons, 0x0760u)     /* chosen */    \
        routine(rply_padHeld, 0x0780u)            /* chosen */    \
        routine(rply_padAxis, 0x07B0u)            /* chosen */    \
        routine(rply_updateCamera, 0x07E0u)       /* chosen */    \
        routine(rply_addCameraMenu, 0x0C00u)      /* chosen */    \
        routine(rply_saveFile, 0x0D20u)           /* chosen */    \
        routine(rply_loadFile, 0x0F00u)           /* chosen */    \
        routine(rply_recordOnePlayer, 0x1100u)    /* chosen */    \
        routine(rply_recordTwoPlayers, 0x1300u)   /* chosen */    \
        routine(rply_playOnePlayer, 0x1540u)      /* chosen */    \
        routine(rply_playTwoPlayers, 0x1700u)     /* chosen */    \
        routine(rply_findCameraSpot, 0x1900u)     /* chosen */    \
        routine(rply_inCameraZone, 0x1A20u)       /* chosen */
KIT_DECLARE_ROUTINES(REPLAY_ROUTINES)

namespace game::car::replay {

KIT_MODULE_ROUTINES(routines, REPLAY_ROUTINES)
constexpr uint32_t code_bytes = 0x1AC0;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: texts, ceilings, the camera's tuning and
/// the recorder's start values in the initialised data to 0x1B78, the rest zero at load.
namespace state {
constexpr uint32_t camera_menu_name = 0x1AC0;    // text
constexpr uint32_t rate_label = 0x1AC8;          // text
constexpr uint32_t lead_label = 0x1AD4;          // text
constexpr uint32_t height_label = 0x1ADC;        // text
constexpr uint32_t save_name_format = 0x1AE4;    // text: sprintf format of the saved file's name
constexpr uint32_t save_name_text = 0x1AF4;      // text: its first argument
constexpr uint32_t load_name_format = 0x1B14;    // text
constexpr uint32_t load_name_text = 0x1B24;      // text
constexpr uint32_t one_player_ceiling = 0x1B44;  // f32: longer frames are stored as 255 ms
constexpr uint32_t two_player_ceiling = 0x1B48;  // f32
constexpr uint32_t camera_lead = 0x1B50;         // f32: track distance from the car to the track camera
constexpr uint32_t camera_height = 0x1B54;       // f32: added to the track camera's z
constexpr uint32_t camera_rate = 0x1B58;         // f32: how fast track_distance follows the car
constexpr uint32_t track_distance = 0x1B5C;      // f32
constexpr uint32_t spot_list = 0x1B60;           // u32: newest ReplayCameraSpot, 0 none
constexpr uint32_t zone_list = 0x1B64;           // u32: newest ReplayCameraZone, 0 none
constexpr uint32_t camera_countdown = 0x1B68;    // s32: frames before modes 1 and 2 may swap
constexpr uint32_t new_entry_pending = 0x1B6C;   // u8: the next recorded frame starts entry entryIndex afresh
constexpr uint32_t replay_full = 0x1B70;         // u8: recording has stopped for good
constexpr uint32_t run_remaining = 0x1B74;       // s32: frames of the played entry still to come
constexpr uint32_t data_end = 0x1B78;
constexpr uint32_t replay_active = 0x1B78;       // u8: recording or playback on
constexpr uint32_t pause_request = 0x1B7C;       // u8
constexpr uint32_t camera_mode = 0x1B94;         // u8: 0 camera spot, 1 track camera, 2 chase view
constexpr uint32_t pads = 0x1B98;                // ReplayPadState[4]
constexpr uint32_t camera_cursor = 0x1BE8;       // 16 bytes: the track camera's track cursor
constexpr uint32_t replay_players = 0x1BF8;      // u8: players when the module was loaded
constexpr uint32_t bss_end = 0x1BFC;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define REPLAY_EXPORTS(slot, cell)                                                                  \
    slot(shutdown, rply_shutdown)                                                                   \
    slot(add_camera_point, rply_addCameraSpot) /* (f12 x, f14 y, z, radius, direction x, y, z, angle) */ \
    slot(add_camera_zone, rply_addCameraZone)  /* (f12 x, f14 y, z, radius) */                      \
    slot(request_pause, rply_requestPause)     /* (on) */                                           \
    slot(start_session, rply_start)            /* () */                                             \
    slot(stop_session, rply_stop)              /* () */                                             \
    slot(update, rply_update)                  /* () once a frame */                                \
    slot(button_pressed, rply_padPressed)      /* (pad, mask) -> 1 when held now and not the frame before */ \
    slot(buttons, rply_padButtons)             /* (pad) -> held-button word */                      \
    slot(previous_buttons, rply_padPrevButtons) /* (pad) -> the held-button word of the frame before */ \
    slot(button_held, rply_padHeld)            /* (pad, mask) -> 1 when any is held */              \
    slot(stick_axis, rply_padAxis)             /* (pad, axis 0 x / 1 y / 2) -> f0 */                \
    slot(update_camera, rply_updateCamera)     /* (camera) -> 1 when the director placed it */      \
    slot(add_tuning_items, rply_addCameraMenu) /* (menu strip) */                                   \
    slot(save_demo, rply_saveFile)             /* (ReplayBuffer*) */                                \
    slot(load_demo, rply_loadFile)             /* (ReplayBuffer*) */                                \
    cell(camera_mode, state::camera_mode)      /* data: the replay camera mode byte */
KIT_MODULE_EXPORTS_WITH_CELLS(REPLAY_EXPORTS)

/// ReplayPadState (20 bytes): one port as the last update copied it.
namespace pad {
constexpr uint32_t buttons = 0x00;      // u32: the port's button word
constexpr uint32_t prev_buttons = 0x04; // u32: the frame before's
constexpr uint32_t axis = 0x08;         // f32[3]
constexpr uint32_t size = 20;
constexpr uint32_t axes = 3;
constexpr uint32_t count = 4;
} // namespace pad

/// ReplayBuffer, the one buffer in main data (0x6D0C bytes).
namespace buffer {
constexpr uint32_t address = main_segment::game_globals::record + main_segment::game_globals::replay_file;
constexpr uint32_t entry_index = 0x0000;  // s32
constexpr uint32_t entry_count = 0x0004;  // s32: where playback ends
constexpr uint32_t frame_index = 0x0008;  // s32
constexpr uint32_t frame_count = 0x000C;  // s32: where playback ends
constexpr uint32_t run_lengths = 0x0010;  // u8 per entry: further frames that repeat it
constexpr uint32_t pad0_entries = 0x0E20; // ReplayEntry per entry
constexpr uint32_t pad1_entries = 0x2A40; // ReplayEntry per entry, two players only
constexpr uint32_t frame_millis = 0x4660; // u8 per frame: its duration in milliseconds
constexpr uint32_t size = 0x6D0C;
constexpr int32_t max_frames = 9900;
constexpr int32_t max_entries_one_player = 3600;
constexpr int32_t max_entries_two_players = 1800;
constexpr uint32_t longest_run = 254;
} // namespace buffer

/// ReplayEntry (4 bytes): one pad's input.
namespace entry {
constexpr uint32_t stick_x = 0; // s8, as the controller delivers it
constexpr uint32_t stick_y = 1; // s8
constexpr uint32_t buttons = 2; // u16, START never set
constexpr uint32_t size = 4;
constexpr uint16_t unrecorded_buttons = 0x1000; // START
} // namespace entry

/// The replay file: a format byte, the two counts, then the arrays they cover.
namespace file {
constexpr uint8_t format = 2;
constexpr uint32_t write_flags = 769; // write, create, truncate
constexpr uint32_t read_flags = 0;
constexpr uint32_t mode = 438;        // 0666
constexpr uint32_t name_bytes = 64;
} // namespace file

/// ReplayCameraSpot (36 bytes): a fixed camera that sees cars within its cone and radius.
namespace spot {
constexpr uint32_t position = 0x00;  // f32[3]
constexpr uint32_t direction = 0x0C; // f32[3]
constexpr uint32_t max_angle = 0x18; // f32, radians
constexpr uint32_t radius_sq = 0x1C; // f32
constexpr uint32_t next = 0x20;      // u32
constexpr uint32_t size = 36;
} // namespace spot

/// ReplayCameraZone (20 bytes): where the replay keeps the chase view.
namespace zone {
constexpr uint32_t position = 0x00;  // f32[3]
constexpr uint32_t radius_sq = 0x0C; // f32
constexpr uint32_t next = 0x10;      // u32
constexpr uint32_t size = 20;
} // namespace zone

/// What the director reads and writes of other modules' records.
namespace foreign {
constexpr uint32_t camera_target = 0x1E8;        // u32 of CameraState: the followed CarVisual
constexpr uint32_t camera_track_cursor = 0x214;  // u32 of CameraState
constexpr uint32_t camera_detach_min = 0x044;    // f32
constexpr uint32_t camera_detach_max = 0x048;    // f32
constexpr uint32_t camera_detach_dist = 0x04C;   // f32
constexpr uint32_t camera_zoom_curve = 0x054;    // the zoom curve
constexpr uint32_t car_position = 0x388;         // f32[3] of CarVisual: its body matrix's translation
constexpr uint32_t car_shown_in_own_view = 0x034; // s32 of CarVisual
constexpr uint32_t cursor_distance = 0x04;       // f32 of a track cursor
constexpr uint32_t cursor_sideways = 0x08;       // f32 of a track cursor
constexpr uint32_t cursor_bytes = 16;
constexpr uint32_t scene_name = 0x04;            // text of the scene record
} // namespace foreign

/// The modules it calls: their words of the main data's module slot table.
namespace neighbour_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t controller = slot_word(4);       // CONT
constexpr uint32_t float_matrices = slot_word(9);   // FMTX
constexpr uint32_t vectors = slot_word(11);         // FVEC
constexpr uint32_t scalar_math = slot_word(21);     // MATH
constexpr uint32_t texture_sequences = slot_word(25); // TSEQ
constexpr uint32_t sprite_effects = slot_word(26);  // FXFX
constexpr uint32_t texture_scrolling = slot_word(28); // TANM
constexpr uint32_t gui_toolkit = slot_word(35);     // ugui
constexpr uint32_t curves = slot_word(36);          // grph
constexpr uint32_t camera = slot_word(41);          // camm
constexpr uint32_t utility = slot_word(42);         // misc
constexpr uint32_t scene = slot_word(43);           // scen
constexpr uint32_t replay = slot_word(46);          // rply, this module
constexpr uint32_t track_data = slot_word(54);      // tdta, 0 while no track data is loaded
} // namespace neighbour_words

/// Main-data words it reads and writes.
namespace main_data {
namespace globals = main_segment::game_globals;
constexpr uint32_t players = globals::record + globals::players;                       // s32
constexpr uint32_t game_time = globals::record + globals::game_clock;                  // f32
constexpr uint32_t frame_time = globals::record + globals::frame_time;                 // f32
constexpr uint32_t paused = globals::record + globals::paused;                         // s16
constexpr uint32_t replay = globals::record + globals::replay;                         // s16: 1 playing, 2 ended
constexpr uint32_t current_game_state = globals::record + globals::current_game_state; // s32
} // namespace main_data

/// The seed every replayed race starts its random sources with.
constexpr uint32_t race_seed = 12345;

} // namespace game::car::replay
