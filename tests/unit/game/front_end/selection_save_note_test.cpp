// The save note operations against a controller spy: the create action's outcomes (the old
// note deleted first, the full-pak errors remembered, a failed write or read back), the load
// action's message and latches, the read applying the saved layouts (rows without a mask
// get their default button), levels and options and leaving everything as it was when the
// read fails, the write finding the note first, the delete's bookkeeping and the sixteen
// test notes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "selection_world.h"

namespace selection_save_note_test {
namespace {

using namespace selection_test;

// SetUp writes both codes into the globals, and the create test expects them back as words 0 and 1
// of set_pak_ids. Only their agreement matters to the tests.
constexpr uint16_t company = 0x3431;
constexpr uint32_t game_code = 0x4E56524A;

/// What the controller spy answers for the pak.
struct PakAnswers {
    // With these defaults each pak call succeeds. The found number 3, the created number 6 and the
    // 9 that SetUp stores as the game's file number all differ, so a check of the file number also
    // tells where the number came from.
    int32_t found = 3;        // pak_find_file
    uint32_t create = 0;      // create_file's answer
    // Kept apart from the answer because create_file reports twice: a status as its return value
    // and the number through a pointer. A test can therefore pair a zero status with number -1.
    int32_t created = 6;      // the number it writes
    uint32_t read = 0;        // read_file
    uint32_t write = 0;       // write_file
    std::vector<uint8_t> note; // what a read delivers
};

class SelectionSaveNote : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        auto& behave = spy_behaviours();
        const auto cont = [](uint32_t slot) { return std::pair{four_cc("CONT"), slot}; };
        // The behaviours capture the fixture and read pak_ at the time of the call, so a test can
        // change an answer between two runs without installing the behaviour again.
        behave[cont(cont_slot::pak_find_file)] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, pak_.found);
        };
        behave[cont(cont_slot::create_file)] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // Word 4 is the argument after the four that registers() compares. For create_file it
            // is the address that receives the new note's number, written here even when the
            // answer is an error.
            ram.write_u32(a.word(4), static_cast<uint32_t>(pak_.created));
            game::kit::return_unsigned(ctx, pak_.create);
        };
        behave[cont(cont_slot::read_file)] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // A failing read still leaves what it got in the buffer, as the pak file system does.
            ram.write_bytes(a.word(4), pak_.note);
            game::kit::return_unsigned(ctx, pak_.read);
        };
        behave[cont(cont_slot::write_file)] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, pak_.write);
        };
        load();
        // One block holds both texts: the name's 12 characters start at 0 and the extension at 16.
        // The zero fill ends both strings. The globals hold addresses, so the tests compare the
        // pointers note_texts and note_texts + 16 and not the characters.
        note_texts = alloc(24);
        ram.fill(note_texts, 24, 0);
        ram.write_string(note_texts, "VANTOR RALLY");
        ram.write_string(note_texts + 16, "A");
        ram.write_u32(slct_globals::pak_note_name, note_texts);
        ram.write_u32(slct_globals::pak_note_extension, note_texts + 16);
        ram.write_u16(slct_globals::pak_company_code, company);
        ram.write_u32(slct_globals::pak_game_code, game_code);
        // The 9 stands for a note the game already uses. No default pak answer equals it, so
        // reading 9 after a run means that the number was left alone.
        ram.write_u32(slct_globals::pak_file_number, 9);
        ram.write_u16(slct_globals::pak_save_enabled, 0);
        // The note must stay as long as the save image, because put_note_u32 and the tests index
        // it without a bounds check.
        pak_.note = std::vector<uint8_t>(slct_globals::save_image_bytes, 0);
        // Cleared last, so that any calls made while the world was set up or loaded do not count
        // in a test's expected list.
        spy_calls().clear();
    }

    // Signed, because these cells use -1 for "none" and the tests compare with it directly.
    int32_t cell_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    int32_t message() { return cell_s32(slct_state::message_mode); }
    float timer() { return float_at(cell(slct_state::message_timer)); }
    int32_t file_number() { return static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)); }
    uint16_t save_enabled() { return ram.read_u16(slct_globals::pak_save_enabled); }
    // Gives the slots in call order without their arguments, so that a whole sequence can be
    // compared at once.
    std::vector<uint32_t> cont_slots() {
        std::vector<uint32_t> slots;
        for (const SpyCall& call : calls_to(four_cc("CONT"))) {
            slots.push_back(call.slot);
        }
        return slots;
    }
    // Stores the word with its most significant byte first, the order in which the module reads
    // words: 0x104 becomes the bytes 00, 00, 01, 04. The read behaviour copies the note as plain
    // bytes, so the order has to be right here.
    void put_note_u32(uint32_t image_offset, uint32_t value) {
        for (uint32_t b = 0; b < 4; ++b) {
            pak_.note[image_offset + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
        }
    }
    uint32_t image_u32(uint32_t offset) { return ram.read_u32(cell(offset)); }

    PakAnswers pak_;
    uint32_t note_texts = 0; // the note's name and extension
};

TEST_F(SelectionSaveNote, CreateDeletesTheOldNoteThenMakesWritesAndReadsBackTheNewOne) {
    // A number of 0 or above marks an old note to delete. With -1, as in the outcomes test below,
    // the action makes no delete_file call.
    ram.write_u32(cell(slct_state::pak_file_number), 2);
    run(slct::slct_createSaveNote_offset);
    // The delete comes first so that the old note's space is free when the new one is made. The
    // new note is then looked up again by pak_find_file before the write, although create_file has
    // just delivered a number.
    EXPECT_EQ(cont_slots(), (std::vector<uint32_t>{cont_slot::delete_file, cont_slot::set_pak_ids,
                                                   cont_slot::create_file, cont_slot::set_pak_ids,
                                                   cont_slot::pak_find_file, cont_slot::write_file,
                                                   cont_slot::read_file}));
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::delete_file)[0].registers(), (std::array<uint32_t, 4>{0, 2, 0, 0}))
        << "the old note, on port 0";
    EXPECT_EQ(cell_s32(slct_state::pak_note_to_delete), -1);
    const SpyCall ids = calls_to(four_cc("CONT"), cont_slot::set_pak_ids)[0];
    EXPECT_EQ(ids.word(0), company);
    EXPECT_EQ(ids.word(1), game_code);
    const SpyCall create = calls_to(four_cc("CONT"), cont_slot::create_file)[0];
    EXPECT_EQ(create.registers(), (std::array<uint32_t, 4>{0, note_texts, note_texts + 16, 1024}));
    const SpyCall write = calls_to(four_cc("CONT"), cont_slot::write_file)[0];
    // The write goes to note 3, the number the lookup answered, while the read back further down
    // uses 6, the number create_file delivered. On a real pak both would name the same note; the
    // spy keeps them apart to show which source each step uses.
    EXPECT_EQ(write.registers(), (std::array<uint32_t, 4>{0, 3, 0, 1024}));
    EXPECT_EQ(write.word(4), slct_globals::save_image);
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::read_file)[0].word(1), 6u) << "the new note is read back";
    // Mode 3 reports a complete save and mode 4 a failed one. The load action uses 1 and 2 in the
    // same way.
    EXPECT_EQ(message(), 3);
    EXPECT_EQ(timer(), 3.0f);
    // Both fields changed: the flag was 0 and the number 9 before the run. From here on the game's
    // note is the new one.
    EXPECT_EQ(save_enabled(), 1u);
    EXPECT_EQ(file_number(), 6);
}

TEST_F(SelectionSaveNote, CreateOutcomesGiveTheNotSavedMessageAndRememberOnlyTheFullPakErrors) {
    // The first four columns are the spy's answers, the last three the state expected afterwards.
    // A creation that fails keeps file 9 and the flag at 0. Once a number has arrived the game
    // adopts it at once, so a failed write or read back still ends with file 6 and the flag at 1,
    // although the message says the save failed.
    const struct {
        uint32_t create;
        int32_t created;
        uint32_t write;
        uint32_t read;
        int32_t full_error;
        uint16_t enabled;
        int32_t file;
    } rows[] = {
        {7, 6, 0, 0, 7, 0, 9},                   // pak full
        {8, 6, 0, 0, 8, 0, 9},                   // no free note
        {9, 6, 0, 0, -1, 0, 9},                  // another error is not remembered
        {0xFFFFFFFFu, 6, 0, 0, -1, 0, 9},        // a negative answer
        {0, -1, 0, 0, -1, 0, 9},                 // made, but no number
        {0, 6, 3, 0, -1, 1, 6},                  // the write fails: the note is already the game's
        {0, 6, 0, 4, -1, 1, 6},                  // the read back fails
    };
    for (const auto& row : rows) {
        pak_.create = row.create;
        pak_.created = row.created;
        pak_.write = row.write;
        pak_.read = row.read;
        // No old note in these rows, so an old note's deletion cannot hide what the creation
        // itself does.
        ram.write_u32(cell(slct_state::pak_file_number), static_cast<uint32_t>(-1));
        // Reset for each row, because the first two rows leave 7 and 8 behind and the later ones
        // expect -1.
        ram.write_u32(cell(slct_state::pak_full_error), static_cast<uint32_t>(-1));
        ram.write_u32(slct_globals::pak_file_number, 9);
        ram.write_u16(slct_globals::pak_save_enabled, 0);
        spy_calls().clear();
        run(slct::slct_createSaveNote_offset);
        EXPECT_TRUE(calls_to(four_cc("CONT"), cont_slot::delete_file).empty()) << "no old note, nothing deleted";
        EXPECT_EQ(message(), 4) << row.create;
        EXPECT_EQ(timer(), 3.0f);
        EXPECT_EQ(cell_s32(slct_state::pak_full_error), row.full_error) << row.create;
        EXPECT_EQ(save_enabled(), row.enabled) << row.create;
        EXPECT_EQ(file_number(), row.file) << row.create;
    }
}

TEST_F(SelectionSaveNote, LoadFindsAndReadsTheNoteOrShowsNotLoadedAndRaisesTheLatches) {
    run(slct::slct_loadSaveNote_offset);
    EXPECT_EQ(cont_slots(), (std::vector<uint32_t>{cont_slot::set_pak_ids, cont_slot::pak_find_file,
                                                   cont_slot::read_file}));
    // The lookup takes the same name and extension pointers as the creation, so a load finds the
    // note that a save made.
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::pak_find_file)[0].registers(),
              (std::array<uint32_t, 4>{0, note_texts, note_texts + 16, 0}));
    EXPECT_EQ(message(), 1);
    EXPECT_EQ(timer(), 3.0f);
    // The 9 gives way to 3, the lookup's answer: a load adopts the note it found.
    EXPECT_EQ(file_number(), 3);
    EXPECT_EQ(save_enabled(), 1u);

    // Two ways to fail: the note is not on the pak (-1), or it is found as 3 but its read answers
    // 6. In the second case the found number must not be adopted either, hence the check for 9
    // below.
    for (const auto& [found, read] : {std::pair{-1, 0u}, std::pair{3, 6u}}) {
        pak_.found = found;
        pak_.read = read;
        ram.write_u32(slct_globals::pak_file_number, 9);
        ram.write_u16(slct_globals::pak_save_enabled, 0);
        // Freed before the run, so that a latch reading 1 afterwards was raised by this run.
        free_latches();
        run(slct::slct_loadSaveNote_offset);
        EXPECT_EQ(message(), 2) << found;
        EXPECT_EQ(timer(), 3.0f);
        EXPECT_EQ(file_number(), 9) << "the previous note stays the game's";
        EXPECT_EQ(save_enabled(), 0u);
        // One latch of the first player and one of the last stand for the whole set.
        EXPECT_EQ(latch(0, slct::latch::select), 1u);
        EXPECT_EQ(latch(3, slct::latch::right), 1u);
    }
}

TEST_F(SelectionSaveNote, ReadAppliesTheSavedLayoutsLevelsAndOptionsAndRestoresMissingMasks) {
    // The running game's custom maps lie inside the save image. The difference of the two
    // addresses is therefore also their offset in the note.
    const uint32_t maps = slct_globals::custom_button_maps - slct_globals::save_image;
    for (uint32_t player = 0; player < 2; ++player) {
        for (uint32_t row = 0; row < 9; ++row) {
            // Each player has nine words, 36 bytes. The values name their place, for example 0x103
            // for player 0 row 3 and 0x203 for player 1 row 3, so a mixed-up row or player shows.
            // Row 4 is left at 0 for both players to reach the default button.
            put_note_u32(maps + 36 * player + 4 * row, row == 4 ? 0 : 0x100u * (player + 1) + row);
        }
    }
    pak_.note[0x2CC] = 2;
    // 0xFF tells zero extension from sign extension: the word must become 0xFF and not 0xFFFFFFFF.
    pak_.note[0x2CD] = 0xFF;
    put_note_u32(0x2D0, 7);
    put_note_u32(0x2D4, 1);
    put_note_u32(0x2D8, 4);
    for (uint32_t k = 0; k < 4; ++k) {
        // Four consecutive bytes in the note, but not four consecutive options: option_17a lies
        // between the second and the third, so 0xA2 belongs in option_17b.
        pak_.note[0x2DC + k] = static_cast<uint8_t>(0xA0 + k);
    }
    pak_.note[17] = 0x5A; // a byte of the records
    const uint32_t edited = cell(slct_state::layout_indices);
    ram.write_u32(edited + 4 * 3, 77); // a row with a saved mask keeps its index
    ram.write_u8(slct_globals::option_17a, 0x33);

    // The argument is the note's number and comes back as word 1 of read_file. A result of 1 means
    // that the note was read and applied.
    EXPECT_EQ(run(slct::slct_readSaveNote_offset, {5}).v0, 1u);
    const SpyCall read = calls_to(four_cc("CONT"), cont_slot::read_file)[0];
    EXPECT_EQ(read.word(0), 0u);
    EXPECT_EQ(read.word(1), 5u);
    EXPECT_EQ(read.word(2), 0u);
    EXPECT_EQ(read.word(3), 1024u);
    EXPECT_EQ(ram.read_u8(slct_globals::save_image + 17), 0x5Au);
    // The default takes two steps: default_buttons gives row 4's button number, and button_masks
    // gives that button's mask. The number goes into the layout indices and the mask into the
    // maps.
    const uint32_t default_button = image_u32(slct_state::default_buttons + 4 * 4);
    const uint32_t default_mask = image_u32(slct_state::button_masks + 4 * default_button);
    for (uint32_t player = 0; player < 2; ++player) {
        for (uint32_t row = 0; row < 9; ++row) {
            const uint32_t want = row == 4 ? default_mask : 0x100u * (player + 1) + row;
            // The restored mask must reach the saved maps as well as the live ones. Otherwise the
            // next save would write the zero back to the pak.
            EXPECT_EQ(ram.read_u32(slct_globals::custom_button_maps + 36 * player + 4 * row), want) << row;
            EXPECT_EQ(ram.read_u32(slct_globals::button_maps + 36 * player + 4 * row), want) << row;
        }
        // The index table steps 44 bytes per player, not 36 as the maps do, so the two strides
        // must not be shared.
        EXPECT_EQ(ram.read_u32(edited + 44 * player + 4 * 4), default_button);
        // Row 3 had a mask in the note, so its index is not derived again: player 0 keeps the 77
        // written above and player 1 the 0 it had.
        EXPECT_EQ(ram.read_u32(edited + 44 * player + 4 * 3), player == 0 ? 77u : 0u);
    }
    EXPECT_EQ(ram.read_u32(slct_globals::layout_choices), 2u);
    EXPECT_EQ(ram.read_u32(slct_globals::layout_choices + 4), 0xFFu) << "one byte each, zero-extended";
    EXPECT_EQ(ram.read_u32(slct_globals::music_level), 7u);
    EXPECT_EQ(ram.read_u32(slct_globals::emitter_group0_level), 1u);
    EXPECT_EQ(ram.read_u32(slct_globals::emitter_group1_level), 4u);
    EXPECT_EQ(ram.read_u8(slct_globals::option_178), 0xA0u);
    EXPECT_EQ(ram.read_u8(slct_globals::option_179), 0xA1u);
    EXPECT_EQ(ram.read_u8(slct_globals::option_17a), 0x33u) << "not saved";
    EXPECT_EQ(ram.read_u8(slct_globals::option_17b), 0xA2u);
    EXPECT_EQ(ram.read_u8(slct_globals::option_17c), 0xA3u);
    EXPECT_TRUE(calls_to(four_cc("sndm")).empty()) << "the levels are only stored";
}

TEST_F(SelectionSaveNote, AFailedReadChangesNothingOfTheRunningGame) {
    for (uint32_t b = 0; b < slct_globals::save_image_bytes; ++b) {
        // A pattern that changes from byte to byte, cut to eight bits: offset 100 holds 300 - 256
        // = 44. A partial overwrite shows in the comparison below.
        ram.write_u8(slct_globals::save_image + b, static_cast<uint8_t>(b * 3));
    }
    const std::vector<uint8_t> image = ram.read_bytes(slct_globals::save_image, slct_globals::save_image_bytes);
    // 72 bytes are the live maps of both players, 36 each.
    const std::vector<uint8_t> maps = ram.read_bytes(slct_globals::button_maps, 72);
    ram.write_u32(slct_globals::music_level, 6);
    // The read behaviour delivers these bytes even with an error answer. A read straight into the
    // save image would therefore spoil it, so the module has to check the answer before it lets
    // the image change.
    pak_.note = std::vector<uint8_t>(slct_globals::save_image_bytes, 0xEE); // half a note, as a broken chain leaves it
    const uint32_t status = cell(slct_state::controllers + slct::controller_record::pak_status);
    for (const uint32_t answer : {3u, 6u, 17u}) {
        pak_.read = answer;
        // Set back to 1 for each answer, so that the 17 can only come from the round that expects
        // it.
        ram.write_u16(status, 1);
        EXPECT_EQ(run(slct::slct_readSaveNote_offset, {5}).v0, 0u) << answer;
        EXPECT_EQ(ram.read_bytes(slct_globals::save_image, slct_globals::save_image_bytes), image) << answer;
        EXPECT_EQ(ram.read_bytes(slct_globals::button_maps, 72), maps);
        EXPECT_EQ(ram.read_u32(slct_globals::music_level), 6u);
        EXPECT_EQ(ram.read_u16(status), answer == 17 ? 17u : 1u) << "17 is kept as the pak status";
    }
}

TEST_F(SelectionSaveNote, WriteFindsTheGameNoteFirstAndAnswersWhetherTheImageWentOut) {
    // The cases are no note found, a clean write, and a write that answers 5. The result is 1 for
    // the second alone.
    for (const auto& [found, write, written] : {std::tuple{-1, 0u, 0u}, std::tuple{4, 0u, 1u}, std::tuple{4, 5u, 0u}}) {
        pak_.found = found;
        pak_.write = write;
        spy_calls().clear();
        EXPECT_EQ(run(slct::slct_writeSaveNote_offset).v0, written) << found << " " << write;
        // A missing note must stop the operation before write_file, since -1 is no number to write
        // to. A failing write still counts as one call.
        EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::write_file).size(), found < 0 ? 0u : 1u);
    }
}

TEST_F(SelectionSaveNote, DeleteResetsItsBookkeepingWhateverTheControllerAnswersAndClearErrorClears) {
    for (const uint32_t answer : {0u, 1u}) {
        // Replaces the delete_file answer for this test. The value is captured by copy, because
        // the loop variable is gone by the next round.
        spy_behaviours()[{four_cc("CONT"), cont_slot::delete_file}] = [answer](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, answer);
        };
        // The three cells start away from their reset values, so each check below proves a store.
        ram.write_u32(cell(slct_state::pak_note_to_delete), 11);
        ram.write_u32(cell(slct_state::pak_delete_asked), 1);
        ram.write_u32(cell(slct_state::pak_delete_choice), 1);
        spy_calls().clear();
        run(slct::slct_deletePakNote_offset);
        EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::delete_file)[0].registers(),
                  (std::array<uint32_t, 4>{0, 11, 0, 0}));
        // The number goes back to -1 and not to 0, because 0 is a usable note number, as the test
        // notes below show. A refused delete is not kept for another try.
        EXPECT_EQ(cell_s32(slct_state::pak_note_to_delete), -1);
        EXPECT_EQ(cell_s32(slct_state::pak_delete_asked), 0);
        EXPECT_EQ(cell_s32(slct_state::pak_delete_choice), 0);
    }
    ram.write_u32(cell(slct_state::pak_full_error), 7);
    run(slct::slct_clearPakError_offset);
    EXPECT_EQ(cell_s32(slct_state::pak_full_error), -1);
}

TEST_F(SelectionSaveNote, TestNotesTrySixteenCodesAndWriteTheRecordsIntoEachNoteMade) {
    int32_t next = 0;
    // Takes the place of SetUp's create_file. It holds next by reference and so may only be called
    // while this test body runs.
    spy_behaviours()[{four_cc("CONT"), cont_slot::create_file}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        // Room for three notes; the later ones are refused, leaving the number at -1.
        const bool made = next < 3;
        // The first three calls deliver the numbers 0, 1 and 2 with answer 0. The thirteen after
        // them deliver -1 with answer 7.
        ram.write_u32(a.word(4), static_cast<uint32_t>(made ? next++ : -1));
        game::kit::return_unsigned(ctx, made ? 0u : 7u);
    };
    EXPECT_EQ(static_cast<int32_t>(run(slct::slct_writeTestNotes_offset).v0), -1);
    const std::vector<SpyCall> ids = calls_to(four_cc("CONT"), cont_slot::set_pak_ids);
    const std::vector<SpyCall> creates = calls_to(four_cc("CONT"), cont_slot::create_file);
    // A refused note does not end the loop: all sixteen are tried even though the fourth already
    // fails.
    ASSERT_EQ(ids.size(), 16u);
    ASSERT_EQ(creates.size(), 16u);
    for (uint32_t i = 0; i < 16; ++i) {
        // Each note gets its own pair of codes, from 5 and 10 for the first to 20 and 25 for the
        // last.
        EXPECT_EQ(ids[i].word(0), i + 5);
        EXPECT_EQ(ids[i].word(1), i + 10);
        EXPECT_EQ(creates[i].word(0), 0u);
        // Names and extensions stand in tables of 16 bytes per entry. The text must match its
        // entry while the pointer must differ from it.
        EXPECT_EQ(text_at(creates[i].word(1)), text_at(cell(slct_state::test_note_names + 16 * i))) << i;
        EXPECT_EQ(text_at(creates[i].word(2)), text_at(cell(slct_state::test_note_extensions + 16 * i))) << i;
        EXPECT_NE(creates[i].word(1), cell(slct_state::test_note_names + 16 * i)) << "a copy is handed over";
        EXPECT_EQ(creates[i].word(3), 0xA00u);
    }
    const std::vector<SpyCall> writes = calls_to(four_cc("CONT"), cont_slot::write_file);
    // Three writes for sixteen attempts: the refused notes are skipped, and the note with number 0
    // is written like the others.
    ASSERT_EQ(writes.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(writes[k].registers(), (std::array<uint32_t, 4>{0, k, 0, 1024}));
        // The source is the track records, not the save image that the normal note is written
        // from.
        EXPECT_EQ(writes[k].word(4), slct_globals::track_records);
    }
}

} // namespace
} // namespace selection_save_note_test
