#pragma once
// plyr, the player module: one PlayerRecord per human player of a race, tying the
// player's car motion record (motn), car object (cara), camera (camm), car audio (caud)
// and race-progress tracker (aimd) together; the creation of a player at its start slot,
// the follow-up after each car's motion step (velocities read back, height above the
// ground, speed, odometer, race progress up to the finish), the control step that turns
// the pad into the car's controls (with the stuck-car watch and the knocked-out step),
// the frame step with the place, the announcements, the wrong-way warning and the
// two-player gap check, the HUD's race and timer panels, rev counter and maps, the debug
// panels, and the small services other modules reach the player records by. The entry
// acquires motn, cara and resu and the HUD's textures and fonts; everything else it
// finds through the main data's module slot table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define PLAYER_ROUTINES(routine)                                                    \
    routine(plyr_moduleEntry, 0x00000u)              /* func_plyr_00400000 */       \
        routine(plyr_moduleShutdown, 0x00590u)       /* func_plyr_00400590 */       \
        routine(plyr_createPlayer, 0x00678u)         /* func_plyr_00400678 */       \
        routine(plyr_stuckCarWatch, 0x00C3Cu)        /* func_plyr_00400C3C */       \
        routine(plyr_controlStep, 0x01484u)          /* func_plyr_00401484 */       \
        routine(plyr_updateAfterMotion, 0x01DC4u)    /* func_plyr_00401DC4 */       \
        routine(plyr_passToMotionAndCar, 0x02220u)   /* func_plyr_00402220 */       \
        routine(plyr_drawHook, 0x02268u)             /* func_plyr_00402268 */       \
        routine(plyr_playerOfChannel, 0x022CCu)      /* func_plyr_004022CC */       \
        routine(plyrFindByDisplayObject, 0x022E0u)   /* func_plyr_004022E0 */       \
        routine(plyr_emptyFunction, 0x02338u)        /* func_plyr_00402338 */       \
        routine(plyr_frameStep, 0x02340u)            /* func_plyr_00402340 */       \
        routine(plyr_wrongWayWarning, 0x02B90u)      /* func_plyr_00402B90 */       \
        routine(plyr_drawRacePanel, 0x02F14u)        /* func_plyr_00402F14 */       \
        routine(plyr_knockedOutStep, 0x0397Cu)       /* func_plyr_0040397C */       \
        routine(plyr_gapCheck, 0x03B40u)             /* func_plyr_00403B40 */       \
        routine(plyr_drawTimerPanel, 0x04088u)       /* func_plyr_00404088 */       \
        routine(plyr_drawNeedle, 0x044F8u)           /* func_plyr_004044F8 */       \
        routine(plyr_drawRevCounter, 0x047C8u)       /* func_plyr_004047C8 */       \
        routine(plyr_drawCloseUpMap, 0x04CE0u)       /* func_plyr_00404CE0 */       \
        routine(plyr_drawOverviewMap, 0x050ACu)      /* func_plyr_004050AC */       \
        routine(plyr_drawViewportOverlays, 0x05624u) /* func_plyr_00405624 */       \
        routine(plyr_drawCarReadout, 0x05688u)       /* func_plyr_00405688 */       \
        routine(plyr_drawWheelPanel, 0x05C1Cu)       /* func_plyr_00405C1C */       \
        routine(plyr_stopPlayerSound, 0x06604u)      /* func_plyr_00406604 */
KIT_DECLARE_ROUTINES(PLAYER_ROUTINES)

namespace game::vehicle::player {

KIT_MODULE_ROUTINES(routines, PLAYER_ROUTINES)
/// The code ends where the profiling names of the read-only data begin.
constexpr uint32_t code_bytes = 0x6640;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: read-only and initialised data from
/// 0x6640 (names, templates, formats, constants, texture ids, the HUD tables), then the
/// zero-initialised words from 0x6B18.
namespace state {
constexpr uint32_t profile_name_0 = 0x6640;     // text: its slot goes to profile_slot_0
constexpr uint32_t profile_name_1 = 0x6648;     // text: to profile_slot_2
constexpr uint32_t profile_name_2 = 0x6654;     // text: to profile_slot_1
constexpr uint32_t profile_name_3 = 0x6660;     // text: to profile_slot_3
constexpr uint32_t race_time_template = 0x6698; // 12 bytes: minutes, seconds, hundredths
constexpr uint32_t position_format = 0x66A4;    // text
constexpr uint32_t lap_format = 0x66A8;         // text
constexpr uint32_t speed_format = 0x66AC;       // text
constexpr uint32_t car_count_format = 0x66B0;   // text
constexpr uint32_t lap_count_format = 0x66B4;   // text
constexpr uint32_t gear_format = 0x66B8;        // text
constexpr uint32_t score_format = 0x66BC;       // text: the game-mode-2 counter
constexpr uint32_t timer_template = 0x66C0;     // 13 bytes: minutes, seconds, hundredths
constexpr uint32_t speed_scale_at_load = 0x674C; // f32
constexpr uint32_t start_heading_offset = 0x6750; // f32: taken from the path's heading
constexpr uint32_t clearance_offset = 0x6770;   // f32: added to the car's height above its ride height
constexpr uint32_t odometer_scale = 0x6774;     // f32
constexpr uint32_t gauge_divisor = 0x6778;      // f32: the rev counter's
constexpr uint32_t gauge_scale = 0x677C;        // f32: the rev counter's
constexpr uint32_t first_label_green = 0x678C;  // f32
constexpr uint32_t second_label_green = 0x6790; // f32
constexpr uint32_t third_label_green = 0x6794;  // f32
constexpr uint32_t score_picture_red = 0x6798;  // f32
constexpr uint32_t score_picture_green = 0x679C; // f32
constexpr uint32_t speed_factor_b = 0x67A0;     // f64: with speed_scale_b, the speed-unit byte set
constexpr uint32_t speed_scale_b = 0x67A8;      // f32
constexpr uint32_t speed_factor_a = 0x67B0;     // f64: with speed_scale_a, the speed-unit byte 0
constexpr uint32_t speed_scale_a = 0x67B8;      // f32
constexpr uint32_t label_textures_c = 0x6848;   // s32[3] by text set: acquired at load
constexpr uint32_t label_textures_a = 0x6854;   // s32[3] by text set: the first label (lap)
constexpr uint32_t label_textures_b = 0x6860;   // s32[3] by text set: the second label (position)
constexpr uint32_t start_textures = 0x686C;     // s32[2]
constexpr uint32_t scene_variant_rows = 0x6874; // 24-byte rows by scene variant, word 0 a texture id
constexpr uint32_t scene_variant_row_bytes = 24;
constexpr uint32_t solo_texture_a = 0x6904;     // s32: its texture sizes the one-player buffer
constexpr uint32_t solo_texture_b = 0x6908;     // s32
constexpr uint32_t player_count = 0x690C;       // s32: records created since the load
constexpr uint32_t place_2_flag = 0x6924;       // u8: one-shot announcement flags
constexpr uint32_t place_3_flag = 0x6928;       // u8
constexpr uint32_t score_target_flag = 0x6938;  // u8
constexpr uint32_t score_100_flag = 0x693C;     // u8
constexpr uint32_t engine_sounds = 0x6944;      // 20-byte engine-sound records for the car audio
constexpr uint32_t engine_sound_bytes = 20;
constexpr uint32_t knock_out_texts = 0x6A5C;    // u32[3] by text set: text addresses
constexpr uint32_t frame_step_enabled = 0x6A68; // s32
constexpr uint32_t gear_characters = 0x6A6C;    // bytes by gear index
constexpr uint32_t hud_off = 0x6AD4;            // s32, exported through slot 9
constexpr uint32_t speed_scale = 0x6AD8;        // f32, exported through slot 10
// HUD positions: per table one (x, y) pair of s16 per HUD index, 4 bytes each.
constexpr uint32_t hud_panel = 0x6AE0;          // the map panel
constexpr uint32_t hud_speed = 0x6AE8;          // speed and gear text
constexpr uint32_t hud_score = 0x6AF0;          // game-mode-2 picture and counter
constexpr uint32_t hud_position = 0x6AF8;       // second label, position text
constexpr uint32_t hud_lap = 0x6B00;            // first label, lap text
constexpr uint32_t hud_time = 0x6B08;           // third label, race time, timer
constexpr uint32_t hud_unused = 0x6B10;         // its y is the wrong-way warning's row
constexpr uint32_t hud_table_bytes = 8;
constexpr uint32_t solo_buffer = 0x6B18;        // u32: one-player games' buffer
constexpr uint32_t motion_module = 0x6B1C;      // u32: motn's export table
constexpr uint32_t car_module = 0x6B20;         // u32: cara's
constexpr uint32_t results_module = 0x6B24;     // u32: resu's
constexpr uint32_t players_by_channel = 0x6B28; // u32[4]: PlayerRecord by viewport channel
constexpr uint32_t profile_slot_0 = 0x6B38;     // s32: times the car object's update
constexpr uint32_t profile_slot_1 = 0x6B3C;     // s32: times the dynamics read-back
constexpr uint32_t profile_slot_2 = 0x6B40;     // s32: times the audio
constexpr uint32_t profile_slot_3 = 0x6B44;     // s32
constexpr uint32_t player_sounds = 0x6B48;      // 8-byte sound handles by player index
constexpr uint32_t module_sounds = 0x6B68;      // eight 8-byte sound handles
constexpr uint32_t sound_handle_bytes = 8;
// The control and frame steps, the warnings, the gauges, the maps and the debug panels.
constexpr uint32_t readout_format_offsets[6] = {0x66D0, 0x66E8, 0x66FC, 0x6708, 0x6720, 0x6730};
constexpr uint32_t leader_notice = 0x6744;      // text: the car is beyond the leader value
constexpr uint32_t side_first_limit = 0x6754;   // f32: stuck watch, |first dot| below it
constexpr uint32_t side_second_limit = 0x6758;  // f32: |second dot| above it
constexpr uint32_t side_steadiness = 0x675C;    // f32: change of the first dot below it
constexpr uint32_t righting_divisor = 0x6760;   // f32
constexpr uint32_t wheel_normal_limit = 0x6764; // f32: a ground normal's z below it does not carry
constexpr uint32_t facing_limit = 0x6768;       // f32
constexpr uint32_t horn_volume = 0x676C;        // f32
constexpr uint32_t warning_green = 0x6780;      // f32: the wrong-way colour's second and third
constexpr uint32_t warning_red = 0x6784;        // f32: its first
constexpr uint32_t warning_alpha = 0x6788;      // f32: its fourth, times the blink
constexpr uint32_t knock_out_volume = 0x67BC;   // f32: the knocked-out step's sound
constexpr uint32_t gap_scale = 0x67C0;          // f32
constexpr uint32_t gap_knock_out_volume = 0x67C4; // f32
constexpr uint32_t gap_50_volumes = 0x67C8;     // f32[2]: sounds 140 and 141
constexpr uint32_t gap_30_volumes = 0x67D0;     // f32[2]: sounds 138 and 139
constexpr uint32_t needle_offset = 0x67D8;      // f32: added to the needle angle
constexpr uint32_t close_up_marker_factor = 0x67DC; // f32
constexpr uint32_t overview_grey = 0x67E0;      // f32: also the markers' alpha
constexpr uint32_t car_marker_factor = 0x67E4;  // f32
constexpr uint32_t player_marker_factor = 0x67E8; // f32
constexpr uint32_t readout_speed_factor = 0x67EC; // f32
constexpr uint32_t readout_turn_factor = 0x67F0; // f32
constexpr uint32_t readout_box_fraction = 0x67F4; // f32: of the view, where the box stands
constexpr uint32_t notice_volume = 0x67F8;      // f32
constexpr uint32_t strip_speed_factor = 0x67FC; // f32
constexpr uint32_t backing_grey = 0x6800;       // f32
constexpr uint32_t strip_red = 0x6804;          // f32: while a wheel is on the ground
constexpr uint32_t strip_green = 0x6808;        // f32
constexpr uint32_t wheel_3_air_red = 0x682C;    // f32
constexpr uint32_t wheel_3_air_green = 0x6830;  // f32
constexpr uint32_t wheel_2_air = 0x6834;        // f32: red and green alike
constexpr uint32_t wheel_1_air = 0x6838;        // f32
constexpr uint32_t wheel_0_air = 0x683C;        // f32
constexpr uint32_t wrong_way_textures = label_textures_c; // s32[3] by language
constexpr uint32_t dial_tiles = start_textures; // s32[2]: the rev counter's upper and lower tiles
constexpr uint32_t overview_maps = scene_variant_rows; // 24-byte entries by map number
constexpr uint32_t map_textures = solo_texture_a; // s32 by player index: the close-up map's
constexpr uint32_t horn_sounds = 0x6914;        // u8 by car kind
constexpr uint32_t notice_pending = 0x692C;     // u8
constexpr uint32_t gap_30_alternate = 0x6930;   // u8: which of the pair plays next
constexpr uint32_t gap_50_alternate = 0x6934;   // u8
constexpr uint32_t knock_out_pending = 0x6940;  // u8
constexpr uint32_t gap_crossings = 0x6A78;      // u8[3]: the 30, 50 and 60 flags' start values
constexpr uint32_t needle_end = 0x6A7C;         // f32[3]
constexpr uint32_t readout_gears = 0x6A88;      // u8 by gear
constexpr uint32_t wheel_contact_kinds = 0x6A94; // s32[4]: the body-contact kind of each wheel
constexpr uint32_t surface_name_x = 0x6AA4;     // s32[4]
constexpr uint32_t surface_name_y = 0x6AB4;     // s32[4]
constexpr uint32_t gauge_positions = hud_speed; // (x, y) s16 pairs by player
constexpr uint32_t panel_positions = hud_panel; // (x, y) s16 pairs by player
constexpr uint32_t warning_rows = hud_unused + 2; // s16, 4 bytes apart, by player
constexpr uint32_t map_profile_slot = profile_slot_3; // s32
constexpr uint32_t horn_sound_handles = player_sounds; // 8 bytes by controller port
constexpr uint32_t notice_sound = module_sounds;        // 8-byte sound handles, one per use
constexpr uint32_t place_2_sound = module_sounds + 0x08;
constexpr uint32_t place_3_sound = module_sounds + 0x10;
constexpr uint32_t gap_30_sound = module_sounds + 0x18;
constexpr uint32_t gap_50_sound = module_sounds + 0x20;
constexpr uint32_t knock_out_sound = module_sounds + 0x28;
constexpr uint32_t score_target_sound = module_sounds + 0x30;
constexpr uint32_t score_100_sound = module_sounds + 0x38;
constexpr uint32_t bss_end = 0x6BA8;
} // namespace state

/// Export slots (11): each slot's name and what it holds, in slot order.
#define PLAYER_EXPORTS(slot, cell)                                  \
    slot(shutdown, plyr_moduleShutdown)                             \
    slot(create_player, plyr_createPlayer)                          \
    slot(process_input, plyr_controlStep)                           \
    slot(update_after_motion, plyr_updateAfterMotion)               \
    slot(pass_to_motion_and_car, plyr_passToMotionAndCar)           \
    slot(draw_hook, plyr_drawHook)                                  \
    slot(player_of_channel, plyr_playerOfChannel)                   \
    slot(find_by_display_object, plyrFindByDisplayObject)           \
    slot(stop_player_sound, plyr_stopPlayerSound)                   \
    cell(hud_off, state::hud_off)                                   \
    cell(speed_scale, state::speed_scale)
KIT_MODULE_EXPORTS_WITH_CELLS(PLAYER_EXPORTS)

/// PlayerRecord, 0x80 bytes from the heap, zeroed at creation.
namespace record {
constexpr uint32_t motion = 0x00;           // u32: the car's MotnCar
constexpr uint32_t car = 0x04;              // u32: the car object of cara
constexpr uint32_t car_audio = 0x08;        // u32: the car-audio object
constexpr uint32_t camera = 0x0C;           // u32: s16 +0 its viewport channel
constexpr uint32_t tracker = 0x10;          // u32: the aimd race-progress tracker, 0 without aimd
constexpr uint32_t index = 0x14;            // s32: player index, the controller number
constexpr uint32_t display_object = 0x18;   // u32: the car's display object
constexpr uint32_t hold_once = 0x1C;        // u8: neutral controls for one control step; track 4 sets it on its platform
constexpr uint32_t knocked_out = 0x1D;      // u8
constexpr uint32_t out_delay = 0x20;        // f32
constexpr uint32_t throttle = 0x24;         // s32
constexpr uint32_t brake = 0x28;            // s32
constexpr uint32_t action_3 = 0x2C;         // s32
constexpr uint32_t shift = 0x30;            // s32: +1, -1 or 0; 1 at creation
constexpr uint32_t steer = 0x34;            // f32
constexpr uint32_t flip_time = 0x38;        // f32
constexpr uint32_t side_frames = 0x3C;      // u16
constexpr uint32_t last_tilt = 0x40;        // f32
constexpr uint32_t blocked_time = 0x44;     // f32: the blocked timer, also the stuck watch's reset time
constexpr uint32_t slow_throttle_time = 0x48; // f32
constexpr uint32_t stuck_time = 0x4C;       // f32
constexpr uint32_t race_time = 0x50;        // f64: seconds, frozen at the finish
constexpr uint32_t finish_position = 0x58;  // s32: 0 until the finish; holds the car in neutral once set
constexpr uint32_t word_5c = 0x5C;          // s32
constexpr uint32_t value_60 = 0x60;         // f32: 5.0 at creation
constexpr uint32_t terrain_set = 0x64;      // s32: the scene's terrain set
constexpr uint32_t score = 0x68;            // s32: the game-mode-2 counter
constexpr uint32_t lap = 0x6C;              // s32: shown as the lap; the frame step keeps the worst place in it
constexpr uint32_t wrong_way_time = 0x70;   // f32
constexpr uint32_t timer_value = 0x74;      // f32: the timer panel's time; the two-player gap gauge
constexpr uint32_t blink_clock = 0x78;      // f32: the timer panel's blink clock; the frame step's clock
constexpr uint32_t pulse_clock = 0x7C;      // f32: the game-mode-2 picture's pulse; the message countdown
constexpr uint32_t bytes = 0x80;
} // namespace record

} // namespace game::vehicle::player
