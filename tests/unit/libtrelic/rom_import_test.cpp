#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <future>

#include "rom_import_support.h"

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
        {"empty file", Input::file, {}, name, trelic::unreadable},
        {"missing file", Input::missing, {}, name, trelic::unreadable},
        {"a folder", Input::directory, {}, name, trelic::unreadable},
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
