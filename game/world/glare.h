#pragma once
// glar, the sun's lens flare: each frame the sun's world position is projected into the
// camera channel's screen, a 25-point pattern around that point is looked up in the
// finished frame's depth buffer (a sample counts where it shows sky), and in a
// one-player race six flare elements are drawn twice each, towards the screen point
// (138, 104) and mirrored away from it at half size, as tinted rectangles that fade with
// the sun's distance from that point and with the share of the pattern hidden.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines in its image; no address of any of them is known.
#define GLARE_ROUTINES(routine)                           \
    routine(glar_init, 0x000u) /* chosen */               \
        routine(glar_shutdown, 0x140u) /* chosen */       \
        routine(glar_attach, 0x160u) /* chosen */         \
        routine(glar_set, 0x220u) /* chosen */            \
        routine(glar_locateSun, 0x4A0u) /* chosen */      \
        routine(glar_testOcclusion, 0x6C0u) /* chosen */  \
        routine(glar_drawFlare, 0x8A0u) /* chosen */      \
        routine(glar_drawElement, 0xC20u) /* chosen */
KIT_DECLARE_ROUTINES(GLARE_ROUTINES)

namespace game::world::glare {

KIT_MODULE_ROUTINES(routines, GLARE_ROUTINES)
constexpr uint32_t code_bytes = 0xDC0;

extern const kit::GuestModule module;

/// Export slots (4): each slot's name and what it holds, in slot order.
#define GLARE_EXPORTS(slot)                                                    \
    slot(shutdown, glar_shutdown)                                              \
        slot(attach, glar_attach)         /* (channel) */                      \
        slot(set, glar_set)               /* (key, values..., ..., 0) */       \
        slot(locate_sun, glar_locateSun)  /* (channel): the camera's update */
KIT_MODULE_EXPORTS(GLARE_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants and tables from
/// 0xDC0 to 0xF70, the zero-initialised data from 0xF70.
namespace state {
constexpr uint32_t least_depth = 0xDC4;      // f32: a sun nearer than this in front counts as behind
constexpr uint32_t intensity_cap = 0xDC8;    // f64: an intensity above it is replaced
constexpr uint32_t capped_intensity = 0xDD0; // f32: by this
constexpr uint32_t strength_floor = 0xDD8;   // f64: an element's strength below it is replaced
constexpr uint32_t floored_strength = 0xDE0; // f32: by this
constexpr uint32_t clip_right = 0xDE4;       // f32: the right edge past which an element is not drawn
constexpr uint32_t sun = 0xDF0;              // GlareSun
constexpr uint32_t elements = 0xE14;         // FlareElement[6]
constexpr uint32_t sample_offsets = 0xF04;   // 25 x (s16 dx, s16 dy)
constexpr uint32_t data_end = 0xF70;
constexpr uint32_t draw_set_bits = 0xF74;    // u32: the render-state bits set while drawing
constexpr uint32_t draw_clear_bits = 0xF78;  // u32: and those cleared
constexpr uint32_t bss_end = 0xF7C;
} // namespace state

/// GlareSun (36 bytes).
namespace sun {
constexpr uint32_t position = 0x00;       // f32 x3, world
constexpr uint32_t reach = 0x0C;          // f32: the flare shows while fraction * d^2 <= reach^2
constexpr uint32_t spread = 0x10;         // f32: scales the elements' offsets and sizes
constexpr uint32_t visible_fraction = 0x14; // f32 0..1: the share of the pattern on sky
constexpr uint32_t screen_x = 0x18;       // f32
constexpr uint32_t screen_y = 0x1C;       // f32, up from the bottom
constexpr uint32_t visible = 0x20;        // s16
} // namespace sun

/// FlareElement (40 bytes; the first eight are not used).
namespace element {
constexpr uint32_t bytes = 40;
constexpr uint32_t count = 6;
constexpr uint32_t size = 0x08;     // f32
constexpr uint32_t position = 0x0C; // f32: the factor along the line sun -> (138, 104)
constexpr uint32_t texture = 0x10;  // s16: a QZTX id, -1 none
constexpr uint32_t wide_steps = 0x12; // s16: not 0, texture coordinates step by 2.0
constexpr uint32_t colour = 0x14;   // f32 x3, 0..1
constexpr uint32_t alpha = 0x20;    // f32: the element's strength at its last draw
constexpr uint32_t reach = 0x24;    // f32
} // namespace element

constexpr uint32_t sample_count = 25;
constexpr int16_t no_texture = -1;

/// The keys of glar_set.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t spread = 1;   // 1 double
constexpr uint32_t reach = 2;    // 1 double
constexpr uint32_t position = 3; // 3 doubles
constexpr uint32_t element = 4;  // 1 word: the element the next keys change
constexpr uint32_t size = 5;     // 1 double
constexpr uint32_t colour = 6;   // 4 doubles: r, g, b, alpha
constexpr uint32_t along = 7;    // 1 float in a word
constexpr uint32_t texture = 8;  // 1 word
} // namespace key

constexpr uint32_t tag = kit::four_cc("glar");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
/// The textures held while the module is loaded.
constexpr uint32_t first_texture = 35;
constexpr uint32_t texture_count = 4;

/// The main-data words it reads.
constexpr uint32_t glare_enabled = main_segment::game_globals::record + main_segment::game_globals::sun_glare;
constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;
constexpr uint32_t current_game_state =
    main_segment::game_globals::record + main_segment::game_globals::current_game_state;
/// The game state of a race.
constexpr int32_t race_state = 5;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t callback_lists = slot_word(2);    // CBCK
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t render_state = slot_word(27);     // STAT
/// Where the scene keeps this module's handle (0 without glare).
constexpr uint32_t glare = slot_word(47);
} // namespace module_words

} // namespace game::world::glare
