#include "trelic/game_registry.h"

#include <mutex>
#include <unordered_map>

#include "pallix/errors.h"
#include "trelic/mods/mod_context.h"

namespace trelic {

namespace {
std::mutex registry_mutex;
std::unordered_map<std::string, GameEntry> registry;
// Registration order, so game lists come out the same way on every run.
std::vector<std::string> registration_order;
} // namespace

void register_game(const GameEntry& entry) {
    if (entry.display_name.empty()) {
        PALLIX_FATAL("Game display name was not set.");
    }
    {
        std::lock_guard lock(registry_mutex);
        if (registry.try_emplace(entry.game_id, entry).second) {
            registration_order.push_back(entry.game_id);
        }
    }
    // Taken only after the registry mutex is released: the two are never held together.
    if (!entry.mod_game_id.empty()) {
        std::lock_guard lock(mods::mod_context_mutex());
        mods::mod_context().register_mod_game_id(entry.mod_game_id);
    }
}

std::optional<GameEntry> find_game(const std::string& game_id) {
    std::lock_guard lock(registry_mutex);
    const auto found = registry.find(game_id);
    if (found == registry.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<GameEntry> registered_games() {
    std::lock_guard lock(registry_mutex);
    std::vector<GameEntry> games;
    games.reserve(registration_order.size());
    for (const std::string& game_id : registration_order) {
        games.push_back(registry.at(game_id));
    }
    return games;
}

void forget_registered_games() {
    std::lock_guard lock(registry_mutex);
    registry.clear();
    registration_order.clear();
}

} // namespace trelic
