// The audio output against real SDL devices: the disk driver writes what the
// device plays to a file, which is compared with the raw capture and measured
// with sox. The output's state is process-wide and its switches are read once,
// so each run happens in a child process; the parent owns the folder.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "qev/audio/audio_output.h"
#include "child_process.h"
#include "missing_tool.h"
#include "sox_stat.h"
#include "temp_folder.h"

namespace audio_output_test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t rate = 48000;
constexpr size_t frames_per_buffer = rate / 60;
constexpr int buffers_per_part = 30; // half a second each

// Host order of emulated RAM: each word holds the console's left sample in its
// high half, so a delivered pair reads right, left.
std::vector<int16_t> delivered_sine(size_t first_frame, size_t frames) {
    std::vector<int16_t> samples;
    for (size_t i = first_frame; i < first_frame + frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const auto left = static_cast<int16_t>(std::lround(16384.0 * std::sin(2 * M_PI * 1000.0 * t)));
        const auto right = static_cast<int16_t>(std::lround(8192.0 * std::sin(2 * M_PI * 250.0 * t)));
        samples.push_back(right);
        samples.push_back(left);
    }
    return samples;
}

std::vector<int16_t> read_samples(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

void write_samples(const fs::path& path, const std::vector<int16_t>& samples) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

/// The stereo frames of a sample run that are not silent on both channels.
std::vector<int16_t> sounding_frames(const std::vector<int16_t>& samples) {
    std::vector<int16_t> sounding;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] != 0 || samples[i + 1] != 0) {
            sounding.push_back(samples[i]);
            sounding.push_back(samples[i + 1]);
        }
    }
    return sounding;
}

// The disk driver announces itself on stderr; only the port's own lines are checked.
void quiet_sdl_log() {
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

// Waits (generously) until the device has played everything queued, then closes
// it so that the disk driver's file is complete.
bool drain_and_close() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (qev::get_frames_remaining() != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Quit();
    return true;
}

// The disk run: the first half second at full volume, the second at half.
void play_sine_to_disk(const fs::path& folder) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
    setenv("QEV_AUDIO_CAPTURE", (folder / "capture.raw").c_str(), 1);
    unsetenv("QEV_AUDIO_XFORM");
    unsetenv("QEV_NO_AUDIO");
    quiet_sdl_log();
    qev::set_frequency(rate);
    if (qev::get_frames_remaining() != 0) {
        std::exit(3);
    }
    size_t frame = 0;
    uint32_t most_queued = 0;
    for (int part = 0; part < 2; ++part) {
        qev::set_main_volume(part == 0 ? 100 : 50);
        for (int buffer = 0; buffer < buffers_per_part; ++buffer) {
            const std::vector<int16_t> samples = delivered_sine(frame, frames_per_buffer);
            qev::queue_samples(samples.data(), samples.size());
            frame += frames_per_buffer;
            most_queued = std::max(most_queued, qev::get_frames_remaining());
        }
    }
    // Nearly all of the second is queued before the device has played much of it.
    if (most_queued < rate / 2) {
        std::exit(4);
    }
    std::exit(drain_and_close() ? 0 : 5);
}

class AudioOutput : public testing::Test {
protected:
    test::TempFolder temp_{"qev-audio-"};
    fs::path folder_ = temp_.path();
};

std::string run_sox_stat(const fs::path& raw, int channel) {
    const std::string command = "sox -t raw -r " + std::to_string(rate) + " -e signed -b 16 -c 2 '" + raw.string() +
                                "' -n remix " + std::to_string(channel) + " stat";
    return test::command_output(command);
}

TEST_F(AudioOutput, DevicePlaysTheCaptureSwappedAndScaledAndSoxHearsTheSine) {
    if (!test::sox_installed()) {
        SKIP_OR_FAIL_WITHOUT("sox is not installed (tools/install-deps.sh)");
    }
    EXPECT_TRUE(test::exited_with(test::run_in_child([&] { play_sine_to_disk(folder_); }), 0,
                                  "^\\[VantorTrelic\\] audio capture -> " + (folder_ / "capture.raw").string() +
                                      " \\(48000 Hz stereo s16, cap 16 MB\\)\n"
                                      "\\[VantorTrelic\\] main volume: 50%\n$"));

    // The capture holds exactly what was delivered.
    const std::vector<int16_t> capture = read_samples(folder_ / "capture.raw");
    const size_t part_samples = frames_per_buffer * buffers_per_part * 2;
    ASSERT_EQ(capture.size(), 2 * part_samples);
    EXPECT_EQ(capture, delivered_sine(0, 2 * part_samples / 2));

    // What the device played: each pair swapped back, the second half at 50 %.
    std::vector<int16_t> expected(capture.size());
    for (size_t i = 0; i < capture.size(); i += 2) {
        const int32_t volume = i < part_samples ? 100 : 50;
        expected[i] = static_cast<int16_t>(capture[i + 1] * volume / 100);
        expected[i + 1] = static_cast<int16_t>(capture[i] * volume / 100);
    }
    // The device plays silence whenever its queue runs dry: before and after the
    // data, and in the middle when a loaded machine stalls the feeding thread. Only
    // the sounding frames, in order, are the device's to keep.
    const std::vector<int16_t> played = sounding_frames(read_samples(folder_ / "device.raw"));
    const size_t loud_samples =
        sounding_frames(std::vector<int16_t>(expected.begin(), expected.begin() + static_cast<ptrdiff_t>(part_samples)))
            .size();
    ASSERT_TRUE(played == sounding_frames(expected)) << "the device did not play the converted capture ("
                                                     << played.size() << " sounding samples)";
    const auto start = played.begin();

    // sox measures the full-volume half: left 1 kHz at half scale, right 250 Hz at a quarter.
    const std::vector<int16_t> loud(start, start + static_cast<ptrdiff_t>(loud_samples));
    write_samples(folder_ / "loud.raw", loud);
    const std::string left = run_sox_stat(folder_ / "loud.raw", 1);
    EXPECT_NEAR(test::sox_stat_value(left, "Rough\\s+frequency"), 1000, 20) << left;
    EXPECT_NEAR(test::sox_stat_value(left, "Maximum amplitude"), 0.5, 0.002) << left;
    EXPECT_NEAR(test::sox_stat_value(left, "RMS\\s+amplitude"), 0.5 / std::sqrt(2.0), 0.002) << left;
    const std::string right = run_sox_stat(folder_ / "loud.raw", 2);
    EXPECT_NEAR(test::sox_stat_value(right, "Rough\\s+frequency"), 250, 10) << right;
    EXPECT_NEAR(test::sox_stat_value(right, "Maximum amplitude"), 0.25, 0.002) << right;
    const std::vector<int16_t> quiet(start + static_cast<ptrdiff_t>(loud_samples), played.end());
    write_samples(folder_ / "quiet.raw", quiet);
    const std::string quiet_left = run_sox_stat(folder_ / "quiet.raw", 1);
    EXPECT_NEAR(test::sox_stat_value(quiet_left, "Maximum amplitude"), 0.25, 0.002) << quiet_left;
    EXPECT_NEAR(test::sox_stat_value(quiet_left, "Rough\\s+frequency"), 1000, 20) << quiet_left;
}

TEST_F(AudioOutput, WithoutADeviceNothingIsQueuedButTheCaptureStopsAtItsCap) {
    struct Case {
        const char* description;
        const char* no_audio;
        const char* driver;
        std::string messages;
    };
    const std::string announce = "\\[VantorTrelic\\] audio capture -> " + (folder_ / "capture.raw").string() +
                                 " \\(32000 Hz stereo s16, cap 1 MB\\)\n";
    const Case cases[] = {
        {"QEV_NO_AUDIO", "1", "disk", "^" + announce + "$"},
        {"no audio driver", nullptr, "no-such-driver",
         "^" + announce + "\\[VantorTrelic\\] SDL_InitSubSystem\\(AUDIO\\) failed: .+\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        fs::remove(folder_ / "capture.raw");
        const test::ChildResult result = test::run_in_child([&] {
            if (c.no_audio != nullptr) {
                setenv("QEV_NO_AUDIO", c.no_audio, 1);
            } else {
                unsetenv("QEV_NO_AUDIO");
            }
            setenv("SDL_AUDIODRIVER", c.driver, 1);
            setenv("SDL_DISKAUDIOFILE", (folder_ / "device.raw").c_str(), 1);
            setenv("QEV_AUDIO_CAPTURE", (folder_ / "capture.raw").c_str(), 1);
            setenv("QEV_AUDIO_CAPTURE_MB", "1", 1);
            quiet_sdl_log();
            qev::set_frequency(0); // ignored: opens nothing, announces nothing
            qev::set_frequency(32000);
            qev::set_frequency(32000);
            const std::vector<int16_t> buffer(2048, 0x1234); // 4096 bytes
            for (int i = 0; i < 300; ++i) {
                qev::queue_samples(buffer.data(), buffer.size());
            }
            qev::queue_samples(nullptr, 8);
            qev::queue_samples(buffer.data(), 0);
            std::exit(qev::get_frames_remaining() == 0 ? 0 : 2);
        });
        EXPECT_TRUE(test::exited_with(result, 0, c.messages));
        // 256 buffers of 4096 bytes reach the 1 MiB cap exactly.
        ASSERT_TRUE(fs::exists(folder_ / "capture.raw"));
        EXPECT_EQ(fs::file_size(folder_ / "capture.raw"), 1u << 20);
        EXPECT_FALSE(fs::exists(folder_ / "device.raw"));
    }
}

TEST_F(AudioOutput, ARateChangeReopensTheDeviceAndDropsWhatWasQueued) {
    const test::ChildResult result = test::run_in_child([&] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder_ / "device.raw").c_str(), 1);
        unsetenv("QEV_AUDIO_CAPTURE");
        unsetenv("QEV_NO_AUDIO");
        quiet_sdl_log();
        qev::set_frequency(48000);
        const std::vector<int16_t> second(2 * 48000, 100);
        qev::queue_samples(second.data(), second.size());
        const bool queued = qev::get_frames_remaining() > 24000;
        qev::set_frequency(48000); // the same rate keeps the queue
        const bool kept = qev::get_frames_remaining() > 24000;
        qev::set_frequency(32000);
        const bool dropped = qev::get_frames_remaining() == 0;
        qev::queue_samples(second.data(), second.size());
        const bool requeued = qev::get_frames_remaining() > 16000;
        std::exit(queued && kept && dropped && requeued ? 0 : 2);
    });
    EXPECT_TRUE(test::exited_with(result, 0, "^$"));
}

// A capture path that cannot be opened is said to be so, never announced as a
// capture; the output goes on without it. Each path fails for the superuser too.
TEST_F(AudioOutput, ACaptureFileThatCannotBeOpenedIsReportedNotAnnounced) {
    const struct {
        const char* description;
        fs::path path;
        const char* reason;
    } cases[] = {
        {"a folder", folder_, "Is a directory"},
        {"in a missing folder", folder_ / "missing" / "capture.raw", "No such file or directory"},
        {"under a file", folder_ / "a_file" / "capture.raw", "Not a directory"},
    };
    std::ofstream(folder_ / "a_file") << "x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const test::ChildResult result = test::run_in_child(
            [&] {
                qev::set_frequency(32000);
                const std::vector<int16_t> buffer(2048, 0x1234);
                qev::queue_samples(buffer.data(), buffer.size());
            },
            test::ChildOptions().set("QEV_NO_AUDIO", "1").set("QEV_AUDIO_CAPTURE", c.path.string()));
        EXPECT_TRUE(test::exited_with(
            result, 0, "^\\[VantorTrelic\\] audio capture: cannot open " + c.path.string() + " \\(" + c.reason + "\\)\n$"));
    }
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// A device that goes away mid-run: the disk driver's file meets the size limit and
// SDL disconnects the device on the short write, as it does for an unplugged one. The
// loss is said, the game's calls go on without a device, and once the file can grow
// again the device is opened again and said to be back.
TEST_F(AudioOutput, ADeviceLostMidRunIsSaidAndOpenedAgainOnceItCanBe) {
    const test::ChildResult result = test::run_in_child([&] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder_ / "device.raw").c_str(), 1);
        unsetenv("QEV_AUDIO_CAPTURE");
        unsetenv("QEV_NO_AUDIO");
        quiet_sdl_log();
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the child
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit limited = unlimited;
        limited.rlim_cur = 64 * 1024; // a third of a second of sound
        setrlimit(RLIMIT_FSIZE, &limited);
        qev::set_frequency(rate);
        if (!qev::audio_device_playing()) {
            std::exit(2);
        }
        // The game's audio thread: tops the queue up to a tenth of a second.
        const std::vector<int16_t> buffer(2 * frames_per_buffer, 1000);
        const auto feed_until = [&](bool playing) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (qev::audio_device_playing() != playing) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return false;
                }
                if (qev::get_frames_remaining() < rate / 10) {
                    qev::queue_samples(buffer.data(), buffer.size());
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            return true;
        };
        if (!feed_until(false)) {
            std::exit(3);
        }
        if (qev::get_frames_remaining() != 0) {
            std::exit(4);
        }
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::exit(feed_until(true) ? 0 : 5);
    });
    EXPECT_TRUE(test::exited_with(result, 0,
                                  "^\\[VantorTrelic\\] the audio device was lost; the game goes on without sound "
                                  "and the device is tried again\n"
                                  "\\[VantorTrelic\\] the audio device is back \\(48000 Hz\\)\n$"));
}

} // namespace
} // namespace audio_output_test
