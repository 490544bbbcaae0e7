// Pole filter: y[i] = saturate16(floor(4·S[i] / 65536)) with S[i] the 32-bit
// wrapping sum c0[i]·h2 + c1[i]·h1 + Σ c1g[i-1-k]·x[k] + gain·x[i], the history
// carried in an 8-byte state in RAM.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "mixing_test_support.h"

namespace audio_pole_filter_test {
namespace {

using namespace mixing_test;
using rsp::audio::State;

constexpr uint32_t state_physical = 0x00234560;
using FilterState = std::array<uint8_t, 8>;

uint32_t filter_w0(int16_t gain, bool initialise) {
    return 14u << 24 | (initialise ? 0x01u : 0u) << 16 | static_cast<uint16_t>(gain);
}

/// The command as its description reads, on the guest-order image and a copy of the RAM state.
void reference_pole_filter(GuestDmem& d, FilterState& ram_state, uint32_t w0) {
    const uint32_t n = d.u16(0x364);
    if (n == 0) {
        return;
    }
    const int64_t gain = static_cast<int16_t>(w0 & 0xFFFF);
    for (uint32_t a = 0xF90; a < 0xF94; ++a) {
        d.bytes[a] = 0;
    }
    if ((w0 >> 16 & 1) == 0) {
        std::copy(ram_state.begin(), ram_state.end(), d.bytes.begin() + 0xF90);
    }
    int64_t h2 = d.s16(0xF94);
    int64_t h1 = d.s16(0xF96);
    int64_t c0[8];
    int64_t c1[8];
    int64_t c1g[8];
    const int64_t g4 = (4 * gain) & 0xFFFF;
    for (int j = 0; j < 8; ++j) {
        c0[j] = d.s16(0x4C0 + 2 * j);
        c1[j] = d.s16(0x4D0 + 2 * j);
        c1g[j] = (c1[j] * g4) >> 16;
    }
    for (int j = 0; j < 8; ++j) {
        d.set_u16(0x4D0 + 2 * j, c1g[j]);
    }
    uint32_t in = d.u16(0x360);
    uint32_t out = d.u16(0x362);
    for (uint32_t block = 0; block < (n + 15) / 16; ++block) {
        int64_t x[8];
        for (int k = 0; k < 8; ++k) {
            x[k] = d.s16(in + 2 * k);
        }
        int64_t y[8];
        for (int i = 0; i < 8; ++i) {
            int64_t sum = c0[i] * h2 + c1[i] * h1 + gain * x[i];
            for (int k = 0; k < i; ++k) {
                sum += c1g[i - 1 - k] * x[k];
            }
            const int64_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(sum));
            y[i] = clamp16((wrapped * 4) >> 16);
        }
        for (int i = 0; i < 8; ++i) {
            d.set_u16(out + 2 * i, y[i]);
        }
        h2 = y[6];
        h1 = y[7];
        in += 16;
        out += 16;
    }
    for (uint32_t k = 0; k < 8; ++k) {
        ram_state[k] = d.bytes[(out - 8 + k) % dmem_bytes];
    }
}

class AudioPoleFilter : public ::testing::Test {
protected:
    void run(uint32_t w0, uint32_t w1 = state_physical) {
        State state(dmem.image());
        rsp::audio::command_pole_filter(state, ram.rdram(), w0, w1);
    }
    void put_state(const FilterState& s, uint32_t physical = state_physical) {
        ram.write_bytes(kseg0 + physical, {s.begin(), s.end()});
    }
    FilterState ram_state(uint32_t physical = state_physical) {
        FilterState s{};
        const auto bytes = ram.read_bytes(kseg0 + physical, 8);
        std::copy(bytes.begin(), bytes.end(), s.begin());
        return s;
    }
    /// A quiet image: buffers at offsets 0x000 (in) and 0x100 (out), count as given.
    static GuestDmem set_up(uint32_t count) {
        GuestDmem d;
        d.set_u16(0x360, 0x5C0);
        d.set_u16(0x362, 0x6C0);
        d.set_u16(0x364, count);
        return d;
    }

    test::EmulatedRam ram;
    GuardedDmem dmem;
};

TEST_F(AudioPoleFilter, ZeroCoefficientsAndQuarterGainPassTheInputThrough) {
    GuestDmem d = set_up(16);
    const int16_t x[8] = {1, -1, 32767, -32768, 1234, -4321, 0, 77};
    for (int k = 0; k < 8; ++k) {
        d.set_u16(0x5C0 + 2 * k, x[k]);
    }
    dmem.load(d);
    run(filter_w0(0x4000, true));
    const GuestDmem after = dmem.guest_view();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(after.s16(0x6C0 + 2 * k), x[k]) << "lane " << k;
    }
    EXPECT_EQ(ram_state(), (FilterState{0x04, 0xD2, 0xEF, 0x1F, 0x00, 0x00, 0x00, 0x4D}));
}

TEST_F(AudioPoleFilter, HandWorkedTwoBlocksWithHistoryFromRam) {
    // c0 = 0x1000, c1 = 0x4000, gain 0x2000: g4 = 0x8000, so c1g = 0x2000.
    // Block 1, x = {64, -32, 0...}, h2 = 100, h1 = 200:
    //   lane 0: 4096·100 + 16384·200 + 8192·64 = 4210688 → 4210688·4/65536 = 257
    //   lanes 1..7: 4096·100 + 16384·200 + 8192·64 + c1g·(−32)·[lane>1] + gain·x[i]
    //     lane 1: 3686400 + 524288 − 262144 = 3948544 → 241; lanes 2..7 the same sum → 241.
    // Block 2, x = 0, h2 = h1 = 241: 20480·241 = 4935680 → 301.25 → 301.
    GuestDmem d = set_up(32);
    for (int j = 0; j < 8; ++j) {
        d.set_u16(0x4C0 + 2 * j, 0x1000);
        d.set_u16(0x4D0 + 2 * j, 0x4000);
    }
    d.set_u16(0x5C0, 64);
    d.set_u16(0x5C2, -32);
    dmem.load(d);
    put_state({0xDE, 0xAD, 0xBE, 0xEF, 0x00, 100, 0x00, 200});
    run(filter_w0(0x2000, false));

    const GuestDmem after = dmem.guest_view();
    const int16_t expected[16] = {257, 241, 241, 241, 241, 241, 241, 241, 301, 301, 301, 301, 301, 301, 301, 301};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(after.s16(0x6C0 + 2 * k), expected[k]) << "sample " << k;
    }
    EXPECT_EQ(ram_state(), (FilterState{0x01, 0x2D, 0x01, 0x2D, 0x01, 0x2D, 0x01, 0x2D}));
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(after.s16(0x4D0 + 2 * j), 0x2000) << "row 1 is left scaled";
    }
    EXPECT_EQ(after.s16(0xF94), 100);
    EXPECT_EQ(after.s16(0xF96), 200);
}

TEST_F(AudioPoleFilter, SumsFloorAndWrapAt32Bits) {
    // gain 1, x = −1: S = −1 → floor(−4 / 65536) = −1 (truncation would give 0).
    GuestDmem d = set_up(16);
    d.set_u16(0x5C0, -1);
    dmem.load(d);
    run(filter_w0(1, true));
    EXPECT_EQ(dmem.guest_view().s16(0x6C0), -1);

    // Lane 0 with every factor −32768: three products of 2^30 wrap to −2^30 → −32768.
    d = set_up(16);
    d.set_u16(0x4C0, -32768);
    d.set_u16(0x4D0, -32768);
    d.set_u16(0x5C0, -32768);
    dmem.load(d);
    put_state({0, 0, 0, 0, 0x80, 0x00, 0x80, 0x00});
    run(filter_w0(-32768, false));
    EXPECT_EQ(dmem.guest_view().s16(0x6C0), -32768);
}

TEST_F(AudioPoleFilter, CountZeroTouchesNothing) {
    std::mt19937 rng(3);
    GuestDmem d;
    fill_random(d, rng);
    d.set_u16(0x364, 0);
    dmem.load(d);
    const FilterState saved{1, 2, 3, 4, 5, 6, 7, 8};
    put_state(saved);
    run(filter_w0(0x1234, false));
    EXPECT_EQ(first_difference(dmem.guest_view(), d), -1);
    EXPECT_EQ(ram_state(), saved);
}

TEST_F(AudioPoleFilter, InitialiseClearsHalfTheScratchAndReadsNoState) {
    GuestDmem d = set_up(16);
    d.set_u16(0xF90, 0x1111);
    d.set_u16(0xF92, 0x2222);
    d.set_u16(0xF94, 1000); // left by an earlier command: an initialising filter starts from it
    d.set_u16(0xF96, 2000);
    for (int j = 0; j < 8; ++j) {
        d.set_u16(0x4C0 + 2 * j, 0x4000);
        d.set_u16(0x4D0 + 2 * j, 0x2000);
    }
    dmem.load(d);
    put_state({0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF});
    run(filter_w0(0, true));
    const GuestDmem after = dmem.guest_view();
    EXPECT_EQ(after.u16(0xF90), 0);
    EXPECT_EQ(after.u16(0xF92), 0);
    // 0x4000·1000 + 0x2000·2000 = 32768000 → ·4/65536 = 2000 in every lane.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(after.s16(0x6C0 + 2 * k), 2000) << "lane " << k;
    }
    EXPECT_EQ(ram_state(), (FilterState{0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0, 0x07, 0xD0}));
}

TEST_F(AudioPoleFilter, ConsecutiveCommandsContinueOneFilter) {
    std::mt19937 rng(11);
    GuestDmem d;
    fill_random(d, rng);
    d.set_u16(0x360, 0x5C0);
    d.set_u16(0x362, 0x900);
    d.set_u16(0x364, 96);
    d.set_u32(0x320, 0);
    const GuestDmem start = d;
    const uint32_t w0 = filter_w0(0x3456, true);

    dmem.load(start);
    run(w0);
    const GuestDmem whole = dmem.guest_view();
    const FilterState whole_state = ram_state();

    // The same samples in two commands: the second continues from the saved
    // history, with row 1 loaded afresh as the game does before each filter.
    dmem.load(start);
    State state(dmem.image());
    state.write_u16(rsp::audio::dmem_byte_count, 48);
    rsp::audio::command_pole_filter(state, ram.rdram(), w0, state_physical);
    for (int j = 0; j < 8; ++j) {
        state.write_u16(0x4D0 + 2 * j, start.u16(0x4D0 + 2 * j));
    }
    state.write_u16(rsp::audio::dmem_input_buffer, 0x5C0 + 48);
    state.write_u16(rsp::audio::dmem_output_buffer, 0x900 + 48);
    rsp::audio::command_pole_filter(state, ram.rdram(), filter_w0(0x3456, false), state_physical);
    const GuestDmem split = dmem.guest_view();
    for (uint32_t a = 0x900; a < 0x900 + 96; ++a) {
        ASSERT_EQ(split.bytes[a], whole.bytes[a]) << "byte " << a;
    }
    EXPECT_EQ(ram_state(), whole_state);
}

TEST_F(AudioPoleFilter, MatchesReferenceOnRandomInputs) {
    std::mt19937 rng(0x5EED0014);
    for (int round = 0; round < 400; ++round) {
        GuestDmem d;
        fill_random(d, rng);
        d.set_u32(0x320, 0); // segment 0 as every task sets it
        const uint32_t count = rng() % 0x200;
        d.set_u16(0x364, count);
        const uint32_t in = 0x5C0 + rng() % (0x9D0 - 0x200);
        // In place now and then, as the game filters a bus.
        const uint32_t out = round % 4 == 0 ? in : 0x5C0 + rng() % (0x9D0 - 0x200);
        d.set_u16(0x360, in);
        d.set_u16(0x362, out);
        FilterState saved;
        for (auto& b : saved) {
            b = static_cast<uint8_t>(rng());
        }
        const uint32_t w0 = filter_w0(random_sample(rng), rng() % 3 == 0);

        dmem.load(d);
        put_state(saved);
        run(w0);
        reference_pole_filter(d, saved, w0);
        ASSERT_EQ(first_difference(dmem.guest_view(), d), -1) << "round " << round;
        ASSERT_EQ(ram_state(), saved) << "round " << round;
    }
}

TEST_F(AudioPoleFilter, SegmentedStateAddressIsResolved) {
    GuestDmem d = set_up(16);
    d.set_u16(0x4C0 + 14, 0x4000);
    d.set_u16(0x320 + 4 * 3, 0x0010); // segment 3 base 0x00100000
    d.set_u16(0x320 + 4 * 3 + 2, 0x0000);
    dmem.load(d);
    put_state({0, 0, 0, 0, 0x01, 0x00, 0, 0}, 0x00100200);
    run(filter_w0(0, false), 0x03000200);
    // Lane 7: c0 = 0x4000 times h2 = 256 → 256.
    EXPECT_EQ(dmem.guest_view().s16(0x6C0 + 14), 256);
    EXPECT_EQ(ram_state(0x00100200), (FilterState{0, 0, 0, 0, 0, 0, 0x01, 0x00}));
}

TEST_F(AudioPoleFilter, OutOfRangeBuffersAndStateStayInsideDmemAndRam) {
    std::mt19937 rng(5);
    GuestDmem d;
    fill_random(d, rng);
    d.set_u32(0x320, 0); // segment 0 as every task sets it
    d.set_u16(0x360, 0xFF8);  // input runs off the end of DMEM
    d.set_u16(0x362, 0xFFF6); // output register past 4 KiB and odd
    d.set_u16(0x364, 0x1FFF);
    dmem.load(d);
    // A state address at the top of the 16 MiB the DMA engine can reach,
    // beyond the console's 8 MiB: reads come back as zero, writes are dropped.
    const uint32_t w0 = filter_w0(0x2345, false);
    run(w0, 0x00FFFFF8);
    FilterState beyond{};
    reference_pole_filter(d, beyond, w0);
    EXPECT_EQ(first_difference(dmem.guest_view(), d), -1);
    EXPECT_TRUE(dmem.guards_intact());
}

} // namespace
} // namespace audio_pole_filter_test
