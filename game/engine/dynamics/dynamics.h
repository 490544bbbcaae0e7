#pragma once
// udyn, the rigid-body dynamics: simulation worlds of bodies (cars and other movable
// things, each with up to two colliders) and kinematic objects (moved by the game),
// their parameters, callbacks and step results, the dense solver and pose kinematics
// the contacts use, and the step driver. It applies no forces: between steps the game
// sets where each body would be at the end of the coming step, and a world step sweeps,
// resolves and reports. The math, object, terrain and collision modules are reached only
// through their export tables, kept in the module's cells from the entry on.
//
// Its code section is the one the port's tag table gives udyn: overlay id 86, section
// index 88 (id + 2), as for every module. Its routines form every address of the module
// from module.base(), so none depends on the number.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define DYNAMICS_ROUTINES(routine)                                                \
    routine(udyn_moduleEntry, 0x00000u)                  /* func_udyn_00400000 */ \
        routine(udyn_moduleShutdown, 0x00564u)           /* func_udyn_00400564 */ \
        routine(udyn_prepareAllWorlds, 0x005F4u)         /* func_udyn_004005F4 */ \
        routine(udyn_stepActiveWorlds, 0x00664u)         /* func_udyn_00400664 */ \
        routine(udyn_setTimeStep, 0x006D4u)              /* func_udyn_004006D4 */ \
        routine(udyn_getTimeStep, 0x006ECu)              /* func_udyn_004006EC */ \
        routine(udyn_timeStepAddress, 0x00710u)          /* func_udyn_00400710 */ \
        routine(udyn_resetBodyTable, 0x03574u)           /* func_udyn_00403574 */ \
        routine(udyn_createBody, 0x035A0u)               /* func_udyn_004035A0 */ \
        routine(udyn_destroyBody, 0x03724u)              /* func_udyn_00403724 */ \
        routine(udyn_syncAllBodies, 0x037F0u)            /* func_udyn_004037F0 */ \
        routine(udyn_syncBody, 0x03860u)                 /* func_udyn_00403860 */ \
        routine(udyn_setBodyFloat, 0x03A1Cu)             /* func_udyn_00403A1C */ \
        routine(udyn_getBodyFloat, 0x03C38u)             /* func_udyn_00403C38 */ \
        routine(udyn_setBodyVector, 0x03D90u)            /* func_udyn_00403D90 */ \
        routine(udyn_bodyVectorAddress, 0x03F98u)        /* func_udyn_00403F98 */ \
        routine(udyn_getBodyVector, 0x04018u)            /* func_udyn_00404018 */ \
        routine(udyn_setBodyMatrix, 0x041CCu)            /* func_udyn_004041CC */ \
        routine(udyn_bodyMatrixAddress, 0x04384u)        /* func_udyn_00404384 */ \
        routine(udyn_getBodyMatrix, 0x043E0u)            /* func_udyn_004043E0 */ \
        routine(udyn_setBodySweepObject, 0x044D0u)       /* func_udyn_004044D0 */ \
        routine(udyn_getBodySphere, 0x044E4u)            /* func_udyn_004044E4 */ \
        routine(udyn_setBodyWorld, 0x04538u)             /* func_udyn_00404538 */ \
        routine(udyn_getBodyWorld, 0x045A8u)             /* func_udyn_004045A8 */ \
        routine(udyn_addBodyPart, 0x045B0u)              /* func_udyn_004045B0 */ \
        routine(udyn_findBodyPart, 0x04674u)             /* func_udyn_00404674 */ \
        routine(udyn_getBodyPart, 0x046B4u)              /* func_udyn_004046B4 */ \
        routine(udyn_getBodyPartCount, 0x046E0u)         /* func_udyn_004046E0 */ \
        routine(udyn_getBodyContact, 0x046FCu)           /* func_udyn_004046FC */ \
        routine(udyn_getBodyContactCount, 0x04734u)      /* func_udyn_00404734 */ \
        routine(udyn_setBodyDisplayObject, 0x04750u)     /* func_udyn_00404750 */ \
        routine(udyn_getBodyDisplayObject, 0x0481Cu)     /* func_udyn_0040481C */ \
        routine(udyn_setBodyUserWord, 0x04824u)          /* func_udyn_00404824 */ \
        routine(udyn_getBodyUserWord, 0x0482Cu)          /* func_udyn_0040482C */ \
        routine(udyn_setBodyCallback, 0x04834u)          /* func_udyn_00404834 */ \
        routine(udyn_reservedNoop, 0x0492Cu)             /* func_udyn_0040492C */ \
        routine(udyn_getBodyTouchCount, 0x04940u)        /* func_udyn_00404940 */ \
        routine(udyn_getBodyTouch, 0x0495Cu)             /* func_udyn_0040495C */ \
        routine(udyn_setBodyPlaneConstraint, 0x049F8u)   /* func_udyn_004049F8 */ \
        routine(udyn_getBodyPlaneConstraint, 0x04A58u)   /* func_udyn_00404A58 */ \
        routine(udyn_clearBodyPlaneConstraint, 0x04ACCu) /* func_udyn_00404ACC */ \
        routine(udyn_getBodyLinkCount, 0x04AD4u)         /* func_udyn_00404AD4 */ \
        routine(udyn_getBodyLink, 0x04AF0u)              /* func_udyn_00404AF0 */ \
        routine(udyn_getBodyPartEntryCount, 0x04BA4u)    /* func_udyn_00404BA4 */ \
        routine(udyn_getBodyPartEntry, 0x04BC0u)         /* func_udyn_00404BC0 */ \
        routine(udyn_getBodyPartHitCount, 0x04C60u)      /* func_udyn_00404C60 */ \
        routine(udyn_getBodyPartHit, 0x04CE8u)           /* func_udyn_00404CE8 */ \
        routine(udyn_bodyEndStep, 0x04DE0u)              /* func_udyn_00404DE0 */ \
        routine(udyn_callBodyHook9, 0x04F08u)            /* func_udyn_00404F08 */ \
        routine(udyn_callBodyHook2, 0x04F34u)            /* func_udyn_00404F34 */ \
        routine(udyn_callBodyHook6, 0x04F60u)            /* func_udyn_00404F60 */ \
        routine(udyn_filterBodyItem, 0x04F8Cu)           /* func_udyn_00404F8C */ \
        routine(udyn_callBodyHook4, 0x04FE0u)            /* func_udyn_00404FE0 */ \
        routine(udyn_callBodyHook8, 0x0500Cu)            /* func_udyn_0040500C */ \
        routine(udyn_applyPendingVelocity, 0x05040u)     /* func_udyn_00405040 */ \
        routine(udyn_refreshBodyFrames, 0x07C04u)        /* func_udyn_00407C04 */ \
        routine(udyn_flattenHitNormal, 0x07594u)         /* func_udyn_00407594 */ \
        routine(udyn_pushOutOfContact, 0x0771Cu)         /* func_udyn_0040771C */ \
        routine(udyn_probeBodyContact, 0x079B8u)         /* func_udyn_004079B8 */ \
        routine(udyn_finishCollisionStep, 0x07C98u)      /* func_udyn_00407C98 */ \
        routine(udyn_resolveBodyCollision, 0x050ECu)     /* func_udyn_004050EC */ \
        routine(udyn_bodySyncDisplay, 0x094CCu)          /* func_udyn_004094CC */ \
        routine(udyn_runBodyCollision, 0x09318u)         /* func_udyn_00409318 */ \
        routine(udyn_advanceToFraction, 0x0954Cu)        /* func_udyn_0040954C */ \
        routine(udyn_sweepSecondaryCandidates, 0x0981Cu) /* func_udyn_0040981C */ \
        routine(udyn_acceptSweepHit, 0x09960u)           /* func_udyn_00409960 */ \
        routine(udyn_colliderRegistryInit, 0x09A68u)     /* func_udyn_00409A68 */ \
        routine(udyn_createCollider, 0x09A7Cu)           /* func_udyn_00409A7C */ \
        routine(udyn_unregisterCollider, 0x09AF0u)       /* func_udyn_00409AF0 */ \
        routine(udyn_markCollider, 0x09BC0u)             /* func_udyn_00409BC0 */ \
        routine(udyn_getColliderBody, 0x09BCCu)          /* func_udyn_00409BCC */ \
        routine(udyn_updateCollider, 0x09BD4u)           /* func_udyn_00409BD4 */ \
        routine(udyn_saveColliderPrevious, 0x09CE4u)     /* func_udyn_00409CE4 */ \
        routine(udyn_setColliderParam, 0x09E18u)         /* func_udyn_00409E18 */ \
        routine(udyn_getColliderParam, 0x0A05Cu)         /* func_udyn_0040A05C */ \
        routine(udyn_setColliderShape, 0x0A0D8u)         /* func_udyn_0040A0D8 */ \
        routine(udyn_getColliderShape, 0x0A180u)         /* func_udyn_0040A180 */ \
        routine(udyn_contactPrepare, 0x0A188u)           /* func_udyn_0040A188 */ \
        routine(udyn_colliderCallSlot1, 0x0AFACu)        /* func_udyn_0040AFAC */ \
        routine(udyn_colliderNotifyContact, 0x0AFD8u)    /* func_udyn_0040AFD8 */ \
        routine(udyn_colliderNotifyEvent, 0x0B00Cu)      /* func_udyn_0040B00C */ \
        routine(udyn_colliderSetCallback, 0x0B070u)      /* func_udyn_0040B070 */ \
        routine(udyn_colliderSweepElement, 0x0B08Cu)     /* func_udyn_0040B08C */ \
        routine(udyn_colliderAcceptHit, 0x0B75Cu)        /* func_udyn_0040B75C */ \
        routine(udyn_colliderProbe, 0x0B838u)            /* func_udyn_0040B838 */ \
        routine(udyn_worldRegistryInit, 0x0BAA0u)        /* func_udyn_0040BAA0 */ \
        routine(udyn_worldCreate, 0x0BAD4u)              /* func_udyn_0040BAD4 */ \
        routine(udyn_worldDestroy, 0x0BB5Cu)             /* func_udyn_0040BB5C */ \
        routine(udyn_worldPrepare, 0x0BC48u)             /* func_udyn_0040BC48 */ \
        routine(udyn_worldStep, 0x0BCE4u)                /* func_udyn_0040BCE4 */ \
        routine(udyn_worldSetParam, 0x0BD14u)            /* func_udyn_0040BD14 */ \
        routine(udyn_worldGetParam, 0x0BFD8u)            /* func_udyn_0040BFD8 */ \
        routine(udyn_worldAddBody, 0x0C064u)             /* func_udyn_0040C064 */ \
        routine(udyn_worldRemoveBody, 0x0C100u)          /* func_udyn_0040C100 */ \
        routine(udyn_worldAddObject, 0x0C1A0u)           /* func_udyn_0040C1A0 */ \
        routine(udyn_worldRemoveObject, 0x0C20Cu)        /* func_udyn_0040C20C */ \
        routine(udyn_worldPreStep, 0x0C2C4u)             /* func_udyn_0040C2C4 */ \
        routine(udyn_worldPostStep, 0x0C3B8u)            /* func_udyn_0040C3B8 */ \
        routine(udyn_worldUpdateBounds, 0x0C464u)        /* func_udyn_0040C464 */ \
        routine(udyn_integratePose, 0x0071Cu)            /* func_udyn_0040071C */ \
        routine(udyn_relativeTransform, 0x009BCu)        /* func_udyn_004009BC */ \
        routine(udyn_poseVelocity, 0x00A14u)             /* func_udyn_00400A14 */ \
        routine(udyn_luDecompose, 0x0232Cu)              /* func_udyn_0040232C */ \
        routine(udyn_luBackSubstitute, 0x02BD4u)         /* func_udyn_00402BD4 */ \
        routine(udyn_solveStructured4, 0x02E38u)         /* func_udyn_00402E38 */ \
        routine(udyn_sphereMerge, 0x03294u)              /* func_udyn_00403294 */ \
        routine(udyn_segmentInSphere, 0x033F4u)          /* func_udyn_004033F4 */ \
        routine(udyn_sphereFromBox, 0x034C8u)            /* func_udyn_004034C8 */ \
        routine(udyn_resetKinematicTable, 0x10D54u)      /* func_udyn_00410D54 */ \
        routine(udyn_createObject, 0x10D80u)             /* func_udyn_00410D80 */ \
        routine(udyn_destroyObject, 0x10E24u)            /* func_udyn_00410E24 */ \
        routine(udyn_syncAllObjects, 0x10EF0u)           /* func_udyn_00410EF0 */ \
        routine(udyn_syncObject, 0x10F60u)               /* func_udyn_00410F60 */ \
        routine(udyn_setObjectFloat, 0x11014u)           /* func_udyn_00411014 */ \
        routine(udyn_getObjectFloat, 0x110D4u)           /* func_udyn_004110D4 */ \
        routine(udyn_setObjectVector, 0x11148u)          /* func_udyn_00411148 */ \
        routine(udyn_objectVectorAddress, 0x11300u)      /* func_udyn_00411300 */ \
        routine(udyn_getObjectVector, 0x1138Cu)          /* func_udyn_0041138C */ \
        routine(udyn_setObjectMatrix, 0x11454u)          /* func_udyn_00411454 */ \
        routine(udyn_objectMatrixAddress, 0x11644u)      /* func_udyn_00411644 */ \
        routine(udyn_getObjectMatrix, 0x116A0u)          /* func_udyn_004116A0 */ \
        routine(udyn_setObjectWorld, 0x11744u)           /* func_udyn_00411744 */ \
        routine(udyn_getObjectWorld, 0x117B8u)           /* func_udyn_004117B8 */ \
        routine(udyn_setObjectModel, 0x117C0u)           /* func_udyn_004117C0 */ \
        routine(udyn_getObjectDisplayObject, 0x118C8u)   /* func_udyn_004118C8 */ \
        routine(udyn_objectUpdateVelocity, 0x118D0u)     /* func_udyn_004118D0 */ \
        routine(udyn_objectEndStep, 0x11954u)            /* func_udyn_00411954 */ \
        routine(udyn_gatherBodyContacts, 0x088ECu)        /* func_udyn_004088EC */ \
        routine(udyn_gatherPairHits, 0x09010u)            /* func_udyn_00409010 */ \
        routine(udyn_gatherObjectHits, 0x0FC88u)          /* func_udyn_0040FC88 */ \
        routine(udyn_getSecondaryCandidateCount, 0x09A40u) /* func_udyn_00409A40 */ \
        routine(udyn_getFirstSecondaryCandidate, 0x09A48u) /* func_udyn_00409A48 */ \
        routine(udyn_gatherPairCandidates, 0x10250u)      /* func_udyn_00410250 */ \
        routine(udyn_gatherTerrainCandidates, 0x107FCu)   /* func_udyn_004107FC */ \
        routine(udyn_selectTerrainCandidates, 0x10A88u)   /* func_udyn_00410A88 */ \
        routine(udyn_selectCandidateRanges, 0x10AECu)     /* func_udyn_00410AEC */ \
        routine(udyn_classifyContact, 0x10C40u)           /* func_udyn_00410C40 */ \
        routine(udyn_findSegmentContact, 0x0F78Cu)        /* func_udyn_0040F78C */ \
        routine(udyn_resolvePenetration, 0x08ACCu)        /* func_udyn_00408ACC */ \
        routine(udyn_clampToGatherSphere, 0x08DC8u)       /* func_udyn_00408DC8 */ \
        routine(udyn_pushOutContacts, 0x00C08u)          /* func_udyn_00400C08 */ \
        routine(udyn_insertContactSorted, 0x00E40u)      /* func_udyn_00400E40 */ \
        routine(udyn_pushOutPivoting, 0x01014u)          /* func_udyn_00401014 */ \
        routine(udyn_pushOutAboutAxis, 0x01D54u)         /* func_udyn_00401D54 */ \
        routine(udyn_solveContactForces, 0x07DF0u)       /* func_udyn_00407DF0 */ \
        routine(udyn_addContactRow, 0x0E4E8u)            /* func_udyn_0040E4E8 */ \
        routine(udyn_applyContactImpulses, 0x0E8E8u)     /* func_udyn_0040E8E8 */ \
        routine(udyn_worldSimulate, 0x0C570u)             /* func_udyn_0040C570 */
KIT_DECLARE_ROUTINES(DYNAMICS_ROUTINES)

namespace game::engine::dynamics {

KIT_MODULE_ROUTINES(routines, DYNAMICS_ROUTINES)

/// The code section, with the read-only constants it carries from 0x11A68; the module's
/// initialised data follows at 0x11DB0.
constexpr uint32_t code_bytes = 0x11DB0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (95): each slot's name and what it holds, in slot order.
#define DYNAMICS_EXPORTS(slot)                                           \
    slot(shutdown, udyn_moduleShutdown)                                  \
    slot(prepare_all_worlds, udyn_prepareAllWorlds)                      \
    slot(step_active_worlds, udyn_stepActiveWorlds)                      \
    slot(set_time_step, udyn_setTimeStep)                                \
    slot(get_time_step, udyn_getTimeStep)                                \
    slot(integrate_pose, udyn_integratePose)                             \
    slot(relative_transform, udyn_relativeTransform)                     \
    slot(pose_velocity, udyn_poseVelocity)                               \
    slot(push_out_contacts, udyn_pushOutContacts)                        \
    slot(lu_decompose, udyn_luDecompose)                                 \
    slot(lu_back_substitute, udyn_luBackSubstitute)                      \
    slot(solve_structured_4, udyn_solveStructured4)                      \
    slot(sphere_merge, udyn_sphereMerge)                                 \
    slot(segment_in_sphere, udyn_segmentInSphere)                        \
    slot(sphere_from_box, udyn_sphereFromBox)                            \
    slot(create_body, udyn_createBody)                                   \
    slot(destroy_body, udyn_destroyBody)                                 \
    slot(sync_body, udyn_syncBody)                                       \
    slot(set_body_float, udyn_setBodyFloat)                              \
    slot(get_body_float, udyn_getBodyFloat)                              \
    slot(set_body_vector, udyn_setBodyVector)                            \
    slot(body_vector_address, udyn_bodyVectorAddress)                    \
    slot(get_body_vector, udyn_getBodyVector)                            \
    slot(set_body_matrix, udyn_setBodyMatrix)                            \
    slot(body_matrix_address, udyn_bodyMatrixAddress)                    \
    slot(get_body_matrix, udyn_getBodyMatrix)                            \
    slot(set_body_sweep_object, udyn_setBodySweepObject)                 \
    slot(get_body_sphere, udyn_getBodySphere)                            \
    slot(set_body_world, udyn_setBodyWorld)                              \
    slot(get_body_world, udyn_getBodyWorld)                              \
    slot(add_body_part, udyn_addBodyPart)                                \
    slot(find_body_part, udyn_findBodyPart)                              \
    slot(get_body_part, udyn_getBodyPart)                                \
    slot(get_body_part_count, udyn_getBodyPartCount)                     \
    slot(get_body_contact, udyn_getBodyContact)                          \
    slot(get_body_contact_count, udyn_getBodyContactCount)               \
    slot(set_body_display_object, udyn_setBodyDisplayObject)             \
    slot(get_body_display_object, udyn_getBodyDisplayObject)             \
    slot(set_body_user_word, udyn_setBodyUserWord)                       \
    slot(get_body_user_word, udyn_getBodyUserWord)                       \
    slot(set_body_callback, udyn_setBodyCallback)                        \
    slot(reserved_noop, udyn_reservedNoop)                               \
    slot(get_body_touch_count, udyn_getBodyTouchCount)                   \
    slot(get_body_touch, udyn_getBodyTouch)                              \
    slot(set_body_plane_constraint, udyn_setBodyPlaneConstraint)         \
    slot(get_body_plane_constraint, udyn_getBodyPlaneConstraint)         \
    slot(clear_body_plane_constraint, udyn_clearBodyPlaneConstraint)     \
    slot(get_body_link_count, udyn_getBodyLinkCount)                     \
    slot(get_body_link, udyn_getBodyLink)                                \
    slot(get_body_part_entry_count, udyn_getBodyPartEntryCount)          \
    slot(get_body_part_entry, udyn_getBodyPartEntry)                     \
    slot(get_body_part_hit_count, udyn_getBodyPartHitCount)              \
    slot(get_body_part_hit, udyn_getBodyPartHit)                         \
    slot(gather_body_contacts, udyn_gatherBodyContacts)                  \
    slot(resolve_penetration, udyn_resolvePenetration)                   \
    slot(clamp_to_gather_sphere, udyn_clampToGatherSphere)               \
    slot(gather_pair_hits, udyn_gatherPairHits)                          \
    slot(get_secondary_candidate_count, udyn_getSecondaryCandidateCount) \
    slot(get_first_secondary_candidate, udyn_getFirstSecondaryCandidate) \
    slot(create_collider, udyn_createCollider)                           \
    slot(unregister_collider, udyn_unregisterCollider)                   \
    slot(mark_collider, udyn_markCollider)                               \
    slot(get_collider_body, udyn_getColliderBody)                        \
    slot(set_collider_param, udyn_setColliderParam)                      \
    slot(get_collider_param, udyn_getColliderParam)                      \
    slot(set_collider_shape, udyn_setColliderShape)                      \
    slot(get_collider_shape, udyn_getColliderShape)                      \
    slot(contact_prepare, udyn_contactPrepare)                           \
    slot(collider_set_callback, udyn_colliderSetCallback)                \
    slot(collider_probe, udyn_colliderProbe)                             \
    slot(world_create, udyn_worldCreate)                                 \
    slot(world_destroy, udyn_worldDestroy)                               \
    slot(world_prepare, udyn_worldPrepare)                               \
    slot(world_step, udyn_worldStep)                                     \
    slot(world_set_param, udyn_worldSetParam)                            \
    slot(world_get_param, udyn_worldGetParam)                            \
    slot(gather_object_hits, udyn_gatherObjectHits)                      \
    slot(gather_pair_candidates, udyn_gatherPairCandidates)              \
    slot(gather_terrain_candidates, udyn_gatherTerrainCandidates)        \
    slot(create_object, udyn_createObject)                               \
    slot(destroy_object, udyn_destroyObject)                             \
    slot(sync_object, udyn_syncObject)                                   \
    slot(set_object_float, udyn_setObjectFloat)                          \
    slot(get_object_float, udyn_getObjectFloat)                          \
    slot(set_object_vector, udyn_setObjectVector)                        \
    slot(object_vector_address, udyn_objectVectorAddress)                \
    slot(get_object_vector, udyn_getObjectVector)                        \
    slot(set_object_matrix, udyn_setObjectMatrix)                        \
    slot(object_matrix_address, udyn_objectMatrixAddress)                \
    slot(get_object_matrix, udyn_getObjectMatrix)                        \
    slot(set_object_world, udyn_setObjectWorld)                          \
    slot(get_object_world, udyn_getObjectWorld)                          \
    slot(set_object_model, udyn_setObjectModel)                          \
    slot(get_object_display_object, udyn_getObjectDisplayObject)         \
    slot(object_update_velocity, udyn_objectUpdateVelocity)
KIT_MODULE_EXPORTS(DYNAMICS_EXPORTS)

/// The module's cells as image offsets: read-only constants in the code section from
/// 0x11A68, initialised data from 0x11DB0, zero-initialised data from 0x11DC0.
namespace state {
// Read-only constants of the kinematics, the solver and the spheres (their values come
// with the module file).
constexpr uint32_t least_angular_speed = 0x11A68;      // f32: a slower mean spin leaves a pose unturned
constexpr uint32_t largest_still_move = 0x11A6C;       // f32: a shorter move is no linear velocity
constexpr uint32_t largest_still_turn = 0x11A70;       // f32: a smaller quaternion vector part is no spin
// Read-only constants of the push-out: the dead band of depths and lengths (a value at or
// beyond a bound counts), the pivoting steps' tolerances, and the axis variant's bands.
constexpr uint32_t push_band_lower = 0x11A78;           // f64
constexpr uint32_t push_band_upper = 0x11A80;           // f64
constexpr uint32_t push_arm_alignment = 0x11A88;        // f32: an arm this close to the contact plane lies in it
constexpr uint32_t push_second_parallel_low = 0x11A8C;  // f32: second step, normals this parallel give no reach
constexpr uint32_t push_second_parallel_high = 0x11A90; // f32: ... and below this the turn is the plain one
constexpr uint32_t push_second_margin = 0x11A94;        // f32: a sine this far beyond 1 finds no turn
constexpr uint32_t push_third_parallel_low = 0x11A98;   // f32: the same three for the third step
constexpr uint32_t push_third_parallel_high = 0x11A9C;  // f32
constexpr uint32_t push_third_margin = 0x11AA0;         // f32
constexpr uint32_t axis_push_band_upper = 0x11AA8;      // f64: the axis variant's translation band
constexpr uint32_t axis_push_band_lower = 0x11AB0;      // f64
constexpr uint32_t axis_turn_band_upper = 0x11AB8;      // f64: ... and its turn's
constexpr uint32_t axis_turn_band_lower = 0x11AC0;      // f64
constexpr uint32_t axis_least_normal_x = 0x11AC8;       // f32: a flatter normal in the circle frame gives no turn
constexpr uint32_t tiny_pivot = 0x11ACC;               // f32: put on an exactly zero LU pivot
constexpr uint32_t paired_rhs_tolerance = 0x11AD0;     // f32: right-hand sides that match in the 4 x 4 solve
constexpr uint32_t paired_matrix_tolerance = 0x11AD4;  // f32: matrix elements that match there
constexpr uint32_t paired_least_determinant = 0x11AD8; // f32: a smaller reduced determinant is refused
constexpr uint32_t least_merge_distance = 0x11ADC;     // f32: nearer centres merge without moving
// Read-only constants of the kinematic objects: per setter, the bounds (exclusive) of the
// centre-offset lengths that count as no offset.
constexpr uint32_t object_position_offset_upper = 0x11D38; // f64: the position setter's
constexpr uint32_t object_position_offset_lower = 0x11D40; // f64
constexpr uint32_t object_pose_offset_upper = 0x11D68;     // f64: the pose setter's
constexpr uint32_t object_pose_offset_lower = 0x11D70;     // f64
constexpr uint32_t object_inverse_offset_upper = 0x11D78;  // f64: the inverse-orientation setter's
constexpr uint32_t object_inverse_offset_lower = 0x11D80;  // f64
// Read-only constants of the body and world code (their values come with the module file).
constexpr uint32_t trigger_fraction_reset = 0x11CBC; // f32: a body's trigger fraction after its step
constexpr uint32_t retested_touch_tolerance = 0x11CC0; // f32: a re-tested touch keeps a direction within this of 1 - cos
constexpr uint32_t touch_group_tolerance = 0x11CC4;    // f32: touches within this of 1 - cos share a group
constexpr uint32_t plane_axis_margin = 0x11CC8;        // f32: least |1 - cos| to the plane axis; a group's axis limit
constexpr uint32_t shared_plane_cosine = 0x11CCC;      // f32: least cosine of two bodies' plane axes that share a move
constexpr uint32_t push_out_slide_share = 0x11CD0; // f32: a push-out goes deeper by this share of the along-surface offset
constexpr uint32_t push_out_stop_margin = 0x11CD4; // f32: added to a push-out stopped by what lies behind the contact
constexpr uint32_t centre_offset_upper = 0x11CD8;    // f64: a body's centre offset shorter than this ...
constexpr uint32_t centre_offset_lower = 0x11CE0;    // f64: ... and longer than this counts as none
constexpr uint32_t single_row_band_upper = 0x11CE8;  // f64: a body's one-row system is solved at or beyond ...
constexpr uint32_t single_row_band_lower = 0x11CF0;  // f64: ... these bounds of its right-hand side
constexpr uint32_t initial_sweep_fraction = 0x11CFC; // f32: the best fraction before any sweep hit
constexpr uint32_t least_collider_move = 0x11D00;    // f32: a point collider's shorter move keeps its raw direction
constexpr uint32_t gather_clamp_margin = 0x11CF8;    // f32: the gather sphere's clamp keeps this far inside it
constexpr uint32_t initial_segment_fraction = 0x11D34; // f32: a segment's best fraction before any crossing
constexpr uint32_t friction_full_speed = 0x11D04;    // f32: a contact sliding this fast has its whole friction
constexpr uint32_t friction_zero_speed = 0x11D08;    // f32: ... and one this slow none
constexpr uint32_t friction_ramp_length = 0x11D0C;   // f32: the friction ramp's divisor between the two
constexpr uint32_t element_sweep_fraction = 0x11D10; // f32: an element sweep's best fraction before any hit
constexpr uint32_t probe_tolerance = 0x11D14;        // f32: a resting end point this much beyond the reach still touches
constexpr uint32_t earliest_hit_tolerance = 0x11D18; // f32: hits this close to the earliest tie with it
constexpr uint32_t least_diagonal = 0x11D1C;         // f32: a smaller diagonal neutralises its row; widens a re-tested touch
constexpr uint32_t largest_applied_impulse = 0x11D20; // f32: a longer pending linear velocity change is dropped
constexpr uint32_t least_restitution_term = 0x11D28; // f64: a smaller restitution term counts as none
constexpr uint32_t sticking_speed = 0x11D30;         // f32: a contact sliding slower after its impulse sticks
constexpr uint32_t end_points_per_element = 0x11D90; // u16[4]: end points swept per element kind 0-2; contact points by feature kind 0-3
constexpr uint32_t scale_buffer_pending = 0x11D98;   // u32: non-zero until the LU scale buffer exists
constexpr uint32_t code_end = 0x11DB0;

// Initialised data.
constexpr uint32_t pair_face_high_water = 0x11DB0; // s32: statistics
constexpr uint32_t time_step = 0x11DB4;            // f32, seconds
constexpr uint32_t time_step_pointer = 0x11DB8;    // u32: the address of time_step
constexpr uint32_t data_end = 0x11DC0;

// Zero-initialised data.
constexpr uint32_t body_table = 0x11DC0;                  // u32[10]: every body, in creation order
constexpr uint32_t body_count = 0x11DE8;                  // u16
constexpr uint32_t object_table = 0x11DF0;                // u32[30]: every kinematic object
constexpr uint32_t object_count = 0x11E68;                // u16
constexpr uint32_t collider_table = 0x11E70;              // u32[10]
constexpr uint32_t enabled_colliders = 0x11E98;           // u32[10]
constexpr uint32_t collider_count = 0x11EC0;              // u16
constexpr uint32_t enabled_collider_count = 0x11EC2;      // u16
constexpr uint32_t world_list = 0x11EC8;                  // u32[10]: every world, in creation order
constexpr uint32_t active_list = 0x11EF0;                 // u32[10]: the running worlds, in activation order
constexpr uint32_t world_count = 0x11F18;                 // u16
constexpr uint32_t active_count = 0x11F1A;                // u16
constexpr uint32_t pivot_indices = 0x11F20;               // s32[20]: of the LU solve
constexpr uint32_t float_matrix_module = 0x11F70;         // u32: FMTX's export table
constexpr uint32_t vector_module = 0x11F74;               // u32: FVEC's
constexpr uint32_t quaternion_module = 0x11F78;           // u32: QUAT's
constexpr uint32_t collision_query_module = 0x11F7C;      // u32: isct's
constexpr uint32_t math_module = 0x11F80;                 // u32: MATH's
constexpr uint32_t display_object_module = 0x11F84;       // u32: DOBJ's
constexpr uint32_t terrain_module = 0x11F88;              // u32: TERR's
constexpr uint32_t intersection_module = 0x11F8C;         // u32: ISCT's
constexpr uint32_t model_module = 0x11F90;                // u32: MODL's
constexpr uint32_t query_buffer_module = 0x11F94;         // u32: QERY's
constexpr uint32_t object_face_high_water = 0x11F98;      // s32: statistics
constexpr uint32_t pair_gather_face_high_water = 0x11F9C; // s32: statistics
constexpr uint32_t last_terrain_count = 0x11FA0;          // u32: after the last terrain gather
constexpr uint32_t scale_buffer = 0x11FA4;                // u32: 20 floats of the LU solve
constexpr uint32_t bss_end = 0x11FA8;
constexpr uint32_t bss_bytes = bss_end - data_end;
} // namespace state

/// Capacities of the registries and lists (callers keep to them; the lists do not test them all).
constexpr uint32_t max_worlds = 10;
constexpr uint32_t max_bodies = 10;
constexpr uint32_t max_objects = 30;
constexpr int32_t max_world_bodies = 10;
constexpr int32_t max_world_objects = 20;
constexpr uint32_t solver_size = 20;

/// DynWorld (0xF7A4 bytes): one simulation world.
namespace world {
constexpr uint32_t index = 0x0000;                 // s32: in the world list
constexpr uint32_t run_state = 0x0004;             // u16: parameter 0, 1 while in the active list
constexpr uint32_t contact_count = 0x0010;         // s32: entries of contacts (at most 20)
constexpr uint32_t contacts = 0x0014;              // u32[20]: DynContact addresses
constexpr uint32_t contact_refresh = 0x0064;       // u16[20]: 0 = refresh the contact before its row
constexpr uint32_t solver_matrix = 0x008C;         // u32: 20 row addresses, each row 20 floats
constexpr uint32_t solver_vector = 0x0090;         // u32: 20 floats
constexpr uint32_t body_count = 0x0094;            // s32
constexpr uint32_t bodies = 0x0098;                // u32[10]: mode -1 bodies first
constexpr uint32_t terrain_polygons = 0x00C0;      // 220 x 120 bytes
constexpr uint32_t terrain_first_words = 0x67E0;   // u32[220]
constexpr uint32_t terrain_fourth_words = 0x6B50;  // u32[220]
constexpr uint32_t secondary_records = 0x6EC0;     // 20 x 40 bytes
constexpr uint32_t object_pool = 0x71E0;           // u32[50]: display-object ids
constexpr uint32_t object_face_ends = 0x72A8;      // u16[50]
constexpr uint32_t object_faces = 0x730C;          // 150 x 120 bytes
constexpr uint32_t object_face_pool = 0xB95C;      // u32[150]
constexpr uint32_t pair_objects = 0xBBB4;          // u32[30]: display-object id of the partner
constexpr uint32_t pair_face_ends = 0xBC2C;        // u16[30]: end (exclusive) of the pair's faces
constexpr uint32_t pair_kinds = 0xBC68;            // u16[30]: 2 DynKinematic, 3 DynBody
constexpr uint32_t pair_records = 0xBCA4;          // u32[30]: the partner
constexpr uint32_t pair_faces = 0xBD1C;            // 120 x 120 bytes
constexpr uint32_t pair_face_pool = 0xF55C;        // u32[120]
constexpr uint32_t terrain_polygon_count = 0xF73C; // u16
constexpr uint32_t secondary_count = 0xF73E;       // u16
constexpr uint32_t object_pool_count = 0xF740;     // u16
constexpr uint32_t object_face_count = 0xF742;     // u16
constexpr uint32_t pair_count = 0xF744;            // u16
constexpr uint32_t pair_face_count = 0xF746;       // u16
constexpr uint32_t object_count = 0xF748;          // s32
constexpr uint32_t objects = 0xF74C;               // u32[20]: DynKinematic addresses
constexpr uint32_t prepare_cleared = 0xF79C;       // u16: cleared by prepare
constexpr uint32_t setting = 0xF79E;               // u16: parameter 1, frozen once prepared
constexpr uint32_t prepared = 0xF7A0;              // u16
constexpr uint32_t size = 0xF7A4;

constexpr uint32_t face_record_bytes = 0x78;
constexpr uint32_t solver_row_bytes = 0x50;
} // namespace world

/// DynBody (0x15A0 bytes): one rigid body. Vectors are three floats, matrices sixteen
/// (row-major, translation in row 3).
namespace body {
constexpr uint32_t index = 0x000;                     // s32: in the body table; parameter 27
constexpr uint32_t mode = 0x004;                      // s32: parameter 13; -1 = against the whole world
constexpr uint32_t listed_bodies = 0x008;             // u32[2]: the partners of mode n >= 1
constexpr uint32_t node = 0x010;                      // s32: parameter 14, display-object node
constexpr uint32_t world = 0x014;                     // u32: its DynWorld, 0 = none
constexpr uint32_t collider_count = 0x018;            // s32: 0 to 2
constexpr uint32_t colliders = 0x01C;                 // u32[2]: DynCollider
constexpr uint32_t link_switch = 0x024;               // s32: parameter 0; 0 = colliders carry the display object
constexpr uint32_t display_object = 0x028;            // u32
constexpr uint32_t user_word = 0x02C;                 // u32
constexpr uint32_t fraction = 0x030;                  // f32: parameter 24, step fraction reached
constexpr uint32_t hit_count = 0x034;                 // s32: at most 10
constexpr uint32_t contact_count = 0x038;             // s32: at most 10
constexpr uint32_t hits = 0x03C;                      // 10 x 0x58 bytes (DynHit)
constexpr uint32_t contacts = 0x3AC;                  // 10 x 0x170 bytes (DynContact)
constexpr uint32_t touch_count = 0x120C;              // s32: at most 4
constexpr uint32_t skip_known_touches = 0x1210;       // u16: parameter 12
constexpr uint32_t touch_elements = 0x1214;           // s32[4]
constexpr uint32_t touch_end_points = 0x1224;         // u16[4]
constexpr uint32_t touch_colliders = 0x122C;          // u32[4]
constexpr uint32_t touch_directions = 0x123C;         // vec3[4]
constexpr uint32_t touch_states = 0x126C;             // u16[4]: 0 dropped, 1 remembered, 2 confirmed, 3 kept untested
constexpr uint32_t link_count = 0x1274;               // s32: at most 4
constexpr uint32_t link_elements = 0x1278;            // s32[4]
constexpr uint32_t link_end_points = 0x1288;          // u16[4]
constexpr uint32_t link_colliders = 0x1290;           // u32[4]
constexpr uint32_t link_hits = 0x12A0;                // u32[4]: DynHit addresses
constexpr uint32_t contact_tolerance = 0x12B0;        // f32: parameter 10
constexpr uint32_t collision_result = 0x12B4;         // u16: parameter 26
constexpr uint32_t plane_flag = 0x12B6;               // u16
constexpr uint32_t plane_first = 0x12B8;              // f32: cosine threshold when the axis' z is the larger
constexpr uint32_t plane_second = 0x12BC;             // f32: cosine threshold otherwise
constexpr uint32_t plane_axis = 0x12C0;               // vec3
constexpr uint32_t terrain_first = 0x12CC;            // u16: runs in the world's pools: first indices ...
constexpr uint32_t secondary_first = 0x12CE;          // u16
constexpr uint32_t object_first = 0x12D0;             // u16
constexpr uint32_t pair_first = 0x12D2;               // u16
constexpr uint32_t terrain_length = 0x12D4;           // u16: ... and lengths
constexpr uint32_t secondary_length = 0x12D6;         // u16
constexpr uint32_t object_length = 0x12D8;            // u16
constexpr uint32_t pair_length = 0x12DA;              // u16
constexpr uint32_t sphere = 0x12DC;                   // f32[4]: centre, radius
constexpr uint32_t sphere_radius = 0x12E8;            // f32
constexpr uint32_t pose = 0x12EC;                     // matrix: parameter 6
constexpr uint32_t position = 0x131C;                 // vec3: the pose's translation row
constexpr uint32_t start_pose = 0x132C;               // matrix: parameter 22
constexpr uint32_t start_position = 0x135C;           // vec3
constexpr uint32_t relative = 0x136C;                 // matrix: parameter 25
constexpr uint32_t saved_pose = 0x13AC;               // matrix
constexpr uint32_t orientation = 0x13EC;              // matrix: parameter 15
constexpr uint32_t orientation_translation = 0x141C;  // vec3: kept zero
constexpr uint32_t inverse_orientation = 0x142C;      // matrix: parameter 16
constexpr uint32_t centre = 0x146C;                   // vec3: world centre
constexpr uint32_t start_centre = 0x1478;             // vec3
constexpr uint32_t flags = 0x1484;                    // u32: bit 0 first sync, bit 1 callback 5 installed
constexpr uint32_t centre_offset_length = 0x1488;     // f32
constexpr uint32_t trigger_fraction = 0x148C;         // f32
constexpr uint32_t display_offset = 0x1490;           // vec3: parameter 4
constexpr uint32_t trigger_point = 0x149C;            // vec3: parameter 7
constexpr uint32_t step_marker = 0x14A8;              // s32: parameter 8, -1 after every step
constexpr uint32_t reach = 0x14AC;                    // f32: parameter 9
constexpr uint32_t previous_reach = 0x14B0;           // f32
constexpr uint32_t swept_margin = 0x14B4;             // f32
constexpr uint32_t sweep_object = 0x14B8;             // u32
constexpr uint32_t velocity = 0x14BC;                 // vec3: parameter 17
constexpr uint32_t start_velocity = 0x14C8;           // vec3: parameter 20
constexpr uint32_t saved_velocity = 0x14D4;           // vec3
constexpr uint32_t angular_velocity = 0x14E0;         // vec3: parameter 18
constexpr uint32_t start_angular_velocity = 0x14EC;   // vec3: parameter 21
constexpr uint32_t saved_angular_velocity = 0x14F8;   // vec3
constexpr uint32_t pending_velocity = 0x1504;         // vec3
constexpr uint32_t pending_angular_velocity = 0x1510; // vec3
constexpr uint32_t step_cleared = 0x151C;             // u16: parameter 23
constexpr uint32_t response_mark = 0x151E;            // u16
constexpr uint32_t axis_factors = 0x1520;             // vec3: parameter 2
constexpr uint32_t centre_offset = 0x152C;            // vec3: parameter 3
constexpr uint32_t second_axis_factors = 0x1538;      // vec3: parameter 5
constexpr uint32_t synced = 0x1544;                   // u16: 1 once synchronised
constexpr uint32_t impact_handled = 0x1548;           // u16
constexpr uint32_t integration_mode = 0x154C;         // u16: parameter 11
constexpr uint32_t callbacks = 0x1550;                // u32[10]
constexpr uint32_t callback_arguments = 0x1578;       // u32[10]
constexpr uint32_t size = 0x15A0;

constexpr uint32_t hit_bytes = 0x58;
constexpr uint32_t contact_bytes = 0x170;
constexpr uint32_t callback_slots = 10;
constexpr uint32_t max_colliders = 2;
constexpr uint32_t first_sync_flag = 1u << 0;
constexpr uint32_t callback_5_flag = 1u << 1;
} // namespace body

/// Body parameter ids (one space for the scalar, vector and matrix exports).
namespace body_param {
constexpr uint32_t link_switch = 0;
constexpr uint32_t axis_factors = 2;
constexpr uint32_t centre_offset = 3;
constexpr uint32_t display_offset = 4;
constexpr uint32_t second_axis_factors = 5;
constexpr uint32_t pose = 6;
constexpr uint32_t trigger_point = 7;
constexpr uint32_t step_marker = 8;
constexpr uint32_t reach = 9;
constexpr uint32_t contact_tolerance = 10;
constexpr uint32_t integration_mode = 11;
constexpr uint32_t skip_known_touches = 12;
constexpr uint32_t mode = 13;
constexpr uint32_t node = 14;
constexpr uint32_t orientation = 15;
constexpr uint32_t inverse_orientation = 16;
constexpr uint32_t velocity = 17;
constexpr uint32_t angular_velocity = 18;
constexpr uint32_t velocity_other_frame = 19;
constexpr uint32_t start_velocity = 20;
constexpr uint32_t start_angular_velocity = 21;
constexpr uint32_t start_pose = 22;
constexpr uint32_t step_cleared = 23;
constexpr uint32_t fraction = 24;
constexpr uint32_t relative = 25;
constexpr uint32_t collision_result = 26;
constexpr uint32_t index = 27;
} // namespace body_param

/// Body callback ids.
namespace callback {
constexpr uint32_t end_of_step = 1;
constexpr uint32_t after_impulses = 2;
constexpr uint32_t gave_up = 3;
constexpr uint32_t collision_pass = 4;
constexpr uint32_t marks_colliders = 5;
constexpr uint32_t regathered = 6;
constexpr uint32_t hit_filter = 7;
constexpr uint32_t impact = 8;
constexpr uint32_t candidates_installed = 9;
} // namespace callback

/// The 12-byte record a body's hit filter (callback 7) receives in the caller's frame.
namespace filter_record {
constexpr uint32_t hit = 0x0;       // u32: the DynHit asked about
constexpr uint32_t element = 0x4;   // s32: -1
constexpr uint32_t sub_index = 0x8; // u16: 0
constexpr uint32_t accept = 0xA;    // u16: preset 1; the filter clears it to reject
constexpr uint32_t size = 12;
} // namespace filter_record

/// DynCollider (0x270 bytes): ties one collision object of isct to a body.
namespace collider {
constexpr uint32_t index = 0x000;              // s32: in the collider table
constexpr uint32_t enabled = 0x004;            // u16: parameter 0; 1 = in the enabled list
constexpr uint32_t body = 0x008;               // u32: the body that added it last
constexpr uint32_t collision_object = 0x00C;   // u32: an isct collider
constexpr uint32_t hit_list = 0x010;           // u32: the collision object's hit list, 0 without one
constexpr uint32_t restitution = 0x014;        // f32: parameter 1
constexpr uint32_t friction = 0x018;           // f32: parameter 2
constexpr uint32_t previous = 0x01C;           // point shapes: vec3, the position before the step's move;
                                               // element shapes: per element two vec3 end points
constexpr uint32_t move_direction = 0x028;     // vec3, point shapes: from the new position back to the old
constexpr uint32_t move_distance = 0x034;      // f32, point shapes
constexpr uint32_t mark = 0x23C;               // u16: set by the mark export, read by no code here
constexpr uint32_t callbacks = 0x240;          // u32[6]
constexpr uint32_t callback_arguments = 0x258; // u32[6]
constexpr uint32_t size = 0x270;

constexpr uint32_t previous_element_bytes = 0x18;
constexpr uint32_t previous_end_point_bytes = 0x0C;
constexpr uint32_t max_previous_elements = 22;
constexpr uint32_t callback_slots = 6;
constexpr uint32_t update_callback = 0;
constexpr uint32_t spare_callback = 1; // called only through its invoker
constexpr uint32_t contact_callback = 2;
constexpr uint32_t hit_filter_callback = 3;
constexpr uint32_t crossing_callback = 5;

inline uint32_t previous_end_point(uint32_t c, uint32_t element, uint32_t end) {
    return c + previous + previous_element_bytes * element + previous_end_point_bytes * end;
}
} // namespace collider

/// Collider parameter ids.
namespace collider_param {
constexpr uint32_t enabled = 0;
constexpr uint32_t restitution = 1;
constexpr uint32_t friction = 2;
} // namespace collider_param

/// Capacity of the collider table and of the enabled list.
constexpr uint16_t max_registered_colliders = 10;

/// DynKinematic (0x1A8 bytes): an object the game moves and bodies collide with.
namespace kinematic {
constexpr uint32_t index = 0x000;                     // s32: in the object table
constexpr uint32_t mode = 0x004;                      // u16: parameter 9; 1 = velocities from the pose change
constexpr uint32_t world = 0x008;                     // u32
constexpr uint32_t parameter_0 = 0x00C;               // s32
constexpr uint32_t display_object = 0x010;            // u32
constexpr uint32_t node = 0x014;                      // s32
constexpr uint32_t pose = 0x018;                      // matrix: parameter 3
constexpr uint32_t position = 0x048;                  // vec3
constexpr uint32_t previous_pose = 0x058;             // matrix
constexpr uint32_t previous_position = 0x088;         // vec3
constexpr uint32_t relative = 0x098;                  // matrix: parameter 5
constexpr uint32_t inverse_orientation = 0x0D8;       // matrix: parameter 4
constexpr uint32_t centre = 0x118;                    // vec3
constexpr uint32_t previous_centre = 0x124;           // vec3
constexpr uint32_t centre_offset_length = 0x134;      // f32
constexpr uint32_t radius = 0x138;                    // f32
constexpr uint32_t sphere = 0x13C;                    // f32[4]: of the step
constexpr uint32_t velocity = 0x14C;                  // vec3: parameter 7, object frame
constexpr uint32_t previous_velocity = 0x158;         // vec3
constexpr uint32_t world_velocity = 0x164;            // vec3: parameter 6
constexpr uint32_t previous_world_velocity = 0x170;   // vec3
constexpr uint32_t angular_velocity = 0x17C;          // vec3: parameter 8
constexpr uint32_t previous_angular_velocity = 0x188; // vec3
constexpr uint32_t centre_offset = 0x194;             // vec3: parameter 2
constexpr uint32_t synced = 0x1A0;                    // u16
constexpr uint32_t pose_changed = 0x1A2;              // u16
constexpr uint32_t velocity_updated = 0x1A4;          // u16
constexpr uint32_t size = 0x1A8;
} // namespace kinematic

/// Kinematic-object parameter ids of the scalar, vector and matrix exports.
namespace object_param {
constexpr uint32_t parameter_0 = 0;         // scalar
constexpr uint32_t centre_offset = 2;       // vector
constexpr uint32_t position = 3;            // vector
constexpr uint32_t pose = 3;                // matrix
constexpr uint32_t inverse_orientation = 4; // matrix
constexpr uint32_t relative = 5;            // matrix
constexpr uint32_t world_velocity = 6;      // vector, address only
constexpr uint32_t velocity = 7;            // vector, set only in mode 0
constexpr uint32_t angular_velocity = 8;    // vector, set only in mode 0
constexpr uint32_t mode = 9;                // scalar
} // namespace object_param

/// Kinematic-object modes (parameter 9).
constexpr uint16_t object_mode_set_by_game = 0;
constexpr uint16_t object_mode_from_pose = 1;

/// The part of a model that an object's node names: the 0x2C-byte node entries of the
/// node table with the two corners of the node's extent.
namespace model_node {
constexpr uint32_t first_corner = 0x08;  // vec3
constexpr uint32_t second_corner = 0x14; // vec3
constexpr uint32_t size = 0x2C;
} // namespace model_node

/// The LU decomposition's scale buffer: one float per row.
constexpr uint32_t scale_buffer_bytes = 4 * solver_size;

/// A pose or transform: 4x4 floats.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation_row = 0x30;

} // namespace game::engine::dynamics
