#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The vocabulary in which the translator describes what an instruction does: which decoded
// field each value comes from, how it is transformed, and the operation applied. Both back ends
// read these records; the values are fixed because the live back end keys machine code by them.
namespace TrelicGen {

enum class OperandKind : std::uint32_t {
    Rd = 0,
    Rs = 1,
    Rt = 2,
    Fd = 3,
    Fs = 4,
    Ft = 5,
    FdDouble = 6,
    FsDouble = 7,
    FtDouble = 8,
    FdWord = 9,
    FsWord = 10,
    FtWord = 11,
    FdReserved = 12,
    FsReserved = 13,
    FtReserved = 14,
    FdDword = 15,
    FsDword = 16,
    FtDword = 17,
    ImmU16 = 18,
    ImmS16 = 19,
    Sa = 20,
    Sa32 = 21,
    C1cs = 22,
    Hi = 23,
    Lo = 24,
    Zero = 25,
};

enum class UnaryOpKind : std::uint32_t {
    Plain = 0,
    S32 = 1,
    U32 = 2,
    Signed64 = 3,
    Unsigned64 = 4,
    UpperHalf = 5,
    ShiftMask5 = 6,
    ShiftMask6 = 7,
    WordToInt32 = 8,
    NegS = 9,
    NegD = 10,
    AbsS = 11,
    AbsD = 12,
    SqrtS = 13,
    SqrtD = 14,
    CvtSW = 15,
    CvtWS = 16,
    CvtDW = 17,
    CvtWD = 18,
    CvtDS = 19,
    CvtSD = 20,
    CvtDL = 21,
    CvtLD = 22,
    CvtSL = 23,
    CvtLS = 24,
    TruncWS = 25,
    TruncWD = 26,
    TruncLS = 27,
    TruncLD = 28,
    RoundWS = 29,
    RoundWD = 30,
    RoundLS = 31,
    RoundLD = 32,
    CeilWS = 33,
    CeilWD = 34,
    CeilLS = 35,
    CeilLD = 36,
    FloorWS = 37,
    FloorWD = 38,
    FloorLS = 39,
    FloorLD = 40,
};

enum class BinaryOpKind : std::uint32_t {
    Add32 = 0,
    Sub32 = 1,
    Add64 = 2,
    Sub64 = 3,
    AddS = 4,
    AddD = 5,
    SubS = 6,
    SubD = 7,
    MulS = 8,
    MulD = 9,
    DivS = 10,
    DivD = 11,
    And = 12,
    Or = 13,
    Nor = 14,
    Xor = 15,
    Sll32 = 16,
    Sll64 = 17,
    Srl32 = 18,
    Srl64 = 19,
    Sra32 = 20,
    Sra64 = 21,
    Eq = 22,
    Ne = 23,
    Lt = 24,
    Le = 25,
    Gt = 26,
    Ge = 27,
    EqS = 28,
    LtS = 29,
    LeS = 30,
    EqD = 31,
    LtD = 32,
    LeD = 33,
    LoadD = 34,
    LoadW = 35,
    LoadWU = 36,
    LoadH = 37,
    LoadHU = 38,
    LoadB = 39,
    LoadBU = 40,
    LoadDL = 41,
    LoadDR = 42,
    LoadWL = 43,
    LoadWR = 44,
    True = 45,
    False = 46,
};

enum class StoreOpKind : std::uint32_t {
    SD = 0,
    SDL = 1,
    SDR = 2,
    SW = 3,
    SWL = 4,
    SWR = 5,
    SH = 6,
    SB = 7,
    SDC1 = 8,
    SWC1 = 9,
};

struct UnaryOp {
    UnaryOpKind operation;
    OperandKind output;
    OperandKind input;
    bool check_fr;
    bool check_nan;
};

struct BinaryOperands {
    std::array<UnaryOpKind, 2> transforms;
    std::array<OperandKind, 2> operands;
};

struct BinaryOp {
    BinaryOpKind kind;
    OperandKind output;
    BinaryOperands operands;
    bool check_fr;
    bool check_nan;
};

struct BranchOp {
    BinaryOpKind comparison;
    BinaryOperands operands;
    // The taken path calls the target as a function instead of jumping to it.
    bool link;
    // The delay-slot instruction runs only on the taken path.
    bool likely;
};

// The base is always Rs and the offset always the sign-extended immediate.
struct StoreOp {
    StoreOpKind kind;
    OperandKind value;
};

// One recognised table dispatch: a jr through a code address loaded from a table that an addu
// indexed.
struct JumpTable {
    std::uint32_t vram = 0;
    // Holds the case index already multiplied by 4.
    std::uint32_t addend_reg = 0;
    // Offset of the table in the code image; set by sizing.
    std::uint32_t rom = 0;
    std::uint32_t lw_vram = 0;
    std::uint32_t addu_vram = 0;
    std::uint32_t jr_vram = 0;
    // Set by sizing.
    std::uint16_t section_index = 0;
    // Present for a table reached through the global offset table.
    std::optional<std::uint32_t> got_offset;
    std::vector<std::uint32_t> entries;
};

} // namespace TrelicGen
