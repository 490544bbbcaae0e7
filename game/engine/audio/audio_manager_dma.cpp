// The synthesizer's sample reads: a cache of equal buffers in the audio heap, filled
// by cartridge DMA on a miss and kept in a list sorted by cartridge address, so a
// search stops at the first buffer past the address; a buffer no frame used for a
// few frames goes back to the free list at the start of a frame.
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/engine/audio/audio_manager_calls.h"
#include "game/kit/guest_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/translated_function.h"
#include "trelic/pi.h"

namespace game::engine::audio_manager {

namespace {

namespace al = game::audio_library;

kit::GuestRecord dma_state(uint8_t* rdram) {
    return module.record(rdram, state::dma_state);
}

void unlink(uint8_t* rdram, trelic_context* ctx, uint32_t buffer) {
    call_at(rdram, ctx, al::alUnlink_address, {buffer});
}

/// Takes a buffer off the used list, moving its head on when it is the head.
void take_from_used(uint8_t* rdram, trelic_context* ctx, uint32_t buffer) {
    const kit::GuestRecord d = dma_state(rdram);
    if (d.u32(dma::used) == buffer) {
        d.set_u32(dma::used, kit::GuestRecord(rdram, buffer).u32(dma::next));
    }
    unlink(rdram, ctx, buffer);
}

/// A buffer for a miss: the free list's head. With none free (more windows within
/// four frames than buffers) the least recently used buffer is read anew.
uint32_t take_buffer(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord d = dma_state(rdram);
    const uint32_t free = d.u32(dma::free);
    if (free != 0) {
        d.set_u32(dma::free, kit::GuestRecord(rdram, free).u32(dma::next));
        unlink(rdram, ctx, free);
        return free;
    }
    uint32_t oldest = d.u32(dma::used);
    for (uint32_t b = oldest; b != 0; b = kit::GuestRecord(rdram, b).u32(dma::next)) {
        if (kit::GuestRecord(rdram, b).u32(dma::last_use) < kit::GuestRecord(rdram, oldest).u32(dma::last_use)) {
            oldest = b;
        }
    }
    take_from_used(rdram, ctx, oldest);
    return oldest;
}

/// Puts `buffer` into the used list in ascending order of start address.
void insert_used(uint8_t* rdram, trelic_context* ctx, uint32_t buffer, uint32_t address) {
    const kit::GuestRecord d = dma_state(rdram);
    uint32_t before = 0;
    for (uint32_t b = d.u32(dma::used); b != 0; b = kit::GuestRecord(rdram, b).u32(dma::next)) {
        if (kit::GuestRecord(rdram, b).u32(dma::start) > address) {
            break;
        }
        before = b;
    }
    const kit::GuestRecord f(rdram, buffer);
    if (before != 0) {
        call_at(rdram, ctx, al::alLink_address, {buffer, before});
        return;
    }
    const uint32_t head = d.u32(dma::used);
    f.set_u32(dma::next, head);
    f.set_u32(dma::previous, 0);
    if (head != 0) {
        kit::GuestRecord(rdram, head).set_u32(dma::previous, buffer);
    }
    d.set_u32(dma::used, buffer);
}

uint32_t physical(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    return call_os(rdram, ctx, osVirtualToPhysical_trelic, {address}).v0;
}

} // namespace

} // namespace game::engine::audio_manager

namespace audio_manager_dma_cpp {

using namespace game::engine::audio_manager;
namespace kit = game::kit;
namespace al = game::audio_library;

TRELIC_FUNC void qzAudioMgrDma(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t length = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord d = module.record(rdram, state::dma_state);
    const uint32_t window = s.u16(state::dma_buffer_bytes);
    const uint32_t now = s.u32(state::frame_counter);

    for (uint32_t b = d.u32(dma::used); b != 0; b = kit::GuestRecord(rdram, b).u32(dma::next)) {
        const kit::GuestRecord buffer(rdram, b);
        const uint32_t start = buffer.u32(dma::start);
        if (start > address) {
            break;
        }
        if (start + window >= address + length) {
            buffer.set_u32(dma::last_use, now);
            kit::return_unsigned(ctx, physical(rdram, ctx, buffer.u32(dma::buffer)) + (address - start));
            return;
        }
    }

    const uint32_t taken = take_buffer(rdram, ctx);
    insert_used(rdram, ctx, taken, address);
    const kit::GuestRecord f(rdram, taken);
    const uint32_t odd = address & 1u;
    f.set_u32(dma::start, address - odd);
    f.set_u32(dma::last_use, now);
    // More requests than messages only happen once buffers are read anew within a frame.
    const uint32_t request = s.u32(state::dma_requests);
    const uint32_t io_message =
        s.u32(state::dma_io_messages) + dma::io_message_bytes * (request % s.u16(state::dma_message_count));
    s.set_u32(state::dma_requests, request + 1);
    kit::GuestCall(rdram, ctx)
        .word(io_message)
        .word(dma::pi_priority)
        .word(dma::pi_read)
        .word(address - odd)
        .word(f.u32(dma::buffer))
        .word(window)
        .word(module.address_of(state::dma_queue))
        .call(osPiStartDma_trelic);
    kit::return_unsigned(ctx, physical(rdram, ctx, f.u32(dma::buffer)) + odd);
}

TRELIC_FUNC void qzAudioMgrDmaNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord d = module.record(rdram, state::dma_state);
    if (d.u8(dma::initialised) == 0) {
        d.set_u32(dma::used, 0);
        d.set_u32(dma::free, module.cells(rdram).u32(state::dma_buffers));
        d.set_u8(dma::initialised, 1);
    }
    kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0)) = module.address_of(state::dma_state);
    kit::return_unsigned(ctx, module.address_of(qzAudioMgrDma_offset));
}

TRELIC_FUNC void qzAudioMgrClearDma(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord d = module.record(rdram, state::dma_state);
    for (uint32_t k = 0; k < s.u32(state::dma_requests); ++k) {
        call_os(rdram, ctx, osRecvMesg_trelic,
                {module.address_of(state::dma_queue), 0, static_cast<uint32_t>(pallix::OS_MESG_NOBLOCK)});
    }
    const uint32_t now = s.u32(state::frame_counter);
    uint32_t b = d.u32(dma::used);
    while (b != 0) {
        const kit::GuestRecord buffer(rdram, b);
        const uint32_t next = buffer.u32(dma::next);
        if (buffer.u32(dma::last_use) + dma::idle_frames < now) {
            take_from_used(rdram, ctx, b);
            const uint32_t free = d.u32(dma::free);
            if (free != 0) {
                call_at(rdram, ctx, al::alLink_address, {b, free});
            } else {
                buffer.set_u32(dma::next, 0);
                buffer.set_u32(dma::previous, 0);
                d.set_u32(dma::free, b);
            }
        }
        b = next;
    }
    s.set_u32(state::dma_requests, 0);
    s.set_u32(state::frame_counter, now + 1);
}

} // namespace audio_manager_dma_cpp
