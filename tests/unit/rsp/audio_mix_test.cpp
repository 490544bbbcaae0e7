// Mix: out = saturate16(floor((2·out·K6 + 0x8000 + 2·in·gain) / 65536)) over
// blocks of 32 bytes, K6 read from lane 6 of the constant vector.
#include <gtest/gtest.h>

#include <random>

#include "mixing_test_support.h"

namespace audio_mix_test {
namespace {

using namespace mixing_test;
using rsp::audio::State;

constexpr uint32_t mix_code = 12u << 24;

// The gain passes through uint16_t so that a negative one can't sign-extend over the command code:
// -1 gives 0x0C00FFFF, not 0xFFFFFFFF.
uint32_t mix_w0(int16_t gain) { return mix_code | static_cast<uint16_t>(gain); }
uint32_t mix_w1(uint32_t in_offset, uint32_t out_offset) { return in_offset << 16 | out_offset; }

/// The command as its description reads, on the guest-order image.
void reference_mix(GuestDmem& d, uint32_t w0, uint32_t w1) {
    const uint32_t n = d.u16(0x364);
    if (n == 0) {
        return;
    }
    const int64_t gain = static_cast<int16_t>(w0 & 0xFFFF);
    // The weight and the count are both read once, before any block is written. An output that
    // wraps over byte 12 therefore leaves the weight of later blocks as it was.
    const int64_t k6 = d.s16(0x000 + 12);
    // Offsets count from 0x5C0 and the sum is cut to 16 bits, so 0xFA40 lands on address 0.
    const uint32_t in = ((w1 >> 16) + 0x5C0) & 0xFFFF;
    const uint32_t out = ((w1 & 0xFFFF) + 0x5C0) & 0xFFFF;
    // A started block is mixed whole: 40 bytes give (40 + 31) / 32 = 2 blocks, and 2 bytes still
    // give one.
    for (uint32_t block = 0; block < (n + 31) / 32; ++block) {
        // Both buffers are read for the whole block before any sample is stored. With overlapping
        // buffers a block thus sees its own old input, but also what earlier blocks wrote.
        int64_t ins[16];
        int64_t outs[16];
        for (uint32_t s = 0; s < 16; ++s) {
            ins[s] = d.s16(in + 32 * block + 2 * s);
            outs[s] = d.s16(out + 32 * block + 2 * s);
        }
        for (uint32_t s = 0; s < 16; ++s) {
            // 64 bits are needed: with all four factors at -32768 the two products add up to 2^32.
            // The right shift by 16 then floors, so -0x4000 becomes -1.
            const int64_t sum = 2 * outs[s] * k6 + 0x8000 + 2 * ins[s] * gain;
            d.set_u16(out + 32 * block + 2 * s, clamp16(sum >> 16));
        }
    }
}

class AudioMix : public ::testing::Test {
protected:
    // Works on whatever the image holds, so a test must load its DMEM first, the count at 0x364
    // included.
    void run(uint32_t w0, uint32_t w1) {
        State state(dmem.image());
        rsp::audio::command_mix(state, ram.rdram(), w0, w1);
    }

    test::EmulatedRam ram;
    GuardedDmem dmem;
};

TEST_F(AudioMix, HandVectors) {
    struct Case {
        int16_t k6, gain, out, in, expected;
    };
    // In the first two rows K6 is just under one: 16385 comes out a hair below 16385 and floors to
    // 16384, while 16384 gives exactly 16384 · 65536 with the rounding term and stays.
    const Case cases[] = {
        {0x7FFF, 0, 16385, 999, 16384},         // the weight shaves the existing sample
        {0x7FFF, 0, 16384, 999, 16384},
        {0x4000, 0x2000, 1000, 2000, 1000},     // 500 + 500 (+0.5 rounding floored)
        {0x7FFF, 0x7FFF, 32767, 32767, 32767},  // saturates
        {0x7FFF, 0x7FFF, -32768, -32768, -32768},
        {0, -32768, 0, -3, 3},                  // (0x8000 + 196608) / 65536 = 3.5
        {0, 0x6000, 0, -1, -1},                 // floor, not truncation: (0x8000 - 0xC000) / 65536
        {0x1234, 0, 0x7000, 0, 0x0FEE},         // K6 really comes from DMEM: (2·0x7000·0x1234 + 0x8000) / 65536
    };
    for (const Case& c : cases) {
        GuestDmem d;
        d.set_u16(12, c.k6);
        d.set_u16(0x364, 2);
        d.set_u16(0x5C0 + 0x100, c.in);
        d.set_u16(0x5C0 + 0x200, c.out);
        dmem.load(d);
        run(mix_w0(c.gain), mix_w1(0x100, 0x200));
        EXPECT_EQ(dmem.guest_view().s16(0x5C0 + 0x200), c.expected)
            << "k6 " << c.k6 << " gain " << c.gain << " out " << c.out << " in " << c.in;
    }
}

TEST_F(AudioMix, CountZeroDoesNothingAndFortyBytesMixTwoBlocks) {
    std::mt19937 rng(7);
    GuestDmem d;
    fill_random(d, rng);
    d.set_u16(12, 0x7FFF);
    d.set_u16(0x364, 0);
    dmem.load(d);
    run(mix_w0(0x7FFF), mix_w1(0, 0x200));
    EXPECT_EQ(first_difference(dmem.guest_view(), d), -1);

    d.set_u16(0x364, 40);
    // Fills 128 bytes, twice what the command should mix, so that a third block would show up as
    // 50 where 0 is expected.
    for (uint32_t a = 0; a < 0x80; a += 2) {
        d.set_u16(0x5C0 + a, 100);         // input
        d.set_u16(0x5C0 + 0x200 + a, 0);   // output
    }
    dmem.load(d);
    run(mix_w0(0x4000), mix_w1(0, 0x200));
    const GuestDmem after = dmem.guest_view();
    for (uint32_t a = 0; a < 0x80; a += 2) {
        // 2·100·0x4000 + 0x8000 over 65536 = 50.5: 64 bytes mixed, the rest untouched.
        EXPECT_EQ(after.s16(0x5C0 + 0x200 + a), a < 64 ? 50 : 0) << "byte " << a;
    }
}

TEST_F(AudioMix, MatchesReferenceOnRandomInputs) {
    std::mt19937 rng(0x5EED0012);
    for (int round = 0; round < 400; ++round) {
        GuestDmem d;
        fill_random(d, rng);
        // Counts stay below 0x300 and so round up to at most 0x300 bytes, the room that the
        // offsets below leave free. Zero can come up too.
        d.set_u16(0x364, rng() % 0x300);
        const int16_t gain = random_sample(rng);
        // Offsets anywhere in the sample area, odd ones and overlaps included; sometimes the same buffer.
        const uint32_t in = rng() % (0x9D0 - 0x300);
        const uint32_t out = round % 10 == 0 ? in : rng() % (0x9D0 - 0x300);
        // The load has to precede the reference, which mixes in place and turns d into the
        // expected result.
        dmem.load(d);
        run(mix_w0(gain), mix_w1(in, out));
        reference_mix(d, mix_w0(gain), mix_w1(in, out));
        ASSERT_EQ(first_difference(dmem.guest_view(), d), -1) << "round " << round;
    }
}

TEST_F(AudioMix, OutOfRangeOffsetsAndCountsWrapInsideDmem) {
    std::mt19937 rng(99);
    struct Case {
        uint32_t in, out, count;
    };
    // An output running off the end of DMEM, offsets that wrap the 16-bit
    // register to the start of DMEM, and the largest count.
    const Case cases[] = {{0x100, 0xA30, 64}, {0xFA40, 0xFA60, 96}, {0x0, 0x400, 0xFFFF}, {0xFFFF, 0xFFF1, 0x1234}};
    // The first output starts at 0xFF0, so its first block already wraps over K6. The second
    // starts at 0x20, one block past its input at 0, so each block feeds the next. A count of
    // 0xFFFF makes 2048 blocks, sixteen times round DMEM.
    for (const Case& c : cases) {
        GuestDmem d;
        fill_random(d, rng);
        d.set_u16(0x364, c.count);
        dmem.load(d);
        run(mix_w0(0x6000), mix_w1(c.in, c.out));
        reference_mix(d, mix_w0(0x6000), mix_w1(c.in, c.out));
        EXPECT_EQ(first_difference(dmem.guest_view(), d), -1) << "out offset " << c.out;
        EXPECT_TRUE(dmem.guards_intact());
    }
}

TEST(AudioMixReport, BufferOutsideTheSampleAreaIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, and both its exit code and its stderr must match:
    // intact guards exit with 0, damaged ones with 2. Offset 0xA30 plus 0x5C0 is the 0xFF0 in the
    // message.
    EXPECT_EXIT(
        {
            test::EmulatedRam ram;
            GuardedDmem dmem;
            GuestDmem d;
            d.set_u16(0x364, 64);
            dmem.load(d);
            State state(dmem.image());
            rsp::audio::command_mix(state, ram.rdram(), mix_w0(0x100), mix_w1(0, 0xA30));
            std::exit(dmem.guards_intact() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "mix: output buffer of 64 bytes at DMEM 0xFF0 lies outside the sample area");
}

} // namespace
} // namespace audio_mix_test
