#pragma once
// SPIRV-Tools as the tests' oracles: spirv-as turns a text fixture into a module,
// spirv-val judges a module, spirv-dis shows one, spirv-opt specialises one its own way.
// Each runs as a child process on files in a fresh folder. A missing tool skips the
// test, or fails it under CI.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"

namespace spirv_tools {

inline constexpr const char* TargetEnv = "vulkan1.2";

inline void writeWords(const std::filesystem::path& path, const std::vector<uint32_t>& words) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 4));
}

inline std::vector<uint32_t> readWords(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

inline bool toolMissing(const test::ChildResult& result) {
    return !result.failure.empty();
}

/// The module of a spirv-as text; ids keep their numbers. Fails the test (and returns
/// nothing) when the text does not assemble.
inline std::optional<std::vector<uint32_t>> assemble(const std::string& text, const char* env = "spv1.5") {
    test::TempFolder folder("spirv-as-");
    const auto source = folder.path() / "fixture.spvasm";
    const auto module = folder.path() / "fixture.spv";
    std::ofstream(source) << text;
    const test::ChildResult result =
        test::run_command({"spirv-as", "--preserve-numeric-ids", "--target-env", env, source, "-o", module});
    if (toolMissing(result)) {
        ADD_FAILURE() << "spirv-as cannot be run (package spirv-tools): " << result.describe();
        return std::nullopt;
    }
    if (!result.exited_with(0)) {
        ADD_FAILURE() << "the fixture does not assemble: " << result.describe();
        return std::nullopt;
    }
    return readWords(module);
}

/// spirv-val's verdict: empty when it accepts the module, else what it said.
inline std::string validationErrors(const std::vector<uint32_t>& words, const char* env = TargetEnv) {
    test::TempFolder folder("spirv-val-");
    const auto module = folder.path() / "module.spv";
    writeWords(module, words);
    const test::ChildResult result = test::run_command({"spirv-val", "--target-env", env, module});
    if (toolMissing(result)) {
        return "spirv-val cannot be run (package spirv-tools): " + result.describe();
    }
    return result.exited_with(0) ? std::string() : result.describe();
}

inline std::string disassemble(const std::vector<uint32_t>& words) {
    test::TempFolder folder("spirv-dis-");
    const auto module = folder.path() / "module.spv";
    writeWords(module, words);
    const test::ChildResult result = test::run_command({"spirv-dis", "--raw-id", "--no-header", module});
    return result.exited_with(0) ? result.out : result.describe();
}

/// spirv-opt with `options` over the module; nothing (and a test failure) when it fails.
inline std::optional<std::vector<uint32_t>> optimise(const std::vector<uint32_t>& words,
                                                     const std::vector<std::string>& options) {
    test::TempFolder folder("spirv-opt-");
    const auto input = folder.path() / "in.spv";
    const auto output = folder.path() / "out.spv";
    writeWords(input, words);
    std::vector<std::string> argv{"spirv-opt", "--target-env=" + std::string(TargetEnv)};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {input.string(), "-o", output.string()});
    const test::ChildResult result = test::run_command(argv);
    if (!result.exited_with(0)) {
        ADD_FAILURE() << "spirv-opt failed: " << result.describe();
        return std::nullopt;
    }
    return readWords(output);
}

} // namespace spirv_tools
