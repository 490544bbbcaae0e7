#pragma once
// caud, the car audio: every car's engine voices, the road voice, the skid voice, the surface
// bumps, crashes and hits, positional one-shots for other modules, ambient sources placed by
// the tracks and the echo of tunnels. All output goes through sound handles of the sound
// manager (sndm) and a few direct emitter (EMIT) calls; every neighbour but the car and motion
// modules (acquired at load, kept in the module's data) is found through its word of the main
// data's module slot table, read at every call.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"

#define CAR_AUDIO_ROUTINES(routine)                              \
    routine(caud_entry, 0x0000u)                    /* chosen */ \
        routine(caud_unload, 0x0200u)               /* chosen */ \
        routine(caud_createCarSound, 0x0280u)       /* chosen */ \
        routine(caud_updateCar, 0x0340u)            /* chosen */ \
        routine(caud_applyView, 0x0600u)            /* chosen */ \
        routine(caud_silenceCar, 0x0700u)           /* chosen */ \
        routine(caud_unmuteCar, 0x0840u)            /* chosen */ \
        routine(caud_currentTrack, 0x0860u)         /* chosen */ \
        routine(caud_bindListener, 0x0870u)         /* chosen */ \
        routine(caud_startEngineVoices, 0x0900u)    /* chosen */ \
        routine(caud_restartEngine, 0x0A80u)        /* chosen */ \
        routine(caud_updateEngine, 0x0C00u)         /* chosen */ \
        routine(caud_surfaceUnderCar, 0x0F00u)      /* chosen */ \
        routine(caud_updateRoad, 0x1080u)           /* chosen */ \
        routine(caud_updateZoneSound, 0x1400u)      /* chosen */ \
        routine(caud_updateBumps, 0x1540u)          /* chosen */ \
        routine(caud_isSkidding, 0x1700u)           /* chosen */ \
        routine(caud_skidIntensity, 0x1760u)        /* chosen */ \
        routine(caud_updateSkid, 0x1880u)           /* chosen */ \
        routine(caud_applySkidViewVolume, 0x1B80u)  /* chosen */ \
        routine(caud_playCollision, 0x1C40u)        /* chosen */ \
        routine(caud_playObjectHit, 0x1F80u)        /* chosen */ \
        routine(caud_playAt, 0x2400u)               /* chosen */ \
        routine(caud_movePlayed, 0x2500u)           /* chosen */ \
        routine(caud_stopPlayed, 0x2560u)           /* chosen */ \
        routine(caud_playEvent, 0x2580u)            /* chosen */ \
        routine(caud_startPlayerLoop, 0x2640u)      /* chosen */ \
        routine(caud_stopPlayerLoop, 0x2740u)       /* chosen */ \
        routine(caud_releaseLoopVoice, 0x27C0u)     /* chosen */ \
        routine(caud_dopplerFactor, 0x28C0u)        /* chosen */ \
        routine(caud_addAmbientSource, 0x2A00u)     /* chosen */ \
        routine(caud_updateAmbientSources, 0x2A80u) /* chosen */ \
        routine(caud_setPlayerEcho, 0x2F00u)        /* chosen */
KIT_DECLARE_ROUTINES(CAR_AUDIO_ROUTINES)

namespace game::car::car_audio {

KIT_MODULE_ROUTINES(routines, CAR_AUDIO_ROUTINES)
constexpr uint32_t code_bytes = 0x3A90;

extern const kit::GuestModule module;
/// The car and motion modules, acquired at load.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as image offsets: constants and tables of the initialised data up to
/// 0x4220 (with a few working cells among them), the zero-initialised state after.
namespace state {
constexpr uint32_t zone_box = 0x3A90;                // f32[5]: x below, x above, y below, y above, z below
constexpr uint32_t road_speed_scale = 0x3AA4;        // f32
constexpr uint32_t road_volume = 0x3AA8;             // f32
constexpr uint32_t engine_low_restart = 0x3AB0;      // f64: the low voice is played again at or below
constexpr uint32_t engine_high_restart = 0x3AB8;     // f64
constexpr uint32_t skid_base_factor = 0x3AC0;        // f32
constexpr uint32_t skid_start_volume = 0x3AC4;       // f32
constexpr uint32_t skid_change_volume = 0x3AC8;      // f32
constexpr uint32_t skid_steady_volume = 0x3ACC;      // f32
constexpr uint32_t loop_factor_outer = 0x3AD0;       // f32
constexpr uint32_t loop_factor_inner = 0x3AD4;       // f32
constexpr uint32_t object_hit_volume = 0x3AD8;       // f32
constexpr uint32_t object_hit_lowest_pitch = 0x3ADC; // f32
constexpr uint32_t object_hit_rate = 0x3AE0;         // f32: the natural rate that plays at pitch 1
constexpr uint32_t light_crash = 0x3AE4;             // CrashConstants
constexpr uint32_t heavy_crash = 0x3AF4;             // CrashConstants
constexpr uint32_t positional_volume = 0x3B04;       // f32
constexpr uint32_t doppler_speed = 0x3B08;           // f32
constexpr uint32_t skid_floor_threshold = 0x3EE0;    // f64
constexpr uint32_t skid_floor_value = 0x3EE8;        // f32
constexpr uint32_t view_skid_factor = 0x3EEC;        // f32
constexpr uint32_t view_skid_volume = 0x3EF0;        // f32
constexpr uint32_t view_engine_volume = 0x3EF4;      // f32
constexpr uint32_t bump_ceiling = 0x3EF8;            // f32
constexpr uint32_t bump_floor = 0x3EFC;              // f32
constexpr uint32_t zone_sound_x = 0x3F00;            // f32
constexpr uint32_t zone_sound_y = 0x3F04;            // f32
constexpr uint32_t zone_sound_volume = 0x3F08;       // f32
constexpr uint32_t shared_ambient_position = 0x3F0C; // f32[3]
constexpr uint32_t ambient_lowest_pitch = 0x3F18;    // f32
constexpr uint32_t ambient_rate = 0x3F1C;            // f32
constexpr uint32_t event_rate = 0x3F20;              // f32
constexpr uint32_t heavy_crash_lists = 0x3F78;       // CrashSoundList[], by crash kind
constexpr uint32_t light_crash_lists = 0x3FC0;       // CrashSoundList[], by crash kind
constexpr uint32_t skid_sounds = 0x4008;             // s16[], by surface class
constexpr uint32_t road_sounds = 0x4024;             // SurfaceSound[], by surface class
constexpr uint32_t view_volumes = 0x40C0;            // f32[], by camera preset
constexpr uint32_t engine_volumes = 0x40F8;          // f32[], by car type
constexpr uint32_t engine_cross_fade = 0x4130;       // curve: s32 count, then (x, y) f32 pairs
constexpr uint32_t surface_under_car = 0x41D4;       // s16: the car being updated
constexpr uint32_t skid_active = 0x41D8;             // u8[4], by player
constexpr uint32_t loop_active = 0x41DC;             // u8[4], by player
constexpr uint32_t muted = 0x41E0;                   // u8[4], read by the camera's channel
constexpr uint32_t skid_voice = 0x41E4;              // u8[4], by player
constexpr uint32_t loop_voice = 0x41E8;              // u8[4], by player
constexpr uint32_t current_skid_sound = 0x41EC;      // s16: one for all players
constexpr uint32_t skid_volume_factor = 0x41F0;      // f32
constexpr uint32_t echo_selected = 0x4204;           // s32
constexpr uint32_t bump_distance = 0x4208;           // f32: one for all cars
constexpr uint32_t data_end = 0x4220;

constexpr uint32_t view_changed = 0x4224;         // u8: export slot 20 points here
constexpr uint32_t ambient_sources = 0x4228;      // u32: head of the AmbientSource list
constexpr uint32_t listeners = 0x4230;            // ListenerEntry[4]
constexpr uint32_t cara_exports = 0x4250;         // u32
constexpr uint32_t view_volume = 0x4254;          // f32: 0 until the first view change
constexpr uint32_t engine_low_handles = 0x4258;   // SoundHandle[4], by player
constexpr uint32_t engine_high_handles = 0x4278;  // SoundHandle[4], by player
constexpr uint32_t road_handle = 0x4298;          // SoundHandle: shared by all cars
constexpr uint32_t loop_handles = 0x42A0;         // SoundHandle[4], by player
constexpr uint32_t object_hit_handle = 0x42C0;    // SoundHandle
constexpr uint32_t skid_handles = 0x42C8;         // SoundHandle[4], by player
constexpr uint32_t bump_handle = 0x42E8;          // SoundHandle
constexpr uint32_t light_crash_handle = 0x42F0;   // SoundHandle
constexpr uint32_t heavy_crash_handle = 0x42F8;   // SoundHandle
constexpr uint32_t zone_handle = 0x4300;          // SoundHandle
constexpr uint32_t track7_spare_handles = 0x4308; // SoundHandle[2]: prepared on track 7, never played
constexpr uint32_t ambient_handles = 0x4318;      // SoundHandle[14]: source n, player p at 16 n + 8 p
constexpr uint32_t motn_exports = 0x4388;         // u32
constexpr uint32_t ambient_started = 0x4390;      // u8[8]: source n, player p at 2 n + p
constexpr uint32_t shared_outside_count = 0x4398; // u8: players outside the shared sound this frame
constexpr uint32_t event_handle = 0x43A0;         // SoundHandle
constexpr uint32_t end = 0x43A8;

constexpr uint32_t players = 4;
constexpr uint32_t listener_count = 4;
constexpr uint32_t ambient_handle_count = 14;
/// Sources the started bytes have room for (per player).
constexpr uint32_t ambient_source_room = 4;
constexpr uint32_t view_list_room = 5;
} // namespace state

#define CAR_AUDIO_EXPORTS(slot, cell)                                                                              \
    slot(shutdown, caud_unload) slot(create, caud_createCarSound) /* (EngineSounds*, player) -> CarSoundRecord */  \
        slot(apply_engine_sound, caud_restartEngine)              /* (context): the engine voices started again */ \
        slot(update, caud_updateCar)                              /* (context): per frame */                       \
        slot(start_player_loop, caud_startPlayerLoop)             /* (player) */                                   \
        slot(stop_player_loop, caud_stopPlayerLoop)               /* (player) */                                   \
        slot(play_object_hit, caud_playObjectHit)                 /* (object kind) */                              \
        slot(play_collision, caud_playCollision)                  /* (s16 crash kind, f32 intensity) -> 1 or 0 */  \
        slot(play_at, caud_playAt)                      /* (handle, s16 sound, object, f32 pitch) -> voice */      \
        slot(move_played, caud_movePlayed)              /* (handle, object, f32 pitch) */                          \
        slot(stop_played, caud_stopPlayed)              /* (handle) */                                             \
        slot(doppler_factor, caud_dopplerFactor)        /* (motion, object, velocity*, f32 radius) -> f0 */        \
        slot(release_loop_voice, caud_releaseLoopVoice) /* (voice, player) */                                      \
        slot(silence_car, caud_silenceCar)              /* (CarSoundRecord, player) */                             \
        slot(unmute_car, caud_unmuteCar)                /* (player) */                                             \
        slot(current_track, caud_currentTrack)          /* () -> s32 */                                            \
        slot(update_bumps, caud_updateBumps)            /* (context) */                                            \
        slot(add_ambient_source, caud_addAmbientSource) /* (trigger, sound on, echo zone, sound, f32 volume) */    \
        slot(play_event, caud_playEvent)                /* (s16 sound) */                                          \
        slot(bind_listener, caud_bindListener)          /* (context, listener index) */                            \
        cell(view_changed_flag, state::view_changed)    /* data: the byte that asks for the new view volume */
KIT_MODULE_EXPORTS_WITH_CELLS(CAR_AUDIO_EXPORTS)

/// CarSoundRecord (80 bytes), one per player's car; the voice fields keep the voice number
/// in their low byte.
namespace object {
constexpr uint32_t engine_low_voice = 0x00;  // u16
constexpr uint32_t engine_high_voice = 0x02; // u16
constexpr uint32_t road_voice = 0x04;        // u16
constexpr uint32_t road_sound = 0x06;        // u16
constexpr uint32_t surface = 0x08;           // s16: the class whose road sample is selected
constexpr uint32_t engine_sound = 0x0C;      // u32: the car's EngineSounds
constexpr uint32_t listener_matrix = 0x10;   // f32[16]
constexpr uint32_t size = 80;
constexpr uint16_t created_road_sound = 28;
} // namespace object

/// EngineSounds (the caller's, read only).
namespace engine_sounds {
constexpr uint32_t low_sound = 0x00;      // s16
constexpr uint32_t high_sound = 0x02;     // s16
constexpr uint32_t low_pitch_min = 0x04;  // f32: at engine speed 0
constexpr uint32_t low_pitch_max = 0x08;  // f32: at engine speed 8000
constexpr uint32_t high_pitch_min = 0x0C; // f32
constexpr uint32_t high_pitch_max = 0x10; // f32
} // namespace engine_sounds

/// CarAudioContext: the caller's record of a player's car (the player record).
namespace context {
constexpr uint32_t motion = 0x00; // u32: the motion record
constexpr uint32_t car = 0x04;    // u32: the CarVisual
constexpr uint32_t sound = 0x08;  // u32: the CarSoundRecord
constexpr uint32_t camera = 0x0C; // u32: the CameraState
constexpr uint32_t player = 0x14; // s32
} // namespace context

/// ListenerEntry (8 bytes).
namespace listener {
constexpr uint32_t sound_record = 0x00; // u32, 0 unbound
constexpr uint32_t channel = 0x04;      // s32, -1 unbound
constexpr uint32_t size = 8;
} // namespace listener

/// AmbientSource (28 bytes), a track's source in the module's list.
namespace ambient {
constexpr uint32_t disabled = 0x00;  // s32
constexpr uint32_t trigger = 0x04;   // s32: the volt tracker
constexpr uint32_t sound_on = 0x08;  // s32
constexpr uint32_t echo_zone = 0x0C; // s32
constexpr uint32_t sound_id = 0x10;  // u8
constexpr uint32_t volume = 0x14;    // f32
constexpr uint32_t next = 0x18;      // u32
constexpr uint32_t size = 28;
constexpr uint8_t shared_sound = 20; // placed at a fixed world point
constexpr uint8_t no_sound = 28;
} // namespace ambient

/// CrashSoundList (8 bytes) and the four constants of a crash weight.
namespace crash_list {
constexpr uint32_t count = 0x00; // u8
constexpr uint32_t ids = 0x04;   // u32: s16[count], -1 no sound
constexpr uint32_t size = 8;
} // namespace crash_list
namespace crash {
constexpr uint32_t floor = 0x00;        // f32: intensity factor floor
constexpr uint32_t lowest_pitch = 0x04; // f32
constexpr uint32_t rate = 0x08;         // f32: the natural rate that plays at pitch 1
constexpr uint32_t volume = 0x0C;       // f32
} // namespace crash

/// SurfaceSound (12 bytes), the road voice's sample by surface class.
namespace surface_sound {
constexpr uint32_t sample = 0x00; // u8
constexpr uint32_t volume = 0x04; // f32
constexpr uint32_t pitch = 0x08;  // f32
constexpr uint32_t size = 12;
} // namespace surface_sound

/// What the module reads of other modules' records.
namespace foreign {
// The motion record.
constexpr uint32_t motion_matrix = 0x5E8;     // f32[16]
constexpr uint32_t motion_position = 0x618;   // f32[3]
constexpr uint32_t motion_bump_speed = 0x6C4; // f32
constexpr uint32_t motion_road_speed = 0x988; // f32
constexpr uint32_t motion_velocity = 0x9D8;   // f32[3]
// The car (CarVisual).
constexpr uint32_t car_slot = 0x00C;           // s32
constexpr uint32_t car_wheel_surfaces = 0x2A0; // u32[4]
constexpr uint32_t car_skid_trails = 0x2D0;    // u32[4], 0 when the wheel leaves no mark
constexpr uint32_t car_body_matrix = 0x358;    // f32[16]
constexpr uint32_t car_engine_state = 0x3A4;   // u32: f32 engine speed at +4
constexpr uint32_t car_speed = 0x3A8;          // f32
constexpr uint32_t car_lateral_speed = 0x3B8;  // f32: x of the local velocity
constexpr uint32_t car_loaded_type = 0x410;    // s32
constexpr uint32_t engine_speed = 0x04;        // f32 of the engine state
constexpr uint32_t trail_skid_amount = 0x08;   // f32 of a skid trail
constexpr uint32_t surface_class = 0x10;       // s16 of a ground material record
// The camera (CameraState).
constexpr uint32_t camera_channel = 0x000;     // s16
constexpr uint32_t camera_view_matrix = 0x1A8; // f32[16]
constexpr uint32_t camera_preset = 0x1EC;      // s32
// A positioned object of the callers of slots 8, 9 and 11.
constexpr uint32_t object_position = 0x30; // f32[3]
constexpr uint32_t handle_voice = 0x04;    // u8 of a SoundHandle
constexpr uint32_t handle_bytes = 8;
constexpr uint32_t matrix_bytes = 64;
} // namespace foreign

/// The neighbours found through the main data's module slot table.
namespace neighbour_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t emitters = slot_word(7);       // EMIT
constexpr uint32_t float_matrices = slot_word(9); // FMTX
constexpr uint32_t vectors = slot_word(11);       // FVEC
constexpr uint32_t scalar_math = slot_word(21);   // MATH
constexpr uint32_t curves = slot_word(36);        // grph
constexpr uint32_t sound_manager = slot_word(40); // sndm
constexpr uint32_t screen = slot_word(44);        // scrn
constexpr uint32_t volume_tests = slot_word(63);  // volt
} // namespace neighbour_words

/// Main-data words the module reads.
namespace main_data {
namespace globals = main_segment::game_globals;
constexpr uint32_t players = globals::record + globals::players;             // s32
constexpr uint32_t current_track = globals::record + globals::current_track; // s32
constexpr uint32_t paused = globals::record + globals::paused;               // s16
constexpr uint32_t frame_time = globals::record + globals::frame_time;       // f32
constexpr uint32_t car_module_tag = kit::four_cc("cara");
constexpr uint32_t motion_module_tag = kit::four_cc("motn");
} // namespace main_data

} // namespace game::car::car_audio
