// The "controls" tab of the configuration modal over a temporary application folder:
// leaving it, to another tab or by closing the modal, writes controls.json from the
// profiles in memory; arriving on it or closing from elsewhere writes nothing; it has no
// option store. Also the controls page's frame and its stored auto-configure callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "../../libtrelic/option_store_support.h"
#include "../core/prompt_overlay_fixture.h"
#include "trelicinput/input_profiles.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/controls_tab.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"

namespace controls_tab_test {
namespace {

namespace fs = std::filesystem;
namespace config = trelicui::config;

// Runs the real modal with two tabs, so leaving the controls tab can be compared with leaving
// another one. The sign of a save is controls.json appearing in the temporary folder. Tab changes
// and closing are followed by frame() before the outcome is checked.
class ControlsTabTest : public ui_test::PromptOverlayFixture {
protected:
    void SetUp() override {
        PromptOverlayFixture::SetUp();
        // The profile table is global, so it is reset before the default profiles are created and
        // again in TearDown; otherwise profiles would carry over between tests.
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::create_single_player_profiles();
        // Added first, so this tab has index 0, the number expected after switching back. Both
        // tabs are registered before finalize() and init_modal(), and the modal pointer is fetched
        // last.
        config::add_tab("Other", "other", [](trelicui::ContextId, trelicui::Element*) {}, {}, {});
        config::create_controls_tab("Controls");
        config::finalize();
        config::init_modal();
        modal = config::get_modal();
    }
    void TearDown() override {
        PromptOverlayFixture::TearDown();
        config::forget_config_modal();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
    }
    bool written() const { return fs::exists(folder.path() / "controls.json"); }
    // The current tab's page is the first child of the modal's body; an empty body gives a null
    // pointer.
    trelicui::Element* page() const {
        const auto& children = modal->get_body()->get_children();
        return children.empty() ? nullptr : children[0];
    }

    option_store_test::TempAppFolder folder;
    trelicui::TabbedModal* modal = nullptr;
};

TEST_F(ControlsTabTest, LeavingTheTabWritesTheProfilesAndArrivingWritesNothing) {
    config::open_modal();
    frame();
    config::select_tab("controls");
    frame();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->get_type_name(), "ConfigPageControls");
    EXPECT_EQ(trelicui::get_live_controls_page(), page());
    // Checked before leaving, so the file found later can only come from the departure.
    EXPECT_FALSE(written()) << "switching to the tab";

    config::select_tab("other");
    frame();
    EXPECT_TRUE(written());
    EXPECT_FALSE(trelicui::is_prompt_open()) << "the tab is left without asking";
    EXPECT_EQ(modal->get_active_tab(), 0);
    EXPECT_EQ(trelicui::get_live_controls_page(), nullptr) << "the page went with the tab";
}

TEST_F(ControlsTabTest, ClosingTheModalWritesOnlyFromTheControlsTab) {
    config::open_modal();
    frame();
    // The controls tab has not been selected yet, so this close must leave no file behind.
    config::close_modal();
    frame();
    EXPECT_FALSE(written()) << "closed on another tab";

    config::open_modal();
    frame();
    config::select_tab("controls");
    frame();
    EXPECT_FALSE(written());
    // The same call as before, now made from the controls tab; the selected tab alone decides
    // whether the file is written.
    config::close_modal();
    frame();
    EXPECT_TRUE(written());
    EXPECT_FALSE(trelicui::is_prompt_open());
}

TEST_F(ControlsTabTest, LeavingTheTabWhenControlsJsonCannotBeWrittenSaysSo) {
    config::open_modal();
    frame();
    config::select_tab("controls");
    frame();
    // A folder takes the name of the temporary file, so the write fails. It is made after arriving
    // on the tab, just before the save that leaving sets off.
    fs::create_directory(folder.path() / "controls.json.temp");
    config::select_tab("other");
    frame();
    ASSERT_TRUE(trelicui::is_prompt_open());
    // The failure reaches the user as a prompt, and its first text node must match the whole
    // message.
    EXPECT_EQ(prompt.body->get_rml_element()->child(0)->text(),
              "Could not save controls.json: controls.json.temp is not a regular file; the setting is not stored.");
    EXPECT_FALSE(written());
}

TEST_F(ControlsTabTest, TheTabHasNoOptionStore) {
    EXPECT_THROW(config::get_config("controls"), std::runtime_error);
}

TEST(ControlsPageCallback, TheAutoConfigureCallbackIsKeptUntilReplaced) {
    int calls = 0;
    // The callback captures a local variable by reference, so it must not stay registered after
    // the test; the empty one registered below replaces it.
    trelicui::register_auto_configure_callback([&] { ++calls; });
    trelicui::get_auto_configure_callback()();
    EXPECT_EQ(calls, 1);
    trelicui::register_auto_configure_callback({});
    EXPECT_FALSE(trelicui::get_auto_configure_callback());
}

} // namespace
} // namespace controls_tab_test
