#pragma once
// Helpers for the registry and ROM tests: a fresh application folder per test,
// unique game ids (the registry is process-wide and keeps first registrations),
// synthetic ROM images in the three byte orders, and xxhsum as the hash oracle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "trelic/game_registry.h"

namespace test {

namespace fs = std::filesystem;

/// A game id no other test in this process uses.
inline std::string unique_game_id(const std::string& stem) {
    static std::atomic<int> counter{0};
    return "test." + stem + "." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

/// A new empty folder, registered as the application folder for the test's lifetime.
class AppFolder {
public:
    AppFolder() {
        std::string pattern = (fs::temp_directory_path() / "trelic_app_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed for " << pattern;
        }
        path_ = pattern;
        trelic::register_config_path(path_);
    }
    ~AppFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path stored_rom(const std::string& game_id) const { return path_ / (game_id + ".z64"); }

private:
    fs::path path_;
};

inline void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* test_internal_name = "Vantor Rally Grand T";

/// A big-endian image of `size` bytes: the N64 first word, `name` at 0x20, then
/// filler that differs per `seed` (so two releases hash differently).
inline std::vector<uint8_t> make_big_endian_image(size_t size, const std::string& name = test_internal_name,
                                                  uint32_t seed = 1) {
    std::vector<uint8_t> image(size);
    uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : image) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    const uint8_t first_word[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy_n(first_word, std::min<size_t>(4, size), image.begin());
    for (size_t i = 0; i < name.size() && 0x20 + i < size; ++i) {
        image[0x20 + i] = static_cast<uint8_t>(name[i]);
    }
    return image;
}

enum class FileOrder { big_endian, byte_swapped, little_endian };

/// Byte i of the big-endian image sits at i ^ 1 (halfword swap) or i ^ 3 (word reversal) in the other orders.
inline size_t order_index_flip(FileOrder order) {
    switch (order) {
    case FileOrder::byte_swapped: return 1;
    case FileOrder::little_endian: return 3;
    default: return 0;
    }
}

/// `image` (a multiple of 4 bytes) laid out in `order`.
inline std::vector<uint8_t> in_file_order(const std::vector<uint8_t>& image, FileOrder order) {
    std::vector<uint8_t> out(image.size());
    const size_t flip = order_index_flip(order);
    for (size_t i = 0; i < image.size(); ++i) {
        out[i ^ flip] = image[i];
    }
    return out;
}

/// What the import should store for file bytes in `order`: zero-padded to 4, then big-endian.
inline std::vector<uint8_t> expected_normalised(std::vector<uint8_t> file_bytes, FileOrder order) {
    file_bytes.resize((file_bytes.size() + 3) / 4 * 4, 0);
    std::vector<uint8_t> out(file_bytes.size());
    const size_t flip = order_index_flip(order);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = file_bytes[i ^ flip];
    }
    return out;
}

/// XXH3-64 of a file as the xxhsum tool computes it (no shell; -q: no progress line).
inline uint64_t xxhsum_h3(const fs::path& file) {
    const ChildResult result = run_command({"xxhsum", "-q", "-H3", file.string()});
    if (!result.failure.empty()) {
        ADD_FAILURE() << "could not start xxhsum: " << result.failure;
        return 0;
    }
    EXPECT_TRUE(result.exited_with(0)) << "xxhsum " << result.describe();
    const std::string& output = result.out;

    // "XXH3 (path) = <hex>" (BSD form) or "XXH3_<hex>  path" (GNU form of newer releases).
    std::string hex;
    if (const size_t equals = output.find(" = "); equals != std::string::npos) {
        hex = output.substr(equals + 3, 16);
    } else {
        std::istringstream(output) >> hex;
        if (hex.rfind("XXH3_", 0) == 0) {
            hex = hex.substr(5);
        }
    }
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        ADD_FAILURE() << "unexpected xxhsum output: " << output;
        return 0;
    }
    return std::stoull(hex, nullptr, 16);
}

/// XXH3-64 of `bytes` by way of a file handed to xxhsum.
inline uint64_t xxhsum_h3_of(const std::vector<uint8_t>& bytes, const AppFolder& scratch) {
    const fs::path file = scratch.path() / "oracle_input.bin";
    write_file(file, bytes);
    const uint64_t hash = xxhsum_h3(file);
    fs::remove(file);
    return hash;
}

/// Registers a fresh game that expects `rom_hash` and returns its entry.
inline trelic::GameEntry register_test_game(const std::string& stem, uint64_t rom_hash,
                                            const std::string& internal_name = test_internal_name) {
    trelic::GameEntry entry;
    entry.rom_hash = rom_hash;
    entry.internal_name = internal_name;
    entry.display_name = "Test game " + stem;
    entry.game_id = unique_game_id(stem);
    trelic::register_game(entry);
    return entry;
}

} // namespace test
