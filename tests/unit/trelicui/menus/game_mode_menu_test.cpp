// The game-mode menu opened from the launcher's start entry over a table of opened mods:
// which mods get a row and in what order, their thumbnails, the focus on the mode started
// last and its scroll, starting a mode, and going back by button, Back and Close.
#include "trelicui/game_mode_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../libtrelic/rom_import_support.h"
#include "child_process.h"
#include "launcher_fixture.h"
#include "trelic/current_game.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/button.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "uidoc/key_identifier.h"

namespace game_mode_menu_test {
namespace {

using launcher_test::shown_text;
using trelic::mods::ModManifest;
using trelicui::GameModeMenu;
using trelicui::GameModeOption;

constexpr char game_thumbnail[] = {'p', 'n', 'g'};

std::string image_source(GameModeOption* row) {
    const std::string* source = row->get_thumbnail_image()->get_rml_element()->attribute("src");
    return source ? *source : std::string();
}

struct ModRow {
    std::string id;
    bool custom_gamemode;
    std::vector<std::string> requires_ids = {};
    std::vector<char> thumbnail = {};
};

class GameModeMenuTest : public launcher_test::LauncherFixture {
protected:
    // The game with a valid stored ROM and a thumbnail, and its opened mods in this order.
    void set_up_game(const std::vector<ModRow>& mods, const std::vector<std::string>& enabled) {
        const std::vector<uint8_t> image = test::make_big_endian_image(0x1000);
        trelic::GameEntry game;
        game.rom_hash = test::xxhsum_h3_of(image, folder);
        game.internal_name = test::test_internal_name;
        game.display_name = "Modes Test";
        game.game_id = "test.modes";
        game.mod_game_id = "modes";
        game.thumbnail = std::span<const char>(game_thumbnail, sizeof game_thumbnail);
        trelic::register_game(game);
        test::write_file(folder.path() / trelic::get_stored_rom_path(game), image);
        trelic::check_all_stored_roms();

        std::lock_guard lock(trelic::mods::mod_context_mutex());
        trelic::mods::ModContext& context = trelic::mods::mod_context();
        context.register_mod_game_id("modes");
        for (const ModRow& mod : mods) {
            ModManifest manifest;
            manifest.mod_id = mod.id;
            manifest.display_name = "Mode " + mod.id;
            manifest.mod_game_ids = {"modes"};
            manifest.custom_gamemode = mod.custom_gamemode;
            for (const std::string& needed : mod.requires_ids) manifest.dependencies.push_back({needed, {0, 0, 0, {}}, false});
            context.add_opened_mod(std::move(manifest), {}, {*context.find_mod_game_index("modes")}, {}, mod.thumbnail);
        }
        for (const std::string& id : enabled) context.enable_mod(id, true, false);
    }

    /// The launcher shown and its start entry pressed; then frames until the rows are laid out
    /// and the selected row has been scrolled to.
    GameModeMenu* open_menu() {
        build_launcher();
        frame();
        press_start();
        GameModeMenu* menu = trelicui::get_launcher_menu()->get_game_mode_menu();
        for (int i = 0; i < 4; ++i) frame();
        return menu;
    }
    void press_start() {
        focus(trelicui::get_launcher_menu()->get_game_options_menu()->get_start_option());
        key(uidoc::key_return);
    }
    static std::vector<std::string> mode_ids(const GameModeMenu* menu) {
        std::vector<std::string> ids;
        for (const GameModeOption* row : menu->get_options()) ids.push_back(row->get_mode_id());
        return ids;
    }
    static bool column_shown() {
        return trelicui::get_launcher_menu()->get_game_options_menu()->get_rml_element()->is_visible();
    }

    test::AppFolder folder;
};

const std::vector<ModRow> two_modes_and_others = {
    {"plain", false},           {"disabled_mode", true},
    {"first_mode", true, {}, {'t', 'h', '1'}},
    {"needs_second", false, {"second_mode"}},
    {"second_mode", true},
};

// Enabled and auto-enabled game modes get rows after the base game's, in load order; a
// disabled game mode and an enabled plain mod get none. The thumbnails with bytes are
// queued under their names and go when the menu goes back.
TEST_F(GameModeMenuTest, RowsListTheBaseGameThenEveryEnabledGameMode) {
    const test::ChildResult result = test::run_in_child([&] {
        set_up_game(two_modes_and_others, {"plain", "first_mode", "needs_second"});
        GameModeMenu* menu = open_menu();
        ASSERT_NE(menu, nullptr) << "the start entry opened the menu instead of starting";
        EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::None);
        EXPECT_FALSE(column_shown()) << "the column is hidden under the menu";
        EXPECT_EQ(menu->get_type_name(), "GameModeMenu");
        EXPECT_EQ(mode_ids(menu), (std::vector<std::string>{"", "first_mode", "second_mode"}));
        EXPECT_EQ(shown_text(menu->get_options()[0]->get_title_label()), "Modes Test");
        EXPECT_EQ(shown_text(menu->get_options()[2]->get_title_label()), "Mode second_mode");
        EXPECT_EQ(image_source(menu->get_options()[0]),
                  "?/game/test.modes/thumb");
        EXPECT_EQ(image_source(menu->get_options()[2]),
                  "?/mods/second_mode/thumb")
            << "a row without thumbnail bytes names an image never queued";
        EXPECT_EQ(menu->get_loaded_images(),
                  (std::unordered_set<std::string>{"?/game/test.modes/thumb", "?/mods/first_mode/thumb"}));
        EXPECT_EQ(focused(), menu->get_options()[0]) << "no mode started yet: the base game";

        key(uidoc::key_escape);
        EXPECT_TRUE(menu->get_loaded_images().empty()) << "released when the menu goes back";
        EXPECT_TRUE(column_shown());
        EXPECT_FALSE(menu->get_rml_element()->is_visible());
        EXPECT_EQ(focused(), trelicui::get_launcher_menu()->get_game_options_menu()->get_start_option());

        // A second opening rebuilds from the mods as they are now.
        {
            std::lock_guard lock(trelic::mods::mod_context_mutex());
            trelic::mods::mod_context().enable_mod("disabled_mode", true, false);
        }
        press_start();
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(trelicui::get_launcher_menu()->get_game_mode_menu(), menu) << "made once and kept";
        EXPECT_EQ(mode_ids(menu), (std::vector<std::string>{"", "disabled_mode", "first_mode", "second_mode"}));
        EXPECT_EQ(menu->get_loaded_images().size(), 2u);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

// The mode started last has focus and was scrolled into view; choosing a row starts it.
TEST_F(GameModeMenuTest, TheLatestModeHasFocusAndARowStartsItsMode) {
    const test::ChildResult result = test::run_in_child([&] {
        std::vector<ModRow> many = two_modes_and_others;
        for (int i = 0; i < 6; ++i) many.push_back({"extra_" + std::to_string(i), true});
        std::vector<std::string> enabled = {"first_mode", "needs_second"};
        for (int i = 0; i < 6; ++i) enabled.push_back("extra_" + std::to_string(i));
        set_up_game(many, enabled);
        {
            std::lock_guard lock(trelic::mods::mod_context_mutex());
            trelic::mods::mod_context().set_latest_game_mode("extra_5");
        }
        GameModeMenu* menu = open_menu();
        ASSERT_EQ(menu->get_options().size(), 9u);
        GameModeOption* latest = menu->get_options().back();
        EXPECT_EQ(menu->get_selected_mode_id(), "extra_5");
        EXPECT_EQ(focused(), latest);
        EXPECT_FALSE(latest->has_initial_focus()) << "its first Focus event used it";
        // Nine rows of 136 dp overflow the 612 dp scroll area: the last one is in view.
        uidoc::Element* scroll_area = menu->get_list_container()->get_parent()->get_rml_element();
        EXPECT_GT(scroll_area->scroll_top(), 0.0f);
        EXPECT_LE(latest->get_rml_element()->absolute_top() + 136.0f,
                  scroll_area->absolute_top() + scroll_area->client_height() + 0.5f);

        key(uidoc::key_up);
        EXPECT_EQ(focused(), menu->get_options()[7]);
        key(uidoc::key_return);
        EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::Started);
        EXPECT_EQ(trelic::get_current_game_id(), "test.modes");
        EXPECT_EQ(trelic::get_current_game_mode_id(), "extra_4");
        EXPECT_EQ(trelic::mods::get_latest_game_mode(), "extra_4");
        EXPECT_FALSE(trelicui::is_any_context_shown());
        EXPECT_TRUE(menu->get_loaded_images().empty());
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

// A latest mode that has no row leaves the base game focused; its row starts the base
// game; the Back action and "Go back" return as Close does; other actions do nothing.
TEST_F(GameModeMenuTest, AnUnlistedLatestModeFocusesTheBaseGame) {
    const test::ChildResult result = test::run_in_child([&] {
        set_up_game(two_modes_and_others, {"first_mode"});
        {
            std::lock_guard lock(trelic::mods::mod_context_mutex());
            trelic::mods::mod_context().set_latest_game_mode("disabled_mode");
        }
        GameModeMenu* menu = open_menu();
        EXPECT_EQ(menu->get_selected_mode_id(), "");
        EXPECT_EQ(focused(), menu->get_options()[0]);

        key(uidoc::key_f);
        EXPECT_TRUE(menu->get_rml_element()->is_visible()) << "Apply is not the menu's";
        key(uidoc::key_f1 + 14); // F15, the Back action
        EXPECT_FALSE(menu->get_rml_element()->is_visible()) << "Back";

        press_start();
        for (int i = 0; i < 4; ++i) frame();
        trelicui::Element* back = nullptr;
        for (trelicui::Element* footer_box : menu->get_children().at(0)->get_children().back()->get_children())
            for (trelicui::Element* child : footer_box->get_children())
                if (child->get_type_name() == "Button") back = child;
        ASSERT_NE(back, nullptr);
        focus(back);
        key(uidoc::key_return);
        EXPECT_FALSE(menu->get_rml_element()->is_visible()) << "Go back";
        EXPECT_TRUE(column_shown());

        press_start();
        for (int i = 0; i < 4; ++i) frame();
        focus(menu->get_options()[0]);
        key(uidoc::key_return);
        EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::Started);
        EXPECT_EQ(trelic::get_current_game_mode_id(), "") << "the base game";
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

// Game modes that are installed but not enabled leave the start entry starting the base
// game at once.
TEST_F(GameModeMenuTest, OnlyADisabledGameModeStartsTheBaseGameDirectly) {
    const test::ChildResult result = test::run_in_child([&] {
        set_up_game({{"plain", false}, {"disabled_mode", true}}, {"plain"});
        build_launcher();
        frame();
        press_start();
        EXPECT_EQ(trelicui::get_launcher_menu()->get_game_mode_menu(), nullptr);
        EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::Started);
        EXPECT_EQ(trelic::get_current_game_mode_id(), "");
        EXPECT_FALSE(trelicui::is_any_context_shown());
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

} // namespace
} // namespace game_mode_menu_test
