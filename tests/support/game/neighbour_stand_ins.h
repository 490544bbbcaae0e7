#pragma once
// Spies that answer as the neighbour they stand in for, where the modules under test
// need a neighbour's answers to run whole: the graphics manager's display-list cursor,
// frame-opening callback list and screen size; the callback lists; some float matrix
// and vector operations; MATH's formulas in host single precision. A world registers
// the neighbours it wants (each call still goes to the spy log first; a test's own
// behaviour of a slot takes the place of the neighbour's).
#include <cstdint>

#include "game/kit/four_cc.h"
#include "module_spies.h"

namespace test::neighbours {

/// A stand-in module: a spy in each of 40 slots before a 0x200-byte image.
constexpr uint32_t stand_in_slots = 40;
constexpr uint32_t stand_in_code = 0x200;
template <uint32_t Tag>
using StandIn = spies::SpyModule<Tag, stand_in_slots, stand_in_code>;
inline std::vector<uint8_t> stand_in_file(uint32_t tag) {
    return spies::spy_file(tag, stand_in_slots, stand_in_code);
}

/// The graphics manager stand-in's cells, at offsets from its image start (its bss).
namespace graphics_cells {
constexpr uint32_t list_cursor = stand_in_code + 0x0;      // u32: the display-list write pointer
constexpr uint32_t list_start = stand_in_code + 0x4;       // u32: where its display list begins
constexpr uint32_t begin_frame_list = stand_in_code + 0x8; // u32: callback list 1
constexpr uint32_t screen_height = stand_in_code + 0xC;    // u16
constexpr uint32_t screen_width = stand_in_code + 0xE;     // u16
} // namespace graphics_cells

using GraphicsManager = StandIn<game::kit::four_cc("GMGR")>;
/// Where the graphics manager stand-in's image lies (once a module acquired it).
inline uint32_t graphics_base() {
    return GraphicsManager::module.base();
}

/// The graphics manager: as it loads it takes a display list from the heap, a 320 x 240
/// screen and a frame-opening list of `frame_list_capacity` from CBCK; it hands out its
/// list cursor, that list, the screen size, and writes a call of a list at its cursor.
void stand_in_graphics_manager(uint32_t frame_list_capacity);
/// The callback lists: 4 + 8 x capacity bytes from the heap; entries {function, order}.
void stand_in_callback_lists();
/// FMTX's copy, identity, rigid inverse, point transform and frustum; the log keeps the
/// matrix of a load and of a projection or view set.
void stand_in_float_matrices();
/// FVEC's set, normalise, copy, cross product, sum, difference, scale and negation.
void stand_in_vectors();
/// MATH's square root, sine, cosine and atan2.
void stand_in_scalar_math();

/// The MATH stand-in's formulas (host single precision).
float stand_in_sin(float x);
float stand_in_cos(float x);

} // namespace test::neighbours
