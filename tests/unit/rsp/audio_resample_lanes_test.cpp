// Resample: the SIMD form of the steps against the scalar reference on seeded
// random DMEM, constants, state and buffers, every pitch range and both flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../../../rsp/src/resample_lanes.h"
#include "lane_forms_test_support.h"

namespace audio_resample_lanes_test {
namespace {

namespace lanes = rsp::audio::resample_lanes;
using rsp_test::CommandOutcome;
using rsp_test::GuestDmem;
using rsp_test::SignalCommandFixture;

constexpr uint32_t segment_base = 0x240000;

/// The game's lane constants (unit 1, two bytes a sample, rows eight bytes apart,
/// selectors that put each result back in its lane) over a random coefficient table.
void put_game_constants(GuestDmem& d) {
    for (uint32_t i = 0; i < 8; ++i) {
        d.set_u16(0x040 + 2 * i, static_cast<uint16_t>(i + 2));
        d.set_u16(0x050 + 2 * i, 1);
        d.set_u16(0x060 + 2 * i, 0);
        for (uint32_t j = 0; j < 4; ++j) {
            d.set_u16(0x070 + 16 * j + 2 * i, (i == j || i == j + 4) ? 1 : 0);
        }
    }
    d.set_u16(0x064, 2);
    d.set_u16(0x068, 8);
}

/// Constants near the game's (small units, strides and offsets, selectors of 0..2),
/// so that lanes still land near the input while the general selector sums run.
void put_near_game_constants(GuestDmem& d, std::mt19937& rng) {
    for (uint32_t i = 0; i < 8; ++i) {
        d.set_u16(0x040 + 2 * i, static_cast<uint16_t>(i + rng() % 4));
        d.set_u16(0x050 + 2 * i, static_cast<uint16_t>(static_cast<int>(rng() % 5) - 2));
        d.set_u16(0x060 + 2 * i, static_cast<uint16_t>(static_cast<int>(rng() % 9) - 4));
        for (uint32_t j = 0; j < 4; ++j) {
            d.set_u16(0x070 + 16 * j + 2 * i, static_cast<uint16_t>(rng() % 3));
        }
    }
}

CommandOutcome run(lanes::Form form, const GuestDmem& d, uint32_t w0, uint32_t w1, uint32_t state_ram,
                   const std::vector<uint8_t>& ram_state) {
    SignalCommandFixture f;
    f.load_dmem(d);
    f.write_ram(state_ram, ram_state);
    lanes::run_command(f.state(), f.rdram(), w0, w1, form);
    return CommandOutcome{f.dmem(), f.read_ram(state_ram, 32), f.state()};
}

/// Runs seeded random commands in both forms; what differs in the first trial that differs, or "".
std::string first_difference() {
    std::mt19937 rng(0x5A3D);
    for (int trial = 0; trial < 3000; ++trial) {
        GuestDmem d = rsp_test::random_dmem(rng);
        switch (trial % 4) {
        case 0:
        case 1:
            put_game_constants(d);
            break;
        case 2:
            put_near_game_constants(d, rng);
            break;
        default: // whatever the random DMEM holds
            break;
        }
        for (uint32_t s = 0; s < 16; ++s) {
            d.set_u32(0x320 + 4 * s, 0);
        }
        d.set_u32(0x320 + 8, segment_base);

        // Mostly the game's kind of buffers (even input, aligned output); every
        // fifth trial odd or misaligned ones, every tenth anywhere, wrapping included.
        const int placement = trial % 10;
        uint32_t input = 0x5D0 + 2 * (rng() % 0x280);
        uint32_t output = 0xB00 + 16 * (rng() % 0x40);
        if (placement == 3) {
            input |= 1;
            output += 2;
        } else if (placement == 7) {
            output += 1 + rng() % 15;
        } else if (placement == 9) {
            input = rng() & 0xFFFF;
            output = rng() & 0xFFFF;
        }
        d.set_u16(0x360, static_cast<uint16_t>(input));
        d.set_u16(0x362, static_cast<uint16_t>(output));
        const uint32_t counts[] = {0, 1, 16, 17, 0x170, static_cast<uint32_t>(rng() % 0x400)};
        d.set_u16(0x364, static_cast<uint16_t>(trial == 11 ? 0xFFFF : counts[rng() % 6]));

        const uint16_t pitches[] = {0, 1, 0x7FFF, 0x8000, 0x8001, 0xFFFF, static_cast<uint16_t>(rng()),
                                    static_cast<uint16_t>(rng() % 0x8000)};
        const uint16_t pitch = pitches[rng() % 8];
        const auto flags = static_cast<uint32_t>(rng() % 4);
        const uint32_t w0 = 0x05000000u | flags << 16 | pitch;
        const uint32_t offset = 8 * (rng() % 0x1000);
        const std::vector<uint8_t> ram_state = rsp_test::random_bytes(rng, 32);

        const uint32_t w1 = 0x02000000u | offset;
        const CommandOutcome scalar = run(lanes::Form::scalar, d, w0, w1, segment_base + offset, ram_state);
        const CommandOutcome simd = run(lanes::Form::simd, d, w0, w1, segment_base + offset, ram_state);
        const std::string difference = rsp_test::describe_difference(scalar, simd);
        if (!difference.empty()) {
            return "trial " + std::to_string(trial) + " (pitch " + std::to_string(pitch) + "): " + difference;
        }
    }
    return "";
}

TEST(AudioResampleLanes, SimdMatchesScalarOnRandomInput) {
    if (!lanes::simd_available()) {
        GTEST_SKIP() << "this processor has no SSE4.1";
    }
    // In a child process: the trials that run off the end of DMEM are reported,
    // and the report budget is the process's own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string difference = first_difference();
            std::fprintf(stderr, "%s\n", difference.empty() ? "forms agree" : difference.c_str());
            std::exit(difference.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "forms agree");
}


#if defined(__x86_64__)
TEST(AudioResampleLanes, StepsOfBothFormsEndOnTheSameLane) {
    // The steps alone, from extreme fractions and history starts: lane 7 of the
    // last step is where the next call continues.
    if (!lanes::simd_available()) {
        GTEST_SKIP() << "this processor has no SSE4.1";
    }
    std::mt19937 rng(0x1A7E);
    for (int trial = 0; trial < 2000; ++trial) {
        GuestDmem d = rsp_test::random_dmem(rng);
        if (trial % 3 == 0) {
            put_game_constants(d);
        } else if (trial % 3 == 1) {
            // Lane constants at the ends of their range put sums on the 16-bit boundaries.
            const uint16_t extremes[] = {0x0000, 0x0001, 0x0002, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
            for (uint32_t a = 0x040; a < 0x0B0; a += 2) {
                d.set_u16(a, extremes[rng() % 8]);
            }
        }
        SignalCommandFixture scalar_side;
        SignalCommandFixture simd_side;
        scalar_side.load_dmem(d);
        simd_side.load_dmem(d);
        lanes::StepConstants constants;
        for (int i = 0; i < 8; ++i) {
            const auto lane = [&](uint32_t address) { return d.s16(address + 2 * static_cast<uint32_t>(i)); };
            constants.unit[i] = lane(0x050);
            constants.address[i] = lane(0x060);
            constants.step[i] = static_cast<int16_t>(std::clamp(lane(0x040) - lane(0x050), -32768, 32767));
            constants.first[i] = static_cast<int16_t>(std::clamp(constants.step[i] - lane(0x050), -32768, 32767));
            for (uint32_t j = 0; j < 4; ++j) {
                constants.selectors[j][i] = lane(0x070 + 16 * j);
            }
        }
        const uint16_t fractions[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, static_cast<uint16_t>(rng())};
        const int16_t starts[] = {-32768, -1, 0, 0x7F8, 32767, static_cast<int16_t>(rng())};
        lanes::StepRun steps;
        steps.output = rng() & 0xFFFF;
        steps.steps = 1 + rng() % 40;
        steps.fraction = fractions[rng() % 6];
        steps.history_start = starts[rng() % 6];
        const uint32_t pitches[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, static_cast<uint32_t>(rng() % 0x10000)};
        steps.step = 2 * static_cast<int64_t>(pitches[rng() % 6]);
        const lanes::LanePosition expected = lanes::run_steps_scalar(scalar_side.state(), constants, steps);
        const lanes::LanePosition actual = lanes::run_steps_sse41(simd_side.state(), constants, steps);
        ASSERT_EQ(actual.integer, expected.integer) << "trial " << trial;
        ASSERT_EQ(actual.fraction, expected.fraction) << "trial " << trial;
        ASSERT_EQ(actual.input, expected.input) << "trial " << trial;
        ASSERT_EQ(actual.row, expected.row) << "trial " << trial;
        ASSERT_EQ(simd_side.dmem().bytes, scalar_side.dmem().bytes) << "trial " << trial;
    }
}
#endif

} // namespace
} // namespace audio_resample_lanes_test
