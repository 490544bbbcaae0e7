// spry's ribbons: the pool and the one spray sound, the ring of six points (refusals, the
// dropped tail, a refused point overwriting the tail's slot, the texture coordinate's
// turns), and the drawing: alpha and width along the ribbon, the fade-out that frees it
// with the matrix stack balanced, the fringe of kinds 1 and 2, fog off meanwhile.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "car_effects_world.h"
#include "game/effects/spray_ribbons.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"

namespace engine_test {
namespace spray_ribbons_test {
namespace {

namespace spry = game::effects::spray_ribbons;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

// Drives the ribbon module through its numbered slots and its draw routine, then checks guest
// memory, the spied calls to other modules and the captured vertex batches. A ribbon is known by
// its guest address, and 0 means that none was given. Tests start a ribbon, feed it points one by
// one, stop it with or without a fade, and call the draw directly as a view's callback would.
// Spied calls and batches pile up during a test, so counts are running totals unless a test clears
// them. The pool and the sound state are shared by the ribbons, so the order of starts and stops
// matters.
class SprayRibbons : public CarEffectsWorld {
protected:
    void SetUp() override {
        CarEffectsWorld::SetUp();
        spry_ = acquire(spry::tag);
        ASSERT_NE(spry_, 0u);
        side_ = vec3(0.0f, 1.0f, 0.0f);
    }
    uint32_t create(uint32_t kind = 0) { return call_slot(spry_, spry::slot::start, {kind}).v0; }
    void stop(uint32_t r, uint32_t fade) { call_slot(spry_, spry::slot::end, {r, fade}); }
    // Answers 1 when the point is accepted and 0 when it is refused. The side vector is the same
    // (0, 1, 0) for each point, so widths show up in y alone while the ribbon runs along x.
    uint32_t add(uint32_t r, float x, float y = 0.0f) {
        return call_slot(spry_, spry::slot::add_point, {r, vec3(x, y, 0.0f), side_}).v0;
    }
    // Here n is the running number of a point since the ribbon began, not a ring index: points 1
    // and 7 share slot 1. Read a point before six later ones have been added, or its slot holds a
    // newer one.
    game::kit::GuestRecord slot_of(uint32_t r, uint32_t n) {
        return record(r + spry::ribbon::points + (n % 6) * spry::point::bytes);
    }
    void draw_all() { caller().word(0).call(spry::module.address_of(spry::spry_drawAll_offset)); }
    /// A ribbon of seven points one unit apart along x: six live, the last accepted.
    uint32_t six_live(uint32_t kind = 0) {
        const uint32_t r = create(kind);
        // The seventh point pushes out point 0, which leaves points 1 to 6 at x 1 to 6 with a
        // total length of 5. The drawing tests take their alphas and positions from these numbers.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(add(r, static_cast<float>(i)), 1u);
        }
        return r;
    }
    uint32_t spry_ = 0;
    uint32_t side_ = 0;
};

TEST_F(SprayRibbons, EightRibbonsShareOneSpraySound) {
    std::vector<uint32_t> ribbons;
    for (int i = 0; i < 8; ++i) {
        // Kinds from 0x100 upwards carry a high byte that must not survive: 0x102 has to be stored
        // as 2.
        ribbons.push_back(create(static_cast<uint32_t>(0x100 + i)));
        ASSERT_NE(ribbons.back(), 0u);
    }
    EXPECT_EQ(create(), 0u) << "the pool is exhausted";
    EXPECT_EQ(record(ribbons[2]).u8(spry::ribbon::kind), 2u) << "the low byte of the argument";
    // The first start finds the sound idle and plays it; the other seven find it running and leave
    // it alone.
    const auto plays = calls(four_cc("sndm"), sndm_slot::play_handle);
    ASSERT_EQ(plays.size(), 1u) << "started once while idle";
    const uint32_t voice = spry::module.address_of(spry::state::voice);
    EXPECT_EQ(plays[0].word(0), voice);
    EXPECT_EQ(plays[0].word(1), spry::spray_sound);
    EXPECT_EQ(plays[0].word(2), 0x7FFFu);
    EXPECT_EQ(plays[0].single_word(3), 0.625f) << "the image's level times the sound level 1.0";
    EXPECT_EQ(plays[0].single_word(4), 0.5f);
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::init_handle).size(), 1u);

    // A single point has no segment to fade, so the ribbon goes at once. Freeing it stops the
    // shared sound and marks it idle even with seven ribbons live, which is why the next start
    // plays it a second time. That start must also get the same address back, since it is the one
    // free place.
    add(ribbons[0], 0.0f);
    stop(ribbons[0], 1);
    EXPECT_EQ(record(ribbons[0]).u8(spry::ribbon::in_use), 0u) << "one point: freed although a fade was asked";
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::stop_handle).size(), 1u) << "the others still live";
    EXPECT_EQ(spry::module.cells(rdram()).s32(spry::state::sound_idle), 1);
    EXPECT_EQ(create(), ribbons[0]);
    EXPECT_EQ(calls(four_cc("sndm"), sndm_slot::play_handle).size(), 2u);

    // Two points make a segment, so a requested fade keeps the ribbon in use and records the clock
    // as its starting time. With a fade argument of 0, as for ribbon 3 below, the ribbon is freed
    // at once.
    add(ribbons[1], 0.0f);
    add(ribbons[1], 1.0f);
    set_clock(7.5f);
    stop(ribbons[1], 1);
    EXPECT_EQ(record(ribbons[1]).u8(spry::ribbon::in_use), 1u);
    EXPECT_EQ(record(ribbons[1]).f32(spry::ribbon::fade_start), 7.5f);
    stop(ribbons[3], 0);
    EXPECT_EQ(record(ribbons[3]).u8(spry::ribbon::in_use), 0u);
}

TEST_F(SprayRibbons, TheRingKeepsSixPointsAndARefusedPointOverwritesItsSlot) {
    const uint32_t r = create();
    ASSERT_EQ(add(r, 3.0f), 1u);
    EXPECT_EQ(slot_of(r, 0).s16(spry::point::t), 0);
    EXPECT_EQ(slot_of(r, 0).f32(spry::point::length), 0.0f);
    EXPECT_EQ(add(r, 3.25f), 0u) << "nearer than the image's 0.4375";
    // From 3.0 the distance is 0.5 and passes. Had the refused point at 3.25 become the reference,
    // the distance would be 0.25 and this one would be refused as well.
    EXPECT_EQ(add(r, 3.5f), 1u) << "measured from the same last point";
    EXPECT_EQ(slot_of(r, 1).f32(spry::point::length), 0.5f);
    // Adds x 4.5, 5.5, 6.5 and 7.5, each one unit on, so the total becomes 0.5 + 4 x 1.0 = 4.5 and
    // the ring is full.
    for (int i = 2; i < 6; ++i) {
        ASSERT_EQ(add(r, 3.5f + static_cast<float>(i - 1)), 1u);
    }
    EXPECT_EQ(record(r).f32(spry::ribbon::total_length), 4.5f);
    ASSERT_EQ(add(r, 8.5f), 1u) << "the seventh drops point 0";
    EXPECT_EQ(record(r).u32(spry::ribbon::tail), 1u);
    // The new tail has no point before it, so its segment length is cleared and the same 0.5
    // leaves the total.
    EXPECT_EQ(slot_of(r, 1).f32(spry::point::length), 0.0f);
    EXPECT_EQ(record(r).f32(spry::ribbon::total_length), 5.0f) << "4.5 + 1.0 less point 1's 0.5";

    // Slot count mod 6 is now the tail point's own: a refusal overwrites it.
    EXPECT_EQ(add(r, 8.75f), 0u);
    // Position and length are written before the distance is judged: 8.75 - 8.5 = 0.25 is stored,
    // then found too short. The count and the total move only on acceptance, so both stay as they
    // were.
    EXPECT_EQ(slot_of(r, 1).f32(spry::point::position), 8.75f);
    EXPECT_EQ(slot_of(r, 1).f32(spry::point::length), 0.25f);
    EXPECT_EQ(record(r).f32(spry::ribbon::total_length), 5.0f);
    EXPECT_EQ(record(r).u32(spry::ribbon::count), 7u);
}

TEST_F(SprayRibbons, TheTextureCoordinateTurnsAtTheImagesLimits) {
    texture_size_ = {64, 500}; // a step of 1 gives 1 / 2.5 x 500 = 200 texels
    const uint32_t r = create();
    std::vector<int16_t> ts;
    for (int n = 0; n < 13; ++n) {
        ASSERT_EQ(add(r, static_cast<float>(n)), 1u);
        // Read straight after each add, because thirteen points pass through six slots. From 600
        // another 200 would pass 700, so the step changes sign and gives 400; from -600 it would
        // pass -650 and turns back to -400.
        ts.push_back(slot_of(r, static_cast<uint32_t>(n)).s16(spry::point::t));
    }
    // The image's limits are 700 and -650.
    EXPECT_EQ(ts, (std::vector<int16_t>{0, 200, 400, 600, 400, 200, 0, -200, -400, -600, -400, -200, 0}));
}

TEST_F(SprayRibbons, AlphaRisesToTheNewEndWhereTheWidthIsTheBase) {
    const uint32_t single = create();
    add(single, 50.0f);
    six_live();
    draw_all();
    const auto strips = drawn_batches();
    ASSERT_EQ(strips.size(), 1u) << "a one-point ribbon is not drawn";
    const auto& v = strips[0].vertices;
    // Six live points with two corners each. Both corners of a point share one alpha, so the fade
    // runs along the ribbon and not across it.
    ASSERT_EQ(v.size(), 12u);
    // Live points 1..6, total length 5: alphas trunc(n / 5 x 64).
    std::vector<uint32_t> alphas;
    for (size_t k = 0; k < v.size(); k += 2) {
        alphas.push_back(v[k].a);
        EXPECT_EQ(v[k].a, v[k + 1].a);
    }
    // The exact values are 0, 12.8, 25.6, 38.4, 51.2 and 64; rounding to nearest would give 13 and
    // 26 instead of 12 and 25.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{0, 12, 25, 38, 51, 64}));
    // Relative to the origin, point 1 at x 1 (15 vertex units); the newest corner at width 1.25.
    EXPECT_EQ((std::array<int32_t, 3>{v[10].x, v[10].y, v[10].z}), (std::array<int32_t, 3>{75, 18, 0}));
    EXPECT_EQ((std::array<int32_t, 3>{v[11].x, v[11].y, v[11].z}), (std::array<int32_t, 3>{75, -18, 0}));
    // The texture runs across the strip from one edge to the other. Kind 1 swaps the two ends, as
    // the fringe test checks.
    EXPECT_EQ(v[10].s, 64 * 32);
    EXPECT_EQ(v[11].s, 0);
    // The tail's width: 1.25 + 0.1875 x 5 / 12.
    EXPECT_EQ(v[0].y, static_cast<int32_t>((1.25f + 0.1875f * (5.0f / 12.0f)) * 15.0f));
    const auto fog = calls(four_cc("STAT"), stat_slot::set_fog);
    // The first call turns fog off for the ribbons and the second puts back the values that were
    // in force, so later drawing sees no change.
    ASSERT_EQ(fog.size(), 2u);
    EXPECT_EQ((std::array<float, 2>{fog[0].f12, fog[0].f14}), (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ((std::array<float, 2>{fog[1].f12, fog[1].f14}), fog_);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), spry::ribbon_texture);
}

TEST_F(SprayRibbons, AFadingRibbonDimsWidensAndIsFreedAfterOneClockUnit) {
    const uint32_t r = six_live();
    set_clock(5.0f);
    stop(r, 1);
    set_clock(5.25f);
    draw_all();
    auto strips = drawn_batches();
    ASSERT_EQ(strips.size(), 1u);
    // A quarter of a clock unit into the fade the newest alpha is 64 x 0.75 = 48. The width has
    // grown to 1.5, and 1.5 x 15 = 22.5 is cut to 22.
    EXPECT_EQ(strips[0].vertices[10].a, 48u) << "F = 0.75";
    EXPECT_EQ(strips[0].vertices[10].y, 22) << "width 1.25 + 0.25";

    // Without this the strip of the first draw would still be counted below. At 6.0 a whole unit
    // has passed, so the draw itself frees the ribbon and emits nothing.
    batches_.clear();
    set_clock(6.0f);
    draw_all();
    EXPECT_TRUE(drawn_batches().empty());
    EXPECT_EQ(record(r).u8(spry::ribbon::in_use), 0u);
    // Each matrix loaded must be popped, also on the draw that frees the ribbon.
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::load).size(), calls(four_cc("FMTX"), fmtx_slot::pop).size());
}

TEST_F(SprayRibbons, KindsOneAndTwoAddAFringeOnTheirSide) {
    struct Case {
        uint32_t kind;
        size_t strips;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.kind);
        batches_.clear();
        const uint32_t r = six_live(c.kind);
        draw_all();
        const auto strips = drawn_batches();
        ASSERT_EQ(strips.size(), c.strips);
        if (c.kind == 1) {
            const auto& f = strips[1].vertices;
            // B of the newest, then C below the minus side raised by the width.
            EXPECT_EQ((std::array<int32_t, 3>{f[10].x, f[10].y, f[10].z}), (std::array<int32_t, 3>{75, -18, 0}));
            // The fringe is twice as opaque as the ribbon where they meet, 2 x 64 = 128, and falls
            // to 0 at its outer edge. That edge lies at y -2 x 1.25 x 15 = -37.5 and z 1.25 x 15 =
            // 18.75, both cut towards zero.
            EXPECT_EQ(f[10].a, 128u);
            EXPECT_EQ((std::array<int32_t, 3>{f[11].x, f[11].y, f[11].z}), (std::array<int32_t, 3>{75, -37, 18}));
            EXPECT_EQ(f[11].a, 0u);
            EXPECT_EQ(strips[0].vertices[10].s, 0) << "kind 1 turns the texture across";
        } else if (c.kind == 2) {
            const auto& f = strips[1].vertices;
            // Mirrored to the plus side, the outer corner comes first and the shared edge second.
            // In both kinds the corner with the greater y therefore leads, as it does in the
            // ribbon's own strip.
            EXPECT_EQ((std::array<int32_t, 3>{f[10].x, f[10].y, f[10].z}), (std::array<int32_t, 3>{75, 37, 18}));
            EXPECT_EQ((std::array<int32_t, 3>{f[11].x, f[11].y, f[11].z}), (std::array<int32_t, 3>{75, 18, 0}));
        }
        // Frees the ribbon at once, so that the next case's draw does not include its strips.
        stop(r, 0);
    }
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::load).size(), calls(four_cc("FMTX"), fmtx_slot::pop).size());
}

TEST_F(SprayRibbons, ARibbonOfNoLengthIsOpaqueAndItsFringeHeldAtFullAlpha) {
    const uint32_t r = create(1);
    add(r, 5.0f);
    add(r, 6.0f);
    // Lengths of 0 throughout, as a least segment length of 0 would leave them.
    slot_of(r, 1).set_f32(spry::point::length, 0.0f);
    // Accepted points lie at least 0.4375 apart, so a zero total has to be written by hand. An
    // alpha taken as length over total would divide by zero here; the ribbon is drawn at 255
    // instead.
    record(r).set_f32(spry::ribbon::total_length, 0.0f);
    draw_all();
    const auto strips = drawn_batches();
    ASSERT_EQ(strips.size(), 2u);
    for (const DrawnVertex& v : strips[0].vertices) {
        EXPECT_EQ(v.a, 255u);
    }
    EXPECT_EQ(strips[1].vertices[0].a, 255u) << "twice 255, not wrapped to 254";
}

TEST_F(SprayRibbons, AViewGetsTheDrawAtOrder200) {
    call_slot(spry_, spry::slot::add_channel, {1});
    const auto adds = calls(four_cc("CBCK"), game::engine::callback_lists::slot::add);
    ASSERT_EQ(adds.size(), 1u);
    // The callback filed is the same routine that draw_all calls, so the drawing tests exercise
    // what a view runs.
    EXPECT_EQ(adds[0].registers(),
              (std::array<uint32_t, 4>{channel_list_, spry::module.address_of(spry::spry_drawAll_offset), 0, 200}));
}

} // namespace
} // namespace spray_ribbons_test
} // namespace engine_test
