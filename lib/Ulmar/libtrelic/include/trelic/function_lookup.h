#pragma once
// Lookup of the host function that stands at a guest address, the source of every
// indirect call in translated code.
#include <cstdint>
#include <string>

#include "trelic/abi.h"

/// The host function registered for `vram`; ends the process when there is none.
trelic_func_t* get_function(int32_t vram);

namespace trelic {
/// What the program knows of an address without a function (which of the game's parts
/// should be there), as one more line of the missing-function report; empty for nothing.
using MissingFunctionExplainer = std::string (*)(uint32_t address);
/// Null removes the explainer.
void set_missing_function_explainer(MissingFunctionExplainer explainer);
} // namespace trelic

#define LOOKUP_FUNC(val) get_function((int32_t)(val))
