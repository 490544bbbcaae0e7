// spla's splashes: the droplet table the entry builds, the sprites a spawn takes (and
// droplets without one), the droplets' ring, arc and fade over their lives, the ripple
// rings' cadence while the splash is young, its end at age 2, and the clear of all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <vector>

#include "car_effects_world.h"
#include "game/effects/splashes.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/math/float_matrices.h"
#include "game/world/ripples.h"

namespace engine_test {
namespace splashes_test {
namespace {

namespace spla = game::effects::splashes;
namespace fxfx = game::effects::sprite_effects;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace ripl_slot = game::world::ripples::slot;
namespace kit = game::kit;

// Checks splashes through the sprite, matrix and ripple calls that the module makes. A spawn takes
// a record with a matrix and up to ten sprites. Each update then works out the splash's age from
// the clock, moves and fades its droplets, and may drop a ripple ring. The fixture stands in for
// the sprite pool and keeps the last matrix sent to each sprite, so the tests compare positions
// against the expected curve. Time moves only where a test sets the clock.
constexpr float pi = 3.1415927f;

class Splashes : public CarEffectsWorld {
protected:
    void SetUp() override {
        CarEffectsWorld::SetUp();
        // The behaviours are put in place before the module is acquired, so calls made during its
        // load meet them as well.
        auto& b = spy_behaviours();
        b[{four_cc("FXFX"), fxfx::slot::find_free}] = [this](uint8_t*, trelic_context* ctx) {
            // Hands out 0, 1, 2 and so on while sprites are left, then 255 for none. The modulo
            // keeps a real sprite from getting the number 255. In a fresh test the first splash
            // therefore has sprite i for droplet i.
            kit::return_unsigned(ctx, free_sprites_ > 0 ? (--free_sprites_, next_sprite_++ % 250) : 255u);
        };
        b[{four_cc("FXFX"), fxfx::slot::set_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            auto& m = sprite_matrices_[a.word(0)];
            for (uint32_t k = 0; k < 16; ++k) {
                m[k] = kit::guest_f32(rdram, a.word(1) + 4 * k);
            }
        };
        // Copies for real, word by word from the second argument to the first, because a test
        // reads the splash's matrix back from its record.
        b[{four_cc("FMTX"), fmtx_slot::copy}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_word(rdram, a.word(0) + 4 * k) = kit::guest_word(rdram, a.word(1) + 4 * k);
            }
        };
        b[{four_cc("FMTX"), fmtx_slot::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = kit::Arguments(rdram, ctx).word(0);
            for (uint32_t k = 0; k < 16; ++k) {
                // The elements 0, 5, 10 and 15 form the diagonal of a 4 x 4 matrix.
                kit::guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
        };
        // Makes the spy keep the matrix passed to a ripple spawn along with the call, which the
        // ripple test reads as r.matrix.
        test::spies::matrix_argument_slots().insert({four_cc("ripl"), ripl_slot::spawn});
        spla_ = acquire(spla::tag);
        ASSERT_NE(spla_, 0u);
    }
    uint32_t spawn(float x, float y, float z, float size = 3.0f, uint32_t ripples = 1) {
        return call_slot(spla_, spla::slot::spawn, {matrix(placed(x, y, z)), bits(size), ripples}).v0;
    }
    void update_at(float clock) {
        set_clock(clock);
        call_slot(spla_, spla::slot::update);
    }
    kit::GuestRecord droplet(uint32_t i) {
        return spla::module.record(rdram(), spla::state::droplets + i * spla::droplet::bytes);
    }
    /// Key 7's values sent to a sprite, in order.
    std::vector<double> alpha_factors(uint32_t sprite) {
        std::vector<double> out;
        for (const SpyCall& c : calls(four_cc("FXFX"), fxfx::slot::set_params)) {
            if (c.word(0) == sprite && c.word(1) == static_cast<uint32_t>(fxfx::key::alpha_factor)) {
                // A double takes two argument words with the high half first.
                out.push_back(std::bit_cast<double>(uint64_t{c.word(2)} << 32 | c.word(3)));
            }
        }
        return out;
    }
    uint32_t spla_ = 0;
    uint32_t free_sprites_ = 1000;
    uint32_t next_sprite_ = 0;
    std::map<uint32_t, std::array<float, 16>> sprite_matrices_;
};

TEST_F(Splashes, TheEntryBuildsTheDropletTableAndLoadsTheRipples) {
    // The last column is the droplet's life. The other tests build on it: 1.75 for droplet 0, 1.0
    // for droplet 4 and 2.25 for droplet 9.
    const std::array<std::array<float, 4>, 10> expected = {{{1.125f, 1.125f, 1.125f, 1.75f},
                                                            {0.875f, 0.875f, 0.875f, 1.5f},
                                                            {0.875f, 0.875f, 0.375f, 1.25f},
                                                            {0.8125f, 0.6875f, 0.5f, 1.0625f},
                                                            {0.625f, 0.625f, 0.625f, 1.0f},
                                                            {0.5f, 0.5f, 1.0f, 2.0f},
                                                            {0.875f, 0.875f, 0.875f, 1.8125f},
                                                            {0.5f, 0.5f, 1.125f, 0.9375f},
                                                            {0.5f, 0.5f, 0.5f, 1.5f},
                                                            {1.375f, 1.375f, 1.375f, 2.25f}}};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ((std::array<float, 4>{droplet(i).f32(0), droplet(i).f32(4), droplet(i).f32(8), droplet(i).f32(12)}),
                  expected[i])
            << i;
    }
    const uint32_t ripples = ram.read_u32(spla::module_words::ripples);
    EXPECT_NE(ripples, 0u);
    const auto loads = [] { return std::count(spy_loads().begin(), spy_loads().end(), four_cc("ripl")); };
    EXPECT_EQ(loads(), 1);
    call(qzModuleRelease, {spla::tag});
    EXPECT_EQ(ram.read_u32(spla::module_words::ripples), ripples) << "the slot keeps its value";
    EXPECT_NE(call(qzModuleAcquire, {four_cc("ripl")}), 0u);
    // A second load happens only if nobody held the ripple module any more. Had the release kept
    // its hold, this acquire would have found it loaded and the count would still be 1.
    EXPECT_EQ(loads(), 2) << "the shutdown let the ripples go";
}

TEST_F(Splashes, ASpawnTakesASpritePerDropletAndFiveAreTheMost) {
    // Thirteen sprites serve the first splash's ten droplets and three of the second's, as sprites
    // 10, 11 and 12.
    free_sprites_ = 13;
    const uint32_t first = spawn(1, 2, 3, 2.0f);
    ASSERT_NE(first, 0u);
    const auto sizes = calls(four_cc("FXFX"), fxfx::slot::set_params);
    // Two parameter calls for each of the ten droplets, so calls 0 and 1 belong to droplet 0 and
    // call 3 is the second one of droplet 1.
    ASSERT_EQ(sizes.size(), 20u);
    const auto d = [](const SpyCall& c, int w) {
        return std::bit_cast<double>(uint64_t{c.word(static_cast<size_t>(w))} << 32 | c.word(static_cast<size_t>(w) + 1));
    };
    EXPECT_EQ(sizes[0].word(1), 1u);
    EXPECT_EQ(d(sizes[0], 2), 1.75) << "droplet 0's life";
    EXPECT_EQ(sizes[0].word(4), 3u);
    // The doubles start at word 6 and not at word 5 because a double is aligned to an even word.
    // The size 2 gives 0.3125 x 2 = 0.625 for the first two values, and the 0 in word 12 ends the
    // list of keys.
    EXPECT_EQ((std::array<double, 3>{d(sizes[0], 6), d(sizes[0], 8), d(sizes[0], 10)}),
              (std::array<double, 3>{0.3125 * 2.0, 0.3125 * 2.0, 2.0}));
    EXPECT_EQ(sizes[0].word(12), 0u);
    EXPECT_EQ((std::array<uint32_t, 3>{sizes[1].word(1), sizes[1].word(2), sizes[1].word(3)}),
              (std::array<uint32_t, 3>{8, spla::even_texture, 0}));
    EXPECT_EQ(sizes[3].word(2), spla::odd_texture);
    EXPECT_EQ(calls(four_cc("FXFX"), fxfx::slot::init_slot).at(0).word(1), 7u);
    EXPECT_EQ(matrix_at(first), placed(1, 2, 3));

    const uint32_t second = spawn(0, 0, 0);
    EXPECT_EQ(record(second).u32(spla::splash::sprites + 2 * 4), 12u);
    EXPECT_EQ(record(second).u32(spla::splash::sprites + 3 * 4), 255u) << "no free sprite: none for the splash";
    // Sprites are set up for 10 + 3 droplets. The number 255 must not reach the setup as if it
    // were a sprite.
    EXPECT_EQ(calls(four_cc("FXFX"), fxfx::slot::init_slot).size(), 13u);
    // Splashes without a single sprite still count as alive, so these three fill the five records.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(spawn(0, 0, 0), 0u);
    }
    const size_t finds = calls(four_cc("FXFX"), fxfx::slot::find_free).size();
    EXPECT_EQ(spawn(0, 0, 0), 0u) << "a sixth while five are alive";
    EXPECT_EQ(calls(four_cc("FXFX"), fxfx::slot::find_free).size(), finds) << "and it starts nothing";
}

TEST_F(Splashes, DropletsRingOutwardOnAnArcAndFade) {
    set_clock(4.0f);
    const uint32_t s = spawn(10, 20, 30, 2.0f, 0);
    update_at(4.0f);
    for (uint32_t i = 0; i < 10; ++i) {
        // Droplet i owns sprite i here, as this is the first splash of the test.
        EXPECT_EQ(sprite_matrices_[i], placed(10, 20, 30)) << "at age 0 every droplet is at the centre";
        EXPECT_EQ(alpha_factors(i), std::vector<double>{1.0});
    }
    // Droplet 4 lives 1.0: at age 1 it is at its full reach, faded out (MATH's sine is near, not exact).
    update_at(5.0f);
    // The ten droplets stand evenly on a circle, so droplet 4 is at 4/10 of a turn, or 144
    // degrees. Its place at full reach is about x = 10.73, y = 18.99 and z = 31.25, with sine for
    // x and cosine for y.
    const float a = 2.0f * pi * (4.0f / 10.0f);
    const auto m = sprite_matrices_[4];
    EXPECT_NEAR(m[12], 10.0f + 2.0f * (0.625f * std::sin(a) * 1.0f), 1e-3f);
    EXPECT_NEAR(m[13], 20.0f + 2.0f * (0.625f * std::cos(a) * 1.0f), 1e-3f);
    EXPECT_NEAR(m[14], 30.0f + 2.0f * 0.625f, 1e-3f) << "the top of the arc at sin(pi/2)";
    EXPECT_EQ(alpha_factors(4).back(), 0.0);
    // Droplet 0 (life 1.75) at age 1: t = 4/7, faded as t squared.
    const float t = 1.0f / 1.75f;
    // t squared is 16/49, so the factor is about 0.673.
    EXPECT_NEAR(alpha_factors(0).back(), 1.0 - static_cast<double>(t * t), 1e-6);
    update_at(5.25f);
    // Droplet 4 got its factor at the ages 0 and 1 and nothing at 1.25. Droplet 5 lives 2.0 and
    // has received one at each of the three ages.
    EXPECT_EQ(alpha_factors(4).size(), 2u) << "past its life the droplet is left alone";
    EXPECT_EQ(alpha_factors(5).size(), 3u);
    EXPECT_EQ(record(s).s32(spla::splash::active), 1);
    update_at(6.0f);
    EXPECT_EQ(record(s).s32(spla::splash::active), 0) << "freed at age 2 though droplet 9 lives 2.25";
    // At age 2 the droplets are moved first and the splash is freed after that, which gives
    // droplet 9 its fourth value. The update at 6.1 then finds no live splash.
    EXPECT_EQ(alpha_factors(9).size(), 4u) << "the last update still moves it";
    update_at(6.1f);
    EXPECT_EQ(alpha_factors(9).size(), 4u);
    EXPECT_TRUE(calls(four_cc("ripl"), ripl_slot::spawn).empty()) << "no rings without the flag";
}

TEST_F(Splashes, RipplesFallAtMostOncePerGapWhileTheSplashIsYoung) {
    set_clock(1.0f);
    spawn(10, 20, 30, 4.0f, 1);
    // The image's gap is 0.1875.
    for (const float clock : {1.1f, 1.1875f, 1.2f, 1.3f, 1.4f, 1.5f, 2.9f, 3.0f, 3.2f}) {
        update_at(clock);
    }
    const auto rings = calls(four_cc("ripl"), ripl_slot::spawn);
    ASSERT_EQ(rings.size(), 3u) << "at 1.2, 1.4 and 2.9";
    for (const SpyCall& r : rings) {
        EXPECT_LE(std::fabs(r.matrix[12] - 10.0f), 2.0f);
        EXPECT_LE(std::fabs(r.matrix[13] - 20.0f), 2.0f);
        // The ring lies 1 above the splash's z of 30. Its size is random from 1.25 up to, but not
        // including, 2 times the splash's 4, so from 5 to below 8.
        EXPECT_EQ(r.matrix[14], 31.0f);
        EXPECT_GE(r.single_word(1), 4.0f * 1.25f);
        EXPECT_LT(r.single_word(1), 4.0f * 2.0f);
    }
    EXPECT_NE(rings[0].matrix[12], rings[1].matrix[12]) << "at random spots";
}

TEST_F(Splashes, ClearAllEndsEverySplashAndFreesItsSprites) {
    // The first splash takes ten sprites and the second five, which leaves five droplets holding
    // 255.
    free_sprites_ = 15;
    const uint32_t a = spawn(0, 0, 0);
    const uint32_t b = spawn(0, 0, 0);
    call_slot(spla_, spla::slot::clear_all);
    EXPECT_EQ(record(a).s32(spla::splash::active), 0);
    EXPECT_EQ(record(b).s32(spla::splash::active), 0);
    std::vector<uint32_t> freed;
    for (const SpyCall& c : calls(four_cc("FXFX"), fxfx::slot::set_params)) {
        // The spawns sent parameters through the same slot, so the calls are told apart by their
        // key.
        if (c.word(1) == static_cast<uint32_t>(fxfx::key::active)) {
            EXPECT_EQ(c.word(2), 0u);
            freed.push_back(c.word(0));
        }
    }
    EXPECT_EQ(freed.size(), 15u) << "the droplets without a sprite free nothing";
}

} // namespace
} // namespace splashes_test
} // namespace engine_test
