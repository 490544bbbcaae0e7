// The terrain's segment queries: which placements and triangles a segment from P0 to P1
// crosses, and where along it. The three exports share one preparation of the segment
// (a point becomes a short vertical probe, the ends are clipped to the terrain and
// pulled inside its upper edges, their heights follow along the segment), one walk over
// the cells of its bounding rectangle and one preparation per cell (the sub-segment in
// the cell and the sub-cells it passes); they differ as their variants say.
#include <algorithm>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_cell_location.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/terrain/terrain_segment_queries.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace game::engine::terrain::segment_query {

namespace {

// Rows are picked by the numeric value of Member, so their order must follow the enumerators. The
// pieces row can leave its probe fields 0 because run() answers a point for that member before it
// reads them.
constexpr Variant variants[] = {
    // member, probe end height, probe factor, pull-in x0 x1 y0 y1,
    // own counter, cell frame, collidable placements, sorted, marks kinds
    {Member::all,
     state::segment_probe_end_height,
     state::segment_probe_factor,
     {state::segment_pull_in_x0, state::segment_pull_in_x1, state::segment_pull_in_y0, state::segment_pull_in_y1},
     false,
     true,
     false,
     false,
     true},
    {Member::placements,
     state::placements_segment_probe_end_height,
     state::placements_segment_probe_factor,
     {state::placements_segment_pull_in, state::placements_segment_pull_in, state::placements_segment_pull_in,
      state::placements_segment_pull_in},
     false,
     false,
     true,
     true,
     false},
    {Member::pieces,
     0,
     0,
     {state::pieces_segment_pull_in_x0, state::pieces_segment_pull_in, state::pieces_segment_pull_in,
      state::pieces_segment_pull_in},
     true,
     true,
     false,
     false,
     false},
};

} // namespace

const Variant& variant_of(Member member) {
    return variants[static_cast<uint32_t>(member)];
}

} // namespace game::engine::terrain::segment_query

namespace terrain_segment_queries_cpp {

using namespace game::engine::terrain;
using namespace game::engine::terrain::segment_query;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;
namespace isct_slot = game::engine::intersection::slot;

constexpr uint32_t placements_phase = 2; // slot 16's flags: the placement phase and the point probe
constexpr uint32_t triangles_phase = 4;  // slot 16's flags: the triangle phase

/// A query's arguments: the segment and where the table addresses go (0: not asked for).
struct Request {
    uint32_t terrain_id;
    // Read for Member::all alone; the other two exports leave it 0, and their phases follow from
    // the member.
    uint32_t flags;
    float p[6]; // x0, y0, z0, x1, y1, z1
    uint32_t ids_out;
    uint32_t keys_out;
    uint32_t vectors_out;
    uint32_t flags_out;
};

// Address 0 means the output was not asked for. Exports with fewer outputs rely on this: they
// leave the unused addresses of a zeroed Request at 0.
void put_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    if (address != 0) {
        game::kit::guest_word(rdram, address) = value;
    }
}

/// The tables handed back, as many as the member returns.
void hand_out_tables(uint8_t* rdram, const Request& r) {
    const GuestRecord s = module.cells(rdram);
    put_word(rdram, r.ids_out, s.u32(state::query_ids));
    put_word(rdram, r.keys_out, s.u32(state::query_keys));
    put_word(rdram, r.vectors_out, s.u32(state::query_vectors));
    put_word(rdram, r.flags_out, s.u32(state::query_flags));
}

/// The answer "nothing" of the placements and pieces queries: null tables.
void hand_out_nothing(uint8_t* rdram, const Request& r, bool vectors_too) {
    put_word(rdram, r.ids_out, 0);
    put_word(rdram, r.keys_out, 0);
    if (vectors_too) {
        put_word(rdram, r.vectors_out, 0);
    }
}

// The quotient counts whole cells from the origin: value 250, origin -100 and size 100 give 3.5,
// so index 3. The result is not limited to the grid here; run() clamps it.
int32_t range_index(float value, float origin, float size) {
    return truncate_to_word((value - origin) / size);
}

/// The ends as guest floats that ISCT's clipping rewrites in place.
struct GuestEnds {
    uint32_t at; // six consecutive f32: x0, y0, z0, x1, y1, z1
    void put(uint8_t* rdram, const float (&v)[6]) const {
        for (uint32_t k = 0; k < 6; ++k) {
            game::kit::guest_put_f32(rdram, at + 4 * k, v[k]);
        }
    }
    void get(uint8_t* rdram, float (&v)[6]) const {
        for (uint32_t k = 0; k < 6; ++k) {
            v[k] = game::kit::guest_f32(rdram, at + 4 * k);
        }
    }
    // The index is that of the coordinate, not of the end: place(3) is at + 12, the address of x1.
    uint32_t place(uint32_t k) const { return at + 4 * k; }
};

/// The walk over the cells of the clipped segment and the tests in each: the number of
/// results, or -1 when the query answers 0 with nothing handed back.
int32_t run(uint8_t* rdram, trelic_context* ctx, const Variant& v, Request r) {
    const GuestRecord s = module.cells(rdram);
    // This is the guest address of the shared result count, not the count itself, so it is read
    // again through this address after the walk.
    const uint32_t count_word = s.u32(state::query_count_word);
    const bool own_counter = v.own_counter;
    // Cleared ahead of every early exit, so a query that stops early does not leave the previous
    // count behind. A member with its own counter leaves the shared word alone.
    if (!own_counter) {
        game::kit::guest_word(rdram, count_word) = 0;
    }
    // p points into r, which was passed by value, so the probe height written below stays within
    // this call.
    float* p = r.p;
    const bool point = p[3] == p[0] && p[4] == p[1] && p[5] == p[2];
    // A point has no length to cross a triangle with. This exit comes before the terrain lookup,
    // so the ids and keys outputs are nulled even for a terrain that is not loaded.
    if (point && v.member == Member::pieces) {
        hand_out_nothing(rdram, r, false);
        return 0;
    }
    const uint32_t terrain_address = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZTR"), r.terrain_id);
    // Slot 16 reads the terrain without a test; an unloaded one answers nothing here.
    if (terrain_address == 0) {
        // -1 leaves the output words untouched, unlike the exits that null them; answer() turns
        // both into a result of 0.
        return -1;
    }
    // For Member::all, flags 2 selects placements, 4 selects triangles and 6 both. With neither
    // bit the walk tests nothing, the count stays 0 and the query answers 0.
    const bool placements =
        v.member == Member::placements || (v.member == Member::all && (r.flags & placements_phase) != 0);
    const bool triangles = v.member == Member::pieces || (v.member == Member::all && (r.flags & triangles_phase) != 0);
    if (point) {
        if (v.member == Member::all && !placements) {
            return -1;
        }
        // A point becomes a short vertical probe.
        p[5] = p[5] == 0.0f ? p[5] + s.f32(v.probe_end_height) : p[5] * s.f32(v.probe_factor);
    }
    // The ends before clipping. Together with dx, dy and dz they stay the reference for heights
    // along the segment, while c holds the clipped ends.
    const float x0 = p[0], y0 = p[1], x1 = p[3], y1 = p[4];
    const float dx = x1 - x0, dy = y1 - y0, dz = p[5] - p[2];

    const GuestRecord terrain(rdram, terrain_address);
    const float min_x = terrain.f32(terrain_record::min_x);
    const float min_y = terrain.f32(terrain_record::min_y);
    const float max_x = terrain.f32(terrain_record::max_x);
    const float max_y = terrain.f32(terrain_record::max_y);
    const float size_x = terrain.f32(terrain_record::cell_size_x);
    const float size_y = terrain.f32(terrain_record::cell_size_y);
    const int32_t cells_x = terrain.u8(terrain_record::cells_x);
    const int32_t cells_y = terrain.u8(terrain_record::cells_y);

    // One block of six floats serves both clipping calls, so each result must be read back with
    // get() before the block is filled again.
    game::kit::GuestStackFrame frame(ctx, 24);
    const GuestEnds ends{frame.reserve(24)};
    ends.put(rdram, r.p);
    // The clipper gets addresses for x and y only. The heights in the block are still the caller's
    // afterwards, which is why they are recomputed below.
    neighbours.call(GuestCall(rdram, ctx)
                        .word(ends.place(0))
                        .word(ends.place(1))
                        .word(ends.place(3))
                        .word(ends.place(4))
                        .single(min_x)
                        .single(max_x)
                        .single(min_y)
                        .single(max_y),
                    state::isct_module, isct_slot::clip_segment_2d);
    float c[6]; // the clipped segment x0', y0', z0', x1', y1', z1'
    ends.get(rdram, c);
    // An end exactly on the upper edge would index one cell past the grid: with four cells of 100
    // from 0 to 400, x = 400 gives index 4 while the last is 3. Pulled in by, say, a factor of
    // 0.01 it becomes 399 and index 3.
    if (c[0] == max_x) {
        c[0] = c[0] - size_x * s.f32(v.pull_in[0]);
    }
    if (c[3] == max_x) {
        c[3] = c[3] - size_x * s.f32(v.pull_in[1]);
    }
    if (c[1] == max_y) {
        c[1] = c[1] - size_y * s.f32(v.pull_in[2]);
    }
    if (c[4] == max_y) {
        c[4] = c[4] - size_y * s.f32(v.pull_in[3]);
    }
    // Heights follow the segment to the clipped ends.
    const auto height_at = [&](float x, float y, float caller_x, float caller_y, float z) {
        // Measures from the caller's end that belongs to this clipped end. From (0, 0, 10) to
        // (100, 0, 30), a start clipped to x = 25 gets 10 + 0.25 * 20 = 15, and an end clipped to
        // x = 75 gets 30 - 0.25 * 20 = 25.
        if (x != caller_x && dx != 0.0f) {
            return z + ((x - caller_x) / dx) * dz;
        }
        // Reached when x did not move or the segment has no extent in X, which also keeps the
        // division above from using 0.
        if (y != caller_y && dy != 0.0f) {
            return z + ((y - caller_y) / dy) * dz;
        }
        // A vertical segment ends here even if the pull-in moved it sideways, so it keeps its full
        // height.
        return z;
    };
    c[2] = height_at(c[0], c[1], x0, y0, p[2]);
    c[5] = height_at(c[3], c[4], x1, y1, p[5]);

    // Clipping can shrink a real segment to one point, so this is tested again. A vertical probe
    // does not land here as long as its heights differ.
    if (c[0] == c[3] && c[4] - c[1] == 0.0f && c[5] - c[2] == 0.0f) {
        if (v.member == Member::pieces) {
            hand_out_nothing(rdram, r, false);
            return 0;
        }
        if (!placements) {
            return -1;
        }
        // With no length left there is nothing to walk, so the lookup by position stands in for
        // the cell tests.
        const auto handle = static_cast<int32_t>(
            module
                .call(GuestCall(rdram, ctx).word(r.terrain_id).single(c[0]).single(c[1]).single(c[2]),
                      qzTerrFindPlacementAt_offset)
                .v0);
        if (handle == -1) {
            if (v.member == Member::placements) {
                hand_out_nothing(rdram, r, true);
                return 0;
            }
            return -1;
        }
        // Entry 0 holds the placement; the count stays 0.
        game::kit::guest_word(rdram, s.u32(state::query_ids)) = static_cast<uint32_t>(handle);
        // Key 0 and the vector (0, 0, 1) fill the entry, since a point gives no crossing to
        // measure. The caller must go by the returned 1, because the count word still says 0.
        game::kit::guest_put_f32(rdram, s.u32(state::query_keys), 0.0f);
        const uint32_t vector = s.u32(state::query_vectors);
        game::kit::guest_put_f32(rdram, vector, 0.0f);
        game::kit::guest_put_f32(rdram, vector + 4, 0.0f);
        game::kit::guest_put_f32(rdram, vector + 8, 1.0f);
        if (v.marks_kinds) {
            const uint32_t flags = s.u32(state::query_flags);
            // Sets bit 1, clears bit 2 and keeps the rest, so 0x5 becomes 0x3. It marks entry 0 as
            // a placement and removes a triangle mark left by an earlier query.
            game::kit::guest_word(rdram, flags) = (game::kit::guest_word(rdram, flags) | 2u) & ~4u;
        }
        hand_out_tables(rdram, r);
        return 1;
    }

    const CellLocation start = locate_cell(rdram, ctx, terrain_address, c[0], c[1], c[2], 0);
    const CellLocation end = locate_cell(rdram, ctx, terrain_address, c[3], c[4], c[5], 0);
    // One end inside is enough to go on; the index ranges are clamped to the grid below.
    if (!start.inside && !end.inside) {
        if (v.member == Member::all) {
            return -1;
        }
        hand_out_nothing(rdram, r, false);
        return 0;
    }
    // The cell and sub-cell are compared only once both ends are known to be inside. A shared cell
    // saves the clipping to it, and a shared sub-cell also saves the mask computation.
    const bool same_cell = start.inside && end.inside && start.cell == end.cell;
    const bool same_sub_cell = same_cell && start.sub_cell == end.sub_cell;
    int32_t i0, i1, j0, j1;
    if (same_cell) {
        i0 = i1 = range_index(c[0], min_x, size_x);
        j0 = j1 = range_index(c[1], min_y, size_y);
    } else {
        // The segment may run either way, so the range is ordered first: x from 250 to 50 with
        // origin 0 and cells of 100 gives columns 0 to 2.
        i0 = range_index(std::min(c[0], c[3]), min_x, size_x);
        i1 = range_index(std::max(c[0], c[3]), min_x, size_x);
        j0 = range_index(std::min(c[1], c[4]), min_y, size_y);
        j1 = range_index(std::max(c[1], c[4]), min_y, size_y);
    }
    // Only cells of the grid: the float quotient here and the integer one of the cell
    // location may disagree for cell sizes that are not whole numbers.
    i0 = std::max(i0, 0);
    j0 = std::max(j0, 0);
    i1 = std::min(i1, cells_x - 1);
    j1 = std::min(j1, cells_y - 1);
    const float min_z = std::min(c[2], c[5]);

    uint32_t counter = 0;
    // The fields set here hold for the whole walk; the cell, its chunk, the path mask and the
    // local and clipped ends are rewritten for each cell before the phases run.
    CellWork work{};
    work.variant = &v;
    std::copy(c, c + 6, work.clipped);
    work.min_z = min_z;
    work.x0 = x0;
    work.y0 = y0;
    work.dx = dx;
    work.dy = dy;
    const uint32_t cells_address = terrain.u32(terrain_record::cells);
    for (int32_t i = i0; i <= i1; ++i) {
        for (int32_t j = j0; j <= j1; ++j) {
            // Cells are stored row by row although the walk goes column by column: with four
            // columns, i = 2 and j = 3 give 2 + 3 * 4 = 14.
            const auto index = static_cast<uint32_t>(i + j * cells_x);
            const GuestRecord cell(rdram, cells_address + index * terrain_cell::bytes);
            const uint32_t chunk_address = cell.u32(terrain_cell::chunk);
            if (min_z > cell.f32(terrain_cell::top_z) || chunk_address == 0) {
                continue;
            }
            const float centre_x = cell.f32(terrain_cell::centre_x);
            const float centre_y = cell.f32(terrain_cell::centre_y);
            const float centre_z = cell.f32(terrain_cell::centre_z);
            const float x_min = centre_x - size_x * 0.5f;
            const float x_max = centre_x + size_x * 0.5f;
            const float y_min = centre_y - size_y * 0.5f;
            const float y_max = centre_y + size_y * 0.5f;
            // The bounding rectangle of a slanted segment also holds cells the segment does not
            // touch; they are dropped here. A variant without the cell frame skips this test and
            // takes each cell in the rectangle that has passed the checks above.
            if (v.cell_frame && neighbours
                                        .call(GuestCall(rdram, ctx)
                                                  .single(c[0])
                                                  .single(c[1])
                                                  .single(c[3])
                                                  .single(c[4])
                                                  .single(x_min)
                                                  .single(x_max)
                                                  .single(y_min)
                                                  .single(y_max),
                                              state::isct_module, isct_slot::segment_rect_overlap)
                                        .v0 != 1) {
                continue;
            }
            float sub[6];
            // Each cell starts again from the whole clipped segment, so the clipping for one cell
            // does not shorten the segment for the next.
            std::copy(c, c + 6, sub);
            if (v.cell_frame) {
                sub[2] = sub[2] - centre_z;
                sub[5] = sub[5] - centre_z;
            }
            // Both ends already lie in this cell when same_cell holds, so clipping is needed only
            // otherwise. This call also takes the addresses of the heights, so they follow the x
            // and y cuts.
            if (!same_cell) {
                ends.put(rdram, sub);
                neighbours.call(GuestCall(rdram, ctx)
                                    .word(ends.place(0))
                                    .word(ends.place(1))
                                    .word(ends.place(2))
                                    .word(ends.place(3))
                                    .word(ends.place(4))
                                    .word(ends.place(5))
                                    .single(x_min)
                                    .single(x_max)
                                    .single(y_min)
                                    .single(y_max),
                                state::isct_module, isct_slot::clip_segment_3d);
                ends.get(rdram, sub);
                // A segment that only touches the cell at one point, such as a corner, has no
                // length in it and is left to the neighbouring cells.
                if (sub[0] == sub[3] && sub[1] == sub[4] && sub[2] == sub[5]) {
                    continue;
                }
            }
            // l points into work, so what set_local writes, and the scaling below changes, is what
            // the phases receive.
            float* l = work.local;
            const auto set_local = [l](float ax, float ay, float az, float bx, float by, float bz) {
                l[0] = ax;
                l[1] = ay;
                l[2] = az;
                l[3] = bx;
                l[4] = by;
                l[5] = bz;
            };
            if (!v.cell_frame) {
                // Without the cell frame only x and y become relative to the cell centre; the
                // heights stay as they are.
                set_local(sub[0] - centre_x, sub[1] - centre_y, sub[2], sub[3] - centre_x, sub[4] - centre_y, sub[5]);
            } else if (same_cell) {
                set_local(start.x, start.y, c[2], end.x, end.y, c[5]);
            } else {
                // An end on the cell's right or top edge counts for this cell.
                const auto edges = [&](float x, float y) {
                    // Plain division would assign such an end to the next cell: x = 100 with cells
                    // of 100 from 0 gives column 1, not 0. At the upper right corner both flags
                    // are set.
                    return (x == x_max ? locate_edge::previous_column : 0u) |
                           (y == y_max ? locate_edge::previous_row : 0u);
                };
                const CellLocation a =
                    locate_cell(rdram, ctx, terrain_address, sub[0], sub[1], sub[2], edges(sub[0], sub[1]));
                const CellLocation b =
                    locate_cell(rdram, ctx, terrain_address, sub[3], sub[4], sub[5], edges(sub[3], sub[4]));
                set_local(a.x, a.y, a.z, b.x, b.y, b.z);
            }
            // When both ends share a sub-cell, that one is the whole path and no line has to be
            // traced.
            uint16_t path = end.sub_cell;
            if (!same_sub_cell) {
                // The first four values give the line's slope and offset, the next four its extent
                // around the centre. In a cell 100 by 100, x from -40 to 10 meets columns 0xEEEE
                // and y from -40 to -30 meets row 0xF000, leaving 0xE000 before the line's own
                // mask. Here y_max comes before y_min, the reverse of the clipping calls.
                path = static_cast<uint16_t>(module
                                                 .call(GuestCall(rdram, ctx)
                                                           .single(sub[0])
                                                           .single(sub[1])
                                                           .single(sub[3])
                                                           .single(sub[4])
                                                           .single(l[0])
                                                           .single(l[1])
                                                           .single(l[3])
                                                           .single(l[4])
                                                           .single(x_min)
                                                           .single(x_max)
                                                           .single(y_max)
                                                           .single(y_min)
                                                           .word(cell.address()),
                                                       qzTerrSegmentCellMask_offset)
                                                 .v0);
            }
            // An empty mask ends the cell only for variants with the cell frame; the placements
            // query still runs its phase with a mask of 0.
            if (v.cell_frame && path == 0) {
                continue;
            }
            if (v.cell_frame) {
                const GuestRecord chunk(rdram, chunk_address);
                const float scale_xy = chunk.f32(terrain_chunk::scale_xy);
                const float scale_z = chunk.f32(terrain_chunk::scale_z);
                // Brings the ends into the chunk's vertex units: with scale_xy 64, a local x of
                // 2.5 becomes 160. It must follow the mask call, which compares the same values
                // with the unscaled cell size.
                for (const uint32_t k : {0u, 1u, 3u, 4u}) {
                    l[k] = l[k] * scale_xy;
                }
                l[2] = l[2] * scale_z;
                l[5] = l[5] * scale_z;
            }
            work.cell = cell.address();
            work.cell_index = index;
            work.chunk = chunk_address;
            work.path_mask = path;
            // Only x and y are kept, so the second end moves from sub[3] and sub[4] to places 2
            // and 3.
            work.sub[0] = sub[0];
            work.sub[1] = sub[1];
            work.sub[2] = sub[3];
            work.sub[3] = sub[4];
            if (placements) {
                placement_phase(rdram, ctx, work);
            }
            if (triangles) {
                triangle_phase(rdram, ctx, work, counter);
            }
        }
    }

    // This member hands out its tables even when the counter is 0, so a caller must go by the
    // result and not by a null table.
    if (own_counter) {
        hand_out_tables(rdram, r);
        return static_cast<int32_t>(counter);
    }
    if (v.sorted) {
        hand_out_tables(rdram, r);
        // The count is read after the sort has returned, and a count of 0 still comes with the
        // tables handed out.
        neighbours.call(rdram, ctx, state::qery_module, game::engine::query_buffer::slot::sort_results);
        return game::kit::guest_s32(rdram, count_word);
    }
    const int32_t count = game::kit::guest_s32(rdram, count_word);
    // Unlike the two members above, Member::all leaves the output words unwritten when nothing was
    // found.
    if (count == 0) {
        return -1;
    }
    hand_out_tables(rdram, r);
    return count;
}

// The distinction between -1 and 0 ends here: a caller sees 0 for an unloaded terrain as well as
// for a segment that meets nothing.
void answer(trelic_context* ctx, int32_t result) {
    game::kit::return_signed(ctx, result < 0 ? 0 : result);
}

/// The segment from the argument list, after the member's leading words.
void read_segment(game::kit::ArgumentList& args, Request& r) {
    // The list is read in sequence, so this must run exactly where the six floats stand, after the
    // leading words and before the output addresses.
    for (float& value : r.p) {
        value = args.single();
    }
}

// The one export that takes a flags word, directly after the terrain id, and that can return the
// flags table.
TRELIC_FUNC void qzTerrQuerySegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    Request r{};
    r.terrain_id = args.word();
    r.flags = args.word();
    read_segment(args, r);
    r.ids_out = args.word();
    r.keys_out = args.word();
    r.vectors_out = args.word();
    r.flags_out = args.word();
    answer(ctx, run(rdram, ctx, variant_of(Member::all), r));
}

// There is no flags word, so the segment follows the terrain id directly. flags_out stays 0 from
// the initialiser and put_word() skips it.
TRELIC_FUNC void qzTerrQuerySegmentPlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    Request r{};
    r.terrain_id = args.word();
    read_segment(args, r);
    r.ids_out = args.word();
    r.keys_out = args.word();
    r.vectors_out = args.word();
    answer(ctx, run(rdram, ctx, variant_of(Member::placements), r));
}

// Takes only the ids and keys addresses; the vectors and flags addresses stay 0, so those tables
// are not reported.
TRELIC_FUNC void qzTerrQuerySegmentPieces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    Request r{};
    r.terrain_id = args.word();
    read_segment(args, r);
    r.ids_out = args.word();
    r.keys_out = args.word();
    answer(ctx, run(rdram, ctx, variant_of(Member::pieces), r));
}

} // namespace terrain_segment_queries_cpp
