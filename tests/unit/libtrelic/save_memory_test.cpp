// Save memory: sizes and kinds per save type, the save file's path, buffer access with
// clipping, and loading a save file (with its ".bak" fallback). Tests that need the
// buffer run in a child process: the buffer and the writer exist once per process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulated_ram.h"
#include "save_test_support.h"
#include "trelic/exit_flag.h"
#include "trelic/save_memory.h"

namespace save_memory_test {
namespace {

using save_test::ChildChecks;
using save_test::TempFolder;
using save_test::read_file;
using save_test::with_suffix;
using save_test::write_file;
namespace fs = std::filesystem;

TEST(SaveMemoryTest, SizesAndAllowedKindsFollowTheSaveType) {
    const trelic::SaveType previous = trelic::get_save_type();
    struct Case {
        int32_t type;
        size_t size;
        bool eeprom;
        bool sram;
        bool flashram;
    };
    const Case cases[] = {
        {0, 0, false, false, false},        {1, 512, true, false, false},
        {2, 2048, true, false, false},      {3, 32768, false, true, false},
        {4, 0x20000, false, false, true},   {5, 0x20000, true, true, true},
        {6, 0, false, false, false},        {-1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("save type " + std::to_string(c.type));
        const auto type = static_cast<trelic::SaveType>(c.type);
        trelic::set_save_type(type);
        EXPECT_EQ(trelic::get_save_type(), type);
        EXPECT_EQ(trelic::save_size(type), c.size);
        EXPECT_EQ(trelic::eeprom_allowed(), c.eeprom);
        EXPECT_EQ(trelic::sram_allowed(), c.sram);
        EXPECT_EQ(trelic::flashram_allowed(), c.flashram);
    }
    trelic::set_save_type(previous);
}

TEST(SaveMemoryTest, SaveFileLiesInTheSavesFolderOfTheApplicationFolder) {
    const fs::path previous = trelic::get_config_path();
    const fs::path folder = "/tmp/vantor-app-folder";
    trelic::register_config_path(folder);

    trelic::set_save_file_path("", "qev.n64.us");
    EXPECT_EQ(trelic::get_save_file_path(), folder / "saves" / "qev.n64.us.bin");

    trelic::set_save_file_path("profile 2", "qev.n64.us");
    EXPECT_EQ(trelic::get_save_file_path(), folder / "saves" / "profile 2" / "qev.n64.us.bin");

    // Names are UTF-8 and keep their bytes.
    trelic::set_save_file_path("\xC3\xA9t\xC3\xA9", "partie \xE2\x98\x85");
    EXPECT_EQ(trelic::get_save_file_path().string(),
              (folder / "saves").string() + "/\xC3\xA9t\xC3\xA9/partie \xE2\x98\x85.bin");
    trelic::register_config_path(previous);
}

std::vector<uint8_t> buffer_contents(const test::EmulatedRam& ram, uint32_t size) {
    trelic::save_read_to_rdram(ram.rdram(), 0x80400000u, 0, size);
    return ram.read_bytes(0x80400000u, size);
}

[[noreturn]] void check_clipped_buffer_access() {
    ChildChecks checks;
    TempFolder folder;
    test::EmulatedRam ram;
    save_test::start_saving_in(folder.path(), trelic::SaveType::eeprom_512, "clip");
    std::vector<uint8_t> expected(512, 0);
    CHILD_CHECK(checks, buffer_contents(ram, 512) == expected);

    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    trelic::save_write(bytes, 3, 6);
    std::copy(bytes, bytes + 6, expected.begin() + 3);
    trelic::save_write(bytes, 509, 6); // three fit
    std::copy(bytes, bytes + 3, expected.begin() + 509);
    trelic::save_write(bytes, 600, 6); // none fit
    trelic::save_fill(100, 20, 0x5A);
    std::fill_n(expected.begin() + 100, 20, 0x5A);
    trelic::save_fill(500, 0xFFFFFFFFu, 0x77);
    std::fill_n(expected.begin() + 500, 12, 0x77);
    ram.write_bytes(0x80200001u, {0x11, 0x22, 0x33, 0x44, 0x55});
    trelic::save_write_from_rdram(ram.rdram(), 0x80200001u, 200, 5);
    std::copy_n(std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}.begin(), 5, expected.begin() + 200);
    trelic::save_write_from_rdram(ram.rdram(), 0x80200001u, 510, 5); // two fit
    expected[510] = 0x11;
    expected[511] = 0x22;
    CHILD_CHECK(checks, buffer_contents(ram, 512) == expected);

    // Reads past the end give zeros, and never more bytes than asked for.
    ram.fill(0x80300000u, 12, 0xEE);
    trelic::save_read_to_rdram(ram.rdram(), 0x80300001u, 508, 10);
    const std::vector<uint8_t> tail = ram.read_bytes(0x80300000u, 12);
    const std::vector<uint8_t> expected_tail = {0xEE, expected[508], expected[509], expected[510],
                                                expected[511], 0, 0, 0, 0, 0, 0, 0xEE};
    CHILD_CHECK(checks, tail == expected_tail);

    trelic::request_exit();
    trelic::join_save_thread();
    // The changes reached the file before the writer ended.
    CHILD_CHECK(checks, read_file(folder.path() / "saves" / "clip.bin") == expected);
    checks.finish(folder);
}

TEST(SaveMemoryTest, BufferAccessIsClippedToTheSaveMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_clipped_buffer_access(), ::testing::ExitedWithCode(0), "");
}

// Each case puts a main file and a ".bak" (either may be missing or short) under its own
// name; switching to it must load what a player would expect back.
[[noreturn]] void check_loading_cases() {
    ChildChecks checks;
    TempFolder folder;
    test::EmulatedRam ram;
    const fs::path saves = folder.path() / "saves";
    save_test::start_saving_in(folder.path(), trelic::SaveType::eeprom_512, "first");
    // Nothing on disk: zeros, and reading creates no file (it appears at the first write).
    CHILD_CHECK(checks, buffer_contents(ram, 512) == std::vector<uint8_t>(512, 0));
    CHILD_CHECK(checks, fs::is_directory(saves));
    CHILD_CHECK(checks, !fs::exists(saves / "first.bin"));

    const std::vector<uint8_t> main_whole(512, 0x11);
    const std::vector<uint8_t> bak_whole(512, 0x22);
    const std::vector<uint8_t> main_short(100, 0x33);
    const std::vector<uint8_t> bak_short(50, 0x44);
    auto padded = [](std::vector<uint8_t> bytes) {
        bytes.resize(512, 0);
        return bytes;
    };
    struct Case {
        const char* name;
        const std::vector<uint8_t>* main;
        const std::vector<uint8_t>* bak;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"main_whole", &main_whole, &bak_whole, main_whole},
        {"main_missing", nullptr, &bak_whole, bak_whole},
        {"main_short_bak_whole", &main_short, &bak_whole, bak_whole},
        {"main_short_no_bak", &main_short, nullptr, padded(main_short)},
        {"main_short_bak_short", &main_short, &bak_short, padded(main_short)},
        {"main_missing_bak_short", nullptr, &bak_short, padded(bak_short)},
        {"neither", nullptr, nullptr, std::vector<uint8_t>(512, 0)},
    };
    for (const Case& c : cases) {
        const fs::path file = saves / "cases" / (std::string(c.name) + ".bin");
        fs::create_directories(file.parent_path());
        if (c.main != nullptr) {
            write_file(file, *c.main);
        }
        if (c.bak != nullptr) {
            write_file(with_suffix(file, ".bak"), *c.bak);
        }
        // Bytes a file does not provide must not keep what the previous save held.
        trelic::save_fill(0, 512, 0xEE);

        trelic::change_save_file("cases", c.name);

        CHILD_CHECK(checks, trelic::get_save_file_path() == file);
        if (buffer_contents(ram, 512) != c.expected) {
            std::fprintf(stderr, "case %s loaded the wrong bytes\n", c.name);
            CHILD_CHECK(checks, false);
        }
    }

    trelic::request_exit();
    trelic::join_save_thread();
    checks.finish(folder);
}

TEST(SaveMemoryTest, LoadingPrefersAWholeFileAndFallsBackToTheBak) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_loading_cases(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace save_memory_test
