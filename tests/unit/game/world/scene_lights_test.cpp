// lght: a record's engine light and start values, the keyed setter (a point light passing
// its ambient over, unknown keys and negative groups), the three nearest point lights and
// their fall-off, the first zone that holds a car, and the environment's main light.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "scene_world.h"

namespace engine_test {
namespace scene_lights_test {
namespace {

namespace light_slot = game::engine::lights::slot;
using game::kit::GuestCall;

// Drives the light module through its exported slots and checks what it leaves in guest memory and
// what it sends to the engine lights. The fixture looks up the module's table and the scene record
// once; the tests then set records or add lights and zones, make the call under test and read the
// main and point records back. A record is 44 bytes: engine light number at +0, type at +2,
// direction at +4, ambient at +0x10, colour at +0x1C and a strength factor at +0x28. The spy log
// is shared, so it is cleared before calls are counted.
class Lights : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        lights_ = ram.read_u32(scen::module_words::scene_lights);
        // The record is reached through the light module's own pointer to the scene module, so the
        // tests read the same memory that the module writes.
        scene_ = game::kit::export_slot(rdram(), ram.read_u32(lght::module_words::scene), scen::slot::scene_record);
        ASSERT_NE(lights_, 0u);
        ASSERT_NE(scene_, 0u);
        spy_calls().clear();
    }
    uint32_t point_record(uint32_t c) { return scene_ + scen::scene_record::light_records + 44 * c; }
    uint32_t main_record() { return scene_ + scen::scene_record::light_data; }
    void init(uint32_t record, uint32_t type) { call_slot(lights_, lght::slot::init_light, {record, type}); }
    /// A point light on the x axis, `distance` from the origin, radius 10, colour (1, 0.5, 0.25).
    uint32_t add_point(float distance, uint32_t fixed = 0) {
        // The order is position, radius, colour, direction (0, 1, 0) and the fixed flag. The
        // result is the guest address of the new light, whose direction lies at +0x18.
        return caller()
            .single(distance)
            .single(0.0f)
            .single(0.0f)
            .single(10.0f)
            .single(1.0f)
            .single(0.5f)
            .single(0.25f)
            .single(0.0f)
            .single(1.0f)
            .single(0.0f)
            .word(fixed)
            .call_export(lights_, lght::slot::add_point_light)
            .v0;
    }
    uint32_t add_zone(uint32_t volume, float shade) {
        GuestCall call = caller();
        call.word(volume);
        // Nine rising values follow the volume: ambient, colour, then direction. With shade 0.1
        // the ambient starts at 0.10, the colour at 0.13 and the direction at 0.16, so a mixed-up
        // triple shows.
        for (int k = 0; k < 9; ++k) {
            call.single(shade + 0.01f * static_cast<float>(k));
        }
        return call.call_export(lights_, lght::slot::add_zone_light).v0;
    }
    std::array<float, 3> floats3(uint32_t address) {
        return {float_at(address), float_at(address + 4), float_at(address + 8)};
    }
    uint32_t origin() {
        const uint32_t v = zeroed(12);
        return v;
    }
    uint32_t lights_ = 0;
    uint32_t scene_ = 0;
};

TEST_F(Lights, AnInitialisedRecordHoldsItsEngineLightAndStartValuesAndSendsNothing) {
    const uint32_t r = zeroed(44);
    // Sevens fill the ten floats first, so the zeros and the -1 expected below must have been
    // written by the initialiser.
    put_floats(r + 4, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    init(r, 1);
    EXPECT_EQ(ram.read_u16(r), 5u);
    EXPECT_EQ(ram.read_u16(r + 2), 1u);
    EXPECT_EQ(floats_at(r + 4, 10), (std::vector<float>{0, 0, -1, 0, 0, 0, 0, 0, 0, 0}));
    // With the queue empty the spy answers -1, which the record keeps as 0xFFFF in its 16-bit
    // field; hence the signed cast in the check.
    engine_lights_.clear();
    init(r, 0);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(r)), -1) << "no engine light free";
    EXPECT_EQ(spy_calls().size(), 2u) << "only the two allocations";
}

TEST_F(Lights, TheSetterCopiesEachKeyAndAPointLightPassesItsAmbientOver) {
    const uint32_t r = zeroed(44);
    init(r, 1);
    spy_calls().clear();
    GuestCall call(rdram(), &ctx_, GuestCall::Prototype::variadic);
    // The list is record, group 3, then key and value pairs: 4 is ambient, 2 colour, 1 direction,
    // 3 the factor. Floats travel as doubles because C promotes them in a variadic call.
    call.word(r).word(3).word(4).double_precision(0.5).double_precision(0.5).double_precision(0.5);
    call.word(2).double_precision(0.25).double_precision(0.75).double_precision(1.0);
    call.word(1).double_precision(0.0).double_precision(1.0).double_precision(0.0);
    call.word(3).double_precision(0.625).word(9).word(1).double_precision(5.0);
    call.call_export(lights_, lght::slot::set_light);
    EXPECT_EQ(floats_at(r + 0x10, 3), (std::vector<float>{0, 0, 0})) << "a point light keeps no ambient";
    EXPECT_TRUE(calls(four_cc("LGHT"), light_slot::set_group_ambient).empty());
    EXPECT_EQ(floats_at(r + 0x1C, 3), (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(floats_at(r + 4, 3), (std::vector<float>{0, 1, 0})) << "key 9 ends the list before the last direction";
    EXPECT_EQ(float_at(r + 0x28), 0.625f);
    const auto colour = calls(four_cc("LGHT"), light_slot::set_slot_colour);
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].word(0), 5u);
    EXPECT_EQ(colour[0].word(1), 3u);
    // The colour reaches the engine as it was given, not multiplied by the factor 0.625.
    EXPECT_EQ(triple(colour[0], 2), (std::array<float, 3>{0.25f, 0.75f, 1.0f}));
    const auto direction = calls(four_cc("LGHT"), light_slot::set_slot_direction);
    ASSERT_EQ(direction.size(), 1u);
    // The fourth register is compared with itself, so only the light number, the group and the
    // direction's address are checked.
    EXPECT_EQ(direction[0].registers(), (std::array<uint32_t, 4>{5, 3, r + 4, direction[0].word(3)}));

    // A record of type 0 does send its ambient, addressed by group 2 rather than by the record's
    // light number. Key 0 closes the list.
    const uint32_t m = zeroed(44);
    init(m, 0);
    spy_calls().clear();
    GuestCall main_call(rdram(), &ctx_, GuestCall::Prototype::variadic);
    main_call.word(m).word(2).word(4).double_precision(0.1).double_precision(0.2).double_precision(0.3).word(0);
    main_call.call_export(lights_, lght::slot::set_light);
    const auto ambient = calls(four_cc("LGHT"), light_slot::set_group_ambient);
    ASSERT_EQ(ambient.size(), 1u);
    EXPECT_EQ(ambient[0].word(0), 2u) << "the ambient colour is the group's";
    EXPECT_EQ(triple(ambient[0], 1), (std::array<float, 3>{0.1f, 0.2f, 0.3f}));

    spy_calls().clear();
    GuestCall ignored(rdram(), &ctx_, GuestCall::Prototype::variadic);
    // Group -1 stops the setter before it reads the list: the factor stays at the initialiser's 0
    // instead of 9, and the engine gets no call.
    ignored.word(m).signed_word(-1).word(3).double_precision(9.0).word(0).call_export(lights_, lght::slot::set_light);
    EXPECT_EQ(float_at(m + 0x28), 0.0f) << "a negative group changes nothing";
    EXPECT_TRUE(spy_calls().empty());
}

struct NearestCase {
    const char* name;
    std::vector<float> distances; // in list order (the light added last first)
    std::vector<float> kept;      // per slot, the squared distance of its light; negative: empty
};

class NearestLights : public Lights, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestLights, TheSlotsHoldTheNearestLightsInRangeInListOrder) {
    const NearestCase& c = GetParam();
    // A new light becomes the head of the list, so adding from the back makes the list run in the
    // order that the case spells out.
    for (auto it = c.distances.rbegin(); it != c.distances.rend(); ++it) {
        add_point(*it);
    }
    call_slot(lights_, lght::slot::apply_point_lights, {origin(), 1});
    for (uint32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const uint32_t r = point_record(slot);
        const float d2 = c.kept[slot];
        // An unused slot goes dark: colour and factor are 0 and the direction returns to its start
        // value (0, 0, -1).
        if (d2 < 0) {
            EXPECT_EQ(floats_at(r + 4, 3), (std::vector<float>{0, 0, -1}));
            EXPECT_EQ(floats_at(r + 0x1C, 4), (std::vector<float>{0, 0, 0, 0}));
            continue;
        }
        // The fall-off is 1 - d²/r² with radius 10. At distance 3 that is 1 - 9/100 = 0.91, giving
        // the colour (0.91, 0.455, 0.2275); at distance 10 it is 0, yet the light still takes a
        // slot.
        const float f = 1.0f - d2 / 100.0f;
        EXPECT_EQ(float_at(r + 0x28), f);
        EXPECT_EQ(floats_at(r + 0x1C, 3), (std::vector<float>{1.0f * f, 0.5f * f, 0.25f * f}));
        EXPECT_EQ(floats_at(r + 4, 3), (std::vector<float>{1, 0, 0})) << "towards the light";
    }
}

// The first three lights in range fill the slots in turn, and a later one only displaces the
// farthest. For 4, 3, 2, 1 the squares 16, 9, 4 fill them and 1 takes the place of 16, leaving 1,
// 9, 4. In the first case 16 is beyond the farthest, 9, and is dropped.
INSTANTIATE_TEST_SUITE_P(Cases, NearestLights,
                         ::testing::Values(NearestCase{"FourthFartherDropped", {3, 2, 1, 4}, {9, 4, 1}},
                                           NearestCase{"FarthestReplaced", {4, 3, 2, 1}, {1, 9, 4}},
                                           NearestCase{"AtTheRadiusUsedDark", {10}, {100, -1, -1}},
                                           NearestCase{"OutOfRangeSkipped", {10.5f, 2}, {4, -1, -1}},
                                           NearestCase{"NoneInRange", {11, 12}, {-1, -1, -1}}),
                         [](const ::testing::TestParamInfo<NearestCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Lights, AFixedDirectionStaysAndAComputedOneIsWrittenBack) {
    // Seen from (0, -4, 0) this light lies along (-3, 4, 0), which would normalise to (-0.6, 0.8,
    // 0). The fixed flag keeps the given (0, 1, 0) instead.
    const uint32_t fixed = add_point(-3.0f, 1);
    const uint32_t turned = add_point(0.0f, 0);
    const uint32_t place = zeroed(12);
    put_floats(place, {0, -4, 0});
    call_slot(lights_, lght::slot::apply_point_lights, {place, 0});
    EXPECT_EQ(floats3(fixed + 0x18), (std::array<float, 3>{0, 1, 0})) << "given";
    EXPECT_EQ(floats3(turned + 0x18), (std::array<float, 3>{0, 1, 0})) << "from the car towards the light";
    // The light added last heads the list and so takes slot 0; its offset (0, 4, 0) divided by its
    // length 4 gives (0, 1, 0).
    EXPECT_EQ(floats_at(point_record(0) + 4, 3), (std::vector<float>{0, 1, 0}));
}

TEST_F(Lights, TheFirstZoneHoldingTheCarGivesTheMainLightElseTheEnvironment) {
    init(main_record(), 0);
    const uint32_t later = add_zone(0x80300000u, 0.5f);
    add_zone(0x80300100u, 0.1f); // head of the list
    // Both volumes hold the car, so only list order can decide between the zones. The environment
    // is still empty, and the getter spy would throw if it were asked for a key here.
    holding_volumes_ = {0x80300000u, 0x80300100u};
    spy_calls().clear();
    call_slot(lights_, lght::slot::apply_zone_light, {3, 0, 1});
    const auto queries = calls(four_cc("volt"), game::tracks::volume_tests::slot::query);
    ASSERT_EQ(queries.size(), 1u) << "the walk ends at the first zone holding the car";
    EXPECT_EQ((std::array<uint32_t, 3>{queries[0].word(0), queries[0].word(1), queries[0].word(2)}),
              (std::array<uint32_t, 3>{0x80300100u, 2, 3}));
    // Repeats the arithmetic of add_zone in the same float steps, so the exact comparison holds
    // without a tolerance.
    const auto shades = [](int first) {
        std::vector<float> v;
        for (int k = first; k < first + 3; ++k) {
            v.push_back(0.1f + 0.01f * static_cast<float>(k));
        }
        return v;
    };
    EXPECT_EQ(floats_at(main_record() + 0x10, 3), shades(0)) << "ambient";
    EXPECT_EQ(floats_at(main_record() + 0x1C, 3), shades(3)) << "colour";
    EXPECT_EQ(floats_at(main_record() + 4, 3), shades(6)) << "direction";
    EXPECT_EQ(float_at(main_record() + 0x28), 1.0f);
    static_cast<void>(later);

    // With no zone holding the car, the light comes from the environment: key 6 is the direction,
    // 8 the ambient and 9 the colour.
    holding_volumes_.clear();
    environment_ = {{6, {0.0f, 0.6f, 0.8f}}, {8, {0.2f, 0.2f, 0.2f}}, {9, {0.9f, 0.8f, 0.7f}}};
    call_slot(lights_, lght::slot::apply_zone_light, {3, 0, 1});
    EXPECT_EQ(floats_at(main_record() + 4, 3), (std::vector<float>{0.0f, 0.6f, 0.8f}));
    EXPECT_EQ(floats_at(main_record() + 0x10, 3), (std::vector<float>{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(floats_at(main_record() + 0x1C, 3), (std::vector<float>{0.9f, 0.8f, 0.7f}));
}

TEST_F(Lights, AResetGivesTheEnvironmentsMainLightAndDarkPointLights) {
    for (uint32_t c = 0; c < 3; ++c) {
        // The point records start out lit and turned away from their start direction, so the dark
        // values below can only come from the reset.
        put_floats(point_record(c) + 4, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1});
    }
    environment_ = {{6, {1.0f, 0.0f, 0.0f}}, {8, {0.3f, 0.3f, 0.3f}}, {9, {0.5f, 0.5f, 0.5f}}};
    call_slot(lights_, lght::slot::reset_lights, {0, 2});
    EXPECT_EQ(floats_at(main_record() + 4, 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(float_at(main_record() + 0x28), 1.0f);
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(floats_at(point_record(c) + 4, 3), (std::vector<float>{0, 0, -1}));
        EXPECT_EQ(floats_at(point_record(c) + 0x1C, 4), (std::vector<float>{0, 0, 0, 0}));
    }
}

} // namespace
} // namespace scene_lights_test
} // namespace engine_test
