// The mod manager page over mods registered as opened in the runtime's mod context: the
// empty page, the list in load order with the first entry selected, the details panel
// driven by the mod's state, the switch reaching the runtime with dependencies following,
// the refresh request rescanning a real mods folder, and the "mods" tab that the launcher's entry selects. The mods are
// closed again after each case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../libtrelic/option_store_support.h"
#include "../core/prompt_overlay_fixture.h"
#include "../core/ui_test_context.h"
#include "../elements/element_test_support.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/button.h"
#include "trelicui/config_modal.h"
#include "trelicui/container.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/label.h"
#include "trelicui/mod_details_panel.h"
#include "trelicui/mod_menu.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/mods_tab.h"
#include "trelicui/toggle.h"

namespace mod_menu_test {
namespace {

using element_test_support::local;
using trelicui::ModMenu;
using uidoc::PropertyId;

// The same id goes to the UI in SetUp and into the mod context in open_mods, so the mods a case
// opens belong to the game the menu is made for.
const std::string game_id = "mod-menu-test";

// Gives the text when the element has exactly one child and that child is a text node. With no
// child, several children or nested markup it gives an empty string, so a comparison with the
// expected text fails instead of matching a part of it.
std::string text_of(trelicui::Element* e) {
    uidoc::Element* rml = e->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

// Judges the element by its own display value and does not look at its parents, so the tests ask
// it about the very container that is switched.
bool shown(trelicui::Element* e) {
    return local(e, PropertyId::display).keyword != static_cast<int>(trelicui::Display::None);
}

struct MenuMod {
    std::string id;
    std::vector<std::string> requires_ids = {};
    bool with_option = false;
    bool code = false; // carries code: cannot change once a game runs
};

// Registers mods in the order given, which the cases then expect as the load order: {"main",
// "helper"} become entries 0 and 1. The lock is held for the whole registration, and the game id
// goes in first because the index lookup below is dereferenced without a check.
void open_mods(const std::vector<MenuMod>& mods) {
    std::lock_guard lock(trelic::mods::mod_context_mutex());
    trelic::mods::ModContext& context = trelic::mods::mod_context();
    context.register_mod_game_id(game_id);
    const size_t game_index = *context.find_mod_game_index(game_id);
    for (const MenuMod& mod : mods) {
        trelic::mods::ModManifest manifest;
        manifest.mod_id = mod.id;
        manifest.display_name = "Mod " + mod.id;
        manifest.version = {1, 0, 0, {}};
        manifest.authors = {"Someone"};
        for (const std::string& required : mod.requires_ids) {
            manifest.dependencies.push_back({required, {0, 0, 0, {}}, false});
        }
        trelic::config::Config config;
        // Without this option the config stays empty, and the details panel then keeps its
        // configure button disabled.
        if (mod.with_option) config.add_bool_option("opt", "Option", "", false);
        // Both arms of the conditional spell out the vector type, since bare braces cannot be
        // operands of ?:. One index makes a mod with code, an empty vector one without.
        context.add_opened_mod(std::move(manifest), std::move(config), {game_index},
                               mod.code ? std::vector<size_t>{0} : std::vector<size_t>{}, {});
    }
}

class ModMenuTest : public ui_test::UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        // Has to come before any call of menu(), as creating a ModMenu without an id throws.
        trelicui::update_game_mod_id(game_id);
    }
    // The UI is torn down first, while the mods are still open. What follows is state of the whole
    // process rather than of the fixture, so anything left set here would be seen by the next
    // case.
    void TearDown() override {
        UiContextTest::TearDown();
        trelicui::update_game_mod_id("");
        trelic::mods::close_mods();
        // Puts 0 in place of the 2 that the load-order case registers for this id. It runs after
        // each case, including those that registered nothing.
        trelic::mods::register_mod_incompatibility("incompatible", 0, {-1, -1, -1, {}});
        trelic::set_game_status(trelic::GameStatus::None);
    }
    ModMenu* menu() { return id.create_element<ModMenu>(root()); }
    // Hands the click straight to the element, with no hit testing, so a case need not know where
    // the element was laid out.
    static void click(trelicui::Element* e) { e->process_event({trelicui::EventType::Click, trelicui::EventClick{}}); }
    static float opacity(trelicui::Element* e) { return local(e, PropertyId::opacity).number; }
};

TEST_F(ModMenuTest, WithoutAGameModIdTheMenuIsRefused) {
    trelicui::update_game_mod_id("");
    try {
        // Reaching the next line means that nothing was thrown. A plain try block is used so that
        // the message can be compared as well as the type.
        menu();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ModMenu created before game mod ID was set. call update_game_mod_id() first.");
    }
    trelicui::request_mod_menu_refresh(true); // no menu: nothing to reach
}

TEST_F(ModMenuTest, NoModsShowsOnlyTheEmptyNotice) {
    ModMenu* m = menu();
    frame();
    EXPECT_FALSE(shown(m->get_body_container()));
    EXPECT_TRUE(shown(m->get_body_empty_container()));
    EXPECT_EQ(text_of(m->get_body_empty_container()->get_children().at(1)), "You have no mods. Go get some!");
    // An index of -1 stands for no selection, which is what an empty list leaves.
    EXPECT_EQ(m->get_active_mod_index(), -1);
}

TEST_F(ModMenuTest, TheListFollowsLoadOrderAndThePanelTheSelectedModsState) {
    // "main" stands before the "helper" it requires, so the checks below also show that a
    // dependency does not move a mod in the list.
    open_mods({{.id = "main", .requires_ids = {"helper"}}, {.id = "helper"}, {.id = "incompatible"},
               {.id = "configurable", .with_option = true}});
    trelic::mods::register_mod_incompatibility("incompatible", 2, {-1, -1, -1, {}});
    ModMenu* m = menu();
    frame();
    ASSERT_EQ(m->get_mod_entry_buttons().size(), 4u);
    EXPECT_TRUE(shown(m->get_body_container()));
    EXPECT_FALSE(shown(m->get_body_empty_container()));
    EXPECT_EQ(text_of(m->get_mod_entry_buttons()[1]->get_label()), "Mod helper");
    EXPECT_EQ(m->get_active_mod_index(), 0);
    trelicui::ModDetailsPanel* panel = m->get_details_panel();
    EXPECT_EQ(panel->get_mod_details().mod_id, "main");
    // Half opacity marks an entry whose mod is off; it becomes 1.0 once the mod is enabled or
    // auto-enabled.
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[0]), 0.5f) << "not enabled";
    EXPECT_FALSE(panel->get_configure_button()->is_enabled()) << "the mod has no options";

    // The user's flip enables the mod; the one it requires follows.
    click(panel->get_enable_toggle());
    // No frame() runs between the click and these five checks, so the switch has to reach the
    // runtime and repaint both entries while the click is being handled.
    EXPECT_TRUE(trelic::mods::is_mod_enabled("main"));
    EXPECT_TRUE(trelic::mods::is_mod_auto_enabled("helper"));
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[0]), 1.0f);
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[1]), 1.0f) << "auto-enabled";

    click(m->get_mod_entry_buttons()[1]);
    frame();
    EXPECT_EQ(m->get_active_mod_index(), 1);
    // The toggle reads as on but is locked: "helper" was enabled for the sake of "main" and cannot
    // be switched off while "main" needs it.
    EXPECT_TRUE(panel->get_enable_toggle()->is_checked());
    EXPECT_FALSE(panel->get_enable_toggle()->is_enabled());
    EXPECT_EQ(text_of(panel->get_reason_label()), "A currently enabled mod requires this mod");

    click(m->get_mod_entry_buttons()[2]);
    frame();
    EXPECT_FALSE(panel->get_enable_toggle()->is_enabled());
    EXPECT_EQ(text_of(panel->get_reason_label()),
              "This version of the mod is known to cause issues. Please update it");

    click(m->get_mod_entry_buttons()[3]);
    frame();
    EXPECT_TRUE(panel->get_enable_toggle()->is_enabled());
    // The two entries before this one each showed a reason, so this also checks that the panel
    // hides the label again when the selected mod has none.
    EXPECT_FALSE(shown(panel->get_reason_label()));
    EXPECT_TRUE(panel->get_configure_button()->is_enabled());
}

TEST_F(ModMenuTest, ACodeModsSwitchLocksOnceAGameHasStarted) {
    open_mods({{.id = "code", .code = true}});
    ModMenu* m = menu();
    frame();
    EXPECT_TRUE(m->get_details_panel()->get_enable_toggle()->is_enabled()) << "before a game starts";
    trelic::set_game_status(trelic::GameStatus::Started);
    // The status is set behind the menu's back, so an update is queued to make it look at the
    // state again in the next frame.
    m->queue_update();
    frame();
    EXPECT_FALSE(m->get_details_panel()->get_enable_toggle()->is_enabled());
}

// Writes the smallest manifest these cases need, creating missing parent folders. The id is pasted
// into the JSON without escaping, so it must hold no quotes or backslashes.
void write_manifest(const std::filesystem::path& folder, const std::string& id, bool enabled_by_default) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "mod.json") << R"({"game_id": ")" << game_id << R"(", "id": ")" << id
                                       << R"(", "display_name": "Mod", "version": "1.0.0", "authors": [],
        "minimum_trelic_version": "0.0.1", "enabled_by_default": )"
                                       << (enabled_by_default ? "true" : "false") << "}";
}

TEST_F(ModMenuTest, ARefreshRequestRescansTheModsFolderAtTheNextUpdate) {
    test::TempFolder folder("mod-menu-");
    // Kept so that the last line of the test can put the process-wide path back.
    const std::filesystem::path application_folder = trelic::get_config_path();
    trelic::register_config_path(folder.path());
    write_manifest(folder.path() / "mods" / "first", "first", false);
    // The saved state knows "first" alone, so "second" later arrives as a mod with neither a saved
    // choice nor a place in the order.
    std::ofstream(folder.path() / "mods.json") << R"({"enabled_mods": ["first"], "mod_order": ["first"]})";
    {
        // The inner scope releases the mutex before scan_mods is called.
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().register_mod_game_id(game_id);
        trelic::mods::mod_context().set_mods_json_path(folder.path() / "mods.json");
    }
    testing::internal::CaptureStdout();
    trelic::mods::scan_mods();
    ModMenu* m = menu();
    frame();
    write_manifest(folder.path() / "mods" / "second", "second", false);
    // A new folder on disk does not change the list by itself; it still holds one mod until the
    // refresh is requested and a frame has run.
    EXPECT_EQ(m->get_listed_mods().size(), 1u);
    trelicui::request_mod_menu_refresh(true);
    frame();
    // Ends the capture before the first ASSERT, which would leave the test early on failure and
    // keep stdout captured.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m->get_listed_mods().size(), 2u);
    EXPECT_EQ(m->get_listed_mods()[0].mod_id, "second") << "a new mod comes first in the load order";
    EXPECT_EQ(m->get_listed_mods()[1].mod_id, "first");
    EXPECT_TRUE(trelic::mods::is_mod_enabled("first")) << "the choice saved in mods.json outlives the rescan";
    EXPECT_FALSE(trelic::mods::is_mod_enabled("second"));

    root()->remove_child(m->get_resource_id(), true);
    trelicui::request_mod_menu_refresh(true); // the handler left with the menu
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().set_mods_json_path({});
    }
    trelic::register_config_path(application_folder);
}

class ModsTabTest : public ui_test::PromptOverlayFixture {
protected:
    void TearDown() override {
        PromptOverlayFixture::TearDown();
        trelicui::config::forget_config_modal();
        trelicui::update_game_mod_id("");
        trelic::mods::close_mods();
    }
    // Destroyed after TearDown has run, so the folder still exists while the modal and the mods
    // are being closed.
    option_store_test::TempAppFolder folder;
};

TEST_F(ModsTabTest, TheLaunchersModsEntrySelectsTheTabWithTheModMenu) {
    trelicui::update_game_mod_id(game_id);
    // A tab ahead of "mods" makes the selection count: if the modal simply opened at its first
    // tab, the body would not hold a ModMenu.
    trelicui::config::add_tab("Other", "other", [](trelicui::ContextId, trelicui::Element*) {}, {}, {});
    trelicui::config::create_mods_tab("Mods");
    trelicui::config::finalize();
    trelicui::config::init_modal();
    trelicui::TabbedModal* modal = trelicui::config::get_modal();
    ASSERT_EQ(modal->get_tabs().size(), 2u);
    EXPECT_EQ(modal->get_tabs()[1].name, "Mods");
    // Selected while the modal is still closed, so the choice has to survive the opening.
    trelicui::config::select_tab("mods");
    trelicui::config::open_modal();
    frame();
    ASSERT_EQ(modal->get_body()->get_children().size(), 1u);
    EXPECT_EQ(modal->get_body()->get_children()[0]->get_type_name(), "ModMenu");
}

} // namespace
} // namespace mod_menu_test
