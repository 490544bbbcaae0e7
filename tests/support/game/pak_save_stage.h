#pragma once
// A stage for saving the game to the Controller Pak: a real pak image file in port 0 (in
// a configuration folder of the process's own, so a test runs it in a child process), the
// port's SI handler behind the game's SI queue, the game's note identity in main data and
// the game's note made through CONT as the selection module makes it; and the note read
// back from the image file on disk independently of the code that wrote it: the inode
// table's checksum and backup, the directory entry found by the game's codes and its name
// in the pak's characters, and the note's pages followed along their chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_call.h"
#include "game/race/pause.h"
#include "game/main_segment/controller_setup.h"
#include "pak_image_builder.h"
#include "pak_test_support.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/input/controller_pak_images.h"
#include "qev/input/runtime_input_callbacks.h"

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
    namespace setup = game::main_segment::controller_setup;
    pak_test::PakSetup pak;
    pak.images[0] = std::move(image);
    pak_test::detail::make_config_folder();
    pak_test::detail::write_images(pak);
    pak_test::detail::plug_ports(pak);
    pallix::set_input_callbacks(qev::make_input_callbacks());
    pallix::create_message_queue(rdram, setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
    pallix::set_event_message(rdram, pallix::event_si, setup::si_queue, setup::si_event_message);
    game::kit::GuestCall(rdram, ctx)
        .word(setup::si_queue)
        .word(setup::bit_pattern)
        .word(setup::status_array)
        .call(osContInit_trelic);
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

/// A note made through CONT (its export table at `cont`) under `id`, of `bytes`: its file
/// number, -1 when the pak refused it. `scratch`: 32 bytes of guest memory.
inline int32_t create_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, const NoteId& id, uint32_t bytes,
                           uint32_t scratch) {
    namespace cont_slot = game::engine::controller::slot;
    ram.fill(scratch, 32, 0);
    ram.write_string(scratch, id.name);
    ram.write_string(scratch + 16, id.extension);
    game::kit::GuestCall(ram.rdram(), ctx)
        .word(id.company_code)
        .word(id.game_code)
        .call_export(cont, cont_slot::set_pak_ids);
    game::kit::GuestCall create(ram.rdram(), ctx);
    create.word(0).word(scratch).word(scratch + 16).word(bytes).word(scratch + 28);
    if (create.call_export(cont, cont_slot::create_file).v0 != 0) {
        return -1;
    }
    return static_cast<int32_t>(ram.read_u32(scratch + 28));
}

/// The game's note made as the selection module makes it on a new save: under the note
/// identity of main data, 1024 bytes, its number in main data's file number.
inline int32_t create_game_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t cont, const NoteId& id,
                                uint32_t scratch) {
    const int32_t number = create_note(ram, ctx, cont, id, note_bytes, scratch);
    ram.write_u32(note_words::pak_file_number, static_cast<uint32_t>(number));
    return number;
}

} // namespace pak_save_stage
