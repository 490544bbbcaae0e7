// The visible-cell pass: the channel's footprint rasterised over the terrain grid at
// sub-cell resolution. Each footprint edge is cut with a cell's box, its two crossings
// coded as positions on the cell's perimeter, and the chord-mask table of the module's
// data gives the sub-cells on the edge's inner side; the masks of all edges are ANDed.
#include <bit>

#include "game/engine/math/guest_floats.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/view_channels.h"
#include "qev/translated_function.h"

namespace terrain_visible_cells_cpp {

using namespace game::engine::terrain;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

// Builds a channel's list of visible terrain cells. The footprint polygon becomes up to five
// lines, and its bounding box limits which cells are scanned; a cell with a chunk and a visible
// bounding sphere then starts with all sixteen sub-cells set. For each line,
// qzTerrLineCellCrossing either rejects the cell, leaves it alone or returns two perimeter
// positions, which qzTerrChordMask turns into a mask that narrows the cell. The routines pass
// entry, exit and mask through guest memory, so the caller must set up entry and mask before each
// use. Cells left with a nonzero mask are recorded until the capacity is reached.
constexpr uint32_t max_edges = 5;
constexpr int16_t missed = -1;
constexpr uint16_t all_sub_cells = 0xFFFF;

/// Rounding half away from zero, as the perimeter coding does it.
int32_t rnd(float value) {
    return truncate_to_word(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

/// A footprint edge as a line and the side of it that is inside.
struct Edge {
    // Height of the line at x = 0, or the x position itself for a vertical edge.
    float c;
    // Slope, or the module's marker value when the edge is vertical.
    float m;
    // 1 / m, used to turn a height difference into a horizontal distance. It is 0 for a vertical
    // edge and infinite for a level one; the crossing routine returns before reading it in both
    // cases.
    float inverse;
    uint32_t side; // 1: above the line (left of a vertical one), 0: below it
};

// Both ends are inclusive, so a range whose first exceeds its last is empty and its loop does not
// run.
struct Range {
    int32_t first;
    int32_t last;
};

// Clamps the box to the grid. With origin 0, size 10 and 2 cells, a box from -5 to 25 gives 0 to 2
// and is cut to 0 to 1, while one from 35 to 50 gives 3 to 1, an empty range. Truncation is
// towards zero, so a box ending at -5 still scans cell 0.
Range cell_range(float low, float high, float origin, float size, int32_t cells) {
    Range range{truncate_to_word((low - origin) / size), truncate_to_word((high - origin) / size)};
    range.first = std::max(range.first, 0);
    range.last = std::min(range.last, cells - 1);
    return range;
}

/// Whether the scan runs a counter backwards, by the scan order and the view direction's component.
bool mirrored(uint32_t scan_order, float direction) {
    if (scan_order == 0) {
        return false;
    }
    // Order 2 runs along the view direction, so nearer columns or rows come first; the remaining
    // nonzero orders run against it. A zero component mirrors order 2 but not the others, which
    // keeps the two exact opposites.
    if (scan_order == 2) {
        return !(direction > 0.0f);
    }
    return direction > 0.0f;
}

TRELIC_FUNC void qzTerrFindVisibleCells(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    // Reset before the terrain test, so a channel without terrain leaves an empty list instead of
    // the previous one.
    s.set_u32(state::visible_count, 0);
    const uint32_t terrain_address = channel_terrain(rdram, ctx, channel);
    if (terrain_address == 0) {
        return;
    }
    // The footprint and its bounds must be worked out before the box and points are read from the
    // view record below.
    module.call(rdram, ctx, qzTerrBuildFootprint_offset, {channel});
    module.call(rdram, ctx, qzTerrFootprintBounds_offset, {channel});
    const GuestRecord terrain(rdram, terrain_address);
    const GuestRecord view(rdram, s.u32(state::views) + channel * terrain_view::bytes);
    const float min_x = terrain.f32(terrain_record::min_x);
    const float min_y = terrain.f32(terrain_record::min_y);
    const float size_x = terrain.f32(terrain_record::cell_size_x);
    const float size_y = terrain.f32(terrain_record::cell_size_y);
    const int32_t cells_x = terrain.u8(terrain_record::cells_x);
    const int32_t cells_y = terrain.u8(terrain_record::cells_y);
    const Range columns = cell_range(view.f32(terrain_view::box_min), view.f32(terrain_view::box_max), min_x, size_x,
                                     cells_x);
    const Range rows = cell_range(view.f32(terrain_view::box_min + 4), view.f32(terrain_view::box_max + 4), min_y,
                                  size_y, cells_y);

    Edge edges[max_edges];
    // The point count is a byte from guest memory, so it is clamped to the size of the host array.
    // With no points no edge cuts anything, and cells that pass the sphere test keep their full
    // mask.
    const uint32_t edge_count = std::min<uint32_t>(view.u8(terrain_view::point_count), max_edges);
    for (uint32_t k = 0; k < edge_count; ++k) {
        const uint32_t next = k + 1 == edge_count ? 0 : k + 1;
        const float xa = view.f32(terrain_view::points + k * terrain_view::point_bytes);
        const float ya = view.f32(terrain_view::points + k * terrain_view::point_bytes + 4);
        const float xb = view.f32(terrain_view::points + next * terrain_view::point_bytes);
        const float yb = view.f32(terrain_view::points + next * terrain_view::point_bytes + 4);
        // Splitting off equal x values avoids a division by zero. The inner side is the left of
        // the direction of travel, which suits a counterclockwise footprint: from (0,0) to (10,5)
        // gives c 0, m 0.5, inverse 2 and side 1, above the line.
        if (xa != xb) {
            const float m = (yb - ya) / (xb - xa);
            edges[k] = {ya - m * xa, m, 1.0f / m, xb - xa > 0.0f ? 1u : 0u};
        } else {
            edges[k] = {xa, s.f32(state::vertical_marker), 0.0f, yb - ya > 0.0f ? 1u : 0u};
        }
    }

    game::kit::GuestStackFrame frame(ctx, 24);
    // channel_get writes its result to a guest address, so both vectors need room on the guest
    // stack before they can be loaded.
    const uint32_t eye_at = frame.reserve(12);
    const uint32_t direction_at = frame.reserve(12);
    channel_get(rdram, ctx, channel, channel_key::eye, eye_at);
    channel_get(rdram, ctx, channel, channel_key::direction, direction_at);
    const Vec3 eye = load_vec3(rdram, eye_at);
    const Vec3 direction = load_vec3(rdram, direction_at);
    const uint32_t scan_order = s.u32(state::scan_order);
    const bool mirror_columns = mirrored(scan_order, direction.x);
    const bool mirror_rows = mirrored(scan_order, direction.y);

    game::kit::GuestStackFrame crossing(ctx, 12);
    const uint32_t entry_at = crossing.reserve(4);
    const uint32_t exit_at = crossing.reserve(4);
    const uint32_t mask_at = crossing.reserve(4);
    const uint32_t capacity = s.u32(state::visible_capacity);
    const uint32_t records = s.u32(state::visible_cells);
    // Each side of a cell has sixteen positions, 0 to 15, hence fifteen steps across its length.
    // For a size of 30 the scale is 0.5, and a point 10 units along lands on position 5.
    const float sx = 15.0f / size_x;
    const float sy = 15.0f / size_y;
    for (int32_t column_counter = columns.first; column_counter <= columns.last; ++column_counter) {
        // Reflects the counter within the range: for columns 3 to 6, counter 3 visits column 6 and
        // counter 6 visits column 3.
        const int32_t column = mirror_columns ? columns.first + columns.last - column_counter : column_counter;
        for (int32_t row_counter = rows.first; row_counter <= rows.last; ++row_counter) {
            const int32_t row = mirror_rows ? rows.first + rows.last - row_counter : row_counter;
            const auto index = static_cast<uint32_t>(column + row * cells_x);
            const uint32_t cell_address = terrain.u32(terrain_record::cells) + index * terrain_cell::bytes;
            const GuestRecord cell(rdram, cell_address);
            if (cell.u32(terrain_cell::chunk) == 0) {
                continue;
            }
            const GuestRecord chunk(rdram, cell.u32(terrain_cell::chunk));
            const float centre_x = cell.f32(terrain_cell::centre_x);
            const float centre_y = cell.f32(terrain_cell::centre_y);
            const float centre_z = cell.f32(terrain_cell::centre_z);
            // The chunk's sphere is stored relative to the cell centre, and the test takes it
            // relative to the eye.
            const uint32_t in_view =
                neighbours
                    .call(rdram, ctx, state::chan_module, game::engine::view_channels::slot::sphere_visible,
                          {channel, bits((centre_x + chunk.f32(terrain_chunk::sphere_x)) - eye.x),
                           bits((centre_y + chunk.f32(terrain_chunk::sphere_y)) - eye.y),
                           bits((centre_z + chunk.f32(terrain_chunk::sphere_z)) - eye.z),
                           chunk.u32(terrain_chunk::sphere_radius)})
                    .v0;
            if (in_view == 0) {
                continue;
            }
            const float x0 = centre_x - size_x / 2.0f;
            const float x1 = centre_x + size_x / 2.0f;
            const float y0 = centre_y - size_y / 2.0f;
            const float y1 = centre_y + size_y / 2.0f;
            game::kit::guest_put_u16(rdram, mask_at, all_sub_cells);
            uint16_t crossed = 0;
            // Once the mask is empty no later edge can add sub-cells, so the remaining edges are
            // skipped.
            for (uint32_t k = 0; k < edge_count && game::kit::guest_u16(rdram, mask_at) != 0; ++k) {
                const Edge& edge = edges[k];
                // The crossing routine can return without writing anything, so entry must already
                // read as a miss; otherwise the previous edge's position would be used again.
                game::kit::guest_put_u16(rdram, entry_at, static_cast<uint16_t>(missed));
                module.call(rdram, ctx, qzTerrLineCellCrossing_offset,
                            {entry_at, exit_at, mask_at, bits(x0), bits(x1), bits(y1), bits(y0), bits(edge.c),
                             bits(edge.m), bits(edge.inverse), edge.side, bits(sx), bits(sy)});
                const int16_t entry = game::kit::guest_s16(rdram, entry_at);
                // A miss leaves exit unwritten, so the sign of entry must be tested before exit is
                // read. Any clearing of the mask has already been done by the callee.
                if (entry < 0) {
                    continue;
                }
                const auto exit = static_cast<uint32_t>(static_cast<uint16_t>(game::kit::guest_s16(rdram, exit_at)));
                const auto entry_word = static_cast<uint32_t>(static_cast<uint16_t>(entry));
                const auto m0 =
                    static_cast<uint16_t>(module.call(rdram, ctx, qzTerrChordMask_offset, {entry_word, exit, 0}).v0);
                const auto m1 =
                    static_cast<uint16_t>(module.call(rdram, ctx, qzTerrChordMask_offset, {entry_word, exit, 1}).v0);
                // The masks of the two sides overlap where the chord passes through, so their
                // intersection is the set of sub-cells this edge cuts. It is gathered over the
                // edges to separate cut sub-cells from those wholly inside.
                crossed = static_cast<uint16_t>(crossed | (m0 & m1));
                const uint16_t mask = game::kit::guest_u16(rdram, mask_at);
                game::kit::guest_put_u16(rdram, mask_at, static_cast<uint16_t>(mask & (edge.side == 1 ? m1 : m0)));
            }
            const uint16_t mask = game::kit::guest_u16(rdram, mask_at);
            if (mask == 0) {
                continue;
            }
            const uint32_t count = s.u32(state::visible_count);
            // MENDED: the array's size is the configured capacity; cells found beyond it are dropped.
            if (count >= capacity) {
                continue;
            }
            const GuestRecord record(rdram, records + count * visible_cell::bytes);
            record.set_u32(visible_cell::cell, cell_address);
            record.set_u8(visible_cell::inside_mask, static_cast<uint8_t>(mask & ~crossed));
            record.set_u16(visible_cell::visible_mask, mask);
            // Only the low eight bits are kept: index 300 is stored as 44.
            record.set_u8(visible_cell::cell_index_low, static_cast<uint8_t>(index));
            // Distance is measured to the cell centre, not to the centre of the chunk's sphere.
            const float dx = eye.x - centre_x;
            const float dy = eye.y - centre_y;
            const float dz = eye.z - centre_z;
            record.set_f32(visible_cell::distance,
                           neighbours
                               .call(game::kit::GuestCall(rdram, ctx).single(dz * dz + (dy * dy + dx * dx)),
                                     state::math_module, game::engine::scalar_math::slot::sqrt)
                               .f0);
            s.set_u32(state::visible_count, count + 1);
        }
    }
}

// Positions run counterclockwise from the lower left corner: bottom 0 to 15, right 16 to 31, top
// 32 to 47, left 48 to 63. Entry is the crossing with the smaller x, except on a vertical line,
// where it is the bottom one. Each corner has two codes, such as 15 and 16.
TRELIC_FUNC void qzTerrLineCellCrossing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t entry_at = args.word(0);
    const uint32_t exit_at = args.word(1);
    const uint32_t mask_at = args.word(2);
    const auto f = [&args](int index) { return std::bit_cast<float>(args.word(index)); };
    // The words are float bit patterns, not numbers to convert, and y1 comes before y0 in the
    // argument list.
    const float x0 = f(3), x1 = f(4), y1 = f(5), y0 = f(6), c = f(7), m = f(8), inverse = f(9);
    const uint32_t side = args.word(10) & 0xFF;
    const float sx = f(11), sy = f(12);
    // Clearing is asked for when the whole cell lies on the edge's outer side; otherwise the mask
    // stays as the earlier edges left it.
    const auto miss = [&](bool clear) {
        game::kit::guest_put_u16(rdram, entry_at, static_cast<uint16_t>(missed));
        if (clear) {
            game::kit::guest_put_u16(rdram, mask_at, 0);
        }
    };
    const auto cross = [&](int32_t entry, int32_t exit) {
        game::kit::guest_put_u16(rdram, entry_at, static_cast<uint16_t>(entry));
        game::kit::guest_put_u16(rdram, exit_at, static_cast<uint16_t>(exit));
    };
    // The caller stores its marker from another data cell, so the two cells must compare equal for
    // vertical edges to be recognised. This test comes first because c is then an x position, not
    // an intercept.
    if (m == module.cells(rdram).f32(state::vertical_marker_crossing)) {
        if (c <= x0) {
            miss(side == 1);
        } else if (c >= x1) {
            miss(side == 0);
        } else {
            // The top side is numbered right to left, so the same x has codes that add up to 47:
            // entry 5 leaves at 42.
            const int32_t entry = rnd((c - x0) * sx);
            cross(entry, 47 - entry);
        }
        return;
    }
    if (m == 0.0f) {
        if (y0 >= c) {
            miss(side == 0);
        } else if (y1 <= c) {
            miss(side == 1);
        } else {
            // Equal heights on the left and right sides mirror each other: g = 4 gives entry 59
            // and exit 20.
            const float g = (c - y0) * sy;
            cross(rnd(63.0f - g), rnd(g + 16.0f));
        }
        return;
    }
    const float y_left = m * x0 + c;
    const float y_right = m * x1 + c;
    // For a cell from (0,0) to (30,30) with m = 1 and c = -10, the left height is -10 and the
    // right height 20. The line enters the bottom at 10 * 1 * 0.5 = 5 and leaves the right side at
    // 16 + 10 = 26.
    const auto bottom = [&] { return rnd((y0 - y_left) * inverse * sx); };
    const auto right = [&] { return 16 + rnd((y_right - y0) * sy); };
    const auto top = [&] { return 47 - rnd((y1 - y_left) * inverse * sx); };
    if (y_left < y0) {
        // A line that only touches the lower right corner counts as a miss, with the cell lying
        // above it.
        if (y_right <= y0) {
            miss(side == 0);
        } else {
            cross(bottom(), y_right <= y1 ? right() : top());
        }
    } else if (y_left <= y1) {
        const int32_t entry = 63 - rnd((y_left - y0) * sy);
        cross(entry, y_right < y0 ? bottom() : y_right <= y1 ? right() : top());
    } else if (y_left > y1) {
        if (y_right >= y1) {
            miss(side == 1);
        } else {
            cross(top(), y_right >= y0 ? right() : bottom());
        }
    }
    // A NaN height on the left edge writes nothing.
}

// Finds the mask for one side of the chord from a to b. The table is indexed by the first and last
// positions strictly between the two ends, walking counterclockwise from a to b for side 1 and
// from b to a for the other side.
TRELIC_FUNC void qzTerrChordMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto a = static_cast<int16_t>(args.word(0));
    const auto b = static_cast<int16_t>(args.word(1));
    const uint32_t side = args.word(2) & 0xFF;
    const auto d = static_cast<int16_t>(b - a);
    uint32_t row, column;
    if (side == 1) {
        // No position lies between the ends, so nothing is cut off and there is no stretch to look
        // up. The -63 covers the wrap from 63 to 0, as when a falling line touches the lower left
        // corner.
        if (d == 0 || d == 1 || d == -63) {
            game::kit::return_unsigned(ctx, all_sub_cells);
            return;
        }
        // Masking with 63 wraps around the perimeter, so a = 63 gives row 0 and b = 0 gives column
        // 63. For entry 5 and exit 26 this side reads row 6, column 25, and the other reads row
        // 27, column 4.
        row = static_cast<uint32_t>(a + 1) & 63;
        column = static_cast<uint32_t>(b - 1) & 63;
    } else {
        if (d == 0 || d == -1 || d == 63) {
            game::kit::return_unsigned(ctx, all_sub_cells);
            return;
        }
        row = static_cast<uint32_t>(b + 1) & 63;
        column = static_cast<uint32_t>(a - 1) & 63;
    }
    const uint32_t at = state::chord_masks + row * 2 * chord_positions + column * 2;
    game::kit::return_unsigned(ctx, module.cells(rdram).u16(at));
}

} // namespace terrain_visible_cells_cpp
