#pragma once
// The MIPS cross binutils and compiler as the module tests' oracle: assembles
// module sources into relocatable objects, links an object with its sections at
// chosen addresses, and builds and runs small C programs under qemu-mips, in a
// temporary folder of its own.
#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace module_test {

enum class MipsAbi { o32, n32 };

inline void PrintTo(MipsAbi abi, std::ostream* out) {
    *out << (abi == MipsAbi::o32 ? "o32" : "n32");
}

struct AssembledObject {
    std::filesystem::path path; // where it was assembled; only the bytes are used afterwards
    std::vector<uint8_t> bytes;
};

class MipsToolchain {
public:
    MipsToolchain();
    ~MipsToolchain();
    MipsToolchain(const MipsToolchain&) = delete;
    MipsToolchain& operator=(const MipsToolchain&) = delete;

    /// Assembles tests/fixtures/mips/<fixture> (big-endian, MIPS III, no abicalls).
    AssembledObject assemble_fixture(const std::string& fixture, MipsAbi abi = MipsAbi::o32);
    /// Assembles a source given as text.
    AssembledObject assemble_text(const std::string& name, const std::string& source, MipsAbi abi = MipsAbi::o32);

    /// Compiles tests/fixtures/mips/<fixtures> (C and assembly) into one static o32
    /// program with the cross compiler, runs it under qemu-mips and returns what it printed.
    std::string run_program(const std::vector<std::string>& fixtures);

    /// Links the object with .text, .data, .rodata and .bss at the four addresses and
    /// returns the bytes from the .text address to the end of .rodata (gaps zero).
    std::vector<uint8_t> link_image(const AssembledObject& object, const std::array<uint32_t, 4>& addresses,
                                    MipsAbi abi = MipsAbi::o32);

private:
    AssembledObject assemble(const std::filesystem::path& source, const std::string& stem, MipsAbi abi);

    std::filesystem::path folder_;
};

/// The argument words the o32 probe (`o32_wide_probe.S`) dumped for one case of a program's
/// output: its line "layout <name> <hex words...>". Throws when the output has no such line.
std::vector<uint32_t> probe_layout(const std::string& output, const std::string& name);

/// The object of a fixture, assembled once per test run.
const AssembledObject& cached_fixture_object(const std::string& fixture, MipsAbi abi = MipsAbi::o32);

} // namespace module_test
