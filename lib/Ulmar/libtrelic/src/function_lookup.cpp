#include "trelic/function_lookup.h"

#include "function_map.h"
#include "platform/log.h"
#include "trelic/overlays.h"

namespace trelic::overlays::detail {
FunctionMap function_map;
}

trelic_func_t* get_function(int32_t vram) {
    if (trelic_func_t* function = trelic::overlays::detail::function_map.find(static_cast<uint32_t>(vram))) {
        return function;
    }
    platform::fatal(1, platform::LogChannel::runtime, "Failed to find function at 0x%08X",
                    static_cast<uint32_t>(vram));
}

namespace trelic::overlays {

void add_loaded_function(uint32_t address, trelic_func_t* function) {
    detail::function_map.insert_or_assign(address, function);
}

} // namespace trelic::overlays
