#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>

#include "file_stand_ins.h"
#include "platform/file_replace.h"
#include "rom_import_support.h"

namespace rom_import_test {
using namespace test;

namespace {

const std::vector<uint8_t> n64_first_word = {0x80, 0x37, 0x12, 0x40};

std::vector<uint8_t> first_bytes(const std::vector<uint8_t>& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

} // namespace

// Every byte order and every size modulo 4: the stored copy is the zero-padded
// big-endian image, and its hash is the one xxhsum gives for that image.
TEST(RomImport, EveryByteOrderAndOddSizeStoresPaddedBigEndianImage) {
    AppFolder folder;
    const FileOrder orders[] = {FileOrder::big_endian, FileOrder::byte_swapped, FileOrder::little_endian};
    for (FileOrder order : orders) {
        for (size_t size : {0x1000, 0x1001, 0x1002, 0x1003}) {
            SCOPED_TRACE(testing::Message() << "order " << static_cast<int>(order) << ", size " << size);
            const std::vector<uint8_t> canonical = make_big_endian_image((size + 3) / 4 * 4, test_internal_name,
                                                                         static_cast<uint32_t>(size));
            std::vector<uint8_t> file_bytes = in_file_order(canonical, order);
            file_bytes.resize(size);
            const std::vector<uint8_t> expected = expected_normalised(file_bytes, order);
            const trelic::GameEntry game = register_test_game("order", xxhsum_h3_of(expected, folder));

            const fs::path rom_file = folder.path() / "picked.rom";
            write_file(rom_file, file_bytes);
            ASSERT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::ok);

            const std::vector<uint8_t> stored = read_file(folder.stored_rom(game.game_id));
            EXPECT_EQ(stored.size(), (size + 3) / 4 * 4);
            EXPECT_EQ(first_bytes(stored, 4), n64_first_word);
            EXPECT_TRUE(stored == expected);
            EXPECT_EQ(xxhsum_h3(folder.stored_rom(game.game_id)), game.rom_hash);
            // Recording valid copies is left to the stored-ROM check.
            EXPECT_FALSE(trelic::is_rom_valid(game.game_id));
        }
    }
}

// A successful import replaces whatever file stood there, including a longer one.
TEST(RomImport, SuccessfulImportReplacesExistingCopy) {
    AppFolder folder;
    const std::vector<uint8_t> image = make_big_endian_image(0x800);
    const trelic::GameEntry game = register_test_game("replace", xxhsum_h3_of(image, folder));
    write_file(folder.stored_rom(game.game_id), std::vector<uint8_t>(0x2000, 0xEE));

    const fs::path rom_file = folder.path() / "picked.rom";
    write_file(rom_file, image);
    ASSERT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::ok);
    EXPECT_TRUE(read_file(folder.stored_rom(game.game_id)) == image);
}

namespace {

enum class Input { file, missing, directory };

struct FailedImportCase {
    const char* description;
    Input input;
    std::vector<uint8_t> bytes;
    std::string internal_name;
    trelic::RomImportResult expected;
};

std::vector<FailedImportCase> failed_import_cases() {
    const std::string name = test_internal_name;
    const std::vector<uint8_t> other_release = make_big_endian_image(0x1000, name, 99);
    const std::string zero_padded_name = std::string("QEV1") + std::string(16, '\0');
    const std::vector<uint8_t> zero_padded_release = make_big_endian_image(0x1000, zero_padded_name, 98);
    std::vector<uint8_t> wrong_first_word = make_big_endian_image(0x1000);
    wrong_first_word[3] = 0x41;
    std::vector<uint8_t> stray_first_byte = make_big_endian_image(0x1000);
    stray_first_byte[1] = 0x00;
    return {
        {"empty file", Input::file, {}, name, trelic::empty_file},
        {"missing file", Input::missing, {}, name, trelic::unreadable},
        {"a folder", Input::directory, {}, name, trelic::not_a_file},
        {"3 bytes of the first word", Input::file, {0x80, 0x37, 0x12}, name, trelic::not_a_rom},
        {"3 bytes, little-endian start", Input::file, {0x40, 0x12, 0x37}, name, trelic::not_a_rom},
        {"first word 80 37 12 41", Input::file, wrong_first_word, name, trelic::not_a_rom},
        {"first byte 0x80, then others", Input::file, stray_first_byte, name, trelic::not_a_rom},
        {"first word only", Input::file, n64_first_word, name, trelic::wrong_game},
        {"first word only, game without a name", Input::file, n64_first_word, "", trelic::wrong_version},
        {"file ends at the name", Input::file, first_bytes(other_release, 0x20), name, trelic::wrong_game},
        {"file ends inside the name", Input::file, first_bytes(other_release, 0x2C), name, trelic::wrong_game},
        // Header names may be padded with zero bytes; a file that stops before the padding
        // does not carry the name, whatever lies in memory past its end.
        {"file ends before the name's zero padding", Input::file, first_bytes(zero_padded_release, 0x24),
         zero_padded_name, trelic::wrong_game},
        {"file ends right after the name", Input::file, first_bytes(other_release, 0x34), name, trelic::wrong_version},
        {"other release", Input::file, other_release, name, trelic::wrong_version},
        {"other release, byte-swapped", Input::file, in_file_order(other_release, FileOrder::byte_swapped), name,
         trelic::wrong_version},
        {"other release, little-endian", Input::file, in_file_order(other_release, FileOrder::little_endian), name,
         trelic::wrong_version},
        {"other game", Input::file, make_big_endian_image(0x1000, "Another Racing Game!"), name, trelic::wrong_game},
        {"other game, game without a name", Input::file, make_big_endian_image(0x1000, "Another Racing Game!"), "",
         trelic::wrong_version},
    };
}

} // namespace

// Each refused file gives its own result and leaves no stored copy behind.
TEST(RomImport, RefusedFilesGiveTheirResultAndStoreNothing) {
    AppFolder folder;
    const uint64_t expected_hash = xxhsum_h3_of(make_big_endian_image(0x1000), folder);
    for (const FailedImportCase& c : failed_import_cases()) {
        SCOPED_TRACE(c.description);
        const trelic::GameEntry game = register_test_game("refused", expected_hash, c.internal_name);
        const fs::path rom_file = folder.path() / "picked.rom";
        fs::remove_all(rom_file);
        if (c.input == Input::file) {
            write_file(rom_file, c.bytes);
        } else if (c.input == Input::directory) {
            fs::create_directory(rom_file);
        }
        EXPECT_EQ(trelic::select_rom(rom_file, game.game_id), c.expected);
        EXPECT_FALSE(fs::exists(folder.stored_rom(game.game_id)));
    }
}

// A copy of the game cut short is told apart from another release, with both sizes; a
// file that cannot be read says why.
TEST(RomImport, TruncatedCopyAndUnreadableFileSayWhatIsWrong) {
    AppFolder folder;
    const std::vector<uint8_t> image = make_big_endian_image(0x1000);
    trelic::GameEntry game;
    game.rom_hash = xxhsum_h3_of(image, folder);
    game.rom_size = image.size();
    game.internal_name = test_internal_name;
    game.display_name = "Test game truncated";
    game.game_id = unique_game_id("truncated");
    trelic::register_game(game);
    const fs::path rom_file = folder.path() / "picked.rom";

    const struct {
        const char* description;
        std::vector<uint8_t> bytes;
        trelic::RomImportResult expected;
    } cases[] = {
        {"cut in half", first_bytes(image, 0x800), trelic::truncated},
        {"cut in half, byte-swapped", in_file_order(first_bytes(image, 0x800), FileOrder::byte_swapped),
         trelic::truncated},
        {"cut before the name", first_bytes(image, 0x24), trelic::wrong_game},
        {"other release of the full size", make_big_endian_image(0x1000, test_internal_name, 99),
         trelic::wrong_version},
        {"longer other release", make_big_endian_image(0x2000, test_internal_name, 99), trelic::wrong_version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        write_file(rom_file, c.bytes);
        trelic::RomImportDetail detail;
        EXPECT_EQ(trelic::select_rom(rom_file, game.game_id, detail), c.expected);
        if (c.expected == trelic::truncated) {
            EXPECT_EQ(detail.file_size, 0x800u);
            EXPECT_EQ(detail.limit, 0x1000u);
        }
        EXPECT_FALSE(fs::exists(folder.stored_rom(game.game_id)));
    }

    // A path through a regular file fails for every user, the superuser too.
    trelic::RomImportDetail detail;
    EXPECT_EQ(trelic::select_rom(rom_file / "inside.z64", game.game_id, detail), trelic::unreadable);
    EXPECT_EQ(detail.reason, "Not a directory");
}

// An unregistered id is answered before the file is opened: a FIFO with no writer
// would block any open for reading.
TEST(RomImport, UnknownGameIsAnsweredBeforeTheFileIsOpened) {
    AppFolder folder;
    const std::string game_id = unique_game_id("never_registered");
    EXPECT_EQ(trelic::select_rom(folder.path() / "missing.rom", game_id), trelic::unknown_game);

    const fs::path fifo = folder.path() / "blocking.rom";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto result = std::async(std::launch::async, [&] { return trelic::select_rom(fifo, game_id); });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "select_rom opened the file of an unknown game";
        close(open(fifo.c_str(), O_WRONLY)); // lets the blocked reader finish
    }
    EXPECT_EQ(result.get(), trelic::unknown_game);
    EXPECT_FALSE(fs::exists(folder.stored_rom(game_id)));
}

// What cannot be a cartridge image is refused as not a file or too large,
// before a byte is read: a FIFO would block the open, /dev/zero and a huge sparse
// file would be read until memory ran out. Each is left as it was.
TEST(RomImport, WhatCannotBeACartridgeIsRefusedUnreadBeforeItIsRead) {
    AppFolder folder;
    const trelic::GameEntry game = register_test_game("not_a_file", xxhsum_h3_of(make_big_endian_image(0x1000), folder));
    struct Case {
        const char* description;
        void (*make)(const fs::path&);
        trelic::RomImportResult expected;
    };
    std::vector<Case> cases;
    for (const FileStandIn& stand_in : file_stand_ins) {
        const bool is_large = std::string_view(stand_in.problem).starts_with("larger");
        cases.push_back({stand_in.description, stand_in.make, is_large ? trelic::too_large : trelic::not_a_file});
    }
    // One byte past the largest cartridge, with a good first word.
    cases.push_back({"64 MiB and one byte",
                     [](const fs::path& path) {
                         write_file(path, n64_first_word);
                         fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);
                     },
                     trelic::too_large});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const fs::path rom_file = folder.path() / "picked.rom";
        fs::remove_all(rom_file);
        c.make(rom_file);
        const std::string before = fingerprint(rom_file);
        trelic::RomImportDetail detail;
        auto result =
            std::async(std::launch::async, [&] { return trelic::select_rom(rom_file, game.game_id, detail); });
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "select_rom is still reading";
            close(open(rom_file.c_str(), O_WRONLY | O_NONBLOCK)); // lets a blocked FIFO reader finish
        }
        EXPECT_EQ(result.get(), c.expected);
        if (c.expected == trelic::too_large) {
            EXPECT_EQ(detail.limit, std::uintmax_t{64} << 20);
        } else {
            EXPECT_EQ(detail.is_folder, std::string_view(c.description) == "a folder");
        }
        EXPECT_EQ(fingerprint(rom_file), before);
        EXPECT_FALSE(fs::exists(folder.stored_rom(game.game_id)));
    }
}

// The ROM the user names through a link: to nothing, to itself (which, as root, stands
// in for a file the user may not read), to a FIFO with no writer, or to a folder. Each is
// refused with its reason and without blocking; a link to the game's ROM imports it.
TEST(RomImport, ALinkThatLeadsToNoReadableRomIsRefusedWithItsReason) {
    AppFolder folder;
    const std::vector<uint8_t> image = make_big_endian_image(0x1000);
    const trelic::GameEntry game = register_test_game("links", xxhsum_h3_of(image, folder));
    write_file(folder.path() / "real.rom", image);
    const struct {
        const char* description;
        void (*make)(const fs::path& link, const fs::path& folder);
        trelic::RomImportResult expected;
        const char* reason;
    } cases[] = {
        {"a link to nothing",
         [](const fs::path& link, const fs::path& folder) { fs::create_symlink(folder / "gone.rom", link); },
         trelic::unreadable, "No such file or directory"},
        {"a link to itself", [](const fs::path& link, const fs::path&) { fs::create_symlink(link, link); },
         trelic::unreadable, "Too many levels of symbolic links"},
        {"a link to a FIFO with no writer",
         [](const fs::path& link, const fs::path& folder) {
             make_fifo_stand_in(folder / "pipe");
             fs::create_symlink(folder / "pipe", link);
         },
         trelic::not_a_file, ""},
        {"a link to a folder",
         [](const fs::path& link, const fs::path& folder) {
             make_folder_stand_in(folder / "a_folder");
             fs::create_symlink(folder / "a_folder", link);
         },
         trelic::not_a_file, ""},
        {"a link to the game's ROM",
         [](const fs::path& link, const fs::path& folder) { fs::create_symlink(folder / "real.rom", link); },
         trelic::ok, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const fs::path link = folder.path() / "picked.rom";
        fs::remove_all(link);
        std::error_code ignored;
        fs::remove(folder.stored_rom(game.game_id), ignored);
        c.make(link, folder.path());
        const std::string before = fingerprint(link);
        trelic::RomImportDetail detail;
        auto result = std::async(std::launch::async, [&] { return trelic::select_rom(link, game.game_id, detail); });
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "select_rom is blocked";
            close(open((folder.path() / "pipe").c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(result.get(), c.expected);
        EXPECT_EQ(detail.reason, c.reason);
        EXPECT_EQ(fingerprint(link), before);
        EXPECT_EQ(fs::exists(folder.stored_rom(game.game_id)), c.expected == trelic::ok);
    }
}

// The largest cartridge itself is imported.
TEST(RomImport, ImageOfTheLargestCartridgeSizeIsImported) {
    AppFolder folder;
    const fs::path rom_file = folder.path() / "picked.rom";
    write_file(rom_file, make_big_endian_image(0x1000));
    fs::resize_file(rom_file, std::uintmax_t{64} << 20);
    const trelic::GameEntry game = register_test_game("largest", xxhsum_h3(rom_file));
    ASSERT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::ok);
    EXPECT_EQ(fs::file_size(folder.stored_rom(game.game_id)), std::uintmax_t{64} << 20);
}

// The game's own ROM whose stored copy cannot be written is a failure, and no part of
// a copy is left behind; an earlier copy stays as it was. Each way of failing holds
// for every user, the superuser too.
TEST(RomImport, StoredCopyThatCannotBeWrittenFailsTheImportAndLeavesNoPart) {
    AppFolder folder;
    const std::vector<uint8_t> image = make_big_endian_image(0x2000);
    const uint64_t hash = xxhsum_h3_of(image, folder);
    const fs::path rom_file = folder.path() / "picked.rom";
    write_file(rom_file, image);
    const struct {
        const char* description;
        void (*block)(const fs::path& stored); // makes the copy unwritable
    } cases[] = {
        {"a folder stands at the copy's name", make_folder_stand_in},
        {"a folder stands at the temporary copy's name", [](const fs::path& stored) {
             write_file(stored, {1, 2, 3, 4}); // an earlier copy, to be kept
             make_folder_stand_in(platform::temporary_path_for(stored));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const trelic::GameEntry game = register_test_game("unwritable", hash);
        const fs::path stored = folder.stored_rom(game.game_id);
        const fs::path temporary = platform::temporary_path_for(stored);
        c.block(stored);
        const std::string stored_before = fingerprint(stored);
        const std::string temporary_before = fingerprint(temporary);

        EXPECT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::not_stored);
        EXPECT_EQ(fingerprint(stored), stored_before);
        EXPECT_EQ(fingerprint(temporary), temporary_before);
    }

    // An application folder that cannot hold files at all.
    const fs::path blocker = folder.path() / "a_file";
    write_file(blocker, {0});
    trelic::register_config_path(blocker / "app");
    const trelic::GameEntry game = register_test_game("unwritable", hash);
    EXPECT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::not_stored);
    EXPECT_EQ(read_file(blocker), std::vector<uint8_t>{0});
    trelic::register_config_path(folder.path());
}

// Runs in the death test's child: the file-size limit stands in for a full disk.
[[noreturn]] void import_under_a_file_size_limit(const fs::path& rom_file, const std::string& game_id,
                                                 const fs::path& stored) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 0x1000;
    limit.rlim_max = 0x1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    const trelic::RomImportResult result = trelic::select_rom(rom_file, game_id);
    const fs::path temporary = platform::temporary_path_for(stored);
    std::exit(result == trelic::not_stored && !fs::exists(stored) && !fs::exists(temporary) ? 0 : 1);
}

TEST(RomImport, StoredCopyCutShortByAFullDiskFailsTheImportAndIsRemoved) {
    AppFolder folder;
    const std::vector<uint8_t> image = make_big_endian_image(0x2000);
    const trelic::GameEntry game = register_test_game("cut_short", xxhsum_h3_of(image, folder));
    const fs::path rom_file = folder.path() / "picked.rom";
    write_file(rom_file, image);
    EXPECT_EXIT(import_under_a_file_size_limit(rom_file, game.game_id, folder.stored_rom(game.game_id)),
                testing::ExitedWithCode(0), "");
}

// The hash check matches xxhsum -H3 across the lengths at which XXH3 changes its method.
TEST(RomHash, AgreesWithXxhsum) {
    AppFolder folder;
    for (size_t size : {0, 1, 3, 4, 16, 17, 128, 129, 240, 241, 1024, 100003}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = make_big_endian_image(size, "", static_cast<uint32_t>(size) + 7);
        const uint64_t oracle = xxhsum_h3_of(bytes, folder);
        EXPECT_TRUE(trelic::check_rom_hash(bytes, oracle));
        EXPECT_FALSE(trelic::check_rom_hash(bytes, oracle ^ 1));
    }
}

} // namespace rom_import_test
