// Radios built in a context and driven by real clicks: the first option's selection,
// choosing with callbacks, input values, indices past the options, navigation passed on
// to the options, the enabled state and the focus pulse.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.h"
#include "trelicui/pulse_color.h"
#include "trelicui/radio.h"

namespace radio_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::local;
using trelicui::Radio;
using trelicui::RadioOption;
using uidoc::PropertyId;

// Stands in for the pulse clock with one fixed instant, so the pulse colour a frame computes does
// not depend on when the test runs.
int64_t pulse_now() {
    return 100'000'000;
} // 100 ms into a period

// Fixture for a radio laid out in a known row, so that clicks can be aimed by index. The change
// callback appends to `reported`, which therefore holds the indices in the order they were
// announced. GoogleTest builds a new fixture for each test, so the list starts empty every time.
class RadioTest : public DrawnContextTest {
protected:
    // Options "A", "B", "C", each 40 px wide and 20 px high in a row at the top.
    Radio* radio() {
        Radio* r = id.create_element<Radio>(root());
        r->set_gap(10.0f, trelicui::Unit::Px);
        for (const char* label : {"A", "B", "C"}) {
            r->add_option(label);
            // The option just added is the last in the list, so `back()` sizes it before the next
            // one arrives.
            r->get_options().back()->set_width(40.0f, trelicui::Unit::Px);
            r->get_options().back()->set_height(20.0f, trelicui::Unit::Px);
        }
        // Registered after the options are in place, so whatever adding them selects is not in
        // `reported`. The frame that follows gives the options their positions; without it a click
        // would have no laid-out box to hit.
        r->add_index_changed_callback([this](uint32_t index) { reported.push_back(index); });
        frame();
        return r;
    }
    // Options start 50 px apart, 40 of width and 10 of gap, and the 20 aims at the middle of one.
    // Index 2 gives x = 120, inside the third option's 100 to 140; y = 10 is half of the 20 px
    // height.
    void click_option(int index) {
        library.process_mouse_move(index * 50 + 20, 10);
        library.process_mouse_button_down(0);
        library.process_mouse_button_up(0);
    }
    // Returns one flag per option and also expects, for each, that the "checked" style agrees with
    // the primary focus. Every call is thus a consistency check as well as a read.
    static std::vector<bool> checked(Radio* r) {
        std::vector<bool> out;
        for (RadioOption* o : r->get_options()) {
            EXPECT_EQ(o->is_style_enabled("checked"), o->is_primary_focus());
            out.push_back(o->is_style_enabled("checked"));
        }
        return out;
    }

    std::vector<uint32_t> reported;
};

TEST_F(RadioTest, ClickingAnOptionFocusesChecksAndReportsItOnce) {
    Radio* r = radio();
    EXPECT_EQ(r->get_type_name(), "LabelRadio");
    EXPECT_EQ(r->get_options()[0]->get_type_name(), "LabelRadioOption");
    EXPECT_EQ(r->get_navigation_type(), trelicui::NavigationType::Horizontal);
    // Nothing has chosen an index yet: the first option is selected merely by having been added.
    EXPECT_EQ(r->get_index(), 0u);
    EXPECT_EQ(checked(r), (std::vector<bool>{true, false, false}));
    click_option(2);
    // One click gives exactly one entry, although it both moves the focus and selects.
    EXPECT_EQ(reported, std::vector<uint32_t>{2});
    EXPECT_EQ(checked(r), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(id.get_focused_element(), r->get_options()[2]);
    // Clicking the option that is already selected must not add a second entry.
    click_option(2);
    EXPECT_EQ(reported, std::vector<uint32_t>{2});
    // Choosing from code with this call does report, unlike `set_input_value` and `set_index` in
    // the next test.
    r->select_and_notify(1);
    EXPECT_EQ(reported, (std::vector<uint32_t>{2, 1}));
}

TEST_F(RadioTest, InputValuesAndIndicesPastTheOptions) {
    Radio* r = radio();
    // Fractions are cut off, not rounded: 1.9 gives 1 and, below, 2.7f gives 2, where rounding
    // would give 2 and 3.
    r->set_input_value(1.9);
    EXPECT_EQ(r->get_index(), 1u);
    EXPECT_EQ(std::get<uint32_t>(r->get_input_value()), 1u);
    r->set_input_value(2.7f);
    EXPECT_EQ(r->get_index(), 2u);
    r->set_input_value(uint32_t{0});
    EXPECT_EQ(r->get_index(), 0u);
    r->set_input_value(std::monostate{});
    EXPECT_EQ(r->get_index(), 0u);
    // None of the input values above reached the callback.
    EXPECT_TRUE(reported.empty());
    // An index with no option behind it is stored as given, neither clamped nor refused. No option
    // matches it, so all three end up unchecked.
    r->set_index(7);
    EXPECT_EQ(r->get_index(), 7u);
    EXPECT_EQ(checked(r), (std::vector<bool>{false, false, false}));
    // Coming back from 7 has no old option to unmark, and must still mark the new one.
    r->set_index(1);
    EXPECT_EQ(checked(r), (std::vector<bool>{false, true, false}));
    // Forced, the same index marks again and reports.
    r->set_index_internal(1, true, true);
    // A single entry also proves that the two `set_index` calls before the forced one reported
    // nothing.
    EXPECT_EQ(reported, std::vector<uint32_t>{1});
}

TEST_F(RadioTest, NavigationLinksTheOptionsAndPassesSettingsOn) {
    Radio* r = radio();
    const auto& o = r->get_options();
    // Neighbours are linked by "#" plus the element id, so the expected text is built from the
    // live ids.
    EXPECT_EQ(local(o[0], PropertyId::nav_right).text, "#" + o[1]->get_id());
    EXPECT_EQ(local(o[2], PropertyId::nav_left).text, "#" + o[1]->get_id());
    // Up leads out of a horizontal row from any option, so the setting has to land on all of them
    // as well as on the radio itself.
    r->set_nav_none(trelicui::NavDirection::Up);
    for (RadioOption* option : o)
        EXPECT_TRUE(local(option, PropertyId::nav_up).is_keyword(uidoc::kw::none));
    EXPECT_TRUE(local(r, PropertyId::nav_up).is_keyword(uidoc::kw::none));
    // To the right, only the last option borders on the outside. It takes the new target, while
    // the first keeps its link to the second; overwriting that would make the options between
    // unreachable by key.
    r->set_nav_manual(trelicui::NavDirection::Right, "#next");
    EXPECT_EQ(local(o[2], PropertyId::nav_right).text, "#next");
    EXPECT_EQ(local(o[0], PropertyId::nav_right).text, "#" + o[1]->get_id());
    // The mirror case: Left lands on the first option only, and the element passed in is turned
    // into its "#" id. The radio itself merely serves as a target with a known id.
    r->set_nav(trelicui::NavDirection::Left, r);
    EXPECT_EQ(local(o[0], PropertyId::nav_left).text, "#" + r->get_id());
    EXPECT_EQ(local(o[1], PropertyId::nav_left).text, "#" + o[0]->get_id());
}

TEST_F(RadioTest, EnabledStateReachesTheOptionsAndFocusIsReported) {
    Radio* r = radio();
    std::vector<bool> focus;
    r->set_focus_callback([&](bool active) { focus.push_back(active); });
    // Focus entering the radio reaches the callback from the option and from the radio.
    ASSERT_TRUE(r->get_options()[1]->focus());
    // One focus change gives two entries, so a callback given to a radio must cope with hearing
    // the same state twice.
    EXPECT_EQ(focus, (std::vector<bool>{true, true}));
    // Disabling has to reach each option, since the options are what takes focus and clicks: they
    // get the style, lose the ability to take focus and go to half opacity.
    r->set_enabled(false);
    for (RadioOption* option : r->get_options()) {
        EXPECT_TRUE(option->is_style_enabled("disabled"));
        EXPECT_TRUE(local(option, PropertyId::focus).is_keyword(uidoc::kw::none));
        EXPECT_FLOAT_EQ(local(option, PropertyId::opacity).number, 0.5f);
    }
    r->set_enabled(true);
    for (RadioOption* option : r->get_options())
        EXPECT_FALSE(option->is_style_enabled("disabled"));
}

TEST_F(RadioTest, FocusedOptionPulsesItsTextColour) {
    // Set before the frame that computes the colour; the clock is shared state outside the
    // fixture.
    trelicui::set_pulse_clock(&pulse_now);
    Radio* r = radio();
    RadioOption* b = r->get_options()[1];
    ASSERT_TRUE(b->focus());
    frame();
    // The expected colour is computed while the fixed clock is still installed, so both sides use
    // the same instant. Clearing the clock before this line would break the comparison.
    EXPECT_EQ(local(b, PropertyId::color).colour, trelicui::get_pulse_color(750));
    // Removes the fixed clock so that it does not carry over into later tests of the same process.
    trelicui::set_pulse_clock(nullptr);
}

TEST_F(RadioTest, OptionWithoutSelectCallbackRaises) {
    // Created directly under the root, so no radio has given it a select callback. The click then
    // calls an empty `std::function`, which throws `std::bad_function_call`. The event is handed
    // straight to the option, so no layout or mouse position is needed.
    auto* lone = id.create_element<RadioOption>(root(), "Lone", 0);
    EXPECT_THROW(lone->process_event({trelicui::EventType::Click, trelicui::EventClick{}}), std::bad_function_call);
}

} // namespace
} // namespace radio_test
