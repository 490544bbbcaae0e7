// Which billboards lie at a place, each taken as its bounding sphere: one billboard
// against a sphere, every active billboard of the asked categories against a sphere or
// along a segment. The hits go into the module's shared result arrays, in index order,
// and each query overwrites the last one's from entry 0.
#include <bit>

#include "game/effects/billboards.h"
#include "game/engine/collision/intersection.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace billboards_queries_cpp {

using namespace game::effects::billboards;
namespace kit = game::kit;
namespace isct_slot = game::engine::intersection::slot;

// Keeps the float's bit pattern, so it can travel in a call's list of integer words; a numeric
// conversion would turn 0.5 into 0.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// Whether the pool queries look at the billboard: active, and of the categories asked when any are.
bool takes_part(const kit::GuestRecord& b, uint32_t mask) {
    // A billboard passes when it shares at least one bit with the query: its mask 6 against an
    // asked 4 gives 4 and passes, against an asked 1 gives 0 and fails. One whose own mask is 0 is
    // found only by a query with mask 0.
    return b.u8(billboard::active) != 0 && (mask == 0 || (b.u32(billboard::mask) & mask) != 0);
}

// Pure geometry: it checks neither the active flag nor the categories, so a caller that cares must
// filter first, as qzBillQuerySphere does with takes_part.
TRELIC_FUNC void qzBillTestSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t index = args.signed_word();
    const float x = args.single(), y = args.single(), z = args.single(), r = args.single();
    // An index the pool does not hold touches nothing.
    if (index < 0 || index >= module.cells(rdram).s32(state::pool_size)) {
        kit::return_signed(ctx, 0);
        return;
    }
    const kit::GuestRecord b = billboard_record(rdram, index);
    const float dx = x - b.f32(billboard::position);
    const float dy = y - b.f32(billboard::position + 4);
    const float dz = z - b.f32(billboard::position + 8);
    const float reach = b.f32(billboard::radius) + r;
    // Comparing squares spares a square root. Spheres that just touch count: radius 2 and r 1 at a
    // distance of 3 give 9 >= 9, so 1. A NaN coordinate makes the comparison false and gives 0.
    kit::return_signed(ctx, reach * reach >= (dx * dx + dy * dy) + dz * dz ? 1 : 0);
}

// Returns the number of hits and stores the address of the shared index list through out. The list
// is not a copy, so the caller must use it before the next query.
TRELIC_FUNC void qzBillQuerySphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x = args.single(), y = args.single(), z = args.single(), r = args.single();
    const uint32_t mask = args.word();
    const uint32_t out = args.word();
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t size = s.s32(state::pool_size);
    const uint32_t list = s.u32(state::index_list);
    uint32_t count = 0;
    for (int32_t i = 0; i < size; ++i) {
        if (!takes_part(billboard_record(rdram, i), mask)) {
            continue;
        }
        if (module
                .call(rdram, ctx, qzBillTestSphere_offset,
                      {static_cast<uint32_t>(i), bits(x), bits(y), bits(z), bits(r)})
                .v0 != 0) {
            // The count grows only on a hit, so the list has no gaps: hits on billboards 3 and 7
            // fill entries 0 and 1 and return 2.
            kit::guest_word(rdram, list + 4 * count++) = static_cast<uint32_t>(i);
        }
    }
    kit::guest_word(rdram, out) = list;
    kit::return_unsigned(ctx, count);
}

// Fills three parallel arrays, where entry k of each describes the same hit, and returns the
// number of hits. They are not sorted along the segment, so a caller after the nearest must
// compare the parameters.
TRELIC_FUNC void qzBillCastSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    float p[6];
    for (float& v : p) {
        v = args.single();
    }
    const uint32_t mask = args.word();
    const uint32_t index_out = args.word(), parameter_out = args.word(), normal_out = args.word();
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t list = s.u32(state::index_list);
    const uint32_t parameters = s.u32(state::parameters);
    const uint32_t normals = s.u32(state::normals);
    // Stored before any test, so the three output words are set even when nothing is hit.
    kit::guest_word(rdram, index_out) = list;
    kit::guest_word(rdram, parameter_out) = parameters;
    kit::guest_word(rdram, normal_out) = normals;

    // A segment whose ends are exactly equal has no direction, so it is first tried as a point: a
    // sphere query of radius 0 with the same mask.
    if (p[0] == p[3] && p[1] == p[4] && p[2] == p[5]) {
        kit::GuestCall point(rdram, ctx);
        point.single(p[0]).single(p[1]).single(p[2]).single(0.0f).word(mask).word(index_out);
        const uint32_t found = module.call(point, qzBillQuerySphere_offset).v0;
        if (found != 0) {
            kit::guest_put_f32(rdram, parameters, 0.0f);
            for (uint32_t c = 0; c < 3; ++c) {
                kit::guest_put_f32(rdram, normals + 4 * c, 0.0f);
            }
            kit::guest_word(rdram, parameter_out) = parameters;
            kit::guest_word(rdram, normal_out) = normals;
            kit::return_unsigned(ctx, found);
            return;
        }
    }

    kit::GuestStackFrame frame(ctx, 8);
    // One scratch word that every segment test reuses; it is read only after a test reports a hit,
    // and before the next one runs.
    const uint32_t t = frame.reserve(4);
    const int32_t size = s.s32(state::pool_size);
    uint32_t count = 0;
    for (int32_t i = 0; i < size; ++i) {
        const kit::GuestRecord b = billboard_record(rdram, i);
        if (!takes_part(b, mask)) {
            continue;
        }
        const float cx = b.f32(billboard::position), cy = b.f32(billboard::position + 4);
        const float cz = b.f32(billboard::position + 8);
        kit::GuestCall test(rdram, ctx);
        for (const float v : p) {
            test.single(v);
        }
        test.single(cx).single(cy).single(cz).single(b.f32(billboard::radius)).word(t);
        if (neighbours.call(test, state::intersection, isct_slot::segment_sphere).v0 == 0) {
            continue;
        }
        const float hit = kit::guest_f32(rdram, t);
        kit::GuestCall normal(rdram, ctx);
        for (const float v : p) {
            normal.single(v);
        }
        // The normal goes straight into its array entry, 12 bytes each: with count at 2 it lands
        // at normals + 24, while the index and parameter go to + 8 in theirs. The count must
        // therefore rise only after all three are written.
        normal.single(hit).single(cx).single(cy).single(cz).word(normals + 12 * count);
        neighbours.call(normal, state::intersection, isct_slot::sphere_normal_at);
        kit::guest_word(rdram, list + 4 * count) = static_cast<uint32_t>(i);
        kit::guest_put_f32(rdram, parameters + 4 * count, hit);
        ++count;
    }
    kit::return_unsigned(ctx, count);
}

} // namespace billboards_queries_cpp
