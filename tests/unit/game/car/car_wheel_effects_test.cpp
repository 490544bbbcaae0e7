// The wheel ground effects' decisions, a table of cases on one car: the trail each wheel
// keeps (skid mark, spray or none) from the surface's dust kind, the wheel value against
// the threshold, the car's state and the contact's no-effects half; the effect colour from
// the ground's; the surface particles of the rear wheels at low speed only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_wheel_effects_test {
namespace {

namespace contact = game::car::car::wheel_contact;

struct Case {
    std::string name;
    uint32_t surface;   // the synthetic table's dust kind is surface % 8 (18 is kind 0)
    float value;        // the wheel value (threshold 0.6875)
    int16_t state;
    uint16_t no_effects;
    uint8_t texel;      // the fourth texel byte TERR answers for dust kind 6
    const char* trail;  // "skid", "spray" or "none" on wheel 2
};

class WheelEffects : public CarWorld {
protected:
    void SetUp() override {
        CarWorld::SetUp();
        car_ = create_car(owner_ = alloc(0x70), 90, 0);
        ram.write_u32(owner_ + 0x64, 2);
        wheels_ = alloc(4 * contact::size);
        set(car_, {1, 1, 11, wheels_, 0});
        spy_behaviours()[{four_cc("TERR"), cara::terr_slot::surface_color}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            kit::guest_put_u8(rdram, a.word(2), 200);
            kit::guest_put_u8(rdram, a.word(3), 100);
            kit::guest_put_u8(rdram, a.word(4), 0);
        };
        spy_behaviours()[{four_cc("TERR"), cara::terr_slot::surface_texel_at}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::guest_put_u8(rdram, kit::Arguments(rdram, ctx).word(7), texel_);
        };
    }
    void wheels(uint32_t surface, float value, uint16_t no_effects) {
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t r = wheels_ + contact::size * w;
            ram.write_u16(r + contact::surface_id, static_cast<uint16_t>(surface));
            put_floats(r + contact::value, {value});
            put_floats(r + contact::scale, {1.25f});
            ram.write_u16(r + contact::no_effects, no_effects);
            ram.write_u32(r + contact::touches_terrain, 1);
        }
    }
    void frame() { slot(cara::slot::animate, {car_}); }

    uint32_t car_ = 0, owner_ = 0, wheels_ = 0;
    uint8_t texel_ = 255;
};

TEST_F(WheelEffects, EachWheelKeepsTheTrailItsGroundValueAndStateAskFor) {
    const std::vector<Case> cases = {
        {"hard ground slipping", 1, 0.25f, 1, 0, 255, "skid"},
        {"value at the threshold", 1, 0.6875f, 1, 0, 255, "none"},
        {"soft ground (kind 5) even at the threshold", 5, 0.6875f, 1, 0, 255, "spray"},
        {"textured ground, no texture", 6, 0.25f, 1, 0, 255, "skid"},
        {"textured ground, dark texel", 6, 0.25f, 1, 0, 13, "spray"},
        {"not in state 1", 1, 0.25f, 2, 0, 255, "none"},
        {"contact without effects", 1, 0.25f, 1, 1, 255, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(car_, {1, 0, 1, 1, 24, static_cast<uint32_t>(c.state), 0}); // every trail ended first
        engine_test::spy_calls().clear();
        texel_ = c.texel;
        wheels(c.surface, c.value, c.no_effects);
        frame();
        const uint32_t skid = ram.read_u32(car_ + field::skid_trail + 8);
        const uint32_t spray = ram.read_u32(car_ + field::spray_trail + 8);
        EXPECT_EQ(std::string(skid != 0 ? "skid" : spray != 0 ? "spray" : "none"), c.trail);
        EXPECT_EQ(calls(four_cc("skid"), cara::skid_slot::add_point).size(), skid != 0 ? 4u : 0u);
    }
}

TEST_F(WheelEffects, TheRearWheelsAloneRaiseTheSurfacesParticlesAtLowSpeed) {
    wheels(2, 0.25f, 0); // surface 2: dust kind 2, particle kind 2 (effect 10)
    set(car_, {14, 0x40000000u, 0, 0}); // speed 2.0
    frame();
    ASSERT_EQ(calls(four_cc("skid"), cara::skid_slot::add_point).size(), 4u);
    const auto creates = calls(four_cc("UPFX"), cara::upfx_slot::start);
    std::vector<uint32_t> effects;
    for (const SpyCall& c : creates) {
        effects.push_back(c.word(0));
    }
    // Effect 10 for each rear wheel, after the four of the load.
    ASSERT_EQ(effects.size(), 6u);
    EXPECT_EQ(effects[4], 10u);
    EXPECT_EQ(effects[5], 10u);
    EXPECT_NE(ram.read_u32(car_ + field::surface_effect + 8), 0xFFFFFFFFu);
    EXPECT_EQ(ram.read_u32(car_ + field::surface_effect), 0xFFFFFFFFu);
}

} // namespace
} // namespace car_wheel_effects_test
} // namespace car_test
