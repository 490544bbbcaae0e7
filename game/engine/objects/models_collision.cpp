// The model module's collision queries against one part of a placed model: a segment
// and a sphere brought into the model's space with the inverse of its world matrix,
// tested against the part box, a pole along a model axis, or the triangles of the
// part's own display lists, as the model's flags choose; contacts go to the query
// module's arrays at its contact count, each with the current object id.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/engine/objects/models_collision_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace models_collision_cpp {

using namespace game::engine::models;
namespace rec = game::engine::model_records;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::kit::GuestRecord;

// Room for one QzMtxF, used to size the guest stack frames that hold the inverse matrix.
constexpr uint32_t matrix_bytes = 64;

/// The part's first material's state word, or none when the part has no materials (or
/// its material records do not lie in the model's block).
bool first_state_word(uint8_t* rdram, const GuestRecord& model_record, const GuestRecord& part_record,
                      uint32_t& state_word) {
    const uint32_t materials = part_record.u32(rec::part::materials);
    // On failure state_word is left untouched, and callers then leave the state field of their
    // record as it was.
    if (part_record.u8(rec::part::material_count) == 0 ||
        !in_list_area(rdram, model_record.address(), materials, rec::material::bytes)) {
        return false;
    }
    state_word = GuestRecord(rdram, materials).u32(rec::material::state);
    return true;
}

/// Whether the query module asks for shape records (its parameter key 1).
bool shapes_requested(uint8_t* rdram, trelic_context* ctx) {
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t out = frame.reserve(4);
    // Cleared first, so the answer is no if the call leaves the cell unwritten.
    game::kit::guest_word(rdram, out) = 0;
    neighbours.call(
        game::kit::GuestCall(rdram, ctx, game::kit::GuestCall::Prototype::variadic).word(0).word(1).word(out).word(0),
        state::query_module, qery_slot::get_params);
    return game::kit::guest_word(rdram, out) != 0;
}

// Returns -1 when nothing is hit or the matrix has no inverse. A box hit returns 1 even when it
// adds two contacts, while the triangle path returns the number of contacts added. New contacts go
// after those already counted, and the contact flags are not touched here.
TRELIC_FUNC void qzModelCollideSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 world0 = {args.single(), args.single(), args.single()};
    const Vec3 world1 = {args.single(), args.single(), args.single()};
    const uint32_t matrix = args.word();
    const GuestRecord part_record(rdram, args.word());
    const GuestRecord model_record(rdram, args.word());
    const uint8_t flags = model_record.u8(rec::model::flags);
    const float bounds_scale = model_record.f32(rec::model::bounds_scale);

    // The total covers the reserves that follow, 64 + 12 + 12 + 8 + 8 + 4 = 108 bytes; a further
    // scratch cell needs its bytes added here.
    game::kit::GuestStackFrame frame(ctx, matrix_bytes + 2 * 12 + 2 * 4 + 2 * 4 + 4);
    const uint32_t inverse = frame.reserve(matrix_bytes);
    const uint32_t p0 = frame.reserve(12);
    const uint32_t p1 = frame.reserve(12);
    const uint32_t fractions = frame.reserve(8);
    const uint32_t faces = frame.reserve(8);
    const uint32_t along = frame.reserve(4);
    if (invert_affine(rdram, ctx, inverse, matrix) == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    store_vec3(rdram, p0, world0);
    store_vec3(rdram, p1, world1);
    // An affine map keeps proportions along a line, so a fraction found between the model-space
    // ends holds for the world segment too. Depths need no conversion back; only normals do.
    transform_point(rdram, ctx, inverse, p0, p0);
    transform_point(rdram, ctx, inverse, p1, p1);
    const Vec3 a = load_vec3(rdram, p0);
    const Vec3 b = load_vec3(rdram, p1);

    // The box test, for the rejection and for a box contact: a box without the rejection
    // bit is still the contact shape when there are no triangles, so it is crossed then too.
    const bool box_test = (flags & shape_flag::box_test) != 0;
    const bool triangles = (flags & shape_flag::triangles) != 0;
    int32_t crossing = 0;
    // qzBoxIntersectSegment writes only the slots it has answers for, so the fractions and both
    // halfword face codes start from zero.
    game::kit::guest_word(rdram, fractions) = 0;
    game::kit::guest_word(rdram, fractions + 4) = 0;
    game::kit::guest_word(rdram, faces) = 0;
    // With triangles and no box test, crossing stays 0 and is not looked at again.
    if (box_test || !triangles) {
        crossing = static_cast<int32_t>(module
                                            .call(game::kit::GuestCall(rdram, ctx)
                                                      .single(a.x)
                                                      .single(a.y)
                                                      .single(a.z)
                                                      .single(b.x)
                                                      .single(b.y)
                                                      .single(b.z)
                                                      .word(part_record.field_address(rec::part::box))
                                                      .word(fractions)
                                                      .word(fractions + 4)
                                                      .word(faces)
                                                      .word(faces + 2),
                                                  qzBoxIntersectSegment_offset)
                                            .v0);
        // For a triangle part this miss saves walking its display lists.
        if (crossing == 0) {
            game::kit::return_signed(ctx, -1);
            return;
        }
    }

    const ContactArrays contacts(rdram);
    const int32_t object = contacts.object.s32(0);
    if (!triangles) {
        int32_t c = contacts.count.s32(0);
        // Fills one contact slot without raising the count. The depth of a segment contact is the
        // fraction along the segment, and the normal is the crossed face's, turned by the world
        // matrix and multiplied by the model's bounds scale.
        const auto box_contact = [&](int32_t at, uint32_t face, float depth) {
            box_face_normal(rdram, ctx, matrix, game::kit::guest_s16(rdram, face), contacts.normal_at(at));
            scale_vector(rdram, ctx, contacts.normal_at(at), bounds_scale);
            game::kit::guest_word(rdram, contacts.id_at(at)) = static_cast<uint32_t>(object);
            game::kit::guest_put_f32(rdram, contacts.depth_at(at), depth);
        };
        // A segment wholly inside has no crossing fraction, so it is recorded at its far end, 1.0,
        // with the min-x face that the box test reports for that case.
        const float first = crossing == 3 ? 1.0f : game::kit::guest_f32(rdram, fractions);
        box_contact(c, faces, first);
        if (crossing == 2) {
            ++c;
            box_contact(c, faces + 2, game::kit::guest_f32(rdram, fractions + 4));
        }
        // The count is stored once, after the slots are filled. Starting from 5, two crossings
        // fill slots 5 and 6 and leave the count at 7.
        contacts.count.set_s32(0, c + 1);
        game::kit::return_signed(ctx, 1);
        return;
    }

    int32_t hits = 0;
    walk_part_triangles(rdram, model_record.address(), part_record.address(), [&](const PartTriangle& t) {
        // Read again for each triangle, since every hit moves the count on to the next free slot.
        const int32_t c = contacts.count.s32(0);
        game::kit::GuestCall call(rdram, ctx);
        call.single(a.x).single(a.y).single(a.z).single(b.x).single(b.y).single(b.z);
        for (const Vec3& corner : t.corners) {
            call.single(corner.x).single(corner.y).single(corner.z);
        }
        // The normal is written straight into the next contact slot. A miss leaves the count
        // alone, so that slot stays free for the next triangle.
        call.single(1.0f).single(1.0f).word(along).word(contacts.normal_at(c));
        if (neighbours.call(call, state::intersection_module, isct_slot::segment_tri_scaled).v0 == 0) {
            return true;
        }
        game::kit::guest_word(rdram, contacts.id_at(c)) = static_cast<uint32_t>(object);
        // Copied as a raw word, which keeps the fraction's bits exactly.
        game::kit::guest_word(rdram, contacts.depth_at(c)) = game::kit::guest_word(rdram, along);
        // The intersection ran in model space, so the normal is turned to world space in place
        // before it is scaled.
        transform_vector(rdram, ctx, matrix, contacts.normal_at(c), contacts.normal_at(c));
        scale_vector(rdram, ctx, contacts.normal_at(c), bounds_scale);
        contacts.count.set_s32(0, c + 1);
        ++hits;
        return true;
    });
    game::kit::return_signed(ctx, hits == 0 ? -1 : hits);
}

/// The six distances of the centre beyond the part box's faces (positive outside), in
/// the order min x, max x, min y, max y, min z, max z.
std::array<float, 6> face_distances(const GuestRecord& part_record, const Vec3& p) {
    const auto box = [&](uint32_t k) { return part_record.f32(rec::part::box + 4 * k); };
    // For an x range of 0 to 2, a centre at x = 3 gives -3 and 1, and one at x = 0.5 gives -0.5
    // and -1.5. Inside the box no distance is positive, and the largest one belongs to the nearest
    // face.
    return {box(0) - p.x, p.x - box(3), box(1) - p.y, p.y - box(4), box(2) - p.z, p.z - box(5)};
}

/// A pole record when the sphere reaches the pole along `axis`; the caller has checked
/// that shapes are asked for and that the pole array has room.
void record_pole(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, const GuestRecord& model_record,
                 const GuestRecord& part_record, const Vec3& p, float radius, uint32_t axis) {
    const std::array<float, 3> centre = {p.x, p.y, p.z};
    // The two axes across the pole, taken cyclically: for axis 1 they are 2 and 0. The pole lies
    // on the model axis itself, so these coordinates are already the centre's offsets from it,
    // wherever the box is centred.
    const float u = centre[(axis + 1) % 3];
    const float v = centre[(axis + 2) % 3];
    const float across = u * u + v * v;
    const float reach = radius * radius;
    // Written as a negated comparison so that a NaN is rejected as well.
    if (!(across <= reach)) {
        return;
    }
    // Half the length of the axis that lies within the sphere. A radius of 5 with the centre 3
    // away from the axis gives h = 4.
    const float h = guarded_sqrt(rdram, ctx, (reach - u * u) - v * v);
    const float low = part_record.f32(rec::part::box + 4 * axis);
    const float high = part_record.f32(rec::part::box + 12 + 4 * axis);
    const float length = high - low;
    const GuestRecord cells = module.cells(rdram);
    // The stretch of axis inside the sphere must overlap the pole. With h = 4 and the centre at
    // 12, the stretch is 8 to 16, which meets a pole from 0 to 10; a centre at 15 would not.
    if (!(length > cells.f32(state::shortest_pole)) || !(low <= centre[axis] + h) || !(centre[axis] - h <= high)) {
        return;
    }
    // The module's cell holds the address of the count, not the count itself.
    const GuestRecord count(rdram, cells.u32(state::pole_count));
    const int32_t n = count.s32(0);
    // The value this call returns is used as the base of the pole array, and the current count
    // picks the record.
    const uint32_t poles = query(rdram, ctx, qery_slot::get_context).v0;
    const GuestRecord record(rdram, poles + pole::bytes * static_cast<uint32_t>(n));
    record.set_s32(pole::object, GuestRecord(rdram, cells.u32(state::contact_object)).s32(0));
    uint32_t state_word = 0;
    if (first_state_word(rdram, model_record, part_record, state_word)) {
        record.set_u32(pole::state, state_word);
    }
    // Each end is a point on the model axis, its other two coordinates zero, moved to world space
    // in place.
    const auto end_at = [&](uint32_t field, float along_axis) {
        std::array<float, 3> end = {0.0f, 0.0f, 0.0f};
        end[axis] = along_axis;
        store_vec3(rdram, record.field_address(field), {end[0], end[1], end[2]});
        transform_point(rdram, ctx, matrix, record.field_address(field), record.field_address(field));
    };
    end_at(pole::max_end, high);
    end_at(pole::min_end, low);
    // Length stays in model units, although the two ends are stored in world space.
    record.set_f32(pole::length, length);
    // Tells where the model's origin lies along the pole, as a fraction from the min end. From -2
    // to 6 the length is 8 and the offset 0.25.
    record.set_f32(pole::offset, -low / length);
    count.set_s32(0, n + 1);
}

// Returns -1 for a matrix without an inverse, a rejection by the box test or a box shape out of
// reach. Pole and triangle parts otherwise return the number of contacts added, which may be 0,
// and a box contact returns 1. Stored depths are relative to the radius in model space.
TRELIC_FUNC void qzModelCollideSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 world = {args.single(), args.single(), args.single()};
    const float radius = args.single();
    const uint32_t matrix = args.word();
    const GuestRecord part_record(rdram, args.word());
    const GuestRecord model_record(rdram, args.word());
    const uint8_t flags = model_record.u8(rec::model::flags);
    const ContactArrays contacts(rdram);
    const int32_t first_count = contacts.count.s32(0);
    // The difference from the count at entry, narrowed to a signed 16-bit value before it is
    // returned.
    const auto added = [&] { return static_cast<int32_t>(static_cast<int16_t>(contacts.count.s32(0) - first_count)); };

    game::kit::GuestStackFrame frame(ctx, matrix_bytes + 2 * 12);
    const uint32_t inverse = frame.reserve(matrix_bytes);
    const uint32_t centre = frame.reserve(12);
    const uint32_t reach = frame.reserve(12);
    if (invert_affine(rdram, ctx, inverse, matrix) == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    store_vec3(rdram, centre, world);
    transform_point(rdram, ctx, inverse, centre, centre);
    const Vec3 p = load_vec3(rdram, centre);
    store_vec3(rdram, reach, {radius, radius, radius});
    // The radius is carried through the inverse as a vector and the largest component, ignoring
    // sign, becomes the model-space radius. With a matrix that only scales by 2, a radius of 4
    // becomes (2, 2, 2) and rho is 2.
    transform_vector(rdram, ctx, inverse, reach, reach);
    const Vec3 r3 = load_vec3(rdram, reach);
    const float rho = std::max(std::max(std::fabs(r3.x), std::fabs(r3.y)), std::fabs(r3.z));

    const bool shapes = shapes_requested(rdram, ctx);
    const std::array<float, 6> d = face_distances(part_record, p);
    if ((flags & shape_flag::box_test) != 0) {
        for (const float distance : d) {
            // Each face is tested on its own, so a sphere near a corner can pass without touching
            // the box; the box shape further down measures the true distance. A sphere that just
            // touches a face passes.
            if (distance > rho) {
                game::kit::return_signed(ctx, -1);
                return;
            }
        }
    }
    const GuestRecord cells = module.cells(rdram);
    const int32_t object = contacts.object.s32(0);
    const bool triangles = (flags & shape_flag::triangles) != 0;

    const uint8_t pole_bits = flags & (shape_flag::pole_x | shape_flag::pole_y | shape_flag::pole_z);
    if (pole_bits != 0) {
        // If several pole bits are set, x is preferred to y and y to z.
        const uint32_t axis = (flags & shape_flag::pole_x) != 0 ? 0 : (flags & shape_flag::pole_y) != 0 ? 1 : 2;
        const int32_t poles = GuestRecord(rdram, cells.u32(state::pole_count)).s32(0);
        // A pole is recorded only when shapes are wanted and the pole count is below the limit,
        // which is the low 16 bits of the query's answer. The limit is not asked for when shapes
        // are off.
        if (shapes && poles < static_cast<int32_t>(query(rdram, ctx, qery_slot::get_context_index).v0 & 0xFFFF)) {
            record_pole(rdram, ctx, matrix, model_record, part_record, p, rho, axis);
        }
        // record_pole raises the pole count and not the contact count, so a part that is only a
        // pole reports 0 even when a record was made. With the triangle bit also set, the
        // triangles are still tested.
        if (!triangles) {
            game::kit::return_signed(ctx, added());
            return;
        }
    }

    if (triangles) {
        const int32_t capacity = static_cast<int32_t>(query(rdram, ctx, qery_slot::get_record_capacity).v0);
        // Left at 0 when shapes are off; the callback uses it only under the same condition.
        const uint32_t shape_array = shapes ? query(rdram, ctx, qery_slot::get_records).v0 : 0;
        walk_part_triangles(rdram, model_record.address(), part_record.address(), [&](const PartTriangle& t) {
            const int32_t c = contacts.count.s32(0);
            game::kit::GuestCall call(rdram, ctx);
            call.single(p.x).single(p.y).single(p.z).single(rho).single(1.0f);
            for (const Vec3& corner : t.corners) {
                call.single(corner.x).single(corner.y).single(corner.z);
            }
            call.word(contacts.normal_at(c)).word(contacts.depth_at(c));
            const int32_t hit =
                static_cast<int32_t>(neighbours.call(call, state::intersection_module, isct_slot::sphere_tri).v0);
            if (hit == 0) {
                return true;
            }
            game::kit::guest_word(rdram, contacts.id_at(c)) = static_cast<uint32_t>(object);
            // Dividing by the negated radius flips the sign and makes the depth relative: -1 with
            // a rho of 2 becomes 0.5.
            game::kit::guest_put_f32(rdram, contacts.depth_at(c),
                                     game::kit::guest_f32(rdram, contacts.depth_at(c)) / -rho);
            if (hit == 1) {
                // Only this bit is added; other bits already in the slot's flags survive.
                game::kit::guest_word(rdram, contacts.flags_at(c)) |= contact_flag_inside;
            }
            transform_vector(rdram, ctx, matrix, contacts.normal_at(c), contacts.normal_at(c));
            // Sphere normals are brought to unit length after the matrix, where the segment query
            // multiplies by the bounds scale instead.
            normalize_vector(rdram, ctx, contacts.normal_at(c));
            if (shapes) {
                // Shape records share the index of their contact, so entry c describes contact c.
                const GuestRecord record(rdram, shape_array + shape::bytes * static_cast<uint32_t>(c));
                for (uint32_t k = 0; k < 3; ++k) {
                    const uint32_t at = record.field_address(shape::corners + 12 * k);
                    // The walk delivers corners in model space; each is stored first and then
                    // transformed where it lies.
                    store_vec3(rdram, at, t.corners[k]);
                    transform_point(rdram, ctx, matrix, at, at);
                }
                // Must follow the transform and normalising above, because it copies the finished
                // world normal from the contact.
                store_vec3(rdram, record.field_address(shape::normal), load_vec3(rdram, contacts.normal_at(c)));
                record.set_u32(shape::kind, record.u32(shape::kind) | shape::triangle_bit);
                // The state comes from the material this triangle belongs to, not from the part's
                // first material as in the pole and box records.
                record.set_u32(shape::state, GuestRecord(rdram, t.material).u32(rec::material::state));
            }
            contacts.count.set_s32(0, c + 1);
            // A contact that would bring the count up to the capacity is taken back and the walk
            // ends. With a capacity of 8, slot 7 is filled but the count returns to 7, so a slot
            // remains free past the counted ones.
            if (c + 1 >= capacity) {
                contacts.count.set_s32(0, c);
                return false;
            }
            return true;
        });
        game::kit::return_signed(ctx, added());
        return;
    }

    // The box as the contact shape. Beyond a min face an axis's excess counts negative,
    // so the negated excess points from the centre back into the box.
    const int32_t c = contacts.count.s32(0);
    std::array<float, 3> excess{};
    bool outside = false;
    for (uint32_t a = 0; a < 3; ++a) {
        const float beyond_min = d[2 * a];
        const float beyond_max = d[2 * a + 1];
        // Measured in radii: for an x range of 0 to 2 and a rho of 2, a centre at 3 gives 0.5 and
        // one at -1 gives -0.5. An axis on which the centre is within the box gives 0.
        excess[a] = beyond_max > 0.0f ? beyond_max / rho : beyond_min > 0.0f ? -beyond_min / rho : 0.0f;
        outside = outside || excess[a] != 0.0f;
    }
    if (outside) {
        // The distance from the centre to the closest point of the box, in radii. Excesses of 0.6
        // and 0.8 give 1, which still touches; 0.8 and 0.8 give about 1.13, a miss.
        const float length =
            guarded_sqrt(rdram, ctx, (excess[0] * excess[0] + excess[1] * excess[1]) + excess[2] * excess[2]);
        if (length > 1.0f) {
            game::kit::return_signed(ctx, -1);
            return;
        }
        // Dividing by the length makes a unit vector in model space, which the matrix then turns
        // to world space.
        store_vec3(rdram, contacts.normal_at(c), {-(excess[0] / length), -(excess[1] / length), -(excess[2] / length)});
        transform_vector(rdram, ctx, matrix, contacts.normal_at(c), contacts.normal_at(c));
        game::kit::guest_put_f32(rdram, contacts.depth_at(c), length);
    } else {
        // The nearest face: the largest distance, earlier faces of the search winning ties.
        // A search that takes no face keeps the max-x face.
        constexpr std::pair<uint32_t, int16_t> search[] = {{1, 1}, {0, -1}, {3, 2}, {2, -2}, {5, 3}, {4, -3}};
        // Each search entry pairs an index into the distances with a face code, max side before
        // min side on every axis. With the centre inside, the distances are zero or negative, so
        // the largest marks the closest face.
        float nearest = cells.f32(state::nearest_face_start);
        int16_t code = 1;
        for (const auto& [index, face] : search) {
            if (d[index] > nearest) {
                nearest = d[index];
                code = face;
            }
        }
        box_face_normal(rdram, ctx, matrix, code, contacts.normal_at(c));
        // The depth inside grows with the distance to the nearest face and is capped at one
        // radius: 1 deep with a rho of 4 gives 0.25, and 6 deep gives 1 instead of 1.5.
        game::kit::guest_put_f32(rdram, contacts.depth_at(c), std::min(-nearest / rho, 1.0f));
        game::kit::guest_word(rdram, contacts.flags_at(c)) |= contact_flag_inside;
    }
    game::kit::guest_word(rdram, contacts.id_at(c)) = static_cast<uint32_t>(object);
    if (shapes) {
        const GuestRecord record(rdram,
                                 query(rdram, ctx, qery_slot::get_records).v0 + shape::bytes * static_cast<uint32_t>(c));
        for (uint32_t k = 0; k < 6; ++k) {
            // The box is copied word for word and stays in model space, which is why the inverse
            // matrix is stored beside it: a reader needs it to bring world points to the box.
            record.set_u32(shape::box + 4 * k, part_record.u32(rec::part::box + 4 * k));
        }
        matrices(rdram, ctx, fmtx_slot::copy, record.field_address(shape::inverse), inverse);
        // Clears the bit in case the record last described a triangle, and keeps the other bits of
        // the word.
        record.set_u32(shape::kind, record.u32(shape::kind) & ~shape::triangle_bit);
        uint32_t state_word = 0;
        if (first_state_word(rdram, model_record, part_record, state_word)) {
            record.set_u32(shape::state, state_word);
        }
    }
    // Raised last, once the contact and its shape record are complete.
    contacts.count.set_s32(0, c + 1);
    game::kit::return_signed(ctx, 1);
}

} // namespace models_collision_cpp
