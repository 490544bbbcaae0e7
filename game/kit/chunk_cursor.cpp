/*
 * Reads a chunk front to back through a cursor kept in guest memory, where the engine's read
 * service can advance it. Reads, copies and skips pass one bounds check first, and a refused one
 * leaves the cursor in place and sets a lasting overrun mark.
 */
#include "game/kit/chunk_cursor.h"

#include <bit>

#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"

namespace game::kit {

namespace {

/// The end of a chunk read without a size: the top of the address space.
constexpr uint32_t no_end = 0xFFFFFFFFu;

} // namespace

ChunkCursor::ChunkCursor(uint8_t* rdram, trelic_context* ctx, GuestStackFrame& frame, uint32_t chunk)
    : rdram_(rdram), ctx_(ctx), cursor_word_(frame.reserve(4)), scratch_(frame.reserve(8, 8)), end_(no_end) {
    guest_word(rdram, cursor_word_) = chunk;
}

ChunkCursor::ChunkCursor(uint8_t* rdram, trelic_context* ctx, GuestStackFrame& frame, uint32_t chunk, uint32_t size)
    : ChunkCursor(rdram, ctx, frame, chunk) {
    // The delegated constructor has already reserved the frame words and set the open end, which
    // this narrows.
    end_ = chunk + size;
}

bool ChunkCursor::holds(uint32_t size) {
    // Comparing with the bytes left avoids computing cursor + size, which could wrap for a huge
    // size and seem to fit.
    if (overrun_ || size > remaining()) {
        overrun_ = true;
        return false;
    }
    return true;
}

uint32_t ChunkCursor::address() const {
    return guest_word(rdram_, cursor_word_);
}

void ChunkCursor::read_to(uint32_t destination, uint32_t size) {
    if (holds(size)) {
        engine_cursor_read(rdram_, ctx_, destination, cursor_word_, size);
    }
}

void ChunkCursor::copy_to(uint32_t destination, uint32_t size) {
    if (holds(size)) {
        uint32_t& cursor = guest_word(rdram_, cursor_word_);
        // This service gets the cursor's value, not its address, so the cursor is advanced by hand
        // afterwards.
        engine_copy_memory(rdram_, ctx_, destination, cursor, size);
        cursor += size;
    }
}

void ChunkCursor::skip(uint32_t size) {
    if (holds(size)) {
        guest_word(rdram_, cursor_word_) += size;
    }
}

uint32_t ChunkCursor::span(uint32_t size) {
    const uint32_t at = address();
    if (!holds(size)) {
        return 0;
    }
    guest_word(rdram_, cursor_word_) = at + size;
    return at;
}

uint8_t ChunkCursor::u8() {
    // Checked before read_to checks again, because a refused read would leave an earlier value in
    // the scratch slot to be returned.
    if (!holds(1)) {
        return 0;
    }
    read_to(scratch_, 1);
    return guest_u8(rdram_, scratch_);
}

uint16_t ChunkCursor::u16() {
    if (!holds(2)) {
        return 0;
    }
    read_to(scratch_, 2);
    return guest_u16(rdram_, scratch_);
}

uint32_t ChunkCursor::u32() {
    if (!holds(4)) {
        return 0;
    }
    read_to(scratch_, 4);
    return guest_word(rdram_, scratch_);
}

float ChunkCursor::f32() {
    return std::bit_cast<float>(u32());
}

} // namespace game::kit
