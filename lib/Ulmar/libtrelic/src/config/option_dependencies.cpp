/*
 * Links options to the option that controls them and works out, for a given controlling value,
 * which dependents are triggered. add_dependency fills both maps and evaluate_dependents joins
 * them again.
 */
#include <algorithm>

#include "trelic/config/option_schema.h"

namespace trelic::config {

void OptionDependencies::add_dependency(size_t dependent, size_t controlling, std::vector<OptionValue> triggers) {
    dependents[controlling].insert(dependent);
    // A dependent has a single trigger list, whichever option controls it: adding it again
    // replaces the list.
    trigger_values[dependent] = std::move(triggers);
}

std::vector<std::pair<size_t, bool>> OptionDependencies::evaluate_dependents(size_t controlling,
                                                                             const OptionValue& value) const {
    std::vector<std::pair<size_t, bool>> states;
    const auto found = dependents.find(controlling);
    if (found == dependents.end()) {
        return states;
    }
    states.reserve(found->second.size());
    for (size_t dependent : found->second) {
        bool triggered = false;
        if (const auto triggers = trigger_values.find(dependent); triggers != trigger_values.end()) {
            // One equal trigger is enough; an empty list never triggers.
            triggered = std::find(triggers->second.begin(), triggers->second.end(), value) != triggers->second.end();
        }
        states.emplace_back(dependent, triggered);
    }
    return states;
}

} // namespace trelic::config
