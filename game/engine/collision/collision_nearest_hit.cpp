// The nearest hit along one segment, outside a collider run: the segment tests chosen by
// a mask run in the order display objects, placements, triangles, ground plane, and a
// later test's hit replaces the result_hit only when strictly nearer. A display object can
// be kept out of its test for the call (the caller's own car).
#include <cstdint>

#include "game/engine/collision/collision_test_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_nearest_hit_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;

/// What the sweep copies from a nearer hit: `kind` up to `list`, so the result_hit keeps its
/// item, item kind and list.
constexpr uint32_t result_fields_start = hit::kind;
constexpr uint32_t result_fields_end = hit::list;

/// Clears bit 0 of the hidden display object's state for the display-object test and
/// puts the byte back afterwards.
class HiddenObject {
public:
    // Reads the state byte before changing it, because the destructor needs the original. An id of
    // no_dobj makes both ends do nothing, so callers with no object to hide need no separate path.
    HiddenObject(uint8_t* rdram, trelic_context* ctx, uint32_t id) : rdram_(rdram), ctx_(ctx), id_(id) {
        if (id_ != no_dobj) {
            state_ = dobj_state(rdram_, ctx_, id_);
            if ((state_ & 1u) != 0) {
                // Bit 0 is known to be set here, so subtracting 1 clears it and leaves the other
                // bits alone: 0x05 becomes 0x04.
                set_dobj_state(rdram_, ctx_, id_, static_cast<uint8_t>(state_ - 1));
            }
        }
    }
    ~HiddenObject() {
        if (id_ != no_dobj) {
            // Writes back the whole saved byte, even if bit 0 was already clear, so any change
            // made to this object's state during the test is lost.
            set_dobj_state(rdram_, ctx_, id_, state_);
        }
    }
    // A copy would write the saved byte back a second time, possibly over a newer state.
    HiddenObject(const HiddenObject&) = delete;
    HiddenObject& operator=(const HiddenObject&) = delete;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t id_;
    uint8_t state_ = 0;
};

uint32_t run_objects(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t a, uint32_t flags, uint32_t hidden,
                     uint32_t result_hit) {
    // Must stay a named local: it lives until the call below has returned, whereas a temporary
    // would restore the byte before the test ran.
    const HiddenObject hide(rdram, ctx, hidden);
    return module.call(rdram, ctx, qzIsectSegmentObjects_offset, {b, a, flags, result_hit, 0}).v0;
}

/// The placement, triangle and ground tests of a segment, in their order.
struct LaterTest {
    uint8_t bit;
    uint32_t routine;
};
// The order decides ties, since a later hit has to be strictly nearer to win. It does not follow
// the bit values, which run 0x08, 0x01, 0x04.
constexpr LaterTest later_tests[] = {
    {test_bit::placements, qzIsectSegmentPlacements_offset},
    {test_bit::triangles, qzIsectSegmentTerrain_offset},
    {test_bit::ground, qzIsectSegmentGround_offset},
};

// Hides the differing argument lists: the ground test takes neither flags nor terrain id, so its
// hit record is the third argument instead of the fifth.
uint32_t run_test(uint8_t* rdram, trelic_context* ctx, uint32_t routine, uint32_t b, uint32_t a, uint32_t flags,
                  uint32_t terrain_id, uint32_t result_hit) {
    if (routine == qzIsectSegmentGround_offset) {
        return module.call(rdram, ctx, routine, {b, a, result_hit}).v0;
    }
    return module.call(rdram, ctx, routine, {b, a, flags, terrain_id, result_hit, 0}).v0;
}

TRELIC_FUNC void qzIsectSegmentNearest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t seg = args.word(0);
    const uint32_t result_hit = args.word(4);
    const game::kit::GuestRecord r(rdram, result_hit);
    // Item and item kind are written before the sweep runs, so they are set in the record even
    // when the call reports no hit.
    r.set_u32(hit::item, seg);
    r.set_s32(hit::item_kind, hit::segment_item);
    const uint32_t v0 =
        module
            .call(rdram, ctx, qzIsectSweepNearest_offset,
                  {seg + segment::start, seg + segment::end, game::kit::guest_word(rdram, seg + segment::flags),
                   args.word(1), args.word(2), args.word(3), result_hit})
            .v0;
    game::kit::return_unsigned(ctx, v0);
}

TRELIC_FUNC void qzIsectSweepNearest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t flags = args.word(2);
    const uint32_t mask = args.word(3);
    const uint32_t hidden = args.word(4);
    const uint32_t terrain_id = args.word(5);
    const uint32_t result_hit = args.word(6);

    // Holds the return value of the first test that hit. A nearer hit from a later test changes
    // the record but not this value.
    uint32_t found = 0;
    if ((mask & test_bit::objects) != 0) {
        found = run_objects(rdram, ctx, b, a, flags, hidden, result_hit);
    }
    Scratch scratch(rdram, ctx, hit::size);
    const uint32_t candidate = scratch.record(hit::size);
    for (const LaterTest& test : later_tests) {
        if ((mask & test.bit) == 0) {
            continue;
        }
        // With no hit so far there is no valid t to compare against, so the test writes straight
        // into result_hit.
        if (found == 0) {
            found = run_test(rdram, ctx, test.routine, b, a, flags, terrain_id, result_hit);
            continue;
        }
        // For example, with t = 0.6 held, a triangle hit at 0.4 replaces it, and a ground hit also
        // at 0.4 then does not.
        if (run_test(rdram, ctx, test.routine, b, a, flags, terrain_id, candidate) != 0 &&
            guest_f32(rdram, candidate + hit::t) < guest_f32(rdram, result_hit + hit::t)) {
            game::kit::copy_guest_bytes(rdram, result_hit + result_fields_start, candidate + result_fields_start,
                                        result_fields_end - result_fields_start);
        }
    }
    game::kit::return_unsigned(ctx, found);
}

// Takes terrain_id before hidden, the reverse of qzIsectSegmentNearest. The smallest t so far is
// kept in a guest scratch cell because qzIsectHitKeepNearer reads and updates it by address.
TRELIC_FUNC void qzIsectSegmentNearestWithin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t seg = args.word(0);
    const uint32_t mask = args.word(1);
    const uint32_t terrain_id = args.word(2);
    const uint32_t hidden = args.word(3);
    const uint32_t result_hit = args.word(4);
    const uint32_t b = seg + segment::start;
    const uint32_t a = seg + segment::end;
    const uint32_t flags = game::kit::guest_word(rdram, seg + segment::flags);

    Scratch scratch(rdram, ctx, 4 + hit::size);
    // Hits have to beat this starting value to be kept. It must be above 1, otherwise a segment
    // that hits nothing would pass the final check and return 1.
    const uint32_t best = scratch.single(module.cells(rdram).f32(state::nearest_within_start));
    const uint32_t candidate = scratch.record(hit::size);
    const auto keep_nearer = [&] {
        module.call(rdram, ctx, qzIsectHitKeepNearer_offset, {result_hit, best, candidate});
    };
    // Goes through qzIsectSegmentNearest with only the objects bit, which reuses its hiding of the
    // display object; the other tests have no use for hidden.
    if ((mask & test_bit::objects) != 0 &&
        module.call(rdram, ctx, qzIsectSegmentNearest_offset, {seg, test_bit::objects, hidden, terrain_id, candidate})
                .v0 != 0) {
        keep_nearer();
    }
    for (const LaterTest& test : later_tests) {
        if ((mask & test.bit) != 0 && run_test(rdram, ctx, test.routine, b, a, flags, terrain_id, candidate) != 0) {
            keep_nearer();
        }
    }
    // Success is judged by the best t, not by whether something was copied: a kept hit at t = 1.2
    // would leave result_hit overwritten and still return 0.
    if (guest_f32(rdram, best) <= 1.0f) {
        const game::kit::GuestRecord r(rdram, result_hit);
        r.set_s32(hit::item_kind, hit::segment_item);
        r.set_u32(hit::item, seg);
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

// Returns 1 when the candidate was taken and 0 otherwise. On equal t the earlier hit stays, so the
// order of calls settles ties.
TRELIC_FUNC void qzIsectHitKeepNearer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t best = args.word(1);
    const uint32_t candidate = args.word(2);
    const float t = guest_f32(rdram, candidate + hit::t);
    if (guest_f32(rdram, best) > t) {
        game::kit::guest_put_f32(rdram, best, t);
        module.call(rdram, ctx, qzIsectHitCopy_offset, {destination, candidate});
        game::kit::return_signed(ctx, 1);
        return;
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace collision_nearest_hit_cpp
