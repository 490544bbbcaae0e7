// The mod details panel in a document context: what each combination of the mod menu's
// values shows (switch state, reason line and its text, Configure), the authors line,
// and that only a flip by the user reaches the toggled callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ui_test_context.h"
#include "../elements/element_test_support.h"
#include "trelicui/button.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/mod_details_panel.h"
#include "trelicui/toggle.h"

namespace mod_details_panel_test {
namespace {

using element_test_support::local;
using trelicui::Display;
using trelicui::ModDetailsPanel;
using uidoc::PropertyId;

std::string text_of(trelicui::Element* e) {
    uidoc::Element* rml = e->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

bool shown(trelicui::Element* e) {
    return local(e, PropertyId::display).keyword != static_cast<int>(Display::None);
}

trelic::mods::ModDetails sample_mod() {
    return {.mod_id = "sample",
            .display_name = "Sample <b>Mod</b>",
            .description = "Makes & breaks things.",
            .version = {1, 4, 0, "-rc1"},
            .authors = {"Ann", "Bo", "Cy"}};
}

class ModDetailsPanelTest : public ui_test::UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        panel = id.create_element<ModDetailsPanel>(root());
        panel->set_mod_toggled_callback([this](bool checked) { toggled.push_back(checked); });
        panel->set_mod_configure_pressed_callback([this] { ++configure_presses; });
    }
    ModDetailsPanel* panel = nullptr;
    std::vector<bool> toggled;
    int configure_presses = 0;
};

struct ShownCase {
    const char* name;
    bool checked, toggle_enabled, show_reason, configure_enabled;
    int reason;
    const char* reason_text; // null: the line is hidden
};

const ShownCase shown_cases[] = {
    {"AutoEnabled", true, false, true, true, 0, "A currently enabled mod requires this mod"},
    {"AlreadyIntegrated", false, false, true, true, 1, "This mod has already been integrated into the game"},
    {"VersionHasIssues", false, false, true, true, 2,
     "This version of the mod is known to cause issues. Please update it"},
    {"UnknownReason", false, false, true, false, 9, "Reason is unknown"},
    {"PlainDisabled", false, true, false, false, 0, nullptr},
    {"PlainEnabled", true, true, false, true, 0, nullptr},
};

TEST_F(ModDetailsPanelTest, EachCombinationShowsItsSwitchReasonAndConfigure) {
    for (const ShownCase& c : shown_cases) {
        panel->set_mod_details(sample_mod(), "?/mods/sample/thumb", c.checked, c.toggle_enabled, c.show_reason,
                               c.configure_enabled, c.reason);
        frame();
        EXPECT_EQ(panel->get_enable_toggle()->is_checked(), c.checked) << c.name;
        EXPECT_EQ(panel->get_enable_toggle()->is_enabled(), c.toggle_enabled) << c.name;
        EXPECT_EQ(panel->get_configure_button()->is_enabled(), c.configure_enabled) << c.name;
        EXPECT_EQ(shown(panel->get_reason_label()), c.reason_text != nullptr) << c.name;
        if (c.reason_text) {
            EXPECT_EQ(text_of(panel->get_reason_label()), c.reason_text) << c.name;
        }
    }
    EXPECT_TRUE(toggled.empty()) << "showing a mod never calls the toggled callback";
}

TEST_F(ModDetailsPanelTest, ShowsTheModsTextsLiterally) {
    panel->set_mod_details(sample_mod(), "?/mods/sample/thumb", false, true, false, false, 0);
    frame();
    EXPECT_EQ(text_of(panel->get_name_label()), "Sample <b>Mod</b>");
    EXPECT_EQ(text_of(panel->get_version_label()), "1.4.0-rc1");
    EXPECT_EQ(text_of(panel->get_authors_label()), "Authors: Ann, Bo, Cy");
    EXPECT_EQ(text_of(panel->get_description_label()), "Makes & breaks things.");
    const std::string* source = panel->get_thumbnail_image()->get_rml_element()->attribute("src");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(*source, "?/mods/sample/thumb");
    EXPECT_EQ(panel->get_mod_details().mod_id, "sample");

    EXPECT_EQ(trelicui::mod_authors_text({}), "Authors:");
    EXPECT_EQ(trelicui::mod_authors_text({"Solo"}), "Authors: Solo");
}

TEST_F(ModDetailsPanelTest, OnlyTheUsersFlipAndPressReachTheCallbacks) {
    panel->set_mod_details(sample_mod(), "", false, true, false, true, 0);
    panel->get_enable_toggle()->process_event({trelicui::EventType::Click, trelicui::EventClick{}});
    panel->get_configure_button()->process_event({trelicui::EventType::Click, trelicui::EventClick{}});
    EXPECT_EQ(toggled, std::vector<bool>{true});
    EXPECT_EQ(configure_presses, 1);

    panel->disable_toggle();
    panel->get_enable_toggle()->process_event({trelicui::EventType::Click, trelicui::EventClick{}});
    EXPECT_EQ(toggled.size(), 1u) << "a disabled switch does not flip";

    panel->set_mod_toggled_callback({});
    panel->set_mod_configure_pressed_callback({});
    panel->set_mod_details(sample_mod(), "", true, true, false, true, 0);
    panel->get_enable_toggle()->process_event({trelicui::EventType::Click, trelicui::EventClick{}});
    panel->get_configure_button()->process_event({trelicui::EventType::Click, trelicui::EventClick{}});
    EXPECT_FALSE(panel->get_enable_toggle()->is_checked()) << "flipped with no callback to call";
}

} // namespace
} // namespace mod_details_panel_test
