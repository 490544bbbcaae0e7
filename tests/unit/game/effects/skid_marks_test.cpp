// skid's trails and ring: which trail a start takes, the spacing and the edges of a
// point, the texture coordinate's turn at the limits, the ring's fading old end and its
// reuse that cuts chains, and the drawing of trails of two points or more.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_effects_world.h"
#include "game/effects/skid_marks.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"

namespace engine_test {
namespace skid_marks_test {
namespace {

namespace skid = game::effects::skid_marks;
namespace stat_slot = game::engine::render_state::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

// Drives the skid trail module through its slots and reads the results back from guest memory. The
// tests start a trail, add points to it and then inspect either the stored records or the strips
// that the draw callback emits. Points of different trails share one ring of 160 slots and are
// linked into a chain per trail, so an add to one trail can shorten another. The order of adds
// therefore decides which slot a point lands in, and several tests rely on slot numbers counted
// from the first add.
class SkidMarks : public CarEffectsWorld {
protected:
    void SetUp() override {
        CarEffectsWorld::SetUp();
        skid_ = acquire(skid::tag);
        ASSERT_NE(skid_, 0u);
        colour_ = alloc(4);
        ram.write_u32(colour_, 0x50607080u); // red 0x50, green 0x60, blue 0x70, alpha 0x80
        side_ = vec3(0.0f, 1.0f, 0.0f);
    }
    uint32_t start() { return call_slot(skid_, skid::slot::start).v0; }
    void end(uint32_t t) { call_slot(skid_, skid::slot::end, {t}); }
    // Returns 1 when the point was stored and 0 when it was refused. The floats scale and
    // half_width go over as bit patterns because the slot takes words. With the defaults the
    // tyre's side is +y and its half width 2, so the two edges of a point lie 2 to either side of
    // it in y.
    uint32_t add(uint32_t trail, float x, float y = 0.0f, float z = 0.0f, float scale = 1.0f, uint32_t style = 0,
                 float half_width = 2.0f) {
        return call_slot(skid_, skid::slot::add_point,
                         {trail, vec3(x, y, z), side_, colour_, bits(scale), style, bits(half_width)})
            .v0;
    }
    game::kit::GuestRecord point(uint32_t index) {
        return skid::module.record(rdram(), skid::state::points + index * skid::point::bytes);
    }
    int32_t write_index() { return skid::module.cells(rdram()).s32(skid::state::write_index); }
    /// The chain of a trail, newest first, as ring indices.
    std::vector<uint32_t> chain(uint32_t t) {
        std::vector<uint32_t> out;
        // A link of 0 ends the chain. The links are guest addresses, so the index comes from the
        // distance to the start of the ring divided by the record size.
        for (uint32_t p = record(t).u32(skid::trail::newest); p != 0; p = record(p).u32(skid::point::next)) {
            out.push_back((p - skid::module.address_of(skid::state::points)) / skid::point::bytes);
        }
        return out;
    }
    // Calls the draw callback directly with the channel as its argument, without going through a
    // view's callback list.
    void draw(uint32_t channel = 2) {
        caller().word(channel).call(skid::module.address_of(skid::skid_drawCallback_offset));
    }
    uint32_t skid_ = 0;
    uint32_t colour_ = 0;
    uint32_t side_ = 0;
};

// The clock moves on by 1 per start, so started[i] carries the start time 10 + i and the choice
// between ended trails can be told from their times.
TEST_F(SkidMarks, StartTakesTheFreeTrailStartedLongestAgoTheLaterOnTies) {
    const uint32_t pool = skid::module.address_of(skid::state::trails);
    std::vector<uint32_t> started;
    for (uint32_t i = 0; i < 32; ++i) {
        set_clock(10.0f + static_cast<float>(i));
        started.push_back(start());
    }
    EXPECT_EQ(started[0], pool + 31 * skid::trail::bytes) << "all start at time 0: the last record wins";
    EXPECT_EQ(started[1], pool + 30 * skid::trail::bytes);
    EXPECT_EQ(start(), 0u) << "no free trail";
    end(started[9]);
    end(started[4]);
    // started[9] began at 19 and started[4] at 14, so the order in which they were ended does not
    // matter. The clock still stands at 41 from the last turn of the loop, and the restart
    // overwrites the 14 with it.
    EXPECT_EQ(start(), started[4]) << "the earlier started of the two ended";
    EXPECT_EQ(record(started[4]).f32(skid::trail::start_time), 41.0f);
    // A caller whose start found no free trail holds 0, and adding a point to trail 0 is refused
    // with 0.
    EXPECT_EQ(call_slot(skid_, skid::slot::add_point, {0, vec3(0, 0, 0), side_, colour_, bits(1.0f), 0, 0}).v0, 0u);
}

TEST_F(SkidMarks, APointNeedsTheLeastSpacingAndLaysItsEdgesAcrossTheTyre) {
    const uint32_t t = start();
    // Stored edges are world positions times 15. The point (10, 20, 3) with half width 2 along y
    // gives edge A at y = 22 x 15 = 330 and edge B at y = 18 x 15 = 270, both with x = 150 and z =
    // 45.
    ASSERT_EQ(add(t, 10.0f, 20.0f, 3.0f, 0.5f), 1u);
    const auto p0 = point(0);
    EXPECT_EQ(p0.f32(skid::point::edge_a), 150.0f);
    EXPECT_EQ(p0.f32(skid::point::edge_a + 4), (20.0f + 2.0f) * 15.0f);
    EXPECT_EQ(p0.f32(skid::point::edge_b + 4), (20.0f - 2.0f) * 15.0f);
    EXPECT_EQ(p0.f32(skid::point::edge_b + 8), 45.0f);
    EXPECT_EQ(p0.u8(skid::point::colour), 0x50u);
    EXPECT_EQ(p0.u8(skid::point::colour + 2), 0x70u);
    EXPECT_EQ(p0.u8(skid::point::colour + 3), 0x40u) << "alpha scale 0.5 of 0x80";
    // The anchor is the first point's position in world units, without the factor 15 that the
    // edges carry.
    EXPECT_EQ(record(t).f32(skid::trail::anchor), 10.0f);
    EXPECT_EQ(record(t).f32(skid::trail::alpha_scale), 0.5f);

    // The image's least spacing is 0.375 (Manhattan).
    EXPECT_EQ(add(t, 10.125f, 20.125f, 3.0f), 0u);
    EXPECT_EQ(write_index(), 1) << "a refused point leaves the ring alone";
    ASSERT_EQ(add(t, 10.25f, 19.75f, 4.0f), 1u);
    // The radius is the Manhattan distance from the anchor (10, 20, 3), here 1.5, and not the
    // shorter straight line.
    EXPECT_FLOAT_EQ(record(t).f32(skid::trail::radius), 0.25f + 0.25f + 1.0f);
    EXPECT_EQ(chain(t), (std::vector<uint32_t>{1, 0}));
    // The newest point's back link holds the address of the trail's own head field instead of 0.
    // The older point's back link, set to the trail when it was the newest, must move to the new
    // point.
    EXPECT_EQ(point(1).u32(skid::point::previous), t + skid::trail::head);
    EXPECT_EQ(point(0).u32(skid::point::previous), point(1).address());
}

TEST_F(SkidMarks, TheTextureCoordinateTurnsAtTheLimits) {
    texture_size_ = {64, 60}; // a step of 30 units gives 30 / 6 x 60 = 300 texels
    const uint32_t t = start();
    std::vector<int16_t> ts;
    // Thirteen points are enough to cross both limits. The ring starts empty, so point i sits in
    // slot i and its coordinate can be read right after the add.
    for (int i = 0; i < 13; ++i) {
        ASSERT_EQ(add(t, 30.0f * static_cast<float>(i)), 1u);
        ts.push_back(point(static_cast<uint32_t>(i)).s16(skid::point::t));
    }
    // Up to 900, 1200 turns back to 600; going down the first value past -1024 stays and
    // the next point steps up.
    EXPECT_EQ(ts, (std::vector<int16_t>{0, 300, 600, 900, 600, 300, 0, -300, -600, -900, -1200, -900, -600}));
}

// Trail a gets slot 0 and trail b slots 1 to 159, which fills the ring exactly and brings the
// write index back to 0. The next two adds then reuse one slot of each trail.
TEST_F(SkidMarks, TheRingFadesItsOldEndAndItsReuseCutsTheChains) {
    const uint32_t a = start();
    const uint32_t b = start();
    ASSERT_EQ(add(a, 0.0f), 1u);
    for (int i = 1; i < 160; ++i) {
        ASSERT_EQ(add(b, 2.0f * static_cast<float>(i)), 1u);
    }
    EXPECT_EQ(write_index(), 0);
    // The 75 slots from the write index on carry the caps k x 255 / 75.
    for (const uint32_t k : {0u, 1u, 2u, 50u, 74u}) {
        // The cap is a minimum and not a factor. Slot 1 gets 3 and slot 2 gets 6, while slots 50
        // and 74 have caps of 170 and 251 and so keep their alpha of 0x80 = 128.
        EXPECT_EQ(point(k).u8(skid::point::colour + 3), std::min(0x80u, k * 255u / 75u)) << "slot " << k;
    }
    EXPECT_EQ(point(75).u8(skid::point::colour + 3), 0x80u) << "the newest 85 keep their alpha";
    EXPECT_EQ(chain(a), (std::vector<uint32_t>{0}));

    // The next add reuses slot 0, a's only point: a is left without points.
    ASSERT_EQ(add(b, 400.0f), 1u);
    EXPECT_TRUE(chain(a).empty());
    // Trail b had 159 points and gains slot 0. Losing slot 0 shortened a and left b's chain whole.
    EXPECT_EQ(chain(b).size(), 160u);
    // The next add reuses slot 1, b's oldest: b's chain loses its end.
    ASSERT_EQ(add(a, 50.0f, 5.0f), 1u);
    EXPECT_EQ(chain(b).size(), 159u);
    EXPECT_EQ(chain(a), (std::vector<uint32_t>{1}));
    EXPECT_EQ(record(a).f32(skid::trail::anchor), 50.0f) << "started afresh";
    EXPECT_EQ(record(a).f32(skid::trail::radius), 0.0f);
    EXPECT_EQ(point(1).s16(skid::point::t), 0);
}

// With the write index near the ring's end the fade runs on past it into the ring's
// first slots: slot s is then k = s + 10 points from the old end.
TEST_F(SkidMarks, TheFadeNearTheRingsEndWrapsToItsFirstSlots) {
    const uint32_t t = start();
    // 310 adds leave the write index at 310 - 160 = 150. The 75 fading slots are then 150 to 159
    // (k = 0 to 9) followed by 0 to 64 (k = 10 to 74).
    for (int i = 0; i < 160 + 150; ++i) {
        ASSERT_EQ(add(t, 2.0f * static_cast<float>(i)), 1u);
    }
    ASSERT_EQ(write_index(), 150);
    for (const uint32_t s : {0u, 1u, 20u, 27u}) {
        // Slot 0 has k = 10 and a cap of 34, and slot 27 has k = 37 and a cap of 125. The slots
        // tested here stay below 128, so a fade that stopped at the ring's end would show up in
        // each of them.
        EXPECT_EQ(point(s).u8(skid::point::colour + 3), std::min(0x80u, (s + 10u) * 255u / 75u)) << "slot " << s;
    }
    for (const uint32_t s : {150u, 159u}) {
        EXPECT_EQ(point(s).u8(skid::point::colour + 3), (s - 150u) * 255u / 75u) << "slot " << s;
    }
}

TEST_F(SkidMarks, TrailsOfTwoPointsOrMoreAreDrawnAtTheirAnchorsWithFogOff) {
    eye_ = {100.0f, 0.0f, 0.0f};
    // This trail takes ring slot 0 with its one point, which puts the points of the second trail
    // in slots 1 and 2.
    const uint32_t one = start();
    add(one, 500.0f);
    const uint32_t two = start();
    add(two, 1.0f, 2.0f, 0.0f);
    add(two, 5.0f, 2.0f, 0.0f, 1.0f, 1); // the second style
    draw();
    const auto batches = drawn_batches();
    ASSERT_EQ(batches.size(), 1u) << "a one-point trail is not drawn";
    ASSERT_TRUE(batches[0].strip);
    const auto& v = batches[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Newest first, A then B; positions relative to trunc(anchor x 15) = (15, 30, 0).
    EXPECT_EQ((std::array<int32_t, 3>{v[0].x, v[0].y, v[0].z}), (std::array<int32_t, 3>{60, 30, 0}));
    EXPECT_EQ((std::array<int32_t, 3>{v[1].x, v[1].y, v[1].z}), (std::array<int32_t, 3>{60, -30, 0}));
    // The style moves s by 0x400: the newest point has style 1 and spans 0x800 to 0x400, the older
    // one has style 0 and spans 0x400 to 0.
    EXPECT_EQ(v[0].s, 0x800);
    EXPECT_EQ(v[1].s, 0x400);
    EXPECT_EQ(v[0].r, 0x50u * 11u / 8u) << "brightened by the image's 1.375";
    // In the second style the two edges are brightened differently, edge A by 1.375 and edge B by
    // 2. The older point in style 0 keeps its stored red.
    EXPECT_EQ(v[1].g, 2u * 0x60u);
    EXPECT_EQ(v[2].s, 0x400);
    EXPECT_EQ(v[3].s, 0);
    EXPECT_EQ(v[2].r, 0x50u);
    EXPECT_EQ(v[0].t, record(point(2).address()).s16(skid::point::t) * 32);

    const auto sphere = calls(four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible);
    // One visibility test for two trails: the one-point trail is passed over before it is tested.
    ASSERT_EQ(sphere.size(), 1u);
    // The sphere is centred on the anchor relative to the eye, so x is 1 - 100 = -99. Its radius
    // is the trail's 4 (from x = 1 to x = 5) plus a margin of 1.
    EXPECT_EQ(sphere[0].single_word(1), 1.0f - 100.0f);
    EXPECT_EQ(sphere[0].single_word(4), 4.0f + 1.0f);
    const auto fog = calls(four_cc("STAT"), stat_slot::set_fog);
    // Fog is set to (0, 0) for the drawing and then put back to the values it had before, so what
    // is drawn later keeps its fog.
    ASSERT_EQ(fog.size(), 2u);
    EXPECT_EQ((std::array<float, 2>{fog[0].f12, fog[0].f14}), (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ((std::array<float, 2>{fog[1].f12, fog[1].f14}), fog_);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), skid::texture_id);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_flags).at(0).word(0), 0x04A80000u);
    // Each matrix load needs its pop, or the matrix stack would grow from frame to frame.
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::load).size(), calls(four_cc("FMTX"), fmtx_slot::pop).size());
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::load).at(0).word(1), 3u);
}

TEST_F(SkidMarks, EndedTrailsStayDrawnUntilRestartedAndTheSwitchStopsOnlyTheDrawing) {
    const uint32_t t = start();
    add(t, 1.0f);
    add(t, 9.0f);
    end(t);
    draw();
    EXPECT_EQ(drawn_batches().size(), 1u) << "an ended trail keeps being drawn";
    // Recorded batches add up over draws, so they are cleared before the next draw is judged.
    batches_.clear();
    visible_ = false;
    draw();
    EXPECT_TRUE(drawn_batches().empty()) << "outside the view";
    visible_ = true;

    // The export slot holds the address of the module's own switch word, so other code turns the
    // drawing off by writing through it.
    const uint32_t disabled = game::kit::export_slot(rdram(), skid_, skid::slot::drawing_disabled);
    ASSERT_EQ(disabled, skid::module.address_of(skid::state::drawing_disabled));
    ram.write_u32(disabled, 1);
    const uint32_t u = start();
    // The restart hands out the same trail and drops its two old points. The point added next is
    // then its first, which is too few to draw even once the switch is back at 0.
    EXPECT_EQ(u, t);
    EXPECT_EQ(add(u, 20.0f), 1u) << "points are still recorded";
    draw();
    EXPECT_TRUE(drawn_batches().empty());
    ram.write_u32(disabled, 0);
    draw();
    EXPECT_TRUE(drawn_batches().empty()) << "the restarted trail lost its old points and has only one";
}

// Checks the registration alone: the channel's list, the draw callback, 0 and the draw order, in
// the order of the argument registers.
TEST_F(SkidMarks, AViewGetsTheDrawOnItsCallbackList) {
    call_slot(skid_, skid::slot::add_channel, {3});
    const auto adds = calls(four_cc("CBCK"), game::engine::callback_lists::slot::add);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].registers(), (std::array<uint32_t, 4>{channel_list_,
                                                            skid::module.address_of(skid::skid_drawCallback_offset),
                                                            0, skid::draw_order}));
}

} // namespace
} // namespace skid_marks_test
} // namespace engine_test
