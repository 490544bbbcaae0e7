// Whole audio frames through the real synthesizer: the command lists below were
// checked word by word against the command layouts and the DMEM buffer layout
// (main L/R 0x440/0x580, aux L/R 0x6C0/0x800, decoder output 0x140, effect work
// buffers 0x000/0x140) and are kept as they are to catch any change in the chain.
// The state addresses in the lists (decoder, resampler, mixer, delay line, low-pass)
// follow from the audio heap at 0x80440000 and the synthesizer's allocation order.
#include <gtest/gtest.h>

#include <vector>

#include "audio_command_list.h"
#include "audio_golden_frame_world.h"

namespace audio_golden_frame_test {
namespace {

using test::AudioCommand;
namespace ag = audio_golden;

class AudioGoldenFrame : public ::testing::Test {
protected:
    std::vector<AudioCommand> frame(int32_t samples) {
        const uint32_t end = world.audio_frame(samples);
        EXPECT_EQ(ram.read_u32(ag::command_count), (end - ag::command_list) / 8);
        return test::read_commands(ram, ag::command_list, end);
    }
    test::EmulatedRam ram;
    ag::World world{ram};
};

// Raw voice: volume 0x5A00 -> squared >> 15 = 16200; pan 32: left gain(32) = 0x6FFF,
// right gain(95) = 0x507F (gain(i) = 0x7FFF - 0x80 i in this game data); fx mix 0:
// dry gain(0) = 0x7FFF, wet gain(127) = 0x407F. Ramp 0 µs: current volumes are the
// targets, so the ramp rate of a zero-length segment is 0x7FFF.FFFF.
//   left  = 0x6FFF * 16200 >> 15 = 14174 = 0x375E, right = 0x507F * 16200 >> 15 = 10187 = 0x27CB.
TEST_F(AudioGoldenFrame, RawVoiceWithoutEffectOverTwoSlices) {
    world.create_synthesizer(4, 0);
    world.start_voice(0, {ag::raw_wave, 1.0f, 0x5A00, 32, 0, 5});

    const std::vector<AudioCommand> golden = {
        // slice 1: 160 samples (320 = 0x140 bytes)
        {0x07000000, 0x00000000}, // SEGMENT
        {0x02000440, 0x00000140}, // CLEARBUFF main L, 320 bytes (main bus)
        {0x02000580, 0x00000140}, // CLEARBUFF main R
        {0x020006C0, 0x00000140}, // CLEARBUFF aux L (aux bus)
        {0x02000800, 0x00000140}, // CLEARBUFF aux R
        {0x08000140, 0x00000148}, // SETBUFF in 0x140 (decoder out), count (320 & ~7) + 8 (raw loader)
        {0x04000000, 0x00420000}, // LOADBUFF from the wave's first byte, 8-aligned: no shift
        {0x08000140, 0x00000140}, // SETBUFF in 0x140 -> out 0 (mixer's input), 160 x 2 (resampler)
        {0x05018000, 0x00440670}, // RESAMPLE first, pitch 1.0 = 0x8000, resampler state
        {0x08000000, 0x04400140}, // SETBUFF in 0 -> main L, 320 (envelope mixer)
        {0x08080580, 0x06C00800}, // SETBUFF A_AUX: main R, aux L, aux R
        {0x0906375E, 0x00000000}, // SETVOL 6: left start volume
        {0x090427CB, 0x00000000}, // SETVOL 4: right start volume
        {0x0902375E, 0x7FFFFFFF}, // SETVOL 2: left target, rate 0x7FFF.FFFF
        {0x090027CB, 0x7FFFFFFF}, // SETVOL 0: right target, rate
        {0x09087FFF, 0x0000407F}, // SETVOL 8: dry, wet
        {0x03090000, 0x00440690}, // ENVMIXER A_INIT | A_AUX, mixer state
        {0x08000000, 0x00000140}, // SETBUFF count 320 (main bus)
        {0x0C007FFF, 0x06C00440}, // MIXER aux L into main L
        {0x0C007FFF, 0x08000580}, // MIXER aux R into main R
        {0x08000000, 0x00000140}, // SETBUFF count 320 (save filter)
        {0x0D000000, 0x04400580}, // INTERLEAVE main L, main R
        {0x08000000, 0x00000280}, // SETBUFF count 640 (stereo)
        {0x06000000, 0x00590000}, // SAVEBUFF to the output buffer
        // slice 2: the remaining 24 samples (48 = 0x30 bytes)
        {0x07000000, 0x00000000},
        {0x02000440, 0x00000030},
        {0x02000580, 0x00000030},
        {0x020006C0, 0x00000030},
        {0x02000800, 0x00000030},
        {0x08000140, 0x00000038}, // (48 & ~7) + 8
        {0x04000000, 0x00420140}, // the wave 320 bytes on
        {0x08000140, 0x00000030},
        {0x05008000, 0x00440670}, // no longer first
        {0x08000000, 0x04400030},
        {0x08080580, 0x06C00800},
        {0x03080000, 0x00440690}, // ENVMIXER A_AUX only: no volume change since slice 1
        {0x08000000, 0x00000030},
        {0x0C007FFF, 0x06C00440},
        {0x0C007FFF, 0x08000580},
        {0x08000000, 0x00000030},
        {0x0D000000, 0x04400580},
        {0x08000000, 0x00000060},
        {0x06000000, 0x00590280}, // 160 stereo samples (640 bytes) further
    };
    EXPECT_EQ(frame(184), golden);
    EXPECT_EQ(ram.read_u32(ag::globals + 0x20), 184u); // curSamples
}

// ADPCM voice at pitch 1.5: 160 x 1.5 = 240 input samples = 15 frames of 9 bytes
// (135 bytes); volume 0x6000 -> 18432; pan 100: gain(100) = 0x4DFF, gain(27) = 0x727F:
//   left = 0x4DFF * 18432 >> 15 = 11231 = 0x2BDF, right = 0x727F * 18432 >> 15 = 16487 = 0x4067.
TEST_F(AudioGoldenFrame, AdpcmVoiceWithoutEffect) {
    world.create_synthesizer(4, 0);
    world.start_voice(0, {ag::adpcm_wave, 1.5f, 0x6000, 100, 0, 5});

    const std::vector<AudioCommand> golden = {
        {0x07000000, 0x00000000}, // SEGMENT
        {0x02000440, 0x00000140}, // CLEARBUFF main L
        {0x02000580, 0x00000140}, // CLEARBUFF main R
        {0x020006C0, 0x00000140}, // CLEARBUFF aux L
        {0x02000800, 0x00000140}, // CLEARBUFF aux R
        {0x0B000020, 0x00410088}, // LOADADPCM 32 bytes (16 x order 2 x 1 predictor) of the book's coefficients
        {0x08000000, 0x00000088}, // SETBUFF in 0 (compressed input), count (135 & ~7) + 8
        {0x04000000, 0x00430000}, // LOADBUFF the frames
        {0x08000000, 0x014001E0}, // SETBUFF in 0 -> out 0x140, 240 x 2 bytes
        {0x01010000, 0x00440630}, // ADPCM A_INIT, decoder state
        {0x08000160, 0x00000140}, // SETBUFF in 0x140 + 32 (decoded data after the 16 history samples) -> 0
        {0x0501C000, 0x00440670}, // RESAMPLE first, pitch 1.5 = 0xC000
        {0x08000000, 0x04400140}, // SETBUFF (envelope mixer)
        {0x08080580, 0x06C00800}, // SETBUFF A_AUX
        {0x09062BDF, 0x00000000}, // SETVOL left start
        {0x09044067, 0x00000000}, // SETVOL right start
        {0x09022BDF, 0x7FFFFFFF}, // SETVOL left target, rate
        {0x09004067, 0x7FFFFFFF}, // SETVOL right target, rate
        {0x09087FFF, 0x0000407F}, // SETVOL dry, wet (fx mix 0)
        {0x03090000, 0x00440690}, // ENVMIXER A_INIT | A_AUX
        {0x08000000, 0x00000140}, // main bus: SETBUFF, two MIXER
        {0x0C007FFF, 0x06C00440},
        {0x0C007FFF, 0x08000580},
        {0x08000000, 0x00000140}, // save: SETBUFF, INTERLEAVE, SETBUFF, SAVEBUFF
        {0x0D000000, 0x04400580},
        {0x08000000, 0x00000280},
        {0x06000000, 0x00590000},
    };
    EXPECT_EQ(frame(160), golden);
    // Setting the wave trimmed its length to whole 9-byte frames.
    EXPECT_EQ(ram.read_u32(ag::adpcm_wave + 0x04), static_cast<uint32_t>(ag::adpcm_length));
}

// Both voices through effect type 1 (one section: taps 0 and 480 samples, fbcoef
// 0x2000, ffcoef 0x1800, gain 0x3000, no chorus, low-pass cut-off 0x4000 -> gain 0x2000)
// over a 1000-sample line at 0x804400E0 (2000 bytes). The raw voice takes the last
// physical voice of the array, the ADPCM voice the one before, so the aux bus (array
// order) pulls the ADPCM voice first.
TEST_F(AudioGoldenFrame, BothVoicesThroughTheEffectBus) {
    world.create_synthesizer(4, 1);
    world.start_voice(0, {ag::raw_wave, 1.0f, 0x5A00, 32, 40, 5});
    world.start_voice(1, {ag::adpcm_wave, 0.75f, 0x6000, 100, 90, 5});

    const std::vector<AudioCommand> golden = {
        {0x07000000, 0x00000000}, // SEGMENT
        {0x02000440, 0x00000140}, // main bus clears
        {0x02000580, 0x00000140},
        {0x020006C0, 0x00000140}, // aux bus clears (pulled by the effect)
        {0x02000800, 0x00000140},
        // ADPCM voice, pitch 0.75: 120 input samples -> 8 frames (72 bytes) decoded as 128 samples
        {0x0B000020, 0x00410088}, // LOADADPCM book
        {0x08000000, 0x00000050}, // SETBUFF count (72 & ~7) + 8
        {0x04000000, 0x00430000}, // LOADBUFF
        {0x08000000, 0x01400100}, // SETBUFF 0 -> 0x140, 128 x 2
        {0x01010000, 0x00440DC0}, // ADPCM A_INIT
        {0x08000160, 0x00000140}, // SETBUFF resampler
        {0x05016000, 0x00440E00}, // RESAMPLE first, pitch 0.75 = 0x6000
        {0x08000000, 0x04400140},
        {0x08080580, 0x06C00800},
        {0x09062BDF, 0x00000000},
        {0x09044067, 0x00000000},
        {0x09022BDF, 0x7FFFFFFF},
        {0x09004067, 0x7FFFFFFF},
        {0x090852FF, 0x00006D7F}, // fx mix 90: dry gain(90) = 0x52FF, wet gain(37) = 0x6D7F
        {0x03090000, 0x00440E20},
        // raw voice, pitch 1.0
        {0x08000140, 0x00000148},
        {0x04000000, 0x00420000},
        {0x08000140, 0x00000140},
        {0x05018000, 0x00440EB0},
        {0x08000000, 0x04400140},
        {0x08080580, 0x06C00800},
        {0x0906375E, 0x00000000},
        {0x090427CB, 0x00000000},
        {0x0902375E, 0x7FFFFFFF},
        {0x090027CB, 0x7FFFFFFF},
        {0x09086BFF, 0x0000547F}, // fx mix 40: dry gain(40) = 0x6BFF, wet gain(87) = 0x547F
        {0x03090000, 0x00440ED0},
        // effect: fold the aux buffers to mono in aux L
        {0x08000000, 0x00000140}, // SETBUFF count 320
        {0x0C00DA83, 0x06C006C0}, // MIXER aux L into itself, 0xDA83 (-0.293: leaves 0.707)
        {0x0C005A82, 0x080006C0}, // MIXER aux R into aux L, 0.707
        {0x08000000, 0x06C00140}, // save the mono span at the write position (= line start)
        {0x06000000, 0x004400E0}, //   SAVEBUFF from aux L
        {0x02000800, 0x00000140}, // CLEARBUFF aux R: the effect output
        // section 0: input tap = line start, output tap = start - 960 bytes, wrapped to +1040
        {0x08000000, 0x00000140}, // load the input tap into work buffer 0x000
        {0x04000000, 0x004400E0},
        {0x08000000, 0x00000140}, //   count restored
        {0x08000140, 0x00000140}, // load the output tap into work buffer 0x140
        {0x04000000, 0x004404F0},
        {0x08000000, 0x00000140},
        {0x0C001800, 0x00000140}, // MIXER ffcoef 0x000 into 0x140 (low-pass: no save yet)
        {0x0C002000, 0x01400000}, // MIXER fbcoef 0x140 into 0x000
        {0x08000000, 0x00000140}, // save 0x000 at the input tap
        {0x06000000, 0x004400E0},
        {0x08000140, 0x01400140}, // low-pass in place on 0x140
        {0x0B000020, 0x004408B8}, //   LOADADPCM 32 coefficient bytes
        {0x0E012000, 0x004408E0}, //   POLEF first, gain 0x2000, filter state
        {0x08000000, 0x01400140}, // save 0x140 at the output tap (no chorus resampler)
        {0x06000000, 0x004404F0},
        {0x0C003000, 0x01400800}, // MIXER section gain 0x140 into aux R
        {0x0A000800, 0x06C00140}, // DMEMMOVE aux R -> aux L, 320 bytes
        // main bus mixes the effect output in; save filter
        {0x08000000, 0x00000140},
        {0x0C007FFF, 0x06C00440},
        {0x0C007FFF, 0x08000580},
        {0x08000000, 0x00000140},
        {0x0D000000, 0x04400580},
        {0x08000000, 0x00000280},
        {0x06000000, 0x00590000},
    };
    EXPECT_EQ(frame(160), golden);
    // The write position moved on by the span.
    const uint32_t effect = ram.read_u32(ag::globals + 0x34) + 0x20;
    EXPECT_EQ(ram.read_u32(effect + 0x18), 0x804400E0u + 320u);
}

} // namespace
} // namespace audio_golden_frame_test
