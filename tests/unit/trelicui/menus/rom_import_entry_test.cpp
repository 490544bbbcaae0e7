// "Load ROM" through the scripted file dialog, on the launcher's worker and back in a
// later frame: each failed import's message (error boxes as log lines), a cancel, a
// success that only relabels the entry, the next press that starts the game, one dialog
// at a time, and a UI shut down while a dialog is open.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../../libtrelic/rom_import_support.h"
#include "child_process.h"
#include "launcher_fixture.h"
#include "menus/rom_import_messages.h"
#include "trelic/current_game.h"
#include "uidoc/key_identifier.h"

namespace rom_import_entry_test {
namespace {

namespace fs = std::filesystem;
namespace dialog = platform::file_dialog;
using launcher_test::shown_text;

// These texts are spelled out apart from the code under test, so a message changed there fails
// here until this copy is changed too.
constexpr const char* failed_to_open = "Failed to open ROM file.";
constexpr const char* not_a_rom = "This is not a valid ROM file.";
constexpr const char* wrong_game = "This ROM is not the correct game.";
constexpr const char* unsupported = "This game isn't supported yet.";
constexpr const char* wrong_version =
    "This ROM is the correct game, but the wrong version.\nThis project requires the NTSC-U N64 version of the game.";
constexpr const char* unknown_error = "An unknown error has occurred.";

// Several results share one text: an empty file or a path that is no file reads as a failed open,
// an image that is too large as no valid ROM, and a truncated one as the wrong version. A null
// message means that nothing is to be shown, which is expected for ok and also for the bare
// numbers 12 and -1.
TEST(RomImportMessages, EachResultHasItsMessageOrNone) {
    const struct {
        int result;
        const char* message;
    } cases[] = {
        {trelic::ok, nullptr},           {trelic::unreadable, failed_to_open}, {trelic::not_a_rom, not_a_rom},
        {trelic::wrong_game, wrong_game}, {trelic::unsupported, unsupported},  {trelic::wrong_version, wrong_version},
        {trelic::unknown_game, unknown_error}, {trelic::not_stored, unknown_error}, {trelic::empty_file, failed_to_open},
        {trelic::not_a_file, failed_to_open}, {trelic::too_large, not_a_rom},   {trelic::truncated, wrong_version},
        {12, nullptr},                    {-1, nullptr},
    };
    for (const auto& c : cases) {
        const char* message = trelicui::rom_import_message(c.result);
        if (c.message == nullptr) {
            EXPECT_EQ(message, nullptr) << c.result;
        } else {
            // Compares the characters and not the pointers; a null result fails the check instead
            // of crashing it.
            EXPECT_STREQ(message, c.message) << c.result;
        }
    }
}

class RomImportEntryTest : public launcher_test::LauncherFixture {
protected:
    // A game whose good image is 0x2000 bytes, expected whole.
    void register_game() {
        // Filled first, because the hash and the size below are taken from it. The member is empty
        // until this has run, so tests call register_game() before they write or cut the image.
        good_image = test::make_big_endian_image(0x2000);
        trelic::GameEntry game;
        game.rom_hash = test::xxhsum_h3_of(good_image, folder);
        game.rom_size = good_image.size();
        game.internal_name = test::test_internal_name;
        game.display_name = "Import Test";
        game.game_id = "test.import";
        game.mod_game_id = "import";
        trelic::register_game(game);
    }
    fs::path file(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = folder.path() / name;
        test::write_file(path, bytes);
        return path;
    }
    // Looked up again on each call through the launcher menu, so it can be used only while a
    // launcher exists; after shutdown_ui() get_launcher_menu() returns null.
    trelicui::GameOption* start_entry() {
        return trelicui::get_launcher_menu()->get_game_options_menu()->get_start_option();
    }
    /// The start entry pressed with the Return key, then frames until the import is back.
    void press_start() {
        // The key goes to the focused element, so the entry takes the focus before each press.
        focus(start_entry());
        key(uidoc::key_return);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(frames_until_import_delivered());
    }

    test::AppFolder folder;
    std::vector<uint8_t> good_image;
};

// Every bad file shows its message and leaves "Load ROM"; a cancel shows nothing; the
// good file relabels the entry without starting; the next press starts the base game.
TEST_F(RomImportEntryTest, FailedImportsTellWhyAndASuccessRelabelsTheEntry) {
    register_game();
    // Three images that each miss the registered one in a different way: another title, padded
    // with blanks to 20 characters; the same title with a different last argument; and the first
    // 0x1000 of the good image's 0x2000 bytes.
    std::vector<uint8_t> other_game = test::make_big_endian_image(0x2000, "Another Game Title  ");
    std::vector<uint8_t> other_release = test::make_big_endian_image(0x2000, test::test_internal_name, 2);
    std::vector<uint8_t> cut_short(good_image.begin(), good_image.begin() + 0x1000);
    // The order of the rows is the order in which the dialogs hand out the paths. The expected log
    // is built from the same rows, so a new case needs only a new row.
    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {folder.path() / "missing.z64", failed_to_open},
        {file("noise.bin", std::vector<uint8_t>(0x2000, 0x5A)), not_a_rom},
        {file("other.z64", other_game), wrong_game},
        {file("other_release.z64", other_release), wrong_version},
        {file("empty.z64", {}), failed_to_open},
        {folder.path(), failed_to_open},
        {file("short.z64", cut_short), wrong_version},
    };
    const fs::path good = file("good.z64", good_image);

    // The launcher runs in a child process, whose whole output comes back in result.out and can be
    // compared line by line.
    const test::ChildResult result = test::run_in_child(
        [&] {
            build_launcher();
            frame();
            ASSERT_EQ(shown_text(start_entry()->get_children().at(0)), "Load ROM");
            // Answers are used up in the order they are pushed, one for each press: seven bad
            // files, a cancel, then the good file, nine in all.
            for (const auto& c : cases) dialogs.push({true, {c.path}});
            dialogs.push({false, {}});
            dialogs.push({true, {good}});
            // The one round beyond the table, i == 7, is the cancel, which has to leave the entry
            // just as a failed import does.
            for (size_t i = 0; i < std::size(cases) + 1; ++i) {
                press_start();
                EXPECT_EQ(start_entry()->get_option_text(), "Load ROM") << i;
                EXPECT_FALSE(trelicui::get_launcher_menu()->get_game_options_menu()->is_rom_valid());
            }
            // Divides the output: the messages of the bad files have to come before this line, and
            // anything the good import printed would come after it.
            std::printf("-- good file --\n");
            press_start();
            EXPECT_EQ(shown_text(start_entry()->get_children().at(0)), "Start Game");
            EXPECT_TRUE(trelicui::get_launcher_menu()->get_game_options_menu()->is_rom_valid());
            EXPECT_TRUE(trelic::check_stored_rom(*trelic::find_game("test.import"))) << "the good file was stored";
            EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::None) << "the import starts nothing";
            EXPECT_EQ(dialogs.dialogs_opened(), static_cast<int>(std::size(cases)) + 2);
            EXPECT_FALSE(dialogs.last_was_multiple());

            // The focus is still where press_start() put it. With a valid ROM the same key on the
            // same entry now starts the game and opens no dialog.
            key(uidoc::key_return);
            EXPECT_EQ(trelic::get_game_status(), trelic::GameStatus::Started);
            EXPECT_EQ(trelic::get_current_game_id(), "test.import");
            EXPECT_EQ(trelic::get_current_game_mode_id(), "");
            EXPECT_FALSE(trelicui::is_any_context_shown());
            // Hiding the launcher at the press is not enough, since a later frame could bring it
            // back; hence the second check after a frame.
            frame();
            EXPECT_FALSE(trelicui::is_any_context_shown()) << "the launcher is not shown again";
        },
        test::ChildOptions().set("QEV_NO_MESSAGE_BOX", "1"));
    ASSERT_TRUE(test::exited_with(result, 0)) << result.describe();

    std::string expected;
    for (const auto& c : cases) expected += std::string("[ERROR] ") + c.message + "\n";
    expected += "-- good file --\n";
    EXPECT_EQ(result.out, expected) << "one message per bad file, none for the cancel or the good file";
}

// A dialog that stays open until the test lets it close.
class HeldDialog final : public dialog::Backend {
public:
    // Blocks the calling worker. The wait gives up the mutex, which is what lets release() take
    // it, and the predicate lets a release that came before the wait count as well.
    dialog::Choice open(bool) override {
        std::unique_lock lock(mutex);
        ++opened;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        // Set with the mutex still held, and the mutex is freed only after choice has been copied
        // into the return value, so wait_answered() cannot return before the answer is made.
        answered = true;
        changed.notify_all();
        return choice;
    }
    void wait_opened() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return opened > 0; });
    }
    // The flag is not set back, so a further open() would return at once with the same choice.
    void release(dialog::Choice answer) {
        std::lock_guard lock(mutex);
        choice = std::move(answer);
        released = true;
        changed.notify_all();
    }
    void wait_answered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return answered; });
    }

    std::mutex mutex;
    // Serves three different waits, so each change is announced with notify_all() and each waiter
    // tests its own flag.
    std::condition_variable changed;
    int opened = 0;
    bool released = false;
    bool answered = false;
    dialog::Choice choice;
};

TEST_F(RomImportEntryTest, FramesGoOnWhileTheDialogIsOpenAndASecondPressDoesNothing) {
    register_game();
    const fs::path good = file("good.z64", good_image);
    HeldDialog held;
    dialog::set_backend(&held);
    build_launcher();
    frame();
    focus(start_entry());
    key(uidoc::key_return);
    // Without this wait the second press could come before the worker had reached open(), and
    // would not be a press under an open dialog.
    held.wait_opened();
    frame();
    key(uidoc::key_return);
    frame();
    EXPECT_EQ(start_entry()->get_option_text(), "Load ROM");
    held.release({true, {good}});
    ASSERT_TRUE(frames_until_import_delivered());
    EXPECT_EQ(held.opened, 1) << "the press while the dialog was open opened none";
    EXPECT_EQ(start_entry()->get_option_text(), "Start Game");
}

// The UI goes while the dialog is open: the worker is let go, and what it chose later is
// neither imported nor delivered to the destroyed launcher.
TEST_F(RomImportEntryTest, ShuttingTheUiDownWithTheDialogOpenLeavesTheWorkerToEnd) {
    register_game();
    const fs::path good = file("good.z64", good_image);
    // Static, because the worker is still inside open() when the UI goes and may be leaving it as
    // the test returns; the mutex and the condition variable it uses have to outlive the test
    // body.
    static HeldDialog held;
    dialog::set_backend(&held);
    build_launcher();
    frame();
    focus(start_entry());
    key(uidoc::key_return);
    held.wait_opened();

    // The dialog is released only further down, so a shutdown that waited for the worker would
    // hang here.
    trelicui::shutdown_ui();
    EXPECT_FALSE(trelicui::rom_dialog::is_open());
    EXPECT_EQ(trelicui::get_launcher_menu(), nullptr);
    // The answer is the good file, which would be stored if it were imported; a bad one would make
    // the check below pass for the wrong reason.
    held.release({true, {good}});
    held.wait_answered();
    trelicui::rom_dialog::deliver();
    EXPECT_FALSE(trelic::check_stored_rom(*trelic::find_game("test.import"))) << "nothing imported after the UI went";
    // Puts a UI state in place again before the fixture's clean-up runs.
    trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
}

} // namespace
} // namespace rom_import_entry_test
