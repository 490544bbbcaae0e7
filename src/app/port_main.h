#pragma once
// The whole start-up of the port and its hand-over to the runtime, as a library
// function so that tests run it with a game of their own.
#include <span>

#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace qev {

/// The games to register and the code-section tables of the translated game.
struct PortGames {
    std::span<const trelic::GameEntry> entries;
    trelic::overlays::CodeSectionTable sections{nullptr, 0, 0};
    trelic::overlays::OverlayIdTable overlays{nullptr, 0};
};

/// Hands the runtime the section and overlay tables.
void register_overlays(const PortGames& games);

/// The program: host preparation, settings, game registration, ROM import,
/// trelic::start and shut-down. Returns 0, or 1 when the version string does not parse,
/// the command line's game cannot start (prepare_command_line_game: the runtime is not
/// started then) or a failure ended the program (end_program_with_failure: no window,
/// display lost).
int run_port(int argc, char** argv, char** envp, const PortGames& games);

} // namespace qev
