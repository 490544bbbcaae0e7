// An option store's file: where it lies, loading it (with the ".bak" fallback and the
// defaults written when neither copy can be read), applying and saving.
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "trelic/config/config.h"
#include "trelic/config/json_file.h"
#include "trelic/game_registry.h"

namespace trelic::config {

std::filesystem::path Config::get_config_folder(bool is_mod_config) {
    std::filesystem::path folder = get_config_path();
    if (is_mod_config) {
        folder /= "mod_config";
    }
    return folder;
}

std::filesystem::path Config::get_config_file_path() const {
    return get_config_folder(is_mod_config_) / file_name_;
}

namespace {

// As graphics.json's reader words it: "the root must be an object, but is array".
std::string root_kind_problem(const char* what, const nlohmann::json& value) {
    return std::string("the ") + what + " must be an object, but is " + value.type_name();
}

} // namespace

bool Config::load_config(const ConfigValidator& validator) {
    nlohmann::json document;
    const trelicinput::Refusals refusals =
        refusals_said_elsewhere_ ? trelicinput::Refusals::unsaid : trelicinput::Refusals::said;
    if (!trelicinput::read_json_file_with_backup(get_config_file_path(), document, refusals)) {
        // Neither copy could be read: keep the defaults, and give a page its file now.
        revert_pending_values();
        if (!is_mod_config_) {
            apply_and_save();
        }
        finish_load();
        return true;
    }

    if (!document.is_object()) {
        if (refusals == trelicinput::Refusals::said) {
            trelicinput::report_refused_document(get_config_file_path(), root_kind_problem("root", document));
        }
        return false;
    }
    if (validator && !validator(document)) {
        return false;
    }
    static const nlohmann::json absent;
    const nlohmann::json* values = &document;
    if (is_mod_config_) {
        const auto storage = document.find("storage");
        values = storage != document.end() ? &*storage : &absent;
    }
    if (!values->is_object()) {
        if (refusals == trelicinput::Refusals::said) {
            trelicinput::report_refused_document(get_config_file_path(), root_kind_problem("\"storage\"", *values));
        }
        return false;
    }

    take_values_from(*values);
    report_values_taken_as_others(*values);
    if (!is_mod_config_) {
        keep_foreign_members(*values);
    }
    finish_load();
    if (load_callback) {
        load_callback();
    }
    return true;
}

void Config::take_values_from(const nlohmann::json& values) {
    static const nlohmann::json absent;
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        const ConfigOption& option = schema_.options[index];
        const auto member = values.find(option.id);
        const OptionValue value = value_from_json(member != values.end() ? *member : absent, option);
        values_[option.id] = value;
        if (requires_confirmation_) {
            temp_values_[option.id] = value;
            // Pending and applied values agree again.
            changed_options_.erase(index);
        }
        run_change_callback(index, value, value, OptionChangeContext::Load);
    }
}

namespace {

// Whether the file's member was taken as it is: the same JSON, or a word for an on/off
// option (true, on and yes read as on, every other word as off).
bool read_as_written(const nlohmann::json& written, const nlohmann::json& held) {
    return written == held || (written.is_string() && held.is_boolean());
}

} // namespace

void Config::report_values_taken_as_others(const nlohmann::json& values) const {
    const nlohmann::json held = values_to_json();
    for (const ConfigOption& option : schema_.options) {
        const auto written = values.find(option.id);
        const auto now = held.find(option.id);
        if (written == values.end() || now == held.end() || read_as_written(*written, *now)) {
            continue;
        }
        platform::log_line(platform::LogChannel::app, "%s: \"%s\": %s is not one of its values; using %s",
                           get_file_name().c_str(), option.id.c_str(), written->dump().c_str(), now->dump().c_str());
    }
}

void Config::keep_foreign_members(const nlohmann::json& values) {
    foreign_members_.clear();
    for (const auto& [key, value] : values.items()) {
        if (!has_option(key)) {
            foreign_members_.emplace_back(key, value.dump());
        }
    }
}

void Config::finish_load() {
    stored_values_ = values_;
    update_all_option_dependencies();
    updates_.clear();
    loaded_ = true;
}

bool Config::apply_and_save() {
    const std::unordered_map<std::string, OptionValue> before = values_;
    if (requires_confirmation_) {
        for (size_t index = 0; index < schema_.options.size(); ++index) {
            const ConfigOption& option = schema_.options[index];
            const OptionValue pending = value_or_default(temp_values_, option);
            const OptionValue previous = value_or_default(values_, option);
            values_[option.id] = pending;
            run_change_callback(index, pending, previous, OptionChangeContext::Permanent);
        }
        changed_options_.clear();
    }
    // MENDED: a failed write left the new values applied, so the page showed them as
    // stored and nothing said otherwise; now it is said and the store returns to the file's.
    const bool written = write_file(to_json());
    if (!written) {
        return_to_stored(before);
    }
    if (save_callback) {
        save_callback();
    }
    return written;
}

void Config::return_to_stored(const std::unordered_map<std::string, OptionValue>& before) {
    const std::unordered_map<std::string, OptionValue>& stored = requires_confirmation_ ? before : stored_values_;
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        const ConfigOption& option = schema_.options[index];
        const OptionValue kept = value_or_default(stored, option);
        const OptionValue unsaved = value_or_default(values_, option);
        values_[option.id] = kept;
        run_change_callback(index, kept, unsaved, OptionChangeContext::Permanent);
    }
    if (requires_confirmation_) {
        // The pending values follow the applied ones, and the rows with them.
        revert_pending_values();
        return;
    }
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        queue_option_update(index, OptionUpdateKind::Value);
    }
    update_all_option_dependencies();
}

bool Config::write_config_file(const nlohmann::json& document) {
    const bool written = write_file(document);
    if (save_callback) {
        save_callback();
    }
    return written;
}

bool Config::write_file(const nlohmann::json& document) {
    std::string problem;
    if (!trelicinput::write_json_file_with_backup(get_config_file_path(), document, problem)) {
        save_problem_ = trelicinput::not_saved_text(file_name_, problem);
        platform::log_line(platform::LogChannel::app, "%s", save_problem_.c_str());
        return false;
    }
    save_problem_.clear();
    stored_values_ = values_;
    return true;
}

} // namespace trelic::config
