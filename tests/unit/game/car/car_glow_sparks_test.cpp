// The car's short-lived effects: the glow's alpha over its three seconds and its colour,
// the glow object above the body part and the two emitters at the rear wheels (tried again
// while none is free, one on the centre line or both at height 0 when stretched, ended at
// three seconds), the particle effects started and tinted from the saved colours, and the
// sparks moved with the car, shrunk below speed 20 and freed when the spark module ends them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_glow_sparks_test {
namespace {

namespace contact = game::car::car::wheel_contact;
namespace upfx_key = game::car::car::upfx_key;

constexpr uint32_t body = 90, glow_object = 40;

/// The double a variadic call passed in two words from `first` on.
double double_at(const SpyCall& call, size_t first) {
    return std::bit_cast<double>((static_cast<uint64_t>(call.word(first)) << 32) | call.word(first + 1));
}

class CarGlowSparks : public CarWorld {
protected:
    void SetUp() override {
        CarWorld::SetUp();
        car_ = create_car(0, body, 0);
        ram.write_f32(cara::global_address(game::main_segment::game_globals::frame_time), 0.25f);
        spy_calls().clear();
    }
    void glow_frame() { routine(cara::cara_updateGlow_offset, {car_}); }
    /// The alpha and colour the glow's pre-draw gives the graphics manager.
    std::array<float, 4> glow_colour() {
        spy_calls().clear();
        routine(cara::cara_glowPreDraw_offset, {car_});
        const auto set = calls(four_cc("GMGR"), cara::gmgr_slot::set_prim_fill_color_f);
        EXPECT_EQ(set.size(), 1u);
        return set.empty() ? std::array<float, 4>{} : std::array{set[0].f12, set[0].f14, set[0].single_word(2), set[0].single_word(3)};
    }
    /// The emitter positions set this frame, by instance.
    std::vector<std::pair<uint32_t, std::array<double, 3>>> emitter_positions() {
        std::vector<std::pair<uint32_t, std::array<double, 3>>> out;
        for (const SpyCall& call : calls(four_cc("UPFX"), cara::upfx_slot::set_params)) {
            if (call.word(1) == upfx_key::position) {
                out.push_back({call.word(0), {double_at(call, 2), double_at(call, 4), double_at(call, 6)}});
            }
        }
        return out;
    }
    void rear_wheels_at(uint32_t contacts) {
        put_floats(contacts + 2 * contact::size + contact::position, {-0.85f, -1.25f, 0.25f});
        put_floats(contacts + 3 * contact::size + contact::position, {0.75f, -1.5f, 0.5f});
        set(car_, {11, contacts, 0});
    }

    uint32_t car_ = 0;
};

TEST_F(CarGlowSparks, TheGlowFadesInOverHalfASecondHoldsAndFadesOutByThreeSeconds) {
    const std::pair<float, float> cases[] = {{0.0f, 0.0f},  {0.25f, 0.25f}, {0.5f, 0.5f},  {1.5f, 0.5f},
                                             {2.5f, 0.5f},  {2.75f, 0.25f}, {3.0f, 0.0f},  {3.5f, 0.0f}};
    for (const auto& [t, alpha] : cases) {
        car(car_).set_f32(field::glow_time, t);
        EXPECT_FLOAT_EQ(glow_colour()[3], alpha) << t;
    }
}

TEST_F(CarGlowSparks, TheGlowTakesThePaintColourTheCyclingColourOrWhiteForACarWithoutColour) {
    // Colour 0 of the image is 0x14FF0300, scaled by 0.0037; the cycling one by 1/256.
    EXPECT_EQ(glow_colour(), (std::array{0.0037f * 0x14, 0.0037f * 0xFF, 0.0037f * 0x03, 0.0f}));
    car(car_).set_s32(field::cycle_colour, 200);
    car(car_).set_s32(field::cycle_colour + 4, 100);
    car(car_).set_s32(field::cycle_colour + 8, 50);
    ram.write_u8(cara::colour_cycle_option, 1);
    EXPECT_EQ(glow_colour(), (std::array{200.0f / 256, 100.0f / 256, 50.0f / 256, 0.0f}));
    ram.write_u32(game::tracks::track_module::race_kind, 2); // the plain look: the table's colour again
    car(car_).set_s32(field::colour_index, -1);
    EXPECT_EQ(glow_colour(), (std::array{0.0037f * 255, 0.0037f * 255, 0.0037f * 255, 0.0f}));
}

TEST_F(CarGlowSparks, TheGlowSitsAboveTheBodyPartAndItsEmittersFollowTheRearWheels) {
    const uint32_t contacts = alloc(4 * contact::size);
    rear_wheels_at(contacts);
    const uint32_t world = alloc(64);
    put_floats(world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
    set(car_, {15, world, 10, 1, 0});
    parts_[{body, 1}] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1}; // the body part 2 up
    spy_calls().clear();
    const int32_t first = next_instance_;
    glow_frame();
    EXPECT_EQ(car(car_).f32(field::glow_time), 0.25f);
    // Type 0's glow height 1.25 along the body part's y.
    const auto& glow = parts_.at({glow_object, 0});
    EXPECT_EQ(std::vector<float>(glow.begin() + 12, glow.end()), (std::vector<float>{10.0f, 1.25f, 2.0f, 1.0f}));
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::add_flags).back().registers()[0], glow_object);
    // Effect 12 twice at scale 1, placed at the wheels moved by the car, half a unit up.
    EXPECT_EQ(car(car_).s32(field::glow_emitter), first);
    EXPECT_EQ(car(car_).s32(field::glow_emitter + 4), first + 1);
    const auto placed = emitter_positions();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].first, static_cast<uint32_t>(first));
    EXPECT_EQ(placed[0].second, (std::array<double, 3>{10.0f - 0.85f, -1.25f, 0.25f + 0.5f}));
    EXPECT_EQ(placed[1].second, (std::array<double, 3>{10.75f, -1.5f, 1.0f}));

    // Hidden cars hide the glow; at three seconds it ends with its emitters.
    set(car_, {27, 0, 0});
    spy_calls().clear();
    glow_frame();
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::clear_flags).back().registers()[0], glow_object);
    EXPECT_TRUE(calls(four_cc("UPFX"), cara::upfx_slot::start).empty()) << "the emitters run on";
    car(car_).set_f32(field::glow_time, 3.25f);
    spy_calls().clear();
    glow_frame();
    EXPECT_EQ(car(car_).f32(field::glow_time), 3.0f);
    const auto stops = calls(four_cc("UPFX"), cara::upfx_slot::fade_out);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ((std::array{stops[0].word(0), stops[1].word(0)}), (std::array{static_cast<uint32_t>(first), static_cast<uint32_t>(first + 1)}));
    EXPECT_EQ(car(car_).s32(field::glow_emitter), -1);
    EXPECT_EQ(car(car_).s32(field::glow_emitter + 4), -1);
    glow_frame();
    EXPECT_EQ(calls(four_cc("UPFX"), cara::upfx_slot::fade_out).size(), 2u) << "no emitter left to end";
}

TEST_F(CarGlowSparks, AnEmitterThatCannotBeHadIsAskedForAgainAndStretchedBodiesMoveThem) {
    const uint32_t contacts = alloc(4 * contact::size);
    rear_wheels_at(contacts);
    set(car_, {10, 1, 0});
    free_instances_ = 0;
    glow_frame();
    EXPECT_EQ(car(car_).s32(field::glow_emitter), -1);
    EXPECT_TRUE(emitter_positions().empty());
    free_instances_ = 1; // stretched along x: one emitter, on the centre line
    cells().set_u8(cara_state::stretch_mode, 1);
    spy_calls().clear();
    glow_frame();
    EXPECT_EQ(calls(four_cc("UPFX"), cara::upfx_slot::start).size(), 1u);
    auto placed = emitter_positions();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].second, (std::array<double, 3>{0.0, -1.25f, 0.75f}));
    free_instances_ = 1; // along y: both, at y 0, and the glow at the body part's origin
    cells().set_u8(cara_state::stretch_mode, 2);
    spy_calls().clear();
    glow_frame();
    placed = emitter_positions();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].second, (std::array<double, 3>{-0.85f, 0.0, 0.75f}));
    EXPECT_EQ(placed[1].second, (std::array<double, 3>{0.75f, 0.0, 1.0f}));
    EXPECT_EQ(parts_.at({glow_object, 0})[13], 0.0f);
}

struct TintCase {
    uint8_t byte;
    std::array<float, 4> first, second;
};

TEST_F(CarGlowSparks, EffectsStartFromTheTableAndTheTintedOnesShiftTheirSavedColours) {
    // Effect 11's saved colours.
    put_floats(cell_address(cara_state::saved_colours), {0.875f, 0.5f, 0.125f, 0.3f, 0.125f, 0.75f, 1.0f, 0.7f});
    const TintCase cases[] = {
        {255, {1.0f, 0.75f, 0.375f, 1.0f}, {0.375f, 1.0f, 1.0f, 1.0f}},
        {0, {0.625f, 0.25f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.75f, 0.0f}},
    };
    const uint32_t rgba = alloc(4);
    for (const TintCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        ram.fill(rgba, 4, c.byte);
        spy_calls().clear();
        const auto instance = static_cast<int32_t>(routine(cara::cara_spawnEffect_offset, {11, bits(0.5f), rgba}).v0);
        EXPECT_GE(instance, 100);
        const auto sets = calls(four_cc("UPFX"), cara::upfx_slot::set_params);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ((std::array{sets[0].word(1), sets[0].word(2), sets[0].word(3), sets[0].word(4), sets[0].word(5)}),
                  (std::array<uint32_t, 5>{0x1015, 1, 0x1026, 1, 0x1007}));
        EXPECT_EQ(double_at(sets[0], 6), 0.5);
        EXPECT_EQ(sets[1].word(1), 0x1005u);
        EXPECT_EQ(sets[1].word(10), 0x4026u);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(static_cast<float>(double_at(sets[1], 2 + 2 * k)), c.first[k]) << k;
            EXPECT_FLOAT_EQ(static_cast<float>(double_at(sets[1], 12 + 2 * k)), c.second[k]) << k;
        }
        const auto table = calls(four_cc("UPFX"), cara::upfx_slot::set_trail_widths);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ((std::array{table[0].word(1), table[0].word(2)}),
                  (std::array<uint32_t, 2>{cell_address(cara_state::effect_table), 10}));
        ASSERT_EQ(calls(four_cc("UPFX"), cara::upfx_slot::restart).size(), 1u);
    }
    // Effect 12 keeps its colours and never reads the colour bytes (here at address 0).
    spy_calls().clear();
    EXPECT_GE(static_cast<int32_t>(routine(cara::cara_spawnEffect_offset, {12, bits(1.0f), 0}).v0), 100);
    EXPECT_EQ(calls(four_cc("UPFX"), cara::upfx_slot::set_params).size(), 1u);
    // A negative id asks for nothing; a refused instance is not started.
    spy_calls().clear();
    EXPECT_EQ(static_cast<int32_t>(routine(cara::cara_spawnEffect_offset, {0xFFFFFFFFu, bits(1.0f), 0}).v0), -1);
    EXPECT_TRUE(calls(four_cc("UPFX"), test::spies::any_slot).empty());
    free_instances_ = 0;
    EXPECT_EQ(static_cast<int32_t>(routine(cara::cara_spawnEffect_offset, {13, bits(1.0f), rgba}).v0), -1);
    EXPECT_TRUE(calls(four_cc("UPFX"), cara::upfx_slot::restart).empty());
}

TEST_F(CarGlowSparks, SparksStartInFreeSlotsMoveWithTheCarShrinkBelowTwentyAndAreFreedWhenEnded) {
    uint32_t next_spark = 0;
    std::vector<uint32_t> sparks;
    for (uint32_t k = 0; k < 5; ++k) {
        sparks.push_back(alloc(0x20));
        put_floats(sparks.back() + 8, {static_cast<float>(k), 2.0f, 3.0f});
    }
    spy_behaviours()[{four_cc("spar"), cara::spar_slot::start}] = [&](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, sparks[next_spark++]);
    };
    slot(cara::slot::add_spark, {car_, 0x51});
    EXPECT_TRUE(calls(four_cc("spar"), cara::spar_slot::start).empty()) << "sparks are off";
    set(car_, {4, 1, 0});
    for (uint32_t k = 0; k < 5; ++k) {
        slot(cara::slot::add_spark, {car_, 0x51 + k});
    }
    EXPECT_EQ(calls(four_cc("spar"), cara::spar_slot::start).size(), 4u) << "a fifth finds no slot";
    EXPECT_EQ(calls(four_cc("spar"), cara::spar_slot::start)[3].word(0), 0x54u);
    car(car_).set_u32(field::spark + 4, 0);
    car(car_).set_u32(field::spark + 12, 0);

    std::vector<std::array<float, 16>> moved;
    spy_behaviours()[{four_cc("spar"), cara::spar_slot::update}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const kit::Arguments a(rdram, ctx);
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = kit::guest_f32(rdram, a.word(1) + 4 * k);
        }
        moved.push_back(m);
        kit::return_unsigned(ctx, a.word(0) == sparks[2] ? 0u : 1u);
    };
    caller().word(car_).word(14).double_precision(10.0).word(0).call_export(module_, cara::slot::set);
    spy_calls().clear();
    routine(cara::cara_updateSparks_offset, {car_});
    ASSERT_EQ(moved.size(), 2u);
    // The first spark at speed 10 by 0.5, the next by that over 20 again, each at its place.
    EXPECT_EQ(moved[0][0], 0.5f);
    EXPECT_EQ(moved[0][10], 0.5f);
    EXPECT_EQ(moved[1][5], 0.025f);
    EXPECT_EQ(std::vector<float>(moved[1].begin() + 12, moved[1].end()), (std::vector<float>{2.0f, 2.0f, 3.0f, 1.0f}));
    // The spark of slot 2 ended: its slot is free and the car audio stops that slot's loop.
    EXPECT_EQ(car(car_).u32(field::spark + 8), 0u);
    EXPECT_EQ(car(car_).u32(field::spark), sparks[0]);
    const auto stops = calls(four_cc("caud"), cara::caud_slot::stop_player_loop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].word(0), 2u);
    // At speed 20 or more the sparks keep the upright matrix's size.
    moved.clear();
    caller().word(car_).word(14).double_precision(25.0).word(0).call_export(module_, cara::slot::set);
    routine(cara::cara_updateSparks_offset, {car_});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0][0], 1.0f);
}

} // namespace
} // namespace car_glow_sparks_test
} // namespace car_test
