// The effect's pull and its section output read: full command lists for a silent
// effect, a filtered section and a chorus read, and the write position's wrap.
#include <gtest/gtest.h>

#include <vector>

#include "audio_command_list.h"
#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_effect_pull_test {
namespace {

namespace al = game::audio_library;
using test::AudioCommand;

// The effect sits 0x20 bytes into the aux bus record, the same layout that alSynAllocFX produces.
constexpr uint32_t fx = 0x80210020u;
constexpr uint32_t aux = 0x80210000u;
constexpr uint32_t base = 0x80220000u;
constexpr int32_t length = 1000;
constexpr uint32_t delays = 0x80230000u;
constexpr uint32_t list = 0x80300000u;
constexpr uint32_t outp = 0x80240000u;
constexpr uint32_t source_pull = 0x80241000u;
constexpr uint32_t marker = 0xFF00AA55u;

uint32_t phys(uint32_t address) { return address & 0x1FFFFFFFu; }

// The aux bus stand-in: one marker command carrying the count it was asked for.
TRELIC_FUNC void marker_pull(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(0), aux);
    EXPECT_EQ(args.word(1), outp);
    game::kit::return_unsigned(ctx, al::write_command(rdram, args.word(4), marker, args.word(2)));
}

class EffectPull : public ::testing::Test {
protected:
    // Wires the aux bus as the effect's source and places the write position 400 samples into the
    // line. The section count is not set here; tests that need sections write it along with their
    // delay records.
    void SetUp() override {
        registered_.add(source_pull, marker_pull);
        test::RecordWriter(ram, aux).u32(al::filter::handler, source_pull);
        test::RecordWriter(ram, fx)
            .u32(al::filter::source, aux)
            .u32(al::fx_record::base, base)
            .u32(al::fx_record::input, base + 800)
            .u32(al::fx_record::length, length)
            .u32(al::fx_record::delay, delays);
    }
    // The fourth argument, 77, appears in no expected command, so a pull that let it leak into the
    // list would fail.
    std::vector<AudioCommand> pull(int32_t count) {
        const uint32_t next = test::v0(test::call(ram.rdram(), alFxPull, {fx, outp, uint32_t(count), 77, list}));
        return test::read_commands(ram, list, next);
    }
    // The commands before the first section and after the last one, for `count` samples at `input`.
    static std::vector<AudioCommand> opening(uint32_t input, uint32_t count) {
        // The two mixes fold the buses at 0x6C0 and 0x800 into one signal at 0x6C0. A mix adds
        // input x gain to its output, so 0xDA83, which is -0.293 as a signed fraction, leaves
        // 0.707 of the first bus, and 0x5A82 then adds 0.707 of the second. The sum is saved into
        // the line at the write position. Only after that is 0x800 cleared, since from here on it
        // collects the sections' output.
        return {{marker, count},
                {0x08000000u, 2 * count},
                {0x0C00DA83u, 0x06C006C0u},
                {0x0C005A82u, 0x080006C0u},
                {0x08000000u, (0x6C0u << 16) | (2 * count)},
                {0x06000000u, phys(input)},
                {0x02000800u, 2 * count}};
    }
    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

TEST_F(EffectPull, WithoutSectionsTheLineFillsAndTheOutputIsSilent) {
    std::vector<AudioCommand> expected = opening(base + 800, 160);
    // The collected output is moved from 0x800 to 0x6C0, 0x140 bytes for 160 samples. With no
    // section it is still the cleared buffer, so the move also replaces the dry sum with silence.
    expected.push_back({0x0A000800u, 0x06C00140u});
    EXPECT_EQ(pull(160), expected);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::input), base + 800 + 320);
}

// The first pull goes from base + 1680 to base + 2000, exactly the end, and the position is left
// there. The second reaches base + 2320, which is past the end, so one length of 2000 bytes comes
// off.
TEST_F(EffectPull, WritePositionWrapsOnlyWhenPastTheEnd) {
    ram.write_u32(fx + al::fx_record::input, base + (length - 160) * 2);
    pull(160);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::input), base + length * 2);
    pull(160);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::input), base + 320);
}

TEST_F(EffectPull, FilteredSectionMixesSavesAndFiltersInOrder) {
    constexpr uint32_t lp = 0x80232000u;
    test::RecordWriter(ram, fx).u8(al::fx_record::section_count, 1);
    test::RecordWriter(ram, delays)
        .u32(al::delay_record::input, 100)
        .u32(al::delay_record::output, 200)
        .u16(al::delay_record::ffcoef, 0x1111)
        .u16(al::delay_record::fbcoef, 0x2222)
        .u16(al::delay_record::gain, 0x3333)
        .u32(al::delay_record::lp, lp);
    test::RecordWriter(ram, lp).u16(al::low_pass_record::fgain, 0x0ABC).u32(al::low_pass_record::fstate, lp + 0x40);
    // Tap delays are in samples behind the write position: 100 samples are 200 bytes, so base +
    // 800 becomes base + 600, and 200 samples give base + 400.
    const uint32_t in_tap = base + 600;
    const uint32_t out_tap = base + 400;

    std::vector<AudioCommand> expected = opening(base + 800, 160);
    // The order carries the signal flow. Feed-forward changes the output buffer first, so the
    // feedback mixed into the input buffer already contains it. The filter runs after the feedback
    // is saved, so the line gets unfiltered feedback at the input tap but filtered samples at the
    // output tap, and the same filtered samples go into the effect output with the section's gain.
    const std::vector<AudioCommand> section = {
        {0x08000000u, 320}, {0x04000000u, phys(in_tap)}, {0x08000000u, 320},            // input tap -> 0x000
        {0x08000140u, 320}, {0x04000000u, phys(out_tap)}, {0x08000000u, 320},           // output tap -> 0x140
        {0x0C001111u, 0x00000140u},                                                     // feed-forward
        {0x0C002222u, 0x01400000u}, {0x08000000u, 320}, {0x06000000u, phys(in_tap)},    // feedback, saved
        {0x08000140u, 0x01400140u}, {0x0B000020u, phys(lp + 8)}, {0x0E000ABCu, phys(lp + 0x40)},
        {0x08000000u, 0x01400140u}, {0x06000000u, phys(out_tap)},                       // output saved
        {0x0C003333u, 0x01400800u},                                                     // into the effect output
        {0x0A000800u, 0x06C00140u}};
    expected.insert(expected.end(), section.begin(), section.end());
    EXPECT_EQ(pull(160), expected);
}

TEST_F(EffectPull, SectionReadingWhereTheLastOneWroteSwapsBuffersInsteadOfLoading) {
    // Section records lie 40 bytes apart. The coefficients and gains are left unset in both, so no
    // mix command is expected, and without feedback the input tap is not written back either.
    test::RecordWriter(ram, fx).u8(al::fx_record::section_count, 2);
    test::RecordWriter(ram, delays).u32(al::delay_record::input, 10).u32(al::delay_record::output, 20);
    test::RecordWriter(ram, delays + 40).u32(al::delay_record::input, uint32_t(-20)).u32(al::delay_record::output, 30);
    const uint32_t input = base + 800;

    std::vector<AudioCommand> expected = opening(input, 16);
    // A count of 16 samples makes each transfer 32 bytes. The output taps lie 20 and 30 samples
    // back, at input - 40 and input - 60 bytes. After the swap the second section's output is
    // loaded to and saved from 0x000, where the first section used 0x140.
    const std::vector<AudioCommand> sections = {
        {0x08000000u, 32}, {0x04000000u, phys(input - 20)}, {0x08000000u, 32},
        {0x08000140u, 32}, {0x04000000u, phys(input - 40)}, {0x08000000u, 32},
        {0x08000000u, (0x140u << 16) | 32}, {0x06000000u, phys(input - 40)},
        // second section: no input load; its output read goes to the other buffer
        {0x08000000u, 32}, {0x04000000u, phys(input - 60)}, {0x08000000u, 32},
        {0x08000000u, 32}, {0x06000000u, phys(input - 60)},
        {0x0A000800u, 0x06C00020u}};
    expected.insert(expected.end(), sections.begin(), sections.end());
    EXPECT_EQ(pull(16), expected);
}

// Calls the output read directly with one delay record that has a resampler, so the section count
// does not matter here.
class ChorusRead : public EffectPull {
protected:
    static constexpr uint32_t resampler = 0x80233000u;
    static constexpr uint32_t state = 0x80233100u;
    void SetUp() override {
        EffectPull::SetUp();
        test::RecordWriter(ram, delays)
            .u32(al::delay_record::input, 100)
            .u32(al::delay_record::output, 200)
            .u32(al::delay_record::rs, resampler);
        // The word at 0x14 points to the resampler's state and the one at 0x24 is its first-use
        // flag. Of 0x101 only the low byte, 1, shows up in the resample command.
        test::RecordWriter(ram, resampler).u32(0x14, state).u32(0x24, 0x101);
    }
    std::vector<AudioCommand> read(int32_t count) {
        const uint32_t next = test::v0(
            test::call(ram.rdram(), _loadOutputBuffer, {fx, delays, 0x140, uint32_t(count), list}));
        return test::read_commands(ram, list, next);
    }
};

TEST_F(ChorusRead, StillOscillatorReadsExactlyCountAtUnityPitch) {
    // rsgain 0: the oscillator returns 0. Drift 2 makes the tap 4 bytes past an 8-byte boundary.
    test::RecordWriter(ram, delays).f32(al::delay_record::rsval, 0.5f).u32(al::delay_record::rsdelta, 2);
    test::RecordWriter(ram, resampler).f32(0x20, 0.25f);
    const uint32_t tap = base + 800 - (200 - 2) * 2;
    // Guards the premise of the test: 800 - 396 = 404 bytes from the base is 4 past a multiple of
    // 8. If the constants changed, the expected alignment handling below would no longer be
    // exercised.
    ASSERT_EQ(tap & 6u, 4u);
    // The load starts 4 bytes early on the 8-byte boundary and fetches 320 + 4 bytes into 0x280.
    // The resampler then reads from 0x284, which skips the two surplus samples. Its pitch of
    // 0x8000 stands for 1.0.
    EXPECT_EQ(read(160), (std::vector<AudioCommand>{{0x08000280u, 324},
                                                    {0x04000000u, phys(tap - 4)},
                                                    {0x08000000u, 324},
                                                    {0x08000284u, (0x140u << 16) | 320},
                                                    {0x05018000u, phys(state)}}));
    EXPECT_EQ(ram.read_u32(delays + al::delay_record::rsdelta), 2u);
    // The fraction carries over between reads: 0.25 + 160 x 1.0 = 160.25, so 160 samples are taken
    // and 0.25 is kept for the next one.
    EXPECT_FLOAT_EQ(ram.read_f32(resampler + 0x20), 0.25f);
    EXPECT_EQ(ram.read_u32(resampler + 0x24), 0u);
}

TEST_F(ChorusRead, ModulationChangesPitchAndDrift) {
    // phase 0.5, no rate: the oscillator gives 40 x (0.5 - 1) = -20 over a 100-sample span.
    test::RecordWriter(ram, delays).f32(al::delay_record::rsval, 0.5f).f32(al::delay_record::rsgain, 40.0f);
    const std::vector<AudioCommand> commands = read(160);
    // q = trunc(-0.2 x 32768) = -6553; ratio = 1 + 6553/32768; 160 x ratio = 191.997 -> 191 taken.
    ASSERT_EQ(commands.size(), 5u);
    // 191 samples are 382 bytes. Nothing is added for alignment, because with no drift the tap is
    // base + 400, a multiple of 8.
    EXPECT_EQ(commands[0], (AudioCommand{0x08000280u, 382}));
    // The pitch is 32768 + 6553 = 39321, or 0x9999.
    EXPECT_EQ(commands[4], (AudioCommand{0x05019999u, phys(state)}));
    // The drift grows by what was taken minus what was produced, 191 - 160 = 31 samples, so that
    // the next read continues where this one stopped.
    EXPECT_EQ(ram.read_u32(delays + al::delay_record::rsdelta), 31u);
    EXPECT_NEAR(ram.read_f32(resampler + 0x20), 0.99707f, 1e-4f);
}

TEST_F(ChorusRead, SectionWithoutResamplerReadsItsOutputTap) {
    // Clearing the pointer set by the fixture selects the plain path: one load at the undrifted
    // tap straight into the target buffer, with no resample command.
    ram.write_u32(delays + al::delay_record::rs, 0);
    EXPECT_EQ(read(160), (std::vector<AudioCommand>{{0x08000140u, 320},
                                                    {0x04000000u, phys(base + 400)},
                                                    {0x08000000u, 320}}));
}

} // namespace
} // namespace audio_effect_pull_test
