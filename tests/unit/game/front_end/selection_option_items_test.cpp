// The settings option items on the synthetic image, with the module's own input helpers and
// the menu's spy answering the direction: each toggle turns its byte once per press, the sound
// output item hands its byte over every frame, the player count moves once per press of each
// direction without wrapping, the text variant gives back one texture set and takes the next,
// the player's car steps within the unlocked choices and colours the preview car from the
// image's table; the options page's leave commits the working bytes in the save's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_option_items_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;

constexpr uint32_t none = slct::action::none;
constexpr uint32_t left = slct::action::left;
constexpr uint32_t right = slct::action::right;
const uint32_t qztx = four_cc("QZTX");

/// What the stand-ins saw, in order: assets taken and given back, the graphics waits, the
/// texture-animation buffer freed, the car variant stepper and the sprite freed.
std::vector<std::string>& events() {
    // The plain functions and the captureless lambdas all append to this one list, so the order of
    // calls between different modules can be checked too.
    static std::vector<std::string> e;
    return e;
}
// Gives lines such as "release bt 77". An asset type other than these two shows as "?", so an
// unexpected type fails the comparison instead of passing as a texture.
std::string asset(const char* what, uint32_t type, uint32_t id) {
    return std::string(what) +
           (type == four_cc("QZTX")   ? " tx "
            : type == four_cc("QZBT") ? " bt "
                                      : " ? ") +
           std::to_string(id);
}
// Records the type and the id and answers 0, so these tests can watch assets being taken but
// cannot follow the address they would have.
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back(asset("acquire", a.word(0), a.word(1)));
    game::kit::return_unsigned(ctx, 0);
}
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back(asset("release", a.word(0), a.word(1)));
}
// Stands in for the module's own stepper. It changes nothing in guest memory, so a car variant
// that moves in these tests was written by the item under test.
void step_car_variant(uint8_t*, trelic_context*) {
    events().push_back("variant stepper");
}

// Runs one item handler at a time. The menu spy supplies the direction, and the results are read
// from guest memory, the spied calls and the shared event list.
class SelectionOptionItems : public SelectionWorld {
protected:
    SelectionOptionItems() {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
        module_stand_ins_ = {{slct::module.tag(), slct::slct_stepCarVariant_offset, step_car_variant}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::page_1f904);
        // Loading and showing the page may leave events and calls behind. They are dropped here so
        // that a test sees only its own.
        events().clear();
        spy_calls().clear();
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gmgr_slot::sync}] = [](uint8_t*, trelic_context*) { events().push_back("sync"); };
        behave[{four_cc("TANM"), tanm_slot::clear}] = [](uint8_t*, trelic_context*) {
            events().push_back("free buffer");
        };
        behave[{four_cc("SPRT"), sprt_slot::free}] = [](uint8_t* rdram, trelic_context* ctx) {
            // The handle is read as signed, so that freeing an empty sprite would show as -1.
            events().push_back("free sprite " + std::to_string(game::kit::Arguments(rdram, ctx).signed_word(0)));
        };
        // Both kinds of memory of a held direction are cleared, the latches and the last-direction
        // words, so the first press of a test counts as new.
        free_latches();
        clear_last_directions();
        set_player(0);
    }

    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
    /// No direction held for any stepper of any player.
    void clear_last_directions() {
        // There are four tables with one word for each player slot. Without this, a case starting
        // with the direction the case before ended on would be taken for a held one and would not
        // step.
        for (const uint32_t table : {slct_state::last_direction_toggle, slct_state::last_direction_int,
                                     slct_state::last_direction_short, slct_state::last_direction_byte}) {
            for (uint32_t p = 0; p < slct::player_slots; ++p) {
                ram.write_u32(cell(table + 4 * p), 0);
            }
        }
    }
    /// One frame of the item handler at `offset` with the menu answering `direction`.
    void frame_of(uint32_t offset, uint32_t direction) {
        // The answer must be in place before the routine runs, as the handler asks the menu for
        // the direction during the frame.
        answers().direction = direction;
        run(offset);
    }
    // Address of the player's record. The choice, the variant and the player flag are offsets into
    // it.
    static uint32_t player_entry(uint32_t player) {
        return slct_globals::player_entries + player * slct_globals::player_entry_bytes;
    }
    int16_t car_choice(uint32_t player) {
        return static_cast<int16_t>(ram.read_u16(player_entry(player) + slct_globals::car_choice));
    }
    int16_t car_variant(uint32_t player) {
        return static_cast<int16_t>(ram.read_u16(player_entry(player) + slct_globals::car_variant));
    }
    // Entries are two bytes each, indexed straight by the choice, so the choice must not be
    // negative here.
    int16_t table_variant(int32_t choice) {
        return static_cast<int16_t>(
            ram.read_u16(cell(slct_state::car_variant_table) + 2 * static_cast<uint32_t>(choice)));
    }
};

TEST_F(SelectionOptionItems, EachToggleTurnsItsOwnByteOncePerPress) {
    // A player other than 0 shows that the flag is found through the current player and not in the
    // first record.
    const uint32_t player = 2;
    const struct {
        uint32_t routine;
        uint32_t byte;
    } cases[] = {
        {slct::slct_toggleSetting178_offset, slct_globals::option_178},
        {slct::slct_toggleSetting179_offset, slct_globals::option_179},
        {slct::slct_toggleSetting17A_offset, slct_globals::option_17a},
        {slct::slct_togglePlayerOption_offset, player_entry(player) + slct_globals::player_flag},
    };
    set_player(static_cast<int16_t>(player));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine);
        clear_last_directions();
        // All four bytes start at 0, so the byte under test goes to 1 and back while a change in
        // any of the others stands out.
        for (const uint32_t other : {slct_globals::option_178, slct_globals::option_179, slct_globals::option_17a,
                                     player_entry(player) + slct_globals::player_flag}) {
            ram.write_u8(other, 0);
        }
        // Held right for two frames, let go, then left.
        const struct {
            uint32_t direction;
            uint8_t after;
        } frames[] = {{right, 1}, {right, 1}, {none, 1}, {left, 0}};
        // Only the first frame of a press turns the byte. The second frame of right and the
        // release leave it at 1, and left then turns it back to 0: both directions toggle, neither
        // means on or off.
        for (const auto& f : frames) {
            frame_of(c.routine, f.direction);
            EXPECT_EQ(ram.read_u8(c.byte), f.after) << "direction " << f.direction;
        }
        for (const uint32_t other : {slct_globals::option_178, slct_globals::option_179, slct_globals::option_17a,
                                     player_entry(player) + slct_globals::player_flag}) {
            if (other != c.byte) {
                EXPECT_EQ(ram.read_u8(other), 0) << "another byte moved: 0x" << std::hex << other;
            }
        }
    }
}

TEST_F(SelectionOptionItems, TheSoundOutputItemHandsItsByteOverEveryFrame) {
    ram.write_u8(slct_globals::option_178, 0);
    for (const uint32_t direction : {none, right, right, none, left}) {
        frame_of(slct::slct_toggleSetting178_offset, direction);
    }
    // One call for each of the five frames, including those that change nothing. The value is the
    // byte after the frame's toggle: 0, then 1 from the first right on, then 0 again with left.
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::set_mono, 0), (std::vector<uint32_t>{0, 1, 1, 1, 0}));
}

TEST_F(SelectionOptionItems, ThePlayerCountMovesOncePerPressOfEachDirectionWithoutWrapping) {
    const struct {
        const char* what;
        int32_t players;
        // One direction for each frame. The list of counts beside it must be as long, since it is
        // indexed by the same frame number.
        std::vector<uint32_t> directions;
        std::vector<int32_t> after;
    } cases[] = {
        {"left held at 1, let go, right", 1, {left, left, left, left, left, none, right}, {1, 1, 1, 1, 1, 1, 2}},
        {"right held", 2, {right, right, right}, {3, 3, 3}},
        {"left and right on alternate frames", 2, {left, right, left, right}, {1, 2, 1, 2}},
        {"right at 4", 4, {right, none, right}, {4, 4, 4}},
        {"left down to 1", 4, {left, none, left, none, left, none, left}, {3, 3, 2, 2, 1, 1, 1}},
    };
    // The last player is used so that a routine working on player 0's latches is caught.
    const uint32_t player = 3;
    set_player(static_cast<int16_t>(player));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Latches left set by the case before would swallow the first press of this one.
        free_latches();
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        for (size_t k = 0; k < c.directions.size(); ++k) {
            // Cleared for every frame, so that exactly one question to the menu can be asserted
            // below.
            spy_calls().clear();
            frame_of(slct::slct_stepPlayerCount_offset, c.directions[k]);
            EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::players)), c.after[k]) << "frame " << k;
            // The player's own latches: set while its direction is held, cleared otherwise.
            EXPECT_EQ(latch(player, slct::latch::left), c.directions[k] == left ? 1 : 0) << "frame " << k;
            // Each direction has a latch of its own. That is why left and right on alternate
            // frames step every time, 2 to 1 to 2, without a frame of release between them.
            EXPECT_EQ(latch(player, slct::latch::right), c.directions[k] == right ? 1 : 0) << "frame " << k;
            // The press belongs to player 3 alone, so player 0's latch must stay clear.
            EXPECT_EQ(latch(0, slct::latch::left), 0);
            const auto asked = calls_to(four_cc("menu"), menu_slot::horizontal_direction);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].word(0), player);
            EXPECT_EQ(asked[0].word(1), cell(slct_state::page_1f904));
        }
    }
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_one_shot).empty()) << "no sound";
}

TEST_F(SelectionOptionItems, TheTextVariantGivesBackOneTextureSetAndTakesTheNext) {
    // The sets are indexed by the variant and list the ids in the order they are given back and
    // taken. Id 68 is in all three, so a step gives it back and takes it again.
    const std::vector<uint32_t> sets[] = {
        {49, 74, 6, 60, 20, 75, 28, 65, 63, 68, 21, 24, 1391},
        {1404, 1441, 1421, 1433, 1423, 1443, 1429, 1439, 1425, 1427, 1431, 1437, 68},
        {1403, 1440, 1420, 1432, 1422, 1442, 1428, 1438, 1424, 1426, 1430, 1436, 68},
    };
    // A variant outside 0 to 2 gives an empty list, which matches the handler moving no texture
    // for it.
    const auto texture_events = [&](const char* what, int32_t variant) {
        std::vector<std::string> e;
        if (variant >= 0 && variant < 3) {
            for (const uint32_t id : sets[variant]) {
                e.push_back(asset(what, qztx, id));
            }
        }
        return e;
    };
    // The step wraps at both ends, 2 to 0 and 0 to 2. From outside, 5 goes to 0 when stepped up
    // while 4 only goes to 3. The last column is 1 only where the new variant is 0.
    const struct {
        int32_t before;
        uint32_t direction;
        int32_t after;
        bool releases;
        uint8_t option_179;
    } cases[] = {
        {2, right, 0, true, 1},
        {0, left, 2, true, 0},
        {1, right, 2, true, 0},
        {2, left, 1, true, 0},
        // A variant outside the sets gives nothing back; one still outside after the step takes nothing.
        {5, right, 0, false, 1},
        {4, left, 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " direction " << c.direction);
        clear_last_directions();
        events().clear();
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(c.before));
        // Seven is neither of the two values the step writes, so the check below shows that
        // option_179 was really set.
        ram.write_u8(slct_globals::option_179, 7);
        frame_of(slct::slct_stepTextVariant_offset, c.direction);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::text_variant)), c.after);
        std::vector<std::string> expected;
        // Giving back waits for graphics first, and so does taking. A step between two valid
        // variants has two syncs, each followed by thirteen textures; with nothing to give back,
        // only the second sync is left.
        if (c.releases) {
            expected.push_back("sync");
            for (const std::string& e : texture_events("release", c.before)) {
                expected.push_back(e);
            }
        }
        expected.push_back("sync");
        for (const std::string& e : texture_events("acquire", c.after)) {
            expected.push_back(e);
        }
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(ram.read_u8(slct_globals::option_179), c.option_179);
    }
    // Held, or no direction: the variant stays and no texture moves.
    events().clear();
    ram.write_u8(slct_globals::option_179, 7);
    // The last case ended on left and the remembered direction is not cleared, so this left counts
    // as held.
    frame_of(slct::slct_stepTextVariant_offset, left);
    frame_of(slct::slct_stepTextVariant_offset, none);
    // Still the 3 that the last case stepped to.
    EXPECT_EQ(ram.read_u32(slct_globals::text_variant), 3u);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(ram.read_u8(slct_globals::option_179), 7);
}

TEST_F(SelectionOptionItems, ThePlayersCarStepsWithinTheChoicesAndColoursThePreviewCar) {
    const uint32_t player = 1;
    set_player(static_cast<int16_t>(player));
    const struct {
        const char* what;
        // The number of unlocked choices. The item offers at most eleven of them, so with 20 a
        // step up from 11 goes back to 1, and with 3 a step from 2 reaches 3.
        int32_t count;
        int16_t before;
        uint32_t direction;
        int16_t after;
    } cases[] = {
        {"twenty choices offer eleven: up from 11 wraps", 20, 11, right, 1},
        {"and down from 1", 20, 1, left, 11},
        {"three choices", 3, 2, right, 3},
        {"none: down from 1 gives 0, whose table entry is past the variants", 0, 1, left, 0},
        {"none: up from 0 gives 1", 0, 0, right, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_last_directions();
        events().clear();
        spy_calls().clear();
        ram.write_u32(slct_globals::car_choice_count, static_cast<uint32_t>(c.count));
        ram.write_u16(player_entry(player) + slct_globals::car_choice, static_cast<uint16_t>(c.before));
        // A mark to be overwritten. The check on the variant relies on the routine replacing this
        // 4.
        ram.write_u16(player_entry(player) + slct_globals::car_variant, 4);
        // The cue word at index 2 starts at 0, so finding 1 after the frame shows that this step
        // armed it.
        ram.write_u32(cell(slct_state::cue_words + 4 * 2), 0);
        frame_of(slct::slct_stepPlayerCar_offset, c.direction);
        EXPECT_EQ(car_choice(player), c.after);
        EXPECT_EQ(events(), std::vector<std::string>{"variant stepper"});
        EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words + 4 * 2)), 1u) << "the car cue armed";
        const int16_t from_table = table_variant(c.after);
        // Variants run from 0 to 20. A table entry of 21 or more is replaced by 0 before it is
        // stored and passed on, so both places must agree.
        const int16_t variant = from_table >= 21 ? 0 : from_table;
        EXPECT_EQ(car_variant(player), variant);
        const auto sets = calls_to(four_cc("cara"), cara_slot::set);
        ASSERT_EQ(sets.size(), 1u);
        // The colour goes to the preview car of the current player, found by the player's index in
        // the list of handles.
        EXPECT_EQ(sets[0].word(0), ram.read_u32(cell(slct_state::preview_cars + 4 * player)));
        EXPECT_EQ(sets[0].word(1), 8u);
        EXPECT_EQ(sets[0].word(2), static_cast<uint32_t>(variant));
        EXPECT_EQ(sets[0].word(3), 0u);
    }
    // Keeps the case with choice 0 meaningful: if the table's first entry became a valid variant,
    // the replacement by 0 would no longer be tried.
    EXPECT_GE(table_variant(0), 21) << "the image's entry 0 is past the variants";
}

TEST_F(SelectionOptionItems, AnUnchangedOrConfirmedChoiceLeavesTheCarAlone) {
    const uint32_t player = 1;
    set_player(static_cast<int16_t>(player));
    const struct {
        const char* what;
        // A confirmed player's item does nothing at all. Without the confirmation the variant
        // stepper still runs every frame, even when the choice stays as it was.
        bool confirmed;
        int16_t before;
        uint32_t direction;
        std::vector<std::string> events;
    } cases[] = {
        {"no direction", false, 3, none, {"variant stepper"}},
        {"up at the only choice with one unlocked", false, 1, right, {"variant stepper"}},
        {"confirmed", true, 3, right, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_last_directions();
        events().clear();
        spy_calls().clear();
        // The case that starts on choice 1 gets a single unlocked car, so its step up wraps onto
        // the same choice. The others get five, which leaves room for 3 to move.
        ram.write_u32(slct_globals::car_choice_count, c.before == 1 ? 1 : 5);
        ram.write_u8(cell(slct_state::player_confirmed + player), c.confirmed ? 1 : 0);
        ram.write_u16(player_entry(player) + slct_globals::car_choice, static_cast<uint16_t>(c.before));
        ram.write_u16(player_entry(player) + slct_globals::car_variant, 4);
        ram.write_u32(cell(slct_state::cue_words + 4 * 2), 0);
        frame_of(slct::slct_stepPlayerCar_offset, c.direction);
        EXPECT_EQ(car_choice(player), c.before);
        // The mark 4 is still there, so the table was not looked up again for an unchanged choice.
        EXPECT_EQ(car_variant(player), 4);
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words + 4 * 2)), 0u);
        EXPECT_TRUE(calls_to(four_cc("cara"), cara_slot::set).empty());
    }
}

TEST_F(SelectionOptionItems, AChoiceBelowTheTableTakesItsFirstEntry) {
    // A car count below 0 from a damaged save note lets the stepper go below 1; the word
    // before the table would be its variant.
    const uint32_t player = 0;
    ram.write_u32(slct_globals::car_choice_count, static_cast<uint32_t>(-3));
    // With a count of -3, stepping down from 1 wraps to the count itself, and the choice becomes
    // -3.
    ram.write_u16(player_entry(player) + slct_globals::car_choice, 1);
    // Six bytes before the table is where entry -3 would be. It gets 9, a valid variant, so an
    // unchecked lookup would show as 9 and not be hidden by the replacement with 0.
    ram.write_u16(cell(slct_state::car_variant_table) - 6, 9);
    frame_of(slct::slct_stepPlayerCar_offset, left);
    ASSERT_EQ(car_choice(player), -3);
    EXPECT_EQ(car_variant(player), 0) << "entry 0, past the variants";
    const auto sets = calls_to(four_cc("cara"), cara_slot::set);
    ASSERT_EQ(sets.size(), 1u);
    // The preview car gets the replaced value too, not the one from before the table.
    EXPECT_EQ(sets[0].word(2), 0u);
}

TEST_F(SelectionOptionItems, LeavingTheOptionsPageCommitsTheWorkingBytesAndGivesThePictureBack) {
    // The order of the working bytes is not that of the options: the 0 at index 1 ends in
    // option_17c and the 2 at index 2 in option_17b.
    const uint8_t working[] = {1, 0, 2, 1};
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u8(cell(slct_state::option_work_bytes + k), working[k]);
    }
    // Five option bytes are filled with 9, a value the working bytes do not hold, so one that is
    // not committed keeps it.
    for (uint32_t k = 0; k < 5; ++k) {
        ram.write_u8(slct_globals::option_178 + k, 9);
    }
    // Three different levels, so that a swapped pair in the saved block would be noticed.
    ram.write_u32(slct_globals::music_level, 3);
    ram.write_u32(slct_globals::emitter_group0_level, 6);
    ram.write_u32(slct_globals::emitter_group1_level, 7);
    ram.write_u16(cell(slct_state::record_pictures), 77);
    ram.write_u16(cell(slct_state::page_sprite), 12);
    // Through the page's leave handler, as slct_leavePage runs it.
    run(slct::slct_leavePage_offset);

    EXPECT_EQ(ram.read_u8(slct_globals::option_178), 1);
    EXPECT_EQ(ram.read_u8(slct_globals::option_179), 1);
    EXPECT_EQ(ram.read_u8(slct_globals::option_17a), 9) << "not an option of the page";
    EXPECT_EQ(ram.read_u8(slct_globals::option_17b), 2);
    EXPECT_EQ(ram.read_u8(slct_globals::option_17c), 0);
    // The saved block holds four bytes without a gap for option_17a: 178, 179, 17b and 17c, which
    // gives 1, 1, 2, 0.
    EXPECT_EQ(ram.read_bytes(slct_globals::saved_options, 4), (std::vector<uint8_t>{1, 1, 2, 0}));
    EXPECT_EQ(ram.read_u32(slct_globals::saved_sound_levels), 3u);
    EXPECT_EQ(ram.read_u32(slct_globals::saved_sound_levels + 4), 6u);
    EXPECT_EQ(ram.read_u32(slct_globals::saved_sound_levels + 8), 7u);
    // The page change's own wait, then the handler's before it gives the picture back.
    EXPECT_EQ(events(), (std::vector<std::string>{"sync", "free buffer", "sync", "free buffer", "release bt 77",
                                                  "free sprite 12"}));
    // After the free the cell holds -1, so handle 12 is not used or freed a second time.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))), -1);
}

// Fixes the slot numbers at compile time. A slot added or moved in one of these modules stops the
// build here, where the spies would otherwise follow the new number unnoticed.
static_assert(sndm_slot::set_mono == 61 && gmgr_slot::sync == 29 && tanm_slot::clear == 2 && sprt_slot::free == 2);

} // namespace
} // namespace selection_option_items_test
