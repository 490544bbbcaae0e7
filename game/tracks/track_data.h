#pragma once
// tdta, the track data module: the centre line of the loaded track (a 'QZTT' asset)
// with a table of the distance at which each segment starts, lookups between segment
// keys, linear indices and caller-owned track positions, the position update with
// its distance corrections (skip ranges, warp zones, warp boxes and the infinite-laps
// wrap), road points, frames and headings, the map marker and the placement file.
// Everything reaches it through its export table, which the track set-ups keep in
// qzModuleSlots word 54.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/main_segment/game_globals.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define TRACK_DATA_ROUTINES(routine)                                        \
    routine(tdta_entry, 0x0000u)                   /* func_tdta_00400000 */ \
        routine(tdta_shutdown, 0x018Cu)            /* func_tdta_0040018C */ \
        routine(tdta_loadTrack, 0x0194u)           /* func_tdta_00400194 */ \
        routine(tdta_updatePos, 0x0234u)           /* func_tdta_00400234 */ \
        routine(tdta_cursorToWorld, 0x0738u)       /* func_tdta_00400738 */ \
        routine(tdta_initPos, 0x087Cu)             /* func_tdta_0040087C */ \
        routine(tdta_drawTrackDebug, 0x0898u)      /* func_tdta_00400898 */ \
        routine(tdta_storeRecordedPath, 0x08B8u)   /* func_tdta_004008B8 */ \
        routine(tdta_pathMenuActionA, 0x08C4u)     /* func_tdta_004008C4 */ \
        routine(tdta_buildStartDistances, 0x08D4u) /* func_tdta_004008D4 */ \
        routine(tdta_pathMenuActionB, 0x09A8u)     /* func_tdta_004009A8 */ \
        routine(tdta_loadPlacementFile, 0x09B0u)   /* func_tdta_004009B0 */ \
        routine(tdta_drawDebugPath, 0x0DB4u)       /* func_tdta_00400DB4 */ \
        routine(tdta_indexWindow, 0x11B0u)         /* chosen */             \
        routine(tdta_getSegmentTotal, 0x1254u)     /* func_tdta_00401254 */ \
        routine(tdta_getPointAtIndex, 0x1294u)     /* func_tdta_00401294 */ \
        routine(tdta_adjustPathNode, 0x1344u)      /* func_tdta_00401344 */ \
        routine(tdta_getTrackFrame, 0x13ECu)       /* func_tdta_004013EC */ \
        routine(tdta_getStartDistance, 0x1524u)    /* func_tdta_00401524 */ \
        routine(tdta_posHeading, 0x1588u)          /* func_tdta_00401588 */ \
        routine(tdta_getForwardZ, 0x15F0u)         /* func_tdta_004015F0 */ \
        routine(tdta_getSmoothHeading, 0x1638u)    /* func_tdta_00401638 */ \
        routine(tdta_getKeyScalar, 0x1860u)        /* func_tdta_00401860 */ \
        routine(tdta_keyFromIndex, 0x186Cu)        /* func_tdta_0040186C */ \
        routine(tdta_posToIndex, 0x1904u)          /* func_tdta_00401904 */ \
        routine(tdta_nextPos, 0x1998u)             /* func_tdta_00401998 */ \
        routine(tdta_prevKey, 0x1A0Cu)             /* func_tdta_00401A0C */ \
        routine(tdta_getSegment, 0x1A80u)          /* func_tdta_00401A80 */ \
        routine(tdta_applySquareZones, 0x1ADCu)    /* func_tdta_00401ADC */ \
        routine(tdta_addSquareZone, 0x1C58u)       /* func_tdta_00401C58 */ \
        routine(tdta_addSkipRange, 0x1C70u)        /* func_tdta_00401C70 */ \
        routine(tdta_applySkipRanges, 0x1CBCu)     /* func_tdta_00401CBC */ \
        routine(tdta_drawMap, 0x1D38u)             /* func_tdta_00401D38 */ \
        routine(tdta_plotMapMarker, 0x2388u)       /* func_tdta_00402388 */ \
        routine(tdta_setWarpBoxes, 0x27B8u)        /* func_tdta_004027B8 */ \
        routine(tdta_applyBoxZones, 0x27CCu)       /* func_tdta_004027CC */
KIT_DECLARE_ROUTINES(TRACK_DATA_ROUTINES)

namespace game::tracks::track_data {

KIT_MODULE_ROUTINES(routines, TRACK_DATA_ROUTINES)
/// The code; the constants continue the code section from here, as the game's do.
constexpr uint32_t code_bytes = 0x2920;

extern const kit::GuestModule module;
/// The file module, the one neighbour whose export table the module keeps in a cell.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: constants from 0x2920 (with the image),
/// zero-initialised data from 0x29D0.
namespace state {
constexpr uint32_t placement_format = 0x2920; // text: sprintf format of the placement file's name
constexpr uint32_t placement_prefix = 0x292C; // text: the folder part of that name
// Copies of the fraction scale (a segment's length in fraction units), one per routine
// that converts fractions, each read where its routine reads it.
constexpr uint32_t walk_fraction_scale = 0x294C;      // f32: the update's start distance
constexpr uint32_t projected_fraction_scale = 0x2950; // f32: the update's fraction from a world point
constexpr uint32_t moved_fraction_scale = 0x2954;     // f32: the update's fraction from a distance
constexpr uint32_t distance_fraction_scale = 0x2958;  // f32: the update's stored distance
constexpr uint32_t road_fraction_scale = 0x295C;      // f32: the road point
constexpr uint32_t heading_fraction_scale = 0x2964;   // f32: the smooth heading
constexpr uint32_t zone_fraction_scale = 0x2968;      // f32: the warp zones' distance
constexpr uint32_t debug_model_scale = 0x2960;        // f32: the debug path's matrix scale
constexpr uint32_t map_fraction_scale = 0x296C;       // f32: the map's start point along its segment
constexpr uint32_t map_scale = 0x2970;                // f32: world units to map pixels
constexpr uint32_t debug_colours = 0x2980;            // 4 x 3 f32: the debug path's colours, by segment
constexpr uint32_t default_point = 0x29B0;            // 3 f32: the point of an index with no segment
constexpr uint32_t data_end = 0x29D0;
constexpr uint32_t skip_ranges = 0x29D4;     // u32: head of the SkipRange list
constexpr uint32_t warp_zones = 0x29D8;      // u32: head of the WarpZone list
constexpr uint32_t track_data = 0x29DC;      // u32: the loaded TrackData
constexpr uint32_t segment_total = 0x29E0;   // s32: segments of all sections
constexpr uint32_t start_distances = 0x29E4; // u32: segment_total f32, by linear index
constexpr uint32_t file_module = 0x29E8;     // u32: the file module's export table (placement file)
constexpr uint32_t warp_box_count = 0x29F0;  // s32
constexpr uint32_t warp_boxes = 0x29F4;      // u32: the caller's WarpBox array
constexpr uint32_t bss_bytes = 0x28;
} // namespace state

/// Export slots (30): each slot's name and what it holds, in slot order.
#define TRACK_DATA_EXPORTS(slot, cell)                                                                                 \
    slot(shutdown, tdta_shutdown)                                                                                      \
    slot(load_track, tdta_loadTrack)               /* ('QZTT' id) */                                                   \
    slot(update_pos, tdta_updatePos)               /* (TrackPos*, f32 move as bits, vec3* world or 0) */               \
    slot(cursor_to_world, tdta_cursorToWorld)      /* (TrackKey* result, TrackPos*, vec3* road or 0, vec3* up or 0) */ \
    slot(init_pos, tdta_initPos)                   /* (TrackPos*) */                                                   \
    slot(draw_track_debug, tdta_drawTrackDebug)    /* (render-state word, s32 centre index, s32 width, unread) */      \
    slot(store_recorded_path, tdta_storeRecordedPath)                                                                  \
    slot(path_menu_action_a, tdta_pathMenuActionA)                                                                     \
    slot(path_menu_action_b, tdta_pathMenuActionB) /* -> 0 */                                                          \
    slot(load_placement_file, tdta_loadPlacementFile)                                                                  \
    slot(segment_total, tdta_getSegmentTotal)      /* -> s32 */                                                        \
    slot(point_at_index, tdta_getPointAtIndex)     /* (vec3* result, s16 linear index) */                              \
    slot(adjust_path_node, tdta_adjustPathNode)                                                                        \
    slot(track_frame, tdta_getTrackFrame)          /* (TrackPos*, matrix* result) */                                   \
    slot(start_distance, tdta_getStartDistance)    /* (TrackKey) -> f0 */                                              \
    slot(heading, tdta_posHeading)                 /* (TrackKey) -> f0 */                                              \
    slot(forward_z, tdta_getForwardZ)              /* (TrackKey) -> f0 */                                              \
    slot(smooth_heading, tdta_getSmoothHeading)    /* (TrackPos*, f32* heading, f32* climb) */                         \
    slot(key_scalar, tdta_getKeyScalar)            /* (TrackKey) -> f0 0.0 */                                          \
    slot(key_from_index, tdta_keyFromIndex)        /* (TrackKey* result, s16 linear index) */                          \
    slot(index_from_key, tdta_posToIndex)          /* (TrackKey) -> s32 */                                             \
    slot(next_key, tdta_nextPos)                   /* (TrackKey* result, TrackKey) */                                  \
    slot(prev_key, tdta_prevKey)                   /* (TrackKey* result, TrackKey) */                                  \
    slot(segment, tdta_getSegment)                 /* (TrackKey) -> TrackSegment* or 0 */                              \
    slot(add_warp_zone, tdta_addSquareZone)        /* (WarpZone*) */                                                   \
    slot(add_skip_range, tdta_addSkipRange)        /* (f12 start, f14 end) */                                          \
    slot(apply_skip_ranges, tdta_applySkipRanges)  /* (TrackPos*) */                                                   \
    slot(draw_track_map, tdta_drawMap)             /* (u32[2] {car motion*, player*}, image, width, height) */         \
    slot(set_warp_boxes, tdta_setWarpBoxes)        /* (count, WarpBox*) */                                             \
    slot(apply_warp_boxes, tdta_applyBoxZones)     /* (object with a vec3 at +0x30, TrackPos*) */
KIT_MODULE_EXPORTS_WITH_CELLS(TRACK_DATA_EXPORTS)

constexpr uint32_t track_data_type = kit::four_cc("QZTT");

/// TrackKey, one word passed by value: the s16 section in the high half, the s16
/// index within the section in the low half; -1 in either names no segment.
namespace track_key {
constexpr int16_t none = -1;
constexpr uint32_t make(int32_t section, int32_t index) {
    return (static_cast<uint32_t>(section) << 16) | (static_cast<uint32_t>(index) & 0xFFFFu);
}
constexpr int16_t section(uint32_t key) { return static_cast<int16_t>(key >> 16); }
constexpr int16_t index(uint32_t key) { return static_cast<int16_t>(key & 0xFFFFu); }
} // namespace track_key

/// TrackSegment (56 bytes): one sample of the centre line with the road's frame there.
namespace segment {
constexpr uint32_t up = 0x00;      // vec3: road normal
constexpr uint32_t point = 0x0C;   // vec3: centre-line point where the segment starts
constexpr uint32_t forward = 0x18; // vec3: unit direction along the track
constexpr uint32_t side = 0x24;    // vec3: unit lateral direction (positive lateral)
constexpr uint32_t length = 0x30;  // f32: distance to the next segment's point
constexpr uint32_t width = 0x34;   // f32: road width; lateral -1..1 spans it
constexpr uint32_t size = 56;
} // namespace segment

/// TrackSection (8 bytes).
namespace section {
constexpr uint32_t first_segment = 0x0; // u32: index into the segment array
constexpr uint32_t segment_count = 0x4; // u32
constexpr uint32_t size = 8;
} // namespace section

/// TrackPos (16 bytes, the caller's): where a car, a driver, a camera or a replay is.
namespace track_pos {
constexpr uint32_t key = 0x0;      // TrackKey
constexpr uint32_t distance = 0x4; // f32: start distance of the key plus length x fraction / scale
constexpr uint32_t lateral = 0x8;  // f32: -1 and +1 at the road's edges
constexpr uint32_t fraction = 0xC; // u16: along the segment, in 1 / scale of its length
constexpr uint32_t size = 16;
} // namespace track_pos

/// SkipRange (12 bytes, allocated by the module): a distance inside jumps to the end.
namespace skip_range {
constexpr uint32_t start = 0x0; // f32
constexpr uint32_t end = 0x4;   // f32
constexpr uint32_t next = 0x8;  // u32
constexpr uint32_t size = 12;
} // namespace skip_range

/// WarpZone (28 bytes, the caller's; the module links it): a square around (x, y) of
/// half side `half_size` that, inside the distance window, jumps to the target.
namespace warp_zone {
constexpr uint32_t x = 0x00;
constexpr uint32_t y = 0x04;
constexpr uint32_t half_size = 0x08;
constexpr uint32_t min_distance = 0x0C;
constexpr uint32_t max_distance = 0x10;
constexpr uint32_t target_distance = 0x14;
constexpr uint32_t next = 0x18; // u32
constexpr uint32_t size = 28;
} // namespace warp_zone

/// WarpBox (36 bytes, an array of the caller's): the same with an axis-aligned box.
namespace warp_box {
constexpr uint32_t min = 0x00; // 3 f32: x, y, z
constexpr uint32_t max = 0x0C; // 3 f32
constexpr uint32_t min_distance = 0x18;
constexpr uint32_t max_distance = 0x1C;
constexpr uint32_t target_distance = 0x20;
constexpr uint32_t size = 36;
} // namespace warp_box

/// The object record whose world position the warp boxes test (car motion's).
constexpr uint32_t object_position = 0x30; // vec3

/// The course map: what it reads of the player's records, and where it puts the map.
namespace course_map {
constexpr uint32_t car_motion = 0x0;           // u32 of the argument record: the player's car motion
constexpr uint32_t player = 0x4;               // u32 of the argument record: the player record
constexpr uint32_t motion_track_pos = 0x100;   // TrackPos of the car motion record
constexpr uint32_t player_heading = 0x3D0;     // f32 of the player record
constexpr uint32_t car_position = 0x348;       // vec3 of a player (and car) record
constexpr int32_t origin_x = 28;               // map pixels of the player's car
constexpr int32_t origin_y = 16;
constexpr uint32_t line_colour = 119;          // both halves of a byte at intensity 7
constexpr uint32_t rotation_axis = 'z';
constexpr int32_t uncounted_steps = 29;        // a walk ends once more lines than this fall outside
constexpr int32_t marker_margin = 3;           // a marker's ring needs this much room to the far edges
} // namespace course_map

/// The debug path: the render state it draws with and how its vertices are made.
namespace debug_path {
constexpr uint32_t cleared_render_flags = 0x80B80000u;
constexpr uint32_t texture_index = 4095;
constexpr uint32_t matrix_flags = 1;      // model-view, multiplied, pushed
constexpr float vertex_scale = 10.0f;     // world units to vertex units
constexpr uint32_t colour_count = 4;
constexpr uint32_t colour_bytes = 12;     // three f32
constexpr uint32_t alpha = 255;
} // namespace debug_path

/// qzModuleSlots words the module reads its neighbours' export tables from.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t float_matrices = slot_word(9); // FMTX
constexpr uint32_t vectors = slot_word(11);       // FVEC
constexpr uint32_t frame_vertices = slot_word(24); // DGEO
constexpr uint32_t render_state = slot_word(27);  // STAT
constexpr uint32_t utility = slot_word(42);       // misc
constexpr uint32_t scene = slot_word(43);         // scen
constexpr uint32_t scene_lights = slot_word(45);  // lght
constexpr uint32_t knockables = slot_word(51);    // smak
constexpr uint32_t ai_drivers = slot_word(53);    // aimd, stored by the race
constexpr uint32_t track_data = slot_word(54);    // tdta itself, stored by the track set-ups
constexpr uint32_t battle = slot_word(64);        // batl, stored by the arena set-ups
} // namespace module_words

/// s32 in the game globals: the infinite-laps cheat, non-zero while it is on.
constexpr uint32_t infinite_laps = main_segment::game_globals::record + main_segment::game_globals::endless_race;
/// The scene's track kind from which the infinite-laps wrap acts.
constexpr uint8_t wrapping_track_kind = 2;

/// The placement file: a version byte, then byte-counted lists of lights, props and
/// the battle module's two point lists.
namespace placement {
constexpr uint8_t version = 3;
constexpr uint32_t open_flags = 0;
constexpr uint32_t open_mode = 0x1B6;
constexpr uint32_t name_bytes = 128;
namespace light {
constexpr uint32_t position = 0x00; // vec3: parameters 1-3
constexpr uint32_t second = 0x0C;   // vec3: parameters 7-9
constexpr uint32_t first = 0x18;    // vec3: parameters 4-6
constexpr uint32_t radius = 0x24;   // f32: parameter 10
constexpr uint32_t kind = 0x28;     // u8: parameter 11
constexpr uint32_t size = 44;
} // namespace light
namespace prop {
constexpr uint32_t kind = 0x01;       // u8
constexpr uint32_t position = 0x08;   // vec3
constexpr uint32_t rotation_z = 0x14; // f32
constexpr uint32_t rotation_x = 0x18; // f32
constexpr uint32_t scale = 0x20;      // vec3
constexpr uint32_t size = 44;
} // namespace prop
namespace point {
constexpr uint32_t position = 0x04; // vec3
constexpr uint32_t size = 16;
} // namespace point
/// The battle module's point lists, in the order the file holds them.
constexpr uint32_t first_point_list = 1;
constexpr uint32_t second_point_list = 0;
} // namespace placement

} // namespace game::tracks::track_data
