// "Load ROM" where no file dialog program is installed: the launcher says so in the log
// and asks for the path in the window's text prompt, whose field has the keyboard focus;
// the typed path goes through the same import and messages as a chosen file, a cancel
// or an empty answer does nothing, and no dialog is opened.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../../libtrelic/rom_import_support.h"
#include "child_process.h"
#include "launcher_fixture.h"
#include "trelicui/input_routing.h"
#include "trelicui/label.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/text_input.h"
#include "uidoc/key_identifier.h"

namespace rom_path_prompt_test {
namespace {

namespace fs = std::filesystem;
namespace dialog = platform::file_dialog;
using launcher_test::shown_text;

constexpr const char* looked_for_line =
    "[VantorTrelic] No file dialog program found (looked for zenity, kdialog); asking for the ROM's path in the "
    "window.\n";

// A desktop without a dialog program: a dialog opened anyway is counted.
class NoDialogProgram final : public dialog::Backend {
public:
    dialog::Choice open(bool) override {
        ++opened;
        return {};
    }
    bool shows_picker() const override { return false; }
    std::atomic<int> opened{0};
};

class RomPathPromptTest : public launcher_test::LauncherFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        trelicui::init_prompt_context();
        dialog::set_backend(&no_program);
        good_image = test::make_big_endian_image(0x2000);
        trelic::GameEntry game;
        game.rom_hash = test::xxhsum_h3_of(good_image, folder);
        game.rom_size = good_image.size();
        game.internal_name = test::test_internal_name;
        game.display_name = "Prompt Test";
        game.game_id = "test.prompt";
        game.mod_game_id = "prompt";
        trelic::register_game(game);
    }

    trelicui::GameOption* start_entry() {
        return trelicui::get_launcher_menu()->get_game_options_menu()->get_start_option();
    }
    static trelicui::PromptElements prompt() { return trelicui::get_prompt_elements(); }
    static bool field_focused() { return main().focused_element() == prompt().text_field->get_rml_element(); }
    static void type(const std::string& text) {
        std::lock_guard lock(trelicui::ui_state_mutex());
        main().process_text_input(text);
    }
    static void click(trelicui::Element* element) {
        std::lock_guard lock(trelicui::ui_state_mutex());
        element->get_rml_element()->dispatch_event("click", {});
    }

    NoDialogProgram no_program;
    test::AppFolder folder;
    std::vector<uint8_t> good_image;
};

TEST_F(RomPathPromptTest, TheTypedPathIsImportedAsAChosenFileAndCancelOrNothingTypedDoesNothing) {
    const fs::path noise = folder.path() / "noise.bin";
    test::write_file(noise, std::vector<uint8_t>(0x2000, 0x5A));
    const fs::path good = folder.path() / "good image.z64";
    test::write_file(good, good_image);
    enum class Answer { return_key, load_button, cancel_button };
    const struct {
        std::string typed;
        Answer answer;
    } rounds[] = {
        {noise.string(), Answer::return_key},
        {good.string(), Answer::cancel_button},
        {"", Answer::return_key},
        {"", Answer::load_button},
        {good.string(), Answer::load_button},
    };

    const test::ChildResult result = test::run_in_child(
        [&] {
            build_launcher();
            frame();
            for (const auto& round : rounds) {
                focus(start_entry());
                key(uidoc::key_return);
                frame();
                ASSERT_TRUE(trelicui::is_prompt_open()) << round.typed;
                EXPECT_EQ(shown_text(prompt().header), "Open a ROM File");
                EXPECT_TRUE(field_focused()) << "typing goes to the field at once";
                EXPECT_EQ(prompt().text_field->get_text(), "") << "each question starts empty";
                type(round.typed);
                if (round.answer == Answer::return_key) key(uidoc::key_return);
                else click(round.answer == Answer::load_button ? prompt().confirm_button : prompt().cancel_button);
                EXPECT_FALSE(trelicui::is_prompt_open());
                ASSERT_TRUE(frames_until_import_delivered());
                const bool last = &round == &rounds[std::size(rounds) - 1];
                EXPECT_EQ(start_entry()->get_option_text(), last ? "Start Game" : "Load ROM") << round.typed;
            }
            EXPECT_TRUE(trelic::check_stored_rom(*trelic::find_game("test.prompt")));
            EXPECT_EQ(no_program.opened, 0);
            // The prompt's other forms show no field.
            trelicui::open_info_prompt("Header", "Body", "OK", {}, trelicui::ButtonStyle::Primary);
            EXPECT_EQ(prompt().text_field->properties().at(uidoc::PropertyId::display).keyword,
                      static_cast<int>(trelicui::Display::None));
        },
        test::ChildOptions().set("QEV_NO_MESSAGE_BOX", "1"));
    ASSERT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.out, "[ERROR] This is not a valid ROM file.\n") << "the noise file's message only";
    std::string said;
    for (size_t i = 0; i < std::size(rounds); ++i) said += looked_for_line;
    EXPECT_EQ(result.err, said);
}

// The first pointer click switches the UI to mouse mode, which blurs the top context's
// focused element after that frame's input: the field of the prompt that click opened
// must still take the typing.
TEST_F(RomPathPromptTest, AClickThatOpensThePromptLeavesTheFocusInItsField) {
    build_launcher();
    frame();
    // The centred column's entries are centred in the 1920 px wide window.
    uidoc::Element* entry = start_entry()->get_rml_element();
    const int x = 960;
    const int y = static_cast<int>(entry->absolute_top() + entry->box().height / 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    trelicui::queue_event(motion);
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event button{};
        button.type = type;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.x = x;
        button.button.y = y;
        trelicui::queue_event(button);
    }
    frame();
    ASSERT_TRUE(trelicui::is_prompt_open());
    EXPECT_TRUE(trelicui::is_mouse_mode_active());
    EXPECT_TRUE(field_focused());
    type("/roms/a.z64");
    EXPECT_EQ(prompt().text_field->get_text(), "/roms/a.z64");
}

} // namespace
} // namespace rom_path_prompt_test
