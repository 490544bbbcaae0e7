// The operation tables walked with every decoder identifier: each identifier is in exactly one
// table, handled by the translation core itself, or one of the instructions the translator
// rejects; and the rows whose meaning is easy to get wrong say what they must.
#include <gtest/gtest.h>

#include <set>

#include "trelicgen/decoder/decoder.h"
#include "trelicgen/operation_tables.h"

namespace operation_tables_test {
namespace {

using Id = TrelicGen::Decoder::InstructionId;
using TrelicGen::BinaryOpKind;
using TrelicGen::OperandKind;
using TrelicGen::UnaryOpKind;

// The instructions the translation core handles before any table lookup.
const std::set<Id> core_handled = {Id::J,     Id::B,      Id::Jal,  Id::Jr,   Id::Jalr, Id::Mult,  Id::Multu,
                                   Id::Dmult, Id::Dmultu, Id::Div,  Id::Divu, Id::Ddiv, Id::Ddivu, Id::Syscall,
                                   Id::Break, Id::Nop,    Id::Mfc0, Id::Mtc0, Id::Cfc1, Id::Ctc1};

// The instructions a mod may not contain: the 64-bit rounding conversions, the traps, sync,
// cache, the linked loads and conditional stores, the other coprocessor 0 forms and
// everything of coprocessor 2.
const std::set<Id> rejected = {
    Id::Invalid, Id::RoundLS, Id::TruncLS, Id::CeilLS, Id::FloorLS, Id::RoundLD, Id::TruncLD, Id::CeilLD, Id::FloorLD,
    Id::Tge,     Id::Tgeu,    Id::Tlt,     Id::Tltu,   Id::Teq,     Id::Tne,     Id::Tgei,    Id::Tgeiu,  Id::Tlti,
    Id::Tltiu,   Id::Teqi,    Id::Tnei,    Id::Sync,   Id::Cache,   Id::Ll,      Id::Sc,      Id::Lld,    Id::Scd,
    Id::Dmfc0,   Id::Cfc0,    Id::Dmtc0,   Id::Ctc0,   Id::Bc0f,    Id::Bc0t,    Id::Bc0fl,   Id::Bc0tl,  Id::Tlbr,
    Id::Tlbwi,   Id::Tlbwr,   Id::Tlbp,    Id::Eret,   Id::Mfc2,    Id::Dmfc2,   Id::Cfc2,    Id::Mtc2,   Id::Dmtc2,
    Id::Ctc2,    Id::Bc2f,    Id::Bc2t,    Id::Bc2fl,  Id::Bc2tl,   Id::Lwc2,    Id::Swc2,    Id::Ldc2,   Id::Sdc2};

TEST(OperationTables, EveryInstructionIdHasItsTableEntryOrIsHandledOrRejected) {
    EXPECT_EQ(TrelicGen::unary_op_table.size(), 35U);
    EXPECT_EQ(TrelicGen::binary_op_table.size(), 92U);
    EXPECT_EQ(TrelicGen::branch_op_table.size(), 20U);
    EXPECT_EQ(TrelicGen::store_op_table.size(), 10U);
    int in_tables = 0;
    for (std::uint32_t value = 0; value < TrelicGen::Decoder::instruction_id_count; ++value) {
        const auto id = static_cast<Id>(value);
        const int tables = static_cast<int>(TrelicGen::unary_op_table.contains(id)) +
                           static_cast<int>(TrelicGen::binary_op_table.contains(id)) +
                           static_cast<int>(TrelicGen::branch_op_table.contains(id)) +
                           static_cast<int>(TrelicGen::store_op_table.contains(id));
        const int homes =
            tables + static_cast<int>(core_handled.contains(id)) + static_cast<int>(rejected.contains(id));
        EXPECT_EQ(homes, 1) << TrelicGen::Decoder::instruction_name(id);
        in_tables += tables;
    }
    // No identifier is in two tables: the rows name 157 distinct instructions.
    EXPECT_EQ(in_tables, 157);
}

TEST(OperationTables, RowsWithEasilyMistakenMeaningsSayWhatTheyMust) {
    const auto& binary = TrelicGen::binary_op_table;
    // negu reads rs, which its encoding fixes at r0: 0 - rt.
    const auto& negu = binary.at(Id::Negu);
    EXPECT_EQ(negu.kind, BinaryOpKind::Sub32);
    EXPECT_EQ(negu.operands.operands[0], OperandKind::Rs);
    EXPECT_EQ(negu.operands.operands[1], OperandKind::Rt);
    // The trapping forms add like the others.
    EXPECT_EQ(binary.at(Id::Add).kind, binary.at(Id::Addu).kind);
    EXPECT_EQ(binary.at(Id::Daddi).kind, BinaryOpKind::Add64);
    EXPECT_EQ(binary.at(Id::Dsub).kind, BinaryOpKind::Sub64);
    // sltiu: unsigned register against the sign-extended immediate; slti signed.
    const auto& sltiu = binary.at(Id::Sltiu);
    EXPECT_EQ(sltiu.operands.transforms[0], UnaryOpKind::Unsigned64);
    EXPECT_EQ(sltiu.operands.operands[1], OperandKind::ImmS16);
    EXPECT_EQ(binary.at(Id::Slti).operands.transforms[0], UnaryOpKind::Signed64);
    // The unordered and signalling compares collapse onto three comparisons and False.
    const std::pair<Id, BinaryOpKind> compares[] = {
        {Id::CUnS, BinaryOpKind::False}, {Id::CNgleD, BinaryOpKind::False}, {Id::CSfS, BinaryOpKind::False},
        {Id::CUeqS, BinaryOpKind::EqS},  {Id::CNglD, BinaryOpKind::EqD},    {Id::CUltD, BinaryOpKind::LtD},
        {Id::CNgeS, BinaryOpKind::LtS},  {Id::CNgtD, BinaryOpKind::LeD},    {Id::CUleS, BinaryOpKind::LeS}};
    for (const auto& [id, kind] : compares) {
        const auto& row = binary.at(id);
        EXPECT_EQ(row.kind, kind) << TrelicGen::Decoder::instruction_name(id);
        EXPECT_EQ(row.output, OperandKind::C1cs);
        EXPECT_TRUE(row.check_fr);
        EXPECT_FALSE(row.check_nan);
    }
    // Word moves of the float registers go through the word view, doubleword moves through
    // the 64-bit view; ldc1 checks FR, lwc1 does not.
    EXPECT_EQ(binary.at(Id::Lwc1).output, OperandKind::FtWord);
    EXPECT_FALSE(binary.at(Id::Lwc1).check_fr);
    EXPECT_EQ(binary.at(Id::Ldc1).output, OperandKind::FtDword);
    EXPECT_TRUE(binary.at(Id::Ldc1).check_fr);
    EXPECT_EQ(TrelicGen::store_op_table.at(Id::Swc1).value, OperandKind::FtWord);
    EXPECT_EQ(TrelicGen::store_op_table.at(Id::Sdc1).value, OperandKind::FtDword);
    // Shifts: variable amounts masked to 5 or 6 bits, the *32 forms add 32.
    EXPECT_EQ(binary.at(Id::Srlv).operands.transforms[0], UnaryOpKind::U32);
    EXPECT_EQ(binary.at(Id::Srlv).operands.transforms[1], UnaryOpKind::ShiftMask5);
    EXPECT_EQ(binary.at(Id::Dsrav).operands.transforms[1], UnaryOpKind::ShiftMask6);
    EXPECT_EQ(binary.at(Id::Dsra32).operands.operands[1], OperandKind::Sa32);
    // Rounding rows: the 32-bit forms exist, round.w rounds with its own kind.
    EXPECT_EQ(TrelicGen::unary_op_table.at(Id::RoundWD).operation, UnaryOpKind::RoundWD);
    EXPECT_EQ(TrelicGen::unary_op_table.at(Id::Mfc1).operation, UnaryOpKind::WordToInt32);
    // Branches: link and likely flags.
    const auto& bgezall = TrelicGen::branch_op_table.at(Id::Bgezall);
    EXPECT_TRUE(bgezall.link);
    EXPECT_TRUE(bgezall.likely);
    EXPECT_EQ(bgezall.operands.transforms[0], UnaryOpKind::Signed64);
    EXPECT_EQ(bgezall.operands.operands[1], OperandKind::Zero);
    const auto& bc1t = TrelicGen::branch_op_table.at(Id::Bc1t);
    EXPECT_EQ(bc1t.comparison, BinaryOpKind::Ne);
    EXPECT_EQ(bc1t.operands.operands[0], OperandKind::C1cs);
    EXPECT_FALSE(bc1t.likely);
}

} // namespace
} // namespace operation_tables_test
