// The command-line options "--game <mod game id>" and "--game-mode <mode id>",
// which start a game (and game mode) without the launcher, and the lists of
// choices shown when an option names nothing usable. Every line goes to stderr.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelic/runtime_start.h"

namespace trelic {

namespace {

void print_choice(const std::string& id, const std::string& display_name, const char* note) {
    platform::log_line(platform::LogChannel::runtime, "\"%s\" (%s)%s", id.c_str(), display_name.c_str(), note);
}

// The caller holds the mod-context mutex.
bool mode_usable_locked(const mods::ModDetails& mod) {
    const mods::ModContext& context = mods::mod_context();
    return context.is_mod_enabled(mod) || context.is_mod_auto_enabled(mod);
}

// The caller holds the mod-context mutex.
void list_game_modes_locked(const std::vector<mods::ModDetails>& mods) {
    for (const mods::ModDetails& mod : mods) {
        if (mod.custom_gamemode) {
            print_choice(mod.mod_id, mod.display_name, mode_usable_locked(mod) ? "" : " (Disabled)");
        }
    }
}

std::optional<GameEntry> find_game_by_mod_game_id(const std::string& mod_game_id) {
    for (GameEntry& game : registered_games()) {
        if (game.mod_game_id == mod_game_id) {
            return std::move(game);
        }
    }
    return std::nullopt;
}

struct CommandLineChoices {
    std::optional<std::string> game;
    std::optional<std::string> game_mode;
    bool game_mode_without_value = false;
};

CommandLineChoices parse_choices(int argc, char** argv) {
    CommandLineChoices choices;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--game") {
            if (has_value) {
                choices.game = argv[++i];
            } else {
                platform::log_line(platform::LogChannel::runtime,
                                   "No argument was specified for the game. Possible options are:");
                list_games();
            }
        } else if (argument == "--game-mode") {
            if (has_value) {
                choices.game_mode = argv[++i];
            } else {
                choices.game_mode_without_value = true;
            }
        }
    }
    return choices;
}

// The game the value names, when it has a valid stored ROM; reports why not otherwise.
// There is no launcher to pick a ROM in: the program imports the ROM named as its
// first argument, so that is what the user is told to do.
std::optional<GameEntry> select_game(const std::string& value, const char* program) {
    std::optional<GameEntry> game = find_game_by_mod_game_id(value);
    if (game && is_rom_valid(game->game_id)) {
        return game;
    }
    if (game) {
        platform::log_line(platform::LogChannel::runtime,
                           "Game \"%s\" does not have a valid ROM. Import it by naming the ROM first: %s <path to "
                           "the ROM> --game %s",
                           value.c_str(), program, value.c_str());
    }
    platform::log_line(platform::LogChannel::runtime, "Game \"%s\" is not available. Possible options are:",
                       value.c_str());
    list_games();
    return std::nullopt;
}

// The mode to start with the game ("" for the plain game); nothing when the
// request cannot be met (already reported).
std::optional<std::string> select_game_mode(const GameEntry& game, const CommandLineChoices& choices) {
    if (!choices.game_mode && !choices.game_mode_without_value) {
        return std::string();
    }
    std::lock_guard lock(mods::mod_context_mutex());
    const std::vector<mods::ModDetails> mods = mods::mod_context().get_mods_for_game(game.mod_game_id);
    if (!choices.game_mode) {
        platform::log_line(platform::LogChannel::runtime,
                           "No argument was specified for the game mode. Possible options are:");
        list_game_modes_locked(mods);
        return std::nullopt;
    }

    const std::string& value = *choices.game_mode;
    for (const mods::ModDetails& mod : mods) {
        if (mod.mod_id != value || !mod.custom_gamemode) {
            continue;
        }
        if (mode_usable_locked(mod)) {
            return mod.mod_id;
        }
        platform::log_line(platform::LogChannel::runtime,
                           "Game mode \"%s\" is disabled. Please enable it on the mods menu first.", value.c_str());
        break;
    }
    platform::log_line(platform::LogChannel::runtime, "Game mode \"%s\" is not available. Possible options are:",
                       value.c_str());
    list_game_modes_locked(mods);
    return std::nullopt;
}

} // namespace

void list_games() {
    for (const GameEntry& game : registered_games()) {
        print_choice(game.mod_game_id, game.display_name, is_rom_valid(game.game_id) ? "" : " (No ROM)");
    }
}

void run_command_line(int argc, char** argv) {
    const CommandLineChoices choices = parse_choices(argc, argv);
    if (!choices.game) {
        // A mode value alone is ignored; a bare "--game-mode" gets a hint.
        if (choices.game_mode_without_value) {
            platform::log_line(platform::LogChannel::runtime,
                               "No argument was specified for the game mode. The game must be specified first to "
                               "show the options.");
        }
        return;
    }

    const std::optional<GameEntry> game = select_game(*choices.game, argc > 0 && argv[0] != nullptr ? argv[0] : "");
    if (!game) {
        return;
    }
    const std::optional<std::string> game_mode = select_game_mode(*game, choices);
    if (!game_mode) {
        return;
    }
    // The mod-context mutex is released: start_game takes it after the current-game mutex.
    start_game(game->game_id, *game_mode);
}

} // namespace trelic
