#pragma once
// Reading an asset chunk in RAM item by item, as the asset loaders do: a cursor word in
// the caller's guest stack frame and a scratch slot beside it, every read through the
// main segment's qzCursorRead (scalars big-endian), block copies through qzMemCopy.
#include <cstdint>

#include "game/kit/guest_stack_frame.h"
#include "trelic/abi.h"

namespace game::engine {

class ChunkCursor {
public:
    /// Takes its cursor and scratch words from `frame`, which must outlive it.
    ChunkCursor(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t chunk);

    /// Reads `size` bytes to a guest address (1, 2, 4 and 8 as big-endian scalars).
    void read_to(uint32_t destination, uint32_t size);
    /// Copies `size` bytes to a guest address and moves past them.
    void copy_to(uint32_t destination, uint32_t size);

    /// Moves past `size` bytes without reading them.
    void skip(uint32_t size);

    uint8_t u8();
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    float f32();

    /// The guest word that holds the cursor.
    uint32_t cursor_word() const { return cursor_word_; }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t cursor_word_;
    uint32_t scratch_;
};

/// Bytes a ChunkCursor takes of its frame.
constexpr uint32_t chunk_cursor_frame_bytes = 16;

} // namespace game::engine
