// Controller Pak images through the SI handler: blocks written and read over a
// real 32 KiB file in a configuration folder of the test's own, with the CRCs the
// PIF gives; a missing image created formatted; a file of the wrong size left
// alone; changed images put on disk by the flush and found again by a new process.
// Each scenario runs in a process of its own: the images load once per process.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "input/controller_pak_images.h"
#include "pallix/pak_data_crc.h"
#include "settings_test_support.h"
#include "si_test_support.h"

namespace {

namespace fs = std::filesystem;
using qev::input_config::PakType;
using settings_test::read_file;
using settings_test::TempFolder;
using settings_test::write_file;
using si_test::bytes_of;
using si_test::Tally;

// Death-test children run the test body again from its start: they take the
// parent's folder from the environment instead of making one of their own.
class SharedTempFolder {
public:
    explicit SharedTempFolder(const std::string& prefix) {
        if (const char* inherited = std::getenv(variable)) {
            path_ = inherited;
            return;
        }
        folder_.emplace(prefix);
        path_ = folder_->path();
        ::setenv(variable, path_.c_str(), 1);
    }
    ~SharedTempFolder() {
        if (folder_) {
            ::unsetenv(variable);
        }
    }
    const fs::path& path() const { return path_; }

private:
    static constexpr const char* variable = "SI_PAK_TEST_FOLDER";
    std::optional<TempFolder> folder_;
    fs::path path_;
};

std::string pak_file(const fs::path& root, int port) {
    return (root / "VantorTrelic" / ("mempak_p" + std::to_string(port) + ".pak")).string();
}

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void enter_config_folder(const fs::path& root) {
    ::setenv("LOCALAPPDATA", root.c_str(), 1);
    si_test::connect_ports({true, true, false, false}, PakType::ControllerPak);
}

TEST(PakDataCrc, KnownVectors) {
    const std::vector<std::pair<std::vector<uint8_t>, uint8_t>> cases = {
        {bytes_of(0x00), 0x00}, {bytes_of(0x01), 0xEB}, {bytes_of(0x80), 0xB8}, {bytes_of(0xFE), 0xE1}};
    for (const auto& [data, crc] : cases) {
        EXPECT_EQ(pallix::pak_data_crc(data.data()), crc) << "data byte " << int(data[0]);
    }
    std::vector<uint8_t> counting(32);
    for (int i = 0; i < 32; ++i) {
        counting[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(pallix::pak_data_crc(counting.data()), 0x33);
}

TEST(PakImage, EmptyImageIsAFormattedPak) {
    const qev::PakImage image = qev::make_empty_pak_image();
    const std::vector<uint8_t> id_tail = {0x01, 0x01, 0x00, 0x01, 0x01, 0xFE, 0xF1};
    std::vector<uint8_t> expected(qev::pak_image_size, 0);
    for (size_t base : {0x20, 0x60, 0x80, 0xC0}) {
        std::copy(id_tail.begin(), id_tail.end(), expected.begin() + base + 25);
    }
    for (size_t base : {0x100, 0x200}) {
        expected[base + 1] = 0x71;
        for (size_t entry = 5; entry < 128; ++entry) {
            expected[base + 2 * entry + 1] = 0x03;
        }
    }
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.end()), expected);
}

TEST(PakImage, OutOfRangeRequestsFailWithoutLoading) {
    uint8_t buffer[32] = {};
    EXPECT_FALSE(qev::read_pak_block(0, 1024, buffer));
    EXPECT_FALSE(qev::read_pak_block(4, 0, buffer));
    EXPECT_FALSE(qev::read_pak_block(0, 0, nullptr));
    EXPECT_FALSE(qev::write_pak_block(0, 1024, buffer));
    EXPECT_FALSE(qev::write_pak_block(4, 0, buffer));
    EXPECT_FALSE(qev::write_pak_block(0, 0, nullptr));
}

// ---- a new pak: created, written, flushed ------------------------------------------

[[noreturn]] void write_and_flush_new_pak(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    test::EmulatedRam ram;
    const std::string path = pak_file(root, 0);

    // The first read of block 0 creates the image file, formatted.
    uint32_t lead = si_test::padded_pak_command(ram, 0, false, 0x0000, bytes_of(0xAA));
    si_test::transfer(ram);
    const qev::PakImage empty = qev::make_empty_pak_image();
    tally.check(read_file(path) == std::string(empty.begin(), empty.end()), "new image file is not the empty pak");
    tally.check(ram.read_bytes(lead + 6, 32) == bytes_of(0), "block 0 of a new pak is not zero");
    tally.check(ram.read_u8(lead + 38) == 0x00, "block 0 CRC %02X", ram.read_u8(lead + 38));
    tally.check(ram.read_u8(lead + 2) == 0x21, "rx byte changed on success");

    // Block 1 (address 0x0020, the low five check bits ignored) is the identification block.
    lead = si_test::padded_pak_command(ram, 0, false, 0x0020 | 0x15);
    si_test::transfer(ram);
    std::vector<uint8_t> id_block(25, 0);
    id_block.insert(id_block.end(), {0x01, 0x01, 0x00, 0x01, 0x01, 0xFE, 0xF1});
    tally.check(ram.read_bytes(lead + 6, 32) == id_block, "block 1 is not the identification block");
    tally.check(ram.read_u8(lead + 38) == 0x4D, "block 1 CRC %02X", ram.read_u8(lead + 38));

    // A direct write of 32 x 0x01 to block 5: CRC 0xEB, the file unchanged until the flush.
    lead = si_test::direct_pak_command(ram, 0, true, 0x00A0, bytes_of(0x01));
    si_test::transfer(ram);
    tally.check(ram.read_u8(lead + 38) == 0xEB, "write CRC %02X", ram.read_u8(lead + 38));
    tally.check(read_file(path) == std::string(empty.begin(), empty.end()), "written before the flush");
    qev::flush_controller_paks();
    std::string on_disk = read_file(path);
    tally.check(on_disk.size() == qev::pak_image_size, "flushed file size %zu", on_disk.size());
    tally.check(on_disk.substr(0xA0, 32) == as_text(bytes_of(0x01)), "block 5 not on disk after the flush");
    tally.check(!fs::exists(path + ".tmp"), "temporary file left behind");

    // A padded write on channel 1 goes to port 1's own image.
    lead = si_test::padded_pak_command(ram, 1, true, 0x7FE0, bytes_of(0x80));
    si_test::transfer(ram);
    tally.check(ram.read_u8(lead + 38) == 0xB8, "port 1 write CRC %02X", ram.read_u8(lead + 38));

    // Writing the same bytes again does not make port 0's image dirty: a flush leaves
    // a removed file removed, while port 1's change is written.
    lead = si_test::direct_pak_command(ram, 0, true, 0x00A0, bytes_of(0x01));
    si_test::transfer(ram);
    fs::remove(path);
    qev::flush_controller_paks();
    tally.check(!fs::exists(path), "unchanged block rewrote the image");
    on_disk = read_file(pak_file(root, 1));
    tally.check(on_disk.size() == qev::pak_image_size && on_disk.substr(0x7FE0) == as_text(bytes_of(0x80)),
                "port 1 image not flushed");

    // Read back in this process through the image in memory.
    lead = si_test::padded_pak_command(ram, 1, false, 0x7FE0);
    si_test::transfer(ram);
    tally.check(ram.read_bytes(lead + 6, 32) == bytes_of(0x80), "port 1 read-back");
    tally.check(ram.read_u8(lead + 38) == 0xB8, "port 1 read CRC %02X", ram.read_u8(lead + 38));
    tally.finish();
}

// A later run: the image written by the earlier one is read from disk.
[[noreturn]] void read_back_in_new_process(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    test::EmulatedRam ram;
    const uint32_t lead = si_test::padded_pak_command(ram, 1, false, 0x7FE0 | 0x03);
    si_test::transfer(ram);
    tally.check(ram.read_bytes(lead + 6, 32) == bytes_of(0x80), "data lost between runs");
    tally.check(ram.read_u8(lead + 38) == 0xB8, "read CRC %02X", ram.read_u8(lead + 38));
    tally.finish();
}

TEST(PakImagesThroughSi, NewPakIsCreatedWrittenAndFlushed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("si_pak_new");
    EXPECT_EXIT(write_and_flush_new_pak(root.path()), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(read_back_in_new_process(root.path()), ::testing::ExitedWithCode(0), "");
}

// ---- a file of the wrong size ----------------------------------------------------

[[noreturn]] void wrong_size_file_is_preserved(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    test::EmulatedRam ram;
    const std::string path = pak_file(root, 0);
    const std::string players_file(32767, '\x5A');
    fs::create_directories(root / "VantorTrelic");
    write_file(path, players_file);

    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t lead = si_test::padded_pak_command(ram, 0, attempt == 0, 0x0040, bytes_of(0x11));
        ram.write_u8(lead + 38, 0x77);
        si_test::transfer(ram);
        const uint8_t rx = attempt == 0 ? 0x01 : 0x21;
        tally.check(ram.read_u8(lead + 2) == ((rx & 0x3F) | 0x80), "rx byte %02X", ram.read_u8(lead + 2));
        tally.check(ram.read_bytes(lead + 6, 32) == bytes_of(0x11), "data field written on failure");
        tally.check(ram.read_u8(lead + 38) == 0x77, "CRC written on failure");
    }
    qev::flush_controller_paks();
    tally.check(read_file(path) == players_file, "the player's file was changed");
    tally.check(!fs::exists(path + ".tmp"), "a temporary image was written");
    tally.finish();
}

TEST(PakImagesThroughSi, WrongSizeFileIsReportedOnceAndNeverWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("si_pak_short");
    EXPECT_EXIT(wrong_size_file_is_preserved(root.path()), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] cannot read 32 KiB Controller Pak [^\n]*mempak_p0\\.pak; existing file "
                "preserved\n$");
}

} // namespace
