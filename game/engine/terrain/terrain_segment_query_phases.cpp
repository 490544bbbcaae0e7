// The two tests a segment query runs in one cell. Placements: a placement whose model
// has collision parts goes to the part walk, whose MODL test records each part it hits;
// any other counts as its bounding sphere and gets one result here. Triangles: the
// chunk's collision triangles under the path mask, one result per hit, the hit's
// parameter taken back to the caller's segment so that keys of different cells compare.
#include <algorithm>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/vectors.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/terrain/terrain_segment_queries.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::terrain::segment_query {

namespace {

using kit::GuestCall;
using kit::GuestRecord;
namespace isct_slot = intersection::slot;

constexpr uint32_t no_model = 0xFFFF;
// Either of the two bits is enough to send the placement to the part walk, since the test is for a
// nonzero AND.
constexpr uint8_t model_has_parts = 0x06;      // model flag byte: test the placement part by part
// A mask of three bits. One of them set rules the model out, but only for a query with
// collidable_placements set.
constexpr uint8_t model_not_in_queries = 0x70; // model flag byte: the placements query passes it over
constexpr uint32_t placement_kind = 2;         // flags table: a placement's result
constexpr uint32_t triangle_kind = 4;          // flags table: a triangle's result

// The limit is asked of QERY at each use rather than cached. It comes back signed so that it
// compares directly with the signed counts. Entries run from 0 to capacity - 1, so a count equal
// to the capacity means full.
int32_t record_capacity(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::qery_module, query_buffer::slot::get_record_capacity).v0);
}

/// Marks entries [first, end) of the flags table as results of one kind.
void mark_kind(uint8_t* rdram, int32_t first, int32_t end, uint32_t kind, uint32_t other) {
    const uint32_t flags = module.cells(rdram).u32(state::query_flags);
    // The range is half-open and a negative start is raised to 0, so a phase that added nothing
    // (first equal to end) touches no entry.
    for (int32_t c = std::max(first, 0); c < end; ++c) {
        const uint32_t at = flags + 4 * static_cast<uint32_t>(c);
        // Setting one bit and clearing the other keeps an entry from carrying both kinds when its
        // word still holds an earlier result's mark. Other bits survive: a word of 5 marked as a
        // placement becomes (5 | 2) & ~4 = 3.
        kit::guest_word(rdram, at) = (kit::guest_word(rdram, at) | kind) & ~other;
    }
}

// Bounds per axis in x, y, z order, both ends inclusive, in the same cell-local frame as the
// vertices and CellWork's local ends.
struct Range3 {
    float low[3];
    float high[3];
};

/// The box of a triangle's stored vertices, converted to float per axis.
Range3 vertex_box(uint8_t* rdram, const uint32_t corner[3]) {
    Range3 box{};
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // Coordinates are signed 16-bit values, 2 bytes apart. They are compared as integers and
        // converted only at the end. Heights of -3, 7 and 2 give a range of -3 to 7.
        int32_t low = kit::guest_s16(rdram, corner[0] + 2 * axis);
        int32_t high = low;
        for (uint32_t k = 1; k < 3; ++k) {
            const int32_t v = kit::guest_s16(rdram, corner[k] + 2 * axis);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        box.low[axis] = static_cast<float>(low);
        box.high[axis] = static_cast<float>(high);
    }
    return box;
}

/// The hit's parameter along the cell's sub-segment, as a parameter along the caller's segment.
float caller_parameter(const CellWork& w, float t) {
    // X serves whenever the segment moves in X at all, and Y only when dx is exactly 0, which
    // avoids dividing by zero. With x0 = 0, dx = 100 and a sub-segment from x = 25 to 50, a hit at
    // t = 0.5 becomes 0.25 + 0.25 * 0.5 = 0.375. A segment with neither X nor Y movement keeps t
    // as it came in.
    if (w.dx != 0.0f) {
        t = (w.sub[0] - w.x0) / w.dx + ((w.sub[2] - w.sub[0]) / w.dx) * t;
    } else if (w.dy != 0.0f) {
        t = (w.sub[1] - w.y0) / w.dy + ((w.sub[3] - w.sub[1]) / w.dy) * t;
    }
    // Rounding in the divisions can land slightly outside the segment, so the key is held to the
    // range 0 to 1.
    if (t < 0.0f) {
        t = 0.0f;
    }
    if (t > 1.0f) {
        t = 1.0f;
    }
    return t;
}

} // namespace

// Tests run from cheap to costly: stored fields first, then the bounding box, then the sphere
// call, and the model is looked up only for a placement whose sphere was crossed. Both ways of
// recording advance the same QERY count.
void placement_phase(uint8_t* rdram, trelic_context* ctx, const CellWork& w) {
    const GuestRecord s = module.cells(rdram);
    const GuestRecord cell(rdram, w.cell);
    const GuestRecord chunk(rdram, w.chunk);
    const uint32_t count_word = s.u32(state::query_count_word);
    const uint32_t tag_word = s.u32(state::query_tag_word);
    const float centre_x = cell.f32(terrain_cell::centre_x);
    const float centre_y = cell.f32(terrain_cell::centre_y);
    const float centre_z = cell.f32(terrain_cell::centre_z);
    const uint32_t chunk_id = cell.u16(terrain_cell::chunk_id);
    const float* l = w.local;
    // Kept so that the entries added in this cell can be marked after the loop, including those
    // recorded by the part walk.
    const int32_t before = kit::guest_s32(rdram, count_word);

    kit::GuestStackFrame frame(ctx, 4);
    // The intersection routine writes the hit parameter through a guest address, so the result
    // needs room on the guest stack rather than in a host variable.
    const uint32_t t_at = frame.reserve(4);
    const uint32_t placements = chunk.u32(terrain_chunk::placements);
    const uint32_t count = chunk.u16(terrain_chunk::placement_count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t placement_address = placements + i * terrain_placement::bytes;
        const GuestRecord placement(rdram, placement_address);
        const uint32_t model_id = placement.u16(terrain_placement::model_id);
        // Decided from the placement record alone, before any geometry or model lookup. Only the
        // low bit of the collidable word counts.
        if (w.variant->collidable_placements &&
            ((placement.u32(terrain_placement::collidable) & 1u) == 0 || model_id == no_model)) {
            continue;
        }
        // top_z is relative to the cell, so centre_z is added before comparing it with min_z. With
        // top_z = 5 and centre_z = 100, a segment whose lowest point is 106 passes over the
        // placement, while one at 105 goes on to the next test.
        if ((w.path_mask & placement.u16(terrain_placement::sub_cell_mask)) == 0 ||
            w.min_z > placement.f32(terrain_placement::top_z) + centre_z) {
            continue;
        }
        const float centre[3] = {placement.f32(terrain_placement::sphere_x), placement.f32(terrain_placement::sphere_y),
                                 placement.f32(terrain_placement::sphere_z)};
        const float radius = placement.f32(terrain_placement::sphere_radius);
        bool apart = false;
        for (uint32_t axis = 0; axis < 3 && !apart; ++axis) {
            // The segment's extent on one axis against the sphere's. The comparisons are strict,
            // so touching is not apart: for centre 10 and radius 2, a segment spanning 3 to 7 is
            // rejected (7 < 8), but one spanning 3 to 8 stays.
            apart = std::min(l[axis], l[3 + axis]) > centre[axis] + radius ||
                    std::max(l[axis], l[3 + axis]) < centre[axis] - radius;
        }
        if (apart) {
            continue;
        }
        const uint32_t crossed = neighbours
                                     .call(GuestCall(rdram, ctx)
                                               .single(l[0])
                                               .single(l[1])
                                               .single(l[2])
                                               .single(l[3])
                                               .single(l[4])
                                               .single(l[5])
                                               .single(centre[0])
                                               .single(centre[1])
                                               .single(centre[2])
                                               .single(radius)
                                               .word(t_at),
                                           state::isct_module, isct_slot::segment_sphere)
                                     .v0;
        // Only a return of exactly 1 counts as a crossing; other values drop the placement.
        if (crossed != 1) {
            continue;
        }
        const uint32_t model = kit::engine_asset_get(rdram, ctx, kit::four_cc("QZMD"), model_id);
        if (model == 0) {
            continue;
        }
        const uint8_t model_flags = kit::guest_u8(rdram, model + 5);
        if (w.variant->collidable_placements && (model_flags & model_not_in_queries) != 0) {
            continue;
        }
        // The tag is stored before the two paths split because the part walk's arguments carry no
        // id, and the direct path reads it back below. Chunk 3, placement 5 gives (3 << 12) | 5 =
        // 0x3005.
        kit::guest_word(rdram, tag_word) = (chunk_id << 12) | i;
        if ((model_flags & model_has_parts) != 0) {
            // MODL records the parts it hits, and stops when the buffer is full.
            module.call(GuestCall(rdram, ctx)
                            .single(l[0])
                            .single(l[1])
                            .single(l[2])
                            .single(l[3])
                            .single(l[4])
                            .single(l[5])
                            .word(placement_address),
                        qzTerrTestPartsSegment_offset);
            continue;
        }
        // Read afresh for each placement, because the part walk may have advanced the count since
        // the last one.
        const int32_t c = kit::guest_s32(rdram, count_word);
        if (c >= record_capacity(rdram, ctx)) {
            // Leaves the loop but not the function, so the entries already recorded still get
            // their kind marked below.
            break;
        }
        const auto entry = static_cast<uint32_t>(c);
        const float t = kit::guest_f32(rdram, t_at);
        kit::guest_word(rdram, s.u32(state::query_ids) + 4 * entry) = kit::guest_word(rdram, tag_word);
        kit::guest_put_f32(rdram, s.u32(state::query_keys) + 4 * entry, t);
        const float* p = w.clipped;
        // The clipped ends are in world coordinates, so the cell's centre is added to the sphere's
        // local centre to bring both into one frame. The normal is written straight into this
        // entry's slot of the vectors table.
        neighbours.call(GuestCall(rdram, ctx)
                            .single(p[0])
                            .single(p[1])
                            .single(p[2])
                            .single(p[3])
                            .single(p[4])
                            .single(p[5])
                            .single(t)
                            .single(centre[0] + centre_x)
                            .single(centre[1] + centre_y)
                            .single(centre[2] + centre_z)
                            .word(s.u32(state::query_vectors) + query_buffer::vector_bytes * entry),
                        state::isct_module, isct_slot::sphere_normal_at);
        kit::guest_word(rdram, count_word) = entry + 1;
    }
    if (w.variant->marks_kinds) {
        // MODL's results too: everything this phase added in this cell. MODL keeps the
        // count within the buffer's records.
        const int32_t after = std::min(kit::guest_s32(rdram, count_word), record_capacity(rdram, ctx));
        // With a count of 3 on entry and 6 now, entries 3, 4 and 5 are marked.
        mark_kind(rdram, before, after, placement_kind, triangle_kind);
    }
}

// Narrows from piece to triangle to bounding box before the exact test. `counter` is read and
// advanced only when the variant has its own counter; otherwise the shared QERY count is used and
// `counter` stays untouched.
void triangle_phase(uint8_t* rdram, trelic_context* ctx, const CellWork& w, uint32_t& counter) {
    const GuestRecord s = module.cells(rdram);
    const GuestRecord cell(rdram, w.cell);
    const GuestRecord chunk(rdram, w.chunk);
    const uint32_t count_word = s.u32(state::query_count_word);
    const float centre_z = cell.f32(terrain_cell::centre_z);
    const uint32_t vertices = chunk.u32(terrain_chunk::vertices);
    const uint32_t vertex_count = chunk.u16(terrain_chunk::vertex_count);
    const float* l = w.local;
    const bool own_counter = w.variant->own_counter;

    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t t_at = frame.reserve(4);
    const uint32_t normal_at = frame.reserve(12);
    const uint32_t pieces = chunk.u32(terrain_chunk::pieces);
    const uint32_t piece_count = chunk.u16(terrain_chunk::piece_count);
    for (uint32_t k = 0; k < piece_count; ++k) {
        const GuestRecord piece(rdram, pieces + k * terrain_piece::bytes);
        const uint32_t triangle_count = piece.u16(terrain_piece::triangle_count);
        // The piece's mask and top height stand for its triangles as a group, so one failed test
        // here saves reading them. As with placements, the height is relative to the cell.
        if ((w.path_mask & piece.u16(terrain_piece::sub_cell_mask)) == 0 ||
            w.min_z > piece.f32(terrain_piece::top_z) + centre_z || triangle_count == 0) {
            continue;
        }
        const uint32_t triangles = piece.u32(terrain_piece::triangles);
        for (uint32_t j = 0; j < triangle_count; ++j) {
            const uint32_t triangle = triangles + j * triangle_bytes;
            // A triangle record holds three 16-bit vertex indices at offsets 0, 2 and 4, then its
            // own sub-cell mask at 6.
            if ((w.path_mask & kit::guest_u16(rdram, triangle + 6)) == 0) {
                continue;
            }
            uint32_t corner[3];
            bool indexed = true;
            for (uint32_t v = 0; v < 3; ++v) {
                const uint32_t index = kit::guest_u16(rdram, triangle + 2 * v);
                // All three indices must be in range. The address is computed regardless, but it
                // is not read until the check after the loop has passed.
                indexed = indexed && index < vertex_count;
                corner[v] = vertices + index * vertex_bytes;
            }
            if (!indexed) {
                continue; // a vertex beyond the chunk's array
            }
            const Range3 box = vertex_box(rdram, corner);
            bool apart = false;
            for (uint32_t axis = 0; axis < 3 && !apart; ++axis) {
                // Separated on one axis is enough to reject. Equality does not reject, so a flat
                // triangle, whose box has no thickness on an axis, can still be reached.
                apart =
                    std::max(l[axis], l[3 + axis]) < box.low[axis] || std::min(l[axis], l[3 + axis]) > box.high[axis];
            }
            if (apart) {
                continue;
            }
            // Arguments are appended in the order the routine takes them: the six segment values,
            // then x, y, z of each corner, and last the scales and the two output addresses.
            GuestCall hit_test(rdram, ctx);
            for (uint32_t v = 0; v < 6; ++v) {
                hit_test.single(l[v]);
            }
            for (const uint32_t at : corner) {
                for (uint32_t axis = 0; axis < 3; ++axis) {
                    hit_test.single(static_cast<float>(kit::guest_s16(rdram, at + 2 * axis)));
                }
            }
            if (neighbours
                    .call(hit_test.single(1.0f).single(1.0f).word(t_at).word(normal_at), state::isct_module,
                          isct_slot::segment_tri_scaled)
                    .v0 == 0) {
                continue;
            }
            const float t = caller_parameter(w, kit::guest_f32(rdram, t_at));
            // The entry index comes from the counter this query owns or from the shared count,
            // which placements recorded earlier in the cell have already advanced.
            const auto c = static_cast<int32_t>(own_counter ? counter : kit::guest_word(rdram, count_word));
            if (c >= record_capacity(rdram, ctx)) {
                break; // the rest of this piece; the next pieces record nothing more
            }
            const auto entry = static_cast<uint32_t>(c);
            // The cell index sits from bit 22 up, the piece in 10 bits from bit 12 and the
            // triangle in the low 12. The masks keep piece and triangle out of their neighbours'
            // bits. Cell 2, piece 3, triangle 5 gives 0x00803005.
            kit::guest_word(rdram, s.u32(state::query_ids) + 4 * entry) =
                (w.cell_index << 22) | ((k & 0x3FFu) << 12) | (j & 0xFFFu);
            kit::guest_put_f32(rdram, s.u32(state::query_keys) + 4 * entry, t);
            if (w.variant->marks_kinds) {
                // Marked one entry at a time, since each triangle result is recorded here and its
                // index is known.
                mark_kind(rdram, c, c + 1, triangle_kind, placement_kind);
            }
            // The normal is copied out now because the next triangle's test reuses the same stack
            // space.
            neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::copy,
                            {s.u32(state::query_vectors) + query_buffer::vector_bytes * entry, normal_at});
            if (own_counter) {
                // The counter is held to 8 bits, so 255 is followed by 0.
                counter = (counter + 1) & 0xFFu;
            } else {
                kit::guest_word(rdram, count_word) = entry + 1;
            }
        }
    }
}

} // namespace game::engine::terrain::segment_query
