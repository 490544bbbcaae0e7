#include "trelic/function_lookup.h"

#include <atomic>
#include <string>

#include "function_map.h"
#include "platform/log.h"
#include "trelic/overlays.h"

namespace trelic::overlays::detail {
FunctionMap function_map;
}

namespace {
std::atomic<trelic::MissingFunctionExplainer> missing_function_explainer{nullptr};
}

trelic_func_t* get_function(int32_t vram) {
    if (trelic_func_t* function = trelic::overlays::detail::function_map.find(static_cast<uint32_t>(vram))) {
        return function;
    }
    const trelic::MissingFunctionExplainer explainer = missing_function_explainer.load();
    const std::string explanation = explainer != nullptr ? explainer(static_cast<uint32_t>(vram)) : std::string();
    if (explanation.empty()) {
        platform::fatal(1, platform::LogChannel::runtime, "Failed to find function at 0x%08X",
                        static_cast<uint32_t>(vram));
    }
    platform::fatal(1, platform::LogChannel::runtime, "Failed to find function at 0x%08X\n%s",
                    static_cast<uint32_t>(vram), explanation.c_str());
}

namespace trelic {

void set_missing_function_explainer(MissingFunctionExplainer explainer) { missing_function_explainer = explainer; }

} // namespace trelic

namespace trelic::overlays {

void add_loaded_function(uint32_t address, trelic_func_t* function) {
    detail::function_map.insert_or_assign(address, function);
}

} // namespace trelic::overlays
