// The selection module's save note on a real Controller Pak image file, as the pak pages'
// items run it: the selection module loaded with the real controller module, whose pak
// services go through the main segment's pak file system and the port's SI handler into
// "mempak_p0.pak" of a configuration folder that runs of the program share. Each run is a
// child process forked from the same fresh world, so the second run is a restart of the
// emulated machine on the same file. A note created (and written), written again, read back
// after a restart and deleted; then a pak whose game note runs past the pages: the load shows
// its "not loaded" message, the running game's save image stays as it was and the other notes
// on the pak keep every byte; and one whose inode checksums are both bad, which the pak file
// system mends at the mount, so that the note loads and again nothing else changes.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "child_process.h"
#include "pak_image_builder.h"
#include "pak_save_stage.h"
#include "selection_world.h"

namespace selection_save_round_trip_e2e_test {
namespace {

using namespace selection_test;
namespace fs = std::filesystem;

/// The game's note as the main data names it, and two notes of other games beside it.
const pak_save_stage::NoteId game_note{0x3431, 0x4E56524A, "VANTOR RALLY", "A"};
const pak_save_stage::NoteId other_a{0x3031, 0x4E414141, "GHOST LAP", "GH"};
const pak_save_stage::NoteId other_b{0x3132, 0x4E424242, "SEASON", "S"};

// The pak pages' actions in the fixture's handler table.
constexpr int16_t create_handler = fixture_handler::create_save_note;
constexpr int16_t load_handler = fixture_handler::load_save_note;
constexpr int16_t write_handler = fixture_handler::write_save_note;
constexpr int16_t delete_handler = fixture_handler::delete_pak_note;

constexpr uint32_t page_bytes = 256;

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Bytes with a pattern of their own, so a misplaced block shows.
std::vector<uint8_t> pattern(uint32_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 11 + i / 32);
    }
    return bytes;
}
void put_be32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (uint32_t b = 0; b < 4; ++b) {
        bytes[at + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
    }
}
/// A save image of the pattern, with a mask in every row of both custom maps so that it
/// reads back as it is. (Each run is a process of its own: the runs agree on it this way.)
std::vector<uint8_t> save_pattern(uint8_t seed) {
    std::vector<uint8_t> image = pattern(slct_globals::save_image_bytes, seed);
    const uint32_t maps = slct_globals::custom_button_maps - slct_globals::save_image;
    for (uint32_t k = 0; k < 18; ++k) {
        put_be32(image, maps + 4 * k, 0x10000u + seed + k);
    }
    return image;
}
/// The save the first run writes over the one it created with.
std::vector<uint8_t> second_save() {
    std::vector<uint8_t> image = save_pattern(0x9C);
    image[slct_globals::saved_layout_choices - slct_globals::save_image] = 2;
    put_be32(image, slct_globals::saved_sound_levels - slct_globals::save_image, 6);
    return image;
}

class SelectionSaveRoundTrip : public SelectionWorld {
protected:
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = SelectionWorld::spied();
        tags.erase(four_cc("CONT"));
        return tags;
    }
    SelectionSaveRoundTrip() : SelectionWorld(spies()) {}

    void SetUp() override {
        // The neighbours are acquired in each run, once its port stands: CONT mounts the pak at load.
        engine_test::EngineWorld::SetUp();
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("selection_save_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        engine_test::EngineWorld::TearDown();
    }

    /// One run of the program in a child process: the port with the folder's pak image, the
    /// neighbours with the real CONT, the selection module loaded, the note identity in main data.
    template <typename Body>
    test::ChildResult run_program(Body body) {
        return test::run_in_child([this, body] {
            pak_save_stage::enter_run(folder_, rdram(), &ctx_);
            set_up_neighbours();
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            load();
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            pak_save_stage::put_note_identity(ram, game_note, alloc(24));
            controller_ = ram.read_u32(slct_words::controller);
            body();
        });
    }

    uint32_t action(int16_t index) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, handler(index), {}).v0;
    }
    int32_t message() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::message_mode))); }
    int32_t file_number() { return static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)); }
    std::vector<uint8_t> save_image() {
        return ram.read_bytes(slct_globals::save_image, slct_globals::save_image_bytes);
    }
    void put_save_image(uint8_t seed) { ram.write_bytes(slct_globals::save_image, save_pattern(seed)); }
    /// A note of another game, written through CONT with `bytes`.
    void put_other_note(const pak_save_stage::NoteId& id, const std::vector<uint8_t>& bytes) {
        const int32_t number = pak_save_stage::create_note(ram, &ctx_, controller_, id,
                                                           static_cast<uint32_t>(bytes.size()), alloc(32));
        ASSERT_GE(number, 0);
        const uint32_t data = alloc(static_cast<uint32_t>(bytes.size()));
        ram.write_bytes(data, bytes);
        ASSERT_EQ(pak_save_stage::call_cont(ram, &ctx_, controller_, cont_slot::write_file,
                                            {0, static_cast<uint32_t>(number), 0,
                                             static_cast<uint32_t>(bytes.size()), data})
                      .v0,
                  0u);
    }
    /// Port 0's image file, wherever the configuration folder keeps it under the folder.
    fs::path image_file() const {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
            if (entry.path().filename() == "mempak_p0.pak") {
                return entry.path();
            }
        }
        return folder_ / "mempak_p0.pak";
    }

    /// A pak with two notes of other games and the game's note holding a save: its image file.
    std::vector<uint8_t> make_pak_with_three_notes() {
        const test::ChildResult made = run_program([&] {
            put_other_note(other_a, pattern(512, 0x21));
            put_save_image(0x40);
            ram.write_u32(cell(slct_state::pak_file_number), static_cast<uint32_t>(-1));
            action(create_handler);
            EXPECT_EQ(message(), 3);
            put_other_note(other_b, pattern(768, 0x63));
            pak_save_stage::image_on_disk();
        });
        EXPECT_TRUE(made.exited_with(0)) << made.describe();
        return read_file(image_file());
    }

    /// After a run on a damaged image: the load's message (2, not loaded: the running game's
    /// save image is the one the run started with; 1, loaded: the pak's save), and the other
    /// notes on the pak whole.
    void expect_load_and_the_rest_kept(const std::vector<uint8_t>& before, bool loads) {
        const test::ChildResult run = run_program([&] {
            put_save_image(0x77);
            const std::vector<uint8_t> image = save_image();
            ram.write_u32(slct_globals::pak_file_number, 9);
            action(load_handler);
            EXPECT_EQ(float_at(cell(slct_state::message_timer)), 3.0f);
            if (loads) {
                EXPECT_EQ(message(), 1);
                EXPECT_EQ(save_image(), save_pattern(0x40));
            } else {
                EXPECT_EQ(message(), 2);
                EXPECT_EQ(save_image(), image) << "a failed read leaves the running game's save";
                EXPECT_EQ(file_number(), 9);
                EXPECT_EQ(ram.read_u8(cell(slct_state::input_latches)), 1u) << "the latches are raised";
            }
            pak_save_stage::image_on_disk();
        });
        EXPECT_TRUE(run.exited_with(0)) << run.describe();
        const std::vector<uint8_t> after = read_file(image_file());
        ASSERT_EQ(after.size(), before.size());
        for (const auto* id : {&other_a, &other_b}) {
            const std::optional<pak_save_stage::NoteOnDisk> was = pak_save_stage::read_note(before, *id);
            ASSERT_TRUE(was.has_value()) << id->name;
            for (uint32_t k = 0; k < was->pages.size(); ++k) {
                const size_t at = page_bytes * was->pages[k];
                EXPECT_EQ(std::vector<uint8_t>(after.begin() + at, after.begin() + at + page_bytes),
                          std::vector<uint8_t>(was->data.begin() + page_bytes * k, was->data.begin() + page_bytes * (k + 1)))
                    << id->name << " page " << was->pages[k];
            }
            const size_t entry = 3 * page_bytes + 32 * was->number;
            EXPECT_EQ(std::vector<uint8_t>(after.begin() + entry, after.begin() + entry + 32),
                      std::vector<uint8_t>(before.begin() + entry, before.begin() + entry + 32))
                << id->name << "'s directory entry";
        }
    }

    fs::path folder_;
    uint32_t controller_ = 0;
};

TEST_F(SelectionSaveRoundTrip, ANoteCreatedAndWrittenIsReadBackAfterARestartAndThenDeleted) {
    const test::ChildResult first = run_program([&] {
        put_save_image(0x15);
        ram.write_u32(cell(slct_state::pak_file_number), static_cast<uint32_t>(-1));
        action(create_handler);
        ASSERT_EQ(message(), 3) << "saved";
        EXPECT_EQ(ram.read_u16(slct_globals::pak_save_enabled), 1u);
        const int32_t number = file_number();
        ASSERT_GE(number, 0);
        const std::optional<pak_save_stage::NoteOnDisk> made =
            pak_save_stage::read_note(pak_save_stage::image_on_disk(), game_note);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->data, save_image()) << "the creation wrote the save";

        // The save changes, and the pages write it again.
        const std::vector<uint8_t> written = second_save();
        ram.write_bytes(slct_globals::save_image, written);
        EXPECT_EQ(action(write_handler), 1u);
        const std::optional<pak_save_stage::NoteOnDisk> on_disk =
            pak_save_stage::read_note(pak_save_stage::image_on_disk(), game_note);
        ASSERT_TRUE(on_disk.has_value());
        EXPECT_EQ(static_cast<int32_t>(on_disk->number), number);
        EXPECT_EQ(on_disk->data, written);
    });
    ASSERT_TRUE(first.exited_with(0)) << first.describe();
    const std::optional<pak_save_stage::NoteOnDisk> kept = pak_save_stage::read_note(read_file(image_file()), game_note);
    ASSERT_TRUE(kept.has_value());
    const auto number = static_cast<int32_t>(kept->number);

    const test::ChildResult second = run_program([&] {
        EXPECT_EQ(save_image(), std::vector<uint8_t>(slct_globals::save_image_bytes, 0)) << "a fresh machine";
        ram.write_u32(slct_globals::pak_file_number, static_cast<uint32_t>(-1));
        action(load_handler);
        EXPECT_EQ(message(), 1) << "loaded";
        EXPECT_EQ(file_number(), number);
        EXPECT_EQ(ram.read_u16(slct_globals::pak_save_enabled), 1u);
        EXPECT_EQ(save_image(), second_save());
        EXPECT_EQ(ram.read_u32(slct_globals::button_maps), 0x10000u + 0x9C) << "the saved layout is the active one";
        EXPECT_EQ(ram.read_u32(slct_globals::layout_choices), 2u);
        EXPECT_EQ(ram.read_u32(slct_globals::music_level), 6u);

        ram.write_u32(cell(slct_state::pak_note_to_delete), static_cast<uint32_t>(number));
        action(delete_handler);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::pak_note_to_delete))), -1);
        EXPECT_FALSE(pak_save_stage::read_note(pak_save_stage::image_on_disk(), game_note).has_value())
            << "the note is gone from the pak";
        action(load_handler);
        EXPECT_EQ(message(), 2) << "nothing left to load";
    });
    EXPECT_TRUE(second.exited_with(0)) << second.describe();
}

TEST_F(SelectionSaveRoundTrip, ANotePastThePagesFailsToLoadAndTheOtherNotesKeepTheirBytes) {
    const std::vector<uint8_t> before = make_pak_with_three_notes();
    ASSERT_EQ(before.size(), 32768u);
    const std::optional<pak_save_stage::NoteOnDisk> note = pak_save_stage::read_note(before, game_note);
    ASSERT_TRUE(note.has_value());
    ASSERT_GE(note->pages.size(), 2u);
    // The link after the note's first page points past the pak's 128 pages, in both inode
    // tables with their checksums made good: the file system itself is sound.
    std::vector<uint8_t> damaged = before;
    for (const size_t table : {page_bytes, 2 * page_bytes}) {
        damaged[table + 2 * note->pages[0]] = 0x00;
        damaged[table + 2 * note->pages[0] + 1] = 0xC8;
        damaged[table + 1] = test::pak::inode_page_sum(damaged.data() + table, 5);
    }
    write_file(image_file(), damaged);
    expect_load_and_the_rest_kept(before, false);
}

TEST_F(SelectionSaveRoundTrip, BadChecksumsInBothInodeTablesAreMendedOnMountAndTheNoteStillLoads) {
    const std::vector<uint8_t> before = make_pak_with_three_notes();
    ASSERT_EQ(before.size(), 32768u);
    std::vector<uint8_t> damaged = before;
    for (const size_t table : {page_bytes, 2 * page_bytes}) {
        damaged[table + 1] = static_cast<uint8_t>(damaged[table + 1] ^ 0x5A);
    }
    write_file(image_file(), damaged);
    // The pak file system's checks at the mount rebuild the tables: nothing is lost, the
    // game's note among them.
    expect_load_and_the_rest_kept(before, true);
}

} // namespace
} // namespace selection_save_round_trip_e2e_test
