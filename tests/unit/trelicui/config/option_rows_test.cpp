// Option rows over a real option store: what each kind builds, the value it shows (the
// pending one on a confirming store), the edits it reports, and how the disabled and
// hidden states reach the row or only its control.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../elements/element_test_support.h"
#include "trelic/config/config.h"
#include "trelicui/config_option_element.h"
#include "trelicui/label.h"
#include "trelicui/radio.h"
#include "trelicui/slider.h"
#include "trelicui/text_input.h"
#include "trelicui/toggle.h"

namespace option_rows_test {
namespace {

using element_test_support::local;
using trelic::config::Config;
using trelic::config::EnumOption;
using trelic::config::OptionValue;
using trelicui::ConfigOptionBool;
using trelicui::ConfigOptionElement;
using trelicui::ConfigOptionEnum;
using trelicui::ConfigOptionNumber;
using trelicui::ConfigOptionString;
using trelicui::Display;
using trelicui::Event;
using trelicui::EventType;
using uidoc::PropertyId;

// Downsampling's choices: the values differ from the positions.
const std::vector<EnumOption> scale_choices = {{0, "off", "Off"}, {2, "x2", "2x"}, {4, "x4", "4x"}};

// One store with an option of each kind, and two logs. The callbacks given to a row only append to
// the logs, so a test can tell what a row reported from what the store holds. "name" is added
// third, and FocusedRowScrollsIntoViewAtOnce relies on that order when it passes the index 2
// itself.
class OptionRowsTest : public ui_test::UiContextTest {
protected:
    OptionRowsTest() {
        // The default 2 is a value, not a position: it picks the second choice, "2x", at index 1.
        store.add_enum_option("scale", "Scale", "Picture scale", scale_choices, 2);
        // Range 0 to 100 in steps of 5, no decimals, starting at 40; the number row hands these on
        // to its slider.
        store.add_number_option("volume", "Volume", "", 0.0, 100.0, 5.0, 0, true, 40.0);
        store.add_string_option("name", "Name", "", "Rally");
        // The empty name is deliberate input: NamelessRowContinuesTheRowAbove needs an option
        // without one.
        store.add_bool_option("vsync", "", "", true);
    }

    // Builds a row under the root element the way a page would, with the index looked up from the
    // schema. An unknown id throws from at() instead of building a row for the wrong option.
    template <typename Row>
    Row* row(const std::string& option_id) {
        const size_t index = store.get_schema().option_indices.at(option_id);
        return id.create_element<Row>(
            root(), option_id, index, &store,
            [this](const std::string& changed, OptionValue value) { changes.emplace_back(changed, value); },
            [this](const std::string& focused) { focuses.push_back(focused); });
    }
    // Reads the keyword set on the element itself, as an int to compare with none and flex below.
    static int display(trelicui::Element* e) { return local(e, PropertyId::display).keyword; }

    // The last argument makes this a plain store, where a set value counts at once.
    // ConfirmingStoreShowsThePendingValue builds its own with true.
    Config store{"General", "general", false};
    std::vector<std::pair<std::string, OptionValue>> changes;
    std::vector<std::string> focuses;
};

constexpr int none = static_cast<int>(Display::None);
constexpr int flex = static_cast<int>(Display::Flex);

// The number row leaves 8 below its name where the enum and string rows leave 4. The bool row is
// tested apart, since its option here has no name and so takes other padding.
TEST_F(OptionRowsTest, EachKindNamesItselfAndSpacesItsNameLabel) {
    struct Case {
        ConfigOptionElement* row;
        std::string_view type;
        float name_gap;
    };
    for (const Case& c : {Case{row<ConfigOptionEnum>("scale"), "ConfigOptionEnum", 4.0f},
                          Case{row<ConfigOptionNumber>("volume"), "ConfigOptionNumber", 8.0f},
                          Case{row<ConfigOptionString>("name"), "ConfigOptionString", 4.0f}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.row->get_type_name(), c.type);
        EXPECT_EQ(c.row->get_children().front(), c.row->get_name_label());
        EXPECT_FLOAT_EQ(local(c.row->get_name_label(), PropertyId::margin_bottom).number, c.name_gap);
        EXPECT_FLOAT_EQ(local(c.row, PropertyId::padding_top).number, 12.0f);
        EXPECT_EQ(display(c.row), flex);
    }
}

// With no name the top padding drops from 12 to 0 while the bottom keeps 12, so the row sits close
// under the one before it.
TEST_F(OptionRowsTest, NamelessRowContinuesTheRowAbove) {
    ConfigOptionBool* r = row<ConfigOptionBool>("vsync");
    EXPECT_EQ(r->get_type_name(), "ConfigOptionBool");
    EXPECT_FLOAT_EQ(local(r, PropertyId::padding_top).number, 0.0f);
    EXPECT_FLOAT_EQ(local(r, PropertyId::padding_bottom).number, 12.0f);
    // The children are counted after a frame, so that a text node added late would still be
    // caught.
    frame();
    EXPECT_EQ(r->get_name_label()->get_rml_element()->child_count(), 0);
}

TEST_F(OptionRowsTest, EnumRowSelectsByValueAndReportsTheChoicesValue) {
    ConfigOptionEnum* r = row<ConfigOptionEnum>("scale");
    trelicui::Radio* radio = r->get_radio();
    ASSERT_EQ(radio->get_options().size(), 3u);
    EXPECT_EQ(radio->get_index(), 1u);

    // Position 2 holds the value 4, so a row that reported the position would fail the check
    // below.
    radio->select_and_notify(2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, "scale");
    EXPECT_EQ(changes[0].second, OptionValue{uint32_t{4}});
    // Rows never write to the store themselves.
    EXPECT_EQ(store.get_option_value("scale"), OptionValue{uint32_t{2}});

    // A value that matches no choice selects none; a listed one selects it again.
    store.set_option_value("scale", uint32_t{3});
    r->update_value();
    // This 3 is the number of choices, one past the last index, which is how the radio says that
    // none is selected. It only happens to equal the stored value 3.
    EXPECT_EQ(radio->get_index(), 3u);
    store.set_option_value("scale", uint32_t{0});
    r->update_value();
    EXPECT_EQ(radio->get_index(), 0u);
}

TEST_F(OptionRowsTest, EnumNoteFollowsTheStore) {
    ConfigOptionEnum* r = row<ConfigOptionEnum>("scale");
    store.set_option_note("scale", "Needs a restart");
    // The row takes up the new note when asked to; the text is then read as the label's single
    // child node after a frame.
    r->update_note();
    frame();
    uidoc::Element* note = r->get_note_label()->get_rml_element();
    ASSERT_EQ(note->child_count(), 1);
    EXPECT_EQ(note->child(0)->text(), "Needs a restart");
    EXPECT_EQ(local(r->get_note_label(), PropertyId::color).colour,
              trelicui::theme::get_color(trelicui::theme::color::Primary));
}

TEST_F(OptionRowsTest, DisabledEnumDisablesEveryChoiceThenChoicesFollowTheStore) {
    ConfigOptionEnum* r = row<ConfigOptionEnum>("scale");
    const std::vector<trelicui::RadioOption*>& choices = r->get_radio()->get_options();
    // The 1 is a position: it disables "2x", and no choice has the value 1. Setting this before
    // the whole option is disabled lets the second half show that the choice's own flag outlasts
    // it.
    store.set_enum_option_value_disabled("scale", 1, true);
    store.set_option_disabled("scale", true);
    // Choices 0 and 2 go grey too, although their own flags are clear.
    r->update_disabled();
    for (trelicui::RadioOption* choice : choices)
        EXPECT_FALSE(choice->is_enabled());

    store.set_option_disabled("scale", false);
    // Goes back to the flags of the single choices: 0 and 2 come back, 1 stays disabled.
    r->update_enum_disabled();
    EXPECT_TRUE(choices[0]->is_enabled());
    EXPECT_FALSE(choices[1]->is_enabled());
    EXPECT_TRUE(choices[2]->is_enabled());
}

TEST_F(OptionRowsTest, NumberRowSetsUpItsSliderAndGreysTheWholeRow) {
    ConfigOptionNumber* r = row<ConfigOptionNumber>("volume");
    trelicui::Slider* slider = r->get_slider();
    EXPECT_DOUBLE_EQ(slider->get_value(), 40.0);
    EXPECT_DOUBLE_EQ(slider->get_min(), 0.0);
    EXPECT_DOUBLE_EQ(slider->get_max(), 100.0);
    EXPECT_DOUBLE_EQ(slider->get_step(), 5.0);
    EXPECT_EQ(slider->get_precision(), 0);
    EXPECT_FLOAT_EQ(local(slider, PropertyId::max_width).number, 512.0f);

    // 62 is no multiple of the step 5, so the slider settles on the nearest one, 60, and the row
    // reports that and not the raw number.
    slider->set_value_internal(62.0, false, true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, OptionValue{60.0});

    // The number row disables itself, its name and its slider together, unlike the string and bool
    // rows in the next test.
    store.set_option_disabled("volume", true);
    r->update_disabled();
    EXPECT_FALSE(r->is_enabled());
    EXPECT_FALSE(r->get_name_label()->is_enabled());
    EXPECT_FALSE(slider->is_enabled());
}

TEST_F(OptionRowsTest, StringAndBoolRowsGreyOnlyTheirControl) {
    ConfigOptionString* text = row<ConfigOptionString>("name");
    ConfigOptionBool* flag = row<ConfigOptionBool>("vsync");
    EXPECT_EQ(text->get_text_input()->get_text(), "Rally");
    EXPECT_TRUE(flag->get_toggle()->is_checked());
    store.set_option_disabled("name", true);
    store.set_option_disabled("vsync", true);
    text->update_disabled();
    flag->update_disabled();
    EXPECT_FALSE(text->get_text_input()->is_enabled());
    EXPECT_FALSE(flag->get_toggle()->is_enabled());
    // The rows and the name stay enabled, so only the control looks and acts disabled.
    EXPECT_TRUE(text->is_enabled());
    EXPECT_TRUE(flag->is_enabled());
    EXPECT_TRUE(text->get_name_label()->is_enabled());
}

TEST_F(OptionRowsTest, StringAndBoolEditsReachTheChangeCallback) {
    ConfigOptionString* text = row<ConfigOptionString>("name");
    ConfigOptionBool* flag = row<ConfigOptionBool>("vsync");
    text->get_text_input()->dispatch_event(Event{EventType::Text, trelicui::EventText{"Tour"}});
    // The toggle starts checked from the stored true, so unchecking it is a real change and is
    // reported as false.
    flag->get_toggle()->set_checked_internal(false, false, false, true);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (std::pair<std::string, OptionValue>{"name", std::string("Tour")}));
    EXPECT_EQ(changes[1], (std::pair<std::string, OptionValue>{"vsync", false}));
}

// Hidden and disabled are both set before the row is built, so this also covers the state a new
// row starts in. Hiding and disabling share the row's one enabled flag.
TEST_F(OptionRowsTest, HiddenRowIsDisabledAndShownAgainEnabledUntilTheNextDisabledUpdate) {
    store.set_option_hidden("volume", true);
    store.set_option_disabled("volume", true);
    ConfigOptionNumber* r = row<ConfigOptionNumber>("volume");
    EXPECT_EQ(display(r), none);
    EXPECT_FALSE(r->is_enabled());

    store.set_option_hidden("volume", false);
    r->update_hidden();
    EXPECT_EQ(display(r), flex);
    // The number row keeps its disabled state on the same element.
    EXPECT_TRUE(r->is_enabled());
    // The order matters: update_hidden enables a row that is shown again, so update_disabled has
    // to follow it before the store's disabled flag takes hold.
    r->update_disabled();
    EXPECT_FALSE(r->is_enabled());
}

// Eight events give five reports: gaining focus or hover names the option, losing it adds nothing.
// Focus on the radio, slider or text input counts as focus on its row, which is why "scale" and
// "volume" come twice.
TEST_F(OptionRowsTest, FocusAndHoverReportTheOptionControlFocusToo) {
    ConfigOptionEnum* enum_row = row<ConfigOptionEnum>("scale");
    ConfigOptionNumber* number_row = row<ConfigOptionNumber>("volume");
    ConfigOptionString* text_row = row<ConfigOptionString>("name");
    enum_row->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    enum_row->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{false}});
    number_row->dispatch_event(Event{EventType::Hover, trelicui::EventHover{true}});
    number_row->dispatch_event(Event{EventType::Hover, trelicui::EventHover{false}});
    enum_row->get_radio()->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    enum_row->get_radio()->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{false}});
    number_row->get_slider()->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    text_row->get_text_input()->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    EXPECT_EQ(focuses, (std::vector<std::string>{"scale", "volume", "scale", "volume", "name"}));
    EXPECT_TRUE(changes.empty());
}

TEST_F(OptionRowsTest, FocusedRowScrollsIntoViewAtOnce) {
    // A scrolling box 60 px high, too low for four rows, so the last one starts out of view.
    trelicui::Element* list = id.create_element<trelicui::Element>(root(), 0u, "div", false);
    list->set_height(60.0f, trelicui::Unit::Px);
    list->set_overflow_y(trelicui::Overflow::Auto);
    std::vector<ConfigOptionElement*> rows;
    for (int i = 0; i < 4; ++i) {
        // All four rows show the same option, as only their places matter here. They are built by
        // hand because row() puts its rows under the root, not in the list.
        rows.push_back(id.create_element<ConfigOptionString>(
            list, "name", 2, &store, [](const std::string&, OptionValue) {}, [](const std::string&) {}));
    }
    frame();
    ASSERT_FLOAT_EQ(list->get_scroll_top(), 0.0f);
    // Hover reports the option as focus does, but must not move the list under the mouse.
    rows.back()->dispatch_event(Event{EventType::Hover, trelicui::EventHover{true}});
    frame();
    EXPECT_FLOAT_EQ(list->get_scroll_top(), 0.0f);
    rows.back()->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    // No frame runs between the focus event and this check: the scrolling has to happen within the
    // event.
    EXPECT_GT(list->get_scroll_top(), 0.0f);
}

TEST_F(OptionRowsTest, ConfirmingStoreShowsThePendingValue) {
    Config confirming{"Graphics", "graphics", true};
    confirming.add_bool_option("vsync", "VSync", "", true);
    // On a confirming store this value is only pending; the one in force is still true.
    confirming.set_option_value("vsync", false);
    ConfigOptionBool* r = id.create_element<ConfigOptionBool>(
        root(), "vsync", 0, &confirming, [](const std::string&, OptionValue) {}, [](const std::string&) {});
    EXPECT_FALSE(r->get_toggle()->is_checked());
    // Dropping the pending value brings back true, which the row shows once it reads the store
    // again.
    confirming.revert_pending_values();
    r->update_value();
    EXPECT_TRUE(r->get_toggle()->is_checked());
}

} // namespace
} // namespace option_rows_test
