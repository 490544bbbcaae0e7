// The kit's chunk cursor: packed big-endian reads through the main segment's cursor
// read, and a cursor given the chunk's size refusing whatever passes its end.
#include <gtest/gtest.h>

#include "emulated_ram.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/engine_services.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "registered_functions.h"

namespace kit_chunk_cursor_test {
namespace {

using game::kit::ChunkCursor;
using game::kit::GuestStackFrame;

// Both tests read the same nine packed bytes through cursors whose position is a word in a guest
// stack frame. A cursor with a size tracks what remains and latches an overrun, while one without
// a size reads on.
constexpr uint32_t chunk = 0x80200001u; // odd: the values are packed

class KitChunkCursor : public ::testing::Test {
protected:
    void SetUp() override {
        // The cursor's reads and copies go through these two routines, so they must be registered
        // before a test uses one.
        registered.add(game::kit::engine_service_routines.cursor_read, qzCursorRead);
        registered.add(game::kit::engine_service_routines.copy_memory, qzMemCopy);
        // The ninth byte, 0x11, lies just past the size of 8 given to the sized cursors.
        ram.write_bytes(chunk, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11});
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered;
    trelic_context ctx = test::make_context(0x80400000u);
};

TEST_F(KitChunkCursor, ASizedCursorRefusesAReadPastTheEndAndEveryReadAfterIt) {
    GuestStackFrame frame(&ctx, game::kit::chunk_cursor_frame_bytes);
    ChunkCursor in(ram.rdram(), &ctx, frame, chunk, 8);
    EXPECT_EQ(in.u32(), 0x12345678u);
    EXPECT_EQ(in.s16(), static_cast<int16_t>(0x9ABC));
    EXPECT_EQ(in.remaining(), 2u);
    EXPECT_FALSE(in.overrun());

    // The read is refused whole: no partial value comes back, and the overrun then blocks even
    // reads that would fit.
    EXPECT_EQ(in.u32(), 0u) << "four bytes where two are left";
    EXPECT_TRUE(in.overrun());
    EXPECT_EQ(in.address(), chunk + 6) << "a refused read does not move the cursor";
    EXPECT_EQ(in.u8(), 0u) << "a byte is left, but the cursor has overrun";
    EXPECT_EQ(in.span(1), 0u);
    EXPECT_EQ(in.address(), chunk + 6);
}

TEST_F(KitChunkCursor, ReadsUpToTheEndExactlyAndWithoutASizePastIt) {
    // Two cursors share this frame, hence twice the bytes.
    GuestStackFrame frame(&ctx, 2 * game::kit::chunk_cursor_frame_bytes);
    ChunkCursor sized(ram.rdram(), &ctx, frame, chunk, 8);
    constexpr uint32_t copy = 0x80210000u;
    sized.copy_to(copy, 3);
    EXPECT_EQ(ram.read_bytes(copy, 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    // The copy advanced the cursor by 3, so this skip brings it to offset 6.
    sized.skip(3);
    EXPECT_EQ(sized.span(2), chunk + 6) << "the last two bytes are the chunk's";
    // Landing exactly on the end is not an overrun.
    EXPECT_EQ(sized.remaining(), 0u);
    EXPECT_FALSE(sized.overrun());

    ChunkCursor whole(ram.rdram(), &ctx, frame, chunk);
    whole.skip(7);
    // Bytes 7 and 8, 0xF0 and 0x11, straddle the end that stopped the sized cursor.
    EXPECT_EQ(whole.u16(), 0xF011u);
    EXPECT_FALSE(whole.overrun());
    EXPECT_EQ(ram.read_u32(whole.cursor_word()), chunk + 9) << "the cursor lives in guest memory";
}

} // namespace
} // namespace kit_chunk_cursor_test
