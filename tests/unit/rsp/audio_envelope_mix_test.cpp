// Envelope mix: one voice into the dry (and with the aux flag the wet) buses,
// with left and right volumes ramping by a 16.16 rate per block of eight
// samples and held at their targets; the ramps live on in an 80-byte state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "mixing_test_support.h"

namespace audio_envelope_mix_test {
namespace {

using namespace mixing_test;
using rsp::audio::State;

// Runs the envelope mix command on a guarded DMEM image and checks it against hand-worked numbers
// and against a reference that does the arithmetic in 64-bit integers. A test builds registers and
// buffers in guest order, loads them, runs the command, then compares DMEM and often the state in
// RAM. That state, at the address set here, links commands: one with the initialise flag creates
// it and a continuing one resumes from it, so it must be in RAM beforehand. The address lies in
// segment 0, whose base must be zero.
constexpr uint32_t state_physical = 0x00345600;
using EnvelopeState = std::array<uint8_t, 80>;

uint32_t envelope_w0(bool initialise, bool auxiliary) {
    return 3u << 24 | ((initialise ? 0x01u : 0u) | (auxiliary ? 0x08u : 0u)) << 16;
}

/// The command as its description reads, on the guest-order image and a copy of the RAM state.
void reference_envelope_mix(GuestDmem& d, EnvelopeState& ram_state, uint32_t w0) {
    const bool initialise = (w0 >> 16 & 0x01) != 0;
    const bool auxiliary = (w0 >> 16 & 0x08) != 0;
    // A lane's volume is upper + lower / 65536, with upper signed and lower unsigned. The first
    // index is the side, 0 for left.
    int64_t upper[2][8];
    int64_t lower[2][8];
    // Indices follow the registers from 0x370: 0 and 3 are the targets, 1–2 and 4–5 the rate
    // halves, 6 the dry gain and 7 the wet gain.
    int64_t parameters[8];
    if (!initialise) {
        // Five rows of 16 bytes: left upper, left lower, right upper, right lower, parameters. A
        // continuing command takes its targets, rates and gains from here, so values put in the
        // registers since then do not affect it.
        std::copy(ram_state.begin(), ram_state.end(), d.bytes.begin() + 0xF90);
        for (int i = 0; i < 8; ++i) {
            for (int side = 0; side < 2; ++side) {
                upper[side][i] = d.s16(0xF90 + 0x20 * side + 2 * i);
                lower[side][i] = d.u16(0xFA0 + 0x20 * side + 2 * i);
            }
            parameters[i] = d.s16(0xFD0 + 2 * i);
        }
    } else {
        for (int i = 0; i < 8; ++i) {
            parameters[i] = d.s16(0x370 + 2 * i);
        }
    }
    int64_t rate[2];
    int64_t target[2];
    for (int side = 0; side < 2; ++side) {
        // The low half was read as signed, so it is cut to 16 bits before joining; otherwise
        // 0xE000 would sign-extend and fill the high half with ones.
        rate[side] = static_cast<int32_t>(static_cast<uint32_t>(parameters[1 + 3 * side]) << 16 |
                                          static_cast<uint16_t>(parameters[2 + 3 * side]));
        target[side] = parameters[3 * side];
    }
    if (initialise) {
        for (int side = 0; side < 2; ++side) {
            const int64_t v = d.s16(0x366 + 2 * side);
            const int64_t product = v * rate[side]; // V × low half (unsigned) + V × high half × 65536
            // The change over one whole block, clamped at both steps to stay within 16 bits. A
            // volume of 4096 at rate 2.0 gives 8192 − 4096 = 4096; 16384 at rate 0.5 gives −8192.
            const int64_t delta = clamp16(clamp16(product >> 16) - v);
            const int64_t product_low = product & 0xFFFF;
            for (int i = 0; i < 8; ++i) {
                const int64_t c50 = d.s16(0x050 + 2 * i);
                const int64_t cb0 = d.u16(0x0B0 + 2 * i);
                // CB0 sets the fraction of the change each lane receives. With C50 = 1, CB0 =
                // 0x2000 and delta 4096, a volume of 4096 becomes 4096 + 512.
                const int64_t acc = c50 * v * 65536 + cb0 * delta + ((product_low * cb0) >> 16);
                upper[side][i] = clamp16(acc >> 16);
                // The fraction saturates together with the whole part, to 0xFFFF above and 0
                // below. The step for later blocks instead keeps the raw low bits even when the
                // whole part clamps.
                lower[side][i] = (acc >> 16) > 32767 ? 0xFFFF : (acc >> 16) < -32768 ? 0 : (acc & 0xFFFF);
            }
        }
    }

    const int64_t k6 = d.s16(12);
    const uint32_t count = d.u16(0x364);
    // Rounds up to blocks of 16 bytes, or eight samples. A count of 0 still mixes one block, and
    // 17 mixes two.
    const uint32_t blocks = std::max<uint32_t>(1, (count + 15) / 16);
    for (uint32_t block = 0; block < blocks; ++block) {
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 8; ++i) {
                // The spread made at initialise is already the first block's volume. A saved state
                // holds the volumes of the last block mixed, so a continuing command must step
                // before it mixes.
                if (block > 0 || !initialise) {
                    // The 16.16 lane times the 16.16 rate, the low product's low half dropped.
                    const int64_t lane = upper[side][i] * 65536 + lower[side][i];
                    const int64_t acc = (lane * rate[side]) >> 16;
                    upper[side][i] = clamp16(acc >> 16);
                    lower[side][i] = acc & 0xFFFF;
                }
                // The rate's high half picks the direction: 0x0000C000, or 0.75, has a high half
                // of 0 and falls, while 1.0 and above rise. Treating a rising ramp as falling
                // would jump it straight to its target.
                const bool falling = static_cast<int16_t>(parameters[1 + 3 * side]) < 1;
                upper[side][i] = falling ? std::max(upper[side][i], target[side])
                                         : std::min(upper[side][i], target[side]);
            }
        }
        const uint32_t in = d.u16(0x360) + 16 * block;
        // Left sits at even and right at odd indices, dry before wet; the side and gain choices
        // below rely on this order. Without aux both wet entries stay on the same 16 bytes at
        // 0xFE0 for every block.
        const uint32_t buses[4] = {
            d.u16(0x362) + 16 * block,                           // dry left
            d.u16(0x36A) + 16 * block,                           // dry right
            auxiliary ? d.u16(0x36C) + 16 * block : 0xFE0u,      // wet left
            auxiliary ? d.u16(0x36E) + 16 * block : 0xFE0u,      // wet right
        };
        for (int i = 0; i < 8; ++i) {
            const int64_t x = d.s16(in + 2 * i);
            for (int bus = 0; bus < 4; ++bus) {
                const int side = bus % 2;
                const int64_t gain = parameters[bus < 2 ? 6 : 7];
                const int64_t v = clamp16((2 * upper[side][i] * gain + 0x8000) >> 16);
                const int64_t b = d.s16(buses[bus] + 2 * i);
                // K6 scales what the bus already holds, and 0x8000 rounds before the shift. With
                // an empty bus, x = 0x4000 and v = −4096, the result is 2 · 16384 · −4096 / 65536
                // = −2048.
                d.set_u16(buses[bus] + 2 * i, clamp16((2 * b * k6 + 0x8000 + 2 * x * v) >> 16));
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        for (int side = 0; side < 2; ++side) {
            d.set_u16(0xF90 + 0x20 * side + 2 * i, upper[side][i]);
            d.set_u16(0xFA0 + 0x20 * side + 2 * i, lower[side][i]);
        }
        d.set_u16(0xFD0 + 2 * i, parameters[i]);
    }
    std::copy(d.bytes.begin() + 0xF90, d.bytes.begin() + 0xFE0, ram_state.begin());
}

class AudioEnvelopeMix : public ::testing::Test {
protected:
    // Builds the State anew on each call, so what carries over from one command to the next is
    // DMEM and RAM.
    void run(uint32_t w0, uint32_t w1 = state_physical) {
        State state(dmem.image());
        rsp::audio::command_envelope_mix(state, ram.rdram(), w0, w1);
    }
    void put_state(const EnvelopeState& s) { ram.write_bytes(kseg0 + state_physical, {s.begin(), s.end()}); }
    EnvelopeState ram_state() {
        EnvelopeState s{};
        const auto bytes = ram.read_bytes(kseg0 + state_physical, 80);
        std::copy(bytes.begin(), bytes.end(), s.begin());
        return s;
    }

    // Buffer offsets of the hand-built lists: input, dry left/right, wet left/right.
    static constexpr uint32_t in = 0x000, dry_left = 0x100, dry_right = 0x200, wet_left = 0x300,
                              wet_right = 0x400;

    /// Plain constants (K6 = 0x7FFF, C50 = 1, CB0 = i·0x2000) and the buffer registers.
    static GuestDmem set_up(uint32_t count) {
        GuestDmem d;
        d.set_u16(12, 0x7FFF);
        for (int i = 0; i < 8; ++i) {
            d.set_u16(0x050 + 2 * i, 1);
            d.set_u16(0x0B0 + 2 * i, i * 0x2000);
        }
        d.set_u16(0x360, 0x5C0 + in);
        d.set_u16(0x362, 0x5C0 + dry_left);
        d.set_u16(0x364, count);
        d.set_u16(0x36A, 0x5C0 + dry_right);
        d.set_u16(0x36C, 0x5C0 + wet_left);
        d.set_u16(0x36E, 0x5C0 + wet_right);
        return d;
    }
    static void set_volume(GuestDmem& d, int side, int16_t volume, int16_t target, uint32_t rate) {
        // The volumes are 2 bytes apart, at 0x366 and 0x368, while each side's target and rate
        // together take 6, starting at 0x370 and 0x376.
        d.set_u16(0x366 + 2 * side, volume);
        d.set_u16(0x370 + 6 * side, target);
        d.set_u32(0x372 + 6 * side, rate);
    }

    test::EmulatedRam ram;
    GuardedDmem dmem;
};

TEST_F(AudioEnvelopeMix, HandWorkedRampsRiseAndFallToTheirTargets) {
    // Left: 4096 at rate 2.0 toward 0x7000. N = 8192, delta = 4096, so the first
    // block spreads 4096 + i·512 across the lanes; each block then doubles, and
    // the third block reaches the target in lane 6.
    // Right: 16384 at rate 0.5 toward 0x1000: 16384 − i·1024, halving, held at 4096.
    // Dry gain −32768 makes the dry volume −v; wet gain 0x4000 makes it v/2. An
    // input of 0x4000 into empty buses then gives −v/2 dry and v/4 wet.
    GuestDmem d = set_up(80);
    set_volume(d, 0, 4096, 0x7000, 0x00020000);
    set_volume(d, 1, 16384, 0x1000, 0x00008000);
    d.set_u16(0x37C, -32768);
    d.set_u16(0x37E, 0x4000);
    for (int k = 0; k < 40; ++k) {
        d.set_u16(0x5C0 + in + 2 * k, 0x4000);
    }
    dmem.load(d);
    run(envelope_w0(true, true));

    const auto left_volume = [](int block, int i) {
        const int values[3] = {4096 + 512 * i, 8192 + 1024 * i, 16384 + 2048 * i};
        return std::min(block < 3 ? values[block] : 28672, 28672);
    };
    const auto right_volume = [](int block, int i) {
        // Block 1 ends at 8192 − 7 · 512 = 4608, still above the target; block 2 would begin at
        // exactly 4096 and is held from there.
        const int values[2] = {16384 - 1024 * i, 8192 - 512 * i};
        return std::max(block < 2 ? values[block] : 4096, 4096);
    };
    const GuestDmem after = dmem.guest_view();
    for (int block = 0; block < 5; ++block) {
        for (int i = 0; i < 8; ++i) {
            const uint32_t at = 0x5C0 + 16 * block + 2 * i;
            SCOPED_TRACE(testing::Message() << "block " << block << " lane " << i);
            EXPECT_EQ(after.s16(at + dry_left), -left_volume(block, i) / 2);
            EXPECT_EQ(after.s16(at + wet_left), left_volume(block, i) / 4);
            EXPECT_EQ(after.s16(at + dry_right), -right_volume(block, i) / 2);
            EXPECT_EQ(after.s16(at + wet_right), right_volume(block, i) / 4);
        }
    }
    // The state keeps both ramps at their targets and the parameter vector.
    const EnvelopeState state = ram_state();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(state[2 * i] << 8 | state[2 * i + 1], 28672);
        EXPECT_EQ(state[0x10 + 2 * i] << 8 | state[0x11 + 2 * i], 0);
        EXPECT_EQ(state[0x20 + 2 * i] << 8 | state[0x21 + 2 * i], 4096);
        EXPECT_EQ(state[0x30 + 2 * i] << 8 | state[0x31 + 2 * i], 0);
    }
    // In register order, high byte first: target 0x7000, rate 0x00020000, target 0x1000, rate
    // 0x00008000, then the gains 0x8000 and 0x4000.
    const std::array<uint8_t, 16> parameters{0x70, 0x00, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00,
                                             0x00, 0x00, 0x80, 0x00, 0x80, 0x00, 0x40, 0x00};
    EXPECT_TRUE(std::equal(parameters.begin(), parameters.end(), state.begin() + 0x40));
}

TEST_F(AudioEnvelopeMix, SaturatesAtFullScale) {
    struct Case {
        int16_t bus, x, volume, gain, expected;
    };
    const Case cases[] = {
        {32767, 32767, 0x7FFF, 0x7FFF, 32767},
        {-32768, -32768, 0x7FFF, 0x7FFF, -32768},
        {-32768, 32767, 0x7FFF, 0x7FFF, -2}, // −98300 / 65536 floors to −2
    };
    for (const Case& c : cases) {
        GuestDmem d = set_up(16);
        for (int i = 0; i < 8; ++i) {
            d.set_u16(0x050 + 2 * i, 1);
            d.set_u16(0x0B0 + 2 * i, 0);
        }
        set_volume(d, 0, c.volume, 0x7FFF, 0x00010000);
        set_volume(d, 1, c.volume, 0x7FFF, 0x00010000);
        d.set_u16(0x37C, c.gain);
        d.set_u16(0x5C0 + in, c.x);
        d.set_u16(0x5C0 + dry_left, c.bus);
        dmem.load(d);
        GuestDmem expected = d;
        // With the initialise flag the reference does not read the saved state, so this array just
        // receives the result.
        EnvelopeState unused{};
        reference_envelope_mix(expected, unused, envelope_w0(true, false));
        run(envelope_w0(true, false));
        EXPECT_EQ(dmem.guest_view().s16(0x5C0 + dry_left), c.expected) << "bus " << c.bus << " x " << c.x;
        // The reference is held to the hand-worked number as well, so an error it shared with the
        // command would still show.
        EXPECT_EQ(expected.s16(0x5C0 + dry_left), c.expected);
    }
}

TEST_F(AudioEnvelopeMix, WithoutAuxOnlyTheDiscardAreaTakesTheWetMixAndCountZeroMixesOneBlock) {
    std::mt19937 rng(21);
    GuestDmem d;
    fill_random(d, rng);
    GuestDmem plain = set_up(0);
    // Puts ordinary constants and buffer registers back over the random fill. It has to come
    // before the volumes and gains are set, since the copied range up to 0x380 covers them too.
    std::copy(plain.bytes.begin(), plain.bytes.begin() + 0x380, d.bytes.begin());
    set_volume(d, 0, 0x3000, 0x7FFF, 0x00010000);
    set_volume(d, 1, 0x2000, 0x7FFF, 0x00010000);
    d.set_u16(0x37C, 0x7FFF);
    d.set_u16(0x37E, 0x7FFF);
    dmem.load(d);
    run(envelope_w0(true, false));
    const GuestDmem after = dmem.guest_view();

    for (uint32_t a = 0; a < dmem_bytes; ++a) {
        const bool dry = (a >= 0x5C0 + dry_left && a < 0x5C0 + dry_left + 16) ||
                         (a >= 0x5C0 + dry_right && a < 0x5C0 + dry_right + 16);
        const bool scratch_or_discard = a >= 0xF90 && a < 0xFF0;
        if (!dry && !scratch_or_discard) {
            ASSERT_EQ(after.bytes[a], d.bytes[a]) << "byte 0x" << std::hex << a;
        }
    }
    int changed_dry = 0;
    for (uint32_t a = 0; a < 16; a += 2) {
        changed_dry += after.u16(0x5C0 + dry_left + a) != d.u16(0x5C0 + dry_left + a);
    }
    EXPECT_GT(changed_dry, 0);
    // The range up to 0xFDF is skipped and the loop above has shown 0xFF0 onward unchanged, so a
    // difference found here must lie in 0xFE0 to 0xFEF.
    EXPECT_NE(first_difference(after, d, 0, 0xFE0), -1) << "the discard area takes the wet mix";
}

TEST_F(AudioEnvelopeMix, ConsecutiveCommandsContinueOneRamp) {
    std::mt19937 rng(8);
    GuestDmem d = set_up(128);
    for (uint32_t a = 0x5C0 + in; a < 0x5C0 + wet_right + 0x100; a += 2) {
        d.set_u16(a, random_sample(rng));
    }
    set_volume(d, 0, 0x0800, 0x6000, 0x00013000);
    set_volume(d, 1, 0x7000, 0x0400, 0x0000E000);
    d.set_u16(0x37C, 0x5A5A);
    d.set_u16(0x37E, 0x2345);
    const GuestDmem start = d;

    dmem.load(start);
    run(envelope_w0(true, true));
    const GuestDmem whole = dmem.guest_view();
    const EnvelopeState whole_state = ram_state();

    dmem.load(start);
    State state(dmem.image());
    // 48 bytes are three whole blocks and the 80 below are five, the same eight as 128 bytes in
    // one go. A split inside a block would round up twice and step the ramp once too often.
    state.write_u16(rsp::audio::dmem_byte_count, 48);
    rsp::audio::command_envelope_mix(state, ram.rdram(), envelope_w0(true, true), state_physical);
    for (uint32_t reg : {0x360u, 0x362u, 0x36Au, 0x36Cu, 0x36Eu}) {
        state.write_u16(reg, state.u16(reg) + 48);
    }
    state.write_u16(rsp::audio::dmem_byte_count, 80);
    rsp::audio::command_envelope_mix(state, ram.rdram(), envelope_w0(false, true), state_physical);
    const GuestDmem split = dmem.guest_view();
    EXPECT_EQ(first_difference(split, whole, 0x360, 0x370), -1);
    EXPECT_EQ(ram_state(), whole_state);
}

TEST_F(AudioEnvelopeMix, MatchesReferenceOnRandomInputs) {
    std::mt19937 rng(0x5EED0003);
    for (int round = 0; round < 400; ++round) {
        GuestDmem d;
        fill_random(d, rng);
        // Segment 0 needs a zero base for state_physical to resolve to itself; the random fill
        // would otherwise move the state elsewhere.
        d.set_u32(0x320, 0);
        if (rng() % 2) {
            // The kind of constants a ramp across the lanes wants, so that ramps
            // really run up and down to their targets.
            for (int i = 0; i < 8; ++i) {
                d.set_u16(0x050 + 2 * i, 1);
                d.set_u16(0x0B0 + 2 * i, i * 0x2000);
            }
        }
        for (int side = 0; side < 2; ++side) {
            // Two times in three the rate lies between 0 and just under 2.0; otherwise it is any
            // 32-bit value, negative ones included.
            const uint32_t rate = rng() % 3 ? (rng() % 2) << 16 | (rng() & 0xFFFF) : static_cast<uint32_t>(rng());
            set_volume(d, side, random_sample(rng), random_sample(rng), rate);
        }
        // At most 463 bytes, rounded up to 464 by the blocks. With up to 15 bytes of misalignment
        // a buffer still ends within its slot, and five slots from 0x5C0 stop at 0xF20, below the
        // state at 0xF90.
        const uint32_t count = rng() % 0x1D0;
        d.set_u16(0x364, count);
        // Five buffers in separate 480-byte slots, at any alignment inside them.
        std::array<uint32_t, 5> slots{};
        std::iota(slots.begin(), slots.end(), 0);
        std::shuffle(slots.begin(), slots.end(), rng);
        const uint32_t registers[5] = {0x360, 0x362, 0x36A, 0x36C, 0x36E};
        for (int b = 0; b < 5; ++b) {
            d.set_u16(registers[b], 0x5C0 + slots[b] * 480 + rng() % 16);
        }
        EnvelopeState saved{};
        for (auto& byte : saved) {
            byte = static_cast<uint8_t>(rng());
        }
        const bool auxiliary = rng() % 2;
        const uint32_t w0 = envelope_w0(rng() % 3 == 0, auxiliary);

        dmem.load(d);
        put_state(saved);
        run(w0);
        // Must follow the load and the state write above, because it overwrites both d and saved
        // with the expected results.
        reference_envelope_mix(d, saved, w0);
        const uint32_t skip_from = auxiliary ? 0 : 0xFE0; // what the discard area ends up holding means nothing
        const uint32_t skip_to = auxiliary ? 0 : 0xFF0;
        ASSERT_EQ(first_difference(dmem.guest_view(), d, skip_from, skip_to), -1) << "round " << round;
        ASSERT_EQ(ram_state(), saved) << "round " << round;
    }
}

TEST_F(AudioEnvelopeMix, OutOfRangeBuffersWrapInsideDmem) {
    std::mt19937 rng(17);
    GuestDmem d;
    fill_random(d, rng);
    d.set_u32(0x320, 0);
    d.set_u16(0x364, 0xFFFF); // 4096 blocks: every bus runs round DMEM many times
    d.set_u16(0x360, 0xFF9);
    d.set_u16(0x362, 0x0010);
    d.set_u16(0x36A, 0xFFFF);
    d.set_u16(0x36C, 0x2001);
    d.set_u16(0x36E, 0x0F00);
    dmem.load(d);
    EnvelopeState saved{};
    put_state(saved);
    // The buses run over constants, registers and each other here, so this call is judged by the
    // guard bytes alone.
    run(envelope_w0(true, true));
    EXPECT_TRUE(dmem.guards_intact());

    // Overlapping buses mix in an order of their own, so the reference is
    // checked on a list whose only fault is a bus running off the end.
    GuestDmem e = set_up(0x60);
    fill_random(e, rng);
    GuestDmem plain = set_up(0x60);
    std::copy(plain.bytes.begin(), plain.bytes.begin() + 0x370, e.bytes.begin());
    // The wrapped 16 bytes include K6 at address 12, which the reference reads once, before its
    // loop. The bus also crosses the state area, whose rows are written again at the end.
    e.set_u16(0x36E, 0xFB0); // wet right: 96 bytes from 0xFB0 wrap to 0x000
    dmem.load(e);
    // Written again because the command above has saved its own state at this address.
    put_state(saved);
    run(envelope_w0(false, true));
    reference_envelope_mix(e, saved, envelope_w0(false, true));
    EXPECT_EQ(first_difference(dmem.guest_view(), e), -1);
    EXPECT_EQ(ram_state(), saved);
    EXPECT_TRUE(dmem.guards_intact());
}

} // namespace
} // namespace audio_envelope_mix_test
