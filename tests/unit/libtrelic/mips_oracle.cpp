#include "mips_oracle.h"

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
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace test {

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describe(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// Runs a program found on PATH with its output in two files; no shell involved.
void run_program(const std::vector<std::string>& argv, const std::filesystem::path& stdout_path,
                 const std::filesystem::path& stderr_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawn_error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        throw std::runtime_error("cannot start " + argv[0] + " (" + std::strerror(spawn_error) +
                                 "); tools/install-deps.sh installs it");
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed for " + argv[0]);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(describe(argv) + " failed (status " + std::to_string(status) + "):\n" +
                                 read_file(stderr_path));
    }
}

std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

template <typename T>
std::string asm_data(const std::string& label, const char* directive, const std::vector<T>& values) {
    std::string text = "    .balign 8\n" + label + ":\n";
    for (T value : values) {
        text += std::string("    ") + directive + " " + hex(value) + "\n";
    }
    return text;
}

} // namespace

MipsOracle::MipsOracle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelic-mips-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    folder_ = pattern;
}

MipsOracle::~MipsOracle() {
    std::error_code ignored;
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
    const std::filesystem::path out = folder_ / (stem + ".out");
    const std::filesystem::path err = folder_ / (stem + ".err");

    // The console's CPU is a VR4300 (MIPS III); qemu runs its instructions on a
    // newer core of the same width.
    const bool n32 = abi == MipsAbi::n32;
    run_program({"mips-linux-gnu-as", "-march=vr4300", n32 ? "-mabi=n32" : "-mabi=32", "-EB", "-I", folder_.string(),
                 "-o", object.string(), source.string()},
                out, err);
    run_program({"mips-linux-gnu-ld", "-m", n32 ? "elf32btsmipn32" : "elf32btsmip", "-e", "__start", "-o",
                 program.string(), object.string()},
                out, err);
    run_program({n32 ? "qemu-mipsn32" : "qemu-mips", program.string()}, out, err);

    const std::string output = read_file(out);
    return std::vector<uint8_t>(output.begin(), output.end());
}

uint32_t BigEndianReader::u32() {
    uint32_t value = 0;
    for (uint8_t byte : bytes(4)) {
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
    if (count > remaining()) {
        throw std::runtime_error("snippet output ends early");
    }
    std::vector<uint8_t> part(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return part;
}

std::string asm_bytes(const std::string& label, const std::vector<uint8_t>& values) {
    return asm_data(label, ".byte", values);
}

std::string asm_words(const std::string& label, const std::vector<uint32_t>& values) {
    return asm_data(label, ".word", values);
}

std::string asm_doublewords(const std::string& label, const std::vector<uint64_t>& values) {
    return asm_data(label, ".dword", values);
}

} // namespace test
