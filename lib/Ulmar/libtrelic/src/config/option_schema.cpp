/*
 * Gives the default value of an option and searches the choices of enum options by key or by
 * number. Keys match without regard to ASCII case, and both searches return the end iterator when
 * nothing matches.
 */
#include "trelic/config/option_schema.h"

#include <algorithm>

namespace trelic::config {

namespace {

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool keys_match(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

} // namespace

// The type must agree with the alternative held in data; std::get throws std::bad_variant_access
// if they differ.
OptionValue default_option_value(const ConfigOption& option) {
    switch (option.type) {
    case ConfigOptionType::Enum:
        return std::get<EnumOptionData>(option.data).default_value;
    case ConfigOptionType::Number:
        return std::get<NumberOptionData>(option.data).default_value;
    case ConfigOptionType::String:
        return std::get<StringOptionData>(option.data).default_value;
    case ConfigOptionType::Bool:
        return std::get<BoolOptionData>(option.data).default_value;
    }
    // A type code outside the enumeration has no data that could match it.
    throw std::bad_variant_access();
}

std::vector<EnumOption>::const_iterator find_enum_option(const std::vector<EnumOption>& choices,
                                                         std::string_view text) {
    return std::find_if(choices.begin(), choices.end(),
                        [text](const EnumOption& choice) { return keys_match(choice.key, text); });
}

std::vector<EnumOption>::const_iterator find_enum_option_by_value(const std::vector<EnumOption>& choices,
                                                                  uint32_t value) {
    return std::find_if(choices.begin(), choices.end(),
                        [value](const EnumOption& choice) { return choice.value == value; });
}

// Both key and value must be unused: beside "Fast" = 1, neither "fast" = 2 nor "Slow" = 1 is new.
bool is_new_enum_option(const std::vector<EnumOption>& choices, std::string_view key, uint32_t value) {
    if (choices.empty()) {
        return true;
    }
    return find_enum_option(choices, key) == choices.end() && find_enum_option_by_value(choices, value) == choices.end();
}

} // namespace trelic::config
