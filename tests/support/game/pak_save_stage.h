#pragma once
// A stage for saving the game to the Controller Pak: a real pak image file in port 0 (in
// a configuration folder of the process's own, or one the test names so that two runs of
// the program share one "mempak_p0.pak"; either way a test runs it in a child process),
// the port's SI handler behind the game's SI queue as the boot leaves it, the game's note
// identity in main data and the game's note made and loaded through CONT as the front end
// makes and loads it; and the note read back from the image file on disk independently of
// the code that wrote it: the inode table's checksum and backup, the directory entry found
// by the game's codes and its name in the pak's characters, and the note's pages followed
// along their chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "controller_boot.h"
#include "emulated_ram.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_call.h"
#include "game/race/pause.h"
#include "pak_image_builder.h"
#include "pak_test_support.h"
#include "pallix/controller.h"
#include "qev/input/controller_pak_images.h"
#include "qev/input/runtime_input_callbacks.h"
#include "scripted_pad.h"

namespace pak_save_stage {

/// The main data's words naming the game's note, and the block the note keeps.
namespace note_words = game::race::pause::globals;
constexpr uint32_t note_bytes = note_words::save_block_bytes;

struct NoteId {
    uint16_t company_code;
    uint32_t game_code;
    std::string name;      // ASCII: capitals, digits and spaces
    std::string extension; // ASCII
};

/// ASCII as the pak keeps it: 0 pads, space 15, digits from 16, capitals from 26.
inline std::vector<uint8_t> pak_characters(const std::string& text, size_t length) {
    std::vector<uint8_t> codes(length, 0);
    for (size_t i = 0; i < text.size() && i < length; ++i) {
        const char c = text[i];
        codes[i] = c == ' '                 ? 15
                   : (c >= '0' && c <= '9') ? static_cast<uint8_t>(16 + (c - '0'))
                   : (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(26 + (c - 'A'))
                                            : 0;
    }
    return codes;
}

/// A note as the image on disk holds it.
struct NoteOnDisk {
    uint32_t number = 0;
    std::vector<uint16_t> pages; // along the chain from the entry's first page
    std::vector<uint8_t> data;   // the pages' bytes in that order
};

/// Reads the one-bank image: the note of `id` in the directory, its chain and data. Faults
/// of the image (a bad inode checksum or backup, a broken chain) fail the calling test.
inline std::optional<NoteOnDisk> read_note(const std::vector<uint8_t>& image, const NoteId& id) {
    EXPECT_EQ(image.size(), qev::pak_image_size);
    if (image.size() != qev::pak_image_size) {
        return std::nullopt;
    }
    constexpr uint32_t first_data_page = 5, page_count = 128, page_bytes = 256;
    constexpr uint16_t chain_end = 1;
    const uint8_t* inodes = image.data() + page_bytes;
    EXPECT_EQ(inodes[1], test::pak::inode_page_sum(inodes, first_data_page)) << "the inode table's checksum";
    EXPECT_TRUE(std::equal(inodes, inodes + page_bytes, image.data() + 2 * page_bytes)) << "the inode backup";
    const std::vector<uint8_t> name = pak_characters(id.name, 16);
    const std::vector<uint8_t> extension = pak_characters(id.extension, 4);
    for (uint32_t number = 0; number < 16; ++number) {
        const uint8_t* e = image.data() + 3 * page_bytes + 32 * number;
        const uint32_t game = static_cast<uint32_t>(test::pak::be16(e)) << 16 | test::pak::be16(e + 2);
        if (game != id.game_code || test::pak::be16(e + 4) != id.company_code ||
            !std::equal(name.begin(), name.end(), e + 16) || !std::equal(extension.begin(), extension.end(), e + 12)) {
            continue;
        }
        NoteOnDisk note;
        note.number = number;
        uint16_t page = test::pak::be16(e + 6);
        while (page != chain_end) {
            if (page < first_data_page || page >= page_count || note.pages.size() >= page_count) {
                ADD_FAILURE() << "the note's chain breaks at link " << page;
                return std::nullopt;
            }
            note.pages.push_back(page);
            note.data.insert(note.data.end(), image.begin() + page_bytes * page,
                             image.begin() + page_bytes * (page + 1));
            page = test::pak::be16(inodes + 2 * page);
        }
        return note;
    }
    return std::nullopt;
}

/// The image file of port 0 as it stands on disk after the port wrote its paks out.
inline std::vector<uint8_t> image_on_disk() {
    qev::flush_controller_paks();
    return pak_test::image_on_disk(0);
}

/// Port 0 with a Controller Pak whose image file holds `image` (none: the handler makes a
/// formatted one), the runtime's input callbacks answering from the port, and the game's
/// SI queue bound to the SI event with the controllers initialised, as the boot leaves them.
/// Process-wide: call it in a child process, before CONT is loaded (its load mounts the pak).
inline void set_up_port(uint8_t* rdram, trelic_context* ctx, std::optional<std::vector<uint8_t>> image = {}) {
    pak_test::PakSetup pak;
    pak.images[0] = std::move(image);
    pak_test::detail::make_config_folder();
    pak_test::detail::write_images(pak);
    pak_test::detail::plug_ports(pak);
    pallix::set_input_callbacks(qev::make_input_callbacks());
    controller_boot::set_up_si(rdram, ctx);
}

/// Enters a run of the program in `folder`, which the test keeps across runs: port 0's
/// Controller Pak as the folder's image file has it (the handler makes a formatted one the
/// first time), the scripted pad with the pak in it answering the runtime's controller
/// entry points, and the SI as the boot leaves it. Process-wide, as `set_up_port`.
inline void enter_run(const std::filesystem::path& folder, uint8_t* rdram, trelic_context* ctx) {
    pak_test::detail::enter_config_folder(folder);
    pak_test::detail::plug_ports(pak_test::PakSetup{});
    scripted_pad::plug_in(true);
    controller_boot::set_up_si(rdram, ctx);
}

/// The configuration folder of `set_up_port`, removed.
inline void tear_down_port() {
    std::error_code ignored;
    std::filesystem::remove_all(pak_test::detail::folder(), ignored);
}

/// The note identity in main data, its texts at `texts` (24 bytes).
inline void put_note_identity(test::EmulatedRam& ram, const NoteId& id, uint32_t texts) {
    ram.fill(texts, 24, 0);
    ram.write_string(texts, id.name);
    ram.write_string(texts + 16, id.extension);
    ram.write_u32(note_words::pak_note_name, texts);
    ram.write_u32(note_words::pak_note_extension, texts + 16);
    ram.write_u16(note_words::pak_company_code, id.company_code);
    ram.write_u32(note_words::pak_game_code, id.game_code);
}

/// CONT's export `slot` (its export table at `cont`) called with o32 words.
inline game::kit::CallResult call_cont(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, uint32_t slot,
                                       std::initializer_list<uint32_t> words) {
    game::kit::GuestCall call(ram.rdram(), ctx);
    for (const uint32_t w : words) {
        call.word(w);
    }
    return call.call_export(cont, slot);
}

/// A note of `bytes` made through CONT on port 0's pak under the codes and the name and
/// extension at `name` and `extension`: its file number (written at `number_word`), -1
/// when the pak refused it.
inline int32_t make_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, uint16_t company_code,
                         uint32_t game_code, uint32_t name, uint32_t extension, uint32_t bytes, uint32_t number_word) {
    namespace cont_slot = game::engine::controller::slot;
    call_cont(ram, ctx, cont, cont_slot::set_pak_ids, {company_code, game_code});
    if (call_cont(ram, ctx, cont, cont_slot::create_file, {0, name, extension, bytes, number_word}).v0 != 0) {
        return -1;
    }
    return static_cast<int32_t>(ram.read_u32(number_word));
}

/// A note made through CONT (its export table at `cont`) under `id`, of `bytes`: its file
/// number, -1 when the pak refused it. `scratch`: 32 bytes of guest memory.
inline int32_t create_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, const NoteId& id, uint32_t bytes,
                           uint32_t scratch) {
    ram.fill(scratch, 32, 0);
    ram.write_string(scratch, id.name);
    ram.write_string(scratch + 16, id.extension);
    return make_note(ram, ctx, cont, id.company_code, id.game_code, scratch, scratch + 16, bytes, scratch + 28);
}

/// The game's note made as the front end makes it on a new save: under the note identity
/// of main data, of the save block's size, its number kept in main data's file number.
/// Its file number, -1 when the pak refused it. `scratch`: 4 bytes of guest memory.
inline int32_t create_game_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, uint32_t scratch) {
    const int32_t number = make_note(ram, ctx, cont, ram.read_u16(note_words::pak_company_code),
                                     ram.read_u32(note_words::pak_game_code), ram.read_u32(note_words::pak_note_name),
                                     ram.read_u32(note_words::pak_note_extension), note_bytes, scratch);
    if (number >= 0) {
        ram.write_u32(note_words::pak_file_number, static_cast<uint32_t>(number));
    }
    return number;
}

/// The front end's load: the game's note found by main data's note identity and read whole
/// into the save block. CONT's read result, or -1 when no note was found.
inline int32_t load_game_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont) {
    namespace cont_slot = game::engine::controller::slot;
    call_cont(ram, ctx, cont, cont_slot::set_pak_ids,
              {ram.read_u16(note_words::pak_company_code), ram.read_u32(note_words::pak_game_code)});
    const auto number = static_cast<int32_t>(
        call_cont(ram, ctx, cont, cont_slot::pak_find_file,
                  {0, ram.read_u32(note_words::pak_note_name), ram.read_u32(note_words::pak_note_extension)})
            .v0);
    if (number < 0) {
        return -1;
    }
    return static_cast<int32_t>(call_cont(ram, ctx, cont, cont_slot::read_file,
                                          {0, static_cast<uint32_t>(number), 0, note_bytes, note_words::save_block})
                                    .v0);
}

} // namespace pak_save_stage
