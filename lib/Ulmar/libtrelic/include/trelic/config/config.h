#pragma once
// The option store behind each settings page and each mod's configuration: a schema of
// typed options, their applied and pending values, change callbacks, the states that
// other options' values drive, and the page's redraw requests. Not thread-safe: the
// caller serialises access; callbacks run inside the operation that triggers them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "trelic/config/option_schema.h"
#include "trelic/config/option_value.h"

namespace trelic::config {

/// Receives copies: (new value, old value, why).
using OptionChangeCallback = std::function<void(OptionValue, OptionValue, OptionChangeContext)>;
/// Per-option conversion from the file; fails by throwing or by returning monostate.
using OptionJsonReader = std::function<OptionValue(const nlohmann::json&)>;
/// Per-option conversion to the file.
using OptionJsonWriter = std::function<nlohmann::json(const OptionValue&)>;
/// Sees the parsed document before any value is taken; false refuses it.
using ConfigValidator = std::function<bool(nlohmann::json&)>;

/// Redraw request for one option: its kinds in the order they were queued (repeats kept).
struct OptionUpdate {
    size_t option_index = 0;
    std::vector<OptionUpdateKind> kinds;

    bool operator==(const OptionUpdate&) const = default;
};

class Config {
public:
    /// A settings page's store.
    Config(std::string name, std::string id, bool requires_confirmation);
    /// A mod's store: named "Mod Config", id set later by set_mod_id.
    Config();

    void set_mod_id(const std::string& id);
    void set_mod_version(const std::string& version_text);

    const std::string& get_name() const { return name_; }
    const std::string& get_id() const { return id_; }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& get_mod_version() const { return mod_version_; }
    bool requires_confirmation() const { return requires_confirmation_; }
    bool is_mod_config() const { return is_mod_config_; }
    bool is_loaded() const { return loaded_; }

    // Options, added at the end of the schema.
    void add_option(const ConfigOption& option);
    void add_enum_option(const std::string& id, const std::string& name, const std::string& description,
                         const std::vector<EnumOption>& choices, uint32_t default_value, bool hidden = false);
    void add_number_option(const std::string& id, const std::string& name, const std::string& description,
                           double min, double max, double step, int32_t precision, bool percent,
                           double default_value, bool hidden = false);
    void add_percent_option(const std::string& id, const std::string& name, const std::string& description,
                            double default_value, bool hidden = false);
    void add_string_option(const std::string& id, const std::string& name, const std::string& description,
                           const std::string& default_value, bool hidden = false);
    void add_bool_option(const std::string& id, const std::string& name, const std::string& description,
                         bool default_value, bool hidden = false);

    const ConfigSchema& get_schema() const { return schema_; }
    /// Throws std::out_of_range "Option index out of range: <index>".
    const ConfigOption& get_option(size_t index) const;
    /// Throws std::out_of_range "Option ID not found: <id>".
    const ConfigOption& get_option_by_id(const std::string& id) const;
    bool has_option(const std::string& id) const;

    // Values. Unknown ids read as monostate and are ignored by the setters.
    OptionValue get_option_value(const std::string& id) const;
    OptionValue get_temp_option_value(const std::string& id) const;
    void set_option_value(const std::string& id, const OptionValue& value);
    void set_option_value_and_notify(const std::string& id, const OptionValue& value);
    void apply_option_value(const std::string& id);
    void revert_pending_values();
    bool has_pending_changes() const { return !changed_options_.empty(); }
    void set_option_change_callback(const std::string& id, OptionChangeCallback callback);

    // Presentation state. The by-id forms throw as get_option_by_id for an unknown id.
    bool is_option_disabled(size_t index) const;
    void set_option_disabled(const std::string& id, bool disabled);
    void set_option_disabled(size_t index, bool disabled);
    bool is_option_hidden(size_t index) const;
    void set_option_hidden(const std::string& id, bool hidden);
    void set_option_hidden(size_t index, bool hidden);
    void add_option_disabled_dependency(const std::string& dependent_id, const std::string& controlling_id,
                                        const std::vector<OptionValue>& trigger_values);
    void add_option_hidden_dependency(const std::string& dependent_id, const std::string& controlling_id,
                                      const std::vector<OptionValue>& trigger_values);
    void update_option_dependencies(size_t index);
    void update_all_option_dependencies();
    void set_option_note(const std::string& id, const std::string& text);
    std::string get_option_note(size_t index) const;
    void set_option_description(const std::string& id, const std::string& text);
    void set_enum_option_value_disabled(const std::string& id, uint32_t value, bool disabled);
    bool is_enum_option_value_disabled(size_t index, uint32_t value) const;

    // Redraw requests, read and emptied by the settings page after it redrew the rows.
    void queue_option_update(size_t index, OptionUpdateKind kind);
    const std::vector<OptionUpdate>& get_updates() const { return updates_; }
    void clear_updates() { updates_.clear(); }

    // Conversions between values and the file, replacing earlier ones.
    void set_option_json_reader(const std::string& id, OptionJsonReader reader);
    void set_option_json_writer(const std::string& id, OptionJsonWriter writer);

    // JSON forms.
    nlohmann::json values_to_json() const;
    nlohmann::json to_json() const;
    OptionValue value_from_json(const nlohmann::json& value, const ConfigOption& option) const;

    // Files.
    static std::filesystem::path get_config_folder(bool is_mod_config);
    std::filesystem::path get_config_file_path() const;
    /// A page's file may carry members of other writers: they are kept and written back.
    /// True when values were taken from the file or its ".bak", and also when neither could
    /// be read (defaults stay; a page writes them at once); false when a document was refused.
    bool load_config(const ConfigValidator& validator = {});
    /// For a file another reader reads first and says the refusals of: load_config says none.
    void set_refusals_said_elsewhere() { refusals_said_elsewhere_ = true; }
    /// Applies the pending values and writes the file. When the write fails the line
    /// get_save_problem gives is logged and the store returns to what is stored: a page
    /// with confirmation to the values it had before, one without to those of its last
    /// load or write; the change callbacks and the page's rows follow.
    bool apply_and_save();
    bool write_config_file(const nlohmann::json& document);
    /// Why the last write of the file failed, as the log said it; empty after one that succeeded.
    const std::string& get_save_problem() const { return save_problem_; }

    /// Runs after load_config took values from a file.
    std::function<void()> load_callback;
    /// Runs after each write of the file, whether it succeeded or not.
    std::function<void()> save_callback;

private:
    size_t index_of(const std::string& id) const;
    const std::unordered_map<std::string, OptionValue>& shown_values() const;
    static OptionValue value_or_default(const std::unordered_map<std::string, OptionValue>& map,
                                        const ConfigOption& option);
    void run_change_callback(size_t index, const OptionValue& new_value, const OptionValue& old_value,
                             OptionChangeContext context);
    void set_state(std::unordered_set<size_t>& states, size_t index, bool on, OptionUpdateKind kind);
    bool read_document(nlohmann::json& document) const;
    void take_values_from(const nlohmann::json& values);
    /// Says in the log, a line each, which members of the file were taken as other values.
    void report_values_taken_as_others(const nlohmann::json& values) const;
    void keep_foreign_members(const nlohmann::json& values);
    void finish_load();
    bool write_file(const nlohmann::json& document);
    /// After a failed write: `before` (with confirmation) or the stored values become the
    /// applied ones again, and the pending ones with them.
    void return_to_stored(const std::unordered_map<std::string, OptionValue>& before);

    std::string name_;
    std::string id_;
    bool requires_confirmation_ = false;
    std::unordered_set<size_t> changed_options_;
    bool loaded_ = false;
    bool is_mod_config_ = false;
    bool refusals_said_elsewhere_ = false;
    std::string file_name_;
    std::string mod_version_;
    ConfigSchema schema_;
    std::unordered_map<std::string, OptionValue> values_;
    std::unordered_map<std::string, OptionValue> temp_values_; // only with confirmation
    // The values as the file holds them: of the last load or successful write.
    std::unordered_map<std::string, OptionValue> stored_values_;
    std::string save_problem_;
    std::unordered_map<size_t, OptionChangeCallback> change_callbacks_;
    std::vector<OptionUpdate> updates_;
    std::unordered_set<size_t> disabled_options_;
    std::unordered_set<size_t> hidden_options_;
    std::unordered_map<size_t, std::string> notes_;
    std::unordered_map<size_t, std::unordered_set<uint32_t>> disabled_enum_values_;
    std::unordered_map<std::string, OptionJsonReader> json_readers_;
    std::unordered_map<std::string, OptionJsonWriter> json_writers_;
    // A page file's members that name no option, as JSON text: other writers of the same
    // file own them, so each save writes them back unchanged.
    std::vector<std::pair<std::string, std::string>> foreign_members_;
};

/// True for "true", "on" and "yes" in any letter case; false for every other text.
bool parse_bool_word(std::string_view text);

} // namespace trelic::config
