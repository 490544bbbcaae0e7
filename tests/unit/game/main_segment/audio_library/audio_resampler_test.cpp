// The resampler: construction, parameters and forwarding, and the pull's pitch
// ceiling, quantisation, carried fraction, unity path and RESAMPLE command.
#include <bit>
#include <cmath>

#include "audio_loader_fixture.h"

namespace audio_resampler_test {
namespace {

using namespace audio_loader_test;
using test::AudioCommand;
namespace rs = al::resampler;

constexpr uint32_t resampler = 0x80100000u;
constexpr uint32_t source = 0x80100100u;

// Puts a resampler in front of a recording double, so the tests see both the commands it emits and
// the calls it makes to its source.
class AudioResampler : public AudioLoaderFixture {
protected:
    void SetUp() override {
        AudioLoaderFixture::SetUp();
        // The call list is shared between tests, so it is emptied first; otherwise index 0 could
        // belong to an earlier one.
        source_calls().clear();
        add(source_pull, pull_double);
        add(source_param, param_double);
        // The source's pull and parameter handlers are written at offsets 0x04 and 0x08 before
        // parameter 1 links it. That link is not forwarded, so the recorded list still starts
        // empty.
        test::RecordWriter(ram, source).u32(0x04, source_pull).u32(0x08, source_param);
        test::call(ram.rdram(), alResampleNew, {resampler, heap});
        test::call(ram.rdram(), alResampleParam, {resampler, 1, source});
        // Deliberately odd pitch ceiling: above 1.25 the ratio becomes 1.125.
        ram.write_f64(al::pitch_ceiling_test, 1.25);
        ram.write_f32(al::pitch_ceiling_value, 1.125f);
    }
    // Resets the output offset to 0x300 on every call, because the commands carry it in their
    // destination half. The result is the address behind the last command written.
    uint32_t pull(int32_t count) {
        ram.write_u16(outp, 0x300);
        return test::v0(test::call(ram.rdram(), alResamplePull,
                                   {resampler, outp, static_cast<uint32_t>(count), 0x1234, commands}));
    }
    float f32(uint32_t offset) const { return ram.read_f32(resampler + offset); }
};

TEST_F(AudioResampler, NewSetsUnityRatioAndFirst) {
    EXPECT_EQ(ram.read_u32(resampler + 0x04), al::alResamplePull_address);
    EXPECT_EQ(ram.read_u32(resampler + 0x08), al::alResampleParam_address);
    EXPECT_EQ(ram.read_u32(resampler + 0x10), 1u);
    // The resampler state is the first block taken from the heap, so it starts at heap_space.
    EXPECT_EQ(ram.read_u32(resampler + rs::state), heap_space);
    EXPECT_EQ(f32(rs::ratio), 1.0f);
    EXPECT_EQ(ram.read_u32(resampler + rs::first), 1u);
    EXPECT_EQ(ram.read_u32(resampler + rs::upitch), 0u);
    EXPECT_EQ(ram.read_u32(resampler + rs::motion), 0u);
}

TEST_F(AudioResampler, ParametersSetPitchAndForwardTheRestToTheLoader) {
    test::call(ram.rdram(), alResampleParam, {resampler, 7, std::bit_cast<uint32_t>(0.75f)});
    test::call(ram.rdram(), alResampleParam, {resampler, 8, 0});
    test::call(ram.rdram(), alResampleParam, {resampler, 9, 0x77});
    test::call(ram.rdram(), alResampleParam, {resampler, 5, 0x80101000u});
    EXPECT_EQ(f32(rs::ratio), 0.75f);
    EXPECT_EQ(ram.read_u32(resampler + rs::upitch), 1u);
    EXPECT_EQ(ram.read_u32(resampler + rs::motion), 1u);
    // A non-zero fraction and a cleared first flag are planted so that the reset by parameter 4
    // has something visible to undo.
    ram.write_f32(resampler + rs::delta, 0.5f);
    ram.write_u32(resampler + rs::first, 0);
    test::call(ram.rdram(), alResampleParam, {resampler, 4, 0x55});
    EXPECT_EQ(f32(rs::delta), 0.0f);
    EXPECT_EQ(ram.read_u32(resampler + rs::first), 1u);
    EXPECT_EQ(ram.read_u32(resampler + rs::upitch), 0u);
    EXPECT_EQ(ram.read_u32(resampler + rs::motion), 0u);
    // Pitch, unity and source link stay in the resampler; only 9, 5 and 4 arrive. The wave address
    // is passed along with 5, while 0x77 and 0x55 are replaced by 0.
    EXPECT_EQ(source_calls(), (std::vector<SourceCall>{{source, 9, 0, 0xFFFFFFFFu},
                                                       {source, 5, 0x80101000u, 0xFFFFFFFFu},
                                                       {source, 4, 0, 0xFFFFFFFFu}}));
}

TEST_F(AudioResampler, PullCapsAndQuantisesTheRatioAndCarriesTheFraction) {
    ram.write_f32(resampler + rs::ratio, 1.5f); // above the ceiling
    uint32_t end = pull(10);
    const uint32_t state = ram.read_u32(resampler + rs::state);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x00000000u, 11u},          // 10 x 1.125 = 11.25 input samples
                                       {0x08000146u, 0x03000014u},  // from the moved input to *outp
                                       {0x05019000u, state & 0x1FFFFFFFu}, // first, increment 1.125 x 0x8000
                                   }));
    // The second member is taken from the recorded call itself, so that argument is deliberately
    // left unchecked. The request is for the 11 whole samples, and 0.25 remains as the fraction.
    EXPECT_EQ(source_calls()[0], (SourceCall{source, source_calls()[0].a1, 11, 0x1234}));
    EXPECT_EQ(f32(rs::ratio), 1.125f);
    EXPECT_EQ(f32(rs::delta), 0.25f);
    EXPECT_EQ(ram.read_u32(resampler + rs::first), 0u);

    // Below the ceiling: the ratio keeps 15 fractional bits and the fraction carries on.
    ram.write_f32(resampler + rs::ratio, 0.7f);
    end = pull(10);
    // Follows the same float steps as the code so that equality can be exact: 0.7 x 32768
    // truncates to 22937, which makes the ratio about 0.69998. Ten samples plus the carried 0.25
    // need about 7.25, so 7 are requested.
    const float quantised = static_cast<float>(static_cast<int32_t>(0.7f * 32768.0f)) / 32768.0f;
    EXPECT_EQ(f32(rs::ratio), quantised);
    const float fin = 10.0f * quantised + 0.25f;
    EXPECT_EQ(source_calls()[1].a2, static_cast<uint32_t>(fin));
    EXPECT_EQ(f32(rs::delta), fin - std::floor(fin));
    // Commands are 8 bytes, so offset 16 is the third. Its flag bits are now clear because the
    // first pull has already started the state.
    EXPECT_EQ(ram.read_u32(commands + 16), 0x05000000u | 22937u);
}

TEST_F(AudioResampler, UnityPitchMovesTheLoadersSamplesWithoutResampling) {
    test::call(ram.rdram(), alResampleParam, {resampler, 8, 0});
    // An odd fraction is planted to show that the unity path neither uses nor clears it. The first
    // flag also survives, since no resampler state has been started.
    ram.write_f32(resampler + rs::delta, 0.5f);
    const uint32_t end = pull(10);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x00000000u, 10u},
                                       {0x0A000146u, 0x03000014u}, // DMEMMOVE 20 bytes to *outp
                                   }));
    EXPECT_EQ(f32(rs::delta), 0.5f);
    EXPECT_EQ(ram.read_u32(resampler + rs::first), 1u);
    // A request for no samples returns the list start unchanged, so no command is added.
    EXPECT_EQ(pull(0), commands);
}

} // namespace
} // namespace audio_resampler_test
