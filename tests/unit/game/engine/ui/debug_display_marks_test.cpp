// The frame marks on a channel's callback list (the real CBCK, the channel's list
// handed out by a CHAN spy): their order keys among other modules' callbacks, the times
// they take when the list runs, the flag words and the callback that clears them, and
// the profile page that prints the marks' intervals through the game's own sprintf.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debug_display_world.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace debug_display_marks_test {
namespace {

namespace udbg = game::engine::debug_display;
namespace cbck = game::engine::callback_lists;

// The one channel for which the CHAN spy hands out a list. It is also the index of the flag that a
// pass of that list clears.
constexpr uint32_t channel = 3;
// Entries the list is created with and entries() scans. Installing twice needs 2 * (18 + 1) = 38,
// so 48 leaves room.
constexpr uint32_t capacity = 48;

struct Entry {
    uint32_t function;
    int32_t order;
    bool operator==(const Entry&) const = default;
};

class DebugDisplayMarks : public DebugDisplayWorld {
protected:
    // The base fixture is set up first, since CBCK is looked up among the modules it loads. If the
    // list cannot be created, the fatal assertion ends the setup and the test body does not run.
    void SetUp() override {
        DebugDisplayWorld::SetUp();
        cbck_ = get(four_cc("CBCK"));
        list_ = call_slot(cbck_, cbck::slot::create, {capacity}).v0;
        ASSERT_NE(list_, 0u);
        // A local copy lets the spy's closure hold the list's address by value instead of a
        // pointer to the fixture.
        const uint32_t list = list_;
        // The channel's callbacks (key 6) for channel 3 only; no other channel exists.
        spy_behaviours()[{four_cc("CHAN"), game::engine::view_channels::slot::get}] =
            [list](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                // For any other channel or key the spy leaves the caller's result word untouched,
                // which is how a channel without a list is played.
                if (args.word(0) == channel && args.word(1) == game::engine::view_channels::key::callbacks) {
                    game::kit::guest_word(rdram, args.word(2)) = list;
                }
            };
    }

    // Reads the list straight from RAM: after one leading word come pairs of function and order
    // key, 8 bytes each. A zero function marks an empty entry, which is skipped without ending the
    // scan, so the result is the used entries in list order.
    std::vector<Entry> entries() {
        std::vector<Entry> out;
        for (uint32_t k = 0; k < capacity; ++k) {
            const uint32_t function = ram.read_u32(list_ + 4 + 8 * k);
            if (function != 0) {
                out.push_back({function, static_cast<int32_t>(ram.read_u32(list_ + 8 + 8 * k))});
            }
        }
        return out;
    }
    /// Another module's callback: a slot of the AMGR spy, which moves timer 0 on.
    uint32_t clock_mover(uint32_t slot, double seconds) {
        spy_behaviours()[{four_cc("AMGR"), slot}] = [seconds](uint8_t*, trelic_context*) {
            debug_clock().now += seconds;
        };
        // The address comes from the spy's own slot table, so the real CBCK can call it like any
        // other callback and reach the behaviour set above.
        return ram.read_u32(get(four_cc("AMGR")) + 4 * slot);
    }
    // The add slot answers 0 on success; anything else fails the test here, before a later
    // comparison could mislead.
    void add(uint32_t function, int32_t order) {
        ASSERT_EQ(call_slot(cbck_, cbck::slot::add, {list_, function, 0, static_cast<uint32_t>(order)}).v0, 0u);
    }
    // The mark routines lie 0x2C bytes apart, so mark k is found from the address of mark 0.
    uint32_t mark_function(uint32_t k) { return cell(udbg::qzDebugMark0_offset + 0x2C * k); }

    uint32_t cbck_ = 0;
    uint32_t list_ = 0;
};

TEST_F(DebugDisplayMarks, EighteenMarksAndTheFlagCallbackJoinTheChannelsListAtTheirKeys) {
    const uint32_t at_50 = clock_mover(5, 0.125);
    const uint32_t at_101 = clock_mover(6, 0.25);
    // Both foreign callbacks join before the marks, so the one at 101 is already there when the
    // mark with the same key is added.
    add(at_50, 50);
    add(at_101, 101);
    debug_slot(udbg::slot::install_markers, {channel});

    const int32_t keys[] = {1, 19, 21, 41, 46, 61, 66, 81, 83, 86, 88, 91, 101, 111, 116, 131, 151, 254};
    std::vector<Entry> expected;
    // Builds the expected list by merging the two foreign callbacks into the marks: key 50 falls
    // between marks 4 (46) and 5 (61), and the foreign 101 comes just before mark 12.
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        if (keys[k] == 61) {
            expected.push_back({at_50, 50});
        }
        if (keys[k] == 101) {
            expected.push_back({at_101, 101}); // an equal key goes after the one there
        }
        expected.push_back({mark_function(k), keys[k]});
    }
    expected.push_back({cell(udbg::qzDebugClearFlag_offset), 255});
    EXPECT_EQ(entries(), expected);

    // A pass of the list: each mark holds the time at which the work below its key was done.
    debug_clock().now = 1.0;
    debug_slot(udbg::slot::set_flags);
    call_slot(cbck_, cbck::slot::run, {list_, channel});
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        // Marks 0 to 4 run before the callback at 50 and read 1.0. Marks 5 to 11 follow its 0.125
        // step and read 1.125, and marks 12 to 17 also follow the 0.25 step and read 1.375. These
        // values are exact in single precision, so plain equality holds.
        const float want = k < 5 ? 1.0f : k < 12 ? 1.125f : 1.375f;
        EXPECT_EQ(mark(k), want) << "mark " << k;
    }
    for (uint32_t k = 0; k < udbg::flag_count; ++k) {
        EXPECT_EQ(flag(k), k == channel ? 0 : 1) << "the pass clears the flag of its channel only: " << k;
    }
}

TEST_F(DebugDisplayMarks, InstallingTwiceAddsEveryMarkTwiceAndAChannelWithoutAListAddsNothing) {
    debug_slot(udbg::slot::install_markers, {channel});
    debug_slot(udbg::slot::install_markers, {channel});
    const std::vector<Entry> twice = entries();
    ASSERT_EQ(twice.size(), 2 * (udbg::mark_count + 1));
    // As an equal key goes after the one already there, the second copy of mark k sits right
    // beside the first, at 2k and 2k + 1.
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        EXPECT_EQ(twice[2 * k], twice[2 * k + 1]);
        EXPECT_EQ(twice[2 * k].function, mark_function(k));
    }
    // Channel 9 is not the spy's channel, so its list word is left as it was.
    debug_slot(udbg::slot::install_markers, {channel + 6});
    EXPECT_EQ(entries(), twice) << "CHAN answered nothing: no list, nothing added";
}

TEST_F(DebugDisplayMarks, TheFlagCallbackClearsOnlyItsOwnFlagAndNoWordPastTheEight) {
    debug_slot(udbg::slot::set_flags);
    // Two reads: the cell holds FONT's handle, and the word at that address is the one that must
    // survive.
    const uint32_t font_table = ram.read_u32(cell(udbg::state::font_module));
    // 5 is a valid index, 8 is the first one past the flags, and 0xFFFFFFFF is -1 when taken as
    // signed, so both ends of the range check are tried.
    for (const uint32_t index : {5u, 8u, 9u, 0xFFFFFFFFu}) {
        routine(udbg::qzDebugClearFlag_offset, {index});
    }
    for (uint32_t k = 0; k < udbg::flag_count; ++k) {
        EXPECT_EQ(flag(k), k == 5 ? 0 : 1) << k;
    }
    EXPECT_EQ(ram.read_u32(cell(udbg::state::font_module)), font_table) << "channel 8 leaves FONT's table alone";
    routine(udbg::qzDebugClearFlag_offset, {5});
    EXPECT_EQ(flag(5), 0) << "a clear flag stays clear";
}

TEST_F(DebugDisplayMarks, TheProfilePagePrintsSeventeenIntervalsUpTheScreen) {
    // Name k labels the interval from mark k to mark k + 1, so eighteen marks need seventeen
    // names.
    const char* names[] = {"p1",  "p2",   "ph3",  "ph4",  "ph5",     "p6",   "ph7",   "p8",  "ph9",
                           "ph10", "p11", "phase12", "ph13", "ph14", "ph15", "phase16", "ph17"};
    {
        SCOPED_TRACE("before any pass: seventeen zero intervals in the image's font");
        debug_slot(udbg::slot::draw_profile);
        ASSERT_EQ(printed_.size(), 16u + 1u);
        for (uint32_t k = 0; k < 17; ++k) {
            EXPECT_EQ(printed_[k].text, std::string(names[k]) + "=0.000");
            EXPECT_EQ(printed_[k].x, 30);
            // Rows go from y 200 for the first interval up to 200 - 160 = 40 for the last.
            EXPECT_EQ(printed_[k].y, 200 - 10 * static_cast<int32_t>(k));
            EXPECT_EQ(printed_[k].font, 6u);
            EXPECT_EQ(printed_[k].colour, (std::array<uint32_t, 4>{255, 255, 0, 255}));
        }
        EXPECT_EQ(printed_.back().y, 40);
    }
    // Without this the second page's lines would follow the first page's seventeen and every index
    // below would be off.
    printed_.clear();
    debug_slot(udbg::slot::set_font, {3});
    // Mark 9 kept an older time: the intervals around it show the difference, one negative.
    float marks[udbg::mark_count];
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        // The step is 1/1024 of a second times k squared, so each regular interval differs: mark 0
        // to 1 prints 0.977 and mark 1 to 2 prints 2.930. A swapped pair of marks or labels
        // therefore changes the text.
        marks[k] = 0.5f + 0.0009765625f * static_cast<float>(k * k);
    }
    // Mark 8 is 0.5625, so the interval into mark 9 is 0.25 - 0.5625 = -0.3125 seconds and prints
    // as -312.500. The next one, up to mark 10, grows to 347.656.
    marks[9] = 0.25f;
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        ram.write_f32(cell(udbg::state::marks + 4 * k), marks[k]);
    }
    debug_slot(udbg::slot::draw_profile);
    ASSERT_EQ(printed_.size(), 17u);
    for (uint32_t k = 1; k < udbg::mark_count; ++k) {
        char want[64];
        std::snprintf(want, sizeof want, "%s=%.3f", names[k - 1],
                      static_cast<double>((marks[k] - marks[k - 1]) * 1000.0f));
        EXPECT_EQ(printed_[k - 1].text, want);
        EXPECT_EQ(printed_[k - 1].font, 3u);
    }
    EXPECT_EQ(printed_[8].text.substr(0, 5), "ph9=-") << "negative before the stale mark";
}

} // namespace
} // namespace debug_display_marks_test
} // namespace engine_test
