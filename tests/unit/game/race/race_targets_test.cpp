// The race's track targets from the synthetic image: a hit's score and action by model,
// hits the race does not handle, the marks (every matching entry, never more than the
// hit bytes), and the award at the end of a race of results kind 2, once, counting only
// the flags newly set.
#include <gtest/gtest.h>

#include "game/vehicle/car_motion.h"
#include "race_module_world.h"

namespace race_test {
namespace race_targets_test {
namespace {

namespace motn_slot = game::vehicle::car_motion::slot;

// Builds the two parallel tables the race is given: entry i names object 0x1000 + i and points to
// flag byte i. There are twelve entries, more than the eight hit bytes, so a test can mark past
// their end.
class RaceTargets : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        load(1);
        objects_ = zeroed(4 * 12);
        flags_ = zeroed(4 * 12);
        flag_bytes_ = zeroed(16);
        for (uint32_t i = 0; i < 12; ++i) {
            ram.write_u32(objects_ + 4 * i, 0x1000 + i);
            ram.write_u32(flags_ + 4 * i, flag_bytes_ + i);
        }
        hitter_ = zeroed(0x80);
        // The first word of the hitter is what the race hands to start_boost, so a recognisable
        // value shows that it was read from here.
        ram.write_u32(hitter_, 0xCAFE0);
        reporter_ = zeroed(0x40);
    }
    void hand_over(uint32_t count) { race_call(rc::slot::set_targets, {count, objects_, flags_}); }
    // Fills the reporter's record and calls the race's handler with the hitter as fourth argument.
    // The result is 0 for a hit the race handled and 1 for one it did not.
    uint32_t hit(int32_t model, uint32_t object, uint32_t hitter) {
        ram.write_u32(reporter_ + rc::target_hit::model_id, static_cast<uint32_t>(model));
        ram.write_u32(reporter_ + rc::target_hit::object, object);
        return routine(rc::race_onTargetModel_offset, {reporter_, 0, 0, hitter}).v0;
    }
    uint8_t mark(uint32_t i) { return ram.read_u8(cell(rc_state::target_hits) + i); }
    void award() { routine(rc::race_awardTargets_offset); }

    uint32_t objects_ = 0, flags_ = 0, flag_bytes_ = 0, hitter_ = 0, reporter_ = 0;
};

// The scores add up on the hitter: 3 for model 301, then 50 for 278 makes 53, then 25 for 415
// makes 78. Only 278 starts a boost and only 415 marks the target, so mark(1) is still 0 after the
// first two.
TEST_F(RaceTargets, AHitScoresByItsModelAndActsForTheTwoTargetModels) {
    hand_over(3);
    EXPECT_EQ(hit(301, 0x1001, hitter_), 0u);
    EXPECT_EQ(ram.read_u32(hitter_ + rc::target_hit::score), 3u);
    EXPECT_EQ(hit(278, 0x1001, hitter_), 0u);
    EXPECT_EQ(ram.read_u32(hitter_ + rc::target_hit::score), 53u);
    const auto boosts = calls_to(four_cc("motn"), motn_slot::start_boost);
    ASSERT_EQ(boosts.size(), 1u);
    EXPECT_EQ(boosts[0].word(0), 0xCAFE0u);
    EXPECT_EQ(mark(1), 0u);
    EXPECT_EQ(hit(415, 0x1001, hitter_), 0u);
    EXPECT_EQ(ram.read_u32(hitter_ + rc::target_hit::score), 78u);
    EXPECT_EQ(mark(1), 1u);
}

TEST_F(RaceTargets, AHitOfAnotherModelOrWithoutAHitterIsNotHandled) {
    hand_over(3);
    EXPECT_EQ(hit(999, 0x1001, hitter_), 1u);
    EXPECT_EQ(hit(415, 0x1001, 0), 1u);
    EXPECT_EQ(ram.read_u32(hitter_ + rc::target_hit::score), 0u);
    EXPECT_EQ(mark(1), 0u);
}

TEST_F(RaceTargets, MarkingSetsEveryMatchingEntryAndNoMoreThanTheHitBytes) {
    // Entry 5 now repeats entry 2, so one hit on 0x1002 has to mark both; a search that stopped at
    // the first match would leave byte 5 at 0.
    ram.write_u32(objects_ + 4 * 5, 0x1002); // the same object twice
    hand_over(12);
    routine(rc::race_markTargetHit_offset, {0x1002});
    routine(rc::race_markTargetHit_offset, {0x100B}); // the twelfth: past the hit bytes
    routine(rc::race_markTargetHit_offset, {0x2000}); // in no entry
    const std::vector<uint8_t> expected = {0, 0, 1, 0, 0, 1, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(mark(i), expected[i]) << i;
    }
    // The mark for entry 11 must not spill into other race state: a value here would make the
    // targets count as already awarded.
    EXPECT_EQ(ram.read_u32(cell(rc_state::targets_awarded)), 0u);
}

TEST_F(RaceTargets, TheAwardCountsNewFlagsOnceARace) {
    hand_over(4);
    ram.write_u8(flag_bytes_ + 2, 1); // set in an earlier race
    // Entry 0 is hit twice and entry 2 has its flag already, so only entries 0 and 3 are new: 4 +
    // 2 gives 6, and the second award adds nothing. Entry 1 was never hit and keeps its flag at 0.
    for (const uint32_t object : {0x1000u, 0x1000u, 0x1002u, 0x1003u}) {
        routine(rc::race_markTargetHit_offset, {object});
    }
    ram.write_u32(rc_globals::flags_expected, 4);
    award();
    award();
    EXPECT_EQ(ram.read_u32(rc_globals::flags_expected), 6u);
    EXPECT_EQ(ram.read_u8(flag_bytes_ + 0), 1u);
    EXPECT_EQ(ram.read_u8(flag_bytes_ + 1), 0u);
    EXPECT_EQ(ram.read_u8(flag_bytes_ + 3), 1u);
}

TEST_F(RaceTargets, OnlyARaceOfResultsKindTwoAwardsAtItsEnd) {
    for (const int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        ram.write_u32(rc_globals::flags_expected, 0);
        // The flag byte and the awarded word are put back for each kind, since either one left set
        // would keep a later pass from counting its target.
        ram.write_u8(flag_bytes_, 0);
        ram.write_u32(cell(rc_state::targets_awarded), 0);
        hand_over(1);
        routine(rc::race_markTargetHit_offset, {0x1000});
        ram.write_u32(rc_globals::race_kind, static_cast<uint32_t>(kind));
        // The only player's finish has been shown, so the single update below ends the race, which
        // is when the award is decided.
        ram.write_u32(players_[0].record + rc::player_record::finish_shown, 1);
        set_phase(rc::phase::racing);
        race_call(rc::slot::update, {0});
        EXPECT_EQ(ram.read_u32(rc_globals::flags_expected), kind == 2 ? 1u : 0u);
    }
}

} // namespace
} // namespace race_targets_test
} // namespace race_test
