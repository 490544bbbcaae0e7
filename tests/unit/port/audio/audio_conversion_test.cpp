// The audio output's pure pieces: switch parsing, the sample order fix-up,
// volume and silence, the volume setting and the debug statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "qev/audio/audio_output.h"
#include "qev/audio/audio_statistics.h"
#include "qev/audio/audio_switches.h"
#include "qev/audio/sample_conversion.h"

namespace audio_conversion_test {
namespace {

// The output starts as 0x5555 throughout, so a sample that the conversion fails to write shows up
// in the comparison instead of passing as silence.
std::vector<int16_t> converted(const std::vector<int16_t>& delivered, int mode) {
    std::vector<int16_t> out(delivered.size(), 0x5555);
    qev::convert_samples(delivered, out, qev::transform_for_mode(mode));
    return out;
}

TEST(AudioSwitches, TransformModeAndCaptureCapParse) {
    struct ModeCase {
        const char* value;
        int mode;
    };
    // Unset and unusable differ: no value gives mode 2, while text, an empty string, an
    // overflowing number or one outside 0 to 3 gives mode 0.
    const ModeCase modes[] = {{nullptr, 2}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3},     {"4", 0},
                              {"-1", 0},    {"", 0},  {"x", 0}, {"99999999999999999999", 0}};
    for (const ModeCase& c : modes) {
        EXPECT_EQ(qev::parse_transform_mode(c.value), c.mode) << (c.value ? c.value : "(unset)");
    }
    struct CapCase {
        const char* value;
        uint32_t mb;
    };
    // Here unset and unusable values share the default of 16. A number above 2048 is not clamped
    // to the limit: 4096 gives 16, not 2048.
    const CapCase caps[] = {{nullptr, 16}, {"1", 1},  {"2048", 2048}, {"0", 16},  {"4096", 16},
                            {"text", 16},  {"", 16},  {"-3", 16},     {"64", 64}, {"99999999999999999999", 16}};
    for (const CapCase& c : caps) {
        EXPECT_EQ(qev::parse_capture_cap_mb(c.value), c.mb) << (c.value ? c.value : "(unset)");
    }
}

TEST(AudioConversion, ByteAndChannelSwapByMode) {
    const std::vector<int16_t> delivered = {0x0102, static_cast<int16_t>(0x8304), 0x0506};
    struct Case {
        int mode;
        std::vector<int16_t> queued;
    };
    // Mode 1 swaps the bytes of each sample, mode 2 the samples of each pair, mode 3 both. 0x8304
    // has its top bit set, so a byte swap that carried the sign along would not give 0x0483. Mode
    // 7 is out of range and changes nothing, although its low bits match mode 3.
    const Case cases[] = {
        {0, {0x0102, static_cast<int16_t>(0x8304), 0x0506}},
        {1, {0x0201, 0x0483, 0x0605}},
        // a, b, c goes out as b, a, c: the odd last sample stays where it is.
        {2, {static_cast<int16_t>(0x8304), 0x0102, 0x0506}},
        {3, {0x0483, 0x0201, 0x0605}},
        {7, {0x0102, static_cast<int16_t>(0x8304), 0x0506}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converted(delivered, c.mode), c.queued) << "mode " << c.mode;
    }
}

TEST(AudioConversion, VolumeTruncatesTowardZeroAndSilenceKeepsTheLength) {
    struct Case {
        uint32_t volume;
        bool silenced;
        std::vector<int16_t> in;
        std::vector<int16_t> out;
    };
    // At 50 %, -3 becomes -1.5 and then -1, where rounding down would give -2. At 99 %, -32768
    // becomes -32440.32 and then -32440; the product before the division is far beyond 16 bits, so
    // it needs a wider type.
    const Case cases[] = {
        {50, false, {-3, 3, 32767, -32768, 1, -1}, {-1, 1, 16383, -16384, 0, 0}},
        {100, false, {-32768, 32767, 7}, {-32768, 32767, 7}},
        {1, false, {-32768, 32767, 99, -199}, {-327, 327, 0, -1}},
        {99, false, {-32768, 32767}, {-32440, 32439}},
        {100, true, {5, -5, 32767}, {0, 0, 0}},
        {0, true, {5, -5}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The volume is applied in place, so each case works on a copy of its constant input.
        std::vector<int16_t> samples = c.in;
        qev::apply_volume(samples, c.volume, c.silenced);
        EXPECT_EQ(samples, c.out) << "volume " << c.volume << (c.silenced ? " silenced" : "");
    }
}

TEST(AudioConversion, SilencedOnlyWhenMutedInTheBackgroundOrAtZeroVolume) {
    struct Case {
        bool mute_in_background;
        bool focused;
        uint32_t volume;
        bool silenced;
    };
    // Muting takes both the setting and a lost focus, whatever the volume; zero volume silences by
    // itself, even with focus.
    const Case cases[] = {
        {true, true, 100, false},  {true, false, 100, true},  {false, false, 100, false},
        {false, true, 100, false}, {false, true, 0, true},    {true, true, 0, true},
        {true, false, 50, true},   {false, false, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qev::output_silenced(c.mute_in_background, c.focused, c.volume), c.silenced)
            << c.mute_in_background << c.focused << " " << c.volume;
    }
}

TEST(AudioVolume, PercentIsClampedAndRoundedHalvesAwayFromZero) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double percent;
        uint32_t kept;
    };
    // Values that are not finite all give 100, negative infinity included, so they must be caught
    // before the clamp, which takes -5 to 0 and 1e9 to 100. Rounding goes to the nearest whole
    // percent: 49.49 stays 49, 49.5 becomes 50.
    const Case cases[] = {{std::nan(""), 100}, {infinity, 100}, {-infinity, 100}, {-5, 0},   {99.5, 100},
                          {0.4, 0},            {0.5, 1},        {49.5, 50},       {49.49, 49}, {1e9, 100},
                          {-0.4, 0},           {73, 73}};
    for (const Case& c : cases) {
        EXPECT_EQ(qev::volume_percent_from(c.percent), c.kept) << c.percent;
    }
}

TEST(AudioVolume, OnlyChangesAreLoggedAndZeroWarnsOfSilence) {
    qev::set_main_volume(100); // whatever came before, start from full volume
    const std::string silent = " -- the game will be silent until the Sound tab's Main Volume is raised";
    struct Step {
        double percent;
        std::string line;
    };
    // The order matters, as each step is compared with the percent kept by the one before. 50.2
    // rounds to the 50 already set and -5 clamps to the 0 already set, so both are quiet; NaN then
    // goes back to 100, which infinity and 99.5 leave unchanged.
    const Step steps[] = {
        {50, "[VantorTrelic] main volume: 50%\n"},
        {50.2, ""},
        {0.4, "[VantorTrelic] main volume: 0%" + silent + "\n"},
        {-5, ""},
        {std::nan(""), "[VantorTrelic] main volume: 100%\n"},
        {std::numeric_limits<double>::infinity(), ""},
        {99.5, ""},
    };
    for (const Step& step : steps) {
        testing::internal::CaptureStderr();
        qev::set_main_volume(step.percent);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), step.line) << step.percent;
    }
}

TEST(AudioVolume, NoMuteForFocusWhileTheWindowHasFocus) {
    // Without a window the port counts the window as focused.
    qev::set_mute_in_background(true);
    EXPECT_FALSE(qev::muted_for_focus());
    qev::set_mute_in_background(false);
    EXPECT_FALSE(qev::muted_for_focus());
    // The setting outlives this test within the process, so it is left on.
    qev::set_mute_in_background(true);
}

TEST(AudioConversion, LevelCountsMagnitudesIn32Bits) {
    // The magnitude of -32768 is 32768, which a 16-bit sample cannot hold. Clipping counts from
    // 32760 in either direction: -32768, 32760 and 32767 count, -32759 does not.
    const std::vector<int16_t> samples = {0, -32768, 32760, -32759, 32767, 100};
    const qev::BufferLevel level = qev::measure_level(samples);
    EXPECT_EQ(level.peak, 32768);
    EXPECT_EQ(level.clipped, 3);
    // An empty buffer has a peak of 0.
    EXPECT_EQ(qev::measure_level(std::vector<int16_t>{}).peak, 0);
}

// Reads the whole file from its start through the stream that wrote it; C requires the flush or a
// reposition between writing and reading. Earlier text would come back on a second call, so each
// stage of the test below writes to a file of its own.
std::string read_all(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        text += buffer;
    }
    return text;
}

TEST(AudioStatistics, ShortQueuesAndLateCallsAreReportedAndEverySixtiethSummarised) {
    qev::AudioStatistics statistics;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The clock counts nanoseconds. Queue sizes are given in bytes, four to a stereo frame, so 400
    // is reported as 100 frames.
    constexpr int64_t ms = 1'000'000;
    int64_t now = 5'000 * ms;

    statistics.on_queue_query(400, now, out); // 100 frames: low; the first call has no delta
    statistics.on_queue_query(0, now += 10 * ms, out); // empty: not low
    statistics.on_queue_query(600, now += 10 * ms, out); // 150 frames: not low
    statistics.on_queue_query(3, now += 10 * ms, out); // under one frame: not low
    statistics.on_queue_query(8000, now += 60 * ms, out); // late
    EXPECT_EQ(read_all(out), "[VantorTrelic] audio LOW: queued=100 frameDelta=0.0ms\n"
                             "[VantorTrelic] audio LOW: queued=2000 frameDelta=60.0ms\n");

    // Levels added between summaries combine: the peak is the larger, 1200, and the clipped counts
    // add up, 2 + 1 = 3.
    statistics.add_level({1200, 2});
    statistics.add_level({900, 1});
    std::FILE* summary = std::tmpfile();
    // Five queries came before, so the last of these 55 is the sixtieth and prints the summary.
    // Its min of 0 and max of 2000 come from those earlier queries, and the min of 0 brings the
    // underrun mark. Steps of 16 ms with 1000 frames queued are neither late nor low, so no other
    // line appears.
    for (int call = 6; call <= 60; ++call) {
        statistics.on_queue_query(4000, now += 16 * ms, summary);
    }
    EXPECT_EQ(read_all(summary),
              "[VantorTrelic] audio: queued now=1000 min=0 max=2000 | peak=1200 clipped=3  <<< UNDERRUN\n");

    // The next summary starts afresh: no underrun, peak and clipped reset.
    std::FILE* next = std::tmpfile();
    // One dip to 2400 bytes, 600 frames, sets the new min without counting as low or as an
    // underrun. The max falls from 2000 to 1000, which shows that the queue range is reset along
    // with the levels.
    for (int call = 1; call <= 60; ++call) {
        statistics.on_queue_query(call == 30 ? 2400 : 4000, now += 16 * ms, next);
    }
    EXPECT_EQ(read_all(next), "[VantorTrelic] audio: queued now=1000 min=600 max=1000 | peak=0 clipped=0\n");
    std::fclose(out);
    std::fclose(summary);
    std::fclose(next);
}

} // namespace
} // namespace audio_conversion_test
