// The respawn and the fall out of the world: on the track path with the players' lateral
// offsets, or from the history ring (its wrap, a pinned entry, the switch that prefers the
// ring), then the same restart each time (car object, ghost, AI signal, presentation, camera,
// launch speed); a fall tells the battle module only in battle games, then wrecks the car.
#include <gtest/gtest.h>

#include "car_motion_reactions_world.h"

namespace car_motion_respawn_test {
namespace {

using namespace vehicle_test;
namespace tdta_slot = game::tracks::track_data::slot;
namespace cara_slot = game::car::car::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace camm_slot = game::car::camera::slot;
namespace batl_slot = game::battle::battle::slot;
namespace history_entry = game::vehicle::car_motion::history_entry;
using game::kit::Arguments;

// Compared as a bit pattern, since the placement probe keeps the speed as the raw argument word it
// received; the match is exact, with no float rounding or tolerance.
constexpr uint32_t respawn_speed_bits = 0x418F0D84u; // 17.8816

/// One call of the placement probe, with the position it was given as it stood then.
struct Placement {
    uint32_t car;
    // The guest address handed over, kept apart from the floats found there, so that a test can
    // tell whether the caller passed an existing buffer or ring entry itself rather than a copy of
    // it.
    uint32_t position;
    // Read while the call runs, so later writes to that address cannot change what is checked.
    std::vector<float> at;
    float heading;
    uint32_t speed;
};

// Drives the real respawn and fall routines with the placement replaced by a probe, so a test sees
// which position, heading and speed were chosen without the car being moved. The track spies
// return fixed values and every ring entry holds its own, which makes the source of a placement
// readable from its numbers.
class Respawn : public ReactionsWorld {
protected:
    Respawn() : ReactionsWorld(probes_at<motn::motn_placeCar_offset>()) {}

    // The base set-up has to run first: it clears the probe behaviours, so one registered earlier
    // would be lost, and the car must exist before its ring can be filled.
    void SetUp() override {
        ReactionsWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_);
        // The heading travels as an integer argument word, hence the bit cast. The capture of this
        // fixture is dropped again when the base TearDown clears the probe behaviours.
        probe_behaviours()[motn::motn_placeCar_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            placements_.push_back({args.word(0), args.word(1), floats_at(args.word(1), 3),
                                   std::bit_cast<float>(args.word(2)), args.word(3)});
        };
        spy_behaviours()[{tdta_tag, tdta_slot::cursor_to_world}] = [this](uint8_t* rdram, trelic_context* ctx) {
            put_floats(Arguments(rdram, ctx).word(2), {7.5f, -8.25f, 9.0f});
        };
        // Two results are written through the second and third arguments. They differ so that a
        // mix-up shows: only the first, 1.625, may arrive as the placement's heading.
        spy_behaviours()[{tdta_tag, tdta_slot::smooth_heading}] = [this](uint8_t* rdram, trelic_context* ctx) {
            put_floats(Arguments(rdram, ctx).word(1), {1.625f});
            put_floats(Arguments(rdram, ctx).word(2), {-0.5f});
        };
        // Entry i holds the position (100+i, 200+i, 300+i) followed by the heading 0.125*i; entry
        // 4, for example, gives (104, 204, 304) and 0.5. Multiples of 0.125 are exact in a float,
        // so the tests can compare with plain equality.
        for (uint32_t i = 0; i < car::history_entries; ++i) {
            const uint32_t e = r_ + car::history + history_entry::size * i;
            put_floats(e, {100.0f + i, 200.0f + i, 300.0f + i, 0.125f * i});
        }
        // Creating the car may log calls of its own; they must not count towards a test.
        spy_calls().clear();
    }
    // A zero handle in the module's neighbour word stands for no track, which sends the respawn to
    // the history ring.
    void with_track(bool loaded) { ram.write_u32(motn::neighbours::track_data, loaded ? acquire(tdta_tag) : 0); }
    // Both logs are emptied first because the tests respawn several times on one fixture and
    // expect exactly one placement from each.
    void respawn() {
        placements_.clear();
        spy_calls().clear();
        routine(motn::motn_respawnCar_offset, {r_});
    }
    // A mark of -1 means that no entry is pinned; a mark of 0 or more names the entry to use.
    void history(int32_t index, int32_t mark) {
        ram.write_u32(r_ + car::history_index, static_cast<uint32_t>(index));
        ram.write_u32(r_ + car::history_mark, static_cast<uint32_t>(mark));
    }

    uint32_t owner_ = 0, r_ = 0;
    std::vector<Placement> placements_;
};

TEST_F(Respawn, OnThePathPlayersTakeTheirSideOfTheCentreLine) {
    struct Case {
        int32_t players;
        uint32_t index;
        float offset;
    };
    // A lone player gets the centre whatever the index. With more players, index 0 goes to -0.25
    // and indices 1 and 3 to 0.25.
    const Case cases[] = {{1, 0, 0.0f}, {1, 2, 0.0f}, {2, 0, -0.25f}, {2, 1, 0.25f}, {4, 3, 0.25f}};
    with_track(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, player " << c.index);
        ram.write_u32(motn::globals::human_players, static_cast<uint32_t>(c.players));
        ram.write_u32(owner_ + game::vehicle::player::record::index, c.index);
        // No case expects 9, so a respawn that left the field alone would fail even where the
        // answer is 0.
        put_floats(r_ + car::track_lateral_offset, {9.0f});
        respawn();
        EXPECT_EQ(float_at(r_ + car::track_lateral_offset), c.offset);
        const uint32_t cursor = r_ + car::track_progress;
        const auto reseat = calls_to(tdta_tag, tdta_slot::apply_skip_ranges);
        const auto frame = calls_to(tdta_tag, tdta_slot::apply_warp_boxes);
        const auto point = calls_to(tdta_tag, tdta_slot::cursor_to_world);
        const auto angles = calls_to(tdta_tag, tdta_slot::smooth_heading);
        ASSERT_EQ(reseat.size(), 1u);
        ASSERT_EQ(frame.size(), 1u);
        ASSERT_EQ(point.size(), 1u);
        ASSERT_EQ(angles.size(), 1u);
        EXPECT_EQ(reseat[0].word(0), cursor);
        EXPECT_EQ(frame[0].word(0), r_ + car::transform);
        EXPECT_EQ(frame[0].word(1), cursor);
        EXPECT_EQ(point[0].word(1), cursor);
        EXPECT_EQ(point[0].word(3), 0u);
        EXPECT_EQ(angles[0].word(0), cursor);
        const auto order = call_order();
        // Only the path's own five calls are compared here; the restart calls that follow them are
        // checked in the ghost test below.
        const std::vector<std::pair<uint32_t, uint32_t>> track_order(order.begin(), order.begin() + 5);
        EXPECT_EQ(track_order, (std::vector<std::pair<uint32_t, uint32_t>>{{tdta_tag, tdta_slot::apply_skip_ranges},
                                                                           {tdta_tag, tdta_slot::apply_warp_boxes},
                                                                           {tdta_tag, tdta_slot::cursor_to_world},
                                                                           {tdta_tag, tdta_slot::smooth_heading},
                                                                           {motn_tag, motn::motn_placeCar_offset}}));
        ASSERT_EQ(placements_.size(), 1u);
        EXPECT_EQ(placements_[0].car, r_);
        // The buffer that received the track point is the one passed on to the placement.
        EXPECT_EQ(placements_[0].position, point[0].word(2));
        EXPECT_EQ(placements_[0].at, std::vector<float>({7.5f, -8.25f, 9.0f}));
        EXPECT_EQ(placements_[0].heading, 1.625f);
        EXPECT_EQ(placements_[0].speed, respawn_speed_bits);
    }
}

TEST_F(Respawn, FromTheHistoryRingTheNextEntryIsPinnedAndAPinnedOneIsKept) {
    struct Case {
        const char* name;
        bool track;
        uint32_t prefer_ring;
        int32_t index;
        int32_t mark;
        int32_t entry; // the entry used, the index and the mark after
    };
    // Index 3 steps to 4, and index 9 steps to 10, which wraps to 0. With mark 6 the index 2 is
    // ignored and no step is taken. The last case has a track loaded, yet the switch still selects
    // the ring.
    const Case cases[] = {
        {"no track, the next entry", false, 0, 3, -1, 4},
        {"no track, the last entry wraps", false, 0, 9, -1, 0},
        {"no track, a pinned entry", false, 0, 2, 6, 6},
        {"a track, but the ring preferred", true, 1, 5, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        with_track(c.track);
        ram.write_u32(motn::globals::respawn_from_history, c.prefer_ring);
        history(c.index, c.mark);
        put_floats(r_ + car::history_timer, {-4.0f});
        respawn();
        EXPECT_EQ(float_at(r_ + car::history_timer), 1.0f);
        EXPECT_EQ(ram.read_u32(r_ + car::history_index), static_cast<uint32_t>(c.entry));
        // Index and mark both end on the entry used, so a further respawn with the mark still set
        // returns to the same entry instead of stepping on.
        EXPECT_EQ(ram.read_u32(r_ + car::history_mark), static_cast<uint32_t>(c.entry));
        ASSERT_EQ(placements_.size(), 1u);
        // The placement gets the address inside the ring, not a copy.
        EXPECT_EQ(placements_[0].position, r_ + car::history + history_entry::size * static_cast<uint32_t>(c.entry));
        EXPECT_EQ(placements_[0].heading, 0.125f * static_cast<float>(c.entry));
        EXPECT_EQ(placements_[0].speed, respawn_speed_bits);
        EXPECT_TRUE(calls_to(tdta_tag).empty());
    }
}

TEST_F(Respawn, TheCarRestartsAsAGhostWithItsPresentationAndCameraReset) {
    for (const bool with_ai : {true, false}) {
        SCOPED_TRACE(with_ai ? "with the AI module" : "without it");
        ram.write_u32(motn::neighbours::ai_drivers, with_ai ? acquire(aimd_tag) : 0);
        // These starting values all differ from the expected ones, so each field must really be
        // written by the respawn.
        ram.write_u8(r_ + car::blink_state, 0);
        put_floats(r_ + car::blink_time, {0.0f});
        put_floats(r_ + car::launch_speed, {-10.0f});
        history(0, -1);
        respawn();
        EXPECT_EQ(ram.read_u8(r_ + car::blink_state), 1);
        EXPECT_EQ(float_at(r_ + car::blink_time), 3.0f);
        EXPECT_EQ(float_at(r_ + car::launch_speed), image_float(motn_state::respawn_launch_speed));
        // The line above ties the speed to the module's data image, and this one pins the number
        // itself, so a change in that data is noticed too.
        EXPECT_EQ(float_at(r_ + car::launch_speed), 19.375f);

        const auto reset = calls_to(cara_tag, cara_slot::set);
        // The presentation push also calls this setter, but it is a probe here, so the single call
        // seen is the respawn's own: tag 10 with value 0, then the 0 tag that ends the list.
        ASSERT_EQ(reset.size(), 1u);
        EXPECT_EQ(reset[0].registers(), (std::array<uint32_t, 4>{car_object_, 10, 0, 0}));
        const auto signal = calls_to(aimd_tag, aimd_slot::suspend_body_callbacks);
        ASSERT_EQ(signal.size(), with_ai ? 1u : 0u);
        if (with_ai) {
            EXPECT_EQ(signal[0].word(0), 1u);
        }
        const uint32_t camera = ram.read_u32(owner_ + motn::owner::camera);
        const auto view = calls_to(camm_tag, camm_slot::set_view);
        const auto flush = calls_to(camm_tag, camm_slot::reset_fog);
        ASSERT_EQ(view.size(), 1u);
        ASSERT_EQ(flush.size(), 1u);
        EXPECT_EQ(view[0].word(0), camera);
        EXPECT_EQ(view[0].word(1), 0xFFFFFFFFu);
        EXPECT_EQ(flush[0].word(0), camera);
        EXPECT_EQ(probe_calls(reactions::sync_car_object).at(0).word(0), r_);
        EXPECT_EQ(probe_calls(reactions::reactivate_car).at(0).word(0), r_);

        // The AI signal occurs in only one of the two passes, so it is filtered out and both can
        // share one expected order.
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const auto& call : call_order()) {
            if (call.first != aimd_tag) {
                order.push_back(call);
            }
        }
        EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{motn_tag, motn::motn_placeCar_offset},
                                                                     {cara_tag, cara_slot::set},
                                                                     {motn_tag, reactions::sync_car_object},
                                                                     {motn_tag, reactions::reactivate_car},
                                                                     {camm_tag, camm_slot::set_view},
                                                                     {camm_tag, camm_slot::reset_fog}}));
    }
}

TEST_F(Respawn, AFallTellsTheBattleModuleOnlyInBattleGamesThenWrecksTheCar) {
    // State 6 is the battle case; its neighbours 5 and 7 would expose a range test in place of an
    // equality.
    for (const int32_t game_state : {6, 5, 7}) {
        SCOPED_TRACE(game_state);
        ram.write_u32(motn::globals::current_game_state, static_cast<uint32_t>(game_state));
        spy_calls().clear();
        routine(motn::motn_fallOutOfWorld_offset, {r_, 0x80123450});
        const bool battle = game_state == 6;
        const auto told = calls_to(batl_tag, batl_slot::player_was_reset);
        ASSERT_EQ(told.size(), battle ? 1u : 0u);
        if (battle) {
            EXPECT_EQ(told[0].word(0), owner_);
        }
        const auto wreck = probe_calls(reactions::wreck_car);
        ASSERT_EQ(wreck.size(), 1u);
        EXPECT_EQ(wreck[0].word(0), r_);
        // The wreck is given the car's own position field, not the address passed to the fall as
        // its second argument.
        EXPECT_EQ(wreck[0].word(1), r_ + car::position);
        EXPECT_EQ(wreck[0].word(2), 1u);
        std::vector<std::pair<uint32_t, uint32_t>> expected = {{motn_tag, reactions::wreck_car},
                                                               {motn_tag, reactions::play_cue_ea}};
        if (battle) {
            // The battle module has to be told before the car is wrecked, so its call goes to the
            // front.
            expected.insert(expected.begin(), {batl_tag, batl_slot::player_was_reset});
        }
        // Comparing the whole log also shows that the fall does not place the car itself.
        EXPECT_EQ(call_order(), expected);
    }
}

} // namespace
} // namespace car_motion_respawn_test
