// AMGR's lifecycle: the settings' start values, the parameter block with its
// defaults, the frame sizes from the output rate, the audio heap (computed and
// allocated unless the block names one), the synthesizer with its custom reverb, the
// DMA cache's buffers, the command lists and output records, the four queues and the
// audio manager thread; and the shutdown that undoes it.
#include <cstddef>
#include <iterator>

#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/audio/audio_manager_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "qev/translated_function.h"
#include "trelic/runtime_start.h"

namespace game::engine::audio_manager {

namespace {

static_assert(std::size(exports) == slot::count);

using audio::or_default;

/// Copies the parameter block's fields into the module, a zero field taking its
/// default (but for the callback capacities); without a block every field takes its
/// default and the heap is the module's.
void take_parameters(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, params::key);
    const kit::GuestRecord p(rdram, block);
    const auto field16 = [&](uint32_t offset) -> uint16_t { return block != 0 ? p.u16(offset) : 0; };
    const auto field32 = [&](uint32_t offset) -> uint32_t { return block != 0 ? p.u32(offset) : 0; };
    s.set_u16(state::dma_buffer_count, or_default(field16(params::dma_buffer_count), params::default_dma_buffer_count));
    s.set_u16(state::dma_buffer_bytes, or_default(field16(params::dma_buffer_bytes), params::default_dma_buffer_bytes));
    s.set_u16(state::list_capacity, or_default(field16(params::list_capacity), params::default_list_capacity));
    s.set_u32(state::heap_size, field32(params::heap_size));
    s.set_u32(state::heap_address, field32(params::heap_address));
    s.set_u16(state::voices, or_default(field16(params::voices), params::default_voices));
    s.set_u16(state::updates, or_default(field16(params::updates), params::default_updates));
    s.set_u16(state::unused_parameter, or_default(field16(params::unused), params::default_unused));
    const uint32_t rate = field32(params::output_rate);
    s.set_u32(state::requested_rate, rate != 0 ? rate : params::default_output_rate);
    // A block's callback capacities are taken as they are: 0 makes no list, or an
    // empty one beside a list the other capacity asks for.
    s.set_u16(state::built_capacity, block != 0 ? p.u16(params::built_capacity) : params::default_callback_capacity);
    s.set_u16(state::done_capacity, block != 0 ? p.u16(params::done_capacity) : params::default_callback_capacity);
}

uint32_t computed_heap_size(const kit::GuestRecord& s) {
    using namespace heap_formula;
    return static_cast<uint32_t>(s.u16(state::dma_buffer_count)) * s.u16(state::dma_buffer_bytes) +
           per_command * s.u16(state::list_capacity) + per_max_sample * static_cast<uint32_t>(s.s32(state::max_samples)) +
           per_update * s.u16(state::updates) + per_voice * s.u16(state::voices) + fixed;
}

uint32_t allocate_cleared(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) {
    const uint32_t block = kit::engine_heap_allocate(rdram, ctx, bytes);
    kit::engine_fill_memory(rdram, ctx, block, 0, bytes);
    return block;
}

void create_queue(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t messages, uint32_t capacity) {
    call_os(rdram, ctx, osCreateMesgQueue_trelic, {queue, messages, capacity});
}

} // namespace

const kit::GuestModule module(kit::four_cc("AMGR"), routines(), code_bytes, exports);

namespace {
// Acquired only when the configuration asks for callback lists.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("CBCK"), state::callback_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

uint32_t audio_heap_allocate(uint8_t* rdram, trelic_context* ctx, uint32_t count, uint32_t size) {
    return call_at(rdram, ctx, audio_library::alHeapDBAlloc_address,
                   {0, 0, module.address_of(state::heap), count, size})
        .v0;
}

} // namespace game::engine::audio_manager

namespace audio_manager_module_cpp {

using namespace game::engine::audio_manager;
namespace kit = game::kit;
namespace al = game::audio_library;

TRELIC_FUNC void qzAudioMgrEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_f32(state::sfx_volume, 1.0f);
    s.set_f32(state::music_volume, 1.0f);
    s.set_s32(state::output_mode, 2);
    s.set_f32(state::fx_level, 0.0f);
    take_parameters(rdram, ctx);
    module.call(rdram, ctx, qzAudioMgrSetRate_offset);

    if (s.u32(state::heap_address) == 0) {
        if (s.u32(state::heap_size) == 0) {
            s.set_u32(state::heap_size, computed_heap_size(s));
        }
        s.set_u16(state::flags, static_cast<uint16_t>(s.u16(state::flags) | owns_heap));
        s.set_u32(state::heap_address, kit::engine_heap_allocate(rdram, ctx, s.u32(state::heap_size)));
    }
    const uint32_t buffers = s.u16(state::dma_buffer_count);
    // QUIRK: trunc(1.5 x buffers), as the console's float conversion gives it.
    const auto messages = static_cast<uint16_t>(game::engine::truncate_to_word(static_cast<float>(buffers) * 1.5f));
    s.set_u16(state::dma_message_count, messages);
    s.set_u32(state::dma_buffers, allocate_cleared(rdram, ctx, dma::record_bytes * buffers));
    s.set_u32(state::dma_io_messages, allocate_cleared(rdram, ctx, dma::io_message_bytes * messages));
    s.set_u32(state::dma_queue_messages, allocate_cleared(rdram, ctx, 4u * messages));

    kit::engine_fill_memory(rdram, ctx, s.u32(state::heap_address), 0, s.u32(state::heap_size));
    call_at(rdram, ctx, al::alHeapInit_address,
            {module.address_of(state::heap), s.u32(state::heap_address), s.u32(state::heap_size)});
    s.set_u32(state::synth_config + synthesizer::heap, module.address_of(state::heap));
    module.call(rdram, ctx, qzAudioMgrInit_offset,
                {module.address_of(state::synth_config), static_cast<uint32_t>(thread_priority)});
    // The thread waits for this before it joins the scheduler.
    call_os(rdram, ctx, osSendMesg_trelic,
            {module.address_of(state::start_queue), 0, static_cast<uint32_t>(pallix::OS_MESG_BLOCK)});

    const uint16_t built = s.u16(state::built_capacity);
    const uint16_t done = s.u16(state::done_capacity);
    if (built != 0 || done != 0) {
        neighbours.acquire_all(rdram, ctx);
        namespace cbck = game::engine::callback_lists::slot;
        s.set_u32(state::built_callbacks, neighbours.call(rdram, ctx, state::callback_module, cbck::create, {built}).v0);
        s.set_u32(state::done_callbacks, neighbours.call(rdram, ctx, state::callback_module, cbck::create, {done}).v0);
    }
}

TRELIC_FUNC void qzAudioMgrSetRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const auto rate = static_cast<int32_t>(call_os(rdram, ctx, osAiSetFrequency_trelic, {s.u32(state::requested_rate)}).v0);
    // Only 0, 1 and 2 occur; anything but PAL is taken as 60 fields a second.
    const float fields = kit::guest_word(rdram, trelic::boot_tv_type_address) == 0 ? frame::pal_rate : frame::ntsc_rate;
    const float f = static_cast<float>(rate) / fields;
    int32_t n = game::engine::truncate_to_word(f);
    if (static_cast<float>(n) < f) {
        ++n;
    }
    if (n % frame::sample_step != 0) {
        n += frame::sample_step - n % frame::sample_step;
    }
    s.set_s32(state::nominal_samples, n);
    s.set_s32(state::min_samples, n - frame::below_nominal);
    s.set_s32(state::max_samples, n + frame::above_nominal);
}

TRELIC_FUNC void qzAudioMgrInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t config_address = args.word(0);
    const int32_t priority = args.signed_word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord config(rdram, config_address);
    const uint32_t voices = s.u16(state::voices);
    config.set_u32(synthesizer::virtual_voices, voices);
    config.set_u32(synthesizer::physical_voices, voices);
    config.set_u32(synthesizer::parameter_updates, s.u16(state::updates));
    config.set_s32(synthesizer::effect_buses, synthesizer::bus_count);
    config.set_u32(synthesizer::dma_new, module.address_of(qzAudioMgrDmaNew_offset));
    config.set_u32(synthesizer::heap, module.address_of(state::heap));
    config.set_u32(synthesizer::output_rate,
                   call_os(rdram, ctx, osAiSetFrequency_trelic, {s.u32(state::requested_rate)}).v0);
    config.set_u8(synthesizer::effect_type, synthesizer::custom_effect);
    config.set_u32(synthesizer::effect_parameters, module.address_of(state::effect_parameters));

    const uint32_t driver = module.address_of(state::driver);
    call_at(rdram, ctx, al::alInit_address, {driver, config_address});
    s.set_u32(state::effect, call_at(rdram, ctx, al::alSynGetFXRef_address, {driver, 0, 0}).v0);

    // The free list runs in index order; each buffer comes from the audio heap.
    const uint32_t records = s.u32(state::dma_buffers);
    const uint32_t buffer_bytes = s.u16(state::dma_buffer_bytes);
    for (uint32_t i = 0; i < s.u16(state::dma_buffer_count); ++i) {
        const kit::GuestRecord record(rdram, records + dma::record_bytes * i);
        if (i == 0) {
            record.set_u32(dma::next, 0);
            record.set_u32(dma::previous, 0);
        } else {
            call_at(rdram, ctx, al::alLink_address, {record.address(), record.address() - dma::record_bytes});
        }
        record.set_u32(dma::buffer, audio_heap_allocate(rdram, ctx, 1, buffer_bytes));
    }
    for (uint32_t k = 0; k < 2; ++k) {
        s.set_u32(state::command_lists + 4 * k, audio_heap_allocate(rdram, ctx, s.u16(state::list_capacity), 8));
    }
    const auto max_samples = static_cast<uint32_t>(s.s32(state::max_samples));
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t record = audio_heap_allocate(rdram, ctx, 1, info::size);
        const kit::GuestRecord r(rdram, record);
        r.set_u16(info::reply, info::reply_type);
        r.set_u32(info::reply_payload, record);
        r.set_u32(info::samples, audio_heap_allocate(rdram, ctx, 1, max_samples * 4));
        s.set_u32(state::output_records + 4 * k, record);
    }

    create_queue(rdram, ctx, module.address_of(state::reply_queue), module.address_of(state::reply_messages),
                 message::queue_depth);
    create_queue(rdram, ctx, module.address_of(state::frame_queue), module.address_of(state::frame_messages),
                 message::queue_depth);
    create_queue(rdram, ctx, module.address_of(state::dma_queue), s.u32(state::dma_queue_messages),
                 s.u16(state::dma_message_count));
    create_queue(rdram, ctx, module.address_of(state::start_queue), module.address_of(state::start_message), 1);

    kit::GuestCall(rdram, ctx)
        .word(module.address_of(state::thread))
        .signed_word(thread_id)
        .word(module.address_of(qzAudioMgrThread_offset))
        .word(0)
        .word(module.address_of(state::thread_stack_top))
        .signed_word(priority)
        .call(osCreateThread_trelic);
    call_os(rdram, ctx, osStartThread_trelic, {module.address_of(state::thread)});
}

TRELIC_FUNC void qzAudioMgrShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t thread = module.address_of(state::thread);
    const uint32_t replies = module.address_of(state::reply_queue);
    // MENDED: a thread waiting for its task's reply has left that task with the scheduler, in
    // the audio heap freed below. At a game-state change the freed heap is filled before the
    // scheduler gets to the task, and the game's scheduler then ran the filled task and sent
    // its done message through a filled queue pointer. The reply is awaited here first, unless
    // the scheduler has stopped and no reply will come.
    const bool awaiting_reply = kit::guest_word(rdram, thread + offsetof(pallix::OSThread, queue)) == replies;
    call_os(rdram, ctx, osDestroyThread_trelic, {thread});
    if (awaiting_reply && !game::main_segment::scheduler::is_stopped(rdram)) {
        call_os(rdram, ctx, osRecvMesg_trelic, {replies, 0, static_cast<uint32_t>(pallix::OS_MESG_BLOCK)});
    }
    call_at(rdram, ctx, al::alClose_address, {module.address_of(state::driver)});
    if ((s.u16(state::flags) & owns_heap) != 0) {
        kit::engine_heap_free(rdram, ctx, s.u32(state::heap_address));
    }
    kit::engine_heap_free(rdram, ctx, s.u32(state::dma_buffers));
    kit::engine_heap_free(rdram, ctx, s.u32(state::dma_io_messages));
    kit::engine_heap_free(rdram, ctx, s.u32(state::dma_queue_messages));
    if (s.u32(state::callback_module) != 0) {
        namespace cbck = game::engine::callback_lists::slot;
        neighbours.call(rdram, ctx, state::callback_module, cbck::destroy, {s.u32(state::built_callbacks)});
        neighbours.call(rdram, ctx, state::callback_module, cbck::destroy, {s.u32(state::done_callbacks)});
        neighbours.release_all(rdram, ctx);
    }
    s.set_u32(state::halted, 1);
}

} // namespace audio_manager_module_cpp
