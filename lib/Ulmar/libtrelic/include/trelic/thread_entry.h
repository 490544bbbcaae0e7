#pragma once
// The start of an emulated thread's guest code on its host thread.
#include <cstdint>

#include "trelic/abi.h"

namespace trelic {

/// Runs the guest function at `entry` in a fresh register file with sp and the
/// argument set (each taken as a sign-extended 32-bit value) and FR = 0, after
/// the selected game's thread-creation callback. False, with nothing run, when no
/// game is selected (a quit has cleared the selection).
bool run_thread_entry(uint8_t* rdram, gpr entry, gpr sp, gpr arg);

} // namespace trelic
