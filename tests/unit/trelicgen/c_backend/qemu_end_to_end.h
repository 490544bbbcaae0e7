/*
 * Builds a MIPS program and a C++ program that start from the same registers and memory, and
 * brings their outputs into one comparable form. Constructing an EndToEnd writes the assembly
 * source; build() must succeed next, because run_qemu() needs the linked program and translate()
 * needs the text bytes and symbols that build() collects. run_translation() then compiles and runs
 * the text translate() produced. parse_state() turns either program's output into a MachineState,
 * and compare() reports each difference through gtest. Both programs take their start values from
 * gpr_inputs(), fpr_inputs() and window_inputs(), so a change there reaches both sides at once.
 */
#pragma once
// The end-to-end corpus of the translator's back ends: MIPS functions assembled for the
// VR4300, the harness that runs them under qemu from a fixed register and memory state and
// writes the state out, the same functions translated to C and run on the host, and the
// comparison of two end states. The C text back end's test and the live back end's test
// both run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/translate.h"

namespace trelicgen_qemu {
namespace {
// This and window_base repeat the addresses given to the linker in build() (-Ttext and -Tdata).
// build() fails when _start or window ends up elsewhere, so the constants and the options have to
// change together.
constexpr std::uint32_t text_base = 0x00401000;
constexpr std::uint32_t window_base = 0x10000000;
constexpr std::uint32_t window_size = 0x200;
// $16 points 0x40 bytes into the window, which leaves room for negative offsets such as the
// -4($16) load. $29 at 0x10000180 leaves 0x80 bytes above it. Both addresses are below 0x80000000,
// so they read the same as 32-bit and as sign-extended 64-bit values.
constexpr std::uint32_t s0_value = window_base + 0x40;
constexpr std::uint32_t sp_value = window_base + 0x180;

// Registers the harness keeps for itself (k0, k1) and the return address, which translated
// code does not write.
bool compared_register(int n) {
    // The harness uses $26 and $27 as base pointers around the call, and cases that make calls
    // park $31 in $26. What these registers hold at the end therefore differs between the two
    // programs without meaning anything.
    return n != 26 && n != 27 && n != 31;
}

// Gives the start value of each general register, always the same from run to run. In 32-bit mode
// the low word is sign-extended, the form parse_state() also produces: a low word of 0x80000001
// becomes 0xFFFFFFFF80000001.
std::vector<std::uint64_t> gpr_inputs(bool bits64) {
    std::vector<std::uint64_t> values(32);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int n = 1; n < 32; ++n) {
        // The unsigned arithmetic wraps modulo 2^64, which is well defined. The low bits of such a
        // generator repeat after short periods, so the shift and xor below mix higher bits into
        // them before the value is used.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t value = state ^ (state >> 29);
        values[n] =
            bits64 ? value : static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
    }
    // These assignments must follow the loop, which fills registers 1 to 31 without exception. The
    // registers set to zero are the ones the harness does not load, and compare() ignores them.
    values[16] = s0_value;
    values[29] = sp_value;
    values[26] = values[27] = values[31] = 0;
    return values;
}

// f0 to f15 hold singles, f16 to f31 doubles (in register pairs, 32-bit register mode).
std::vector<std::uint32_t> fpr_inputs() {
    // Index n is the 32-bit word loaded into $f<n>. The values are stored as raw bits, so both
    // programs receive identical patterns and no decimal conversion comes between them.
    std::vector<std::uint32_t> words(32);
    const float singles[16] = {1.5f,   -2.25f, 3.75f, 0.5f, -7.125f, 12.0f,   2.7f, -3.5f,
                               100.0f, 6.25f,  -0.1f, 9.5f, 16.0f,   -18.75f, 2.5f, 0.3f};
    for (int n = 0; n < 16; ++n) {
        std::memcpy(&words[n], &singles[n], 4);
    }
    const double doubles[8] = {3.25, -1500.0, 0.0025, 7.0, 0.1, -2.75, 1e10, 42.5};
    for (int p = 0; p < 8; ++p) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &doubles[p], 8);
        // The even register takes the low word and the odd one the high word. For p = 0 the value
        // 3.25 is 0x400A000000000000, so words[16] is 0 and words[17] is 0x400A0000.
        words[16 + 2 * p] = static_cast<std::uint32_t>(bits);
        words[17 + 2 * p] = static_cast<std::uint32_t>(bits >> 32);
    }
    return words;
}

// The bytes are in the order of their MIPS addresses. Since 37 is odd, 256 consecutive bytes are
// all different, so a load from a wrong nearby offset shows up. Byte 0 is 11, byte 1 is 48, and
// byte 7 is 270 modulo 256, that is 14.
std::vector<std::uint8_t> window_inputs() {
    std::vector<std::uint8_t> bytes(window_size);
    for (std::uint32_t i = 0; i < window_size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return bytes;
}

// The result serves as an assembler operand, as a C literal once a suffix is appended, and as the
// text compared in failure messages, so the 0x prefix and the lack of padding suit all three.
std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// The harness: registers from the data block, the call, registers and window written out.
std::string harness_source(bool bits64, const std::string& functions) {
    // The returned source holds the harness, the case's functions and the data section, in that
    // order. The case must define fn_main, which has to return through the $31 it was given;
    // otherwise the harness never writes its output.
    const std::string load = bits64 ? "ld" : "lw";
    const std::string store = bits64 ? "sd" : "sw";
    const int size = bits64 ? 8 : 4;
    std::ostringstream s;
    // The case's functions are assembled under these settings too. With noreorder the instruction
    // written after a branch stays in its delay slot, and with noat the code may name $1 itself.
    s << "    .set noreorder\n    .set noat\n    .text\n    .globl _start\n_start:\n";
    // The FPU registers are loaded before the general ones through $26. The 64-bit cases neither
    // load nor report FPU registers.
    if (!bits64) {
        s << "    lui $26, %hi(fpr_in)\n    addiu $26, $26, %lo(fpr_in)\n";
        for (int n = 0; n < 32; ++n) {
            s << "    lwc1 $f" << n << ", " << 4 * n << "($26)\n";
        }
    }
    s << "    lui $27, %hi(gpr_in)\n    addiu $27, $27, %lo(gpr_in)\n";
    for (int n = 1; n < 32; ++n) {
        // $27 is the base of these loads and has to keep its value until the last one, and $31
        // gets its value from the jal that follows, so loading either here would break the call
        // sequence or be pointless.
        if (compared_register(n)) {
            s << "    " << load << " $" << n << ", " << size * n << "($27)\n";
        }
    }
    // The nop fills the delay slot of the jal. Without it, the lui of $27 below would run before
    // fn_main instead of after it.
    s << "    jal fn_main\n    nop\n";
    s << "    lui $27, %hi(gpr_out)\n    addiu $27, $27, %lo(gpr_out)\n";
    // All 32 registers are stored, even $0 and those compare() skips, so that register n always
    // lies at size * n. The stores come before the system calls, whose setup overwrites $2, $4, $5
    // and $6.
    for (int n = 0; n < 32; ++n) {
        s << "    " << store << " $" << n << ", " << size * n << "($27)\n";
    }
    if (!bits64) {
        s << "    lui $26, %hi(fpr_out)\n    addiu $26, $26, %lo(fpr_out)\n";
        for (int n = 0; n < 32; ++n) {
            s << "    swc1 $f" << n << ", " << 4 * n << "($26)\n";
        }
    }
    // Linux on MIPS numbers its system calls by ABI: o32 starts at 4000 and n64 at 5000. The
    // number goes in $2 and the arguments in $4, $5 and $6, and the ABI must agree with the one
    // build() assembles for.
    const int write = bits64 ? 5001 : 4004;
    const int exit = bits64 ? 5058 : 4001;
    // In 32-bit mode one write covers gpr_out and fpr_out, 128 bytes each, which works only while
    // the two lie next to each other in the data section. In 64-bit mode the 256 bytes are the
    // general registers alone.
    const int out_size = bits64 ? 32 * 8 : 32 * 4 + 32 * 4;
    s << "    addiu $2, $0, " << write << "\n    addiu $4, $0, 1\n    or $5, $27, $0\n    addiu $6, $0, " << out_size
      << "\n    syscall\n";
    // The window goes out in a second write, so it follows the registers in the stream. $2 has to
    // be loaded again because the kernel returned the result of the first write in it.
    s << "    addiu $2, $0, " << write
      << "\n    addiu $4, $0, 1\n    lui $5, %hi(window)\n    addiu $5, $5, %lo(window)\n"
      << "    addiu $6, $0, " << window_size << "\n    syscall\n";
    // Status 0 is reached only when fn_main has returned, so a case that traps shows up as a
    // signal instead of a clean exit.
    s << "    addiu $2, $0, " << exit << "\n    addiu $4, $0, 0\n    syscall\n    nop\n";
    s << functions << "\n";
    // The window must stay first in the data section, because that is what places it at
    // window_base. The alignment to eight bytes is needed by the doubleword loads and stores of
    // the 64-bit cases.
    s << "    .data\n    .align 3\nwindow:\n";
    for (const std::uint8_t byte : window_inputs()) {
        s << "    .byte " << static_cast<int>(byte) << "\n";
    }
    s << "    .align 3\ngpr_in:\n";
    for (const std::uint64_t value : gpr_inputs(bits64)) {
        // In 32-bit mode the values are sign-extended to 64 bits, so they are cut back to the low
        // word here to fit a .word: 0xFFFFFFFF80000001 is written as 0x80000001.
        s << (bits64 ? "    .dword " : "    .word ") << hex(bits64 ? value : (value & 0xFFFFFFFFU)) << "\n";
    }
    s << "fpr_in:\n";
    for (const std::uint32_t word : fpr_inputs()) {
        s << "    .word " << hex(word) << "\n";
    }
    // The order and sizes here are the output layout. fpr_out must directly follow gpr_out for the
    // single 256-byte write of the 32-bit harness to take in both.
    s << "    .align 3\ngpr_out:\n    .space " << 32 * size << "\nfpr_out:\n    .space 128\n";
    return s.str();
}

// One end state in a form independent of which program wrote it: gprs are 64-bit values even for
// 32-bit cases, fprs is empty when no FPU words were written, and window is in MIPS address order.
struct MachineState {
    std::vector<std::uint64_t> gprs;
    std::vector<std::uint32_t> fprs;
    std::vector<std::uint8_t> window;
};

// The caller guarantees that offset + size stays within bytes. The cast to an unsigned byte
// matters because char may be signed: without it a byte such as 0x80 would be sign-extended and
// set all the higher bits of the result.
std::uint64_t big_endian(const std::string& bytes, std::size_t offset, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

// Registers (gpr_size bytes each), then FPU words when there are any, then the window.
bool parse_state(const std::string& out, int gpr_size, bool with_fprs, MachineState& state) {
    // The length must match exactly, so output that was cut short or has extra text in it is
    // rejected before state is touched. A 32-bit qemu run gives 128 + 128 + 512 = 768 bytes, its
    // translation 256 + 128 + 512 = 896, since the translation writes eight bytes per register.
    const std::size_t expected = 32 * gpr_size + (with_fprs ? 128 : 0) + window_size;
    if (out.size() != expected) {
        return false;
    }
    std::size_t offset = 0;
    for (int n = 0; n < 32; ++n, offset += gpr_size) {
        std::uint64_t value = big_endian(out, offset, gpr_size);
        if (gpr_size == 4) {
            // A 32-bit register is widened the way the translation's 64-bit registers hold it, so
            // the two can be compared directly: 0x80000000 becomes 0xFFFFFFFF80000000.
            value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
        }
        // Values are appended, so the caller has to pass a fresh MachineState; a second parse into
        // the same one would leave 64 registers in it.
        state.gprs.push_back(value);
    }
    if (with_fprs) {
        for (int n = 0; n < 32; ++n, offset += 4) {
            state.fprs.push_back(static_cast<std::uint32_t>(big_endian(out, offset, 4)));
        }
    }
    state.window.assign(out.begin() + static_cast<std::ptrdiff_t>(offset), out.end());
    return true;
}

struct Symbol {
    std::uint32_t address = 0;
    std::string name;
};

class Toolchain {
public:
    // Each tool counts as present when it exits with 0 for --version. The search stops at the
    // first one that does not, and missing is written only in that case.
    bool available(bool bits64, std::string& missing) const {
        const std::vector<std::vector<std::string>> probes = {{"mips-linux-gnu-as", "--version"},
                                                              {"mips-linux-gnu-ld", "--version"},
                                                              {"mips-linux-gnu-nm", "--version"},
                                                              {"mips-linux-gnu-objcopy", "--version"},
                                                              {"g++", "--version"},
                                                              {bits64 ? "qemu-mips64" : "qemu-mips", "--version"}};
        for (const auto& probe : probes) {
            if (!test::run_command(probe).exited_with(0)) {
                missing = probe[0] + " is missing (Debian: binutils-mips-linux-gnu, qemu-user, g++)";
                return false;
            }
        }
        return true;
    }
};

// One case: assembled, run under qemu, translated, compiled and run on the host.
class EndToEnd {
public:
    // The temporary stream is destroyed at the end of the statement, which closes case.s, so the
    // file is complete before build() hands it to the assembler. All later files of the case go
    // into the same folder.
    EndToEnd(bool bits64, const std::string& functions) : bits64_(bits64), folder_("trelicgen_c_backend_") {
        std::ofstream(folder_.path() / "case.s") << harness_source(bits64, functions);
    }

    // Assembles and links; false with the reason in error.
    bool build(std::string& error) {
        const auto dir = folder_.path();
        std::vector<std::string> as = {"mips-linux-gnu-as", "-march=vr4300", "-o", (dir / "case.o").string(),
                                       (dir / "case.s").string()};
        std::vector<std::string> ld = {"mips-linux-gnu-ld",
                                       "-static",
                                       "-nostdlib",
                                       "-Ttext=0x401000",
                                       "-Tdata=0x10000000",
                                       "-e",
                                       "_start",
                                       "-o",
                                       (dir / "case").string(),
                                       (dir / "case.o").string()};
        if (bits64_) {
            // The assembler's ABI and the linker's emulation have to name the same 64-bit object
            // format. Both changes must be made before the loop below, which runs copies of the
            // two command lines, assembler first.
            as.insert(as.begin() + 2, "-mabi=64");
            ld.insert(ld.begin() + 1, {"-m", "elf64btsmip"});
        }
        for (const auto& command : {as, ld}) {
            const test::ChildResult result = test::run_command(command);
            if (!result.exited_with(0)) {
                error = result.describe();
                return false;
            }
        }
        // The raw binary has no headers, so its byte 0 is the instruction at text_base. context()
        // relies on that when it turns an address into an offset by subtracting text_base. A jump
        // table placed in .text by a case is included.
        const test::ChildResult copy =
            test::run_command({"mips-linux-gnu-objcopy", "-O", "binary", "--only-section=.text",
                               (dir / "case").string(), (dir / "text.bin").string()});
        const test::ChildResult nm = test::run_command({"mips-linux-gnu-nm", (dir / "case").string()});
        if (!copy.exited_with(0) || !nm.exited_with(0)) {
            error = copy.describe() + nm.describe();
            return false;
        }
        std::ifstream text(dir / "text.bin", std::ios::binary);
        text_.assign(std::istreambuf_iterator<char>(text), {});
        std::istringstream lines(nm.out);
        std::string address;
        std::string type;
        std::string name;
        // Each line is read as address, type and name. That holds for a fully linked program, as
        // the lines nm prints for undefined symbols have no address. Local labels such as loop
        // land in the map too; context() filters them out.
        while (lines >> address >> type >> name) {
            symbols_[name] = static_cast<std::uint32_t>(std::stoull(address, nullptr, 16));
        }
        // The count comes first because operator[] would insert a missing name with address 0. A
        // missing _start needs no such check, since the inserted 0 differs from text_base.
        if (symbols_.count("window") == 0 || symbols_["window"] != window_base || symbols_["_start"] != text_base) {
            error = "the harness is not where the test expects it:\n" + nm.out;
            return false;
        }
        return true;
    }

    // Needs a successful build(). Standard output of the result is the register block followed by
    // the window, the layout parse_state() expects with a register size of 4 or 8 bytes.
    test::ChildResult run_qemu() const {
        std::vector<std::string> argv = {bits64_ ? "qemu-mips64" : "qemu-mips"};
        if (bits64_) {
            argv.insert(argv.end(), {"-cpu", "R4000"});
        }
        argv.push_back((folder_.path() / "case").string());
        return test::run_command(argv);
    }

    // Every fn_NAME up to fn_NAME_end becomes a function of one section holding the text.
    TrelicGen::Context context() const {
        TrelicGen::Context context;
        TrelicGen::Section section;
        section.ram_addr = text_base;
        section.size = static_cast<std::uint32_t>(text_.size());
        section.relocatable = true;
        context.sections.push_back(section);
        context.code_bytes.assign(text_.begin(), text_.end());
        for (const auto& [name, address] : symbols_) {
            const auto end = symbols_.find(name + "_end");
            // Skips labels without the fn_ prefix, the end markers themselves and names that have
            // no end marker. A helper whose fn_NAME_end is forgotten is therefore left out
            // silently and never translated.
            if (name.rfind("fn_", 0) != 0 || name.ends_with("_end") || end == symbols_.end()) {
                continue;
            }
            TrelicGen::Function function;
            function.vram = address;
            // The offset into code_bytes equals the distance from text_base, because the section
            // starts at index 0.
            function.rom = address - text_base;
            function.name = name;
            // The length comes from the two labels: eight bytes between them make two words. The
            // words are copied byte for byte and so keep the program's big-endian byte order,
            // whatever the host's is. Data placed after the end label, such as a jump table, stays
            // reachable only through code_bytes.
            function.words.resize((end->second - address) / 4);
            std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 4 * function.words.size());
            // size() is read before the push_back, so it is the index the new function is about to
            // receive. Swapping the two lines would make each address point one past its function.
            context.functions_at_address[address].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        return context;
    }

    // Translates every function; false with the messages in error.
    bool translate(std::string& source, std::string& error) const {
        const TrelicGen::Context translated = context();
        std::ostringstream functions;
        std::ostringstream prototypes;
        std::ostringstream lookup;
        // The outer vector has one entry per section, and context() makes exactly one section.
        std::vector<std::vector<std::uint32_t>> static_functions(1);
        for (std::size_t i = 0; i < translated.functions.size(); ++i) {
            const TrelicGen::Function& function = translated.functions[i];
            // The capture has to be ended before any return, which is why the messages are fetched
            // before ok is looked at. They reach the caller only when the translation fails.
            testing::internal::CaptureStderr();
            const bool ok = TrelicGen::translate_function(translated, i, functions, static_functions, false);
            const std::string messages = testing::internal::GetCapturedStderr();
            if (!ok) {
                error = function.name + ": " + messages;
                return false;
            }
            // The prototypes are placed ahead of all bodies, because functions come in the order
            // of their names and one may call another that is defined later, as fn_main does with
            // fn_twice.
            prototypes << "TRELIC_FUNC void " << function.name << "(uint8_t* rdram, trelic_context* ctx);\n";
            lookup << "    case " << hex(function.vram) << ": return " << function.name << ";\n";
        }
        std::ostringstream s;
        // These macros have to precede the include, through which the generated program gets the
        // window and window_rdram that main uses.
        s << "#define WINDOW_BASE " << hex(window_base) << "u\n#define WINDOW_SIZE " << window_size << "u\n";
        s << "#include \"translated_program.h\"\n" << prototypes.str() << functions.str();
        // Maps a MIPS address to the translated function that starts there. An address that starts
        // no translated function ends the program with status 7, which the tests see as a failed
        // run rather than a wrong register.
        s << "trelic_func_t* program_lookup(uint32_t vram) {\n    switch (vram) {\n"
          << lookup.str() << "    }\n    fprintf(stderr, \"no function at 0x%08X\\n\", vram);\n    exit(7);\n}\n";
        s << "static const uint64_t gpr_in[32] = {";
        for (const std::uint64_t value : gpr_inputs(bits64_)) {
            s << hex(value) << "ull, ";
        }
        // With FR_MODE 0 an odd register is the upper half of the even one before it. The
        // program's main reaches it as f_odd[(n - 1) * 2], counted in 32-bit words from the upper
        // half of f0: n = 1 gives index 0, and n = 3 gives index 4, which is 16 bytes on and so
        // the upper half of f2.
        s << "};\nstatic const uint32_t fpr_in[32] = {";
        for (const std::uint32_t word : fpr_inputs()) {
            s << hex(word) << "u, ";
        }
        // Here the bytes are in MIPS address order, while the translated program keeps each 32-bit
        // word in the byte order of a little-endian host. Its main therefore stores byte i at
        // window[i ^ 3], so that byte 0 goes to index 3 and byte 5 to index 6, and undoes this in
        // the same way on output.
        s << "};\nstatic const uint8_t window_in[" << window_size << "] = {";
        for (const std::uint8_t byte : window_inputs()) {
            s << static_cast<int>(byte) << ", ";
        }
        s << "};\n";
        // The generated main mirrors the harness: load the window and registers, call fn_main,
        // write everything out. put() emits the highest byte first, so parse_state() can read both
        // outputs alike, but a register always takes eight bytes here. The FPU words are written
        // only with FR_MODE 0. The rounding mode is set explicitly because a case may depend on it
        // or change it.
        s << R"(static void put(uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        putchar((int)((value >> (8 * i)) & 0xFF));
    }
}
int main(void) {
    uint8_t* rdram = window_rdram();
    static trelic_context ctx;
    for (uint32_t i = 0; i < WINDOW_SIZE; ++i) {
        window[i ^ 3] = window_in[i];
    }
    gpr* regs = &ctx.r0;
    fpr* fprs = &ctx.f0;
    for (int n = 0; n < 32; ++n) {
        regs[n] = gpr_in[n];
    }
    ctx.fr_mode = FR_MODE;
    ctx.f_odd = FR_MODE ? &ctx.f1.u32l : &ctx.f0.u32h;
    for (int n = 0; n < 32; ++n) {
        if (FR_MODE || n % 2 == 0) {
            fprs[n].u32l = fpr_in[n];
        } else {
            ctx.f_odd[(n - 1) * 2] = fpr_in[n];
        }
    }
    fesetround(FE_TONEAREST);
    fn_main(rdram, &ctx);
    for (int n = 0; n < 32; ++n) {
        put(regs[n], 8);
    }
    if (!FR_MODE) {
        for (int n = 0; n < 32; ++n) {
            put(n % 2 == 0 ? fprs[n].u32l : ctx.f_odd[(n - 1) * 2], 4);
        }
    }
    for (uint32_t i = 0; i < WINDOW_SIZE; ++i) {
        putchar(window[i ^ 3]);
    }
    return 0;
}
)";
        source = s.str();
        return true;
    }

    // Compiles the C text with the host's C++ compiler against the runtime's header alone (and
    // the program side of the test) and runs it.
    test::ChildResult run_translation(const std::string& source, std::string& error) const {
        // When the compiler fails, its result is returned in place of a run and error is filled.
        // Otherwise error is left as it was, so a caller that tests it afterwards must pass it in
        // empty.
        const auto dir = folder_.path();
        std::ofstream(dir / "translated.cpp") << source;
        const std::string fr_mode = bits64_ ? "-DFR_MODE=1" : "-DFR_MODE=0";
        // The option -frounding-math keeps g++ from assuming rounding to nearest, which the case
        // that switches modes depends on. The option -fno-strict-aliasing allows the same storage
        // to be accessed through different types, and -w silences warnings about generated text.
        const test::ChildResult compile = test::run_command(
            {"g++", "-std=c++20", "-O1", "-fno-strict-aliasing", "-frounding-math", "-w", fr_mode, "-I",
             TRELIC_RUNTIME_INCLUDE_DIR, "-I", TRELICGEN_TEXT_PROGRAM_DIR, "-o", (dir / "translated").string(),
             (dir / "translated.cpp").string()});
        if (!compile.exited_with(0)) {
            error = compile.describe();
            return compile;
        }
        return test::run_command({(dir / "translated").string()});
    }

    bool bits64() const { return bits64_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    bool bits64_;
    test::TempFolder folder_;
    std::string text_;
    std::map<std::string, std::uint32_t> symbols_;
};

// The name is also turned into the gtest parameter name with each non-alphanumeric character
// replaced by an underscore, so two names must still differ after that. The functions text must
// contain fn_main and fn_main_end, and bits64 chooses the ABI, the emulator and the FPU register
// mode together.
struct Case {
    const char* name;
    bool bits64;
    std::string functions;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case's name.
void PrintTo(const Case& item, std::ostream* out) {
    *out << item.name;
}

// Loads a single's bits, or a double's into an even register pair (low word in the even
// register in the 32-bit register mode), through $8 and $9.
std::string load_single(int fpr, std::uint32_t bits) {
    // Overwrites $8. Because ori zero-extends its operand, the two halves combine without a carry
    // correction: 0x7FBFFFFF becomes lui 0x7fbf followed by ori 0xffff.
    std::ostringstream s;
    s << "    lui $8, " << hex(bits >> 16) << "\n    ori $8, $8, " << hex(bits & 0xFFFF) << "\n    mtc1 $8, $f" << fpr
      << "\n";
    return s.str();
}
// fpr must be even, since the high word goes to fpr + 1. For 2.5, bits 0x4004000000000000, in
// register 2, $f2 receives 0 and $f3 receives 0x40040000.
std::string load_double(int fpr, std::uint64_t bits) {
    return load_single(fpr, static_cast<std::uint32_t>(bits)) +
           load_single(fpr + 1, static_cast<std::uint32_t>(bits >> 32));
}

// Each operation of a group on each of its values, the word results stored one after another
// from s0.
struct Conversions {
    // These are mnemonics of the form that takes a destination and one source register, as
    // conversions() supplies $f4 and $f2 to each of them.
    std::vector<std::string> operations;
    // Raw bit patterns, not numbers: a single occupies the low 32 bits, and doubles decides
    // whether the value is loaded as one word or as two.
    std::vector<std::uint64_t> values;
    bool doubles;
};
std::string conversions(const std::vector<Conversions>& groups) {
    std::ostringstream s;
    s << "fn_main:\n";
    // The offset runs on across all groups, so no result overwrites another. From s0 to the end of
    // the window there is room for 112 words; the out-of-range case stores 2 * 8 * 5 = 80 of them,
    // or 320 bytes.
    int offset = 0;
    for (const Conversions& group : groups) {
        for (const std::uint64_t value : group.values) {
            s << (group.doubles ? load_double(2, value) : load_single(2, static_cast<std::uint32_t>(value)));
            for (const std::string& operation : group.operations) {
                // Every operation writes $f4 only, so the value in $f2 is loaded once and serves
                // them all. For 0x40200000, which is 2.5, round.w.s leaves the word 2, since a tie
                // goes to the even neighbour.
                s << "    " << operation << " $f4, $f2\n    swc1 $f4, " << offset << "($16)\n";
                offset += 4;
            }
        }
    }
    s << "    jr $31\n    nop\nfn_main_end:\n";
    return s.str();
}

// Every likely branch once taken and once not: a taken one runs its delay slot (setting a bit
// of $2 or $6) and skips the next instruction, one not taken skips its delay slot and runs the
// next instruction (setting the same bit of $3 or $7). The linking forms call fn_count, which
// counts in $25, and return to the next instruction either way.
std::string likely_branches() {
    // In each pair the first branch is taken and the second is not, given $8 = -1 and $9 = 1. A
    // new pair has to keep that order, because the loop below files the first under $2 and $3 and
    // the second under $6 and $7.
    const std::vector<std::pair<std::string, std::string>> branches = {
        {"beql $9, $9,", "beql $8, $9,"}, {"bnel $8, $9,", "bnel $9, $9,"}, {"blezl $8,", "blezl $9,"},
        {"blezl $0,", "bgtzl $0,"},       {"bgtzl $9,", "bltzl $9,"},       {"bltzl $8,", "bltzl $0,"},
        {"bgezl $0,", "bgezl $8,"},       {"bgezl $9,", "blezl $9,"},       {"bgezall $0,", "bgezall $8,"},
        {"bltzall $8,", "bltzall $0,"},
    };
    std::ostringstream s;
    // The linking branches overwrite $31 even when they are not taken, so the return address is
    // parked in $26 and put back before the final jr.
    s << "fn_main:\n    or $26, $31, $0\n    addiu $8, $0, -1\n    addiu $9, $0, 1\n";
    s << "    addiu $2, $0, 0\n    addiu $3, $0, 0\n    addiu $6, $0, 0\n    addiu $7, $0, 0\n    addiu $25, $0, 0\n";
    int label = 0;
    const auto branch = [&](const std::string& head, int bit, const char* slot_reg, const char* next_reg) {
        const bool link = head.rfind("bgezall", 0) == 0 || head.rfind("bltzall", 0) == 0;
        s << "    " << head << " " << (link ? std::string("fn_count") : "b" + std::to_string(label)) << "\n";
        // The bit is added as a signed 16-bit immediate, so bit may be at most 14. With ten pairs
        // and two FPU bits the highest in use is 11, which adds 2048.
        s << "    addiu " << slot_reg << ", " << slot_reg << ", " << (1 << bit) << "\n";
        s << "    addiu " << next_reg << ", " << next_reg << ", " << (1 << bit) << "\n";
        s << "b" << label++ << ":\n";
    };
    // After all branches, $2 and $7 hold 0xFFF and $6 holds 0. $3 holds 0x300: the two linking
    // branches, bits 8 and 9, return to the instruction that a plain taken branch skips. For the
    // same two calls $25 ends at 2.
    for (std::size_t k = 0; k < branches.size(); ++k) {
        branch(branches[k].first, static_cast<int>(k), "$2", "$3");
        branch(branches[k].second, static_cast<int>(k), "$6", "$7");
    }
    // The FPU condition: true after c.eq of a register with itself, false after c.lt.
    const int fpu_bit = static_cast<int>(branches.size());
    // $f0 starts as 1.5. It must not be a NaN, because a NaN does not compare equal to itself and
    // the branches below would then go the other way.
    s << "    c.eq.s $f0, $f0\n";
    branch("bc1tl", fpu_bit, "$2", "$3");
    branch("bc1fl", fpu_bit, "$6", "$7");
    s << "    c.lt.s $f0, $f0\n";
    branch("bc1fl", fpu_bit + 1, "$2", "$3");
    branch("bc1tl", fpu_bit + 1, "$6", "$7");
    // The increment of $25 sits in the delay slot of the jr and so still runs before the return.
    s << "    or $31, $26, $0\n    jr $31\n    nop\nfn_main_end:\nfn_count:\n    jr $31\n    addiu $25, $25, 1\n"
         "fn_count_end:\n";
    return s.str();
}

// Every load of a word whose every byte has its top bit set, and of one whose bytes have it
// clear, at every offset its width allows: a sign or zero extension mixed up shows.
std::string load_extensions(bool bits64) {
    // The words are 0x808182F3 and 0x7F010273. At offset 3, lb must give 0xFFFFFFF3 and lbu 0xF3;
    // at offset 2, lh must give 0xFFFF82F3 and lhu 0x82F3. At offsets 4 to 7 the signed and
    // unsigned loads agree.
    std::ostringstream s;
    s << "fn_main:\n    lui $8, 0x8081\n    ori $8, $8, 0x82F3\n    sw $8, 0($16)\n"
         "    lui $8, 0x7F01\n    ori $8, $8, 0x0273\n    sw $8, 4($16)\n";
    std::vector<std::pair<std::string, int>> loads = {{"lb", 1}, {"lbu", 1}, {"lh", 2}, {"lhu", 2}, {"lw", 4}};
    if (bits64) {
        loads.push_back({"lwu", 4});
        loads.push_back({"ld", 8});
    }
    int reg = 1;
    for (const auto& [name, size] : loads) {
        for (int offset = 0; offset < 8; offset += size) {
            // A target has to be a register that compare() looks at, or its result would go
            // unchecked. $16 is the base of every load and must survive them, and $29 keeps the
            // stack address. $8 can be reused, since both words are already in memory.
            while (!compared_register(reg) || reg == 16 || reg == 29) {
                ++reg;
            }
            if (reg >= 32) {
                break;
            }
            s << "    " << name << " $" << reg++ << ", " << offset << "($16)\n";
        }
    }
    s << "    jr $31\n    nop\nfn_main_end:\n";
    return s.str();
}

// The functions of a case; fn_main is called by the harness.
const std::vector<Case>& cases() {
    // The list is built once, on the first call. Results are meant to reach a compared register or
    // the window: the jump-table case shifts $17 by four bits and adds each answer, so the
    // selectors 0 to 4 with answers 1 to 5 leave 0x12345 there. In the calls case, fn_twice turns
    // 7 and 3 into 17.
    static const std::vector<Case> all = {
        // Out of range and NaN give the FPU's invalid result 0x7FFFFFFF, for either sign.
        {"float and double to word out of range and NaN", false,
         conversions({{{"trunc.w.s", "cvt.w.s", "round.w.s", "floor.w.s", "ceil.w.s"},
                       {0x4F000000, 0x501502F9, 0xCF000001, 0xCF000000, 0x7F800000, 0xFF800000, 0x7FBFFFFF,
                        0x4EFFFFFF},
                       false},
                      {{"trunc.w.d", "cvt.w.d", "round.w.d", "floor.w.d", "ceil.w.d"},
                       {0x41E0000000000000, 0x4202A05F20000000, 0xC1E0000000200000, 0xC1E0000000000000,
                        0x7FF0000000000000, 0xFFF0000000000000, 0x7FF7FFFFFFFFFFFF, 0x41DFFFFFFFC00000},
                       true}})},
        // Halfway cases round to even in round.w and in cvt.w under the start mode (to nearest).
        {"round.w and cvt.w at halves", false,
         conversions({{{"round.w.s", "cvt.w.s"},
                       {0x3F000000, 0x40200000, 0xBF000000, 0xC0200000, 0x3FC00000, 0xC0600000, 0x3EFFFFFF,
                        0x4B000001},
                       false},
                      {{"round.w.d", "cvt.w.d"},
                       {0x3FE0000000000000, 0x4004000000000000, 0xBFE0000000000000, 0xC004000000000000,
                        0x3FF8000000000000, 0xC00C000000000000, 0x3FDFFFFFFFFFFFFF, 0x41DFFFFFFFE00000},
                       true}})},
        // Invalid operations give the FPU's default NaN, not the host's.
        {"NaN results of float and double arithmetic", false,
         "fn_main:\n" + load_single(2, 0x7F800000) + load_single(4, 0xFF800000) + load_double(16, 0x7FF0000000000000) +
             load_double(18, 0xFFF0000000000000) + R"(
    mtc1 $0, $f6
    mtc1 $0, $f20
    mtc1 $0, $f21
    add.s $f8, $f2, $f4
    sub.s $f10, $f2, $f2
    mul.s $f12, $f6, $f2
    div.s $f14, $f6, $f6
    add.d $f22, $f16, $f18
    sub.d $f24, $f16, $f16
    mul.d $f26, $f20, $f16
    div.d $f28, $f20, $f20
    div.s $f0, $f2, $f2
    add.s $f30, $f0, $f6
    jr $31
    nop
fn_main_end:
)"},
        // The one quotient that does not fit is the dividend itself; the host's division faults.
        // (A zero divisor, where qemu gives what the console does not, is among the deviations.)
        {"division of the most negative value by -1", false, R"(
fn_main:
    lui $9, 0x8000
    addiu $10, $0, -1
    div $0, $9, $10
    mflo $14
    mfhi $15
    divu $0, $9, $10
    mflo $17
    mfhi $18
    jr $31
    nop
fn_main_end:
)"},
        {"64-bit division of the most negative value by -1", true, R"(
fn_main:
    daddiu $9, $0, 1
    dsll32 $9, $9, 31
    daddiu $10, $0, -1
    ddiv $0, $9, $10
    mflo $12
    mfhi $13
    ddivu $0, $9, $10
    mflo $14
    mfhi $15
    jr $31
    nop
fn_main_end:
)"},
        {"likely branches taken and not taken", false, likely_branches()},
        {"load extensions", false, load_extensions(false)},
        {"load extensions of the 64-bit loads", true, load_extensions(true)},
        {"alu", false, R"(
fn_main:
    addu $2, $4, $5
    subu $3, $4, $5
    and $6, $4, $5
    or $7, $4, $5
    xor $8, $4, $5
    nor $9, $4, $5
    slt $10, $4, $5
    sltu $11, $4, $5
    slti $12, $4, -5
    sltiu $13, $4, -5
    addiu $14, $4, -32768
    andi $15, $5, 0xF0F0
    ori $24, $5, 0x8001
    xori $25, $5, 0xFFFF
    lui $19, 0x8765
    subu $20, $0, $5
    addu $21, $0, $0
    addiu $22, $22, 32767
    sltu $18, $0, $4
    or $17, $5, $0
    nor $23, $5, $0
    add $1, $12, $13
    addi $28, $0, -100
    sub $30, $10, $11
    jr $31
    nop
fn_main_end:
)"},
        {"shifts", false, R"(
fn_main:
    sll $2, $4, 0
    sll $3, $4, 31
    srl $6, $4, 1
    srl $7, $5, 31
    sra $8, $5, 4
    sra $9, $4, 31
    sllv $10, $4, $5
    srlv $11, $5, $4
    srav $12, $5, $6
    sllv $13, $4, $0
    srl $14, $5, 0
    sra $15, $5, 17
    jr $31
    nop
fn_main_end:
)"},
        {"multiply and divide", false, R"(
fn_main:
    lui $8, 0x0001
    ori $8, $8, 0xE241
    addiu $9, $0, -977
    mult $4, $5
    mflo $2
    mfhi $3
    multu $4, $5
    mflo $6
    mfhi $7
    div $0, $4, $9
    mflo $10
    mfhi $11
    divu $0, $5, $8
    mflo $12
    mfhi $13
    div $0, $9, $8
    mflo $14
    mfhi $15
    mthi $4
    mtlo $5
    mfhi $24
    mflo $25
    jr $31
    nop
fn_main_end:
)"},
        {"loads and stores", false, R"(
fn_main:
    lb $2, 0($16)
    lbu $3, 3($16)
    lb $6, 5($16)
    lh $7, 2($16)
    lhu $8, 6($16)
    lw $9, 8($16)
    lw $10, -4($16)
    lwl $11, 1($16)
    lwr $11, 4($16)
    lwl $12, 2($16)
    lwr $12, 5($16)
    lwl $13, 3($16)
    lwr $14, 0($16)
    lwl $15, 0($16)
    lwr $17, 3($16)
    lwr $18, 1($16)
    lwl $19, 1($16)
    sb $4, 16($16)
    sb $5, 19($16)
    sh $5, 18($16)
    sh $4, 20($16)
    sw $4, 24($16)
    swl $5, 29($16)
    swr $5, 32($16)
    swl $4, 36($16)
    swr $4, 43($16)
    swl $5, 46($16)
    swr $5, 49($16)
    swl $4, 55($16)
    swr $4, 54($16)
    sw $5, 8($29)
    lhu $20, 10($29)
    jr $31
    nop
fn_main_end:
)"},
        {"branches and likely branches", false, R"(
fn_main:
    addiu $2, $0, 0
    addiu $3, $0, 10
loop:
    addiu $2, $2, 3
    addiu $3, $3, -1
    bne $3, $0, loop
    addiu $6, $6, 1
    bgez $4, pos
    addiu $7, $0, 1
    addiu $7, $7, 100
pos:
    bltz $5, neg
    nop
    addiu $8, $0, 5
neg:
    blez $0, zero
    addiu $9, $0, 9
    addiu $9, $0, 99
zero:
    bgtz $0, out
    addiu $10, $0, 10
    beql $0, $0, taken
    addiu $11, $0, 11
    addiu $11, $0, 111
taken:
    bnel $0, $0, out
    addiu $12, $0, 12
    beq $4, $4, forward
    nop
    addiu $13, $0, 13
forward:
    b forward2
    addiu $14, $0, 14
    addiu $14, $0, 114
forward2:
    bgezl $5, l3
    addiu $15, $0, 15
    addiu $15, $15, 1
l3:
    bltzl $0, out
    addiu $17, $0, 17
    blezl $3, l4
    addiu $18, $0, 18
    addiu $18, $18, 1
l4:
    bgtzl $3, out
    addiu $19, $0, 19
out:
    jr $31
    nop
fn_main_end:
)"},
        {"calls", false, R"(
fn_main:
    or $26, $31, $0
    addiu $4, $0, 7
    jal fn_twice
    addiu $5, $0, 3
    addu $17, $2, $0
    lui $25, %hi(fn_twice)
    addiu $25, $25, %lo(fn_twice)
    jalr $25
    addiu $4, $0, 20
    addu $18, $2, $0
    bgezal $0, fn_twice
    addiu $4, $0, 100
    addu $19, $2, $0
    bltzal $0, fn_twice
    addiu $4, $0, 1000
    addu $20, $2, $0
    or $31, $26, $0
    jr $31
    nop
fn_main_end:
fn_twice:
    addu $2, $4, $4
    jr $31
    addu $2, $2, $5
fn_twice_end:
)"},
        {"delay slots of calls, likely links and branches into a delay slot", false, R"(
fn_main:
    or $26, $31, $0
    addiu $2, $0, 0
    bgezall $0, fn_bump
    addiu $2, $2, 1
    addu $16, $2, $0
    bltzall $0, fn_bump
    addiu $2, $2, 100
    addu $17, $2, $0
    bltzall $5, fn_bump
    addiu $2, $2, 1000
    addu $18, $2, $0
    bne $5, $0, old_value
    addiu $5, $0, 0
    addiu $19, $0, 1
old_value:
    addiu $3, $0, 0
    addiu $6, $0, 3
again:
    addiu $6, $6, -1
    bnel $6, $0, again
    addiu $3, $3, 1
    b slot
slot:
    addiu $3, $3, 16
    beq $0, $0, next
    sltu $20, $0, $3
    addiu $20, $0, 99
next:
    bgez $4, into_slot
    addiu $21, $0, 1
into_slot:
    or $31, $26, $0
    jr $31
    addiu $21, $21, 4
fn_main_end:
fn_bump:
    jr $31
    addiu $2, $2, 10
fn_bump_end:
)"},
        {"jump table", false, R"(
fn_main:
    or $26, $31, $0
    addiu $16, $0, 0
    addiu $17, $0, 0
    addiu $18, $0, 5
loop:
    jal fn_switch
    or $4, $16, $0
    sll $17, $17, 4
    addu $17, $17, $2
    addiu $16, $16, 1
    bne $16, $18, loop
    nop
    addiu $8, $0, 0
    or $31, $26, $0
    jr $31
    nop
fn_main_end:
fn_switch:
    sltiu $1, $4, 4
    beq $1, $0, other
    nop
    lui $8, %hi(table)
    sll $9, $4, 2
    addu $8, $8, $9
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
    b done
    addiu $2, $0, 3
case3:
    addiu $2, $0, 4
done:
    jr $31
    nop
other:
    jr $31
    addiu $2, $0, 5
fn_switch_end:
table:
    .word case0, case1, case2, case3
)"},
        {"floating point with odd registers in the 32-bit mode", false, R"(
fn_main:
    add.s $f0, $f2, $f4
    sub.s $f6, $f2, $f4
    mul.s $f8, $f2, $f4
    div.s $f10, $f2, $f4
    sqrt.s $f12, $f6
    abs.s $f14, $f6
    neg.s $f2, $f2
    mov.s $f4, $f10
    add.d $f16, $f18, $f20
    sub.d $f18, $f18, $f22
    mul.d $f20, $f22, $f24
    div.d $f22, $f28, $f30
    sqrt.d $f24, $f28
    abs.d $f26, $f26
    neg.d $f28, $f16
    mov.d $f30, $f20
    cvt.d.s $f16, $f12
    cvt.s.d $f12, $f18
    cvt.w.s $f8, $f8
    cvt.s.w $f6, $f8
    cvt.w.d $f10, $f30
    cvt.d.w $f30, $f10
    trunc.w.s $f14, $f14
    ceil.w.d $f26, $f26
    floor.w.s $f2, $f2
    mtc1 $4, $f1
    mtc1 $5, $f3
    mfc1 $6, $f5
    mfc1 $7, $f1
    mfc1 $8, $f3
    lwc1 $f7, 8($16)
    lwc1 $f9, 12($16)
    swc1 $f9, 16($16)
    swc1 $f1, 20($16)
    swc1 $f4, 24($16)
    ldc1 $f20, 32($16)
    sdc1 $f22, 40($16)
    c.lt.s $f0, $f4
    bc1t t1
    addiu $9, $0, 1
    addiu $9, $9, 10
t1:
    c.eq.d $f18, $f18
    bc1f t2
    addiu $10, $0, 2
    addiu $10, $10, 20
t2:
    c.le.s $f4, $f0
    bc1fl t3
    addiu $11, $0, 3
    addiu $11, $11, 30
t3:
    c.olt.d $f24, $f28
    bc1tl t4
    addiu $12, $0, 4
    addiu $12, $12, 40
t4:
    c.ngt.s $f4, $f4
    bc1t t5
    nop
    addiu $13, $0, 5
t5:
    jr $31
    nop
fn_main_end:
)"},
        {"rounding modes", false, R"(
fn_main:
    cfc1 $8, $31
    andi $8, $8, 3
    addiu $9, $0, 1
    ctc1 $9, $31
    cvt.w.s $f0, $f12
    cvt.w.s $f2, $f6
    addiu $9, $0, 2
    ctc1 $9, $31
    cvt.w.s $f4, $f6
    cvt.w.s $f8, $f10
    addiu $9, $0, 3
    ctc1 $9, $31
    cvt.w.s $f10, $f6
    cvt.w.d $f14, $f18
    cfc1 $10, $31
    andi $10, $10, 3
    ctc1 $0, $31
    cvt.w.s $f12, $f6
    jr $31
    nop
fn_main_end:
)"},
        {"64-bit operations", true, R"(
fn_main:
    daddu $2, $4, $5
    dsubu $3, $4, $5
    daddiu $6, $4, -1
    dsll $7, $4, 7
    dsll32 $8, $5, 3
    dsrl $9, $4, 5
    dsrl32 $10, $4, 1
    dsra $11, $5, 9
    dsra32 $12, $5, 31
    dsllv $13, $4, $5
    dsrlv $14, $5, $4
    dsrav $15, $5, $6
    daddiu $21, $0, 12345
    dmult $4, $5
    mflo $17
    mfhi $18
    dmultu $4, $5
    mflo $19
    mfhi $20
    ddiv $0, $4, $21
    mflo $22
    mfhi $23
    ddivu $0, $5, $21
    mflo $24
    mfhi $25
    ld $28, 0($16)
    sd $5, 8($16)
    ldl $30, 3($16)
    ldr $30, 10($16)
    ldl $1, 0($16)
    ldr $1, 7($16)
    sdl $4, 17($16)
    sdr $4, 24($16)
    sdl $5, 32($16)
    sdr $5, 46($16)
    lwu $29, 4($16)
    addu $26, $4, $5
    dadd $27, $21, $21
    dsub $21, $21, $12
    jr $31
    nop
fn_main_end:
)"},
    };
    return all;
}

// With fprs false the FPU values are not compared, but their number still has to match. The
// function must return void, because the ASSERT macros leave it with a plain return; a caller has
// to ask gtest whether anything failed.
void compare(const MachineState& expected, const MachineState& actual, bool fprs = true) {
    for (int n = 0; n < 32; ++n) {
        if (compared_register(n)) {
            // Comparing the hex texts makes a failure print in hex. EXPECT lets the loop go on, so
            // one run shows every register that differs.
            EXPECT_EQ(hex(actual.gprs[n]), hex(expected.gprs[n])) << "r" << n;
        }
    }
    ASSERT_EQ(actual.fprs.size(), expected.fprs.size());
    for (std::size_t n = 0; fprs && n < actual.fprs.size(); ++n) {
        EXPECT_EQ(hex(actual.fprs[n]), hex(expected.fprs[n])) << "f" << n;
    }
    // The size check has to stop the function before the loop, which uses one index for both
    // vectors.
    ASSERT_EQ(actual.window.size(), expected.window.size());
    for (std::size_t i = 0; i < actual.window.size(); ++i) {
        EXPECT_EQ(static_cast<int>(actual.window[i]), static_cast<int>(expected.window[i]))
            << "window byte " << hex(window_base + i);
    }
}

// A word for every decoder identifier, found the way the decoder's objdump corpus finds them:
// each opcode class with its other fields filled at random, some of them cleared.
std::map<TrelicGen::Decoder::InstructionId, std::uint32_t> word_per_identifier() {
    // The first word found for an identifier stays, because emplace does not replace an existing
    // entry. The fixed seed below makes the result the same on each run, so a failing word can be
    // reproduced.
    std::map<TrelicGen::Decoder::InstructionId, std::uint32_t> words;
    std::uint32_t state = 0x4300;
    const auto random = [&state] {
        state = state * 1664525U + 1013904223U;
        return state ^ (state >> 15);
    };
    // Each entry is a set of bits forced to zero, and the first forces none. Some encodings are
    // recognised only when certain fields are zero, which random bits alone would rarely produce.
    const std::uint32_t cleared[] = {0U,
                                     31U << 6,
                                     (31U << 11) | (31U << 6),
                                     (31U << 16) | (31U << 11) | (31U << 6),
                                     0x7FFU,
                                     31U << 16,
                                     31U << 21,
                                     0x03FFFFC0U,
                                     0x01FFFFC0U,
                                     (31U << 21) | (31U << 6)};
    // fixed_mask must cover every bit set in fixed; the remaining bits are random except where
    // zero clears them. Each class gets 10 * 3 = 30 words. For opcode 35, fixed is 0x8C000000 and
    // the mask 0xFC000000, so all 30 are lw with varying registers and offsets.
    const auto add_class = [&](std::uint32_t fixed, std::uint32_t fixed_mask) {
        for (const std::uint32_t zero : cleared) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                const std::uint32_t word = fixed | (random() & ~fixed_mask & ~zero);
                words.emplace(TrelicGen::Decoder::decode(word, 0).id, word);
            }
        }
    };
    for (std::uint32_t op = 0; op < 64; ++op) {
        add_class(op << 26, 0xFC000000U);
    }
    // Opcode 0 is told apart by the low six bits, so these are fixed along with the opcode.
    for (std::uint32_t function = 0; function < 64; ++function) {
        add_class(function, 0xFC00003FU);
    }
    // Opcode 1 selects its branches and traps by the rt field in bits 16 to 20.
    for (std::uint32_t rt = 0; rt < 32; ++rt) {
        add_class((1U << 26) | (rt << 16), 0xFC1F0000U);
    }
    for (std::uint32_t cop = 0; cop < 3; ++cop) {
        for (std::uint32_t rs = 0; rs < 32; ++rs) {
            add_class(((0x10U + cop) << 26) | (rs << 21), 0xFFE00000U);
        }
        // With 8 in the rs field, a coprocessor word is a branch on its condition and rt selects
        // the form: for coprocessor 1, rt = 0 gives 0x45000000 (bc1f) and rt = 1 gives 0x45010000
        // (bc1t).
        for (std::uint32_t rt = 0; rt < 32; ++rt) {
            add_class(((0x10U + cop) << 26) | (8U << 21) | (rt << 16), 0xFFFF0000U);
        }
    }
    for (std::uint32_t function = 0; function < 64; ++function) {
        add_class(0x42000000U | function, 0xFE00003FU);
        // The fmt field chooses the operand type of an FPU operation: single, double, word or
        // long. For fmt 0x10 and function 0 the fixed bits are 0x46000000, which is add.s.
        for (const std::uint32_t fmt : {0x10U, 0x11U, 0x14U, 0x15U}) {
            add_class(0x44000000U | (fmt << 21) | function, 0xFFE0003FU);
        }
    }
    // These two are assigned, not emplaced, so they replace whatever the search found. The
    // all-zero word is nop, and 0x10000001 is beq $0, $0 with an offset of one instruction, the
    // unconditional branch.
    words[TrelicGen::Decoder::InstructionId::Nop] = 0;
    words[TrelicGen::Decoder::InstructionId::B] = 0x10000001U;
    return words;
}

} // namespace
} // namespace trelicgen_qemu
