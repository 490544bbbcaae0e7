/*
 * Keeps the read position in a guest word, so the engine's cursor read can advance it in place.
 * The scalar readers go through read_to into the scratch slot and load the value from there, each
 * call starting where the last one ended.
 */
#include "game/engine/objects/chunk_cursor.h"

#include <bit>

#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"

namespace game::engine {

ChunkCursor::ChunkCursor(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t chunk)
    : rdram_(rdram), ctx_(ctx), cursor_word_(frame.reserve(4)), scratch_(frame.reserve(8, 8)) {
    kit::guest_word(rdram, cursor_word_) = chunk;
}

void ChunkCursor::read_to(uint32_t destination, uint32_t size) {
    kit::engine_cursor_read(rdram_, ctx_, destination, cursor_word_, size);
}

// The copy gets the position by value, so the cursor is moved here afterwards.
void ChunkCursor::copy_to(uint32_t destination, uint32_t size) {
    uint32_t& cursor = kit::guest_word(rdram_, cursor_word_);
    kit::engine_copy_memory(rdram_, ctx_, destination, cursor, size);
    cursor += size;
}

void ChunkCursor::skip(uint32_t size) {
    kit::guest_word(rdram_, cursor_word_) += size;
}

uint8_t ChunkCursor::u8() {
    read_to(scratch_, 1);
    return kit::guest_u8(rdram_, scratch_);
}

uint16_t ChunkCursor::u16() {
    read_to(scratch_, 2);
    return kit::guest_u16(rdram_, scratch_);
}

uint32_t ChunkCursor::u32() {
    read_to(scratch_, 4);
    return kit::guest_word(rdram_, scratch_);
}

// Reinterprets the bits without converting: 0x3F800000 gives 1.0.
float ChunkCursor::f32() {
    return std::bit_cast<float>(u32());
}

} // namespace game::engine
