// Triangle strips, fans and vertex grids through the 16-slot vertex cache.
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace geometry_primitives_cpp {

using namespace game::engine::geometry_builder;
using game::kit::GuestRecord;

namespace {

// Turns strips, fans and grids of 16-byte vertices into vertex loads and triangles that name cache
// slots. A triangle can only use what the cache holds at that point, so each routine keeps or
// reloads the vertices its next triangles share: strips reload two, fans hold the centre and the
// last vertex, narrow grids keep one row in each half, and wide grids use the slots as a ring.
// Every routine writes between begin_primitive and end_primitive, and the order of loads and
// triangles is part of the result.
void add_to_info(uint8_t* rdram, uint32_t info, uint32_t field, uint32_t amount) {
    const GuestRecord record(rdram, info);
    record.set_u16(field, static_cast<uint16_t>(record.u16(field) + amount));
}

/// The band between two rows held in the two halves of the cache (narrow grids).
void narrow_band(CommandWriter& out, int32_t width, uint32_t previous_half, uint32_t current_half, bool close_width) {
    const uint32_t w = static_cast<uint32_t>(width);
    // A half is as wide as the row, not a fixed 8 slots. For width 3 with the previous row in half
    // 0, p is 0 and q is 3, and the loop draws (0,3,4), (0,4,1), (1,4,5) and (1,5,2).
    const uint32_t p = previous_half * w;
    const uint32_t q = current_half * w;
    for (uint32_t i = 0; i + 1 < w; ++i) {
        out.triangle(p + i, q + i, q + i + 1);
        out.triangle(p + i, q + i + 1, p + i + 1);
    }
    if (close_width) {
        // Both branches draw the same two triangles with the same winding, joining the last column
        // to the first; only their order differs. For width 3 with p = 0 and q = 3 they are
        // (2,5,3) and (2,3,0).
        if (current_half == 1) {
            out.triangle(p + w - 1, q + w - 1, q);
            out.triangle(p + w - 1, q, p);
        } else {
            out.triangle(p + w - 1, q, p);
            out.triangle(p + w - 1, q + w - 1, q);
        }
    }
}

} // namespace

TRELIC_FUNC void qzGeomDrawStrip(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t count = args.signed_word(0);
    uint32_t vertices = args.word(1);
    const uint32_t info = args.word(2);
    const uint32_t list_pointer = args.word(3);
    // Leaves before begin_primitive, so neither the info record nor the list pointer is touched.
    if (count < 3) {
        return;
    }
    PrimitiveStart start = begin_primitive(rdram, ctx, count, vertices, info, list_pointer);
    int32_t remaining = count;
    uint32_t parity = 0;
    // Each batch after the first starts with the previous batch's last two vertices, hence the
    // advance by n - 2. For 20 vertices, a load of 16 gives 14 triangles and leaves 6; a load of 6
    // gives 4 more and leaves 2, which ends the loop. That makes 18 triangles, while the loaded
    // field reaches 22 because it counts the repeats.
    while (remaining > 2) {
        const uint32_t n = static_cast<uint32_t>(remaining) >= cache_slots ? cache_slots : static_cast<uint32_t>(remaining);
        add_to_info(rdram, info, info::loaded, n);
        start.writer.vertices(n, 0, vertices);
        vertices += (n - 2) * vertex_bytes;
        remaining -= static_cast<int32_t>(n - 2);
        for (uint32_t t = 0; t + 2 < n; ++t) {
            add_to_info(rdram, info, info::triangles, 1);
            // Winding alternates along a strip, so every second triangle swaps its last two
            // corners to face the same way: (0,1,2), then (1,3,2).
            if (parity == 0) {
                start.writer.triangle(t, t + 1, t + 2);
            } else {
                start.writer.triangle(t, t + 2, t + 1);
            }
            parity ^= 1;
        }
    }
    end_primitive(rdram, ctx, start.begin_result, list_pointer);
}

TRELIC_FUNC void qzGeomDrawFan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t count = args.signed_word(0);
    uint32_t vertices = args.word(1);
    const uint32_t info = args.word(2);
    const uint32_t list_pointer = args.word(3);
    if (count < 3) {
        return;
    }
    PrimitiveStart start = begin_primitive(rdram, ctx, count, vertices, info, list_pointer);
    CommandWriter& out = start.writer;
    auto remaining = static_cast<uint32_t>(count);
    bool first = true;
    while (remaining > 0) {
        uint32_t taken = 0;
        if (first) {
            // Later batches follow only when this one took a full 16, so slot 15 is then sure to
            // hold the last vertex loaded.
            taken = remaining < cache_slots ? remaining : cache_slots;
            out.vertices(taken, 0, vertices);
            for (uint32_t i = 0; i + 2 < taken; ++i) {
                out.triangle(0, i + 1, i + 2);
            }
        } else if (remaining >= 15) {
            // The centre stays in slot 0 and the previous batch's last vertex in slot 15.
            out.vertices(14, 1, vertices);
            // Joins the previous batch's last vertex to the first new one. It has to come before
            // the next load, which overwrites slot 15; that is why the 15 vertices arrive as 14
            // and then 1.
            out.triangle(0, 15, 1);
            out.vertices(1, 15, vertices + 14 * vertex_bytes);
            for (uint32_t i = 0; i < 14; ++i) {
                out.triangle(0, i + 1, i + 2);
            }
            taken = 15;
        } else {
            out.vertices(remaining, 1, vertices);
            out.triangle(0, 15, 1);
            // With 1 to 14 vertices left they fill slots 1 up to remaining. A single one needs
            // just the joining triangle above, and the loop does not run. For a fan of 20, 14
            // triangles come from the first batch and 4 from this one.
            for (uint32_t i = 0; i + 2 <= remaining; ++i) {
                out.triangle(0, i + 1, i + 2);
            }
            taken = remaining;
        }
        vertices += taken * vertex_bytes;
        remaining -= taken;
        first = false;
    }
    end_primitive(rdram, ctx, start.begin_result, list_pointer);
}

TRELIC_FUNC void qzGeomDrawGrid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto dim_a = static_cast<int16_t>(args.word(0));
    const auto dim_b = static_cast<int16_t>(args.word(1));
    const auto close_a = static_cast<int16_t>(args.word(2));
    const auto close_b = static_cast<int16_t>(args.word(3));
    const int32_t count = args.signed_word(4);
    const uint32_t vertices = args.word(5);
    const uint32_t info = args.word(6);
    const uint32_t list_pointer = args.word(7);
    // The shorter side lies along the rows; each closing flag stays with its dimension.
    const bool swap = dim_b < dim_a;
    // Rows are read as width consecutive vertices, so the data must lie with its shorter side
    // contiguous. Dimensions of 12 and 5 give rows of 5 and a height of 12.
    const int32_t width = swap ? dim_b : dim_a;
    const int32_t height = swap ? dim_a : dim_b;
    const bool close_width = (swap ? close_b : close_a) != 0;
    const bool close_height = (swap ? close_a : close_b) != 0;
    // Two rows must fit in 16 slots, which ends at a width of 8. The wide routine receives the
    // sides already ordered and does no swap or height check of its own; its height is at least
    // its width, so more than 8 here.
    if (width > narrow_grid_width) {
        module.call(game::kit::GuestCall(rdram, ctx)
                        .signed_word(width)
                        .signed_word(height)
                        .word(close_width ? 1 : 0)
                        .word(close_height ? 1 : 0)
                        .signed_word(count)
                        .word(vertices)
                        .word(info)
                        .word(list_pointer),
                    qzGeomDrawGridWide_offset);
        return;
    }
    if (height < 2) {
        return;
    }
    PrimitiveStart start = begin_primitive(rdram, ctx, count, vertices, info, list_pointer);
    CommandWriter& out = start.writer;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t row_bytes = w * vertex_bytes;
    out.vertices(w, 0, vertices);
    for (int32_t r = 1; r < height; ++r) {
        // Row r replaces row r - 2 and leaves row r - 1 in the other half. At width 5, row 1 goes
        // to slots 5 to 9 and row 2 to slots 0 to 4 again.
        const uint32_t current = static_cast<uint32_t>(r) & 1;
        out.vertices(w, current * w, vertices + static_cast<uint32_t>(r) * row_bytes);
        narrow_band(out, width, current ^ 1, current, close_width);
    }
    if (close_height) {
        // The last row is still cached, so only row 0 is loaded again, into the opposite half.
        // With 5 rows the last sits in half 0 and row 0 goes to half 1.
        const uint32_t last = static_cast<uint32_t>(height - 1) & 1;
        out.vertices(w, (last ^ 1) * w, vertices);
        narrow_band(out, width, last, last ^ 1, close_width);
    }
    end_primitive(rdram, ctx, start.begin_result, list_pointer);
}

TRELIC_FUNC void qzGeomDrawGridWide(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t width = args.signed_word(0);
    const int32_t height = args.signed_word(1);
    const bool close_width = args.word(2) != 0;
    const bool close_height = args.word(3) != 0;
    const int32_t count = args.signed_word(4);
    const uint32_t vertices = args.word(5);
    const uint32_t info = args.word(6);
    const uint32_t list_pointer = args.word(7);
    PrimitiveStart start = begin_primitive(rdram, ctx, count, vertices, info, list_pointer);
    CommandWriter& out = start.writer;
    const uint32_t row_bytes = static_cast<uint32_t>(width) * vertex_bytes;
    // Closing the height adds one band, from the last row back to row 0.
    const int32_t bands = height - 1 + (close_height ? 1 : 0);
    uint32_t loads = 0;
    const auto load = [&](uint32_t address) {
        // The slots form a ring that runs on across bands. A triangle reaches back at most three
        // loads, far short of the 16 after which a slot is reused.
        const uint32_t slot = loads % cache_slots;
        out.vertices(1, slot, address);
        ++loads;
        return slot;
    };
    for (int32_t j = 0; j < bands; ++j) {
        const uint32_t row_a = vertices + static_cast<uint32_t>(j) * row_bytes;
        // Only the closing band meets this case; its second row is row 0 instead of the memory
        // past the grid.
        const uint32_t row_b = j + 1 == height ? vertices : row_a + row_bytes;
        const int32_t columns = width + (close_width ? 1 : 0);
        uint32_t previous_a = 0;
        uint32_t previous_b = 0;
        for (int32_t column = 0; column < columns; ++column) {
            // The extra column of a closed width loads vertex 0 of each row anew, since its first
            // copy may have left the ring: at width 9, column 9 reads index 0.
            const uint32_t i = column < width ? static_cast<uint32_t>(column) : 0;
            const uint32_t slot_a = load(row_a + i * vertex_bytes);
            // Column 0 only loads its pair, so the zeroed previous slots are never drawn. In the
            // first band, column 1 then gives (0,1,2) and (1,3,2): the winding of narrow_band, but
            // with each quad split along the other diagonal.
            if (column > 0) {
                out.triangle(previous_a, previous_b, slot_a);
            }
            const uint32_t slot_b = load(row_b + i * vertex_bytes);
            if (column > 0) {
                out.triangle(previous_b, slot_b, slot_a);
            }
            previous_a = slot_a;
            previous_b = slot_b;
        }
    }
    end_primitive(rdram, ctx, start.begin_result, list_pointer);
}

} // namespace geometry_primitives_cpp
