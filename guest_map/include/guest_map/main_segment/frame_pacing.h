#pragma once
// The scheduler's frame divider in main data: retraces per game frame. The game sets
// it through qzSetFrameDivider; the port's frame limiter overwrites it in the attract mode.
#include <cstdint>

namespace game::main_segment::scheduler {

constexpr uint32_t frameDivider = 0x8001F7C0u; // s32

} // namespace game::main_segment::scheduler
