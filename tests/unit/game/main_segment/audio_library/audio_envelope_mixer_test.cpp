// The envelope mixer: ramp arithmetic (_getVol, _getRate, _frexpf, _ldexpf) against
// the game's tables, the sub-frame commands, and the pull applying queued updates.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "audio_loader_fixture.h"

namespace audio_envelope_mixer_test {
namespace {

using namespace audio_loader_test;
using test::AudioCommand;
namespace em = al::env_mixer;

constexpr uint32_t mixer = 0x80100000u;
constexpr uint32_t source = 0x80100100u;
constexpr uint32_t updates = 0x80100400u;
constexpr uint32_t synth = 0x80100800u;
// The two routine addresses are where SetUp registers doubles, so a pull that frees an update or a
// voice lands in released() instead of real list code.
constexpr uint32_t free_param = al::__freeParam_address;
constexpr uint32_t free_pvoice = al::_freePVoice_address;

// Shared log of both release doubles, so it keeps the order between freed updates and freed
// voices. It outlives a test, which is why SetUp clears it.
std::vector<std::pair<uint32_t, uint32_t>>& released() {
    static std::vector<std::pair<uint32_t, uint32_t>> recorded;
    return recorded;
}
// The call has a single argument, the update, so the routine's own address goes in as the tag that
// tells it apart from a voice release.
void free_param_double(uint8_t* rdram, trelic_context* ctx) {
    released().push_back({free_param, game::kit::Arguments(rdram, ctx).word(0)});
}
// Keeps both arguments, the synthesizer record and the voice; the first is never equal to
// free_param, so entries of the two kinds cannot be confused.
void free_pvoice_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    released().push_back({args.word(0), args.word(1)});
}

// Strictly increasing, so a gain found in a command or field leads back to exactly one table
// index: gain(10) is 1030 and gain(117) is 1351.
int16_t gain(int32_t i) { return static_cast<int16_t>(1000 + 3 * i); }

class AudioEnvelopeMixer : public AudioLoaderFixture {
protected:
    void SetUp() override {
        AudioLoaderFixture::SetUp();
        source_calls().clear();
        released().clear();
        add(source_pull, pull_double);
        add(source_param, param_double);
        add(free_param, free_param_double);
        add(free_pvoice, free_pvoice_double);
        // An unusual equal-power table, so every gain shows where it came from.
        for (int32_t i = 0; i < 128; ++i) {
            ram.write_u16(al::equal_power_table + 2 * i, static_cast<uint16_t>(gain(i)));
        }
        // The voice release passes on the record found through alGlobals, which is why the pull
        // test expects synth as the first word of that entry.
        ram.write_u32(al::alGlobals, synth);
        // The handler addresses sit at the same offsets, 0x04 and 0x08, as in the mixer's own
        // record.
        test::RecordWriter(ram, source).u32(0x04, source_pull).u32(0x08, source_param);
        // New has to run before any parameter, because it fills in the record that parameter 1
        // then attaches the source to.
        test::call(ram.rdram(), alEnvmixerNew, {mixer, heap});
        test::call(ram.rdram(), alEnvmixerParam, {mixer, 1, source});
    }
    // Returns the address just past the last command written. Handing it to commands_until() gives
    // the list of this pull, and a result equal to commands means that nothing was written.
    uint32_t pull(int32_t count, int32_t offset = 0) {
        return test::v0(test::call(ram.rdram(), alEnvmixerPull,
                                   {mixer, outp, static_cast<uint32_t>(count), static_cast<uint32_t>(offset), commands}));
    }
    int16_t s16(uint32_t offset) const { return static_cast<int16_t>(ram.read_u16(mixer + offset)); }
    // The rate is fixed point: ratm is the integer part and ratl the fraction in 65536ths, so (1,
    // 0x8000) stands for 1.5.
    float get_vol(float ivol, int32_t samples, int16_t ratm, uint16_t ratl) {
        trelic_context ctx = test::make_context();
        return al::ramp_volume(ram.rdram(), &ctx, ivol, samples, ratm, ratl);
    }
    // The integer part is returned, while the fraction is stored through the pointer argument, so
    // the halfword may only be read after the call.
    std::pair<int16_t, uint16_t> get_rate(double vol, double tgt, int32_t count) {
        trelic_context ctx = test::make_context();
        const int16_t integer = al::ramp_rate(ram.rdram(), &ctx, vol, tgt, count, 0x80100F00u);
        return {integer, ram.read_u16(0x80100F00u)};
    }
};

// Every volume, target and rate starts at 1, with the first flag set and motion at 0: a new mixer
// is stopped, and its first rendered sub-frame has to send the full setup. Its state is the first
// block taken from the heap.
TEST_F(AudioEnvelopeMixer, NewStartsAtUnityVolumeAndRates) {
    EXPECT_EQ(ram.read_u32(mixer + 0x04), al::alEnvmixerPull_address);
    EXPECT_EQ(ram.read_u32(mixer + 0x08), al::alEnvmixerParam_address);
    EXPECT_EQ(ram.read_u32(mixer + 0x10), 4u);
    EXPECT_EQ(ram.read_u32(mixer + em::state), heap_space);
    for (uint32_t field : {em::volume, em::cvol_l, em::cvol_r, em::ltgt, em::rtgt, em::lratm, em::rratm}) {
        EXPECT_EQ(s16(field), 1) << field;
    }
    EXPECT_EQ(ram.read_u32(mixer + em::first), 1u);
    EXPECT_EQ(ram.read_u32(mixer + em::motion), 0u);
}

// The exponent is the number of whole groups of eight samples: 24 samples at rate 0.5 make three
// steps, 1000 to 500 to 250 to 125, and 7 samples make none.
TEST_F(AudioEnvelopeMixer, RampVolumeIsThePowerOfTheRatePerEightSamples) {
    EXPECT_EQ(get_vol(1234.5f, 7, 0, 0x1000), 1234.5f);   // under 8 samples: unchanged
    EXPECT_EQ(get_vol(1234.5f, 4000, 1, 0), 1234.5f);     // rate 1.0
    EXPECT_EQ(get_vol(1000.0f, 24, 0, 0x8000), 125.0f);   // 0.5 ^ 3
    EXPECT_EQ(get_vol(100.0f, 16, 2, 0), 400.0f);         // 2 ^ 2
}

// The split satisfies value = mantissa x 2^exponent with the mantissa's magnitude in [0.5, 1), as
// in -3.0 = -0.75 x 2^2. Zero is the exception and gives 0 and 0.
TEST_F(AudioEnvelopeMixer, FrexpAndLdexpSplitAndScale) {
    struct Case { double value, mantissa; int32_t exponent; };
    for (const Case& c : {Case{0.0, 0.0, 0}, Case{-3.0, -0.75, 2}, Case{0.25, 0.5, -1}, Case{1.0, 0.5, 1}}) {
        trelic_context ctx = test::make_context();
        // The pattern makes a skipped store visible, above all for 0.0, whose expected exponent of
        // 0 could otherwise be there by chance.
        ram.write_u32(0x80100F00u, 0xDEADBEEFu);
        ctx.f12.d = c.value;
        // A double first argument takes up the space of two argument words, so the pointer travels
        // in the third argument register, sign-extended as a 32-bit address is in a 64-bit
        // register.
        ctx.r6 = trelic::sign_extend_word(0x80100F00u);
        _frexpf(ram.rdram(), &ctx);
        EXPECT_EQ(ctx.f0.d, c.mantissa) << c.value;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(0x80100F00u)), c.exponent) << c.value;
    }
    trelic_context ctx = test::make_context();
    ctx.f12.d = 1.5;
    ctx.r6 = 31;
    _ldexpf(ram.rdram(), &ctx);
    // The scale acts as the signed 32-bit word 1 << 31, which is -2147483648, so an exponent of 31
    // flips the sign of the result.
    EXPECT_EQ(ctx.f0.d, -1.5 * 2147483648.0);
    // Same context again: f12 still holds 1.5, and an exponent of 0 scales by 1.
    ctx.r6 = 0;
    _ldexpf(ram.rdram(), &ctx);
    EXPECT_EQ(ctx.f0.d, 1.5);
}

TEST_F(AudioEnvelopeMixer, RampRateUsesTheGamesLogTableAndScales) {
    // With no samples to ramp over there is no rate to compute: a target at or above the volume
    // gives the largest rate, a lower target gives 0.
    EXPECT_EQ(get_rate(10.0, 10.0, 0), (std::pair<int16_t, uint16_t>{0x7FFF, 0xFFFF}));
    EXPECT_EQ(get_rate(10.0, 9.0, 0), (std::pair<int16_t, uint16_t>{0, 0}));
    // target / volume = 1.0 = 0.5 x 2^1, so entry 0 of the table is used: with
    // -0.5 there the log is 0.5, and with K = ln 2 the rate per 8 samples over
    // 64 samples is 2^(0.5 x 8 / 64); K2 = 1000 scales the fraction.
    for (int i = 0; i < 8; ++i) {
        // Filling the neighbouring entries with 5.0 makes a wrong table index show up as a very
        // different rate.
        ram.write_f64(al::ramp_log_table + 8 * i, 5.0);
    }
    ram.write_f64(al::ramp_log_table, -0.5);
    ram.write_f64(al::ramp_log_scale, std::log(2.0));
    ram.write_f64(al::ramp_fraction_scale, 1000.0);
    // Traced: 2^(1/16) is about 1.0443, so the integer part is 1 and the fraction 0.0443 x 1000 is
    // cut to 44.
    const auto [integer, fraction] = get_rate(100.0, 100.0, 64);
    EXPECT_EQ(integer, 1);
    EXPECT_EQ(fraction, static_cast<uint16_t>(1000.0 * (std::pow(2.0, 1.0 / 16.0) - 1.0)));
    // A volume of 0 counts as 1 and a target below 1 as 1: the same ratio of 1.
    EXPECT_EQ(get_rate(0.0, 0.25, 64), get_rate(100.0, 100.0, 64));
}

TEST_F(AudioEnvelopeMixer, SubFrameAfterAnUpdateSetsVolumesTargetsRatesAndGains) {
    // Parameter 9 sets the mixer playing; without it the pull would write nothing at all.
    test::call(ram.rdram(), alEnvmixerParam, {mixer, 9, 0});
    // Only these four fields are set by hand. The first flag is still 1 from New, and that is what
    // makes the pull work out targets and send volumes, rates and gains.
    test::RecordWriter(ram, mixer).u16(em::volume, 0x4000).u16(em::pan, 10).u16(em::dryamt, 0x1111).u16(
        em::wetamt, 0x2222);
    uint32_t end = pull(16);
    // The command carries a physical address, so the segment bits are masked off, leaving the low
    // 29 bits.
    const uint32_t state = ram.read_u32(mixer + em::state) & 0x1FFFFFFFu;
    // The left gain is entry pan and the right gain entry 127 - pan, here 10 and 117. In Q15 that
    // makes 0x4000 x 1030 >> 15 = 515 on the left and 675 on the right.
    const uint16_t ltgt = static_cast<uint16_t>((0x4000 * gain(10)) >> 15);
    const uint16_t rtgt = static_cast<uint16_t>((0x4000 * gain(117)) >> 15);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x00000000u, 16u},                  // the resampler's pull
                                       {0x08000006u, 0x04400020u},          // input -> main left
                                       {0x08080580u, 0x06C00800u},          // main right, aux left, aux right
                                       {0x09060001u, 0u},                   // left start volume
                                       {0x09040001u, 0u},                   // right start volume
                                       {0x09020000u | ltgt, 0x7FFFFFFFu},   // left target, jump (no ramp)
                                       {0x09000000u | rtgt, 0x7FFFFFFFu},   // right target
                                       {0x09081111u, 0x00002222u},          // dry and wet gains
                                       {0x03090000u, state},                // ENVMIXER A_INIT | A_AUX
                                   }));
    // The flag is used up by the first sub-frame, so the next one relies on the state saved by the
    // mixer.
    EXPECT_EQ(ram.read_u32(mixer + em::first), 0u);
    EXPECT_EQ(ram.read_u32(mixer + em::delta), 0u); // clipped to the segment end of 0
    // The second pull carries on: the source's command, the two buffer commands and ENVMIXER
    // without A_INIT. The volume, rate and gain commands are not sent again.
    end = pull(16);
    EXPECT_EQ(commands_until(end).back(), (AudioCommand{0x03080000u, state}));
    EXPECT_EQ(commands_until(end).size(), 4u);
}

// SetUp does not send parameter 9, so motion is 0 and the whole pull is skipped: the source is not
// asked and the command pointer comes back unchanged.
TEST_F(AudioEnvelopeMixer, StoppedMixerNeitherPullsNorWrites) {
    EXPECT_EQ(pull(16), commands);
    EXPECT_TRUE(source_calls().empty());
    EXPECT_EQ(ram.read_u32(mixer + em::delta), 0u);
}

TEST_F(AudioEnvelopeMixer, PullCutsTheFrameAtUpdatesAndReleasesThem) {
    test::call(ram.rdram(), alEnvmixerParam, {mixer, 9, 0});
    // Each record holds the next link at 0x00, the sample time at 0x04, the type at 0x08 and its
    // values from 0x0C on. The frame covers samples 100 to 131, so the times 108, 108 and 116 fall
    // inside it and 200 does not.
    test::RecordWriter(ram, updates).u32(0x00, updates + 0x20).u32(0x04, 108).u16(0x08, 11).u32(0x0C, 0x4000).u32(
        0x10, 256);
    test::RecordWriter(ram, updates + 0x20).u32(0x00, updates + 0x40).u32(0x04, 108).u16(0x08, 12).u32(0x0C, 100);
    test::RecordWriter(ram, updates + 0x40).u32(0x00, updates + 0x60).u32(0x04, 116).u16(0x08, 0).u32(0x0C, 0x80100A00u);
    test::RecordWriter(ram, updates + 0x60).u32(0x00, 0).u32(0x04, 200).u16(0x08, 16).u32(0x0C, 5);
    // A nonzero start value, so that the 0 expected after the pull proves the free-voice update
    // cleared this word.
    ram.write_u32(0x80100A00u + 0xD8, 512);
    for (uint32_t u = 0; u < 4; ++u) {
        // Parameter 3 queues one update; they are handed over in ascending time.
        test::call(ram.rdram(), alEnvmixerParam, {mixer, 3, updates + 0x20 * u});
    }
    // Drops whatever the setup recorded, so index 0 below is the first pull of the frame.
    source_calls().clear();
    const uint32_t end = pull(32, 100);
    // Rendered: 8 samples before the volume update, none before the pan update, none for
    // the 8 samples up to the free-voice update, the remaining 16 at the end.
    ASSERT_EQ(source_calls().size(), 2u);
    EXPECT_EQ(source_calls()[0].a2, 8u);
    EXPECT_EQ(source_calls()[1].a2, 16u);
    // The last piece mixes 32 bytes into the main buffer: 0x440 + 2 x (8 + 0 + 8).
    const auto list = commands_until(end);
    EXPECT_NE(std::find(list.begin(), list.end(), AudioCommand{0x0800001Cu, 0x04600020u}), list.end());
    EXPECT_EQ(s16(em::volume), 0x2000);    // the square of 0x4000, in Q15
    EXPECT_EQ(s16(em::pan), 100);
    EXPECT_EQ(ram.read_u32(mixer + em::seg_end), 256u);
    // Just the last rendered piece counts here: the 8 samples skipped before the free-voice update
    // are not added.
    EXPECT_EQ(ram.read_u32(mixer + em::delta), 16u);
    EXPECT_EQ(ram.read_u32(0x80100A00u + 0xD8), 0u);
    // Each update is released once it has been applied, in time order. The voice goes before the
    // update that names it.
    EXPECT_EQ(released(), (std::vector<std::pair<uint32_t, uint32_t>>{{free_param, updates},
                                                                     {free_param, updates + 0x20},
                                                                     {synth, 0x80100A00u},
                                                                     {free_param, updates + 0x40}}));
    // The update beyond the frame stays queued.
    EXPECT_EQ(ram.read_u32(mixer + em::ctrl_list), updates + 0x60);
    EXPECT_EQ(ram.read_u32(mixer + em::ctrl_tail), updates + 0x60);
}

// One update at sample 108 of a 32-sample frame from 100: what is rendered before it,
// what reaches the source's parameter handler, and the mixer's volumes afterwards.
TEST_F(AudioEnvelopeMixer, PullAppliesStartStopAndMixUpdatesAtTheirTime) {
    constexpr uint32_t wave = 0x80100C00u;
    // The a3 value that marks a parameter call in the log. A pull has its sample offset there, 100
    // or a little more in this test, so the two never collide.
    constexpr uint32_t none = 0xFFFFFFFFu;
    struct Field {
        uint32_t offset;
        int32_t value;
    };
    struct Case {
        const char* name;
        bool playing;                       // motion before the pull
        int32_t seg_end;                    // of the ramp running before the pull
        void (*body)(test::RecordWriter&);  // the update after its head
        std::vector<uint32_t> pulled;       // samples of each source pull
        std::vector<SourceCall> params;     // reaching the source's handler
        std::vector<Field> fields;          // s16 fields afterwards
    };
    // In the first two cases the update falls 8 samples into the frame. With the ramp over, the
    // volumes become the targets 1030 / 2 = 515 and 1351 / 2 = 675; inside the ramp, one step of
    // eight samples gives 100 x 2.0 = 200 and 64 x 1.5 = 96. The wet gain mirrors the dry one, as
    // entries 5 and 122 show.
    const std::vector<Case> cases = {
        {"effect mix after the ramp ended: volumes jump to the targets", true, 0,
         [](test::RecordWriter& u) { u.u16(0x08, 16).u32(0x0C, 5); }, {8, 24}, {},
         {{em::dryamt, gain(5)}, {em::wetamt, gain(122)}, {em::cvol_l, gain(10) / 2}, {em::cvol_r, gain(117) / 2}}},
        {"effect mix inside a ramp: volumes where the ramp has got them", true, 800,
         [](test::RecordWriter& u) { u.u16(0x08, 16).u32(0x0C, 127); }, {8, 24}, {},
         {{em::dryamt, gain(127)}, {em::wetamt, gain(0)}, {em::cvol_l, 200}, {em::cvol_r, 96}}},
        {"stop: renders up to it, resets mixer and source, then stays silent", true, 0,
         [](test::RecordWriter& u) { u.u16(0x08, 15); }, {8}, {{source, 4, 0, none}},
         {{em::volume, 1}}},
        {"start: nothing rendered before, unity pitch, wave and start reach the source", false, 0,
         [](test::RecordWriter& u) { u.u16(0x08, 14).u16(0x0A, 1).u32(0x0C, wave); }, {24},
         {{source, 8, 0, none}, {source, 5, wave, none}, {source, 9, 0, none}}, {{em::volume, 0x4000}}},
        {"start with parameters and no ramp: volumes start at the targets", false, 0,
         [](test::RecordWriter& u) {
             // The flag at 0x0A is 0 here, so no parameter 8 goes out and the pitch 1.5 arrives
             // last, as parameter 7. The volume is squared in Q15, 0x4000 to 0x2000, and with a
             // ramp length of 0 the left volume starts at its target, 0x2000 x 1060 >> 15 = 265.
             u.u16(0x08, 13).u16(0x0A, 0).u32(0x0C, std::bit_cast<uint32_t>(1.5f)).u16(0x10, 0x4000).u8(0x12, 20).u8(
                 0x13, 30).u32(0x14, 0).u32(0x18, wave);
         },
         {24}, {{source, 5, wave, none}, {source, 9, 0, none}, {source, 7, std::bit_cast<uint32_t>(1.5f), none}},
         {{em::volume, 0x2000}, {em::pan, 20}, {em::dryamt, gain(30)}, {em::wetamt, gain(97)},
          {em::cvol_l, (0x2000 * gain(20)) >> 15}, {em::cvol_r, (0x2000 * gain(107)) >> 15}}},
        {"start with parameters and a ramp: volumes start at 1", false, 0,
         [](test::RecordWriter& u) {
             // A ramp of 640 samples starts both volumes at 1 instead. With the flag at 0x0A set,
             // parameter 8 goes out first, yet parameter 7 still follows with its pitch of 0.
             u.u16(0x08, 13).u16(0x0A, 1).u32(0x0C, 0).u16(0x10, 0x4000).u8(0x12, 20).u8(0x13, 30).u32(0x14, 640).u32(
                 0x18, wave);
         },
         {24}, {{source, 8, 0, none}, {source, 5, wave, none}, {source, 9, 0, none}, {source, 7, 0, none}},
         {{em::cvol_l, 1}, {em::cvol_r, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new record, since the one before it leaves its motion, volumes
        // and targets behind. The fields below are written after New, which would overwrite them.
        test::call(ram.rdram(), alEnvmixerNew, {mixer, heap});
        test::call(ram.rdram(), alEnvmixerParam, {mixer, 1, source});
        if (c.playing) {
            test::call(ram.rdram(), alEnvmixerParam, {mixer, 9, 0});
        }
        // Volume 0x4000 at pan 10, rates 2.0 (left) and 1.5 (right) per 8 samples.
        test::RecordWriter(ram, mixer)
            .u16(em::volume, 0x4000)
            .u16(em::pan, 10)
            .u16(em::cvol_l, 100)
            .u16(em::cvol_r, 64)
            .u16(em::lratm, 2)
            .u16(em::lratl, 0)
            .u16(em::rratm, 1)
            .u16(em::rratl, 0x8000)
            .u32(em::seg_end, static_cast<uint32_t>(c.seg_end))
            .u32(em::first, 0);
        // The head is common to all cases, no next link and time 108; the body then adds the type
        // and the values that belong to it.
        test::RecordWriter update(ram, updates);
        update.u32(0x00, 0).u32(0x04, 108);
        c.body(update);
        test::call(ram.rdram(), alEnvmixerParam, {mixer, 3, updates});
        // Cleared right before the pull, so the calls made while setting up are not taken for the
        // frame's own.
        source_calls().clear();
        released().clear();
        pull(32, 100);
        std::vector<uint32_t> pulled;
        std::vector<SourceCall> params;
        for (const SourceCall& call : source_calls()) {
            // Both kinds of call share one log. Splitting them keeps the order within each kind,
            // but not the order between a pull and a parameter.
            if (call.a3 == none) {
                params.push_back(call);
            } else {
                pulled.push_back(call.a2);
            }
        }
        EXPECT_EQ(pulled, c.pulled);
        EXPECT_EQ(params, c.params);
        for (const Field& f : c.fields) {
            EXPECT_EQ(s16(f.offset), f.value) << "field 0x" << std::hex << f.offset;
        }
        // Whatever its type, an applied update is released exactly once, and an emptied queue has
        // both its head and its tail back at 0.
        EXPECT_EQ(released(), (std::vector<std::pair<uint32_t, uint32_t>>{{free_param, updates}}));
        EXPECT_EQ(ram.read_u32(mixer + em::ctrl_list), 0u);
        EXPECT_EQ(ram.read_u32(mixer + em::ctrl_tail), 0u);
    }
}

} // namespace
} // namespace audio_envelope_mixer_test
