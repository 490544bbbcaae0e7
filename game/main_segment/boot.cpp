// The game's start: the boot stub clears the zero-initialised data and enters the
// boot routine, which reads the boot block from ROM and starts the idle thread; the
// idle thread starts the fault and main threads and then idles at the lowest priority,
// so that some thread is always ready while the others wait.
#include "game/main_segment/boot.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/console_library_calls.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/scheduling.h"
#include "qev/game_calls.h"
#include "qev/translated_function.h"
#include "trelic/function_lookup.h"
#include "trelic/pi.h"

namespace boot_cpp {

using game::kit::guest_word;

using namespace game::main_segment;

TRELIC_FUNC void qzEntryPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Two words per step, the byte counter tested before it is decreased: the step
    // at which it reaches 0 is the last, so the 8 bytes at zero_data_end - 8 are included.
    uint32_t address = boot::zero_data_start;
    for (int32_t remaining = static_cast<int32_t>(boot::zero_data_end - boot::zero_data_start) - 8;; remaining -= 8) {
        guest_word(rdram, address) = 0;
        guest_word(rdram, address + 4) = 0;
        address += 8;
        if (remaining == 0) {
            break;
        }
    }
    // A jump, not a call: the boot routine runs on its own stack and returns straight
    // to the runtime.
    ctx->r29 = trelic::sign_extend_word(boot::boot_stack_top);
    LOOKUP_FUNC(qzBoot_address)(rdram, ctx);
}

TRELIC_FUNC void qzBoot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).call(osInitialize_trelic);
    game::kit::GuestCall(rdram, ctx).word(boot::audio_frequency).call(osAiSetFrequency_trelic);

    game::kit::GuestStackFrame frame(ctx, 4 * boot::boot_block_words);
    const uint32_t boot_block = frame.reserve(4 * boot::boot_block_words, 8);
    for (uint32_t k = 0; k < boot::boot_block_words; ++k) {
        game::kit::GuestCall(rdram, ctx)
            .word(boot::boot_block_rom + 4 * k)
            .word(boot_block + 4 * k)
            .call(qev::pi_read_io_boot);
    }
    os::create_and_start_thread(rdram, ctx, boot::idle_thread, boot::idle_thread_id, qzIdleThread_address, boot_block,
                                boot::idle_stack_top, boot::idle_start_priority);
}

TRELIC_FUNC void qzIdleThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t boot_block = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestCall(rdram, ctx)
        .signed_word(boot::pi_manager_priority)
        .word(boot::pi_manager_queue)
        .word(boot::pi_manager_messages)
        .word(boot::pi_manager_message_count)
        .call(osCreatePiManager_trelic);
    os::create_message_queue(rdram, ctx, boot::dma_queue, boot::dma_messages, 1);

    os::create_and_start_thread(rdram, ctx, boot::fault_thread, boot::fault_thread_id,
                                engine_calls::qzFaultThread_address, 0, boot::fault_stack_top, boot::fault_priority);
    const uint32_t stack_size = guest_word(rdram, boot::main_stack_size);
    os::create_and_start_thread(rdram, ctx, boot::main_thread, boot::main_thread_id, qzMainThread_address, boot_block,
                                boot::main_stack_base + stack_size - boot::main_stack_top_gap, boot::main_priority);

    game::kit::GuestCall(rdram, ctx).word(0).signed_word(boot::idle_priority).call(osSetThreadPri_trelic);
    pause_self(rdram);
}

TRELIC_FUNC void qzMainThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).call(qzMain);
}

} // namespace boot_cpp

