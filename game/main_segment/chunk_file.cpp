/*
 * Opens a chunk file in guest memory and walks it with a cursor kept in the caller's ChunkFile.
 * Opening fixes the length that bounds every later step and puts the cursor on the first chunk
 * header. Stepping moves that cursor, while a search borrows it and puts it back.
 */
#include "game/main_segment/chunk_file.h"

#include <algorithm>

#include "game/kit/guest_memory.h"

using game::kit::guest_be32;

namespace game::main_segment {

ChunkFile open_chunk_file(uint8_t* rdram, uint32_t location, uint32_t readable) {
    ChunkFile file{location, 0, 0, form_header_size};
    if (readable < form_header_size) {
        return file;
    }
    // QUIRK: the 'FORM' tag itself is not checked; the game never did.
    const uint64_t declared = static_cast<uint64_t>(guest_be32(rdram, location + 4)) + 8;
    // The sum is made in 64 bits: a declared size of 0xFFFFFFFC plus 8 would wrap to 4 in 32.
    file.length = static_cast<uint32_t>(std::min<uint64_t>(declared, readable));
    file.form_type = guest_be32(rdram, location + 8);
    return file;
}

void rewind_chunk_file(ChunkFile& file) {
    file.cursor = form_header_size;
}

Chunk next_chunk(uint8_t* rdram, ChunkFile& file) {
    return step_to_next_chunk(file.location, file.length, file.cursor,
                              [rdram](uint32_t address) { return guest_be32(rdram, address); });
}

Chunk find_chunk(uint8_t* rdram, ChunkFile& file, uint32_t tag, uint32_t n) {
    const uint32_t saved_cursor = file.cursor;
    rewind_chunk_file(file);
    Chunk found{0, 0, 0};
    for (Chunk chunk = next_chunk(rdram, file); chunk.tag != 0; chunk = next_chunk(rdram, file)) {
        if (chunk.tag == tag) {
            if (n == 0) {
                found = chunk;
                break;
            }
            // n counts the matches still to pass over, so n = 1 returns the second one.
            --n;
        }
    }
    file.cursor = saved_cursor;
    return found;
}

} // namespace game::main_segment
