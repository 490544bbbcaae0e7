#pragma once
// Lookup of the host function that stands at a guest address, the source of every
// indirect call in translated code.
#include <cstdint>

#include "trelic/abi.h"

/// The host function registered for `vram`; ends the process when there is none.
trelic_func_t* get_function(int32_t vram);

#define LOOKUP_FUNC(val) get_function((int32_t)(val))
