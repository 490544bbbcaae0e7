// Mods this program refuses whatever the player chooses: the registry the start-up code
// fills and the queries the installer and the mod menu make of it.
#include <mutex>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

namespace {

bool is_any_version(const Version& version) {
    return version.major == -1 && version.minor == -1 && version.patch == -1 && version.suffix.empty();
}

// Suffixes are not compared: a pre-release of a refused version is refused too.
bool is_greater(const Version& a, const Version& b) {
    if (a.major != b.major) {
        return a.major > b.major;
    }
    if (a.minor != b.minor) {
        return a.minor > b.minor;
    }
    return a.patch > b.patch;
}

} // namespace

void ModContext::register_mod_incompatibility(const std::string& mod_id, int32_t reason, const Version& version) {
    ModIncompatibility& entry = mod_incompatibilities[mod_id];
    entry.reason = reason;
    entry.version = version;
}

bool ModContext::is_mod_incompatible(const std::string& mod_id, const Version& version) const {
    const auto found = mod_incompatibilities.find(mod_id);
    if (found == mod_incompatibilities.end() ||
        found->second.reason == static_cast<int32_t>(ModIncompatibilityReason::None)) {
        return false;
    }
    return is_any_version(found->second.version) || !is_greater(version, found->second.version);
}

int32_t ModContext::get_mod_incompatibility_reason(const std::string& mod_id) const {
    const auto found = mod_incompatibilities.find(mod_id);
    return found == mod_incompatibilities.end() ? static_cast<int32_t>(ModIncompatibilityReason::None)
                                                : found->second.reason;
}

Version ModContext::get_mod_incompatible_version(const std::string& mod_id) const {
    const auto found = mod_incompatibilities.find(mod_id);
    return found == mod_incompatibilities.end() ? Version{-1, -1, -1, {}} : found->second.version;
}

Version get_mod_incompatible_version(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_incompatible_version(mod_id);
}

void register_mod_incompatibility(const std::string& mod_id, int32_t reason, const Version& version) {
    std::lock_guard lock(mod_context_mutex());
    mod_context().register_mod_incompatibility(mod_id, reason, version);
}

bool is_mod_incompatible(const std::string& mod_id, const Version& version) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().is_mod_incompatible(mod_id, version);
}

int32_t get_mod_incompatibility_reason(const std::string& mod_id) {
    std::lock_guard lock(mod_context_mutex());
    return mod_context().get_mod_incompatibility_reason(mod_id);
}

std::string get_incompatibility_reason_text(int32_t reason) {
    switch (static_cast<ModIncompatibilityReason>(reason)) {
    case ModIncompatibilityReason::AlreadyIntegrated:
        return "This mod has already been integrated into the game";
    case ModIncompatibilityReason::VersionHasIssues:
        return "This version of the mod is known to cause issues. Please update it";
    case ModIncompatibilityReason::ModHasIssues:
        return "This mod is known to cause issues. Please uninstall it";
    default:
        return "Reason is unknown";
    }
}

} // namespace trelic::mods
