// rain's drops and zones: the live count the intensity gives, drops kept or started again
// as it falls and rises (each started where the spawn rule puts it, from the program's
// random numbers), progress thresholds firing at their edges, the strongest zone's
// candidates winning per target, volume zones, a view moving backward, the streak cells
// and their mirroring, the drawing's two passes, and a channel past the instance table.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/render_core/render_state.h"
#include "game/world/rain.h"
#include "world_effects_world.h"

namespace engine_test {
namespace rain_test {
namespace {

namespace rain = game::world::rain;
namespace stat_slot = game::engine::render_state::slot;
namespace kit = game::kit;

// The fixture acquires the rain module and reaches its exports through small wrappers. The
// wrappers taking floats hand them over as raw bit patterns, because slot arguments travel as
// words. A test can also read and write instance fields directly in guest memory, so it can set up
// a state without playing the frames that lead to it.
class Rain : public WorldEffectsWorld {
protected:
    void SetUp() override {
        WorldEffectsWorld::SetUp();
        // Left, right, top and bottom in that order: next_start takes width 176 - 16 = 160, height
        // 128 - 8 = 120 and a vertical centre of 68 from it.
        rectangle_ = {16, 176, 8, 128};
        set_frame_time(1.0f / 30.0f);
        // A fixed seed lets the host's copy of the sequence follow the module's, so an expected
        // drop can be computed number by number.
        seed_random(0x2468);
        rain_ = acquire(rain::tag);
        ASSERT_NE(rain_, 0u);
    }
    uint32_t create(uint32_t channel, float mix, float intensity) {
        return call_slot(rain_, rain::slot::create, {channel, bits(mix), bits(intensity)}).v0;
    }
    void set_intensity(uint32_t instance, float mix, float intensity) {
        call_slot(rain_, rain::slot::set_intensity, {instance, bits(mix), bits(intensity)});
    }
    void update(uint32_t instance, float progress) { call_slot(rain_, rain::slot::update, {instance, bits(progress)}); }
    // The first pair becomes the targets when progress falls through the threshold, the second
    // when it rises through it. Returns the zone's address, or 0 when the heap has no room.
    uint32_t time_zone(float threshold, float mix_below, float intensity_below, float mix_above,
                       float intensity_above) {
        return caller()
            .single(threshold)
            .single(mix_below)
            .single(intensity_below)
            .single(mix_above)
            .single(intensity_above)
            .call_export(rain_, rain::slot::add_time_zone)
            .v0;
    }
    kit::GuestRecord instance(uint32_t address) { return {rdram(), address}; }
    // The drop records begin at the instance's own address, so drop 0 shares its address with the
    // instance.
    kit::GuestRecord drop(uint32_t address, uint32_t i) { return {rdram(), address + i * rain::drop::bytes}; }
    // The progress that one step of a zone's stored key stands for, read from the module's own
    // cell so the tests need no constant of their own.
    float unit() { return rain::module.cells(rdram()).f32(rain::state::key_unit); }
    /// The rectangle, centre and size a drop started now would take: the spawn rule on
    /// the host's copy of the random numbers.
    struct Started {
        bool drifting;
        float x0, y0, depth;
    };
    // Takes numbers in the order drift choice, x, y, depth, so calls must follow the order in
    // which the module starts its drops. Draws of 0.5 for the last three give x 16 + 160 x 0.5 =
    // 96, y 68 + 60 x 0.5 = 98 and depth 5.5.
    Started next_start(float mix) {
        const float width = static_cast<float>(rectangle_[1] - rectangle_[0]);
        const float height = static_cast<float>(rectangle_[3] - rectangle_[2]);
        const float centre_y = static_cast<float>(rectangle_[2]) + 0.5f * height;
        Started s{};
        s.drifting = next_random() <= mix;
        s.x0 = static_cast<float>(rectangle_[0]) + width * next_random();
        s.y0 = centre_y + height * 0.5f * next_random();
        s.depth = next_random() * 9.0f + 1.0f;
        if (s.drifting) {
            // A drifting drop uses three more numbers whose results are not compared here. They
            // must still be taken, or every later expected drop would be computed from the wrong
            // place in the sequence.
            next_random(), next_random(), next_random();
        }
        return s;
    }
    // Floats are compared for exact equality, so next_start has to keep its order of arithmetic as
    // well as its order of draws.
    void expect_started(uint32_t address, uint32_t i, const Started& s) {
        const kit::GuestRecord d = drop(address, i);
        EXPECT_EQ(d.u16(rain::drop::drifting), s.drifting ? 1u : 0u) << "drop " << i;
        EXPECT_EQ(d.f32(rain::drop::x0), s.x0) << "drop " << i;
        EXPECT_EQ(d.f32(rain::drop::x1), s.x0 + 2.0f) << "drop " << i;
        EXPECT_EQ(d.f32(rain::drop::y0), s.y0) << "drop " << i;
        EXPECT_EQ(d.f32(rain::drop::depth), s.depth) << "drop " << i;
    }
    // Keeps the calls of all STAT slots in the order they were made, which a filter on one slot
    // would lose; the test of the two passes depends on that order.
    std::vector<SpyCall> stat_calls() {
        std::vector<SpyCall> out;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("STAT")) {
                out.push_back(c);
            }
        }
        return out;
    }
    uint32_t rain_ = 0;
};

TEST_F(Rain, TheIntensityGivesTheLiveCount) {
    // 0.999 tells truncation from rounding: 99.9 becomes 99, not 100. The values outside 0 to 1
    // show the count held between 0 and 100.
    const std::pair<float, int32_t> cases[] = {{1.0f, 100}, {0.999f, 99}, {-0.5f, 0}, {1.5f, 100}, {0.5f, 50}};
    for (const auto& [intensity, count] : cases) {
        const uint32_t r = create(1, 1.0f, intensity);
        ASSERT_NE(r, 0u);
        EXPECT_EQ(instance(r).s32(rain::instance::live_count), count) << intensity;
        EXPECT_EQ(instance(r).f32(rain::instance::mix), 1.0f) << "the mix is stored after the first drops";
    }
}

TEST_F(Rain, DropsStartWhereTheRuleSaysAndFallingIntensityKeepsTheFirstOnes) {
    const uint32_t r = create(0, 1.0f, 1.0f);
    for (uint32_t i = 0; i < 100; ++i) {
        // The mix passed to create is 1.0, but it is stored after these drops start, so the rule
        // still sees 0 here.
        expect_started(r, i, next_start(0.0f)); // the first drops all streak
    }
    std::vector<uint32_t> kept;
    // A word-by-word copy of drops 0-49 also catches a change in fields that expect_started does
    // not look at.
    for (uint32_t k = 0; k < 50 * rain::drop::bytes; k += 4) {
        kept.push_back(ram.read_u32(r + k));
    }
    // Going from 100 to 50 must take no random numbers: the host's sequence stands just after the
    // first hundred drops, and the check of drops 50-79 carries on from there.
    set_intensity(r, 1.0f, 0.5f);
    EXPECT_EQ(instance(r).s32(rain::instance::live_count), 50);
    set_intensity(r, 0.25f, 0.8f);
    EXPECT_EQ(instance(r).s32(rain::instance::live_count), 80);
    for (uint32_t k = 0; k < 50 * rain::drop::bytes; k += 4) {
        ASSERT_EQ(ram.read_u32(r + k), kept[k / 4]) << "drops 0-49 as they were";
    }
    // Drops 50-79 start again with the mix stored before (1.0): all drift.
    for (uint32_t i = 50; i < 80; ++i) {
        expect_started(r, i, next_start(1.0f));
    }
    EXPECT_EQ(instance(r).f32(rain::instance::mix), 0.25f);
}

TEST_F(Rain, AProgressZoneFiresAtItsThresholdOnly) {
    // A threshold of 1.925 keeps 192 units.
    const uint32_t z = time_zone(1.925f, 0.25f, 0.125f, 0.75f, 0.625f);
    ASSERT_NE(z, 0u);
    EXPECT_EQ(ram.read_u32(z + rain::zone::key), 192u);
    // A negative threshold is kept as the key -1, not as -50. This zone stays in place for the
    // cases below, none of which may take its pair of zeros.
    EXPECT_EQ(ram.read_u32(time_zone(-0.5f, 0, 0, 0, 0) + rain::zone::key), 0xFFFFFFFFu);
    const float t = 192.0f * unit();
    struct Case {
        float from, to;
        float mix, intensity; // the targets after the update; 0.5 untouched
    };
    // Rising fires when the step starts below t and ends at or above it; falling fires when it
    // starts above t and ends below it. Landing on t from above therefore does nothing, while
    // landing on it from below fires.
    const Case cases[] = {
        {t - 0.5f, t + 0.5f, 0.75f, 0.625f}, {t + 0.5f, t - 0.5f, 0.25f, 0.125f},
        {t - 0.5f, t - 0.25f, 0.5f, 0.5f},   {t + 0.25f, t + 0.5f, 0.5f, 0.5f},
        {t, t + 0.5f, 0.5f, 0.5f},           {t - 0.5f, t, 0.75f, 0.625f},
        {t + 0.5f, t, 0.5f, 0.5f},           {t, t - 0.5f, 0.5f, 0.5f}, // a weight of 0: no pair
    };
    for (const Case& c : cases) {
        const uint32_t r = create(0, 1.0f, 0.0f);
        call_slot(rain_, rain::slot::set_enabled, {r, 0x101});
        const kit::GuestRecord i = instance(r);
        // Writing the previous progress by hand makes the update see exactly one step, from c.from
        // to c.to. The 0.5 targets differ from both pairs of the zone, so an untouched target can
        // be told from a fired one.
        i.set_f32(rain::instance::previous_progress, c.from);
        i.set_f32(rain::instance::mix_target, 0.5f);
        i.set_f32(rain::instance::intensity_target, 0.5f);
        update(r, c.to);
        EXPECT_EQ(i.f32(rain::instance::mix_target), c.mix) << c.from << " to " << c.to;
        EXPECT_EQ(i.f32(rain::instance::intensity_target), c.intensity) << c.from << " to " << c.to;
        EXPECT_EQ(i.f32(rain::instance::previous_progress), c.to);
    }
}

TEST_F(Rain, TheStrongestZonePerTargetWinsAndANegativeCandidateStandsAside) {
    // Moving from 0 to 10: the 3 threshold crosses with weight 0.3, the 8 one with 0.8.
    time_zone((3.0f / unit() + 0.5f) / 100.0f, 0, 0, 0.1f, 0.2f);
    // The winner is chosen separately for the mix and the intensity. This zone wins the mix with
    // 0.9, but its -1 offers no intensity, so that target falls to the weaker zone's 0.2.
    time_zone((8.0f / unit() + 0.5f) / 100.0f, 0, 0, 0.9f, -1.0f);
    const uint32_t r = create(0, 1.0f, 0.0f);
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    update(r, 10.0f);
    EXPECT_EQ(instance(r).f32(rain::instance::mix_target), 0.9f);
    EXPECT_EQ(instance(r).f32(rain::instance::intensity_target), 0.2f) << "the 0.3 zone's, past the -1";
}

TEST_F(Rain, AVolumeZoneGivesItsInsidePairOrItsNearPair) {
    const uint32_t volume = alloc(16);
    call_slot(rain_, rain::slot::add_volume_zone, {volume, bits(0.75f), bits(0.5f), bits(0.25f), bits(0.125f)});
    const uint32_t r = create(3, 1.0f, 0.0f);
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    const kit::GuestRecord i = instance(r);
    update(r, 0);
    EXPECT_EQ(i.f32(rain::instance::mix_target), 0.0f) << "neither holds the view: no change";
    // An entry names the volume, the kind of query and the same 3 the instance was created with.
    // With just the near query answering yes, the second pair applies.
    holding_ = {{volume, rain::query_kind::near, 3}};
    update(r, 0);
    EXPECT_EQ(i.f32(rain::instance::mix_target), 0.25f);
    EXPECT_EQ(i.f32(rain::instance::intensity_target), 0.125f);
    // The near entry stays in the set, so both queries now hold and the inside pair has to take
    // precedence.
    holding_.insert({volume, rain::query_kind::inside, 3});
    update(r, 0);
    EXPECT_EQ(i.f32(rain::instance::mix_target), 0.75f);
    EXPECT_EQ(i.f32(rain::instance::intensity_target), 0.5f);
    // The intensity eased one frame toward its target (misc's approach at rate 1).
    EXPECT_GT(i.f32(rain::instance::intensity), 0.0f);
}

TEST_F(Rain, AGateZoneGivesThePairOfTheWayTheViewCrossed) {
    // A two-way gate at x = 5, its normal along +x.
    const uint32_t gate = alloc(0x20);
    // Seven floats fill bytes 0x00 to 0x1B, and the two-way word follows them at 0x1C.
    put_floats(gate, {5, 0, 0, 1, 0, 0, 10});
    ram.write_u32(gate + 0x1C, 1);
    call_slot(rain_, rain::slot::add_gate_zone, {gate, bits(0.25f), bits(0.125f), bits(0.75f), bits(0.625f)});
    const uint32_t r = create(0, 1.0f, 0.0f);
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    const kit::GuestRecord i = instance(r);
    // The step to 4 stops short of the gate and leaves the targets at 0. Going from 4 to 6 follows
    // the normal and gives the second pair; returning to 4 goes against it and gives the first.
    const std::array<std::array<float, 3>, 3> steps = {{{4, 0.0f, 0.0f}, {6, 0.75f, 0.625f}, {4, 0.25f, 0.125f}}};
    for (const auto& [x, mix, intensity] : steps) {
        view_position_ = {x, 0, 0};
        update(r, 0);
        EXPECT_EQ(i.f32(rain::instance::mix_target), mix) << "at " << x;
        EXPECT_EQ(i.f32(rain::instance::intensity_target), intensity) << "at " << x;
    }
}

TEST_F(Rain, AFullHeapRefusesAnInstanceAndAZone) {
    // With no memory left, both calls must return 0 and leave the module's table and zone list
    // empty, so no half-made record is reachable later.
    exhaust_heap();
    EXPECT_EQ(create(0, 1.0f, 1.0f), 0u);
    EXPECT_EQ(rain::module.cells(rdram()).u32(rain::state::instances), 0u);
    EXPECT_EQ(time_zone(1.0f, 0, 0, 0, 0), 0u);
    EXPECT_EQ(rain::module.cells(rdram()).u32(rain::state::zones), 0u);
}

TEST_F(Rain, AViewMovingBackwardBringsNoStreakDropNearer) {
    const uint32_t r = create(0, 0.0f, 0.3f);
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    const kit::GuestRecord i = instance(r);
    // The update eases the intensity toward its target. Making the two equal keeps the intensity,
    // and with it the thirty drops compared below, steady.
    i.set_f32(rain::instance::intensity_target, 0.3f);
    const auto depths = [&] {
        std::vector<float> d;
        for (uint32_t k = 0; k < 30; ++k) {
            d.push_back(drop(r, k).f32(rain::drop::depth));
        }
        return d;
    };
    // Small steps keep every drop inside the rectangle, so none starts again.
    rectangle_ = {-100000, 100000, -100000, 100000};
    // The instance holds its own four floats of the rectangle, in the same order as rectangle_, so
    // both are widened together.
    i.set_f32(rain::instance::rectangle, -1e5f);
    i.set_f32(rain::instance::rectangle + 4, 1e5f);
    i.set_f32(rain::instance::rectangle + 8, -1e5f);
    i.set_f32(rain::instance::rectangle + 12, 1e5f);
    const std::vector<float> before = depths();
    view_position_ = {-0.01f, 0, 0};
    update(r, 0);
    EXPECT_EQ(depths(), before) << "backward: speed 0";
    // Movement is measured from the view of the last update, so coming back to 0 is a forward step
    // of 0.01 although the view is merely where it began.
    view_position_ = {0.0f, 0, 0};
    update(r, 0);
    const std::vector<float> after = depths();
    for (uint32_t k = 0; k < 30; ++k) {
        EXPECT_LT(after[k], before[k]) << "forward brings drop " << k << " nearer";
    }
}

TEST_F(Rain, AStreakDropsCellFollowsItsSlope) {
    const uint32_t r = create(0, 0.0f, 0.01f);
    const kit::GuestRecord d = drop(r, 0);
    // Puts the drop back at the centre and at depth 2 before each call, so no case builds on the
    // distance moved by an earlier one. The cell and the mirroring are left alone and carry over.
    const auto move = [&](float a, float c) {
        const kit::GuestRecord i = instance(r);
        d.set_f32(rain::drop::x0, i.f32(rain::instance::centre));
        d.set_f32(rain::drop::y0, i.f32(rain::instance::centre + 4));
        d.set_f32(rain::drop::depth, 2.0f);
        caller().word(r).word(d.address()).single(a).single(0).single(c).single(0).single(0).call(
            rain::module.address_of(rain::rain_moveDrop_offset));
    };
    // The cells lie in rows of eight, each 1/8 wide and 1/4 high, with u and v set in by 1/128 and
    // 1/64. Cell 12 is column 4 of row 1: u = 4/8 + 1/128 = 65/128 and v = 1/4 + 1/64 = 17/64.
    struct Case {
        float a, c, u, v;
        uint16_t mirrored;
    };
    d.set_f32(rain::drop::u, 0.5f);
    d.set_f32(rain::drop::v, 0.5f);
    // At depth 2 the scale is 0.5, so the vertical step is c / 2. Thresholds 0.125,
    // 0.375, 0.75, ...: a slope of -0.25 lies in cell 1 and is mirrored; 10 in cell 12. A
    // step under the least horizontal step takes the fixed cell; a slope above every
    // threshold (66) keeps the cell it had.
    const Case cases[] = {{0.1f, 5.0f, 0.8828125f, 0.765625f, 0},
                          {1.0f, -0.5f, 17.0f / 128, 1.0f / 64, 1},
                          {1.0f, 200.0f, 17.0f / 128, 1.0f / 64, 0},
                          {1.0f, 20.0f, 65.0f / 128, 17.0f / 64, 0}};
    // The order of the cases matters: the third has a slope of 100 and expects the cell the second
    // one chose, but with the mirroring cleared.
    for (const Case& c : cases) {
        move(c.a, c.c);
        EXPECT_EQ(d.f32(rain::drop::u), c.u) << c.a << ", " << c.c;
        EXPECT_EQ(d.f32(rain::drop::v), c.v) << c.a << ", " << c.c;
        EXPECT_EQ(d.u16(rain::drop::mirrored), c.mirrored) << c.a << ", " << c.c;
        EXPECT_EQ(d.f32(rain::drop::scale), 0.5f);
        EXPECT_EQ(d.f32(rain::drop::x1) - d.f32(rain::drop::x0), 16.0f) << "a streak drop is 32 at scale 0.5";
    }
    // Drawn mirrored: the cell's horizontal coordinates swap.
    move(1.0f, -0.5f);
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    call_slot(rain_, rain::slot::draw, {0});
    // An intensity of 0.01 gives one live drop, hence a single rectangle.
    const auto rects = calls(four_cc("STAT"), stat_slot::draw_rect);
    ASSERT_EQ(rects.size(), 1u);
    const float u = 17.0f / 128;
    EXPECT_EQ(rects[0].single_word(4), u + 0.125f);
    EXPECT_EQ(rects[0].single_word(5), u);
    EXPECT_EQ(rects[0].single_word(6), 1.0f / 64);
    EXPECT_EQ(rects[0].single_word(7), 1.0f / 64 + 0.25f);
}

TEST_F(Rain, TheDrawingPassesStreaksThenDriftersAndNothingDuringAReplay) {
    const uint32_t r = create(2, 1.0f, 0.5f);
    // The fifty drops from create are streaks, so this raise is what puts both kinds in one
    // instance: 0-49 streak and 50-59 drift.
    set_intensity(r, 1.0f, 0.6f); // drops 50-59 start with the mix 1.0 stored: all drift
    call_slot(rain_, rain::slot::draw, {2});
    EXPECT_TRUE(stat_calls().empty()) << "not enabled";
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    set_replay(1);
    call_slot(rain_, rain::slot::draw, {2});
    EXPECT_TRUE(stat_calls().empty()) << "during a replay";
    set_replay(0);
    // This slot of the export table holds the address of a word, not of a function, so the pointer
    // is read first and the flag is written where it leads.
    ram.write_u32(kit::guest_word(rdram(), rain_ + 4 * rain::slot::suspend_word), 1);
    call_slot(rain_, rain::slot::draw, {2});
    EXPECT_TRUE(stat_calls().empty()) << "suspended";
    ram.write_u32(kit::guest_word(rdram(), rain_ + 4 * rain::slot::suspend_word), 0);
    call_slot(rain_, rain::slot::draw, {2});
    const std::vector<SpyCall> c = stat_calls();
    // Recorded calls are not cleared between the draws, so the total of 64 also confirms that the
    // three held-back draws emitted nothing. Index 2 sets the streak texture, 3-52 are streaks, 53
    // sets the drift texture and 54-63 are drifters.
    ASSERT_EQ(c.size(), 2u + 1 + 50 + 1 + 10);
    EXPECT_EQ(c[0].slot, stat_slot::set_flags);
    EXPECT_EQ(c[0].word(0), rain::draw_state_set);
    EXPECT_EQ(c[1].slot, stat_slot::clear_flags);
    EXPECT_EQ(c[1].word(0), rain::draw_state_clear);
    EXPECT_EQ(c[2].slot, stat_slot::set_texture_index);
    EXPECT_EQ(c[2].word(0), rain::streak_texture);
    EXPECT_EQ(c[53].word(0), rain::drift_texture);
    for (uint32_t k = 0; k < 10; ++k) {
        const SpyCall& rect = c[54 + k];
        const kit::GuestRecord d = drop(r, 50 + k);
        EXPECT_EQ(rect.slot, stat_slot::draw_rect);
        // The rectangle takes whole coordinates, so the drop's float edges are truncated before
        // they are compared.
        EXPECT_EQ(static_cast<int32_t>(rect.word(0)), static_cast<int32_t>(d.f32(rain::drop::x0)));
        EXPECT_EQ(static_cast<int32_t>(rect.word(3)), static_cast<int32_t>(d.f32(rain::drop::y1)));
        EXPECT_EQ(rect.single_word(5), 0.5f) << "the whole drifting texture's quarter";
    }
    // One colour is set per pass, the streaks' first. The first two floats are read from registers
    // f12 and f14, the fourth from its argument word.
    const auto colours = calls(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].f12, 0.6875f);
    EXPECT_EQ(colours[0].single_word(3), 0.25f);
    EXPECT_EQ(colours[1].f12, 0.5625f);
    EXPECT_EQ(colours[1].f14, 0.8125f);
}

TEST_F(Rain, AChannelPastTheTableKeepsItsInstanceOutOfIt) {
    // The channel count is itself the first index past the table. Creation still succeeds, but
    // drawing finds its instance through the table and so has nothing to emit.
    const uint32_t r = create(rain::instance_channels, 0.0f, 0.5f);
    ASSERT_NE(r, 0u);
    for (uint32_t k = 0; k < rain::instance_channels; ++k) {
        EXPECT_EQ(rain::module.cells(rdram()).u32(rain::state::instances + 4 * k), 0u) << "channel " << k;
    }
    call_slot(rain_, rain::slot::set_enabled, {r, 1});
    call_slot(rain_, rain::slot::draw, {rain::instance_channels});
    EXPECT_TRUE(stat_calls().empty());
    EXPECT_EQ(calls(four_cc("CBCK"), game::engine::callback_lists::slot::add).size(), 1u)
        << "its draw still joins the channel's list";
}

} // namespace
} // namespace rain_test
} // namespace engine_test
