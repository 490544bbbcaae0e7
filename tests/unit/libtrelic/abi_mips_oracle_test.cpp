// The ABI's unaligned accesses and multiply/divide against a real MIPS run under
// qemu-user. Each test is one snippet run that covers a whole table of cases.
//
// Zero divisors are left out here: qemu does not reproduce the console's
// results for them (it divides by 1), so abi_arithmetic_test pins those.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "emulated_ram.h"
#include "mips_oracle.h"
#include "trelic/abi.h"

namespace abi_mips_oracle_test {
namespace {

// Bytes with high bits set and clear alternately, so sign extension shows.
const std::vector<uint8_t> image = {0x81, 0x02, 0x93, 0x14, 0xA5, 0x26, 0xB7, 0x38,
                                    0xC9, 0x4A, 0xDB, 0x5C, 0xED, 0x6E, 0xFF, 0x70};
// Aligned to eight bytes, so offsets 0 to 7 take the unaligned accesses through every position in
// a word and in a doubleword.
constexpr uint32_t image_address = 0x80100000u;

// Zero stays in the list because it is still wanted as a dividend and as a first factor. The 13
// values make 13 * 12 = 156 pairs.
const std::vector<uint32_t> operands32 = {
    0, 1, 2, 3, 7, 0xFFFFFFF9 /* -7 */, 0xFFFFFFFF /* -1 */, 0x7FFFFFFF, 0x80000000 /* INT_MIN */,
    0x80000001, 0x00010000, 0x12345678, 0xFEDCBA98,
};

// The second operand of a pair also serves as a shift count: 36 crosses the word boundary and 64
// must shift by nothing. Other values sit around the 32-bit and 64-bit sign and carry edges. The
// 18 values make 306 pairs.
const std::vector<uint64_t> operands64 = {
    0, 1, 2, 7, 0xFFFFFFFFFFFFFFF9 /* -7 */, 0xFFFFFFFFFFFFFFFF /* -1 */, 36, 64,
    0x000000007FFFFFFF, 0x0000000080000000, 0x00000000FFFFFFFF, 0xFFFFFFFF80000000, 0x0000000100000000,
    0x7FFFFFFFFFFFFFFF, 0x8000000000000000 /* INT64_MIN */, 0x8000000000000001,
    0x123456789ABCDEF0, 0xFEDCBA9876543210,
};

// Every ordered pair whose divisor is not zero.
template <typename T>
std::vector<T> operand_pairs(const std::vector<T>& operands) {
    // Flat list of a, b, a, b, so its size is even and callers step by two. The same list goes to
    // the MIPS snippet and to the host loop, so its order ties each MIPS result to its operands.
    std::vector<T> pairs;
    for (T a : operands) {
        for (T b : operands) {
            // A zero b is dropped for every operation fed from this list, so multiplying by a
            // second operand of zero and shifting by a literal zero are not covered either.
            if (b != 0) {
                pairs.push_back(a);
                pairs.push_back(b);
            }
        }
    }
    return pairs;
}

// For a multiply, lo and hi are the lower and upper halves of the product; for a divide, the
// quotient and the remainder.
struct LoHi {
    uint64_t lo;
    uint64_t hi;
};

// The shapes translated code uses: locals named result, lo and hi.
LoHi run_mult(gpr a, gpr b) { uint64_t result = 0, lo = 0, hi = 0; MULT(a, b); return {lo, hi}; }
// Signedness shows in hi alone: 0xFFFFFFFF times 2 has hi 1 here but -1 under MULT, with the same
// lo.
LoHi run_multu(gpr a, gpr b) { uint64_t result = 0, lo = 0, hi = 0; MULTU(a, b); return {lo, hi}; }
// The quotient truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives lo
// -3 and hi -1. DIVU reads the same bits as 0xFFFFFFF9 and gives 0x7FFFFFFC and 1.
LoHi run_div(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DIV(a, b); return {lo, hi}; }
LoHi run_divu(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DIVU(a, b); return {lo, hi}; }
LoHi run_dmult(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DMULT(a, b); return {lo, hi}; }
LoHi run_dmultu(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DMULTU(a, b); return {lo, hi}; }
LoHi run_ddiv(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DDIV(a, b); return {lo, hi}; }
LoHi run_ddivu(gpr a, gpr b) { uint64_t lo = 0, hi = 0; DDIVU(a, b); return {lo, hi}; }

// A 64-bit helper entry called as translated code calls it: A in a0:a1, B in a2:a3.
uint64_t call_helper(uint8_t* rdram, trelic_func_t* helper, uint64_t a, uint64_t b) {
    const trelic_context ctx = test::call(rdram, helper,
                                          {static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(a),
                                           static_cast<uint32_t>(b >> 32), static_cast<uint32_t>(b)});
    // Each result word must sit sign-extended in its register.
    EXPECT_EQ(ctx.r2, trelic::sign_extend_word(static_cast<uint32_t>(ctx.r2)));
    EXPECT_EQ(ctx.r3, trelic::sign_extend_word(static_cast<uint32_t>(ctx.r3)));
    // The mask removes the sign extension of the low word. For 0x0000000080000000, r3 is
    // 0xFFFFFFFF80000000, and without the mask its upper ones would overwrite the high word.
    return (ctx.r2 << 32) | (ctx.r3 & 0xFFFFFFFFu);
}

// The snippet's output is one unlabelled stream, so the host loops must consume it in the order it
// was written: loads, then stores, then arithmetic. Reordering a loop or a table here without the
// snippet shifts every later comparison.
TEST(AbiMipsOracle, WordAccessesAndMultiplyDivideMatchA32BitMips) {
    // One value has bit 31 set and the other has it clear, so a merge that keeps the old top byte
    // is seen with both signs.
    const std::vector<uint32_t> old_values = {0xA1B2C3D4, 0x15263748};
    // None of these bytes occurs in the image, so each byte a store writes is visible.
    const uint32_t store_value = 0xF1E2D3C4;
    const std::vector<uint32_t> pairs = operand_pairs(operands32);

    test::MipsOracle oracle;
    // The assembler data comes from the same vectors the host loops use, so both sides run the
    // same cases. pairs holds two words per case, hence the halved count.
    oracle.add_include("cases.inc", "    .data\n" + test::asm_bytes("image", image) +
                                        test::asm_words("old_values", old_values) +
                                        test::asm_words("old_count", {static_cast<uint32_t>(old_values.size())}) +
                                        test::asm_words("store_value", {store_value}) + test::asm_words("pairs", pairs) +
                                        test::asm_words("pair_count", {static_cast<uint32_t>(pairs.size() / 2)}));
    test::BigEndianReader mips(oracle.run("abi_o32.s", test::MipsAbi::o32));

    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    const gpr base = trelic::sign_extend_word(image_address);
    ram.write_bytes(image_address, image);

    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint32_t old_value : old_values) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", old 0x" << std::hex << old_value);
            const gpr old_register = trelic::sign_extend_word(old_value);
            // The 32-bit run yields plain words, which are sign-extended to match the 64-bit
            // register the host function returns.
            EXPECT_EQ(do_lwl(rdram, old_register, offset, base), trelic::sign_extend_word(mips.u32()));
            EXPECT_EQ(do_lwr(rdram, old_register, offset, base), trelic::sign_extend_word(mips.u32()));
        }
    }

    for (uint32_t offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(testing::Message() << "store offset " << offset);
        // The image is restored before each store, so a comparison sees the effect of that store
        // alone. Comparing all 16 bytes also catches writes outside the addressed word.
        ram.write_bytes(image_address, image);
        do_swl(rdram, offset, base, trelic::sign_extend_word(store_value));
        EXPECT_EQ(ram.read_bytes(image_address, 16), mips.bytes(16)) << "swl";
        ram.write_bytes(image_address, image);
        do_swr(rdram, offset, base, trelic::sign_extend_word(store_value));
        EXPECT_EQ(ram.read_bytes(image_address, 16), mips.bytes(16)) << "swr";
    }

    for (size_t i = 0; i < pairs.size(); i += 2) {
        SCOPED_TRACE(testing::Message() << std::hex << "a 0x" << pairs[i] << ", b 0x" << pairs[i + 1]);
        const gpr a = trelic::sign_extend_word(pairs[i]);
        const gpr b = trelic::sign_extend_word(pairs[i + 1]);
        // The list order and lo before hi follow the order of the stream.
        for (auto* operation : {run_mult, run_multu, run_div, run_divu}) {
            const LoHi ours = operation(a, b);
            EXPECT_EQ(ours.lo, trelic::sign_extend_word(mips.u32()));
            EXPECT_EQ(ours.hi, trelic::sign_extend_word(mips.u32()));
        }
    }
    // Leftover bytes would mean that the snippet ran more cases than were compared here.
    EXPECT_EQ(mips.remaining(), 0u);
}

// The 64-bit counterpart, with a stream laid out the same way: loads, stores, then one block of
// results per operand pair. The helpers have no output of their own in it and are checked against
// the matching instruction's result.
TEST(AbiMipsOracle, DoublewordAccessesMultiplyDivideAndHelpersMatchA64BitMips) {
    const std::vector<uint64_t> old_values = {0xA1B2C3D4E5F60718, 0x1122334455667788};
    const uint64_t store_value = 0xF1E2D3C4B5A69788;
    const std::vector<uint64_t> pairs = operand_pairs(operands64);

    test::MipsOracle oracle;
    oracle.add_include("cases.inc", "    .data\n" + test::asm_bytes("image", image) +
                                        test::asm_doublewords("old_values", old_values) +
                                        test::asm_words("old_count", {static_cast<uint32_t>(old_values.size())}) +
                                        test::asm_doublewords("store_value", {store_value}) +
                                        test::asm_doublewords("pairs", pairs) +
                                        test::asm_words("pair_count", {static_cast<uint32_t>(pairs.size() / 2)}));
    // The n32 ABI has 64-bit registers, so results are read as doublewords and need no sign
    // extension before comparing.
    test::BigEndianReader mips(oracle.run("abi_n32.s", test::MipsAbi::n32));

    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    const gpr base = trelic::sign_extend_word(image_address);
    ram.write_bytes(image_address, image);

    // Eight offsets are needed here because the left and right doubleword loads merge a different
    // number of bytes at each one.
    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint64_t old_value : old_values) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", old 0x" << std::hex << old_value);
            EXPECT_EQ(do_ldl(rdram, old_value, offset, base), mips.u64());
            EXPECT_EQ(do_ldr(rdram, old_value, offset, base), mips.u64());
        }
    }

    for (uint32_t offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(testing::Message() << "store offset " << offset);
        ram.write_bytes(image_address, image);
        do_sdl(rdram, offset, base, store_value);
        EXPECT_EQ(ram.read_bytes(image_address, 16), mips.bytes(16)) << "sdl";
        ram.write_bytes(image_address, image);
        do_sdr(rdram, offset, base, store_value);
        EXPECT_EQ(ram.read_bytes(image_address, 16), mips.bytes(16)) << "sdr";
    }

    for (size_t i = 0; i < pairs.size(); i += 2) {
        const uint64_t a = pairs[i];
        const uint64_t b = pairs[i + 1];
        SCOPED_TRACE(testing::Message() << std::hex << "a 0x" << a << ", b 0x" << b);
        // A braced list evaluates its elements left to right, so the first read lands in lo and
        // the second in hi. Function arguments would not guarantee that order.
        const LoHi dmult = {mips.u64(), mips.u64()};
        const LoHi dmultu = {mips.u64(), mips.u64()};
        const LoHi ddiv = {mips.u64(), mips.u64()};
        const LoHi ddivu = {mips.u64(), mips.u64()};
        // The two shifts of a by b close each pair's block; all ten values are read before the
        // checks because several of them are used more than once.
        const uint64_t shifted_right = mips.u64();
        const uint64_t shifted_left = mips.u64();

        for (auto [ours, theirs] : {std::pair{run_dmult(a, b), dmult}, std::pair{run_dmultu(a, b), dmultu},
                                    std::pair{run_ddiv(a, b), ddiv}, std::pair{run_ddivu(a, b), ddivu}}) {
            EXPECT_EQ(ours.lo, theirs.lo);
            EXPECT_EQ(ours.hi, theirs.hi);
        }

        // Quotient helpers are held against lo and remainder helpers against hi, signed ones
        // against ddiv and unsigned ones against ddivu.
        EXPECT_EQ(call_helper(rdram, __ull_div_trelic, a, b), ddivu.lo);
        EXPECT_EQ(call_helper(rdram, __ull_rem_trelic, a, b), ddivu.hi);
        EXPECT_EQ(call_helper(rdram, __ll_div_trelic, a, b), ddiv.lo);
        // The low 64 bits of a product are the same for signed and unsigned factors, so dmultu
        // serves for the signed helper.
        EXPECT_EQ(call_helper(rdram, __ll_mul_trelic, a, b), dmultu.lo);
        EXPECT_EQ(call_helper(rdram, __udivdi3_trelic, a, b), ddivu.lo);
        EXPECT_EQ(call_helper(rdram, __umoddi3_trelic, a, b), ddivu.hi);
        EXPECT_EQ(call_helper(rdram, __divdi3_trelic, a, b), ddiv.lo);
        // Only the low six bits of b count: -7 shifts by 57 and 64 leaves a unchanged.
        EXPECT_EQ(call_helper(rdram, __ull_rshift_trelic, a, b), shifted_right);
        EXPECT_EQ(call_helper(rdram, __ll_lshift_trelic, a, b), shifted_left);
    }
    EXPECT_EQ(mips.remaining(), 0u);
}

} // namespace
} // namespace abi_mips_oracle_test
