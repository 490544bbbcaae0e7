// ADPCM decode: the SIMD form of the frames against the scalar reference on
// seeded random DMEM, codebooks, tables, histories and buffers, with every flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../../../rsp/src/adpcm_lanes.h"
#include "lane_forms_test_support.h"

namespace audio_adpcm_lanes_test {
namespace {

namespace lanes = rsp::audio::adpcm_lanes;
using rsp_test::CommandOutcome;
using rsp_test::GuestDmem;
using rsp_test::SignalCommandFixture;

constexpr uint32_t segment_base = 0x200000;

void put_game_tables(GuestDmem& d, uint16_t output_scale) {
    d.set_u16(0x008, output_scale);
    d.set_u16(0x00A, 2048);
    const uint16_t masks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    const uint16_t multipliers[4] = {1, 16, 256, 4096};
    for (uint32_t i = 0; i < 4; ++i) {
        d.set_u16(0x030 + 2 * i, masks[i]);
        d.set_u16(0x038 + 2 * i, multipliers[i]);
    }
}

/// Extreme codebook lanes, so that the sums reach the 32-bit wrap and the output saturates.
void put_extreme_codebook(GuestDmem& d, std::mt19937& rng) {
    const uint16_t extremes[] = {0x8000, 0x7FFF, 0xFFFF, 0x0001, 0x0000};
    for (uint32_t a = 0x4C0; a < 0x5C0; a += 2) {
        d.set_u16(a, extremes[rng() % 5]);
    }
}

struct Trial {
    GuestDmem dmem;
    uint32_t w0 = 0;
    uint32_t w1 = 0;
    uint32_t state_ram = 0;
    uint32_t loop_ram = 0;
    std::vector<uint8_t> voice;
    std::vector<uint8_t> loop;
    rsp::audio::Vector history_register{};
};

CommandOutcome run(lanes::Form form, const Trial& t) {
    SignalCommandFixture f;
    f.load_dmem(t.dmem);
    f.write_ram(t.state_ram, t.voice);
    f.write_ram(t.loop_ram, t.loop);
    // What the history register held before: an unaligned output keeps part of it.
    f.state().v[20] = t.history_register;
    lanes::run_command(f.state(), f.rdram(), t.w0, t.w1, form);
    return CommandOutcome{f.dmem(), f.read_ram(t.state_ram, 32), f.state()};
}

/// Runs seeded random commands in both forms; what differs in the first trial that differs, or "".
std::string first_difference() {
    std::mt19937 rng(0xADC1);
    for (int trial = 0; trial < 3600; ++trial) {
        Trial t;
        t.dmem = rsp_test::random_dmem(rng);
        const int placement = trial % 12; // where the frames and output lie: see below
        // Every third trial (every other one of the last two placements) takes the
        // game's tables, with output scales from the edges of each way of scaling
        // (powers of two shift; others multiply, negative ones apart); the others
        // the random DMEM's tables and scales.
        const bool game_tables = placement >= 10 ? (trial / 12) % 2 == 0 : trial % 3 == 0;
        if (game_tables) {
            const uint16_t output_scales[] = {32, 1, 2, 0x4000, 0, 3, 0x7FFF, 0xFFFF, 0x8000, 0xC000};
            put_game_tables(t.dmem, output_scales[(placement >= 10 ? trial / 24 : trial / 3) % 10]);
        }
        if (trial % 5 == 1) {
            put_extreme_codebook(t.dmem, rng);
        }
        for (uint32_t s = 0; s < 16; ++s) {
            t.dmem.set_u32(0x320 + 4 * s, 0);
        }
        t.dmem.set_u32(0x320 + 4, segment_base);

        // Frames start at any byte; outputs are mostly aligned, sometimes not
        // (near the frames, overlapping them or not), every twelfth trial anywhere
        // in DMEM, wrapping included. One placement keeps the output off the
        // frames for runs of up to 50 frames; another puts it over the codebook
        // the frames use, so that a frame may read an entry just written.
        uint32_t input = 0x5C0 + rng() % 0x400;
        uint32_t output = 0xA00 + 16 * (rng() % 33);
        const uint32_t counts[] = {0, 1, 31, 32, 33, 0x170, static_cast<uint32_t>(rng() % 0x3C1)};
        uint32_t count = counts[rng() % 7];
        if (placement == 3) {
            output += 2 * (1 + rng() % 7);
        } else if (placement == 7) {
            output += 1;
        } else if (placement == 9) {
            input = rng() & 0xFFFF;
            output = rng() & 0xFFFF;
        } else if (placement == 10 || placement == 11) {
            // Up to 50 frames apart from their output; or the output over the
            // codebook's second half, the frames after it.
            const bool long_run = placement == 10;
            input = long_run ? 0x6C0 + rng() % 16 : 0x800 + rng() % 0x100;
            output = long_run ? 0x8F0 + 4 * (rng() % 4) : 0x5A0 + 4 * (rng() % 8);
            const uint32_t long_counts[] = {0x400, 0x420, 0x640, static_cast<uint32_t>(32 * (1 + rng() % 50))};
            count = long_run ? long_counts[rng() % 4] : static_cast<uint32_t>(32 * (1 + rng() % 20));
        }
        t.dmem.set_u16(0x360, static_cast<uint16_t>(input));
        t.dmem.set_u16(0x362, static_cast<uint16_t>(output));
        t.dmem.set_u16(0x364, static_cast<uint16_t>(count));
        t.loop_ram = 0x300000 + 8 * (rng() % 0x2000);
        t.dmem.set_u32(0x370, t.loop_ram + rng() % 8); // transfers align the RAM side down to 8

        const uint32_t state_offset = 8 * (rng() % 0x1000);
        t.state_ram = segment_base + state_offset;
        t.w0 = 0x01000000u | (rng() % 4) << 16;
        t.w1 = 0x01000000u | state_offset;
        t.voice = rsp_test::random_bytes(rng, 32);
        t.loop = rsp_test::random_bytes(rng, 32);
        for (int16_t& lane : t.history_register) {
            lane = static_cast<int16_t>(rng());
        }

        const CommandOutcome scalar = run(lanes::Form::scalar, t);
        const CommandOutcome simd = run(lanes::Form::simd, t);
        const std::string difference = rsp_test::describe_difference(scalar, simd);
        if (!difference.empty()) {
            return "trial " + std::to_string(trial) + ": " + difference;
        }
    }
    return "";
}

TEST(AudioAdpcmLanes, SimdMatchesScalarOnRandomInput) {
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

} // namespace
} // namespace audio_adpcm_lanes_test
