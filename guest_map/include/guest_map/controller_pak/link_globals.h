#pragma once
// Main-segment globals of the Controller Pak link layer that the port's serial
// interface writes.
#include <cstdint>

namespace game::controller_pak::link_globals {

/// __osMaxControllers (byte): channels the all-channel query scans; the port's SI
/// transfer stores 4 on every call.
constexpr uint32_t max_controllers = 0x80032231u;

} // namespace game::controller_pak::link_globals
