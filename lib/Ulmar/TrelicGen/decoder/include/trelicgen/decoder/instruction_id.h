/*
 * Builds the instruction enumeration and its size from one list macro, so identifier and mnemonic
 * stand side by side and cannot drift apart. The list takes another macro as its parameter and
 * applies it to each entry in order. The enum applies a helper that keeps the identifier and drops
 * the mnemonic, which makes an entry's position its numeric value. The closing enumerator then
 * lands on the number of entries, and the constant at the end exposes that as a plain integer. The
 * list macro stays defined afterwards, so code that includes this header can expand it again with
 * a helper that uses the mnemonics.
 */
#pragma once

#include <cstdint>

// Identifiers of the VR4300 CPU instructions (MIPS III with COP0, COP1 and the COP2 moves and branches).
// The numbering is stable: new identifiers are only ever added before Count. The text of each
// is the assembler mnemonic (instruction_name).
namespace TrelicGen::Decoder {

// Each entry passes an identifier and its mnemonic to X, whatever macro the caller supplies. Group
// notes inside the list must be block comments: lines are joined at the backslashes before
// comments are removed, so a // comment would swallow every entry after it. The last entry has no
// backslash because it ends the macro. To append one, first add a backslash to the Bc2tl line, or
// the new line falls outside the list. An appended entry takes 231 and moves Count to 232, while
// one inserted straight after Sll would push Srl from 5 to 6 and shift everything behind it.
#define TRELICGEN_INSTRUCTION_IDS(X)                \
    X(Invalid, "invalid")                           \
    /* Pseudo-instructions the decoder produces. */ \
    X(Nop, "nop")                                   \
    X(B, "b")                                       \
    X(Negu, "negu")                                 \
    /* SPECIAL */                                   \
    X(Sll, "sll")                                   \
    X(Srl, "srl")                                   \
    X(Sra, "sra")                                   \
    X(Sllv, "sllv")                                 \
    X(Srlv, "srlv")                                 \
    X(Srav, "srav")                                 \
    X(Jr, "jr")                                     \
    X(Jalr, "jalr")                                 \
    X(Syscall, "syscall")                           \
    X(Break, "break")                               \
    X(Sync, "sync")                                 \
    X(Mfhi, "mfhi")                                 \
    X(Mthi, "mthi")                                 \
    X(Mflo, "mflo")                                 \
    X(Mtlo, "mtlo")                                 \
    X(Dsllv, "dsllv")                               \
    X(Dsrlv, "dsrlv")                               \
    X(Dsrav, "dsrav")                               \
    X(Mult, "mult")                                 \
    X(Multu, "multu")                               \
    X(Div, "div")                                   \
    X(Divu, "divu")                                 \
    X(Dmult, "dmult")                               \
    X(Dmultu, "dmultu")                             \
    X(Ddiv, "ddiv")                                 \
    X(Ddivu, "ddivu")                               \
    X(Add, "add")                                   \
    X(Addu, "addu")                                 \
    X(Sub, "sub")                                   \
    X(Subu, "subu")                                 \
    X(And, "and")                                   \
    X(Or, "or")                                     \
    X(Xor, "xor")                                   \
    X(Nor, "nor")                                   \
    X(Slt, "slt")                                   \
    X(Sltu, "sltu")                                 \
    X(Dadd, "dadd")                                 \
    X(Daddu, "daddu")                               \
    X(Dsub, "dsub")                                 \
    X(Dsubu, "dsubu")                               \
    X(Tge, "tge")                                   \
    X(Tgeu, "tgeu")                                 \
    X(Tlt, "tlt")                                   \
    X(Tltu, "tltu")                                 \
    X(Teq, "teq")                                   \
    X(Tne, "tne")                                   \
    X(Dsll, "dsll")                                 \
    X(Dsrl, "dsrl")                                 \
    X(Dsra, "dsra")                                 \
    X(Dsll32, "dsll32")                             \
    X(Dsrl32, "dsrl32")                             \
    X(Dsra32, "dsra32")                             \
    /* REGIMM */                                    \
    X(Bltz, "bltz")                                 \
    X(Bgez, "bgez")                                 \
    X(Bltzl, "bltzl")                               \
    X(Bgezl, "bgezl")                               \
    X(Tgei, "tgei")                                 \
    X(Tgeiu, "tgeiu")                               \
    X(Tlti, "tlti")                                 \
    X(Tltiu, "tltiu")                               \
    X(Teqi, "teqi")                                 \
    X(Tnei, "tnei")                                 \
    X(Bltzal, "bltzal")                             \
    X(Bgezal, "bgezal")                             \
    X(Bltzall, "bltzall")                           \
    X(Bgezall, "bgezall")                           \
    /* Main opcodes */                              \
    X(J, "j")                                       \
    X(Jal, "jal")                                   \
    X(Beq, "beq")                                   \
    X(Bne, "bne")                                   \
    X(Blez, "blez")                                 \
    X(Bgtz, "bgtz")                                 \
    X(Addi, "addi")                                 \
    X(Addiu, "addiu")                               \
    X(Slti, "slti")                                 \
    X(Sltiu, "sltiu")                               \
    X(Andi, "andi")                                 \
    X(Ori, "ori")                                   \
    X(Xori, "xori")                                 \
    X(Lui, "lui")                                   \
    X(Beql, "beql")                                 \
    X(Bnel, "bnel")                                 \
    X(Blezl, "blezl")                               \
    X(Bgtzl, "bgtzl")                               \
    X(Daddi, "daddi")                               \
    X(Daddiu, "daddiu")                             \
    X(Ldl, "ldl")                                   \
    X(Ldr, "ldr")                                   \
    X(Lb, "lb")                                     \
    X(Lh, "lh")                                     \
    X(Lwl, "lwl")                                   \
    X(Lw, "lw")                                     \
    X(Lbu, "lbu")                                   \
    X(Lhu, "lhu")                                   \
    X(Lwr, "lwr")                                   \
    X(Lwu, "lwu")                                   \
    X(Sb, "sb")                                     \
    X(Sh, "sh")                                     \
    X(Swl, "swl")                                   \
    X(Sw, "sw")                                     \
    X(Sdl, "sdl")                                   \
    X(Sdr, "sdr")                                   \
    X(Swr, "swr")                                   \
    X(Cache, "cache")                               \
    X(Ll, "ll")                                     \
    X(Lwc1, "lwc1")                                 \
    X(Lwc2, "lwc2")                                 \
    X(Lld, "lld")                                   \
    X(Ldc1, "ldc1")                                 \
    X(Ldc2, "ldc2")                                 \
    X(Ld, "ld")                                     \
    X(Sc, "sc")                                     \
    X(Swc1, "swc1")                                 \
    X(Swc2, "swc2")                                 \
    X(Scd, "scd")                                   \
    X(Sdc1, "sdc1")                                 \
    X(Sdc2, "sdc2")                                 \
    X(Sd, "sd")                                     \
    /* COP0 */                                      \
    X(Mfc0, "mfc0")                                 \
    X(Dmfc0, "dmfc0")                               \
    X(Cfc0, "cfc0")                                 \
    X(Mtc0, "mtc0")                                 \
    X(Dmtc0, "dmtc0")                               \
    X(Ctc0, "ctc0")                                 \
    X(Bc0f, "bc0f")                                 \
    X(Bc0t, "bc0t")                                 \
    X(Bc0fl, "bc0fl")                               \
    X(Bc0tl, "bc0tl")                               \
    X(Tlbr, "tlbr")                                 \
    X(Tlbwi, "tlbwi")                               \
    X(Tlbwr, "tlbwr")                               \
    X(Tlbp, "tlbp")                                 \
    X(Eret, "eret")                                 \
    /* COP1 moves and branches */                   \
    X(Mfc1, "mfc1")                                 \
    X(Dmfc1, "dmfc1")                               \
    X(Cfc1, "cfc1")                                 \
    X(Mtc1, "mtc1")                                 \
    X(Dmtc1, "dmtc1")                               \
    X(Ctc1, "ctc1")                                 \
    X(Bc1f, "bc1f")                                 \
    X(Bc1t, "bc1t")                                 \
    X(Bc1fl, "bc1fl")                               \
    X(Bc1tl, "bc1tl")                               \
    /* COP1 single */                               \
    X(AddS, "add.s")                                \
    X(SubS, "sub.s")                                \
    X(MulS, "mul.s")                                \
    X(DivS, "div.s")                                \
    X(SqrtS, "sqrt.s")                              \
    X(AbsS, "abs.s")                                \
    X(MovS, "mov.s")                                \
    X(NegS, "neg.s")                                \
    X(RoundLS, "round.l.s")                         \
    X(TruncLS, "trunc.l.s")                         \
    X(CeilLS, "ceil.l.s")                           \
    X(FloorLS, "floor.l.s")                         \
    X(RoundWS, "round.w.s")                         \
    X(TruncWS, "trunc.w.s")                         \
    X(CeilWS, "ceil.w.s")                           \
    X(FloorWS, "floor.w.s")                         \
    X(CvtDS, "cvt.d.s")                             \
    X(CvtWS, "cvt.w.s")                             \
    X(CvtLS, "cvt.l.s")                             \
    X(CFS, "c.f.s")                                 \
    X(CUnS, "c.un.s")                               \
    X(CEqS, "c.eq.s")                               \
    X(CUeqS, "c.ueq.s")                             \
    X(COltS, "c.olt.s")                             \
    X(CUltS, "c.ult.s")                             \
    X(COleS, "c.ole.s")                             \
    X(CUleS, "c.ule.s")                             \
    X(CSfS, "c.sf.s")                               \
    X(CNgleS, "c.ngle.s")                           \
    X(CSeqS, "c.seq.s")                             \
    X(CNglS, "c.ngl.s")                             \
    X(CLtS, "c.lt.s")                               \
    X(CNgeS, "c.nge.s")                             \
    X(CLeS, "c.le.s")                               \
    X(CNgtS, "c.ngt.s")                             \
    /* COP1 double */                               \
    X(AddD, "add.d")                                \
    X(SubD, "sub.d")                                \
    X(MulD, "mul.d")                                \
    X(DivD, "div.d")                                \
    X(SqrtD, "sqrt.d")                              \
    X(AbsD, "abs.d")                                \
    X(MovD, "mov.d")                                \
    X(NegD, "neg.d")                                \
    X(RoundLD, "round.l.d")                         \
    X(TruncLD, "trunc.l.d")                         \
    X(CeilLD, "ceil.l.d")                           \
    X(FloorLD, "floor.l.d")                         \
    X(RoundWD, "round.w.d")                         \
    X(TruncWD, "trunc.w.d")                         \
    X(CeilWD, "ceil.w.d")                           \
    X(FloorWD, "floor.w.d")                         \
    X(CvtSD, "cvt.s.d")                             \
    X(CvtWD, "cvt.w.d")                             \
    X(CvtLD, "cvt.l.d")                             \
    X(CFD, "c.f.d")                                 \
    X(CUnD, "c.un.d")                               \
    X(CEqD, "c.eq.d")                               \
    X(CUeqD, "c.ueq.d")                             \
    X(COltD, "c.olt.d")                             \
    X(CUltD, "c.ult.d")                             \
    X(COleD, "c.ole.d")                             \
    X(CUleD, "c.ule.d")                             \
    X(CSfD, "c.sf.d")                               \
    X(CNgleD, "c.ngle.d")                           \
    X(CSeqD, "c.seq.d")                             \
    X(CNglD, "c.ngl.d")                             \
    X(CLtD, "c.lt.d")                               \
    X(CNgeD, "c.nge.d")                             \
    X(CLeD, "c.le.d")                               \
    X(CNgtD, "c.ngt.d")                             \
    /* COP1 word and long sources */                \
    X(CvtSW, "cvt.s.w")                             \
    X(CvtDW, "cvt.d.w")                             \
    X(CvtSL, "cvt.s.l")                             \
    X(CvtDL, "cvt.d.l")                             \
    /* COP2 moves and branches */                   \
    X(Mfc2, "mfc2")                                 \
    X(Dmfc2, "dmfc2")                               \
    X(Cfc2, "cfc2")                                 \
    X(Mtc2, "mtc2")                                 \
    X(Dmtc2, "dmtc2")                               \
    X(Ctc2, "ctc2")                                 \
    X(Bc2f, "bc2f")                                 \
    X(Bc2t, "bc2t")                                 \
    X(Bc2fl, "bc2fl")                               \
    X(Bc2tl, "bc2tl")

// Values are list positions, not machine encodings: Invalid is 0, Nop 1, B 2, Negu 3 and Sll 4,
// although the hardware function field of sll is 0. Keep Invalid first, so that a
// value-initialized InstructionId{} means Invalid, matching the default of Instruction::id.
// Capitalized identifiers also keep And, Or, Xor and Break clear of the C++ tokens and, or, xor
// and break. With a fixed 32-bit underlying type, a cast from any std::uint32_t is well defined
// but not checked, so a number from outside must be compared with Count before it is treated as an
// instruction.
enum class InstructionId : std::uint32_t {
// Turns one list entry into one enumerator. The comma belongs to the expansion because the list
// puts nothing between its entries, and the comma after the last one is what separates it from
// Count. For example, X(AddS, "add.s") becomes "AddS,". The text parameter is accepted but unused,
// since both arguments must be taken even though an enumerator has no room for a string. The
// helper is undefined right after its single use, so its name does not leak into code that
// includes this header.
#define TRELICGEN_INSTRUCTION_ID_ENUM(name, text) name,
    // Expands to the enumerators from Invalid = 0 to Bc2tl = 230. No entry is given an explicit
    // value, so each is one more than the entry before it, and a repeated identifier is a compile
    // error rather than a silent alias. A repeated mnemonic would not be noticed here, because the
    // text is discarded. For floating-point conversions the identifier follows the mnemonic,
    // destination format first and source last: CvtDS is cvt.d.s, from single to double. They are
    // grouped by source, which is why CvtSD sits with the double entries and CvtDW with the word
    // and long ones.
    TRELICGEN_INSTRUCTION_IDS(TRELICGEN_INSTRUCTION_ID_ENUM)
#undef TRELICGEN_INSTRUCTION_ID_ENUM
        Count
};

// Number of identifiers including Invalid and the three pseudo-instructions, but not Count itself:
// values run from 0 to 230, so this is 231. Valid indices satisfy index < instruction_id_count,
// and an array of this size has one slot for each identifier when indexed by the converted enum
// value. The explicit cast is needed because a scoped enum does not convert to an integer by
// itself. Being derived from Count, it follows the list without an edit here, provided Count stays
// the last enumerator and no entry is given a value of its own. As an inline constexpr variable it
// can be defined in a header included from many sources and used in constant expressions such as
// array bounds.
inline constexpr std::uint32_t instruction_id_count = static_cast<std::uint32_t>(InstructionId::Count);

} // namespace TrelicGen::Decoder
