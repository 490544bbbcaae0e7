// The mod manager page over mods registered as opened in the runtime's mod context: the
// empty page, the list in load order with the first entry selected, the details panel
// driven by the mod's state, the switch reaching the runtime with dependencies following,
// the refresh request rescanning a real mods folder, and the "mods" tab that the launcher's entry selects. The mods are
// closed again after each case.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <unordered_set>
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
#include "trelicui/mod_entry.h"
#include "trelicui/mod_menu.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/mods_tab.h"
#include "trelicui/modal.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/texture_pack_actions.h"
#include "environment_value.h"
#include "scoped_env.h"
#include "trelicui/toggle.h"

namespace mod_menu_test {
namespace {

using element_test_support::local;
using trelicui::ModMenu;
using uidoc::PropertyId;

const std::string game_id = "mod-menu-test";

std::string text_of(trelicui::Element* e) {
    uidoc::Element* rml = e->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

bool shown(trelicui::Element* e) {
    return local(e, PropertyId::display).keyword != static_cast<int>(trelicui::Display::None);
}

struct MenuMod {
    std::string id;
    std::vector<std::string> requires_ids = {};
    bool with_option = false;
    bool code = false; // carries code: cannot change once a game runs
    int texture_switch = 0; // 1: the pack switch as a bool, 2: as an enum of three choices
};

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
        config.set_mod_id(mod.id);
        if (mod.with_option) config.add_bool_option("opt", "Option", "", false);
        if (mod.texture_switch == 1)
            config.add_bool_option("_trelic_texture_pack_enabled", "HD", "", true);
        if (mod.texture_switch == 2) {
            config.add_enum_option("_trelic_texture_pack_enabled", "HD", "",
                                   {{0, "off", "Off"}, {1, "on", "On"}, {2, "more", "More"}}, 1);
        }
        context.add_opened_mod(std::move(manifest), std::move(config), {game_index},
                               mod.code ? std::vector<size_t>{0} : std::vector<size_t>{}, {});
    }
}

class ModMenuTest : public ui_test::UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        trelicui::update_game_mod_id(game_id);
    }
    void TearDown() override {
        UiContextTest::TearDown();
        trelicui::forget_mod_config_modal();
        trelicui::take_pending_mod_menu_rescan();
        trelicui::update_game_mod_id("");
        trelic::mods::close_mods();
        trelic::mods::register_mod_incompatibility("incompatible", 0, {-1, -1, -1, {}});
        trelic::set_game_status(trelic::GameStatus::None);
    }
    ModMenu* menu() { return id.create_element<ModMenu>(root()); }
    static void click(trelicui::Element* e) { e->process_event({trelicui::EventType::Click, trelicui::EventClick{}}); }
    /// A row gains focus, which selects it.
    static void select(trelicui::ModEntryButton* e) {
        e->process_event({trelicui::EventType::Focus, trelicui::EventFocus{true}});
    }
    static float opacity(trelicui::Element* e) { return local(e, PropertyId::opacity).number; }
};

TEST_F(ModMenuTest, WithoutAGameModIdTheMenuIsRefused) {
    trelicui::update_game_mod_id("");
    try {
        menu();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ModMenu created before game mod ID was set. call update_game_mod_id() first.");
    }
    trelicui::request_mod_menu_refresh(true); // no menu: kept for the next one
    EXPECT_TRUE(trelicui::take_pending_mod_menu_rescan());
    EXPECT_FALSE(trelicui::take_pending_mod_menu_rescan());
}

TEST_F(ModMenuTest, NoModsShowsOnlyTheEmptyNotice) {
    ModMenu* m = menu();
    frame();
    EXPECT_FALSE(shown(m->get_body_container()));
    EXPECT_TRUE(shown(m->get_body_empty_container()));
    EXPECT_EQ(text_of(m->get_body_empty_container()->get_children().at(1)), "You have no mods. Go get some!");
    EXPECT_EQ(m->get_active_mod_index(), -1);
}

TEST_F(ModMenuTest, TheListFollowsLoadOrderAndThePanelTheSelectedModsState) {
    open_mods({{.id = "main", .requires_ids = {"helper"}}, {.id = "helper"}, {.id = "incompatible"},
               {.id = "configurable", .with_option = true}});
    trelic::mods::register_mod_incompatibility("incompatible", 2, {-1, -1, -1, {}});
    ModMenu* m = menu();
    frame();
    ASSERT_EQ(m->get_mod_entry_buttons().size(), 4u);
    EXPECT_TRUE(shown(m->get_body_container()));
    EXPECT_FALSE(shown(m->get_body_empty_container()));
    EXPECT_EQ(text_of(m->get_mod_entry_buttons()[1]->get_view()->get_name_label()), "Mod helper");
    EXPECT_EQ(m->get_active_mod_index(), 0);
    trelicui::ModDetailsPanel* panel = m->get_details_panel();
    EXPECT_EQ(panel->get_mod_details().mod_id, "main");
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[0]->get_view()), 0.5f) << "not enabled";
    EXPECT_FALSE(panel->get_configure_button()->is_enabled()) << "the mod has no options";

    // The user's flip enables the mod; the one it requires follows.
    click(panel->get_enable_toggle());
    EXPECT_TRUE(trelic::mods::is_mod_enabled("main"));
    EXPECT_TRUE(trelic::mods::is_mod_auto_enabled("helper"));
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[0]->get_view()), 1.0f);
    EXPECT_FLOAT_EQ(opacity(m->get_mod_entry_buttons()[1]->get_view()), 1.0f) << "auto-enabled";

    select(m->get_mod_entry_buttons()[1]);
    frame();
    EXPECT_EQ(m->get_active_mod_index(), 1);
    EXPECT_TRUE(panel->get_enable_toggle()->is_checked());
    EXPECT_FALSE(panel->get_enable_toggle()->is_enabled());
    EXPECT_EQ(text_of(panel->get_reason_label()), "A currently enabled mod requires this mod");

    select(m->get_mod_entry_buttons()[2]);
    frame();
    EXPECT_FALSE(panel->get_enable_toggle()->is_enabled());
    EXPECT_EQ(text_of(panel->get_reason_label()),
              "This version of the mod is known to cause issues. Please update it");

    select(m->get_mod_entry_buttons()[3]);
    frame();
    EXPECT_TRUE(panel->get_enable_toggle()->is_enabled());
    EXPECT_FALSE(shown(panel->get_reason_label()));
    EXPECT_TRUE(panel->get_configure_button()->is_enabled());
}

TEST_F(ModMenuTest, ACodeModsSwitchLocksOnceAGameHasStarted) {
    open_mods({{.id = "code", .code = true}});
    ModMenu* m = menu();
    frame();
    EXPECT_TRUE(m->get_details_panel()->get_enable_toggle()->is_enabled()) << "before a game starts";
    trelic::set_game_status(trelic::GameStatus::Started);
    m->queue_update();
    frame();
    EXPECT_FALSE(m->get_details_panel()->get_enable_toggle()->is_enabled());
}

TEST_F(ModMenuTest, EachRowHasASpacerBeforeItAndTwoFollowTheLastWithTheFirstRowSelected) {
    open_mods({{.id = "a"}, {.id = "b"}, {.id = "c"}});
    ModMenu* m = menu();
    frame();
    const std::vector<trelicui::Element*>& children = m->get_list_scroll_container()->get_children();
    ASSERT_EQ(children.size(), 8u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(children[2 * i], m->get_mod_entry_spacers()[i]);
        EXPECT_EQ(children[2 * i + 1], m->get_mod_entry_buttons()[i]);
    }
    EXPECT_EQ(children[6]->get_type_name(), "ModEntrySpacer");
    EXPECT_EQ(children[7]->get_type_name(), "ModEntrySpacer");
    EXPECT_TRUE(m->get_mod_entry_buttons()[0]->get_view()->is_style_enabled("checked"));
    EXPECT_TRUE(m->get_mod_entry_buttons()[0]->is_primary_focus());
    EXPECT_EQ(text_of(m->get_mod_entry_buttons()[2]->get_view()->get_name_label()), "Mod c");
    EXPECT_FALSE(shown(m->get_floating_view()));

    // A rescan that finds fewer mods selects the first row and leaves the gone rows alone.
    select(m->get_mod_entry_buttons()[2]);
    trelic::mods::close_mods();
    open_mods({{.id = "a"}});
    m->refresh_mods(false);
    frame();
    EXPECT_EQ(m->get_active_mod_index(), 0);
    EXPECT_EQ(m->get_mod_entry_buttons().size(), 1u);
}

std::vector<std::string> listed_ids(ModMenu* m) {
    std::vector<std::string> ids;
    for (const trelic::mods::ModDetails& mod : m->get_listed_mods())
        ids.push_back(mod.mod_id);
    return ids;
}

TEST_F(ModMenuTest, DraggingARowDownPastTwoOthersMovesItInTheStoredOrder) {
    open_mods({{.id = "m0"}, {.id = "m1"}, {.id = "m2"}, {.id = "m3"}, {.id = "m4"}});
    ModMenu* m = menu();
    frame();
    const std::vector<trelicui::ModEntryButton*>& entries = m->get_mod_entry_buttons();
    const std::vector<trelicui::ModEntrySpacer*>& spacers = m->get_mod_entry_spacers();
    std::vector<float> offsets;
    for (trelicui::ModEntryButton* entry : entries)
        offsets.push_back(entry->get_offset_top());
    for (size_t i = 1; i < offsets.size(); i++)
        ASSERT_LT(offsets[i - 1], offsets[i]) << "laid out down the list";
    const float entry_top = entries[2]->get_absolute_top();
    const float menu_top = m->get_absolute_top();
    const float scroll = m->get_list_scroll_container()->get_scroll_top();

    m->mod_dragged(2, {10.0f, 40.0f, trelicui::DragPhase::Start});
    frame();
    EXPECT_FALSE(shown(entries[2]));
    EXPECT_TRUE(shown(m->get_floating_view()));
    EXPECT_EQ(text_of(m->get_floating_view()->get_name_label()), "Mod m2");
    EXPECT_FLOAT_EQ(spacers[2]->get_height(), 128.0f);
    EXPECT_TRUE(spacers[2]->is_highlighted());
    EXPECT_FLOAT_EQ(spacers[6]->get_height(), 128.0f) << "room below the last row";

    // The pointer moves so that the dragged row's top would sit at row 4's.
    const float dy = offsets[4] - scroll - (entry_top - menu_top);
    m->mod_dragged(2, {10.0f, 40.0f + dy / 2, trelicui::DragPhase::Move});
    EXPECT_EQ(m->get_drag_target_index(), 3u);
    m->mod_dragged(2, {10.0f, 40.0f + dy, trelicui::DragPhase::Move});
    EXPECT_EQ(m->get_drag_target_index(), 4u);
    EXPECT_TRUE(spacers[5]->is_highlighted()) << "the gap after row 4";
    EXPECT_FLOAT_EQ(spacers[5]->get_target_height(), 128.0f);
    EXPECT_FALSE(spacers[4]->is_highlighted());
    EXPECT_FLOAT_EQ(spacers[4]->get_target_height(), 0.0f);
    EXPECT_FALSE(spacers[2]->is_highlighted());

    m->mod_dragged(2, {10.0f, 40.0f + dy, trelicui::DragPhase::End});
    frame();
    EXPECT_EQ(listed_ids(m), (std::vector<std::string>{"m0", "m1", "m3", "m4", "m2"}));
    EXPECT_EQ(trelic::mods::get_mod_order_index("m2"), 4u);
    EXPECT_EQ(text_of(entries[4]->get_view()->get_name_label()), "Mod m2") << "row 4 shows the moved mod";
    EXPECT_EQ(text_of(entries[2]->get_view()->get_name_label()), "Mod m3");
    EXPECT_EQ(m->get_active_mod_index(), 4);
    EXPECT_EQ(m->get_details_panel()->get_mod_details().mod_id, "m2");
    EXPECT_TRUE(shown(entries[2]));
    EXPECT_FALSE(shown(m->get_floating_view()));
    EXPECT_FLOAT_EQ(spacers[5]->get_height(), 0.0f);
    EXPECT_FLOAT_EQ(spacers[6]->get_height(), 0.0f);

    // Dropped where it started: the order stays and that row is the active one.
    m->mod_dragged(1, {10.0f, 40.0f, trelicui::DragPhase::Start});
    m->mod_dragged(1, {10.0f, 40.0f, trelicui::DragPhase::End});
    EXPECT_EQ(listed_ids(m), (std::vector<std::string>{"m0", "m1", "m3", "m4", "m2"}));
    EXPECT_EQ(m->get_active_mod_index(), 1);
    EXPECT_FLOAT_EQ(spacers[1]->get_height(), 0.0f);
}

class ModConfigureTest : public ModMenuTest {
protected:
    /// Presses the panel's "Configure" and returns the modal it opened.
    trelicui::Modal* configure(ModMenu* m) {
        click(m->get_details_panel()->get_configure_button());
        trelicui::Modal* modal = trelicui::get_mod_config_modal();
        EXPECT_NE(modal, nullptr);
        return modal;
    }
    static void close_modal(trelicui::Modal* modal) {
        const trelicui::ContextId suspended = trelicui::try_close_current_context();
        trelicui::ContextId modal_context = modal->get_context();
        modal_context.open();
        modal->close();
        modal_context.close();
        if (suspended != trelicui::null_context_id)
            trelicui::ContextId(suspended).open();
    }
    static std::optional<std::vector<std::string>> drain(std::unordered_set<std::string>& secondary_disabled) {
        std::unordered_set<std::string> enabled{"tex"};
        return trelicui::renderer::drain_texture_pack_actions(enabled, secondary_disabled);
    }
    option_store_test::TempAppFolder folder;
};

TEST_F(ModConfigureTest, TheModalShowsTheModsOptionsAndClosingSavesThemAndSwitchesItsPack) {
    open_mods({{.id = "tex", .texture_switch = 1}});
    ModMenu* m = menu();
    frame();
    ASSERT_TRUE(m->get_details_panel()->get_configure_button()->is_enabled());
    trelicui::Modal* modal = configure(m);
    ASSERT_TRUE(modal->is_open());
    {
        trelicui::ContextId suspended = trelicui::try_close_current_context();
        trelicui::ContextId modal_context = modal->get_context();
        modal_context.open();
        modal_context.process_updates();
        const std::vector<trelicui::Element*>& row = modal->get_header()->left->get_children();
        ASSERT_EQ(row.size(), 2u);
        EXPECT_EQ(row[0]->get_type_name(), "Button");
        EXPECT_EQ(text_of(static_cast<trelicui::Button*>(row[0])->get_label()), "Back");
        EXPECT_EQ(text_of(row[1]), "Mod tex");
        EXPECT_TRUE(modal->has_menu_action(trelicui::MenuAction::Back));
        ASSERT_EQ(modal->get_body()->get_children().size(), 1u);
        EXPECT_EQ(modal->get_body()->get_children()[0]->get_type_name(), "ConfigPageOptionsMenu");
        modal_context.close();
        suspended.open();
    }
    std::unordered_set<std::string> secondary_disabled;
    drain(secondary_disabled); // whatever came before

    trelic::mods::get_mod_config("tex")->set_option_value("_trelic_texture_pack_enabled", false);
    close_modal(modal);
    EXPECT_FALSE(modal->is_open());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "mod_config" / "tex.json")) << "saved on close";
    ASSERT_TRUE(drain(secondary_disabled).has_value());
    EXPECT_EQ(secondary_disabled, (std::unordered_set<std::string>{"tex"}));

    modal = configure(m);
    trelic::mods::get_mod_config("tex")->set_option_value("_trelic_texture_pack_enabled", true);
    close_modal(modal);
    ASSERT_TRUE(drain(secondary_disabled).has_value());
    EXPECT_TRUE(secondary_disabled.empty());
}

TEST_F(ModConfigureTest, AThreeChoicePackSwitchIsReportedAndSwitchesNothing) {
    open_mods({{.id = "tex", .texture_switch = 2}});
    ModMenu* m = menu();
    frame();
    std::unordered_set<std::string> secondary_disabled;
    drain(secondary_disabled);
    trelicui::Modal* modal = configure(m);
    testing::internal::CaptureStderr();
    close_modal(modal);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Mod has the special config option id for enabling an HD texture pack "
                       "(\"_trelic_texture_pack_enabled\"), but the config option doesn't have exactly 2 values."),
              std::string::npos)
        << out;
    EXPECT_FALSE(drain(secondary_disabled).has_value());
}

TEST_F(ModMenuTest, OnceAGameHasStartedInstallAndRefreshAreOffAndRescansAreSkipped) {
    test::TempFolder folder("mod-menu-started-");
    const std::filesystem::path application_folder = trelic::get_config_path();
    trelic::register_config_path(folder.path());
    std::filesystem::create_directories(folder.path() / "mods");
    open_mods({{.id = "held"}});
    ModMenu* m = menu();
    frame();
    trelic::set_game_status(trelic::GameStatus::Started);
    m->queue_update();
    frame();
    EXPECT_FALSE(m->get_install_mods_button()->is_enabled());
    EXPECT_FALSE(m->get_refresh_button()->is_enabled());
    EXPECT_TRUE(m->get_mods_folder_button()->is_enabled());
    trelicui::request_mod_menu_refresh(true); // a scan would close "held": the folder is empty
    frame();
    EXPECT_EQ(listed_ids(m), (std::vector<std::string>{"held"}));
    trelic::register_config_path(application_folder);
}

TEST_F(ModMenuTest, OpenModsFolderHandsThePathToXdgOpenAsOneArgumentWithoutAShell) {
    test::TempFolder folder("mod-menu-open-");
    const std::filesystem::path app = folder.path() / "it's $(touch pwned) & \"x\"";
    std::filesystem::create_directories(app / "mods");
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path record = folder.path() / "argv.txt";
    {
        std::ofstream script(bin / "xdg-open");
        // Each argument on its own line, written under a temporary name so that the
        // record appears whole.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << ".part'\nmv '"
               << record.string() << ".part' '" << record.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = test::environment_value("PATH");
    test::ScopedEnv fake_first("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    const std::filesystem::path application_folder = trelic::get_config_path();
    trelic::register_config_path(app);

    ModMenu* m = menu();
    click(m->get_mods_folder_button());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    trelic::register_config_path(application_folder);
    ASSERT_TRUE(std::filesystem::exists(record));
    std::ifstream recorded(record);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(recorded), std::istreambuf_iterator<char>()),
              (app / "mods").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

void write_manifest(const std::filesystem::path& folder, const std::string& id, bool enabled_by_default) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "mod.json") << R"({"game_id": ")" << game_id << R"(", "id": ")" << id
                                       << R"(", "display_name": "Mod", "version": "1.0.0", "authors": [],
        "minimum_trelic_version": "0.0.1", "enabled_by_default": )"
                                       << (enabled_by_default ? "true" : "false") << "}";
}

TEST_F(ModMenuTest, ARefreshRequestRescansTheModsFolderAtTheNextUpdate) {
    test::TempFolder folder("mod-menu-");
    const std::filesystem::path application_folder = trelic::get_config_path();
    trelic::register_config_path(folder.path());
    write_manifest(folder.path() / "mods" / "first", "first", false);
    std::ofstream(folder.path() / "mods.json") << R"({"enabled_mods": ["first"], "mod_order": ["first"]})";
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::mod_context().register_mod_game_id(game_id);
        trelic::mods::mod_context().set_mods_json_path(folder.path() / "mods.json");
    }
    testing::internal::CaptureStdout();
    trelic::mods::scan_mods();
    ModMenu* m = menu();
    frame();
    write_manifest(folder.path() / "mods" / "second", "second", false);
    EXPECT_EQ(m->get_listed_mods().size(), 1u);
    trelicui::request_mod_menu_refresh(true);
    frame();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m->get_listed_mods().size(), 2u);
    EXPECT_EQ(m->get_listed_mods()[0].mod_id, "second") << "a new mod comes first in the load order";
    EXPECT_EQ(m->get_listed_mods()[1].mod_id, "first");
    EXPECT_TRUE(trelic::mods::is_mod_enabled("first")) << "the choice saved in mods.json outlives the rescan";
    EXPECT_FALSE(trelic::mods::is_mod_enabled("second"));

    root()->remove_child(m->get_resource_id(), true);
    trelicui::request_mod_menu_refresh(true); // the handler left with the menu: kept for the next
    EXPECT_TRUE(trelicui::take_pending_mod_menu_rescan());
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
        trelicui::forget_mod_config_modal();
        trelicui::update_game_mod_id("");
        trelic::mods::close_mods();
    }
    option_store_test::TempAppFolder folder;
};

TEST_F(ModsTabTest, TheLaunchersModsEntrySelectsTheTabWithTheModMenu) {
    trelicui::update_game_mod_id(game_id);
    trelicui::config::add_tab("Other", "other", [](trelicui::ContextId, trelicui::Element*) {}, {}, {});
    trelicui::config::create_mods_tab("Mods");
    trelicui::config::finalize();
    trelicui::config::init_modal();
    trelicui::TabbedModal* modal = trelicui::config::get_modal();
    ASSERT_EQ(modal->get_tabs().size(), 2u);
    EXPECT_EQ(modal->get_tabs()[1].name, "Mods");
    trelicui::config::select_tab("mods");
    trelicui::config::open_modal();
    frame();
    ASSERT_EQ(modal->get_body()->get_children().size(), 1u);
    EXPECT_EQ(modal->get_body()->get_children()[0]->get_type_name(), "ModMenu");
}

} // namespace
} // namespace mod_menu_test
