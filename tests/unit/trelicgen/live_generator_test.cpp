// The live back end: the end-to-end corpus translated to machine code in this process and run
// on a trelic_context over a memory window must end in the state that qemu and the C text back
// end reach; a fuzzer of straight-line integer sequences runs thousands of functions against
// qemu in one program; the rest hold the generated code to its defined cases (division by
// zero, relocated upper halves, jump-table faults, call slots, hooks, refusals) and the code
// memory to never being writable and executable at once.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "c_backend/qemu_end_to_end.h"
#include "child_process.h"
#include "mips_function_builder.h"
#include "trelicgen/live_generator.h"

namespace live_generator_test {
namespace {

using namespace trelicgen_qemu;

struct Program {
    TrelicGen::Context context;
    TrelicGen::LiveGeneratorOutput output;
    bool every_function_translated = false;
    std::string messages;

    TrelicGen::TranslatedFunction function(const std::string& name) const {
        for (std::size_t i = 0; i < context.functions.size(); ++i) {
            if (context.functions[i].name == name) {
                return output.functions[i];
            }
        }
        return nullptr;
    }
};

// The program whose functions the run-time lookup serves.
const Program* current_program = nullptr;

TrelicGen::TranslatedFunction lookup(std::uint32_t address) {
    const auto found = current_program->context.functions_at_address.find(address);
    if (found == current_program->context.functions_at_address.end()) {
        std::fprintf(stderr, "no function at 0x%08X\n", address);
        std::abort();
    }
    return current_program->output.functions[found->second.front()];
}

// The corpus places its one section at text_base.
std::int32_t local_sections[4] = {static_cast<std::int32_t>(text_base), 0, 0, 0};

std::vector<std::uint64_t> hook_calls;
std::vector<std::uint32_t> events;
std::vector<std::uint32_t> syscalls;

TrelicGen::LiveGeneratorInputs test_inputs() {
    TrelicGen::LiveGeneratorInputs inputs;
    inputs.cop0_status_write = &cop0_status_write;
    inputs.cop0_status_read = &cop0_status_read;
    inputs.switch_error = &switch_error;
    inputs.do_break = &do_break;
    inputs.get_function = &lookup;
    inputs.pause_self = [](std::uint8_t*) { std::abort(); };
    inputs.trigger_event = [](std::uint8_t*, trelic_context*, std::uint32_t index) { events.push_back(index); };
    inputs.run_hook = [](std::uint8_t*, trelic_context* ctx, std::size_t slot) {
        hook_calls.push_back(slot);
        hook_calls.push_back(ctx->r4);
    };
    inputs.local_section_addresses = local_sections;
    inputs.reference_section_addresses = local_sections;
    return inputs;
}

void translate(Program& program, TrelicGen::LiveGeneratorInputs inputs) {
    TrelicGen::LiveGenerator generator(program.context.functions.size(), std::move(inputs));
    program.every_function_translated = true;
    for (std::size_t i = 0; i < program.context.functions.size(); ++i) {
        std::ostringstream discarded;
        testing::internal::CaptureStderr();
        const bool ok = TrelicGen::translate_function_live(generator, program.context, i, discarded, {}, true);
        program.messages += testing::internal::GetCapturedStderr();
        if (!ok) {
            program.every_function_translated = false;
            break;
        }
    }
    program.output = generator.finish();
}

// The window of guest memory at window_base, and rdram placed so that the window is where
// the guest addresses say.
struct Machine {
    alignas(16) std::uint8_t window[window_size] = {};
    trelic_context ctx{};

    std::uint8_t* rdram() {
        return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(window) -
                                               (static_cast<std::uintptr_t>(window_base) + 0x80000000U));
    }

    // The corpus's start state.
    void reset(bool bits64) {
        const std::vector<std::uint8_t> bytes = window_inputs();
        for (std::uint32_t i = 0; i < window_size; ++i) {
            window[i ^ 3] = bytes[i];
        }
        ctx = trelic_context{};
        const std::vector<std::uint64_t> gprs = gpr_inputs(bits64);
        gpr* regs = &ctx.r0;
        for (int n = 0; n < 32; ++n) {
            regs[n] = gprs[n];
        }
        ctx.fr_mode = bits64 ? 1 : 0;
        ctx.f_odd = bits64 ? &ctx.f1.u32l : &ctx.f0.u32h;
        const std::vector<std::uint32_t> words = fpr_inputs();
        fpr* fprs = &ctx.f0;
        for (int n = 0; n < 32; ++n) {
            if (bits64 || n % 2 == 0) {
                fprs[n].u32l = words[n];
            } else {
                ctx.f_odd[(n - 1) * 2] = words[n];
            }
        }
    }

    void run(const Program& program, TrelicGen::TranslatedFunction function) {
        current_program = &program;
        std::fesetround(FE_TONEAREST);
        function(rdram(), &ctx);
        std::fesetround(FE_TONEAREST);
    }

    MachineState state(bool bits64) {
        MachineState state;
        gpr* regs = &ctx.r0;
        fpr* fprs = &ctx.f0;
        for (int n = 0; n < 32; ++n) {
            state.gprs.push_back(regs[n]);
        }
        if (!bits64) {
            for (int n = 0; n < 32; ++n) {
                state.fprs.push_back(n % 2 == 0 ? fprs[n].u32l : ctx.f_odd[(n - 1) * 2]);
            }
        }
        for (std::uint32_t i = 0; i < window_size; ++i) {
            state.window.push_back(window[i ^ 3]);
        }
        return state;
    }
};

// Assembles the functions with the corpus's harness and translates them live.
bool build_live(EndToEnd& run, Program& program, std::string& error,
                TrelicGen::LiveGeneratorInputs inputs = test_inputs()) {
    if (!run.build(error)) {
        return false;
    }
    program.context = run.context();
    translate(program, std::move(inputs));
    if (!program.every_function_translated || !program.output.good) {
        error = "live translation failed: " + program.messages;
        return false;
    }
    return true;
}

#define LIVE_REQUIRE_TOOLCHAIN(bits64)                      \
    do {                                                    \
        std::string missing_tool;                           \
        if (!Toolchain().available(bits64, missing_tool)) { \
            SKIP_OR_FAIL_WITHOUT(missing_tool);             \
        }                                                   \
    } while (false)

class LiveBackendAgainstQemu : public testing::TestWithParam<Case> {};

TEST_P(LiveBackendAgainstQemu, LiveCodeEndsInTheStateOfQemuAndOfTheCText) {
    const Case& item = GetParam();
    LIVE_REQUIRE_TOOLCHAIN(item.bits64);
    EndToEnd run(item.bits64, item.functions);
    Program program;
    std::string error;
    ASSERT_TRUE(build_live(run, program, error)) << error;
    const test::ChildResult qemu = run.run_qemu();
    ASSERT_TRUE(qemu.exited_with(0)) << qemu.describe();
    std::string source;
    ASSERT_TRUE(run.translate(source, error)) << error;
    const test::ChildResult translated = run.run_translation(source, error);
    ASSERT_TRUE(translated.exited_with(0)) << error << translated.describe();

    const int gpr_size = item.bits64 ? 8 : 4;
    MachineState processor;
    MachineState c_text;
    ASSERT_TRUE(parse_state(qemu.out, gpr_size, !item.bits64, processor));
    ASSERT_TRUE(parse_state(translated.out, 8, !item.bits64, c_text));

    Machine machine;
    machine.reset(item.bits64);
    machine.run(program, program.function("fn_main"));
    const MachineState live = machine.state(item.bits64);
    {
        SCOPED_TRACE("live against qemu");
        compare(processor, live);
    }
    {
        SCOPED_TRACE("live against the C text");
        compare(c_text, live);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, LiveBackendAgainstQemu, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// ---- Random straight-line integer sequences against qemu --------------------------------

// Registers the sequences use: the harness keeps k0, k1, sp and ra for itself.
constexpr int fuzz_registers = 25;

std::string fuzz_instruction(std::mt19937& random, bool bits64) {
    const auto reg = [&] { return "$" + std::to_string(1 + random() % fuzz_registers); };
    const auto imm = [&] { return std::to_string(static_cast<std::int16_t>(random())); };
    const auto uimm = [&] { return std::to_string(random() % 0x10000); };
    const auto sa = [&] { return std::to_string(random() % 32); };
    // sra and srav of a register that is not a sign-extended word shift its upper bits in, as
    // the translation defines it, where the processor's result is unpredictable: the 64-bit
    // sequences leave them out.
    static const std::vector<std::string> three32_all = {"addu", "subu", "and",  "or",   "xor", "nor",
                                                         "slt",  "sltu", "sllv", "srlv", "srav"};
    const std::vector<std::string> three32(three32_all.begin(), three32_all.end() - (bits64 ? 1 : 0));
    static const std::vector<std::string> three64 = {"daddu", "dsubu", "dsllv", "dsrlv", "dsrav"};
    static const std::vector<std::string> shift32_all = {"sll", "srl", "sra"};
    const std::vector<std::string> shift32(shift32_all.begin(), shift32_all.end() - (bits64 ? 1 : 0));
    static const std::vector<std::string> shift64 = {"dsll", "dsrl", "dsra", "dsll32", "dsrl32", "dsra32"};
    const int kinds = bits64 ? 9 : 7;
    switch (random() % kinds) {
    case 0:
    case 1: return three32[random() % three32.size()] + " " + reg() + ", " + reg() + ", " + reg();
    case 2: {
        static const std::vector<std::string> names = {"addiu", "slti", "sltiu"};
        return names[random() % names.size()] + " " + reg() + ", " + reg() + ", " + imm();
    }
    case 3: {
        static const std::vector<std::string> names = {"andi", "ori", "xori"};
        return names[random() % names.size()] + " " + reg() + ", " + reg() + ", " + uimm();
    }
    case 4: return shift32[random() % shift32.size()] + " " + reg() + ", " + reg() + ", " + sa();
    case 5: return "lui " + reg() + ", " + uimm();
    case 6: {
        // Multiply or divide (by a divisor made odd, so never zero), then both results out.
        static const std::vector<std::string> names32 = {"mult", "multu", "div $0,", "divu $0,"};
        static const std::vector<std::string> names64 = {"dmult", "dmultu", "ddivu $0,"};
        const auto& names = bits64 && random() % 2 == 0 ? names64 : names32;
        const std::string divisor = reg();
        const std::string name = names[random() % names.size()];
        std::string text;
        if (name.find("div") != std::string::npos) {
            text = "ori " + divisor + ", " + divisor + ", 1\n    ";
        }
        const std::string spaced = name.back() == ',' ? name + " " : name + " ";
        return text + spaced + reg() + ", " + divisor + "\n    mflo " + reg() + "\n    mfhi " + reg();
    }
    case 7: return three64[random() % three64.size()] + " " + reg() + ", " + reg() + ", " + reg();
    default: return shift64[random() % shift64.size()] + " " + reg() + ", " + reg() + ", " + sa();
    }
}

struct Fuzz {
    std::string source;
    std::vector<std::string> names;
};

// Every sequence is a function called from the same start registers; after each call the
// harness writes r1 to r25 to the output block.
Fuzz fuzz_program(int count, bool bits64, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::string load = bits64 ? "ld" : "lw";
    const std::string store = bits64 ? "sd" : "sw";
    const int size = bits64 ? 8 : 4;
    Fuzz fuzz;
    std::ostringstream s;
    std::ostringstream functions;
    s << "    .set noreorder\n    .set noat\n    .text\n    .globl _start\n_start:\n";
    s << "    lui $27, %hi(gpr_in)\n    addiu $27, $27, %lo(gpr_in)\n";
    s << "    lui $26, %hi(gpr_out)\n    addiu $26, $26, %lo(gpr_out)\n";
    for (int k = 0; k < count; ++k) {
        const std::string name = "fn_fuzz" + std::to_string(k);
        fuzz.names.push_back(name);
        for (int n = 1; n <= fuzz_registers; ++n) {
            s << "    " << load << " $" << n << ", " << size * n << "($27)\n";
        }
        s << "    jal " << name << "\n    nop\n";
        for (int n = 1; n <= fuzz_registers; ++n) {
            s << "    " << store << " $" << n << ", " << size * (n - 1) << "($26)\n";
        }
        s << "    addiu $26, $26, " << size * fuzz_registers << "\n";
        functions << name << ":\n";
        const int length = 4 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) {
            functions << "    " << fuzz_instruction(random, bits64) << "\n";
        }
        functions << "    jr $31\n    nop\n" << name << "_end:\n";
    }
    const int write = bits64 ? 5001 : 4004;
    const int exit = bits64 ? 5058 : 4001;
    s << "    addiu $2, $0, " << write << "\n    addiu $4, $0, 1\n    lui $5, %hi(gpr_out)\n"
      << "    addiu $5, $5, %lo(gpr_out)\n    lui $6, " << ((count * fuzz_registers * size) >> 16) << "\n"
      << "    ori $6, $6, " << ((count * fuzz_registers * size) & 0xFFFF) << "\n    syscall\n";
    s << "    addiu $2, $0, " << exit << "\n    addiu $4, $0, 0\n    syscall\n    nop\n";
    s << functions.str();
    s << "    .data\n    .align 3\nwindow:\n    .space " << window_size << "\n    .align 3\ngpr_in:\n";
    for (const std::uint64_t value : gpr_inputs(bits64)) {
        s << (bits64 ? "    .dword " : "    .word ") << hex(bits64 ? value : (value & 0xFFFFFFFFU)) << "\n";
    }
    s << "    .align 3\ngpr_out:\n    .space " << count * fuzz_registers * size << "\n";
    fuzz.source = s.str();
    return fuzz;
}

class LiveIntegerFuzz : public testing::TestWithParam<bool> {};

TEST_P(LiveIntegerFuzz, RandomSequencesEndInTheProcessorsRegisters) {
    const bool bits64 = GetParam();
    LIVE_REQUIRE_TOOLCHAIN(bits64);
    constexpr int count = 2000;
    const Fuzz fuzz = fuzz_program(count, bits64, bits64 ? 64 : 32);
    // The corpus's build assembles whatever text it is given after the harness it writes;
    // the fuzz program replaces that harness wholly.
    EndToEnd run(bits64, "");
    std::ofstream(run.folder() / "case.s") << fuzz.source;
    Program program;
    std::string error;
    ASSERT_TRUE(build_live(run, program, error)) << error;
    const test::ChildResult qemu = run.run_qemu();
    ASSERT_TRUE(qemu.exited_with(0)) << qemu.describe();
    const int size = bits64 ? 8 : 4;
    ASSERT_EQ(qemu.out.size(), static_cast<std::size_t>(count * fuzz_registers * size));

    const std::vector<std::uint64_t> start = gpr_inputs(bits64);
    int mismatches = 0;
    for (int k = 0; k < count && mismatches < 10; ++k) {
        Machine machine;
        machine.reset(bits64);
        machine.run(program, program.function(fuzz.names[k]));
        const gpr* regs = &machine.ctx.r0;
        for (int n = 1; n <= fuzz_registers; ++n) {
            std::uint64_t expected =
                big_endian(qemu.out, static_cast<std::size_t>((k * fuzz_registers + n - 1) * size), size);
            if (!bits64) {
                expected = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(expected)));
            }
            if (regs[n] != expected) {
                ++mismatches;
                ADD_FAILURE() << fuzz.names[k] << " r" << n << ": live " << hex(regs[n]) << ", qemu " << hex(expected)
                              << " (start " << hex(start[n]) << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LiveIntegerFuzz, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "mips3_64" : "mips_32"; });

// ---- Defined cases ---------------------------------------------------------------------

// Runs fn_main of assembled functions live from the corpus's start state.
bool run_live(const std::string& functions, bool bits64, Machine& machine, Program& program, std::string& error) {
    EndToEnd run(bits64, functions);
    if (!build_live(run, program, error)) {
        return false;
    }
    machine.reset(bits64);
    machine.run(program, program.function("fn_main"));
    return true;
}

TEST(LiveBackendCases, DivisionByZeroAndTheWidestProductsAreDefined) {
    LIVE_REQUIRE_TOOLCHAIN(false);
    Machine machine;
    Program program;
    std::string error;
    ASSERT_TRUE(run_live(R"(
fn_main:
    addiu $8, $0, 5
    div $0, $8, $0
    mflo $2
    mfhi $3
    addiu $8, $0, -5
    div $0, $8, $0
    mflo $6
    mfhi $7
    divu $0, $8, $0
    mflo $9
    mfhi $10
    lui $11, 0x7FFF
    ori $11, $11, 0xFFFF
    addiu $12, $0, 2
    mult $11, $12
    mflo $13
    mfhi $14
    addu $0, $11, $12
    lw $0, 0($0)
    jr $31
    nop
fn_main_end:
)",
                         false, machine, program, error))
        << error;
    const trelic_context& ctx = machine.ctx;
    EXPECT_EQ(ctx.r2, ~0ULL);
    EXPECT_EQ(ctx.r3, 5u);
    EXPECT_EQ(ctx.r6, 1u);
    EXPECT_EQ(ctx.r7, static_cast<std::uint64_t>(-5));
    EXPECT_EQ(ctx.r9, ~0ULL);
    EXPECT_EQ(ctx.r10, static_cast<std::uint64_t>(-5));
    EXPECT_EQ(ctx.r13, 0xFFFFFFFFFFFFFFFEULL);
    EXPECT_EQ(ctx.r14, 0u);
    // The write to r0 and the load into it (from an address outside any memory) did nothing.
    EXPECT_EQ(ctx.r0, 0u);

    LIVE_REQUIRE_TOOLCHAIN(true);
    Machine wide;
    Program wide_program;
    ASSERT_TRUE(run_live(R"(
fn_main:
    daddiu $8, $0, 1
    dsll32 $8, $8, 31
    daddiu $9, $0, -1
    ddiv $0, $8, $9
    mflo $2
    mfhi $3
    ddivu $0, $8, $0
    mflo $6
    mfhi $7
    ddiv $0, $9, $0
    mflo $10
    jr $31
    nop
fn_main_end:
)",
                         true, wide, wide_program, error))
        << error;
    EXPECT_EQ(wide.ctx.r2, 0x8000000000000000ULL);
    EXPECT_EQ(wide.ctx.r3, 0u);
    EXPECT_EQ(wide.ctx.r6, ~0ULL);
    EXPECT_EQ(wide.ctx.r7, 0x8000000000000000ULL);
    EXPECT_EQ(wide.ctx.r10, 1u);
}

TEST(LiveBackendCases, TheFpuControlRegisterKeepsOnlyTheRoundingMode) {
    LIVE_REQUIRE_TOOLCHAIN(false);
    Machine machine;
    Program program;
    std::string error;
    ASSERT_TRUE(run_live(R"(
fn_main:
    addiu $8, $0, 1
    ctc1 $8, $31
    cfc1 $2, $31
    lui $8, 0xFFFF
    ori $8, $8, 0xFFFE
    ctc1 $8, $31
    cfc1 $3, $31
    ctc1 $0, $31
    cfc1 $6, $31
    jr $31
    nop
fn_main_end:
)",
                         false, machine, program, error))
        << error;
    EXPECT_EQ(machine.ctx.r2, 1u);
    EXPECT_EQ(machine.ctx.r3, 2u);
    EXPECT_EQ(machine.ctx.r6, 0u);
}

constexpr const char* three_way_switch = R"(
fn_main:
    or $26, $31, $0
    jal fn_switch
    nop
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
case2:
    jr $31
    addiu $2, $0, 3
fn_switch_end:
table:
    .word case0, case1, case2
)";

TEST(LiveBackendCases, AJumpTableOffsetOutsideItsEntriesReportsTheTable) {
    LIVE_REQUIRE_TOOLCHAIN(false);
    EndToEnd run(false, three_way_switch);
    Program program;
    std::string error;
    ASSERT_TRUE(build_live(run, program, error)) << error;
    ASSERT_EQ(program.output.jump_tables.size(), 1u);
    const TrelicGen::Function* function = nullptr;
    for (const TrelicGen::Function& candidate : program.context.functions) {
        if (candidate.name == "fn_switch") {
            function = &candidate;
        }
    }
    ASSERT_NE(function, nullptr);
    const std::uint32_t jr_address = function->vram + 12;
    const std::uint32_t table_address = function->vram + 4 * static_cast<std::uint32_t>(function->words.size());

    Machine machine;
    machine.reset(false);
    machine.ctx.r4 = 8;
    machine.run(program, program.function("fn_main"));
    EXPECT_EQ(machine.ctx.r2, 3u) << "an offset of 8 selects the third case";

    char expected[128];
    std::snprintf(expected, sizeof(expected),
                  "Switch-case out of bounds in fn_switch at 0x%08X for jump table at 0x%08X", jr_address,
                  table_address);
    for (const std::uint64_t offset : {12ULL, 6ULL, ~0ULL - 3}) {
        const test::ChildResult child = test::run_in_child([&] {
            Machine inner;
            inner.reset(false);
            inner.ctx.r4 = offset;
            inner.run(program, program.function("fn_main"));
        });
        EXPECT_TRUE(child.exited_with(1)) << "offset " << offset << ": " << child.describe();
        EXPECT_NE(child.out.find(expected), std::string::npos) << child.describe();
    }
}

// A lui and addiu pair relocated to an address whose low half is 0x8000 or more.
TEST(LiveBackendCases, RelocatedUpperHalvesRoundSoThatTheLowerHalfAddsBack) {
    using namespace trelicgen_test;
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    const std::uint32_t lui_t1 = lui(reg::t1, 0);
    builder.add_function(
        "fn_main", 0, 0x80100000,
        {lui(reg::v0, 0), addiu(reg::v0, reg::v0, 0), lui_t1, lw(reg::t2, 0, reg::t1), jr(reg::ra), nop});
    auto& relocs = builder.context.sections[0].relocs;
    relocs.push_back({0x80100000, 0xB010, 0, 0, 5, false});
    relocs.push_back({0x80100004, 0xB010, 0, 0, 6, false});
    relocs.push_back({0x80100008, 0x10, 0, 0, 5, false});
    relocs.push_back({0x8010000C, 0x10, 0, 0, 6, false});
    Program program;
    program.context = std::move(builder.context);
    std::int32_t sections[1] = {0};
    TrelicGen::LiveGeneratorInputs inputs = test_inputs();
    inputs.local_section_addresses = sections;
    translate(program, std::move(inputs));
    ASSERT_TRUE(program.output.good) << program.messages;

    // The section is read at run time: it moved to just below the window, so that the
    // second pair reaches the window's first word and the first pair's low half is 0xB000.
    Machine machine;
    machine.reset(false);
    sections[0] = static_cast<std::int32_t>(window_base - 0x10);
    machine.run(program, program.function("fn_main"));
    EXPECT_EQ(machine.ctx.r2, window_base - 0x10 + 0xB010);
    EXPECT_EQ(machine.ctx.r9, window_base);
    EXPECT_EQ(machine.ctx.r10, trelic::sign_extend_word(*reinterpret_cast<const std::uint32_t*>(machine.window)));
}

TEST(LiveBackendCases, CallSitesAreListedAndRefusalsLeaveNoCode) {
    using namespace trelicgen_test;
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    builder.add_function("first", 0, 0x80100000, {jr(reg::ra), addiu(reg::v0, reg::zero, 1)});
    builder.add_function("second", 0, 0x80100008, {jr(reg::ra), addiu(reg::v0, reg::zero, 2)});
    builder.add_function("with_syscall", 0, 0x80100010, {syscall_word, jr(reg::ra), nop});
    {
        Program program;
        program.context = std::move(builder.context);
        program.context.functions.pop_back();
        translate(program, test_inputs());
        ASSERT_TRUE(program.output.good);
        EXPECT_TRUE(program.output.reference_calls.empty());
        EXPECT_TRUE(program.output.import_calls.empty());
        EXPECT_TRUE(program.output.jump_tables.empty());
        ASSERT_EQ(program.output.functions.size(), 2u);
        trelic_context ctx{};
        program.output.functions[1](nullptr, &ctx);
        EXPECT_EQ(ctx.r2, 2u);
        builder.context = std::move(program.context);
        builder.add_function("with_syscall", 0, 0x80100010, {syscall_word, jr(reg::ra), nop});
    }
    // A syscall without a handler refuses the translation; with one, it calls the handler
    // with the instruction's address and returns.
    {
        Program program;
        program.context = std::move(builder.context);
        translate(program, test_inputs());
        EXPECT_TRUE(program.every_function_translated);
        EXPECT_FALSE(program.output.good);
        EXPECT_EQ(program.output.code.get(), nullptr);
        TrelicGen::LiveGeneratorInputs inputs = test_inputs();
        inputs.syscall_handler = [](std::uint8_t*, trelic_context*, std::uint32_t vram) { syscalls.push_back(vram); };
        translate(program, std::move(inputs));
        ASSERT_TRUE(program.output.good);
        syscalls.clear();
        trelic_context ctx{};
        program.output.functions[2](nullptr, &ctx);
        EXPECT_EQ(syscalls, std::vector<std::uint32_t>{0x80100010});
        builder.context = std::move(program.context);
    }
    // Any refused call, or a call of a function that never began, leaves the output unusable.
    {
        TrelicGen::LiveGenerator generator(2, test_inputs());
        generator.begin_function("a", 0);
        generator.call_named_function("static_0_80100000");
        generator.end_function();
        EXPECT_TRUE(generator.failed());
        EXPECT_FALSE(generator.finish().good);
    }
    {
        TrelicGen::LiveGenerator generator(2, test_inputs());
        generator.begin_function("a", 0);
        generator.call_function(builder.context, 1);
        generator.end_function();
        EXPECT_FALSE(generator.failed());
        EXPECT_FALSE(generator.finish().good);
    }
}

TEST(LiveBackendCases, HooksEventsAndThunksReachTheRuntime) {
    using namespace trelicgen_test;
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    builder.add_function("hooked", 0, 0x80100000, {jr(reg::ra), addiu(reg::a0, reg::zero, 5)});
    Program program;
    program.context = std::move(builder.context);
    TrelicGen::LiveGeneratorInputs inputs = test_inputs();
    inputs.hooks_at_entry = {{0, 7}};
    inputs.hooks_at_return = {{0, 8}};
    translate(program, std::move(inputs));
    ASSERT_TRUE(program.output.good);
    hook_calls.clear();
    trelic_context ctx{};
    ctx.r4 = 1;
    program.output.functions[0](nullptr, &ctx);
    // The entry hook sees the arguments, the return hook the delay slot's write.
    const std::vector<std::uint64_t> expected = {7, 1, 8, 5};
    EXPECT_EQ(hook_calls, expected);

    static std::uint64_t bound = 0;
    static trelic_context* passed = nullptr;
    TrelicGen::HostThunk thunk = TrelicGen::make_host_thunk(
        [](std::uint8_t*, trelic_context* c, std::uint64_t value) {
            bound = value;
            passed = c;
        },
        0x1122334455667788ULL);
    ASSERT_NE(thunk.entry, nullptr);
    thunk.entry(nullptr, &ctx);
    EXPECT_EQ(bound, 0x1122334455667788ULL);
    EXPECT_EQ(passed, &ctx);
}

// The code's pages are executable and never writable; nothing in the process is both.
TEST(LiveBackendCases, CodePagesAreNeverWritableAndExecutableAtOnce) {
    using namespace trelicgen_test;
    ContextBuilder builder;
    builder.add_section(0x80100000, 0x100);
    builder.add_function("f", 0, 0x80100000, {jr(reg::ra), nop});
    Program program;
    program.context = std::move(builder.context);
    translate(program, test_inputs());
    ASSERT_TRUE(program.output.good);
    const auto code = reinterpret_cast<std::uintptr_t>(program.output.code.get());
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool found = false;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        EXPECT_FALSE(permissions.find('w') != std::string::npos && permissions.find('x') != std::string::npos) << line;
        const std::size_t dash = range.find('-');
        const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (code >= start && code < end) {
            found = true;
            EXPECT_EQ(permissions.substr(0, 3), "r-x") << line;
        }
    }
    EXPECT_TRUE(found);
}

// Every identifier the translator handles renders as machine code; only the branch-and-link
// forms that call into their own function's middle (named static calls) are refused. Each
// function goes through a generator of its own, so that one refusal shows alone.
TEST(LiveBackendCases, EveryInstructionTheTranslatorHandlesRenders) {
    using Id = TrelicGen::Decoder::InstructionId;
    const auto words = word_per_identifier();
    const std::set<Id> refused = {Id::Bgezal, Id::Bltzal, Id::Bgezall, Id::Bltzall};
    TrelicGen::Context context;
    TrelicGen::Section section;
    section.ram_addr = 0x80000000;
    section.size = 0x10 * static_cast<std::uint32_t>(words.size());
    section.relocatable = true;
    context.sections.push_back(section);
    context.code_bytes.resize(section.size);
    std::vector<Id> ids;
    std::uint32_t vram = section.ram_addr;
    for (auto [id, word] : words) {
        // Transfers point into their own function, coprocessor moves at the modelled registers.
        if (TrelicGen::Decoder::decode(word, vram).is_branch()) {
            word = (word & 0xFFFF0000U) | 1U;
        } else if (id == Id::J || id == Id::Jal) {
            word = (word & 0xFC000000U) | ((vram >> 2) & 0x03FFFFFFU);
        } else if (id == Id::Jalr || id == Id::Cfc1 || id == Id::Ctc1) {
            word = (word & ~(31U << 11)) | (31U << 11);
        } else if (id == Id::Mfc0 || id == Id::Mtc0) {
            word = (word & ~(31U << 11)) | (12U << 11);
        }
        const std::uint32_t body[4] = {word, 0, 0x03E00008U, 0};
        TrelicGen::Function function;
        function.vram = vram;
        function.rom = vram - section.ram_addr;
        function.name = "fn_" + std::to_string(static_cast<int>(id));
        for (int i = 0; i < 4; ++i) {
            for (int b = 0; b < 4; ++b) {
                context.code_bytes[function.rom + 4 * i + b] = static_cast<std::uint8_t>(body[i] >> (24 - 8 * b));
            }
        }
        function.words.resize(4);
        std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 16);
        context.functions_at_address[vram].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
        ids.push_back(id);
        vram += 0x10;
    }
    int rendered = 0;
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        TrelicGen::LiveGeneratorInputs inputs = test_inputs();
        inputs.syscall_handler = [](std::uint8_t*, trelic_context*, std::uint32_t) {};
        TrelicGen::LiveGenerator generator(context.functions.size(), std::move(inputs));
        std::ostringstream discarded;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool translated = TrelicGen::translate_function_live(generator, context, i, discarded, {}, true);
        std::fflush(stdout);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (!translated) {
            continue;
        }
        const TrelicGen::LiveGeneratorOutput output = generator.finish();
        const std::string name(TrelicGen::Decoder::instruction_name(ids[i]));
        EXPECT_EQ(output.good, !refused.contains(ids[i])) << name;
        rendered += output.good ? 1 : 0;
    }
    // As many as the C text back end translates, less the four named static calls.
    EXPECT_EQ(rendered, 92 + 35 + 20 + 10 + 20 - 4);
}

#undef LIVE_REQUIRE_TOOLCHAIN

} // namespace
} // namespace live_generator_test
