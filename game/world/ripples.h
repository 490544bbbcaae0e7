#pragma once
// ripl, the water ripples: a pool of 48 textured squares (texture 125), each lying in the
// plane of its own matrix, that grow from nothing and fade out, one step each game frame;
// each view channel draws the live ones after its rain.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No game address of these routines is known.
#define RIPPLE_ROUTINES(routine)                          \
    routine(ripl_entry, 0x000u) /* chosen */              \
        routine(ripl_shutdown, 0x0A0u) /* chosen */       \
        routine(ripl_update, 0x0D0u) /* chosen */         \
        routine(ripl_spawn, 0x1A0u) /* chosen */          \
        routine(ripl_attach, 0x290u) /* chosen */         \
        routine(ripl_count, 0x2F0u) /* chosen */          \
        routine(ripl_clear, 0x300u) /* chosen */          \
        routine(ripl_draw, 0x340u) /* chosen */           \
        routine(ripl_drawRipple, 0x440u) /* chosen */
KIT_DECLARE_ROUTINES(RIPPLE_ROUTINES)

namespace game::world::ripples {

KIT_MODULE_ROUTINES(routines, RIPPLE_ROUTINES)
constexpr uint32_t code_bytes = 0x720;

extern const kit::GuestModule module;

/// Export slots (6): each slot's name and what it holds, in slot order.
#define RIPPLE_EXPORTS(slot)                                                                   \
    slot(shutdown, ripl_shutdown)                                                              \
    slot(update, ripl_update) /* () once a game frame */                                       \
    slot(spawn, ripl_spawn)   /* (f32[16]* matrix, f32 size in a1): nothing when all are live */ \
    slot(attach, ripl_attach) /* (channel) */                                                  \
    slot(live_count, ripl_count) /* () -> live ripples */                                        \
    slot(clear, ripl_clear)   /* () */
KIT_MODULE_EXPORTS(RIPPLE_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0x720, the
/// zero-initialised data from 0x740.
namespace state {
constexpr uint32_t growth = 0x720;       // f32: added to the phase each update
constexpr uint32_t fade_step = 0x724;    // f32: taken from the fade each update
constexpr uint32_t matrix_scale = 0x728; // f32: a new ripple's matrix scale on all three axes
constexpr uint32_t data_end = 0x740;
constexpr uint32_t pool = 0x748;         // RippleRecord[48]
constexpr uint32_t live_count = 0x1648;  // s32
constexpr uint32_t bss_end = 0x1650;
} // namespace state

constexpr uint32_t tag = kit::four_cc("ripl");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t texture = 125;
constexpr uint32_t pool_size = 48;
constexpr int32_t draw_order = 210; // after the rain's 200
constexpr uint32_t callback_list_key = 6;
constexpr uint32_t draw_state = 0x04E00000u;
/// Texture coordinates of a square's corners: 32 texels from the centre, 5 fraction bits.
constexpr int32_t corner_texel = 1024;

/// RippleRecord (80 bytes).
namespace ripple {
constexpr uint32_t matrix = 0x00; // f32[16]
constexpr uint32_t phase = 0x40;  // f32: 0 when started, grows toward 1
constexpr uint32_t fade = 0x44;   // f32: 1 when started, falls toward 0
constexpr uint32_t size = 0x48;   // f32
constexpr uint32_t live = 0x4C;   // word
constexpr uint32_t bytes = 80;
} // namespace ripple

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);        // CHAN
constexpr uint32_t callback_lists = slot_word(2);  // CBCK
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t frame_vertices = slot_word(24); // DGEO
constexpr uint32_t render_state = slot_word(27);   // STAT
} // namespace module_words

} // namespace game::world::ripples
