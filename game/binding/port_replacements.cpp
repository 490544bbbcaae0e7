/*
 * Sorts the port's one list of replacement functions into two placement tables, one for the main
 * segment and one for the given modules. A module tag of 0 marks a main-segment entry, so no entry
 * lands in both tables. Where an entry names a routine it displaces, the binder looks up the
 * game's function at that place and hands it to the port before placing the replacement. The
 * module binder also hands over a short fixed list of routines that the port calls.
 */
#include "game/binding/port_replacements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/engine/render_core/graphics_manager.h"
#include "qev/hooks/game_routines.h"
#include "qev/hooks/replacement_table.h"
#include "game/kit/four_cc.h"
#include "platform/log.h"

namespace game::binding {

namespace {

// The segment's length is taken from its ROM range, and the end is exclusive: an address exactly
// at start plus length is outside.
bool in_main_segment(uint32_t address) {
    return address >= sections::main_segment_address &&
           address < sections::main_segment_address + (sections::main_segment_rom_end - sections::main_segment_rom);
}

/// The game's translated routine at `address`, or null when the game has none there.
trelic_func_t* translated_routine_at(uint32_t address) {
    const std::vector<sections::PlacedFunction>& game = sections::main_segment_functions();
    const auto found = std::find_if(game.begin(), game.end(), [address](const sections::PlacedFunction& f) {
        // Entries marked as replacements are passed over. Otherwise the port could be handed its
        // own function as the displaced one and end up calling itself.
        return f.address == address && !f.replacement;
    });
    return found != game.end() ? found->function : nullptr;
}

const kit::GuestModule* module_tagged(std::span<const kit::GuestModule* const> modules, uint32_t tag) {
    const auto found = std::find_if(modules.begin(), modules.end(),
                                    [tag](const kit::GuestModule* m) { return m->tag() == tag; });
    return found != modules.end() ? *found : nullptr;
}

// Matches only a routine's first byte; an offset inside a routine gives null.
trelic_func_t* routine_at(const kit::GuestModule& module, uint32_t offset) {
    for (const kit::Routine& routine : module.routines()) {
        if (routine.position == offset) {
            return routine.function;
        }
    }
    return nullptr;
}

/// Module routines the port's replacements run without displacing them.
struct RunRoutine {
    qev::GameRoutine routine;
    uint32_t module_tag;
    uint32_t offset;
};

constexpr RunRoutine run_routines[] = {
    {qev::GameRoutine::screen_width, kit::four_cc("GMGR"), engine::graphics_manager::qzGfxGetScreenWidth_image_offset},
    {qev::GameRoutine::screen_height, kit::four_cc("GMGR"), engine::graphics_manager::qzGfxGetScreenHeight_image_offset},
};

void hand_over(std::span<const kit::GuestModule* const> modules, qev::GameRoutine routine, uint32_t tag,
               uint32_t offset) {
    const kit::GuestModule* module = module_tagged(modules, tag);
    if (module == nullptr) {
        return;
    }
    if (trelic_func_t* function = routine_at(*module, offset)) {
        qev::hand_over_game_routine(routine, function);
    }
}

} // namespace

std::vector<sections::ModulePlacedFunction> bind_module_replacements(
    std::span<const kit::GuestModule* const> modules) {
    std::vector<sections::ModulePlacedFunction> placed;
    for (const qev::GameFunctionReplacement& replacement : qev::game_function_replacements()) {
        if (replacement.module_tag == 0 || module_tagged(modules, replacement.module_tag) == nullptr) {
            continue;
        }
        if (replacement.displaced) {
            // For a module entry the address field is an offset in the module's image, which is
            // why it can be compared with routine positions.
            hand_over(modules, *replacement.displaced, replacement.module_tag, replacement.address);
        }
        // Placed even when no displaced routine was found, unlike in the main segment, where that
        // ends the process.
        placed.push_back({replacement.module_tag, replacement.address, replacement.function});
    }
    // These do not depend on the replacement list; they are handed over whenever their module is
    // among those given.
    for (const RunRoutine& run : run_routines) {
        hand_over(modules, run.routine, run.module_tag, run.offset);
    }
    return placed;
}

std::vector<sections::PlacedFunction> bind_port_replacements() {
    std::vector<sections::PlacedFunction> placed;
    for (const qev::GameFunctionReplacement& replacement : qev::game_function_replacements()) {
        // A main-segment entry whose address falls outside the segment is skipped without a
        // message.
        if (replacement.module_tag != 0 || !in_main_segment(replacement.address)) {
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
        // The true marks the entry as a replacement, the mark translated_routine_at filters on.
        placed.push_back({replacement.address, replacement.function, true});
    }
    return placed;
}

} // namespace game::binding
