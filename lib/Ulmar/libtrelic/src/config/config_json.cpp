// The JSON forms of an option store's values: each option type's written form, its
// lenient reading (per-option fallback to the default), and the page and mod documents.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "trelic/config/config.h"
#include "trelic/game_registry.h"
#include "trelic/version.h"

namespace trelic::config {

namespace {

using nlohmann::json;

// False only for a type value outside the four cases, such as one cast from a stray integer.
// value_from_json tests it first, so a record like that yields the empty value and not even its
// custom reader runs.
bool is_known_type(ConfigOptionType type) {
    switch (type) {
    case ConfigOptionType::Enum:
    case ConfigOptionType::Number:
    case ConfigOptionType::String:
    case ConfigOptionType::Bool:
        return true;
    }
    return false;
}

// Whole-number options are stored as 32-bit integers.
// MENDED: values beyond that range saturate (NaN becomes 0); converting them was undefined.
int32_t truncate_to_int32(double value) {
    // NaN compares false with both limits below, so it has to be caught before it reaches the
    // cast.
    if (std::isnan(value)) {
        return 0;
    }
    // The cast drops the fraction, so the limits sit one whole step outside the int32 range:
    // -2147483648.5 still casts to -2147483648, while -2147483649.0 saturates. A double holds both
    // limits exactly.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// The file holds a choice's key, not its number. A member that is no string, or a key that
// find_enum_option does not find, gives the default.
OptionValue read_enum(const json& value, const EnumOptionData& data) {
    if (!value.is_string()) {
        return data.default_value;
    }
    const auto choice = find_enum_option(data.options, value.get_ref<const std::string&>());
    return choice != data.options.end() ? choice->value : data.default_value;
}

// A member of the wrong kind gives the default, but a number out of range moves to the nearer
// limit: with limits 0 and 100, 250 becomes 100 while the string "250" becomes the default.
OptionValue read_number(const json& value, const NumberOptionData& data) {
    if (!value.is_number()) {
        return data.default_value;
    }
    const double number = value.get<double>();
    // NaN would pass both range tests and be returned as it is; an infinity takes the default too,
    // not the nearer limit.
    if (!std::isfinite(number)) {
        return data.default_value;
    }
    if (number < data.min) {
        return data.min;
    }
    if (number > data.max) {
        return data.max;
    }
    return number;
}

// Any string counts as an answer: "maybe" reads as false even where the default is true, while a
// number or null gives the default.
OptionValue read_bool(const json& value, const BoolOptionData& data) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_string()) {
        return parse_bool_word(value.get_ref<const std::string&>());
    }
    return data.default_value;
}

} // namespace

// Only the case of ASCII letters is ignored. Blanks are not trimmed, so "yes " is false, and so is
// "1".
bool parse_bool_word(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower == "true" || lower == "on" || lower == "yes";
}

// The option must already be added. A reader set here replaces the earlier one for that id and is
// first used at the next load; values already held are not read again.
void Config::set_option_json_reader(const std::string& id, OptionJsonReader reader) {
    index_of(id); // refuses an id that names no option
    json_readers_[id] = std::move(reader);
}

void Config::set_option_json_writer(const std::string& id, OptionJsonWriter writer) {
    index_of(id);
    json_writers_[id] = std::move(writer);
}

// take_values_from passes a null JSON for a member the file lacks, so a custom reader must cope
// with null; the built-in readers answer it with the default.
OptionValue Config::value_from_json(const json& value, const ConfigOption& option) const {
    if (!is_known_type(option.type)) {
        return {};
    }
    // An empty reader counts as none, which leaves the option to the built-in reading below.
    if (const auto reader = json_readers_.find(option.id); reader != json_readers_.end() && reader->second) {
        // A reader that throws or gives no value has failed on this JSON.
        try {
            OptionValue result = reader->second(value);
            if (!std::holds_alternative<std::monostate>(result)) {
                // The result is neither clamped nor checked against the option's type. It must
                // hold the alternative that type uses, because values_to_json takes it out with
                // std::get, which throws on a mismatch unless a custom writer handles the option.
                return result;
            }
        } catch (const std::exception&) {
        }
        return default_option_value(option);
    }
    switch (option.type) {
    case ConfigOptionType::Enum:
        return read_enum(value, std::get<EnumOptionData>(option.data));
    case ConfigOptionType::Number:
        return read_number(value, std::get<NumberOptionData>(option.data));
    case ConfigOptionType::String: {
        const auto& data = std::get<StringOptionData>(option.data);
        return value.is_string() ? OptionValue(value.get<std::string>()) : OptionValue(data.default_value);
    }
    case ConfigOptionType::Bool:
        return read_bool(value, std::get<BoolOptionData>(option.data));
    }
    return {};
}

// Serves both saving and the check after a load, where report_values_taken_as_others compares this
// form with what the file said.
json Config::values_to_json() const {
    json object = json::object();
    for (const ConfigOption& option : schema_.options) {
        const OptionValue value = value_or_default(values_, option);
        if (const auto writer = json_writers_.find(option.id); writer != json_writers_.end() && writer->second) {
            // Unlike a reader's, a writer's exception is not caught here and ends the whole
            // conversion.
            object[option.id] = writer->second(value);
            continue;
        }
        switch (option.type) {
        case ConfigOptionType::Enum: {
            const auto& choices = std::get<EnumOptionData>(option.data).options;
            const auto choice = find_enum_option_by_value(choices, std::get<uint32_t>(value));
            // A value that no choice holds has no written form.
            if (choice != choices.end()) {
                object[option.id] = choice->key;
            }
            break;
        }
        case ConfigOptionType::Number: {
            const double number = std::get<double>(value);
            if (std::get<NumberOptionData>(option.data).precision != 0) {
                object[option.id] = number;
            } else {
                // Only the written form loses its fraction: 49.5 in the file is held as 49.5 but
                // written as 49, so the load also reports it as taken differently.
                object[option.id] = truncate_to_int32(number);
            }
            break;
        }
        case ConfigOptionType::String:
            object[option.id] = std::get<std::string>(value);
            break;
        case ConfigOptionType::Bool:
            object[option.id] = std::get<bool>(value);
            break;
        }
    }
    return object;
}

json Config::to_json() const {
    if (!is_mod_config_) {
        json document = values_to_json();
        for (const auto& [key, text] : foreign_members_) {
            // An option added since the file was read owns its key.
            if (!document.contains(key)) {
                // The text was made by dump() in keep_foreign_members, so it parses back to the
                // same member.
                document[key] = json::parse(text);
            }
        }
        return document;
    }
    // load_config looks for a mod's values under "storage" alone, so that key must match there.
    // Foreign members are not carried over for a mod store.
    json document = json::object();
    document["mod_id"] = id_;
    document["mod_version"] = mod_version_;
    document["trelic_version"] = get_project_version().to_string();
    document["storage"] = values_to_json();
    return document;
}

} // namespace trelic::config
