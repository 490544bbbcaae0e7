// The position update on the track of the examples (sections of 4, 2 and 5 segments of
// length 10 along +y, side +x, width 8): moves along the centre line across sections and
// back, re-projection from world points (lateral offsets, both ends clamped), the walk
// past the last segment, and the corrections: skip ranges (closed), warp zones and warp
// boxes (strict on every bound), and the infinite-laps wrap through trackDataSlot.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "track_world.h"

namespace engine_test {
namespace track_data_position_update_test {
namespace {

namespace sr = synthetic_rom;
using tdta::track_key::make;

// Index of the only entry in tracks_, which holds the ladder course alone.
constexpr uint32_t ladder_id = 0;

class PositionUpdate : public TrackWorld {
protected:
    // The ladder course replaces the tracks_ list before the base set-up runs, and is loaded only
    // after it. Its three sections cover distances 0 to 40, 40 to 60 and 60 to 110, so for example
    // key (2, 2) starts at 80. Every expected key and distance below follows from these starts.
    void SetUp() override {
        tracks_ = {sr::track::track_file(ladder_track(), false)};
        TrackWorld::SetUp();
        load_track(ladder_id);
    }

    /// The fraction of a fraction c of a segment, as the module truncates it.
    uint16_t fraction_of(float c) { return static_cast<uint16_t>(static_cast<int32_t>(scale() * c)); }

    // The key must match exactly, so a position near a segment boundary has to fall on the
    // expected side. The fraction may be off by one unit, since several moves in a row each
    // truncate it, and the distance by 0.001.
    void expect_pos(uint32_t pos, uint32_t key, float c, float distance) {
        EXPECT_EQ(pos_key(pos), key);
        EXPECT_NEAR(pos_fraction(pos), fraction_of(c), 1.0);
        EXPECT_NEAR(pos_distance(pos), distance, 1.0e-3f);
    }

    // Guest address of the segment record that the module finds for the key. Tests write through
    // it to turn a segment.
    uint32_t segment(uint32_t key) { return tdta_call(tdta::slot::segment, {key}).v0; }

    // Builds a zone record in guest memory and hands it to the module, which links the record
    // itself into its list. The next word starts as 0xDEADBEEF so that a test can tell that
    // add_warp_zone wrote the link, even when that link is 0.
    uint32_t warp_zone(float x, float y, float half, float min, float max, float target) {
        const uint32_t zone = alloc(tdta::warp_zone::size);
        put_floats(zone, {x, y, half, min, max, target});
        ram.write_u32(zone + tdta::warp_zone::next, 0xDEADBEEFu);
        tdta_call(tdta::slot::add_warp_zone, {zone});
        return zone;
    }

    // The record holds the target first and the trigger in the word after it, the reverse of the
    // parameter order here. A wrap moves a position by target minus trigger: with trigger 100 and
    // target 20 that is -80.
    void infinite_laps(bool on, float trigger, float target) {
        ram.write_u32(tdta::infinite_laps, on ? 1 : 0);
        put_floats(scene_record_ + game::world::scene::scene_record::lap_wrap_target, {target, trigger});
    }
};

// The running distance is 25, 55, 43 and 0. For example 55 is 15 into section 1, which starts at
// 40, hence its segment 1 at one half; going back 12 gives 43, 0.3 into segment 0 of the same
// section.
TEST_F(PositionUpdate, MovesAlongTheCentreLineAcrossSectionsAndBack) {
    const uint32_t pos = new_pos();
    // 0.375 has an exact float value, so the check after the moves can compare for equality.
    ram.write_u32(pos + tdta::track_pos::lateral, bits(0.375f));
    move(pos, 25.0f);
    expect_pos(pos, make(0, 2), 0.5f, 25.0f);
    move(pos, 30.0f);
    expect_pos(pos, make(1, 1), 0.5f, 55.0f);
    move(pos, -12.0f);
    expect_pos(pos, make(1, 0), 0.3f, 43.0f);
    move(pos, -43.0f);
    expect_pos(pos, make(0, 0), 0.0f, 0.0f);
    EXPECT_EQ(pos_lateral(pos), 0.375f) << "a move without a world point keeps the lateral offset";
    // The moves must not write the halfword at +0xE of the position.
    EXPECT_EQ(ram.read_u16(pos + 0xE), 0xBEEFu);
}

// The lateral offset is the point's x over half the width, here x / 4, so -1 and 1 are the edges
// of the road. The segment and fraction come from y alone, because the segments run along +y from
// x = 0.
TEST_F(PositionUpdate, WorldPointsDecideTheSegmentTheFractionAndTheLateralOffset) {
    struct Case {
        const char* what;
        uint32_t from;
        float x, y;
        uint32_t key;
        float c, distance, lateral;
    };
    // The start keys make the search go both ways over section borders. y = 37 from (1, 0) steps
    // back to (0, 3), which starts at 30, giving 0.7; y = 52.5 from (0, 3) steps on to (1, 1),
    // which starts at 50, giving 0.25. Points off either end clamp to fraction 0 of the first
    // segment or 1 of the last, distances 0 and 110, while x still sets the lateral offset.
    const Case cases[] = {
        {"back into the section before", make(1, 0), 2.0f, 37.0f, make(0, 3), 0.7f, 37.0f, 0.5f},
        {"on at the left edge", make(0, 3), -4.0f, 52.5f, make(1, 1), 0.25f, 52.5f, -1.0f},
        {"before the first point", make(1, 1), 1.0f, -5.0f, make(0, 0), 0.0f, 0.0f, 0.25f},
        {"beyond the last point", make(0, 1), 0.0f, 130.0f, make(2, 4), 1.0f, 110.0f, 0.0f},
        {"beyond the last point from the first", make(0, 0), 3.0f, 500.0f, make(2, 4), 1.0f, 110.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t pos = new_pos(c.from);
        // With a move of zero, only the world point can change the position.
        move(pos, 0.0f, vec3(c.x, c.y, 0.0f));
        expect_pos(pos, c.key, c.c, c.distance);
        EXPECT_FLOAT_EQ(pos_lateral(pos), c.lateral);
    }
}

// From distance 100 a move of 25 leaves 15 after one length of 10 is taken off, so the position
// stays on the last segment with 15 / 10 = 1.5 of it.
TEST_F(PositionUpdate, AMovePastTheLastSegmentEndsOnItOneSegmentShort) {
    const uint32_t pos = new_pos(make(2, 4));
    move(pos, 25.0f);
    EXPECT_EQ(pos_key(pos), make(2, 4));
    // The walk took the last length once more: 1.5 of it, the fraction's low 16 bits only.
    const int32_t n = static_cast<int32_t>(scale() * 1.5f);
    // The stored fraction keeps the low 16 bits of 1.5 times the scale, but the distance is worked
    // out from the whole value: 100 + 10 * 1.5 = 115. After such a move the distance cannot be
    // rebuilt from the stored fraction alone if the value did not fit.
    EXPECT_EQ(pos_fraction(pos), static_cast<uint16_t>(n));
    EXPECT_NEAR(pos_distance(pos), 100.0f + 10.0f * (static_cast<float>(n) / scale()), 1.0e-3f);
    // The walk back stops at the first segment without clamping the distance, unlike a world point
    // before the start, which gives 0.
    move(pos, -200.0f);
    EXPECT_EQ(pos_key(pos), make(0, 0));
    EXPECT_LT(pos_distance(pos), 0.0f) << "a move before the first segment leaves a negative distance";
}

// Section -1 marks a position that is off the track. The update leaves key, fraction and distance
// alone even though it gets both a distance and a world point.
TEST_F(PositionUpdate, AnOffTrackPositionIsLeftAsItIs) {
    const uint32_t pos = new_pos(make(-1, 0), 123, 7.0f, 0.5f);
    move(pos, 5.0f, vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(pos_key(pos), make(-1, 0));
    EXPECT_EQ(pos_fraction(pos), 123u);
    EXPECT_EQ(pos_distance(pos), 7.0f);
}

TEST_F(PositionUpdate, SkipRangesAreClosedAndTheLastAddedComesFirst) {
    // The bounds are passed as single-precision arguments, so the call is built with caller() and
    // not with tdta_call's list of words.
    const auto add_range = [this](float start, float end) {
        caller().single(start).single(end).call_export(module_, tdta::slot::add_skip_range);
    };
    add_range(30.0f, 60.0f);
    // The module makes the node itself: start, end, then the link, which is 0 for the first range
    // added.
    const uint32_t node = cell(tdta::state::skip_ranges);
    EXPECT_EQ(floats_at(node, 2), (std::vector<float>{30.0f, 60.0f}));
    EXPECT_EQ(word(node + tdta::skip_range::next), 0u);
    // Both bounds belong to the range, and 60 maps to itself.
    for (const float at : {30.0f, 45.0f, 60.0f}) {
        const uint32_t pos = new_pos();
        move(pos, at);
        tdta_call(tdta::slot::apply_skip_ranges, {pos});
        EXPECT_NEAR(pos_distance(pos), 60.0f, 1.0e-3f) << at;
    }
    // Half a unit before the start is already outside, so the distance stays.
    const uint32_t outside = new_pos();
    move(outside, 29.5f);
    tdta_call(tdta::slot::apply_skip_ranges, {outside});
    EXPECT_NEAR(pos_distance(outside), 29.5f, 1.0e-3f);
    // The two ranges overlap and 45 lies in both. The newer one is at the head of the list and
    // sends the position to 80, which is outside 30 to 60, so the older range has nothing left to
    // move.
    add_range(40.0f, 80.0f);
    EXPECT_EQ(word(cell(tdta::state::skip_ranges) + tdta::skip_range::next), node);
    const uint32_t pos = new_pos();
    move(pos, 45.0f);
    tdta_call(tdta::slot::apply_skip_ranges, {pos});
    EXPECT_NEAR(pos_distance(pos), 80.0f, 1.0e-3f);
}

// A zone is tested against the world point and against the distance the position had before the
// update. When both match, the position is sent to the target first, and the world point is then
// projected from there.
TEST_F(PositionUpdate, WarpZonesMatchStrictlyInsideTheirSquareAndWindow) {
    // Segment (2, 2) turned towards +x: a world point beside the course projects onto it
    // only when a zone has sent the position there.
    put_floats(segment(make(2, 2)) + tdta::segment::forward, {1.0f, 0.0f, 0.0f});
    // Target 85 lies on (2, 2), which starts at (0, 80) and now points along +x. Projecting (2,
    // 37) onto it gives 2 / 10 = 0.2, so a jump ends at 82 and not at 85.
    const uint32_t zone = warp_zone(2.0f, 37.0f, 3.0f, 30.0f, 40.0f, 85.0f);
    EXPECT_EQ(cell(tdta::state::warp_zones), zone);
    EXPECT_EQ(word(zone + tdta::warp_zone::next), 0u);
    struct Case {
        const char* what;
        float x, y;
        float start; // the position's distance before the update
        bool jumps;
    };
    // The square reaches from -1 to 5 in x and from 34 to 40 in y, the window from 30 to 40. A
    // value equal to a bound does not match, so only the first and last cases jump. The others
    // project back onto (0, 3) from y = 37 or 34.
    const Case cases[] = {
        {"inside", 2.0f, 37.0f, 37.0f, true},
        {"on the square's x edge", 5.0f, 37.0f, 37.0f, false},
        {"on the square's y edge", 2.0f, 34.0f, 37.0f, false},
        {"at the window's lower bound", 2.0f, 37.0f, 30.0f, false},
        {"at the window's upper bound", 2.0f, 37.0f, 40.0f, false},
        {"just inside the window", 2.0f, 37.0f, 39.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t pos = new_pos();
        // The first move only sets the starting distance; it begins at 0, outside the window, and
        // has no world point.
        move(pos, c.start);
        move(pos, 0.0f, vec3(c.x, c.y, 0.0f));
        if (c.jumps) {
            // Sent to 85 on (2, 2), where the point lies 0.2 along the turned segment.
            expect_pos(pos, make(2, 2), 0.2f, 82.0f);
        } else {
            EXPECT_EQ(pos_key(pos), make(0, 3));
        }
    }
    // Two zones over the point: only the one added last moves the position.
    put_floats(segment(make(2, 3)) + tdta::segment::forward, {1.0f, 0.0f, 0.0f});
    // (2, 37) is inside both squares and 37 inside both windows, so the result tells which zone
    // acted. Target 95 lies on (2, 3), which starts at 90 and is turned too, giving 92; the older
    // zone would give 82.
    const uint32_t later = warp_zone(2.0f, 36.0f, 4.0f, 30.0f, 40.0f, 95.0f);
    EXPECT_EQ(word(later + tdta::warp_zone::next), zone);
    const uint32_t pos = new_pos();
    move(pos, 37.0f);
    move(pos, 0.0f, vec3(2.0f, 37.0f, 0.0f));
    expect_pos(pos, make(2, 3), 0.2f, 92.0f);
}

// Unlike the zones, several boxes may act in one call: 37 is in the first window and becomes 55,
// which is in the second and becomes 90.
TEST_F(PositionUpdate, WarpBoxesApplyInOrderEachSeeingTheDistanceBeforeIt) {
    const uint32_t object = alloc(0x40);
    put_floats(object + tdta::object_position, {1.0f, 2.0f, 3.0f});
    const uint32_t boxes = alloc(3 * tdta::warp_box::size);
    // Each box is its lower corner, its upper corner, the window's two bounds and the target. The
    // object's point (1, 2, 3) is strictly inside the first two boxes.
    put_floats(boxes, {0, 0, 0, 2, 4, 6, 30, 40, 55});
    put_floats(boxes + tdta::warp_box::size, {0, 0, 0, 2, 4, 6, 50, 60, 90});
    // 90 is inside this window, so only the z test keeps the position from going to 5.
    put_floats(boxes + 2 * tdta::warp_box::size, {0, 0, 3, 2, 4, 6, 0, 100, 5}); // the point on its lower z face
    // The module keeps the count and the caller's address and makes no copy, so the array has to
    // outlive its use.
    tdta_call(tdta::slot::set_warp_boxes, {3, boxes});
    EXPECT_EQ(cell(tdta::state::warp_box_count), 3u);
    EXPECT_EQ(cell(tdta::state::warp_boxes), boxes);
    const uint32_t pos = new_pos();
    move(pos, 37.0f);
    tdta_call(tdta::slot::apply_warp_boxes, {object, pos});
    EXPECT_NEAR(pos_distance(pos), 90.0f, 1.0e-3f);
    EXPECT_EQ(pos_key(pos), make(2, 3));
    // A distance on a window's bound does not match.
    const uint32_t bound = new_pos();
    move(bound, 30.0f);
    tdta_call(tdta::slot::apply_warp_boxes, {object, bound});
    EXPECT_NEAR(pos_distance(bound), 30.0f, 1.0e-3f);
}

// The trigger is compared with the distance before the move. The first move starts at 0 and
// reaches 105 unwrapped; the second starts at 105, goes back 80 to 25 and then on by 3 to 28.
TEST_F(PositionUpdate, TheInfiniteLapsWrapSendsAForwardMoveOneLapBackFirst) {
    infinite_laps(true, 100.0f, 20.0f);
    const uint32_t pos = new_pos();
    move(pos, 105.0f);
    move(pos, 3.0f);
    EXPECT_NEAR(pos_distance(pos), 28.0f, 1.0e-3f);
    EXPECT_EQ(pos_key(pos), make(0, 2));
    struct Case {
        const char* what;
        bool on;
        float move;
        uint8_t kind;
    };
    // Each case breaks one condition of the wrap and keeps the others. A wrapped move from 104
    // would end near 24 plus the move, not near 104 plus it.
    const Case unwrapped[] = {
        {"the cheat off", false, 3.0f, 3},
        {"a move of zero", true, 0.0f, 3},
        {"a move backwards", true, -3.0f, 3},
        {"a track kind below 2", true, 3.0f, 1},
    };
    for (const Case& c : unwrapped) {
        SCOPED_TRACE(c.what);
        infinite_laps(c.on, 100.0f, 20.0f);
        ram.write_u8(scene_record_ + game::world::scene::scene_record::track_kind, c.kind);
        const uint32_t p = new_pos();
        move(p, 104.0f);
        move(p, c.move);
        EXPECT_NEAR(pos_distance(p), 104.0f + c.move, 1.0e-3f);
    }
}

TEST_F(PositionUpdate, TheWrapCallsTheTableInTrackDataSlot) {
    // trackDataSlot holds a copy of the table whose update slot is a spy's.
    const uint32_t table = alloc(4 * tdta::slot::count);
    // Every entry is copied, so only the update differs between the two tables.
    for (uint32_t slot = 0; slot < tdta::slot::count; ++slot) {
        ram.write_u32(table + 4 * slot, word(module_ + 4 * slot));
    }
    const uint32_t spy_slot = 63;
    // The utility module is a spy, so a call through this entry is recorded under misc_tag and
    // slot 63, away from the slots the module uses there by itself.
    ram.write_u32(table + 4 * tdta::slot::update_pos, word(word(tdta::module_words::utility) + 4 * spy_slot));
    ram.write_u32(tdta::module_words::track_data, table);
    infinite_laps(true, 100.0f, 20.0f);
    const uint32_t pos = new_pos();
    move(pos, 105.0f);
    const uint32_t world = vec3(0.0f, 105.0f, 0.0f);
    move(pos, 3.0f, world);
    // One call is expected: the test's own moves go to the module's own table, and only the wrap
    // goes through trackDataSlot.
    const std::vector<SpyCall> wraps = calls_to(misc_tag, spy_slot);
    ASSERT_EQ(wraps.size(), 1u);
    EXPECT_EQ(wraps[0].word(0), pos);
    // Target 20 minus trigger 100; the wrap passes on the same position and world point.
    EXPECT_EQ(wraps[0].single_word(1), -80.0f);
    EXPECT_EQ(wraps[0].word(2), world);
    EXPECT_NEAR(pos_distance(pos), 105.0f, 1.0e-3f) << "the spy moved nothing; the world point decides";
}

TEST_F(PositionUpdate, EachConversionReadsItsOwnCopyOfTheScale) {
    // Each copy halved in turn: only the conversion that reads it sees a segment of half
    // as many fraction units.
    const float full = scale();
    // The stored fraction of a segment's midpoint at the full scale.
    const auto half = static_cast<uint16_t>(full / 2.0f);
    struct Case {
        const char* what;
        uint32_t copy;
        std::function<void()> check;
    };
    // A conversion to a fraction with a halved copy gives half the units, so 0.5 is stored as a
    // quarter of the scale. A conversion from a fraction gives twice the share, so a stored half
    // reads as the whole segment: 10 for the distance, a step to (0, 1) for a move of zero, and y
    // = 20 for the road point on (0, 1).
    const Case cases[] = {
        {"the fraction of a move", tdta::state::moved_fraction_scale,
         [&] {
             const uint32_t pos = new_pos();
             move(pos, 5.0f);
             EXPECT_EQ(pos_fraction(pos), static_cast<uint16_t>(full / 4.0f));
             EXPECT_NEAR(pos_distance(pos), 2.5f, 1.0e-3f);
         }},
        {"the fraction from a world point", tdta::state::projected_fraction_scale,
         [&] {
             const uint32_t pos = new_pos();
             move(pos, 0.0f, vec3(0.0f, 5.0f, 0.0f));
             EXPECT_EQ(pos_fraction(pos), static_cast<uint16_t>(full / 4.0f));
         }},
        {"the stored distance", tdta::state::distance_fraction_scale,
         [&] {
             const uint32_t pos = new_pos();
             move(pos, 5.0f);
             EXPECT_NEAR(pos_distance(pos), 10.0f, 1.0e-3f);
         }},
        {"the start of a move", tdta::state::walk_fraction_scale,
         [&] {
             const uint32_t pos = new_pos(make(0, 0), half);
             move(pos, 0.0f);
             EXPECT_EQ(pos_key(pos), make(0, 1));
         }},
        {"the warp zones' distance", tdta::state::zone_fraction_scale,
         [&] {
             put_floats(segment(make(2, 2)) + tdta::segment::forward, {1.0f, 0.0f, 0.0f});
             // The true distance 35 is outside the window of 38 to 42. The zone test works the
             // distance out from key and fraction, 30 + 10 * 1 = 40, and so matches although the
             // stored distance says 35.
             warp_zone(0.0f, 35.0f, 3.0f, 38.0f, 42.0f, 85.0f);
             const uint32_t pos = new_pos(make(0, 3), half, 35.0f);
             move(pos, 0.0f, vec3(0.0f, 35.0f, 0.0f));
             EXPECT_EQ(pos_key(pos), make(2, 2)) << "the zone saw 40, not 35";
         }},
        {"the road point", tdta::state::road_fraction_scale,
         [&] {
             const uint32_t pos = new_pos(make(0, 1), half);
             const uint32_t road = alloc(12);
             tdta_call(tdta::slot::cursor_to_world, {alloc(4), pos, road, 0});
             EXPECT_NEAR(float_at(road + 4), 20.0f, 1.0e-3f);
         }},
        {"the smooth heading", tdta::state::heading_fraction_scale,
         [&] {
             // A stored quarter reads as a half here, and the blend then takes this segment's own
             // forward as its second argument.
             const uint32_t pos = new_pos(make(0, 1), static_cast<uint16_t>(full / 4.0f));
             const uint32_t out = alloc(8);
             tdta_call(tdta::slot::smooth_heading, {pos, out, out + 4});
             const auto blends = calls_to(misc_tag, game::front_end::utility::slot::vec3_lerp);
             ASSERT_EQ(blends.size(), 1u);
             EXPECT_EQ(blends[0].word(1), segment(make(0, 1)) + tdta::segment::forward) << "towards the next segment";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The heading case counts blends, so calls from earlier cases must be gone.
        test::spies::spy_calls().clear();
        ram.write_u32(tdta::module.address_of(c.copy), bits(full / 2.0f));
        c.check();
        // Restored before the next case, so that one copy at most differs at a time. A failed
        // ASSERT in a check leaves only its lambda, so this still runs.
        ram.write_u32(tdta::module.address_of(c.copy), bits(full));
        // Empties the zone list, since the zone case leaves its zone linked.
        ram.write_u32(tdta::module.address_of(tdta::state::warp_zones), 0);
    }
}

} // namespace
} // namespace track_data_position_update_test
} // namespace engine_test
