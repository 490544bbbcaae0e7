#include <gtest/gtest.h>

#include "file_stand_ins.h"
#include "rom_import_support.h"

namespace rom_import_stored_test {
using namespace test;

namespace {

// Imports a fresh image for a new game and returns the game with the image.
std::pair<trelic::GameEntry, std::vector<uint8_t>> import_new_game(const AppFolder& folder, const std::string& stem,
                                                                   uint32_t seed) {
    std::vector<uint8_t> image = make_big_endian_image(0x2000, test_internal_name, seed);
    trelic::GameEntry game = register_test_game(stem, xxhsum_h3_of(image, folder));
    const fs::path rom_file = folder.path() / "picked.rom";
    write_file(rom_file, image);
    EXPECT_EQ(trelic::select_rom(rom_file, game.game_id), trelic::ok);
    return {game, image};
}

void flip_one_byte(const fs::path& file, size_t offset) {
    std::vector<uint8_t> bytes = read_file(file);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] ^= 0x01;
    write_file(file, bytes);
}

} // namespace

TEST(StoredRom, PathIsGameIdWithZ64Extension) {
    trelic::GameEntry game;
    game.game_id = "qev.n64.us";
    EXPECT_EQ(trelic::get_stored_rom_path(game), "qev.n64.us.z64");
}

TEST(StoredRom, CheckKeepsGoodCopyAndDeletesTamperedOne) {
    AppFolder folder;
    const auto [game, image] = import_new_game(folder, "tamper", 3);
    const fs::path stored = folder.stored_rom(game.game_id);

    EXPECT_TRUE(trelic::check_stored_rom(game));
    EXPECT_TRUE(fs::exists(stored));

    flip_one_byte(stored, image.size() - 1);
    EXPECT_FALSE(trelic::check_stored_rom(game));
    EXPECT_FALSE(fs::exists(stored));
    // A copy that is already gone is simply absent.
    EXPECT_FALSE(trelic::check_stored_rom(game));
}

// The valid set follows the latest check: a copy that fails it no longer counts.
TEST(StoredRom, CheckAllRecordsGamesWithGoodCopies) {
    AppFolder folder;
    const auto [good, good_image] = import_new_game(folder, "all_good", 4);
    const auto [tampered, tampered_image] = import_new_game(folder, "all_tampered", 5);
    const trelic::GameEntry without_copy = register_test_game("all_none", 0x1234);
    flip_one_byte(folder.stored_rom(tampered.game_id), 0x100);

    trelic::check_all_stored_roms();
    EXPECT_TRUE(trelic::is_rom_valid(good.game_id));
    EXPECT_FALSE(trelic::is_rom_valid(tampered.game_id));
    EXPECT_FALSE(fs::exists(folder.stored_rom(tampered.game_id)));
    EXPECT_FALSE(trelic::is_rom_valid(without_copy.game_id));

    flip_one_byte(folder.stored_rom(good.game_id), 0);
    trelic::check_all_stored_roms();
    EXPECT_FALSE(trelic::is_rom_valid(good.game_id));
    EXPECT_FALSE(fs::exists(folder.stored_rom(good.game_id)));
}

TEST(StoredRom, LoadMovesGoodCopyIntoRomImage) {
    AppFolder folder;
    const auto [game, image] = import_new_game(folder, "load", 6);

    trelic::set_rom_contents({});
    ASSERT_FALSE(trelic::is_rom_loaded());
    ASSERT_TRUE(trelic::load_stored_rom(game.game_id));
    EXPECT_TRUE(trelic::is_rom_loaded());
    const std::span<const uint8_t> rom = trelic::get_rom();
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), image.begin(), image.end()));
    EXPECT_TRUE(fs::exists(folder.stored_rom(game.game_id)));
}

TEST(StoredRom, LoadRefusesTamperedMissingAndUnknown) {
    AppFolder folder;
    const auto [game, image] = import_new_game(folder, "load_bad", 7);
    trelic::set_rom_contents(std::vector<uint8_t>{1, 2, 3, 4});

    flip_one_byte(folder.stored_rom(game.game_id), 0x40);
    EXPECT_FALSE(trelic::load_stored_rom(game.game_id));
    EXPECT_FALSE(fs::exists(folder.stored_rom(game.game_id)));
    EXPECT_FALSE(trelic::load_stored_rom(game.game_id));
    EXPECT_FALSE(trelic::load_stored_rom(unique_game_id("load_unknown")));
    // A refused copy leaves the ROM image as it was.
    EXPECT_EQ(trelic::get_rom().size(), 4u);
}

// A missing or empty copy is never valid, even for a game whose hash happens to be that of no bytes.
TEST(StoredRom, EmptyCopyIsNeverValid) {
    AppFolder folder;
    const trelic::GameEntry game = register_test_game("empty_hash", xxhsum_h3_of({}, folder));

    EXPECT_FALSE(trelic::check_stored_rom(game));
    EXPECT_FALSE(trelic::load_stored_rom(game.game_id));

    write_file(folder.stored_rom(game.game_id), {});
    EXPECT_FALSE(trelic::check_stored_rom(game));
    EXPECT_FALSE(fs::exists(folder.stored_rom(game.game_id)));
}

// Only a file is the program's copy: what else stands at its name is not deleted
// by the check, and does not count as a copy.
TEST(StoredRom, CheckLeavesWhatIsNotAFileWhereItIs) {
    AppFolder folder;
    const trelic::GameEntry game = register_test_game("stand_in", 0x1234);
    const fs::path stored = folder.stored_rom(game.game_id);
    for (const FileStandIn& stand_in : file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        fs::remove_all(stored);
        stand_in.make(stored);
        const bool is_file = fs::is_regular_file(fs::symlink_status(stored));
        const std::string before = fingerprint(stored);
        EXPECT_FALSE(trelic::check_stored_rom(game));
        if (is_file) {
            EXPECT_FALSE(fs::exists(stored)); // a file of the wrong size is a damaged copy
        } else {
            EXPECT_EQ(fingerprint(stored), before);
        }
    }
}

TEST(RomImage, ReplacedByLaterContents) {
    trelic::set_rom_contents(std::vector<uint8_t>{0x80, 0x37, 0x12, 0x40});
    EXPECT_TRUE(trelic::is_rom_loaded());
    trelic::set_rom_contents(std::vector<uint8_t>{9, 8});
    ASSERT_EQ(trelic::get_rom().size(), 2u);
    EXPECT_EQ(trelic::get_rom()[0], 9);
    trelic::set_rom_contents({});
    EXPECT_FALSE(trelic::is_rom_loaded());
}

} // namespace rom_import_stored_test
