// Console library routines that the runtime no longer reaches through their callers,
// and the empty routines of the kernel range. They stay at their guest addresses so
// that any call into them still lands on working code.
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/console_library_calls.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"

namespace game::main_segment {

namespace {

/// The host has no PI register block (the runtime serves the PI itself and keeps its
/// own handles), and the register addresses lie outside the mapped memory, so every
/// timing register reads as 0.
uint32_t read_pi_register(uint32_t /*address*/) {
    return 0;
}

void read_domain_timings(uint8_t* rdram, uint32_t registers, uint32_t handle, uint8_t domain) {
    const kit::GuestRecord record(rdram, handle);
    record.set_u8(pi_timings::latency, static_cast<uint8_t>(read_pi_register(registers)));
    record.set_u8(pi_timings::pulse_width, static_cast<uint8_t>(read_pi_register(registers + 4)));
    record.set_u8(pi_timings::page_size, static_cast<uint8_t>(read_pi_register(registers + 8)));
    record.set_u8(pi_timings::release, static_cast<uint8_t>(read_pi_register(registers + 12)));
    record.set_u8(pi_timings::domain, domain);
}

} // namespace

} // namespace game::main_segment

namespace library_remnants_os_cpp {

using namespace game::main_segment;

TRELIC_FUNC void osSpTaskCopyPhysical(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t task = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestCall(rdram, ctx)
        .word(task)
        .word(task_copy::copy)
        .word(task_copy::task_bytes)
        .call(c_library::bcopy);
    const game::kit::GuestRecord copy(rdram, task_copy::copy);
    for (uint32_t offset : task_copy::pointer_offsets) {
        const uint32_t address = copy.u32(offset);
        if (address != 0) {
            copy.set_u32(offset, game::kit::GuestCall(rdram, ctx).word(address).call(osVirtualToPhysical_trelic).v0);
        }
    }
    game::kit::return_unsigned(ctx, task_copy::copy);
}

TRELIC_FUNC void osPiReadTimings(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    read_domain_timings(rdram, pi_timings::domain1_registers, pi_timings::domain1_handle, 0);
    read_domain_timings(rdram, pi_timings::domain2_registers, pi_timings::domain2_handle, 1);
}

TRELIC_FUNC void osPiAccessQueueInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestRecord(rdram, pi_access::created).set_u32(0, 1);
    os::create_message_queue(rdram, ctx, pi_access::queue, pi_access::messages, pi_access::slots);
    // The one message is the access token: whoever holds it may use the PI.
    game::kit::GuestCall(rdram, ctx)
        .word(pi_access::queue)
        .word(0)
        .signed_word(pallix::OS_MESG_NOBLOCK)
        .call(osSendMesg_trelic);
}

TRELIC_FUNC void qzStubArgs(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Only the arguments' home slots in the caller's frame are written.
    const gpr sp = ctx->r29;
    trelic::mem_wu(rdram, sp + 0) = static_cast<uint32_t>(ctx->r4);
    trelic::mem_wu(rdram, sp + 4) = static_cast<uint32_t>(ctx->r5);
    trelic::mem_wu(rdram, sp + 8) = static_cast<uint32_t>(ctx->r6);
    trelic::mem_wu(rdram, sp + 12) = static_cast<uint32_t>(ctx->r7);
}

TRELIC_FUNC void qzStubVoid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void osStubVoid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace library_remnants_os_cpp
