// The tab row: adding, clicking, hiding and finding tabs, and the focused tab's pulse.
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "trelicui/pulse_color.h"
#include "trelicui/tab_set.h"

namespace tab_set_test {
namespace {

using element_test_support::local;
using trelicui::Tab;
using trelicui::TabSet;
using trelicui::theme::color;
using uidoc::PropertyId;

// The fixture puts one empty tab set under the root and records each index its change callback
// reports. Tests read that record to tell a silent change from a notified one.
class TabSetTest : public element_test_support::PulseClockTest {
protected:
    void SetUp() override {
        PulseClockTest::SetUp();
        tabs = id.create_element<TabSet>(root());
        // The callback is set before any tab exists, so a notification caused by adding the first
        // tab would be recorded as well.
        tabs->set_change_callback([this](int index) { changes.push_back(index); });
    }
    void add(int count) {
        for (int i = 0; i < count; ++i) tabs->add_tab("Tab");
    }
    // at() throws for an index past the end, and a negative index becomes a huge size_t and throws
    // too, so a wrong index fails the test instead of reading stray memory.
    Tab* tab(int index) { return tabs->get_tabs().at(static_cast<size_t>(index)); }
    trelicui::Color indicator(int index) { return local(tab(index)->get_indicator(), PropertyId::background_color).colour; }
    static trelicui::Color theme_colour(color c) { return trelicui::theme::get_color(c); }
    // Which tabs are marked active, as a string of 0 and 1.
    std::string marks() {
        std::string out;
        // A tab gives 1 only if its own flag and its "checked" style agree. With three tabs and
        // the second one active the result is "010"; a tab with just one of the two set shows as
        // 0.
        for (Tab* t : tabs->get_tabs()) out += t->is_active() && t->is_style_enabled("checked") ? '1' : '0';
        return out;
    }
    void click(int index) {
        // The position is read after a draw, so tabs added or hidden since the last one are
        // already laid out. The point lies 2 units inside the tab's top left corner.
        draw();
        const float x = tab(index)->get_absolute_left() + 2.0f;
        const float y = tab(index)->get_absolute_top() + 2.0f;
        library.process_mouse_move(static_cast<int>(x), static_cast<int>(y));
        library.process_mouse_button_down(0);
        library.process_mouse_button_up(0);
    }

    TabSet* tabs = nullptr;
    std::vector<int> changes;
};

TEST_F(TabSetTest, FirstTabAddedIsActiveWithoutANotification) {
    EXPECT_EQ(tabs->get_type_name(), "TabSet");
    EXPECT_TRUE(tabs->is_navigation_container());
    EXPECT_EQ(tabs->get_navigation_type(), trelicui::NavigationType::Horizontal);
    // -1 stands for no active tab. It is the answer for an empty set, after a deselection and once
    // all tabs are hidden.
    EXPECT_EQ(tabs->get_active_index(), -1);
    EXPECT_EQ(tabs->add_tab("One"), 0);
    EXPECT_EQ(tabs->add_tab("Two"), 1);
    EXPECT_EQ(tabs->get_active_index(), 0);
    EXPECT_EQ(marks(), "10");
    EXPECT_TRUE(tab(0)->is_primary_focus());
    EXPECT_FALSE(tab(1)->is_primary_focus());
    EXPECT_EQ(indicator(0), theme_colour(color::BorderSolid));
    EXPECT_EQ(indicator(1), theme_colour(color::Transparent));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(tab(1)->get_type_name(), "Tab");
    EXPECT_EQ(tab(1)->get_index(), 1);
}

TEST_F(TabSetTest, ClickingAnotherTabSwitchesAndNotifiesOnce) {
    add(3);
    // Tab 0 became active when it was added, so clicking it changes nothing and must not notify.
    click(0);
    EXPECT_TRUE(changes.empty());
    click(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(marks(), "001");
    EXPECT_EQ(indicator(2), theme_colour(color::BorderSolid));
    EXPECT_EQ(indicator(0), theme_colour(color::Transparent));
    // The checked tab's text colour once the click's focus is gone, the others' inactive one.
    tab(2)->blur();
    EXPECT_EQ(local(tab(2), PropertyId::color).colour, theme_colour(color::White));
    EXPECT_EQ(local(tab(0), PropertyId::color).colour, theme_colour(color::TextInactive));
}

TEST_F(TabSetTest, SetActiveTabIgnoresIndicesPastTheEndAndDeselectsOnNegative) {
    add(3);
    // With three tabs, index 3 is the first one past the end, and index 0 is already active. Both
    // calls ask for a notification and neither may produce one.
    tabs->set_active_tab(3, true);
    tabs->set_active_tab(0, true);
    EXPECT_TRUE(changes.empty());
    // With false as the second argument the active tab moves, but the callback stays silent.
    tabs->set_active_tab(1, false);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(marks(), "010");
    tabs->set_active_tab(-1, true);
    EXPECT_EQ(marks(), "000");
    EXPECT_EQ(changes, (std::vector<int>{-1}));
    // A tab added now becomes the active one, under its own index.
    EXPECT_EQ(tabs->add_tab("Four"), 3);
    // Adding a tab activates it whenever none is active, not just when the set is empty. Here the
    // new tab gets index 3 and the three older ones stay inactive.
    EXPECT_EQ(tabs->get_active_index(), 3);
    EXPECT_EQ(marks(), "0001");
}

TEST_F(TabSetTest, HidingTheActiveTabActivatesTheNextVisibleOne) {
    add(3);
    // Hiding the active tab moves the selection from 0 to 1 and notifies, although no one clicked.
    tabs->set_tab_visible(0, false);
    EXPECT_EQ(tabs->get_active_index(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(local(tab(0), PropertyId::display).keyword, static_cast<int>(trelicui::Display::None));
    EXPECT_TRUE(tab(0)->is_style_enabled("disabled"));
    EXPECT_FALSE(tab(0)->is_primary_focus());
    // Tab 2 is not the active one, so hiding it leaves the selection and the record as they were.
    tabs->set_tab_visible(2, false);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    // This was the last visible tab. With nothing left to activate, the set falls back to -1 and
    // reports that as a change.
    tabs->set_tab_visible(1, false);
    EXPECT_EQ(tabs->get_active_index(), -1);
    EXPECT_EQ(changes, (std::vector<int>{1, -1}));
    EXPECT_EQ(marks(), "000");
    // There is no tab 7, so the call has nothing to show.
    tabs->set_tab_visible(7, true);

    // Shown again while inactive: enabled, with a transparent strip.
    tabs->set_tab_visible(2, true);
    EXPECT_FALSE(tab(2)->is_style_enabled("disabled"));
    EXPECT_EQ(local(tab(2), PropertyId::display).keyword, static_cast<int>(trelicui::Display::Block));
    EXPECT_EQ(indicator(2), theme_colour(color::Transparent));
    draw();
    EXPECT_EQ(tab(2)->get_navigability(), 1);
}

TEST_F(TabSetTest, FindNextVisibleWrapsAndAnswersMinusOneWhenNoneIsVisible) {
    // The set is still empty here, so the search has to end without a tab to test.
    EXPECT_EQ(tabs->find_next_visible(0, 1), -1);
    add(3);
    struct Case {
        int index, delta, expected;
    };
    // Stepping past either end wraps: from 2 by 1 to 0, from 0 by -1 to 2. A step of 0 answers the
    // start itself when it is visible. A start outside 0 to 2 answers 0 in both cases here, so 5
    // with a step of -1 does not give 4 or 1.
    for (const Case& c : {Case{2, 1, 0}, Case{0, -1, 2}, Case{1, 1, 2}, Case{1, 0, 1}, Case{-1, 1, 0}, Case{5, -1, 0}})
        EXPECT_EQ(tabs->find_next_visible(c.index, c.delta), c.expected) << c.index << " " << c.delta;
    // From 1 the search now skips the hidden tab 2 and wraps round to 0.
    tabs->set_tab_visible(2, false);
    EXPECT_EQ(tabs->find_next_visible(1, 1), 0);
    tabs->set_tab_visible(0, false);
    EXPECT_EQ(tabs->find_next_visible(1, 1), 1); // only the start is visible
    tabs->set_tab_visible(1, false);
    // With every tab hidden the search must still end, also for a step of 0, which never leaves
    // its start, and for a step of 2.
    for (const Case& c : {Case{0, 1, -1}, Case{1, -1, -1}, Case{-1, 1, -1}, Case{0, 0, -1}, Case{1, 2, -1}})
        EXPECT_EQ(tabs->find_next_visible(c.index, c.delta), c.expected) << c.index << " " << c.delta;
}

TEST_F(TabSetTest, FocusedActiveTabPulsesItsTextAndStripUntilBlurred) {
    add(2);
    draw();
    // The pulse colour depends on the clock: Secondary is expected at 375 ms and SecondaryL at 0
    // ms. The draw after each clock change is what brings the new colour to the tab.
    set_clock_ms(375);
    tabs->focus_active_tab();
    EXPECT_TRUE(tab(0)->is_style_enabled("focus"));
    draw();
    const trelicui::Color secondary = theme_colour(color::Secondary);
    EXPECT_EQ(indicator(0), secondary);
    EXPECT_EQ(local(tab(0), PropertyId::color).colour, secondary);
    set_clock_ms(0);
    draw();
    EXPECT_EQ(indicator(0), theme_colour(color::SecondaryL));

    // An inactive focused tab pulses its text only.
    ASSERT_TRUE(tab(1)->focus());
    draw();
    EXPECT_EQ(indicator(1), theme_colour(color::Transparent));
    EXPECT_EQ(local(tab(1), PropertyId::color).colour, theme_colour(color::SecondaryL));
    // The blurred active tab's strip is solid again.
    EXPECT_EQ(indicator(0), theme_colour(color::BorderSolid));
    // The text also drops its pulse colour on blur and returns to the checked tab's white.
    EXPECT_EQ(local(tab(0), PropertyId::color).colour, theme_colour(color::White));
}

TEST_F(TabSetTest, TabWithoutAClickHandlerIgnoresClicks) {
    // The handler is an empty std::function, and calling one throws std::bad_function_call. The
    // tab must therefore test it before the call.
    Tab* lone = id.create_element<Tab>(root(), 0, "Lone", std::function<void(int)>{});
    draw();
    library.process_mouse_move(static_cast<int>(lone->get_absolute_left()) + 2,
                               static_cast<int>(lone->get_absolute_top()) + 2);
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    // The hover style proves that the mouse really reached the tab. Without it the test would also
    // pass if the click had landed beside it.
    EXPECT_TRUE(lone->is_style_enabled("hover"));
}

} // namespace
} // namespace tab_set_test
