// Frame pacing: every retrace counts a field, ends the frame whose fields are used
// up, takes new tasks from the command queue and starts the next piece of RSP work;
// a finished graphics task decides when its framebuffer is shown. A frame on time is
// swapped in at the retrace that finds two fields left and ends one field later; a
// late frame is swapped in at once and ends at the next retrace.
#include <initializer_list>
#include <utility>

#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"

namespace scheduler_frame_pacing_cpp {

using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

namespace {

using namespace game::main_segment;
using namespace game::main_segment::scheduler;

constexpr uint8_t swap_at_fields_left = 2;

/// Counts the retrace in the busy counters.
// MENDED: the game's watchdogs forced SP and DP done once the RSP had been busy 51 fields, and DP
// done once the RDP had been busy more than 50 fields longer than the RSP, ending the retrace
// there. Every task's own SP and DP done arrive here, however slow the renderer, so a forced done
// only told the game a frame was drawn while the renderer still had its display list, and that
// frame's own late DP done then completed the next frame before it was drawn.
void count_busy_fields(uint8_t* rdram) {
    for (const auto& [busy, fields] : {std::pair{rspBusy, rspFields}, std::pair{rdpBusy, rdpFields}}) {
        guest_put_u8(rdram, fields, guest_u8(rdram, busy) != 0 ? static_cast<uint8_t>(guest_u8(rdram, fields) + 1) : 0);
    }
}

void count_down_frame(uint8_t* rdram, trelic_context* ctx) {
    const uint8_t left = guest_u8(rdram, fieldsLeft);
    if (left == 0) {
        return;
    }
    if (left == swap_at_fields_left) {
        const uint32_t finished = guest_word(rdram, doneTask);
        // MENDED: a finished frame always comes with its task; never read a framebuffer through address 0.
        if (guest_word(rdram, hold_swap) == 0 && finished != 0) {
            swap_buffer(rdram, ctx, guest_word(rdram, finished + task::framebuffer));
        }
        guest_word(rdram, doneTask) = 0;
    }
    guest_put_u8(rdram, fieldsLeft, static_cast<uint8_t>(left - 1));
    if (left - 1 == 0) {
        call_engine(rdram, ctx, qzPerfNextFrame_address);
        guest_put_u8(rdram, gfxOut, guest_u8(rdram, gfxOut) ^ 1u);
        guest_word(rdram, retraceCount) = 0;
    }
}

void take_new_tasks(uint8_t* rdram, trelic_context* ctx) {
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t received = frame.reserve(4);
    const uint32_t queue = current_record(rdram) + record::cmdQ;
    for (;;) {
        const auto result = static_cast<int32_t>(game::kit::GuestCall(rdram, ctx)
                                                     .word(queue)
                                                     .word(received)
                                                     .signed_word(pallix::OS_MESG_NOBLOCK)
                                                     .call(osRecvMesg_trelic)
                                                     .v0);
        const uint32_t t = guest_word(rdram, received);
        if (result == -1 || t == 0) {
            return;
        }
        switch (guest_word(rdram, t + task::list)) {
            case task::type_graphics: {
                const uint8_t slot = guest_u8(rdram, gfxIn);
                guest_word(rdram, gfxSlot + 4u * slot) = t;
                guest_put_u8(rdram, gfxIn, slot ^ 1u);
                break;
            }
            case task::type_audio: guest_word(rdram, audioTask) = t; break;
            default: break; // not a task this scheduler runs
        }
    }
}

/// Starts the next piece of RSP work.
void start_work(uint8_t* rdram, trelic_context* ctx) {
    if (guest_word(rdram, audioTask) == 0) {
        if (guest_word(rdram, current_gfx_slot(rdram)) != 0) {
            game::kit::GuestCall(rdram, ctx).call(osScStartGfxTask);
        }
        return;
    }
    if (guest_u8(rdram, rspBusy) != rsp_graphics) {
        game::kit::GuestCall(rdram, ctx).call(osScStartAudioTask);
        return;
    }
    // Audio waits while graphics runs: ask the graphics task to yield; its SP done
    // hands the RSP to the audio task.
    // MENDED: the game forced SP and DP done when the task still ran a field after the request
    // and sent no retrace to the clients. Tasks never yield here and a task still on the RSP has
    // not been drawn yet, so the forced done let the game reuse or free its display list before
    // the renderer walked it.
    if (guest_u8(rdram, yieldRequested) != 0) {
        return;
    }
    guest_put_u8(rdram, yieldRequested, 1);
    log_event(rdram, ctx, log_list_b, log_yield_requested);
    // The console's yield request; tasks never yield on this system.
    game::kit::GuestCall(rdram, ctx).call(noop_entry_trelic);
}

void notify_clients(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t sc = current_record(rdram);
    for (uint32_t c = guest_word(rdram, sc + record::clientList); c != 0; c = guest_word(rdram, c + client::next)) {
        // A client that falls behind loses retraces rather than stalling the scheduler.
        game::kit::GuestCall(rdram, ctx)
            .word(guest_word(rdram, c + client::msgQ))
            .word(sc + record::retraceMsg)
            .signed_word(pallix::OS_MESG_NOBLOCK)
            .call(osSendMesg_trelic);
    }
}

} // namespace

TRELIC_FUNC void osScHandleRetrace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Every field, so that the clock sees each wrap of the count register.
    call_engine(rdram, ctx, qzClockUpdate_address);
    if (is_stopped(rdram)) {
        return;
    }
    guest_word(rdram, retrace_seen) = 1;
    count_busy_fields(rdram);
    guest_word(rdram, retraceCount) = guest_word(rdram, retraceCount) + 1;
    if (guest_u8(rdram, rspBusy) == rsp_audio) {
        return;
    }
    count_down_frame(rdram, ctx);
    take_new_tasks(rdram, ctx);
    start_work(rdram, ctx);
    notify_clients(rdram, ctx);
}

TRELIC_FUNC void osScHandleGfxDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slot = current_gfx_slot(rdram);
    const uint32_t t = guest_word(rdram, slot);
    if (is_stopped(rdram)) {
        return;
    }
    if (t == 0) {
        call_engine(rdram, ctx, qzPerfMark_address);
        return;
    }
    if (guest_u8(rdram, gfxYielded) != 0 || guest_u8(rdram, rspBusy) == rsp_graphics || guest_u8(rdram, rdpBusy) != 0) {
        return;
    }
    log_event(rdram, ctx, log_list_a, log_gfx_complete);
    send_done_message(rdram, ctx, t);

    const auto fields_so_far = static_cast<int32_t>(guest_word(rdram, retraceCount));
    const auto divider = static_cast<int32_t>(guest_word(rdram, frameDivider));
    if (fields_so_far < divider) {
        guest_put_u8(rdram, fieldsLeft, static_cast<uint8_t>(divider - fields_so_far + 1));
    } else {
        guest_put_u8(rdram, fieldsLeft, 1);
        if (guest_word(rdram, hold_swap) == 0) {
            swap_buffer(rdram, ctx, guest_word(rdram, t + task::framebuffer));
        }
    }
    guest_word(rdram, doneTask) = t;
    guest_word(rdram, slot) = 0;
}

} // namespace scheduler_frame_pacing_cpp
