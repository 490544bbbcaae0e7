// The options page over real option stores in a temporary application folder: edits
// reaching the store, the "Apply" footer of a confirming store and its file, the
// description column, and the store's redraw requests reaching the rows each frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../libtrelic/option_store_support.h"
#include "../elements/element_test_support.h"
#include "trelic/config/config.h"
#include "trelicui/button.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/radio.h"
#include "trelicui/slider.h"
#include "trelicui/toggle.h"

namespace config_page_options_menu_test {
namespace {

using element_test_support::local;
using option_store_test::read_text;
using option_store_test::TempAppFolder;
using trelic::config::Config;
using trelic::config::EnumOption;
using trelic::config::OptionValue;
using trelicui::ConfigOptionBool;
using trelicui::ConfigOptionEnum;
using trelicui::ConfigOptionNumber;
using trelicui::ConfigPageOptionsMenu;
using trelicui::Event;
using trelicui::EventType;
using uidoc::PropertyId;

namespace fs = std::filesystem;

// The stored values 0, 2 and 4 are not positions in the list, so index and value must be kept
// apart. The radio calls below take an index: index 2 stores the value 4, and the default value 2
// sits at index 1. The middle string, such as "off", is what the saved file holds.
const std::vector<EnumOption> scale_choices = {{0, "off", "Off"}, {2, "x2", "2x"}, {4, "x4", "4x"}};

// The shown content of an element: text as it is, elements as their tag.
std::string content_of(trelicui::Element* element) {
    // Looks one level deep only. A text child is added as it is, while an element child adds its
    // opening tag and its first child's text, with no closing tag. A parsed bold word therefore
    // reads "<b>display", while the same source kept as plain text still ends in "</b>". An
    // element without children gives an empty string.
    uidoc::Element* e = element->get_rml_element();
    std::string out;
    for (int i = 0; i < e->child_count(); ++i) {
        uidoc::Element* c = e->child(i);
        out += c->is_text() ? c->text() : "<" + c->tag() + ">" + (c->child_count() ? c->child(0)->text() : "");
    }
    return out;
}

// Each test builds its own store, hands its address to a page and then drives the page through
// rows, events or keys, reading the results back from the store, the file or the elements. The
// base class supplies the context, the root element, the key input and frame(), which a test must
// run before it checks anything that is only refreshed per frame.
class OptionsPageTest : public ui_test::UiContextTest {
protected:
    // The order of the three calls fixes the row indexes used throughout: 0 is the switch, 1 the
    // choice, 2 the number. The tests also count on the starting values: true, 2 and 40 in a range
    // of 0 to 100 with step 1. Two descriptions carry a tag or an ampersand so that markup
    // handling shows. With confirming set, edits stay pending until applied.
    static Config make_store(bool confirming) {
        Config store{"General", "general", confirming};
        store.add_bool_option("vsync", "VSync", "Waits for the <b>display</b>", true);
        store.add_enum_option("scale", "Scale", "Picture scale", scale_choices, 2);
        store.add_number_option("volume", "Volume", "Loudness & more", 0.0, 100.0, 1.0, 0, true, 40.0);
        return store;
    }
    ConfigPageOptionsMenu* page(Config& store, bool markup = true) {
        return id.create_element<ConfigPageOptionsMenu>(root(), &store, markup);
    }
    template <typename Row>
    static Row* row(ConfigPageOptionsMenu* p, size_t index) {
        // A row of another type gives a null pointer, which the first test uses to check types; an
        // index past the end throws from at().
        return dynamic_cast<Row*>(p->get_option_rows().at(index));
    }
    static void menu_action(ConfigPageOptionsMenu* p, trelicui::MenuAction action) {
        // The event goes straight to the page, so no element needs focus for it.
        p->dispatch_event(Event{EventType::MenuAction, trelicui::EventMenuAction{action}});
    }
    static void press(trelicui::Button* button) {
        button->dispatch_event(Event{EventType::Click, trelicui::EventClick{}});
    }
    // The name follows the store's id "general", so both must change together.
    fs::path file() const { return folder.path() / "general.json"; }

    TempAppFolder folder;
};

TEST_F(OptionsPageTest, BuildsOneRowPerOptionInSchemaOrder) {
    Config store = make_store(false);
    ConfigPageOptionsMenu* p = page(store);
    EXPECT_EQ(p->get_type_name(), "ConfigPageOptionsMenu");
    ASSERT_EQ(p->get_option_rows().size(), 3u);
    EXPECT_NE(row<ConfigOptionBool>(p, 0), nullptr);
    EXPECT_NE(row<ConfigOptionEnum>(p, 1), nullptr);
    EXPECT_NE(row<ConfigOptionNumber>(p, 2), nullptr);
    EXPECT_EQ(p->get_navigation_type(), trelicui::NavigationType::Vertical);
    ASSERT_NE(p->get_description(), nullptr);
    EXPECT_EQ(p->get_description()->get_parent(), p->body->right);
}

TEST_F(OptionsPageTest, WithoutConfirmationEditsApplyAtOnceAndApplyDoesNothing) {
    Config store = make_store(false);
    ConfigPageOptionsMenu* p = page(store);
    EXPECT_EQ(p->get_apply_button(), nullptr);
    // A store that needs no confirmation leaves the footer hidden, so the page itself keeps the
    // rounded bottom corners.
    EXPECT_EQ(local(p->footer, PropertyId::display).keyword, static_cast<int>(trelicui::Display::None));
    EXPECT_FLOAT_EQ(local(p, PropertyId::border_bottom_left_radius).number, 16.0f);

    row<ConfigOptionBool>(p, 0)->get_toggle()->set_checked_internal(false, false, false, true);
    // Index 2 is the third choice, hence the stored value 4 below.
    row<ConfigOptionEnum>(p, 1)->get_radio()->select_and_notify(2);
    EXPECT_EQ(store.get_option_value("vsync"), OptionValue{false});
    EXPECT_EQ(store.get_option_value("scale"), OptionValue{uint32_t{4}});
    EXPECT_FALSE(store.has_pending_changes());

    menu_action(p, trelicui::MenuAction::Apply);
    // Neither the two edits nor the Apply action may create the file here.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(OptionsPageTest, ApplyButtonFollowsPendingChangesAndSavesTheFile) {
    Config store = make_store(true);
    ConfigPageOptionsMenu* p = page(store);
    trelicui::Button* apply = p->get_apply_button();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->get_parent(), p->footer->right);
    EXPECT_EQ(local(p->footer, PropertyId::display).keyword, static_cast<int>(trelicui::Display::Flex));
    EXPECT_FALSE(apply->is_enabled());
    EXPECT_TRUE(apply->is_primary_focus());

    trelicui::Toggle* toggle = row<ConfigOptionBool>(p, 0)->get_toggle();
    toggle->set_checked_internal(false, false, false, true);
    EXPECT_TRUE(apply->is_enabled());
    // A confirming store keeps two values per option: the applied one stays true while the
    // temporary one already holds the edit.
    EXPECT_EQ(store.get_option_value("vsync"), OptionValue{true});
    EXPECT_EQ(store.get_temp_option_value("vsync"), OptionValue{false});

    // Back to the applied value: nothing is pending.
    toggle->set_checked_internal(true, false, false, true);
    EXPECT_FALSE(store.has_pending_changes());
    EXPECT_FALSE(apply->is_enabled());

    // The edit is made again because returning to the applied value disabled the button, and there
    // would be nothing left to save.
    toggle->set_checked_internal(false, false, false, true);
    press(apply);
    // No frame runs between the press and this check: the click path refreshes the button at once,
    // unlike the menu action in the next test.
    EXPECT_FALSE(apply->is_enabled());
    EXPECT_EQ(store.get_option_value("vsync"), OptionValue{false});
    // A missing file is read as an empty string, so the search fails as a normal expectation
    // instead of reading an empty optional.
    EXPECT_NE(read_text(file()).value_or("").find("\"vsync\": false"), std::string::npos);
}

TEST_F(OptionsPageTest, ApplyMenuActionSavesAndTheButtonFollowsAtTheNextUpdate) {
    Config store = make_store(true);
    ConfigPageOptionsMenu* p = page(store);
    row<ConfigOptionEnum>(p, 1)->get_radio()->select_and_notify(0);
    EXPECT_TRUE(p->get_apply_button()->is_enabled());
    menu_action(p, trelicui::MenuAction::Back);
    // Back must neither apply nor drop the pending edit; the Apply action that follows depends on
    // it still being there.
    EXPECT_TRUE(store.has_pending_changes());
    menu_action(p, trelicui::MenuAction::Apply);
    EXPECT_EQ(store.get_option_value("scale"), OptionValue{uint32_t{0}});
    EXPECT_NE(read_text(file()).value_or("").find("\"scale\": \"off\""), std::string::npos);
    // The menu action saves at once, but the button is brought in line with the store only when
    // the page updates, so a frame has to pass first.
    frame();
    EXPECT_FALSE(p->get_apply_button()->is_enabled());
}

TEST_F(OptionsPageTest, KeysOnAFocusedSliderEditAndTheApplyKeySaves) {
    Config store = make_store(true);
    ConfigPageOptionsMenu* p = page(store);
    frame();
    trelicui::Slider* slider = row<ConfigOptionNumber>(p, 2)->get_slider();
    ASSERT_TRUE(slider->focus());
    library.process_key_down(uidoc::key_right);
    // One press moves the slider by the option's step: 40 + 1 = 41, held as a temporary value
    // until it is applied.
    EXPECT_EQ(store.get_temp_option_value("volume"), OptionValue{41.0});
    EXPECT_TRUE(p->get_apply_button()->is_enabled());
    // Focusing the slider inside the row is enough to make that row's option the described one.
    EXPECT_EQ(p->get_described_option(), "volume");

    library.process_key_down(uidoc::key_f);
    EXPECT_EQ(store.get_option_value("volume"), OptionValue{41.0});
    EXPECT_NE(read_text(file()).value_or("").find("\"volume\": 41"), std::string::npos);
    frame();
    EXPECT_FALSE(p->get_apply_button()->is_enabled());
}

TEST_F(OptionsPageTest, AnEditNotAppliedLeavesTheStoreAndFileAsTheyWere) {
    Config store = make_store(true);
    // Writes the starting values first, so there is a file whose whole text can be compared at the
    // end.
    store.apply_and_save();
    const std::string saved = read_text(file()).value_or("");
    {
        ConfigPageOptionsMenu* p = page(store);
        row<ConfigOptionNumber>(p, 2)->get_slider()->set_value_internal(75.0, false, true);
        frame();
        // The page is removed while 75 is still pending; going away must not count as applying, so
        // the store keeps 40.
        root()->remove_child(p->get_resource_id(), true);
    }
    EXPECT_EQ(store.get_option_value("volume"), OptionValue{40.0});
    EXPECT_EQ(read_text(file()).value_or(""), saved);
}

TEST_F(OptionsPageTest, DescriptionShowsForTheFocusedRowAndClearsWhenThePointerLeaves) {
    Config store = make_store(false);
    ConfigPageOptionsMenu* p = page(store);
    frame();
    EXPECT_EQ(content_of(p->get_description()), "");
    // The focus event is sent to the row itself, and the text is checked after a frame.
    p->get_option_rows()[1]->dispatch_event(Event{EventType::Focus, trelicui::EventFocus{true}});
    frame();
    EXPECT_EQ(p->get_described_option(), "scale");
    EXPECT_EQ(content_of(p->get_description()), "Picture scale");

    // The pointer entering the page changes nothing; only its leaving empties the column.
    p->dispatch_event(Event{EventType::Hover, trelicui::EventHover{true}});
    frame();
    EXPECT_EQ(content_of(p->get_description()), "Picture scale");
    p->dispatch_event(Event{EventType::Hover, trelicui::EventHover{false}});
    frame();
    EXPECT_EQ(content_of(p->get_description()), "");
    // Only the shown text is cleared. The page still remembers the option, so an empty column does
    // not mean that no option is described.
    EXPECT_EQ(p->get_described_option(), "scale");
}

TEST_F(OptionsPageTest, DescriptionsAreMarkupOnSettingsPagesAndTextOnModPages) {
    for (bool markup : {true, false}) {
        SCOPED_TRACE(markup);
        Config store = make_store(false);
        ConfigPageOptionsMenu* p = page(store, markup);
        p->get_option_rows()[0]->dispatch_event(Event{EventType::Hover, trelicui::EventHover{true}});
        frame();
        // As markup the tag becomes an element, which content_of writes without a closing tag; as
        // text the source string comes back whole.
        EXPECT_EQ(content_of(p->get_description()),
                  markup ? "Waits for the <b>display" : "Waits for the <b>display</b>");
        // The page was given the address of this pass's store, which is destroyed at the end of
        // the loop body, so the page has to go first.
        root()->remove_child(p->get_resource_id(), true);
    }
}

TEST_F(OptionsPageTest, DescriptionChangeUpdatesTheColumnOnlyForTheDescribedOption) {
    Config store = make_store(false);
    ConfigPageOptionsMenu* p = page(store);
    p->get_option_rows()[2]->dispatch_event(Event{EventType::Hover, trelicui::EventHover{true}});
    // The column is describing "volume" at this point, so a new text for "scale" must leave it
    // alone.
    store.set_option_description("scale", "Other");
    frame();
    EXPECT_EQ(content_of(p->get_description()), "Loudness & more");
    store.set_option_description("volume", "Quieter");
    frame();
    frame();
    EXPECT_EQ(content_of(p->get_description()), "Quieter");
    // Requests are used up by the frames, including the one for the option that was not being
    // described.
    EXPECT_TRUE(store.get_updates().empty());
}

TEST_F(OptionsPageTest, NotificationsReachTheRowsEveryFrame) {
    Config store = make_store(true);
    // Hidden before the page exists, so the row must take the state from the store when it is
    // built; the check below runs before any frame.
    store.set_option_hidden("volume", true);
    ConfigPageOptionsMenu* p = page(store);
    auto* bool_row = row<ConfigOptionBool>(p, 0);
    auto* enum_row = row<ConfigOptionEnum>(p, 1);
    auto* number_row = row<ConfigOptionNumber>(p, 2);
    EXPECT_EQ(local(number_row, PropertyId::display).keyword, static_cast<int>(trelicui::Display::None));
    frame();

    store.set_option_hidden("volume", false);
    store.set_option_disabled("vsync", true);
    // The value 0 is the first choice, so the radio's option 0 is disabled while its neighbour
    // stays enabled.
    store.set_enum_option_value_disabled("scale", 0, true);
    frame();
    EXPECT_EQ(local(number_row, PropertyId::display).keyword, static_cast<int>(trelicui::Display::Flex));
    EXPECT_FALSE(bool_row->get_toggle()->is_enabled());
    EXPECT_FALSE(enum_row->get_radio()->get_options()[0]->is_enabled());
    EXPECT_TRUE(enum_row->get_radio()->get_options()[1]->is_enabled());

    // A pending edit undone from code shows the applied value again.
    enum_row->get_radio()->select_and_notify(2);
    // Drops the pending 4. The applied value is still 2, which is the second choice, so the radio
    // returns to index 1.
    store.revert_pending_values();
    frame();
    EXPECT_EQ(enum_row->get_radio()->get_index(), 1u);
    EXPECT_TRUE(store.get_updates().empty());
}

TEST_F(OptionsPageTest, NotificationWithoutARowIsReportedAndTheRestStillApplied) {
    Config store = make_store(false);
    ConfigPageOptionsMenu* p = page(store);
    frame();
    // Added after the page was built: the page has no row for it.
    store.add_bool_option("late", "Late", "", false);

    // Queued ahead of the request for "vsync" on purpose: the switch ending up disabled shows that
    // an unknown option does not stop the ones after it.
    store.set_option_disabled("late", true);
    store.set_option_disabled("vsync", true);
    // Capture starts just before the frame because the output is compared exactly, newline
    // included.
    testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to update conf option: 'late'\n");
    EXPECT_FALSE(row<ConfigOptionBool>(p, 0)->get_toggle()->is_enabled());
    EXPECT_TRUE(store.get_updates().empty());
}

TEST_F(OptionsPageTest, EmptyStoreGivesAnEmptyListBesideTheDescription) {
    Config store{"Empty", "empty", false};
    ConfigPageOptionsMenu* p = page(store);
    EXPECT_TRUE(p->get_option_rows().empty());
    // The left column still holds its list element; it is that list which has no children.
    ASSERT_EQ(p->body->left->get_children().size(), 1u);
    EXPECT_TRUE(p->body->left->get_children()[0]->get_children().empty());
    EXPECT_NE(p->get_description(), nullptr);
}

} // namespace
} // namespace config_page_options_menu_test
