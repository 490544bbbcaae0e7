// The controls page's save after an edit: controls.json in the configuration folder
// follows a change the input library made, and the status text says how it went.
#include "trelicui/controls_file_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelicinput/input_profiles.h"

namespace controls_file_save_test {
namespace {

using trelicinput::InputDevice;

class ControlsFileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_folder_ = trelic::get_config_path();
        trelic::register_config_path(folder_.path());
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelicinput::create_single_player_profiles();
        trelicinput::add_profile("custom_keyboard_1", "Saved", InputDevice::Keyboard, true);
    }
    void TearDown() override {
        trelicinput::profile_table() = trelicinput::ProfileTable{};
        trelic::register_config_path(previous_folder_);
    }

    std::filesystem::path controls_path() const { return folder_.path() / "controls.json"; }
    std::string controls_text() const {
        std::ifstream in(controls_path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    test::TempFolder folder_{"controls-save-"};
    std::filesystem::path previous_folder_;
};

TEST_F(ControlsFileSaveTest, AChangeIsWrittenAndTheGivenMessageBecomesTheStatus) {
    EXPECT_EQ(trelicui::save_controls_after_edit(true, "Template saved."), "Template saved.");
    EXPECT_NE(controls_text().find("\"custom_keyboard_1\""), std::string::npos);
}

TEST_F(ControlsFileSaveTest, ARefusedChangeWritesNothingAndAsksForAnotherName) {
    EXPECT_EQ(trelicui::save_controls_after_edit(false, "Template saved."),
              "No change: use a shorter, unique name for this device type.");
    EXPECT_FALSE(std::filesystem::exists(controls_path()));
}

TEST_F(ControlsFileSaveTest, AFailedWriteKeepsTheChangeInMemoryAndSaysSo) {
    ASSERT_EQ(trelicui::save_controls_after_edit(true, "First."), "First.");
    const std::string first = controls_text();
    trelicinput::add_profile("custom_keyboard_2", "Unsaved", InputDevice::Keyboard, true);
    // The temporary file's name taken by a folder: the write cannot start.
    std::filesystem::create_directory(controls_path().string() + ".temp");
    testing::internal::CaptureStderr();
    const std::string status = trelicui::save_controls_after_edit(true, "Template saved.");
    const std::string log = testing::internal::GetCapturedStderr();
    // The status says the change is kept; the log says why the file was not written.
    EXPECT_EQ(status, "Changed in memory, but saving failed. Check the configuration folder and try again.");
    EXPECT_EQ(log, "[VantorTrelic] Could not save controls.json: controls.json.temp is not a regular file; the "
                   "setting is not stored.\n");
    EXPECT_EQ(controls_text(), first);
    EXPECT_GE(trelicinput::find_profile("custom_keyboard_2"), 0);
}

} // namespace
} // namespace controls_file_save_test
