// The player module's small services: the per-player hook passed on to motn and cara, the
// draw hook's gate on the player count and the race phase, the record of a viewport, the
// player of a display object, a player's sound stopped, and the viewport overlays chosen
// by the selector word. The frame step and the two overlays stand at their offsets.
#include <gtest/gtest.h>

#include "player_world.h"

namespace vehicle_test {
namespace player_services_test {
namespace {

std::vector<std::pair<char, uint32_t>>& later_calls() {
    static std::vector<std::pair<char, uint32_t>> calls;
    return calls;
}
void frame_step(uint8_t*, trelic_context*) {
    later_calls().emplace_back('H', 0);
}
/// The selector overlay A leaves behind it (0: unchanged).
int32_t& selector_after_a() {
    static int32_t selector = 0;
    return selector;
}
// Notes its call first, then may overwrite the selector in the emulated memory while the caller is
// still between its two checks.
void overlay_a(uint8_t* rdram, trelic_context* ctx) {
    later_calls().emplace_back('A', game::kit::Arguments(rdram, ctx).word(0));
    if (selector_after_a() != 0) {
        game::kit::guest_word(rdram, plyr_globals::overlay_selector) = static_cast<uint32_t>(selector_after_a());
    }
}
void overlay_b(uint8_t* rdram, trelic_context* ctx) {
    later_calls().emplace_back('B', game::kit::Arguments(rdram, ctx).word(0));
}

class PlayerServices : public PlayerWorld {
protected:
    PlayerServices() {
        module_stand_ins_ = {{plyr::module.tag(), plyr::plyr_frameStep_offset, frame_step},
                             {plyr::module.tag(), plyr::plyr_drawCarReadout_offset, overlay_a},
                             {plyr::module.tag(), plyr::plyr_drawWheelPanel_offset, overlay_b}};
    }
    void SetUp() override {
        PlayerWorld::SetUp();
        later_calls().clear();
        selector_after_a() = 0;
        load();
        // Comes after load(), whose entry makes calls of its own, such as the sound handle resets;
        // the tests count calls from an empty list.
        spy_calls().clear();
    }
    /// A record kept for channel `channel` with display object `object`.
    uint32_t keep(uint32_t channel, uint32_t object) {
        const uint32_t r = alloc(plyr_record::bytes);
        ram.write_u32(r + plyr_record::display_object, object);
        // The table holds one 4-byte record address per channel, so channel 3 is at +12. Channels
        // that are not filled stay 0.
        ram.write_u32(cell(plyr_state::players_by_channel + 4 * channel), r);
        return r;
    }
};

TEST_F(PlayerServices, ThePerPlayerHookPassesItsWordToMotnThenCara) {
    plyr_call(plyr::slot::pass_to_motion_and_car, {0x1234});
    // An ASSERT, because the lines below index both calls.
    ASSERT_EQ(spy_calls().size(), 2u);
    EXPECT_EQ(spy_calls()[0].tag, four_cc("motn"));
    EXPECT_EQ(spy_calls()[0].slot, plyr::motn_slot::empty_operation);
    EXPECT_EQ(spy_calls()[0].word(0), 0x1234u);
    EXPECT_EQ(spy_calls()[1].tag, four_cc("cara"));
    EXPECT_EQ(spy_calls()[1].slot, plyr::cara_slot::build_debug_page);
    EXPECT_EQ(spy_calls()[1].word(0), 0x1234u);
}

TEST_F(PlayerServices, TheDrawHookRunsTheFrameStepWithFewerThanThreePlayersInRacePhasesZeroAndThree) {
    struct Case {
        int32_t count;
        int16_t phase;
        int16_t next_word; // the halfword after the race phase, which does not gate
        bool runs;
    };
    // The next halfword is set against the phase: 5 must not stop phase 0, and 3 must not let
    // phase 2 through, so a read of the wrong width or place fails. A count of 0 still runs, a
    // count of 3 does not, and phase -1 is stored as 0xFFFF.
    const Case cases[] = {{1, 0, 5, true},  {2, 3, 0, true},  {2, 1, 0, false}, {1, 2, 3, false},
                          {3, 0, 0, false}, {0, 0, 0, true},  {1, -1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " players, phase " << c.phase);
        later_calls().clear();
        spy_calls().clear();
        ram.write_u32(cell(plyr_state::player_count), static_cast<uint32_t>(c.count));
        ram.write_u16(plyr_globals::race_phase, static_cast<uint16_t>(c.phase));
        ram.write_u16(plyr_globals::race_phase + 2, static_cast<uint16_t>(c.next_word));
        plyr_call(plyr::slot::draw_hook, {0xABCD});
        const auto overlay = calls_to(four_cc("motn"), plyr::motn_slot::draw_debug_overlay);
        ASSERT_EQ(overlay.size(), 1u) << "motn's overlay first, always";
        EXPECT_EQ(overlay[0].word(0), 0xABCDu);
        EXPECT_EQ(later_calls().size(), c.runs ? 1u : 0u);
    }
}

TEST_F(PlayerServices, AViewportChannelGivesItsRecord) {
    const uint32_t r = keep(2, 9);
    EXPECT_EQ(plyr_call(plyr::slot::player_of_channel, {2}).v0, r);
    // No record was kept for channel 0, and the empty cell comes back as 0.
    EXPECT_EQ(plyr_call(plyr::slot::player_of_channel, {0}).v0, 0u);
}

TEST_F(PlayerServices, ADisplayObjectGivesTheLowestPlayerIndexThatHoldsItWithinTheCount) {
    keep(0, 40);
    keep(1, 41);
    keep(2, 41);
    keep(3, 43);
    struct Case {
        int32_t count;
        uint32_t object;
        int32_t index;
    };
    // Object 41 is held by players 1 and 2, and the lower index wins. With a count of 3, player 3
    // is out of reach although its record exists, and a count of zero or less searches nothing. A
    // count of 9 still finds the match at 3.
    const Case cases[] = {{4, 41, 1}, {4, 43, 3}, {3, 43, -1}, {4, 99, -1}, {0, 40, -1}, {-2, 40, -1}, {9, 43, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", object " << c.object);
        ram.write_u32(cell(plyr_state::player_count), static_cast<uint32_t>(c.count));
        EXPECT_EQ(static_cast<int32_t>(plyr_call(plyr::slot::find_by_display_object, {c.object}).v0), c.index);
    }
}

TEST_F(PlayerServices, TheSearchSkipsChannelsNoPlayerWasKeptFor) {
    keep(1, 41);
    ram.write_u32(cell(plyr_state::player_count), 2);
    EXPECT_EQ(static_cast<int32_t>(plyr_call(plyr::slot::find_by_display_object, {41}).v0), 1);
    // Channel 0 is empty here. Looking for object 0 must still give -1: an empty channel is not a
    // record whose object is 0.
    EXPECT_EQ(static_cast<int32_t>(plyr_call(plyr::slot::find_by_display_object, {0}).v0), -1);
}

TEST_F(PlayerServices, APlayersSoundIsStoppedOnItsIndexsHandle) {
    const uint32_t r = alloc(plyr_record::bytes);
    // The record is not kept in a channel, so the index can come only from this field.
    ram.write_u32(r + plyr_record::index, 3);
    plyr_call(plyr::slot::stop_player_sound, {r});
    const auto stopped = calls_to(four_cc("sndm"), plyr::sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 1u);
    // Handles are 8 bytes each, so index 3 gives the one at +24.
    EXPECT_EQ(stopped[0].word(0), cell(plyr_state::player_sounds + 3 * 8));
}

TEST_F(PlayerServices, TheOverlaySelectorChoosesOverlayAThenOverlayB) {
    struct Case {
        int32_t selector;
        std::vector<char> drawn;
    };
    // The selector is compared as a whole number and not bit by bit: -1 has both low bits set and
    // still draws nothing, as does 4.
    const Case cases[] = {{0, {}}, {1, {'A'}}, {2, {'B'}}, {3, {'A', 'B'}}, {4, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        later_calls().clear();
        ram.write_u32(plyr_globals::overlay_selector, static_cast<uint32_t>(c.selector));
        routine(plyr::plyr_drawViewportOverlays_offset, {0x5150});
        std::vector<char> drawn;
        for (const auto& [which, argument] : later_calls()) {
            drawn.push_back(which);
            EXPECT_EQ(argument, 0x5150u);
        }
        EXPECT_EQ(drawn, c.drawn);
    }
    // The selector is read again after overlay A: one that A changed to 2 draws B too.
    later_calls().clear();
    selector_after_a() = 2;
    ram.write_u32(plyr_globals::overlay_selector, 1);
    routine(plyr::plyr_drawViewportOverlays_offset, {0x5150});
    // Put back ahead of the ASSERT, which leaves the test at once when it fails.
    selector_after_a() = 0;
    ASSERT_EQ(later_calls().size(), 2u);
    EXPECT_EQ(later_calls()[1].first, 'B');
}

TEST_F(PlayerServices, TheEmptyRoutineTouchesNothing) {
    // SetUp emptied the list of calls after loading, so an entry found here could come only from
    // this routine.
    routine(plyr::plyr_emptyFunction_offset);
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace player_services_test
} // namespace vehicle_test
