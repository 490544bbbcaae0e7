// The 'COMM' chunks of texture files and texture link tables: the input, placed in guest
// memory as one chunk's data, is laid out by the checks that gate the QZTX and QZTP
// loaders, and every byte of each part an accepted layout names is read. Guest memory
// past the input is poisoned, so a layout that sends a loader past the chunk is a finding.
#include <cstdint>
#include <optional>

#include "fuzz_support.h"
#include "game/engine/textures/texture_file_layout.h"
#include "game/kit/guest_memory.h"

namespace {

using namespace game::engine::textures;

constexpr uint32_t input_end = 0x80400000u;

/// Reads [from, to) of the chunk, as the loaders' cursor does.
uint32_t touch(uint8_t* rdram, uint32_t data, uint32_t from, uint32_t to) {
    uint32_t sum = 0;
    for (uint32_t at = from; at < to; ++at) {
        sum += game::kit::guest_u8(rdram, data + at);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzz::GuardedGuestMemory input;
    uint8_t* rdram = input.rdram();
    const uint32_t data = input.place(input_end, {bytes, size});
    const auto length = static_cast<uint32_t>(size);

    if (const std::optional<TextureChunkLayout> layout = texture_chunk_layout(rdram, data, length)) {
        FUZZ_CHECK(layout->texel_size >= 1 && layout->texel_size <= 4096);
        FUZZ_CHECK(layout->command_count >= 1);
        FUZZ_CHECK(layout->palettes <= 7);
        FUZZ_CHECK(layout->tail == 28 + layout->texel_size + 8 * layout->command_count);
        FUZZ_CHECK(layout->end == layout->tail + 26 + 32 * layout->palettes);
        FUZZ_CHECK(layout->end <= length);
        touch(rdram, data, 0, layout->end);
    }
    if (const std::optional<uint32_t> pairs = link_chunk_pairs(rdram, data, length)) {
        FUZZ_CHECK(2 + 4 * uint64_t{*pairs} <= length);
        touch(rdram, data, 0, 2 + 4 * *pairs);
    }
    return 0;
}
