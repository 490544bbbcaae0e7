// Resample: hand-computed steps, the step count, realignment across calls, and a
// scalar model of the resampler compared bit for bit on seeded random DMEM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "signal_command_fixture.h"

namespace audio_resample_test {
namespace {

using rsp_test::GuestDmem;
using rsp_test::SignalCommandFixture;

constexpr uint32_t state_ram = 0x100000; // physical
constexpr uint32_t segment_two_base = 0x240000;

uint32_t resample_w0(uint8_t flags, uint16_t pitch) {
    return 0x05000000u | static_cast<uint32_t>(flags) << 16 | pitch;
}

/// Microcode data with positions in 16.16 samples: C50 = 1, D = 1..8, E = 0..7,
/// two bytes a sample, coefficient rows eight bytes apart, and selectors that put
/// lane j's and lane j + 4's result back in place. `row` gives each table row.
template <typename Row>
void put_resampler_constants(GuestDmem& d, Row row) {
    for (uint32_t i = 0; i < 8; ++i) {
        d.set_u16(0x040 + 2 * i, static_cast<uint16_t>(i + 2));
        d.set_u16(0x050 + 2 * i, 1);
        d.set_u16(0x060 + 2 * i, 0);
        for (uint32_t j = 0; j < 4; ++j) {
            d.set_u16(0x070 + 16 * j + 2 * i, (i == j || i == j + 4) ? 1 : 0);
        }
    }
    d.set_u16(0x064, 2); // lane 2: bytes per sample
    d.set_u16(0x068, 8); // lane 4: row spacing
    for (uint32_t r = 0; r < 64; ++r) {
        const std::array<int16_t, 4> coefficients = row(r);
        for (uint32_t k = 0; k < 4; ++k) {
            d.set_u16(0x0C0 + 8 * r + 2 * k, static_cast<uint16_t>(coefficients[k]));
        }
    }
}

void put_samples(GuestDmem& d, uint32_t address, const std::vector<int16_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        d.set_u16(address + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(samples[i]));
    }
}

std::vector<uint8_t> state_bytes(const std::array<int16_t, 4>& history, uint16_t fraction) {
    GuestDmem scratch;
    for (uint32_t i = 0; i < 4; ++i) {
        scratch.set_u16(2 * i, static_cast<uint16_t>(history[i]));
    }
    scratch.set_u16(8, fraction);
    return std::vector<uint8_t>(scratch.bytes.begin(), scratch.bytes.begin() + 32);
}

// ---- reference model, written from the resampler's description ----

int64_t floor_div(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --q;
    }
    return q;
}

int64_t sat16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }

/// 48-bit accumulator value as a signed number.
int64_t acc48(int64_t v) {
    v &= (int64_t{1} << 48) - 1;
    return v >= (int64_t{1} << 47) ? v - (int64_t{1} << 48) : v;
}

/// Low 16 bits with the clamp: 0xFFFF above, 0 below the signed 16-bit range of sum / 65536.
int64_t low_clamped(int64_t sum) {
    const int64_t high = floor_div(acc48(sum), 65536);
    if (high > 32767) {
        return 0xFFFF;
    }
    if (high < -32768) {
        return 0;
    }
    return acc48(sum) & 0xFFFF;
}

int64_t u(int16_t lane) { return lane & 0xFFFF; }

struct ReferenceResult {
    GuestDmem dmem;
    std::vector<uint8_t> saved;
};

/// `ram_state`: the 32 bytes at the state address before the call.
ReferenceResult reference_resample(GuestDmem d, uint8_t flags, uint16_t pitch, uint32_t state_address,
                                   const std::vector<uint8_t>& ram_state) {
    const int64_t in = d.s16(0x360);
    uint32_t out = d.u16(0x362);
    const uint32_t count = d.u16(0x364);
    d.set_u32(0xFD0, state_address);
    if (flags & 1) {
        d.set_u16(0xF98, 0);
        for (uint32_t i = 0; i < 8; ++i) {
            d.set_u8(0xF90 + i, 0);
        }
    } else {
        for (uint32_t i = 0; i < 32; ++i) {
            d.set_u8(0xF90 + i, ram_state[i]);
        }
    }
    int64_t start = in;
    if (flags & 2) {
        for (int64_t i = 0; i < 16; ++i) {
            d.set_u8(static_cast<uint32_t>(in - 16 + i), d.u8(0xFA0 + static_cast<uint32_t>(i)));
        }
        start = in - d.u16(0xF9A);
    }
    for (int64_t i = 0; i < 8; ++i) {
        d.set_u8(static_cast<uint32_t>(start - 8 + i), d.u8(0xF90 + static_cast<uint32_t>(i)));
    }

    int16_t c40[8], c50[8], c60[8], dd[8], ee[8], sel[4][8];
    for (uint32_t i = 0; i < 8; ++i) {
        c40[i] = d.s16(0x040 + 2 * i);
        c50[i] = d.s16(0x050 + 2 * i);
        c60[i] = d.s16(0x060 + 2 * i);
        for (uint32_t j = 0; j < 4; ++j) {
            sel[j][i] = d.s16(0x070 + 16 * j + 2 * i);
        }
    }
    for (int i = 0; i < 8; ++i) {
        dd[i] = static_cast<int16_t>(sat16(c40[i] - c50[i]));
        ee[i] = static_cast<int16_t>(sat16(dd[i] - c50[i]));
    }
    const auto s = static_cast<int16_t>(start - 8);
    const int64_t fraction = d.u16(0xF98);

    // The position of one lane: integer part, fraction, sample and row addresses.
    struct Place {
        int64_t integer, fraction, address, table;
    };
    auto place = [&](int i, int64_t acc) {
        Place p{};
        p.integer = sat16(floor_div(acc48(acc), 65536));
        p.fraction = low_clamped(acc + u(c50[i]) * c60[0]);
        p.address = low_clamped(u(c50[i]) * s + (p.integer & 0xFFFF) * c60[2]);
        const int64_t row = floor_div(p.fraction * 64, 65536);
        p.table = low_clamped(row * c60[4] + u(c50[i]) * 0xC0);
        return p;
    };

    Place lane7{};
    int64_t remaining = count;
    for (int step = 0;; ++step) {
        int64_t result[8];
        Place places[8];
        for (int i = 0; i < 8; ++i) {
            const int64_t acc = step == 0 ? c50[i] * fraction + ee[i] * 2 * int64_t{pitch}
                                          : c50[i] * lane7.fraction + c50[i] * lane7.integer * 65536 +
                                                dd[i] * 2 * int64_t{pitch};
            places[i] = place(i, acc);
            int64_t prod[4];
            for (uint32_t k = 0; k < 4; ++k) {
                const int64_t sample = d.s16(static_cast<uint32_t>(places[i].address) + 2 * k);
                const int64_t coefficient = d.s16(static_cast<uint32_t>(places[i].table) + 2 * k);
                prod[k] = sat16(floor_div(2 * sample * coefficient + 0x8000, 65536));
            }
            result[i] = sat16(sat16(prod[0] + prod[1]) + sat16(prod[2] + prod[3]));
        }
        lane7 = places[7];
        for (int m = 0; m < 8; ++m) {
            int64_t sum = 0;
            for (int j = 0; j < 4; ++j) {
                sum += u(sel[j][m]) * (m < 4 ? result[j] : result[j + 4]);
            }
            d.set_u16(out + 2 * static_cast<uint32_t>(m), static_cast<uint16_t>(low_clamped(sum)));
        }
        out += 16;
        if (remaining <= 16) {
            break;
        }
        remaining -= 16;
    }

    const Place next = place(0, c50[0] * lane7.fraction + c50[0] * lane7.integer * 65536 + dd[0] * 2 * int64_t{pitch});
    d.set_u16(0xF98, static_cast<uint16_t>(next.fraction));
    for (uint32_t i = 0; i < 8; ++i) {
        d.set_u8(0xF90 + i, d.u8(static_cast<uint32_t>(next.address) + i));
    }
    const int64_t dist = next.address - (in - 8);
    const int64_t mod = ((dist % 16) + 16) % 16;
    d.set_u16(0xF9A, static_cast<uint16_t>(mod != 0 ? 16 - mod : 0));
    for (uint32_t i = 0; i < 16; ++i) {
        d.set_u8(0xFA0 + i, d.u8(static_cast<uint32_t>(next.address - mod + 8) + i));
    }
    ReferenceResult r{d, {}};
    for (uint32_t i = 0; i < 32; ++i) {
        r.saved.push_back(d.u8(0xF90 + i));
    }
    return r;
}

// ---- hand vectors ----

TEST(AudioResample, QuarterPitchStepByHand) {
    // Row r = {-8r, 16r, 0x4000, 0x2000}; saved history {-100, 200, -300, 400}, fraction 0x2000,
    // pitch 0x2000 (an eighth: 1/32768 units), so each lane moves 0x4000 in 1/65536 of a sample.
    SignalCommandFixture f;
    GuestDmem d;
    put_resampler_constants(d, [](uint32_t r) {
        return std::array<int16_t, 4>{static_cast<int16_t>(-8 * int(r)), static_cast<int16_t>(16 * r), 0x4000, 0x2000};
    });
    put_samples(d, 0x800, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000});
    f.load_dmem(d);
    f.set_buffers(0x800, 0x900, 16);
    f.write_ram(state_ram, state_bytes({-100, 200, -300, 400}, 0x2000));

    rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(0x00, 0x2000), state_ram);

    // Lane i sits at 0x2000 + i * 0x4000: integer 0 for lanes 0..3, 1 for 4..7; row = fraction >> 10.
    //  lane 0: x = {-100, 200, -300, 400}, row 8 = {-64, 128, 0x4000, 0x2000}:
    //    (2*-100*-64 + 0x8000) >> 16 = 0, (2*200*128 + 0x8000) >> 16 = 1,
    //    (2*-300*0x4000 + 0x8000) >> 16 = -150, (2*400*0x2000 + 0x8000) >> 16 = 100 -> 1 + -50 = -49
    //  lane 3: position 0xE000: x = {-100, 200, -300, 400}, row 56 = {-448, 896, 0x4000, 0x2000}:
    //    p0 = (89600 + 32768) >> 16 = 1, p1 = (358400 + 32768) >> 16 = 5, -150, 100 -> 6 + -50 = -44
    //  lane 4: position 0x12000: x = {200, -300, 400, 1000}, row 8:
    //    p0 = (-25600 + 32768) >> 16 = 0, p1 = (-76800 + 32768) >> 16 = -1, 200, 250 -> -1 + 450 = 449
    //  lane 7: position 0x1E000: x = {200, -300, 400, 1000}, row 56:
    //    p0 = (-179200 + 32768) >> 16 = -3, p1 = (-537600 + 32768) >> 16 = -8, 200, 250 -> -11 + 450 = 439
    const std::vector<int16_t> out = rsp_test::samples_at(f.dmem(), 0x900, 8);
    EXPECT_EQ(out[0], -49);
    EXPECT_EQ(out[3], -44);
    EXPECT_EQ(out[4], 449);
    EXPECT_EQ(out[7], 439);

    // Next position 0x22000: two samples on, fraction 0x2000; d = 4 bytes past in - 8,
    // so the realignment keeps the 16 bytes from in and a distance of 12.
    const GuestDmem after = f.dmem();
    EXPECT_EQ(after.u16(0xF98), 0x2000);
    EXPECT_EQ(rsp_test::samples_at(after, 0xF90, 4), (std::vector<int16_t>{-300, 400, 1000, 2000}));
    EXPECT_EQ(after.u16(0xF9A), 12);
    EXPECT_EQ(rsp_test::samples_at(after, 0xFA0, 8),
              (std::vector<int16_t>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    EXPECT_EQ(after.u32(0xFD0), state_ram);
    const std::vector<uint8_t> saved = f.read_ram(state_ram, 32);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), after.bytes.begin() + 0xF90));
}

TEST(AudioResample, InitialiseInterpolatesAgainstZeroHistory) {
    // Coefficient 3 only (0x4000, a half): lane i reads x[I - 1] at integer I.
    SignalCommandFixture f;
    GuestDmem d;
    put_resampler_constants(d, [](uint32_t) { return std::array<int16_t, 4>{0, 0, 0, 0x4000}; });
    put_samples(d, 0x7F0, {11, 22, 33, 44, 55, 66, 77, 88}); // would-be history, overwritten by zeros
    put_samples(d, 0x800, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000});
    f.load_dmem(d);
    f.set_buffers(0x800, 0x900, 16);
    f.write_ram(state_ram, state_bytes({5, 5, 5, 5}, 0x8000)); // ignored with the flag
    // Pitch 0x4000 (a half): lane i at integer i / 2 reads x[i / 2 - 1] (zero history before x[0]), halved.
    rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(0x01, 0x4000), state_ram);
    EXPECT_EQ(rsp_test::samples_at(f.dmem(), 0x900, 8), (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500}));
    EXPECT_EQ(rsp_test::samples_at(f.dmem(), 0x7F8, 4), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(AudioResample, StepCountFollowsTheByteCountWithAtLeastOneStep) {
    struct Case {
        uint16_t count;
        uint32_t written;
    } cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {24, 32}, {48, 48}};
    for (const Case& c : cases) {
        SignalCommandFixture f;
        GuestDmem d;
        put_resampler_constants(d, [](uint32_t) { return std::array<int16_t, 4>{0, 0, 0x7FFF, 0}; });
        put_samples(d, 0x800, std::vector<int16_t>(64, 1234));
        std::fill(d.bytes.begin() + 0x900, d.bytes.begin() + 0x980, 0x5A);
        f.load_dmem(d);
        f.set_buffers(0x800, 0x900, c.count);
        rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(0x01, 0x8000), state_ram);
        const GuestDmem after = f.dmem();
        EXPECT_NE(after.u8(0x900 + c.written - 1), 0x5A) << "count " << c.count;
        EXPECT_EQ(after.u8(0x900 + c.written), 0x5A) << "count " << c.count;
    }
}

TEST(AudioResample, RealignedSecondCallContinuesWithoutASeam) {
    // One call over 2n steps against two calls of n steps, the second fed with the
    // input from the first 16-byte block that the first call had not kept.
    std::mt19937 rng(0x5EA);
    for (int trial = 0; trial < 60; ++trial) {
        const uint16_t pitches[] = {0, 1, 0x4000, 0x8000, 0xFFFF, static_cast<uint16_t>(rng())};
        const uint16_t pitch = pitches[trial % 6];
        const uint32_t steps = 1 + rng() % 6;
        std::vector<int16_t> stream(16 * steps * 2 + 64);
        for (int16_t& s : stream) {
            s = static_cast<int16_t>(rng());
        }
        GuestDmem base;
        put_resampler_constants(base, [&](uint32_t r) {
            return std::array<int16_t, 4>{static_cast<int16_t>(r * 37 - 900), static_cast<int16_t>(0x3000 - r * 100),
                                          static_cast<int16_t>(0x1000 + r * 150), static_cast<int16_t>(r * 11)};
        });
        const std::vector<uint8_t> initial = state_bytes({static_cast<int16_t>(rng()), static_cast<int16_t>(rng()),
                                                          static_cast<int16_t>(rng()), static_cast<int16_t>(rng())},
                                                         static_cast<uint16_t>(rng()));

        // One call.
        SignalCommandFixture whole;
        GuestDmem d = base;
        put_samples(d, 0x600, stream);
        whole.load_dmem(d);
        whole.set_buffers(0x600, 0xC00, static_cast<uint16_t>(32 * steps));
        whole.write_ram(state_ram, initial);
        rsp::audio::command_resample(whole.state(), whole.rdram(), resample_w0(0x00, pitch), state_ram);
        const std::vector<int16_t> expected = rsp_test::samples_at(whole.dmem(), 0xC00, 16 * steps);

        // Two calls.
        SignalCommandFixture split;
        d = base;
        put_samples(d, 0x600, stream);
        split.load_dmem(d);
        split.set_buffers(0x600, 0xC00, static_cast<uint16_t>(16 * steps));
        split.write_ram(state_ram, initial);
        rsp::audio::command_resample(split.state(), split.rdram(), resample_w0(0x00, pitch), state_ram);
        GuestDmem middle = split.dmem();
        // Which block of the input the call kept, and where the rest of the stream resumes.
        size_t kept = stream.size();
        for (size_t b = 0; b + 8 <= stream.size(); b += 8) {
            if (rsp_test::samples_at(middle, 0xFA0, 8) == std::vector<int16_t>(stream.begin() + b, stream.begin() + b + 8)) {
                kept = b;
                break;
            }
        }
        ASSERT_LT(kept, stream.size()) << "trial " << trial;
        const size_t resume = middle.u16(0xF9A) == 0 ? kept : kept + 8;
        put_samples(middle, 0x900, std::vector<int16_t>(stream.begin() + resume, stream.end()));
        middle.set_u16(0x360, 0x900);
        middle.set_u16(0x362, static_cast<uint16_t>(0xC00 + 16 * steps));
        split.load_dmem(middle);
        rsp::audio::command_resample(split.state(), split.rdram(), resample_w0(0x02, pitch), state_ram);
        EXPECT_EQ(rsp_test::samples_at(split.dmem(), 0xC00, 16 * steps), expected)
            << "trial " << trial << " pitch " << pitch << " steps " << steps;
    }
}

// ---- bounded handling and bit-exactness ----

/// Runs seeded random trials against the model; the first differing trial, or -1.
int first_trial_differing_from_the_model() {
    std::mt19937 rng(0x2E5A);
    SignalCommandFixture f;
    for (int trial = 0; trial < 400; ++trial) {
        GuestDmem d = rsp_test::random_dmem(rng);
        if (trial % 2 == 0) { // half with the game's kind of constants, half with anything
            put_resampler_constants(d, [&](uint32_t) {
                return std::array<int16_t, 4>{static_cast<int16_t>(rng()), static_cast<int16_t>(rng()),
                                              static_cast<int16_t>(rng()), static_cast<int16_t>(rng())};
            });
        }
        for (uint32_t s = 0; s < 16; ++s) {
            d.set_u32(0x320 + 4 * s, 0);
        }
        d.set_u32(0x320 + 8, segment_two_base);
        // Every eighth trial takes buffer addresses anywhere, odd or running off the end of DMEM.
        const bool in_buffer_area = trial % 8 != 7;
        d.set_u16(0x360, static_cast<uint16_t>(in_buffer_area ? 0x5D0 + rng() % 0x500 : rng()));
        d.set_u16(0x362, static_cast<uint16_t>(in_buffer_area ? 0xB00 + 2 * (rng() % 0x100) : rng()));
        const uint32_t counts[] = {0, 16, 17, 24, static_cast<uint32_t>(rng() % 0x180), 64};
        d.set_u16(0x364, static_cast<uint16_t>(trial == 5 ? 0xFFFF : counts[rng() % 6]));
        const uint16_t pitches[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, static_cast<uint16_t>(rng())};
        const uint16_t pitch = pitches[rng() % 6];
        const auto flags = static_cast<uint8_t>(rng() % 4);
        const uint32_t offset = rng() % 0x8000; // the RAM side aligns down to 8
        const uint32_t w1 = 0x02000000u | offset;
        f.load_dmem(d);
        const std::vector<uint8_t> ram_state = rsp_test::random_bytes(rng, 32);
        f.write_ram((segment_two_base + offset) & ~7u, ram_state);

        const ReferenceResult expected = reference_resample(d, flags, pitch, segment_two_base + offset, ram_state);
        rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(flags, pitch), w1);
        if (f.dmem().bytes != expected.dmem.bytes || f.read_ram((segment_two_base + offset) & ~7u, 32) != expected.saved) {
            return trial;
        }
    }
    return -1;
}

TEST(AudioResample, MatchesTheReferenceModelOnRandomInput) {
    // In a child process: the trials that run off the end of DMEM are reported, and
    // the report budget is the process's own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int trial = first_trial_differing_from_the_model();
            if (trial >= 0) {
                std::fprintf(stderr, "trial %d differs from the model\n", trial);
            }
            std::exit(trial < 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "resample (input|output): [0-9]+ bytes at DMEM 0x[0-9A-F]+ run past the end of DMEM");
}

TEST(AudioResample, StateCopiesOverlappingTheScratchMatchTheModel) {
    // Inputs right at the state scratch: the history and realignment copies overlap
    // their own source, so the bytes must move one at a time in ascending order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::mt19937 rng(0x0C0B);
            SignalCommandFixture f;
            int differing = 0;
            for (const uint16_t input : {0xF98, 0xFA0, 0xFA4, 0xFA8, 0xFAA, 0xFB0, 0xFB8, 0xF9C}) {
                for (const uint8_t flags : {uint8_t{0x00}, uint8_t{0x02}, uint8_t{0x03}}) {
                    GuestDmem d = rsp_test::random_dmem(rng);
                    put_resampler_constants(d, [](uint32_t r) {
                        return std::array<int16_t, 4>{static_cast<int16_t>(r), 0x1000, 0x2000, 0x1000};
                    });
                    d.set_u32(0x320, 0);
                    d.set_u16(0x360, input);
                    d.set_u16(0x362, 0xB00);
                    d.set_u16(0x364, 32);
                    d.set_u16(0xF9A, static_cast<uint16_t>(2 * (rng() % 8))); // realignment distance
                    f.load_dmem(d);
                    const std::vector<uint8_t> ram_state = rsp_test::random_bytes(rng, 32);
                    f.write_ram(state_ram, ram_state);
                    const ReferenceResult expected = reference_resample(d, flags, 0x5000, state_ram, ram_state);
                    rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(flags, 0x5000), state_ram);
                    if (f.dmem().bytes != expected.dmem.bytes || f.read_ram(state_ram, 32) != expected.saved) {
                        std::fprintf(stderr, "input 0x%03X flags %d differs from the model\n", input, flags);
                        ++differing;
                    }
                }
            }
            std::exit(differing == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioResample, StateAddressBeyondTheConsoleMemoryIsNotWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SignalCommandFixture f;
            GuestDmem d;
            put_resampler_constants(d, [](uint32_t) { return std::array<int16_t, 4>{0, 0, 0x4000, 0}; });
            f.load_dmem(d);
            f.set_buffers(0x800, 0x900, 16);
            // Segment 0 is 0: the state lies past the 8 MiB; it loads as zeros and its save is dropped.
            rsp::audio::command_resample(f.state(), f.rdram(), resample_w0(0x00, 0x2000), 0x00FFFFF0u);
            // Pitch an eighth: the next position is two samples on with no fraction.
            std::exit(f.dmem().u16(0xF98) == 0 && f.dmem().u16(0xF9A) == 12 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "transfer of 32 bytes to RAM 0xFFFFF0 runs past the console's memory");
}

} // namespace
} // namespace audio_resample_test
