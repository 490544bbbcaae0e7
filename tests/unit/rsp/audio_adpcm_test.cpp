// ADPCM decode: hand-computed frames, the edge cases of the count and flags, and a
// scalar model of the decoder compared bit for bit on seeded random DMEM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "signal_command_fixture.h"

namespace audio_adpcm_test {
namespace {

using rsp_test::GuestDmem;
using rsp_test::SignalCommandFixture;

// Sixteen entries of 32 bytes can be selected, so the table spans 0x4C0..0x6BF. Most hand tests
// put their frames at 0x5C0, where entry 8 would start, and therefore use low predictors only.
constexpr uint32_t codebook = 0x4C0;
// The top byte is 0, so as w1 this address goes through segment 0. It resolves to itself only
// while that entry of the table at DMEM 0x320 is zero.
constexpr uint32_t state_ram = 0x100000;   // physical
// A multiple of 8 but not of 16, so a few bytes added to it are dropped again by the transfer's
// alignment.
constexpr uint32_t loop_ram = 0x180008;    // physical
constexpr uint32_t segment_one_base = 0x200000;

// The flags sit in bits 16..23. Bit 0 starts from a zero history, bit 1 takes the history from the
// loop address at DMEM 0x370; flags 0x02 give 0x01020000.
uint32_t adpcm_w0(uint8_t flags) { return 0x01000000u | static_cast<uint32_t>(flags) << 16; }

/// Microcode data as the decoder expects it: output scale 32 and residual weight
/// 2048 (Q11 coefficients), the four nibble masks and their multipliers.
void put_decoder_constants(GuestDmem& dmem, int16_t output_scale = 32, int16_t residual_weight = 2048) {
    // The defaults cancel: a residual r is weighted to 2048 * r, and 32 / 65536 divides by 2048
    // again, so with no prediction the sample is r itself.
    dmem.set_u16(0x008, static_cast<uint16_t>(output_scale));
    dmem.set_u16(0x00A, static_cast<uint16_t>(residual_weight));
    // Each mask and multiplier pair moves one nibble of a 16-bit word into its top four bits,
    // where it acts as a signed code times 4096. For the word 0x1234, (0x1234 & 0x0F00) * 16 =
    // 0x2000, which is code 2.
    const uint16_t masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    const uint16_t multipliers[4] = {1, 16, 256, 4096};
    for (uint32_t i = 0; i < 4; ++i) {
        dmem.set_u16(0x030 + 2 * i, masks[i]);
        dmem.set_u16(0x038 + 2 * i, multipliers[i]);
    }
}

// Row 0 weights the older history sample, prev2. Row 1 weights prev1 and also the residuals of
// earlier samples in the same half frame. Entry 2 has its rows at 0x500 and 0x510; the entry must
// be 0..15 to be reachable from a frame header.
void put_codebook_entry(GuestDmem& dmem, uint32_t entry, const std::array<int16_t, 8>& row0,
                        const std::array<int16_t, 8>& row1) {
    for (uint32_t i = 0; i < 8; ++i) {
        dmem.set_u16(codebook + 32 * entry + 2 * i, static_cast<uint16_t>(row0[i]));
        dmem.set_u16(codebook + 32 * entry + 16 + 2 * i, static_cast<uint16_t>(row1[i]));
    }
}

/// A frame from its header fields and sixteen codes (-8..7).
std::vector<uint8_t> frame(uint8_t scale, uint8_t predictor, const std::array<int, 16>& codes) {
    // The predictor must fit in four bits, or it would spill into the scale. Scale 1 with
    // predictor 2 gives 0x12; with the eight code bytes a frame is nine bytes long.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(scale << 4 | predictor)};
    for (int i = 0; i < 16; i += 2) {
        // Masking keeps the two's complement nibble of a negative code: the pair 3, -3 becomes
        // 0x3D.
        bytes.push_back(static_cast<uint8_t>((codes[i] & 0xF) << 4 | (codes[i + 1] & 0xF)));
    }
    return bytes;
}

void put_bytes(GuestDmem& dmem, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        dmem.set_u8(address + static_cast<uint32_t>(i), bytes[i]);
    }
}

// Samples are stored high byte first, as the decoder reads them: -999 is 0xFC19 and becomes the
// bytes 0xFC, 0x19.
std::vector<uint8_t> history_bytes(const std::array<int16_t, 16>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        bytes.push_back(static_cast<uint8_t>(s));
    }
    return bytes;
}

// The inverse of history_bytes. The joined bytes are an int of 0..65535, and the cast brings back
// the sign: 0xFC19 = 64537 becomes -999.
std::vector<int16_t> saved_history(const SignalCommandFixture& f, uint32_t address) {
    const std::vector<uint8_t> bytes = f.read_ram(address, 32);
    std::vector<int16_t> samples;
    for (size_t i = 0; i < 32; i += 2) {
        samples.push_back(static_cast<int16_t>(bytes[i] << 8 | bytes[i + 1]));
    }
    return samples;
}

// ---- reference model, written from the decoder's description ----

int64_t floor_div(int64_t value, int64_t divisor) {
    // C++ division truncates toward zero, while the decoder's shifts round down. The quotient is
    // corrected when there is a remainder and the signs differ: -18576 / 2048 truncates to -9 and
    // must be -10. The divisor must not be zero.
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --q;
    }
    return q;
}

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// What the decoder should leave behind: the whole DMEM image, so that stray writes show up too,
// and the history it stores to RAM.
struct ReferenceResult {
    GuestDmem dmem;
    std::vector<uint8_t> saved; // 32 bytes for the state address
};

/// `ram_history`: the 32 bytes the decoder would fetch (state or loop address).
ReferenceResult reference_adpcm(GuestDmem d, uint8_t flags, const std::vector<uint8_t>& ram_history) {
    // The image came in by value, so the caller's copy keeps the input while this one turns into
    // the expected output.
    const uint32_t in = d.u16(0x360);
    const uint32_t out = d.u16(0x362);
    const uint32_t count = d.u16(0x364);
    for (uint32_t i = 0; i < 32; ++i) { // out is 16-byte aligned here: both stores are whole
        d.set_u8(out + i, 0);
    }
    // Bit 0 wins over bit 1: when it is set the zeros stay and ram_history is not looked at,
    // whichever address it came from.
    if ((flags & 1) == 0) {
        for (uint32_t i = 0; i < 32; ++i) {
            d.set_u8(out + i, ram_history[i]);
        }
    }
    // Both weights are read once, before any sample is stored. This matters when the output wraps
    // over them: in the test at the end of DMEM the second frame's samples land on 0x000..0x00F,
    // and the third frame must still use the old values.
    const int64_t k4 = d.s16(0x008);
    const int64_t k5 = d.s16(0x00A);
    // The predictors are the last two of the sixteen history samples, at out + 28 and out + 30.
    // Reading them from DMEM after the fill lets cleared and fetched histories share one path.
    int32_t prev2 = d.s16(out + 16 + 12);
    int32_t prev1 = d.s16(out + 16 + 14);

    uint32_t f = in;
    // Samples go after the 32 bytes of history, which stay in front of them. With nothing decoded,
    // written - 32 is still out, so the save at the end picks up the history itself.
    uint32_t written = out + 32;
    int32_t remaining = static_cast<int32_t>(count);
    // The count is in output bytes, 32 for each frame, and a partial frame is decoded whole: 33
    // leaves 1 after the first frame and so gives two frames.
    while (remaining > 0) {
        // A header of 0x12 means scale 1 and entry 2, at 0x4C0 + 64 = 0x500.
        const uint8_t header = d.u8(f);
        const int scale = header >> 4;
        const uint32_t entry = codebook + 32 * (header & 0xF);
        // All sixteen residuals are taken from DMEM before this frame stores anything, so output
        // that overlaps the input can change later frames but not the current one.
        int64_t r[16];
        for (int i = 0; i < 16; ++i) {
            const uint8_t byte = d.u8(f + 1 + i / 2);
            int code = (i % 2 == 0) ? byte >> 4 : byte & 0xF;
            if (code >= 8) {
                code -= 16;
            }
            // The code starts in the top nibble, as the masks and multipliers leave it, and the
            // scale then shifts it down to code * 2^scale. Code 3 at scale 3: 12288 * (0x8000 >>
            // 8) / 65536 = 24.
            r[i] = code * 4096;
            // From scale 12 up the shift count 11 - scale would be negative, and the residual
            // stays at code * 4096.
            if (scale < 12) {
                r[i] = floor_div(r[i] * (0x8000 >> (11 - scale)), 65536);
            }
        }
        int16_t y[16];
        // Each frame is two runs of eight samples. The second predicts from samples 6 and 7 of the
        // first, already scaled and clamped, so its sums cannot start until those are final.
        for (int half = 0; half < 2; ++half) {
            const int64_t p2 = half == 0 ? prev2 : y[6];
            const int64_t p1 = half == 0 ? prev1 : y[7];
            for (int i = 0; i < 8; ++i) {
                int64_t s = d.s16(entry + 2 * i) * p2 + d.s16(entry + 16 + 2 * i) * p1;
                // Residual k reaches sample i through row 1, shifted down by k + 1 places. For i =
                // 2 this adds row1[1] * r0 + row1[0] * r1.
                for (int k = 0; k < i; ++k) {
                    s += d.s16(entry + 16 + 2 * (i - 1 - k)) * r[8 * half + k];
                }
                s += k5 * r[8 * half + i];
                // The sum is built in 64 bits but cut to its low 32 before scaling, so a sum of
                // 2^31 turns into -2^31. Clamping the 64-bit sum instead would give the opposite
                // sign for such input.
                const auto wrapped = static_cast<int32_t>(static_cast<uint32_t>(s));
                // The output scale is signed, and a negative one flips the sample. Rounding down
                // comes first, then the clamp to 16 bits.
                y[8 * half + i] = clamp16(floor_div(wrapped * k4, 65536));
            }
        }
        // Stored only after both halves are computed, because the output may lie over the codebook
        // or the frame still in use.
        for (int i = 0; i < 16; ++i) {
            d.set_u16(written + 2 * i, static_cast<uint16_t>(y[i]));
        }
        written += 32;
        prev2 = y[14];
        prev1 = y[15];
        // One header byte and eight bytes of codes. Frames are packed without padding, so they can
        // start at odd addresses.
        f += 9;
        if (remaining <= 32) {
            break;
        }
        remaining -= 32;
    }
    ReferenceResult result{d, {}};
    // The last 32 bytes written are the history for the next command. They are read back from
    // DMEM, the same place the decoder's next predictors would come from.
    for (uint32_t i = 0; i < 32; ++i) {
        result.saved.push_back(d.u8(written - 32 + i));
    }
    return result;
}

// ---- hand vectors ----

TEST(AudioAdpcm, ScaleShiftsCodesAndScalesFromTwelveUpAreEqual) {
    // A zero codebook and history leave y = K5 * r * K4 / 65536 = r = code * 2^min(scale, 12).
    const std::array<int, 16> codes{1, -1, 7, -8, 0, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7};
    // The multiplier is 2^scale up to 12 and stays at 4096 above that, which 13 and 15 check.
    struct Case {
        uint8_t scale;
        int multiplier;
    } cases[] = {{0, 1}, {3, 8}, {11, 2048}, {12, 4096}, {13, 4096}, {15, 4096}};
    for (const Case& c : cases) {
        SignalCommandFixture f;
        GuestDmem d;
        put_decoder_constants(d);
        put_bytes(d, 0x5C0, frame(c.scale, 0, codes));
        f.load_dmem(d);
        f.set_buffers(0x5C0, 0x700, 32);
        rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), state_ram);
        // The samples start 32 bytes after the output address, behind the history.
        const std::vector<int16_t> out = rsp_test::samples_at(f.dmem(), 0x720, 16);
        for (int i = 0; i < 16; ++i) {
            // The extreme products, -8 * 4096 = -32768 and 7 * 4096 = 28672, fit in 16 bits, so
            // the clamp changes nothing here.
            EXPECT_EQ(out[i], clamp16(static_cast<int64_t>(codes[i]) * c.multiplier)) << "scale " << int(c.scale) << " sample " << i;
        }
    }
}

TEST(AudioAdpcm, PredictorFromSavedHistoryByHand) {
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    // Entry 2: c0[0] = -2048 (-1.0), c1[0] = 4096 (2.0), c1[1] = 1000; the rest 0.
    put_codebook_entry(d, 2, {-2048, 0, 0, 0, 0, 0, 0, 0}, {4096, 1000, 0, 0, 0, 0, 0, 0});
    // Scale 1: r0 = 6, r1 = -6, r7 = 2, r8 = 2.
    put_bytes(d, 0x5C0, frame(1, 2, {3, -3, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x700, 32);
    std::array<int16_t, 16> history{};
    history[14] = 100; // prev2
    history[15] = 200; // prev1
    f.write_ram(state_ram, history_bytes(history));

    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x00), state_ram);

    // y0 = floor((-2048*100 + 4096*200 + 2048*6) * 32 / 65536) = 626688 / 2048 = 306
    // y1 = (1000*200 + 4096*6 + 2048*-6) / 2048 = 212288 / 2048 -> 103
    // y2 = (1000*6 + 4096*-6) / 2048 = -18576 / 2048 -> -10 (floor)
    // y3 = 1000*-6 / 2048 -> -3; y7 = 2048*2 / 2048 = 2
    // second half from prev2 = y6 = 0, prev1 = y7 = 2:
    // y8 = (4096*2 + 2048*2) / 2048 = 6; y9 = (1000*2 + 4096*2) / 2048 -> 4; y10 = 1000*2 / 2048 -> 0
    const std::vector<int16_t> expected{306, 103, -10, -3, 0, 0, 0, 2, 6, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(rsp_test::samples_at(f.dmem(), 0x720, 16), expected);
    // The fetched history stays in DMEM in front of the samples.
    EXPECT_EQ(rsp_test::samples_at(f.dmem(), 0x700, 16), std::vector<int16_t>(history.begin(), history.end()));
    // A single frame was decoded, so the saved history is exactly that frame and no longer the one
    // loaded.
    EXPECT_EQ(saved_history(f, state_ram), expected);
}

TEST(AudioAdpcm, NibbleMasksAndMultipliersComeFromTheMicrocodeData) {
    // Masks and multipliers in reverse order pick each word's codes lowest first.
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    const uint16_t masks[4] = {0x000F, 0x00F0, 0x0F00, 0xF000};
    const uint16_t multipliers[4] = {4096, 256, 16, 1};
    // Has to follow put_decoder_constants, which writes the usual order to the same addresses.
    for (uint32_t i = 0; i < 4; ++i) {
        d.set_u16(0x030 + 2 * i, masks[i]);
        d.set_u16(0x038 + 2 * i, multipliers[i]);
    }
    put_bytes(d, 0x5C0, frame(0, 0, {1, 2, 3, 4, -1, -2, -3, -4, 5, 6, 7, -8, 0, 0, 0, 1}));
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x700, 32);
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), state_ram);
    // The first code word is 0x1234. The first lane now takes (0x1234 & 0x000F) * 4096 = 0x4000,
    // code 4, so each group of four comes out reversed.
    const std::vector<int16_t> expected{4, 3, 2, 1, -4, -3, -2, -1, -8, 7, 6, 5, 1, 0, 0, 0};
    EXPECT_EQ(rsp_test::samples_at(f.dmem(), 0x720, 16), expected);
}

TEST(AudioAdpcm, LargeCoefficientsSaturateRatherThanWrap) {
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    put_codebook_entry(d, 1, {32767, 0, 0, 0, 0, 0, 0, 0}, {32767, 32767, 0, 0, 0, 0, 0, 0});
    // Scale 12 gives the largest residuals: r0 = 7 * 4096 = 28672 and r1 = -8 * 4096 = -32768.
    put_bytes(d, 0x5C0, frame(12, 1, {7, -8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x700, 32);
    std::array<int16_t, 16> history{};
    history[14] = -32768;
    history[15] = 32767;
    f.write_ram(state_ram, history_bytes(history));
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x00), state_ram);
    // y0 = (32767*-32768 + 32767*32767 + 2048*28672) >> 11: positive, 28671 in range.
    // y1 = (32767*32767 + 32767*28672 + 2048*-32768) >> 11 = 958... -> 32767.
    const std::vector<int16_t> out = rsp_test::samples_at(f.dmem(), 0x720, 2);
    EXPECT_EQ(out[0], clamp16(floor_div(int64_t{32767} * -32768 + int64_t{32767} * 32767 + 2048 * 28672, 2048)));
    // The sum for y1 is 1946062849, just below 2^31, so it does not wrap and the clamp alone sets
    // the result.
    EXPECT_EQ(out[1], 32767);

    // The mirror image saturates low.
    SignalCommandFixture g;
    put_codebook_entry(d, 1, {32767, 0, 0, 0, 0, 0, 0, 0}, {-32768, -32768, 0, 0, 0, 0, 0, 0});
    g.load_dmem(d);
    g.set_buffers(0x5C0, 0x700, 32);
    history[15] = 32767;
    g.write_ram(state_ram, history_bytes(history));
    rsp::audio::command_adpcm(g.state(), g.rdram(), adpcm_w0(0x00), state_ram);
    // Here the sum is -32768 * (32767 + 28672 + 2048) = -2080342016, still above -2^31, so again
    // the clamp decides and not the wrap.
    EXPECT_EQ(rsp_test::samples_at(g.dmem(), 0x720, 2)[1], -32768);
}

// ---- count and flags ----

TEST(AudioAdpcm, CountZeroDecodesNothingAndSavesTheHistoryBack) {
    for (const uint8_t flags : {uint8_t{0x00}, uint8_t{0x01}}) {
        SignalCommandFixture f;
        GuestDmem d;
        put_decoder_constants(d);
        // A pattern over the space of the first two frames shows any sample stored despite the
        // zero count.
        std::fill(d.bytes.begin() + 0x720, d.bytes.begin() + 0x760, 0x5A);
        f.load_dmem(d);
        f.set_buffers(0x5C0, 0x700, 0);
        std::array<int16_t, 16> history{};
        for (int i = 0; i < 16; ++i) {
            // Sixteen different values, -7000 to 8000, so a swapped, shifted or missing sample in
            // the saved history is noticed.
            history[i] = static_cast<int16_t>(1000 * i - 7000);
        }
        f.write_ram(state_ram, history_bytes(history));
        rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(flags), state_ram);
        const GuestDmem after = f.dmem();
        EXPECT_TRUE(std::all_of(after.bytes.begin() + 0x720, after.bytes.begin() + 0x760,
                                [](uint8_t b) { return b == 0x5A; }));
        // With flag 0x01 the cleared history is saved over the one in RAM; without it the fetched
        // history goes back unchanged.
        const std::vector<int16_t> expected =
            flags ? std::vector<int16_t>(16, 0) : std::vector<int16_t>(history.begin(), history.end());
        EXPECT_EQ(saved_history(f, state_ram), expected) << "flags " << int(flags);
    }
}

TEST(AudioAdpcm, CountOf33DecodesTwoFramesFromEighteenBytes) {
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    std::array<int, 16> first{}, second{}, third{};
    first.fill(1);
    second.fill(2);
    third.fill(3);
    // The frames are nine bytes apart. At scale 0 with a zero codebook each code comes out as its
    // own value, so the samples tell which frame they came from; the third must not appear.
    put_bytes(d, 0x5C0, frame(0, 0, first));
    put_bytes(d, 0x5C9, frame(0, 0, second));
    put_bytes(d, 0x5D2, frame(0, 0, third));
    // Covers the place where a third frame would go, 0x720 + 64 = 0x760.
    std::fill(d.bytes.begin() + 0x760, d.bytes.begin() + 0x780, 0x5A);
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x700, 33);
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), state_ram);
    const GuestDmem after = f.dmem();
    EXPECT_EQ(rsp_test::samples_at(after, 0x720, 16), std::vector<int16_t>(16, 1));
    EXPECT_EQ(rsp_test::samples_at(after, 0x740, 16), std::vector<int16_t>(16, 2));
    EXPECT_EQ(after.u8(0x760), 0x5A);
    EXPECT_EQ(after.u8(0x77F), 0x5A);
    EXPECT_EQ(saved_history(f, state_ram), std::vector<int16_t>(16, 2));
}

TEST(AudioAdpcm, LoopFlagTakesTheHistoryFromTheLoopStateAndSavesToTheVoice) {
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    put_codebook_entry(d, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {2048, 0, 0, 0, 0, 0, 0, 0}); // y0 = prev1
    // With all codes zero, the history is the only possible source of a nonzero sample.
    put_bytes(d, 0x5C0, frame(0, 0, {}));
    d.set_u32(0x370, loop_ram + 3); // transfers align the RAM side down to 8
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x700, 32);
    // Only prev1 is set, with a different value in each history, so the first sample shows which
    // address was used.
    std::array<int16_t, 16> loop_history{}, voice_history{};
    loop_history[15] = 1234;
    voice_history[15] = -999;
    f.write_ram(loop_ram, history_bytes(loop_history));
    f.write_ram(state_ram, history_bytes(voice_history));
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x02), state_ram);
    EXPECT_EQ(f.dmem().s16(0x720), 1234);
    // Fetched from the loop address but saved to the voice's: sample 0 of the new history is the
    // decoded 1234.
    EXPECT_EQ(saved_history(f, state_ram)[0], 1234);
    EXPECT_EQ(saved_history(f, loop_ram)[15], 1234); // the loop state stays as it was
}

TEST(AudioAdpcm, UnalignedHistoryClearStopsAtEachSixteenByteLine) {
    // Output at 0x708: the zero stores cover 0x708..0x70F and 0x718..0x71F only.
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    put_bytes(d, 0x5C0, frame(0, 0, {}));
    // The pattern ends at 0x728, where the decoded samples begin (0x708 + 32).
    std::fill(d.bytes.begin() + 0x700, d.bytes.begin() + 0x728, 0x77);
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x708, 32);
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), state_ram);
    const GuestDmem after = f.dmem();
    for (uint32_t a = 0x700; a < 0x728; ++a) {
        const bool cleared = (a >= 0x708 && a < 0x710) || (a >= 0x718 && a < 0x720);
        EXPECT_EQ(after.u8(a), cleared ? 0x00 : 0x77) << std::hex << a;
    }
    // Codebook and codes are zero, so the samples are zero whatever the predictor lanes hold at
    // this unaligned address.
    EXPECT_EQ(rsp_test::samples_at(after, 0x728, 16), std::vector<int16_t>(16, 0));
}

TEST(AudioAdpcm, HistoryClearCoversTheRestOfEachLineAtEveryOffset) {
    // Nothing decoded: only the two zero stores change DMEM, each from its address
    // to the end of that address's 16-byte line.
    for (uint32_t output = 0x700; output < 0x710; ++output) {
        SignalCommandFixture f;
        GuestDmem d;
        put_decoder_constants(d);
        // One line before the first output address and the lines up to 0x740 are filled as well,
        // so a store that crosses either way is caught.
        std::fill(d.bytes.begin() + 0x6F0, d.bytes.begin() + 0x740, 0x77);
        f.load_dmem(d);
        f.set_buffers(0x5C0, static_cast<uint16_t>(output), 0);
        rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), state_ram);
        const GuestDmem after = f.dmem();
        for (uint32_t a = 0x6F0; a < 0x740; ++a) {
            // For output 0x703 the cleared ranges are 0x703..0x70F and 0x713..0x71F; at 0x700 they
            // join into one run of 32 bytes.
            const bool cleared = (a >= output && a < 0x710) || (a >= output + 16 && a < 0x720);
            EXPECT_EQ(after.u8(a), cleared ? 0x00 : 0x77) << std::hex << "output " << output << " byte " << a;
        }
    }
}

TEST(AudioAdpcm, UnalignedOutputPredictsFromTheLanesTheQuadLoadLeaves) {
    // Output 0x704: the newest history half starts at 0x714, 12 bytes before its line
    // ends, so the quad load fills lanes 0..5 and the two predictor lanes 6 and 7 keep
    // what the register held. Row 0 = {1.0, 0, ...} makes the first sample prev2.
    SignalCommandFixture f;
    GuestDmem d;
    put_decoder_constants(d);
    put_codebook_entry(d, 0, {2048, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
    put_bytes(d, 0x5C0, frame(0, 0, {}));
    f.load_dmem(d);
    f.set_buffers(0x5C0, 0x704, 32);
    std::array<int16_t, 16> history{};
    for (int i = 0; i < 16; ++i) {
        history[i] = static_cast<int16_t>(100 * (i + 1));
    }
    f.write_ram(state_ram, history_bytes(history));
    // Set before the command, since lanes 6 and 7 must survive the load. They differ from each
    // other and from the history, so a mix-up of prev2 and prev1 shows.
    f.state().v[20] = {-1, -2, -3, -4, -5, -6, 1234, -7};
    rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x00), state_ram);
    EXPECT_EQ(f.dmem().s16(0x724), 1234);
    // Lanes 0..5 are history samples 8..13, loaded from 0x714..0x71F.
    const rsp::audio::Vector expected_register{900, 1000, 1100, 1200, 1300, 1400, 1234, -7};
    EXPECT_EQ(f.state().v[20], expected_register);
}

TEST(AudioAdpcm, BuffersRunningPastTheEndOfDmemWrapInsideItAndAreReported) {
    // Input and output near the end of DMEM: everything stays in the image and
    // matches the wrapping model. In a child: the report budget is per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if DMEM and the saved history both match the model, and the two
    // reports must appear in this order. Their sizes follow from the count: 96 bytes are three
    // frames, so 3 * 9 = 27 bytes of input and 32 + 96 = 128 of output.
    EXPECT_EXIT(
        {
            std::mt19937 rng(77);
            SignalCommandFixture f;
            GuestDmem d = rsp_test::random_dmem(rng);
            put_decoder_constants(d);
            for (uint32_t s = 0; s < 16; ++s) {
                // Random segment entries would move state_ram elsewhere; zero bases keep it a
                // physical address.
                d.set_u32(0x320 + 4 * s, 0);
            }
            d.set_u16(0x360, 0xFF9);
            d.set_u16(0x362, 0xFB0);
            d.set_u16(0x364, 96);
            f.load_dmem(d);
            const std::vector<uint8_t> history = rsp_test::random_bytes(rng, 32);
            f.write_ram(state_ram, history);
            const ReferenceResult expected = reference_adpcm(d, 0x00, history);
            rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x00), state_ram);
            std::exit(f.dmem().bytes == expected.dmem.bytes && f.read_ram(state_ram, 32) == expected.saved ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "ADPCM decode input: 27 bytes at DMEM 0xFF9 run past the end of DMEM and wrap\n.*"
        "ADPCM decode output: 128 bytes at DMEM 0xFB0 run past the end of DMEM and wrap");
}

TEST(AudioAdpcm, StateAddressBeyondTheConsoleMemoryIsNotWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Flag 0x01 clears the history instead of fetching it, so the address matters for the save.
    // The command must return normally after the report for the child to reach exit code 0.
    EXPECT_EXIT(
        {
            SignalCommandFixture f;
            GuestDmem d;
            put_decoder_constants(d);
            f.load_dmem(d);
            f.set_buffers(0x5C0, 0x700, 32);
            rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(0x01), 0x00FFFFF8u);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "transfer of 32 bytes to RAM 0xFFFFF8 runs past the console's memory");
}

// ---- bit-exact against the model ----

TEST(AudioAdpcm, MatchesTheReferenceModelOnRandomInput) {
    // A fixed seed makes a failing trial repeatable; its number is in the failure message.
    std::mt19937 rng(0xADC0);
    SignalCommandFixture f; // aligned outputs: nothing of the registers carries over
    for (int trial = 0; trial < 400; ++trial) {
        GuestDmem d = rsp_test::random_dmem(rng);
        put_decoder_constants(d, static_cast<int16_t>(rng()), static_cast<int16_t>(rng()));
        if (trial % 4 == 0) {
            // Random weights mostly exercise wrap and saturation; the usual pair in every fourth
            // trial also covers ordinary output.
            put_decoder_constants(d); // the game's scale: outputs mostly in range
        }
        // The table is random after random_dmem. Segment 0 must be zero for the loop address, and
        // segment 1 gets a base of its own so that the lookup is tested too.
        for (uint32_t s = 0; s < 16; ++s) {
            d.set_u32(0x320 + 4 * s, 0);
        }
        d.set_u32(0x320 + 4, segment_one_base);
        const uint32_t in = 0x5C0 + rng() % 0x400;
        // Aligned to 16 bytes, as the model's whole-line stores require. The highest end is 0xC00
        // + 32 + 0x3C0 = 0xFE0, inside DMEM, while long inputs can still reach into the output
        // from 0xA00 on.
        const uint32_t out = 0xA00 + 16 * (rng() % 33);
        const uint32_t counts[] = {0, 1, 32, 33, 64, static_cast<uint32_t>(rng() % 0x3C1)};
        const uint32_t count = counts[rng() % 6];
        d.set_u16(0x360, static_cast<uint16_t>(in));
        d.set_u16(0x362, static_cast<uint16_t>(out));
        d.set_u16(0x364, static_cast<uint16_t>(count));
        const uint8_t flags = static_cast<uint8_t>(rng() % 4);
        // Any byte address, to exercise the rounding down to 8; the loop bytes are therefore
        // written at the rounded address below.
        const uint32_t loop_address = 0x300000 + (rng() % 0x10000);
        d.set_u32(0x370, loop_address);
        const uint32_t state_offset = 8 * (rng() % 0x1000);
        const uint32_t w1 = 0x01000000u | state_offset; // segment 1
        f.load_dmem(d);

        const std::vector<uint8_t> voice = rsp_test::random_bytes(rng, 32);
        const std::vector<uint8_t> loop = rsp_test::random_bytes(rng, 32);
        f.write_ram(segment_one_base + state_offset, voice);
        f.write_ram(loop_address & 0xFFFFF8, loop);

        // For flags 3 the model is handed the loop bytes but ignores them, since the clear wins.
        const ReferenceResult expected = reference_adpcm(d, flags, (flags & 2) ? loop : voice);
        rsp::audio::command_adpcm(f.state(), f.rdram(), adpcm_w0(flags), w1);
        ASSERT_EQ(f.dmem().bytes, expected.dmem.bytes) << "trial " << trial;
        ASSERT_EQ(f.read_ram(segment_one_base + state_offset, 32), expected.saved) << "trial " << trial;
    }
}

} // namespace
} // namespace audio_adpcm_test
