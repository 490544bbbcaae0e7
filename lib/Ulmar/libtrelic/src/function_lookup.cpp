#include "trelic/function_lookup.h"

#include <cstdio>
#include <cstdlib>

#include "function_map.h"
#include "trelic/overlays.h"

namespace trelic::overlays::detail {
FunctionMap function_map;
}

trelic_func_t* get_function(int32_t vram) {
    if (trelic_func_t* function = trelic::overlays::detail::function_map.find(static_cast<uint32_t>(vram))) {
        return function;
    }
    std::fprintf(stderr, "Failed to find function at 0x%08X\n", static_cast<uint32_t>(vram));
    std::exit(1);
}

namespace trelic::overlays {

void add_loaded_function(uint32_t address, trelic_func_t* function) {
    detail::function_map.insert_or_assign(address, function);
}

} // namespace trelic::overlays
