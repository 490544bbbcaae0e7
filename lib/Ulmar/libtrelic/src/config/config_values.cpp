// Applied and pending values of an option store, and the change callbacks they run.
#include "trelic/config/config.h"

namespace trelic::config {

// An id the map lacks falls back to the option's schema default and is not inserted, so a map may
// hold fewer ids than the schema.
OptionValue Config::value_or_default(const std::unordered_map<std::string, OptionValue>& map,
                                     const ConfigOption& option) {
    const auto found = map.find(option.id);
    return found != map.end() ? found->second : default_option_value(option);
}

// The values the page shows: the pending ones when changes wait for confirmation.
const std::unordered_map<std::string, OptionValue>& Config::shown_values() const {
    return requires_confirmation_ ? temp_values_ : values_;
}

// Reads the applied value even while a pending one waits; set_option_value relies on that to tell
// whether a pending value is a real change. An id outside the schema gives a default-constructed
// OptionValue.
OptionValue Config::get_option_value(const std::string& id) const {
    const auto found = schema_.option_indices.find(id);
    if (found == schema_.option_indices.end()) {
        return {};
    }
    return value_or_default(values_, schema_.options[found->second]);
}

// An option with no pending entry gives its schema default here, not its applied value.
OptionValue Config::get_temp_option_value(const std::string& id) const {
    const auto found = schema_.option_indices.find(id);
    if (found == schema_.option_indices.end()) {
        return {};
    }
    return value_or_default(temp_values_, schema_.options[found->second]);
}

// Writes only over an existing entry: an id missing from the schema or from the chosen map changes
// nothing and runs no callback.
void Config::set_option_value(const std::string& id, const OptionValue& value) {
    const auto found_index = schema_.option_indices.find(id);
    if (found_index == schema_.option_indices.end()) {
        return;
    }
    const size_t index = found_index->second;
    auto& map = requires_confirmation_ ? temp_values_ : values_;
    const auto entry = map.find(id);
    if (entry == map.end()) {
        return;
    }
    // Copied before the overwrite, because entry points into the map and the callback needs both
    // values.
    const OptionValue old_value = entry->second;
    entry->second = value;

    if (requires_confirmation_) {
        // Compared with the applied value, not the previous pending one: with 3 applied, setting 5
        // marks the option as changed and setting 3 again unmarks it.
        if (value != get_option_value(id)) {
            changed_options_.insert(index);
        } else {
            changed_options_.erase(index);
        }
        run_change_callback(index, value, old_value, OptionChangeContext::Temporary);
    } else {
        run_change_callback(index, value, old_value, OptionChangeContext::Permanent);
    }
    // Reached even when the value did not change, a case in which run_change_callback returns
    // early.
    update_option_dependencies(index);
}

void Config::set_option_value_and_notify(const std::string& id, const OptionValue& value) {
    const auto found = schema_.option_indices.find(id);
    if (found == schema_.option_indices.end()) {
        return;
    }
    const size_t index = found->second;
    set_option_value(id, value);
    queue_option_update(index, OptionUpdateKind::Value);
}

void Config::apply_option_value(const std::string& id) {
    const auto found = schema_.option_indices.find(id);
    if (found == schema_.option_indices.end()) {
        return;
    }
    // Pages without confirmation keep no pending values: there is nothing to apply.
    const auto pending = temp_values_.find(id);
    if (pending == temp_values_.end()) {
        return;
    }
    // The pending entry stays in temp_values_ after it is applied; only the changed mark goes.
    const size_t index = found->second;
    const OptionValue new_value = pending->second;
    const OptionValue previous = value_or_default(values_, schema_.options[index]);
    // Stored before the callback runs, so a callback that calls get_option_value already sees the
    // new value.
    values_[id] = new_value;
    run_change_callback(index, new_value, previous, OptionChangeContext::Permanent);
    changed_options_.erase(index);
}

void Config::revert_pending_values() {
    if (!requires_confirmation_) {
        return;
    }
    changed_options_.clear();
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        const ConfigOption& option = schema_.options[index];
        const OptionValue applied = value_or_default(values_, option);
        const OptionValue previous = value_or_default(temp_values_, option);
        // Options are reverted one at a time in schema order, so a callback may still find pending
        // values in options further on.
        temp_values_[option.id] = applied;
        run_change_callback(index, applied, previous, OptionChangeContext::Temporary);
    }
    // A separate pass, so updates are queued only once every option has its applied value back.
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        queue_option_update(index, OptionUpdateKind::Value);
    }
    update_all_option_dependencies();
}

// Each option has one callback: a later one replaces it, and an empty one silences the option.
void Config::set_option_change_callback(const std::string& id, OptionChangeCallback callback) {
    change_callbacks_[index_of(id)] = std::move(callback);
}

void Config::run_change_callback(size_t index, const OptionValue& new_value, const OptionValue& old_value,
                                 OptionChangeContext context) {
    const auto found = change_callbacks_.find(index);
    if (found == change_callbacks_.end() || !found->second) {
        return;
    }
    // Loading reports a value even if it equals the old one; other contexts report only real
    // changes.
    if (context != OptionChangeContext::Load && new_value == old_value) {
        return;
    }
    // A copy: the callback may replace itself while it runs.
    const OptionChangeCallback callback = found->second;
    callback(new_value, old_value, context);
}

} // namespace trelic::config
