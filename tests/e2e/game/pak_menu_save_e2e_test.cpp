// The game's note made and loaded on the Controller Pak menu through the whole program: the
// synthetic image booted with the program's own modules under a private Xvfb, with the Vulkan
// validation layer on lavapipe and a scripted pad in port 0, whose Controller Pak is the
// program's own "mempak_p0.pak" in the settings folder. Two runs share the folder, so the
// second is a restart of the machine on the pak the first wrote. The first run: the new-save
// page leads to the pak menu, which finds no note on the fresh pak and offers SAVE; A on it
// makes the note, and once its message has run the intro sequence leads to the title page.
// The image file then holds the note, read back from the disk independently of the code that
// wrote it. The second run: the pak menu finds the note as it is entered and offers LOAD; A on
// it loads the note, and the page goes on to the title sequence as only a load that succeeded
// does (one that failed examines the pak again and shows the menu). No step waits a fixed time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "pak_save_stage.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/initialised_data.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace pak_menu_save_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

/// The game's note as the program names it: the main segment's maker and game codes, and the
/// name and extension the image's initialised data holds.
const pak_save_stage::NoteId game_note{0x3639, 0x4E4E5345, std::string(synthetic_rom::init_data::pak_note_name),
                                       std::string(synthetic_rom::init_data::pak_note_extension)};
/// The note holds the 1024-byte save image: four pages of the pak.
constexpr size_t note_pages = 4;

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// One run of the program in `folder` with its pad following `steps`, ended once the last
/// step's page shows; each run checks its own validation log. What the run left for the
/// script is cleared afterwards, the settings folder kept.
void run_program(const fs::path& folder, std::vector<Step> steps, const char* what) {
    SCOPED_TRACE(what);
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;
    const size_t step_count = steps.size();
    ScriptedRun script(folder, std::move(steps));
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(script.steps_done(), step_count) << "the last shot: " << script.last_differences() << "\n"
                                               << result.describe();
    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    EXPECT_EQ(boot_e2e::events_named(trace, "pad_step").size(), step_count);
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    clear_run_files(folder);
}

TEST(PakMenuThroughProgramEndToEnd, SaveOnTheFreshPakWritesTheGamesNoteAndTheNextRunFindsAndLoadsIt) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("pak-menu-save-e2e-");
    const fs::path folder = temp.path();
    const fs::path pak_file = folder / "VantorTrelic" / "mempak_p0.pak";

    run_program(folder, steps_to_title(pak_menu_page), "the first run: SAVE");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::vector<uint8_t> saved_image = read_file(pak_file);
    const std::optional<pak_save_stage::NoteOnDisk> saved = pak_save_stage::read_note(saved_image, game_note);
    ASSERT_TRUE(saved.has_value()) << "no note of the game in " << pak_file;
    EXPECT_EQ(saved->pages.size(), note_pages);
    ASSERT_EQ(saved->data.size(), pak_save_stage::note_bytes);
    EXPECT_TRUE(std::any_of(saved->data.begin(), saved->data.end(), [](uint8_t b) { return b != 0; }))
        << "the save image was written";

    run_program(folder, steps_to_title(pak_menu_page_with_note), "the second run: LOAD");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The load only reads: the note stands as the first run left it.
    const std::optional<pak_save_stage::NoteOnDisk> loaded = pak_save_stage::read_note(read_file(pak_file), game_note);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->number, saved->number);
    EXPECT_EQ(loaded->data, saved->data);
}

} // namespace
} // namespace pak_menu_save_e2e_test
