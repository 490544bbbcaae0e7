/*
 * Drives the cross tools as child processes that pass their work along through files in a
 * temporary folder. Each `MipsToolchain` owns one such folder and deletes it at the end, so
 * results are handed back as bytes or text read before then. All tools go through `run_tool`,
 * which turns a failed start or a non-zero exit into an exception.
 */
#include "module_toolchain.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace module_test {

namespace module_toolchain {
namespace {

const char* const assembler = "/usr/bin/mips-linux-gnu-as";
const char* const linker = "/usr/bin/mips-linux-gnu-ld";
const char* const objcopy = "/usr/bin/mips-linux-gnu-objcopy";
const char* const compiler = "/usr/bin/mips-linux-gnu-gcc";
const char* const emulator = "/usr/bin/qemu-mips";

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a tool by its full path (no shell); its messages go into the error. Returns
// what it wrote to standard output.
std::string run_tool(const std::vector<std::string>& argv) {
    const test::ChildResult result = test::run_command(argv);
    // A child that never started has no exit status to look at, so this case comes first.
    if (!result.failure.empty()) {
        throw std::runtime_error("cannot start " + argv[0] + " (" + result.failure + ")");
    }
    if (!result.exited_with(0)) {
        std::string command;
        for (const std::string& arg : argv) {
            command += arg + " ";
        }
        throw std::runtime_error(command + result.describe());
    }
    return result.out;
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

} // namespace
} // namespace module_toolchain

MipsToolchain::MipsToolchain() {
    std::string pattern = (std::filesystem::temp_directory_path() / "module-tests-XXXXXX").string();
    // `mkdtemp` writes the chosen name over the six X's in place, which is why `pattern` is a
    // mutable string and becomes the folder's path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    folder_ = pattern;
}

MipsToolchain::~MipsToolchain() {
    // The `error_code` form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

AssembledObject MipsToolchain::assemble_fixture(const std::string& fixture, MipsAbi abi) {
    const std::filesystem::path source = std::filesystem::path(TEST_FIXTURES_DIR) / "mips" / fixture;
    return assemble(source, std::filesystem::path(fixture).stem().string(), abi);
}

AssembledObject MipsToolchain::assemble_text(const std::string& name, const std::string& source, MipsAbi abi) {
    const std::filesystem::path path = folder_ / (name + ".s");
    // The temporary stream closes at the end of this statement, so the whole source is on disk
    // before the assembler opens it.
    std::ofstream(path, std::ios::binary) << source;
    return assemble(path, name, abi);
}

AssembledObject MipsToolchain::assemble(const std::filesystem::path& source, const std::string& stem, MipsAbi abi) {
    // The ABI is part of the name so that both builds of one source can lie in the same folder:
    // `module_relocations.s` gives `module_relocations-o32.o` and `module_relocations-n32.o`.
    const std::string suffix = abi == MipsAbi::n32 ? "-n32" : "-o32";
    const std::filesystem::path object = folder_ / (stem + suffix + ".o");
    // -non_shared is the assembler's spelling of the compiler's -mno-abicalls.
    module_toolchain::run_tool({module_toolchain::assembler, "-EB", abi == MipsAbi::n32 ? "-mabi=n32" : "-mabi=32",
                                "-march=mips3", "-non_shared", "-o", object.string(), source.string()});
    return {object, module_toolchain::read_file(object)};
}

std::vector<uint8_t> MipsToolchain::link_image(const AssembledObject& object, const std::array<uint32_t, 4>& addresses,
                                               MipsAbi abi) {
    // Only the .text address goes into the name. A second link of the same object at that address
    // overwrites the earlier files, which does no harm because the image is read back before
    // returning.
    const std::string stem = object.path.stem().string() + "-" + module_toolchain::hex(addresses[0]);
    // The object is written afresh: it may come from another toolchain's folder.
    const std::filesystem::path input = folder_ / (stem + ".o");
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(object.bytes.data()),
                                                 static_cast<std::streamsize>(object.bytes.size()));
    const std::filesystem::path script = folder_ / (stem + ".ld");
    const std::filesystem::path linked = folder_ / (stem + ".elf");
    const std::filesystem::path image = folder_ / (stem + ".bin");
    // The ABI's own sections go far away so they cannot overlap the module's.
    std::ofstream(script, std::ios::binary)
        << "SECTIONS {\n"
        << "  .text " << module_toolchain::hex(addresses[0]) << " : { *(.text) }\n"
        << "  .data " << module_toolchain::hex(addresses[1]) << " : { *(.data) }\n"
        << "  .rodata " << module_toolchain::hex(addresses[2]) << " : { *(.rodata) }\n"
        << "  .bss " << module_toolchain::hex(addresses[3]) << " : { *(.bss) }\n"
        << "  .reginfo 0x90000000 : { *(.reginfo) }\n"
        << "  .MIPS.abiflags 0x90001000 : { *(.MIPS.abiflags) }\n"
        << "  .MIPS.options 0x90002000 : { *(.MIPS.options) }\n"
        << "}\n";
    // The linker emulation has to match the ABI the object was assembled for, so `abi` must be the
    // value given to the assembling call. The entry symbol is `module_entry`.
    module_toolchain::run_tool({module_toolchain::linker, "-m", abi == MipsAbi::n32 ? "elf32btsmipn32" : "elf32btsmip",
                                "-T", script.string(), "-e", "module_entry", "-o", linked.string(), input.string()});
    // Only the three loaded sections are copied. A raw binary spans from its lowest section to its
    // highest, so taking in .reginfo as well would stretch the image to 0x90000000. .bss has no
    // bytes in the file and is left out.
    module_toolchain::run_tool({module_toolchain::objcopy, "-O", "binary", "-j", ".text", "-j", ".data", "-j",
                                ".rodata", linked.string(), image.string()});
    return module_toolchain::read_file(image);
}

std::string MipsToolchain::run_program(const std::vector<std::string>& fixtures) {
    // `-ffp-contract=off` keeps a multiply and a following add as two separately rounded steps,
    // and `-static` lets the emulator run the program without a MIPS dynamic loader.
    std::vector<std::string> command = {
        module_toolchain::compiler, "-mabi=32", "-mfp32", "-O1", "-ffp-contract=off", "-static",
        "-Wno-cast-function-type"};
    for (const std::string& fixture : fixtures) {
        command.push_back((std::filesystem::path(TEST_FIXTURES_DIR) / "mips" / fixture).string());
    }
    // The program is named after the first fixture, so the list must not be empty.
    const std::string stem = std::filesystem::path(fixtures.front()).stem().string();
    const std::filesystem::path program = folder_ / stem;
    command.insert(command.end(), {"-o", program.string()});
    module_toolchain::run_tool(command);
    // The program's own exit status counts too: anything but 0 throws, and its output is not
    // returned.
    return module_toolchain::run_tool({module_toolchain::emulator, program.string()});
}

std::vector<uint32_t> probe_layout(const std::string& output, const std::string& name) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, case_name, word;
        words >> kind >> case_name;
        // Whole words are compared, so a search for "wide" passes over a case called "wide2". The
        // first matching line wins.
        if (kind != "layout" || case_name != name) {
            continue;
        }
        std::vector<uint32_t> dump;
        // The rest of the line is read as hexadecimal: "layout pair 0000000A 3F800000" gives {10,
        // 0x3F800000}. A word that does not start as a number makes `stoul` throw, and a line
        // without words gives an empty vector.
        while (words >> word) {
            dump.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
        return dump;
    }
    throw std::runtime_error("the oracle printed no " + name);
}

const AssembledObject& cached_fixture_object(const std::string& fixture, MipsAbi abi) {
    // Map entries stay where they are when others are added, so the returned references hold until
    // the program ends. The ABI is in the key because the two builds of a fixture differ.
    static std::map<std::pair<std::string, MipsAbi>, AssembledObject> objects;
    const auto key = std::make_pair(fixture, abi);
    auto found = objects.find(key);
    if (found == objects.end()) {
        // Only the bytes are kept: the toolchain's folder goes with it.
        MipsToolchain toolchain;
        // If assembling throws, nothing is stored and the next call tries again. The stored path
        // points into a folder that is about to be deleted; `link_image` takes only its stem and
        // writes the bytes out itself.
        found = objects.emplace(key, toolchain.assemble_fixture(fixture, abi)).first;
    }
    return found->second;
}

} // namespace module_test
