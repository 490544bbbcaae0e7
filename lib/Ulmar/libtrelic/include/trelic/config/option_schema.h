#pragma once
// The typed option records of an option store and the choice-list helpers of enum options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "trelic/config/option_value.h"

namespace trelic::config {

/// One choice of an enum option: `key` is what files hold, `name` what the page shows.
struct EnumOption {
    uint32_t value = 0;
    std::string key;
    std::string name;
};

struct EnumOptionData {
    std::vector<EnumOption> options;
    uint32_t default_value = 0;
};

/// min, max, step and precision drive the page's slider; precision 0 also makes the
/// file hold a whole number.
struct NumberOptionData {
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;
    int32_t precision = 0;
    bool percent = false;
    double default_value = 0.0;
};

struct StringOptionData {
    std::string default_value;
};

struct BoolOptionData {
    bool default_value = false;
};

/// The alternative must match `type`: Enum with EnumOptionData and so on.
using OptionData = std::variant<EnumOptionData, NumberOptionData, StringOptionData, BoolOptionData>;

struct ConfigOption {
    std::string id;          // unique within its store; the key in the file
    std::string name;        // label on the page
    std::string description; // help text; replaceable at run time
    bool hidden = false;     // never shown, whatever the dependencies say
    ConfigOptionType type = ConfigOptionType::Enum;
    OptionData data;
};

/// The option's default taken from its data by type; throws std::bad_variant_access
/// when the data does not match the type (an unknown type matches no data).
OptionValue default_option_value(const ConfigOption& option);

/// Options whose state (hidden or disabled) follows another option's value.
struct OptionDependencies {
    /// controlling option index -> the indices of the options that depend on it
    std::unordered_map<size_t, std::unordered_set<size_t>> dependents;
    /// dependent option index -> the controlling values that switch the state on
    std::unordered_map<size_t, std::vector<OptionValue>> trigger_values;

    /// Registers `dependent` under `controlling`, replacing its trigger values.
    void add_dependency(size_t dependent, size_t controlling, std::vector<OptionValue> triggers);
    /// For each dependent of `controlling`: whether `value` is one of its trigger values.
    std::vector<std::pair<size_t, bool>> evaluate_dependents(size_t controlling, const OptionValue& value) const;
};

struct ConfigSchema {
    std::vector<ConfigOption> options; // in the order added; an option's index is its position
    std::unordered_map<std::string, size_t> option_indices;
    OptionDependencies disabled_dependencies;
    OptionDependencies hidden_dependencies;
};

/// First choice whose key equals `text`, ASCII letters compared without regard to case;
/// end() when none.
std::vector<EnumOption>::const_iterator find_enum_option(const std::vector<EnumOption>& choices,
                                                         std::string_view text);
/// First choice with `value`; end() when none.
std::vector<EnumOption>::const_iterator find_enum_option_by_value(const std::vector<EnumOption>& choices,
                                                                  uint32_t value);
/// True when the list is empty, or when neither `key` (compared as above) nor `value` is taken.
bool is_new_enum_option(const std::vector<EnumOption>& choices, std::string_view key, uint32_t value);

} // namespace trelic::config
