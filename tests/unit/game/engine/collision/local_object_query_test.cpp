// Segments against the object tables handed to the module: box records answered by
// MODL's segment-box test (a spy that reports the crossings a case gives, and shows the
// segment it got in the box's frame), triangle records by ISCT's segment-triangle test,
// the display-object sets with their exclusions and DOBJ's state bit, and the signed
// axes of a record's matrix.
#include <gtest/gtest.h>

#include <map>

#include "collision_world.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {
namespace local_object_query_test {
namespace {

namespace state = isct::state;
namespace qr = isct::query_record;

/// What MODL's segment-box test answers.
struct BoxAnswer {
    // The result count for 1 and 2. The queries below expect no result for 0 or 3, although the
    // spy still fills in the t and face values.
    int32_t crossings = 0;
    float t[2] = {0, 0};
    // Signed axis codes, 1 to 3 with the sign giving the direction: 3 turns into the normal (0, 0,
    // 1) and -1 into (-1, 0, 0) when the matrix has no rotation.
    int16_t face[2] = {0, 0};
};

// Puts spies in place of the two foreign calls and lets the real queries run over records built in
// guest RAM. Tests set `box` and `dobj_states`, run a query, then read both the recorded calls and
// the module's result arrays.
class LocalObjectQuery : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        // The lambda reads `box` when it is called, so a test can change the answer between two
        // queries without installing the spy again.
        spy_behaviours()[{four_cc("MODL"), game::engine::models::slot::box_intersect_segment}] =
            [this](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                // The first two coordinates arrive as float arguments and the other four as raw
                // words, so those need a bit cast. Word 6 is the record, 7 and 8 are the t
                // outputs, 9 and 10 the face outputs.
                box_calls.push_back({args.single(0), args.single(1), std::bit_cast<float>(args.word(2)),
                                     std::bit_cast<float>(args.word(3)), std::bit_cast<float>(args.word(4)),
                                     std::bit_cast<float>(args.word(5))});
                box_records.push_back(args.word(6));
                for (uint32_t k = 0; k < 2; ++k) {
                    game::kit::guest_put_f32(rdram, args.word(7 + k), box.t[k]);
                    game::kit::guest_put_u16(rdram, args.word(9 + k), static_cast<uint16_t>(box.face[k]));
                }
                ctx->r2 = box.crossings;
            };
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_flags}] = [this](uint8_t* rdram,
                                                                                 trelic_context* ctx) {
            dobj_asked.push_back(game::kit::Arguments(rdram, ctx).word(0));
            // An address missing from the map gets state 0, which has the tested bit clear.
            ctx->r2 = dobj_states[game::kit::Arguments(rdram, ctx).word(0)];
        };
        load_module();
        b_ = alloc(12);
        a_ = alloc(12);
        outs_ = alloc(20);
    }

    /// A box record whose matrix moves world points by (-10, 0, 0) into its frame.
    uint32_t box_record(int32_t class_word) {
        const uint32_t r = alloc(qr::size);
        put_floats(r, {-1, -1, -1, 1, 1, 1});
        const std::vector<float> m = translation_matrix(-10, 0, 0);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(r + qr::matrix + 4 * k, bits(m[k]));
        }
        // Flags 0 sends the record to the box test; triangle_record writes 1 here.
        ram.write_u32(r + qr::flags, 0);
        ram.write_u32(r + qr::class_word, static_cast<uint32_t>(class_word));
        return r;
    }
    /// A triangle record in the plane z = 0 with the normal (0, 0, 1).
    uint32_t triangle_record(int32_t class_word, uint32_t into = 0) {
        // A nonzero `into` fills a slot of an existing table; 0 allocates a separate record.
        const uint32_t r = into != 0 ? into : alloc(qr::size);
        // Three corners, (0, 0, 0), (4, 0, 0) and (0, 4, 0), followed by the normal.
        put_floats(r, {0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1});
        ram.write_u32(r + qr::flags, 1);
        ram.write_u32(r + qr::class_word, static_cast<uint32_t>(class_word));
        return r;
    }
    void segment(std::initializer_list<float> b, std::initializer_list<float> a) {
        put_floats(b_, b);
        put_floats(a_, a);
    }
    /// Words in guest RAM.
    uint32_t words(const std::vector<int32_t>& values) {
        // The spare word keeps the allocation nonzero for an empty list.
        const uint32_t at = alloc(4 * static_cast<uint32_t>(values.size()) + 4);
        for (uint32_t k = 0; k < values.size(); ++k) {
            ram.write_u32(at + 4 * k, static_cast<uint32_t>(values[k]));
        }
        return at;
    }
    /// Records laid out one after another, as the tables hold them.
    uint32_t record_array(uint32_t count) { return alloc(qr::size * count); }

    int32_t local_query(int32_t mask) {
        return static_cast<int32_t>(slot(isct::slot::local_query, {static_cast<uint32_t>(mask), b_, a_, outs_,
                                                                   outs_ + 4, outs_ + 8, outs_ + 12, outs_ + 16})
                                        .v0);
    }
    int32_t dobj_query(int32_t start) {
        return static_cast<int32_t>(slot(isct::slot::local_dobj_query, {b_, a_, outs_, outs_ + 4, outs_ + 8,
                                                                        outs_ + 12, outs_ + 16,
                                                                        static_cast<uint32_t>(start)})
                                        .v0);
    }

    struct Result {
        int32_t id;
        float t;
        std::vector<float> normal;
        int32_t aux0;
        int32_t aux1;
        bool operator==(const Result&) const = default;
    };
    // Reads entry k from the module's five parallel arrays. Normals are 12 bytes apart, the other
    // values 4.
    Result result(uint32_t k) {
        const auto s = cells();
        return {s.s32(state::result_ids + 4 * k), s.f32(state::result_t + 4 * k),
                floats_at(s.field_address(state::result_normals + 12 * k), 3), s.s32(state::result_aux0 + 4 * k),
                s.s32(state::result_aux1 + 4 * k)};
    }

    BoxAnswer box;
    std::vector<std::vector<float>> box_calls;
    std::vector<uint32_t> box_records;
    std::map<uint32_t, uint32_t> dobj_states;
    std::vector<uint32_t> dobj_asked;
    uint32_t b_ = 0, a_ = 0, outs_ = 0;
};

TEST_F(LocalObjectQuery, ABoxCrossedThroughTwoFacesGivesTwoResultsInMODLsOrder) {
    const uint32_t records = record_array(2);
    triangle_record(0, records);
    const uint32_t box_at = box_record(0x2004);
    // box_record allocates its own record, so it is copied word by word into the second slot to
    // make the table contiguous.
    for (uint32_t k = 0; k < qr::size; k += 4) {
        ram.write_u32(records + qr::size + k, ram.read_u32(box_at + k));
    }
    // Ids and class words run parallel to the records. With mask 0x2, 0x1 & 0x2 is 0 and drops the
    // triangle, while 0x32 & 0x2 is 2 and keeps the box.
    slot(isct::slot::set_local_table, {2, records, words({77, 88}), words({0x1, 0x32})});
    segment({8, 0, 5}, {12, 0.5f, -5});
    box.crossings = 2;
    box.t[0] = 0.25f;
    box.t[1] = 0.75f;
    box.face[0] = 3;
    box.face[1] = -1;
    EXPECT_EQ(local_query(0x2), 2) << "the triangle's class word lacks the mask bit";
    ASSERT_EQ(box_calls.size(), 1u);
    EXPECT_EQ(box_calls[0], (std::vector<float>{-2, 0, 5, 2, 0.5f, -5})) << "the segment in the box's frame";
    EXPECT_EQ(box_records[0], records + qr::size);
    // aux0 is the table's class word with the kind of shape marked in it: 0x32 loses bit 0x10 for
    // a box and gives 0x22, whereas a triangle's 0x40 becomes 0x50 in the next test. aux1 is the
    // record's own class word.
    EXPECT_EQ(result(0), (Result{88, 0.25f, {0, 0, 1}, 0x22, 0x2004}));
    EXPECT_EQ(result(1), (Result{88, 0.75f, {-1, 0, 0}, 0x22, 0x2004}));
    EXPECT_EQ(ram.read_u32(outs_), cells().field_address(state::result_ids));
    EXPECT_EQ(ram.read_u32(outs_ + 4), cells().field_address(state::result_t));
    EXPECT_EQ(ram.read_u32(outs_ + 8), cells().field_address(state::result_normals));
    EXPECT_EQ(ram.read_u32(outs_ + 12), cells().field_address(state::result_aux0));
    EXPECT_EQ(ram.read_u32(outs_ + 16), cells().field_address(state::result_aux1));

    // Inside the box (3) or a miss (0): no result, and the outs keep what they held.
    for (const int32_t crossings : {0, 3}) {
        box.crossings = crossings;
        ram.write_u32(outs_, 0x5A5A5A5A);
        EXPECT_EQ(local_query(0x2), 0) << crossings;
        EXPECT_EQ(ram.read_u32(outs_), 0x5A5A5A5Au) << crossings;
    }
    box.crossings = 1;
    EXPECT_EQ(slot(isct::slot::local_query, {0x2, b_, a_, 0, 0, 0, 0, 0}).v0, 1u) << "null outs are passed over";
}

TEST_F(LocalObjectQuery, AOneSidedTriangleMetFromBehindGivesNothing) {
    struct Case {
        int32_t record_class;
        float from_z;
        float to_z;
        int32_t results;
    };
    const Case cases[] = {
        {0x80000, -1, 1, 0},  // moving along the normal: from behind
        {0x100000, -1, 1, 0},
        {0x80000, 1, -1, 1},  // against the normal: met from the front
        {0, -1, 1, 1},        // two-sided
        {0x80000, 2, 1, 0},   // no crossing at all
    };
    const uint32_t r = triangle_record(0);
    slot(isct::slot::set_local_table, {1, r, words({5}), words({0x40})});
    for (const Case& c : cases) {
        // The table refers to the record in guest RAM, so rewriting its class word is enough and
        // the table need not be set again.
        ram.write_u32(r + qr::class_word, static_cast<uint32_t>(c.record_class));
        // The point (1, 1) lies inside the triangle, and going from z = -1 to 1 meets the plane
        // halfway, at t = 0.5.
        segment({1, 1, c.from_z}, {1, 1, c.to_z});
        ASSERT_EQ(local_query(0x40), c.results) << std::hex << c.record_class << " " << c.from_z;
        if (c.results == 1) {
            EXPECT_EQ(result(0), (Result{5, 0.5f, {0, 0, 1}, 0x50, c.record_class}));
        }
    }
}

TEST_F(LocalObjectQuery, TheDisplayObjectSetsSkipExcludedDisabledAndEmptyEntries) {
    const uint32_t records = record_array(6);
    for (uint32_t k = 0; k < 6; ++k) {
        // Each class word equals the record's index, so aux1 tells which entry produced a result.
        triangle_record(static_cast<int32_t>(k), records + qr::size * k);
    }
    // Entries 1 to 5 of set 1: -1, excluded 0x30, disabled 0x40, and two that count.
    const uint32_t dobj_words = words({0x10, -1, 0x30, 0x1000040, 0x2000050, 0x60});
    // Only bit 0 enables an object: state 2 is rejected and state 3 accepted.
    dobj_states = {{0x10, 1}, {0x30, 1}, {0x40, 2}, {0x50, 3}, {0x60, 1}};
    slot(isct::slot::set_dobj_exclusions, {1, words({0x30})});
    // The range runs from 1 up to but not including 6, the low halfword of 0x10006.
    slot(isct::slot::set_local_mode, {1, 1, 0x10006, records, dobj_words});
    segment({1, 1, 1}, {1, 1, -1});
    // A start of -1 stores the first result at index 0.
    ASSERT_EQ(dobj_query(-1), 2);
    // Entries that are -1 or excluded are dropped before DOBJ is asked. It gets the word without
    // its top byte, 0x40 for 0x1000040, while the result id keeps the whole word.
    EXPECT_EQ(dobj_asked, (std::vector<uint32_t>{0x40, 0x50, 0x60}));
    EXPECT_EQ(result(0), (Result{0x2000050, 0.5f, {0, 0, 1}, 0x10, 4}));
    EXPECT_EQ(result(1), (Result{0x60, 0.5f, {0, 0, 1}, 0x10, 5}));

    // Set 2 appends after `start` results and leaves those before untouched.
    slot(isct::slot::set_local_mode, {2, 0, 1, records, dobj_words});
    ASSERT_EQ(cells().s32(state::local_mode), 2);
    for (uint32_t k = 0; k < 5; ++k) {
        cells().set_u32(state::result_ids + 4 * k, 900 + k);
    }
    // Clears the pointer left by the first query, so the last check proves that this one wrote it.
    ram.write_u32(outs_, 0);
    // The return value is the total including `start`, 5 + 1, not the number added.
    EXPECT_EQ(dobj_query(5), 6);
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(cells().u32(state::result_ids + 4 * k), 900 + k);
    }
    EXPECT_EQ(result(5), (Result{0x10, 0.5f, {0, 0, 1}, 0x10, 0}));
    // The outs point at the start of the arrays, not at the first appended result.
    EXPECT_EQ(ram.read_u32(outs_), cells().field_address(state::result_ids));
}

TEST_F(LocalObjectQuery, RecordAxisGivesASignedNormalisedColumn) {
    const uint32_t r = alloc(qr::size);
    // Columns: 0 = (2, 0, 0), 1 = (0, 0, 3), 2 = (0, -4, 0).
    const std::vector<float> m = {2, 0, 0, 0, 0, 0, -4, 0, 0, 3, 0, 0, 7, 7, 7, 1};
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(r + qr::matrix + 4 * k, bits(m[k]));
    }
    struct Case {
        int32_t axis;
        std::vector<float> out;
    };
    // Codes 0 and 4 select no column, so the vector already in `out` is normalised instead: (3, 4,
    // 0) has length 5 and gives (0.6, 0.8, 0).
    const Case cases[] = {
        {1, {1, 0, 0}},  {2, {0, 0, 1}}, {3, {0, -1, 0}}, {-1, {-1, 0, 0}},
        {-2, {0, 0, -1}}, {-3, {0, 1, 0}}, {0, {0.6f, 0.8f, 0}}, {4, {0.6f, 0.8f, 0}},
        {0x10001, {1, 0, 0}}, // the axis code is a halfword
    };
    const uint32_t out = alloc(12);
    for (const Case& c : cases) {
        // Refilled for each case because the call overwrites it.
        put_floats(out, {3, 4, 0});
        slot(isct::slot::record_axis, {r, static_cast<uint32_t>(c.axis), out});
        // Negating a column can leave -0, which still compares equal to 0 here.
        EXPECT_EQ(floats_at(out, 3), c.out) << c.axis;
    }
}

} // namespace
} // namespace local_object_query_test
} // namespace engine_test
