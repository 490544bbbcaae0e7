// The matrix modules' by-value Mtx calls against the cross compiler's own callers run
// under qemu-mips: where gcc puts a 64-byte record after a pointer (it starts at the
// third word, the second carrying nothing) and a u16 after the record (the
// seventeenth word). FMTX's callers place the words there, and FMTX's and IMTX's
// routines read them from there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "module_toolchain.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/fixed_matrices.h"
#include "matrix_world.h"
#include "registered_functions.h"
#include "trelic/function_lookup.h"

namespace matrix_o32_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;
namespace im = game::engine::fixed_matrices;

// The values of tests/fixtures/mips/matrix_calls.c.
constexpr uint32_t pointer_marker = 0x80DE5700u;
constexpr uint32_t flags_marker = 0xBEEFu;
constexpr uint32_t mtx_marker(uint32_t k) {
    return 0xA5000000u + 0x00010101u * (k + 1);
}
constexpr size_t dump_words = 18; // a0-a3, then sp + 16 to sp + 68
constexpr size_t a1_skipped = 1;  // after a pointer, the record starts at the third word

std::vector<uint32_t> oracle(const std::string& name) {
    static const std::string output = module_test::MipsToolchain().run_program({"matrix_calls.c", "o32_wide_probe.S"});
    return module_test::probe_layout(output, name);
}

/// What a callee reached through a spied export slot found: a0-a3 and sp + 16 onward.
std::vector<uint32_t> probe_dump;

void probe(uint8_t* rdram, trelic_context* ctx) {
    probe_dump = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                  static_cast<uint32_t>(ctx->r7)};
    for (uint32_t k = 0; k < dump_words - 4; ++k) {
        probe_dump.push_back(game::kit::guest_word(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * k));
    }
    ctx->r2 = 0;
}

constexpr uint32_t probe_address = 0x807FFF80u;

class MatrixCallLayout : public MatrixWorld {
protected:
    void SetUp() override {
        MatrixWorld::SetUp();
        fmtx_ = acquire(four_cc("FMTX"));
        ASSERT_NE(fmtx_, 0u);
        pool_ = get(four_cc("IMTX"));
        probes_.add(probe_address, probe);
    }

    /// Puts the probe in a neighbour's export slot: the spy sees what its callers pass.
    void spy_on(uint32_t table, uint32_t slot) { ram.write_u32(table + 4 * slot, probe_address); }

    /// Every place where the oracle's caller put an argument holds our argument there.
    /// `skipped`: a word the record's alignment leaves empty, which holds whatever the caller had there.
    static void expect_placed_like_the_oracle(const std::vector<uint32_t>& expected,
                                              const std::vector<uint32_t>& placed,
                                              const std::map<uint32_t, uint32_t>& ours_by_marker,
                                              size_t skipped = dump_words) {
        ASSERT_EQ(expected.size(), dump_words);
        ASSERT_EQ(placed.size(), dump_words);
        for (const auto& [marker, ours] : ours_by_marker) {
            size_t places = 0;
            for (size_t i = 0; i < dump_words; ++i) {
                if (i != skipped && expected[i] == marker) {
                    ++places;
                    EXPECT_EQ(placed[i], ours) << "place " << i << " marker " << std::hex << marker;
                }
            }
            EXPECT_EQ(places, 1u) << std::hex << marker;
        }
    }

    /// A context whose argument registers and stack hold, at each place, what the
    /// oracle's caller put there (markers mapped to our values).
    trelic_context placed_context(const std::vector<uint32_t>& placement, const std::map<uint32_t, uint32_t>& ours) {
        constexpr uint32_t sp = 0x80300000u;
        trelic_context ctx = test::make_context(sp);
        const auto value = [&](uint32_t marker) {
            const auto found = ours.find(marker);
            return found == ours.end() ? 0u : found->second;
        };
        ctx.r4 = trelic::sign_extend_word(value(placement[0]));
        ctx.r5 = trelic::sign_extend_word(value(placement[1]));
        ctx.r6 = trelic::sign_extend_word(value(placement[2]));
        ctx.r7 = trelic::sign_extend_word(value(placement[3]));
        for (uint32_t k = 0; k < dump_words - 4; ++k) {
            ram.write_u32(sp + 16 + 4 * k, value(placement[4 + k]));
        }
        return ctx;
    }

    uint32_t fmtx_ = 0;
    uint32_t pool_ = 0;
    test::RegisteredFunctions probes_;
};

/// Our fixed-point words for the float matrix, and the markers' values.
std::map<uint32_t, uint32_t> mtx_words_by_marker(const test::EmulatedRam& ram, uint32_t fixed) {
    std::map<uint32_t, uint32_t> words;
    for (uint32_t k = 0; k < 16; ++k) {
        words[mtx_marker(k)] = ram.read_u32(fixed + 4 * k);
    }
    return words;
}

TEST_F(MatrixCallLayout, FmtxPassesTheMatrixToThePoolWhereTheCompilersCallerDoes) {
    const uint32_t src = new_matrix({1.5f, -2, 0.25f, 0, 3, 4, 5, 0, -6, 7, 8, 0, 100, -200, 300, 1});
    const uint32_t fixed = alloc(64);
    call_slot(fmtx_, fm::slot::to_fixed, {fixed, src});

    // The emission: the Mtx from the first word, the flags in the seventeenth.
    spy_on(pool_, im::slot::emit);
    call_slot(fmtx_, fm::slot::load, {src, flags_marker});
    std::map<uint32_t, uint32_t> ours = mtx_words_by_marker(ram, fixed);
    ours[flags_marker] = flags_marker;
    expect_placed_like_the_oracle(oracle("mtx_then_flags"), probe_dump, ours);

    // The copy in place: the pointer first, the Mtx from the third word.
    spy_on(pool_, im::slot::set);
    const uint32_t same = new_matrix({1.5f, -2, 0.25f, 0, 3, 4, 5, 0, -6, 7, 8, 0, 100, -200, 300, 1});
    call_slot(fmtx_, fm::slot::to_fixed, {same, same});
    ours = mtx_words_by_marker(ram, fixed);
    ours[pointer_marker] = same;
    expect_placed_like_the_oracle(oracle("pointer_then_mtx"), probe_dump, ours, a1_skipped);
}

TEST_F(MatrixCallLayout, TheRoutinesReadTheMatrixWhereTheCompilersCallerPutIt) {
    const uint32_t src = new_matrix({1.5f, -2, 0.25f, -0.5f, 3, 4, 5, 0, -6, 7, 8, 0, 100, -200, 300, 1});
    const uint32_t fixed = alloc(64);
    call_slot(fmtx_, fm::slot::to_fixed, {fixed, src});

    // qzMtxFromFixed (dst, Mtx by value) as gcc's caller places them.
    const uint32_t dst = alloc(64);
    std::map<uint32_t, uint32_t> ours = mtx_words_by_marker(ram, fixed);
    ours[pointer_marker] = dst;
    trelic_context ctx = placed_context(oracle("pointer_then_mtx"), ours);
    LOOKUP_FUNC(game::kit::export_slot(rdram(), fmtx_, fm::slot::from_fixed))(rdram(), &ctx);
    Matrix16 expected{};
    for (uint32_t i = 0; i < 16; ++i) {
        const auto value =
            static_cast<int32_t>((uint32_t{ram.read_u16(fixed + 2 * i)} << 16) | ram.read_u16(fixed + 32 + 2 * i));
        expected[i] = static_cast<float>(value) / 65536.0f;
    }
    EXPECT_EQ(read_matrix(dst), expected);

    // qzImtxEmit (Mtx by value, u16 flags) as gcc's caller places them.
    ours = mtx_words_by_marker(ram, fixed);
    ours[flags_marker] = 0x0006u;
    ctx = placed_context(oracle("mtx_then_flags"), ours);
    LOOKUP_FUNC(game::kit::export_slot(rdram(), pool_, im::slot::emit))(rdram(), &ctx);
    const uint32_t slot = static_cast<uint32_t>(ctx.r2);
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(ram.read_bytes(slot, 64), ram.read_bytes(fixed, 64));
    EXPECT_EQ(display_list().back(), std::make_pair(0xDA380007u, slot + 0x80000000u));
}

} // namespace matrix_o32_test
