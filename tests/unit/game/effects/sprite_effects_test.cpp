// FXFX's ten sprite slots: finding and initialising them, their keys, the frame reset and
// the channel draw filed in their callback lists, the channel draw's culling and its
// queue with the terrain, ageing once a frame across channels (and not while frozen),
// the turn towards the camera and the quad built once a frame, its alpha from the alpha
// factor.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "effects_world.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"

namespace engine_test {
namespace sprite_effects_test {
namespace {

namespace terr = game::engine::terrain;

// Runs the sprite module against spies for its neighbours: slots are set up and keyed through its
// exports, then its frame reset, channel draw and queued draw are called by address, as the
// callback lists and the terrain would call them. A sprite's own record carries the state between
// these calls, above all the mark that it has aged this frame, which the reset clears. This
// address is only a token that the graphics manager spy hands out, to be recognised in the
// recorded calls.
constexpr uint32_t frame_start_list = 0x80134560;

// The fixture brings the module up with each sprite judged visible, so a test that needs culling
// replaces that spy. Results are read from the sprite records in guest memory as well as from
// return values.
class SpriteEffects : public EffectsWorld {
protected:
    void SetUp() override {
        EffectsWorld::SetUp();
        // Must be in place before the module is acquired, because its entry asks for this list and
        // files the frame reset there. Answering 0 for an index other than 1 makes a request for
        // the wrong list show up in the recorded add.
        spy_behaviours()[{four_cc("GMGR"), game::engine::graphics_manager::slot::get_callback_list}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, ctx->r4 == 1 ? frame_start_list : 0); };
        fxfx_ = acquire(fxfx_tag);
        ASSERT_NE(fxfx_, 0u);
        spy_behaviours()[{four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_signed(ctx, 1); };
    }
    uint32_t fx(uint32_t slot, std::initializer_list<uint32_t> words = {}) { return call_slot(fxfx_, slot, words).v0; }
    GuestRecord sprite(uint32_t i) {
        return fxfx::module.record(rdram(), fxfx::state::sprites + i * fxfx::sprite::bytes);
    }
    // Begins a variadic call with the slot number. The caller appends keys, each followed by its
    // values, and must finish with send; until then nothing reaches the module. Fractions are
    // passed as doubles, as C promotes floats in variadic arguments.
    game::kit::GuestCall keys(uint32_t slot) {
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        call.word(slot);
        return call;
    }
    // Appends the 0 that ends the key list and makes the call, so a prepared call is sent once.
    void send(game::kit::GuestCall& call) {
        call.word(0);
        call.call_export(fxfx_, fxfx::slot::set_params);
    }
    void channel_draw(uint32_t channel) {
        caller().word(channel).call(fxfx::module.address_of(fxfx::qzFxfxChannelDraw_offset));
    }
    /// Initialises a slot of `type` placed unturned at (x, y, z).
    void place(uint32_t slot, uint32_t type, float x, float y, float z) {
        // The type is set first and the matrix second. The matrix is the identity with the
        // position in elements 12 to 14, which is also where the camera keeps its own.
        fx(fxfx::slot::init_slot, {slot, type});
        const uint32_t m = alloc(64);
        put_floats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
        fx(fxfx::slot::set_matrix, {slot, m});
    }
    uint32_t fxfx_ = 0;
};

TEST_F(SpriteEffects, SlotsAreFoundInitialisedByTypeAndFreedByKey) {
    for (uint32_t i = 0; i < 10; ++i) {
        // The search gives the lowest free index, and finding a slot does not claim it: only the
        // initialisation below makes the next search move on to i + 1.
        ASSERT_EQ(fx(fxfx::slot::find_free), i);
        EXPECT_EQ(fx(fxfx::slot::init_slot, {i, 6}), 1u);
    }
    // 0xFF stands for no free slot. Passed on to the initialisation, as at the end of this test,
    // it is answered with 0.
    EXPECT_EQ(fx(fxfx::slot::find_free), 0xFFu);
    game::kit::GuestCall stop = keys(4);
    // Clearing the active key is what frees a slot, so the next search finds 4 although its
    // neighbours are still taken.
    stop.word(fxfx::key::active).word(0);
    send(stop);
    EXPECT_EQ(fx(fxfx::slot::find_free), 4u);
    EXPECT_EQ(fx(fxfx::slot::get_type, {2}), 6u);
    EXPECT_EQ(sprite(2).f32(fxfx::sprite::lifetime), 2.75f) << "the image's type 6 lifetime";
    EXPECT_EQ(sprite(2).f32(fxfx::sprite::scale), 0.5625f);
    // Type 5 is answered with 0, yet the type is stored. A 0 therefore does not mean that the slot
    // was left untouched.
    EXPECT_EQ(fx(fxfx::slot::init_slot, {2, 5}), 0u);
    EXPECT_EQ(fx(fxfx::slot::get_type, {2}), 5u);
    EXPECT_EQ(fx(fxfx::slot::init_slot, {0xFF, 6}), 0u);
}

TEST_F(SpriteEffects, KeysSetSizeRadiusTextureAndStopAtAnUnknownKey) {
    fx(fxfx::slot::init_slot, {1, 7});
    {
        game::kit::GuestCall call = keys(1);
        // Three different numbers show where each goes: the first gives the scale, 2.0 x 0.3125 =
        // 0.625, and 5.0 becomes the radius.
        call.word(fxfx::key::size).double_precision(2.0).double_precision(5.0).double_precision(3.0);
        call.word(fxfx::key::texture).word(0xFFF);
        send(call);
    }
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::radius), 5.0f);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::scale), 2.0f * 0.3125f);
    EXPECT_EQ(sprite(1).u16(fxfx::sprite::texture), 0xFFFu);
    {
        game::kit::GuestCall call = keys(1);
        // A texture that is not loaded leaves the old one in place but does not end the list, as
        // the size key after it still takes effect.
        call.word(fxfx::key::texture).word(3); // not loaded
        call.word(fxfx::key::size).double_precision(1.0).double_precision(1.0).double_precision(1.0);
        send(call);
    }
    EXPECT_EQ(sprite(1).u16(fxfx::sprite::texture), 0xFFFu);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::scale), 0.1875f) << "the textured factor after a texture key";
    {
        game::kit::GuestCall call = keys(1);
        call.word(fxfx::key::lifetime).double_precision(2.0);
        // Key 12 is unknown, so the number of words that follow it cannot be known and reading
        // ends there. The lifetime before it has been applied; the alpha factor after it keeps its
        // initial 1.0.
        call.word(12).word(fxfx::key::alpha_factor).double_precision(0.5);
        send(call);
    }
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::lifetime), 2.0f);
    EXPECT_EQ(sprite(1).f32(fxfx::sprite::alpha_factor), 1.0f);
}

TEST_F(SpriteEffects, TheResetRunsAtFrameStartsTheDrawInEveryAttachedChannelAndShutdownTakesTheResetOut) {
    namespace cb = game::engine::callback_lists::slot;
    // Recorded during SetUp: acquiring the module is enough to file the reset, before any channel
    // is attached.
    const auto adds = calls_to(four_cc("CBCK"), cb::add);
    ASSERT_EQ(adds.size(), 1u) << "the entry files the frame reset";
    EXPECT_EQ(
        adds[0].registers(),
        (std::array<uint32_t, 4>{frame_start_list, fxfx::module.address_of(fxfx::qzFxfxFrameReset_offset), 0, 0}));
    for (const uint32_t channel : {0u, 3u}) {
        fx(fxfx::slot::attach, {channel});
        const auto gets = calls_to(four_cc("CHAN"), game::engine::view_channels::slot::get);
        ASSERT_FALSE(gets.empty());
        // Calls from both rounds pile up in the spy, so only the latest one belongs to this
        // channel.
        EXPECT_EQ(gets.back().word(0), channel);
        EXPECT_EQ(gets.back().word(1), 6u) << "the channel's callback list";
        const SpyCall added = calls_to(four_cc("CBCK"), cb::add).back();
        EXPECT_EQ(added.registers(),
                  (std::array<uint32_t, 4>{channel_list_, fxfx::module.address_of(fxfx::qzFxfxChannelDraw_offset), 0,
                                           fxfx::draw_order}));
    }
    // The comparison above uses the constant on both sides and would follow any change to it; this
    // line fixes its value.
    EXPECT_EQ(fxfx::draw_order, 0x41u);
    // Releasing the module runs its shutdown, which must name the same list and routine as the add
    // did. From here on the slot calls of this fixture must not be used.
    release(fxfx_tag);
    const auto removes = calls_to(four_cc("CBCK"), cb::remove);
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].word(0), frame_start_list);
    EXPECT_EQ(removes[0].word(1), fxfx::module.address_of(fxfx::qzFxfxFrameReset_offset));
}

TEST_F(SpriteEffects, TheChannelDrawQueuesEachVisibleLiveSpriteWithTheTerrainByItsDistance) {
    // The camera at (1, 2, 3).
    camera_[12] = 1.0f;
    camera_[13] = 2.0f;
    camera_[14] = 3.0f;
    place(0, 7, 10.0f, 20.0f, 30.0f);
    fx(fxfx::slot::init_slot, {1, 0xFF}); // free
    place(2, 6, 4.0f, 5.0f, 6.0f);
    game::kit::GuestCall stop = keys(2);
    stop.word(fxfx::key::active).word(0);
    send(stop);
    place(3, 6, 500.0f, 2.0f, 3.0f); // outside the view
    place(5, 5, 1.0f, 6.0f, 6.0f);   // of no drawn type: still queued, drawing nothing
    // Replaces the fixture's spy. The x it receives is already relative to the camera, so slot 3
    // arrives as 500 - 1 = 499 and is turned away, while 9 and 0 pass.
    spy_behaviours()[{four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible}] = [](uint8_t* rdram,
                                                                                                trelic_context* ctx) {
        game::kit::return_signed(ctx, std::bit_cast<float>(game::kit::Arguments(rdram, ctx).word(1)) < 100.0f ? 1 : 0);
    };
    channel_draw(4);

    const auto culls = calls_to(four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible);
    ASSERT_EQ(culls.size(), 3u) << "slots 0, 3 and 5: the free and the stopped slot are passed over";
    EXPECT_EQ(culls[0].word(0), 4u);
    // The cull gets the position less the camera's: 10 - 1, 20 - 2 and 30 - 3. The queue below
    // gets the unshifted x and y instead.
    EXPECT_EQ(culls[0].single_word(1), 9.0f);
    EXPECT_EQ(culls[0].single_word(2), 18.0f);
    EXPECT_EQ(culls[0].single_word(3), 27.0f);
    EXPECT_EQ(culls[0].single_word(4), 0.5f) << "the radius";
    const auto queued = calls_to(four_cc("TERR"), terr::slot::defer_draw);
    ASSERT_EQ(queued.size(), 2u) << "slot 3 lies outside the view";
    const struct {
        uint32_t slot;
        float x, y, distance;
    } expected[] = {{0, 10.0f, 20.0f, std::sqrt(81.0f + 324.0f + 729.0f)}, {5, 1.0f, 6.0f, 5.0f}};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("slot " + std::to_string(expected[k].slot));
        const SpyCall& q = queued[k];
        EXPECT_EQ(q.word(0), 4u);
        EXPECT_EQ(q.word(1), 1u);
        EXPECT_EQ(q.single_word(2), expected[k].x);
        EXPECT_EQ(q.single_word(3), expected[k].y);
        EXPECT_EQ(q.word(4), fxfx::module.address_of(fxfx::qzFxfxDrawQueued_offset));
        // The sprite's own record goes along as the callback's argument, so the queued draw knows
        // what to draw without a search.
        EXPECT_EQ(q.word(5), sprite(expected[k].slot).address());
        EXPECT_FLOAT_EQ(q.single_word(6), expected[k].distance);
    }
    // Ageing does not depend on visibility, so a sprite out of view still runs out its lifetime.
    // The stopped slot is skipped before it can age.
    EXPECT_EQ(sprite(3).u8(fxfx::sprite::aged), 1) << "aged before its cull";
    EXPECT_EQ(sprite(2).u8(fxfx::sprite::aged), 0);
}

TEST_F(SpriteEffects, ASpriteAgesOnceAFrameAcrossChannelsAndNotWhileFrozen) {
    fx(fxfx::slot::init_slot, {0, 7});
    frame_time_ = 0.5f;
    // The first channel adds 0.5 and marks the sprite as aged; the second finds the mark and only
    // queues it. Both channels still get their draw, hence two queue entries.
    channel_draw(0);
    channel_draw(1);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 0.5f);
    EXPECT_EQ(calls_to(four_cc("TERR"), terr::slot::defer_draw).size(), 2u);
    caller().call(fxfx::module.address_of(fxfx::qzFxfxFrameReset_offset));
    game::kit::GuestCall freeze = keys(0);
    freeze.word(fxfx::key::frozen).word(1);
    send(freeze);
    // Drawn while frozen, the sprite neither ages nor takes the mark. That is why the thawed draw
    // below can age it to 1.0 without another reset, and the repeat after it cannot.
    channel_draw(0);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 0.5f);
    game::kit::GuestCall thaw = keys(0);
    thaw.word(fxfx::key::frozen).word(0);
    send(thaw);
    channel_draw(0);
    channel_draw(0);
    EXPECT_EQ(sprite(0).f32(fxfx::sprite::age), 1.0f);
    // Each pass is a new frame. The age goes to 1.5, below 1.625, and the sprite stays active;
    // then to 2.0, and the channel draw clears it.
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
    // Calls the queued draw with the channel and the sprite's address, bypassing the cull and the
    // terrain's queue. No frame reset comes between, so both channels belong to one frame.
    for (uint32_t channel = 0; channel < 2; ++channel) {
        caller().word(channel).word(s).call(fxfx::module.address_of(fxfx::qzFxfxDrawQueued_offset));
    }
    ASSERT_EQ(vertices_.size(), 4u) << "the second channel reuses the four vertices";
    // 0.5 x 255 = 127.5, cut to 127.
    EXPECT_EQ(vertices_[0].a, 127);
    EXPECT_EQ(vertices_[2].x, 100);
    EXPECT_EQ(vertices_[2].z, 200);
    EXPECT_EQ(sprite(3).s16(fxfx::sprite::vertex_base), 1);
    // Exactly above the camera: rows 0 and 1 vanish, row 2 stays up.
    const std::vector<float> rotation = floats_at(s + fxfx::sprite::matrix, 12);
    // The comparison is exact, so it would also fail if turning towards a camera in this position
    // produced a NaN.
    EXPECT_EQ(rotation, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

} // namespace
} // namespace sprite_effects_test
} // namespace engine_test
