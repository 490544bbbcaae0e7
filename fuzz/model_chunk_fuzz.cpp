// Model files' 'COMM' chunks of any contents through the check the model loader runs
// before it builds anything: the chunk, placed in guest memory with nothing addressable
// past it, is walked item by item; a chunk it accepts asks for the block its totals give.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "game/engine/objects/model_file_check.h"

namespace {

constexpr uint32_t input_end = 0x80400000u;

uint32_t be16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GuardedGuestMemory input;
    const std::span<const uint8_t> bytes(data, size);
    const uint32_t chunk = input.place(input_end, bytes);
    const auto check = game::engine::model_assets::check_model_chunk(input.rdram(), chunk, static_cast<uint32_t>(size));
    if (!check.fits) {
        return 0;
    }
    FUZZ_CHECK(size >= 22);
    const uint32_t levels = bytes[0];
    const uint32_t matrices = bytes[1];
    const uint32_t block = 16 * be16(bytes, 4) + 24 * be16(bytes, 6) + 8 * be16(bytes, 8) + 36 + 12 * levels +
                           44 * levels * matrices + 64 * matrices;
    FUZZ_CHECK(check.block_bytes == block);
    return 0;
}
