/*
 * Turns MIPS assembly and C fixtures into object bytes, linked raw images or program output by
 * running the cross tools as child processes. Each toolchain object owns a temporary folder that
 * holds its sources, scripts, logs and results and is removed with it. Every step names its files
 * there, goes through one spawn-and-wait helper that throws when a tool fails, and then reads the
 * result back into memory. Objects carry their bytes as well as their path, so one assembled by a
 * toolchain that is already gone can still be linked by another.
 */
#include "module_toolchain.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

extern char** environ;

namespace module_test {

namespace {

// Absolute paths, because posix_spawn does not search PATH.
const char* const assembler = "/usr/bin/mips-linux-gnu-as";
const char* const linker = "/usr/bin/mips-linux-gnu-ld";
const char* const objcopy = "/usr/bin/mips-linux-gnu-objcopy";
const char* const compiler = "/usr/bin/mips-linux-gnu-gcc";
const char* const emulator = "/usr/bin/qemu-mips";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs a tool by its full path with its messages in a file; no shell involved.
void run_tool(const std::vector<std::string>& argv, const std::filesystem::path& messages) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above: stderr is duplicated from the already redirected stdout, so both
    // streams end up in the messages file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The pointers borrow the strings of argv; posix_spawn wants a mutable, null-terminated array
    // but does not change the text.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so that value goes to
    // strerror.
    if (spawn_error != 0) {
        throw std::runtime_error("cannot start " + argv[0] + " (" + std::strerror(spawn_error) +
                                 "); tools/install-deps.sh installs the MIPS binutils");
    }
    int status = 0;
    // A signal can interrupt the wait; only EINTR is retried, so the child is still reaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed for " + argv[0]);
        }
    }
    // Death by a signal counts as failure too. The exception carries the whole command line and
    // what the tool printed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& arg : argv) {
            command += arg + " ";
        }
        throw std::runtime_error(command + "failed:\n" + read_text(messages));
    }
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

} // namespace

MipsToolchain::MipsToolchain() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "module-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    folder_ = pattern;
}

MipsToolchain::~MipsToolchain() {
    // With an error code, remove_all reports file system errors there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

AssembledObject MipsToolchain::assemble_fixture(const std::string& fixture, MipsAbi abi) {
    const std::filesystem::path source = std::filesystem::path(TEST_FIXTURES_DIR) / "mips" / fixture;
    return assemble(source, std::filesystem::path(fixture).stem().string(), abi);
}

AssembledObject MipsToolchain::assemble_text(const std::string& name, const std::string& source, MipsAbi abi) {
    const std::filesystem::path path = folder_ / (name + ".s");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // assembler opens it.
    std::ofstream(path, std::ios::binary) << source;
    return assemble(path, name, abi);
}

AssembledObject MipsToolchain::assemble(const std::filesystem::path& source, const std::string& stem, MipsAbi abi) {
    // Keeps both ABIs of one source apart: stem "foo" gives foo-n32.o and foo-o32.o.
    const std::string suffix = abi == MipsAbi::n32 ? "-n32" : "-o32";
    const std::filesystem::path object = folder_ / (stem + suffix + ".o");
    // -non_shared is the assembler's spelling of the compiler's -mno-abicalls.
    run_tool({assembler, "-EB", abi == MipsAbi::n32 ? "-mabi=n32" : "-mabi=32", "-march=mips3", "-non_shared", "-o",
              object.string(), source.string()},
             folder_ / (stem + suffix + ".as.log"));
    return {object, read_file(object)};
}

// Addresses are taken in the order .text, .data, .rodata, .bss.
std::vector<uint8_t> MipsToolchain::link_image(const AssembledObject& object, const std::array<uint32_t, 4>& addresses,
                                               MipsAbi abi) {
    // The .text address is part of the name, so linking one object at two bases keeps separate
    // files, such as foo-o32-0x80100000.elf.
    const std::string stem = object.path.stem().string() + "-" + hex(addresses[0]);
    // The object is written afresh: it may come from another toolchain's folder.
    const std::filesystem::path input = folder_ / (stem + ".o");
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(object.bytes.data()),
                                                 static_cast<std::streamsize>(object.bytes.size()));
    const std::filesystem::path script = folder_ / (stem + ".ld");
    const std::filesystem::path linked = folder_ / (stem + ".elf");
    const std::filesystem::path image = folder_ / (stem + ".bin");
    // The ABI's own sections go far away so they cannot overlap the module's.
    std::ofstream(script, std::ios::binary) << "SECTIONS {\n"
                                            << "  .text " << hex(addresses[0]) << " : { *(.text) }\n"
                                            << "  .data " << hex(addresses[1]) << " : { *(.data) }\n"
                                            << "  .rodata " << hex(addresses[2]) << " : { *(.rodata) }\n"
                                            << "  .bss " << hex(addresses[3]) << " : { *(.bss) }\n"
                                            << "  .reginfo 0x90000000 : { *(.reginfo) }\n"
                                            << "  .MIPS.abiflags 0x90001000 : { *(.MIPS.abiflags) }\n"
                                            << "  .MIPS.options 0x90002000 : { *(.MIPS.options) }\n"
                                            << "}\n";
    run_tool({linker, "-m", abi == MipsAbi::n32 ? "elf32btsmipn32" : "elf32btsmip", "-T", script.string(), "-e",
              "module_entry", "-o", linked.string(), input.string()},
             folder_ / (stem + ".ld.log"));
    // The raw image starts at the lowest address of the copied sections and fills gaps: .text at
    // 0x80100000 and .data at 0x80100200 put .data at offset 0x200. The .bss section is not
    // copied, so the image holds no bytes for it.
    run_tool({objcopy, "-O", "binary", "-j", ".text", "-j", ".data", "-j", ".rodata", linked.string(), image.string()},
             folder_ / (stem + ".objcopy.log"));
    return read_file(image);
}

// Needs at least one fixture, since the first one names the program. The returned text mixes
// stdout and stderr, and a nonzero exit of the program throws.
std::string MipsToolchain::run_program(const std::vector<std::string>& fixtures) {
    std::vector<std::string> command = {compiler, "-mabi=32", "-mfp32", "-O1", "-ffp-contract=off", "-static",
                                        "-Wno-cast-function-type"};
    for (const std::string& fixture : fixtures) {
        command.push_back((std::filesystem::path(TEST_FIXTURES_DIR) / "mips" / fixture).string());
    }
    const std::string stem = std::filesystem::path(fixtures.front()).stem().string();
    const std::filesystem::path program = folder_ / stem;
    command.insert(command.end(), {"-o", program.string()});
    run_tool(command, folder_ / (stem + ".gcc.log"));
    const std::filesystem::path output = folder_ / (stem + ".out");
    run_tool({emulator, program.string()}, output);
    return read_text(output);
}

// Map nodes do not move, so the returned reference stays valid as more fixtures are added. Use the
// bytes of the result; its path no longer exists.
const AssembledObject& cached_fixture_object(const std::string& fixture, MipsAbi abi) {
    static std::map<std::pair<std::string, MipsAbi>, AssembledObject> objects;
    const auto key = std::make_pair(fixture, abi);
    auto found = objects.find(key);
    if (found == objects.end()) {
        // Only the bytes are kept: the toolchain's folder goes with it.
        MipsToolchain toolchain;
        // Assembly runs before the insertion, so a failure throws with nothing cached and the next
        // call tries again.
        found = objects.emplace(key, toolchain.assemble_fixture(fixture, abi)).first;
    }
    return found->second;
}

} // namespace module_test
