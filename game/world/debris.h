#pragma once
// piec, the debris: a display object or terrain instance is broken by putting a new
// display object with a debris model in its place and turning every part of that model
// into a piece flying with its own velocity and spin; each frame the pieces move, spin,
// slow, drop and bounce off the group's floor until their life ends. Five groups fly at
// once; a sixth shatter ends the oldest.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No address of the module's routines is known: every offset is chosen.
#define DEBRIS_ROUTINES(routine)                           \
    routine(piec_init, 0x000u)                /* chosen */ \
        routine(piec_shutdown, 0x080u)        /* chosen */ \
        routine(piec_update, 0x088u)          /* chosen */ \
        routine(piec_shatterObject, 0x100u)   /* chosen */ \
        routine(piec_setParams, 0x300u)       /* chosen */ \
        routine(piec_shatterInstance, 0x400u) /* chosen */ \
        routine(piec_spawnPieces, 0x600u)     /* chosen */ \
        routine(piec_allocGroup, 0xA00u)      /* chosen */ \
        routine(piec_removePiece, 0xB00u)     /* chosen */ \
        routine(piec_stepGroup, 0xC00u)       /* chosen */
KIT_DECLARE_ROUTINES(DEBRIS_ROUTINES)

namespace game::world::debris {

KIT_MODULE_ROUTINES(routines, DEBRIS_ROUTINES)
constexpr uint32_t code_bytes = 0x1378;

extern const kit::GuestModule module;

/// Export slots (5), in slot order.
#define DEBRIS_EXPORTS(slot)                                                                                        \
    slot(shutdown, piec_shutdown) slot(update, piec_update) /* () once a frame */                                   \
        slot(shatter_object, piec_shatterObject)     /* (object, model or -1, vec3* velocity or 0, f32 speed,     \
                                                    f32 spin, replacement model or -1) -> object, -1 */ \
        slot(set_params, piec_setParams)             /* (0, key/value pairs ended by 0: keys 1, 2, 5 words;       \
                                                    3, 4, 6 doubles) */ \
        slot(shatter_instance, piec_shatterInstance) /* the same for a packed terrain instance */
KIT_MODULE_EXPORTS(DEBRIS_EXPORTS)

/// The module's cells: the image's constants and parameters from 0x1378, the group
/// table in the zero-initialised data from 0x13D0.
namespace state {
constexpr uint32_t bounce_spin_damping = 0x1378; // f32: x and y spins' factor at a bounce
constexpr uint32_t no_floor = 0x137C;            // f32: a floor height meaning no floor
constexpr uint32_t direction_jitter = 0x1380;    // f32: largest random change per axis
constexpr uint32_t default_fall_limit = 0x1384;  // f32
constexpr uint32_t default_floor = 0x1388;       // f32
constexpr uint32_t fall_switch = 0x13B0;         // s32 parameter 1
constexpr uint32_t floor_from_root = 0x13B4;     // s32 parameter 2
constexpr uint32_t group_mode = 0x13B8;          // s32 parameter 5
constexpr uint32_t life = 0x13BC;                // f32 parameter 3, seconds
constexpr uint32_t gravity = 0x13C0;             // f32 parameter 6, per second
constexpr uint32_t drag = 0x13C4;                // f32 parameter 4, per second on each axis
constexpr uint32_t data_end = 0x13D0;
constexpr uint32_t groups = 0x13D8; // DebrisGroup[5]
constexpr uint32_t bss_end = 0x1478;
} // namespace state

constexpr uint32_t group_count = 5;

/// Keys of piec_setParams.
namespace param_key {
constexpr uint32_t end = 0;
constexpr uint32_t fall_switch = 1;     // word
constexpr uint32_t floor_from_root = 2; // word
constexpr uint32_t life = 3;            // double
constexpr uint32_t drag = 4;            // double
constexpr uint32_t mode = 5;            // word
constexpr uint32_t gravity = 6;         // double
} // namespace param_key

/// The mode in which the debris object grows by the fastest piece's speed.
constexpr uint8_t growing_mode = 3;

/// DebrisGroup (32 bytes).
namespace group {
constexpr uint32_t pieces = 0x00;         // u32 DebrisPiece array on the heap
constexpr uint32_t count = 0x04;          // s32
constexpr uint32_t drag = 0x08;           // f32
constexpr uint32_t floor = 0x0C;          // f32
constexpr uint32_t live = 0x10;           // u8: live pieces, 0 = free
constexpr uint32_t fall_switch = 0x11;    // u8
constexpr uint32_t mode = 0x12;           // u8
constexpr uint32_t fastest_index = 0x13;  // u8
constexpr uint32_t update_counter = 0x14; // s32
constexpr uint32_t fastest_speed = 0x18;  // f32
constexpr uint32_t birth_time = 0x1C;     // f32 gameClock when taken
constexpr uint32_t bytes = 32;
} // namespace group

/// DebrisPiece (56 bytes).
namespace piece {
constexpr uint32_t removed_mark = 0x00; // u32: 0xFFFF once removed
constexpr uint32_t part = 0x04;         // s32 part index in the display object
constexpr uint32_t object = 0x08;       // s32 display object, 0xFFFF = removed
constexpr uint32_t scale = 0x0C;        // f32 the model's scale
constexpr uint32_t life = 0x10;         // f32 seconds left
constexpr uint32_t travel = 0x14;       // f32 summed vertical velocity x frame time
constexpr uint32_t fall_limit = 0x18;   // f32
constexpr uint32_t velocity = 0x1C;     // f32 x3
constexpr uint32_t spin = 0x28;         // f32 x3, radians per second about x, y, z
constexpr uint32_t ownership = 0x34;    // u8: 0 the object goes with the piece
constexpr uint32_t bytes = 56;
} // namespace piece

/// The most pieces a group can count in its one live byte.
constexpr int32_t most_pieces = 255;
constexpr uint32_t no_object = 0xFFFF;
constexpr int32_t none = -1;
/// The display object's active byte while its pieces fly.
constexpr uint32_t flying_active = 0x82;

/// Keys of the display objects' and models' keyed calls used here.
namespace object_key {
constexpr uint32_t end = 0;
constexpr uint32_t set_flag_bit = 3; // set: a bit number
constexpr uint32_t scale = 7;        // get: a word; set: a double
constexpr uint32_t model = 8;        // get
} // namespace object_key
namespace model_key {
constexpr uint32_t end = 0;
constexpr uint32_t part_count = 4;
constexpr uint32_t part_depth = 7; // with the part index
constexpr uint32_t scale = 9;
} // namespace model_key

/// A terrain instance's record, the fields used.
namespace instance {
constexpr uint32_t model = 0x00;          // u16
constexpr uint32_t fall_reference = 0x14; // f32
constexpr uint32_t drawn_model = 0x1C;    // s32: -1 when left without a model
constexpr uint32_t flags = 0x40;          // u32: bit 0 cleared when broken
} // namespace instance

constexpr uint32_t tag = kit::four_cc("piec");

constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;
constexpr uint32_t game_clock = main_segment::game_globals::record + main_segment::game_globals::game_clock;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t vectors = slot_word(11);        // FVEC
constexpr uint32_t models = slot_word(14);         // MODL
constexpr uint32_t terrain = slot_word(17);        // TERR
constexpr uint32_t scalar_math = slot_word(21);    // MATH
} // namespace module_words

} // namespace game::world::debris
