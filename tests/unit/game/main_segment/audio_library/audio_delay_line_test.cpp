// The delay-line transfers (split at the end of the line), the low-pass step and the
// chorus oscillator.
#include <gtest/gtest.h>

#include <vector>

#include "audio_command_list.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "emulated_ram.h"

namespace audio_delay_line_test {
namespace {

namespace al = game::audio_library;
using test::AudioCommand;

// The effect record, its delay line, the command list and the buffer offset are plain numbers that
// the transfers only copy into commands, so any spot that differs from the others makes the
// expected words easy to tell apart.
constexpr uint32_t fx = 0x80210000u;
constexpr uint32_t base = 0x80220000u;
constexpr int32_t length = 1000;
// One past the last sample, as a byte address: samples are two bytes wide, so 1000 samples give
// base + 2000. Positions in these tests are byte addresses, while counts are in samples.
constexpr uint32_t end = base + 2 * length;
constexpr uint32_t list = 0x80300000u;
constexpr uint32_t buff = 0x140;

class DelayLine : public ::testing::Test {
protected:
    void SetUp() override {
        test::RecordWriter(ram, fx).u32(al::fx_record::base, base).u32(al::fx_record::length, length);
    }
    // Runs one transfer builder. The builder returns the address after the last command it wrote,
    // and that bounds the read, so an extra or a lacking command fails the comparison.
    std::vector<AudioCommand> transfer(trelic_func_t* builder, uint32_t position, int32_t count) {
        const uint32_t next = test::v0(test::call(ram.rdram(), builder, {fx, position, buff, uint32_t(count), list}));
        return test::read_commands(ram, list, next);
    }
    test::EmulatedRam ram;
};

// The position lies 100 samples before the end, so 160 samples split into 100 (200 bytes) and 60
// (120 bytes). The second part continues in the buffer at buff + 200 and goes to the start of the
// line. The closing command puts the byte count back to 320, because later commands would
// otherwise work with the 120 left by the second part.
TEST_F(DelayLine, SaveThatPassesTheEndSplitsAndRestoresTheCount) {
    const uint32_t position = end - 2 * 100;
    EXPECT_EQ(transfer(_saveBuffer, position, 160),
              (std::vector<AudioCommand>{{0x08000000u, (buff << 16) | 200u},
                                         {0x06000000u, position & 0x1FFFFFFFu},
                                         {0x08000000u, ((buff + 200u) << 16) | 120u},
                                         {0x06000000u, base & 0x1FFFFFFFu},
                                         {0x08000000u, 320u}}));
}

// The span's last byte touches the end without passing it, so the split must test for "past" and
// not for "reached"; otherwise a second transfer of zero bytes would follow.
TEST_F(DelayLine, SpanEndingExactlyAtTheEndDoesNotWrap) {
    const uint32_t position = end - 2 * 160;
    EXPECT_EQ(transfer(_saveBuffer, position, 160),
              (std::vector<AudioCommand>{{0x08000000u, (buff << 16) | 320u}, {0x06000000u, position & 0x1FFFFFFFu}}));
    // Unlike the save, an unsplit load still closes with a plain count command. It also carries
    // the buffer offset in the low half of the first word, where the save has it in the high half
    // of the second.
    EXPECT_EQ(transfer(_loadBuffer, position, 160),
              (std::vector<AudioCommand>{{0x08000000u | buff, 320u},
                                         {0x04000000u, position & 0x1FFFFFFFu},
                                         {0x08000000u, 320u}}));
}

TEST_F(DelayLine, LoadInFrontOfTheLineMovesOneLengthForwardThenWraps) {
    // 40 samples in front of the base: 40 samples before the end, then 120 from the base.
    EXPECT_EQ(transfer(_loadBuffer, base - 80, 160),
              (std::vector<AudioCommand>{{0x08000000u | buff, 80u},
                                         {0x04000000u, (end - 80) & 0x1FFFFFFFu},
                                         {0x08000000u | (buff + 80u), 240u},
                                         {0x04000000u, base & 0x1FFFFFFFu},
                                         {0x08000000u, 320u}}));
}

TEST_F(DelayLine, PositionPastTheEndMovesOneLengthBackThenWraps) {
    // A tap ahead of the write position: 40 samples past the end is 40 samples past the
    // base, and a span reaching the end again wraps with counts that stay positive.
    EXPECT_EQ(transfer(_loadBuffer, end + 80, 160),
              (std::vector<AudioCommand>{{0x08000000u | buff, 320u},
                                         {0x04000000u, (base + 80) & 0x1FFFFFFFu},
                                         {0x08000000u, 320u}}));
    // Moving back one length gives end - 200, which then splits as 200 + 120 bytes. Without that
    // move, end minus position would be -1800 and the first part would get a negative byte count.
    EXPECT_EQ(transfer(_saveBuffer, end + 2 * length - 2 * 100, 160),
              (std::vector<AudioCommand>{{0x08000000u, (buff << 16) | 200u},
                                         {0x06000000u, (end - 200) & 0x1FFFFFFFu},
                                         {0x08000000u, ((buff + 200u) << 16) | 120u},
                                         {0x06000000u, base & 0x1FFFFFFFu},
                                         {0x08000000u, 320u}}));
}

// The low byte of the flag word lands in bits 16 to 23 of the pole filter command: 0x1A5 gives
// 0x0EA51234. Bit 8 has to be masked off, since it would turn the leading 0x0E into 0x0F.
TEST(DelayLineLowPass, FirstUseFlagGoesIntoTheFirstPoleFilterOnly) {
    test::EmulatedRam ram;
    constexpr uint32_t lp = 0x80230000u;
    constexpr uint32_t state = 0x80230100u;
    test::RecordWriter(ram, lp)
        .u16(al::low_pass_record::fgain, 0x1234)
        .u32(al::low_pass_record::fstate, state)
        .u32(al::low_pass_record::first, 0x1A5);
    const uint32_t after_first = test::v0(test::call(ram.rdram(), _filterBuffer, {lp, 0x140, 160, list}));
    // The second call appends at the address the first one returned, so one read covers both. Its
    // filter command has 00 in the flag byte because the first call cleared the flag in RAM.
    const uint32_t after_second = test::v0(test::call(ram.rdram(), _filterBuffer, {lp, 0x140, 160, after_first}));
    EXPECT_EQ(test::read_commands(ram, list, after_second),
              (std::vector<AudioCommand>{{0x08000140u, 0x01400140u},
                                         {0x0B000020u, (lp + 8) & 0x1FFFFFFFu},
                                         {0x0EA51234u, state & 0x1FFFFFFFu},
                                         {0x08000140u, 0x01400140u},
                                         {0x0B000020u, (lp + 8) & 0x1FFFFFFFu},
                                         {0x0E001234u, state & 0x1FFFFFFFu}}));
    EXPECT_EQ(ram.read_u32(lp + al::low_pass_record::first), 0u);
}

TEST(DelayLineModulation, SawtoothWrapsAboveTwoAndFoldsToATriangle) {
    test::EmulatedRam ram;
    constexpr uint32_t delay = 0x80240000u;
    test::RecordWriter(ram, delay)
        .f32(al::delay_record::rsval, 1.9f)
        .f32(al::delay_record::rsinc, 0.001f)
        .f32(al::delay_record::rsgain, -3.5f);
    // The phase advances by 160 x 0.001 to 2.06, and being above 2 it drops by 4 to -1.94. The
    // result is gain x (|phase| - 1), here -3.5 x 0.94 = -3.29.
    const trelic_context ctx = test::call(ram.rdram(), _doModFunc, {delay, 160});
    EXPECT_NEAR(ram.read_f32(delay + al::delay_record::rsval), -1.94f, 1e-5f);
    EXPECT_NEAR(ctx.f0.fl, -3.5f * 0.94f, 1e-4f);

    // Below 2.0 the phase just advances; a negative phase folds like a positive one.
    test::RecordWriter(ram, delay).f32(al::delay_record::rsval, -0.5f).f32(al::delay_record::rsinc, 0.0f);
    // With a zero rate the phase stays at -0.5, and |-0.5| - 1 = -0.5 times the gain gives 1.75.
    EXPECT_FLOAT_EQ(test::call(ram.rdram(), _doModFunc, {delay, 160}).f0.fl, -3.5f * -0.5f);
    EXPECT_FLOAT_EQ(ram.read_f32(delay + al::delay_record::rsval), -0.5f);
}

} // namespace
} // namespace audio_delay_line_test
