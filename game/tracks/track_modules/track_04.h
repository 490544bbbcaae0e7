#pragma once
// tk04, the fourth track's level module: its set-up builds the track's zones, volumes,
// lights, sounds, triggers, particle emitters, race targets and replay cameras; its
// per-frame update runs the triggers, the moving platform (a model that moves along
// its z axis once a player has stood on it with four wheels for a while, and back once
// no car touches it), the terrain switch of the views and cars inside one volume, the
// two animated props a knock on model 197 starts, and a particle effect that a player
// inside another volume sets off now and then.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/tracks/track_modules/track_module.h"

// The module's routines at the game's offsets in its image.
#define TRACK_04_ROUTINES(routine)                                                 \
    routine(tk04_init, 0x0000u)                     /* func_tk04_00400000 */       \
        routine(tk04_shutdown, 0x23E4u)             /* func_tk04_004023E4 */       \
        routine(tk04_update, 0x24A8u)               /* func_tk04_004024A8 */       \
        routine(tk04_effectColour, 0x2590u)         /* chosen */                   \
        routine(tk04_initPlatform, 0x2600u)         /* func_tk04_00402600 */       \
        routine(tk04_countPlatformWheels, 0x29D0u)  /* func_tk04_004029D0 */       \
        routine(tk04_updatePlatform, 0x2B04u)       /* func_tk04_00402B04 */       \
        routine(tk04_updateTerrainSwitch, 0x30C0u)  /* func_tk04_004030C0 */       \
        routine(tk04_propCallback, 0x34F0u)         /* func_tk04_004034F0 */       \
        routine(tk04_updateAnimation, 0x355Cu)      /* func_tk04_0040355C */       \
        routine(tk04_updateEffectTrigger, 0x3690u)  /* chosen */                   \
        routine(tk04_initProps, 0x37B0u)            /* chosen */
KIT_DECLARE_ROUTINES(TRACK_04_ROUTINES)

namespace game::tracks::track_04 {

KIT_MODULE_ROUTINES(routines, TRACK_04_ROUTINES)
constexpr uint32_t code_bytes = 0x38D0;

extern const kit::GuestModule module;

/// Export slots (2), in slot order: the track modules' one interface.
#define TRACK_04_EXPORTS(slot) slot(shutdown, tk04_shutdown) slot(update, tk04_update)
KIT_MODULE_EXPORTS(TRACK_04_EXPORTS)

/// The module's cells, as offsets in its image: the image's data up to 0x47D0 (the set-up
/// rewrites the zones and the effect's description in place), then the zero-initialised
/// data.
namespace state {
// The scene record's lap distances, the race distance and the start values.
constexpr uint32_t lap_start = 0x38D0;        // f32
constexpr uint32_t lap_end = 0x38D4;          // f32
constexpr uint32_t lap_third = 0x38D8;        // f32
constexpr uint32_t race_distance = 0x38DC;    // f32
constexpr uint32_t start_values = 0x38E0;     // 3 f32: gameGlobals +0x124..+0x12C
constexpr uint32_t start_heading = 0x38EC;    // f32: gameGlobals +0x134
constexpr uint32_t range_zone_start = 0x38F0; // f32
constexpr uint32_t light_extras = 0x38F4;     // 3 f32: the sixth light's first stack floats
constexpr uint32_t timed_object_time = 0x3900; // f32: of both timed objects
constexpr uint32_t trigger_translation = 0x3904; // 3 f32
constexpr uint32_t emitter_positions = 0x3910;   // floats to 0x3AA0 (a double at 0x3920)
constexpr uint32_t emitter_double_x = 0x3920;    // f64: emitter 2's x
constexpr uint32_t camera_values = 0x3AA4;       // floats to 0x3B4C
constexpr uint32_t effect_alpha = 0x3B50;        // f32: the colour callback's alpha for a non-zero argument
// The moving platform.
constexpr uint32_t arrival_volume = 0x3B54;      // f32: factor of the arrival sound's volume
constexpr uint32_t platform_position = 0x3B58;   // 3 f32
constexpr uint32_t boarding_radius_squared = 0x3B64;
constexpr uint32_t boarding_centre_y = 0x3B68;
constexpr uint32_t boarding_centre_x = 0x3B6C;
constexpr uint32_t boarding_time = 0x3B70;       // f32: seconds on the platform before it starts
constexpr uint32_t out_final_offset = 0x3B74;
constexpr uint32_t out_travel = 0x3B78;
constexpr uint32_t out_base_z = 0x3B7C;
constexpr uint32_t back_final_offset = 0x3B80;
constexpr uint32_t back_travel = 0x3B84;
constexpr uint32_t back_base_z = 0x3B88;
// The props.
constexpr uint32_t prop_a_translation = 0x3B8C; // 3 f32
constexpr uint32_t prop_b_translation = 0x3B98; // 3 f32
constexpr uint32_t prop_b_rate = 0x3BA4;        // f32 per second
constexpr uint32_t prop_a_rate = 0x3BA8;        // f32 per second
constexpr uint32_t effect_restart = 0x3BAC;     // f32: the effect countdown's restart value
// The platform's sound requests (only the image can raise the first).
constexpr uint32_t departure_request_image = 0x3BB0; // s32
constexpr uint32_t arrival_request = 0x3BB4;   // s32: raised when the platform starts out
constexpr uint32_t departure_request = 0x3BB8; // s32: raised during the return move
constexpr uint32_t return_request = 0x3BBC;    // s32: raised during the outward move
constexpr uint32_t environment_sounds = 0x3BC0; // 38 entries of 40 bytes
constexpr uint32_t effect_description = 0x41B0; // 64 bytes
constexpr uint32_t trigger_circle = 0x41F0;     // 4 f32: the trigger's centre and radius
constexpr uint32_t square_zones = 0x4200;       // 3 copies of 8 zones of 28 bytes
constexpr uint32_t volume_ids = 0x44A0;         // 10 s32 'QZVL' ids
constexpr uint32_t box_zones = 0x44C8;          // 3 copies of 2 zones of 36 bytes
constexpr uint32_t timed_matrix_a = 0x45A0;     // 4x4 f32
constexpr uint32_t timed_matrix_b = 0x45E0;     // 4x4 f32
constexpr uint32_t targets_1_flags = 0x4620;    // 3 u32: flag-byte addresses
constexpr uint32_t targets_1_matrices = 0x462C; // 3 matrices
constexpr uint32_t targets_2_flags = 0x46EC;    // 3 u32
constexpr uint32_t targets_2_matrices = 0x46F8; // 3 matrices
constexpr uint32_t effect_timer = 0x47B8;       // f32 seconds, counts down (rewritten)
constexpr uint32_t image_end = 0x47D0;
// Zero-initialised data.
constexpr uint32_t platform_object = 0x47D8; // s32: 0xFFFF when no display object was free
constexpr uint32_t platform_state = 0x47DC;  // s16: see `platform`
constexpr uint32_t platform_timer = 0x47E0;  // f32 seconds in the state
constexpr uint32_t board_time = 0x47E4;      // 4 f32, by player
constexpr uint32_t wheels_on = 0x47F4;       // 4 u8, by player
constexpr uint32_t platform_body = 0x47F8;   // u32: the platform's rigid body
constexpr uint32_t body_active = 0x47FC;     // s16: 1 while a move has the body in the world
constexpr uint32_t props = 0x4800;           // Tk04Prop
constexpr uint32_t terrain_switches = 0x4820; // pairs (s32 terrain id, u32 volume tracker) to 0x4828
constexpr uint32_t terrain_switches_end = 0x4828;
constexpr uint32_t trigger_module = 0x4828;   // u32: trig's export table
constexpr uint32_t trigger_sound = 0x4830;    // sound handle of the animated trigger object
constexpr uint32_t departure_sound = 0x4838;  // sound handle: id 46
constexpr uint32_t return_sound = 0x4840;     // sound handle: id 47
constexpr uint32_t arrival_sound = 0x4848;    // sound handle: id 58
constexpr uint32_t effect_volume = 0x4850;    // u32: the volume tracker of 'QZVL' id 7
constexpr uint32_t targets_1_objects = 0x4858; // 3 s32
constexpr uint32_t targets_2_made = 0x4864;    // s32
constexpr uint32_t targets_2_objects = 0x4868; // 3 s32
constexpr uint32_t bss_end = 0x4878;
} // namespace state

/// Tk04Prop: the two animated props.
namespace prop {
constexpr uint32_t object_b = 0x00; // u32: model 197, animation 6
constexpr uint32_t state = 0x04;    // s16: -1 waiting for the callback, 1 animating, 0 finished
constexpr uint32_t object_a = 0x08; // s32: model 174, animation 5
constexpr uint32_t phase_b = 0x0C;  // f32
constexpr uint32_t phase_a = 0x10;  // f32
constexpr uint32_t speed = 0x14;    // f32: factor of phase B's rate, from the callback
constexpr uint32_t started = 0x18;  // s16
constexpr uint32_t model_a = 174;
constexpr uint32_t model_b = 197;
constexpr uint32_t anim_a = 5;
constexpr uint32_t anim_b = 6;
} // namespace prop

namespace moving_platform {
constexpr int16_t resting = 0;
constexpr int16_t arrived = 1;
constexpr int16_t moving_back = 2;
constexpr int16_t moving_out = 3;
constexpr float out_seconds = 3.5f;
constexpr float back_seconds = 3.0f;
constexpr float lift = 4.0f;
constexpr uint32_t model = 179;
constexpr uint32_t players = 4;
} // namespace moving_platform

/// Where tk04's data for the track modules' shared steps lies (its second target set is
/// the shared markers).
extern const track_module::TrackModuleLayout frame_layout;

constexpr uint32_t lap_count = 3;
constexpr int32_t lap_length = 8023; // the zones' copies lie a lap apart
constexpr uint32_t volume_count = 10;
constexpr uint32_t emitter_count = 34;
constexpr uint32_t terrain_id = 21;   // 'QZTR' of the switch volume
constexpr uint32_t track_path = 2;    // 'QZTT' id
constexpr uint32_t static_emitter_effect = 15; // 'QZPX'
constexpr uint32_t triggered_effect = 4;       // 'QZPX'
constexpr uint32_t target_model = 415;         // 'QZMD'

/// gameGlobals fields the set-up writes (the main segment's record).
namespace race_setup {
constexpr uint32_t race_distance = main_segment::game_globals::record + 0xEC;   // f32
constexpr uint32_t start_transform = main_segment::game_globals::record + 0xF4; // 4x4 f32
constexpr uint32_t start_values = main_segment::game_globals::record + 0x124;   // 3 f32
constexpr uint32_t start_heading = main_segment::game_globals::record + 0x134;  // f32
} // namespace race_setup

/// qzModuleSlots words of the neighbours the module finds there.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t emitters = slot_word(7);        // EMIT
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t models = slot_word(14);         // MODL
constexpr uint32_t terrain = slot_word(17);        // TERR
constexpr uint32_t joint_animation = slot_word(19); // JANM
constexpr uint32_t dynamics = slot_word(31);       // udyn
constexpr uint32_t collision_queries = slot_word(37); // isct
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t sound_manager = slot_word(40);  // sndm
constexpr uint32_t utility = slot_word(42);        // misc
constexpr uint32_t scene = slot_word(43);          // scen
constexpr uint32_t screen = slot_word(44);         // scrn
constexpr uint32_t scene_lights = slot_word(45);   // lght
constexpr uint32_t replay = slot_word(46);         // rply
constexpr uint32_t environment_zones = slot_word(56); // envm
constexpr uint32_t car_audio = slot_word(59);      // caud
constexpr uint32_t environment_sound = slot_word(60); // esnd
} // namespace module_words

} // namespace game::tracks::track_04
