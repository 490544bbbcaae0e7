// ripl's pool and drawing: 48 ripples at most, the lowest free record taken first, a
// ripple's life by the per-update growth and fade (still drawn at a fade of exactly 0
// or a phase of exactly 1), its square of half-size phase x size x 100, and a channel
// without a callback list.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/render_state.h"
#include "game/world/ripples.h"
#include "world_effects_world.h"

namespace engine_test {
namespace ripples_test {
namespace {

namespace ripl = game::world::ripples;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace kit = game::kit;

class Ripples : public WorldEffectsWorld {
protected:
    Ripples() : WorldEffectsWorld(false, {four_cc("ripl")}) {}
    void SetUp() override {
        WorldEffectsWorld::SetUp();
        auto& b = spy_behaviours();
        // Copies sixteen words, one 4 x 4 matrix, from the second argument to the first. It also
        // serves sub_origin, so no origin is taken off and a ripple keeps the position it was
        // spawned at.
        const auto copy = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_word(rdram, a.word(0) + 4 * k) = kit::guest_word(rdram, a.word(1) + 4 * k);
            }
        };
        b[{four_cc("FMTX"), fmtx_slot::copy}] = copy;
        b[{four_cc("FMTX"), fmtx_slot::sub_origin}] = copy;
        b[{four_cc("FMTX"), fmtx_slot::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Scales rows 0 to 2 in place by the three factors that follow the address. Row 3, at
            // byte 48, holds the translation and must stay, or the scale would move the ripple.
            for (uint32_t r = 0; r < 3; ++r) {
                for (uint32_t k = 0; k < 4; ++k) {
                    const uint32_t at = a.word(0) + 16 * r + 4 * k;
                    kit::guest_put_f32(rdram, at, kit::guest_f32(rdram, at) * std::bit_cast<float>(a.word(1 + r)));
                }
            }
        };
        ripl_ = acquire(ripl::tag);
        ASSERT_NE(ripl_, 0u);
    }
    void spawn(float size, float x = 0) { call_slot(ripl_, ripl::slot::spawn, {matrix(placed(x, 2, 3)), bits(size)}); }
    int32_t count() { return static_cast<int32_t>(call_slot(ripl_, ripl::slot::live_count).v0); }
    // A pool record starts with its matrix, so f32(0) is the first scaled element and f32(48) the
    // x position.
    kit::GuestRecord ripple(uint32_t i) { return ripl::module.record(rdram(), ripl::state::pool + i * ripl::ripple::bytes); }
    // Replaces the module's own steps with binary fractions such as 0.25, which add up without
    // rounding. That lets a test land exactly on a bound of 0 or 1.
    void set_steps(float growth, float fade) {
        ripl::module.cells(rdram()).set_f32(ripl::state::growth, growth);
        ripl::module.cells(rdram()).set_f32(ripl::state::fade_step, fade);
    }
    // Calls the drawing function by its address in the module, the same one attach puts on a
    // channel's list, so no list has to be run.
    void draw() { caller().word(0).call(ripl::module.address_of(ripl::ripl_draw_offset)); }
    uint32_t ripl_ = 0;
};

TEST_F(Ripples, FortyEightAtMostAndTheLowestFreeRecordFirst) {
    for (int i = 0; i < 48; ++i) {
        spawn(1.0f, static_cast<float>(i));
    }
    EXPECT_EQ(count(), 48);
    spawn(9.0f, 99);
    EXPECT_EQ(count(), 48) << "the 49th is dropped";
    // The refused ripple had size 9, so finding 1 everywhere shows that it did not overwrite a
    // live record.
    for (uint32_t i = 0; i < 48; ++i) {
        ASSERT_EQ(ripple(i).f32(ripl::ripple::size), 1.0f);
    }
    // A new ripple's matrix carries the image's scale on its three rows.
    EXPECT_EQ(ripple(5).f32(0), 1.375f);
    EXPECT_EQ(ripple(5).f32(48), 5.0f) << "the translation row stays";
    // Record 7 is freed before record 3, so a choice by order of release would take 7 and fail the
    // check below.
    ripple(7).set_u32(ripl::ripple::live, 0);
    ripple(3).set_u32(ripl::ripple::live, 0);
    spawn(2.0f);
    EXPECT_EQ(ripple(3).f32(ripl::ripple::size), 2.0f) << "the lowest free index";
    EXPECT_EQ(ripple(3).f32(ripl::ripple::phase), 0.0f);
    EXPECT_EQ(ripple(3).f32(ripl::ripple::fade), 1.0f);
    call_slot(ripl_, ripl::slot::clear);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(ripple(10).u32(ripl::ripple::live), 0u);
}

TEST_F(Ripples, ARippleEndsOncePastItsBoundsNotOnThem) {
    struct Case {
        const char* what;
        float growth, fade;
        int updates_alive; // updates after which it is still live (and drawn)
    };
    // One step is 0 in each case, so a single bound decides. The fade goes 1, 0.75, 0.5, 0.25, 0
    // and the fifth update takes it below 0; the phase reaches 8 x 0.125 = 1 and the ninth takes
    // it past.
    const Case cases[] = {{"the fade reaches exactly 0 after 4", 0.0f, 0.25f, 4},
                          {"the phase reaches exactly 1 after 8", 0.125f, 0.0f, 8}};
    for (const Case& c : cases) {
        set_steps(c.growth, c.fade);
        call_slot(ripl_, ripl::slot::clear);
        spawn(0.5f);
        for (int u = 0; u < c.updates_alive; ++u) {
            call_slot(ripl_, ripl::slot::update);
        }
        EXPECT_EQ(count(), 1) << c.what;
        // Batches pile up over draws, so they are emptied first to count this draw alone.
        batches_.clear();
        draw();
        ASSERT_EQ(drawn_batches().size(), 1u) << c.what;
        if (c.fade > 0) {
            EXPECT_EQ(drawn_batches()[0].vertices.at(0).a, 0u) << "drawn once more with alpha 0";
        }
        call_slot(ripl_, ripl::slot::update);
        EXPECT_EQ(count(), 0) << c.what;
        batches_.clear();
        draw();
        EXPECT_TRUE(drawn_batches().empty()) << c.what;
    }
}

TEST_F(Ripples, ARippleIsASquareInItsPlaneAsOpaqueAsItsFade) {
    set_steps(0.25f, 0.25f);
    spawn(2.0f);
    // A ripple of size 0 still takes a record and gets its own batch; its corners all fall on one
    // point.
    spawn(0.0f, 5);
    call_slot(ripl_, ripl::slot::update); // phase 0.25, fade 0.75
    draw();
    const auto batches = drawn_batches();
    ASSERT_EQ(batches.size(), 2u);
    // half = trunc(0.25 x 2 x 100) = 50; alpha = trunc(0.75 x 255) = 191.
    const std::array<std::array<int32_t, 4>, 4> corners = {
        {{-50, -50, -1024, -1024}, {50, -50, 1024, -1024}, {50, 50, 1024, 1024}, {-50, 50, -1024, 1024}}};
    ASSERT_EQ(batches[0].vertices.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const DrawnVertex& v = batches[0].vertices[k];
        EXPECT_EQ((std::array<int32_t, 4>{v.x, v.y, v.s, v.t}), corners[k]) << k;
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ((std::array<uint32_t, 4>{v.r, v.g, v.b, v.a}), (std::array<uint32_t, 4>{255, 255, 255, 191}));
    }
    for (const DrawnVertex& v : batches[1].vertices) {
        EXPECT_EQ(std::abs(v.x) + std::abs(v.y), 0) << "a size of 0 draws a point-sized square";
    }
    // The state is pushed, the texture set and the state popped once for the whole pool, while
    // each of the two ripples loads and pops a matrix of its own.
    const auto texture = calls(four_cc("STAT"), stat_slot::set_texture_index);
    ASSERT_EQ(texture.size(), 1u);
    EXPECT_EQ(texture[0].word(0), ripl::texture);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_flags).at(0).word(0), ripl::draw_state);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::push).size(), 1u);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::pop).size(), 1u);
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::load).size(), 2u);
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::pop).size(), 2u);
}

TEST_F(Ripples, TheDrawingJoinsAChannelsListAfterTheRain) {
    namespace cbck_slot = game::engine::callback_lists::slot;
    call_slot(ripl_, ripl::slot::attach, {1});
    const auto added = calls(four_cc("CBCK"), cbck_slot::add);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].word(0), channel_list_);
    EXPECT_EQ(added[0].word(1), ripl::module.address_of(ripl::ripl_draw_offset));
    EXPECT_EQ(added[0].word(3), 210u);
    // With no list for the channel, attach has to return before adding anything. The recorded
    // calls are kept, so a count still at 1 is the first attach's.
    channel_list_ = 0;
    call_slot(ripl_, ripl::slot::attach, {1});
    EXPECT_EQ(calls(four_cc("CBCK"), cbck_slot::add).size(), 1u) << "no list, no drawing";
    // Nothing was spawned in this test, so the draw must leave before it pushes any render state.
    draw();
    EXPECT_TRUE(calls(four_cc("STAT"), stat_slot::push).empty()) << "nothing live: nothing emitted";
}

} // namespace
} // namespace ripples_test
} // namespace engine_test
