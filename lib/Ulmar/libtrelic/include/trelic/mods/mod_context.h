#pragma once
// The single mod-runtime object. Every call into it is made while holding
// mod_context_mutex(); the object itself does no locking.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace trelic::mods {

class ModContext {
public:
    /// Gives `mod_game_id` the next game index (the number of ids known before it);
    /// an id that is already known keeps its index.
    void add_mod_game_id(const std::string& mod_game_id);

    /// The game index of `mod_game_id`; nothing when the id was never added.
    std::optional<size_t> find_mod_game_index(const std::string& mod_game_id) const;

private:
    std::unordered_map<std::string, size_t> mod_game_indices;
};

/// The single mod context, created at static initialisation.
ModContext& mod_context();

/// The mutex that guards every call into mod_context().
std::mutex& mod_context_mutex();

} // namespace trelic::mods
