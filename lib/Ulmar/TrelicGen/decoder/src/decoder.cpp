#include "trelicgen/decoder/decoder.h"

#include <cstdio>

namespace TrelicGen::Decoder {

namespace {

using Id = InstructionId;
using Op = OperandType;

constexpr std::array<std::string_view, instruction_id_count> instruction_names = {
#define TRELICGEN_INSTRUCTION_ID_NAME(name, text) text,
    TRELICGEN_INSTRUCTION_IDS(TRELICGEN_INSTRUCTION_ID_NAME)
#undef TRELICGEN_INSTRUCTION_ID_NAME
};

struct InfoRow {
    Id id;
    std::uint32_t flags;
    std::uint8_t count;
    std::array<Op, 3> operands;
};

constexpr std::uint32_t branch = FlagBranch | FlagDelaySlot;
constexpr std::uint32_t branch_likely = FlagBranch | FlagDelaySlot | FlagLikely;
constexpr std::uint32_t branch_link = FlagBranch | FlagDelaySlot | FlagLink;
constexpr std::uint32_t branch_link_likely = FlagBranch | FlagDelaySlot | FlagLink | FlagLikely;
constexpr std::uint32_t wrd = FlagWritesRd;
constexpr std::uint32_t wrt = FlagWritesRt;
constexpr std::uint32_t fpu = FlagFloat;
constexpr std::uint32_t load_rt = FlagLoad | FlagWritesRt;

// Operand lists by shape.
constexpr std::array<Op, 3> none{};
constexpr std::array<Op, 3> rd_rs_rt{Op::Rd, Op::Rs, Op::Rt};
constexpr std::array<Op, 3> rd_rt_rs{Op::Rd, Op::Rt, Op::Rs};
constexpr std::array<Op, 3> rd_rt_sa{Op::Rd, Op::Rt, Op::Sa};
constexpr std::array<Op, 3> rd_rt{Op::Rd, Op::Rt};
constexpr std::array<Op, 3> rs_rt{Op::Rs, Op::Rt};
constexpr std::array<Op, 3> rs_rt_code{Op::Rs, Op::Rt, Op::TrapCode};
constexpr std::array<Op, 3> zero_rs_rt{Op::ZeroRegister, Op::Rs, Op::Rt};
constexpr std::array<Op, 3> rt_rs_imm{Op::Rt, Op::Rs, Op::ImmSigned};
constexpr std::array<Op, 3> rt_rs_immu{Op::Rt, Op::Rs, Op::ImmUnsigned};
constexpr std::array<Op, 3> rt_immu{Op::Rt, Op::ImmUnsigned};
constexpr std::array<Op, 3> rs_imm{Op::Rs, Op::ImmSigned};
constexpr std::array<Op, 3> rs_rt_target{Op::Rs, Op::Rt, Op::BranchTarget};
constexpr std::array<Op, 3> rs_target{Op::Rs, Op::BranchTarget};
constexpr std::array<Op, 3> target{Op::BranchTarget};
constexpr std::array<Op, 3> jump{Op::JumpTarget};
constexpr std::array<Op, 3> rs_only{Op::Rs};
constexpr std::array<Op, 3> rd_only{Op::Rd};
constexpr std::array<Op, 3> jalr_ops{Op::JalrRd, Op::Rs};
constexpr std::array<Op, 3> rt_mem{Op::Rt, Op::BaseOffset};
constexpr std::array<Op, 3> ft_mem{Op::Ft, Op::BaseOffset};
constexpr std::array<Op, 3> cop2_mem{Op::Cop2LoadStoreRegister, Op::BaseOffset};
constexpr std::array<Op, 3> cache_mem{Op::CacheOp, Op::BaseOffset};
constexpr std::array<Op, 3> rt_cop0{Op::Rt, Op::Cop0Register};
constexpr std::array<Op, 3> rt_fs{Op::Rt, Op::Fs};
constexpr std::array<Op, 3> rt_fcr{Op::Rt, Op::Cop1Control};
constexpr std::array<Op, 3> rt_cop2{Op::Rt, Op::Cop2Register};
constexpr std::array<Op, 3> fd_fs_ft{Op::Fd, Op::Fs, Op::Ft};
constexpr std::array<Op, 3> fd_fs{Op::Fd, Op::Fs};
constexpr std::array<Op, 3> fs_ft{Op::Fs, Op::Ft};
constexpr std::array<Op, 3> syscall_ops{Op::SyscallCode};
constexpr std::array<Op, 3> break_ops{Op::BreakCode};

// clang-format off
constexpr InfoRow info_rows[] = {
    {Id::Invalid, 0, 0, none},
    {Id::Nop, 0, 0, none},
    {Id::B, branch, 1, target},
    {Id::Negu, wrd, 2, rd_rt},
    {Id::Sll, wrd, 3, rd_rt_sa}, {Id::Srl, wrd, 3, rd_rt_sa}, {Id::Sra, wrd, 3, rd_rt_sa},
    {Id::Sllv, wrd, 3, rd_rt_rs}, {Id::Srlv, wrd, 3, rd_rt_rs}, {Id::Srav, wrd, 3, rd_rt_rs},
    {Id::Jr, FlagDelaySlot | FlagRegisterJump, 1, rs_only},
    {Id::Jalr, FlagDelaySlot | FlagRegisterJump | FlagLink | wrd, 2, jalr_ops},
    {Id::Syscall, 0, 1, syscall_ops}, {Id::Break, 0, 1, break_ops}, {Id::Sync, 0, 0, none},
    {Id::Mfhi, wrd, 1, rd_only}, {Id::Mthi, 0, 1, rs_only}, {Id::Mflo, wrd, 1, rd_only}, {Id::Mtlo, 0, 1, rs_only},
    {Id::Dsllv, wrd, 3, rd_rt_rs}, {Id::Dsrlv, wrd, 3, rd_rt_rs}, {Id::Dsrav, wrd, 3, rd_rt_rs},
    {Id::Mult, 0, 2, rs_rt}, {Id::Multu, 0, 2, rs_rt}, {Id::Div, 0, 3, zero_rs_rt}, {Id::Divu, 0, 3, zero_rs_rt},
    {Id::Dmult, 0, 2, rs_rt}, {Id::Dmultu, 0, 2, rs_rt}, {Id::Ddiv, 0, 3, zero_rs_rt}, {Id::Ddivu, 0, 3, zero_rs_rt},
    {Id::Add, wrd, 3, rd_rs_rt}, {Id::Addu, wrd, 3, rd_rs_rt}, {Id::Sub, wrd, 3, rd_rs_rt}, {Id::Subu, wrd, 3, rd_rs_rt},
    {Id::And, wrd, 3, rd_rs_rt}, {Id::Or, wrd, 3, rd_rs_rt}, {Id::Xor, wrd, 3, rd_rs_rt}, {Id::Nor, wrd, 3, rd_rs_rt},
    {Id::Slt, wrd, 3, rd_rs_rt}, {Id::Sltu, wrd, 3, rd_rs_rt},
    {Id::Dadd, wrd, 3, rd_rs_rt}, {Id::Daddu, wrd, 3, rd_rs_rt}, {Id::Dsub, wrd, 3, rd_rs_rt}, {Id::Dsubu, wrd, 3, rd_rs_rt},
    {Id::Tge, 0, 3, rs_rt_code}, {Id::Tgeu, 0, 3, rs_rt_code}, {Id::Tlt, 0, 3, rs_rt_code},
    {Id::Tltu, 0, 3, rs_rt_code}, {Id::Teq, 0, 3, rs_rt_code}, {Id::Tne, 0, 3, rs_rt_code},
    {Id::Dsll, wrd, 3, rd_rt_sa}, {Id::Dsrl, wrd, 3, rd_rt_sa}, {Id::Dsra, wrd, 3, rd_rt_sa},
    {Id::Dsll32, wrd, 3, rd_rt_sa}, {Id::Dsrl32, wrd, 3, rd_rt_sa}, {Id::Dsra32, wrd, 3, rd_rt_sa},
    {Id::Bltz, branch, 2, rs_target}, {Id::Bgez, branch, 2, rs_target},
    {Id::Bltzl, branch_likely, 2, rs_target}, {Id::Bgezl, branch_likely, 2, rs_target},
    {Id::Tgei, 0, 2, rs_imm}, {Id::Tgeiu, 0, 2, rs_imm}, {Id::Tlti, 0, 2, rs_imm},
    {Id::Tltiu, 0, 2, rs_imm}, {Id::Teqi, 0, 2, rs_imm}, {Id::Tnei, 0, 2, rs_imm},
    {Id::Bltzal, branch_link, 2, rs_target}, {Id::Bgezal, branch_link, 2, rs_target},
    {Id::Bltzall, branch_link_likely, 2, rs_target}, {Id::Bgezall, branch_link_likely, 2, rs_target},
    {Id::J, FlagJump | FlagDelaySlot, 1, jump}, {Id::Jal, FlagJump | FlagDelaySlot | FlagLink, 1, jump},
    {Id::Beq, branch, 3, rs_rt_target}, {Id::Bne, branch, 3, rs_rt_target},
    {Id::Blez, branch, 2, rs_target}, {Id::Bgtz, branch, 2, rs_target},
    {Id::Addi, wrt, 3, rt_rs_imm}, {Id::Addiu, wrt, 3, rt_rs_imm}, {Id::Slti, wrt, 3, rt_rs_imm},
    {Id::Sltiu, wrt, 3, rt_rs_imm}, {Id::Andi, wrt, 3, rt_rs_immu}, {Id::Ori, wrt, 3, rt_rs_immu},
    {Id::Xori, wrt, 3, rt_rs_immu}, {Id::Lui, wrt, 2, rt_immu},
    {Id::Beql, branch_likely, 3, rs_rt_target}, {Id::Bnel, branch_likely, 3, rs_rt_target},
    {Id::Blezl, branch_likely, 2, rs_target}, {Id::Bgtzl, branch_likely, 2, rs_target},
    {Id::Daddi, wrt, 3, rt_rs_imm}, {Id::Daddiu, wrt, 3, rt_rs_imm},
    {Id::Ldl, load_rt, 2, rt_mem}, {Id::Ldr, load_rt, 2, rt_mem}, {Id::Lb, load_rt, 2, rt_mem},
    {Id::Lh, load_rt, 2, rt_mem}, {Id::Lwl, load_rt, 2, rt_mem}, {Id::Lw, load_rt, 2, rt_mem},
    {Id::Lbu, load_rt, 2, rt_mem}, {Id::Lhu, load_rt, 2, rt_mem}, {Id::Lwr, load_rt, 2, rt_mem},
    {Id::Lwu, load_rt, 2, rt_mem},
    {Id::Sb, FlagStore, 2, rt_mem}, {Id::Sh, FlagStore, 2, rt_mem}, {Id::Swl, FlagStore, 2, rt_mem},
    {Id::Sw, FlagStore, 2, rt_mem}, {Id::Sdl, FlagStore, 2, rt_mem}, {Id::Sdr, FlagStore, 2, rt_mem},
    {Id::Swr, FlagStore, 2, rt_mem},
    {Id::Cache, 0, 2, cache_mem}, {Id::Ll, load_rt, 2, rt_mem},
    {Id::Lwc1, FlagLoad | fpu, 2, ft_mem}, {Id::Lwc2, FlagLoad, 2, cop2_mem}, {Id::Lld, load_rt, 2, rt_mem},
    {Id::Ldc1, FlagLoad | fpu, 2, ft_mem}, {Id::Ldc2, FlagLoad, 2, cop2_mem}, {Id::Ld, load_rt, 2, rt_mem},
    // sc and scd write their success flag into rt.
    {Id::Sc, FlagStore | wrt, 2, rt_mem}, {Id::Swc1, FlagStore | fpu, 2, ft_mem},
    {Id::Swc2, FlagStore, 2, cop2_mem}, {Id::Scd, FlagStore | wrt, 2, rt_mem},
    {Id::Sdc1, FlagStore | fpu, 2, ft_mem}, {Id::Sdc2, FlagStore, 2, cop2_mem}, {Id::Sd, FlagStore, 2, rt_mem},
    {Id::Mfc0, wrt, 2, rt_cop0}, {Id::Dmfc0, wrt, 2, rt_cop0}, {Id::Cfc0, wrt, 2, rt_cop0},
    {Id::Mtc0, 0, 2, rt_cop0}, {Id::Dmtc0, 0, 2, rt_cop0}, {Id::Ctc0, 0, 2, rt_cop0},
    {Id::Bc0f, branch, 1, target}, {Id::Bc0t, branch, 1, target},
    {Id::Bc0fl, branch_likely, 1, target}, {Id::Bc0tl, branch_likely, 1, target},
    {Id::Tlbr, 0, 0, none}, {Id::Tlbwi, 0, 0, none}, {Id::Tlbwr, 0, 0, none}, {Id::Tlbp, 0, 0, none},
    {Id::Eret, 0, 0, none},
    {Id::Mfc1, wrt | fpu, 2, rt_fs}, {Id::Dmfc1, wrt | fpu, 2, rt_fs}, {Id::Cfc1, wrt | fpu, 2, rt_fcr},
    {Id::Mtc1, fpu, 2, rt_fs}, {Id::Dmtc1, fpu, 2, rt_fs}, {Id::Ctc1, fpu, 2, rt_fcr},
    {Id::Bc1f, branch | fpu, 1, target}, {Id::Bc1t, branch | fpu, 1, target},
    {Id::Bc1fl, branch_likely | fpu, 1, target}, {Id::Bc1tl, branch_likely | fpu, 1, target},
    {Id::Mfc2, wrt, 2, rt_cop2}, {Id::Dmfc2, wrt, 2, rt_cop2}, {Id::Cfc2, wrt, 2, rt_cop2},
    {Id::Mtc2, 0, 2, rt_cop2}, {Id::Dmtc2, 0, 2, rt_cop2}, {Id::Ctc2, 0, 2, rt_cop2},
    {Id::Bc2f, branch, 1, target}, {Id::Bc2t, branch, 1, target},
    {Id::Bc2fl, branch_likely, 1, target}, {Id::Bc2tl, branch_likely, 1, target},
};
// clang-format on

constexpr bool is_fpu_arithmetic(Id id) {
    return (id >= Id::AddS && id <= Id::CNgtD) || (id >= Id::CvtSW && id <= Id::CvtDL);
}

constexpr bool is_fpu_compare(Id id) {
    return (id >= Id::CFS && id <= Id::CNgtS) || (id >= Id::CFD && id <= Id::CNgtD);
}

constexpr bool is_fpu_three_operand(Id id) {
    return (id >= Id::AddS && id <= Id::DivS) || (id >= Id::AddD && id <= Id::DivD);
}

std::array<InstructionInfo, instruction_id_count> build_infos() {
    std::array<InstructionInfo, instruction_id_count> infos{};
    for (std::uint32_t i = 0; i < instruction_id_count; ++i) {
        infos[i].name = instruction_names[i];
        const auto id = static_cast<Id>(i);
        if (is_fpu_compare(id)) {
            infos[i].flags = fpu;
            infos[i].operand_count = 2;
            infos[i].operands = fs_ft;
        } else if (is_fpu_three_operand(id)) {
            infos[i].flags = fpu;
            infos[i].operand_count = 3;
            infos[i].operands = fd_fs_ft;
        } else if (is_fpu_arithmetic(id)) {
            infos[i].flags = fpu;
            infos[i].operand_count = 2;
            infos[i].operands = fd_fs;
        }
    }
    for (const InfoRow& row : info_rows) {
        InstructionInfo& info = infos[static_cast<std::uint32_t>(row.id)];
        info.flags = row.flags;
        info.operand_count = row.count;
        info.operands = row.operands;
    }
    return infos;
}

const std::array<InstructionInfo, instruction_id_count> infos = build_infos();

constexpr std::array<std::string_view, 32> gpr_names = {
    "zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0",   "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra"};

// Field masks of the shapes whose unused bits must be zero.
constexpr std::uint32_t mask_rs = 31U << 21;
constexpr std::uint32_t mask_rt = 31U << 16;
constexpr std::uint32_t mask_rd = 31U << 11;
constexpr std::uint32_t mask_sa = 31U << 6;
constexpr std::uint32_t mask_low11 = 0x7FFU;

constexpr Id checked(std::uint32_t word, std::uint32_t must_be_zero, Id id) {
    return (word & must_be_zero) == 0 ? id : Id::Invalid;
}

Id decode_special(std::uint32_t word) {
    const std::uint32_t rs = (word >> 21) & 31U;
    switch (word & 63U) {
    case 0x00: return word == 0 ? Id::Nop : checked(word, mask_rs, Id::Sll);
    case 0x02: return checked(word, mask_rs, Id::Srl);
    case 0x03: return checked(word, mask_rs, Id::Sra);
    case 0x04: return checked(word, mask_sa, Id::Sllv);
    case 0x06: return checked(word, mask_sa, Id::Srlv);
    case 0x07: return checked(word, mask_sa, Id::Srav);
    case 0x08: return checked(word, mask_rt | mask_rd | mask_sa, Id::Jr);
    case 0x09: return checked(word, mask_rt | mask_sa, Id::Jalr);
    case 0x0C: return Id::Syscall;
    case 0x0D: return Id::Break;
    case 0x0F: return checked(word, 0x03FFFFC0U, Id::Sync);
    case 0x10: return checked(word, mask_rs | mask_rt | mask_sa, Id::Mfhi);
    case 0x11: return checked(word, mask_rt | mask_rd | mask_sa, Id::Mthi);
    case 0x12: return checked(word, mask_rs | mask_rt | mask_sa, Id::Mflo);
    case 0x13: return checked(word, mask_rt | mask_rd | mask_sa, Id::Mtlo);
    case 0x14: return checked(word, mask_sa, Id::Dsllv);
    case 0x16: return checked(word, mask_sa, Id::Dsrlv);
    case 0x17: return checked(word, mask_sa, Id::Dsrav);
    case 0x18: return checked(word, mask_rd | mask_sa, Id::Mult);
    case 0x19: return checked(word, mask_rd | mask_sa, Id::Multu);
    case 0x1A: return checked(word, mask_rd | mask_sa, Id::Div);
    case 0x1B: return checked(word, mask_rd | mask_sa, Id::Divu);
    case 0x1C: return checked(word, mask_rd | mask_sa, Id::Dmult);
    case 0x1D: return checked(word, mask_rd | mask_sa, Id::Dmultu);
    case 0x1E: return checked(word, mask_rd | mask_sa, Id::Ddiv);
    case 0x1F: return checked(word, mask_rd | mask_sa, Id::Ddivu);
    case 0x20: return checked(word, mask_sa, Id::Add);
    case 0x21: return checked(word, mask_sa, Id::Addu);
    case 0x22: return checked(word, mask_sa, Id::Sub);
    case 0x23: return checked(word, mask_sa, rs == 0 ? Id::Negu : Id::Subu);
    case 0x24: return checked(word, mask_sa, Id::And);
    case 0x25: return checked(word, mask_sa, Id::Or);
    case 0x26: return checked(word, mask_sa, Id::Xor);
    case 0x27: return checked(word, mask_sa, Id::Nor);
    case 0x2A: return checked(word, mask_sa, Id::Slt);
    case 0x2B: return checked(word, mask_sa, Id::Sltu);
    case 0x2C: return checked(word, mask_sa, Id::Dadd);
    case 0x2D: return checked(word, mask_sa, Id::Daddu);
    case 0x2E: return checked(word, mask_sa, Id::Dsub);
    case 0x2F: return checked(word, mask_sa, Id::Dsubu);
    case 0x30: return Id::Tge;
    case 0x31: return Id::Tgeu;
    case 0x32: return Id::Tlt;
    case 0x33: return Id::Tltu;
    case 0x34: return Id::Teq;
    case 0x36: return Id::Tne;
    case 0x38: return checked(word, mask_rs, Id::Dsll);
    case 0x3A: return checked(word, mask_rs, Id::Dsrl);
    case 0x3B: return checked(word, mask_rs, Id::Dsra);
    case 0x3C: return checked(word, mask_rs, Id::Dsll32);
    case 0x3E: return checked(word, mask_rs, Id::Dsrl32);
    case 0x3F: return checked(word, mask_rs, Id::Dsra32);
    default: return Id::Invalid;
    }
}

Id decode_regimm(std::uint32_t word) {
    switch ((word >> 16) & 31U) {
    case 0x00: return Id::Bltz;
    case 0x01: return Id::Bgez;
    case 0x02: return Id::Bltzl;
    case 0x03: return Id::Bgezl;
    case 0x08: return Id::Tgei;
    case 0x09: return Id::Tgeiu;
    case 0x0A: return Id::Tlti;
    case 0x0B: return Id::Tltiu;
    case 0x0C: return Id::Teqi;
    case 0x0E: return Id::Tnei;
    case 0x10: return Id::Bltzal;
    case 0x11: return Id::Bgezal;
    case 0x12: return Id::Bltzall;
    case 0x13: return Id::Bgezall;
    default: return Id::Invalid;
    }
}

Id decode_cop0(std::uint32_t word) {
    switch ((word >> 21) & 31U) {
    case 0x00: return checked(word, mask_low11, Id::Mfc0);
    case 0x01: return checked(word, mask_low11, Id::Dmfc0);
    case 0x02: return checked(word, mask_low11, Id::Cfc0);
    case 0x04: return checked(word, mask_low11, Id::Mtc0);
    case 0x05: return checked(word, mask_low11, Id::Dmtc0);
    case 0x06: return checked(word, mask_low11, Id::Ctc0);
    case 0x08: {
        constexpr std::array<Id, 4> branches{Id::Bc0f, Id::Bc0t, Id::Bc0fl, Id::Bc0tl};
        const std::uint32_t rt = (word >> 16) & 31U;
        return rt < 4 ? branches[rt] : Id::Invalid;
    }
    case 0x10: {
        if ((word & 0x01FFFFC0U) != 0) {
            return Id::Invalid;
        }
        switch (word & 63U) {
        case 0x01: return Id::Tlbr;
        case 0x02: return Id::Tlbwi;
        case 0x06: return Id::Tlbwr;
        case 0x08: return Id::Tlbp;
        case 0x18: return Id::Eret;
        default: return Id::Invalid;
        }
    }
    default: return Id::Invalid;
    }
}

// Single and double share one function layout; the two lists differ only in the conversion
// that would convert to their own format.
Id decode_fpu_operation(std::uint32_t word, bool is_double) {
    const std::uint32_t function = word & 63U;
    const auto base = is_double ? Id::AddD : Id::AddS;
    const auto at = [base](std::uint32_t offset) { return static_cast<Id>(static_cast<std::uint32_t>(base) + offset); };
    if (function >= 0x30) {
        // The compares: fd must be zero (there is a single condition flag).
        return checked(word, mask_sa, at(19 + (function - 0x30)));
    }
    if (function <= 0x03) {
        return at(function);
    }
    if (function <= 0x0F) {
        // sqrt, abs, mov, neg, then the eight rounding conversions: no ft.
        return checked(word, mask_rt, at(function));
    }
    switch (function) {
    case 0x20: return is_double ? checked(word, mask_rt, Id::CvtSD) : Id::Invalid;
    case 0x21: return is_double ? Id::Invalid : checked(word, mask_rt, Id::CvtDS);
    case 0x24: return checked(word, mask_rt, at(17));
    case 0x25: return checked(word, mask_rt, at(18));
    default: return Id::Invalid;
    }
}

Id decode_cop1(std::uint32_t word) {
    switch ((word >> 21) & 31U) {
    case 0x00: return checked(word, mask_low11, Id::Mfc1);
    case 0x01: return checked(word, mask_low11, Id::Dmfc1);
    case 0x02: return checked(word, mask_low11, Id::Cfc1);
    case 0x04: return checked(word, mask_low11, Id::Mtc1);
    case 0x05: return checked(word, mask_low11, Id::Dmtc1);
    case 0x06: return checked(word, mask_low11, Id::Ctc1);
    case 0x08: {
        constexpr std::array<Id, 4> branches{Id::Bc1f, Id::Bc1t, Id::Bc1fl, Id::Bc1tl};
        const std::uint32_t rt = (word >> 16) & 31U;
        return rt < 4 ? branches[rt] : Id::Invalid;
    }
    case 0x10: return decode_fpu_operation(word, false);
    case 0x11: return decode_fpu_operation(word, true);
    case 0x14:
    case 0x15: {
        const bool is_long = ((word >> 21) & 31U) == 0x15;
        if ((word & mask_rt) != 0) {
            return Id::Invalid;
        }
        switch (word & 63U) {
        case 0x20: return is_long ? Id::CvtSL : Id::CvtSW;
        case 0x21: return is_long ? Id::CvtDL : Id::CvtDW;
        default: return Id::Invalid;
        }
    }
    default: return Id::Invalid;
    }
}

Id decode_cop2(std::uint32_t word) {
    switch ((word >> 21) & 31U) {
    case 0x00: return checked(word, mask_low11, Id::Mfc2);
    case 0x01: return checked(word, mask_low11, Id::Dmfc2);
    case 0x02: return checked(word, mask_low11, Id::Cfc2);
    case 0x04: return checked(word, mask_low11, Id::Mtc2);
    case 0x05: return checked(word, mask_low11, Id::Dmtc2);
    case 0x06: return checked(word, mask_low11, Id::Ctc2);
    case 0x08: {
        constexpr std::array<Id, 4> branches{Id::Bc2f, Id::Bc2t, Id::Bc2fl, Id::Bc2tl};
        const std::uint32_t rt = (word >> 16) & 31U;
        return rt < 4 ? branches[rt] : Id::Invalid;
    }
    default: return Id::Invalid;
    }
}

Id decode_id(std::uint32_t word) {
    const std::uint32_t rs = (word >> 21) & 31U;
    const std::uint32_t rt = (word >> 16) & 31U;
    switch (word >> 26) {
    case 0x00: return decode_special(word);
    case 0x01: return decode_regimm(word);
    case 0x02: return Id::J;
    case 0x03: return Id::Jal;
    case 0x04: return rs == 0 && rt == 0 ? Id::B : Id::Beq;
    case 0x05: return Id::Bne;
    case 0x06: return checked(word, mask_rt, Id::Blez);
    case 0x07: return checked(word, mask_rt, Id::Bgtz);
    case 0x08: return Id::Addi;
    case 0x09: return Id::Addiu;
    case 0x0A: return Id::Slti;
    case 0x0B: return Id::Sltiu;
    case 0x0C: return Id::Andi;
    case 0x0D: return Id::Ori;
    case 0x0E: return Id::Xori;
    case 0x0F: return checked(word, mask_rs, Id::Lui);
    case 0x10: return decode_cop0(word);
    case 0x11: return decode_cop1(word);
    case 0x12: return decode_cop2(word);
    case 0x14: return Id::Beql;
    case 0x15: return Id::Bnel;
    case 0x16: return checked(word, mask_rt, Id::Blezl);
    case 0x17: return checked(word, mask_rt, Id::Bgtzl);
    case 0x18: return Id::Daddi;
    case 0x19: return Id::Daddiu;
    case 0x1A: return Id::Ldl;
    case 0x1B: return Id::Ldr;
    case 0x20: return Id::Lb;
    case 0x21: return Id::Lh;
    case 0x22: return Id::Lwl;
    case 0x23: return Id::Lw;
    case 0x24: return Id::Lbu;
    case 0x25: return Id::Lhu;
    case 0x26: return Id::Lwr;
    case 0x27: return Id::Lwu;
    case 0x28: return Id::Sb;
    case 0x29: return Id::Sh;
    case 0x2A: return Id::Swl;
    case 0x2B: return Id::Sw;
    case 0x2C: return Id::Sdl;
    case 0x2D: return Id::Sdr;
    case 0x2E: return Id::Swr;
    case 0x2F: return Id::Cache;
    case 0x30: return Id::Ll;
    case 0x31: return Id::Lwc1;
    case 0x32: return Id::Lwc2;
    case 0x34: return Id::Lld;
    case 0x35: return Id::Ldc1;
    case 0x36: return Id::Ldc2;
    case 0x37: return Id::Ld;
    case 0x38: return Id::Sc;
    case 0x39: return Id::Swc1;
    case 0x3A: return Id::Swc2;
    case 0x3C: return Id::Scd;
    case 0x3D: return Id::Sdc1;
    case 0x3E: return Id::Sdc2;
    case 0x3F: return Id::Sd;
    default: return Id::Invalid;
    }
}

std::string hex(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%x", value);
    return buffer;
}

std::string decimal(std::int32_t value) {
    return std::to_string(value);
}

std::string numbered(std::uint32_t reg) {
    return "$" + std::to_string(reg);
}

} // namespace

const InstructionInfo& instruction_info(InstructionId id) {
    const auto index = static_cast<std::uint32_t>(id);
    return infos[index < instruction_id_count ? index : 0];
}

std::string_view instruction_name(InstructionId id) {
    return instruction_info(id).name;
}

std::string_view gpr_name(std::uint32_t reg) {
    return gpr_names[reg & 31U];
}

Instruction decode(std::uint32_t word, std::uint32_t vram) {
    return Instruction{word, vram, decode_id(word)};
}

std::string operand_text(const Instruction& instruction, OperandType operand,
                         const std::function<std::string(std::uint32_t)>& target_text) {
    const auto target = [&](std::uint32_t address) { return target_text ? target_text(address) : hex(address); };
    switch (operand) {
    case Op::Rs: return std::string(gpr_name(instruction.rs()));
    case Op::Rt: return std::string(gpr_name(instruction.rt()));
    case Op::Rd:
    case Op::JalrRd: return std::string(gpr_name(instruction.rd()));
    case Op::ZeroRegister: return std::string(gpr_name(0));
    case Op::Sa: return hex(instruction.sa());
    case Op::ImmSigned: return decimal(instruction.signed_immediate());
    case Op::ImmUnsigned: return hex(instruction.immediate());
    case Op::BaseOffset:
        return decimal(instruction.signed_immediate()) + "(" + std::string(gpr_name(instruction.rs())) + ")";
    case Op::BranchTarget: return target(instruction.branch_target());
    case Op::JumpTarget: return target(instruction.jump_target());
    case Op::Fs: return "$f" + std::to_string(instruction.fs());
    case Op::Ft: return "$f" + std::to_string(instruction.ft());
    case Op::Fd: return "$f" + std::to_string(instruction.fd());
    case Op::Cop0Register:
    case Op::Cop2Register: return numbered(instruction.rd());
    case Op::Cop1Control: return instruction.fs() == 31 ? std::string("c1_fcsr") : numbered(instruction.fs());
    case Op::Cop2LoadStoreRegister: return numbered(instruction.rt());
    case Op::CacheOp: return hex(instruction.rt());
    case Op::SyscallCode: return hex((instruction.word >> 6) & 0xFFFFFU);
    case Op::BreakCode: {
        const std::uint32_t high = (instruction.word >> 16) & 0x3FFU;
        const std::uint32_t low = (instruction.word >> 6) & 0x3FFU;
        return low != 0 ? hex(high) + "," + hex(low) : hex(high);
    }
    case Op::TrapCode: return hex((instruction.word >> 6) & 0x3FFU);
    }
    return {};
}

std::string instruction_text(const Instruction& instruction,
                             const std::function<std::string(std::uint32_t)>& target_text) {
    if (!instruction.valid()) {
        return ".word\t" + hex(instruction.word);
    }
    const InstructionInfo& info = instruction.info();
    std::string text(info.name);
    bool first = true;
    for (std::uint8_t i = 0; i < info.operand_count; ++i) {
        const OperandType operand = info.operands[i];
        // Operands that the assembler leaves out when they hold their default.
        if (operand == Op::JalrRd && instruction.rd() == 31) {
            continue;
        }
        if ((operand == Op::SyscallCode && ((instruction.word >> 6) & 0xFFFFFU) == 0) ||
            (operand == Op::BreakCode && ((instruction.word >> 6) & 0xFFFFFU) == 0) ||
            (operand == Op::TrapCode && ((instruction.word >> 6) & 0x3FFU) == 0)) {
            continue;
        }
        text += first ? "\t" : ",";
        first = false;
        text += operand_text(instruction, operand, target_text);
    }
    return text;
}

} // namespace TrelicGen::Decoder
