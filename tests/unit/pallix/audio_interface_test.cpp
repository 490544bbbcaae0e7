// The audio interface over the port's output callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "emulated_ram.h"
#include "pallix/audio.h"
#include "trelic/abi.h"

namespace audio_interface_test {
namespace {

// A fake output that records what the audio interface hands it.
struct FakeOutput {
    // The callbacks are plain function pointers without a context argument, so what they record
    // has to be static.
    static inline std::vector<uint32_t> frequencies;
    static inline const int16_t* last_samples = nullptr;
    static inline std::vector<size_t> queued_counts;
    static inline uint32_t frames_remaining = 0;

    static void queue_samples(const int16_t* samples, size_t count) {
        last_samples = samples;
        queued_counts.push_back(count);
    }
    static uint32_t get_frames_remaining() { return frames_remaining; }
    static void set_frequency(uint32_t rate) { frequencies.push_back(rate); }

    // Clears the records before registering, so a test sees only its own calls. frames_remaining
    // keeps its value; a test that depends on it sets it first.
    static void install() {
        frequencies.clear();
        queued_counts.clear();
        last_samples = nullptr;
        pallix::set_audio_callbacks({&queue_samples, &get_frames_remaining, &set_frequency});
    }
};

class AudioInterface : public ::testing::Test {
protected:
    void SetUp() override { FakeOutput::install(); }
    // The callbacks and the frequency outlive a test, so both are put back. Removing the callbacks
    // first keeps the frequency reset from reaching the fake.
    void TearDown() override {
        pallix::set_audio_callbacks({});
        pallix::set_audio_frequency(48000);
    }
    test::EmulatedRam ram;
};

TEST_F(AudioInterface, FrequencyGoesToTheOutput) {
    pallix::init_audio();
    pallix::set_audio_frequency(32000);
    // The leading 48000 comes from init_audio, which announces its starting rate to the output
    // before the test asks for another.
    EXPECT_EQ(FakeOutput::frequencies, (std::vector<uint32_t>{48000, 32000}));
}

TEST_F(AudioInterface, RemainingBytesSubtractTheMarginFlooredAtZero) {
    // The expected numbers below are worked out for a margin of 2.5 and hold for no other value.
    if (pallix::audio_buffer_frames() != 2.5f) {
        GTEST_SKIP() << "QEV_AUDIO_BUFFER is set in this environment";
    }
    struct Case {
        const char* name;
        uint32_t rate;
        std::optional<uint32_t> frames; // nullopt: no get_frames_remaining callback
        uint32_t expected;
    };
    // A frame of output is 4 bytes, so 2000 frames are 8000 bytes. The margin is the rate divided
    // by 60, rounded down, times 2 and times 2.5: 800 * 5 = 4000 at 48000 Hz, and 533 * 5 = 2665
    // at 32000 Hz. Without a callback the count starts from 100 bytes, so a rate of 60 leaves 100
    // - 5 = 95.
    const Case cases[] = {
        {"2000 frames at 48000", 48000, 2000, 4000},
        {"500 frames at 48000", 48000, 500, 0},
        {"exactly the margin", 48000, 1000, 0},
        {"32000 Hz margin from 533 bytes", 32000, 2000, 8000 - 2665},
        {"no callback: 100 bytes under a larger margin", 48000, std::nullopt, 0},
        {"no callback: 100 bytes under a small margin", 60, std::nullopt, 95},
    };
    for (const Case& c : cases) {
        // The middle callback stays null unless the case supplies a frame count, which is how the
        // fallback is reached.
        pallix::audio_callbacks_t callbacks{&FakeOutput::queue_samples, nullptr, &FakeOutput::set_frequency};
        if (c.frames) {
            callbacks.get_frames_remaining = &FakeOutput::get_frames_remaining;
            FakeOutput::frames_remaining = *c.frames;
        }
        pallix::set_audio_callbacks(callbacks);
        pallix::set_audio_frequency(c.rate);
        EXPECT_EQ(pallix::get_remaining_audio_bytes(), c.expected) << c.name;
    }
}

// Samples go out as they lie in emulated RAM: host-order words, so the two
// 16-bit samples of each word come exchanged against the console's order.
TEST_F(AudioInterface, QueuesTheBufferInPlaceAsHalfTheByteCount) {
    const uint32_t buffer = 0x80200000;
    const int16_t console_order[] = {100, -200, 300, -400};
    // Each sample is stored at its console address; the exchange within a word appears only when
    // host code reads the memory directly, as at the end of this test.
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u16(buffer + 2 * i, static_cast<uint16_t>(console_order[i]));
    }

    struct Case {
        uint32_t size;
        std::optional<size_t> queued;
    };
    // The count is the size divided by two, rounded down, so 7 bytes give 3 samples. A size of 1
    // or 0 gives none, and then the callback is not called at all.
    const Case cases[] = {{8, 4}, {7, 3}, {2, 1}, {1, std::nullopt}, {0, std::nullopt}};
    for (const Case& c : cases) {
        FakeOutput::queued_counts.clear();
        FakeOutput::last_samples = nullptr;
        pallix::queue_audio_buffer(ram.rdram(), buffer, c.size);
        if (!c.queued) {
            EXPECT_TRUE(FakeOutput::queued_counts.empty()) << "size " << c.size;
            continue;
        }
        ASSERT_EQ(FakeOutput::queued_counts, (std::vector<size_t>{*c.queued})) << "size " << c.size;
        // Equal pointers show that the output receives the emulated memory itself and not a copy.
        ASSERT_EQ(FakeOutput::last_samples, reinterpret_cast<const int16_t*>(trelic::guest_ptr32(ram.rdram(), buffer)));
    }
    const int16_t* samples = reinterpret_cast<const int16_t*>(trelic::guest_ptr32(ram.rdram(), buffer));
    EXPECT_EQ(samples[0], -200);
    EXPECT_EQ(samples[1], 100);
    EXPECT_EQ(samples[2], -400);
    EXPECT_EQ(samples[3], 300);

    pallix::set_audio_callbacks({});
    pallix::queue_audio_buffer(ram.rdram(), buffer, 8); // nothing registered: nothing happens
}

// QEV_AUDIO_BUFFER is read once per process, so each value is tried in a fresh
// child that sets it before the first use.
TEST(AudioBufferEnvironment, MarginComesFromTheVariableWhenInRange) {
    // The threadsafe style starts the test program afresh for the child, so a margin already read
    // by the parent is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value; // null: unset
        const char* expected;
    };
    // Values from 0 up to but not including 64 are taken; the rest fall back to 2.5. The output
    // reports 2000 frames at 48000 Hz, so 1.5 gives 8000 - 800 * 2 * 1.5 = 5600, while 63.9 makes
    // the margin larger than the 8000 bytes and the result stops at 0.
    const Case cases[] = {
        {nullptr, "margin=2.5 remaining=4000"},
        {"0", "margin=0 remaining=8000"},
        {"1.5", "margin=1.5 remaining=5600"},
        {"63.9", "margin=63.9 remaining=0"},
        {"64", "margin=2.5 remaining=4000"},
        {"-1", "margin=2.5 remaining=4000"},
        {"", "margin=2.5 remaining=4000"},
        {"fast", "margin=2.5 remaining=4000"},
    };
    for (const Case& c : cases) {
        // The child must exit with 0, and the expected text is searched for in what it wrote to
        // stderr.
        EXPECT_EXIT(
            {
                if (c.value != nullptr) {
                    setenv("QEV_AUDIO_BUFFER", c.value, 1);
                } else {
                    unsetenv("QEV_AUDIO_BUFFER");
                }
                pallix::set_audio_callbacks({nullptr, [] { return 2000u; }, nullptr});
                pallix::set_audio_frequency(48000);
                std::fprintf(stderr, "margin=%g remaining=%u\n", pallix::audio_buffer_frames(),
                             pallix::get_remaining_audio_bytes());
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), c.expected)
            << "QEV_AUDIO_BUFFER=" << (c.value ? c.value : "(unset)");
    }
}

} // namespace
} // namespace audio_interface_test
