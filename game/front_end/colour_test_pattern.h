#pragma once
// cbar, the colour test pattern screen: a game state that shows two bands of vertical
// colour stripes and a grey ramp inside the picture's safe area. It has a game state's
// three slots; its band edges and stripe widths come with the module's data. It acquires
// nobody: the modules it calls are found through their words of the main data's module
// slot table, read at every call.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

#define COLOUR_TEST_PATTERN_ROUTINES(routine)                       \
    routine(cbar_moduleEntry, 0x0000u)     /* func_cbar_00400000 */ \
        routine(cbar_shutdown, 0x00E4u)    /* func_cbar_004000E4 */ \
        routine(cbar_update, 0x00ECu)      /* func_cbar_004000EC */ \
        routine(cbar_draw, 0x00F4u)        /* func_cbar_004000F4 */ \
        routine(cbar_drawPattern, 0x0114u) /* func_cbar_00400114 */
KIT_DECLARE_ROUTINES(COLOUR_TEST_PATTERN_ROUTINES)

namespace game::front_end::colour_test_pattern {

KIT_MODULE_ROUTINES(routines, COLOUR_TEST_PATTERN_ROUTINES)
constexpr uint32_t code_bytes = 0x510;

extern const kit::GuestModule module;

/// Export slots: a game state's three.
#define COLOUR_TEST_PATTERN_EXPORTS(slot) slot(shutdown, cbar_shutdown) slot(update, cbar_update) slot(draw, cbar_draw)
KIT_MODULE_EXPORTS(COLOUR_TEST_PATTERN_EXPORTS)

/// The module's cells, as offsets in its image: the pattern's layout in its data from 0x510.
namespace state {
constexpr uint32_t top_band_bottom = 0x510;     // f32: the top band's lower edge
constexpr uint32_t top_stripe_width = 0x530;    // f32
constexpr uint32_t top_stripe_step = 0x534;     // f32
constexpr uint32_t middle_band_top = 0x538;     // f32: the middle band's upper edge
constexpr uint32_t middle_stripe_width = 0x558; // f32
constexpr uint32_t middle_stripe_step = 0x55C;  // f32
constexpr uint32_t ramp_patch_width = 0x560;    // f32: a grey patch's width and step
} // namespace state

/// The modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t screen_layout = slot_word(44);    // scrn
} // namespace neighbours

/// The safe area the pattern fills, in pixels with y from the bottom.
namespace safe_area {
constexpr int32_t left = 22, right = 297, bottom = 16, top = 223;
} // namespace safe_area
/// The rows between the bands: the ramp below, the middle band above.
constexpr int32_t ramp_top = 67;
constexpr int32_t stripes_per_band = 7;
constexpr int32_t ramp_patches = 28;

} // namespace game::front_end::colour_test_pattern
