// A chequered band: eight 32-pixel tiles of the current texture side by side, each the
// mirror of its neighbour, between a push and a pop of the render state.
#include <bit>

#include "game/engine/render_core/render_state.h"
#include "game/kit/guest_arguments.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_band_cpp {

using namespace game::race::results;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t band_set_flags = 0x04800000u;
constexpr uint32_t band_clear_flags = 0x1A600000u;
constexpr uint32_t band_texture_index = 22;
constexpr uint32_t tiles = 8;
// Tiles advance by 32 while each rectangle is passed its last pixel, so a band at x = 32 draws 32
// to 63, then 64 to 95, and ends at 287.
constexpr int32_t tile = 32;

// The slot takes words, so a flag travels as the bit pattern of a float: on is 0x3F800000, not the
// integer 1.
uint32_t flag_bits(bool on) { return std::bit_cast<uint32_t>(on ? 1.0f : 0.0f); }

TRELIC_FUNC void resu_drawBand(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t x = args.signed_word(0);
    const int32_t y = args.signed_word(1);
    const uint32_t phase = args.word(2);
    // The matching pop after the loop drops the flags and texture index set here, so the two calls
    // must stay paired on every path.
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {band_set_flags});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {band_clear_flags});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {band_texture_index});
    // A nonzero phase swaps only the first pair: the first tile gets 0, 1, 0, 1 in phase 0 and 1,
    // 0, 0, 1 otherwise.
    bool mirror[4] = {false, true, false, true};
    if (phase != 0) {
        mirror[0] = true;
        mirror[1] = false;
    }
    for (uint32_t i = 0; i < tiles; ++i) {
        const int32_t left = x + tile * static_cast<int32_t>(i);
        slot_call(rdram, ctx, slot_words::render_state, stat_slot::draw_rect,
                  {u(left), u(left + tile - 1), u(y), u(y + tile - 1), flag_bits(mirror[0]), flag_bits(mirror[1]),
                   flag_bits(mirror[2]), flag_bits(mirror[3])});
        // Inverting all four flags makes the next tile the mirror of this one, so 1, 0, 0, 1 is
        // followed by 0, 1, 1, 0.
        for (bool& m : mirror) {
            m = !m;
        }
    }
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

} // namespace results_band_cpp
