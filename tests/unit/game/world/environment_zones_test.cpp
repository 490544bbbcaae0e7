// envm's registries: the volume values and kinds answered for the first volume (the one
// added last) holding the view or car, the atmosphere zones' sphere and side rule, the
// ten transitions with their counts, and the blend of the first two a view's probe
// crosses (shares from the program's misc).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/world/environment_zones.h"
#include "world_effects_world.h"

namespace engine_test {
namespace environment_zones_test {
namespace {

namespace envm = game::world::environment_zones;
namespace kit = game::kit;

// Holds the module and builds the records it reads. A test registers them through the add slots
// and then asks the find or blend slots, which work from the module's lists.
class EnvironmentZones : public WorldEffectsWorld {
protected:
    void SetUp() override {
        WorldEffectsWorld::SetUp();
        envm_ = acquire(envm::tag);
        ASSERT_NE(envm_, 0u);
    }
    uint32_t slot(uint32_t s, std::initializer_list<uint32_t> words = {}) { return call_slot(envm_, s, words).v0; }
    /// A gate record: centre, normal, radius, two-way flag.
    uint32_t gate(std::array<float, 3> centre, std::array<float, 3> normal, float radius, uint32_t two_way) {
        const uint32_t g = alloc(0x20);
        put_floats(g, {centre[0], centre[1], centre[2], normal[0], normal[1], normal[2], radius});
        ram.write_u32(g + envm::gate::two_way, two_way);
        return g;
    }
    /// An atmosphere record whose words are `first`, `first` + 1, ...
    uint32_t atmosphere(uint32_t first) {
        const uint32_t a = alloc(envm::atmosphere::bytes);
        // The words count up from the given number, so the first word of a copied atmosphere tells
        // which record it came from.
        for (uint32_t k = 0; k < 8; ++k) {
            ram.write_u32(a + 4 * k, first + k);
        }
        return a;
    }
    /// A transition: circle (cx, cy, r) in the first two axes, probe length, mode; the
    /// start values are 10, 20, ... and the end values 11, 22, ... field by field.
    uint32_t transition(float cx, float cy, float r, float probe, uint8_t mode) {
        const uint32_t t = alloc(0x5C);
        // The zero fill leaves the angle test off, so a transition passes it unless a test sets
        // it.
        ram.fill(t, 0x5C, 0);
        put_floats(t, {cx, cy, r});
        ram.write_u8(t + envm::transition::mode, mode);
        // After the probe length the values stand in pairs of start and end. The colour below is
        // laid out differently, with three starts followed by three ends, and the extra value is a
        // single one that does not move.
        put_floats(t + envm::transition::probe_length, {probe, 10, 11, 20, 22, 30, 33});
        put_floats(t + envm::transition::colour_start, {40, 50, 60, 44, 55, 66});
        put_floats(t + envm::transition::extra, {7.5f});
        return t;
    }
    uint32_t envm_ = 0;
};

TEST_F(EnvironmentZones, TheVolumeAddedLastWinsAndAMissLeavesTheOutputAlone) {
    // The volumes are blank memory. They serve as names to match against holding_, whose entries
    // give a volume, the kind of query and the number of the view or car.
    const uint32_t older = alloc(16), newer = alloc(16), other = alloc(16);
    slot(envm::slot::add_volume_value, {older, bits(450.0f)});
    slot(envm::slot::add_volume_value, {newer, bits(500.0f)});
    const uint32_t out = alloc(4);
    // A mark in the output shows that a miss does not write to it, so a caller can leave its
    // default there.
    ram.write_u32(out, 0xDEADBEEF);
    EXPECT_EQ(slot(envm::slot::find_volume_value, {2, out}), 0u);
    EXPECT_EQ(ram.read_u32(out), 0xDEADBEEFu) << "untouched";
    holding_ = {{older, envm::query_kind::view_camera, 2}, {newer, envm::query_kind::view_camera, 2}};
    EXPECT_EQ(slot(envm::slot::find_volume_value, {2, out}), 1u);
    EXPECT_EQ(float_at(out), 500.0f) << "the last added wins";
    // The newer volume now holds just the car, so a query for the view passes over it and the
    // older value is found.
    holding_ = {{older, envm::query_kind::view_camera, 2}, {newer, envm::query_kind::car, 2}};
    EXPECT_EQ(slot(envm::slot::find_volume_value, {2, out}), 1u);
    EXPECT_EQ(float_at(out), 450.0f) << "a view asks the view's camera (kind 0) only";

    // Values and kinds are kept in separate lists, so the same volume can be in both. The 0x102 is
    // cut to its low byte, 2.
    slot(envm::slot::add_volume_kind, {older, 0x102});
    slot(envm::slot::add_volume_kind, {other, 3});
    holding_ = {{older, envm::query_kind::car, 1}, {other, envm::query_kind::view_camera, 1}};
    EXPECT_EQ(slot(envm::slot::find_volume_kind, {1}), 2u) << "the low byte, for the car (kind 2)";
    // Both volumes now hold car 1, and the one added later, with kind 3, answers. Car 0 is in
    // neither and gets 0.
    holding_.insert({other, envm::query_kind::car, 1});
    EXPECT_EQ(slot(envm::slot::find_volume_kind, {1}), 3u);
    EXPECT_EQ(slot(envm::slot::find_volume_kind, {0}), 0u);
}

TEST_F(EnvironmentZones, AZoneHoldsItsSphereAndPicksTheSideByItsPlane) {
    const uint32_t a = atmosphere(100), b = atmosphere(200);
    const uint32_t out = alloc(envm::atmosphere::bytes), id = alloc(4);
    struct Case {
        const char* what;
        std::array<float, 3> position;
        uint32_t two_way;
        uint32_t found;
        uint32_t first_word; // of the copied atmosphere
    };
    // The gate at (10, 0, 0), radius 5, its normal along +x; d = centre - position.
    const Case cases[] = {
        {"on the sphere counts as inside", {5, 0, 0}, 1, 1, 200},
        {"just outside", {4.99f, 0, 0}, 1, 0, 0},
        {"the far side of a two-way gate", {8, 0, 0}, 1, 1, 200},
        {"the far side of a one-way gate", {8, 0, 0}, 0, 1, 100},
        {"on the plane", {10, 3, 0}, 1, 1, 100},
        {"the near side", {12, 0, 0}, 1, 1, 100},
    };
    // Each case's gate lies apart from the others', so only its own holds the position.
    float apart = 0;
    // Zones cannot be taken out, so they pile up over the cases. With gates 1000 apart and radii
    // of 5, an earlier zone cannot answer for a later case.
    for (const Case& c : cases) {
        apart += 1000;
        // With d = centre - position, a dot product with the normal above 0 is the far side: at x
        // = 8 it is 2, at x = 12 it is -2, and on the plane 0. The far side takes the second
        // atmosphere, 200, if the gate is two-way; otherwise the first, 100, is used on both
        // sides.
        slot(envm::slot::add_zone, {gate({10, apart, 0}, {1, 0, 0}, 5, c.two_way), a, b, 0x1207});
        ram.write_u32(out, 0);
        ram.write_u8(id, 0);
        const uint32_t p = vec3(c.position[0], c.position[1] + apart, c.position[2]);
        EXPECT_EQ(slot(envm::slot::find_zone, {p, out, id}), c.found) << c.what;
        EXPECT_EQ(ram.read_u32(out), c.first_word) << c.what;
        // The id 0x1207 is written as its low byte, 7. The output was cleared before the call, so
        // 0 shows that a miss wrote nothing.
        EXPECT_EQ(ram.read_u8(id), c.found != 0 ? 7u : 0u) << c.what;
    }
}

TEST_F(EnvironmentZones, TheFirstZoneOfTheListWins) {
    const uint32_t out = alloc(envm::atmosphere::bytes), id = alloc(4);
    slot(envm::slot::add_zone, {gate({0, 0, 0}, {0, 0, 1}, 50, 0), atmosphere(1), atmosphere(2), 1});
    slot(envm::slot::add_zone, {gate({5, 0, 0}, {0, 0, 1}, 10, 0), atmosphere(11), atmosphere(12), 2});
    // This zone is first in the list but its centre is 96 away, so the search has to go on past a
    // zone that does not hold the point.
    slot(envm::slot::add_zone, {gate({100, 0, 0}, {0, 0, 1}, 10, 0), atmosphere(21), atmosphere(22), 3});
    ASSERT_EQ(slot(envm::slot::find_zone, {vec3(4, 0, 0), out, id}), 1u);
    EXPECT_EQ(ram.read_u8(id), 2u) << "the latest zone that holds it, before the wider older one";
    EXPECT_EQ(ram.read_u32(out), 11u);
    // From -30 the second zone is 35 away with a radius of 10, and the oldest is 30 away with a
    // radius of 50, so the search runs down to the end of the list.
    ASSERT_EQ(slot(envm::slot::find_zone, {vec3(-30, 0, 0), out, id}), 1u);
    EXPECT_EQ(ram.read_u8(id), 1u);
}

TEST_F(EnvironmentZones, TheTableTakesTenTransitionsAndAnswersTheCountBefore) {
    const uint32_t t = transition(0, 0, 1, 1, 1);
    EXPECT_EQ(slot(envm::slot::add_transition, {0}), 0u) << "a null record is not stored";
    for (uint32_t k = 0; k < 10; ++k) {
        // The table stores addresses and does not read the records here, so ten different
        // addresses into one record are enough to tell the entries apart.
        EXPECT_EQ(slot(envm::slot::add_transition, {t + k}), k);
    }
    // The answer 10 is again the count before the call, but the table is full. A caller cannot
    // tell from this number alone whether its record was stored: 9 was, 10 was not.
    EXPECT_EQ(slot(envm::slot::add_transition, {t + 10}), 10u);
    const kit::GuestRecord s = envm::module.cells(rdram());
    EXPECT_EQ(s.s32(envm::state::transition_count), 10);
    // Byte 36 is the tenth entry, 9 x 4. It still holds the last address that fitted.
    EXPECT_EQ(s.u32(envm::state::transitions + 36), t + 9) << "the eleventh stored nothing";
}

TEST_F(EnvironmentZones, TransitionsBlendTheFirstTwoCrossedByTheirShares) {
    const uint32_t out = alloc(envm::atmosphere::bytes);
    const uint32_t position = vec3(0, 0, 0), direction = vec3(1, 0, 0);
    EXPECT_EQ(slot(envm::slot::blend_transitions, {position, direction, out}), 0u) << "no transitions";
    // The probe runs from (0, 0) to (4, 0): the first circle covers a quarter of it, the
    // second three quarters; one aside, and one after the two that is crossed too.
    const uint32_t missed = transition(0, 9, 1, 4, 5);
    const uint32_t quarter = transition(0.5f, 0, 0.5f, 4, 6);
    const uint32_t three_quarters = transition(2.5f, 0, 1.5f, 4, 0x85);
    const uint32_t third = transition(2, 0, 1, 4, 9);
    put_floats(third + envm::transition::extra, {1000.0f});
    // The missed circle is added first, so the search has to pass over it without counting it as
    // one of the two matches.
    for (const uint32_t t : {missed, quarter}) {
        slot(envm::slot::add_transition, {t});
    }
    ram.fill(out, envm::atmosphere::bytes, 0);
    ASSERT_EQ(slot(envm::slot::blend_transitions, {position, direction, out}), 1u);
    // One match: its values moved a quarter of the way to the end values.
    const std::vector<float> one = {41.0f, 51.25f, 61.5f, 20.5f, 10.25f, 30.75f, 7.5f};
    for (uint32_t f = 0; f < 7; ++f) {
        EXPECT_NEAR(float_at(out + 4 + 4 * f), one[f], 1e-4f) << "field " << f;
    }
    EXPECT_EQ(ram.read_u32(out), 6u) << "the mode byte as a whole word";

    slot(envm::slot::add_transition, {three_quarters});
    slot(envm::slot::add_transition, {third});
    ASSERT_EQ(slot(envm::slot::blend_transitions, {position, direction, out}), 1u);
    // With two matches each is first moved by its own share, then weighted by it. Field 0 gives
    // 0.25 x 41 + 0.75 x 43 = 42.5.
    const auto at = [](float start, float end, float t) { return start + t * (end - start); };
    const std::array<std::array<float, 2>, 7> ranges = {
        {{40, 44}, {50, 55}, {60, 66}, {20, 22}, {10, 11}, {30, 33}, {7.5f, 7.5f}}};
    // The third transition is crossed along half the probe, but two matches were found before it.
    // Its extra value of 1000 would stand out in the last field if it were mixed in.
    for (uint32_t f = 0; f < 7; ++f) {
        const float expected = 0.25f * at(ranges[f][0], ranges[f][1], 0.25f) +
                               0.75f * at(ranges[f][0], ranges[f][1], 0.75f);
        EXPECT_NEAR(float_at(out + 4 + 4 * f), expected, 1e-3f) << "field " << f;
    }
    // A mode above 0x7F shows that the byte is widened without its sign; otherwise the word would
    // read 0xFFFFFF85.
    EXPECT_EQ(ram.read_u32(out), 0x85u) << "the second match's mode";

    // An angle test the direction fails drops the record.
    ram.write_u8(quarter + envm::transition::angle_test, 1);
    // The direction (1, 0, 0) against the axis (-1, 0, 0) gives a dot product of -1, below the
    // limit of 0.5. The record was changed after it was added, and the blend sees it, so records
    // must stay valid and unchanged in memory for as long as they are in the table.
    put_floats(quarter + envm::transition::axis, {-1, 0, 0, 0.5f});
    ASSERT_EQ(slot(envm::slot::blend_transitions, {position, direction, out}), 1u);
    EXPECT_EQ(ram.read_u32(out), 9u) << "the two matches are now the second and third";
}

TEST_F(EnvironmentZones, AFullHeapRefusesTheNodeAndKeepsTheLists) {
    const uint32_t volume = alloc(16);
    // The add returns the address of the new node, which also becomes the head of the list. That
    // is why it can be compared with the state below.
    const uint32_t kept = slot(envm::slot::add_volume_value, {volume, bits(450.0f)});
    ASSERT_NE(kept, 0u);
    const uint32_t g = gate({0, 0, 0}, {1, 0, 0}, 1, 0);
    // The records are made before the heap is filled, so the adds fail on their own node and not
    // for lack of input.
    const uint32_t out = vec3(0, 0, 0);
    exhaust_heap();
    EXPECT_EQ(slot(envm::slot::add_volume_value, {volume, bits(500.0f)}), 0u);
    EXPECT_EQ(slot(envm::slot::add_zone, {g, 0, 0, 1}), 0u);
    EXPECT_EQ(slot(envm::slot::add_volume_kind, {volume, 2}), 0u);
    const kit::GuestRecord s = envm::module.cells(rdram());
    // A failed add must not touch the list head: the one node is still there and the two other
    // lists are still empty. The query at the end walks the list to show that it is whole.
    EXPECT_EQ(s.u32(envm::state::volume_values), kept);
    EXPECT_EQ(s.u32(envm::state::zones), 0u);
    EXPECT_EQ(s.u32(envm::state::volume_kinds), 0u);
    holding_ = {{volume, envm::query_kind::view_camera, 0}};
    EXPECT_EQ(slot(envm::slot::find_volume_value, {0, out}), 1u);
    EXPECT_EQ(float_at(out), 450.0f);
}

} // namespace
} // namespace environment_zones_test
} // namespace engine_test
