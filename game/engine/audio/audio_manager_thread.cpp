// The audio manager thread and its frame: one retrace message from the scheduler
// becomes one audio frame. The previous frame's samples go to the audio interface,
// the frame's length follows what is still queued, the synthesizer writes the
// command list, and the list goes to the scheduler as an RSP audio task whose reply
// the thread waits for.
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/audio/audio_manager_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"

namespace game::engine::audio_manager {

namespace {

namespace ms = game::main_segment;

/// Blocks until a message arrives on `queue`; stores it at `into` (0: drops it).
void receive(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t into) {
    call_os(rdram, ctx, osRecvMesg_trelic, {queue, into, static_cast<uint32_t>(pallix::OS_MESG_BLOCK)});
}

// A cell of 0 means there is no list, and the call to the neighbouring module is left out.
void run_callbacks(uint8_t* rdram, trelic_context* ctx, uint32_t list_cell) {
    const uint32_t list = module.cells(rdram).u32(list_cell);
    if (list != 0) {
        neighbours.call(rdram, ctx, state::callback_module, engine::callback_lists::slot::run, {list, 0});
    }
}

// A frame passes 1 on entry and must pass 0 on both of its ways out, or profiling stays paused.
void pause_profiling(uint8_t* rdram, trelic_context* ctx, uint32_t pause) {
    call_at(rdram, ctx, ms::qzProfPauseAll_address, {pause});
}

void log_event(uint8_t* rdram, trelic_context* ctx, uint32_t value) {
    call_at(rdram, ctx, ms::qzPerfLogEvent_address, {0, value});
}

/// The frame's length in stereo samples: enough to bring what is queued back to
/// about 272 samples, within the frame sizes. The sum is kept as a halfword, so a
/// queue far past its target reads as negative and gives the minimum.
int16_t frame_length(const kit::GuestRecord& s, const kit::GuestRecord& record, uint32_t queued) {
    // The subtraction is unsigned and may wrap; the low 16 bits kept below still read correctly as
    // a signed halfword. A sum of -20 is stored as 0xFFE0, reads back as -32 and is raised to the
    // minimum.
    const uint32_t sum = static_cast<uint32_t>(s.s32(state::nominal_samples)) - queued +
                         static_cast<uint32_t>(frame::above_nominal);
    // The mask rounds down to a multiple of 16 samples, the unit the synthesizer works in: 746
    // becomes 736. The limits are applied afterwards without rounding, so they must be multiples
    // of 16 themselves.
    record.set_u16(info::sample_count, static_cast<uint16_t>(sum & 0xFFF0u));
    int32_t count = record.s16(info::sample_count);
    if (count < s.s32(state::min_samples)) {
        count = s.s32(state::min_samples);
    }
    if (count > s.s32(state::max_samples)) {
        count = s.s32(state::max_samples);
    }
    // The limited count has to go back into the record, because a later frame reads it there for
    // the byte length given to the audio interface.
    record.set_u16(info::sample_count, static_cast<uint16_t>(count));
    return static_cast<int16_t>(count);
}

// The field offsets count from the start of the record, while the scheduler is sent the address of
// the task inside it.
void write_task(const kit::GuestRecord& record, uint32_t list, uint32_t end, uint32_t reply_queue) {
    record.set_u32(task::next, 0);
    record.set_u32(task::scheduler_flags, task::rsp_only);
    record.set_u32(task::type, task::audio_type);
    record.set_u32(task::flags, 0);
    record.set_u32(task::boot_code, task::boot_code_address);
    record.set_u32(task::boot_code_size, task::boot_code_bytes);
    record.set_u32(task::microcode, task::microcode_address);
    record.set_u32(task::microcode_data, task::microcode_data_address);
    record.set_u32(task::microcode_data_size, task::microcode_data_bytes);
    record.set_u32(task::rsp_stack, 0);
    record.set_u32(task::rsp_stack_size, 0);
    record.set_u32(task::data, list);
    // The size is in bytes, cut to whole 8-byte audio commands; `end` is the address just past the
    // last one.
    record.set_u32(task::data_size, (end - list) & ~7u);
    record.set_u32(task::yield_data, 0);
    record.set_u32(task::yield_data_size, 0);
    record.set_u32(task::reply_queue, reply_queue);
    // The message is an address inside the record; the thread reads the word 4 bytes past it to
    // learn which record is finished.
    record.set_u32(task::reply_message, record.address() + info::reply);
}

} // namespace

} // namespace game::engine::audio_manager

namespace audio_manager_thread_cpp {

using namespace game::engine::audio_manager;
namespace kit = game::kit;
namespace al = game::audio_library;
namespace ms = game::main_segment;

// Runs until a quit message arrives. At most one task is outstanding, since the reply to a sent
// task is awaited before the next frame message is taken.
TRELIC_FUNC void qzAudioMgrThread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame stack(ctx, 16);
    const uint32_t received = stack.reserve(4);
    const uint32_t reply = stack.reserve(4);
    receive(rdram, ctx, module.address_of(state::start_queue), 0);
    call_at(rdram, ctx, ms::osScAddClient_address,
            {kit::guest_word(rdram, ms::scheduler::record_pointer), module.address_of(state::scheduler_client),
             module.address_of(state::frame_queue)});
    // 0 means no finished frame yet, so the first frame hands nothing to the audio interface.
    uint32_t last = 0;
    for (;;) {
        receive(rdram, ctx, module.address_of(state::frame_queue), received);
        // The test comes before the message is read, so while this word is set a message of any
        // type is dropped, quit included.
        if (s.u32(state::halted) != 0) {
            continue;
        }
        log_event(rdram, ctx, retrace_event);
        const int16_t type = kit::GuestRecord(rdram, kit::guest_word(rdram, received)).s16(0);
        if (type == message::quit) {
            break;
        }
        if (type != message::retrace) {
            continue;
        }
        // Three records take turns, so samples still being played are not overwritten: counter 7
        // gives index 1, the word at offset 4.
        const uint32_t record = s.u32(state::output_records + 4 * (s.u32(state::frame_counter) % 3));
        const bool sent = module.call(rdram, ctx, qzAudioMgrFrame_offset, {record, last}).v0 != 0;
        // These callbacks run before the wait for the reply, so the task may still be running;
        // they also run when no task was sent.
        run_callbacks(rdram, ctx, state::built_callbacks);
        // Without a task no reply would come and the wait would block; `last` then keeps its
        // earlier record.
        if (sent) {
            receive(rdram, ctx, module.address_of(state::reply_queue), reply);
            const uint32_t finished = kit::guest_word(rdram, kit::guest_word(rdram, reply) + 4);
            module.call(rdram, ctx, qzAudioMgrFrameDone_offset, {finished});
            last = finished;
        }
        run_callbacks(rdram, ctx, state::done_callbacks);
    }
    call_at(rdram, ctx, al::alClose_address, {module.address_of(state::driver)});
}

// Takes the record to fill and the last finished one, or 0. Returns 1 if a task was sent and 0 if
// not, which tells the thread whether to wait for a reply.
TRELIC_FUNC void qzAudioMgrFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord record(rdram, args.word(0));
    const uint32_t last = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame stack(ctx, 8);
    const uint32_t length = stack.reserve(4);

    pause_profiling(rdram, ctx, 1);
    module.call(rdram, ctx, qzAudioMgrClearDma_offset);
    // The synthesizer's commands are run by the RSP, which needs a physical address; the audio
    // interface call below takes the record's own address.
    const uint32_t output = call_os(rdram, ctx, osVirtualToPhysical_trelic, {record.u32(info::samples)}).v0;
    if (last != 0) {
        const kit::GuestRecord previous(rdram, last);
        call_os(rdram, ctx, osAiSetNextBuffer_trelic,
                {previous.u32(info::samples), 4u * previous.u16(info::sample_count)});
    }
    // A stereo sample is two 16-bit halves, 4 bytes, so 1088 bytes left are 272 samples.
    const uint32_t queued = call_os(rdram, ctx, osAiGetLength_trelic).v0 >> 2;
    const int16_t count = frame_length(s, record, queued);

    const uint32_t heap = module.address_of(state::heap);
    const uint32_t index = s.u32(state::command_list_index);
    const uint32_t list = s.u32(state::command_lists + 4 * index);
    // The synthesizer writes its command count through this guest address; a count of 0 afterwards
    // means there is nothing to run.
    kit::guest_word(rdram, length) = 0;
    call_at(rdram, ctx, al::alHeapCheck_address, {heap});
    const uint32_t end = kit::GuestCall(rdram, ctx)
                             .word(list)
                             .word(length)
                             .word(output)
                             .signed_word(count)
                             .call(al::alAudioFrame_address)
                             .v0;
    call_at(rdram, ctx, al::alHeapCheck_address, {heap});
    // The list index is not switched on this path, so the next frame builds in the same list.
    if (kit::guest_word(rdram, length) == 0) {
        pause_profiling(rdram, ctx, 0);
        kit::return_unsigned(ctx, 0);
        return;
    }
    write_task(record, list, end, module.address_of(state::reply_queue));
    log_event(rdram, ctx, task_event);
    pause_profiling(rdram, ctx, 0);
    const uint32_t scheduler = kit::guest_word(rdram, ms::scheduler::record_pointer);
    const uint32_t commands = call_at(rdram, ctx, ms::osScGetCmdQ_address, {scheduler}).v0;
    call_os(rdram, ctx, osSendMesg_trelic,
            {commands, record.address() + info::task, static_cast<uint32_t>(pallix::OS_MESG_BLOCK)});
    // Switches between lists 0 and 1, so the next frame does not write over the one just sent.
    s.set_u32(state::command_list_index, index ^ 1u);
    kit::return_unsigned(ctx, 1);
}

// Called with the finished record after each reply; it does nothing with it.
TRELIC_FUNC void qzAudioMgrFrameDone(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace audio_manager_thread_cpp
