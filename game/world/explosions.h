#pragma once
// expl, the explosions: a table of twenty slots, each an instance of particle effect 3
// started at a position with a size and the explosion sound, kept until the particle
// effects report the instance ended. Other modules ask how near the closest live
// explosion's edge is to a point.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No address of the module's routines is known: every offset is chosen.
#define EXPLOSION_ROUTINES(routine)                        \
    routine(expl_init, 0x000u)                /* chosen */ \
        routine(expl_shutdown, 0x0C0u)        /* chosen */ \
        routine(expl_spawn, 0x100u)           /* chosen */ \
        routine(expl_resetColour, 0x2C0u)     /* chosen */ \
        routine(expl_update, 0x300u)          /* chosen */ \
        routine(expl_nearestDistance, 0x3A0u) /* chosen */
KIT_DECLARE_ROUTINES(EXPLOSION_ROUTINES)

namespace game::world::explosions {

KIT_MODULE_ROUTINES(routines, EXPLOSION_ROUTINES)
constexpr uint32_t code_bytes = 0x4B0;

extern const kit::GuestModule module;

/// Export slots (4), in slot order.
#define EXPLOSION_EXPORTS(slot)                                                                   \
    slot(shutdown, expl_shutdown) slot(spawn, expl_spawn) /* (vec3* position, f32 bits radius) */ \
        slot(update, expl_update)                         /* () once a frame */                   \
        slot(nearest_distance, expl_nearestDistance)      /* (vec3*, f32* distance) -> 1 when one is live */
KIT_MODULE_EXPORTS(EXPLOSION_EXPORTS)

/// The module's cells: the table and the sound handle in the zero-initialised data.
namespace state {
constexpr uint32_t table = 0x4B8;        // ExplosionSlot[20]
constexpr uint32_t sound_handle = 0x648; // the sound manager's handle: f32, then the voice byte
constexpr uint32_t bss_end = 0x650;
} // namespace state

constexpr uint32_t slot_count = 20;

/// ExplosionSlot (20 bytes).
namespace explosion {
constexpr uint32_t handle = 0x00;   // s32 particle-effect instance, negative = free
constexpr uint32_t position = 0x04; // f32 x3
constexpr uint32_t radius = 0x10;   // f32
constexpr uint32_t bytes = 20;
} // namespace explosion

constexpr uint32_t tag = kit::four_cc("expl");
constexpr uint32_t effect_type = kit::four_cc("QZPX");
constexpr uint32_t effect_id = 3;
constexpr uint32_t sound_id = 62;
constexpr uint32_t sound_level = 0x7FFF;

/// The particle effects' keys it uses.
namespace effect_key {
constexpr uint32_t end = 0;
constexpr uint32_t position = 0x1010;      // three doubles
constexpr uint32_t scale = 0x1003;         // three doubles
constexpr uint32_t split_screen = 0x1026;  // a word
constexpr uint32_t draw_callback = 0x1028; // code address and its word
constexpr uint32_t active = 0x1011;        // query: a word, 0 once the instance has ended
} // namespace effect_key

constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t sound_manager = slot_word(40);    // sndm
} // namespace module_words

} // namespace game::world::explosions
