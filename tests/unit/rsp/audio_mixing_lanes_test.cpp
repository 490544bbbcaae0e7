// The block loops of the mixing commands (envelope mix, mix, pole filter), Move
// and Interleave as the commands run them (all eight lanes at once where the
// buffers allow) against their scalar reference form, and the word-wise
// transfers against a byte-by-byte model: on seeded random DMEM, ramps, gains and
// buffer layouts, the two must leave every byte and every ramp lane alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "../../../rsp/src/buffer_blocks.h"
#include "../../../rsp/src/mixing_blocks.h"
#include "mixing_test_support.h"
#include "trelic/rdram.h"
#include "trelic/rsp.h"

namespace audio_mixing_lanes_test {
namespace {

using namespace mixing_test;
using rsp::audio::State;
namespace mixing = rsp::audio::mixing;

/// Two DMEM images with the same random contents, one for each form.
struct TwinDmem {
    explicit TwinDmem(std::mt19937& rng) {
        GuestDmem d;
        fill_random(d, rng);
        scalar.load(d);
        lanes.load(d);
    }

    GuardedDmem scalar;
    GuardedDmem lanes;
};

/// A buffer start: mostly word-aligned inside DMEM as the game's are (the lane
/// form runs there), sometimes anywhere, past the end or beyond 0xFFF.
uint32_t random_buffer(std::mt19937& rng, uint32_t span) {
    switch (rng() % 8) {
    case 0:
        return rng() % 0x10000; // any alignment, 16-bit register values that wrap
    case 1:
        return 0x1000 - 4 * (1 + rng() % 8); // word-aligned, runs past the end
    default: {
        const uint32_t room = span < 0x1000 ? 0x1000 - span : 4;
        return 4 * (rng() % (room / 4));
    }
    }
}

int16_t random_gain(std::mt19937& rng) {
    return rng() % 8 == 0 ? static_cast<int16_t>(rng() % 2 ? -32768 : 32767) : random_sample(rng);
}

/// Rates that ramps really climb or fall with (16.16 near 1.0), and any 32-bit
/// value: negative, huge, zero.
uint32_t random_rate(std::mt19937& rng) {
    switch (rng() % 6) {
    case 0:
        return static_cast<uint32_t>(rng());
    case 1: {
        // Unity, and what the game sets for a ramp that is over: at once to the target.
        const uint32_t fixed[] = {0x00010000u, 0u, 0x7FFFFFFFu};
        return fixed[rng() % 3];
    }
    case 2:
        return 0x00010000u + rng() % 0x4000; // rising
    default:
        return 0x0000C000u + rng() % 0x4000; // falling
    }
}

mixing::EnvelopeSide random_side(std::mt19937& rng) {
    mixing::EnvelopeSide side;
    const bool near_target = rng() % 2;
    side.target = random_sample(rng);
    for (int i = 0; i < 8; ++i) {
        side.ramp.upper[i] = near_target ? static_cast<int16_t>(std::clamp(side.target + static_cast<int>(rng() % 2049) - 1024,
                                                                           -32768, 32767))
                                         : random_sample(rng);
        side.ramp.lower[i] = static_cast<uint16_t>(rng());
    }
    side.rate = random_rate(rng);
    return side;
}

void expect_same_ramp(const mixing::EnvelopeSide& scalar, const mixing::EnvelopeSide& lanes, int round) {
    EXPECT_EQ(scalar.ramp.upper, lanes.ramp.upper) << "round " << round;
    EXPECT_EQ(scalar.ramp.lower, lanes.ramp.lower) << "round " << round;
}

TEST(AudioMixingLanes, EnvelopeMixMatchesTheScalarForm) {
    std::mt19937 rng(0x5EED0E01);
    for (int round = 0; round < 4000; ++round) {
        TwinDmem dmem(rng);
        const uint32_t blocks = rng() % 4 == 0 ? 1 + rng() % 250 : 1 + rng() % 30;
        const uint32_t span = blocks * mixing::envelope_block_bytes;
        mixing::EnvelopeBuffers buffers;
        buffers.input = random_buffer(rng, span);
        buffers.dry_left = random_buffer(rng, span);
        buffers.dry_right = rng() % 8 == 0 ? buffers.dry_left + 4 * (rng() % 4) : random_buffer(rng, span);
        if (rng() % 3 == 0) {
            buffers.wet_left = buffers.wet_right = rsp::audio::dmem_wet_discard;
            buffers.wet_step = 0;
        } else {
            buffers.wet_left = random_buffer(rng, span);
            buffers.wet_right = rng() % 8 == 0 ? buffers.wet_left : random_buffer(rng, span);
            buffers.wet_step = mixing::envelope_block_bytes;
        }
        const mixing::EnvelopeGains gains{random_gain(rng), random_gain(rng),
                                          rng() % 4 == 0 ? static_cast<int16_t>(0x7FFF) : random_gain(rng)};
        const bool ramps_started = rng() % 2;
        mixing::EnvelopeSide left = random_side(rng);
        mixing::EnvelopeSide right = random_side(rng);
        mixing::EnvelopeSide left_lanes = left;
        mixing::EnvelopeSide right_lanes = right;

        State scalar_state(dmem.scalar.image());
        State lanes_state(dmem.lanes.image());
        mixing::envelope_mix_blocks_scalar(scalar_state, left, right, buffers, gains, blocks, ramps_started);
        mixing::envelope_mix_blocks(lanes_state, left_lanes, right_lanes, buffers, gains, blocks, ramps_started);

        ASSERT_EQ(first_difference(dmem.scalar.guest_view(), dmem.lanes.guest_view()), -1) << "round " << round;
        expect_same_ramp(left, left_lanes, round);
        expect_same_ramp(right, right_lanes, round);
        ASSERT_TRUE(dmem.lanes.guards_intact());
    }
}

TEST(AudioMixingLanes, MixMatchesTheScalarForm) {
    std::mt19937 rng(0x5EED0E02);
    for (int round = 0; round < 4000; ++round) {
        TwinDmem dmem(rng);
        const uint32_t blocks = rng() % 4 == 0 ? 1 + rng() % 130 : 1 + rng() % 16;
        const uint32_t span = blocks * mixing::mix_block_bytes;
        const uint32_t input = random_buffer(rng, span);
        // Now and then the output overlaps the input a few words on.
        const uint32_t output = rng() % 8 == 0 ? input + 4 * (rng() % 12) : random_buffer(rng, span);
        const int16_t gain = random_gain(rng);
        const int16_t weight = rng() % 4 == 0 ? static_cast<int16_t>(0x7FFF) : random_gain(rng);

        State scalar_state(dmem.scalar.image());
        State lanes_state(dmem.lanes.image());
        mixing::mix_blocks_scalar(scalar_state, input, output, blocks, gain, weight);
        mixing::mix_blocks(lanes_state, input, output, blocks, gain, weight);

        ASSERT_EQ(first_difference(dmem.scalar.guest_view(), dmem.lanes.guest_view()), -1) << "round " << round;
        ASSERT_TRUE(dmem.lanes.guards_intact());
    }
}

TEST(AudioMixingLanes, PoleFilterMatchesTheScalarForm) {
    std::mt19937 rng(0x5EED0E05);
    for (int round = 0; round < 4000; ++round) {
        TwinDmem dmem(rng);
        const uint32_t blocks = rng() % 4 == 0 ? 1 + rng() % 250 : 1 + rng() % 30;
        const uint32_t span = blocks * mixing::filter_block_bytes;
        const uint32_t input = random_buffer(rng, span);
        // In place, a block or a few words on, or elsewhere.
        const uint32_t output = rng() % 4 == 0 ? input + 4 * (rng() % 8) : random_buffer(rng, span);
        mixing::PoleCoefficients coefficients;
        coefficients.gain = random_gain(rng);
        for (int i = 0; i < 8; ++i) {
            coefficients.row0[i] = random_gain(rng);
            coefficients.row1[i] = random_gain(rng);
            coefficients.scaled_row1[i] = random_gain(rng);
        }
        const int16_t older = random_sample(rng);
        const int16_t newer = random_sample(rng);

        State scalar_state(dmem.scalar.image());
        State lanes_state(dmem.lanes.image());
        mixing::pole_filter_blocks_scalar(scalar_state, coefficients, input, output, blocks, older, newer);
        mixing::pole_filter_blocks(lanes_state, coefficients, input, output, blocks, older, newer);

        ASSERT_EQ(first_difference(dmem.scalar.guest_view(), dmem.lanes.guest_view()), -1) << "round " << round;
        ASSERT_TRUE(dmem.lanes.guards_intact());
    }
}

TEST(AudioMixingLanes, MoveAndInterleaveMatchTheScalarForm) {
    namespace buffers = rsp::audio::buffers;
    std::mt19937 rng(0x5EED0E06);
    for (int round = 0; round < 4000; ++round) {
        TwinDmem dmem(rng);
        const uint32_t blocks = rng() % 4 == 0 ? 1 + rng() % 120 : 1 + rng() % 24;
        const uint32_t span = blocks * buffers::block_bytes;
        const uint32_t first = random_buffer(rng, 2 * span);
        // Sources and destinations that overlap a few words apart, or anywhere.
        const uint32_t second = rng() % 4 == 0 ? first + 4 * (rng() % 12) : random_buffer(rng, 2 * span);
        const uint32_t third = random_buffer(rng, span);

        State scalar_state(dmem.scalar.image());
        State lanes_state(dmem.lanes.image());
        if (rng() % 2) {
            buffers::move_blocks_scalar(scalar_state, first, second, blocks);
            buffers::move_blocks(lanes_state, first, second, blocks);
        } else {
            buffers::interleave_steps_scalar(scalar_state, third, first, second, blocks);
            buffers::interleave_steps(lanes_state, third, first, second, blocks);
        }
        ASSERT_EQ(first_difference(dmem.scalar.guest_view(), dmem.lanes.guest_view()), -1) << "round " << round;
        ASSERT_TRUE(dmem.lanes.guards_intact());
    }
}

TEST(AudioMixingLanes, FullScaleProductsSaturateInBothForms) {
    // Everything at -32768 sums to 2^31, one past what 32 bits hold: the result
    // saturates to 32767 rather than wrapping negative. Beside it, the extremes
    // that stay in range.
    struct Case {
        int16_t bus, x, weight, gain, expected;
    };
    const Case cases[] = {
        {-32768, -32768, -32768, -32768, 32767},
        {32767, 32767, 32767, 32767, 32767},
        {32767, 0, 32767, -32768, 32766},
        {-32768, 32767, -32768, -32768, 1},
        {-32768, -32768, 32767, 32767, -32768},
    };
    for (const Case& c : cases) {
        for (const bool lanes : {false, true}) {
            GuestDmem d;
            for (uint32_t a = 0; a < 32; a += 2) {
                d.set_u16(0x600 + a, static_cast<uint16_t>(c.x));
                d.set_u16(0x700 + a, static_cast<uint16_t>(c.bus));
            }
            GuardedDmem image;
            image.load(d);
            State state(image.image());
            (lanes ? mixing::mix_blocks : mixing::mix_blocks_scalar)(state, 0x600, 0x700, 1, c.gain, c.weight);
            const GuestDmem after = image.guest_view();
            for (uint32_t a = 0; a < 32; a += 2) {
                ASSERT_EQ(after.s16(0x700 + a), c.expected)
                    << (lanes ? "lanes" : "scalar") << " bus " << c.bus << " x " << c.x << " weight " << c.weight
                    << " gain " << c.gain;
            }
        }
    }
}

TEST(AudioMixingLanes, FullScaleEnvelopeVolumesSaturateInBothForms) {
    // A ramp held at -32768 with a dry gain of 32767 gives the lowest volume a
    // rounded product can, -32767; with the bus, the input and the weight at -32768
    // the dry sum comes within 2^15 of 2^31 and saturates.
    for (const bool lanes : {false, true}) {
        GuestDmem d;
        for (uint32_t a = 0; a < 32; a += 2) {
            d.set_u16(0x600 + a, 0x8000); // input
            d.set_u16(0x700 + a, 0x8000); // dry left
            d.set_u16(0x800 + a, 0x8000); // dry right
        }
        GuardedDmem image;
        image.load(d);
        State state(image.image());
        mixing::EnvelopeSide side;
        side.ramp.upper.fill(-32768);
        side.target = -32768;
        side.rate = 0x00010000;
        mixing::EnvelopeSide left = side;
        mixing::EnvelopeSide right = side;
        const mixing::EnvelopeBuffers buffers{0x600, 0x700, 0x800, 0x900, 0xA00, 16};
        const mixing::EnvelopeGains gains{32767, 0, -32768};
        (lanes ? mixing::envelope_mix_blocks : mixing::envelope_mix_blocks_scalar)(state, left, right, buffers, gains,
                                                                                   2, true);
        const GuestDmem after = image.guest_view();
        for (uint32_t a = 0; a < 32; a += 2) {
            ASSERT_EQ(after.s16(0x700 + a), 32767) << (lanes ? "lanes" : "scalar") << " at " << a;
            ASSERT_EQ(after.s16(0x800 + a), 32767) << (lanes ? "lanes" : "scalar") << " at " << a;
        }
    }
}

/// Transfers as the microcode describes them, byte by byte on a guest-order DMEM
/// and RAM: ascending, DMEM wrapping, RAM past the console's memory reading as
/// zero and taking nothing.
struct TransferModel {
    GuestDmem dmem;
    std::vector<uint8_t> ram; // physical 0 .. console memory, guest order

    void to_dmem(uint32_t dmem_address, uint32_t ram_address, uint32_t length) {
        const uint32_t source = ram_address & 0xFFFFF8;
        for (uint32_t i = 0; i < length; ++i) {
            dmem.set_u8(dmem_address + i, source + i < ram.size() ? ram[source + i] : 0);
        }
    }
    void from_dmem(uint32_t dmem_address, uint32_t ram_address, uint32_t length) {
        const uint32_t destination = ram_address & 0xFFFFF8;
        for (uint32_t i = 0; i < length; ++i) {
            if (destination + i < ram.size()) {
                ram[destination + i] = dmem.u8(dmem_address + i);
            }
        }
    }
};

TEST(AudioTransfers, WordWiseCopiesMatchTheByteModel) {
    constexpr uint32_t window = 0x4000; // RAM compared: this much at the start and at the end
    constexpr uint32_t high_window = trelic::console_memory_size - window;
    std::mt19937 rng(0x5EED0E03);
    test::EmulatedRam ram;
    TransferModel model;
    model.ram.assign(trelic::console_memory_size, 0); // only the two windows are ever written
    for (int round = 0; round < 1500; ++round) {
        GuardedDmem dmem;
        fill_random(model.dmem, rng);
        dmem.load(model.dmem);
        for (const uint32_t base : {0u, high_window}) {
            const std::vector<uint8_t> bytes = random_bytes(rng, window);
            std::copy(bytes.begin(), bytes.end(), model.ram.begin() + base);
            ram.write_bytes(kseg0 + base, bytes);
        }

        const uint32_t length = rng() % 16 == 0 ? 0x1000 + rng() % 0x200 : 1 + rng() % 0x300;
        const uint32_t dmem_address = rng() % 2 ? 4 * (rng() % 0x400) : rng() % 0x1000;
        // Near the start of RAM, or running past the end of the console's memory.
        const uint32_t ram_address =
            rng() % 4 == 0 ? trelic::console_memory_size - rng() % 0x400 : rng() % (window - 0x1400);
        State state(dmem.image());
        if (rng() % 2) {
            rsp::audio::transfer_to_dmem(state, ram.rdram(), dmem_address, ram_address, length);
            model.to_dmem(dmem_address, ram_address, length);
        } else {
            rsp::audio::transfer_from_dmem(state, ram.rdram(), dmem_address, ram_address, length);
            model.from_dmem(dmem_address, ram_address, length);
        }

        ASSERT_EQ(first_difference(dmem.guest_view(), model.dmem), -1) << "round " << round;
        ASSERT_TRUE(dmem.guards_intact());
        for (const uint32_t base : {0u, high_window}) {
            const std::vector<uint8_t> bytes = ram.read_bytes(kseg0 + base, window);
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.ram.begin() + base)) << "round " << round;
        }
    }
}

TEST(AudioBufferCommands, ClearBufferClearsWholeBlocksFromAnyStartWrapping) {
    std::mt19937 rng(0x5EED0E04);
    test::EmulatedRam ram;
    for (int round = 0; round < 300; ++round) {
        GuestDmem expected;
        fill_random(expected, rng);
        GuardedDmem dmem;
        dmem.load(expected);
        const uint32_t offset = rng() % 2 ? 4 * (rng() % 0x4000) : rng() % 0x10000;
        const uint32_t count = rng() % 8 == 0 ? 0x1000 + rng() % 0x100 : 1 + rng() % 0x400;
        const uint32_t start = (offset + 0x5C0) & 0xFFFF;
        for (uint32_t i = 0; i < (count + 15) / 16 * 16; ++i) {
            expected.set_u8(start + i, 0);
        }
        State state(dmem.image());
        rsp::audio::command_clear_buffer(state, ram.rdram(), 2u << 24 | offset, count);
        ASSERT_EQ(first_difference(dmem.guest_view(), expected), -1) << "round " << round;
        ASSERT_TRUE(dmem.guards_intact());
    }
}

} // namespace
} // namespace audio_mixing_lanes_test
