// Whether a mod's dependency is met in the current load, as mod code asks it.
#include <mutex>
#include <tuple>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

// Returns 0 if the dependency is met, 1 if the index is out of range or the mod does not declare
// it, 2 if it is not loaded, 3 if it is too old.
int32_t ModContext::get_dependency_status(size_t mod_index, const std::string& dependency_id) const {
    if (mod_index >= opened_mods.size()) {
        return 1;
    }
    const ModManifest& manifest = opened_mods[mod_index].manifest;
    const auto declared = manifest.dependencies_by_id.find(dependency_id);
    if (declared == manifest.dependencies_by_id.end()) {
        return 1;
    }
    const std::optional<size_t> loaded = find_mod_index(dependency_id);
    // Being open is not enough; the dependency must also be among the loaded mods.
    if (!loaded_mod_ids.contains(dependency_id) || !loaded) {
        return 2;
    }
    const Version& required = manifest.dependencies[declared->second].version;
    const Version& present = opened_mods[*loaded].manifest.version;
    const auto key = [](const Version& v) { return std::tuple(v.major, v.minor, v.patch); };
    // Compares major, then minor, then patch: 1.4.9 against a required 1.5.0 gives 3, and 2.0.0
    // gives 0.
    return key(present) < key(required) ? 3 : 0;
}

int32_t get_dependency_status(size_t mod_index, const std::string& dependency_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_dependency_status(mod_index, dependency_id);
}

} // namespace trelic::mods
