// The shape's accessors and the module's settings: kinds and segment lists with their
// codes and world copies, indices taken up to the count, the pass-code and touched
// lists, the pass threshold from the module's data, the exclusion list and the mask.
#include <gtest/gtest.h>

#include "collision_world.h"

namespace engine_test {
namespace shape_accessors_test {
namespace {

namespace state = isct::state;

// Checks the small accessors of shapes and of the module's settings by calling their slots and
// then reading the guest records and state cells behind them. SetUp loads the module for each
// test, so the lists and settings that live in module state start fresh. Many checks aim at the
// edges: an index equal to the count, one past it, a negative one, a null shape or a full list.
// Where a call should change nothing, the tests look at the neighbouring memory or at values
// placed there beforehand.
class ShapeAccessors : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        load_module();
    }
    // The answer is a float, so it is taken from f0, while v0 below takes integer and address
    // results.
    float shape_param(uint32_t shape, int32_t key) {
        return slot(isct::slot::shape_get_param, {shape, static_cast<uint32_t>(key)}).f0;
    }
    // The kind is parameter 1 and is passed as a float's bits in a word: after an integer first
    // argument, the calling convention puts a float in an integer register.
    void set_kind(uint32_t shape, float kind) { slot(isct::slot::shape_set_param, {shape, 1, bits(kind)}); }
    uint32_t v0(uint32_t s, std::initializer_list<uint32_t> words) { return slot(s, words).v0; }
};

TEST_F(ShapeAccessors, KindIsTheOneParameterAndSelectsWhatTheShapeAnswers) {
    const uint32_t sphere = new_shape();
    set_kind(sphere, 1.9f);
    EXPECT_EQ(record(sphere).s32(isct::shape::kind), 1) << "truncated toward zero";
    EXPECT_EQ(shape_param(sphere, 1), 1.0f);
    EXPECT_EQ(shape_param(sphere, 2), -1.0f);
    EXPECT_EQ(shape_param(0, 1), -1.0f);
    // Neither an unknown key nor a null shape may change anything. The value is 0.0 so that a
    // stray write would turn kind 1 into 0 and fail the check below.
    slot(isct::slot::shape_set_param, {sphere, 2, bits(0.0f)});
    slot(isct::slot::shape_set_param, {0, 1, bits(0.0f)});
    EXPECT_EQ(record(sphere).s32(isct::shape::kind), 1);
    EXPECT_EQ(v0(isct::slot::shape_get_sphere, {sphere}), sphere + isct::shape::sphere);
    EXPECT_EQ(v0(isct::slot::shape_get_count, {sphere}), 0u);
    const uint32_t seg = new_segment({0, 0, 1}, {0, 0, -1});
    slot(isct::slot::shape_add_segment, {sphere, seg, 2});
    EXPECT_EQ(record(sphere).u32(isct::shape::segments), 0u) << "a sphere takes no segments";

    // A new shape has kind 0, a segment list, without any call to set it.
    const uint32_t list = new_shape();
    EXPECT_EQ(shape_param(list, 1), 0.0f);
    EXPECT_EQ(v0(isct::slot::shape_get_sphere, {list}), 0u);
    EXPECT_EQ(v0(isct::slot::shape_get_sphere, {0}), 0u);
    // A search that finds nothing doesn't answer zero: on this empty list it gives the address of
    // the count field.
    EXPECT_EQ(v0(isct::slot::shape_find_segment, {list, seg}), list + isct::shape::segment_count);
    // Truncation takes -0.5 to 0; rounding down would give -1.
    set_kind(list, -0.5f);
    EXPECT_EQ(record(list).s32(isct::shape::kind), 0);
    set_kind(list, 7.0f);
    EXPECT_EQ(v0(isct::slot::shape_get_count, {list}), 0u) << "another kind is no segment list";
}

TEST_F(ShapeAccessors, ASegmentListKeepsEachSegmentOnceWithItsFirstCode) {
    const uint32_t s = new_shape();
    std::vector<uint32_t> segments;
    // Twenty-one distinct segments, so that the last add meets a full list.
    for (uint32_t k = 0; k < 21; ++k) {
        segments.push_back(new_segment({0, 0, 0}, {static_cast<float>(k), 0, 0}));
    }
    slot(isct::slot::shape_add_segment, {s, segments[0], 2});
    slot(isct::slot::shape_add_segment, {s, segments[1], 3});
    // Adding a segment again changes neither the count nor the code: segment 0 keeps 2, not 7.
    slot(isct::slot::shape_add_segment, {s, segments[0], 7});
    EXPECT_EQ(v0(isct::slot::shape_get_count, {s}), 2u);
    EXPECT_EQ(record(s).s32(isct::shape::codes), 2);
    EXPECT_EQ(record(s).s32(isct::shape::codes + 4), 3);
    EXPECT_EQ(v0(isct::slot::shape_get_segment, {s, 1}), segments[1]);
    EXPECT_EQ(v0(isct::slot::shape_get_segment, {s, 2}), 0u) << "the next free entry";
    // Entry 2 is free and holds zero, which looks the same as a refusal. The marker tells them
    // apart: index 2, equal to the count, reads the entry, while index 3 is refused with zero.
    record(s).set_u32(isct::shape::segments + 8, 0xABCD0000u);
    EXPECT_EQ(v0(isct::slot::shape_get_segment, {s, 2}), 0xABCD0000u) << "index = count reads the free entry";
    EXPECT_EQ(v0(isct::slot::shape_get_segment, {s, 3}), 0u);
    EXPECT_EQ(v0(isct::slot::shape_get_segment, {0, 0}), 0u);
    // Cleared again so that the entry is free as before when the list is filled below.
    record(s).set_u32(isct::shape::segments + 8, 0);

    slot(isct::slot::shape_set_code, {s, 1, 9});
    // Setting a code follows the same limit as reading a segment: with two segments, index 2 is
    // still written, 3 is not. 0xFFFFFFFF is -1 as a signed number, and the word just before the
    // codes shows that it wasn't used as an offset.
    slot(isct::slot::shape_set_code, {s, 2, 5});
    slot(isct::slot::shape_set_code, {s, 3, 6});
    slot(isct::slot::shape_set_code, {s, 0xFFFFFFFFu, 6});
    EXPECT_EQ(record(s).s32(isct::shape::codes + 4), 9);
    EXPECT_EQ(record(s).s32(isct::shape::codes + 8), 5);
    EXPECT_EQ(record(s).s32(isct::shape::codes + 12), 0);
    EXPECT_EQ(record(s).s32(isct::shape::codes - 4), 0) << "a negative index is beyond the count";

    for (uint32_t k = 2; k < 21; ++k) {
        // From here a segment's code equals its index, so the last entry of the full table must
        // hold 19.
        slot(isct::slot::shape_add_segment, {s, segments[k], k});
    }
    EXPECT_EQ(v0(isct::slot::shape_get_count, {s}), isct::shape::segment_capacity) << "a full list refuses more";
    EXPECT_EQ(record(s).s32(isct::shape::codes + 4 * 19), 19);
    // The world copies begin where a further segment entry would land.
    EXPECT_EQ(record(s).u32(isct::shape::world), 0u) << "nothing written past the segment table";
}

TEST_F(ShapeAccessors, SegmentPointsAreTheWorldCopies) {
    const uint32_t s = new_shape();
    // These end points serve only to make a segment; the calls below write and read the copies
    // kept in the shape.
    slot(isct::slot::shape_add_segment, {s, new_segment({1, 2, 3}, {4, 5, 6}), 0});
    const uint32_t point = alloc(12), end = alloc(12), start = alloc(12);
    put_floats(point, {7.5f, -8.0f, 9.25f});
    slot(isct::slot::shape_set_segment_point, {s, 0, 0, point});
    // The same buffer is reused for the second point. The first must already have been copied, or
    // both would read (-1, 0.5, 2).
    put_floats(point, {-1.0f, 0.5f, 2.0f});
    slot(isct::slot::shape_set_segment_point, {s, 0, 1, point});
    // Two calls that must have no effect: point 2 is neither of the segment's two points, and
    // index 2 is past the count of 1.
    slot(isct::slot::shape_set_segment_point, {s, 0, 2, alloc(12)});
    slot(isct::slot::shape_set_segment_point, {s, 2, 0, point});
    const uint32_t world = isct::shape::world_of(s, 0);
    EXPECT_EQ(floats_at(world, 6), (std::vector<float>{7.5f, -8.0f, 9.25f, -1.0f, 0.5f, 2.0f}));
    EXPECT_EQ(floats_at(isct::shape::world_of(s, 2), 3), (std::vector<float>{0, 0, 0}));
    // Point 0 comes out through the first destination and point 1 through the second, so the end
    // precedes the start.
    slot(isct::slot::shape_get_segment_points, {s, 0, end, start});
    EXPECT_EQ(floats_at(end, 3), (std::vector<float>{7.5f, -8.0f, 9.25f}));
    EXPECT_EQ(floats_at(start, 3), (std::vector<float>{-1.0f, 0.5f, 2.0f}));
    // A known value in the destination shows that an index past the count leaves it unwritten.
    put_floats(end, {3, 3, 3});
    slot(isct::slot::shape_get_segment_points, {s, 2, end, start});
    EXPECT_EQ(floats_at(end, 3), (std::vector<float>{3, 3, 3}));
}

// Finding answers a place counted from one, and a missing code answers the count. With 7 and 9 on
// the list, 9 answers 2 and the missing 8 answers 2 as well, so the number alone doesn't tell them
// apart.
TEST_F(ShapeAccessors, PassCodesAreFoundCountedFromOneAndOnlyGrow) {
    EXPECT_EQ(v0(isct::slot::find_pass_code, {8}), 0u) << "an empty list answers its count";
    slot(isct::slot::add_pass_code, {7});
    slot(isct::slot::add_pass_code, {9});
    slot(isct::slot::add_pass_code, {7});
    EXPECT_EQ(v0(isct::slot::get_pass_code_count, {}), 2u);
    EXPECT_EQ(v0(isct::slot::find_pass_code, {9}), 2u);
    EXPECT_EQ(v0(isct::slot::find_pass_code, {7}), 1u);
    EXPECT_EQ(v0(isct::slot::find_pass_code, {8}), 2u);
    // Reading a code counts from zero, unlike finding one: index 1 is the 9 found at place 2.
    // Indices outside the list, negative ones included, give 0.
    EXPECT_EQ(v0(isct::slot::get_pass_code, {1}), 9u);
    EXPECT_EQ(v0(isct::slot::get_pass_code, {2}), 0u);
    EXPECT_EQ(v0(isct::slot::get_pass_code, {3}), 0u);
    EXPECT_EQ(v0(isct::slot::get_pass_code, {0xFFFFFFFFu}), 0u);
    // Two codes are already there, so these four make six attempts and 14 is the one refused. The
    // touched count is checked for a write that ran past the list.
    for (const uint32_t code : {11u, 12u, 13u, 14u}) {
        slot(isct::slot::add_pass_code, {code});
    }
    EXPECT_EQ(v0(isct::slot::get_pass_code_count, {}), isct::pass_code_capacity);
    EXPECT_EQ(cells().u16(state::touched_count), 0) << "the sixth code is refused";
}

TEST_F(ShapeAccessors, TouchedListThresholdExclusionsAndMask) {
    // The count is 2 but three entries are filled, so that reading at index 2, equal to the count,
    // returns recognisable values.
    cells().set_u16(state::touched_count, 2);
    for (uint32_t k = 0; k < 3; ++k) {
        cells().set_u32(state::touched_ids + 4 * k, 100 + k);
        cells().set_f32(state::touched_t + 4 * k, 0.25f * static_cast<float>(k));
    }
    EXPECT_EQ(v0(isct::slot::get_touched_count, {}), 2u);
    const uint32_t id = alloc(4), t = alloc(4);
    struct Case {
        uint32_t index;
        uint32_t result;
        uint32_t id;
        float t;
    };
    // The order of the cases matters: index 3 is refused and leaves the outputs alone, so it
    // expects the 102 and 0.5 of the case before it. 0x10000 is cut to 16 bits and reads entry 0.
    const Case cases[] = {{1, 1, 101, 0.25f}, {2, 1, 102, 0.5f}, {3, 0, 102, 0.5f}, {0x10000, 1, 100, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(v0(isct::slot::get_touched, {c.index, id, t}), c.result) << c.index;
        EXPECT_EQ(ram.read_u32(id), c.id) << c.index;
        EXPECT_EQ(float_at(t), c.t) << c.index;
    }

    // Until it is set, the threshold is the value in the module's image data.
    EXPECT_EQ(slot(isct::slot::get_pass_threshold).f0, image_float(state::pass_threshold));
    // Here the float is the first argument, so it is passed as a single and not as a word of bits.
    caller().single(-0.75f).call_export(block_, isct::slot::set_pass_threshold);
    EXPECT_EQ(slot(isct::slot::get_pass_threshold).f0, -0.75f);

    const uint32_t list = alloc(8);
    // The count keeps its low 16 bits, so 0x30002 becomes 2. The list is kept by address and not
    // copied.
    slot(isct::slot::set_dobj_exclusions, {0x30002, list});
    EXPECT_EQ(cells().s32(state::exclusion_count), 2);
    EXPECT_EQ(cells().u32(state::exclusions), list);

    const uint32_t c = new_collider();
    // Only the low byte of 0x10F is stored, giving 0x0F; the byte after it must stay 0, as a wider
    // write would reach it.
    slot(isct::slot::collider_set_mask, {c, 0x10F});
    EXPECT_EQ(record(c).u8(isct::collider::test_mask), 0x0F);
    EXPECT_EQ(record(c).u8(isct::collider::test_mask + 1), 0) << "one byte";
    EXPECT_EQ(v0(isct::slot::collider_get_mask, {c}), 0x0Fu);
}

} // namespace
} // namespace shape_accessors_test
} // namespace engine_test
