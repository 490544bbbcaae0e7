/*
 * Describes MIPS instructions as data: four hash tables, keyed by decoded instruction id, say
 * which operation an instruction performs, which operands it reads and what it writes. Constant
 * row arrays hold the facts, small constexpr helpers fill in the parts that rows have in common,
 * and build() copies each array into its table during static initialization. No id appears in more
 * than one array, so a given instruction is found in at most one table. Code that runs during
 * static initialization in another source file must not read the tables, because C++ does not
 * order that work between files.
 */
#include "trelicgen/operation_tables.h"

#include <utility>

namespace TrelicGen {

namespace {

using Id = Decoder::InstructionId;
using O = OperandKind;
using U = UnaryOpKind;
using B = BinaryOpKind;

// Short names for the flag columns, which keep the rows aligned. Adjacent flags have the same
// type, so swapping two of them still compiles and silently changes the meaning of a row.
constexpr bool yes = true;
constexpr bool no = false;

// Takes each transform next to the operand it applies to, then regroups them into the record's
// layout of both transforms first and both operands second. The three overloads below all end
// here, so a layout change needs one edit.
constexpr BinaryOperands operands(U first_transform, O first, U second_transform, O second) {
    return BinaryOperands{{first_transform, second_transform}, {first, second}};
}

constexpr BinaryOperands operands(O first, O second) {
    return operands(U::Plain, first, U::Plain, second);
}

// The overloads are told apart by argument type and position. This one transforms the first
// operand alone: operands(U::U32, O::Rt, O::Sa) becomes {{U32, Plain}, {Rt, Sa}}.
constexpr BinaryOperands operands(U first_transform, O first, O second) {
    return operands(first_transform, first, U::Plain, second);
}

// Transforms the second operand alone: operands(O::Rt, U::ShiftMask5, O::Rs) becomes {{Plain,
// ShiftMask5}, {Rt, Rs}}.
constexpr BinaryOperands operands(O first, U second_transform, O second) {
    return operands(U::Plain, first, second_transform, second);
}

// N is deduced from the array, so adding a row needs no count to be updated. Passing a pointer
// instead of an array would not compile.
template <typename Record, std::size_t N>
std::unordered_map<OperationKey, Record> build(const std::pair<Id, Record> (&rows)[N]) {
    std::unordered_map<OperationKey, Record> table;
    // Makes room for all rows at once, so the table does not rehash while it is filled.
    table.reserve(N);
    for (const auto& [id, record] : rows) {
        // emplace keeps the first entry for a key. If an id were listed twice in one array, the
        // later row would be dropped without an error.
        table.emplace(id, record);
    }
    return table;
}

// Columns are transform, destination, source and two flags. The destination comes first, so Mtc1
// writes FsWord from Rt and Mfc1 does the reverse. The first flag is off for Lui and the moves to
// and from Hi, Lo and general registers, and on from MovS downward. The second is on for negate,
// absolute value, square root and some of the conversions, so it has to be chosen row by row.
const std::pair<Id, UnaryOp> unary_rows[] = {
    {Id::Lui, {U::UpperHalf, O::Rt, O::ImmU16, no, no}},
    {Id::Mthi, {U::Plain, O::Hi, O::Rs, no, no}},
    {Id::Mtlo, {U::Plain, O::Lo, O::Rs, no, no}},
    {Id::Mfhi, {U::Plain, O::Rd, O::Hi, no, no}},
    {Id::Mflo, {U::Plain, O::Rd, O::Lo, no, no}},
    {Id::Mtc1, {U::Plain, O::FsWord, O::Rt, no, no}},
    {Id::Mfc1, {U::WordToInt32, O::Rt, O::FsWord, no, no}},
    {Id::Dmtc1, {U::Plain, O::FsDword, O::Rt, no, no}},
    {Id::Dmfc1, {U::Plain, O::Rt, O::FsDword, no, no}},
    {Id::MovS, {U::Plain, O::Fd, O::Fs, yes, no}},
    {Id::MovD, {U::Plain, O::FdDouble, O::FsDouble, yes, no}},
    {Id::NegS, {U::NegS, O::Fd, O::Fs, yes, yes}},
    {Id::NegD, {U::NegD, O::FdDouble, O::FsDouble, yes, yes}},
    {Id::AbsS, {U::AbsS, O::Fd, O::Fs, yes, yes}},
    {Id::AbsD, {U::AbsD, O::FdDouble, O::FsDouble, yes, yes}},
    {Id::SqrtS, {U::SqrtS, O::Fd, O::Fs, yes, yes}},
    {Id::SqrtD, {U::SqrtD, O::FdDouble, O::FsDouble, yes, yes}},
    {Id::CvtSW, {U::CvtSW, O::Fd, O::FsWord, yes, no}},
    {Id::CvtWS, {U::CvtWS, O::FdWord, O::Fs, yes, no}},
    {Id::CvtDW, {U::CvtDW, O::FdDouble, O::FsWord, yes, no}},
    {Id::CvtWD, {U::CvtWD, O::FdWord, O::FsDouble, yes, no}},
    {Id::CvtDS, {U::CvtDS, O::FdDouble, O::Fs, yes, yes}},
    {Id::CvtSD, {U::CvtSD, O::Fd, O::FsDouble, yes, yes}},
    {Id::CvtDL, {U::CvtDL, O::FdDouble, O::FsDword, yes, no}},
    {Id::CvtLD, {U::CvtLD, O::FdDword, O::FsDouble, yes, yes}},
    {Id::CvtSL, {U::CvtSL, O::Fd, O::FsDword, yes, no}},
    {Id::CvtLS, {U::CvtLS, O::FdDword, O::Fs, yes, yes}},
    {Id::TruncWS, {U::TruncWS, O::FdWord, O::Fs, yes, no}},
    {Id::TruncWD, {U::TruncWD, O::FdWord, O::FsDouble, yes, no}},
    {Id::RoundWS, {U::RoundWS, O::FdWord, O::Fs, yes, no}},
    {Id::RoundWD, {U::RoundWD, O::FdWord, O::FsDouble, yes, no}},
    {Id::CeilWS, {U::CeilWS, O::FdWord, O::Fs, yes, no}},
    {Id::CeilWD, {U::CeilWD, O::FdWord, O::FsDouble, yes, no}},
    {Id::FloorWS, {U::FloorWS, O::FdWord, O::Fs, yes, no}},
    {Id::FloorWD, {U::FloorWD, O::FdWord, O::FsDouble, yes, no}},
};

// Operand pairs used by many rows. They must stay above the arrays that name them.
const BinaryOperands rs_rt = operands(O::Rs, O::Rt);
// The signedness of the immediate matters: the bits 0xFFFF mean -1 to Addiu, but 65535 to Andi,
// which uses the unsigned pair below.
const BinaryOperands rs_imm_signed = operands(O::Rs, O::ImmS16);
const BinaryOperands rs_imm_unsigned = operands(O::Rs, O::ImmU16);
const BinaryOperands single_fs_ft = operands(O::Fs, O::Ft);
const BinaryOperands double_fs_ft = operands(O::FsDouble, O::FtDouble);

constexpr BinaryOp gpr(B kind, O output, BinaryOperands inputs) {
    return BinaryOp{kind, output, inputs, no, no};
}
constexpr BinaryOp fpu(B kind, O output, BinaryOperands inputs) {
    return BinaryOp{kind, output, inputs, yes, yes};
}
// The destination is fixed to C1cs, the condition that the Bc1 branch rows read back through
// condition_zero.
constexpr BinaryOp compare(B kind, BinaryOperands inputs) {
    return BinaryOp{kind, O::C1cs, inputs, yes, no};
}

// Shift rows put the value, Rt, before the amount, unlike rs_rt. Register amounts are masked as
// MIPS requires: 37 becomes 5 under a 5-bit mask and stays 37 under a 6-bit one. Right shifts also
// give Rt a signedness, which decides the bits entering at the top. Dsll32, Dsrl32 and Dsra32
// reuse the 64-bit kinds with Sa32, since MIPS adds 32 to their encoded amount, so 4 means 36.
// Ldc1 is written out because no helper pairs its flags with a free choice of destination.
const std::pair<Id, BinaryOp> binary_rows[] = {
    {Id::Addu, gpr(B::Add32, O::Rd, rs_rt)},
    {Id::Add, gpr(B::Add32, O::Rd, rs_rt)},
    {Id::Negu, gpr(B::Sub32, O::Rd, rs_rt)},
    {Id::Subu, gpr(B::Sub32, O::Rd, rs_rt)},
    {Id::Sub, gpr(B::Sub32, O::Rd, rs_rt)},
    {Id::Daddu, gpr(B::Add64, O::Rd, rs_rt)},
    {Id::Dadd, gpr(B::Add64, O::Rd, rs_rt)},
    {Id::Dsubu, gpr(B::Sub64, O::Rd, rs_rt)},
    {Id::Dsub, gpr(B::Sub64, O::Rd, rs_rt)},
    {Id::Addi, gpr(B::Add32, O::Rt, rs_imm_signed)},
    {Id::Addiu, gpr(B::Add32, O::Rt, rs_imm_signed)},
    {Id::Daddi, gpr(B::Add64, O::Rt, rs_imm_signed)},
    {Id::Daddiu, gpr(B::Add64, O::Rt, rs_imm_signed)},
    {Id::And, gpr(B::And, O::Rd, rs_rt)},
    {Id::Or, gpr(B::Or, O::Rd, rs_rt)},
    {Id::Nor, gpr(B::Nor, O::Rd, rs_rt)},
    {Id::Xor, gpr(B::Xor, O::Rd, rs_rt)},
    {Id::Andi, gpr(B::And, O::Rt, rs_imm_unsigned)},
    {Id::Ori, gpr(B::Or, O::Rt, rs_imm_unsigned)},
    {Id::Xori, gpr(B::Xor, O::Rt, rs_imm_unsigned)},
    {Id::Sllv, gpr(B::Sll32, O::Rd, operands(O::Rt, U::ShiftMask5, O::Rs))},
    {Id::Dsllv, gpr(B::Sll64, O::Rd, operands(O::Rt, U::ShiftMask6, O::Rs))},
    {Id::Srlv, gpr(B::Srl32, O::Rd, operands(U::U32, O::Rt, U::ShiftMask5, O::Rs))},
    {Id::Dsrlv, gpr(B::Srl64, O::Rd, operands(U::Unsigned64, O::Rt, U::ShiftMask6, O::Rs))},
    {Id::Srav, gpr(B::Sra32, O::Rd, operands(U::Signed64, O::Rt, U::ShiftMask5, O::Rs))},
    {Id::Dsrav, gpr(B::Sra64, O::Rd, operands(U::Signed64, O::Rt, U::ShiftMask6, O::Rs))},
    {Id::Sll, gpr(B::Sll32, O::Rd, operands(O::Rt, O::Sa))},
    {Id::Dsll, gpr(B::Sll64, O::Rd, operands(O::Rt, O::Sa))},
    {Id::Dsll32, gpr(B::Sll64, O::Rd, operands(O::Rt, O::Sa32))},
    {Id::Srl, gpr(B::Srl32, O::Rd, operands(U::U32, O::Rt, O::Sa))},
    {Id::Dsrl, gpr(B::Srl64, O::Rd, operands(U::Unsigned64, O::Rt, O::Sa))},
    {Id::Dsrl32, gpr(B::Srl64, O::Rd, operands(U::Unsigned64, O::Rt, O::Sa32))},
    {Id::Sra, gpr(B::Sra32, O::Rd, operands(U::Signed64, O::Rt, O::Sa))},
    {Id::Dsra, gpr(B::Sra64, O::Rd, operands(U::Signed64, O::Rt, O::Sa))},
    {Id::Dsra32, gpr(B::Sra64, O::Rd, operands(U::Signed64, O::Rt, O::Sa32))},
    {Id::Slt, gpr(B::Lt, O::Rd, operands(U::Signed64, O::Rs, U::Signed64, O::Rt))},
    {Id::Sltu, gpr(B::Lt, O::Rd, operands(U::Unsigned64, O::Rs, U::Unsigned64, O::Rt))},
    {Id::Slti, gpr(B::Lt, O::Rt, operands(U::Signed64, O::Rs, O::ImmS16))},
    {Id::Sltiu, gpr(B::Lt, O::Rt, operands(U::Unsigned64, O::Rs, O::ImmS16))},
    {Id::AddS, fpu(B::AddS, O::Fd, single_fs_ft)},
    {Id::AddD, fpu(B::AddD, O::FdDouble, double_fs_ft)},
    {Id::SubS, fpu(B::SubS, O::Fd, single_fs_ft)},
    {Id::SubD, fpu(B::SubD, O::FdDouble, double_fs_ft)},
    {Id::MulS, fpu(B::MulS, O::Fd, single_fs_ft)},
    {Id::MulD, fpu(B::MulD, O::FdDouble, double_fs_ft)},
    {Id::DivS, fpu(B::DivS, O::Fd, single_fs_ft)},
    {Id::DivD, fpu(B::DivD, O::FdDouble, double_fs_ft)},
    {Id::CFS, compare(B::False, single_fs_ft)},
    {Id::CEqS, compare(B::EqS, single_fs_ft)},
    {Id::COltS, compare(B::LtS, single_fs_ft)},
    {Id::COleS, compare(B::LeS, single_fs_ft)},
    {Id::CSfS, compare(B::False, single_fs_ft)},
    {Id::CSeqS, compare(B::EqS, single_fs_ft)},
    {Id::CLtS, compare(B::LtS, single_fs_ft)},
    {Id::CLeS, compare(B::LeS, single_fs_ft)},
    {Id::CUnS, compare(B::False, single_fs_ft)},
    {Id::CUeqS, compare(B::EqS, single_fs_ft)},
    {Id::CUltS, compare(B::LtS, single_fs_ft)},
    {Id::CUleS, compare(B::LeS, single_fs_ft)},
    {Id::CNgleS, compare(B::False, single_fs_ft)},
    {Id::CNglS, compare(B::EqS, single_fs_ft)},
    {Id::CNgeS, compare(B::LtS, single_fs_ft)},
    {Id::CNgtS, compare(B::LeS, single_fs_ft)},
    {Id::CFD, compare(B::False, double_fs_ft)},
    {Id::CEqD, compare(B::EqD, double_fs_ft)},
    {Id::COltD, compare(B::LtD, double_fs_ft)},
    {Id::COleD, compare(B::LeD, double_fs_ft)},
    {Id::CSfD, compare(B::False, double_fs_ft)},
    {Id::CSeqD, compare(B::EqD, double_fs_ft)},
    {Id::CLtD, compare(B::LtD, double_fs_ft)},
    {Id::CLeD, compare(B::LeD, double_fs_ft)},
    {Id::CUnD, compare(B::False, double_fs_ft)},
    {Id::CUeqD, compare(B::EqD, double_fs_ft)},
    {Id::CUltD, compare(B::LtD, double_fs_ft)},
    {Id::CUleD, compare(B::LeD, double_fs_ft)},
    {Id::CNgleD, compare(B::False, double_fs_ft)},
    {Id::CNglD, compare(B::EqD, double_fs_ft)},
    {Id::CNgeD, compare(B::LtD, double_fs_ft)},
    {Id::CNgtD, compare(B::LeD, double_fs_ft)},
    {Id::Ld, gpr(B::LoadD, O::Rt, rs_imm_signed)},
    {Id::Lw, gpr(B::LoadW, O::Rt, rs_imm_signed)},
    {Id::Lwu, gpr(B::LoadWU, O::Rt, rs_imm_signed)},
    {Id::Lh, gpr(B::LoadH, O::Rt, rs_imm_signed)},
    {Id::Lhu, gpr(B::LoadHU, O::Rt, rs_imm_signed)},
    {Id::Lb, gpr(B::LoadB, O::Rt, rs_imm_signed)},
    {Id::Lbu, gpr(B::LoadBU, O::Rt, rs_imm_signed)},
    {Id::Ldl, gpr(B::LoadDL, O::Rt, rs_imm_signed)},
    {Id::Ldr, gpr(B::LoadDR, O::Rt, rs_imm_signed)},
    {Id::Lwl, gpr(B::LoadWL, O::Rt, rs_imm_signed)},
    {Id::Lwr, gpr(B::LoadWR, O::Rt, rs_imm_signed)},
    {Id::Lwc1, gpr(B::LoadW, O::FtWord, rs_imm_signed)},
    {Id::Ldc1, BinaryOp{B::LoadD, O::FtDword, rs_imm_signed, yes, no}},
};

// The sign matters here: a register holding -1 must count as below zero for Bltz, whereas read as
// unsigned it would be the largest 64-bit value and never be below zero.
const BinaryOperands signed_rs_zero = operands(U::Signed64, O::Rs, O::Zero);
const BinaryOperands condition_zero = operands(O::C1cs, O::Zero);

// Columns are comparison, operands, link flag and likely flag. The "al" forms set the first flag
// because they save a return address, and the forms with a final "l" set the second because MIPS
// skips their delay slot when the branch is not taken. Bgezall sets both. Bc1f branches when the
// condition equals zero and Bc1t when it does not.
const std::pair<Id, BranchOp> branch_rows[] = {
    {Id::Beq, {B::Eq, rs_rt, no, no}},
    {Id::Beql, {B::Eq, rs_rt, no, yes}},
    {Id::Bne, {B::Ne, rs_rt, no, no}},
    {Id::Bnel, {B::Ne, rs_rt, no, yes}},
    {Id::Bgez, {B::Ge, signed_rs_zero, no, no}},
    {Id::Bgezl, {B::Ge, signed_rs_zero, no, yes}},
    {Id::Bgtz, {B::Gt, signed_rs_zero, no, no}},
    {Id::Bgtzl, {B::Gt, signed_rs_zero, no, yes}},
    {Id::Blez, {B::Le, signed_rs_zero, no, no}},
    {Id::Blezl, {B::Le, signed_rs_zero, no, yes}},
    {Id::Bltz, {B::Lt, signed_rs_zero, no, no}},
    {Id::Bltzl, {B::Lt, signed_rs_zero, no, yes}},
    {Id::Bgezal, {B::Ge, signed_rs_zero, yes, no}},
    {Id::Bgezall, {B::Ge, signed_rs_zero, yes, yes}},
    {Id::Bltzal, {B::Lt, signed_rs_zero, yes, no}},
    {Id::Bltzall, {B::Lt, signed_rs_zero, yes, yes}},
    {Id::Bc1f, {B::Eq, condition_zero, no, no}},
    {Id::Bc1fl, {B::Eq, condition_zero, no, yes}},
    {Id::Bc1t, {B::Ne, condition_zero, no, no}},
    {Id::Bc1tl, {B::Ne, condition_zero, no, yes}},
};

// Each row names the kind of store and the register supplying the value. Unlike the load rows,
// which list Rs and the signed immediate as inputs, these carry no address operands.
const std::pair<Id, StoreOp> store_rows[] = {
    {Id::Sd, {StoreOpKind::SD, O::Rt}},          {Id::Sdl, {StoreOpKind::SDL, O::Rt}},
    {Id::Sdr, {StoreOpKind::SDR, O::Rt}},        {Id::Sw, {StoreOpKind::SW, O::Rt}},
    {Id::Swl, {StoreOpKind::SWL, O::Rt}},        {Id::Swr, {StoreOpKind::SWR, O::Rt}},
    {Id::Sh, {StoreOpKind::SH, O::Rt}},          {Id::Sb, {StoreOpKind::SB, O::Rt}},
    {Id::Sdc1, {StoreOpKind::SDC1, O::FtDword}}, {Id::Swc1, {StoreOpKind::SWC1, O::FtWord}},
};

} // namespace

// Filled in this order (unary, binary, branch, store) from the rows above, which are defined
// earlier in this file and so are constructed first.
const std::unordered_map<OperationKey, UnaryOp> unary_op_table = build(unary_rows);
// The tables are const, so operator[] is not available. Lookups need find(), or at(), which throws
// for an id that has no row.
const std::unordered_map<OperationKey, BinaryOp> binary_op_table = build(binary_rows);
const std::unordered_map<OperationKey, BranchOp> branch_op_table = build(branch_rows);
// A const at namespace scope has internal linkage by default, so each of these tables needs an
// earlier extern declaration to be visible to other source files.
const std::unordered_map<OperationKey, StoreOp> store_op_table = build(store_rows);

} // namespace TrelicGen
