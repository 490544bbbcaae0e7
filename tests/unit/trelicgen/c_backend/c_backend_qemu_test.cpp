// The C text back end end to end: small MIPS functions assembled for the VR4300 run under
// qemu (qemu-mips, and qemu-mips64 with the R4000, a MIPS III processor, for the 64-bit
// operations) from a harness that loads the registers and a memory window, calls the
// function and writes registers and window out; the same functions translated to C, compiled
// with g++ against the runtime's trelic/abi.h alone and run from the same state must end in
// the same registers and window. Beside them, the defined deviations of the translation
// (traps, unordered compares, odd registers in the 32-bit FPU mode) are held to the
// operation tables while qemu shows what the processor does instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/operation_tables.h"
#include "trelicgen/translate.h"

#include "qemu_end_to_end.h"

namespace c_backend_qemu_test {
namespace {

using namespace trelicgen_qemu;

class CBackendAgainstQemu : public testing::TestWithParam<Case> {};

TEST_P(CBackendAgainstQemu, TranslatedCodeEndsInTheProcessorsState) {
    const Case& item = GetParam();
    std::string missing;
    if (!Toolchain().available(item.bits64, missing)) {
        SKIP_OR_FAIL_WITHOUT(missing);
    }
    EndToEnd run(item.bits64, item.functions);
    std::string error;
    ASSERT_TRUE(run.build(error)) << error;
    const test::ChildResult qemu = run.run_qemu();
    ASSERT_TRUE(qemu.exited_with(0)) << qemu.describe();
    std::string source;
    ASSERT_TRUE(run.translate(source, error)) << error;
    const test::ChildResult translated = run.run_translation(source, error);
    ASSERT_TRUE(translated.exited_with(0)) << error << translated.describe() << source;

    const int gpr_size = item.bits64 ? 8 : 4;
    MachineState expected;
    MachineState actual;
    ASSERT_TRUE(parse_state(qemu.out, gpr_size, !item.bits64, expected)) << qemu.out.size();
    ASSERT_TRUE(parse_state(translated.out, 8, !item.bits64, actual)) << translated.out.size();
    compare(expected, actual);
    if (HasFailure()) {
        ADD_FAILURE() << source;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CBackendAgainstQemu, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// What the translation does differently from the processor, by the operation tables: add
// wraps instead of trapping (AddW), the unordered compares are false (ConstZero, and c.ueq and c.ult as c.eq and c.olt), and a
// single-precision operation on an odd register in the 32-bit register mode stops at its FR
// check.
TEST(CBackendDeviations, TheTranslationKeepsToItsTablesWhereTheProcessorDiffers) {
    struct Deviation {
        int reg;
        std::uint64_t processor;
        std::uint64_t translated;
    };
    struct DeviationCase {
        const char* name;
        std::string functions;
        // The processor's end: the signal of a trap (0 for none), or the listed registers.
        int processor_signal;
        std::vector<Deviation> registers;
        int translated_exit;
        const char* translated_message;
    };
    const std::vector<DeviationCase> cases = {
        {"add overflow",
         R"(
fn_main:
    lui $4, 0x7fff
    ori $4, $4, 0xffff
    addiu $5, $0, 1
    add $2, $4, $5
    jr $31
    nop
fn_main_end:
)",
         SIGFPE,
         {{2, 0, 0xFFFFFFFF80000000ULL}},
         0,
         ""},
        // A zero divisor gives what the console gives (lo -1, or 1 for a negative dividend, and
        // hi the dividend), as the live back end does; qemu divides by 1 instead.
        {"division by zero",
         R"(
fn_main:
    addiu $11, $0, 5
    addiu $10, $0, -1
    lui $9, 0x8000
    div $0, $11, $0
    mflo $2
    mfhi $3
    div $0, $10, $0
    mflo $6
    mfhi $7
    divu $0, $9, $0
    mflo $12
    mfhi $13
    jr $31
    nop
fn_main_end:
)",
         0,
         {{2, 5, static_cast<std::uint64_t>(-1)},
          {3, 0, 5},
          {6, static_cast<std::uint64_t>(-1), 1},
          {7, 0, static_cast<std::uint64_t>(-1)},
          {12, 0x80000000, static_cast<std::uint64_t>(-1)},
          {13, 0, 0xFFFFFFFF80000000ULL}},
         0,
         ""},
        // The same for the doubleword divisions, which the 32-bit processor does not have.
        {"doubleword division by zero",
         R"(
fn_main:
    addiu $11, $0, -5
    ddiv $0, $11, $0
    mflo $2
    mfhi $3
    ddivu $0, $11, $0
    mflo $6
    mfhi $7
    jr $31
    nop
fn_main_end:
)",
         SIGILL,
         {{2, 0, 1},
          {3, 0, static_cast<std::uint64_t>(-5)},
          {6, 0, static_cast<std::uint64_t>(-1)},
          {7, 0, static_cast<std::uint64_t>(-5)}},
         0,
         ""},
        {"unordered compares",
         R"(
fn_main:
    lui $8, 0x7fbf
    ori $8, $8, 0xffff
    mtc1 $8, $f2
    addiu $2, $0, 0
    c.un.s $f2, $f2
    bc1f n1
    nop
    addiu $2, $0, 1
n1:
    addiu $3, $0, 0
    c.ult.s $f2, $f4
    bc1f n2
    nop
    addiu $3, $0, 1
n2:
    addiu $6, $0, 0
    c.ueq.s $f2, $f2
    bc1f n3
    nop
    addiu $6, $0, 1
n3:
    addiu $7, $0, 0
    c.eq.s $f2, $f2
    bc1f n4
    nop
    addiu $7, $0, 1
n4:
    jr $31
    nop
fn_main_end:
)",
         0,
         {{2, 1, 0}, {3, 1, 0}, {6, 1, 0}, {7, 0, 0}},
         0,
         ""},
        {"odd single register in the 32-bit mode",
         R"(
fn_main:
    add.s $f1, $f2, $f4
    jr $31
    nop
fn_main_end:
)",
         0,
         {},
         3,
         "odd float register 1 in the 32-bit FPU register mode"},
        // The caller hands the byte offset of the case itself; 6 lies between two entries.
        {"jump-table offset between entries",
         R"(
fn_main:
    or $26, $31, $0
    jal fn_switch
    addiu $4, $0, 6
    or $31, $26, $0
    jr $31
    nop
fn_main_end:
fn_switch:
    lui $8, %hi(table)
    addu $8, $8, $4
    lw $8, %lo(table)($8)
    jr $8
    nop
case0:
    jr $31
    addiu $2, $0, 1
case1:
    jr $31
    addiu $2, $0, 2
fn_switch_end:
table:
    .word case0, case1
)",
         SIGBUS,
         {},
         5,
         "Switch-case out of bounds in fn_switch at 0x[0-9A-F]{8} for jump table at 0x[0-9A-F]{8}"},
    };
    std::string missing;
    if (!Toolchain().available(false, missing)) {
        SKIP_OR_FAIL_WITHOUT(missing);
    }
    for (const DeviationCase& item : cases) {
        SCOPED_TRACE(item.name);
        EndToEnd run(false, item.functions);
        std::string error;
        ASSERT_TRUE(run.build(error)) << error;
        std::string source;
        ASSERT_TRUE(run.translate(source, error)) << error;
        const test::ChildResult qemu = run.run_qemu();
        const test::ChildResult translated = run.run_translation(source, error);
        ASSERT_TRUE(error.empty()) << error;
        if (item.processor_signal != 0) {
            EXPECT_TRUE(qemu.killed_by(item.processor_signal)) << qemu.describe();
        } else {
            ASSERT_TRUE(qemu.exited_with(0)) << qemu.describe();
        }
        if (item.translated_exit != 0) {
            EXPECT_TRUE(test::exited_with(translated, item.translated_exit, item.translated_message));
            continue;
        }
        ASSERT_TRUE(translated.exited_with(0)) << translated.describe();
        MachineState actual;
        ASSERT_TRUE(parse_state(translated.out, 8, true, actual));
        MachineState expected;
        if (item.processor_signal == 0) {
            ASSERT_TRUE(parse_state(qemu.out, 4, true, expected));
        }
        for (const Deviation& deviation : item.registers) {
            EXPECT_EQ(hex(actual.gprs[deviation.reg]), hex(deviation.translated)) << "r" << deviation.reg;
            if (item.processor_signal == 0) {
                EXPECT_EQ(hex(expected.gprs[deviation.reg]),
                          hex(static_cast<std::uint64_t>(static_cast<std::int32_t>(deviation.processor))))
                    << "r" << deviation.reg;
                // Apart from the deviation the two agree.
                expected.gprs[deviation.reg] = actual.gprs[deviation.reg];
            }
        }
        // The deviations' own FPU words differ as well; registers and window agree.
        if (item.processor_signal == 0) {
            compare(expected, actual, false);
        }
    }
}

// Every identifier goes through the translation: the table-driven and core-handled ones give
// C text, all of which compiles against the runtime's header, and the others fail the function
// with the decoder's name of the instruction (and, for a trap, where it stands and how the
// mod's code is built without one).
TEST(CBackendEveryInstruction, EveryIdentifierTranslatesOrIsRefusedByName) {
    using Id = TrelicGen::Decoder::InstructionId;
    const auto words = word_per_identifier();
    ASSERT_EQ(words.size(), TrelicGen::Decoder::instruction_id_count);
    const std::set<Id> core = {Id::J,     Id::B,      Id::Jal,  Id::Jr,   Id::Jalr, Id::Mult,  Id::Multu,
                               Id::Dmult, Id::Dmultu, Id::Div,  Id::Divu, Id::Ddiv, Id::Ddivu, Id::Syscall,
                               Id::Break, Id::Nop,    Id::Mfc0, Id::Mtc0, Id::Cfc1, Id::Ctc1};
    const std::set<Id> traps = {Id::Tge,  Id::Tgeu,  Id::Tlt,  Id::Tltu,  Id::Teq,  Id::Tne,
                                Id::Tgei, Id::Tgeiu, Id::Tlti, Id::Tltiu, Id::Teqi, Id::Tnei};
    TrelicGen::Context context;
    TrelicGen::Section section;
    section.ram_addr = 0x80000000;
    section.size = 0x10 * static_cast<std::uint32_t>(words.size());
    section.relocatable = true;
    context.sections.push_back(section);
    context.code_bytes.resize(section.size);
    std::uint32_t vram = section.ram_addr;
    for (auto [id, word] : words) {
        const auto instruction = TrelicGen::Decoder::decode(word, vram);
        // Transfers are pointed at their own function and coprocessor moves at the modelled
        // registers, so that only the instruction itself decides.
        if (instruction.is_branch()) {
            word = (word & 0xFFFF0000U) | 1U;
        } else if (id == Id::J || id == Id::Jal) {
            word = (word & 0xFC000000U) | ((vram >> 2) & 0x03FFFFFFU);
        } else if (id == Id::Jalr) {
            word = (word & ~(31U << 11)) | (31U << 11);
        } else if (id == Id::Mfc0 || id == Id::Mtc0) {
            word = (word & ~(31U << 11)) | (12U << 11);
        } else if (id == Id::Cfc1 || id == Id::Ctc1) {
            word = (word & ~(31U << 11)) | (31U << 11);
        }
        ASSERT_EQ(TrelicGen::Decoder::decode(word, vram).id, id) << std::hex << word;
        const std::uint32_t body[4] = {word, 0, 0x03E00008U, 0};
        TrelicGen::Function function;
        function.vram = vram;
        function.rom = vram - section.ram_addr;
        function.name = std::string("fn_") + std::string(TrelicGen::Decoder::instruction_name(id)) + "_" +
                        std::to_string(static_cast<int>(id));
        std::replace(function.name.begin(), function.name.end(), '.', '_');
        for (int i = 0; i < 4; ++i) {
            for (int b = 0; b < 4; ++b) {
                context.code_bytes[function.rom + 4 * i + b] = static_cast<std::uint8_t>(body[i] >> (24 - 8 * b));
            }
        }
        function.words.resize(4);
        std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 16);
        context.functions_at_address[vram].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
        vram += 0x10;
    }

    std::ostringstream all_text;
    std::ostringstream prototypes;
    std::vector<std::vector<std::uint32_t>> static_functions(1);
    int translated = 0;
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const Id id = TrelicGen::Decoder::decode(
                          static_cast<std::uint32_t>(context.code_bytes[context.functions[i].rom]) << 24 |
                              static_cast<std::uint32_t>(context.code_bytes[context.functions[i].rom + 1]) << 16 |
                              static_cast<std::uint32_t>(context.code_bytes[context.functions[i].rom + 2]) << 8 |
                              context.code_bytes[context.functions[i].rom + 3],
                          context.functions[i].vram)
                          .id;
        const bool handled = core.contains(id) || TrelicGen::binary_op_table.contains(id) ||
                             TrelicGen::unary_op_table.contains(id) || TrelicGen::branch_op_table.contains(id) ||
                             TrelicGen::store_op_table.contains(id);
        std::ostringstream text;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = TrelicGen::translate_function(context, i, text, static_functions, false);
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, handled) << context.functions[i].name << ": " << err;
        if (ok) {
            all_text << text.str();
            prototypes << "TRELIC_FUNC void " << context.functions[i].name << "(uint8_t* rdram, trelic_context* ctx);\n";
            ++translated;
        } else if (traps.contains(id)) {
            std::ostringstream expected;
            expected << "Unhandled instruction: " << TrelicGen::Decoder::instruction_name(id) << " in "
                     << context.functions[i].name << " at 0x" << std::hex << std::uppercase << std::setw(8)
                     << std::setfill('0') << context.functions[i].vram
                     << ": the mod's code must be built without trap instructions (e.g. gcc's "
                        "-mno-check-zero-division)\n";
            EXPECT_EQ(err.substr(0, err.find('\n') + 1), expected.str());
        } else {
            EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                      "Unhandled instruction: " + std::string(TrelicGen::Decoder::instruction_name(id)) + "\n");
        }
    }
    EXPECT_EQ(translated, 92 + 35 + 20 + 10 + static_cast<int>(core.size()));
    // The branch-and-link forms call into the middle of their function: named static calls.
    EXPECT_EQ(static_functions[0].size(), 4U);
    for (const std::uint32_t address : static_functions[0]) {
        prototypes << "TRELIC_FUNC void static_0_" << std::hex << std::uppercase << address << std::dec
                   << "(uint8_t* rdram, trelic_context* ctx);\n";
    }

    if (!test::run_command({"g++", "--version"}).exited_with(0)) {
        SKIP_OR_FAIL_WITHOUT("g++ is missing (Debian: g++)");
    }
    test::TempFolder folder("trelicgen_every_instruction_");
    std::ofstream(folder.path() / "all.cpp") << "#include \"translated_program.h\"\n"
                                             << prototypes.str() << all_text.str();
    const test::ChildResult compile =
        test::run_command({"g++", "-std=c++20", "-fsyntax-only", "-I", TRELIC_RUNTIME_INCLUDE_DIR, "-I",
                           TRELICGEN_TEXT_PROGRAM_DIR, (folder.path() / "all.cpp").string()});
    EXPECT_TRUE(compile.exited_with(0)) << compile.describe();
}

} // namespace
} // namespace c_backend_qemu_test
