#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {
// Namespace-scope objects, so both exist before main and before any game is registered.
std::mutex the_mod_context_mutex;
ModContext the_mod_context;
} // namespace

void ModContext::add_mod_game_id(const std::string& mod_game_id) {
    mod_game_indices.try_emplace(mod_game_id, mod_game_indices.size());
}

std::optional<size_t> ModContext::find_mod_game_index(const std::string& mod_game_id) const {
    const auto found = mod_game_indices.find(mod_game_id);
    if (found == mod_game_indices.end()) {
        return std::nullopt;
    }
    return found->second;
}

ModContext& mod_context() {
    return the_mod_context;
}

std::mutex& mod_context_mutex() {
    return the_mod_context_mutex;
}

} // namespace trelic::mods
