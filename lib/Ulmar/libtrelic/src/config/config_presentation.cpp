// What the settings page shows of each option: disabled and hidden states (set directly
// or driven by other options' values), notes, descriptions, disabled choices, and the
// redraw requests that tell the page which rows changed.
#include <algorithm>
#include <iterator>

#include "trelic/config/config.h"

namespace trelic::config {

// One set per state serves both the dependencies and the explicit setters; the page is
// told only about real changes.
void Config::set_state(std::unordered_set<size_t>& states, size_t index, bool on, OptionUpdateKind kind) {
    // Nothing is queued when the state already is as asked, so evaluating the dependencies
    // repeatedly causes no needless redraws.
    if (states.contains(index) == on) {
        return;
    }
    if (on) {
        states.insert(index);
    } else {
        states.erase(index);
    }
    queue_option_update(index, kind);
}

// An index that names no option gives false here, whereas is_option_hidden throws for it through
// get_option.
bool Config::is_option_disabled(size_t index) const {
    return disabled_options_.contains(index);
}

void Config::set_option_disabled(const std::string& id, bool disabled) {
    set_option_disabled(index_of(id), disabled);
}

// The state shares its set with the dependencies, so a value set here lasts only until a
// dependency that controls this option is next evaluated with another result.
void Config::set_option_disabled(size_t index, bool disabled) {
    get_option(index); // refuses an index that names no option
    set_state(disabled_options_, index, disabled, OptionUpdateKind::Disabled);
}

// Hidden has two sources: the flag in the record, which the setters leave alone, and the set that
// they and the dependencies change.
bool Config::is_option_hidden(size_t index) const {
    return get_option(index).hidden || hidden_options_.contains(index);
}

void Config::set_option_hidden(const std::string& id, bool hidden) {
    set_option_hidden(index_of(id), hidden);
}

void Config::set_option_hidden(size_t index, bool hidden) {
    // A record marked hidden is never shown, so its state never changes.
    if (get_option(index).hidden) {
        return;
    }
    set_state(hidden_options_, index, hidden, OptionUpdateKind::Hidden);
}

// Both options must already be added, or index_of throws. This only registers the rule; the
// dependent's state follows when the controlling option is next evaluated, for instance at the end
// of a load.
void Config::add_option_disabled_dependency(const std::string& dependent_id, const std::string& controlling_id,
                                            const std::vector<OptionValue>& trigger_values) {
    schema_.disabled_dependencies.add_dependency(index_of(dependent_id), index_of(controlling_id), trigger_values);
}

void Config::add_option_hidden_dependency(const std::string& dependent_id, const std::string& controlling_id,
                                          const std::vector<OptionValue>& trigger_values) {
    schema_.hidden_dependencies.add_dependency(index_of(dependent_id), index_of(controlling_id), trigger_values);
}

// Evaluates only the options that depend directly on this one. That is enough because disabling or
// hiding a row changes no value, so nothing further down can be triggered.
void Config::update_option_dependencies(size_t index) {
    const OptionValue value = value_or_default(shown_values(), get_option(index));
    for (const auto& [dependent, disabled] : schema_.disabled_dependencies.evaluate_dependents(index, value)) {
        set_state(disabled_options_, dependent, disabled, OptionUpdateKind::Disabled);
    }
    for (const auto& [dependent, hidden] : schema_.hidden_dependencies.evaluate_dependents(index, value)) {
        // The same guard as in set_option_hidden, so that no redraw is queued for a row that stays
        // hidden anyway.
        if (!schema_.options[dependent].hidden) {
            set_state(hidden_options_, dependent, hidden, OptionUpdateKind::Hidden);
        }
    }
}

// finish_load clears the queued updates after this call, while return_to_stored keeps them so that
// the page redraws the rows.
void Config::update_all_option_dependencies() {
    for (size_t index = 0; index < schema_.options.size(); ++index) {
        update_option_dependencies(index);
    }
}

// Queues a redraw even if the text is the same. An empty text stays as an entry but reads back
// like no note at all.
void Config::set_option_note(const std::string& id, const std::string& text) {
    const size_t index = index_of(id);
    notes_[index] = text;
    queue_option_update(index, OptionUpdateKind::Note);
}

std::string Config::get_option_note(size_t index) const {
    const auto found = notes_.find(index);
    return found != notes_.end() ? found->second : std::string();
}

// Changes the schema's own record, so get_option returns the new text from here on.
void Config::set_option_description(const std::string& id, const std::string& text) {
    const size_t index = index_of(id);
    schema_.options[index].description = text;
    queue_option_update(index, OptionUpdateKind::Description);
}

// The choice is named by its value, not its position. The option's current value stays as it is
// even if it is the one disabled, and a load does not consult this set.
void Config::set_enum_option_value_disabled(const std::string& id, uint32_t value, bool disabled) {
    const size_t index = index_of(id);
    std::unordered_set<uint32_t>& values = disabled_enum_values_[index];
    if (disabled) {
        values.insert(value);
    } else {
        values.erase(value);
    }
    queue_option_update(index, OptionUpdateKind::EnumValueDisabled);
}

bool Config::is_enum_option_value_disabled(size_t index, uint32_t value) const {
    const auto found = disabled_enum_values_.find(index);
    return found != disabled_enum_values_.end() && found->second.contains(value);
}

// Keeps one entry per option, in the order the options were first touched. Disabled for 4, Note
// for 2, then Hidden for 4 leaves two entries: 4 with both kinds, then 2. A kind queued twice is
// listed twice.
void Config::queue_option_update(size_t index, OptionUpdateKind kind) {
    auto entry = std::find_if(updates_.begin(), updates_.end(),
                              [index](const OptionUpdate& update) { return update.option_index == index; });
    if (entry == updates_.end()) {
        updates_.push_back({index, {}});
        // entry was the end position and push_back may have invalidated it, so it is pointed at
        // the new element before use.
        entry = std::prev(updates_.end());
    }
    entry->kinds.push_back(kind);
}

} // namespace trelic::config
