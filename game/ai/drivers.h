#pragma once
// aimd, the AI drivers: up to seven computer-driven cars that follow the track data,
// choose a line and a speed, steer with a light single-track model of their own and are
// held on the road surface, and the race order of every racer, AI and human, with the
// results it gives. The race (or the attract mode) acquires it and keeps its export
// table in qzModuleSlots word 53; everything else reaches it through that word.
//
// Where the routines live:
//   drivers_module.cpp        entry, shutdown
//   drivers_setup.cpp         the race set-up, the two axis rebuilds
//   drivers_frame.cpp         the per-frame update, its sensing and driving passes
//   drivers_path.cpp          look-ahead target, steering behaviours, steering
//   drivers_driving_model.cpp the single-track model, engine force, wheel grip
//   drivers_ground.cpp        orientation, track position and ground follow
//   drivers_race_order.cpp    the race order and the results table
//   drivers_control.cpp       the control and query exports, the stop at the finish
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define AI_DRIVER_ROUTINES(routine)                                            \
    routine(aimd_createBody, 0x019Cu)              /* func_aimd_0040019C */    \
        routine(aimd_pushStateToBody, 0x089Cu)     /* func_aimd_0040089C */    \
        routine(aimd_bodyVelocityCallback, 0x0A24u) /* func_aimd_00400A24 */   \
        routine(aimd_entry, 0x0BBCu)               /* func_aimd_00400BBC */    \
        routine(aimd_shutdown, 0x0E38u)            /* func_aimd_00400E38 */    \
        routine(aimd_orientToAxisX, 0x0E40u)       /* func_aimd_00400E40 */    \
        routine(aimd_orientToForward, 0x0F18u)     /* func_aimd_00400F18 */    \
        routine(aimd_initDrivers, 0x0FF0u)         /* func_aimd_00400FF0 */    \
        routine(aimd_emptyExport2, 0x179Cu)        /* func_aimd_0040179C */    \
        routine(aimd_steerToTarget, 0x17A4u)       /* func_aimd_004017A4 */    \
        routine(aimd_chooseTargetSpeed, 0x19ECu)   /* func_aimd_004019EC */    \
        routine(aimd_updateThrottle, 0x1C84u)      /* func_aimd_00401C84 */    \
        routine(aimd_applyBehaviour, 0x1EF0u)      /* func_aimd_00401EF0 */    \
        routine(aimd_avoidNeighbour, 0x2028u)      /* func_aimd_00402028 */    \
        routine(aimd_emptyRoutine, 0x21D8u)        /* func_aimd_004021D8 */    \
        routine(aimd_blockFollower, 0x21E0u)       /* func_aimd_004021E0 */    \
        routine(aimd_lookAheadTarget, 0x22A4u)     /* func_aimd_004022A4 */    \
        routine(aimd_paceFarDriver, 0x2858u)       /* func_aimd_00402858 */    \
        routine(aimd_planPath, 0x2974u)            /* func_aimd_00402974 */    \
        routine(aimd_checkNearHuman, 0x2A10u)      /* func_aimd_00402A10 */    \
        routine(aimd_checkVisible, 0x2AE0u)        /* func_aimd_00402AE0 */    \
        routine(aimd_surfaceEffects, 0x2C2Cu)      /* func_aimd_00402C2C */    \
        routine(aimd_respawnDriver, 0x2E4Cu)       /* func_aimd_00402E4C */    \
        routine(aimd_explodeDriver, 0x30BCu)       /* func_aimd_004030BC */    \
        routine(aimd_senseDriver, 0x3288u)         /* func_aimd_00403288 */    \
        routine(aimd_hitTrackEdge, 0x3448u)        /* func_aimd_00403448 */    \
        routine(aimd_moveFarDriver, 0x37B4u)       /* func_aimd_004037B4 */    \
        routine(aimd_driveDriver, 0x3994u)         /* func_aimd_00403994 */    \
        routine(aimd_update, 0x3C80u)              /* func_aimd_00403C80 */    \
        routine(aimd_noOperation, 0x3F44u)         /* func_aimd_00403F44 */    \
        routine(aimd_noOperationWithWord, 0x3F4Cu) /* func_aimd_00403F4C */    \
        routine(aimd_cycleCamera, 0x3F54u)         /* func_aimd_00403F54 */    \
        routine(aimd_driveSelected, 0x4064u)       /* func_aimd_00404064 */    \
        routine(aimd_getSelectedSpeed, 0x4150u)    /* func_aimd_00404150 */    \
        routine(aimd_contactEffects, 0x4194u)      /* func_aimd_00404194 */    \
        routine(aimd_stopDriver, 0x428Cu)          /* func_aimd_0040428C */    \
        routine(aimd_checkAiContacts, 0x42A4u)     /* func_aimd_004042A4 */    \
        routine(aimd_checkHumanContact, 0x44F0u)   /* func_aimd_004044F0 */    \
        routine(aimd_boxTouches, 0x462Cu)          /* func_aimd_0040462C */    \
        routine(aimd_carsOverlap, 0x48BCu)         /* func_aimd_004048BC */    \
        routine(aimd_uncalledRoutineA, 0x4904u)    /* func_aimd_00404904 */    \
        routine(aimd_resolveAiContact, 0x490Cu)    /* func_aimd_0040490C */    \
        routine(aimd_uncalledRoutineB, 0x4DE8u)    /* func_aimd_00404DE8 */    \
        routine(aimd_bodyContactCallback, 0x4DF0u) /* func_aimd_00404DF0 */    \
        routine(aimd_bodyStepCallback, 0x4E10u)    /* func_aimd_00404E10 */    \
        routine(aimd_syncFromDynamics, 0x51A4u)    /* func_aimd_004051A4 */    \
        routine(aimd_notifyCarObjects, 0x5324u)    /* func_aimd_00405324 */    \
        routine(aimd_feedCarObject, 0x53A8u)       /* func_aimd_004053A8 */    \
        routine(aimd_updateCarObject, 0x5754u)     /* func_aimd_00405754 */    \
        routine(aimd_updateEngineSound, 0x57C0u)   /* func_aimd_004057C0 */    \
        routine(aimd_addRacer, 0x5AC4u)            /* func_aimd_00405AC4 */    \
        routine(aimd_updateRacer, 0x5B4Cu)         /* func_aimd_00405B4C */    \
        routine(aimd_unlinkRacer, 0x5C8Cu)         /* func_aimd_00405C8C */    \
        routine(aimd_linkRacer, 0x5D18u)           /* func_aimd_00405D18 */    \
        routine(aimd_setBlendColour, 0x5D50u)      /* func_aimd_00405D50 */    \
        routine(aimd_findDriverById, 0x5E88u)      /* func_aimd_00405E88 */    \
        routine(aimd_bumpHumans, 0x5EF4u)          /* func_aimd_00405EF4 */    \
        routine(aimd_racePosition, 0x6120u)        /* func_aimd_00406120 */    \
        routine(aimd_sortFinishers, 0x617Cu)       /* func_aimd_0040617C */    \
        routine(aimd_findBestHuman, 0x63B4u)       /* func_aimd_004063B4 */    \
        routine(aimd_followGround, 0x6400u)        /* func_aimd_00406400 */    \
        routine(aimd_afterMove, 0x68A8u)           /* func_aimd_004068A8 */    \
        routine(aimd_integrateOrientation, 0x69CCu) /* func_aimd_004069CC */   \
        routine(aimd_updateWheelGrip, 0x6D84u)     /* func_aimd_00406D84 */    \
        routine(aimd_stepDrivingModel, 0x7054u)    /* func_aimd_00407054 */    \
        routine(aimd_leaderNode, 0x7564u)          /* func_aimd_00407564 */    \
        routine(aimd_suspendBodyCallbacks, 0x7570u) /* func_aimd_00407570 */   \
        routine(aimd_countRacers, 0x757Cu)         /* func_aimd_0040757C */    \
        routine(aimd_engineForce, 0x75B8u)         /* func_aimd_004075B8 */    \
        routine(aimd_setBehaviourWord, 0x7718u)    /* func_aimd_00407718 */    \
        routine(aimd_getDriverObject, 0x7724u)     /* func_aimd_00407724 */
KIT_DECLARE_ROUTINES(AI_DRIVER_ROUTINES)

namespace game::ai::drivers {

KIT_MODULE_ROUTINES(routines, AI_DRIVER_ROUTINES)
/// The code; the read-only constants continue the code section from here, as the game's do.
constexpr uint32_t code_bytes = 0x77A0;

extern const kit::GuestModule module;
/// The player, car and car-motion modules, acquired by the entry into their cells.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as image offsets: constants to 0x7E48 (with the image), the
/// initialised state and tuning to 0x7FC0, then the zero-initialised data to 0x8EB0.
namespace state {
// Texts: the names of the five profiling sections.
constexpr uint32_t profile_names[] = {0x77AC, 0x77B8, 0x77C0, 0x77CC, 0x77DC};
constexpr uint32_t body_size = 0x77F0;             // f32: all three components of the body's size vector
constexpr uint32_t body_vector = 0x77F4;           // f32[3]: the body's second vector
constexpr uint32_t top_speed_factor = 0x7800;      // f32: profile speed x difficulty scale to top speed
constexpr uint32_t reverse_half_turn = 0x7804;     // f32: added to the target angle while reversing
constexpr uint32_t outside_steering_gain = 0x7808; // f32
constexpr uint32_t sliding_target_factor = 0x780C; // f32: target factor while the grip-loss timer runs
constexpr uint32_t behaviour_target_speed = 0x7810; // f32: target while the behaviour word is set
constexpr uint32_t least_queued_speed = 0x7814;    // f32: a slower car ahead is passed, not queued behind
constexpr uint32_t slide_least_speed = 0x7818;     // f32
constexpr uint32_t slide_ratio_limit = 0x781C;     // f32
constexpr uint32_t sideways_gravity_gain = 0x7820; // f32
constexpr uint32_t slope_gravity_gain = 0x7824;    // f32
constexpr uint32_t brake_light_hold = 0x7828;      // f32: seconds
constexpr uint32_t behaviour_one_gain = 0x782C;    // f32: weight gain of the neighbour avoidance
constexpr uint32_t behaviour_three_gain = 0x7830;  // f32: weight gain of the follower block
constexpr uint32_t fraction_scale = 0x7834;        // f32: a TrackPos fraction per segment length
constexpr uint32_t road_edge_margin = 0x7838;      // f32
constexpr uint32_t least_look_ahead_speed = 0x783C; // f32
constexpr uint32_t visible_distance_sq = 0x7840;   // f32
constexpr uint32_t respawn_speed = 0x7844;         // f32: forward speed after a respawn
constexpr uint32_t car_half_width = 0x7848;        // f32: across the right axis
constexpr uint32_t edge_destroy_factor = 0x784C;   // f32: times speed_threshold_factor, the fatal edge speed
constexpr uint32_t downforce = 0x7850;             // f32: per squared speed
constexpr uint32_t air_drag = 0x7854;              // f32: per speed
constexpr uint32_t hard_hit_factor = 0x7858;       // f32: times speed_threshold_factor, a ramming speed
constexpr uint32_t front_box = 0x785C;             // f32[4]: y low, y high, z low, z high of sample point 0
constexpr uint32_t side_box_y_high = 0x786C;       // f32
constexpr uint32_t side_box_z = 0x7870;            // f32[2]: z low, z high of sample points 1..8
constexpr uint32_t side_box_y_low = 0x7878;        // f32
constexpr uint32_t contact_grip_speed_scale = 0x787C; // f32
constexpr uint32_t scrape_volume = 0x7880;         // f32
constexpr uint32_t steering_display_gain = 0x7884; // f32
constexpr uint32_t angle_offset = 0x7888;          // f32
constexpr uint32_t engine_sound_range = 0x788C;    // f32: farthest car the engine sound goes to
constexpr uint32_t into_road_gain = 0x7890;        // f64
constexpr uint32_t turn_3d_speed = 0x7898;         // f32
constexpr uint32_t still_band_high = 0x78A0;       // f64: angular speeds strictly inside the band do not turn
constexpr uint32_t still_band_low = 0x78A8;        // f64
constexpr uint32_t flat_turn_speed = 0x78B0;       // f32
constexpr uint32_t axle_half_distance = 0x78B4;    // f32
constexpr uint32_t drag_least_speed = 0x78B8;      // f32
constexpr uint32_t kinematic_speed = 0x78BC;       // f32: below it (and slow sideways) steering is kinematic
constexpr uint32_t kinematic_lateral = 0x78C0;     // f32
constexpr uint32_t kinematic_yaw_offset = 0x78C4;  // f32
constexpr uint32_t kinematic_yaw_divisor = 0x78C8; // f32
constexpr uint32_t yaw_moment_gain = 0x78CC;       // f32
constexpr uint32_t grip_loss_floor = 0x78D0;       // f32
constexpr uint32_t engine_curve = 0x78E0;          // grph curve record: engine force by scaled speed
constexpr uint32_t brake_curve = 0x7984;           // grph curve record: braking by forward speed
constexpr uint32_t profiles = 0x7ACC;              // AiProfile[7]
constexpr uint32_t catch_up_records = 0x7BC8;      // TuningRecord[8], by race position - 1
constexpr uint32_t difficulty_records = 0x7C68;    // TuningRecord groups of four, by difficulty
constexpr uint32_t contact_grip_loss_time = 0x7E48; // f32: scaled by the difficulty factor at load
constexpr uint32_t grip_loss_scale = 0x7E4C;       // f32
constexpr uint32_t air_pitch_gain = 0x7E50;        // f32
constexpr uint32_t lateral_move_rate = 0x7E58;     // f32: units per second, 0 moves at once
constexpr uint32_t near_limit = 0x7E5C;            // f32: the car object's near flags below these distances
constexpr uint32_t very_near_limit = 0x7E60;       // f32
constexpr uint32_t lateral_gain = 0x7E64;          // f32
constexpr uint32_t steering_drag_gain = 0x7E68;    // f32
constexpr uint32_t yaw_gain = 0x7E6C;              // f32
constexpr uint32_t velocity_damping = 0x7E70;      // f32
constexpr uint32_t grip_ramp_low = 0x7E74;         // f32
constexpr uint32_t grip_ramp_high = 0x7E78;        // f32
constexpr uint32_t grip_asymmetry = 0x7E7C;        // f32
constexpr uint32_t steering_gain = 0x7E80;         // f32
constexpr uint32_t nearest_driver = 0x7E84;        // u32: the AiDriver nearest the best human
constexpr uint32_t spin_gain = 0x7E88;             // f32
constexpr uint32_t speed_threshold_factor = 0x7E8C; // f32
constexpr uint32_t scrape_cooldown = 0x7E90;       // f32
constexpr uint32_t touch_down_pitch_gain = 0x7E94; // f32
constexpr uint32_t separating_speed = 0x7E98;      // f32: per second
constexpr uint32_t catch_up_countdown = 0x7E9C;    // f32: seconds of the start boost left
constexpr uint32_t selected_driver = 0x7EA0;       // s32: -1 none
constexpr uint32_t race_progress = 0x7EB4;         // f32: 1 at the start toward progress_floor at the finish
constexpr uint32_t progress_floor = 0x7EB8;        // f32
constexpr uint32_t gap_at_start = 0x7EBC;          // f32
constexpr uint32_t gap_at_finish = 0x7EC0;         // f32
constexpr uint32_t desired_gap = 0x7EC4;           // f32
constexpr uint32_t first_angular_velocity = 0x7EC8; // vec3 of a new body
constexpr uint32_t front_probe = 0x7ED4;           // vec3: the right front corner (x negated for the left)
constexpr uint32_t rear_probe = 0x7EE0;            // vec3
constexpr uint32_t difficulty_groups = 0x7EE7;     // u8 by the game's current track
constexpr uint32_t difficulty_factors = 0x7EF4;    // f32[4] by difficulty level
constexpr uint32_t rest_vector = 0x7F04;           // vec3: a driver's starting velocities
constexpr uint32_t best_human_position = 0x7F10;   // s32: W, the best place a human reached this race
constexpr uint32_t box_samples = 0x7F14;           // vec3[9] in a car's frame
constexpr uint32_t box_sample_count = 9;
constexpr uint32_t engine_sound_timer = 0x7F80;    // f32: time since the engine sound moved
constexpr uint32_t engine_sound_driver = 0x7F84;   // s32: the driver that has it
constexpr uint32_t marker_colours = 0x7F88;        // f32[4][3]
constexpr uint32_t image_end = 0x7FC0;
// Zero-initialised data.
constexpr uint32_t scrape_sound = 0x7FC8;          // 8 bytes: sound handle
constexpr uint32_t landing_countdown = 0x7FD0;     // f32
constexpr uint32_t landing_sound = 0x7FD8;         // 8 bytes: sound handle
constexpr uint32_t catch_up_record = 0x7FE0;       // u32: the selected catch-up TuningRecord
constexpr uint32_t difficulty_record = 0x7FE4;     // u32: the selected difficulty TuningRecord
constexpr uint32_t body_callbacks = 0x7FE8;        // s32: body callbacks of this frame's dynamics step
constexpr uint32_t grid = 0x7FEC;                  // u32: the starting grid, GridEntry per car
constexpr uint32_t crash_cooldown = 0x7FF0;        // f32
constexpr uint32_t best_human = 0x7FF4;            // u32: RankNode of the best-placed human, 0 none
constexpr uint32_t callbacks_suspended = 0x7FFC;   // s32
constexpr uint32_t behaviour_word = 0x8000;        // s32: non-zero aims the behaviours at the best human
constexpr uint32_t drivers = 0x8008;               // AiDriver[7]
constexpr uint32_t rank_nodes = 0x8D60;            // RankNode[8]
constexpr uint32_t order_head = 0x8E40;            // u32: the last-placed racer's node
constexpr uint32_t order_tail = 0x8E44;            // u32: the leader's node
constexpr uint32_t node_count = 0x8E48;            // s32: nodes taken
constexpr uint32_t driver_count = 0x8E4C;          // s32
constexpr uint32_t human_count = 0x8E50;           // s32
constexpr uint32_t player_module = 0x8E54;         // u32: plyr's export table
constexpr uint32_t car_module = 0x8E58;            // u32: cara's export table
constexpr uint32_t motion_module = 0x8E5C;         // u32: motn's export table
constexpr uint32_t target_marker = 0x8E60;         // u32: the debug target marker's display object
constexpr uint32_t debug_weights = 0x8E68;         // f32[4]: the selected driver's behaviour weights
constexpr uint32_t debug_switch = 0x8E78;          // s32: copy of the game's debug-marker switch
constexpr uint32_t profile_slots = 0x8E7C;         // s32[5]
constexpr uint32_t engine_sound = 0x8E90;          // 8 bytes: sound handle
constexpr uint32_t explosion_sound = 0x8EA0;       // 8 bytes: sound handle
constexpr uint32_t running_time = 0x8EA8;          // f32: dt summed each frame, read by nothing
constexpr uint32_t camera_node = 0x8EAC;           // u32: the node the camera was last pointed at
constexpr uint32_t bss_bytes = 0x8EB0 - image_end;
} // namespace state

/// Export slots (22): each slot's name and what it holds, in slot order.
#define AI_DRIVER_EXPORTS(slot, cell)                                                              \
    slot(shutdown, aimd_shutdown)                                                                  \
    slot(init_drivers, aimd_initDrivers)       /* (vec3* start point or 0, f32 offset, f32 speed) */ \
    slot(empty_export, aimd_emptyExport2)                                                          \
    slot(update, aimd_update)                  /* () the per-frame update */                       \
    slot(no_operation, aimd_noOperation)                                                           \
    slot(tuning_hook, aimd_noOperationWithWord) /* (word, ignored) */                              \
    slot(cycle_camera, aimd_cycleCamera)       /* (own racer object, camera) */                    \
    slot(drive_selected, aimd_driveSelected)   /* (accelerate, half, reverse, f32 steering) -> 1/0 */ \
    slot(selected_speed, aimd_getSelectedSpeed) /* (f32* speed, f32* other) */                     \
    slot(sync_from_dynamics, aimd_syncFromDynamics) /* () after the dynamics step */               \
    slot(notify_car_objects, aimd_notifyCarObjects) /* () */                                       \
    slot(update_engine_sound, aimd_updateEngineSound) /* (listener's car audio or 0) */            \
    slot(add_racer, aimd_addRacer)             /* (f12 speed, TrackPos*, car object) -> node or 0 */ \
    slot(update_racer, aimd_updateRacer)       /* (node, f32 speed, TrackPos*) */                  \
    slot(find_driver_by_object, aimd_findDriverById) /* (display object) -> index or -1 */         \
    slot(bump_humans, aimd_bumpHumans)         /* () marks human cars an AI body touches */        \
    slot(race_position, aimd_racePosition)     /* (node) -> 1.. or 0 */                            \
    slot(sort_finishers, aimd_sortFinishers)   /* (ResultEntry[8]) -> finished count */            \
    slot(leader_node, aimd_leaderNode)         /* () -> the leader's node, 0 for none */           \
    slot(suspend_body_callbacks, aimd_suspendBodyCallbacks) /* (word) */                           \
    slot(set_behaviour_word, aimd_setBehaviourWord)         /* (word) */                           \
    slot(driver_object, aimd_getDriverObject)  /* (index) -> display object or -1 */
KIT_MODULE_EXPORTS_WITH_CELLS(AI_DRIVER_EXPORTS)

constexpr int32_t max_drivers = 7;
constexpr int32_t max_racers = 8;
constexpr int32_t no_driver = -1;

/// AiDriver (488 bytes, seven at state::drivers): one AI car.
namespace driver {
constexpr uint32_t matrix = 0x000;            // f32[16], row-vector: right, forward, up, position
constexpr uint32_t right = 0x000;             // vec3
constexpr uint32_t forward = 0x010;           // vec3
constexpr uint32_t up = 0x020;                // vec3
constexpr uint32_t position = 0x030;          // vec3; z is up
constexpr uint32_t previous_matrix = 0x040;   // f32[16]
constexpr uint32_t previous_position = 0x070; // vec3
constexpr uint32_t top_speed = 0x080;
constexpr uint32_t target_speed = 0x084;
constexpr uint32_t top_speed_scale = 0x088;
constexpr uint32_t engine_factor = 0x08C;
constexpr uint32_t brake_factor = 0x090;
constexpr uint32_t grip_factor = 0x094;
constexpr uint32_t look_ahead_time = 0x098;
constexpr uint32_t display_object = 0x09C;    // u32
constexpr uint32_t view_distance_sq = 0x0A0;  // f32: to the last camera view tested
constexpr uint32_t human_distance = 0x0A4;    // f32: Manhattan distance to the best human's car
constexpr uint32_t index = 0x0A8;             // s16
constexpr uint32_t engine_sound_kind = 0x0AA; // s16
constexpr uint32_t outside_steering = 0x0B0;  // f32
constexpr uint32_t active = 0x0B4;            // s16
constexpr uint32_t visible = 0x0B6;           // s16
constexpr uint32_t near = 0x0B8;              // s16
constexpr uint32_t outside_control = 0x0BA;   // s16
constexpr uint32_t respawn_state = 0x0BC;     // s16: 0 none, 1 start, -1 waiting
constexpr uint32_t destroyed_state = 0x0BE;   // s16: 0 none, 1..3 start (the cause), -1 exploding
constexpr uint32_t speed_hold = 0x0C0;        // s16
constexpr uint32_t stopped = 0x0C2;           // u8
constexpr uint32_t hit = 0x0C3;               // u8
constexpr uint32_t airborne_hit = 0x0C4;      // u8
constexpr uint32_t road_edge = 0x0C5;         // u8
constexpr uint32_t ground_state = 0x0C6;      // u8: 1 ground, 2 airborne, 3 landed
constexpr uint32_t track_pos = 0x0C8;         // TrackPos
constexpr uint32_t track_distance = 0x0CC;    // f32: the TrackPos's distance
constexpr uint32_t track_lateral = 0x0D0;     // f32: the TrackPos's lateral
constexpr uint32_t grip_loss_timer = 0x0D8;
constexpr uint32_t explosion_timer = 0x0DC;
constexpr uint32_t rear_clearance = 0x0E0;
constexpr uint32_t front_clearance = 0x0E4;
constexpr uint32_t world_velocity = 0x0E8;          // vec3
constexpr uint32_t previous_world_velocity = 0x0F4; // vec3
constexpr uint32_t local_velocity = 0x100;          // vec3: lateral, forward, vertical
constexpr uint32_t lateral_velocity = 0x100;
constexpr uint32_t forward_speed = 0x104;
constexpr uint32_t vertical_velocity = 0x108;
constexpr uint32_t previous_local_velocity = 0x10C;   // vec3
constexpr uint32_t angular_velocity = 0x118;          // vec3: pitch, roll, yaw rate
constexpr uint32_t pitch_rate = 0x118;
constexpr uint32_t roll_rate = 0x11C;
constexpr uint32_t yaw_rate = 0x120;
constexpr uint32_t previous_angular_velocity = 0x124; // vec3
constexpr uint32_t contact_direction = 0x130;         // vec3 (z 0)
constexpr uint32_t target_point = 0x13C;              // vec3
constexpr uint32_t lateral_offset = 0x148;            // f32: world units from the centre line
constexpr uint32_t longitudinal_acceleration = 0x14C;
constexpr uint32_t steering_angle = 0x150;
constexpr uint32_t wheel_grip = 0x154;                // f32[4]
constexpr uint32_t brake_light_timer = 0x164;
constexpr uint32_t probes = 0x168;                    // AiProbe[4]
constexpr uint32_t body = 0x1D8;                      // u32: udyn body
constexpr uint32_t car = 0x1DC;                       // u32: cara car object
constexpr uint32_t rank_node = 0x1E0;                 // u32
constexpr uint32_t behaviour_gains = 0x1E4;           // u32: the profile's gains, behaviour b at +4b
constexpr uint32_t size = 0x1E8;
} // namespace driver

/// AiProbe (28 bytes, four per driver): a car corner the collision shape tests.
namespace probe {
constexpr uint32_t offset = 0x00;  // vec3 in the car's axes
constexpr uint32_t contact = 0x0C; // vec3
constexpr uint32_t enabled = 0x18; // u32
constexpr uint32_t size = 28;
} // namespace probe

/// AiProfile (36 bytes, seven at state::profiles).
namespace profile {
constexpr uint32_t speed_factor = 0x00;
constexpr uint32_t look_ahead_time = 0x04;
constexpr uint32_t brake_factor = 0x08;
constexpr uint32_t engine_factor = 0x0C;
constexpr uint32_t grip_factor = 0x10;
constexpr uint32_t behaviour_gains = 0x14; // f32[4]
constexpr uint32_t size = 36;
constexpr int32_t count = 7;
} // namespace profile

/// The catch-up and difficulty records (20 bytes each); the model multiplies the two.
namespace tuning {
constexpr uint32_t brake = 0x00;
constexpr uint32_t engine_force = 0x04;
constexpr uint32_t speed_scale = 0x08;
constexpr uint32_t grip = 0x0C;
constexpr uint32_t steering_drag_divisor = 0x10;
constexpr uint32_t size = 20;
constexpr uint32_t group_size = 4 * size; // one record per difficulty level
constexpr int32_t highest_profile_level = 2;
} // namespace tuning

/// A starting grid place (16 bytes, one per car).
namespace grid_entry {
constexpr uint32_t lateral = 0x0;
constexpr uint32_t distance = 0x4;
constexpr uint32_t size = 16;
} // namespace grid_entry

/// RankNode (28 bytes, eight at state::rank_nodes): one racer in the race order, which
/// runs from the head (last place) through `ahead` to the tail (the leader).
namespace rank_node {
constexpr uint32_t speed = 0x00;       // f32: forward speed of the last update
constexpr uint32_t track_pos = 0x04;   // u32: the racer's TrackPos; its distance is the key
constexpr uint32_t driver = 0x08;      // u32: the AiDriver, 0 for a human
constexpr uint32_t behind = 0x0C;      // u32: the node of the next racer behind, 0 at the last
constexpr uint32_t ahead = 0x10;       // u32: the node of the next racer ahead, 0 at the leader
constexpr uint32_t car = 0x14;         // u32: the racer's car record
constexpr uint32_t finish_time = 0x18; // f32: race clock at the line, 0 before
constexpr uint32_t size = 28;
} // namespace rank_node

/// ResultEntry (16 bytes, one per node from the leader back) of the results table.
namespace result_entry {
constexpr uint32_t finish_time = 0x0;
constexpr uint32_t distance = 0x4;      // f32: an unfinished AI racer's distance, else 0
constexpr uint32_t racer = 0x8;         // s16
constexpr uint32_t profile_value = 0xC; // s32
constexpr uint32_t size = 16;
} // namespace result_entry

/// What the race order reads of a car record.
namespace car_record {
constexpr uint32_t standing = 0x000;          // u32: a record whose byte +0x1D keeps the racer out of counts
constexpr uint32_t uncounted = 0x01D;         // u8 of that record
constexpr uint32_t identifier = 0x00C;        // low 16 bits: the racer in the results
constexpr uint32_t human_position = 0x348;    // vec3 of a human's car object
constexpr uint32_t profile_number = 0x404;    // s32, written by the set-up
constexpr uint32_t profile_kind = 0x408;      // s32, written by the set-up
constexpr uint32_t human_track_pos = 0x100;   // the TrackPos in a human racer's motion record
constexpr uint32_t ai_profile_kind = 12;         // the value the set-up writes to profile_kind
} // namespace car_record

/// What the sight test reads of a camera view.
namespace view {
constexpr uint32_t forward = 0x1B8;  // vec3
constexpr uint32_t position = 0x1D8; // vec3
constexpr uint32_t max_views = 8;
} // namespace view

/// Fields of the game globals record the drivers read and write.
namespace game_settings {
constexpr uint32_t record = main_segment::game_globals::record;
constexpr uint32_t humans = record + main_segment::game_globals::players;
constexpr uint32_t requested_drivers = record + main_segment::game_globals::opponent_count;
constexpr uint32_t start_distance_offset = record + 0x02C; // f32
constexpr uint32_t debug_marker = record + 0x038;          // s32
constexpr uint32_t current_track = record + main_segment::game_globals::current_track;
constexpr uint32_t frame_time = record + main_segment::game_globals::frame_time;
constexpr uint32_t race_clock = record + 0x0E4;            // f32
constexpr uint32_t leader_distance = record + 0x0E8;       // f32
constexpr uint32_t race_length = record + 0x0EC;           // f32
constexpr uint32_t dynamics_world = record + main_segment::game_globals::dynamics_world;
constexpr uint32_t difficulty = record + 0x180;            // s32
} // namespace game_settings

/// qzModuleSlots words of the neighbours the module does not acquire itself.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5);  // DOBJ
constexpr uint32_t emitters = slot_word(7);         // EMIT
constexpr uint32_t float_matrices = slot_word(9);   // FMTX
constexpr uint32_t vectors = slot_word(11);         // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t terrain = slot_word(17);         // TERR
constexpr uint32_t scalar_math = slot_word(21);     // MATH
constexpr uint32_t dynamics = slot_word(31);        // udyn
constexpr uint32_t curves = slot_word(36);          // grph
constexpr uint32_t collision = slot_word(37);       // isct
constexpr uint32_t sound_manager = slot_word(40);   // sndm
constexpr uint32_t camera = slot_word(41);          // camm
constexpr uint32_t utility = slot_word(42);         // misc
constexpr uint32_t scene = slot_word(43);           // scen
constexpr uint32_t screen = slot_word(44);          // scrn
constexpr uint32_t knockables = slot_word(51);      // smak
constexpr uint32_t debris = slot_word(52);          // piec
constexpr uint32_t ai_drivers = slot_word(53);      // aimd itself, stored by the race
constexpr uint32_t track_data = slot_word(54);      // tdta, stored by the track set-ups
constexpr uint32_t car_audio = slot_word(59);       // caud
} // namespace module_words

/// What the contacts read of a car record of the car module.
namespace car_object_field {
constexpr uint32_t world_velocity = 0x3DC; // vec3
} // namespace car_object_field

/// What export 15 reads of a player record.
namespace player_field {
constexpr uint32_t bump_armed = 0x70C; // s16: 1 lets an AI contact mark the car
constexpr uint32_t bumped = 0x6FA;     // s16: set to 1 by the mark
} // namespace player_field

/// The body callback kinds and the dynamics' body properties the drivers use.
namespace body {
constexpr uint32_t velocity_kind_a = 2, step_kind = 6, velocity_kind_b = 3, contact_kind = 7;
constexpr uint32_t pose = 6, local_velocity = 17, angular_velocity = 18, previous_velocity = 20,
                   previous_angular_velocity = 21, contact_count_property = 23;
} // namespace body

/// Sound numbers and priorities of the drivers' sounds.
namespace sound {
constexpr uint32_t explosion = 62, scrape = 11, landing = 157;
constexpr uint32_t top_priority = 0x7FFF, landing_priority = 4000;
} // namespace sound

/// The set-up's fixed values.
namespace setup {
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t car_model = 89;
constexpr uint32_t marker_model = 52;
constexpr uint32_t marker_callback_kind = 4;
constexpr uint32_t grid_table = 0x24; // word of the scene record
} // namespace setup

} // namespace game::ai::drivers
