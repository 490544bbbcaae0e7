#include "qev/audio/task_dispatch.h"

#include "qev/audio/audio_switches.h"
#include "platform/log.h"
#include "rsp/audio_microcode_state.h"

namespace qev {

namespace {

constexpr uint32_t audio_task_type = 2;
// Enough lines to see what went wrong without flooding the log once per frame.
constexpr uint32_t logged_failures = 8;

// Touched only by the SP task thread, one task at a time.
bool other_type_noted = false;
uint32_t audio_failures = 0;

} // namespace

trelic::rsp_microcode_t* get_rsp_microcode(const OSTask* task) {
    if (task->type == audio_task_type) {
        return audio_switches().no_audio ? noop_rsp_task : run_audio_task;
    }
    // One note for the program's life, not one per type.
    if (!other_type_noted) {
        other_type_noted = true;
        platform::log_line(platform::LogChannel::app, "RSP task type %u -> no-op stub", task->type);
    }
    return noop_rsp_task;
}

int report_audio_exit(int exit_reason) {
    if (exit_reason != trelic::rsp_exit_normal) {
        const uint32_t before = audio_failures++;
        if (before < logged_failures) {
            platform::log_line(platform::LogChannel::app,
                               "aspMain exited abnormally (reason %d) on an audio task; skipping this task's audio "
                               "instead of exiting the game",
                               exit_reason);
        }
    }
    // The runtime then posts the SP completion message and the game's audio goes on.
    return trelic::rsp_exit_normal;
}

int run_audio_task(uint8_t* rdram, uint32_t ucode) { return report_audio_exit(aspMain(rdram, ucode)); }

int noop_rsp_task(uint8_t*, uint32_t) { return trelic::rsp_exit_normal; }

} // namespace qev
