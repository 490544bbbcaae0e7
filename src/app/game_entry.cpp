#include "qev/app/game_entry.h"

#include <cstdlib>

#include "guest_map/main_segment/routines.h"
#include "trelic/abi.h"

// The XXH3-64 hash of the supported ROM image (US release) comes with the game
// data, through the VANTOR_ROM_HASH cache variable.
#ifndef VANTOR_ROM_HASH
#define VANTOR_ROM_HASH 0
#endif

namespace qev {

namespace {

std::vector<trelic::GameEntry> build_game_entries() {
    trelic::GameEntry entry;
    entry.rom_hash = static_cast<uint64_t>(VANTOR_ROM_HASH);
    // A 16 MiB cartridge (its assets end just short of it): a shorter file with the
    // game's header is a copy cut short.
    entry.rom_size = std::uint64_t{16} << 20;
    entry.internal_name = "Vantor Rally Grand T";
    entry.display_name = "Vantor Rally Grand Tour!";
    entry.game_id = "qev.n64.us";
    entry.mod_game_id = "qev";
    entry.save_type = 0;
    entry.code_image_required = false;
    entry.entrypoint_address = game_entrypoint_address();
    // The translated boot entry (qzEntryPoint) belongs to the game's code: the
    // program's binding sets it (game::binding::port_games); without it the runtime
    // refuses to boot.
    entry.entrypoint = nullptr;
    return {entry};
}

// Built by a static initialiser; its destruction is registered at exit like any static's.
const std::vector<trelic::GameEntry> entries = build_game_entries();

} // namespace

const std::vector<trelic::GameEntry>& game_entries() { return entries; }

uint64_t game_entrypoint_address() {
    return static_cast<uint64_t>(trelic::sign_extend_word(game::main_segment::qzEntryPoint_address));
}

const char* default_rom_file_name() { return "trelic.z64"; }

} // namespace qev

#undef VANTOR_ROM_HASH
