#pragma once
// Lookup of the host function that stands at a guest address, the source of every
// indirect call in translated code.
#include <cstdint>
#include <string>

#include "trelic/abi.h"
#include "trelic/function_map.h"

namespace trelic::overlays::detail {
/// The missing-function report: ends the process.
[[noreturn]] void report_missing_function(uint32_t address);
} // namespace trelic::overlays::detail

/// The host function registered for `vram`; ends the process when there is none.
/// Always inline, since every indirect call of translated code and every call of the
/// module kit asks it: a hit is one probe of the map, without a call.
[[gnu::always_inline]] inline trelic_func_t* get_function(int32_t vram) {
    const uint32_t address = static_cast<uint32_t>(vram);
    if (trelic_func_t* function = trelic::overlays::detail::function_map.find(address)) [[likely]] {
        return function;
    }
    trelic::overlays::detail::report_missing_function(address);
}

namespace trelic {
/// What the program knows of an address without a function (which of the game's parts
/// should be there), as one more line of the missing-function report; empty for nothing.
using MissingFunctionExplainer = std::string (*)(uint32_t address);
/// Null removes the explainer.
void set_missing_function_explainer(MissingFunctionExplainer explainer);
} // namespace trelic

#define LOOKUP_FUNC(val) get_function((int32_t)(val))
