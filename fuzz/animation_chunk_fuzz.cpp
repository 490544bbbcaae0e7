// Animation files' 'COMM' chunks of any contents through the check the animation loader
// runs before it builds anything: the chunk, placed in guest memory with nothing
// addressable past it, is walked field by field and key by key; a chunk it accepts has
// a block count that divides and keys in every track.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/engine/objects/animation_file_check.h"

namespace {

constexpr uint32_t input_end = 0x80400000u;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GuardedGuestMemory input;
    const std::span<const uint8_t> bytes(data, size);
    const uint32_t chunk = input.place(input_end, bytes);
    if (!game::engine::animation_assets::animation_chunk_fits(input.rdram(), chunk, static_cast<uint32_t>(size))) {
        return 0;
    }
    FUZZ_CHECK(size >= 8);
    FUZZ_CHECK((bytes[4] << 8 | bytes[5]) != 0);
    // Each track's first key word lies inside the chunk, so a track reads at least 7 bytes.
    FUZZ_CHECK(size >= 8 + 7 * size_t{bytes[7]});
    return 0;
}
