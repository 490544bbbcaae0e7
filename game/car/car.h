#pragma once
// cara, the car module: the presentation of every car of a race. For each car another
// module creates it keeps one CarVisual record and drives from it the car's display
// objects (the body, a glow object and four lamp billboards), a light, a shadow, the
// wheel and body part poses, the paint colour, the lamps and the ground effects at the
// wheels (skid marks, spray trails, surface particles and sparks). The car-motion and
// player modules feed the record through cara_set and call cara_animate each frame; the
// camera, car-audio and replay modules read the record directly.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, in offset order.
#define CAR_ROUTINES(routine)                                                  \
    routine(cara_entry, 0x0000u)                      /* chosen */             \
        routine(cara_shutdown, 0x0300u)               /* chosen */             \
        routine(cara_clearLitFlags, 0x0360u)          /* chosen */             \
        routine(cara_createCar, 0x03ACu)              /* func_cara_004003AC */ \
        routine(cara_update, 0x0788u)                 /* func_cara_00400788 */ \
        routine(cara_applyLook, 0x07B0u)              /* func_cara_004007B0 */ \
        routine(cara_animate, 0x0B08u)                /* func_cara_00400B08 */ \
        routine(cara_set, 0x0C8Cu)                    /* func_cara_00400C8C */ \
        routine(cara_addSpark, 0x1420u)               /* func_cara_00401420 */ \
        routine(cara_setLights, 0x1494u)              /* func_cara_00401494 */ \
        routine(cara_setBrake, 0x149Cu)               /* func_cara_0040149C */ \
        routine(cara_applyEditColour, 0x14A4u)        /* chosen */             \
        routine(cara_buildDebugPage, 0x1564u)         /* func_cara_00401564 */ \
        routine(cara_drawEnvironmentTexture, 0x1AD0u) /* func_cara_00401AD0 */ \
        routine(cara_getSurface, 0x1BC8u)             /* func_cara_00401BC8 */ \
        routine(cara_getColour, 0x1C04u)              /* func_cara_00401C04 */ \
        routine(cara_applyStretch, 0x1CA0u)           /* chosen */             \
        routine(cara_updateWheelEffects, 0x1D80u)     /* chosen */             \
        routine(cara_loadType, 0x2600u)               /* chosen */             \
        routine(cara_applyPendingType, 0x2A00u)       /* chosen */             \
        routine(cara_buildUprightMatrix, 0x2B00u)     /* chosen */             \
        routine(cara_animateWheels, 0x2C00u)          /* chosen */             \
        routine(cara_surfaceRoughness, 0x3000u)       /* chosen */             \
        routine(cara_bumpOffset, 0x3080u)             /* chosen */             \
        routine(cara_updateBodyPose, 0x3300u)         /* chosen */             \
        routine(cara_registerViewCallback, 0x3700u)   /* chosen */             \
        routine(cara_prepareView, 0x3760u)            /* chosen */             \
        routine(cara_orientLampBillboards, 0x3A00u)   /* chosen */             \
        routine(cara_grabEnvironmentTexture, 0x3C00u) /* chosen */             \
        routine(cara_applyLampPart, 0x3D80u)          /* chosen */             \
        routine(cara_bodyPreDraw, 0x3E00u)            /* chosen */             \
        routine(cara_bodyPostDraw, 0x4100u)           /* chosen */             \
        routine(cara_setupLighting, 0x4300u)          /* chosen */             \
        routine(cara_selectVariant, 0x4500u)          /* chosen */             \
        routine(cara_spawnEffect, 0x4800u)            /* chosen */             \
        routine(cara_tintEffect, 0x4900u)             /* chosen */             \
        routine(cara_saveEffectColours, 0x4B00u)      /* chosen */             \
        routine(cara_updateGlow, 0x4C00u)             /* chosen */             \
        routine(cara_glowPreDraw, 0x5000u)            /* chosen */             \
        routine(cara_updateSparks, 0x5200u)           /* chosen */             \
        routine(cara_getColourName, 0x5FC0u)          /* chosen */             \
        routine(cara_findCarByObject, 0x6020u)        /* chosen */             \
        routine(cara_copyCarList, 0x6094u)            /* func_cara_00406094 */ \
        routine(cara_getCarCount, 0x60E0u)            /* func_cara_004060E0 */ \
        routine(cara_attachLinkedObject, 0x6158u)     /* func_cara_00406158 */ \
        routine(cara_linkedObjectPreDraw, 0x61A0u)    /* chosen */
KIT_DECLARE_ROUTINES(CAR_ROUTINES)

namespace game::car::car {

KIT_MODULE_ROUTINES(routines, CAR_ROUTINES)
/// The code; the module's data (tables, texts and constants) continues from here.
constexpr uint32_t code_bytes = 0x63B0;

extern const kit::GuestModule module;
/// The shadow module, the one neighbour whose export table the module keeps in a cell
/// (the other effect modules go into qzModuleSlots words).
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as image offsets: the data image to 0x7330, zero from there.
namespace state {
constexpr uint32_t debug_labels = 0x63B0;      // texts: the debug page's name, then one per slider
constexpr uint32_t scroll_codes = 0x6440;      // two 2-character codes, at +0 and +4
constexpr uint32_t default_colour_name = 0x66A0; // text
constexpr uint32_t tilt_rate_defaults = 0x66A8;  // 2 f32
constexpr uint32_t tilt_limit_defaults = 0x66B0; // 2 f32
constexpr uint32_t default_450 = 0x66B8;         // f32: a debug-page value's start
constexpr uint32_t default_41c = 0x66BC;         // f32
constexpr uint32_t stretch_factors = 0x673C;     // 3 f32: look options 4, 5 and 6
constexpr uint32_t dust_scale = 0x6748;          // f32
constexpr uint32_t stretched_skid_width = 0x674C;
constexpr uint32_t lowered_wheel_y = 0x6750;
constexpr uint32_t effect_threshold = 0x6798;
constexpr uint32_t scale_clamp_above = 0x679C;
constexpr uint32_t scale_clamp_value = 0x67A0;
constexpr uint32_t scale_divisor = 0x67A4;
constexpr uint32_t effect_lift = 0x67A8;         // 3 f32: along the body's up axis, per component
constexpr uint32_t skid_intensity_low = 0x67B4;
constexpr uint32_t skid_intensity_high = 0x67B8;
constexpr uint32_t skid_intensity_top = 0x67BC;
constexpr uint32_t particle_height = 0x67C0;
constexpr uint32_t cycle_colour_scale = 0x67C4;  // f32: the glow's colour from the cycling colour
constexpr uint32_t table_colour_scale = 0x67C8;  // f32: the glow's colour from the colour table
constexpr uint32_t direct_spin_factor = 0x67CC;
constexpr uint32_t forward_velocity_divisor = 0x67D0;
constexpr uint32_t steer_factor_a = 0x67D8;      // f64
constexpr uint32_t steer_factor_b = 0x67E0;      // f64
constexpr uint32_t rear_axle_factor = 0x67E8;
constexpr uint32_t base_roughness = 0x67EC;
constexpr uint32_t bump_speed_factor = 0x67F0;
constexpr uint32_t bump_phase_to_angle = 0x67F4;
constexpr uint32_t bump_amplitude = 0x67F8;
constexpr uint32_t roll_accel_factor = 0x6800;   // f64
constexpr uint32_t pitch_accel_factor = 0x6808;  // f64
constexpr uint32_t shake_ramp = 0x6810;
constexpr uint32_t shake_roll = 0x6814;
constexpr uint32_t shake_pitch = 0x6818;
constexpr uint32_t fade_spin_factor = 0x681C;
constexpr uint32_t scroll_factor = 0x6820;
constexpr uint32_t variant_near = 0x6824;        // the variant window: r from here ...
constexpr uint32_t variant_far = 0x6828;         // ... below here
constexpr uint32_t variant_side = 0x682C;        // |s| up to here
constexpr uint32_t surfaces = 0x6830;            // 30 SurfaceEntry
constexpr uint32_t rear_axle_offset = 0x6B78;    // f32, a debug slider
constexpr uint32_t rear_axle_angle = 0x6B7C;     // f32, a debug slider
constexpr uint32_t fade_speed = 0x6B80;          // f32, a debug slider
constexpr uint32_t stretch_mode = 0x6B84;        // byte: 0 none, 1, 2, 3 along x, y, z
constexpr uint32_t body_hidden_by_option = 0x6B88; // byte
constexpr uint32_t shadow_module = 0x6B8C;       // u32: shad's export table
constexpr uint32_t car_types = 0x6B90;           // 14 CarType
constexpr uint32_t colour_table = 0x7178;        // 21 u32 0xRRGGBB00
constexpr uint32_t wheel_offsets = 0x71CC;       // 4 x 3 f32
constexpr uint32_t effect_table = 0x71FC;        // 10 words handed to the particle effects
constexpr uint32_t spray_kinds = 0x7224;         // 4 bytes
constexpr uint32_t colour_names = 0x7228;        // rows of 21 text pointers
constexpr uint32_t data_end = 0x7330;
constexpr uint32_t current_car = 0x7334;         // u32: the first car created
constexpr uint32_t edit_colour = 0x7338;         // 3 s32: red, green, blue
constexpr uint32_t car_table = 0x7348;           // 8 u32
constexpr uint32_t car_count = 0x7368;           // s32
constexpr uint32_t surface_work = 0x7370;        // a SurfaceEntry's 28 bytes
constexpr uint32_t surface_pick = 0x738C;        // s32
constexpr uint32_t surface_index = 0x7390;       // s32
constexpr uint32_t saved_colours = 0x7398;       // 4 x (2 x 4 f32), effects 11, 13, 10, 14
constexpr uint32_t surface_names = 0x7418;       // 30 u32
constexpr uint32_t bss_end = 0x7490;
constexpr uint32_t bss_bytes = bss_end - data_end;
} // namespace state

/// Export slots (19), in slot order.
#define CAR_EXPORTS(slot)                                                                       \
    slot(shutdown, cara_shutdown)                                                               \
    slot(create_car, cara_createCar)          /* (owner, body object, view) -> CarVisual* */    \
    slot(update, cara_update)                 /* (car): the look, then the frame */             \
    slot(apply_look, cara_applyLook)          /* (car) */                                       \
    slot(animate, cara_animate)               /* (car) */                                       \
    slot(set, cara_set)                       /* (car, then tag and value pairs, 0) */          \
    slot(add_spark, cara_addSpark)            /* (car, argument handed to the spark module) */  \
    slot(set_lights, cara_setLights)          /* (car, on) */                                   \
    slot(set_brake, cara_setBrake)            /* (car, on) */                                   \
    slot(build_debug_page, cara_buildDebugPage) /* (menu strip) */                              \
    slot(draw_environment_texture, cara_drawEnvironmentTexture)                                 \
    slot(get_surface, cara_getSurface)        /* (surface id) -> SurfaceEntry* */               \
    slot(get_colour, cara_getColour)          /* (index, u8* r, u8* g, u8* b) */                \
    slot(register_view_callback, cara_registerViewCallback) /* (channel) */                     \
    slot(get_colour_name, cara_getColourName) /* (index) -> text */                             \
    slot(find_car_by_object, cara_findCarByObject) /* (object) -> index or -1 */                \
    slot(list_cars, cara_copyCarList)         /* (u32 cars[8]) -> count */                      \
    slot(car_count, cara_getCarCount)         /* () -> count */                                 \
    slot(attach_linked_object, cara_attachLinkedObject) /* (object, car) */
KIT_MODULE_EXPORTS(CAR_EXPORTS)

/// CarVisual (1116 bytes), one per car.
namespace car_record {
constexpr uint32_t owner = 0x000;            // u32: the player record; its word +0x64 is the terrain id
constexpr uint32_t view = 0x004;             // u32: the owner's camera record
constexpr uint32_t display_object = 0x008;   // u32: the body's display object
constexpr uint32_t table_slot = 0x00C;       // s32: 0..7, 8 when the table was full
constexpr uint32_t pose_word = 0x010;        // u32: cleared by tag 3 while the pose is off
constexpr uint32_t lights_on = 0x024;        // byte
constexpr uint32_t brake_on = 0x025;         // byte
constexpr uint32_t front_spin = 0x028;       // f32
constexpr uint32_t rear_spin = 0x02C;        // f32
constexpr uint32_t shown = 0x030;            // s32
constexpr uint32_t shown_in_own_view = 0x034; // s32
constexpr uint32_t part_rest = 0x03C;        // 3 matrices
constexpr uint32_t body_rest = 0x1FC;        // matrix
constexpr uint32_t lit_this_frame = 0x23C;   // byte
constexpr uint32_t effects_on = 0x23D;       // byte, tag 1
constexpr uint32_t byte_23e = 0x23E;         // byte, tag 2
constexpr uint32_t pose_on = 0x23F;          // byte, tag 3
constexpr uint32_t sparks_on = 0x240;        // byte, tag 4
constexpr uint32_t lamp_billboards = 0x241;  // byte, tag 5
constexpr uint32_t byte_242 = 0x242;         // byte, tag 6
constexpr uint32_t has_shadow = 0x243;       // byte, tag 7
constexpr uint32_t self_lit = 0x244;         // byte
constexpr uint32_t wheels_on = 0x245;        // byte
constexpr uint32_t direct_spin = 0x246;      // byte
constexpr uint32_t light = 0x248;            // s32
constexpr uint32_t glow_time = 0x24C;        // f32: 3.0 is no glow
constexpr uint32_t glow_emitter = 0x250;     // 2 s32
constexpr uint32_t glow_object = 0x258;      // u32
constexpr uint32_t shadow = 0x25C;           // u32
constexpr uint32_t upright_matrix = 0x260;   // matrix
constexpr uint32_t last_surface = 0x2A0;     // 4 s32
constexpr uint32_t surface_effect = 0x2B0;   // 4 s32, -1 none
constexpr uint32_t spark = 0x2C0;            // 4 u32, 0 free
constexpr uint32_t skid_trail = 0x2D0;       // 4 u32
constexpr uint32_t spray_trail = 0x2E0;      // 4 u32
constexpr uint32_t lamp_object = 0x2F0;      // 4 u32
constexpr uint32_t cycle_colour = 0x300;     // 3 s32
constexpr uint32_t cycle_step = 0x30C;       // 3 s32
constexpr uint32_t world_matrix = 0x318;     // matrix, tag 15
constexpr uint32_t body_world_matrix = 0x358; // matrix
constexpr uint32_t body_position = 0x388;    // vec3: its translation row
constexpr uint32_t wheel_values = 0x398;     // u32, tag 30
constexpr uint32_t wheel_set = 0x39C;        // u32, tag 11
constexpr uint32_t chassis = 0x3A0;          // u32, tag 13
constexpr uint32_t word_3a4 = 0x3A4;         // u32, tag 12
constexpr uint32_t speed = 0x3A8;            // f32, tag 14
constexpr uint32_t local_accel = 0x3AC;      // vec3, tag 16
constexpr uint32_t local_velocity = 0x3B8;   // vec3, tag 17
constexpr uint32_t vector_3c4 = 0x3C4;       // vec3, tag 18
constexpr uint32_t float_3d0 = 0x3D0;        // f32, tags 19, 20, 21 at +0, +4, +8
constexpr uint32_t world_velocity = 0x3DC;   // vec3, tag 23
constexpr uint32_t steer = 0x3E8;            // f32, tag 22
constexpr uint32_t float_3ec = 0x3EC;        // f32, tag 26
constexpr uint32_t prev_state = 0x3F0;       // s16
constexpr uint32_t state = 0x3F2;            // s16, tag 24
constexpr uint32_t half_3f4 = 0x3F4;         // s16, tag 25
constexpr uint32_t float_3f8 = 0x3F8;        // f32, tag 29
constexpr uint32_t direct_spin_front = 0x3FC; // f32
constexpr uint32_t direct_spin_rear = 0x400; // f32
constexpr uint32_t wanted_colour = 0x404;    // s32, tag 8
constexpr uint32_t wanted_type = 0x408;      // s32, tag 9
constexpr uint32_t colour_index = 0x40C;     // s32, -1 none
constexpr uint32_t loaded_type = 0x410;      // s32, -1 none
constexpr uint32_t body_roll = 0x414;        // f32
constexpr uint32_t body_pitch = 0x418;       // f32
constexpr uint32_t float_41c = 0x41C;        // f32
constexpr uint32_t float_420 = 0x420;        // f32
constexpr uint32_t rates_424 = 0x424;        // 3 f32 (+0x42C a debug slider)
constexpr uint32_t tilt_gain = 0x430;        // 2 f32
constexpr uint32_t tilt_rate = 0x438;        // 2 f32
constexpr uint32_t tilt_limit = 0x440;       // 2 f32
constexpr uint32_t bump_phase = 0x448;       // 2 f32: roll bump, pitch bump
constexpr uint32_t float_450 = 0x450;        // f32, debug slider
constexpr uint32_t float_454 = 0x454;        // f32, debug slider
constexpr uint32_t float_458 = 0x458;        // f32, debug slider
constexpr uint32_t size = 0x45C;
} // namespace car_record

/// CarType (108 bytes), 14 in the module's data.
namespace car_type {
constexpr uint32_t model_id = 0x00;          // 3 s32, -1 none
constexpr uint32_t lamp_part = 0x0C;         // s32, -1 none
constexpr uint32_t lamp_texture_off = 0x10;  // s32
constexpr uint32_t lamp_texture_on = 0x14;   // s32
constexpr uint32_t lamp_offset = 0x18;       // 4 vec3
constexpr uint32_t body_part = 0x48;         // s32
constexpr uint32_t wheel_part = 0x4C;        // 3 s32: rear axle, front wheels; -1 none
constexpr uint32_t has_lamp_billboards = 0x58; // s32
constexpr uint32_t tilt_factor = 0x5C;       // f32
constexpr uint32_t glow_height = 0x60;       // f32
constexpr uint32_t skid_width = 0x64;        // f32
constexpr uint32_t name = 0x68;              // text pointer
constexpr uint32_t size = 108;
constexpr uint32_t count = 14;
} // namespace car_type

/// SurfaceEntry (28 bytes), 30 in the module's data.
namespace surface {
constexpr uint32_t value_a = 0x00;           // f32
constexpr uint32_t value_b = 0x04;           // f32
constexpr uint32_t kind = 0x08;              // u16: the dust kind
constexpr uint32_t particle_kind = 0x0A;     // u16: 0 none, 1..4
constexpr uint32_t impact_sound = 0x12;      // s16: the car audio's crash kind of a wheel landing on it
constexpr uint32_t steep_grip = 0x15;        // u8: non-zero lets a wheel stand on steep ground of it
constexpr uint32_t name = 0x18;              // text pointer
constexpr uint32_t size = 28;
constexpr uint32_t words = 7;
constexpr uint32_t count = 30;
constexpr uint32_t none = 0xFFF;             // read as surface 0
constexpr uint32_t rumble = 18;
} // namespace surface

/// The car-motion module's wheel contact record (304 bytes, four in a row).
namespace wheel_contact {
constexpr uint32_t no_effects = 0x002;       // u16
constexpr uint32_t scale = 0x014;            // f32
constexpr uint32_t value = 0x018;            // f32
constexpr uint32_t suspension = 0x048;       // f32
constexpr uint32_t touches_terrain = 0x0DC;  // s32: 1 when the face fields are valid
constexpr uint32_t face = 0x0E0;             // u32
constexpr uint32_t texel_u = 0x0E8;          // f32
constexpr uint32_t texel_v = 0x0EC;          // f32
constexpr uint32_t position = 0x030;         // vec3 in car space
constexpr uint32_t surface_id = 0x12C;       // u16
constexpr uint32_t size = 304;
} // namespace wheel_contact

/// The car-motion module's record, as far as the car reads it.
namespace chassis_record {
constexpr uint32_t matrix = 0x62C;           // matrix
constexpr uint32_t geometry = 0x708;         // u32: a record of the car's dimensions
constexpr uint32_t half_track = 0x04;        // f32 of that record
constexpr uint32_t ride_height = 0x10;       // f32 of that record
constexpr uint32_t matrix_offset = 0xD4;     // 3 f32 of that record
} // namespace chassis_record

/// The owner (player) record: the terrain asset its track has.
constexpr uint32_t owner_terrain = 0x64;

/// Tags of cara_set; a tag of 0, a negative one or one of 31 or more ends the list.
namespace tag {
constexpr int32_t effects = 1, byte_23e = 2, pose = 3, sparks = 4, lamp_billboards = 5, byte_242 = 6, shadow = 7,
                  colour = 8, type = 9, glow = 10, wheel_set = 11, word_3a4 = 12, chassis = 13, speed = 14,
                  matrix = 15, local_accel = 16, local_velocity = 17, vector_3c4 = 18, float_3d0 = 19,
                  float_3d4 = 20, float_3d8 = 21, steer = 22, world_velocity = 23, state = 24, half_3f4 = 25,
                  float_3ec = 26, shown = 27, shown_in_own_view = 28, float_3f8 = 29, wheel_values = 30, end = 31;
} // namespace tag

/// Asset ids the module uses.
namespace asset {
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t effect_type = kit::four_cc("QZPX");
constexpr uint32_t lamp_model = 108;
constexpr uint32_t glow_model = 94;
constexpr uint32_t texture_181 = 181;
constexpr uint32_t environment_texture = 423;
constexpr uint32_t scrolled_texture = 1078;
constexpr uint32_t glow_effect = 12;
constexpr uint32_t saved_colour_effects[] = {11, 13, 10, 14};
/// Surface particle effects of particle kinds 1 to 4.
constexpr int32_t surface_particle_effects[] = {13, 10, 11, 14};
} // namespace asset

/// Main-data words the module reads beside the game globals' named ones (offsets in
/// that record).
namespace globals_field {
constexpr uint32_t surface_lookup_off = 0x034;   // s32: every surface id reads as 0
constexpr uint32_t car_matrix_offset_on = 0x090; // s32: tag 15 moves the matrix by the chassis offset
constexpr uint32_t tilt_on = 0x0C0;              // s32: zero keeps the body untilted
} // namespace globals_field
/// The front end's car look options (bytes in main data).
constexpr uint32_t look_option = front_end::selection::race_setup::look_option;
constexpr uint32_t colour_cycle_option = 0x8002CC99u;
/// gameMode's value that turns the look options off.
constexpr int32_t plain_look_mode = 2;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);       // CHAN
constexpr uint32_t callback_lists = slot_word(2); // CBCK
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t float_matrices = slot_word(9); // FMTX
constexpr uint32_t vectors = slot_word(11);       // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t terrain = slot_word(17);       // TERR
constexpr uint32_t texture_binding = slot_word(18); // TEXT
constexpr uint32_t scalar_math = slot_word(21);   // MATH
constexpr uint32_t geometry = slot_word(23);      // GEOM
constexpr uint32_t render_state = slot_word(27);  // STAT
constexpr uint32_t texture_scrolling = slot_word(28); // TANM
constexpr uint32_t lights = slot_word(30);        // LGHT
constexpr uint32_t gui_toolkit = slot_word(35);   // ugui, once the developer menu loads it
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t cameras = slot_word(41);       // camm
constexpr uint32_t utility = slot_word(42);       // misc
constexpr uint32_t scene = slot_word(43);         // scen
constexpr uint32_t scene_lights = slot_word(45);  // lght
constexpr uint32_t skid_marks = slot_word(48);    // skid, written by the entry
constexpr uint32_t spray_ribbons = slot_word(49); // spry, written by the entry
constexpr uint32_t sparks = slot_word(50);        // spar, written by the entry
constexpr uint32_t car_audio = slot_word(59);     // caud
} // namespace module_words

} // namespace game::car::car
