// Frame pacing: every retrace counts a field, ends the frame whose fields are used
// up, takes new tasks from the command queue and starts the next piece of RSP work;
// a finished graphics task decides when its framebuffer is shown. A frame on time is
// swapped in at the retrace that finds two fields left and ends one field later; a
// late frame is swapped in at once and ends at the next retrace.
#include <initializer_list>
#include <utility>

#include "kit/guest_call.h"
#include "kit/guest_stack_frame.h"
#include "main_segment/scheduler.h"
#include "main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "translated_function.h"

namespace {

using namespace game::main_segment::scheduler;

constexpr uint8_t swap_at_fields_left = 2;

/// Counts the retrace in the busy counters; true when a watchdog fired, which ends the retrace.
bool run_watchdogs(uint8_t* rdram, trelic_context* ctx) {
    for (const auto& [busy, fields] : {std::pair{rspBusy, rspFields}, std::pair{rdpBusy, rdpFields}}) {
        set_byte(rdram, fields, byte_at(rdram, busy) != 0 ? static_cast<uint8_t>(byte_at(rdram, fields) + 1) : 0);
    }
    const int rsp_fields = byte_at(rdram, rspFields);
    if (rsp_fields >= rsp_field_limit) {
        call_engine(rdram, ctx, qzPerfMark_address);
        game::kit::GuestCall(rdram, ctx).call(qzSchedForceDone);
        return true;
    }
    if (byte_at(rdram, rdpFields) > rsp_fields + rdp_field_margin) {
        set_byte(rdram, rdpFields, 0);
        call_engine(rdram, ctx, qzPerfMark_address);
        post_to_interrupt_queue(rdram, ctx, dp_done_message);
        return true;
    }
    return false;
}

void count_down_frame(uint8_t* rdram, trelic_context* ctx) {
    const uint8_t left = byte_at(rdram, fieldsLeft);
    if (left == 0) {
        return;
    }
    if (left == swap_at_fields_left) {
        const uint32_t finished = word_at(rdram, doneTask);
        // A finished frame always comes with its task; never read a buffer through 0.
        if (word_at(rdram, hold_swap) == 0 && finished != 0) {
            swap_buffer(rdram, ctx, word_at(rdram, finished + task::framebuffer));
        }
        set_word(rdram, doneTask, 0);
    }
    set_byte(rdram, fieldsLeft, static_cast<uint8_t>(left - 1));
    if (left - 1 == 0) {
        call_engine(rdram, ctx, qzPerfNextFrame_address);
        set_byte(rdram, gfxOut, byte_at(rdram, gfxOut) ^ 1u);
        set_word(rdram, retraceCount, 0);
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
        const uint32_t t = word_at(rdram, received);
        if (result == -1 || t == 0) {
            return;
        }
        switch (word_at(rdram, t + task::list)) {
            case task::type_graphics: {
                const uint8_t slot = byte_at(rdram, gfxIn);
                set_word(rdram, gfxSlot + 4u * slot, t);
                set_byte(rdram, gfxIn, slot ^ 1u);
                break;
            }
            case task::type_audio: set_word(rdram, audioTask, t); break;
            default: break; // not a task this scheduler runs
        }
    }
}

/// Starts the next piece of RSP work; false when the retrace ends here.
bool start_work(uint8_t* rdram, trelic_context* ctx) {
    if (word_at(rdram, audioTask) == 0) {
        if (word_at(rdram, current_gfx_slot(rdram)) != 0) {
            game::kit::GuestCall(rdram, ctx).call(osScStartGfxTask);
        }
        return true;
    }
    if (byte_at(rdram, rspBusy) != rsp_graphics) {
        game::kit::GuestCall(rdram, ctx).call(osScStartAudioTask);
        return true;
    }
    // Audio waits while graphics runs: ask the graphics task to yield, and force it
    // off the RSP when it still runs a field later.
    if (byte_at(rdram, yieldRequested) != 0) {
        game::kit::GuestCall(rdram, ctx).call(qzSchedForceDone);
        return false;
    }
    set_byte(rdram, yieldRequested, 1);
    log_event(rdram, ctx, log_list_b, log_yield_requested);
    // The console's yield request; tasks never yield on this system.
    game::kit::GuestCall(rdram, ctx).call(noop_entry_trelic);
    return true;
}

void notify_clients(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t sc = current_record(rdram);
    for (uint32_t c = word_at(rdram, sc + record::clientList); c != 0; c = word_at(rdram, c + client::next)) {
        // A client that falls behind loses retraces rather than stalling the scheduler.
        game::kit::GuestCall(rdram, ctx)
            .word(word_at(rdram, c + client::msgQ))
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
    set_word(rdram, retrace_seen, 1);
    if (run_watchdogs(rdram, ctx)) {
        return;
    }
    set_word(rdram, retraceCount, word_at(rdram, retraceCount) + 1);
    if (byte_at(rdram, rspBusy) == rsp_audio) {
        return;
    }
    count_down_frame(rdram, ctx);
    take_new_tasks(rdram, ctx);
    if (!start_work(rdram, ctx)) {
        return;
    }
    notify_clients(rdram, ctx);
}

TRELIC_FUNC void osScHandleGfxDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slot = current_gfx_slot(rdram);
    const uint32_t t = word_at(rdram, slot);
    if (is_stopped(rdram)) {
        return;
    }
    if (t == 0) {
        call_engine(rdram, ctx, qzPerfMark_address);
        return;
    }
    if (byte_at(rdram, gfxYielded) != 0 || byte_at(rdram, rspBusy) == rsp_graphics || byte_at(rdram, rdpBusy) != 0) {
        return;
    }
    log_event(rdram, ctx, log_list_a, log_gfx_complete);
    send_done_message(rdram, ctx, t);

    const auto fields_so_far = static_cast<int32_t>(word_at(rdram, retraceCount));
    const auto divider = static_cast<int32_t>(word_at(rdram, frameDivider));
    if (fields_so_far < divider) {
        set_byte(rdram, fieldsLeft, static_cast<uint8_t>(divider - fields_so_far + 1));
    } else {
        set_byte(rdram, fieldsLeft, 1);
        if (word_at(rdram, hold_swap) == 0) {
            swap_buffer(rdram, ctx, word_at(rdram, t + task::framebuffer));
        }
    }
    set_word(rdram, doneTask, t);
    set_word(rdram, slot, 0);
}
