#pragma once
// What every renderer thread does at its start or in its idle loop, stated as intent
// rather than host values.
#include <cstdint>
#include <string_view>

namespace Vexo {

/// Names the calling thread. Throws std::range_error for a name that is not UTF-8,
/// leaving the thread's name unchanged.
void setCurrentThreadName(std::string_view name);

/// Six levels, lowest to highest: 0 idle, 1 lowest, 2 below normal, 3 normal,
/// 4 above normal, 5 highest; any larger level is normal. Returns whether the host
/// accepted it.
bool setCurrentThreadPriority(unsigned level);

void sleepMilliseconds(uint32_t milliseconds);

} // namespace Vexo
