// The gather of everything a segment crosses, from TERR's triangle and placement queries
// and DOBJ's segment query (spies answering from tables of their own, as the providers
// answer from the query buffer), into the module's buffers; and the local-mode switch
// with the parameter set each call fills.
#include <gtest/gtest.h>

#include "collision_world.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {
namespace contact_gathering_test {
namespace {

namespace state = isct::state;
namespace terr = game::engine::terrain;
using game::kit::Arguments;

/// A provider's answer: its tables in guest RAM and the count it reports.
struct Provider {
    // May be negative, to imitate a provider that reports less than nothing.
    int32_t count = 0;
    // Guest addresses of the tables, handed to the module through its out pointers.
    uint32_t ids = 0, ts = 0, normals = 0;
};

// Fixture whose spies play TERR and DOBJ. A test fills the three providers, calls gather() and
// compares the module's own buffers, while the spies record terrain ids, the segment DOBJ saw and
// the object flags at query time.
class ContactGathering : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        // The triangle query has no out pointer for normals, so 0 is passed on. The module has to
        // ask for a triangle's normal separately through the surface_normal slot.
        spy_behaviours()[{four_cc("TERR"), terr::slot::query_segment_pieces}] = [this](uint8_t* rdram,
                                                                                      trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // The three TERR spies share this log, so its length also shows how many TERR calls
            // were made.
            terrain_ids.push_back(args.word(0));
            answer(rdram, ctx, triangles, args.word(7), args.word(8), 0);
        };
        // Unlike the triangle query, this one has a third out pointer at word 9, through which the
        // placements' normals are given.
        spy_behaviours()[{four_cc("TERR"), terr::slot::query_segment_placements}] = [this](uint8_t* rdram,
                                                                                          trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            terrain_ids.push_back(args.word(0));
            answer(rdram, ctx, placements, args.word(7), args.word(8), args.word(9));
        };
        spy_behaviours()[{four_cc("TERR"), terr::slot::surface_normal}] = [this](uint8_t* rdram,
                                                                                trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            terrain_ids.push_back(args.word(0));
            // The triangle's id becomes the x component, so a normal found in the buffer tells
            // which triangle was asked for: id 100 gives (100, 0, 1).
            const float id = static_cast<float>(args.word(1));
            game::kit::guest_put_f32(rdram, args.word(2), id);
            game::kit::guest_put_f32(rdram, args.word(2) + 4, 0.0f);
            game::kit::guest_put_f32(rdram, args.word(2) + 8, 1.0f);
        };
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::collide_segment}] = [this](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // No terrain id comes first here, so the first two coordinates are in float registers
            // and the other four are raw bits in words 2 to 5. The out pointers follow at 6 to 8,
            // one place earlier than in the TERR queries.
            dobj_segment = {args.single(0), args.single(1), std::bit_cast<float>(args.word(2)),
                            std::bit_cast<float>(args.word(3)), std::bit_cast<float>(args.word(4)),
                            std::bit_cast<float>(args.word(5))};
            // Sampled inside the query, because the module puts the flags back before it returns.
            state_during_query = dobj_state;
            answer(rdram, ctx, objects, args.word(6), args.word(7), args.word(8));
        };
        // Reading and writing the flags share one variable, so a value the module sets is what it
        // reads next. The object number is not distinguished here; the test checks it from the
        // recorded call.
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_flags}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = dobj_state;
        };
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::set_flags}] = [this](uint8_t* rdram,
                                                                                trelic_context* ctx) {
            dobj_state = static_cast<uint8_t>(Arguments(rdram, ctx).word(1));
        };
        load_module();
        p_ = alloc(12);
        q_ = alloc(12);
        put_floats(p_, {1, 2, 3});
        put_floats(q_, {4, 5, -6});
        // Room for three pointers: ids, t values and normals.
        outs_ = alloc(12);
    }

    static void answer(uint8_t* rdram, trelic_context* ctx, const Provider& p, uint32_t ids, uint32_t ts,
                       uint32_t normals) {
        // The provider answers with addresses of its own tables, written through the caller's out
        // pointers, and returns the count in r2. A normals pointer of 0 means the query has none
        // to give.
        game::kit::guest_word(rdram, ids) = p.ids;
        game::kit::guest_word(rdram, ts) = p.ts;
        if (normals != 0) {
            game::kit::guest_word(rdram, normals) = p.normals;
        }
        ctx->r2 = static_cast<uint32_t>(p.count);
    }
    /// `count` entries with ids first, first + 1, ..., t = id / 1000 and normals (0, id, 0).
    Provider provider(int32_t count, uint32_t first) {
        Provider p;
        p.count = count;
        // A negative count is reported as it stands, but no entries are built for it.
        const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
        // The extra word keeps the allocation non-empty when there are no entries.
        p.ids = alloc(4 * n + 4);
        p.ts = alloc(4 * n + 4);
        p.normals = alloc(12 * n + 4);
        for (uint32_t k = 0; k < n; ++k) {
            ram.write_u32(p.ids + 4 * k, first + k);
            // Id 100 gets t = 0.1, so an id and its t can be checked against each other after the
            // copy.
            ram.write_u32(p.ts + 4 * k, bits(static_cast<float>(first + k) / 1000.0f));
            put_floats(p.normals + 12 * k, {0, static_cast<float>(first + k), 0});
        }
        return p;
    }
    // The 42 is the terrain id that the TERR spies must see. The result is read as signed.
    int32_t gather(uint32_t mask, uint32_t hidden, uint32_t ids_out, uint32_t t_out, uint32_t normals_out) {
        return static_cast<int32_t>(
            slot(isct::slot::gather_contacts, {p_, q_, mask, hidden, 42, ids_out, t_out, normals_out}).v0);
    }
    // These helpers read the module's buffers directly, so they work even when a test passes no
    // out pointers.
    uint32_t id_at(uint32_t k) { return cells().u32(state::result_ids + 4 * k); }
    float t_at(uint32_t k) { return cells().f32(state::result_t + 4 * k); }
    std::vector<float> normal_at(uint32_t k) { return floats_at(cells().field_address(state::result_normals + 12 * k), 3); }

    Provider triangles, placements, objects;
    std::vector<uint32_t> terrain_ids;
    std::vector<float> dobj_segment;
    uint8_t dobj_state = 0;
    uint8_t state_during_query = 0;
    uint32_t p_ = 0, q_ = 0, outs_ = 0;
};

TEST_F(ContactGathering, TrianglesThenPlacementsThenObjectsFillTheBuffersInOrder) {
    triangles = provider(2, 100);
    placements = provider(3, 200);
    objects = provider(2, 300);
    // Mask 0x09 brings in the 2 triangles and 3 placements but not the objects, although two
    // objects are on offer.
    EXPECT_EQ(gather(0x09, isct::no_dobj, outs_, outs_ + 4, outs_ + 8), 5);
    const uint32_t expected_ids[] = {100, 101, 200, 201, 202};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(id_at(k), expected_ids[k]) << k;
        EXPECT_EQ(t_at(k), static_cast<float>(expected_ids[k]) / 1000.0f) << k;
    }
    // The components are the triangle spy's (id, 0, 1), not the (0, id, 0) of the provider table,
    // so the value must have come from the surface_normal call.
    EXPECT_EQ(normal_at(0), (std::vector<float>{100, 0, 1})) << "a triangle's normal from TERR";
    EXPECT_EQ(normal_at(4), (std::vector<float>{0, 202, 0})) << "a placement's normal copied";
    // One triangle query, two normals and one placement query, all with the same terrain id.
    EXPECT_EQ(terrain_ids, (std::vector<uint32_t>{42, 42, 42, 42}));
    // The out words receive the addresses of the module's buffers; the entries themselves are not
    // copied out.
    EXPECT_EQ(ram.read_u32(outs_), cells().field_address(state::result_ids));
    EXPECT_EQ(ram.read_u32(outs_ + 4), cells().field_address(state::result_t));
    EXPECT_EQ(ram.read_u32(outs_ + 8), cells().field_address(state::result_normals));
    EXPECT_TRUE(calls_to(four_cc("DOBJ"), isct::dobj_slot::collide_segment).empty());

    // Adding bit 0x02 brings in the objects behind the five earlier entries, at 5 and 6. Only the
    // ids are asked for this time, and the count is still complete.
    EXPECT_EQ(gather(0x0B, isct::no_dobj, outs_, 0, 0), 7);
    EXPECT_EQ(dobj_segment, (std::vector<float>{1, 2, 3, 4, 5, -6}));
    EXPECT_EQ(id_at(5), 300u);
    EXPECT_EQ(id_at(6), 301u);
    EXPECT_TRUE(calls_to(four_cc("DOBJ"), isct::dobj_slot::get_flags).empty()) << "no object to hide";
}

TEST_F(ContactGathering, WithoutOutPointersOnlyTheCountIsAnswered) {
    triangles = provider(2, 100);
    placements = provider(1, 200);
    // Marks the first id and t, so any write to the buffers would be noticed.
    cells().set_u32(state::result_ids, 0xDEAD);
    cells().set_u32(state::result_t, 0xBEEF);
    // 2 triangles and 1 placement make 3. The object provider is left at its default count of 0.
    EXPECT_EQ(gather(0x0F, isct::no_dobj, 0, 0, 0), 3);
    EXPECT_EQ(id_at(0), 0xDEADu);
    EXPECT_EQ(cells().u32(state::result_t), 0xBEEFu);
    EXPECT_TRUE(calls_to(four_cc("TERR"), terr::slot::surface_normal).empty());
}

TEST_F(ContactGathering, TheHiddenObjectIsTakenOutForTheQueryAndRestored) {
    objects = provider(1, 300);
    struct Case {
        uint8_t state;
        uint8_t during;
        size_t writes;
    };
    // Hiding clears bit 0x01 and leaves the rest: 0x03 becomes 0x02 and 0x81 becomes 0x80. For
    // 0x02 the bit is already clear, so the only write is the one that restores the flags.
    const Case cases[] = {{0x03, 0x02, 2}, {0x02, 0x02, 1}, {0x81, 0x80, 2}};
    for (const Case& c : cases) {
        // Clears the record of earlier calls, so that the number of writes is counted per case.
        spy_calls().clear();
        dobj_state = c.state;
        EXPECT_EQ(gather(0x02, 17, outs_, 0, 0), 1);
        EXPECT_EQ(state_during_query, c.during) << int{c.state};
        EXPECT_EQ(dobj_state, c.state) << "written back whether or not it changed";
        EXPECT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::set_flags).size(), c.writes) << int{c.state};
        EXPECT_EQ(calls_to(four_cc("DOBJ"), isct::dobj_slot::get_flags).at(0).word(0), 17u);
    }
}

TEST_F(ContactGathering, TheBuffersAreNotOverrunAndACountBelowOneAddsNothing) {
    // 60 and 60 would make 120 entries, but the buffers end at 96. All triangles fit, and 36
    // placements follow, the last with id 2035.
    triangles = provider(60, 1000);
    placements = provider(60, 2000);
    // The -1 must not be added to the total, which would otherwise come out as 95.
    objects = provider(-1, 0);
    // The word directly behind the id buffer serves as a guard and is compared after the gather.
    const uint32_t after_ids = cells().field_address(state::result_ids + 4 * isct::result_capacity);
    ram.write_u32(after_ids, 0x5A5A5A5A);
    EXPECT_EQ(gather(0x0B, isct::no_dobj, outs_, outs_ + 4, 0), 96);
    EXPECT_EQ(id_at(59), 1059u);
    EXPECT_EQ(id_at(60), 2000u);
    EXPECT_EQ(id_at(95), 2035u);
    EXPECT_EQ(ram.read_u32(after_ids), 0x5A5A5A5Au);
}

TEST_F(ContactGathering, LocalModeTwoSwitchesBetweenTheSetsAndOthersAreStored) {
    // Confirms that loading leaves the cell as the image has it. The steps below depend on
    // starting from mode 1.
    EXPECT_EQ(cells().s32(state::local_mode), static_cast<int32_t>(image_word(isct::module.tag(), state::local_mode)));
    ASSERT_EQ(cells().s32(state::local_mode), 1);
    // Collects a parameter set as plain words. first and last are 16-bit fields, the two pointers
    // 32-bit.
    const auto set = [&](uint32_t cell) {
        const auto r = record(cells().field_address(cell));
        return std::vector<uint32_t>{r.u16(isct::dobj_set::first), r.u16(isct::dobj_set::last),
                                     r.u32(isct::dobj_set::records), r.u32(isct::dobj_set::words)};
    };
    // From mode 1 the switch goes to 2 and fills set 2. The first index is cut to 16 bits, so
    // 0x12345 is stored as 0x2345.
    slot(isct::slot::set_local_mode, {2, 0x12345, 7, 0x80100000u, 0x80200000u});
    EXPECT_EQ(cells().s32(state::local_mode), 2);
    EXPECT_EQ(set(state::dobj_set_2), (std::vector<uint32_t>{0x2345, 7, 0x80100000u, 0x80200000u}));
    EXPECT_EQ(set(state::dobj_set_1), (std::vector<uint32_t>{0, 0, 0, 0}));
    // The same request from mode 2 goes back to 1 and fills set 1, leaving set 2 for the check
    // further down. Here the last index 0x10002 is cut to 2.
    slot(isct::slot::set_local_mode, {2, 1, 0x10002, 0x80110000u, 0x80210000u});
    EXPECT_EQ(cells().s32(state::local_mode), 1);
    EXPECT_EQ(set(state::dobj_set_1), (std::vector<uint32_t>{1, 2, 0x80110000u, 0x80210000u}));
    // A mode other than 2 is stored as given, and the four parameters are ignored: both sets keep
    // their earlier values.
    slot(isct::slot::set_local_mode, {0, 9, 9, 9, 9});
    EXPECT_EQ(cells().s32(state::local_mode), 0);
    EXPECT_EQ(set(state::dobj_set_1), (std::vector<uint32_t>{1, 2, 0x80110000u, 0x80210000u}));
    EXPECT_EQ(set(state::dobj_set_2), (std::vector<uint32_t>{0x2345, 7, 0x80100000u, 0x80200000u}));
    // The current mode is 0 here, so this is the case of a switch from neither of the two modes.
    slot(isct::slot::set_local_mode, {2, 3, 4, 5, 6});
    EXPECT_EQ(cells().s32(state::local_mode), 1) << "from any mode but 1, the switch gives 1";
    slot(isct::slot::set_local_mode, {5, 3, 4, 5, 6});
    EXPECT_EQ(cells().s32(state::local_mode), 5);

    // The table's four words are stored in argument order, the count-like first word at offset 0
    // and the addresses behind it.
    slot(isct::slot::set_local_table, {3, 0x80300000u, 0x80310000u, 0x80320000u});
    const auto table = record(cells().field_address(state::local_table));
    EXPECT_EQ(table.u32(0), 3u);
    EXPECT_EQ(table.u32(4), 0x80300000u);
    EXPECT_EQ(table.u32(8), 0x80310000u);
    EXPECT_EQ(table.u32(12), 0x80320000u);
}

} // namespace
} // namespace contact_gathering_test
} // namespace engine_test
