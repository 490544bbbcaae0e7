#pragma once
// The one game this program hosts, as the runtime's registry and the launcher see it.
#include <cstdint>
#include <vector>

#include "trelic/game_registry.h"

namespace qev {

/// The game entry list: exactly one entry, built before main runs, read-only afterwards.
const std::vector<trelic::GameEntry>& game_entries();

/// The boot entry address (qzEntryPoint), sign-extended to 64 bits.
uint64_t game_entrypoint_address();

/// "trelic.z64", the default ROM file name.
const char* default_rom_file_name();

} // namespace qev
