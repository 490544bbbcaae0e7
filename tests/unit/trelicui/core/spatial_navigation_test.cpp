// Arrow keys through the navigation containers of element trees laid out by the
// document engine: each case builds a small screen, focuses one element, presses one
// arrow through the context's real key input and names the element that ends with focus.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/navigation_search.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "ui_test_context.h"
#include "uidoc/key_identifier.h"

namespace spatial_navigation_test {

using trelicui::Element;
using trelicui::NavigationType;

class NavigationTest : public ui_test::UiContextTest {
public:
    /// A plain element of `size` px square at (x, y).
    Element* plain(Element* parent, float x, float y, float size) { return box(parent, 0, x, y, size); }
    /// A tab stop of 20 px square at (x, y).
    Element* stop(const std::string& name, Element* parent, float x, float y) {
        Element* e = box(parent, 0, x, y, 20);
        e->enable_focus();
        named[name] = e;
        return e;
    }
    Element* container(const std::string& name, Element* parent, NavigationType type) {
        Element* e = id.create_element<Element>(parent ? parent : root());
        e->set_as_navigation_container(type);
        named[name] = e;
        return e;
    }
    /// Focuses `from`, presses the key and names the element holding focus after it.
    std::string press(const std::string& from, int key) {
        frame();
        EXPECT_TRUE(named.at(from)->focus()) << from;
        library.process_key_down(static_cast<uidoc::KeyIdentifier>(key));
        return focused_name();
    }
    std::string focused_name() {
        Element* focused = id.get_focused_element();
        for (const auto& [name, e] : named) {
            if (e == focused) return name;
        }
        return focused ? "(unnamed)" : "(none)";
    }

protected:
    std::map<std::string, Element*> named;
};

// A column of three buttons.
void column(NavigationTest& t, bool wrap) {
    Element* list = t.container("list", nullptr, NavigationType::Vertical);
    list->set_nav_wrap(wrap);
    t.stop("b0", list, 10, 10);
    t.stop("b1", list, 10, 40);
    t.stop("b2", list, 10, 70);
}

// A button above a row of three; `primary` marks the row's last entry primary focus.
void button_over_row(NavigationTest& t, bool primary) {
    t.stop("top", nullptr, 60, 0);
    Element* row = t.container("row", nullptr, NavigationType::Horizontal);
    t.stop("r0", row, 0, 50);
    t.stop("r1", row, 50, 50);
    t.stop("r2", row, 100, 50)->set_as_primary_focus(primary);
}

// A row between two buttons, inside a row.
void nested_rows(NavigationTest& t) {
    Element* outer = t.container("outer", nullptr, NavigationType::Horizontal);
    t.stop("a", outer, 0, 10);
    Element* inner = t.container("inner", outer, NavigationType::Horizontal);
    t.stop("i0", inner, 40, 10);
    t.stop("i1", inner, 70, 10);
    t.stop("i2", inner, 100, 10);
    t.stop("z", outer, 140, 10);
}

// Three grid rows, the middle one shorter; the grid's wrap flag is set and must not count.
void grid(NavigationTest& t) {
    Element* rows = t.container("grid", nullptr, NavigationType::VerticalGrid);
    rows->set_nav_wrap(true);
    const int lengths[] = {3, 2, 3};
    for (int r = 0; r < 3; ++r) {
        Element* row = t.container("row" + std::to_string(r), rows, NavigationType::HorizontalGrid);
        for (int c = 0; c < lengths[r]; ++c) {
            t.stop("g" + std::to_string(r) + std::to_string(c), row, 10.0f + 30.0f * c, 10.0f + 30.0f * r);
        }
    }
}

// A free-form group around "c" (40..60 square).
void spatial(NavigationTest& t) {
    Element* group = t.container("group", nullptr, NavigationType::Spatial);
    t.stop("c", group, 40, 40);
    t.stop("overlapping", group, 59, 20);      // nearest to the right, but its left edge is inside c
    t.stop("right_far_across", group, 62, 0);  // 2 px to the right, 20 px apart across
    t.stop("right_near_across", group, 62, 70); // 2 px to the right, 10 px apart across
    t.stop("down_first", group, 10, 62);       // 2 px below, 10 px apart across
    t.stop("down_second", group, 70, 62);      // the same distances as down_first
}

// Entries that are hidden, disabled, or reached only through a plain wrapper.
void obstacles(NavigationTest& t) {
    Element* list = t.container("list", nullptr, NavigationType::Vertical);
    t.stop("first", list, 0, 0);
    t.stop("hidden", list, 0, 25)->set_display(trelicui::Display::None);
    t.stop("disabled", list, 0, 50)->set_enabled(false);
    Element* wrapper = t.container("off", list, NavigationType::Vertical);
    wrapper->set_visibility(trelicui::Visibility::Hidden);
    t.stop("under_hidden", wrapper, 30, 0);
    t.stop("in_plain", t.plain(list, 50, 50, 40), 0, 75);
    t.stop("last", list, 0, 100);
    // A container that holds no tab stop is no entry at all.
    t.container("empty", list, NavigationType::Horizontal);
}

struct NavigationCase {
    const char* name;
    std::function<void(NavigationTest&)> build;
    const char* from;
    int key;
    const char* expected;
};

const NavigationCase navigation_cases[] = {
    {"DownStepsThroughAList", [](NavigationTest& t) { column(t, false); }, "b1", uidoc::key_down, "b2"},
    {"UpStepsBack", [](NavigationTest& t) { column(t, false); }, "b1", uidoc::key_up, "b0"},
    {"DownOnTheLastIsUsedUpAtTheDocument", [](NavigationTest& t) { column(t, false); }, "b2", uidoc::key_down, "b2"},
    {"CrossAxisClimbsToTheDocument", [](NavigationTest& t) { column(t, false); }, "b1", uidoc::key_left, "b1"},
    {"WrapTakesTheLastToTheFirst", [](NavigationTest& t) { column(t, true); }, "b2", uidoc::key_down, "b0"},
    {"WrapTakesTheFirstToTheLast", [](NavigationTest& t) { column(t, true); }, "b0", uidoc::key_up, "b2"},
    {"EnteringARowAcrossPicksTheNearest", [](NavigationTest& t) { button_over_row(t, false); }, "top",
     uidoc::key_down, "r1"},
    {"EnteringARowAcrossPicksItsPrimaryFocus", [](NavigationTest& t) { button_over_row(t, true); }, "top",
     uidoc::key_down, "r2"},
    {"LeavingARowUpReachesTheButton", [](NavigationTest& t) { button_over_row(t, false); }, "r2", uidoc::key_up,
     "top"},
    {"TheRowsEndIsUsedUp", [](NavigationTest& t) { button_over_row(t, false); }, "r2", uidoc::key_right, "r2"},
    {"EnteringARowWithRightTakesItsFirst", nested_rows, "a", uidoc::key_right, "i0"},
    {"EnteringARowWithLeftTakesItsLast", nested_rows, "z", uidoc::key_left, "i2"},
    {"LeavingAnInnerRowMovesOnInTheOuter", nested_rows, "i2", uidoc::key_right, "z"},
    {"GridKeepsThePositionInTheRow", grid, "g01", uidoc::key_down, "g11"},
    {"GridShorterRowTakesItsLast", grid, "g02", uidoc::key_down, "g11"},
    {"GridRowToRowAgain", grid, "g11", uidoc::key_down, "g21"},
    {"GridNeverWraps", grid, "g00", uidoc::key_up, "g00"},
    {"GridRowStepsSideways", grid, "g10", uidoc::key_right, "g11"},
    {"SpatialSkipsOverlapsAndPrefersTheSmallerCrossGap", spatial, "c", uidoc::key_right, "right_near_across"},
    {"SpatialFullTieTakesTheEarlier", spatial, "c", uidoc::key_down, "down_first"},
    {"SpatialNothingBeyondIsUsedUp", spatial, "down_first", uidoc::key_down, "down_first"},
    {"HiddenDisabledAndHiddenSubtreesAreSkipped", obstacles, "first", uidoc::key_down, "in_plain"},
    {"TabStopsInPlainElementsBelongToTheList", obstacles, "in_plain", uidoc::key_down, "last"},
};

void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class NavigationCases : public NavigationTest, public testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationCases, ArrowMovesFocus) {
    const NavigationCase& c = GetParam();
    c.build(*this);
    EXPECT_EQ(press(c.from, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, NavigationCases, testing::ValuesIn(navigation_cases),
                         [](const testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

// The Document uses up the arrows it answers, leaves every other key to the element's
// own handling, and queues one focus record for a step.
TEST_F(NavigationTest, HandledKeysAreUsedUpAndRecorded) {
    column(*this, false);
    frame();
    ASSERT_TRUE(named["b0"]->focus());
    frame();
    uidoc::Element* b0 = named["b0"]->get_rml_element();
    EXPECT_TRUE(b0->dispatch_event("keydown", {{"key_identifier", int(uidoc::key_return)}})) << "not stopped";
    EXPECT_TRUE(b0->dispatch_event("keydown", {})) << "no key";
    EXPECT_EQ(focused_name(), "b0");
    EXPECT_FALSE(b0->dispatch_event("keydown", {{"key_identifier", int(uidoc::key_down)}})) << "stopped";
    EXPECT_EQ(focused_name(), "b1");
    frame();
    EXPECT_EQ(root()->last_focused(), named["b1"]);
}

// Hidden and disabled entries, hidden subtrees and empty containers are left out of the
// lists; tab stops inside plain elements join the nearest container.
TEST_F(NavigationTest, ListsHoldOnlyWhatCanTakeFocus) {
    obstacles(*this);
    EXPECT_EQ(press("first", uidoc::key_down), "in_plain");
    EXPECT_EQ(named["list"]->navigation_list(),
              (std::vector<Element*>{named["first"], named["in_plain"], named["last"]}));
    EXPECT_EQ(root()->navigation_list(), std::vector<Element*>{named["list"]});
}

// Focus on an element that left the navigation tree (its list was hidden) comes back in
// from the Document's edge instead of following the hidden list.
TEST_F(NavigationTest, FocusOutsideTheTreeReentersFromTheEdge) {
    Element* hidden_list = container("hidden_list", nullptr, NavigationType::Vertical);
    stop("h0", hidden_list, 10, 10);
    stop("h1", hidden_list, 10, 40);
    Element* shown_list = container("shown_list", nullptr, NavigationType::Vertical);
    stop("s0", shown_list, 50, 10);
    stop("s1", shown_list, 50, 40);
    frame();
    ASSERT_TRUE(named["h0"]->focus());
    // The focused element itself stays visible, so focus stays on it until the key.
    hidden_list->set_visibility(trelicui::Visibility::Hidden);
    named["h0"]->set_visibility(trelicui::Visibility::Visible);
    frame();
    library.process_key_down(uidoc::key_up);
    EXPECT_EQ(focused_name(), "s1") << "up enters the Document's list from its last entry";
}

// The focused element is kept as an entry without being walked: a container holding the
// focus enters as itself, never through what its list held at an earlier key press.
TEST_F(NavigationTest, AFocusedContainerIsEnteredAsItself) {
    Element* list = container("list", nullptr, NavigationType::Vertical);
    list->set_nav_wrap(true);
    Element* focusable_row = container("focusable_row", list, NavigationType::Horizontal);
    focusable_row->set_width(100, trelicui::Unit::Px);
    focusable_row->set_height(20, trelicui::Unit::Px);
    focusable_row->enable_focus();
    Element* inside = stop("inside", focusable_row, 10, 10);
    focusable_row->navigation_list().push_back(inside); // as an earlier key press left it
    EXPECT_EQ(press("focusable_row", uidoc::key_down), "focusable_row");
}

// The navigation's own operations on their own.
TEST_F(NavigationTest, TabStopsSkipUnfocusableSubtreesAndPassThroughPlainOnes) {
    Element* group = container("group", nullptr, NavigationType::Vertical);
    Element* unfocusable = plain(group, 0, 0, 40);
    unfocusable->set_focusable(false);
    stop("under_unfocusable", unfocusable, 0, 0)->set_focusable(true);
    Element* nested = stop("nested", plain(group, 0, 50, 40), 0, 50);
    Element* own = stop("own", group, 0, 100);
    stop("below_own", own, 0, 0);
    frame();
    group->navigation_list().clear();
    group->collect_tab_stops(group);
    EXPECT_EQ(group->navigation_list(), (std::vector<Element*>{nested, own}));
    EXPECT_EQ(nested->find_navigation_container(), group);
    EXPECT_EQ(group->find_navigation_container(), root());
    EXPECT_EQ(root()->find_navigation_container(), nullptr);
}

TEST_F(NavigationTest, ClimbingFromAnElementItsContainerLacksThrows) {
    Element* list = container("list", nullptr, NavigationType::Vertical);
    Element* lone = stop("lone", list, 0, 0);
    list->navigation_list().clear();
    trelicui::NavigationSearch search;
    ASSERT_TRUE(trelicui::navigation_search_for_key(uidoc::key_down, search));
    search.reference = lone;
    try {
        search.find_next(lone);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "This should never ever ever happen. Element not found in its parent's nav children.");
    }
}

// Entering across a container whose only entry is the reference finds nothing to enter.
TEST_F(NavigationTest, EnteringAcrossOntoOnlyTheReferenceFindsNothing) {
    Element* row = container("row", nullptr, NavigationType::Horizontal);
    Element* only = stop("only", row, 0, 0);
    frame();
    row->navigation_list() = {only};
    trelicui::NavigationSearch search;
    ASSERT_TRUE(trelicui::navigation_search_for_key(uidoc::key_down, search));
    search.reference = only;
    EXPECT_EQ(search.enter(row), nullptr);
    EXPECT_FALSE(trelicui::navigation_search_for_key(uidoc::key_return, search));
}

} // namespace spatial_navigation_test
