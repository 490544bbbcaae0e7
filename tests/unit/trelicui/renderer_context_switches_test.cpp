// The two renderer-context switches whose decisions need no device: the present mode
// the switches ask for, and the display-list budget trace over a scripted run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "trelicui/display_list_budget.h"
#include "trelicui/present_mode_switches.h"

namespace renderer_context_switches_test {
namespace {

using trelicui::renderer::DisplayListBudget;
using trelicui::renderer::present_mode_from_switches;
using Mode = Vexo::PresentationMode;

TEST(PresentModeSwitches, TheModeTextWinsOverInstantPresent) {
    struct Case {
        const char* present_mode;
        bool instant;
        std::optional<Mode> mode;
    };
    const Case cases[] = {
        {"skip", false, Mode::SkipBuffering},
        {"early", false, Mode::PresentEarly},
        {"skip", true, Mode::SkipBuffering},
        {"console", true, Mode::Console},
        {"EARLY", false, Mode::Console},
        {"", true, Mode::Console},
        {nullptr, true, Mode::PresentEarly},
        {nullptr, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(present_mode_from_switches(c.present_mode, c.instant), c.mode)
            << (c.present_mode ? c.present_mode : "(unset)") << " " << c.instant;
    }
}

std::vector<std::string> record(DisplayListBudget& budget, uint32_t pointer, uint32_t size) {
    return budget.record(pointer, size);
}

TEST(DisplayListBudget, ScriptedRunFindsCapacityPeaksAndOverflows) {
    DisplayListBudget budget;
    using Lines = std::vector<std::string>;
    // Frame 0: the first buffer; no capacity yet, so no peak is over budget.
    EXPECT_EQ(record(budget, 0x80100000, 0x800), (Lines{"[dlist] new peak 2048 bytes (256 cmds) on frame 0\n"}));
    // The same pointer again tells nothing new; a smaller list is no peak.
    EXPECT_EQ(record(budget, 0x80100000, 0x400), Lines{});
    // Frame 2: the second buffer gives the capacity; this list is a new peak within it.
    EXPECT_EQ(record(budget, 0x80104000, 0x1000),
              (Lines{"[dlist] buffers 80100000 / 80104000 -> capacity 16384 bytes (2048 cmds)\n",
                     "[dlist] new peak 4096 bytes (512 cmds) on frame 2\n"}));
    EXPECT_EQ(budget.capacity(), 0x4000u);
    // A third pointer does not change the capacity.
    EXPECT_EQ(record(budget, 0x80200000, 0x100), Lines{});
    EXPECT_EQ(budget.capacity(), 0x4000u);
    // Frame 4: over the capacity: a peak over budget and an overflow.
    EXPECT_EQ(record(budget, 0x80100000, 0x4010),
              (Lines{"[dlist] new peak 16400 bytes (2050 cmds) on frame 4  *** OVER BUDGET ***\n",
                     "[dlist] OVERFLOW frame 4: 16400 bytes into a 16384 byte buffer (16 over)\n"}));
    // Exactly the capacity fits.
    EXPECT_EQ(record(budget, 0x80104000, 0x4000), Lines{});
    // An overflow below the peak is still reported, without a peak line.
    EXPECT_EQ(record(budget, 0x80104000, 0x4008),
              (Lines{"[dlist] OVERFLOW frame 6: 16392 bytes into a 16384 byte buffer (8 over)\n"}));
    EXPECT_EQ(budget.overflows(), 2u);
}

TEST(DisplayListBudget, OnlyTheFirstSixteenOverflowsAreReported) {
    DisplayListBudget budget;
    record(budget, 0x1000, 0x10);
    record(budget, 0x2000, 0x10);
    int reported = 0;
    for (int frame = 0; frame < 20; ++frame) {
        for (const std::string& line : record(budget, 0x1000, 0x1100)) reported += line.rfind("[dlist] OVERFLOW", 0) == 0;
    }
    EXPECT_EQ(reported, 16);
    EXPECT_EQ(budget.overflows(), 20u) << "later overflows still count";
}

} // namespace
} // namespace renderer_context_switches_test
