#pragma once
// motn, the car motion: one CarMotion record per car, made by the create export with its
// own copy of the default handling block, registered with the collision and dynamics
// modules, placed on the track and moved every frame on top of udyn. This header holds the
// module's routines, its export list, its cells and the layouts of its records. It acquires
// nobody: the engine and game modules it calls are found through their words of the main
// data's module slot table, read afresh at every call; the motion step keeps its own copies
// of the player and car modules' tables in two cells.
#include <cstdint>

#include "game/front_end/selection.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define CAR_MOTION_ROUTINES(routine)                                             \
    routine(motn_moduleEntry, 0x00000u)               /* func_motion_00400000 */ \
        routine(motn_respawnCar, 0x039BCu)            /* func_motion_004039BC */ \
        routine(motn_noopExport12, 0x05E5Cu)          /* func_motion_00405E5C */ \
        routine(motn_drawDebugOverlay, 0x05E64u)      /* func_motion_00405E64 */ \
        routine(motn_drawDebugGauges, 0x061FCu)       /* func_motion_004061FC */ \
        routine(motn_filterCarHit, 0x077A8u)          /* func_motion_004077A8 */ \
        routine(motn_onCarCrossing, 0x07B44u)         /* func_motion_00407B44 */ \
        routine(motn_collectPointInModels, 0x08940u)  /* func_motion_00408940 */ \
        routine(motn_onCarContactUpdate, 0x09734u)    /* func_motion_00409734 */ \
        routine(motn_fallOutOfWorld, 0x09AD4u)        /* func_motion_00409AD4 */ \
        routine(motn_carStepEndHook, 0x09C68u)        /* func_motion_00409C68 */ \
        routine(motn_carBlockedHook, 0x0B4ECu)        /* func_motion_0040B4EC */ \
        routine(motn_shutdown, 0x00278u)              /* func_motion_00400278 */ \
        routine(motn_createCar, 0x002ECu)             /* func_motion_004002EC */ \
        routine(motn_placeCar, 0x00F54u)              /* func_motion_00400F54 */ \
        routine(motn_setForwardSpeed, 0x0130Cu)       /* func_motion_0040130C */ \
        routine(motn_placeOnGround, 0x013B0u)         /* func_motion_004013B0 */ \
        routine(motn_placeFallback, 0x017E4u)         /* func_motion_004017E4 */ \
        routine(motn_bringToRest, 0x03880u)           /* func_motion_00403880 */ \
        routine(motn_recordHistory, 0x038C8u)         /* func_motion_004038C8 */ \
        routine(motn_blinkStep, 0x03C04u)             /* func_motion_00403C04 */ \
        routine(motn_carContactFilter, 0x03DA4u)      /* func_motion_00403DA4 */ \
        routine(motn_copyTransform, 0x04BF0u)         /* func_motion_00404BF0 */ \
        routine(motn_initWheel, 0x05D7Cu)             /* func_motion_00405D7C */ \
        routine(motn_registerCar, 0x06C30u)           /* func_motion_00406C30 */ \
        routine(motn_clampVelocityChange, 0x0BBE0u)   /* func_motion_0040BBE0 */ \
        routine(motn_addWheelForce, 0x0F170u)         /* func_motion_0040F170 */ \
        routine(motn_enterGroundWheel, 0x0F2ECu)      /* func_motion_0040F2EC */ \
        routine(motn_addGravity, 0x0F424u)            /* func_motion_0040F424 */ \
        routine(motn_lowSpeedTurn, 0x0F534u)          /* func_motion_0040F534 */ \
        routine(motn_levelBody, 0x11C64u)             /* func_motion_00411C64 */ \
        routine(motn_refreshWheelPlacement, 0x12748u) /* func_motion_00412748 */ \
        routine(motn_springStep, 0x12770u)            /* func_motion_00412770 */ \
        routine(motn_emptyFirst, 0x1475Cu)            /* func_motion_0041475C */ \
        routine(motn_emptySecond, 0x1476Cu)           /* func_motion_0041476C */ \
        routine(motn_tiltTest, 0x15724u)              /* func_motion_00415724 */ \
        routine(motn_steerLimit, 0x15828u)            /* func_motion_00415828 */ \
        routine(motn_motionState, 0x15870u)           /* func_motion_00415870 */ \
        routine(motn_stepCar, 0x01B94u)               /* func_motion_00401B94 */ \
        routine(motn_steerStep, 0x03E74u)             /* func_motion_00403E74 */ \
        routine(motn_setUpGrip, 0x0424Cu)             /* func_motion_0040424C */ \
        routine(motn_brakeStep, 0x0441Cu)             /* func_motion_0040441C */ \
        routine(motn_handbrakeTurn, 0x0456Cu)         /* func_motion_0040456C */ \
        routine(motn_engineStep, 0x04C24u)            /* func_motion_00404C24 */ \
        routine(motn_updateWheelSlip, 0x055BCu)       /* func_motion_004055BC */ \
        routine(motn_wheelContactVelocity, 0x056A0u)  /* func_motion_004056A0 */ \
        routine(motn_tyreCoefficients, 0x057E4u)      /* func_motion_004057E4 */ \
        routine(motn_frictionLimit, 0x05B44u)         /* func_motion_00405B44 */ \
        routine(motn_enterWater, 0x098B8u)            /* func_motion_004098B8 */ \
        routine(motn_constrainToGround, 0x0BFE0u)     /* func_motion_0040BFE0 */ \
        routine(motn_refreshGroundNormal, 0x0C7DCu)   /* func_motion_0040C7DC */ \
        routine(motn_supportedAgainst, 0x12B14u)      /* func_motion_00412B14 */ \
        routine(motn_waterStep, 0x12CF0u)             /* func_motion_00412CF0 */ \
        routine(motn_endWreck, 0x12E44u)              /* func_motion_00412E44 */ \
        routine(motn_fireWreckEffects, 0x12F38u)      /* func_motion_00412F38 */ \
        routine(motn_wreckCar, 0x130E4u)              /* func_motion_004130E4 */ \
        routine(motn_reboundYawLimit, 0x13284u)       /* func_motion_00413284 */ \
        routine(motn_wallYawResponse, 0x13568u)       /* func_motion_00413568 */ \
        routine(motn_scrapeDrag, 0x14430u)            /* func_motion_00414430 */ \
        routine(motn_startBoost, 0x14A70u)            /* func_motion_00414A70 */ \
        routine(motn_chanceSound, 0x15878u)           /* func_motion_00415878 */ \
        routine(motn_dampAirborneContacts, 0x15A3Cu)  /* func_motion_00415A3C */ \
        routine(motn_resolveContacts, 0x0C8A0u)       /* func_motion_0040C8A0 */ \
        routine(motn_solveNormalForces, 0x0E7BCu)     /* func_motion_0040E7BC */ \
        routine(motn_applyForwardAssist, 0x0F3A4u)    /* func_motion_0040F3A4 */ \
        routine(motn_applyAeroForces, 0x0F694u)       /* func_motion_0040F694 */ \
        routine(motn_stepToppledObjects, 0x151CCu)    /* func_motion_004151CC */ \
        routine(motn_playRandomCue, 0x15954u)         /* func_motion_00415954 */ \
        routine(motn_noopExport17, 0x14A68u)          /* func_motion_00414A68 */ \
        routine(motn_noopUnused, 0x14764u)            /* func_motion_00414764 */ \
        routine(motn_setModelHandling, 0x00748u)      /* func_motion_00400748 */ \
        routine(motn_blendHandling, 0x00D74u)         /* func_motion_00400D74 */ \
        routine(motn_copyCar, 0x01B74u)               /* func_motion_00401B74 */ \
        routine(motn_updateWheels, 0x05540u)          /* func_motion_00405540 */ \
        routine(motn_wheelPointVelocity, 0x05720u)    /* func_motion_00405720 */ \
        routine(motn_updateSteerSpin, 0x04868u)       /* func_motion_00404868 */ \
        routine(motn_pushPresentationState, 0x09B3Cu) /* func_motion_00409B3C */ \
        routine(motn_stepDynamicsContacts, 0x0FE84u)  /* func_motion_0040FE84 */ \
        routine(motn_moveBlocked, 0x11BB4u)           /* func_motion_00411BB4 */ \
        routine(motn_hitTrackObject, 0x14BB0u)        /* func_motion_00414BB0 */ \
        routine(motn_touchTrackObject, 0x154B8u)      /* func_motion_004154B8 */ \
        routine(motn_drawLevelGauge, 0x05EBCu)        /* func_motion_00405EBC */ \
        routine(motn_drawArrow, 0x06478u)             /* func_motion_00406478 */ \
        routine(motn_drawProbeDisplay, 0x066E4u)      /* func_motion_004066E4 */ \
        routine(motn_drawWheelForces, 0x06A58u)       /* func_motion_00406A58 */ \
        routine(motn_drawSteeringGauges, 0x14774u)    /* func_motion_00414774 */ \
        routine(motn_probePointOverlap, 0x07C10u)     /* func_motion_00407C10 */ \
        routine(motn_bodyOverlap, 0x07FC0u)           /* func_motion_00407FC0 */ \
        routine(motn_settleOnMove, 0x08254u)          /* func_motion_00408254 */ \
        routine(motn_listTouchingObjects, 0x087DCu)   /* func_motion_004087DC */ \
        routine(motn_settleOnContacts, 0x08A84u)      /* func_motion_00408A84 */ \
        routine(motn_hitPointVelocity, 0x08EF8u)      /* func_motion_00408EF8 */ \
        routine(motn_recordBodyContact, 0x08FD4u)     /* func_motion_00408FD4 */ \
        routine(motn_solveCarContacts, 0x0A3CCu)      /* func_motion_0040A3CC */ \
        routine(motn_guardContactVelocity, 0x0B7B8u)  /* func_motion_0040B7B8 */
KIT_DECLARE_ROUTINES(CAR_MOTION_ROUTINES)

namespace game::vehicle::car_motion {

KIT_MODULE_ROUTINES(routines, CAR_MOTION_ROUTINES)
/// Code and read-only constants; the initialised data starts with the default handling block.
constexpr uint32_t code_bytes = 0x160B0;

extern const kit::GuestModule module;

/// The module's cells as image offsets: read-only constants in the code section, the
/// initialised data from 0x160B0, zero-initialised data from 0x16B00.
namespace state {
// Read-only constants of the creation (their values come with the module file).
constexpr uint32_t corner_low_z = 0x15B50;            // f32 Z0: z of the second corner point
constexpr uint32_t corner_high_z = 0x15B54;           // f32 Z1: z of the first corner point
constexpr uint32_t wall_angle_factor = 0x15B58;       // f32: times 30.0 before the wall-hit cosine limit
constexpr uint32_t slope_sine_factor = 0x15B5C;       // f32: times the 30-degree angle before its sine
constexpr uint32_t slope_cosine_factor = 0x15B60;     // f32: ... and before the cosine it is divided by
constexpr uint32_t steep_angle_factor = 0x15B64;      // f32: times 80.0 before its cosine
constexpr uint32_t initial_ride_height = 0x15B68;     // f32: rideHeight and dynamics parameter 10
constexpr uint32_t initial_crash_threshold = 0x15B6C; // f32: the first two crash thresholds
constexpr uint32_t initial_crash_third = 0x15B70;     // f32: the third crash threshold
// Placement.
constexpr uint32_t third_gear_speed = 0x15D20; // f32: a faster start speed places the car in gear 3
// Registration.
constexpr uint32_t box_floor_cap = 0x15E58;         // f32: highest box floor below the reference point
constexpr uint32_t initial_bound_radius = 0x15E5C;  // f32 word, copied as a word
constexpr uint32_t response_limit_factor = 0x15E60; // f32: times CarParams +0x9C
// Wheel forces and gravity.
constexpr uint32_t ground_wheel_threshold = 0x15F80; // f32: a wheel deeper than this enters groundWheels
constexpr uint32_t gravity_airborne = 0x15F84;       // f32 G_2: gravity in state 2
constexpr uint32_t gravity = 0x15F88;                // f32 G_N: gravity in the other states
constexpr uint32_t turn_speed_factor = 0x15F8C;      // f32 K_V: speed factor of the low-speed turn
// Levelling: the least |denominator| of a roll fit, by case, and the rotation thresholds.
constexpr uint32_t roll_least_two_front = 0x15FE0;       // f32 K_2F
constexpr uint32_t roll_least_two_rear = 0x15FE4;        // f32 K_2R
constexpr uint32_t roll_least_three_front = 0x15FF0;     // f32 K_3F
constexpr uint32_t roll_least_three_rear = 0x15FF4;      // f32 K_3R
constexpr uint32_t roll_least_four = 0x15FF8;            // f32 K_4
constexpr uint32_t pitch_threshold = 0x16004;            // f32 K_P: a smaller |pitch tangent| turns nothing
constexpr uint32_t roll_threshold_after_pitch = 0x16014; // f32 K_R
// The tilt test.
constexpr uint32_t tilt_rate_factor = 0x16078; // f32
// The motion step and what it drives.
constexpr uint32_t level_threshold = 0x15D24;       // f32: the rest test's limit of |second| and |third angle|
constexpr uint32_t tilt_threshold = 0x15D28;        // f32: a resting car tilted past it on row 0 or 1 z starts
constexpr uint32_t steer_halving = 0x15D44;         // f32: side-ratio limit halving threshold and first fallback
constexpr uint32_t side_fallback = 0x15D48;         // f32: second fallback bound
constexpr uint32_t side_growth = 0x15D4C;           // f32: growth factor of the side-ratio limit
constexpr uint32_t side_force_window = 0x15D50;     // f64: |side-force angle| below it allows the fallback
constexpr uint32_t rolling_threshold = 0x15D58;     // f32: rolling velocity of the rolling resistance
constexpr uint32_t upright_threshold = 0x15D5C;     // f32: row 2 z above it lets the sub-steps bring to rest
constexpr uint32_t top_speed = 0x15D60;             // f32: times the game's top-speed factor
constexpr uint32_t sideways_forward_high = 0x15D68; // f64: forward speeds at or above it are bounded sideways
constexpr uint32_t sideways_forward_low = 0x15D70;  // f64: ... and at or below this one
constexpr uint32_t steer_input_offset = 0x15D7C;    // f32: traction offset of the input scaling
constexpr uint32_t steer_angle_low = 0x15D80;       // f32: least steering angle, degrees
constexpr uint32_t steer_angle_high = 0x15D84;      // f32: greatest steering angle, degrees
constexpr uint32_t degrees_to_radians = 0x15D88;    // f32
constexpr uint32_t handbrake_kick = 0x15D8C;        // f32: yaw kick per unit of steering
constexpr uint32_t handbrake_follow = 0x15D90;      // f32: yaw term follow rate
constexpr uint32_t handbrake_limit = 0x15D94;       // f32: yaw term limit
constexpr uint32_t wheel_circumference = 0x15DB8;   // f32 C0
constexpr uint32_t shift_duration = 0x15DBC;        // f32: shiftTime after a gear change
constexpr uint32_t wobble_chance = 0x15DC0;         // f32: a random number up to it keeps the wobble's sign
constexpr uint32_t wobble_least = 0x15DC4;          // f32
constexpr uint32_t wobble_most = 0x15DC8;           // f32
constexpr uint32_t wobble_reset = 0x15DCC;          // f32
constexpr uint32_t wobble_gain_positive = 0x15DD0;  // f32
constexpr uint32_t wobble_gain_negative = 0x15DD4;  // f32
constexpr uint32_t wobble_rpm_against = 0x15DD8;    // f32: wobble to rpm when driven against the travel
constexpr uint32_t wobble_rpm_slow = 0x15DDC;       // f32: ... when slow or braking
constexpr uint32_t lagging_least_speed = 0x15DE0;   // f32: slower cars never lag
constexpr uint32_t drift_least_speed = 0x15DE4;     // f32: slower rolling has no drift angle
constexpr uint32_t drift_angle_factor = 0x15DE8;    // f32
constexpr uint32_t drift_fade_speed = 0x15DEC;      // f32
constexpr uint32_t drift_fade_offset = 0x15DF0;     // f32
constexpr uint32_t drift_fade_span = 0x15DF4;       // f32
constexpr uint32_t yaw_band_high = 0x15DF8;         // f64: the handbrake yaw term at or above it copies rear drift
constexpr uint32_t yaw_band_low = 0x15E00;          // f64: ... at or below it
constexpr uint32_t brake_least_speed = 0x15E08;     // f32: slower rolling gets no brake force
constexpr uint32_t side_offset_factor = 0x15E0C;    // f32: side-force angle to drift offset
constexpr uint32_t side_least_angle = 0x15E10;      // f32: smaller drift has no side coefficient
constexpr uint32_t traction_offset = 0x15E14;       // f32
constexpr uint32_t side_slip_threshold = 0x15E18;   // f32: dead band of the few-contacts side force
constexpr uint32_t side_few_contacts = 0x15E1C;     // f32: side force per load with few contacts
constexpr uint32_t least_contact_sum = 0x15F50;     // f32 K_SUM
constexpr uint32_t least_tangent_length = 0x15F54;  // f32 K_TAN
constexpr uint32_t single_support_limit = 0x16018;  // f32
constexpr uint32_t rebound_end_angle = 0x1601C;     // f32 R1C
constexpr uint32_t rebound_release_angle = 0x16020; // f32 R20
constexpr uint32_t rebound_left_angle = 0x16024;    // f32 R24
constexpr uint32_t rebound_left_slope = 0x16028;    // f32 R28
constexpr uint32_t rebound_right_angle = 0x1602C;   // f32 R2C
constexpr uint32_t rebound_right_slope = 0x16030;   // f32 R30
constexpr uint32_t wall_least_steer = 0x16034;      // f32 D34
constexpr uint32_t front_ramp_time = 0x16038;       // f32 D38
constexpr uint32_t front_ramp_span = 0x1603C;       // f32 D3C
constexpr uint32_t rear_ramp_time = 0x16040;        // f32 D40
constexpr uint32_t rear_ramp_span = 0x16044;        // f32 D44
constexpr uint32_t side_start_parallel = 0x16048;   // f32 D48
constexpr uint32_t side_hit_parallel = 0x1604C;     // f32 D4C
constexpr uint32_t side_ramp_time = 0x16050;        // f32 D50
constexpr uint32_t side_ramp_span = 0x16054;        // f32 D54
constexpr uint32_t scrape_least_speed = 0x16058;    // f32 S58
constexpr uint32_t scrape_parallel = 0x1605C;       // f32 S5C
constexpr uint32_t boost_volume = 0x16064;          // f32: volume factor of the boost sound
constexpr uint32_t boost_drive = 0x1608C;           // f32: added to the torque curve while boosting
constexpr uint32_t boost_seconds = 0x16090;         // f32 word: boostTime of a started boost
constexpr uint32_t airborne_damping = 0x16094;      // f32: fraction of worldVelocity a contact takes
constexpr uint32_t throttle_timer_speed = 0x16098;  // f32: faster cars reset the owner's throttle timer
constexpr uint32_t chance_sound_request = 0x160A0;  // u32: set asks the chance sound to play once
constexpr uint32_t crash_sound_hold = 0x160A8;      // u8: frames before another collision sound
// Ground contacts, the normal-force solver, aero and assist, handling, steering spin,
// toppling objects and the random cue.
constexpr uint32_t bypass_least_cosine = 0x15F58;      // f32: least cosine of body up and ground normal to bypass
constexpr uint32_t rolling_slip_dead_band = 0x15F5C;   // f32: |slip| up to it takes no rolling resistance
constexpr uint32_t yaw_flag_least_speed = 0x15F60;     // f32: least |forward velocity| for the yaw flag
constexpr uint32_t axle_model_least_det = 0x15F78;     // f64: least |det| of the two-axle model
constexpr uint32_t drag_scale_factor = 0x15F90;        // f32
constexpr uint32_t lift_add_on_state_2 = 0x15F94;      // f32: lift add-on while the game state is 2
constexpr uint32_t lift_speed_factor = 0x15F98;        // f32: times the speed squared
constexpr uint32_t travel_least_vertical = 0x15F9C;    // f32: least |v.z| for a travel angle
constexpr uint32_t travel_band_high = 0x15FA0;         // f64: speeds strictly inside the band are not divided by
constexpr uint32_t travel_band_low = 0x15FA8;          // f64
constexpr uint32_t travel_angle_factor = 0x15FB0;      // f32: radians to the angle tested against 45 and 60
constexpr uint32_t roll_damping_switch = 0x15FB4;      // f32: |roll| up to it damps the roll ten times
constexpr uint32_t topple_final_angle = 0x16070;       // f32 H: a toppling node stops there
constexpr uint32_t random_cue_factor = 0x1607C;        // f32: times the volume scale of the random cue
constexpr uint32_t assist_acceleration = 0x16080;      // f32
constexpr uint32_t assist_speed_limit = 0x16084;       // f32
constexpr uint32_t assist_window = 0x16088;            // f32: the level stays active this far below boost_seconds
constexpr uint32_t blend_scale = 0x1609C;              // f32: S of handling mode 0
constexpr uint32_t random_cue_request = 0x160A4;       // u32: set asks the random cue to play once
constexpr uint32_t topple_count = 0x160AC;             // s16: listed toppling nodes, 0..8
constexpr uint32_t impact_factor_state_2 = 0x15B74;    // f32: the wreck threshold factor in game state 2
constexpr uint32_t model_handling = 0x15BAC;           // f32 from here to 0x15D00: the models' handling values
constexpr uint32_t blend_target_ratio = 0x15D04;       // f32: over the base final drive, the blend's full factor
constexpr uint32_t blend_target_grip = 0x15D08;        // f32
constexpr uint32_t blend_target_brake = 0x15D0C;       // f32
constexpr uint32_t blend_target_steer = 0x15D10;       // f32
constexpr uint32_t blend_target_drive = 0x15D14;       // f32
constexpr uint32_t blend_target_lift_base = 0x15D18;   // f32
constexpr uint32_t blend_target_lift_add_on = 0x15D1C; // f32
constexpr uint32_t steer_spin_constants = 0x15D98;     // f32 K1..K8 of the steering spin
constexpr uint32_t code_end = 0x160B0;

// Initialised data.
constexpr uint32_t default_params = 0x160B0;          // CarParams (432 bytes) copied into every car
constexpr uint32_t tilt_curve = 0x16260;              // grph curve of the tilt test, over the speed
constexpr uint32_t steer_limit_curve = 0x163A8;       // grph curve: steering limit, selector non-zero
constexpr uint32_t steer_limit_curve_plain = 0x1644C; // grph curve: steering limit, selector 0
constexpr uint32_t steer_speed_curve = 0x16304;       // grph curve: steering speed by speed
constexpr uint32_t friction_shaping_curve = 0x164F0;  // grph curve: friction-circle factor
constexpr uint32_t front_grip_curve = 0x16594;        // grph curve: front grip by speed
constexpr uint32_t rear_grip_curve = 0x16638;         // grph curve: rear grip by speed
constexpr uint32_t steer_response_curve = 0x166DC;    // grph curve: steering response by input
constexpr uint32_t side_force_curve = 0x16780;        // grph curve: side force by drift angle
constexpr uint32_t torque_curve = 0x16824;            // grph curve B: drive by engine speed
constexpr uint32_t drag_curve = 0x168C8;              // grph curve A: drive off throttle, by target speed
constexpr uint32_t drive_speed_curve = 0x1696C;       // grph curve C: drive factor by speed
constexpr uint32_t human_contact_pass = 0x16A10;      // u16: the contact solver's car-to-car pass request
constexpr uint32_t guard_contact_pass = 0x16A14;      // u16: the velocity guard's pass request
constexpr uint32_t levelling_initial_a = 0x16A44;     // f32[4]: A of wheels not in the contact list
constexpr uint32_t levelling_initial_b = 0x16A54;     // f32[4]: B of them
constexpr uint32_t car_module = 0x16A84;              // u32: cara's table, refreshed by the motion step
constexpr uint32_t player_module = 0x16A88;           // u32: plyr's table, refreshed by the motion step
constexpr uint32_t debris_parameters = 0x16A64;       // 12 bytes handed to the debris of a wreck
constexpr uint32_t water_sound = 0x16A90;             // sound handle (8 bytes) of the water entry
constexpr uint32_t wreck_sound = 0x16AA8;             // sound handle of the wreck
constexpr uint32_t boost_sound = 0x16AB0;             // sound handle of the boost
constexpr uint32_t corner_points = 0x16AC0;           // f32[6]: two corners of the default block
constexpr uint32_t centred_corner_points = 0x16AD8;   // f32[6]: the same less its centre offset
constexpr uint32_t stopped_emitter = 0x16AF0;         // u8: emitter the shutdown stops; the chance sound's channel
constexpr uint32_t second_emitter = 0x16AF1;          // u8: another, 255 = none; the wreck's end stops it
constexpr uint32_t pivots = 0x16AF8;                  // s32[4]: the normal-force solver's LU pivots
constexpr uint32_t data_end = 0x16B00;

// Zero-initialised data.
constexpr uint32_t contact_matrix = 0x16B08;   // u32: four row pointers, each to four floats
constexpr uint32_t contact_impulses = 0x16B0C; // u32: four floats
constexpr uint32_t first_car = 0x16B10;        // u32: the first CarMotion created
constexpr uint32_t topple_keys = 0x16B18;      // u32[8]: bits 0-23 terrain object, 24-31 node
constexpr uint32_t topple_speeds = 0x16B38;    // f32[8]: angular speed w
constexpr uint32_t topple_angles = 0x16B58;    // f32[8]: angle turned so far h
constexpr uint32_t coupling_t1 = 0x16B78;      // f32[4][4] C1: normal acceleration per unit force along t1
constexpr uint32_t coupling_t2 = 0x16BB8;      // f32[4][4] C2: ... along t2
constexpr uint32_t topple_capacity = 8;
constexpr uint32_t bss_end = 0x16BF8;
constexpr uint32_t bss_bytes = bss_end - data_end;

// The respawn, the collision callbacks, the debug drawing and the step hooks.
constexpr uint32_t respawn_launch_speed = 0x15D78; // f32: a respawned car's launch speed
constexpr uint32_t gauge_length_a = 0x15E20;       // f32: times the normal force, the first strip's length
constexpr uint32_t gauge_width_a = 0x15E24;        // f32
constexpr uint32_t gauge_length_b = 0x15E28;       // f32: times the first friction force
constexpr uint32_t gauge_width_b = 0x15E2C;        // f32
constexpr uint32_t gauge_length_c = 0x15E30;       // f32: times the second friction force
constexpr uint32_t gauge_width_c = 0x15E34;        // f32
constexpr uint32_t crash_mark_impact = 0x15F18;    // f32: times the crash threshold a, the speed that marks a crash
constexpr uint32_t wreck_impact = 0x15F1C;         // f32: times the crash threshold b, the speed that wrecks
constexpr uint32_t level_least_length = 0x15F20;   // f32: least horizontal length of the tilt's row 1
constexpr uint32_t level_pitch_down = 0x15F24;     // f32: the pitch below it when row 1 z is negative
constexpr uint32_t level_pitch_up = 0x15F28;       // f32: ... when it is not
constexpr uint32_t level_band_upper = 0x15F30;     // f64: angles strictly inside the band count as level
constexpr uint32_t level_band_lower = 0x15F38;     // f64
constexpr uint32_t debug_extra_switch = 0x16AB8;   // u32: non-zero runs the second debug drawer

// The dynamics contact step, the presentation push, track object impacts and the debug
// displays.
constexpr uint32_t arrow_vertical_limit = 0x15E38;   // f64: a steeper arrow takes its side axis from x
constexpr uint32_t arrow_scale = 0x15E40;            // f32
constexpr uint32_t arrow_gauge_limit = 0x15E44;      // f32
constexpr uint32_t probe_scale = 0x15E48;            // f32
constexpr uint32_t probe_angle_factor = 0x15E4C;     // f32: times the probe's angle to its reference
constexpr uint32_t probe_gauge_limit = 0x15E50;      // f32
constexpr uint32_t wheel_display_scale = 0x15E54;    // f32
constexpr uint32_t obstacle_probe_height = 0x15FB8;  // f32: added to the z of an obstacle's probe points
constexpr uint32_t least_wheel_normal_z = 0x15FBC;   // f32: a steeper hit gives the wheel no ground
constexpr uint32_t square_limit = 0x15FC0;           // f64: the pose's rows are square below it ...
constexpr uint32_t square_lower_forward = 0x15FC8;   // f64: ... and above this (rows 2 and 1)
constexpr uint32_t square_lower_side = 0x15FD0;      // f64: ... or this (rows 2 and 0)
constexpr uint32_t steering_gauge_backing = 0x16060; // f32: red and green of the backing strip
constexpr uint32_t object_lift = 0x16068;            // f32: a re-aimed object's aim above the ground found
constexpr uint32_t hit_volume = 0x1606C;             // f32: times the approach speed
constexpr uint32_t touch_volume = 0x16074;           // f32: times the approach speed
constexpr uint32_t probe_vector = 0x16A18;           // f32[3]: the debug probe, car axes
constexpr uint32_t probe_reference = 0x16A24;        // f32[3]: the direction its angle is measured from
constexpr uint32_t initial_faces = 0x16A38;          // s16[2]: MODL's face outputs before an object's test
constexpr uint32_t initial_fractions = 0x16A3C;      // f32[2]: its fraction outputs
constexpr uint32_t hit_sound = 0x16A98;              // sound handle of a hit track object
constexpr uint32_t touch_sound = 0x16AA0;            // sound handle of a touched track object

// The dynamics callbacks: the overlap callbacks' race-progress windows of track 8, the body
// contact recorder's feedback and crash factors, the contact solver's limits and the ground
// settle's initial floor flags.
constexpr uint32_t solid_window_1_low = 0x15EC4;    // f32: the first window ends at 4960.0
constexpr uint32_t solid_window_2_low = 0x15EC8;    // f32
constexpr uint32_t solid_window_2_high = 0x15ECC;   // f32
constexpr uint32_t solid_window_3_low = 0x15ED0;    // f32
constexpr uint32_t solid_window_3_high = 0x15ED4;   // f32
constexpr uint32_t contact_rumble_factor = 0x15F08; // f32: rumble strength per unit of approach speed
constexpr uint32_t crash_check_factor = 0x15F0C;    // f32: times crash threshold a, the speed that checks a crash
constexpr uint32_t crash_scale = 0x15F10;           // f32: of crash thresholds b and c
constexpr uint32_t object_crash_limit = 0x15F14;    // f32: an object's +0x3C below it can wreck the car
constexpr uint32_t settled_least_up = 0x15F40;      // f32: least cosine of body up and ground normal to settle
constexpr uint32_t least_determinant = 0x15F44;     // f32: smallest usable |det| of two contacts
constexpr uint32_t yaw_lock_least_forward = 0x15F48; // f32: least contact 0 vector along body y for the yaw lock
constexpr uint32_t yaw_lock_most_up = 0x15F4C;       // f32: the contact 0 vector's z stays below it
constexpr uint32_t settle_floor_flags = 0x16A30;     // u16[4]: per wheel, 1 takes the extension step
} // namespace state

// The export list, 22 slots as the game has them. Slots of routines still to be translated
// stay empty (a call through one ends in the runtime's missing-function report).
#define CAR_MOTION_EXPORTS(slot, cell)                                                                                \
    slot(shutdown, motn_shutdown) slot(create_car, motn_createCar) slot(set_up_vehicle, motn_setModelHandling)        \
        slot(blend_handling, motn_blendHandling) slot(place_car, motn_placeCar) slot(set_speed, motn_setForwardSpeed) \
            slot(copy_car, motn_copyCar) slot(step_car, motn_stepCar) slot(copy_transform, motn_copyTransform)        \
                slot(update_wheels, motn_updateWheels) slot(wheel_contact_velocity, motn_wheelContactVelocity)        \
                    slot(wheel_point_velocity, motn_wheelPointVelocity) slot(empty_operation, motn_noopExport12)      \
                        slot(draw_debug_overlay, motn_drawDebugOverlay)                                               \
                            slot(clamp_velocity_change, motn_clampVelocityChange) slot(wreck_car, motn_wreckCar)      \
                                slot(debug_gauges, motn_drawSteeringGauges)                                           \
        slot(export_17, motn_noopExport17) slot(start_boost, motn_startBoost)                                         \
            slot(step_vehicles, motn_stepToppledObjects) slot(steer_limit, motn_steerLimit)                           \
                slot(motion_state, motn_motionState)
KIT_MODULE_EXPORTS_WITH_CELLS(CAR_MOTION_EXPORTS)

/// The callbacks the registration installs on the car's dynamics objects.
namespace dynamics_callbacks {
/// Collider callbacks 2 to 5 (udyn export 68), in the order they are installed.
constexpr uint32_t collider_callbacks[4] = {motn_recordBodyContact_offset, motn_filterCarHit_offset,
                                            motn_probePointOverlap_offset, motn_onCarCrossing_offset};
constexpr uint32_t collider_callback_slots[4] = {2, 3, 4, 5};
/// Body callbacks (udyn export 40) and their slots, in the order they are installed.
constexpr uint32_t body_callbacks[7] = {
    motn_carStepEndHook_offset, motn_solveCarContacts_offset, motn_carBlockedHook_offset,    motn_bodyOverlap_offset,
    motn_settleOnMove_offset,   motn_settleOnContacts_offset, motn_onCarContactUpdate_offset};
constexpr uint32_t body_callback_slots[7] = {1, 2, 3, 7, 9, 6, 8};
} // namespace dynamics_callbacks

/// The modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t emitters = slot_word(7);           // EMIT
constexpr uint32_t float_matrices = slot_word(9);     // FMTX
constexpr uint32_t vectors = slot_word(11);           // FVEC
constexpr uint32_t terrain = slot_word(17);           // TERR
constexpr uint32_t texture_binding = slot_word(18);   // TEXT
constexpr uint32_t scalar_math = slot_word(21);       // MATH
constexpr uint32_t dynamics = slot_word(31);          // udyn
constexpr uint32_t curves = slot_word(36);            // grph
constexpr uint32_t collision_queries = slot_word(37); // isct
constexpr uint32_t utility = 0x80025C80u;             // misc
constexpr uint32_t scene = 0x80025C84u;               // scen
constexpr uint32_t ai_drivers = 0x80025CACu;          // aimd, 0 when the race has none
constexpr uint32_t track_data = 0x80025CB0u;          // the current track's module, 0 when none
constexpr uint32_t display_objects = slot_word(5);    // DOBJ
constexpr uint32_t sound_manager = 0x80025C78u;       // sndm
constexpr uint32_t cameras = 0x80025C7Cu;             // camm
constexpr uint32_t debris = slot_word(52);            // piec
constexpr uint32_t splashes = 0x80025CC0u;            // spla
constexpr uint32_t car_audio = 0x80025CC4u;           // caud
constexpr uint32_t explosions = slot_word(62);        // expl
constexpr uint32_t battle = 0x80025CD8u;              // batl
// Those of the respawn, the collision callbacks and the debug drawing.
constexpr uint32_t font = slot_word(10);            // FONT
constexpr uint32_t models = slot_word(14);          // MODL
constexpr uint32_t knockable_objects = 0x80025CA4u; // smak
constexpr uint32_t rumble = 0x80025CE8u;            // rumb
// Those of the debug displays.
constexpr uint32_t geometry = slot_word(23);       // GEOM
constexpr uint32_t frame_vertices = slot_word(24); // DGEO
constexpr uint32_t render_state = slot_word(27);   // STAT
} // namespace neighbours

/// Main-data words it reads (the game globals record).
namespace globals {
constexpr uint32_t frame_step = main_segment::game_globals::record + main_segment::game_globals::frame_time;
constexpr uint32_t race_clock = main_segment::game_globals::record + main_segment::game_globals::game_clock;
constexpr uint32_t dynamics_container = main_segment::game_globals::record + main_segment::game_globals::dynamics_world;
/// s32: non-zero places cars without wheel probes; the history records while it is below 2.
constexpr uint32_t placement_mode = main_segment::game_globals::record + 0x0B0;
constexpr uint32_t top_speed_factor = main_segment::game_globals::record + main_segment::game_globals::top_speed_factor;
constexpr uint32_t input_scaling = main_segment::game_globals::record + main_segment::game_globals::input_scaling;
constexpr uint32_t current_track = main_segment::game_globals::record + main_segment::game_globals::current_track;
constexpr uint32_t race_phase = main_segment::game_globals::record + main_segment::game_globals::race_phase;
constexpr uint32_t current_game_state =
    main_segment::game_globals::record + main_segment::game_globals::current_game_state;
constexpr uint32_t yaw_boost_setting = 0x8002CC9Du; // u8: 1 and 2 scale the airborne yaw boost
/// Also: non-zero respawns a car from its history even with a track module.
constexpr uint32_t respawn_from_history = placement_mode;
constexpr uint32_t human_players = main_segment::game_globals::record + main_segment::game_globals::players;
constexpr int32_t battle_game_state = 6;
constexpr uint32_t handling_mode =
    front_end::selection::race_setup::sound_cheat; // u8 0..4: how the handling blend scales its input
} // namespace globals

/// CarMotion (0x1294 bytes), one per car.
namespace car {
constexpr uint32_t size = 0x1294;
constexpr uint32_t history = 0x000;              // 10 x HistoryEntry
constexpr uint32_t history_timer = 0x0F0;        // f32: seconds to the next entry
constexpr uint32_t history_index = 0x0F4;        // s32: newest entry 0..9
constexpr uint32_t history_mark = 0x0F8;         // s32: marked entry, -1 once overwritten
constexpr uint32_t track_progress = 0x100;       // the track module's progress record
constexpr uint32_t track_distance = 0x104;       // f32: in the progress record, the distance along the track
constexpr uint32_t track_lateral_offset = 0x108; // f32: in the progress record, the offset across the path
constexpr uint32_t engine_lagging = 0x110;       // u8
constexpr uint32_t blink_state = 0x111;          // u8: 0 off, 1 running, 2 start requested
constexpr uint32_t blink_time = 0x114;           // f32: seconds of blinking left
constexpr uint32_t auto_gearbox = 0x118;         // s32
constexpr uint32_t gear = 0x11C;                 // s16: 0 reverse, 1 neutral, 2 first, ...
constexpr uint32_t engine_rpm = 0x120;           // f32
constexpr uint32_t engine_drive = 0x124;         // f32
constexpr uint32_t wheels = 0x128;               // 4 x MotionWheel
constexpr uint32_t transform = 0x5E8;            // f32[4][4], row 3 the position
constexpr uint32_t position = 0x618;             // f32[3]: row 3 of transform
constexpr uint32_t height = 0x620;               // f32: the position's z
constexpr uint32_t levelling_matrix = 0x62C;     // f32[4][4]
constexpr uint32_t tilt_height = 0x664;          // f32: the levelling's height offset: its matrix's translation z
constexpr uint32_t odometer = 0x66C;             // f32: the player module adds the distance driven
constexpr uint32_t heading = 0x670;              // f32, radians
constexpr uint32_t second_angle = 0x674;         // f32, radians
constexpr uint32_t third_angle = 0x678;          // f32, radians
constexpr uint32_t tilt_change = 0x67C;          // f32: previous minus current second angle
constexpr uint32_t side_force_angle = 0x680;     // f32
constexpr uint32_t handbrake_yaw = 0x684;        // f32
constexpr uint32_t handbrake_count = 0x688;      // s32
constexpr uint32_t previous_accel_y = 0x68C;     // f32
constexpr uint32_t boost_time = 0x690;           // f32
constexpr uint32_t steer_angle = 0x694;          // f32, degrees; the ground contact code reads it as a yaw factor
constexpr uint32_t steer_rate = 0x698;           // f32
constexpr uint32_t steer_delta = 0x69C;          // f32; the ground contact code reads it as a yaw factor
constexpr uint32_t steer_cos = 0x6A0;            // f32
constexpr uint32_t steer_sin = 0x6A4;            // f32
constexpr uint32_t direction_sign = 0x6A8;       // f32: 1, -1 or 0 by the forward velocity's sign
constexpr uint32_t brake_force = 0x6AC;          // f32
constexpr uint32_t throttle_level = 0x6B0;       // f32
constexpr uint32_t drive_ratio = 0x6B4;          // f32
constexpr uint32_t rev_wobble = 0x6B8;           // f32
constexpr uint32_t yaw_flag = 0x6BC;             // u16: 0, 1 by the tyre yaw moment, 2 by the yaw rate
constexpr uint32_t contact_side = 0x6BE;         // u16
constexpr uint32_t tilted = 0x6C0;               // u16: set when the tilt test fires
constexpr uint32_t speed = 0x6C4;                // f32
constexpr uint32_t signed_speed = 0x6C8;         // f32: the speed the HUD shows, with its sign; the wheels' rpm A
constexpr uint32_t wheel_spin_b = 0x6CC;         // f32
constexpr uint32_t steer_input = 0x6D4;          // f32
constexpr uint32_t debug_forces = 0x6D8;         // s32
constexpr uint32_t side_ratio_limit = 0x6DC;     // f32
constexpr uint32_t shift_time = 0x6E0;           // f32
constexpr uint32_t slope_angle = 0x6E4;          // f32, degrees
constexpr uint32_t steep_angle = 0x6E8;          // f32, degrees
constexpr uint32_t crash_threshold_a = 0x6EC;    // f32
constexpr uint32_t crash_threshold_b = 0x6F0;    // f32
constexpr uint32_t crash_threshold_c = 0x6F4;    // f32
constexpr uint32_t wreck_stage = 0x6F8;          // u16
constexpr uint32_t car_contact_flag = 0x6FA;     // s16
constexpr uint32_t ride_height = 0x6FC;          // f32
constexpr uint32_t dynamics_ride_height = 0x700; // f32: dynamics parameter 10
constexpr uint32_t surface_grip = 0x704;         // f32
constexpr uint32_t params = 0x708;               // u32: CarParams
constexpr uint32_t state = 0x70C;                // u16: motion state
constexpr uint32_t water = 0x70E;                // u8: 0 dry, 1 shallow, 2 deep
constexpr uint32_t splash = 0x710;               // u32
constexpr uint32_t launch_speed = 0x714;         // f32
constexpr uint32_t wreck_timer = 0x718;          // f32
constexpr uint32_t probe_points = 0x71C;         // 13 x ProbePoint: 0..3 wheels, 4..11 corners, 12 centre
constexpr uint32_t box_floor = 0x874;            // f32
constexpr uint32_t zero_centre = 0x878;          // f32[3]
constexpr uint32_t probe_kinds = 0x888;          // u16[13]
constexpr uint32_t box = 0x8A4;                  // f32[6]
constexpr uint32_t bound_radius = 0x8BC;         // f32
constexpr uint32_t response_limit = 0x8C0;       // f32
constexpr uint32_t wall_cos_limit = 0x8C4;       // f32
constexpr uint32_t slope_ratio = 0x8C8;          // f32
constexpr uint32_t diagonal_cos_limit = 0x8CC;   // f32
constexpr uint32_t steep_cos_limit = 0x8D0;      // f32
constexpr uint32_t rebound_state = 0x8D4;        // u16
constexpr uint32_t rebound_wall_vector = 0x8D8;  // f32[3]
constexpr uint32_t wall_timer_front = 0x8E4;     // f32
constexpr uint32_t wall_normal_front = 0x8E8;    // f32[3]
constexpr uint32_t wall_timer_rear = 0x8F4;      // f32
constexpr uint32_t wall_normal_rear = 0x8F8;     // f32[3]
constexpr uint32_t wall_timer_side = 0x904;      // f32; above 0 it also forces the first normal-force solve
constexpr uint32_t probe_set = 0x908;            // u32: isct shape of the probe points
constexpr uint32_t collision_hits = 0x90C;       // u32: isct export 13 of the collision object
constexpr uint32_t collision_object = 0x910;     // u32: isct collider
constexpr uint32_t dynamics_collider = 0x914;    // u32: udyn collider ("body" of the motion code)
constexpr uint32_t dynamics_body = 0x918;        // u32: udyn body ("world" of the motion code)
constexpr uint32_t inverse_mass = 0x91C;         // f32
constexpr uint32_t zero_offset = 0x920;          // f32[3]
constexpr uint32_t inertia = 0x92C;              // f32[3]
constexpr uint32_t inverse_inertia = 0x938;      // f32[3]
constexpr uint32_t inverse_transform = 0x944;    // f32[4][4]
constexpr uint32_t body_velocity = 0x984;        // f32[3], y forward
constexpr uint32_t forward_velocity = 0x988;     // f32: body_velocity's y
constexpr uint32_t angular_velocity = 0x990;     // f32[3], z the yaw rate
constexpr uint32_t linear_accel = 0x99C;         // f32[3]
constexpr uint32_t linear_accel_base = 0x9A8;    // f32[3]
constexpr uint32_t angular_accel = 0x9C0;        // f32[3]
constexpr uint32_t angular_accel_base = 0x9CC;   // f32[3]
constexpr uint32_t world_velocity = 0x9D8;       // f32[3]
constexpr uint32_t ground_normal = 0x9E4;        // f32[3]
constexpr uint32_t ground_normal_body = 0x9F0;   // f32[3]
constexpr uint32_t ground_travel = 0x9FC;        // f32[3]: unit world travel within the ground plane
constexpr uint32_t ground_height = 0xA08;        // f32: height above the ground; aero's lift switch
constexpr uint32_t wheel_probe_offsets = 0xA0C;  // f32[3] x 4
constexpr uint32_t body_contact_count = 0xA3C;   // s16
constexpr uint32_t wall_contact_count = 0xA3E;   // s16
constexpr uint32_t body_contacts = 0xA40;        // 26 x 40 bytes
constexpr uint32_t crash_arm = 0xE50;            // s16
constexpr uint32_t point_contact_count = 0xE52;  // s16, -1 none
constexpr uint32_t point_contacts = 0xE54;       // 24-byte entries
constexpr uint32_t hold_request = 0x10C4;        // u16
constexpr uint32_t impact_normal = 0x10C8;       // f32[3]: of another body's last impact, in its frame
constexpr uint32_t impact_lever = 0x10D4;        // f32[3]: the impact's lever arm, in the other body's frame
constexpr uint32_t ground_wheel_count = 0x10E0;  // u16
constexpr uint32_t previous_ground_wheel_count = 0x10E2; // u16
constexpr uint32_t previous_ground_wheels = 0x10E4;      // u16[4]
constexpr uint32_t ground_wheels = 0x10EC;               // 4 x WheelEntry
constexpr uint32_t ground_wheel_flag = 0x112C;           // u16
constexpr uint32_t hold_state = 0x112E;                  // u16: 0, 1, 2; 3 keeps a resting car's velocity unprojected
constexpr uint32_t wheel_contact_count = 0x1130;         // u16
constexpr uint32_t wheel_contacts = 0x1134;              // 4 x WheelEntry
constexpr uint32_t wheel_centre = 0x1248;                // f32[3]
constexpr uint32_t wheel_centre_reach = 0x1254;          // f32
constexpr uint32_t probe_length = 0x1258;                // f32
constexpr uint32_t placement_word = 0x125C;              // u16: cleared by the placement
constexpr uint32_t spring_rate_cap = 0x1260;             // f32 c
constexpr uint32_t spring_frequency = 0x1264;            // f32 w
constexpr uint32_t spring_damping = 0x1268;              // f32 z
constexpr uint32_t owner = 0x126C;                       // u32: PlayerRecord
constexpr uint32_t step_position = 0x1270;               // f32[3]
constexpr uint32_t last_smash_id = 0x127C;               // u32
constexpr uint32_t drive_bonus = 0x1280;                 // f32
constexpr uint32_t held_at_rest = 0x1284;                // u16
constexpr uint32_t pushed_flag = 0x1286;                 // u16
constexpr uint32_t partial_contact_frames = 0x1288;      // u16
constexpr uint32_t countdown = 0x128C;                   // f32
constexpr uint32_t landing_counter = 0x1290;             // u16

constexpr uint32_t wheel_count = 4;
constexpr uint32_t probe_point_count = 13;
constexpr uint32_t body_contact_capacity = 26;
constexpr uint32_t history_entries = 10;
} // namespace car

/// HistoryEntry (24 bytes).
namespace history_entry {
constexpr uint32_t size = 24;
constexpr uint32_t position = 0x00; // f32[3]
constexpr uint32_t heading = 0x0C;  // f32
constexpr uint32_t speed = 0x10;    // f32
constexpr uint32_t clock = 0x14;    // f32: race clock
} // namespace history_entry

/// ProbePoint (28 bytes).
namespace probe_point {
constexpr uint32_t size = 28;
constexpr uint32_t a = 0x00;     // f32[3]
constexpr uint32_t b = 0x0C;     // f32[3]
constexpr uint32_t flags = 0x18; // u32
} // namespace probe_point

/// WheelEntry (16 bytes) of groundWheels and wheelContacts.
namespace wheel_entry {
constexpr uint32_t size = 16;
constexpr uint32_t wheel = 0x00;  // s32
constexpr uint32_t normal = 0x04; // f32[3]
} // namespace wheel_entry

/// A copy of one of the dynamics body's links (24 bytes) at CarMotion +0xE54, made by the
/// blocked-collision hook.
namespace link_copy {
constexpr uint32_t size = 0x18;
constexpr uint32_t element = 0x00;     // s32
constexpr uint32_t end_point = 0x04;   // u16
constexpr uint32_t normal = 0x08;      // f32[3]: of the link's hit
constexpr uint32_t party_class = 0x14; // s16: the classes below
constexpr uint32_t party_index = 0x16; // s16: player or AI driver index, -1 for another object
constexpr int16_t no_display_object = 0;
constexpr int16_t player_car = 1;
constexpr int16_t ai_car = 2;
constexpr int16_t other_object = 3;
} // namespace link_copy

/// MotionWheel (0x130 bytes), wheel k at CarMotion +0x128 + 0x130 k; 0, 1 front.
namespace wheel {
constexpr uint32_t size = 0x130;
constexpr uint32_t index = 0x00;            // u16
constexpr uint32_t off_ground = 0x02;       // u16: 0 while in wheelContacts
constexpr uint32_t contact_state = 0x04;    // u16
constexpr uint32_t touch_flag = 0x06;       // u16
constexpr uint32_t height = 0x08;           // f32: probe hit above the probe start
constexpr uint32_t force = 0x0C;            // f32[3]: along t1, along t2, normal
constexpr uint32_t normal_force = 0x14;     // f32
constexpr uint32_t traction = 0x18;         // f32
constexpr uint32_t drift_angle = 0x1C;      // f32
constexpr uint32_t grip = 0x20;             // f32
constexpr uint32_t drive_force = 0x24;      // f32
constexpr uint32_t side_force = 0x28;       // f32
constexpr uint32_t spring_rate = 0x2C;      // f32: rate of the spring deflection
constexpr uint32_t contact_arm = 0x30;      // f32[3]
constexpr uint32_t extension = 0x38;        // f32
constexpr uint32_t contact_velocity = 0x3C; // f32[3]
constexpr uint32_t second_height = 0x48;    // f32
constexpr uint32_t world_point = 0x4C;      // f32[3]: the contact point at full extension, world
constexpr uint32_t force_to_body = 0x58;    // f32[3][3]: tangents t1, t2 and the normal n, body axes
constexpr uint32_t tangent_1 = 0x58;        // f32[3]
constexpr uint32_t tangent_2 = 0x64;        // f32[3]
constexpr uint32_t contact_normal = 0x70;   // f32[3]
constexpr uint32_t heading_axes = 0x7C;     // f32[3] x 2
constexpr uint32_t force_to_torque = 0x94;  // f32[3][3]: r x t1, r x t2, r x n
constexpr uint32_t arm_cross_t1 = 0x94;     // f32[3]
constexpr uint32_t arm_cross_t2 = 0xA0;     // f32[3]
constexpr uint32_t arm_cross_normal = 0xAC; // f32[3]
constexpr uint32_t probe_low = 0xB8;        // f32[3]
constexpr uint32_t probe_high = 0xC4;       // f32[3]
constexpr uint32_t set_up = 0xD0;           // u32: 1 after the set-up
constexpr uint32_t hit = 0xD4;              // isct hit record
constexpr uint32_t hit_kind = 0xDC;         // s32
constexpr uint32_t hit_face = 0xE0;         // s32
constexpr uint32_t hit_fraction = 0x100;    // f32
constexpr uint32_t hit_normal = 0x108;      // f32[3]
constexpr uint32_t surface_kind = 0x12C;    // u16
} // namespace wheel

/// CarParams (432 bytes), one copy per car.
namespace params {
constexpr uint32_t size = 432;
constexpr uint32_t front_half_track = 0x00;
constexpr uint32_t rear_half_track = 0x04;
constexpr uint32_t front_axle = 0x08;
constexpr uint32_t rear_axle = 0x0C;
constexpr uint32_t rest_offset = 0x10;
constexpr uint32_t wheel_radius = 0x14;
constexpr uint32_t mass = 0x18;
constexpr uint32_t inertia_factors = 0x1C; // f32[3]
constexpr uint32_t spring = 0x64;
constexpr uint32_t damping = 0x68;
constexpr uint32_t travel_negative = 0x6C;
constexpr uint32_t travel_positive = 0x70;
constexpr uint32_t dynamics_mass = 0x84;
constexpr uint32_t dynamics_inertia = 0x88; // f32[3]
constexpr uint32_t collider_param_1 = 0x94; // u32
constexpr uint32_t collider_param_2 = 0x98; // u32
constexpr uint32_t response_factor = 0x9C;
constexpr uint32_t scrape_drag = 0xA0;
constexpr uint32_t corner_front = 0xA4;  // f32[3]
constexpr uint32_t corner_b0 = 0xB0;     // f32[3]
constexpr uint32_t corner_bc = 0xBC;     // f32[3]
constexpr uint32_t corner_c8 = 0xC8;     // f32[3]
constexpr uint32_t centre_offset = 0xD4; // f32[3]
constexpr uint32_t front_grip = 0xE0;
constexpr uint32_t rear_grip = 0xE4;
constexpr uint32_t tilt_margin = 0xEC;
constexpr uint32_t handbrake_turn = 0xF0; // yaw gain of the handbrake turn
constexpr uint32_t air_yaw_boost = 0xF4;  // yaw-rate factor of the airborne boost
constexpr uint32_t steer_scale = 0x100;
constexpr uint32_t steer_speed = 0x104;
constexpr uint32_t steer_return = 0x108; // rate factor back towards the centre
constexpr uint32_t rolling_base = 0x11C;
constexpr uint32_t rolling_surface = 0x120;
constexpr uint32_t rolling_resistance = 0x124; // times the load, off the drive force
constexpr uint32_t brake_rise = 0x128;         // brake force gained per second
constexpr uint32_t brake_strength = 0x12C;     // brake force limit
constexpr uint32_t idle_rpm = 0x130;
constexpr uint32_t max_rpm = 0x134; // also element 0 of the down-shift speeds
constexpr uint32_t rpm_rate = 0x13C;
constexpr uint32_t throttle_rise = 0x150;
constexpr uint32_t throttle_fall = 0x154;
constexpr uint32_t drive_factor = 0x158;
constexpr uint32_t coast_factor = 0x15C;
constexpr uint32_t assist_start = 0x160;
constexpr uint32_t assist_gain = 0x164;
constexpr uint32_t last_upshift_gear = 0x168; // s32
constexpr uint32_t upshift_rpm = 0x138;
constexpr uint32_t downshift_speeds = 0x140; // f32[4], made at creation
constexpr uint32_t gear_ratios = 0x16C;      // f32[7]
constexpr uint32_t final_drive = 0x188;
// Aero, assist and the ground contacts.
constexpr uint32_t drag_y = 0x28;
constexpr uint32_t lift = 0x2C;
constexpr uint32_t drag_z_down = 0x30; // for v.z at or below 0
constexpr uint32_t drag_z_up = 0x34;
constexpr uint32_t drag_x = 0x38;
constexpr uint32_t lift_base = 0x3C;
constexpr uint32_t lift_add_on = 0x40;
constexpr uint32_t drag_scale = 0x44;
constexpr uint32_t yaw_damping_held = 0x58; // airborne, with the handbrake count set
constexpr uint32_t pitch_alignment = 0x5C;
constexpr uint32_t bypass_speed = 0x60;
constexpr uint32_t roll_damping = 0x74;
constexpr uint32_t pitch_damping = 0x78;
constexpr uint32_t yaw_damping_air = 0x7C;
constexpr uint32_t yaw_damping = 0x80;
// The handling values of a model and the base copies the blend starts from.
constexpr uint32_t base_final_drive = 0x18C;
constexpr uint32_t base_front_grip = 0x190;
constexpr uint32_t base_rear_grip = 0x194;
constexpr uint32_t base_brake_strength = 0x198;
constexpr uint32_t base_steer_scale = 0x19C;
constexpr uint32_t base_drive_factor = 0x1A0;
constexpr uint32_t base_drag_scale = 0x1A4;
constexpr uint32_t base_lift_base = 0x1A8;
constexpr uint32_t base_lift_add_on = 0x1AC;
} // namespace params

/// PlayerRecord fields the motion module reads (the player module owns the record).
namespace owner {
constexpr uint32_t car_motion = 0x00;       // u32
constexpr uint32_t car_object = 0x04;       // u32: the car module's record
constexpr uint32_t camera = 0x0C;           // u32: its first halfword is the camera number
constexpr uint32_t object_set = 0x18;       // u32: the queries' object-set handle
constexpr uint32_t collision_number = 0x64; // s32: also the terrain number of the car
// Read by the motion step and what it drives.
constexpr uint32_t car_audio = 0x08;      // u32: the car-audio object
constexpr uint32_t port = 0x14;           // s32: controller port
constexpr uint32_t step_hold = 0x1C;      // u8: non-zero holds a resting car
constexpr uint32_t knocked_out = 0x1D;    // u8
constexpr uint32_t flip_time = 0x38;      // f32
constexpr uint32_t side_frames = 0x3C;    // u16
constexpr uint32_t throttle_timer = 0x48; // f32: seconds throttling below the speed limit
constexpr uint32_t hold_car = 0x58;       // u32: non-zero brakes harder
} // namespace owner

/// BodyContact (40 bytes), the entries at CarMotion +0xA40.
namespace body_contact {
constexpr uint32_t size = 40;
constexpr uint32_t kind = 0x00;      // s16: 4, 5 front corners, 6, 7 rear corners, 8..11 body
constexpr uint32_t id = 0x02;        // u16: the contact's id
constexpr uint32_t party = 0x04;     // s32: the other party's class
constexpr uint32_t vector = 0x08;    // f32[3]: contact normal
constexpr uint32_t car_class = 0x20; // u16: 1 human, 2 computer-driven, 3 neither
constexpr uint32_t car_index = 0x22; // s16: player or AI driver index, -1 none
constexpr uint32_t impact = 0x24;    // f32: the rest test needs entry 0's below 10.0
} // namespace body_contact

/// PointContact (24 bytes), the entries at CarMotion +0xE54.
namespace point_contact {
constexpr uint32_t size = 24;
constexpr uint32_t point = 0x08; // f32[3]
constexpr uint32_t kind = 0x14;  // u16: 0 and 3 support the car
} // namespace point_contact

/// The car module's record, the fields the levelling reads.
namespace car_object {
constexpr uint32_t pitch_rate = 0x424;      // f32
constexpr uint32_t roll_rate = 0x428;       // f32
constexpr uint32_t height_rate = 0x42C;     // f32
constexpr uint32_t drop_scale_down = 0x454; // f32: second-height scale of an extended wheel
constexpr uint32_t drop_scale_up = 0x458;   // f32: ... of any other
} // namespace car_object

/// The contact record the car contact filter receives.
namespace contact {
constexpr uint32_t response = 10; // u16: 0 drops the contact
} // namespace contact

/// The vehicle record, the fields other modules read.
namespace vehicle {
constexpr uint32_t track_distance = 0x104; // f32: distance along the course
constexpr uint32_t wheels = 0x128;         // four wheel records
constexpr uint32_t wheel_bytes = 0x130;
constexpr uint32_t wheel_count = 4;
constexpr uint32_t wheel_contact = 0xE0;     // u32, in a wheel: low 24 bits the display object it touches
constexpr uint32_t wheel_contact_x = 0xE8;   // f32, in a wheel
constexpr uint32_t wheel_contact_y = 0xEC;   // f32, in a wheel
constexpr uint32_t boarding_barred = 0x70C;  // s16: non-zero while the car may not board a platform
constexpr uint32_t collision_object = 0x910; // u32: the car's 'isct' collider
constexpr uint32_t platform_lift = 0x1258;   // f32: raised by 4.0 while the car stands on a platform
} // namespace vehicle

} // namespace game::vehicle::car_motion
