#pragma once
// Texture packs of mods, switched on UI and mod threads and applied on the Gfx thread:
// producers post small actions naming a mod into one process-wide queue; the renderer
// context drains it before each display list and, when anything changed, reloads the
// texture cache's packs from the active mods in a fixed order. A mod may expose the
// special option "_trelic_texture_pack_enabled" that switches its pack off without
// disabling the mod (the secondary switch).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "renderer/textures/replacement_registry.h"
#include "trelic/config/option_schema.h"
#include "trelic/mods/mod_context.h"

namespace trelicui::renderer {

struct TexturePackEnableAction {
    std::string mod_id;
};
struct TexturePackDisableAction {
    std::string mod_id;
};
struct TexturePackSecondaryEnableAction {
    std::string mod_id;
};
struct TexturePackSecondaryDisableAction {
    std::string mod_id;
};
struct TexturePackUpdateAction {};

using TexturePackAction = std::variant<TexturePackEnableAction, TexturePackDisableAction,
                                       TexturePackSecondaryEnableAction, TexturePackSecondaryDisableAction,
                                       TexturePackUpdateAction>;

extern const std::string texture_pack_enable_option_id; // "_trelic_texture_pack_enabled"

/// Posts the enable, then the secondary action the mod's special option decides, if
/// the mod has a valid one. The caller holds the mod-context mutex.
void enable_texture_pack(const trelic::mods::ModContext& mod_context, const trelic::mods::ModDetails& mod);
/// The same from the mod's option schema and the special option's current value.
void enable_texture_pack(const std::string& mod_id, const trelic::config::ConfigSchema& schema,
                         const trelic::config::OptionValue& current_value);
void disable_texture_pack(const trelic::mods::ModDetails& mod);
void enable_secondary_texture_pack(const std::string& mod_id);
void disable_secondary_texture_pack(const std::string& mod_id);
void trigger_texture_pack_update();

/// Whether the option is the special switch: its id, and a Bool or a two-choice Enum.
/// A misshapen special option is shown in an error box when `report_errors`.
bool is_texture_pack_enable_option(const trelic::config::ConfigOption& option, bool report_errors);

/// Takes every queued action into the two sets. When any was taken, returns the ids
/// enabled and not secondarily disabled, in ascending byte order; nothing otherwise.
std::optional<std::vector<std::string>> drain_texture_pack_actions(
    std::unordered_set<std::string>& enabled, std::unordered_set<std::string>& secondary_disabled);

/// The pack sources of the mods, in the given order. A mod whose file is unknown,
/// missing, or cannot be opened as a pack is left out with a message, so that one bad
/// mod does not keep the others' packs from loading.
std::vector<Vexo::PackSource> texture_pack_sources(
    const std::vector<std::string>& mod_ids, const std::function<std::filesystem::path(const std::string&)>& filename_of);

} // namespace trelicui::renderer
