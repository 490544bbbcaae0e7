// The collider run: the collider's shape, in its world position, against the surfaces
// its test mask selects, in the order display objects, placements, terrain triangles,
// ground plane. A segment list is tested segment by segment (its first contact, or every
// contact); a sphere goes to the four sphere tests. The contacts land in the collider's
// hit list; the pass-through objects the tests met are merged into its touched list; its
// own display object is out of the tests for the run.
#include <algorithm>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collider_run_cpp {

using namespace game::engine::collision_queries;
using game::kit::GuestRecord;

/// The collider with its own display object taken out of the tests until it ends.
class HiddenDisplayObject {
public:
    HiddenDisplayObject(uint8_t* rdram, trelic_context* ctx, uint32_t dobj) : rdram_(rdram), ctx_(ctx), dobj_(dobj) {
        if (dobj_ != no_dobj) {
            saved_ = dobj_state(rdram_, ctx_, dobj_);
            if ((saved_ & 1) != 0) {
                set_dobj_state(rdram_, ctx_, dobj_, static_cast<uint8_t>(saved_ - 1));
            }
        }
    }
    ~HiddenDisplayObject() {
        // Written back even when it was not changed.
        if (dobj_ != no_dobj) {
            set_dobj_state(rdram_, ctx_, dobj_, saved_);
        }
    }
    HiddenDisplayObject(const HiddenDisplayObject&) = delete;
    HiddenDisplayObject& operator=(const HiddenDisplayObject&) = delete;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t dobj_;
    uint8_t saved_ = 0;
};

/// One segment of the shape as the segment tests take it.
struct Segment {
    uint32_t record;   // the caller's QzIsectSegment
    uint32_t start;    // B, the world start
    uint32_t end;      // A, the world end
    uint32_t flags;
    uint32_t resolve;  // 1 for code 2
    uint32_t index;
};

/// Runs the segment test of one mask bit into E; nonzero when it wrote a contact.
uint32_t segment_test(uint8_t* rdram, trelic_context* ctx, uint8_t bit, const Segment& s, uint32_t terrain_id,
                      uint32_t e) {
    switch (bit) {
    case test_bit::objects:
        return module.call(rdram, ctx, qzIsectSegmentObjects_offset, {s.start, s.end, s.flags, e, s.resolve}).v0 &
               0xFFFFu;
    case test_bit::placements:
        return module
            .call(rdram, ctx, qzIsectSegmentPlacements_offset, {s.start, s.end, s.flags, terrain_id, e, s.resolve})
            .v0;
    case test_bit::triangles:
        return module
            .call(rdram, ctx, qzIsectSegmentTerrain_offset, {s.start, s.end, s.flags, terrain_id, e, s.resolve})
            .v0;
    default: return module.call(rdram, ctx, qzIsectSegmentGround_offset, {s.start, s.end, e}).v0;
    }
}

/// After the display-object and placement tests, what they met and let pass joins the collider's list.
void merge_after(uint8_t* rdram, trelic_context* ctx, uint32_t c, uint8_t bit) {
    if (bit == test_bit::objects) {
        module.call(rdram, ctx, qzIsectMergeTouched_offset, {c, static_cast<uint32_t>(hit_kind::object)});
    } else if (bit == test_bit::placements) {
        module.call(rdram, ctx, qzIsectMergeTouched_offset, {c, static_cast<uint32_t>(hit_kind::placement)});
    }
}

/// The entry at the list's count, ready for a segment test.
uint32_t fresh_entry(uint8_t* rdram, uint32_t list) {
    const auto count = static_cast<uint32_t>(GuestRecord(rdram, list).s32(hit_list::count));
    const uint32_t e = hit_list::entry(list, count);
    GuestRecord(rdram, e).set_s32(hit::item_kind, hit::segment_item);
    return e;
}

void record_entry(uint8_t* rdram, uint32_t list, uint32_t e, const Segment& s) {
    const GuestRecord l(rdram, list);
    const auto count = static_cast<uint32_t>(l.s32(hit_list::count));
    GuestRecord(rdram, e).set_u32(hit::item, s.record);
    l.set_s32(hit_list::segment_index + 4 * count, static_cast<int32_t>(s.index));
    l.set_s32(hit_list::count, static_cast<int32_t>(count + 1));
}

bool list_full(uint8_t* rdram, uint32_t list) {
    return GuestRecord(rdram, list).s32(hit_list::count) >= static_cast<int32_t>(hit_list::capacity);
}

/// At most one contact of the display-object, placement and triangle tests, then the ground plane's.
void first_contacts(uint8_t* rdram, trelic_context* ctx, uint32_t c, const Segment& s) {
    const GuestRecord r(rdram, c);
    const uint32_t list = c + collider::hits;
    const uint32_t terrain_id = r.u32(collider::terrain_id);
    uint32_t h = 0;
    for (const uint8_t bit : {test_bit::objects, test_bit::placements, test_bit::triangles}) {
        if (h != 0 || (r.u8(collider::test_mask) & bit) == 0) {
            continue;
        }
        // Two contacts a segment and 20 segments a shape keep within the list; a shape
        // whose count says more ends the tests here rather than overrun it.
        if (list_full(rdram, list)) {
            return;
        }
        const uint32_t e = fresh_entry(rdram, list);
        h = segment_test(rdram, ctx, bit, s, terrain_id, e);
        merge_after(rdram, ctx, c, bit);
        if (h != 0) {
            record_entry(rdram, list, e, s);
            if (bit == test_bit::triangles) {
                return; // ground under a triangle contact is not tested
            }
        }
    }
    if ((r.u8(collider::test_mask) & test_bit::ground) != 0 && !list_full(rdram, list)) {
        const uint32_t e = fresh_entry(rdram, list);
        if (segment_test(rdram, ctx, test_bit::ground, s, terrain_id, e) != 0) {
            record_entry(rdram, list, e, s);
        }
    }
}

/// Every contact of every enabled test; false once the list is full.
bool every_contact(uint8_t* rdram, trelic_context* ctx, uint32_t c, const Segment& s) {
    const GuestRecord r(rdram, c);
    const uint32_t list = c + collider::hits;
    for (const uint8_t bit : {test_bit::objects, test_bit::placements, test_bit::triangles, test_bit::ground}) {
        if ((r.u8(collider::test_mask) & bit) == 0) {
            continue;
        }
        // MENDED: a full list would have the next test write past its last entry, so the run stops here.
        if (list_full(rdram, list)) {
            return false;
        }
        const auto count = static_cast<uint32_t>(GuestRecord(rdram, list).s32(hit_list::count));
        const uint32_t e = hit_list::entry(list, count);
        const uint32_t hit = segment_test(rdram, ctx, bit, s, r.u32(collider::terrain_id), e);
        merge_after(rdram, ctx, c, bit);
        if (hit != 0 && module.call(rdram, ctx, qzIsectHitAppend_offset, {s.record, e, list, s.index}).v0 == 0) {
            return false;
        }
    }
    return true;
}

void run_segments(uint8_t* rdram, trelic_context* ctx, uint32_t c, uint32_t shape_address) {
    const GuestRecord r(rdram, c);
    const GuestRecord sh(rdram, shape_address);
    // The count is read afresh for every segment.
    for (uint32_t k = 0; k < shape::segment_capacity && static_cast<int32_t>(k) < sh.s32(shape::segment_count);
         ++k) {
        const uint32_t seg = sh.u32(shape::segments + 4 * k);
        const int32_t code = sh.s32(shape::codes + 4 * k);
        const uint32_t flags = GuestRecord(rdram, seg).u32(segment::flags);
        if ((flags & segment::skipped_flags) != 0 || code == shape::code_skip) {
            continue;
        }
        const uint32_t world = shape::world_of(shape_address, k);
        const Segment s = {seg, world + shape::world_start, world + shape::world_end, flags,
                           code == shape::code_resolve ? 1u : 0u, k};
        if (r.u16(collider::collect_all) == 0) {
            first_contacts(rdram, ctx, c, s);
        } else if (!every_contact(rdram, ctx, c, s)) {
            return;
        }
    }
}

void run_sphere(uint8_t* rdram, trelic_context* ctx, uint32_t c, uint32_t shape_address) {
    const GuestRecord r(rdram, c);
    const uint32_t list = c + collider::hits;
    // Entry 0 carries the sphere and the list to the tests, which append after the count.
    const uint32_t e = hit_list::entry(list, 0);
    const GuestRecord entry(rdram, e);
    entry.set_u32(hit::item, shape_address + shape::sphere);
    entry.set_s32(hit::item_kind, hit::sphere_item);
    entry.set_u32(hit::list, list);
    const uint32_t centre = shape_address + shape::world_centre;
    const uint32_t terrain_id = r.u32(collider::terrain_id);
    if ((r.u8(collider::test_mask) & test_bit::objects) != 0) {
        module.call(rdram, ctx, qzIsectSphereObjects_offset, {e, centre});
    }
    if ((r.u8(collider::test_mask) & test_bit::placements) != 0) {
        module.call(rdram, ctx, qzIsectSpherePlacements_offset, {e, centre, terrain_id});
    }
    if ((r.u8(collider::test_mask) & test_bit::triangles) != 0) {
        module.call(rdram, ctx, qzIsectSphereTerrain_offset, {e, centre, terrain_id});
    }
    if ((r.u8(collider::test_mask) & test_bit::ground) != 0) {
        module.call(rdram, ctx, qzIsectSphereGround_offset, {e, centre});
    }
}

TRELIC_FUNC void qzIsectColliderRun(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord r(rdram, c);
    const HiddenDisplayObject hidden(rdram, ctx, r.u32(collider::dobj_id));
    GuestRecord(rdram, c + collider::hits).set_s32(hit_list::count, 0);
    const uint32_t s = r.u32(collider::shape);
    if (s == 0) {
        return; // a collider without a shape has nothing to test
    }
    switch (GuestRecord(rdram, s).s32(shape::kind)) {
    case shape::segment_list:
        run_segments(rdram, ctx, c, s);
        break;
    case shape::sphere_kind:
        run_sphere(rdram, ctx, c, s);
        break;
    default:
        break;
    }
}

TRELIC_FUNC void qzIsectHitAppend(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord e(rdram, args.word(1));
    const GuestRecord l(rdram, args.word(2));
    e.set_s32(hit::item_kind, hit::segment_item);
    e.set_u32(hit::item, args.word(0));
    const int32_t count = l.s32(hit_list::count);
    if (count >= static_cast<int32_t>(hit_list::capacity)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    l.set_u32(hit_list::segment_index + 4 * static_cast<uint32_t>(count), args.word(3));
    l.set_s32(hit_list::count, count + 1);
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzIsectMergeTouched(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord c(rdram, args.word(0));
    const auto kind = static_cast<uint16_t>(args.word(1));
    const GuestRecord s = module.cells(rdram);
    if (c.u16(collider::touched_count) >= touched_capacity) {
        return;
    }
    const uint32_t met = std::min<uint32_t>(s.u16(state::touched_count), touched_capacity);
    for (uint32_t j = 0; j < met; ++j) {
        const uint32_t id = s.u32(state::touched_ids + 4 * j);
        const uint16_t held = c.u16(collider::touched_count);
        bool known = false;
        for (uint32_t i = 0; i < held; ++i) {
            known = known || c.u32(collider::touched_ids + 4 * i) == id;
        }
        if (known || held >= touched_capacity) {
            continue;
        }
        c.set_u32(collider::touched_ids + 4u * held, id);
        c.set_u32(collider::touched_t + 4u * held, s.u32(state::touched_t + 4 * j));
        c.set_u16(collider::touched_kind + 2u * held, kind);
        c.set_u16(collider::touched_count, static_cast<uint16_t>(held + 1));
    }
}

} // namespace collider_run_cpp
