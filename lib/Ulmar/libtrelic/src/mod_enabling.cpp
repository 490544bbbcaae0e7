// Switching mods on and off. A mod is in the game when the player enabled it or when an
// enabled mod requires it (auto-enabled); only this operation changes the two sets.
#include <algorithm>
#include <mutex>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

bool ModContext::is_incompatible(const ModHandle& mod) const {
    return is_mod_incompatible(mod.manifest.mod_id, mod.manifest.version);
}

void ModContext::run_enable_actions(ModHandle& mod) {
    for (const ModContentTypeId id : mod.content_types) {
        if (content_types[id].on_enable != nullptr) {
            content_types[id].on_enable(*this, mod);
        }
    }
}

void ModContext::run_disable_actions(ModHandle& mod) {
    for (const ModContentTypeId id : mod.content_types) {
        if (content_types[id].on_disable != nullptr) {
            content_types[id].on_disable(*this, mod);
        }
    }
}

std::vector<std::string> ModContext::follow_dependencies(const std::string& mod_id,
                                                         std::unordered_set<std::string>& into) const {
    std::vector<std::string> added;
    std::vector<std::string> pending{mod_id};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        const std::optional<size_t> index = find_mod_index(current);
        if (!index) {
            continue; // a dependency that is not opened is recorded, but has nothing to follow
        }
        for (const ModDependency& dependency : opened_mods[*index].manifest.dependencies) {
            if (dependency.optional || into.contains(dependency.mod_id)) {
                continue;
            }
            const std::optional<size_t> dependency_index = find_mod_index(dependency.mod_id);
            if (dependency_index && is_incompatible(opened_mods[*dependency_index])) {
                continue;
            }
            into.insert(dependency.mod_id);
            pending.push_back(dependency.mod_id);
            added.push_back(dependency.mod_id);
        }
    }
    return added;
}

void ModContext::enable_mod(const std::string& mod_id, bool enabled, bool save) {
    std::lock_guard lock(opened_mods_mutex);
    const bool mods_loaded = loaded_game_index != no_index;
    const std::optional<size_t> index = find_mod_index(mod_id);
    if (!index) {
        return;
    }
    ModHandle& mod = opened_mods[*index];
    if (mods_loaded && !mod.runtime_toggleable) {
        return;
    }
    if (mods_loaded && std::find(mod.game_indices.begin(), mod.game_indices.end(), loaded_game_index) ==
                           mod.game_indices.end()) {
        return;
    }
    if (is_incompatible(mod)) {
        return;
    }

    if (enabled) {
        if (enabled_mods.insert(mod_id).second) {
            if (mods_loaded) {
                run_enable_actions(mod);
            }
            for (const std::string& added : follow_dependencies(mod_id, auto_enabled_mods)) {
                const std::optional<size_t> added_index = find_mod_index(added);
                if (mods_loaded && added_index) {
                    run_enable_actions(opened_mods[*added_index]);
                }
            }
        }
    } else if (enabled_mods.erase(mod_id) != 0) {
        // A mod only auto-enabled stays so: the set is rebuilt from the mods still enabled.
        if (mods_loaded) {
            run_disable_actions(mod);
        }
        std::unordered_set<std::string> rebuilt;
        for (const std::string& still_enabled : enabled_mods) {
            follow_dependencies(still_enabled, rebuilt);
        }
        if (mods_loaded) {
            for (const std::string& old : auto_enabled_mods) {
                const std::optional<size_t> old_index = find_mod_index(old);
                if (!rebuilt.contains(old) && old_index) {
                    run_disable_actions(opened_mods[*old_index]);
                }
            }
        }
        auto_enabled_mods = std::move(rebuilt);
    }

    if (save) {
        push_config_save_command(ModConfigQueueSave{});
    }
}

void enable_mod(const std::string& mod_id, bool enabled) {
    std::lock_guard lock(mod_context_mutex());
    mod_context().enable_mod(mod_id, enabled, true);
}

} // namespace trelic::mods
