#pragma once
// Floats to integers as the console's FPU converts them: the runtime's one rule, which the
// game's modules take from here (truncated toward zero; NaN and out of range give 0x7FFFFFFF).
#include "trelic/abi_convert.h"

namespace game::engine {

using trelic::truncate_to_word;
/// Toward zero into another signed width (truncate_to<int64_t> is trunc.l).
using trelic::truncate_to;

} // namespace game::engine
