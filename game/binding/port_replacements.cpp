#include "binding/port_replacements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hooks/game_routines.h"
#include "hooks/replacement_table.h"
#include "platform/log.h"

namespace game::binding {

namespace {

bool in_main_segment(uint32_t address) {
    return address >= sections::main_segment_address &&
           address < sections::main_segment_address + (sections::main_segment_rom_end - sections::main_segment_rom);
}

/// The game's translated routine at `address`, or null when the game has none there.
trelic_func_t* translated_routine_at(uint32_t address) {
    const std::vector<sections::PlacedFunction>& game = sections::main_segment_functions();
    const auto found = std::find_if(game.begin(), game.end(), [address](const sections::PlacedFunction& f) {
        return f.address == address && !f.replacement;
    });
    return found != game.end() ? found->function : nullptr;
}

} // namespace

std::vector<sections::PlacedFunction> bind_port_replacements() {
    std::vector<sections::PlacedFunction> placed;
    for (const qev::GameFunctionReplacement& replacement : qev::game_function_replacements()) {
        if (!in_main_segment(replacement.address)) {
            continue;
        }
        if (replacement.displaced) {
            trelic_func_t* displaced = translated_routine_at(replacement.address);
            if (displaced == nullptr) {
                platform::fatal(1, platform::LogChannel::runtime,
                                "The port replaces %s at 0x%08X, where the game has no routine",
                                qev::game_routine_name(*replacement.displaced), replacement.address);
            }
            qev::hand_over_game_routine(*replacement.displaced, displaced);
        }
        placed.push_back({replacement.address, replacement.function, true});
    }
    return placed;
}

} // namespace game::binding
