/*
 * Binds the game entries to this program's entry point and code sections, and bundles them as one
 * qev::PortGames.
 */
#include "sections/port_games.h"

#include <vector>

#include "app/game_entry.h"
#include "main_segment/boot.h"
#include "sections/game_sections.h"

namespace game::sections {

namespace {

struct BoundGame {
    std::vector<trelic::GameEntry> entries;
    GameSections sections;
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
    // Kept for the life of the program, because the section tables in games point into the
    // sections member beside them.
    static BoundGame game;
    return game.games;
}

} // namespace game::sections
