// Controller Pak images through the SI handler: blocks written and read over a
// real 32 KiB file in a configuration folder of the test's own, with the CRCs the
// PIF gives; a missing image created formatted; a file of the wrong size left
// alone; changed images put on disk by the flush and found again by a new process;
// images whose file cannot be written (reported, kept, written later and the success
// reported), linked images written through to their target, read-only images used,
// never replaced and written once made writable, and what cannot be read as a file
// refused without being opened. When failures are told: PakWriteFailures.
// Each scenario runs in a process of its own: the images load once per process.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "environment_value.h"
#include "file_stand_ins.h"
#include "platform/file_replace.h"
#include "qev/input/controller_pak_images.h"
#include "pallix/pak_data_crc.h"
#include "settings_test_support.h"
#include "si_test_support.h"

namespace input_si_pak_images_test {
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
        if (const char* inherited = test::environment_value(variable)) {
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

// The name this process writes an image under before it replaces the file.
std::string temporary_of(const std::string& path) { return platform::temporary_path_for(path).string(); }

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
    tally.check(!fs::exists(temporary_of(path)), "temporary file left behind");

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

// ---- a file that is no pak ---------------------------------------------------------

std::string formatted_image() {
    const qev::PakImage empty = qev::make_empty_pak_image();
    return std::string(empty.begin(), empty.end());
}

[[noreturn]] void unusable_file_is_preserved(const fs::path& root, const std::string& players_file) {
    enter_config_folder(root);
    Tally tally;
    test::EmulatedRam ram;
    const std::string path = pak_file(root, 0);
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
    tally.check(!fs::exists(temporary_of(path)), "a temporary image was written");
    tally.finish();
}

TEST(PakImagesThroughSi, WrongSizeFileIsReportedOnceAndNeverWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("si_pak_short");
    EXPECT_EXIT(unusable_file_is_preserved(root.path(), std::string(32767, '\x5A')), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] cannot read 32 KiB Controller Pak [^\n]*mempak_p0\\.pak; existing file "
                "preserved\n$");
}

// 32 KiB whose four identification blocks all fail their checksums is no pak: the game
// would write a new id over it.
TEST(PakImagesThroughSi, AFileThatHoldsNoPakIsReportedOnceAndNeverWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string random_bytes(qev::pak_image_size, '\0');
    uint32_t state = 0x12345678u;
    for (char& byte : random_bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    std::string only_last_copy_good(qev::pak_image_size, '\0');
    only_last_copy_good.replace(0xC0, 32, formatted_image().substr(0xC0, 32));
    const struct {
        const char* description;
        std::string file;
        bool used;
    } cases[] = {
        {"random bytes", random_bytes, false},
        {"all zero", std::string(qev::pak_image_size, '\0'), false},
        {"one good copy of the id", only_last_copy_good, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        SharedTempFolder root("si_pak_no_pak");
        if (c.used) {
            EXPECT_EXIT(
                {
                    enter_config_folder(root.path());
                    fs::create_directories(root.path() / "VantorTrelic");
                    write_file(pak_file(root.path(), 0), c.file);
                    uint8_t block[qev::pak_block_size];
                    std::exit(qev::read_pak_block(0, 6, block) ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "^$");
            continue;
        }
        EXPECT_EXIT(unusable_file_is_preserved(root.path(), c.file), ::testing::ExitedWithCode(0),
                    "^\\[VantorTrelic\\] Controller Pak [^\n]*mempak_p0\\.pak is no pak image \\(no copy of its "
                    "identification block has checksums that hold\\); existing file preserved, using no pak in this "
                    "port\n$");
    }
}

// ---- images whose file cannot be written ------------------------------------------

std::string block_of(uint8_t value) { return std::string(qev::pak_block_size, static_cast<char>(value)); }

bool write_block(uint32_t port, uint32_t block, uint8_t value) {
    const std::string bytes = block_of(value);
    return qev::write_pak_block(port, block, reinterpret_cast<const uint8_t*>(bytes.data()));
}

std::string read_block(uint32_t port, uint32_t block) {
    std::string bytes(qev::pak_block_size, '\0');
    if (!qev::read_pak_block(port, block, reinterpret_cast<uint8_t*>(bytes.data()))) {
        return "failed";
    }
    return bytes;
}

// A folder at the temporary file's name makes every write fail, for the superuser too.
[[noreturn]] void failed_writes_are_reported_kept_and_made_good(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    const std::string path = pak_file(root, 0);
    const fs::path blocker = temporary_of(path);
    fs::create_directories(blocker);

    // The new image cannot be created: reported, yet the pak works from memory.
    tally.check(read_block(0, 600) == block_of(0), "a new pak that could not be saved is not usable");
    tally.check(!fs::exists(path), "image file created");
    tally.check(write_block(0, 600, 0x11), "block write refused");
    qev::flush_controller_paks();
    qev::flush_controller_paks();
    tally.check(read_block(0, 600) == block_of(0x11), "the image in memory was lost");

    // The next flush after the way is clear writes it; a later failure is reported again.
    fs::remove(blocker);
    qev::flush_controller_paks();
    tally.check(read_file(path).substr(600 * 32, 32) == block_of(0x11), "not written once the write could succeed");
    fs::create_directories(blocker);
    tally.check(write_block(0, 601, 0x22), "block write refused");
    qev::flush_controller_paks();
    qev::flush_controller_paks();
    tally.check(read_file(path).substr(601 * 32, 32) == block_of(0), "file changed by a failed write");
    fs::remove(blocker);
    qev::flush_controller_paks();
    tally.check(read_file(path).substr(601 * 32, 32) == block_of(0x22), "second change not written");
    tally.finish();
}

// The retries of an unchanged image within the report interval add no line.
TEST(PakImageFiles, AFailedWriteIsReportedKeptInMemoryAndWrittenLater) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_write_fails");
    const std::string failed = "\\[VantorTrelic\\] cannot write Controller Pak [^\n]*mempak_p0\\.pak \\(Is a "
                               "directory\\); keeping it in memory and trying again\n";
    const std::string saved = "\\[VantorTrelic\\] saved Controller Pak [^\n]*mempak_p0\\.pak after ";
    EXPECT_EXIT(failed_writes_are_reported_kept_and_made_good(root.path()), ::testing::ExitedWithCode(0),
                "^" + failed + saved + "2 failed writes\n" + failed + saved + "1 failed write\n$");
}

// Runs in the death test's child: the file-size limit stands in for a full disk.
[[noreturn]] void full_disk_keeps_the_previous_image(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    const std::string path = pak_file(root, 1);
    tally.check(read_block(1, 0) == block_of(0), "new pak");
    const std::string created = read_file(path);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 4096;
    limit.rlim_max = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    tally.check(write_block(1, 700, 0x33), "block write refused");
    qev::flush_controller_paks();
    tally.check(read_file(path) == created, "a write cut short replaced the image");
    tally.check(!fs::exists(temporary_of(path)), "the cut-short temporary file was left behind");
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    qev::flush_controller_paks();
    tally.check(read_file(path).substr(700 * 32, 32) == block_of(0x33), "not written once there was room");
    tally.finish();
}

TEST(PakImageFiles, AWriteCutShortByAFullDiskKeepsThePreviousImage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_full_disk");
    EXPECT_EXIT(full_disk_keeps_the_previous_image(root.path()), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] cannot write Controller Pak [^\n]*mempak_p1\\.pak \\(File too large\\); "
                "keeping it in memory and trying again\n"
                "\\[VantorTrelic\\] saved Controller Pak [^\n]*mempak_p1\\.pak after 1 failed write\n$");
}

// Runs in the death test's child: after the image was loaded, the player puts a FIFO
// at its name (port 0) and links the name to a FIFO (port 1). A flush must neither
// wait on either nor put a file in the FIFO's place.
[[noreturn]] void what_replaced_a_loaded_image_is_left_alone(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    for (uint32_t port = 0; port < 2; ++port) {
        tally.check(read_block(port, 0) == block_of(0), "port %u: new pak", port);
        fs::remove(pak_file(root, static_cast<int>(port)));
    }
    ::mkfifo(pak_file(root, 0).c_str(), 0644);
    ::mkfifo((elsewhere / "fifo").c_str(), 0644);
    fs::create_symlink(elsewhere / "fifo", pak_file(root, 1));
    for (uint32_t port = 0; port < 2; ++port) {
        tally.check(write_block(port, 9, 0x21), "port %u: block write refused", port);
    }
    qev::flush_controller_paks();
    tally.check(fs::is_fifo(fs::symlink_status(pak_file(root, 0))), "port 0: the FIFO was replaced");
    tally.check(fs::is_symlink(pak_file(root, 1)) && fs::is_fifo(fs::symlink_status(elsewhere / "fifo")),
                "port 1: the linked FIFO was replaced");
    tally.check(read_block(0, 9) == block_of(0x21), "port 0: the change is not kept in memory");
    tally.finish();
}

TEST(PakImageFiles, WhatReplacedALoadedImageIsNeitherWaitedOnNorReplaced) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_replaced");
    const std::string refused = "\\[VantorTrelic\\] cannot write Controller Pak [^\n]*mempak_p%\\.pak \\(not a "
                                "regular file\\); keeping it in memory and trying again\n";
    auto for_port = [&](char port) {
        std::string line = refused;
        line.replace(line.find('%'), 1, 1, port);
        return line;
    };
    EXPECT_EXIT(what_replaced_a_loaded_image_is_left_alone(root.path()), ::testing::ExitedWithCode(0),
                "^" + for_port('0') + for_port('1') + "$");
}

// Ports 0 and 1 link to images kept elsewhere (absolute and relative links), port 2
// to one that does not exist yet.
[[noreturn]] void links_are_written_through(const fs::path& root) {
    enter_config_folder(root);
    si_test::connect_ports({true, true, true, false}, PakType::ControllerPak);
    Tally tally;
    const fs::path elsewhere = root / "elsewhere";
    for (uint32_t port = 0; port < 3; ++port) {
        tally.check(read_block(port, 100) == (port < 2 ? block_of(0x40 + port) : block_of(0)), "port %u read", port);
        tally.check(write_block(port, 100, 0x50 + port), "port %u write", port);
    }
    qev::flush_controller_paks();
    for (uint32_t port = 0; port < 3; ++port) {
        const fs::path target = elsewhere / ("saved" + std::to_string(port) + ".pak");
        tally.check(fs::is_symlink(pak_file(root, port)), "port %u: the link was replaced", port);
        const std::string saved = read_file(target);
        tally.check(saved.size() == qev::pak_image_size && saved.substr(100 * 32, 32) == block_of(0x50 + port),
                    "port %u: the target does not hold the change", port);
        tally.check(!fs::exists(temporary_of(pak_file(root, port))) && !fs::exists(temporary_of(target.string())),
                    "port %u: temporary file left", port);
    }
    tally.check((fs::status(elsewhere / "saved0.pak").permissions() & fs::perms::all) ==
                    (fs::perms::owner_read | fs::perms::owner_write),
                "the image's permissions changed");
    tally.finish();
}

TEST(PakImageFiles, ALinkedImageIsWrittenThroughToItsTarget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_links");
    const fs::path settings = root.path() / "VantorTrelic";
    const fs::path elsewhere = root.path() / "elsewhere";
    if (!fs::exists(elsewhere)) { // the parent prepares; a child finds it done
        fs::create_directories(settings);
        fs::create_directories(elsewhere);
        for (int port = 0; port < 2; ++port) {
            std::string image = formatted_image();
            image.replace(100 * 32, 32, block_of(static_cast<uint8_t>(0x40 + port)));
            write_file(elsewhere / ("saved" + std::to_string(port) + ".pak"), image);
        }
        fs::permissions(elsewhere / "saved0.pak", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink(elsewhere / "saved0.pak", pak_file(root.path(), 0));
        fs::create_symlink("../elsewhere/saved1.pak", pak_file(root.path(), 1));
        fs::create_symlink(elsewhere / "saved2.pak", pak_file(root.path(), 2));
    }
    EXPECT_EXIT(links_are_written_through(root.path()), ::testing::ExitedWithCode(0), "^$");
}

// Mode 0444: read-only by its bits, which the superuser's writes ignore but the pak code does not.
constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

[[noreturn]] void read_only_image_is_kept_until_it_can_be_written(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    const std::string path = pak_file(root, 0);
    const std::string players_file = read_file(path);
    tally.check(read_block(0, 3) == block_of(0x77), "the read-only image was not loaded");
    tally.check(write_block(0, 3, 0x78), "block write refused");
    tally.check(read_block(0, 3) == block_of(0x78), "the change is not kept in memory");
    qev::flush_controller_paks();
    qev::flush_controller_paks();
    tally.check(read_file(path) == players_file, "the read-only image was written");
    tally.check((fs::status(path).permissions() & fs::perms::all) == read_only,
                "the read-only image's permissions changed");
    tally.check(!fs::exists(temporary_of(path)), "a temporary image was written");

    // The player makes the file writable: the next flush saves what the game wrote meanwhile.
    tally.check(write_block(0, 4, 0x79), "block write refused");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    qev::flush_controller_paks();
    const std::string saved = read_file(path);
    tally.check(saved.substr(3 * 32, 64) == block_of(0x78) + block_of(0x79), "the kept changes were not saved");
    tally.check((fs::status(path).permissions() & fs::perms::all) == (read_only | fs::perms::owner_write),
                "the saved image's permissions are not the file's");
    tally.finish();
}

TEST(PakImageFiles, AReadOnlyImageIsUsedNeverReplacedAndSavedOnceWritable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_read_only");
    const std::string path = pak_file(root.path(), 0);
    if (!fs::exists(path)) {
        fs::create_directories(root.path() / "VantorTrelic");
        std::string image = formatted_image();
        image.replace(3 * 32, 32, block_of(0x77));
        write_file(path, image);
        fs::permissions(path, read_only);
    }
    const std::string pak = "Controller Pak [^\n]*mempak_p0\\.pak";
    EXPECT_EXIT(read_only_image_is_kept_until_it_can_be_written(root.path()), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] " + pak + " is read-only; its changes stay in memory until it can be written\n"
                "\\[VantorTrelic\\] cannot write " + pak + " \\(the file is read-only\\); keeping it in memory and "
                "trying again\n"
                "\\[VantorTrelic\\] saved " + pak + " after 1 failed write\n$");
}

// An image still unsaved at shut-down is told of, whatever was told before.
[[noreturn]] void unsaved_image_is_told_at_exit(const fs::path& root) {
    enter_config_folder(root);
    Tally tally;
    tally.check(write_block(0, 5, 0x21), "block write refused");
    qev::flush_controller_paks();
    qev::flush_controller_paks_at_exit();
    tally.finish();
}

TEST(PakImageFiles, AnImageUnsavedAtShutDownIsToldOfAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_unsaved_at_exit");
    const std::string path = pak_file(root.path(), 0);
    if (!fs::exists(path)) {
        fs::create_directories(root.path() / "VantorTrelic");
        write_file(path, formatted_image());
        fs::permissions(path, read_only);
    }
    const std::string pak = "Controller Pak [^\n]*mempak_p0\\.pak";
    EXPECT_EXIT(unsaved_image_is_told_at_exit(root.path()), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] " + pak + " is read-only; [^\n]*\n"
                "\\[VantorTrelic\\] cannot write " + pak + " \\(the file is read-only\\); [^\n]*\n"
                "\\[VantorTrelic\\] " + pak + " could not be saved at exit \\(the file is read-only\\); its "
                "unsaved changes are lost\n$");
}

// One stand-in per port; none may block, be read whole or be touched.
[[noreturn]] void stand_ins_are_refused(const fs::path& root) {
    enter_config_folder(root);
    si_test::connect_ports({true, true, true, true}, PakType::ControllerPak);
    Tally tally;
    for (uint32_t port = 0; port < 4; ++port) {
        const std::string before = test::fingerprint(pak_file(root, port));
        tally.check(read_block(port, 0) == "failed", "port %u: %s was used", port, test::file_stand_ins[port].description);
        tally.check(!write_block(port, 0, 1), "port %u: write accepted", port);
        qev::flush_controller_paks();
        tally.check(test::fingerprint(pak_file(root, port)) == before, "port %u: changed", port);
    }
    tally.finish();
}

TEST(PakImageFiles, WhatCannotBeReadAsAFileIsReportedAndLeftAlone) {
    static_assert(std::size(test::file_stand_ins) == 4, "one stand-in per port");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedTempFolder root("pak_stand_ins");
    if (!fs::exists(root.path() / "VantorTrelic")) {
        fs::create_directories(root.path() / "VantorTrelic");
        for (int port = 0; port < 4; ++port) {
            test::file_stand_ins[port].make(pak_file(root.path(), port));
        }
    }
    std::string lines;
    for (int port = 0; port < 4; ++port) {
        lines += "\\[VantorTrelic\\] cannot read 32 KiB Controller Pak [^\n]*mempak_p" + std::to_string(port) +
                 "\\.pak; existing file preserved\n";
    }
    EXPECT_EXIT(stand_ins_are_refused(root.path()), ::testing::ExitedWithCode(0), "^" + lines + "$");
}

} // namespace
} // namespace input_si_pak_images_test
