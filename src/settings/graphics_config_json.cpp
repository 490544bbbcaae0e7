/*
 * Converts the graphics settings to a JSON object and back by walking one shared list of keys and
 * fields. The type of each field picks its JSON form at compile time: booleans, names for enums,
 * whole numbers for the rest. Writing emits every listed key. Reading starts from a
 * default-constructed configuration and overwrites the fields whose keys are present, so a throw
 * part way leaves the caller with nothing half filled. Unknown enum names are replaced and
 * reported rather than refused.
 */
#include "qev/settings/graphics_config_json.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "qev/settings/graphics_enum_names.h"
#include "trelic/config/json_whole_number.h"

namespace qev {

namespace {

using pallix::renderer::GraphicsConfig;
using pallix::renderer::HudRatio;

// Every key of graphics.json once, in field order, so the reader and the writer
// cannot drift apart.
template <typename Config, typename Visitor>
void for_each_graphics_field(Config& config, Visitor&& visit) {
    // The strings are the keys stored on disk, so changing one makes existing files fall back to
    // the default for that field.
    visit("developer_mode", config.developer_mode);
    visit("res_option", config.res_option);
    visit("wm_option", config.wm_option);
    visit("hr_option", config.hr_option);
    visit("api_option", config.api_option);
    visit("ar_option", config.ar_option);
    visit("msaa_option", config.msaa_option);
    visit("rr_option", config.rr_option);
    visit("hpfb_option", config.hpfb_option);
    visit("rr_manual_value", config.rr_manual_value);
    visit("ds_option", config.ds_option);
    visit("divot_option", config.divot_option);
    visit("present_fill_mode", config.present_fill_mode);
}

[[noreturn]] void throw_wrong_type(const char* key, const char* expected, const nlohmann::json& value) {
    throw std::runtime_error(std::string("key \"") + key + "\": type must be " + expected + ", but is " +
                             value.type_name());
}

// Whole numbers wrap to their low 32 bits instead of failing: 4294967297 reads as 1 and 4294967295
// as -1. Booleans count as 1 and 0; strings, null, arrays and objects throw.
int32_t integer_from_json(const char* key, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::number_integer:
            return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
        case nlohmann::json::value_t::number_unsigned:
            return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
        // MENDED: a huge float is held at the int32 range; converting it was undefined.
        case nlohmann::json::value_t::number_float:
            return trelic::config::whole_number_in_int32(value.get<double>());
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        default:
            throw_wrong_type(key, "number", value);
    }
}

} // namespace

nlohmann::json graphics_config_to_json(const GraphicsConfig& config) {
    nlohmann::json root = nlohmann::json::object();
    for_each_graphics_field(config, [&root](const char* key, const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        // HudRatio is tested before the general enum case because it has no GraphicsEnumNames
        // table, so enum_to_json would not compile for it.
        if constexpr (std::is_same_v<Field, HudRatio>) {
            root[key] = hud_ratio_name(field);
        } else if constexpr (std::is_enum_v<Field>) {
            root[key] = enum_to_json(field);
        } else {
            root[key] = field; // bool stays a JSON boolean, int32 a JSON integer
        }
    });
    return root;
}

GraphicsConfig graphics_config_from_json(const nlohmann::json& root, std::vector<std::string>* refused) {
    if (!root.is_object()) {
        throw std::runtime_error(std::string("the root must be an object, but is ") + root.type_name());
    }
    GraphicsConfig config;
    // A value read as another is said, with what is used in its place.
    const auto note = [refused](const char* key, const nlohmann::json& value, const nlohmann::json& used) {
        // Without a list the replacement still happens, only unreported.
        if (refused != nullptr) {
            refused->push_back(std::string("\"") + key + "\": " + value.dump() + " names no choice; using " + used.dump());
        }
    };
    for_each_graphics_field(config, [&root, &note](const char* key, auto& field) {
        const auto found = root.find(key);
        if (found == root.end()) {
            return;
        }
        const nlohmann::json& value = *found;
        using Field = std::decay_t<decltype(field)>;
        // A key present with null is not treated as missing: it throws here and for the HUD ratio
        // and integers, while a table enum takes its first value.
        if constexpr (std::is_same_v<Field, bool>) {
            if (!value.is_boolean()) {
                throw_wrong_type(key, "boolean", value);
            }
            field = value.get<bool>();
        } else if constexpr (std::is_same_v<Field, HudRatio>) {
            if (!value.is_string()) {
                throw_wrong_type(key, "string", value);
            }
            const std::string& name = value.get_ref<const std::string&>();
            // A name the table knows gives its value whatever the fallback is.
            const bool known = hud_ratio_from_name(name, HudRatio::Original) == hud_ratio_from_name(name, HudRatio::Expand);
            // The field still holds its default here, so an unknown name leaves it unchanged.
            field = hud_ratio_from_name(name, field);
            if (!known) {
                note(key, value, hud_ratio_name(field));
            }
        } else if constexpr (std::is_enum_v<Field>) {
            field = enum_from_json<Field>(value);
            // Converting back exposes a replacement: for an Antialiasing field "msaa2x" becomes
            // None, whose name differs from the input, so it is noted. Numbers and other
            // non-strings are noted the same way instead of throwing.
            if (enum_to_json(field) != value) {
                note(key, value, enum_to_json(field));
            }
        } else {
            // A setting of a new type stops the build here instead of being squeezed through the
            // integer reader.
            static_assert(std::is_same_v<Field, int32_t>);
            field = integer_from_json(key, value);
        }
    });
    return config;
}

} // namespace qev
