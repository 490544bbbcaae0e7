// The audio device taken away while the program plays the synthetic image's song: SDL's
// disk driver writes to /dev/full, whose first write fails, and SDL disconnects the
// device as it does an unplugged one. The loss is said once, the song plays on to its end
// through the game's audio path (the capture switch still records it), no device is said
// to be back while every reopened one is lost again at once, and the program ends in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "program_capture.h"
#include "temp_folder.h"

namespace audio_device_lost_e2e_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* lost_line =
    "[VantorTrelic] the audio device was lost; the game goes on without sound and the device is tried again\n";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

int16_t loudest_sample(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int16_t loudest = 0;
    for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
    }
    return loudest;
}

TEST(AudioDeviceLostEndToEnd, TheSongPlaysToItsEndWithTheDeviceGoneAndTheLossIsSaidOnce) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("audio-lost-e2e-");
    const fs::path folder = temp.path();
    const fs::path capture = folder / "music.raw";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.music = true;
    run.audio_driver = "disk";
    const test::ChildResult result = boot_e2e::run_program_in_child(
        run, test::ChildOptions().set("QEV_AUDIO_CAPTURE", capture.string()).set("SDL_DISKAUDIOFILE", "/dev/full"));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(occurrences(result.err, lost_line), 1u) << result.err;
    EXPECT_EQ(result.err.find("the audio device is back"), std::string::npos) << result.err;
    const fs::path trace = folder / boot_e2e::trace_file_name;
    const std::vector<json> finished = program_capture::trace_events(trace, "music_finished");
    ASSERT_EQ(finished.size(), 1u) << result.describe();
    EXPECT_EQ(finished[0]["player_state"], 0) << "the song came to its end and the player stopped";
    EXPECT_GT(loudest_sample(capture), 1000) << "the capture holds no music";
}

} // namespace
} // namespace audio_device_lost_e2e_test
