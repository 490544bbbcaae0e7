// FXFX's ten sprite slots: finding and initialising them, their keys, ageing once a frame
// across channels (and not while frozen), the turn towards the camera and the quad built
// once a frame, its alpha from the alpha factor.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effects_world.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"

namespace engine_test {
namespace sprite_effects_test {
namespace {

namespace terr = game::engine::terrain;

class SpriteEffects : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        fxfx_ = acquire(fxfx_tag);
        ASSERT_NE(fxfx_, 0u);
        spy_behaviours()[{four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_signed(ctx, 1); };
    }
    uint32_t fx(uint32_t slot, std::initializer_list<uint32_t> words = {}) { return call_slot(fxfx_, slot, words).v0; }
    GuestRecord sprite(uint32_t i) {
        return fxfx::module.record(rdram(), fxfx::state::sprites + i * fxfx::sprite::bytes);
    }
    game::kit::GuestCall keys(uint32_t slot) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(slot);
        return call;
    }
    void send(game::kit::GuestCall& call) {
        call.word(0);
        call.call_export(fxfx_, fxfx::slot::set_params);
    }
    void channel_draw(uint32_t channel) {
        caller().word(channel).call(fxfx::module.address_of(fxfx::qzFxfxChannelDraw_offset));
    }
    uint32_t fxfx_ = 0;
};

TEST_F(SpriteEffects, SlotsAreFoundInitialisedByTypeAndFreedByKey) {
    for (uint32_t i = 0; i < 10; ++i) {
        ASSERT_EQ(fx(fxfx::slot::find_free), i);
        EXPECT_EQ(fx(fxfx::slot::init_slot, {i, 6}), 1u);
    }
    EXPECT_EQ(fx(fxfx::slot::find_free), 0xFFu);
    game::kit::GuestCall stop = keys(4);
    stop.word(fxfx::key::active).word(0);
    send(stop);
    EXPECT_EQ(fx(fxfx::slot::find_free), 4u);
    EXPECT_EQ(fx(fxfx::slot::get_type, {2}), 6u);
    EXPECT_EQ(sprite(2).f32(fxfx::sprite::lifetime), 2.75f) << "the image's type 6 lifetime";
    EXPECT_EQ(sprite(2).f32(fxfx::sprite::scale), 0.5625f);
    EXPECT_EQ(fx(fxfx::slot::init_slot, {2, 5}), 0u);
    EXPECT_EQ(fx(fxfx::slot::get_type, {2}), 5u);
    EXPECT_EQ(fx(fxfx::slot::init_slot, {0xFF, 6}), 0u);
}

TEST_F(SpriteEffects, KeysSetSizeRadiusTextureAndStopAtAnUnknownKey) {
    fx(fxfx::slot::init_slot, {1, 7});
    {
        game::kit::GuestCall call = keys(1);
        call.word(fxfx::key::size).double_precision(2.0).double_precision(5.0).double_precision(3.0);
        call.word(fxfx::key::texture).word(0xFFF);
        send(call);
    }
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::radius), 5.0f);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::scale), 2.0f * 0.3125f);
    EXPECT_EQ(sprite(1).u16(fxfx::sprite::texture), 0xFFFu);
    {
        game::kit::GuestCall call = keys(1);
        call.word(fxfx::key::texture).word(3); // not loaded
        call.word(fxfx::key::size).double_precision(1.0).double_precision(1.0).double_precision(1.0);
        send(call);
    }
    EXPECT_EQ(sprite(1).u16(fxfx::sprite::texture), 0xFFFu);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::scale), 0.1875f) << "the textured factor after a texture key";
    {
        game::kit::GuestCall call = keys(1);
        call.word(fxfx::key::lifetime).double_precision(2.0);
        call.word(12).word(fxfx::key::alpha_factor).double_precision(0.5);
        send(call);
    }
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::lifetime), 2.0f);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::alpha_factor), 1.0f);
}

TEST_F(SpriteEffects, ASpriteAgesOnceAFrameAcrossChannelsAndNotWhileFrozen) {
    fx(fxfx::slot::init_slot, {0, 7});
    frame_time_ = 0.5f;
    channel_draw(0);
    channel_draw(1);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 0.5f);
    EXPECT_EQ(calls_to(four_cc("TERR"), terr::slot::defer_draw).size(), 2u);
    caller().call(fxfx::module.address_of(fxfx::qzFxfxFrameReset_offset));
    game::kit::GuestCall freeze = keys(0);
    freeze.word(fxfx::key::frozen).word(1);
    send(freeze);
    channel_draw(0);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 0.5f);
    game::kit::GuestCall thaw = keys(0);
    thaw.word(fxfx::key::frozen).word(0);
    send(thaw);
    channel_draw(0);
    channel_draw(0);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 1.0f);
    for (const uint8_t active : {1, 0}) {
        caller().call(fxfx::module.address_of(fxfx::qzFxfxFrameReset_offset));
        channel_draw(0);
        EXPECT_EQ(sprite(0).u8(fxfx::sprite::active), active)
            << "the type 7 lifetime is 1.625; age " << sprite(0).f32(fxfx::sprite::age);
    }
}

TEST_F(SpriteEffects, TheQuadIsBuiltOnceAFrameTurnedToTheCameraWithItsAlpha) {
    fx(fxfx::slot::init_slot, {3, 6});
    {
        game::kit::GuestCall call = keys(3);
        call.word(fxfx::key::alpha_factor).double_precision(0.5);
        send(call);
    }
    const uint32_t s = sprite(3).address();
    for (uint32_t channel = 0; channel < 2; ++channel) {
        caller().word(channel).word(s).call(fxfx::module.address_of(fxfx::qzFxfxDrawQueued_offset));
    }
    ASSERT_EQ(vertices_.size(), 4u) << "the second channel reuses the four vertices";
    EXPECT_EQ(vertices_[0].a, 127);
    EXPECT_EQ(vertices_[2].x, 100);
    EXPECT_EQ(vertices_[2].z, 200);
    EXPECT_EQ(sprite(3).s16(fxfx::sprite::vertex_base), 1);
    // Exactly above the camera: rows 0 and 1 vanish, row 2 stays up.
    const std::vector<float> rotation = floats_at(s + fxfx::sprite::matrix, 12);
    EXPECT_EQ(rotation, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

} // namespace
} // namespace sprite_effects_test
} // namespace engine_test
