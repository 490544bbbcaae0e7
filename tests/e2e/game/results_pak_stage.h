#pragma once
// The stage of a run of the program that keeps its save on a Controller Pak image file:
// in a child process, the configuration folder the test names (so two runs share one
// "mempak_p0.pak"), a controller with a Controller Pak in port 0 as the port's SI handler
// sees it, the runtime's controller entry points answering from the pad the test scripts
// (the player drive stage's) and the SI as the boot leaves it; the game's note named in
// main data and made through CONT as the front end makes it; and the note read back from
// the image on disk along its pages, apart from the code that wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/controller_setup.h"
#include "game/race/pause.h"
#include "pak_image_builder.h"
#include "pak_test_support.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "scripted_pad.h"
#include "qev/input/controller_pak_images.h"
#include "qev/settings/config_folder.h"

namespace results_pak_stage {

namespace note_words = game::race::pause::globals;
namespace cont = game::engine::controller;

/// The game's note as the front end names it.
struct Note {
    uint16_t company_code;
    uint32_t game_code;
    std::string name;
    std::string extension;
};

/// Port 0 holds a controller with an accessory, the others nothing.
inline pallix::ConnectedDeviceInfo connected_device(int port) {
    return {port == 0 ? 1u : 0u, port == 0 ? 1u : 0u};
}

/// Enters a run of the program (in a child process, as the configuration folder is the
/// process's): `folder` for its files, a Controller Pak in port 0's controller, the
/// scripted pad, and the SI queue bound to the SI event with the controllers initialised
/// once, so that CONT's entry only takes what is there.
inline void enter_run(const std::filesystem::path& folder, uint8_t* rdram, trelic_context* ctx) {
    namespace setup = game::main_segment::controller_setup;
    ::setenv("LOCALAPPDATA", folder.c_str(), 1);
    qev::get_config_dir(); // chosen once per process: now, inside the folder
    pak_test::detail::plug_ports(pak_test::PakSetup{});
    scripted_pad::pad() = {};
    pallix::input_callbacks_t input{};
    input.get_input = scripted_pad::pad_input;
    input.get_connected_device_info = connected_device;
    pallix::set_input_callbacks(input);
    pallix::create_message_queue(rdram, setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
    pallix::set_event_message(rdram, pallix::event_si, setup::si_queue, setup::si_event_message);
    game::kit::GuestCall(rdram, ctx)
        .word(setup::si_queue)
        .word(setup::bit_pattern)
        .word(setup::status_array)
        .call(osContInit_trelic);
}

/// The note's identity in main data, its name and extension at `texts` (20 bytes).
inline void name_note(test::EmulatedRam& ram, const Note& note, uint32_t texts) {
    ram.write_string(texts, note.name);
    ram.write_string(texts + 16, note.extension);
    ram.write_u32(note_words::pak_note_name, texts);
    ram.write_u32(note_words::pak_note_extension, texts + 16);
    ram.write_u16(note_words::pak_company_code, note.company_code);
    ram.write_u32(note_words::pak_game_code, note.game_code);
}

/// CONT's call with o32 words, of the module at `controller`.
inline game::kit::CallResult cont_call(uint8_t* rdram, trelic_context* ctx, uint32_t controller, uint32_t slot,
                                       std::initializer_list<uint32_t> words) {
    game::kit::GuestCall call(rdram, ctx);
    for (const uint32_t w : words) {
        call.word(w);
    }
    return call.call_export(controller, slot);
}

/// The front end's new save: the codes set, a note of the save block's size made on port
/// 0's pak and its number kept in main data (texts at `texts`, 24 bytes). The note's
/// number, or -1 when CONT refused.
inline int32_t create_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t controller, uint32_t texts) {
    const uint32_t name = ram.read_u32(note_words::pak_note_name);
    const uint32_t extension = ram.read_u32(note_words::pak_note_extension);
    cont_call(ram.rdram(), ctx, controller, cont::slot::set_pak_ids,
              {ram.read_u16(note_words::pak_company_code), ram.read_u32(note_words::pak_game_code)});
    const uint32_t number = texts + 20;
    if (cont_call(ram.rdram(), ctx, controller, cont::slot::create_file,
                  {0, name, extension, note_words::save_block_bytes, number})
            .v0 != 0) {
        return -1;
    }
    ram.write_u32(note_words::pak_file_number, ram.read_u32(number));
    return static_cast<int32_t>(ram.read_u32(number));
}

/// The front end's load: the note found by its identity and read whole into the save
/// block; CONT's read result, or -1 when no note was found.
inline int32_t load_note(test::EmulatedRam& ram, trelic_context* ctx, uint32_t controller) {
    cont_call(ram.rdram(), ctx, controller, cont::slot::set_pak_ids,
              {ram.read_u16(note_words::pak_company_code), ram.read_u32(note_words::pak_game_code)});
    const auto number = static_cast<int32_t>(
        cont_call(ram.rdram(), ctx, controller, cont::slot::pak_find_file,
                  {0, ram.read_u32(note_words::pak_note_name), ram.read_u32(note_words::pak_note_extension)})
            .v0);
    if (number < 0) {
        return -1;
    }
    return static_cast<int32_t>(cont_call(ram.rdram(), ctx, controller, cont::slot::read_file,
                                          {0, static_cast<uint32_t>(number), 0, note_words::save_block_bytes,
                                           note_words::save_block})
                                    .v0);
}

/// The bytes of note `number` of port 0's image on disk (after the SI handler's flush),
/// along its chain of pages; the directory entry's codes checked against `note`.
inline std::vector<uint8_t> note_on_disk(const Note& note, int32_t number, uint32_t bytes) {
    constexpr uint32_t page_bytes = 256;
    qev::flush_controller_paks();
    std::vector<uint8_t> disk = pak_test::image_on_disk(0);
    EXPECT_EQ(disk.size(), qev::pak_image_size);
    if (disk.size() != qev::pak_image_size || number < 0) {
        return {};
    }
    const test::pak::PakImage pak{disk.data()};
    const uint8_t* entry = pak.entry(static_cast<uint32_t>(number));
    EXPECT_EQ(static_cast<uint32_t>(test::pak::be16(entry)) << 16 | test::pak::be16(entry + 2), note.game_code);
    EXPECT_EQ(test::pak::be16(entry + 4), note.company_code);
    std::vector<uint8_t> data;
    uint16_t page = test::pak::be16(entry + 6);
    while (data.size() < bytes && page < disk.size() / page_bytes) {
        data.insert(data.end(), disk.begin() + page_bytes * page, disk.begin() + page_bytes * (page + 1u));
        page = pak.link_of(static_cast<uint8_t>(page));
    }
    data.resize(std::min<size_t>(data.size(), bytes));
    return data;
}

} // namespace results_pak_stage
