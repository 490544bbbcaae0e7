// The decoder's own rules beyond the text objdump checks: which pseudo forms the translator
// sees, the branch and jump targets, and the descriptors the translator and the jump-table
// analysis read.
#include <gtest/gtest.h>

#include <cstdint>

#include "trelicgen/decoder/decoder.h"

namespace decoder_test {
namespace {

using TrelicGen::Decoder::decode;
using Id = TrelicGen::Decoder::InstructionId;

TEST(Decoder, OnlyNopBAndNeguArePseudoForms) {
    const struct {
        std::uint32_t word;
        Id id;
    } cases[] = {
        {0x00000000, Id::Nop},    // sll zero,zero,0
        {0x00000040, Id::Sll},    // sll zero,zero,1 stays sll
        {0x10000004, Id::B},      // beq zero,zero
        {0x10800004, Id::Beq},    // beq a0,zero (no beqz)
        {0x10040004, Id::Beq},    // beq zero,a0
        {0x14a00003, Id::Bne},    // bne a1,zero (no bnez)
        {0x00041023, Id::Negu},   // subu v0,zero,a0
        {0x00a41023, Id::Subu},   // subu v0,a1,a0
        {0x00041022, Id::Sub},    // sub v0,zero,a0 (no neg)
        {0x0004102f, Id::Dsubu},  // dsubu v0,zero,a0 (no dnegu)
        {0x00a01025, Id::Or},     // or v0,a1,zero (no move)
        {0x00a01021, Id::Addu},   // addu v0,a1,zero (no move)
        {0x00801027, Id::Nor},    // nor v0,a0,zero (no not)
        {0x04110005, Id::Bgezal}, // bgezal zero (no bal)
        {0x2402ffff, Id::Addiu},  // addiu v0,zero,-1 (no li)
        {0x34020010, Id::Ori},    // ori v0,zero,0x10 (no li)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.word, 0x80000000).id, c.id) << std::hex << c.word;
    }
}

TEST(Decoder, TargetsAndDescriptors) {
    // A backward branch from 0x80001000: beq a0,a1,-2 words from the delay slot.
    const auto beq = decode(0x1085fffe, 0x80001000);
    EXPECT_TRUE(beq.is_branch());
    EXPECT_EQ(beq.branch_target(), 0x80000FFCU);
    // j takes the region of its delay slot: at the last word of a region that is the next one.
    const auto j = decode(0x08000010, 0x8FFFFFFC);
    EXPECT_TRUE(j.is_jump());
    EXPECT_EQ(j.jump_target(), 0x90000040U);
    EXPECT_EQ(TrelicGen::Decoder::instruction_text(j, [](std::uint32_t t) { return "T" + std::to_string(t); }),
              "j\tT" + std::to_string(0x90000040U));
    // Coprocessor branches, likely branches and branch-and-link forms are branches.
    EXPECT_TRUE(decode(0x45030004, 0).is_branch()); // bc1tl
    EXPECT_TRUE(decode(0x45030004, 0).is_likely());
    EXPECT_TRUE(decode(0x41000003, 0).is_branch());  // bc0f
    EXPECT_TRUE(decode(0x04130005, 0).is_branch());  // bgezall
    EXPECT_FALSE(decode(0x0c000010, 0).is_branch()); // jal is a jump
    // What the jump-table analysis resets: rd of jalr and ALU ops, rt of loads, mfc1, sc; not
    // the float register of lwc1, nor anything of a store or mtc1.
    EXPECT_TRUE(decode(0x0040e009, 0).writes_rd());  // jalr gp,v0
    EXPECT_TRUE(decode(0x00851021, 0).writes_rd());  // addu
    EXPECT_TRUE(decode(0x8fa20010, 0).writes_rt());  // lw
    EXPECT_TRUE(decode(0x44022000, 0).writes_rt());  // mfc1
    EXPECT_TRUE(decode(0xe0820010, 0).writes_rt());  // sc
    EXPECT_FALSE(decode(0xc4820010, 0).writes_rt()); // lwc1
    EXPECT_FALSE(decode(0xafa20010, 0).writes_rt()); // sw
    EXPECT_FALSE(decode(0x44822000, 0).writes_rt()); // mtc1
    // Fields of a float operation and of a move.
    const auto add_d = decode(0x46241000, 0); // add.d $f0,$f2,$f4
    EXPECT_EQ(add_d.id, Id::AddD);
    EXPECT_EQ(add_d.fd(), 0U);
    EXPECT_EQ(add_d.fs(), 2U);
    EXPECT_EQ(add_d.ft(), 4U);
    EXPECT_EQ(decode(0x4442f800, 0).cop_register(), 31U); // cfc1 v0,$31
}

TEST(Decoder, FieldsTheArchitectureLeavesZeroMustBeZero) {
    const std::uint32_t invalid[] = {
        0x00200002,              // srl with rs set
        0x0000004f,              // sync with a stype
        0x00851018 | (1U << 11), // mult with rd set
        0x40026001,              // mfc0 with a select
        0x46041072,              // c.eq.s with fd set
        0x46021004,              // sqrt.s with ft set
        0x46001020,              // cvt.s.s
        0x46a01000,              // add.l
        0x7c000000,              // no such opcode
    };
    for (const std::uint32_t word : invalid) {
        EXPECT_FALSE(decode(word, 0).valid()) << std::hex << word;
        EXPECT_EQ(TrelicGen::Decoder::instruction_text(decode(word, 0)).rfind(".word\t0x", 0), 0U);
    }
}

} // namespace
} // namespace decoder_test
