// The race saved from the pause module's save page onto a real Controller Pak: the
// program's CONT over the main segment's pak file system and the port's SI handler, the pak
// image a file of its own. The game's note is made as the selection module makes it (after
// another game's note); confirming the page's save item announces the save, runs it and
// shows it saved, and the image file on disk then holds the save block in the game's note,
// read back from the image's own tables. A note the pak no longer holds is not written:
// the page shows the missing file. Each run is a child process of its own: the
// configuration folder and the pak images are process-wide.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "pak_save_stage.h"
#include "pause_world.h"

namespace pause_pak_save_test {
namespace {

using namespace pause_test;
namespace stage = pak_save_stage;
namespace pak = game::race::pause::pak_message;

constexpr uint32_t save_menu = 2;
const stage::NoteId game_note{0x3431, 0x4E565247, "VANTOR RALLY GT", "A"};
const stage::NoteId other_note{0x3031, 0x4E414141, "OTHER GAME", ""};

class PausePakSave : public PauseWorld {
protected:
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = PauseWorld::spied();
        tags.erase(four_cc("CONT"));
        return tags;
    }
    PausePakSave() : PauseWorld(spies()) { unpublished_ = {four_cc("CONT")}; }

    /// In the child: the port's pak, CONT loaded over it, both notes made, the race's
    /// records in the save block and the pause module on its save page.
    void set_up_stage() {
        stage::set_up_port(rdram(), &ctx_);
        cont_ = acquire(four_cc("CONT"));
        ASSERT_NE(cont_, 0u);
        ram.write_u32(paus_words::controller, cont_);
        const uint32_t scratch = alloc(64);
        other_number_ = stage::create_note(ram, &ctx_, cont_, other_note, 512, scratch);
        ASSERT_EQ(other_number_, 0);
        stage::put_note_identity(ram, game_note, alloc(24));
        ASSERT_EQ(stage::create_game_note(ram, &ctx_, cont_, scratch), 1);
        // The best times the race left, then bytes of their own in the rest of the block.
        for (uint32_t i = 0; i < stage::note_bytes; ++i) {
            ram.write_u8(paus_globals::save_block + i, static_cast<uint8_t>(i * 13 + 7));
        }
        ram.write_string(paus_globals::save_block, "AZ0");
        ram.write_f32(paus_globals::save_block + 0x50, 71.25f);
        ram.write_f32(paus_globals::frame_time, 0.5f);
        load();
        pause_call(paus::slot::open_menu, {save_menu});
        ASSERT_EQ(current_page(), cell(paus_state::page_5b58));
    }

    /// One game frame of the pause module with the menu reporting `code`.
    void frame(uint32_t code = 0) {
        answers().input_code = code;
        pause_call(paus::slot::update);
        pause_call(paus::slot::draw);
    }
    int16_t message() { return static_cast<int16_t>(ram.read_u16(paus_globals::pak_message)); }

    /// Confirms the page's first item, the save, after a frame with the buttons released.
    void confirm_save() {
        frame();
        ASSERT_EQ(cursor(paus_state::page_5b58), 0);
        ASSERT_EQ(item_handler(paus_state::page_5b58, 0), 30) << "the first item starts the save";
        frame(paus::input_code::confirm);
    }

    /// Runs `body` in a child process of its own, with the stage set up.
    void in_child(const std::function<void()>& body) {
        const test::ChildResult run = test::run_in_child([&] {
            set_up_stage();
            if (!HasFatalFailure()) {
                body();
            }
            stage::tear_down_port();
        });
        EXPECT_TRUE(run.exited_with(0)) << run.describe();
    }

    uint32_t cont_ = 0;
    int32_t other_number_ = -1;
};

TEST_F(PausePakSave, TheSavePageWritesTheRaceIntoTheGamesNoteOnThePakImage) {
    in_child([this] {
        const std::optional<stage::NoteOnDisk> other_before = stage::read_note(stage::image_on_disk(), other_note);
        ASSERT_TRUE(other_before.has_value());
        confirm_save();
        EXPECT_EQ(message(), pak::run) << "the announce ends on a timer of 0";
        frame();
        ASSERT_EQ(message(), pak::saved);
        EXPECT_EQ(ram.read_u16(paus_globals::pak_status) & 1u, 1u) << "CONT reports the Controller Pak";
        // The saved message holds for its two seconds, then the page leaves.
        for (int k = 0; k < 2; ++k) {
            frame();
            EXPECT_EQ(message(), pak::saved) << k;
        }
        frame();
        EXPECT_EQ(message(), pak::leave);

        const std::vector<uint8_t> disk = stage::image_on_disk();
        const std::optional<stage::NoteOnDisk> note = stage::read_note(disk, game_note);
        ASSERT_TRUE(note.has_value()) << "the game's note is in the pak's directory";
        EXPECT_EQ(note->number, 1u);
        ASSERT_EQ(note->pages.size(), 4u) << "1024 bytes take four pages";
        EXPECT_EQ(note->data, ram.read_bytes(paus_globals::save_block, stage::note_bytes));
        const std::optional<stage::NoteOnDisk> other = stage::read_note(disk, other_note);
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->data, other_before->data) << "the other game's note is left as it was";
    });
}

TEST_F(PausePakSave, ANoteThePakNoLongerHoldsIsNotWrittenAndThePageSaysSo) {
    in_child([this] {
        // The game's note deleted behind the game's back: the file number it kept is stale.
        ASSERT_EQ(call_slot(cont_, cont_slot::delete_file, {0, 1}).v0, 1u);
        const std::vector<uint8_t> before = stage::image_on_disk();
        confirm_save();
        pause_call(paus::slot::update);
        EXPECT_EQ(message(), pak::no_file);
        spy_calls().clear();
        pause_call(paus::slot::draw);
        EXPECT_EQ(drawn_texts(), (std::vector<std::string>{table_text(paus_state::pak_title, 0),
                                                           table_text(paus_state::pak_no_file_lines, 0),
                                                           table_text(paus_state::pak_no_file_lines + 12, 0),
                                                           table_text(paus_state::pak_no_file_lines + 24, 0)}));
        EXPECT_EQ(message(), pak::run) << "the fault is looked at again on the next frame";
        EXPECT_EQ(stage::image_on_disk(), before) << "nothing was written to the pak";
    });
}

} // namespace
} // namespace pause_pak_save_test
