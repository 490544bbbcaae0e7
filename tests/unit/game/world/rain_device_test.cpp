// Rain drawn on lavapipe with the validation layer: a view's rain with thirty streak drops
// and ten drifting ones, just started, each where the spawn rule puts it (worked out here
// from the program's random numbers). The render state stands in with what it puts into
// the list for a rectangle: the selected texture's 4-bit texels (a plain white texture 64
// for the streaks, a plain grey texture 69 for the drifters) loaded as one block, and a
// texture rectangle of them. Every drop shows in its texture's shade where the rule put
// it, the background everywhere away from the drops, the view's upper half among it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/render_state.h"
#include "game/world/rain.h"
#include "world_effects_world.h"

namespace engine_test {
namespace rain_device_test {
namespace {

namespace rain = game::world::rain;
namespace stat_slot = game::engine::render_state::slot;
namespace c = test::first_picture::command;
namespace kit = game::kit;

constexpr uint32_t width = 64, height = 48;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t G_IM_FMT_I = 4, G_IM_SIZ_4b = 0, G_TX_CLAMP = 2, load_tile = 7, render_tile = 0;
constexpr uint32_t texels_side = 16;
/// The plain textures' 4-bit intensities, by id.
const std::map<uint32_t, uint32_t> intensity = {{rain::streak_texture, 15}, {rain::drift_texture, 8}};

/// The picture's 5-bit intensity of a texel: I4 widened to a byte, then to 5 bits.
constexpr uint16_t shown(uint32_t i) {
    const uint32_t five = ((i << 4) | i) >> 3;
    return static_cast<uint16_t>((five << 11) | (five << 6) | (five << 1));
}

/// Where the drawing of one drop lands: its rectangle in whole pixels.
struct Rect {
    int32_t x0, x1, y0, y1;
    uint32_t texture;
};

class RainOnDevice : public WorldEffectsWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        WorldEffectsWorld::SetUp();
        rectangle_ = {0, static_cast<int32_t>(width), 0, static_cast<int32_t>(height)};
        frame_ = alloc(0x100);
        records_ = alloc(0x100);
        list_ = alloc(0x2000);
        cursor_ = list_;
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        for (const auto& [id, shade] : intensity) {
            textures_[id] = plain_texture(shade);
        }
        auto& behave = spy_behaviours();
        behave[{four_cc("STAT"), stat_slot::set_texture_index}] = [this](uint8_t* rdram, trelic_context* ctx) {
            selected_ = kit::Arguments(rdram, ctx).word(0);
        };
        behave[{four_cc("STAT"), stat_slot::draw_rect}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = textures_.find(selected_);
            ASSERT_NE(found, textures_.end());
            draw_rect(found->second, a.signed_word(0), a.signed_word(1), a.signed_word(2), a.signed_word(3));
        };
        seed_random(0x51);
        rain_ = acquire(rain::tag);
        ASSERT_NE(rain_, 0u);
    }
    void TearDown() override {
        WorldEffectsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// A 16 x 16 texture of 4-bit texels, all of intensity `shade`.
    uint32_t plain_texture(uint32_t shade) {
        const uint32_t t = alloc(0x28);
        ram.fill(t, 0x28, 0);
        const uint32_t texels = (alloc(texels_side * texels_side / 2 + 8) + 7) & ~7u;
        ram.fill(texels, texels_side * texels_side / 2, static_cast<uint8_t>(shade << 4 | shade));
        ram.write_u32(t + 0x0C, texels);
        ram.write_u16(t + 0x1C, texels_side);
        ram.write_u16(t + 0x1E, texels_side);
        return t;
    }
    void emit(uint32_t w0, uint32_t w1) {
        ram.write_u32(cursor_, w0);
        ram.write_u32(cursor_ + 4, w1);
        cursor_ += 8;
    }
    void draw_rect(uint32_t t, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        const uint32_t texels = ram.read_u32(t + 0x0C);
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(c::op(c::G_SETTIMG) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2),
             texels & 0x1FFFFFFFu);
        emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2),
             c::field(load_tile, 24, 3));
        emit(c::op(c::G_RDPLOADSYNC), 0);
        emit(c::op(c::G_LOADBLOCK),
             c::field(load_tile, 24, 3) | c::field((texels_side * texels_side + 3) / 4 - 1, 12, 12));
        emit(c::op(c::G_RDPPIPESYNC), 0);
        emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(G_IM_SIZ_4b, 19, 2) |
                 c::field(texels_side / 16, 9, 9),
             c::field(render_tile, 24, 3) | c::field(G_TX_CLAMP, 18, 2) | c::field(G_TX_CLAMP, 8, 2));
        emit(c::op(c::G_SETTILESIZE), c::field(render_tile, 24, 3) | c::field((texels_side - 1) << 2, 12, 12) |
                                          c::field((texels_side - 1) << 2, 0, 12));
        emit(c::op(c::G_TEXRECT) | c::field(c::pixels(x1 + 1), 12, 12) | c::field(c::pixels(y1 + 1), 0, 12),
             c::field(render_tile, 24, 3) | c::field(c::pixels(x0), 12, 12) | c::field(c::pixels(y0), 0, 12));
        emit(c::op(c::G_RDPHALF_1), 0);
        emit(c::op(c::G_RDPHALF_2), c::field(1u << 10, 16, 16) | c::field(1u << 10, 0, 16));
    }
    void show() {
        namespace fp = test::frame_prologue;
        fp::write_frame_around(ram, frame_, fp::background_frame(colour_, width, height, background, records_),
                               fp::identity(), fp::identity(), list_,
                               {c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT)});
        emit(c::op(c::G_RDPFULLSYNC), 0);
        emit(c::op(c::G_ENDDL), 0);
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(frame_);
    }
    uint16_t pixel(int32_t x, int32_t y) {
        return ram.read_u16(colour_ + 2 * (static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x))) & 0xFFFEu;
    }

    /// The rectangle the spawn rule gives the next drop, in whole pixels.
    Rect next_drop(float mix) {
        const bool drifting = next_random() <= mix;
        const float x0 = static_cast<float>(width) * next_random();
        const float y0 = 0.5f * static_cast<float>(height) + static_cast<float>(height) * 0.5f * next_random();
        next_random(); // depth
        if (drifting) {
            next_random(), next_random(), next_random();
        }
        return {static_cast<int32_t>(x0), static_cast<int32_t>(x0 + 2.0f), static_cast<int32_t>(y0),
                static_cast<int32_t>(y0 + 2.0f), drifting ? rain::drift_texture : rain::streak_texture};
    }

    uint32_t rain_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, list_ = 0, cursor_ = 0, colour_ = 0;
    uint32_t selected_ = 0;
    std::map<uint32_t, uint32_t> textures_;
};

TEST_F(RainOnDevice, EachDropShowsWhereTheSpawnRulePutsItAndTheBackgroundElsewhere) {
    const uint32_t r = call_slot(rain_, rain::slot::create, {0, bits(1.0f), bits(0.3f)}).v0;
    ASSERT_NE(r, 0u);
    call_slot(rain_, rain::slot::set_intensity, {r, bits(1.0f), bits(0.4f)});
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    std::vector<Rect> streaks, drifters;
    for (int k = 0; k < 30; ++k) {
        streaks.push_back(next_drop(0.0f)); // the first drops start before the mix is stored
    }
    for (int k = 0; k < 10; ++k) {
        drifters.push_back(next_drop(1.0f));
    }
    call_slot(rain_, rain::slot::draw, {0});
    show();

    // The renderer lays a rectangle's edges half a pixel in: its first column and row
    // are left out, and where another drop's edge crosses a pixel the two shades mix, so
    // each drop is looked for where no other drop comes near.
    std::vector<Rect> drawn = streaks;
    drawn.insert(drawn.end(), drifters.begin(), drifters.end());
    const auto near = [](const Rect& d, int32_t x, int32_t y) {
        return x >= d.x0 - 1 && x <= d.x1 + 1 && y >= d.y0 - 1 && y <= d.y1 + 1;
    };
    uint32_t seen[2] = {0, 0};
    for (size_t k = 0; k < drawn.size(); ++k) {
        const Rect& d = drawn[k];
        const int32_t x = d.x0 + 1, y = d.y0 + 1;
        bool alone = x < static_cast<int32_t>(width) && y < static_cast<int32_t>(height);
        for (size_t other = 0; other < drawn.size(); ++other) {
            alone = alone && (other == k || !near(drawn[other], x, y));
        }
        if (alone) {
            EXPECT_EQ(pixel(x, y), shown(intensity.at(d.texture))) << "drop " << k << " at " << x << ", " << y;
            ++seen[d.texture == rain::drift_texture ? 1 : 0];
        }
    }
    EXPECT_GE(seen[0], 15u) << "streak drops looked at";
    EXPECT_GE(seen[1], 4u) << "drifting drops looked at";
    uint32_t background_pixels = 0;
    for (int32_t y = 0; y < static_cast<int32_t>(height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(width); ++x) {
            bool near_a_drop = false;
            for (const Rect& d : drawn) {
                near_a_drop = near_a_drop || near(d, x, y);
            }
            if (!near_a_drop) {
                ASSERT_EQ(pixel(x, y), background & 0xFFFEu) << x << ", " << y;
                ++background_pixels;
            }
        }
    }
    EXPECT_GT(background_pixels, width * height / 2) << "the upper half and more";
}

} // namespace
} // namespace rain_device_test
} // namespace engine_test
