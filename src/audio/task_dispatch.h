#pragma once
// The host function standing for each non-graphics RSP task's microcode: the
// audio microcode for audio tasks, a function that does nothing for the rest.
// A failing audio task never stops the game: it is logged and reported as done.
#include <cstdint>

#include "trelic/rsp.h"

namespace qev {

/// The runtime's get_rsp_microcode callback; never null.
trelic::rsp_microcode_t* get_rsp_microcode(const OSTask* task);

/// Runs aspMain; an abnormal end is logged (the first eight times) and still gives 1.
int run_audio_task(uint8_t* rdram, uint32_t ucode);

/// Does nothing and gives 1.
int noop_rsp_task(uint8_t* rdram, uint32_t ucode);

/// run_audio_task's handling of a microcode's exit reason: counts and logs a
/// failure; always 1.
int report_audio_exit(int exit_reason);

} // namespace qev
