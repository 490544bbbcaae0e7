// The sub-cells a line or a segment passes in one cell, for the segment queries: the
// line's crossings with the cell's box coded as perimeter positions, as the visible-cell
// pass codes a footprint edge, and the chords' masks on both sides ANDed (the sub-cells
// the chord touches); the segment's mask narrowed to the rows and columns its extent meets.
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace terrain_segment_masks_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;

constexpr int16_t missed = -1;
constexpr uint16_t all_sub_cells = 0xFFFF;
constexpr uint16_t first_column = 0x8888;
constexpr uint16_t first_row = 0xF000;
constexpr uint32_t sub_cells_per_side = 4;

/// The rows (or columns) of a cell's 4 x 4 sub-cells whose span meets [low, high], ends
/// inclusive, in a cell-centred frame where the spans run from -2 quarter to 2 quarter.
uint16_t spans_met(float quarter, float low, float high, uint16_t first, uint32_t step) {
    uint16_t mask = 0;
    float upper = -quarter;
    uint32_t index = 0;
    if (upper <= 2.0f * quarter) {
        do {
            const float lower = upper - quarter;
            if (upper >= low && high >= lower) {
                mask = static_cast<uint16_t>(mask | first >> (step * index));
            }
            upper = upper + quarter;
            ++index;
        } while (upper <= 2.0f * quarter && index != sub_cells_per_side);
    }
    return mask;
}

TRELIC_FUNC void qzTerrLineCellMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float width = args.single();
    const float height = args.single();
    const GuestRecord cell(rdram, args.word());
    const float m = args.single();
    const float c = args.single();

    const float centre_x = cell.f32(terrain_cell::centre_x);
    const float centre_y = cell.f32(terrain_cell::centre_y);
    const float x0 = centre_x - width / 2.0f;
    const float x1 = centre_x + width / 2.0f;
    const float y0 = centre_y - height / 2.0f;
    const float y1 = centre_y + height / 2.0f;
    const float sx = 15.0f / width;
    const float sy = 15.0f / height;
    const float inverse = 1.0f / m;

    game::kit::GuestStackFrame frame(ctx, 12);
    const uint32_t entry_at = frame.reserve(4);
    const uint32_t exit_at = frame.reserve(4);
    const uint32_t mask_at = frame.reserve(4);
    game::kit::guest_put_u16(rdram, mask_at, all_sub_cells);
    // A crossing that writes nothing (a NaN line) counts as a miss.
    game::kit::guest_put_u16(rdram, entry_at, static_cast<uint16_t>(missed));
    // Side 0: a line that misses clears the mask only when the cell lies above it.
    module.call(rdram, ctx, qzTerrLineCellCrossing_offset,
                {entry_at, exit_at, mask_at, bits(x0), bits(x1), bits(y1), bits(y0), bits(c), bits(m), bits(inverse), 0,
                 bits(sx), bits(sy)});
    uint16_t mask = game::kit::guest_u16(rdram, mask_at);
    const int16_t entry = game::kit::guest_s16(rdram, entry_at);
    if (entry >= 0) {
        const auto entry_word = static_cast<uint32_t>(static_cast<uint16_t>(entry));
        const uint32_t exit = game::kit::guest_u16(rdram, exit_at);
        const auto below = module.call(rdram, ctx, qzTerrChordMask_offset, {entry_word, exit, 0}).v0;
        const auto above = module.call(rdram, ctx, qzTerrChordMask_offset, {entry_word, exit, 1}).v0;
        // The sub-cells on both sides of the chord are the ones it passes through.
        mask = static_cast<uint16_t>(mask & below & above);
    }
    game::kit::return_unsigned(ctx, mask);
}

TRELIC_FUNC void qzTerrSegmentCellMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float x0 = args.single();
    const float y0 = args.single();
    const float x1 = args.single();
    const float y1 = args.single();
    const float ex0 = args.single();
    const float ey0 = args.single();
    const float ex1 = args.single();
    const float ey1 = args.single();
    const float x_min = args.single();
    const float x_max = args.single();
    const float y_max = args.single();
    const float y_min = args.single();
    const uint32_t cell = args.word();

    const float width = x_max - x_min;
    const float height = y_max - y_min;
    const float low_x = ex0 < ex1 ? ex0 : ex1;
    const float high_x = ex0 < ex1 ? ex1 : ex0;
    const float low_y = ey0 < ey1 ? ey0 : ey1;
    const float high_y = ey0 < ey1 ? ey1 : ey0;
    const uint16_t columns = spans_met(width / 4.0f, low_x, high_x, first_column, 1);
    const uint16_t rows = spans_met(height / 4.0f, low_y, high_y, first_row, 4);

    float m;
    float c;
    if (x1 != x0) {
        m = (y1 - y0) / (x1 - x0);
        c = y1 - m * x1;
    } else {
        m = module.cells(rdram).f32(state::vertical_marker_segment);
        c = x1;
    }
    const uint32_t line =
        module
            .call(game::kit::GuestCall(rdram, ctx).single(width).single(height).word(cell).single(m).single(c),
                  qzTerrLineCellMask_offset)
            .v0;
    game::kit::return_unsigned(ctx, rows & columns & line & 0xFFFFu);
}

} // namespace terrain_segment_masks_cpp
