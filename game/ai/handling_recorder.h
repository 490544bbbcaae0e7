#pragma once
// airc, the AI handling recorder: a developer module that measures how the first
// player's car accelerates, brakes and turns, by forward speed, in three tables, and
// records the line it drives. Holding throttle and brake together turns the tables into
// curves and hands the line to the track data module, whose receiving end does nothing.
// The race acquires it only while the recorder switch in main data is set.
//
// Where the routines live:
//   handling_recorder_module.cpp  entry, shutdown
//   handling_recorder_tables.cpp  the tables: set-up, accumulation, curves and their listing
//   handling_recorder_sample.cpp  the per-frame sample, the line's recording, the dump
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define HANDLING_RECORDER_ROUTINES(routine)                               \
    routine(airc_initTable, 0x000u)         /* func_airc_00400000 */      \
        routine(airc_entry, 0x080u)         /* func_airc_00400080 */      \
        routine(airc_shutdown, 0x108u)      /* func_airc_00400108 */      \
        routine(airc_sample, 0x110u)        /* func_airc_00400110 */      \
        routine(airc_accumulate, 0x46Cu)    /* func_airc_0040046C */      \
        routine(airc_tableToCurve, 0x524u)  /* func_airc_00400524 */      \
        routine(airc_unusedEmpty, 0x598u)   /* func_airc_00400598 */      \
        routine(airc_listCurve, 0x5A0u)     /* func_airc_004005A0 */      \
        routine(airc_dump, 0x5C8u)          /* func_airc_004005C8 */      \
        routine(airc_recordPosition, 0x678u) /* func_airc_00400678 */     \
        routine(airc_noTrackData, 0x7DCu)   /* func_airc_004007DC */
KIT_DECLARE_ROUTINES(HANDLING_RECORDER_ROUTINES)

namespace game::ai::handling_recorder {

KIT_MODULE_ROUTINES(routines, HANDLING_RECORDER_ROUTINES)
/// The code; the read-only constants continue the code section from here.
constexpr uint32_t code_bytes = 0x7F0;

extern const kit::GuestModule module;

/// The module's cells, as image offsets: the labels and constants of the image, then the
/// zero-initialised tables and the line's samples.
namespace state {
constexpr uint32_t throttle_label = 0x7F0; // text
constexpr uint32_t brake_label = 0x7FC;    // text
constexpr uint32_t turning_label = 0x808;  // text
constexpr uint32_t low_key = 0x814;        // f32: the first bucket's key of all three tables
constexpr uint32_t high_key = 0x818;       // f32: the last bucket's
constexpr uint32_t straight_steering_limit = 0x81C; // f32: |steering| below it for straight-line samples
constexpr uint32_t straight_least_grip = 0x820;     // f32: the motion record's grip value above it
constexpr uint32_t least_rate = 0x824;              // f32: |rate of change of speed| above it
constexpr uint32_t turning_least_steering = 0x828;  // f32: |steering| above it for turning samples
constexpr uint32_t turning_least_wheel_mean = 0x830; // f64
constexpr uint32_t turning_least_grip = 0x838;      // f32
constexpr uint32_t turning_least_speed = 0x840;     // f64: |forward speed| above it
constexpr uint32_t image_end = 0x868;
// Zero-initialised data.
constexpr uint32_t throttle_table = 0x868; // CurveTable
constexpr uint32_t brake_table = 0x968;    // CurveTable
constexpr uint32_t turning_table = 0xA68;  // CurveTable
constexpr uint32_t samples = 0xB64;        // u32: heap block of capacity x 12 bytes
constexpr uint32_t sample_count = 0xB68;   // s32
constexpr uint32_t capacity = 0xB6C;       // s32: in samples
constexpr uint32_t dump_latch = 0xB70;     // s32: 1 after a dump while throttle and brake stay held
constexpr uint32_t previous_speed = 0xB74; // f32
constexpr uint32_t bss_bytes = 0xB78 - image_end;
} // namespace state

/// Export slots (2): each slot's name and what it holds, in slot order.
#define HANDLING_RECORDER_EXPORTS(slot) \
    slot(shutdown, airc_shutdown)       \
    slot(sample, airc_sample) /* (the first car's entry) once a frame */
KIT_MODULE_EXPORTS(HANDLING_RECORDER_EXPORTS)

/// CurveTable (252 bytes): a table of buckets keyed by forward speed.
namespace table {
constexpr uint32_t low_key = 0x00;
constexpr uint32_t high_key = 0x04;
constexpr uint32_t bucket_count = 0x08; // s32
constexpr uint32_t buckets = 0x0C;
constexpr uint32_t size = 252;
constexpr int32_t buckets_made = 20;
} // namespace table

/// A bucket (12 bytes) of a table.
namespace bucket {
constexpr uint32_t key = 0x0;
constexpr uint32_t sum = 0x4;     // f32: of the weighted values
constexpr uint32_t weights = 0x8; // f32
constexpr uint32_t size = 12;
} // namespace bucket

/// Curve: a point count, then {key, mean value} per point.
namespace curve {
constexpr uint32_t count = 0x0; // s32
constexpr uint32_t points = 0x4;
constexpr uint32_t point_size = 8;
constexpr uint32_t bytes = points + point_size * table::buckets_made;
} // namespace curve

/// A sample of the line: x, y, z.
constexpr uint32_t sample_bytes = 12;
/// The block grows by this many samples.
constexpr int32_t capacity_step = 500;

/// What a sample reads of the race's entry for the first car.
namespace entry {
constexpr uint32_t motion = 0x00;   // u32: the car's motion record
constexpr uint32_t throttle = 0x24; // s32: non-zero while held
constexpr uint32_t brake = 0x28;    // s32
constexpr uint32_t steering = 0x34; // f32
} // namespace entry

/// What a sample reads of the car's motion record.
namespace motion {
constexpr uint32_t wheel_flag = 0x12A;  // u16, per wheel
constexpr uint32_t wheel_value = 0x140; // f32, per wheel
constexpr uint32_t wheel_stride = 0x130;
constexpr uint32_t position = 0x618;    // vec3
constexpr uint32_t backward = 0x6A8;    // f32: negative while the car runs backward
constexpr uint32_t forward_speed = 0x988;
constexpr uint32_t yaw_rate = 0x998;
constexpr uint32_t grip = 0x9EC;        // f32
constexpr uint32_t wheels = 4;
} // namespace motion

/// Main-data words the module reads.
namespace main_data {
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;
/// qzModuleSlots word 54 (slot 0 holds AMGR): tdta, 0 when no track is loaded.
constexpr uint32_t track_data = main_segment::module_slots::audio_manager + 4 * 54;
} // namespace main_data

} // namespace game::ai::handling_recorder
