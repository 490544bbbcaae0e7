/*
 * Builds on first use the single set of game entries, code sections and overlays given to the
 * runtime, with each entry booting through the translated routine.
 */
#include "game/binding/port_games.h"

#include <vector>

#include "qev/app/game_entry.h"
#include "game/binding/port_replacements.h"
#include "game/main_segment/boot.h"
#include "game/sections/game_sections.h"

namespace game::binding {

namespace {

struct BoundGame {
    std::vector<trelic::GameEntry> entries;
    // Must stay declared above sections: members are initialised in declaration order, and
    // sections is built from this list.
    std::vector<sections::ModulePlacedFunction> module_replacements = bind_module_replacements(sections::program_modules());
    sections::GameSections sections{sections::program_modules(), bind_port_replacements(), module_replacements};
    qev::PortGames games;

    BoundGame() : entries(qev::game_entries()) {
        for (trelic::GameEntry& entry : entries) {
            entry.entrypoint = qzEntryPoint;
        }
        games = qev::PortGames{entries, sections.sections(), sections.overlays()};
    }
};

} // namespace

const qev::PortGames& port_games() {
    static BoundGame game;
    return game.games;
}

} // namespace game::binding
