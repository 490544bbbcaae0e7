// Dropping files on the window with the real prompt overlay and configuration modal:
// the modal opened on the mods tab, the error prompt, the overwrite question with its
// Overwrite and Cancel answers, the mod menu asked to refresh, and drops during a game.
#include "trelicui/drop_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mod_package_files.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelicui/config_modal.h"
#include "trelicui/element.h"
#include "trelicui/label.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/modal.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"

namespace drop_files_test {

namespace fs = std::filesystem;

namespace {

// The config path, UI state, refresh handler and game status outlive a single test, so SetUp()
// installs its own and TearDown() clears them or puts them back.
class DropFilesTest : public testing::Test {
protected:
    void SetUp() override {
        previous_config_path = trelic::get_config_path();
        trelic::register_config_path(folder.path() / "app");
        // The folder lies below the path just registered. It has to exist before a test lists it,
        // as directory_iterator throws on a missing one.
        fs::create_directories(mods());
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        trelicui::ui_state()->context->set_dimensions({200, 100});
        trelicui::init_prompt_context();
        // Taken once init_prompt_context() has made the elements; the pointers serve until
        // TearDown() destroys the contexts.
        prompt = trelicui::get_prompt_elements();
        // The mods tab is added second, so a modal that merely opened on its first tab would fail
        // the check for "mods".
        trelicui::config::add_tab("General", "general", [](trelicui::ContextId, trelicui::Element*) {}, {}, {});
        trelicui::config::add_tab("Mods", "mods", [](trelicui::ContextId, trelicui::Element*) {}, {}, {});
        trelicui::config::finalize();
        trelicui::config::init_modal();
        trelicui::set_mod_menu_refresh_handler([this](bool refresh) { refreshes.push_back(refresh); });
    }
    void TearDown() override {
        // Comes first because a confirmed installation may still be running, and it ends by
        // closing the notice and asking for a refresh, both of which need what is taken down
        // below.
        trelicui::wait_for_confirmed_installation();
        trelicui::set_mod_menu_refresh_handler({});
        trelicui::try_close_current_context();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
        trelicui::config::forget_config_modal();
        // A status left at Started would make the drops of later tests be ignored.
        trelic::set_game_status(trelic::GameStatus::None);
        trelic::register_config_path(previous_config_path);
    }

    fs::path mods() const { return folder.path() / "app" / "mods"; }
    // Written beside the mods folder, not in it. Installation keeps the file name, so a package
    // named m.tlm meets an installed mods/m.tlm.
    fs::path package(const std::string& name, const std::string& id, const std::string& display,
                     const std::string& version) {
        const fs::path path = folder.path() / name;
        test::write_text(path, test::mod_package_bytes(id, display, version));
        return path;
    }
    bool prompt_shown() { return trelicui::is_context_shown(prompt.context); }
    bool modal_shown() { return trelicui::is_context_shown(trelicui::config::get_modal_context()); }
    /// The element's text as the player reads it: line breaks back as "\n".
    static std::string text_of(trelicui::Element* e) {
        uidoc::Element* rml = e->get_rml_element();
        std::string text;
        // Only direct children are read: the nodes "a", br, "b" give "a\nb", and a child with
        // another tag adds nothing.
        for (int i = 0; i < rml->child_count(); ++i) {
            const uidoc::Element* child = rml->child(i);
            text += child->is_text() ? child->text() : child->tag() == "br" ? "\n" : "";
        }
        return text;
    }
    /// The present thread's frame: each shown context's queued work.
    void frame() {
        // Prompt texts reach their elements through queued updates, so tests run a frame before
        // text_of(). The overwrite test already holds this mutex when it calls frame() and
        // press(), so one thread has to be able to lock it twice.
        std::lock_guard lock(trelicui::ui_state_mutex());
        // A copy, since an update may show or hide a context and so change the list during the
        // loop.
        const std::vector<trelicui::ShownContext> shown_now = trelicui::ui_state()->shown_contexts;
        for (const trelicui::ShownContext& entry : shown_now) {
            trelicui::ContextId id = entry.id;
            id.open();
            id.process_updates();
            id.close();
        }
        trelicui::ui_state()->context->update();
    }
    void press(trelicui::Button* button) {
        std::lock_guard lock(trelicui::ui_state_mutex());
        button->get_rml_element()->dispatch_event("click", {});
    }
    std::vector<std::string> mods_folder() const {
        std::vector<std::string> names;
        // The order of directory_iterator is unspecified, hence the sort. Staged files such as
        // m.tlm.new are listed too, so a result of just m.tlm also proves that none was left
        // behind.
        for (const auto& entry : fs::directory_iterator(mods())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder folder{"drop-files-"};
    fs::path previous_config_path;
    trelicui::PromptElements prompt;
    // One element for each call of the handler: {true} means a single refresh, empty means none.
    std::vector<bool> refreshes;
};

TEST_F(DropFilesTest, NewPackageIsInstalledWithoutAQuestionAndTheMenuRefreshed) {
    trelicui::drop_files({package("m.tlm", "m_mod", "M", "1.0.0")});
    EXPECT_TRUE(modal_shown());
    const trelicui::TabbedModal* modal = trelicui::config::get_modal();
    // An index of -1 would become a huge size_t, and at() would then throw and fail the test.
    EXPECT_EQ(modal->get_tabs().at(static_cast<size_t>(modal->get_active_tab())).id, "mods");
    EXPECT_FALSE(prompt_shown()); // the waiting notice is gone, nothing asked
    EXPECT_EQ(mods_folder(), (std::vector<std::string>{"m.tlm"}));
    EXPECT_EQ(refreshes, (std::vector<bool>{true}));
}

TEST_F(DropFilesTest, AnyErrorShowsOnePromptAndInstallsNothing) {
    const fs::path bad = folder.path() / "bad.tlm";
    test::write_text(bad, "not a zip");
    // One good package among two bad paths: the good one has to stay out as well. A missing file
    // gets the same wording as one with bad contents, and the lines follow the order of the drop.
    trelicui::drop_files({package("m.tlm", "m_mod", "M", "1.0.0"), bad, folder.path() / "missing.zip"});
    ASSERT_TRUE(prompt_shown());
    frame();
    EXPECT_EQ(text_of(prompt.header), "Error Installing Mods");
    EXPECT_EQ(text_of(prompt.body), "bad.tlm is not a valid zip or mod.\nmissing.zip is not a valid zip or mod.");
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "OK");
    EXPECT_TRUE(mods_folder().empty());
    press(prompt.cancel_button);
    EXPECT_FALSE(prompt_shown());
    EXPECT_TRUE(refreshes.empty());
}

TEST_F(DropFilesTest, OverwriteConfirmedShowsTheWaitNoticeThenReplacesTheMod) {
    // Plain text and no package, so the clash can be found only by the file name.
    test::write_text(mods() / "m.tlm", "installed");
    const fs::path source = package("m.tlm", "m_mod", "M", "1.1.0");
    trelicui::drop_files({source});
    ASSERT_TRUE(prompt_shown());
    frame();
    EXPECT_EQ(text_of(prompt.header), "Overwrite Mods?");
    // No opened mod was loaded from m.tlm: its old side is unknown.
    EXPECT_EQ(text_of(prompt.body), "? (0.0.0) -> M (1.1.0)");
    EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Overwrite");
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "Cancel");
    // With the focus on Cancel, a key that activates the focused button keeps the installed mod.
    EXPECT_TRUE(trelicui::ui_state()->context->focused_element() == prompt.cancel_button->get_rml_element());
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), "installed");

    {
        // Held as the present thread holds it through a frame: the notice cannot be
        // closed before it has been looked at.
        std::lock_guard frame_lock(trelicui::ui_state_mutex());
        press(prompt.confirm_button);
        ASSERT_TRUE(prompt_shown());
        frame();
        EXPECT_EQ(text_of(prompt.header), "Installing Mods");
        EXPECT_EQ(text_of(prompt.body), "Please Wait");
    }
    // Called after the block has let go of the UI mutex. The installation needs that mutex to
    // close the notice, so waiting with it held would never end.
    trelicui::wait_for_confirmed_installation();
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), test::read_text(source));
    EXPECT_EQ(mods_folder(), (std::vector<std::string>{"m.tlm"}));
    EXPECT_FALSE(prompt_shown()); // the notice closed when the files were in place
    EXPECT_EQ(refreshes, (std::vector<bool>{true}));
}

TEST_F(DropFilesTest, OverwriteCancelledKeepsTheInstalledMod) {
    test::write_text(mods() / "m.tlm", "installed");
    trelicui::drop_files({package("m.tlm", "m_mod", "M", "1.1.0")});
    ASSERT_TRUE(prompt_shown());
    // Cancelling also removes the staged copy, which the folder listing below would otherwise
    // show.
    press(prompt.cancel_button);
    EXPECT_FALSE(prompt_shown());
    EXPECT_EQ(mods_folder(), (std::vector<std::string>{"m.tlm"}));
    EXPECT_EQ(test::read_text(mods() / "m.tlm"), "installed");
    EXPECT_TRUE(refreshes.empty());
}

TEST_F(DropFilesTest, AQuestionReplacedByAnotherPromptAbandonsTheInstallation) {
    test::write_text(mods() / "m.tlm", "installed");
    trelicui::drop_files({package("m.tlm", "m_mod", "M", "1.1.0")});
    // The new file is staged next to the installed one while the question is open, and only the
    // answer decides which stays.
    ASSERT_TRUE(fs::exists(mods() / "m.tlm.new"));
    // Another prompt takes the question's place without either button being pressed, which has to
    // count as a cancel: the staged file is gone as soon as this returns.
    trelicui::open_notification("Something", "Else");
    EXPECT_EQ(mods_folder(), (std::vector<std::string>{"m.tlm"}));
}

TEST_F(DropFilesTest, DropsDuringAGameAreIgnored) {
    trelic::set_game_status(trelic::GameStatus::Started);
    // The same valid, new package is installed at once in the first test, so only the game status
    // can keep it out here.
    trelicui::drop_files({package("m.tlm", "m_mod", "M", "1.0.0")});
    EXPECT_FALSE(modal_shown());
    EXPECT_FALSE(prompt_shown());
    EXPECT_TRUE(mods_folder().empty());
}

TEST(OverwriteNotices, NameTheVersionsOnceOrBothSidesWhenTheNameChanged) {
    std::vector<trelicui::OverwriteNotice> notices(2);
    notices[0].old_display_name = notices[0].new_display_name = "Turbo";
    notices[0].old_version = {1, 0, 0, {}};
    // The suffix carries its own dash and is appended as it stands: 1, 1, 0 and "-beta" give
    // 1.1.0-beta.
    notices[0].new_version = {1, 1, 0, "-beta"};
    notices[1].old_display_name = "Old Name";
    notices[1].new_display_name = "New Name";
    notices[1].old_version = {2, 0, 0, {}};
    notices[1].new_version = {3, 0, 0, {}};
    EXPECT_EQ(trelicui::describe_overwrites(notices),
              "Turbo (1.0.0 -> 1.1.0-beta)\nOld Name (2.0.0) -> New Name (3.0.0)");
    // Line breaks stand only between notices, so an empty list gives an empty text.
    EXPECT_EQ(trelicui::describe_overwrites({}), "");
}

} // namespace

} // namespace drop_files_test
