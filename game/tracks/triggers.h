#pragma once
// trig, the trigger module: the moving set pieces of a track. An animated trigger object
// is a display object with a model and a joint animation that waits for its trigger (a
// player's car near a point, or the race passing a distance), then plays its animation
// once, a counted number of times or back and forth with a sound; it may carry a sound
// that sits on it and rigid bodies that follow its animated parts. A timed object
// changes once when a given time has passed. The track set-ups acquire the module, keep
// its table in their own data and call its update (slot 2) once a frame.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define TRIGGER_ROUTINES(routine)                                              \
    routine(trig_entry, 0x0000u)                /* func_trig_00400000 */       \
        routine(trig_shutdown, 0x0090u)         /* func_trig_00400090 */       \
        routine(trig_createObject, 0x0098u)     /* func_trig_00400098 */       \
        routine(trig_updateSound, 0x0374u)      /* func_trig_00400374 */       \
        routine(trig_update, 0x0624u)           /* func_trig_00400624 */       \
        routine(trig_set, 0x07D4u)              /* func_trig_004007D4 */       \
        routine(trig_updatePhase, 0x0A68u)      /* func_trig_00400A68 */       \
        routine(trig_attachBodies, 0x0F7Cu)     /* func_trig_00400F7C */       \
        routine(trig_followBodies, 0x10D4u)     /* func_trig_004010D4 */       \
        routine(trig_releaseObject, 0x1204u)    /* func_trig_00401204 */       \
        routine(trig_checkTrigger, 0x1274u)     /* func_trig_00401274 */       \
        routine(trig_placeObject, 0x14B8u)      /* func_trig_004014B8 */       \
        routine(trig_poseHook, 0x154Cu)         /* func_trig_0040154C */       \
        routine(trig_createTimedObject, 0x1554u) /* func_trig_00401554 */      \
        routine(trig_updateTimedObjects, 0x16D4u) /* func_trig_004016D4 */
KIT_DECLARE_ROUTINES(TRIGGER_ROUTINES)

namespace game::tracks::triggers {

KIT_MODULE_ROUTINES(routines, TRIGGER_ROUTINES)
constexpr uint32_t code_bytes = 0x1810;

extern const kit::GuestModule module;

/// Export slots (8), in slot order.
#define TRIGGER_EXPORTS(slot)                                                                                \
    slot(shutdown, trig_shutdown)                                                                            \
    slot(create_object, trig_createObject) /* (model, anim, matrix*, f32 speed bits, mode, param, sound*) */ \
    slot(update, trig_update)              /* () runs every trigger's phase once a frame */                  \
    slot(set, trig_set)                    /* (TrigObject*, command, values..., 0) */                        \
    slot(attach_bodies, trig_attachBodies) /* (TrigObject*, part numbers..., -1) */                          \
    slot(place_object, trig_placeObject)   /* (display object): folds part 1 into the root */                \
    slot(create_timed_object, trig_createTimedObject) /* (A*, B*, f32 time bits, model, mode) */             \
    slot(update_timed_objects, trig_updateTimedObjects) /* (f12 now) */
KIT_MODULE_EXPORTS(TRIGGER_EXPORTS)

/// The module's cells, as offsets in its image: constants of its data, then its words.
namespace state {
constexpr uint32_t pitch_min = 0x1810;          // f32: the lowest pitch of an object's sound
constexpr uint32_t rate_scale = 0x1814;         // f32: a sound's rate over it gives the pitch
constexpr uint32_t other_volume = 0x1818;       // f32: volume factor of sounds of no special id
constexpr uint32_t sweep_forward_start = 0x183C;  // f32: a sweep going forward starts its sound past it
constexpr uint32_t sweep_backward_start = 0x1840; // f32: a sweep going back starts its sound below it
constexpr uint32_t duck_above = 0x1844;         // f32: past it the duck flag is raised
constexpr uint32_t duck_below = 0x1848;         // f32: below it the duck flag is raised
constexpr uint32_t duck_clear_above = 0x184C;   // f32: past it (up to 0.75) the duck flag is cleared
constexpr uint32_t distance_unit = 0x1850;      // f32: the scale of a race-distance threshold
constexpr uint32_t sound_duck_flag = 0x1860;    // s32: other sweep sounds play quietly while set
constexpr uint32_t sweep_sound_armed = 0x1864;  // s32: the sweep's own sound may start at the next pass
constexpr uint32_t trigger_objects = 0x1874;    // u32: head of the animated objects, newest first
constexpr uint32_t timed_objects = 0x1878;      // u32: head of the timed objects, newest first
constexpr uint32_t sweep_sound = 0x1880;        // 8 bytes: the sound handle of the sweep's own sound
constexpr uint32_t data_end = 0x1890;
} // namespace state

/// TrigObject (120 bytes, heap, never freed): an animated trigger object.
namespace trig_object {
constexpr uint32_t object = 0x00;        // s32: display object, -1 once released
constexpr uint32_t anim_id = 0x04;       // s32: 'QZAN' id
constexpr uint32_t sound = 0x08;         // u32: the caller's sound handle, or 0
constexpr uint32_t unused = 0x0C;        // 3 f32, cleared at creation
constexpr uint32_t position = 0x18;      // vec3: the creation matrix's translation
constexpr uint32_t state = 0x24;         // s16: see `phase_state`
constexpr uint32_t bake_pose = 0x26;     // u8: fold the animated part into the root after each pose
constexpr uint32_t play_mode = 0x27;     // u8: see `play_mode`
constexpr uint32_t loop_limit = 0x28;    // s16: passes before it stops, -1 never
constexpr uint32_t loop_count = 0x2A;    // s16
constexpr uint32_t release_when_done = 0x2C; // u8
constexpr uint32_t rearm = 0x2D;         // u8: wait for the trigger again when it ends
constexpr uint32_t direction = 0x2E;     // s16: +1 or -1
constexpr uint32_t time = 0x30;          // f32: 0 to 1.0 over one pass
constexpr uint32_t speed = 0x34;         // f32: passes per second
constexpr uint32_t trigger_mode = 0x38;  // u8: see `trigger_mode`
constexpr uint32_t trigger_param = 0x3C; // u32: a distance threshold, or the address of a circle
constexpr uint32_t effect = 0x40;        // s32: particle instance fired once a pass, -1 none
constexpr uint32_t effect_time = 0x44;   // f32
constexpr uint32_t bodies = 0x48;        // 5 u32: rigid bodies, 0 empty
constexpr uint32_t body_parts = 0x5C;    // 5 s32: the part each body follows, -1 none
constexpr uint32_t bodies_placed = 0x70; // u8
constexpr uint32_t next = 0x74;          // u32
constexpr uint32_t size = 120;
constexpr uint32_t body_slots = 5;
} // namespace trig_object

namespace phase_state {
constexpr int16_t rearmed = -2;
constexpr int16_t waiting = -1;
constexpr int16_t stopped = 0;
constexpr int16_t running = 1;
} // namespace phase_state

namespace play_mode {
constexpr uint8_t once = 0;
constexpr uint8_t repeat = 1;
constexpr uint8_t sweep = 2; // back and forth, with its own sound
} // namespace play_mode

namespace trigger_mode {
constexpr uint8_t race_distance = 0;
constexpr uint8_t player_near = 1;
} // namespace trigger_mode

/// The circle of a player-near trigger, owned by the caller.
namespace trigger_circle {
constexpr uint32_t centre = 0x0; // vec3
constexpr uint32_t radius = 0xC; // f32
} // namespace trigger_circle

/// TimedObject (148 bytes, heap, never freed): a display object that changes once.
namespace timed_object {
constexpr uint32_t matrix_a = 0x00; // 4x4 f32: first placement
constexpr uint32_t matrix_b = 0x40; // 4x4 f32: placement after a move
constexpr uint32_t time = 0x80;     // f32: switch time
constexpr uint32_t object = 0x84;   // s32
constexpr uint32_t state = 0x88;    // s32: 0 waiting, 1 switched
constexpr uint32_t mode = 0x8C;     // s32: see `timed_mode`
constexpr uint32_t next = 0x90;     // u32
constexpr uint32_t size = 148;
} // namespace timed_object

namespace timed_mode {
constexpr int32_t free_object = 0;
constexpr int32_t show = 1;
constexpr int32_t move = 2;
} // namespace timed_mode

/// trig_set's commands.
namespace command {
constexpr uint32_t end = 0;
constexpr uint32_t play_mode = 1;
constexpr uint32_t bake_pose = 2;
constexpr uint32_t time = 3;
constexpr uint32_t show = 4;
constexpr uint32_t release_when_done = 5;
constexpr uint32_t rearm = 6;
constexpr uint32_t effect = 7;
constexpr uint32_t last = 7;
} // namespace command

constexpr uint32_t body_list_end = 0xFFFF; // a part number of -1 ends trig_attachBodies' list
constexpr uint32_t display_flag_shown = 2;
constexpr uint32_t display_flags_timed = 3;
constexpr uint32_t no_display_object = 0xFFFF; // DOBJ's answer when every object is in use
constexpr uint32_t body_follow_property = 9;
constexpr uint32_t body_transform_kind = 3;
constexpr uint32_t release_when_done_flag = 0x20; // sound-handle flag: the handle goes when the sound ends

/// Sound ids whose volume the module treats specially.
namespace sound_id {
constexpr uint32_t raised = 21; // placed at height 125
constexpr uint32_t duckable[] = {51, 63, 78, 81, 91, 195};
} // namespace sound_id
/// What the sound manager answers for a sweep's sound.
namespace sweep_answer {
constexpr uint32_t starting = 36;
constexpr uint32_t ducking = 63;
} // namespace sweep_answer

/// qzModuleSlots words of the neighbours the module finds there.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t emitters = slot_word(7);        // EMIT
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t joint_animation = slot_word(19); // JANM
constexpr uint32_t dynamics = slot_word(31);       // udyn
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t sound_manager = slot_word(40);  // sndm
constexpr uint32_t utility = slot_word(42);        // misc
} // namespace module_words

} // namespace game::tracks::triggers
