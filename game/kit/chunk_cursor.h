#pragma once
// Reading an asset chunk in RAM item by item, as the asset loaders do: a cursor word in
// the caller's guest stack frame and a scratch slot beside it, every read through the
// main segment's qzCursorRead (values big-endian and packed, as the files store them),
// block copies through qzMemCopy.
//
// A cursor given the chunk's size never passes its end: a read that would reads
// nothing, gives 0 and marks the cursor overrun, so a loader checks once, after a group
// of reads, whether the chunk held them. A cursor without a size serves a chunk that
// was checked whole beforehand.
#include <cstdint>

#include "game/kit/guest_stack_frame.h"
#include "trelic/abi.h"

namespace game::kit {

class ChunkCursor {
public:
    /// Takes its cursor and scratch words from `frame`, which must outlive it.
    ChunkCursor(uint8_t* rdram, trelic_context* ctx, GuestStackFrame& frame, uint32_t chunk);
    /// The same over the `size` bytes from `chunk`.
    ChunkCursor(uint8_t* rdram, trelic_context* ctx, GuestStackFrame& frame, uint32_t chunk, uint32_t size);

    /// Reads `size` bytes to a guest address (1, 2, 4 and 8 as big-endian scalars).
    void read_to(uint32_t destination, uint32_t size);
    /// Copies `size` bytes to a guest address and moves past them.
    void copy_to(uint32_t destination, uint32_t size);
    /// Moves past `size` bytes without reading them.
    void skip(uint32_t size);
    /// The address of the next `size` bytes, which the cursor passes; 0 when they are not all there.
    uint32_t span(uint32_t size);

    uint8_t u8();
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    float f32();

    /// Where the next read starts.
    uint32_t address() const;
    /// Bytes before the chunk's end.
    uint32_t remaining() const { return end_ - address(); }
    /// Whether a read was refused for passing the end; every read after it is refused too.
    bool overrun() const { return overrun_; }
    /// The guest word that holds the cursor.
    uint32_t cursor_word() const { return cursor_word_; }

private:
    /// Whether `size` more bytes are there (marking the overrun when not).
    bool holds(uint32_t size);

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t cursor_word_;
    uint32_t scratch_;
    uint32_t end_;
    bool overrun_ = false;
};

/// Bytes a ChunkCursor takes of its frame.
constexpr uint32_t chunk_cursor_frame_bytes = 16;

} // namespace game::kit
