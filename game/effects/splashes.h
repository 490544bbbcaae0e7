#pragma once
// spla, the splashes: five splashes, each ten droplet sprites of the sprite effects that
// move out from a centre in a ring while rising and falling on a sine arc and fading,
// and, while the splash is young, ripple rings dropped around the centre at random.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image; its entry is not the first.
#define SPLASH_ROUTINES(routine)                                  \
    routine(spla_spawn, 0x000u) /* func_spla_00400000 */          \
        routine(spla_update, 0x20Cu) /* func_spla_0040020C */     \
        routine(spla_shutdown, 0x5F8u) /* func_spla_004005F8 */   \
        routine(spla_init, 0x63Cu) /* func_spla_0040063C */       \
        routine(spla_clearAll, 0x828u) /* func_spla_00400828 */
KIT_DECLARE_ROUTINES(SPLASH_ROUTINES)

namespace game::effects::splashes {

KIT_MODULE_ROUTINES(routines, SPLASH_ROUTINES)
constexpr uint32_t code_bytes = 0x8F0;

extern const kit::GuestModule module;

/// Export slots (4): each slot's name and what it holds, in slot order.
#define SPLASH_EXPORTS(slot)                                                                             \
    slot(shutdown, spla_shutdown) slot(spawn, spla_spawn) /* (f32[16]*, f32 size in a1, ripples) -> splash, 0 */ \
        slot(update, spla_update)                          /* () once a frame */                          \
        slot(clear_all, spla_clearAll)                     /* () */
KIT_MODULE_EXPORTS(SPLASH_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants from 0x8F0 (named
/// by their offsets), the zero-initialised data from 0x960.
namespace state {
constexpr uint32_t sprite_size = 0x8F0;  // f32 K8F0: a droplet's x and y size factor
constexpr uint32_t ring_angle = 0x8F4;   // f32 K8F4: droplet i at 2 K8F4 i / 10
constexpr uint32_t arc = 0x8F8;          // f32 K8F8: the rise and fall's factor
constexpr uint32_t ripple_gap = 0x900;   // f64 K900: least time between two rings
constexpr uint32_t ring_scale = 0x908;   // f32 K908: the ring size's random part
constexpr uint32_t ring_base = 0x90C;    // f32 K90C: its fixed part
constexpr uint32_t k910 = 0x910, k914 = 0x914, k918 = 0x918, k91c = 0x91C, k920 = 0x920, k924 = 0x924,
                   k928 = 0x928, k92c = 0x92C, k930 = 0x930, k934 = 0x934, k938 = 0x938, k93c = 0x93C,
                   k940 = 0x940, k944 = 0x944; // f32: the droplet table's values
constexpr uint32_t data_end = 0x960;
constexpr uint32_t droplets = 0x968; // SplaDroplet[10]
constexpr uint32_t splashes = 0xA08; // SplaSplash[5]
constexpr uint32_t splash_count = 5;
constexpr uint32_t bss_end = 0xCB0;
} // namespace state

constexpr uint32_t tag = kit::four_cc("spla");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t even_texture = 121;
constexpr uint32_t odd_texture = 122;
constexpr uint32_t droplet_count = 10;
constexpr uint32_t no_sprite = 255;
constexpr uint32_t droplet_sprite_type = 7;
constexpr double splash_life = 2.0;

/// SplaDroplet (16 bytes).
namespace droplet {
constexpr uint32_t spread = 0x00; // f32 x2: x and y
constexpr uint32_t height = 0x08; // f32
constexpr uint32_t life = 0x0C;   // f32 gameClock units
constexpr uint32_t bytes = 16;
} // namespace droplet

/// SplaSplash (136 bytes).
namespace splash {
constexpr uint32_t matrix = 0x00;  // f32[16]: row 3 the centre
constexpr uint32_t centre = 0x30;
constexpr uint32_t size = 0x40;    // f32
constexpr uint32_t sprites = 0x44; // s32[10]: 255 none
constexpr uint32_t start_time = 0x70;  // f64 gameClock
constexpr uint32_t last_ripple = 0x78; // f64 gameClock
constexpr uint32_t ripples = 0x80; // s32: non-zero drops rings
constexpr uint32_t active = 0x84;  // s32
constexpr uint32_t bytes = 136;
} // namespace splash

/// qzModuleSlots words of the modules it calls, and the ripples' word it fills.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t scalar_math = slot_word(21);    // MATH
constexpr uint32_t sprite_effects = slot_word(26); // FXFX
constexpr uint32_t ripples = slot_word(57);        // ripl, filled by the entry
} // namespace module_words

constexpr uint32_t game_clock = main_segment::game_globals::record + main_segment::game_globals::game_clock;

} // namespace game::effects::splashes
