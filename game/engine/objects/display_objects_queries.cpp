// The spatial questions asked of the display objects: which object holds a point,
// which objects a thick segment touches, where a sphere touches them and where a
// segment hits them. Candidates are chosen cheaply (the query filter, flag 0x01, a box
// around the bounding sphere, a sphere test of ISCT); models that ask for it are then
// tested part by part through MODL, walking level 0's part tree on MODL's matrix stack.
// Answers go to the query module's arrays, whose addresses the entry cached.
#include <algorithm>
#include <bit>

#include "game/engine/objects/display_objects_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace display_objects_queries_cpp {

using namespace game::engine::display_objects;
namespace records = game::engine::model_records;
using game::kit::GuestRecord;

struct Vec3 {
    float x, y, z;
};

/// The candidates of a query: every index below the high-water mark, or the filter's one.
struct Candidates {
    int32_t first;
    // One past the last index, so equal values make an empty range.
    int32_t end;
};
Candidates candidates(uint8_t* rdram) {
    const GuestRecord s = module.cells(rdram);
    const int32_t filter = s.s32(state::object_filter);
    // A filter of 7 gives the range 7 to 8, a single index. It is not checked here against the
    // pool; candidate() does that for each index it is given.
    if (filter == every_one) {
        return {0, s.s32(state::high_water)};
    }
    return {filter, filter + 1};
}

/// Whether the object at `index` takes part; its sphere when it does.
bool candidate(uint8_t* rdram, int32_t index, Vec3& centre, float& radius) {
    if (index < 0 || index >= module.cells(rdram).s32(state::capacity)) {
        return false; // MENDED: a filter past the pool
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    // The matrix array is tested for 0 before the root matrix is read through it below. An object
    // without matrices has no position to test.
    if (object.u16(dobj::model) == no_model || (object.u8(dobj::flags) & flag::queried) == 0 ||
        object.u32(dobj::matrices) == 0) {
        return false;
    }
    // The sphere's centre is the translation of joint 0's matrix, and its radius is the object's
    // own, which qzDobjSet can change, not the model's. Neither output is written when the answer
    // is false.
    const GuestRecord root(rdram, joint_matrix(object, 0));
    centre = {root.f32(48), root.f32(52), root.f32(56)};
    radius = object.f32(dobj::radius);
    return true;
}

uint32_t model_flags(uint8_t* rdram, uint32_t model) {
    return GuestRecord(rdram, model).u8(records::model::flags);
}

// Follows one indirection: the module's cell holds an address, and the record returned lies at
// that address. The value itself is then at offset 0.
GuestRecord cell_record(uint8_t* rdram, uint32_t cell) {
    return {rdram, module.cells(rdram).u32(cell)};
}
// The count lives in guest memory and is read afresh at each use, so changes made by routines
// called in between are seen.
int32_t contact_count(uint8_t* rdram) {
    return cell_record(rdram, state::contact_count).s32(0);
}
void set_contact_count(uint8_t* rdram, int32_t count) {
    cell_record(rdram, state::contact_count).set_s32(0, count);
}
int32_t capacity(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(neighbours.call(rdram, ctx, state::query_module, qery_slot::get_record_capacity).v0);
}

/// The three array addresses to the caller's three output words.
void write_outputs(uint8_t* rdram, const uint32_t outputs[3], bool zeros) {
    const GuestRecord s = module.cells(rdram);
    const uint32_t arrays[3] = {s.u32(state::contact_ids), s.u32(state::contact_depths), s.u32(state::contact_normals)};
    for (int k = 0; k < 3; ++k) {
        game::kit::guest_word(rdram, outputs[k]) = zeros ? 0 : arrays[k];
    }
}

/// Which MODL test a part walk runs.
enum class PartTest { point, sphere, segment };

struct Probe {
    PartTest test;
    Vec3 a;       // the point, the sphere's centre or the segment's start
    Vec3 b;       // the segment's end
    float radius; // the sphere's
};

/// Walks level 0's parts of the object at `address`; the point walk answers 0 or more
/// from the first part holding the point, else -1.
int32_t walk_parts(uint8_t* rdram, trelic_context* ctx, uint32_t address, const Probe& probe) {
    const GuestRecord object(rdram, address);
    const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
    if (model_address == 0) {
        return -1;
    }
    const GuestRecord model(rdram, model_address);
    neighbours.call(rdram, ctx, state::model_module, modl_slot::stack_reset);
    if (model.u8(records::model::level_count) == 0) {
        return -1;
    }
    const GuestRecord level(rdram, model.u32(records::model::levels));
    const uint32_t parts = level.u32(records::level::parts);
    const int32_t count = level.u8(records::level::part_count);
    const uint32_t mask = object.u32(dobj::part_mask);
    const int32_t part_filter = module.cells(rdram).s32(state::part_filter);
    // This cell names what is being tested: the object index in the low 24 bits and the part in
    // the top 8. The searches in this file write the index before they start a walk.
    const GuestRecord object_cell = cell_record(rdram, state::contact_object);
    int32_t depth = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The sphere walk looks at the record capacity before each part and stops when it is
        // reached; the loop then falls through to the pops below.
        if (probe.test == PartTest::sphere && contact_count(rdram) >= capacity(rdram, ctx)) {
            break;
        }
        const GuestRecord part(rdram, parts + records::part::bytes * static_cast<uint32_t>(i));
        const uint8_t part_flags = part.u8(records::part::part_flags);
        // The mask has 32 bits, so parts from 32 on cannot be hidden by it. Testing `i` first also
        // keeps the shift within the width of the word.
        const bool hidden = i < 32 && ((mask >> i) & 1) != 0;
        const bool tested =
            !hidden && (part_flags & part_flag::no_geometry) == 0 && (part_filter == every_one || part_filter == i);
        // An untested part still has its matrix pushed unless this flag is set, because the parts
        // below it in the tree are placed relative to it.
        if (!tested && (part_flags & part_flag::skipped_when_hidden) != 0) {
            continue;
        }
        // Part `i` takes joint matrix `i` of this object, so two objects that share a model are
        // tested in their own poses.
        neighbours.call(rdram, ctx, state::model_module, modl_slot::stack_push,
                        {joint_matrix(object, static_cast<uint32_t>(i))});
        ++depth;
        if (tested) {
            // Part 3 of object 5 gives 0x03000005. Masking first removes the number of the part
            // tested before, and the part count is a byte, so `i` fits in the top 8 bits.
            object_cell.set_u32(0, (static_cast<uint32_t>(i) << 24) | (object_cell.u32(0) & 0x00FFFFFFu));
            const uint32_t top = neighbours.call(rdram, ctx, state::model_module, modl_slot::stack_top).v0;
            game::kit::GuestCall call(rdram, ctx);
            // The builder adds arguments in the order of the calls. The point leads in all three
            // tests, and each case appends what its own routine takes after it.
            call.single(probe.a.x).single(probe.a.y).single(probe.a.z);
            switch (probe.test) {
            case PartTest::point: {
                const auto answer = static_cast<int32_t>(
                    neighbours.call(call.word(top).word(part.address()), state::model_module, modl_slot::point_in_part)
                        .v0);
                // Returning at once leaves this part's number in the object cell, where
                // find_at_point() reads it. The matrices pushed so far stay on the stack; each
                // walk begins with stack_reset.
                if (answer >= 0) {
                    return answer;
                }
                break;
            }
            case PartTest::sphere:
                neighbours.call(call.single(probe.radius).word(top).word(part.address()).word(model_address),
                                state::model_module, modl_slot::collide_sphere);
                break;
            case PartTest::segment:
                neighbours.call(call.single(probe.b.x)
                                    .single(probe.b.y)
                                    .single(probe.b.z)
                                    .word(top)
                                    .word(part.address())
                                    .word(model_address),
                                state::model_module, modl_slot::collide_segment);
                break;
            }
        }
        // The last part has no successor whose depth could be read, so the walk stops before
        // looking past the array. The loop after it does the remaining pops.
        if (i == count - 1) {
            break;
        }
        const int32_t next_depth = GuestRecord(rdram, part.address() + records::part::bytes).u8(records::part::depth);
        // Pops back to the parent of the next part. From depth 2, a next part at depth 3 is a
        // child and needs 0 pops, one at depth 2 is a sibling and needs 1, and one at depth 1
        // needs 2.
        for (int32_t k = part.u8(records::part::depth) - next_depth + 1; k >= 1; --k) {
            neighbours.call(rdram, ctx, state::model_module, modl_slot::stack_pop);
            --depth;
        }
    }
    // `depth` counts the pushes not yet popped, so the stack is balanced again both after the last
    // part and after the sphere walk's early stop.
    for (; depth > 0; --depth) {
        neighbours.call(rdram, ctx, state::model_module, modl_slot::stack_pop);
    }
    return -1;
}

/// Three leading floats: a point.
Vec3 leading_point(game::kit::ArgumentList& args) {
    // Every call to single() takes the next argument, so the reads must happen in the order x, y,
    // z. The braces below keep it, since a braced list is evaluated from left to right.
    const float x = args.single();
    const float y = args.single();
    return {x, y, args.single()};
}

// Takes the object's address, not its index, and returns the walk's answer as it is. The object
// cell should already hold the index, because the walk replaces only its top byte.
TRELIC_FUNC void qzDobjPointInParts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 p = leading_point(args);
    const uint32_t object = args.word();
    game::kit::return_signed(ctx, walk_parts(rdram, ctx, object, {PartTest::point, p, {}, 0.0f}));
}

// Sets no return value. A caller that wants to know whether anything was added reads the contact
// count, as qzDobjCollideSphere does.
TRELIC_FUNC void qzDobjCollideSphereParts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 centre = leading_point(args);
    const float radius = args.single();
    const uint32_t object = args.word();
    walk_parts(rdram, ctx, object, {PartTest::sphere, centre, {}, radius});
}

TRELIC_FUNC void qzDobjCollideSegmentParts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 start = leading_point(args);
    const Vec3 end = leading_point(args);
    const uint32_t object = args.word();
    walk_parts(rdram, ctx, object, {PartTest::segment, start, end, 0.0f});
}

/// Calls one of the part walks by its routine address.
void call_walk(uint8_t* rdram, trelic_context* ctx, uint32_t offset, std::initializer_list<float> floats,
               uint32_t object) {
    game::kit::GuestCall call(rdram, ctx);
    for (const float value : floats) {
        call.single(value);
    }
    // The object goes last, after all the floats, which is the order in which the sphere and
    // segment entries read their arguments.
    call.word(object).call(module.address_of(offset));
}

/// qzDobjFindAtPoint's search, shared with the segment query's point case.
uint32_t find_at_point(uint8_t* rdram, trelic_context* ctx, Vec3 p) {
    const Candidates range = candidates(rdram);
    for (int32_t index = range.first; index < range.end; ++index) {
        Vec3 c{};
        float r = 0.0f;
        if (!candidate(rdram, index, c, r)) {
            continue;
        }
        // Rejects by a box before the costlier call. With a point at x 10 and a radius of 2,
        // centres from 8 to 12 go on; the comparisons are strict, so a centre exactly on the edge
        // is kept for the sphere test.
        if (c.x > p.x + r || p.x - r > c.x || c.y > p.y + r || p.y - r > c.y || c.z > p.z + r || p.z - r > c.z) {
            continue;
        }
        const uint32_t inside = neighbours
                                    .call(game::kit::GuestCall(rdram, ctx)
                                              .single(p.x)
                                              .single(p.y)
                                              .single(p.z)
                                              .single(c.x)
                                              .single(c.y)
                                              .single(c.z)
                                              .single(r),
                                          state::intersection_module, isct_slot::point_in_sphere)
                                    .v0;
        if (inside == 0) {
            continue;
        }
        const uint32_t object = object_address(rdram, static_cast<uint32_t>(index));
        const uint32_t model = loaded_model(rdram, ctx, GuestRecord(rdram, object).u16(dobj::model));
        if (model == 0) {
            continue;
        }
        // Without this flag the bounding sphere alone decides, and the object cell is not written.
        if ((model_flags(rdram, model) & point_parts_model_flag) == 0) {
            return static_cast<uint32_t>(index);
        }
        const GuestRecord object_cell = cell_record(rdram, state::contact_object);
        // Writing the whole word clears any part number left from an earlier test. It has to come
        // before the walk, which keeps the low 24 bits and adds the part.
        object_cell.set_s32(0, index);
        const auto held = static_cast<int32_t>(
            module
                .call(game::kit::GuestCall(rdram, ctx).single(p.x).single(p.y).single(p.z).word(object),
                      qzDobjPointInParts_offset)
                .v0);
        // A negative answer means that the sphere held the point but no tested part did, so the
        // search goes on to the next object.
        if (held >= 0) {
            return object_cell.u32(0);
        }
    }
    return no_object;
}

TRELIC_FUNC void qzDobjFindAtPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    game::kit::return_unsigned(ctx, find_at_point(rdram, ctx, leading_point(args)));
}

// Lists the objects whose bounding spheres the thick segment touches, in index order; parts are
// not tested. The return value is the number of ids written.
TRELIC_FUNC void qzDobjQuerySegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 p1 = leading_point(args);
    const Vec3 p2 = leading_point(args);
    const float thickness = args.single();
    const uint32_t output = args.word();
    set_contact_count(rdram, 0);
    const uint32_t ids = module.cells(rdram).u32(state::contact_ids);
    const Candidates range = candidates(rdram);
    int32_t count = 0;
    for (int32_t index = range.first; index < range.end; ++index) {
        Vec3 c{};
        float r = 0.0f;
        if (!candidate(rdram, index, c, r)) {
            continue;
        }
        // Compares the segment's extent on one axis with the sphere's, widened by the thickness.
        // For a segment from 0 to 10, radius 2 and thickness 1, a centre at 13 is kept because 13
        // - 2 - 1 is not above 10, while 13.5 is rejected.
        const auto outside = [&](float a, float b, float centre) {
            return std::min(a, b) > (centre + r) + thickness || (centre - r) - thickness > std::max(a, b);
        };
        if (outside(p1.x, p2.x, c.x) || outside(p1.y, p2.y, c.y) || outside(p1.z, p2.z, c.z)) {
            continue;
        }
        const uint32_t touched = neighbours
                                     .call(game::kit::GuestCall(rdram, ctx)
                                               .single(c.x)
                                               .single(c.y)
                                               .single(c.z)
                                               .single(r)
                                               .single(p1.x)
                                               .single(p1.y)
                                               .single(p1.z)
                                               .single(p2.x)
                                               .single(p2.y)
                                               .single(p2.z)
                                               .single(thickness),
                                           state::intersection_module, isct_slot::swept_sphere_sphere)
                                     .v0;
        if (touched == 0) {
            continue;
        }
        // Ids are four-byte words, so the third hit goes to offset 8. The count cell follows each
        // write and stays equal to the local count.
        game::kit::guest_word(rdram, ids + 4 * static_cast<uint32_t>(count)) = static_cast<uint32_t>(index);
        ++count;
        set_contact_count(rdram, count);
        // Tested after each hit is stored, so the search ends as soon as the array is full and
        // objects with higher indices are not looked at.
        if (count >= capacity(rdram, ctx)) {
            break;
        }
    }
    // With no hits the caller's word keeps what it held, so the returned count has to be checked
    // before the address is used.
    if (count != 0) {
        game::kit::guest_word(rdram, output) = ids;
    }
    game::kit::return_signed(ctx, count);
}

TRELIC_FUNC void qzDobjCollideSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 q = leading_point(args);
    const float radius = args.single();
    // The braces evaluate from left to right, so the words are read in the order that
    // write_outputs() fills them: ids, depths, normals.
    const uint32_t outputs[3] = {args.word(), args.word(), args.word()};
    const GuestRecord s = module.cells(rdram);
    set_contact_count(rdram, 0);
    cell_record(rdram, state::pole_count).set_s32(0, 0);
    const Candidates range = candidates(rdram);
    for (int32_t index = range.first; index < range.end; ++index) {
        Vec3 c{};
        float r = 0.0f;
        if (!candidate(rdram, index, c, r)) {
            continue;
        }
        // Each axis compares the distance with the sum of the two radii. For a probe at 0 with
        // radius 1 and an object of radius 2, centres from -3 to 3 go on to the sphere test.
        const auto outside = [&](float centre, float probe) {
            return centre > (probe + radius) + r || centre < (probe - radius) - r;
        };
        if (outside(c.x, q.x) || outside(c.y, q.y) || outside(c.z, q.z)) {
            continue;
        }
        const uint32_t touching = neighbours
                                      .call(game::kit::GuestCall(rdram, ctx)
                                                .single(q.x)
                                                .single(q.y)
                                                .single(q.z)
                                                .single(radius)
                                                .single(c.x)
                                                .single(c.y)
                                                .single(c.z)
                                                .single(r),
                                            state::intersection_module, isct_slot::sphere_sphere)
                                      .v0;
        if (touching == 0) {
            continue;
        }
        const uint32_t object = object_address(rdram, static_cast<uint32_t>(index));
        const uint32_t model = loaded_model(rdram, ctx, GuestRecord(rdram, object).u16(dobj::model));
        if (model == 0) {
            continue;
        }
        const GuestRecord object_cell = cell_record(rdram, state::contact_object);
        object_cell.set_s32(0, index);
        // A model with one of these flags gets its contacts from the part walk, possibly several
        // or none. For any other model the sphere itself is the contact, and one record is written
        // here.
        if ((model_flags(rdram, model) & queried_model_flags) != 0) {
            call_walk(rdram, ctx, qzDobjCollideSphereParts_offset, {q.x, q.y, q.z, radius}, object);
        } else {
            // `n` is the first free slot, shared by the parallel arrays: ids, depths and flags
            // take 4 bytes a slot and normals 12. For n = 2 the id is at offset 8 and the normal
            // at 24. The id stored is the bare index, with no part.
            const uint32_t n = static_cast<uint32_t>(contact_count(rdram));
            game::kit::guest_word(rdram, s.u32(state::contact_ids) + 4 * n) = object_cell.u32(0);
            const GuestRecord normal(rdram, s.u32(state::contact_normals) + 12 * n);
            // The direction runs from the object's centre towards the query sphere.
            normal.set_f32(0, q.x - c.x);
            normal.set_f32(4, q.y - c.y);
            normal.set_f32(8, q.z - c.z);
            neighbours.call(rdram, ctx, state::vector_module, fvec_slot::normalize,
                            {normal.address(), normal.address()});
            const float length =
                neighbours.call(rdram, ctx, state::vector_module, fvec_slot::length, {normal.address()}).f0;
            const float depth = (GuestRecord(rdram, model).f32(records::model::radius) - length) / radius;
            game::kit::guest_put_f32(rdram, s.u32(state::contact_depths) + 4 * n, depth < 0.0f ? depth : 0.0f);
            const uint32_t flag_word = s.u32(state::contact_flags) + 4 * n;
            // Sets bit 0 and keeps the slot's other flag bits.
            game::kit::guest_word(rdram, flag_word) = game::kit::guest_word(rdram, flag_word) | 1u;
            // The count moves on last, once the slot's fields have been written.
            set_contact_count(rdram, static_cast<int32_t>(n) + 1);
        }
        // The cell is read again because the part walk may have added records as well; this one
        // test covers both branches.
        if (contact_count(rdram) >= capacity(rdram, ctx)) {
            break;
        }
    }
    const int32_t count = contact_count(rdram);
    if (count != 0) {
        write_outputs(rdram, outputs, false);
    }
    game::kit::return_signed(ctx, count);
}

// Sphere tests only narrow the choice here: a hit on a bounding sphere is not itself reported, and
// models without the part flags are passed over. A segment of no length is answered separately as
// a point.
TRELIC_FUNC void qzDobjCollideSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 p1 = leading_point(args);
    const Vec3 p2 = leading_point(args);
    const uint32_t outputs[3] = {args.word(), args.word(), args.word()};
    const GuestRecord s = module.cells(rdram);
    set_contact_count(rdram, 0);

    // The comparison is exact, so a very short segment still takes the ordinary path.
    if (p1.x == p2.x && p1.y == p2.y && p1.z == p2.z) {
        const uint32_t found =
            module
                .call(game::kit::GuestCall(rdram, ctx).single(p1.x).single(p1.y).single(p1.z), qzDobjFindAtPoint_offset)
                .v0;
        // A miss clears the caller's three words, so they do not keep old addresses.
        if (found == no_object) {
            write_outputs(rdram, outputs, true);
            game::kit::return_signed(ctx, 0);
            return;
        }
        // One hit standing for the point, the count cell left as it is.
        game::kit::guest_word(rdram, s.u32(state::contact_ids)) = found;
        game::kit::guest_put_f32(rdram, s.u32(state::contact_depths), 0.0f);
        const GuestRecord normal(rdram, s.u32(state::contact_normals));
        // A point gives no direction, so the hit gets a fixed unit normal along z and a depth of
        // 0.
        normal.set_f32(0, 0.0f);
        normal.set_f32(4, 0.0f);
        normal.set_f32(8, 1.0f);
        write_outputs(rdram, outputs, false);
        game::kit::return_signed(ctx, 1);
        return;
    }

    const Candidates range = candidates(rdram);
    // A long range of candidates earns one more cheap test. A range made by the object filter
    // holds a single index.
    const bool wide = static_cast<uint32_t>(range.end - range.first) > segment_sphere_candidates;
    Vec3 mid{};
    float half = 0.0f;
    if (wide) {
        const Vec3 d{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
        // `mid` and `half` describe the smallest sphere around the segment. From (0, 0, 0) to (6,
        // 8, 0) the squares add up to 100, the root is 10, and the sphere has radius 5 around (3,
        // 4, 0).
        half = neighbours
                   .call(game::kit::GuestCall(rdram, ctx).single(d.x * d.x + d.y * d.y + d.z * d.z), state::math_module,
                         math_slot::sqrt)
                   .f0 *
               0.5f;
        mid = {p1.x + d.x * 0.5f, p1.y + d.y * 0.5f, p1.z + d.z * 0.5f};
    }
    game::kit::GuestStackFrame frame(ctx, 8);
    // segment_sphere takes the address of a guest word as its last argument. One word serves all
    // the candidates, and its content is not used here.
    const uint32_t parameter = frame.reserve(4);
    for (int32_t index = range.first; index < range.end; ++index) {
        Vec3 c{};
        float r = 0.0f;
        if (!candidate(rdram, index, c, r)) {
            continue;
        }
        const auto outside = [&](float a, float b, float centre) {
            return std::min(a, b) > centre + r || std::max(a, b) < centre - r;
        };
        if (outside(p1.x, p2.x, c.x) || outside(p1.y, p2.y, c.y) || outside(p1.z, p2.z, c.z)) {
            continue;
        }
        // `wide` must be tested first: without it `mid` and `half` are still zero and describe no
        // sphere. The sphere contains the whole segment, so an object that misses it cannot be
        // hit.
        if (wide && neighbours
                            .call(game::kit::GuestCall(rdram, ctx)
                                      .single(mid.x)
                                      .single(mid.y)
                                      .single(mid.z)
                                      .single(half)
                                      .single(c.x)
                                      .single(c.y)
                                      .single(c.z)
                                      .single(r),
                                  state::intersection_module, isct_slot::sphere_sphere)
                            .v0 == 0) {
            continue;
        }
        if (neighbours
                .call(game::kit::GuestCall(rdram, ctx)
                          .single(p1.x)
                          .single(p1.y)
                          .single(p1.z)
                          .single(p2.x)
                          .single(p2.y)
                          .single(p2.z)
                          .single(c.x)
                          .single(c.y)
                          .single(c.z)
                          .single(r)
                          .word(parameter),
                      state::intersection_module, isct_slot::segment_sphere)
                .v0 == 0) {
            continue;
        }
        const uint32_t object = object_address(rdram, static_cast<uint32_t>(index));
        const uint32_t model = loaded_model(rdram, ctx, GuestRecord(rdram, object).u16(dobj::model));
        // The check for 0 stands first because the flags are read through the model's address.
        if (model == 0 || (model_flags(rdram, model) & segment_parts_model_flags) == 0) {
            continue;
        }
        // The index must be in the cell before the walk, which adds each tested part's number to
        // it.
        cell_record(rdram, state::contact_object).set_s32(0, index);
        call_walk(rdram, ctx, qzDobjCollideSegmentParts_offset, {p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}, object);
    }
    // The caller's words are filled even when nothing was hit, unlike in qzDobjCollideSphere, so
    // the returned count alone tells whether the arrays hold results.
    write_outputs(rdram, outputs, false);
    neighbours.call(rdram, ctx, state::query_module, qery_slot::sort_results);
    // The count is read after sort_results, so the caller gets the cell's value as the sort left
    // it.
    game::kit::return_signed(ctx, contact_count(rdram));
}

} // namespace display_objects_queries_cpp
