#pragma once
// A test's reading of a JSON file the program wrote: a missing file or one that does not parse
// reads as a null or discarded value, which the test's own checks then report.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace test {

inline nlohmann::json read_json(const std::filesystem::path& file) {
    std::ifstream in(file);
    return in.good() ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

} // namespace test
