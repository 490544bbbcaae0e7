/*
 * Holds the map from addresses to functions and ends the program with a message when a lookup has
 * failed. An explainer, if one is set, can add a reason to that message.
 */
#include "trelic/function_lookup.h"

#include <atomic>
#include <string>

#include "platform/log.h"
#include "trelic/function_map.h"
#include "trelic/overlays.h"

namespace {
std::atomic<trelic::MissingFunctionExplainer> missing_function_explainer{nullptr};
}

namespace trelic::overlays::detail {

FunctionMap function_map;

void report_missing_function(uint32_t address) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it.
    const trelic::MissingFunctionExplainer explainer = missing_function_explainer.load();
    const std::string explanation = explainer != nullptr ? explainer(address) : std::string();
    // No explainer and an explainer with nothing to say both lead to the plain message.
    if (explanation.empty()) {
        platform::fatal(1, platform::LogChannel::runtime, "Failed to find function at 0x%08X", address);
    }
    platform::fatal(1, platform::LogChannel::runtime, "Failed to find function at 0x%08X\n%s", address,
                    explanation.c_str());
}

} // namespace trelic::overlays::detail

namespace trelic {

void set_missing_function_explainer(MissingFunctionExplainer explainer) { missing_function_explainer = explainer; }

} // namespace trelic

namespace trelic::overlays {

void add_loaded_function(uint32_t address, trelic_func_t* function) {
    detail::function_map.insert_or_assign(address, function);
}

} // namespace trelic::overlays
