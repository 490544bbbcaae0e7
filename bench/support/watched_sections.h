#pragma once
// The game's section table as the port binds it, with some game routines swapped for
// watchers that note what a whole-program benchmark measures and then call the routine:
// the race frame and race memory programs start the port with it.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/binding/port_replacements.h"
#include "game/sections/game_sections.h"
#include "game/sections/program_modules.h"
#include "qev/app/port_main.h"
#include "trelic/abi.h"

extern char** environ;

namespace bench_support {

/// A game routine and the watcher that stands in its place.
using Watched = std::pair<trelic_func_t*, trelic_func_t*>;

class WatchedSections {
public:
    explicit WatchedSections(std::span<const Watched> watched)
        : module_replacements_(game::binding::bind_module_replacements(game::sections::program_modules())),
          sections_(game::sections::program_modules(), game::binding::bind_port_replacements(), module_replacements_),
          wanted_(watched.size()) {
        const trelic::overlays::CodeSectionTable table = sections_.sections();
        copies_.assign(table.sections, table.sections + table.section_count);
        address_count_ = table.address_count;
        for (trelic::overlays::CodeSection& section : copies_) {
            std::vector<trelic::overlays::SectionFunction> functions(section.functions,
                                                                     section.functions + section.function_count);
            bool changed = false;
            for (trelic::overlays::SectionFunction& function : functions) {
                for (const auto& [game_routine, watcher] : watched) {
                    if (function.host_function == game_routine) {
                        function.host_function = watcher;
                        changed = true;
                        ++found_;
                    }
                }
            }
            if (changed) {
                changed_.push_back(std::move(functions));
                section.functions = changed_.back().data();
            }
        }
    }

    /// Each watched routine was found once.
    bool complete() const { return found_ == wanted_; }

    qev::PortGames games(std::span<const trelic::GameEntry> entries) {
        return {entries, {copies_.data(), copies_.size(), address_count_}, sections_.overlays()};
    }

    /// Runs the port on `rom` as its first game, with these sections, and ends the process
    /// with its status: threads that are never joined still read the sections.
    [[noreturn]] void run_port(std::span<const trelic::GameEntry> entries, const std::string& rom) {
        std::string program = "VantorTrelic";
        std::string rom_path = rom;
        std::string option = "--game";
        std::string game_id = entries[0].mod_game_id;
        char* port_argv[] = {program.data(), rom_path.data(), option.data(), game_id.data(), nullptr};
        const int status = qev::run_port(4, port_argv, environ, games(entries));
        std::fflush(stderr);
        std::_Exit(status);
    }

private:
    std::vector<game::sections::ModulePlacedFunction> module_replacements_;
    game::sections::GameSections sections_;
    std::vector<trelic::overlays::CodeSection> copies_;
    std::list<std::vector<trelic::overlays::SectionFunction>> changed_;
    size_t address_count_ = 0;
    size_t found_ = 0;
    size_t wanted_ = 0;
};

} // namespace bench_support
