#pragma once
// camm, the cameras: every 3D camera of the game is a CameraState record with its own
// render channel and its own copy of the scene's environment, following one car record.
// Each frame its owner updates it (chase, orbit, fly-in or the replay director), and the
// screen layout activates it for drawing. The neighbours it calls are found through their
// words of the main data's module slot table, read at every call; the car module is
// acquired at load and kept in `cara_exports`.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/tracks/track_modules/track_module.h"

#define CAMERA_ROUTINES(routine)                                     \
    routine(camm_entry, 0x0000u)                  /* chosen */       \
        routine(camm_shutdown, 0x00C0u)           /* chosen */       \
        routine(camm_create, 0x00C8u)             /* chosen */       \
        routine(camm_destroy, 0x0600u)            /* chosen */       \
        routine(camm_bindEnvironment, 0x0660u)    /* chosen */       \
        routine(camm_update, 0x0700u)             /* chosen */       \
        routine(camm_updateFog, 0x0B00u)          /* chosen */       \
        routine(camm_cycleFogColour, 0x1000u)     /* chosen */       \
        routine(camm_resetFog, 0x1200u)           /* chosen */       \
        routine(camm_updateChase, 0x1300u)        /* chosen */       \
        routine(camm_setView, 0x1700u)            /* chosen */       \
        routine(camm_chaseStep, 0x1C00u)          /* chosen */       \
        routine(camm_updateDetached, 0x2000u)     /* chosen */       \
        routine(camm_blendTowardMotion, 0x2400u)  /* chosen */       \
        routine(camm_checkExplosions, 0x2900u)    /* chosen */       \
        routine(camm_updateShake, 0x2A80u)        /* chosen */       \
        routine(camm_activate, 0x2B40u)           /* chosen */       \
        routine(camm_applyProjection, 0x2B80u)    /* chosen */       \
        routine(camm_setNearScale, 0x2E00u)       /* chosen */       \
        routine(camm_setViewMatrix, 0x2F00u)      /* chosen */       \
        routine(camm_setAttributes, 0x3394u)      /* func_camm_00403394 */ \
        routine(camm_buildView, 0x3A00u)          /* chosen */       \
        routine(camm_probeSightLine, 0x3D00u)     /* chosen */       \
        routine(camm_probeClearance, 0x4000u)     /* chosen */       \
        routine(camm_levelMatrix, 0x4200u)        /* chosen */       \
        routine(camm_updateOrbit, 0x4300u)        /* chosen */       \
        routine(camm_updateFlyIn, 0x4500u)        /* chosen */       \
        routine(camm_blendFog, 0x4600u)           /* chosen */       \
        routine(camm_resolvePreset, 0x4700u)      /* chosen */       \
        routine(camm_openTuningMenu, 0x4760u)     /* chosen */       \
        routine(camm_onPresetEdited, 0x47F0u)     /* chosen */       \
        routine(camm_onFovEdited, 0x4800u)        /* chosen */
KIT_DECLARE_ROUTINES(CAMERA_ROUTINES)

namespace game::car::camera {

KIT_MODULE_ROUTINES(routines, CAMERA_ROUTINES)
constexpr uint32_t code_bytes = 0x4810;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: texts, constants, the preset table and the
/// fog directions in the initialised data, the rest zero-initialised from 0x4DF0.
namespace state {
constexpr uint32_t probe_section_name = 0x4810; // text
constexpr uint32_t fog_section_name = 0x481C;   // text
constexpr uint32_t menu_title = 0x482C;         // text
/// The thirteen slider labels of the tuning menu, in slider order.
constexpr uint32_t slider_labels[] = {0x4830, 0x483C, 0x4848, 0x4854, 0x485C, 0x4864, 0x486C,
                                      0x4870, 0x4874, 0x487C, 0x4880, 0x4888, 0x4894};
constexpr uint32_t default_fov_degrees = 0x489C; // f32
constexpr uint32_t fov_by_option = 0x48A0;       // f32[4]: fovX for fovOption 0, 1, 2, 3 and more
constexpr uint32_t special_fov = 0x48B0;         // f32
constexpr uint32_t plain_fog_range = 0x48B4;     // f32
constexpr uint32_t cycling_fog_range = 0x48B8;   // f32
constexpr uint32_t lod_constant = 0x48BC;        // f32
constexpr uint32_t most_detach_timer = 0x48C0;   // f32
constexpr uint32_t switch_sound_volume = 0x48C4; // f32
constexpr uint32_t blend_yaw_before = 0x48C8;    // f32
constexpr uint32_t blend_yaw_after = 0x48CC;     // f32
constexpr uint32_t explosion_yaw = 0x48D0;       // f32
constexpr uint32_t shake_odd = 0x48D4;           // f32
constexpr uint32_t shake_even = 0x48D8;          // f32
constexpr uint32_t sight_yaw_before = 0x48DC;    // f32
constexpr uint32_t sight_yaw_after = 0x48E0;     // f32
constexpr uint32_t clearance_yaw_before = 0x48E4; // f32
constexpr uint32_t clearance_yaw_after = 0x48E8;  // f32
constexpr uint32_t unwrap_upper = 0x48EC;         // f32
constexpr uint32_t unwrap_yaw_down = 0x48F0;      // f32
constexpr uint32_t unwrap_step = 0x48F4;          // f32
constexpr uint32_t unwrap_lower = 0x48F8;         // f32
constexpr uint32_t slider_maxima = 0x494C;        // f32[3]: sliders 8, 9 and 10
constexpr uint32_t degrees_to_angle = 0x4958;     // f32
constexpr uint32_t fog_snap_angle = 0x495C;       // f32
constexpr uint32_t fly_in_yaw = 0x4960;           // f32
constexpr uint32_t orbit_upper = 0x4964;          // f32
constexpr uint32_t orbit_down_step = 0x4968;      // f32
constexpr uint32_t orbit_up_step = 0x496C;        // f32
constexpr uint32_t orbit_lower = 0x4970;          // f32
constexpr uint32_t preset_table = 0x4980;         // CameraPreset[14]
constexpr uint32_t switch_sound_played = 0x4D70;  // s32
constexpr uint32_t fog_direction = 0x4D74;        // s32[3][8]: per colour component, per channel
constexpr uint32_t current_camera = 0x4DF4;       // u32
constexpr uint32_t lod_scale_global = 0x4DF8;     // f32
constexpr uint32_t cara_exports = 0x4DFC;         // u32
constexpr uint32_t profile_probe = 0x4E00;        // s32
constexpr uint32_t profile_fog = 0x4E04;          // s32
constexpr uint32_t camera_table = 0x4E08;         // u32[8], by channel
constexpr uint32_t tuning_camera = 0x4E28;        // u32
constexpr uint32_t camera_count = 0x4E2C;         // s32
constexpr uint32_t switch_sound_handle = 0x4E30;  // SoundHandle (8 bytes)
constexpr uint32_t view_switch_stamp = 0x4E38;    // f32
constexpr uint32_t end = 0x4E3C;

constexpr uint32_t preset_count = 14;
constexpr uint32_t table_channels = 8;
constexpr uint32_t fog_direction_table_bytes = 4 * table_channels;
} // namespace state

#define CAMERA_EXPORTS(slot, cell)                                                          \
    slot(shutdown, camm_shutdown)                                                           \
    slot(create, camm_create)                     /* () -> CameraState* */                  \
    slot(destroy, camm_destroy)                   /* (camera) */                            \
    slot(update, camm_update)                     /* (camera) */                            \
    slot(set_view, camm_setView)                  /* (camera, preset or negative) */        \
    slot(reset_fog, camm_resetFog)                /* (camera) */                            \
    slot(activate, camm_activate)                 /* (camera): its channel drawn next */    \
    slot(apply_projection, camm_applyProjection)  /* (camera) */                            \
    slot(set_attributes, camm_setAttributes)      /* (camera, then tags each with a value, 0) */ \
    slot(set_near_scale, camm_setNearScale)       /* (camera, f32 bits) */                  \
    slot(set_view_matrix, camm_setViewMatrix)     /* (camera, matrix) */                    \
    slot(open_tuning_menu, camm_openTuningMenu)   /* (menu strip) */                        \
    cell(current_camera, state::current_camera)                                             \
    cell(lod_scale_global, state::lod_scale_global)
KIT_MODULE_EXPORTS_WITH_CELLS(CAMERA_EXPORTS)

/// CameraState (616 bytes).
namespace record {
constexpr uint32_t channel = 0x000;        // s16
constexpr uint32_t player_index = 0x002;   // s16
constexpr uint32_t view_x0 = 0x004;        // s16
constexpr uint32_t view_x1 = 0x006;        // s16
constexpr uint32_t view_y0 = 0x008;        // s16
constexpr uint32_t view_y1 = 0x00A;        // s16
constexpr uint32_t fov_mode = 0x00C;       // s32: 0 fovX follows fovY, 1 fovY follows fovX
constexpr uint32_t proj_dirty = 0x010;     // s32
constexpr uint32_t fov_degrees = 0x014;    // f32
constexpr uint32_t fov_x = 0x018;          // f32, radians
constexpr uint32_t fov_y = 0x01C;          // f32, radians
constexpr uint32_t near_plane = 0x020;     // f32
constexpr uint32_t far_plane = 0x024;      // f32
constexpr uint32_t frustum = 0x028;        // f32[4]: left, right, bottom, top
constexpr uint32_t near_scale = 0x038;     // f32
constexpr uint32_t lod_scale = 0x03C;      // f32
constexpr uint32_t detached = 0x040;       // s32
constexpr uint32_t detach_min_dist = 0x044; // f32
constexpr uint32_t detach_max_dist = 0x048; // f32
constexpr uint32_t detach_dist = 0x04C;    // f32
constexpr uint32_t detach_timer = 0x050;   // f32
constexpr uint32_t zoom_curve = 0x054;     // s32 count, then 20 (x, y) f32 pairs
constexpr uint32_t pivot_height = 0x0F8;   // f32: only cleared here; the selection scenes turn about it
constexpr uint32_t work_matrix = 0x0FC;    // f32[16]: the selection scenes turn it and copy it into view_matrix
constexpr uint32_t last_paused = 0x13C;    // s32
constexpr uint32_t control_mode = 0x140;   // s32: 2 fly-in, 3 and 4 chase, 5 orbit
constexpr uint32_t fly_in_time = 0x144;    // f32
constexpr uint32_t orbit_direction = 0x148; // s32: +1 or -1
constexpr uint32_t orbit_yaw = 0x14C;      // f32
constexpr uint32_t target_yaw = 0x150;     // f32
constexpr uint32_t target_pitch = 0x154;   // f32
constexpr uint32_t target_roll = 0x158;    // f32
constexpr uint32_t target_dist = 0x15C;    // f32
constexpr uint32_t view_dist = 0x160;      // f32
constexpr uint32_t view_yaw = 0x164;       // f32
constexpr uint32_t view_pitch = 0x168;     // f32
constexpr uint32_t view_roll = 0x16C;      // f32
constexpr uint32_t blend_rate = 0x170;     // f32
constexpr uint32_t fwd_blend = 0x174;      // f32
constexpr uint32_t channel_vector = 0x178; // f32[3]: the channel's attribute 8
constexpr uint32_t eye_position = 0x184;   // f32[3]: the channel's attribute 7
constexpr uint32_t vel_blend = 0x190;      // f32
constexpr uint32_t air_count = 0x194;      // u8
constexpr uint32_t shake_kind = 0x195;     // u8
constexpr uint32_t shake_frames = 0x198;   // s32
constexpr uint32_t shake_value = 0x19C;    // f32
constexpr uint32_t shake_amount = 0x1A0;   // f32
constexpr uint32_t frozen = 0x1A4;         // u8
constexpr uint32_t explosion_check = 0x1A5; // u8
constexpr uint32_t probe_sight_line = 0x1A6; // u8
constexpr uint32_t probe_clearance = 0x1A7;  // u8
constexpr uint32_t view_matrix = 0x1A8;    // f32[16]
constexpr uint32_t view_forward = 0x1B8;   // f32[3]: row 1 of the view matrix
constexpr uint32_t view_position = 0x1D8;  // f32[3]: row 3 of the view matrix, the camera's place
constexpr uint32_t target = 0x1E8;         // u32: the followed CarVisual, 0 none
constexpr uint32_t preset_index = 0x1EC;   // s32, -1 none
constexpr uint32_t target_pos = 0x1F0;     // f32[3]
constexpr uint32_t target_offset = 0x1FC;  // f32[2]
constexpr uint32_t target_height = 0x204;  // f32
constexpr uint32_t target_angles = 0x208;  // f32[3]: heading, elevation, roll
constexpr uint32_t track_cursor = 0x214;   // u32
constexpr uint32_t rain_handle = 0x218;    // u32
constexpr uint32_t fog_fixed = 0x21C;      // s32
constexpr uint32_t env_id = 0x220;         // s32
constexpr uint32_t fog_current = 0x224;    // FogRecord
constexpr uint32_t fog_target = 0x244;     // FogRecord
constexpr uint32_t fog_reset = 0x264;      // u8
constexpr uint32_t size = 0x268;
constexpr uint32_t zoom_curve_points = 20;
} // namespace record

/// FogRecord (32 bytes).
namespace fog {
constexpr uint32_t kind = 0x00;   // s32
constexpr uint32_t colour = 0x04; // f32[3]
constexpr uint32_t range_a = 0x10; // f32
constexpr uint32_t range_b = 0x14; // f32
constexpr uint32_t far = 0x18;    // f32
constexpr uint32_t rate = 0x1C;   // f32
constexpr uint32_t size = 0x20;
} // namespace fog

/// CameraPreset (72 bytes).
namespace preset {
constexpr uint32_t fwd_blend_max = 0x00;
constexpr uint32_t roll_factor = 0x04;
constexpr uint32_t pitch_factor = 0x08;
constexpr uint32_t smooth_rate = 0x0C;
constexpr uint32_t min_dist = 0x10;
constexpr uint32_t dist = 0x14;
constexpr uint32_t pitch_offset = 0x18;
constexpr uint32_t min_dist_pitch = 0x1C;
constexpr uint32_t yaw_offset = 0x20;
constexpr uint32_t dist_per_speed = 0x24;
constexpr uint32_t dist_per_accel = 0x28;
constexpr uint32_t offset_x = 0x2C;
constexpr uint32_t offset_y = 0x30;
constexpr uint32_t height = 0x34;
constexpr uint32_t show_car = 0x38;    // s32
constexpr uint32_t probe = 0x3C;       // s32
constexpr uint32_t next_preset = 0x40; // s32
constexpr uint32_t alt_preset = 0x44;  // s32
constexpr uint32_t size = 72;
constexpr int32_t orbit = 13;
} // namespace preset

/// The tags of camm_setAttributes.
namespace attribute {
constexpr uint32_t split = 1;
constexpr uint32_t view_x0 = 2;
constexpr uint32_t view_x1 = 3;
constexpr uint32_t view_y1 = 4;
constexpr uint32_t view_y0 = 5;
constexpr uint32_t near_plane = 6;
constexpr uint32_t far_plane = 7;
constexpr uint32_t fov_x = 8;
constexpr uint32_t fov_y = 9;
constexpr uint32_t fov_mode = 10;
constexpr uint32_t target = 11;
constexpr uint32_t player = 12;
constexpr uint32_t environment = 13;
constexpr uint32_t frozen = 14;
constexpr uint32_t probe_sight_line = 15;
constexpr uint32_t probe_clearance = 16;
constexpr uint32_t explosion_check = 17;
constexpr uint32_t shake = 18;
constexpr uint32_t track_cursor = 19;
constexpr uint32_t end = 0;
constexpr int32_t first_past = 20;
} // namespace attribute

/// The car record's fields the camera reads (CarVisual).
namespace car_visual {
constexpr uint32_t owner = 0x000;
constexpr uint32_t body_object = 0x008;
constexpr uint32_t body_world_matrix = 0x358; // f32[16]
constexpr uint32_t body_forward = 0x368;      // f32[3]: row 1 of the body matrix
constexpr uint32_t chassis = 0x3A0;           // the motion record, or 0
constexpr uint32_t forward_accel = 0x3B0;     // f32
constexpr uint32_t forward_speed = 0x3BC;     // f32
constexpr uint32_t world_velocity = 0x3DC;    // f32[3]
constexpr uint32_t motion_state = 0x3F2;      // s16
constexpr uint32_t shown_in_own_view_tag = 28; // cara_set's tag
} // namespace car_visual

/// What the camera reads of other modules' records.
namespace foreign {
constexpr uint32_t chassis_terrain_value = 0xA08; // f32 of the motion record
constexpr uint32_t player_flag = 0x111;           // u8 of the record a player record's first word addresses
constexpr uint32_t track_distance = 0x104;        // f32 of that record
constexpr uint32_t surface_stops_sight = 0x0E;    // s16 of a SurfaceEntry
constexpr uint32_t model_flags = 0x05;            // u8 of a QZMD model record
constexpr uint8_t model_passes_sight = 0x70;
constexpr uint32_t scene_terrain = 0x08;          // s8 of the scene record
constexpr uint32_t scene_environment = 0x09;      // s8
constexpr uint32_t scene_default_fog = 0xD8;      // FogRecord
constexpr uint32_t hit_kind = 0x08;               // s32 of isct's hit record
constexpr uint32_t hit_id = 0x0C;                 // s32
constexpr uint32_t hit_point = 0x14;              // f32[3]
constexpr uint32_t hit_bytes = 88;
constexpr uint32_t track_cursor_bytes = 16;
constexpr uint32_t track_cursor_distance = 0x04;
constexpr uint32_t sound_handle_bytes = 8;
} // namespace foreign

/// The modules it calls: their words of the main data's module slot table.
namespace neighbour_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t environment = slot_word(8);       // UENV
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t terrain = slot_word(17);          // TERR
constexpr uint32_t textures = slot_word(18);         // TEXT
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t sprite_effects = slot_word(26);   // FXFX
constexpr uint32_t sort_layers = slot_word(29);      // SORT
constexpr uint32_t debug_display = slot_word(32);    // UDBG
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui
constexpr uint32_t curves = slot_word(36);           // grph
constexpr uint32_t collision = slot_word(37);        // isct
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t replay = slot_word(46);           // rply
constexpr uint32_t glare = slot_word(47);            // glar
constexpr uint32_t skid_marks = slot_word(48);       // skid
constexpr uint32_t spray = slot_word(49);            // spry
constexpr uint32_t track_data = slot_word(54);       // tdta
constexpr uint32_t rain = slot_word(55);             // rain
constexpr uint32_t environment_zones = slot_word(56); // envm
constexpr uint32_t ripples = slot_word(57);          // ripl
constexpr uint32_t car_audio = slot_word(59);        // caud
constexpr uint32_t channel_hook = slot_word(61);     // the per-state module whose slot 4 sets a channel up
constexpr uint32_t explosions = slot_word(62);       // expl
} // namespace neighbour_words

/// Main-data words the camera reads.
namespace main_data {
constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;
constexpr uint32_t fov_hint_enable = 0x80025D44u;  // s32: terrain hint enable
constexpr uint32_t game_time = main_segment::game_globals::record + main_segment::game_globals::game_clock;
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;
constexpr uint32_t paused = main_segment::game_globals::record + main_segment::game_globals::paused;
constexpr uint32_t cars = main_segment::game_globals::record + main_segment::game_globals::cars;
constexpr uint32_t replay = main_segment::game_globals::record + main_segment::game_globals::replay; // s16: 1 playing back, 2 ended
constexpr uint32_t replay_director_off = main_segment::game_globals::record + main_segment::game_globals::demo_recording;
constexpr uint32_t current_game_state = main_segment::game_globals::record + main_segment::game_globals::current_game_state;
constexpr uint32_t probes_off = 0x80025DC4u;       // s32: no probe section
constexpr uint32_t blend_ungated = 0x80025DC8u;    // s32: reverse-velocity blend ignores the gate
constexpr uint32_t next_game_state = main_segment::game_globals::record + main_segment::game_globals::next_game_state;
constexpr uint32_t replay_director_on = 0x80025CFCu; // s32
constexpr uint32_t camera_extras_on = 0x80025E7Cu; // s32
constexpr uint32_t game_mode = tracks::track_module::race_kind; // s32: 2 special field of view and plain fog
constexpr uint32_t fog_option = 0x8002CC96u;       // u8
constexpr uint32_t fov_option = 0x8002CC9Au;       // u8
constexpr uint32_t view_change_mask = 0x8002CCCCu; // s32, per player at +36
constexpr uint32_t view_button_mask = 0x8002CCD0u; // s32, per player at +36
constexpr uint32_t player_settings_bytes = 36;
constexpr uint32_t car_module_tag = kit::four_cc("cara");
constexpr uint32_t player_module_tag = kit::four_cc("plyr");
constexpr uint32_t selection_module_tag = kit::four_cc("slct");
} // namespace main_data

} // namespace game::car::camera
