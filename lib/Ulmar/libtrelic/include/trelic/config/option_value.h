#pragma once
// The value of one option and the small enumerations that travel with it.
#include <cstdint>
#include <string>
#include <variant>

namespace trelic::config {

/// An option's value: u32 for enum options (the choice's value), double for number options,
/// text for string options, bool for bool options; monostate means "no value".
/// std::variant's == compares the alternative, then the contents (so NaN never equals).
using OptionValue = std::variant<std::monostate, uint32_t, double, std::string, bool>;

enum class ConfigOptionType : int32_t {
    Enum = 1,
    Number = 2,
    String = 3,
    Bool = 4,
};

/// Why a change callback runs.
enum class OptionChangeContext : int32_t {
    Load = 0,      // value taken from the file
    Temporary = 1, // pending value changed (set on a confirming page, or reverted)
    Permanent = 2, // applied value changed (set without confirmation, or applied)
};

/// What the settings page has to redraw for one option.
enum class OptionUpdateKind : uint32_t {
    Disabled = 0,
    Hidden = 1,
    Note = 2,
    EnumValueDisabled = 3,
    Value = 4,
    Description = 5,
};

} // namespace trelic::config
