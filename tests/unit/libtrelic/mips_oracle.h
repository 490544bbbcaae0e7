#pragma once
// A real MIPS as a test oracle: snippets from tests/fixtures/mips are assembled
// and linked with the MIPS cross binutils in a temporary folder of their own
// and run under qemu-user; they report their results on standard output.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

enum class MipsAbi {
    o32, // 32-bit registers (qemu-mips)
    n32, // 64-bit registers, 32-bit pointers (qemu-mipsn32)
};

class MipsOracle {
public:
    MipsOracle();  // creates the temporary folder
    ~MipsOracle(); // removes it
    MipsOracle(const MipsOracle&) = delete;
    MipsOracle& operator=(const MipsOracle&) = delete;

    /// Writes a file that snippets can `.include` by name.
    void add_include(const std::string& name, const std::string& text);

    /// Builds tests/fixtures/mips/<snippet> for the ABI, runs it and returns what it
    /// wrote to standard output. Throws std::runtime_error with the tool's output
    /// when a tool is missing or fails.
    std::vector<uint8_t> run(const std::string& snippet, MipsAbi abi);

private:
    std::filesystem::path folder_;
};

/// Reads a snippet's output: big-endian words and doublewords, in order.
class BigEndianReader {
public:
    explicit BigEndianReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint32_t u32();
    uint64_t u64();
    std::vector<uint8_t> bytes(size_t count);
    size_t remaining() const { return bytes_.size() - position_; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

/// Assembler data lines for a snippet's case tables.
std::string asm_bytes(const std::string& label, const std::vector<uint8_t>& values);
std::string asm_words(const std::string& label, const std::vector<uint32_t>& values);
std::string asm_doublewords(const std::string& label, const std::vector<uint64_t>& values);

} // namespace test
