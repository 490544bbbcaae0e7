// The selection screens through the whole program: the synthetic image booted with the
// program's own modules under a private Xvfb, with the Vulkan validation layer on lavapipe
// and a scripted pad in port 0. A fresh save opens on the new-save page; A on its item goes
// on to the Controller Pak menu, where A on SAVE makes the game's note and, after the intro
// sequence, the title page shows; A on "ONE PLAYER" goes to the mode page, and B back to the
// title page.
// Each page is checked in a screenshot of the window: the screen frame's corners, side and
// long edges and the page banner in the colours of the image's textures, and the menu text
// in the menu's colours on the rows the page puts it. Every step waits on a screenshot that
// shows what it waits for; none waits a fixed time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"
#include "walkthrough_pages.h"

namespace selection_pages_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

using test::read_json;

TEST(SelectionPagesEndToEnd, APadMovesFromTheTitlePageToTheModePageAndBackAndEachPageDrawsItsFrameBannerAndMenu) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("selection-pages-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;

    // Each step lets go of what the one before held and shows the page again before the
    // next press. The pad answers a step only once the game's own poll has read it, so
    // that the page sees every release before the next press: a press acts once.
    ScriptedRun script(folder, joined({steps_to_title(),
                                       {{"title_released", title_page, "A"},
                                        {"mode", mode_page, ""},
                                        {"mode_released", mode_page, "B"},
                                        {"title_again", title_page, ""},
                                        {"title_again_released", title_page, ""}}}));
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 9u) << "the last shot: " << script.last_differences() << "\n" << result.describe();

    // The pictures kept at each step, checked again with what each one shows.
    for (const char* page : {"title", "title_released", "title_again"}) {
        const Shot shot(script.kept(page));
        EXPECT_EQ(title_page(shot), "") << page;
    }
    for (const char* page : {"mode", "mode_released"}) {
        const Shot shot(script.kept(page));
        EXPECT_EQ(mode_page(shot), "") << page;
    }
    EXPECT_EQ(new_save_page(Shot(script.kept("new_save"))), "");
    for (const char* page : {"pak_menu", "pak_menu_released"}) {
        EXPECT_EQ(pak_menu_page(Shot(script.kept(page))), "") << page;
    }
    // Each page's texts drawn with the font's own glyphs where its data puts them, and
    // nothing of the page before.
    EXPECT_EQ(walkthrough_pages::pages_to_title_differences([&](const char* step) { return script.kept(step); }), "");

    const json trace = read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    EXPECT_EQ(boot_e2e::events_named(trace, "pad_step").size(), 9u);
    const std::vector<json> returned = boot_e2e::events_named(trace, "program_returned");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["status"], 0);
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace selection_pages_e2e_test
