#pragma once
// misc, the game's utility module: frame-time approaches toward targets, angles and
// inverse trigonometry, spherical coordinates, rotation matrices, Euler angles and
// quaternions, 2D and 3D vector helpers, plane queries, a 4-bit line rasteriser, colour
// conversion, a random generator, the file reader's acquisition, the tuning-menu
// builders (rows of the GUI toolkit's menus) and the profiling line. It acquires nobody:
// the engine modules it calls are found through their words of the main data's module
// slot table, read afresh at every call. Every bound, coefficient and snap distance
// comes from the module's initialised data.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it. The code covers the entry and the exported routines.
#define UTILITY_ROUTINES(routine)                                                      \
    routine(misc_moduleEntry, 0x0000u)                      /* func_misc_00400000 */   \
        routine(misc_shutdown, 0x0390u)                     /* func_misc_00400390 */   \
        routine(misc_waitSeconds, 0x0398u)                  /* func_misc_00400398 */   \
        routine(misc_approachByRate, 0x0400u)               /* func_misc_00400400 */   \
        routine(misc_approachBySpeed, 0x04B8u)              /* func_misc_004004B8 */   \
        routine(misc_approachDirection, 0x05A0u)            /* func_misc_004005A0 */   \
        routine(misc_approachMatrixPosition, 0x06A0u)       /* func_misc_004006A0 */   \
        routine(misc_alignMatrixToDirection, 0x070Cu)       /* func_misc_0040070C */   \
        routine(misc_vectorToSpherical, 0x0844u)            /* func_misc_00400844 */   \
        routine(misc_sphericalToVector, 0x0884u)            /* func_misc_00400884 */   \
        routine(misc_cartesianToSpherical, 0x08B4u)         /* func_misc_004008B4 */   \
        routine(misc_sphericalToCartesian, 0x09B0u)         /* func_misc_004009B0 */   \
        routine(misc_tan, 0x0A7Cu)                          /* func_misc_00400A7C */   \
        routine(misc_atan, 0x0AD0u)                         /* func_misc_00400AD0 */   \
        routine(misc_acos, 0x0BF0u)                         /* func_misc_00400BF0 */   \
        routine(misc_matrixFromEuler, 0x0CA8u)              /* func_misc_00400CA8 */   \
        routine(misc_matrixToPositionEuler, 0x0E38u)        /* func_misc_00400E38 */   \
        routine(misc_matrixFromPositionEulerAxes, 0x0FB8u)  /* func_misc_00400FB8 */   \
        routine(misc_haltFatal, 0x1078u)                    /* func_misc_00401078 */   \
        routine(misc_hsvToRgb, 0x1080u)                     /* func_misc_00401080 */   \
        routine(misc_compareFlag, 0x12A4u)                  /* func_misc_004012A4 */   \
        routine(misc_blendMatrices, 0x12E4u)                /* func_misc_004012E4 */   \
        routine(misc_clamp, 0x142Cu)                        /* func_misc_0040142C */   \
        routine(misc_foldDegrees, 0x146Cu)                  /* func_misc_0040146C */   \
        routine(misc_wrapDegrees, 0x1528u)                  /* func_misc_00401528 */   \
        routine(misc_wrapAngle, 0x15A0u)                    /* func_misc_004015A0 */   \
        routine(misc_foldAngle, 0x1614u)                    /* func_misc_00401614 */   \
        routine(misc_atan2, 0x16CCu)                        /* func_misc_004016CC */   \
        routine(misc_vec2LengthSquared, 0x17A8u)            /* func_misc_004017A8 */   \
        routine(misc_vec2Length, 0x17C4u)                   /* func_misc_004017C4 */   \
        routine(misc_vec2Normalize, 0x17FCu)                /* func_misc_004017FC */   \
        routine(misc_vec2AddScaled, 0x187Cu)                /* func_misc_0040187C */   \
        routine(misc_vec2Dot, 0x18ACu)                      /* func_misc_004018AC */   \
        routine(misc_vec2Add, 0x18D0u)                      /* func_misc_004018D0 */   \
        routine(misc_vec2Sub, 0x18F4u)                      /* func_misc_004018F4 */   \
        routine(misc_vec2Scale, 0x1918u)                    /* func_misc_00401918 */   \
        routine(misc_vec2Transform, 0x1938u)                /* func_misc_00401938 */   \
        routine(misc_vec2Copy, 0x197Cu)                     /* func_misc_0040197C */   \
        routine(misc_vec2Reflect, 0x1990u)                  /* func_misc_00401990 */   \
        routine(misc_segmentsIntersect, 0x19FCu)            /* func_misc_004019FC */   \
        routine(misc_vec3Add, 0x1E14u)                      /* func_misc_00401E14 */   \
        routine(misc_vec3Sub, 0x1E48u)                      /* func_misc_00401E48 */   \
        routine(misc_vec3Scale, 0x1E7Cu)                    /* func_misc_00401E7C */   \
        routine(misc_vec3Rotate, 0x1EA8u)                   /* func_misc_00401EA8 */   \
        routine(misc_vec3Copy, 0x1F2Cu)                     /* func_misc_00401F2C */   \
        routine(misc_vec4AddScaled, 0x1F48u)                /* func_misc_00401F48 */   \
        routine(misc_eulerToQuat, 0x1FA0u)                  /* func_misc_00401FA0 */   \
        routine(misc_matrixFromEulerFast, 0x213Cu)          /* func_misc_0040213C */   \
        routine(misc_quatToMatrix, 0x234Cu)                 /* func_misc_0040234C */   \
        routine(misc_quatRate, 0x2528u)                     /* func_misc_00402528 */   \
        routine(misc_matrixToEuler, 0x2698u)                /* func_misc_00402698 */   \
        routine(misc_pointToSegment, 0x2730u)               /* func_misc_00402730 */   \
        routine(misc_groundHeightRange, 0x2874u)            /* func_misc_00402874 */   \
        routine(misc_setTextureOffset, 0x29DCu)             /* func_misc_004029DC */   \
        routine(misc_matrixFromPositionEuler, 0x2A5Cu)      /* func_misc_00402A5C */   \
        routine(misc_vec3Bounce, 0x2BFCu)                   /* func_misc_00402BFC */   \
        routine(misc_expNegative, 0x2D48u)                  /* func_misc_00402D48 */   \
        routine(misc_vec3Lerp, 0x2E94u)                     /* func_misc_00402E94 */   \
        routine(misc_approachLimited, 0x2EFCu)              /* func_misc_00402EFC */   \
        routine(misc_approachDirectionLimited, 0x3000u)     /* func_misc_00403000 */   \
        routine(misc_collectPartMatrices, 0x3110u)          /* func_misc_00403110 */   \
        routine(misc_acquireFileReader, 0x3300u)            /* func_misc_00403300 */   \
        routine(misc_releaseFileReader, 0x3324u)            /* func_misc_00403324 */   \
        routine(misc_segmentInCircle, 0x3348u)              /* func_misc_00403348 */   \
        routine(misc_drawProfileLine, 0x3650u)              /* func_misc_00403650 */   \
        routine(misc_segmentCrossesDisc, 0x3748u)           /* func_misc_00403748 */   \
        routine(misc_addValueItem, 0x38D8u)                 /* func_misc_004038D8 */   \
        routine(misc_addChoiceItem, 0x3A5Cu)                /* func_misc_00403A5C */   \
        routine(misc_addButtonItem, 0x3BECu)                /* func_misc_00403BEC */   \
        routine(misc_vec3Angle, 0x3CA4u)                    /* func_misc_00403CA4 */   \
        routine(misc_asin, 0x3CD8u)                         /* func_misc_00403CD8 */   \
        routine(misc_drawNibbleLine, 0x3D8Cu)               /* func_misc_00403D8C */   \
        routine(misc_seedRandom, 0x41A8u)                   /* func_misc_004041A8 */   \
        routine(misc_random, 0x41B4u)                       /* func_misc_004041B4 */
KIT_DECLARE_ROUTINES(UTILITY_ROUTINES)

namespace game::front_end::utility {

KIT_MODULE_ROUTINES(routines, UTILITY_ROUTINES)
constexpr uint32_t code_bytes = 0x4210;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: initialised data from 0x4210 (the
/// constants, the random state and the frame-matrix flag), zero-initialised data from 0x4310.
namespace state {
constexpr uint32_t profile_format = 0x4210;          // text: the profiling line's format (a string, a double)
constexpr uint32_t rate_snap = 0x4220;               // f32: the rate approach's snap distance
constexpr uint32_t speed_snap = 0x4224;              // f32: the speed approach's snap distance
constexpr uint32_t atan_linear = 0x4228;             // f32: K1 of the arc tangent
constexpr uint32_t atan_quadratic = 0x422C;          // f32: K2
constexpr uint32_t atan_inverted_base = 0x4230;      // f32: K3, the reduced angle is taken from it when inverted
constexpr uint32_t acos_of_zero = 0x4234;            // f32
constexpr uint32_t gimbal_limit = 0x4238;            // f32: smallest horizontal length of row 1
constexpr uint32_t gimbal_negative = 0x423C;         // f32: second angle at the gimbal, element 6 < 0
constexpr uint32_t gimbal_non_negative = 0x4240;     // f32: second angle at the gimbal, element 6 >= 0
constexpr uint32_t grey_saturation = 0x4244;         // f32: at or below it a colour is grey
constexpr uint32_t hue_sector_cases = 0x4248;        // 6 words: the game's switch table (not read)
constexpr uint32_t wrap_upper = 0x4260;              // f32: U
constexpr uint32_t wrap_upper_step = 0x4264;         // f32: S, subtracted above U
constexpr uint32_t wrap_lower = 0x4268;              // f32: L
constexpr uint32_t wrap_lower_step = 0x426C;         // f32: T, added below L
constexpr uint32_t fold_upper = 0x4270;              // f32: U, also the reflection base above the upper limit
constexpr uint32_t fold_upper_step = 0x4274;         // f32: S
constexpr uint32_t fold_lower_step = 0x4278;         // f32: T
constexpr uint32_t fold_lower = 0x427C;              // f32: L, also the reflection base below the lower limit
constexpr uint32_t fold_upper_limit = 0x4280;        // f32: FU
constexpr uint32_t fold_lower_limit = 0x4284;        // f32: FL
constexpr uint32_t atan2_smallest = 0x4288;          // f32: below it on both axes the angle is 0
constexpr uint32_t vec2_smallest_length = 0x428C;    // f32: shorter 2D vectors normalise to 0
constexpr uint32_t vertical_slope = 0x4290;          // f32: the slope of a vertical first segment
constexpr uint32_t vertical_marker = 0x4294;         // f32: a vertical second segment's slope otherwise
constexpr uint32_t euler_first_offset = 0x4298;      // f32: added to the first angle
constexpr uint32_t euler_third_offset = 0x429C;      // f32: subtracted from the third angle
constexpr uint32_t unit_correction_gain = 0x42A0;    // f32: K of the quaternion rate
constexpr uint32_t point_segment_squared = 0x42A4;   // f32: at or below it a segment is a point
constexpr uint32_t highest_start = 0x42A8;           // f32
constexpr uint32_t lowest_start = 0x42AC;            // f32
constexpr uint32_t bounce_smallest_speed = 0x42B0;   // f32
constexpr uint32_t series_upper = 0x42B8;            // f64: the short series below it ...
constexpr uint32_t series_lower = 0x42C0;            // f64: ... and above it
constexpr uint32_t integer_part_cases = 0x42C8;      // 5 words: the game's switch table (not read)
constexpr uint32_t exp_factors = 0x42DC;             // 4 x f32: e^-1 .. e^-4
constexpr uint32_t limited_snap = 0x42EC;            // f32: the limited approach's snap distance
constexpr uint32_t profile_scale = 0x42F0;           // f64: profiling times are shown times it
constexpr uint32_t random_divisor = 0x42F8;          // f32
constexpr uint32_t random_state = 0x4300;            // u32: its load-time value is the seed
constexpr uint32_t frame_matrix_built = 0x4304;      // s32: 0 until the frame matrix is built
constexpr uint32_t data_end = 0x4310;
constexpr uint32_t frame_matrix = 0x4318;            // 16 x f32, row-major
constexpr uint32_t bss_end = 0x4358;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define UTILITY_EXPORTS(slot)                                              \
    slot(shutdown, misc_shutdown)                                          \
    slot(wait_seconds, misc_waitSeconds)                                   \
    slot(approach_by_rate, misc_approachByRate)                            \
    slot(approach_by_speed, misc_approachBySpeed)                          \
    slot(approach_direction, misc_approachDirection)                       \
    slot(approach_matrix_position, misc_approachMatrixPosition)            \
    slot(align_matrix_to_direction, misc_alignMatrixToDirection)           \
    slot(vector_to_spherical, misc_vectorToSpherical)                      \
    slot(spherical_to_vector, misc_sphericalToVector)                      \
    slot(cartesian_to_spherical, misc_cartesianToSpherical)                \
    slot(spherical_to_cartesian, misc_sphericalToCartesian)                \
    slot(tan, misc_tan)                                                    \
    slot(atan, misc_atan)                                                  \
    slot(acos, misc_acos)                                                  \
    slot(matrix_from_euler, misc_matrixFromEuler)                          \
    slot(matrix_to_position_euler, misc_matrixToPositionEuler)             \
    slot(matrix_from_position_euler_axes, misc_matrixFromPositionEulerAxes) \
    slot(halt_fatal, misc_haltFatal)                                       \
    slot(hsv_to_rgb, misc_hsvToRgb)                                        \
    slot(compare_flag, misc_compareFlag)                                   \
    slot(blend_matrices, misc_blendMatrices)                               \
    slot(clamp, misc_clamp)                                                \
    slot(fold_degrees, misc_foldDegrees)                                   \
    slot(wrap_degrees, misc_wrapDegrees)                                   \
    slot(wrap_angle, misc_wrapAngle)                                       \
    slot(fold_angle, misc_foldAngle)                                       \
    slot(atan2, misc_atan2)                                                \
    slot(vec2_length_squared, misc_vec2LengthSquared)                      \
    slot(vec2_length, misc_vec2Length)                                     \
    slot(vec2_normalize, misc_vec2Normalize)                               \
    slot(vec2_add_scaled, misc_vec2AddScaled)                              \
    slot(vec2_dot, misc_vec2Dot)                                           \
    slot(vec2_add, misc_vec2Add)                                           \
    slot(vec2_sub, misc_vec2Sub)                                           \
    slot(vec2_scale, misc_vec2Scale)                                       \
    slot(vec2_transform, misc_vec2Transform)                               \
    slot(vec2_copy, misc_vec2Copy)                                         \
    slot(vec2_reflect, misc_vec2Reflect)                                   \
    slot(segments_intersect, misc_segmentsIntersect)                       \
    slot(vec3_add, misc_vec3Add)                                           \
    slot(vec3_sub, misc_vec3Sub)                                           \
    slot(vec3_scale, misc_vec3Scale)                                       \
    slot(vec3_rotate, misc_vec3Rotate)                                     \
    slot(vec3_copy, misc_vec3Copy)                                         \
    slot(vec4_add_scaled, misc_vec4AddScaled)                              \
    slot(euler_to_quat, misc_eulerToQuat)                                  \
    slot(matrix_from_euler_fast, misc_matrixFromEulerFast)                 \
    slot(quat_to_matrix, misc_quatToMatrix)                                \
    slot(quat_rate, misc_quatRate)                                         \
    slot(matrix_to_euler, misc_matrixToEuler)                              \
    slot(point_to_segment, misc_pointToSegment)                            \
    slot(ground_height_range, misc_groundHeightRange)                      \
    slot(set_texture_offset, misc_setTextureOffset)                        \
    slot(matrix_from_position_euler, misc_matrixFromPositionEuler)         \
    slot(vec3_bounce, misc_vec3Bounce)                                     \
    slot(exp_negative, misc_expNegative)                                   \
    slot(vec3_lerp, misc_vec3Lerp)                                         \
    slot(approach_limited, misc_approachLimited)                           \
    slot(approach_direction_limited, misc_approachDirectionLimited)        \
    slot(collect_part_matrices, misc_collectPartMatrices)                  \
    slot(acquire_file_reader, misc_acquireFileReader)                      \
    slot(release_file_reader, misc_releaseFileReader)                      \
    slot(segment_in_circle, misc_segmentInCircle)                          \
    slot(draw_profile_line, misc_drawProfileLine)                          \
    slot(segment_crosses_disc, misc_segmentCrossesDisc)                    \
    slot(add_value_item, misc_addValueItem)                                \
    slot(add_choice_item, misc_addChoiceItem)                              \
    slot(add_button_item, misc_addButtonItem)                              \
    slot(vec3_angle, misc_vec3Angle)                                       \
    slot(asin, misc_asin)                                                  \
    slot(draw_nibble_line, misc_drawNibbleLine)                            \
    slot(seed_random, misc_seedRandom)                                     \
    slot(random, misc_random)
KIT_MODULE_EXPORTS(UTILITY_EXPORTS)

/// The engine modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t vectors = slot_word(11);        // FVEC
constexpr uint32_t models = slot_word(14);         // MODL
constexpr uint32_t terrain = slot_word(17);        // TERR
constexpr uint32_t scalar_math = slot_word(21);    // MATH
constexpr uint32_t quaternions = slot_word(33);    // QUAT
constexpr uint32_t font = main_segment::module_slots::font;               // FONT
constexpr uint32_t gui_toolkit = main_segment::module_slots::gui_toolkit; // ugui
} // namespace neighbours

/// `frameTime`, which the game module stores once per frame.
constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;

/// The file reader module whose export table slots 60 and 61 hand out and give back.
constexpr uint32_t file_reader_tag = kit::four_cc("filr");
/// The asset type of the textures whose transform records slot 52 sets.
constexpr uint32_t texture_asset_type = kit::four_cc("QZTX");

/// A texture asset's data: the words of its two transform records.
namespace texture {
constexpr uint32_t first_transform = 0x04;
constexpr uint32_t second_transform = 0x08;
constexpr uint32_t transform_u = 0x08; // f32 of a transform record
constexpr uint32_t transform_v = 0x0C; // f32
} // namespace texture

/// CrossingDisc: the disc that slot 64 tests a segment against.
namespace disc {
constexpr uint32_t centre = 0x00; // 3 x f32
constexpr uint32_t normal = 0x0C; // 3 x f32, unit length
constexpr uint32_t radius = 0x18; // f32
constexpr uint32_t two_sided = 0x1C; // s32: 0 counts only crossings along the normal
} // namespace disc

/// ChoiceTable, the caller's list of a choice row's entries: a count, then 8-byte
/// entries whose first word is the entry's value.
namespace choice_table {
constexpr uint32_t count = 0x00; // s32
constexpr uint32_t entries = 0x04;
constexpr uint32_t entry_bytes = 8;
} // namespace choice_table

/// The toolkit's item callback kind the button row's routine is given as: run on a press.
constexpr uint32_t button_pressed_kind = 3;
/// The choice record's option key the choice row sets, to 0, and the list's end.
constexpr uint32_t choice_option_key = 1;
constexpr uint32_t choice_options_end = 0;

/// The profiling line: its text buffer, font and column.
constexpr uint32_t profile_line_bytes = 132;
constexpr uint32_t profile_font = 3;
constexpr uint32_t profile_x = 160;

} // namespace game::front_end::utility
