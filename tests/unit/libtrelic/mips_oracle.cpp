/*
 * Turns a MIPS assembly snippet into the bytes it prints by running an assembler, a linker and an
 * emulator one after the other. The object and the program go into a temporary folder that lives
 * as long as the MipsOracle, and files from add_include are found there, so they must be written
 * before run. Case tables go in as text made by the asm_ functions, and results come back as
 * big-endian bytes for BigEndianReader. A step that fails throws std::runtime_error.
 */
#include "mips_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "child_process.h"

namespace test {

namespace mips_oracle {
namespace {

// Joined with spaces and without quoting, for error messages only; the program itself is started
// from the vector.
std::string describe(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// Runs a program found on PATH (no shell) and returns its standard output.
std::string run_program(const std::vector<std::string>& argv) {
    const ChildResult result = run_command(argv);
    // A program that could not be started and one that ended badly are told apart, so a missing
    // tool does not look like a broken snippet.
    if (!result.failure.empty()) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + result.failure);
    }
    if (!result.exited_with(0)) {
        throw std::runtime_error(describe(argv) + " " + result.describe());
    }
    return result.out;
}

std::string hex(uint64_t value) {
    // Sixteen digits, the prefix and the terminator need 19 characters, so any 64-bit value fits.
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

template <typename T>
std::string asm_data(const std::string& label, const char* directive, const std::vector<T>& values) {
    // The label comes after the alignment, so it names the first value and doubleword loads from
    // the table are aligned.
    std::string text = "    .balign 8\n" + label + ":\n";
    for (T value : values) {
        text += std::string("    ") + directive + " " + hex(value) + "\n";
    }
    return text;
}

} // namespace
} // namespace mips_oracle

MipsOracle::MipsOracle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelic-mips-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the string is not const and is
    // kept as the folder's name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    folder_ = pattern;
}

MipsOracle::~MipsOracle() {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    std::filesystem::remove_all(folder_, ignored);
}

void MipsOracle::add_include(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
}

std::vector<uint8_t> MipsOracle::run(const std::string& snippet, MipsAbi abi) {
    const std::filesystem::path source = std::filesystem::path(TEST_FIXTURES_DIR) / "mips" / snippet;
    const std::string stem = std::filesystem::path(snippet).stem().string();
    const std::filesystem::path object = folder_ / (stem + ".o");
    const std::filesystem::path program = folder_ / stem;

    // The console's CPU is a VR4300 (MIPS III); qemu runs its instructions on a
    // newer core of the same width.
    const bool n32 = abi == MipsAbi::n32;
    // The ABI, the linker emulation and the qemu program have to match. -EB makes the code
    // big-endian, the order BigEndianReader expects.
    mips_oracle::run_program({"mips-linux-gnu-as", "-march=vr4300", n32 ? "-mabi=n32" : "-mabi=32", "-EB", "-I",
                              folder_.string(), "-o", object.string(), source.string()});
    mips_oracle::run_program({"mips-linux-gnu-ld", "-m", n32 ? "elf32btsmipn32" : "elf32btsmip", "-e", "__start", "-o",
                              program.string(), object.string()});
    const std::string output = mips_oracle::run_program({n32 ? "qemu-mipsn32" : "qemu-mips", program.string()});
    return std::vector<uint8_t>(output.begin(), output.end());
}

uint32_t BigEndianReader::u32() {
    uint32_t value = 0;
    for (uint8_t byte : bytes(4)) {
        // The first byte ends up highest: 12 34 56 78 becomes 0x12345678.
        value = (value << 8) | byte;
    }
    return value;
}

uint64_t BigEndianReader::u64() {
    uint64_t value = 0;
    for (uint8_t byte : bytes(8)) {
        value = (value << 8) | byte;
    }
    return value;
}

std::vector<uint8_t> BigEndianReader::bytes(size_t count) {
    // Checked before position_ moves, so a read that is too long throws and leaves the reader
    // where it was.
    if (count > remaining()) {
        throw std::runtime_error("snippet output ends early");
    }
    std::vector<uint8_t> part(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return part;
}

std::string asm_bytes(const std::string& label, const std::vector<uint8_t>& values) {
    return mips_oracle::asm_data(label, ".byte", values);
}

std::string asm_words(const std::string& label, const std::vector<uint32_t>& values) {
    return mips_oracle::asm_data(label, ".word", values);
}

std::string asm_doublewords(const std::string& label, const std::vector<uint64_t>& values) {
    return mips_oracle::asm_data(label, ".dword", values);
}

} // namespace test
