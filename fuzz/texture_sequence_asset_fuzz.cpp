// Texture sequence files: the input, placed in guest memory, is walked as a chunk file
// and every 'COMM' chunk is checked as the 'QZTS' loader checks it before reading. An
// accepted chunk must hold every byte the loader then reads (the frames and the mode,
// direction and rate after them); guest memory outside the input is poisoned, so a
// check that reads past the chunk is a finding too.
#include <cstdint>

#include "fuzz_support.h"
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/chunk_file.h"

namespace {

using namespace game::engine::texture_sequence_assets;

constexpr uint32_t input_end = 0x80400000u;

/// Every byte the loader reads from an accepted chunk.
void read_sequence(uint8_t* rdram, uint32_t data, uint32_t frames) {
    uint32_t sum = game::kit::guest_u8(rdram, data + chunk::acquire_flag);
    const uint32_t end = chunk::frames + frames * chunk::frame_bytes + chunk::trailer_bytes;
    for (uint32_t at = chunk::frames; at < end; ++at) {
        sum += game::kit::guest_u8(rdram, data + at);
    }
    FUZZ_CHECK(sum <= 0xFFu * end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GuardedGuestMemory input;
    uint8_t* rdram = input.rdram();
    const uint32_t location = input.place(input_end, {data, size});
    game::main_segment::ChunkFile file =
        game::main_segment::open_chunk_file(rdram, location, static_cast<uint32_t>(size));
    for (game::main_segment::Chunk c = game::main_segment::next_chunk(rdram, file); c.tag != 0;
         c = game::main_segment::next_chunk(rdram, file)) {
        if (c.tag != comm_tag) {
            continue;
        }
        if (const auto frames = sequence_chunk_frames(rdram, c.data, c.size)) {
            FUZZ_CHECK(*frames >= 1 && *frames <= 0xFFu);
            FUZZ_CHECK(chunk::frames + *frames * chunk::frame_bytes + chunk::trailer_bytes <= c.size);
            read_sequence(rdram, c.data, *frames);
        } else {
            FUZZ_CHECK(c.size < chunk::frames || game::kit::guest_u8(rdram, c.data + chunk::frame_count) == 0 ||
                       chunk::frames + game::kit::guest_u8(rdram, c.data + chunk::frame_count) * chunk::frame_bytes +
                               chunk::trailer_bytes >
                           c.size);
        }
    }
    // The whole input as one chunk's data, too.
    if (const auto frames = sequence_chunk_frames(rdram, location, static_cast<uint32_t>(size))) {
        read_sequence(rdram, location, *frames);
    }
    return 0;
}
