// The sphere queries' work inside one cell. The piece phase converts the sphere into
// the chunk's quantised units once, passes each triangle through the cheap rejections
// (sub-cell masks, the piece's bounding sphere, the triangle's integer box) and leaves
// the exact contact to ISCT. The placement phase tests each collidable placement's
// bounding sphere and either lets the part walk append MODL's contacts, which it then
// moves back to world coordinates, or records one sphere contact itself.
#include <algorithm>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/terrain/terrain_sphere_query_phases.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"

namespace game::engine::terrain {

namespace {

using kit::GuestCall;
using kit::GuestRecord;
namespace query_slot = query_buffer::slot;

constexpr uint32_t face_contact = 1;      // ISCT's answer for a contact inside the face
constexpr uint32_t flag_contact = 0x1;    // face or placement-sphere contact
constexpr uint32_t flag_part = 0x2;       // a placement part's result (slot 17)
constexpr uint32_t flag_piece = 0x4;      // a piece triangle's result (slot 17)
constexpr uint32_t record_triangle = 0x1; // the record holds three vertices, not a matrix
constexpr uint32_t model_flags = 5;

namespace record {
// The fields lie back to back: three vertices of 12 bytes end at 0x24, the 12-byte normal ends at
// 0x30, and the 64-byte matrix ends at 0x70, where the kind word starts.
constexpr uint32_t vertices = 0x00; // three f32 x 3
constexpr uint32_t normal = 0x24;
constexpr uint32_t matrix = 0x30;
constexpr uint32_t kind = 0x70;
constexpr uint32_t surface = 0x74;
} // namespace record

namespace context_record {
// Two vectors of three floats, the second starting right after the first (8 + 12 = 20), in records
// 40 bytes apart.
constexpr uint32_t first = 8;
constexpr uint32_t second = 20;
constexpr uint32_t bytes = 40;
} // namespace context_record

// The module's cell holds the address of the count word, not the count itself, so reading the
// count takes two steps. It is followed afresh on each call because the part walk moves the count
// as well.
uint32_t query_count_address(uint8_t* rdram) {
    return module.cells(rdram).u32(state::query_count_word);
}

int32_t query_count(uint8_t* rdram) {
    return kit::guest_s32(rdram, query_count_address(rdram));
}

void set_query_count(uint8_t* rdram, int32_t count) {
    kit::guest_word(rdram, query_count_address(rdram)) = static_cast<uint32_t>(count);
}

// Made signed so that it compares directly with the signed counts.
int32_t record_capacity(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(neighbours.call(rdram, ctx, state::qery_module, query_slot::get_record_capacity).v0);
}

uint32_t records(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::qery_module, query_slot::get_records).v0;
}

/// Entry n of one of QERY's tables, whose address the module keeps in `table_cell`.
uint32_t entry(uint8_t* rdram, uint32_t table_cell, int32_t n, uint32_t bytes = 4) {
    // There is no range check here. Code that fills a new entry compares n with the record
    // capacity first. The default stride of 4 suits the ids, keys and flags; the vectors pass
    // their own.
    return module.cells(rdram).u32(table_cell) + static_cast<uint32_t>(n) * bytes;
}

struct Corner {
    int16_t x, y, z;
};

// The index is widened to 32 bits before the multiplication. The caller has already held it below
// the chunk's vertex count.
Corner corner(uint8_t* rdram, uint32_t vertices, uint16_t index) {
    const GuestRecord v(rdram, vertices + uint32_t{index} * vertex_bytes);
    return {v.s16(0), v.s16(2), v.s16(4)};
}

/// Whether the triangle's integer box, in local units, lies within the query box.
bool box_reaches(const Corner (&c)[3], float qx, float qy, float qz, float rq, float rz) {
    const auto low = [&](int16_t Corner::*axis) {
        return static_cast<float>(std::min({c[0].*axis, c[1].*axis, c[2].*axis}));
    };
    const auto high = [&](int16_t Corner::*axis) {
        return static_cast<float>(std::max({c[0].*axis, c[1].*axis, c[2].*axis}));
    };
    // Overlap on all three axes is enough, and boxes that just touch pass: with a low x of 100, qx
    // 90 and rq 10, the gap of 10 is not greater than 10. Z has a reach of its own because the
    // chunk scales it separately from x and y.
    return !(low(&Corner::x) - qx > rq || qx - high(&Corner::x) > rq || low(&Corner::y) - qy > rq ||
             qy - high(&Corner::y) > rq || low(&Corner::z) - qz > rz || qz - high(&Corner::z) > rz);
}

/// Moves the three vertices of a triangle record by the cell's centre.
void move_vertices(uint8_t* rdram, uint32_t at, const GuestRecord& cell) {
    const GuestRecord r(rdram, at);
    for (uint32_t v = 0; v < 3; ++v) {
        for (uint32_t axis = 0; axis < 3; ++axis) {
            // For example, vertex 2 and axis 1 give 24 + 4 = 28, the y of the third vertex. The
            // cell's centre must hold x, y and z as consecutive floats.
            const uint32_t field = record::vertices + 12 * v + 4 * axis;
            r.set_f32(field, r.f32(field) + cell.f32(terrain_cell::centre_x + 4 * axis));
        }
    }
}

} // namespace

// The first call asks QERY and later calls answer from the run, so one query sees a single value
// in every cell it visits.
int32_t query_parameter(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run) {
    if (!run.parameter_read) {
        kit::GuestStackFrame frame(ctx, 4);
        const uint32_t out = frame.reserve(4);
        // Cleared first, so the parameter reads as 0 if the call writes nothing to it.
        kit::guest_word(rdram, out) = 0;
        neighbours.call(GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
                            .word(0)
                            .signed_word(query_buffer::query_parameter_key)
                            .word(out)
                            .word(0),
                        state::qery_module, query_slot::get_params);
        run.parameter = kit::guest_s32(rdram, out);
        run.parameter_read = true;
    }
    return run.parameter;
}

void sphere_piece_phase(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, const SphereQueryCell& at) {
    const GuestRecord cell(rdram, at.cell);
    const GuestRecord chunk(rdram, at.chunk);
    const SphereQueryMembers& member = members(run.query);
    const bool counted_in_query = member.counts_in_query;
    // With a full shared buffer no triangle could be stored, so the whole cell is skipped before
    // any conversion. A query that counts its own results meets the limit at its first candidate
    // triangle instead.
    if (counted_in_query && query_count(rdram) >= record_capacity(rdram, ctx)) {
        return;
    }
    const float scale_xy = chunk.f32(terrain_chunk::scale_xy);
    const float scale_z = chunk.f32(terrain_chunk::scale_z);
    // From here the sphere exists twice: in the cell's units for the piece bounds, and in the
    // chunk's integer units for the triangles. With scale_xy 4, an lx of 10 becomes a qx of 40.
    const float qx = at.lx * scale_xy;
    const float qy = at.ly * scale_xy;
    const float qz = at.lz * scale_z;
    const float rq = run.r * scale_xy;
    const float rz = run.r * scale_z;
    // Multiplying a quantised z by this ratio expresses it in the x and y units, in which rq is
    // also given: scales of 8 and 4 give 2.
    const float ratio = scale_xy / scale_z;
    const uint32_t vertices = chunk.u32(terrain_chunk::vertices);
    const uint32_t vertex_count = chunk.u16(terrain_chunk::vertex_count);
    const uint32_t piece_count = chunk.u16(terrain_chunk::piece_count);

    for (uint32_t k = 0; k < piece_count; ++k) {
        const GuestRecord piece(rdram, chunk.u32(terrain_chunk::pieces) + k * terrain_piece::bytes);
        if ((at.mask & piece.u16(terrain_piece::sub_cell_mask)) == 0) {
            continue;
        }
        // The test is made in world units, so the piece's top, stored relative to the cell, is
        // raised by the cell's centre. A sphere at z 50 with radius 5 has its bottom at 45 and
        // passes over a piece topping out at 10 + 30 = 40.
        if (member.cell_height_test &&
            run.z - run.r > piece.f32(terrain_piece::top_z) + cell.f32(terrain_cell::centre_z)) {
            continue;
        }
        const float dx = at.lx - piece.f32(terrain_piece::sphere_x);
        const float dy = at.ly - piece.f32(terrain_piece::sphere_y);
        const float dz = at.lz - piece.f32(terrain_piece::sphere_z);
        const float reach = piece.f32(terrain_piece::sphere_radius) + run.r;
        // Squares are compared to avoid a root, and touching counts: offsets 3, 4, 0 with a reach
        // of 5 give 25 >= 25, so the piece is kept.
        if (!(reach * reach >= (dy * dy + dx * dx) + dz * dz)) {
            continue;
        }
        const uint32_t triangle_count = piece.u16(terrain_piece::triangle_count);
        for (uint32_t t = 0; t < triangle_count; ++t) {
            const GuestRecord triangle(rdram, piece.u32(terrain_piece::triangles) + t * triangle_bytes);
            // A triangle record holds three 16-bit vertex indices at 0, 2 and 4 and its own
            // sub-cell mask at 6.
            if ((at.mask & triangle.u16(6)) == 0) {
                continue;
            }
            const uint16_t index[3] = {triangle.u16(0), triangle.u16(2), triangle.u16(4)};
            if (index[0] >= vertex_count || index[1] >= vertex_count || index[2] >= vertex_count) {
                continue; // a triangle naming no vertex of the chunk touches nothing
            }
            const Corner c[3] = {corner(rdram, vertices, index[0]), corner(rdram, vertices, index[1]),
                                 corner(rdram, vertices, index[2])};
            if (!box_reaches(c, qx, qy, qz, rq, rz)) {
                continue;
            }
            // Entry n is the next free one. It is filled in place and only becomes a result when
            // the count moves past it, so the leftovers of a miss are overwritten by the next
            // candidate.
            const int32_t n = counted_in_query ? query_count(rdram) : run.own_count;
            // This leaves the triangle loop only. Later pieces still run their rejections, but
            // each stops here at its first remaining candidate, since the count does not fall.
            if (n >= record_capacity(rdram, ctx)) {
                break;
            }
            // These addresses point into QERY's own tables, so ISCT is given the final places for
            // the normal and the key and nothing has to be copied on a hit.
            const uint32_t normal = entry(rdram, state::query_vectors, n, query_buffer::vector_bytes);
            const uint32_t key = entry(rdram, state::query_keys, n);
            GuestCall call(rdram, ctx);
            call.single(qx).single(qy).single(qz).single(rq).single(ratio);
            for (const Corner& v : c) {
                call.single(static_cast<float>(v.x)).single(static_cast<float>(v.y)).single(static_cast<float>(v.z));
            }
            const uint32_t result =
                neighbours.call(call.word(normal).word(key), state::isct_module, intersection::slot::sphere_tri).v0;
            if (result == 0) {
                continue;
            }
            uint32_t& flags = kit::guest_word(rdram, entry(rdram, state::query_flags, n));
            // The flag word may still carry bits from earlier use, so a contact outside the face
            // has to clear the bit rather than leave it alone.
            flags = result == face_contact ? flags | flag_contact : flags & ~flag_contact;
            // The two kind bits exclude each other: a stale 0x3 on a face contact becomes 0x5.
            if (member.marks_result_kinds) {
                flags = (flags | flag_piece) & ~flag_part;
            }
            // The record is the optional, larger part of a result. The id, key, normal and flags
            // are kept even when the parameter is 0.
            if (query_parameter(rdram, ctx, run) != 0) {
                const GuestRecord r(rdram, records(rdram, ctx) + static_cast<uint32_t>(n) * query_buffer::record_bytes);
                // The inverse scales undo the quantisation, then the cell's centre makes the
                // vertices absolute: x 40 at scale 4 about a centre of 100 gives 110.
                const float ixy = 1.0f / scale_xy;
                const float iz = 1.0f / scale_z;
                for (uint32_t v = 0; v < 3; ++v) {
                    r.set_f32(record::vertices + 12 * v,
                              cell.f32(terrain_cell::centre_x) + static_cast<float>(c[v].x) * ixy);
                    r.set_f32(record::vertices + 12 * v + 4,
                              cell.f32(terrain_cell::centre_y) + static_cast<float>(c[v].y) * ixy);
                    r.set_f32(record::vertices + 12 * v + 8,
                              cell.f32(terrain_cell::centre_z) + static_cast<float>(c[v].z) * iz);
                }
                for (uint32_t w = 0; w < 3; ++w) {
                    r.set_u32(record::normal + 4 * w, kit::guest_word(rdram, normal + 4 * w));
                }
                // Only this bit is added and the others stay. Readers of the record need it to
                // tell the vertex form from the matrix form.
                r.set_u32(record::kind, r.u32(record::kind) | record_triangle);
                r.set_u32(record::surface, piece.u32(terrain_piece::surface));
            }
            // The key is replaced in place by its ratio to the quantised radius, with the sign
            // turned: a key of 6 with scale 4 and radius 3 becomes 6 / -12 = -0.5. It must happen
            // once per hit, after ISCT has written it.
            kit::guest_put_f32(rdram, key, kit::guest_f32(rdram, key) / (scale_xy * (-run.r)));
            // This is the layout the surface-handle queries decode: cell index from bit 22, piece
            // in 10 bits from bit 12, triangle in the low 12 bits. Cell 3, piece 5, triangle 7
            // give 0xC05007. The masks keep a large piece or triangle number out of its
            // neighbour's field.
            kit::guest_word(rdram, entry(rdram, state::query_ids, n)) =
                (at.index << 22) | ((k & 0x3FFu) << 12) | (t & 0xFFFu);
            // The count moves last, once the entry is complete, and in the same counter that n
            // came from.
            if (counted_in_query) {
                set_query_count(rdram, n + 1);
            } else {
                run.own_count = n + 1;
            }
        }
    }
}

namespace {

/// Moves the results the part walk appended, from entry `first` on, to world coordinates.
void place_part_results(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, const GuestRecord& cell,
                        int32_t first) {
    const SphereQueryMembers& member = members(run.query);
    // Entries before `first` belong to earlier placements or pieces and are already in world
    // coordinates; moving them again would shift them twice. If the walk appended nothing, the
    // loop does not run.
    for (int32_t e = first; e < query_count(rdram); ++e) {
        if (query_parameter(rdram, ctx, run) != 0) {
            const uint32_t q = records(rdram, ctx) + static_cast<uint32_t>(e) * query_buffer::record_bytes;
            // A query that does not move part matrices skips the kind test and moves every record
            // as three vertices.
            if (!member.moves_part_matrices || (GuestRecord(rdram, q).u32(record::kind) & record_triangle) != 0) {
                move_vertices(rdram, q, cell);
            } else {
                kit::GuestStackFrame frame(ctx, 64);
                // The product goes to a scratch matrix because the record's own matrix is an input
                // of the multiplication; it is copied back afterwards.
                const uint32_t product = frame.reserve(64, 8);
                neighbours.call(rdram, ctx, state::fmtx_module, float_matrices::slot::mul,
                                {product, q + record::matrix, cell.address() + terrain_cell::world_to_cell});
                neighbours.call(rdram, ctx, state::fmtx_module, float_matrices::slot::copy,
                                {q + record::matrix, product});
            }
        }
        // Done even when no records are kept, since the flags are a table of their own.
        if (member.marks_result_kinds) {
            uint32_t& flags = kit::guest_word(rdram, entry(rdram, state::query_flags, e));
            flags = (flags | flag_part) & ~flag_piece;
        }
    }
}

/// Moves the context records the part walk added, from `first` on, to world coordinates.
void place_context_records(uint8_t* rdram, trelic_context* ctx, const GuestRecord& cell, uint32_t first) {
    const uint32_t context = neighbours.call(rdram, ctx, state::qery_module, query_buffer::slot::get_context).v0;
    if (context == 0) {
        return;
    }
    const uint32_t centre = cell.address() + terrain_cell::centre_x;
    // Read once, as the additions below append nothing. When it equals `first`, no context record
    // was added and none is moved.
    const uint32_t counter = kit::guest_word(rdram, module.cells(rdram).u32(state::query_counter_word));
    for (uint32_t k = first; k < counter; ++k) {
        const uint32_t at = context + k * context_record::bytes;
        for (const uint32_t field : {context_record::second, context_record::first}) {
            // Each vector is both an operand and the destination, so it is moved in place. For k =
            // 2 the two vectors lie at offsets 88 and 100.
            neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::add, {at + field, at + field, centre});
        }
    }
}

/// One contact with the placement's bounding sphere, keyed by how deep the query reaches into it.
void record_sphere_contact(uint8_t* rdram, trelic_context* ctx, const SphereQueryRun& run, const SphereQueryCell& at,
                           const GuestRecord& placement, int32_t c) {
    const GuestRecord s = module.cells(rdram);
    // The id is whatever handle the tag word holds, so the caller has to store this placement's
    // handle there first.
    kit::guest_word(rdram, entry(rdram, state::query_ids, c)) = kit::guest_word(rdram, s.u32(state::query_tag_word));
    // The vector runs from the placement's centre to the query's centre. It is stored at full
    // length here and brought to unit length in place further down, after the distance has been
    // taken from the same components.
    const uint32_t vector = entry(rdram, state::query_vectors, c, query_buffer::vector_bytes);
    const float dx = at.lx - placement.f32(terrain_placement::sphere_x);
    const float dy = at.ly - placement.f32(terrain_placement::sphere_y);
    const float dz = at.lz - placement.f32(terrain_placement::sphere_z);
    kit::guest_put_f32(rdram, vector, dx);
    kit::guest_put_f32(rdram, vector + 4, dy);
    kit::guest_put_f32(rdram, vector + 8, dz);
    const float distance = neighbours
                               .call(GuestCall(rdram, ctx).single((dx * dx + dy * dy) + dz * dz), state::math_module,
                                     scalar_math::slot::sqrt)
                               .f0;
    const float reach = run.r - (distance - placement.f32(terrain_placement::sphere_radius));
    const float key = reach / run.r;
    kit::guest_put_f32(rdram, entry(rdram, state::query_keys, c), key < 0.0f ? key : 0.0f);
    kit::guest_word(rdram, entry(rdram, state::query_flags, c)) |= flag_contact;
    neighbours.call(rdram, ctx, state::fvec_module, vectors::slot::normalize, {vector, vector});
    set_query_count(rdram, c + 1);
}

/// The placement's cheap rejections and its bounding sphere.
bool placement_reached(uint8_t* rdram, trelic_context* ctx, const SphereQueryRun& run, const SphereQueryCell& at,
                       const GuestRecord& p) {
    // Cheapest tests first: the collidable bit, a model id of 0xFFFF meaning no model, and no
    // sub-cell shared with the sphere.
    if ((p.u32(terrain_placement::collidable) & 1u) == 0 || p.u16(terrain_placement::model_id) == 0xFFFF ||
        (at.mask & p.u16(terrain_placement::sub_cell_mask)) == 0) {
        return false;
    }
    // Both sides are in the cell's coordinates here, so no centre is added, unlike the height test
    // for pieces.
    if (members(run.query).placement_height_test && !(at.lz - run.r <= p.f32(terrain_placement::top_z))) {
        return false;
    }
    const float radius = p.f32(terrain_placement::sphere_radius);
    const float local[3] = {at.lx, at.ly, at.lz};
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const float centre = p.f32(terrain_placement::sphere_x + 4 * axis);
        // An interval test per axis: with local 10, radius 3 and query radius 2, the placement's
        // centre must lie from 5 to 15, ends included.
        if (!(centre <= (local[axis] + radius) + run.r && centre >= (local[axis] - radius) - run.r)) {
            return false;
        }
    }
    // The box lets corners through: offsets of 4, 4, 0 pass a combined radius of 5 on each axis,
    // though the distance is about 5.66. ISCT settles those cases.
    return neighbours
               .call(GuestCall(rdram, ctx)
                         .single(at.lx)
                         .single(at.ly)
                         .single(at.lz)
                         .single(run.r)
                         .single(p.f32(terrain_placement::sphere_x))
                         .single(p.f32(terrain_placement::sphere_y))
                         .single(p.f32(terrain_placement::sphere_z))
                         .single(radius),
                     state::isct_module, intersection::slot::sphere_sphere)
               .v0 != 0;
}

} // namespace

bool sphere_placement_phase(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, const SphereQueryCell& at) {
    const GuestRecord s = module.cells(rdram);
    const GuestRecord cell(rdram, at.cell);
    const GuestRecord chunk(rdram, at.chunk);
    const uint32_t placement_count = chunk.u16(terrain_chunk::placement_count);
    const uint32_t tag_word = s.u32(state::query_tag_word);
    const SphereQueryMembers& member = members(run.query);
    for (uint32_t m = 0; m < placement_count; ++m) {
        const uint32_t address = chunk.u32(terrain_chunk::placements) + m * terrain_placement::bytes;
        const GuestRecord placement(rdram, address);
        if (!placement_reached(rdram, ctx, run, at, placement)) {
            continue;
        }
        // The model is looked up only for placements the sphere reaches, and one without a loaded
        // model is passed over.
        const uint32_t model =
            kit::engine_asset_get(rdram, ctx, kit::four_cc("QZMD"), placement.u16(terrain_placement::model_id));
        if (model == 0) {
            continue;
        }
        // The result is dropped; the call makes sure the parameter is cached in the run before the
        // part walk starts.
        query_parameter(rdram, ctx, run);
        // Stored before either branch, because the sphere contact takes its id from this word.
        kit::guest_word(rdram, tag_word) = placement_handle(cell.u16(terrain_cell::chunk_id), m);
        // The query's mask decides the route. A model flag of 0x10 goes to the part walk under
        // slot 17's 0x76, but gets a single sphere contact under slot 36's 0x06.
        if ((kit::guest_u8(rdram, model + model_flags) & member.part_test_models) != 0) {
            // Both counts must be taken before the walk; they mark where its additions begin, so
            // that only those are moved afterwards.
            const int32_t first = query_count(rdram);
            const uint32_t first_context = kit::guest_word(rdram, s.u32(state::query_counter_word));
            // The walk receives the sphere in the cell's coordinates, so its results come back
            // relative to the cell and need the moves that follow.
            module.call(GuestCall(rdram, ctx).single(at.lx).single(at.ly).single(at.lz).single(run.r).word(address),
                        qzTerrTestPartsSphere_offset);
            place_part_results(rdram, ctx, run, cell, first);
            if (member.moves_context_records) {
                place_context_records(rdram, ctx, cell, first_context);
            }
        } else {
            const int32_t c = query_count(rdram);
            if (c < record_capacity(rdram, ctx)) {
                record_sphere_contact(rdram, ctx, run, at, placement, c);
            }
        }
        // Checked after each placement that was handled, by either route, so the walk stops as
        // soon as no entry is free.
        if (query_count(rdram) >= record_capacity(rdram, ctx)) {
            return true;
        }
    }
    // A cell whose placements were all passed over also ends here, without the count having been
    // compared.
    return false;
}

} // namespace game::engine::terrain
