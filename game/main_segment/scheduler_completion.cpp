// The end of RSP and RDP work: SP done and DP done from the runtime (or forced by
// qzSchedForceDone), the end of an audio task, and the pre-NMI that stops the scheduler.
// On this system the runtime posts SP done for a graphics task before its display
// list is processed and DP done after it, so a graphics task is complete only when
// both have arrived.
#include "game/kit/guest_call.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace scheduler_completion_cpp {

using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::scheduler;

namespace {

bool task_yielded(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t t = guest_word(rdram, current_gfx_slot(rdram));
    // The console's yielded query; tasks never yield on this system.
    return game::kit::GuestCall(rdram, ctx).word(t + task::list).call(zero_entry_trelic).v0 != 0;
}

} // namespace

TRELIC_FUNC void osScHandleSpDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint8_t finished = guest_u8(rdram, rspBusy);
    if (finished == 0) {
        return;
    }
    guest_put_u8(rdram, rspFields, 0);
    guest_put_u8(rdram, rspBusy, 0);
    if (finished == rsp_audio) {
        game::kit::GuestCall(rdram, ctx).call(osScHandleAudioDone);
        return;
    }

    if (guest_u8(rdram, yieldRequested) != 0) {
        if (task_yielded(rdram, ctx)) {
            guest_put_u8(rdram, gfxYielded, 1);
            log_event(rdram, ctx, log_list_b, log_gfx_yielded);
            if (is_stopped(rdram)) {
                guest_word(rdram, audioTask) = 0;
                guest_put_u8(rdram, yieldRequested, 0);
                game::kit::GuestCall(rdram, ctx).call(osScStartGfxTask);
                return;
            }
        } else {
            log_event(rdram, ctx, log_list_b, log_gfx_rsp_done);
        }
        // The audio task that asked for the RSP gets it now.
        guest_put_u8(rdram, yieldRequested, 0);
        if (guest_word(rdram, audioTask) != 0) {
            game::kit::GuestCall(rdram, ctx).call(osScStartAudioTask);
        }
    } else {
        log_event(rdram, ctx, log_list_b, log_gfx_rsp_done);
    }

    if (guest_u8(rdram, rspBusy) != rsp_graphics && guest_u8(rdram, rdpBusy) == 0) {
        game::kit::GuestCall(rdram, ctx).call(osScHandleGfxDone);
    }
}

TRELIC_FUNC void osScHandleDpDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: a DP done with no RDP work outstanding is the late one of a frame forced done by
    // qzSchedForceDone (tasks never yield here, so its own DP done still follows). The game let it
    // complete the task waiting in the current slot, one that never ran: the graphics manager
    // then filled that task's record again, the two submissions merged into one reply, and it
    // waited for ever for the other.
    if (guest_u8(rdram, rdpBusy) == 0) {
        return;
    }
    guest_put_u8(rdram, rdpBusy, 0);
    guest_put_u8(rdram, rdpFields, 0);
    log_event(rdram, ctx, log_list_b, log_dp_done);
    if (guest_u8(rdram, rspBusy) != rsp_graphics && guest_u8(rdram, gfxYielded) == 0) {
        game::kit::GuestCall(rdram, ctx).call(osScHandleGfxDone);
    }
}

TRELIC_FUNC void osScHandleAudioDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t t = guest_word(rdram, audioTask);
    if (t == 0) {
        return;
    }
    log_event(rdram, ctx, log_list_b, log_audio_done);
    if (!is_stopped(rdram)) {
        send_done_message(rdram, ctx, t);
    }
    guest_word(rdram, audioTask) = 0;
    // Graphics waiting behind the audio task starts now rather than at the next retrace.
    if (guest_word(rdram, current_gfx_slot(rdram)) != 0) {
        game::kit::GuestCall(rdram, ctx).call(osScStartGfxTask);
    }
}

TRELIC_FUNC void qzSchedForceDone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_u8(rdram, rspBusy) != 0) {
        post_to_interrupt_queue(rdram, ctx, sp_done_message);
    }
    if (guest_u8(rdram, rdpBusy) != 0) {
        post_to_interrupt_queue(rdram, ctx, dp_done_message);
    }
}

TRELIC_FUNC void osScHandlePreNmi(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, stopped) = 1;
    game::kit::GuestCall(rdram, ctx).word(1).call(osViBlack_trelic);
    const uint32_t controller =
        game::kit::GuestCall(rdram, ctx).word(controller_module_tag).call(qzModuleGet_address).v0;
    if (controller != 0) {
        // The per-port pak reset takes whatever the registers hold; nothing is passed.
        const uint32_t pak_reset = guest_word(rdram, controller + 4u * controller_pak_reset_slot);
        game::kit::GuestCall(rdram, ctx).call(pak_reset);
    }
}

} // namespace scheduler_completion_cpp
