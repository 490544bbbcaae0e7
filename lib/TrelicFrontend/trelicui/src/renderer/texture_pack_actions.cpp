/*
 * Carries texture pack changes from whichever thread makes them to the one that applies them. The
 * enable, disable and update functions only post actions to a shared queue;
 * drain_texture_pack_actions replays them onto two sets owned by its caller and returns the packs
 * now active. A pack is active when its mod is enabled and its secondary switch, driven by a
 * config option, has not turned it off. texture_pack_sources then resolves the active ids to files
 * and drops those that cannot be used.
 */
#include "trelicui/texture_pack_actions.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include <concurrentqueue.h>

#include "pallix/errors.h"
#include "renderer/textures/pack_file_system.h"
#include "renderer/textures/pack_file_system_zip.h"

namespace trelicui::renderer {

const std::string texture_pack_enable_option_id = "_trelic_texture_pack_enabled";

namespace {

constexpr size_t ActionQueueCapacity = 1024;

// Namespace scope: the queue exists before any producer runs and lives until exit.
moodycamel::ConcurrentQueue<TexturePackAction> action_queue(ActionQueueCapacity);

// Actions posted by one thread are drained in the order it posted them; between threads no order
// is promised. An enable and a disable of the same mod should therefore come from the same thread.
void post(TexturePackAction action) {
    action_queue.enqueue(std::move(action)); // the thread's implicit producer; grows as needed
}

// The declared type and the data held are separate fields, so both are checked before the options
// are counted. get_if gives null instead of throwing when the variant holds something else.
bool two_choice_enum(const trelic::config::ConfigOption& option) {
    const auto* data = std::get_if<trelic::config::EnumOptionData>(&option.data);
    return option.type == trelic::config::ConfigOptionType::Enum && data != nullptr && data->options.size() == 2;
}

// Why a mod's file cannot serve as a texture pack; empty when it can.
std::string unusable_pack_reason(const std::filesystem::path& location) {
    if (location.empty()) {
        return "no opened mod has this id";
    }
    std::error_code error;
    const auto status = std::filesystem::status(location, error);
    if (status.type() == std::filesystem::file_type::directory) {
        return {};
    }
    if (status.type() == std::filesystem::file_type::regular) {
        // The archive is opened just to learn whether it can be, and is closed again at once.
        return Vexo::FileSystemZip::openArchive(location, "") != nullptr ? std::string()
                                                                         : "the file is not a readable zip archive";
    }
    // Reached for a missing path as well as for special files; the system's message is used when
    // there is one.
    return error ? error.message() : "neither a folder nor a file";
}

} // namespace

// The current value is asked for only when the schema has the option. Otherwise an empty value is
// passed, which the overload below never looks at because it returns early.
void enable_texture_pack(const trelic::mods::ModContext& mod_context, const trelic::mods::ModDetails& mod) {
    const trelic::config::ConfigSchema schema = mod_context.get_mod_config_schema(mod.mod_id);
    const bool has_option = schema.option_indices.contains(texture_pack_enable_option_id);
    enable_texture_pack(mod.mod_id, schema,
                        has_option ? mod_context.get_mod_config_value(mod.mod_id, texture_pack_enable_option_id)
                                   : trelic::config::OptionValue{});
}

// Posts the enable first, then a secondary action that brings the drained state in line with the
// mod's stored option. Without a usable option no secondary action is posted, so an earlier
// secondary disable for this id stays in force.
void enable_texture_pack(const std::string& mod_id, const trelic::config::ConfigSchema& schema,
                         const trelic::config::OptionValue& current_value) {
    post(TexturePackEnableAction{mod_id});
    const auto found = schema.option_indices.find(texture_pack_enable_option_id);
    // The index comes from a separate map, so it is checked against the options before it is used.
    if (found == schema.option_indices.end() || found->second >= schema.options.size()) {
        return;
    }
    const trelic::config::ConfigOption& option = schema.options[found->second];
    const bool is_bool = option.type == trelic::config::ConfigOptionType::Bool;
    if (!is_bool && !two_choice_enum(option)) {
        return; // a misshapen switch decides nothing; the mod menu reports it
    }
    // A stored value of the wrong type matches neither get_if and leaves this false, so the pack
    // is switched off. For an enum, index 0 means off and index 1 means on.
    bool enabled = false;
    if (!is_bool) {
        if (const auto* index = std::get_if<uint32_t>(&current_value)) {
            enabled = *index != 0;
        }
    } else if (const auto* value = std::get_if<bool>(&current_value)) {
        enabled = *value;
    }
    if (enabled) {
        post(TexturePackSecondaryEnableAction{mod_id});
    } else {
        post(TexturePackSecondaryDisableAction{mod_id});
    }
}

void disable_texture_pack(const trelic::mods::ModDetails& mod) {
    post(TexturePackDisableAction{mod.mod_id});
}

void enable_secondary_texture_pack(const std::string& mod_id) {
    post(TexturePackSecondaryEnableAction{mod_id});
}

void disable_secondary_texture_pack(const std::string& mod_id) {
    post(TexturePackSecondaryDisableAction{mod_id});
}

void trigger_texture_pack_update() {
    post(TexturePackUpdateAction{});
}

// True only for the special id with a usable shape, which is the same test enable_texture_pack
// applies. With report_errors set, a misshapen option brings up an error message on each call.
bool is_texture_pack_enable_option(const trelic::config::ConfigOption& option, bool report_errors) {
    if (option.id != texture_pack_enable_option_id) {
        return false;
    }
    if (option.type == trelic::config::ConfigOptionType::Bool || two_choice_enum(option)) {
        return true;
    }
    if (report_errors) {
        if (option.type == trelic::config::ConfigOptionType::Enum) {
            pallix::show_error("Mod has the special config option id for enabling an HD texture pack "
                               "(\"_trelic_texture_pack_enabled\"), but the config option doesn't have exactly 2 "
                               "values.");
        } else {
            pallix::show_error("Mod has the special config option id for enabling an HD texture pack "
                               "(\"_trelic_texture_pack_enabled\"), but the config option is not an enum.");
        }
    }
    return false;
}

// Both sets persist between calls and belong to the caller; this function updates them in place.
// No result means nothing was queued, so the packs can stay as they are, whereas an empty list
// means that no pack is active any more.
std::optional<std::vector<std::string>> drain_texture_pack_actions(
    std::unordered_set<std::string>& enabled, std::unordered_set<std::string>& secondary_disabled) {
    bool changed = false;
    TexturePackAction action;
    while (action_queue.try_dequeue(action)) {
        changed = true;
        // TexturePackUpdateAction matches no branch: it alters neither set, but having been
        // dequeued it makes the function return the list afresh. A secondary disable is remembered
        // even for a mod that is not enabled, and applies once it is.
        std::visit(
            [&](auto& taken) {
                using Taken = std::decay_t<decltype(taken)>;
                if constexpr (std::is_same_v<Taken, TexturePackEnableAction>) {
                    enabled.insert(taken.mod_id);
                } else if constexpr (std::is_same_v<Taken, TexturePackDisableAction>) {
                    enabled.erase(taken.mod_id);
                } else if constexpr (std::is_same_v<Taken, TexturePackSecondaryEnableAction>) {
                    secondary_disabled.erase(taken.mod_id);
                } else if constexpr (std::is_same_v<Taken, TexturePackSecondaryDisableAction>) {
                    secondary_disabled.insert(taken.mod_id);
                }
            },
            action);
    }
    if (!changed) {
        return std::nullopt;
    }
    std::vector<std::string> active;
    // With A and B enabled and B in secondary_disabled, the result is A alone. The set's iteration
    // order is unspecified, so the sort below is what makes the order of packs repeatable.
    for (const std::string& mod_id : enabled) {
        if (!secondary_disabled.contains(mod_id)) {
            active.push_back(mod_id);
        }
    }
    std::sort(active.begin(), active.end()); // byte order: the greatest id's pack wins
    return active;
}

// Keeps the order of mod_ids, on which the precedence between packs rests. One unusable pack is
// reported and skipped without holding back the others.
std::vector<Vexo::PackSource> texture_pack_sources(
    const std::vector<std::string>& mod_ids, const std::function<std::filesystem::path(const std::string&)>& filename_of) {
    std::vector<Vexo::PackSource> sources;
    for (const std::string& mod_id : mod_ids) {
        std::filesystem::path location = filename_of(mod_id);
        const std::string reason = unusable_pack_reason(location);
        if (!reason.empty()) {
            std::fprintf(stderr, "Texture pack of mod %s is skipped: %s.\n", Vexo::printableName(mod_id).c_str(),
                         reason.c_str());
            continue;
        }
        sources.push_back({std::move(location), ""});
    }
    return sources;
}

} // namespace trelicui::renderer
