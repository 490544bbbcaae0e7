// Construction and the schema of an option store.
#include <stdexcept>

#include "trelic/config/config.h"

namespace trelic::config {

// file_name_ is built from the member id_, since the parameter id has been moved from by then; id_
// must therefore stay declared ahead of file_name_ in the class. The id "sound" gives
// "sound.json".
Config::Config(std::string name, std::string id, bool requires_confirmation)
    : name_(std::move(name)), id_(std::move(id)), requires_confirmation_(requires_confirmation),
      file_name_(id_ + ".json") {}

// The id is still empty here, so set_mod_id has to run before the first load or save for the path
// to name the mod's own file.
Config::Config() : name_("Mod Config"), is_mod_config_(true), file_name_(".json") {}

// Sets the id and the file name together, as to_json writes the one and get_config_file_path uses
// the other. No file is renamed or loaded.
void Config::set_mod_id(const std::string& id) {
    id_ = id;
    file_name_ = id + ".json";
}

void Config::set_mod_version(const std::string& version_text) {
    mod_version_ = version_text;
}

// An option's position in the schema is its index for good: notes, states and dependencies are
// keyed by it, so options are only appended. Ids must be unique, as the maps hold one entry per
// id.
void Config::add_option(const ConfigOption& option) {
    // MENDED: taken first so that a record whose data does not match its type is refused before anything is added.
    const OptionValue default_value = default_option_value(option);

    const size_t index = schema_.options.size();
    schema_.options.push_back(option);
    schema_.option_indices[option.id] = index;
    values_[option.id] = default_value;
    // Until a load or save replaces it, the default counts as the stored value.
    stored_values_[option.id] = default_value;
    // Only a store that asks for confirmation keeps pending values; they start out equal to the
    // applied ones.
    if (requires_confirmation_) {
        temp_values_[option.id] = default_value;
    }
}

// default_value is the value of a choice, not its position in the list, and is not checked against
// the choices here.
void Config::add_enum_option(const std::string& id, const std::string& name, const std::string& description,
                             const std::vector<EnumOption>& choices, uint32_t default_value, bool hidden) {
    add_option({id, name, description, hidden, ConfigOptionType::Enum, EnumOptionData{choices, default_value}});
}

void Config::add_number_option(const std::string& id, const std::string& name, const std::string& description,
                               double min, double max, double step, int32_t precision, bool percent,
                               double default_value, bool hidden) {
    add_option({id, name, description, hidden, ConfigOptionType::Number,
                NumberOptionData{min, max, step, precision, percent, default_value}});
}

// Precision 0 makes this a whole number in the file, and the limits turn a stored 150 into 100 on
// loading.
void Config::add_percent_option(const std::string& id, const std::string& name, const std::string& description,
                                double default_value, bool hidden) {
    add_number_option(id, name, description, 0.0, 100.0, 1.0, 0, true, default_value, hidden);
}

void Config::add_string_option(const std::string& id, const std::string& name, const std::string& description,
                               const std::string& default_value, bool hidden) {
    add_option({id, name, description, hidden, ConfigOptionType::String, StringOptionData{default_value}});
}

void Config::add_bool_option(const std::string& id, const std::string& name, const std::string& description,
                             bool default_value, bool hidden) {
    add_option({id, name, description, hidden, ConfigOptionType::Bool, BoolOptionData{default_value}});
}

const ConfigOption& Config::get_option(size_t index) const {
    if (index >= schema_.options.size()) {
        throw std::out_of_range("Option index out of range: " + std::to_string(index));
    }
    return schema_.options[index];
}

// No range check is needed: index_of throws for an unknown id and otherwise gives a position
// add_option has filled.
const ConfigOption& Config::get_option_by_id(const std::string& id) const {
    return schema_.options[index_of(id)];
}

// The test that does not throw; keep_foreign_members uses it to tell the file's unknown keys from
// options.
bool Config::has_option(const std::string& id) const {
    return schema_.option_indices.contains(id);
}

size_t Config::index_of(const std::string& id) const {
    const auto found = schema_.option_indices.find(id);
    if (found == schema_.option_indices.end()) {
        throw std::out_of_range("Option ID not found: " + id);
    }
    return found->second;
}

} // namespace trelic::config
