// The terrain's part walks over a placed model: each part's matrix rebuilt on MODL's
// stack (the first part carrying the placement's reciprocal scales, the others
// inheriting them), hidden parts pushed or left out by their flags, the pops that
// follow the hierarchy's depths, the part index in the tag word's top byte, the point
// walk ending at the first part that holds the point, and walks bounded by the
// placement's matrices and the stack's depth.
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_memory.h"
#include "terrain_query_world.h"

namespace engine_test {
namespace terrain_part_tests_test {
namespace {

namespace terr = game::engine::terrain;
namespace tp = terr::terrain_placement;
namespace modl = game::engine::models::slot;

constexpr uint32_t model_type = four_cc("QZMD");
constexpr uint32_t placement_tag = 0x00ABC123;

/// Part k's own translation along X: 1 for the first part, 2^k for the others, so the
/// translation of a stacked product tells which parts it holds.
float part_step(uint32_t k) {
    return k == 0 ? 1.0f : std::ldexp(1.0f, static_cast<int>(k));
}

/// What one tested part saw: its index, the X translation and the X scale of the stack's top.
struct Seen {
    uint32_t part;
    float x;
    float scale_x;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{part " << s.part << ", x " << s.x << ", scale " << s.scale_x << "}";
}

class PartWalks : public TerrainQueryWorld {
protected:
    /// Loads model 0 with `parts` and a placement of it with one matrix per part (or `matrices` of them).
    uint32_t place(const std::vector<PartLayout>& parts, uint32_t disable_mask, int matrices = -1) {
        model_parts = {parts};
        models = {std::vector<uint8_t>(16, 0)};
        reinstall();
        acquire_terrain_module();
        model = acquire_asset(model_type, 0);
        const uint32_t count = matrices < 0 ? static_cast<uint32_t>(parts.size()) : static_cast<uint32_t>(matrices);
        const uint32_t placement = alloc(tp::bytes);
        const uint32_t fixed = alloc(64 * std::max<uint32_t>(count, 1));
        for (uint32_t k = 0; k < count; ++k) {
            const auto bytes = fixed_translation(part_step(k), 0.0f, 0.0f);
            for (uint32_t b = 0; b < 64; ++b) {
                game::kit::guest_put_u8(rdram(), fixed + 64 * k + b, bytes[b]);
            }
        }
        const game::kit::GuestRecord p = record(placement);
        p.set_u16(tp::model_id, 0);
        p.set_u16(tp::part_count, static_cast<uint16_t>(count));
        p.set_u32(tp::part_matrices, fixed);
        p.set_u32(tp::part_disable_mask, disable_mask);
        p.set_f32(tp::scale_xy, 2.0f);
        p.set_f32(tp::scale_z, 4.0f);
        ram.write_u32(query_cell(game::engine::query_buffer::state::tag_word), placement_tag);
        return placement;
    }

    int32_t walk_point(uint32_t placement, float x = 1.5f, float y = -2.5f, float z = 3.25f) {
        return static_cast<int32_t>(caller()
                                        .single(x)
                                        .single(y)
                                        .single(z)
                                        .word(placement)
                                        .call(terrain_image + terr::qzTerrTestPartsPoint_offset)
                                        .v0);
    }

    int32_t walk_segment(uint32_t placement) {
        return static_cast<int32_t>(caller()
                                        .single(1.0f)
                                        .single(2.0f)
                                        .single(3.0f)
                                        .single(-4.0f)
                                        .single(-5.0f)
                                        .single(-6.0f)
                                        .word(placement)
                                        .call(terrain_image + terr::qzTerrTestPartsSegment_offset)
                                        .v0);
    }

    std::vector<Seen> seen() const {
        std::vector<Seen> out;
        for (const PartTestCall& call : part_tests) {
            out.push_back({call.tag >> 24, call.top[12], call.top[0]});
        }
        return out;
    }

    uint32_t part_record(uint32_t k) { return ram.read_u32(ram.read_u32(model)) + 44 * k; }

    uint32_t model = 0;
};

TEST_F(PartWalks, TheHierarchyIsRebuiltOnTheStackWithTheFirstPartScaled) {
    const uint32_t placement = place({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}, 0);
    EXPECT_EQ(walk_point(placement), -1);
    // Part 2 sits on 1 on 0; part 3 is 0's second child; part 4 a second root, unscaled.
    EXPECT_EQ(seen(), (std::vector<Seen>{
                          {0, 0.5f, 0.5f}, {1, 1.5f, 0.5f}, {2, 3.5f, 0.5f}, {3, 4.5f, 0.5f}, {4, 16.0f, 1.0f}}));
    ASSERT_EQ(part_tests.size(), 5u);
    EXPECT_EQ(part_tests[0].top[10], 0.25f); // the Z row by 1 / scale_z
    EXPECT_EQ(part_tests[0].top[14], 0.0f);
    for (uint32_t k = 0; k < part_tests.size(); ++k) {
        const PartTestCall& call = part_tests[k];
        EXPECT_EQ(call.slot, modl::point_in_part);
        EXPECT_EQ(call.tag & 0xFFFFFFu, placement_tag) << k;
        EXPECT_EQ(call.part, part_record(k));
        EXPECT_EQ((std::array<float, 3>{call.values[0], call.values[1], call.values[2]}),
                  (std::array<float, 3>{1.5f, -2.5f, 3.25f}));
    }
    // After part 2 two pops, after part 3 two more, one at the end.
    EXPECT_EQ(pushes, 5u);
    EXPECT_EQ(pops, 5u);
    EXPECT_EQ(stack_index, -1);
    EXPECT_EQ(calls_to(four_cc("MODL"), modl::stack_reset).size(), 1u);
}

TEST_F(PartWalks, HiddenPartsArePushedOrLeftOutByTheirFlags) {
    struct Case {
        const char* name;
        uint32_t disable_mask;
        uint8_t flags[5];
        std::vector<Seen> expected;
        uint32_t pushes;
    };
    const std::vector<Case> cases = {
        {"all tested", 0, {}, {{0, 0.5f, 0.5f}, {1, 1.5f, 0.5f}, {2, 3.5f, 0.5f}, {3, 4.5f, 0.5f}, {4, 8.5f, 0.5f}}, 5},
        {"masked part pushed", 0x2, {}, {{0, 0.5f, 0.5f}, {2, 3.5f, 0.5f}, {3, 4.5f, 0.5f}, {4, 8.5f, 0.5f}}, 5},
        {"untested part pushed", 0, {0, 0x01}, {{0, 0.5f, 0.5f}, {2, 3.5f, 0.5f}, {3, 4.5f, 0.5f}, {4, 8.5f, 0.5f}}, 5},
        {"left-out flag alone does nothing",
         0,
         {0, 0, 0x02},
         {{0, 0.5f, 0.5f}, {1, 1.5f, 0.5f}, {2, 3.5f, 0.5f}, {3, 4.5f, 0.5f}, {4, 8.5f, 0.5f}},
         5},
        // Left out: no push and no pops for it, so part 2's pops reach below part 0.
        {"untested part left out",
         0,
         {0, 0x03},
         {{0, 0.5f, 0.5f}, {2, 2.5f, 0.5f}, {3, 8.0f, 1.0f}, {4, 16.0f, 1.0f}},
         4},
        {"masked part left out",
         0x4,
         {0, 0, 0x02},
         {{0, 0.5f, 0.5f}, {1, 1.5f, 0.5f}, {3, 5.5f, 0.5f}, {4, 9.5f, 0.5f}},
         4},
        // Without part 0 on the stack no part carries the placement's scales.
        {"first part left out", 0, {0x03}, {{1, 2.0f, 1.0f}, {2, 6.0f, 1.0f}, {3, 8.0f, 1.0f}, {4, 16.0f, 1.0f}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PartLayout> parts = {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0}};
        for (uint32_t k = 0; k < parts.size(); ++k) {
            parts[k].flags = c.flags[k];
        }
        TearDown();
        SetUp();
        const uint32_t placement = place(parts, c.disable_mask);
        EXPECT_EQ(walk_point(placement), -1);
        EXPECT_EQ(seen(), c.expected);
        EXPECT_EQ(pushes, c.pushes);
        EXPECT_EQ(pops, c.pushes);
        EXPECT_EQ(stack_index, -1);
    }
}

TEST_F(PartWalks, PartsBeyondThirtyTwoUseTheMaskBitModuloThirtyTwo) {
    const uint32_t placement = place(std::vector<PartLayout>(34), 0x2);
    walk_point(placement);
    std::vector<uint32_t> tested;
    for (const Seen& s : seen()) {
        tested.push_back(s.part);
    }
    std::vector<uint32_t> expected = {0};
    for (uint32_t k = 2; k < 33; ++k) {
        expected.push_back(k);
    }
    EXPECT_EQ(tested, expected);
    EXPECT_EQ(pops, 34u);
}

TEST_F(PartWalks, ThePointWalkStopsAtTheFirstPartHoldingThePoint) {
    const uint32_t placement = place({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}, 0);
    point_answer = [](const PartTestCall& call) { return call.tag >> 24 == 2 ? 0 : -1; };
    EXPECT_EQ(walk_point(placement), 0);
    EXPECT_EQ(seen().size(), 3u);
    EXPECT_EQ(pops, 0u); // the pushed matrices stay
    EXPECT_EQ(ram.read_u32(query_cell(game::engine::query_buffer::state::tag_word)), 0x02000000u | placement_tag);
}

TEST_F(PartWalks, TheSegmentWalkTestsEveryPartAndAnswersMinusOne) {
    const uint32_t placement = place({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}, 0);
    point_answer = [](const PartTestCall&) { return 0; }; // never asked
    EXPECT_EQ(walk_segment(placement), -1);
    ASSERT_EQ(part_tests.size(), 5u);
    for (uint32_t k = 0; k < part_tests.size(); ++k) {
        EXPECT_EQ(part_tests[k].slot, modl::collide_segment);
        EXPECT_EQ(part_tests[k].values, (std::array<float, 6>{1.0f, 2.0f, 3.0f, -4.0f, -5.0f, -6.0f}));
        EXPECT_EQ(part_tests[k].part, part_record(k));
        EXPECT_EQ(part_tests[k].model, model);
    }
    EXPECT_EQ(seen()[3], (Seen{3, 4.5f, 0.5f}));
    EXPECT_EQ(pops, 5u);
}

TEST_F(PartWalks, TheSphereWalkStopsBeforeAnyPartOnceTheBufferIsFull) {
    const uint32_t placement = place({{0, 0}, {1, 0}, {1, 0}, {0, 0}}, 0);
    // MODL's sphere test standing in: one result per part.
    const uint32_t count_word = query_cell(game::engine::query_buffer::state::count);
    sphere_action = [&](const PartTestCall&) { ram.write_u32(count_word, ram.read_u32(count_word) + 1); };
    const auto walk_sphere = [&] {
        caller().single(1.0f).single(2.0f).single(3.0f).single(0.75f).word(placement).call(
            terrain_image + terr::qzTerrTestPartsSphere_offset);
    };
    // QERY's capacity in the synthetic image is 7: from a count of 5 two parts get tested.
    ram.write_u32(count_word, 5);
    walk_sphere();
    ASSERT_EQ(part_tests.size(), 2u);
    EXPECT_EQ(ram.read_u32(count_word), 7u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(part_tests[k].slot, modl::collide_sphere);
        EXPECT_EQ((std::array<float, 4>{part_tests[k].values[0], part_tests[k].values[1], part_tests[k].values[2],
                                        part_tests[k].values[3]}),
                  (std::array<float, 4>{1.0f, 2.0f, 3.0f, 0.75f}));
        EXPECT_EQ(part_tests[k].part, part_record(k));
        EXPECT_EQ(part_tests[k].model, model);
    }
    EXPECT_EQ(seen()[1], (Seen{1, 1.5f, 0.5f}));
    EXPECT_EQ(stack_index, 0); // the walk left without its last pops

    // With room for all, every part is tested and the stack is left empty.
    part_tests.clear();
    ram.write_u32(count_word, 0);
    walk_sphere();
    EXPECT_EQ(part_tests.size(), 4u);
    EXPECT_EQ(stack_index, -1);
}

TEST_F(PartWalks, WalksStayWithinTheModelThePlacementAndTheStack) {
    struct Case {
        const char* name;
        std::vector<PartLayout> parts;
        int matrices; // -1: one per part
        uint32_t tested;
        uint32_t pushes;
    };
    const std::vector<Case> cases = {
        {"model without parts", {}, -1, 0, 0},
        {"fewer matrices than parts", {{0, 0}, {1, 0}, {1, 0}}, 2, 2, 2},
        // Pushed deeper than MODL's stack stores: counted, never tested.
        {"deeper than the stack",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         -1,
         static_cast<uint32_t>(game::engine::models::default_stack_depth),
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const uint32_t placement = place(c.parts, 0, c.matrices);
        EXPECT_EQ(walk_point(placement), -1);
        EXPECT_EQ(walk_segment(placement), -1);
        EXPECT_EQ(part_tests.size(), 2 * c.tested);
        EXPECT_EQ(pushes, 2 * c.pushes);
        EXPECT_EQ(pops, 2 * c.pushes);
        EXPECT_EQ(calls_to(four_cc("MODL"), modl::stack_reset).size(), 2u);
    }
    // A placement whose model is gone: the stack is reset and nothing is tested.
    TearDown();
    SetUp();
    const uint32_t placement = place({{0, 0}}, 0);
    release_asset(model_type, 0);
    EXPECT_EQ(walk_point(placement), -1);
    EXPECT_TRUE(part_tests.empty());
    EXPECT_EQ(pushes, 0u);
}

} // namespace
} // namespace terrain_part_tests_test
} // namespace engine_test
