// Putting a task on the RSP: one at a time, audio whenever it waits, graphics only
// when the previous frame has left the RDP and its framebuffer has been taken up.
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "game/kit/guest_call.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace scheduler_task_start_cpp {

using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::scheduler;

TRELIC_FUNC void osScStartGfxTask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t t = guest_word(rdram, current_gfx_slot(rdram));
    const bool resuming = guest_u8(rdram, gfxYielded) != 0;
    if (is_stopped(rdram) && !resuming) {
        return;
    }
    if (t == 0 || guest_u8(rdram, rspBusy) == rsp_graphics) {
        return;
    }
    if (!resuming && guest_u8(rdram, rdpBusy) == rsp_graphics) {
        return;
    }
    // MENDED: while a finished frame's fields count down, the current slot is the frame
    // just done; a task that lands there before the countdown moves on would start ahead
    // of the one waiting in the other slot, and the slots would then take turns out of step
    // with the tasks until one waits for ever. The console's frames take at least a field,
    // so its countdown always ended first; here a frame can finish within the field it
    // started in.
    if (!resuming && guest_u8(rdram, fieldsLeft) != 0) {
        return;
    }
    // A swap still waiting for its retrace would show a buffer this task may draw into.
    const uint32_t next = game::kit::GuestCall(rdram, ctx).call(osViGetNextFramebuffer_trelic).v0;
    const uint32_t current = game::kit::GuestCall(rdram, ctx).call(osViGetCurrentFramebuffer_trelic).v0;
    if (next != current) {
        return;
    }

    guest_put_u8(rdram, rspBusy, rsp_graphics);
    if (!resuming) {
        guest_word(rdram, started_gfx_tasks) = guest_word(rdram, started_gfx_tasks) + 1;
        guest_put_u8(rdram, rdpBusy, rsp_graphics);
    }
    log_event(rdram, ctx, log_list_b, log_gfx_started);
    guest_put_u8(rdram, yieldRequested, 0);
    guest_put_u8(rdram, gfxYielded, 0);
    start_rsp_task(rdram, ctx, t);
}

TRELIC_FUNC void osScStartAudioTask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t t = guest_word(rdram, audioTask);
    if (is_stopped(rdram) || t == 0) {
        return;
    }
    guest_put_u8(rdram, rspBusy, rsp_audio);
    log_event(rdram, ctx, log_list_b, log_audio_started);
    start_rsp_task(rdram, ctx, t);
}

} // namespace scheduler_task_start_cpp
