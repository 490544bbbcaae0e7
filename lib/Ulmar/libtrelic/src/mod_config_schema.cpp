// The options a mod declares under "config_schema", and the values the player stored for
// them in the mod's file of "mod_config".
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "trelic/mods/mod_manifest.h"

namespace trelic::mods {

namespace {

using config::ConfigOption;
using config::ConfigOptionType;
using config::OptionValue;

const std::unordered_map<std::string, ConfigOptionType>& option_type_names() {
    // Built on the first call and shared from then on, so iterators from separate calls belong to
    // the same map and can be compared, which parse_config_option relies on. The names must match
    // in case.
    static const std::unordered_map<std::string, ConfigOptionType> names = {
        {"Enum", ConfigOptionType::Enum},
        {"Number", ConfigOptionType::Number},
        {"String", ConfigOptionType::String},
        {"Bool", ConfigOptionType::Bool},
    };
    return names;
}

// Sets the member to blame and hands the error back, so that a check can end in a single return
// statement.
ModOpenError fail(std::string& error_param, const char* key, ModOpenError error) {
    error_param = key;
    return error;
}

/// A present member of the wrong JSON type: false, and `error_param` names it.
bool read_number(const nlohmann::json& element, const char* key, double& out, std::string& error_param) {
    const auto found = element.find(key);
    // An absent member is no error and leaves `out` alone, so the value the caller put there
    // beforehand serves as the default.
    if (found == element.end()) {
        return true;
    }
    if (!found->is_number()) {
        error_param = key;
        return false;
    }
    out = found->get<double>();
    return true;
}

ModOpenError read_enum(const nlohmann::json& element, config::EnumOptionData& data, std::string& error_param) {
    const auto choices = element.find("options");
    if (choices != element.end()) {
        std::vector<std::string> names;
        if (!read_string_array(*choices, names)) {
            return fail(error_param, "options", ModOpenError::IncorrectConfigSchemaType);
        }
        for (const std::string& name : names) {
            // Each name is looked up among the choices accepted so far, so the second occurrence
            // of a name is the one that fails.
            if (config::find_enum_option(data.options, name) != data.options.end()) {
                return fail(error_param, "options", ModOpenError::DuplicateEnumStrings);
            }
            // A choice's value is its position in the array: ["Low", "High"] gives Low 0 and High
            // 1. Reordering the names in a schema therefore changes what a value refers to.
            data.options.push_back({static_cast<uint32_t>(data.options.size()), name, name});
        }
    }
    const auto default_value = element.find("default");
    if (default_value == element.end()) {
        // Without a default the first choice is taken, as values count from 0.
        data.default_value = 0;
        return ModOpenError::Good;
    }
    if (!default_value->is_string()) {
        return fail(error_param, "default", ModOpenError::IncorrectConfigSchemaType);
    }
    // The schema names its default as text, and it must be one of the declared choices; with the
    // names Low and High, "High" is kept as the value 1.
    const auto choice = config::find_enum_option(data.options, default_value->get<std::string>());
    if (choice == data.options.end()) {
        return fail(error_param, "default", ModOpenError::InvalidConfigSchemaDefault);
    }
    data.default_value = choice->value;
    return ModOpenError::Good;
}

ModOpenError read_number_option(const nlohmann::json& element, config::NumberOptionData& data,
                                std::string& error_param) {
    double precision = 0.0;
    // The chain stops at the first member of the wrong type, so error_param names that one and the
    // later members are not read.
    if (!read_number(element, "min", data.min, error_param) || !read_number(element, "max", data.max, error_param) ||
        !read_number(element, "step", data.step, error_param) ||
        !read_number(element, "precision", precision, error_param)) {
        return ModOpenError::IncorrectConfigSchemaType;
    }
    const auto percent = element.find("percent");
    if (percent != element.end()) {
        if (!percent->is_boolean()) {
            return fail(error_param, "percent", ModOpenError::IncorrectConfigSchemaType);
        }
        data.percent = percent->get<bool>();
    }
    if (!read_number(element, "default", data.default_value, error_param)) {
        return ModOpenError::IncorrectConfigSchemaType;
    }
    // Refuses a reversed range before the default is clamped to it below. Equal bounds pass, and
    // any fault in the pair is reported under "max".
    if (!std::isfinite(data.min) || !std::isfinite(data.max) || data.min > data.max) {
        return fail(error_param, "max", ModOpenError::IncorrectConfigSchemaType);
    }
    // Zero is accepted; only negative and non-finite steps are refused.
    if (std::isnan(data.step) || std::isinf(data.step) || data.step < 0.0) {
        return fail(error_param, "step", ModOpenError::IncorrectConfigSchemaType);
    }
    if (!std::isfinite(data.default_value)) {
        return fail(error_param, "default", ModOpenError::IncorrectConfigSchemaType);
    }
    // A default outside the range is pulled to the nearer bound instead of being refused: with min
    // 0 and max 10, a default of 15 becomes 10.
    data.default_value = std::min(std::max(data.default_value, data.min), data.max);
    // A fraction is cut off; a count of digits beyond what an int holds is no count at all.
    constexpr double int_limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    precision = std::isfinite(precision) ? std::trunc(precision) : 0.0;
    // Clamped before the cast, because converting a double that does not fit into an integer is
    // undefined behaviour. 2.7 has become 2 by now, and 1e12 ends as 2147483647.
    data.precision = static_cast<int32_t>(std::min(std::max(precision, -int_limit), int_limit));
    return ModOpenError::Good;
}

/// "disabled_from" or "hidden_from" of one option: absent is fine, anything unusable is not.
bool parse_option_dependency(const nlohmann::json& element, const std::string& option_id, const char* key, bool hidden,
                             config::Config& store) {
    const auto found = element.find(key);
    if (found == element.end()) {
        return true;
    }
    if (!found->is_object()) {
        return false;
    }
    const auto controlling_id = found->find("id");
    if (controlling_id == found->end() || !controlling_id->is_string()) {
        return false;
    }
    const std::string controlling = controlling_id->get<std::string>();
    // The controlling option must already be in the store, so dependencies can be parsed only
    // after the options they refer to have been added.
    if (!store.has_option(controlling)) {
        return false;
    }
    const auto matches = found->find("matches");
    std::vector<OptionValue> values;
    // The controlling option decides which form "matches" may take, so it is looked up first and
    // passed along.
    if (matches == found->end() || !parse_dependency_matches(*matches, store.get_option_by_id(controlling), values)) {
        return false;
    }
    if (hidden) {
        store.add_option_hidden_dependency(option_id, controlling, values);
    } else {
        store.add_option_disabled_dependency(option_id, controlling, values);
    }
    return true;
}

} // namespace

// Checks one schema element and, if `store` is given, adds the option to it; with a null store it
// only validates. On failure error_param names the member at fault and the store is left
// unchanged. Dependencies on other options are left to parse_option_dependencies.
ModOpenError parse_config_option(const nlohmann::json& element, config::Config* store, std::string& error_param) {
    ConfigOption option;
    const nlohmann::json empty = nlohmann::json::object();
    // An element that is not an object is read as an empty one, so it fails below with "id" as the
    // missing field.
    const nlohmann::json& object = element.is_object() ? element : empty;
    for (const auto& [key, target] : {std::pair{"id", &option.id}, std::pair{"name", &option.name}}) {
        const auto found = object.find(key);
        if (found == object.end()) {
            return fail(error_param, key, ModOpenError::MissingConfigSchemaField);
        }
        if (!found->is_string()) {
            return fail(error_param, key, ModOpenError::IncorrectConfigSchemaType);
        }
        *target = found->get<std::string>();
    }
    if (const auto description = object.find("description"); description != object.end()) {
        if (!description->is_string()) {
            return fail(error_param, "description", ModOpenError::IncorrectConfigSchemaType);
        }
        option.description = description->get<std::string>();
    }
    const auto type = object.find("type");
    if (type == object.end()) {
        return fail(error_param, "type", ModOpenError::MissingConfigSchemaField);
    }
    // A type that is not a string takes the end iterator, and so gets the same error as an unknown
    // name.
    const auto type_found =
        type->is_string() ? option_type_names().find(type->get<std::string>()) : option_type_names().end();
    if (type_found == option_type_names().end()) {
        return fail(error_param, "type", ModOpenError::IncorrectConfigSchemaType);
    }
    option.type = type_found->second;

    ModOpenError error = ModOpenError::Good;
    switch (option.type) {
    case ConfigOptionType::Enum: {
        config::EnumOptionData data;
        // The result is not checked inside the switch: a failed option still receives its data,
        // but the check after the switch returns before it can reach the store.
        error = read_enum(object, data, error_param);
        option.data = std::move(data);
        break;
    }
    case ConfigOptionType::Number: {
        config::NumberOptionData data;
        error = read_number_option(object, data, error_param);
        option.data = data;
        break;
    }
    case ConfigOptionType::String: {
        config::StringOptionData data;
        if (const auto found = object.find("default"); found != object.end()) {
            if (!found->is_string()) {
                return fail(error_param, "default", ModOpenError::IncorrectConfigSchemaType);
            }
            data.default_value = found->get<std::string>();
        }
        option.data = std::move(data);
        break;
    }
    case ConfigOptionType::Bool: {
        config::BoolOptionData data;
        if (const auto found = object.find("default"); found != object.end()) {
            if (!found->is_boolean()) {
                return fail(error_param, "default", ModOpenError::IncorrectConfigSchemaType);
            }
            data.default_value = found->get<bool>();
        }
        option.data = data;
        break;
    }
    }
    if (error != ModOpenError::Good) {
        return error;
    }
    if (store != nullptr) {
        store->add_option(option);
    }
    return ModOpenError::Good;
}

// Turns the "matches" of a dependency into option values: a single boolean for a Bool option, an
// array of choice names for an Enum. With Low 0 and High 1, ["High"] becomes the one value 1.
// Number and String options cannot control another option.
bool parse_dependency_matches(const nlohmann::json& matches, const ConfigOption& controlling,
                              std::vector<OptionValue>& out) {
    out.clear();
    if (controlling.type == ConfigOptionType::Bool) {
        if (!matches.is_boolean()) {
            return false;
        }
        out.emplace_back(matches.get<bool>());
        return true;
    }
    if (controlling.type != ConfigOptionType::Enum || !matches.is_array()) {
        return false;
    }
    const auto& choices = std::get<config::EnumOptionData>(controlling.data).options;
    for (const nlohmann::json& name : matches) {
        if (!name.is_string()) {
            // Drops the values gathered so far, so that a failure leaves no partial list behind.
            out.clear();
            return false;
        }
        const auto choice = config::find_enum_option(choices, name.get<std::string>());
        if (choice == choices.end()) {
            out.clear();
            return false;
        }
        out.emplace_back(choice->value);
    }
    // An empty array is refused, since it would name no value to match.
    return !out.empty();
}

ModOpenError parse_option_dependencies(const nlohmann::json& element, config::Config& store, std::string& error_param) {
    // Throws if "id" is missing or not a string, so the element must have passed
    // parse_config_option first.
    const std::string option_id = element.at("id").get<std::string>();
    // The two dependencies are handled in turn and the first failure ends the call; a valid
    // "disabled_from" has already been added when "hidden_from" is refused.
    if (!parse_option_dependency(element, option_id, "disabled_from", false, store)) {
        error_param = "disabled_from";
        return ModOpenError::InvalidDisableOptionDependency;
    }
    if (!parse_option_dependency(element, option_id, "hidden_from", true, store)) {
        error_param = "hidden_from";
        return ModOpenError::InvalidHiddenOptionDependency;
    }
    return ModOpenError::Good;
}

bool parse_mod_config_storage(const std::string& mod_id, config::Config& store) {
    // The id is captured by copy, so the validator does not depend on the caller's string. It
    // accepts a file only if it names this very mod and holds an object under "storage"; options
    // stored for another mod are refused.
    const config::ConfigValidator validator = [mod_id](nlohmann::json& document) {
        if (!document.is_object()) {
            return false;
        }
        const auto id = document.find("mod_id");
        const auto storage = document.find("storage");
        return id != document.end() && id->is_string() && id->get<std::string>() == mod_id &&
               storage != document.end() && storage->is_object();
    };
    return store.load_config(validator);
}

} // namespace trelic::mods
