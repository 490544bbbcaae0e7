// Which 'COMM' chunks hold a whole texture sequence: a file's counts are checked
// against the chunk before the loader reads or allocates anything.
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/kit/guest_memory.h"

namespace game::engine::texture_sequence_assets {

std::optional<uint32_t> sequence_chunk_frames(uint8_t* rdram, uint32_t data, uint32_t size) {
    if (size < chunk::frames) {
        return std::nullopt;
    }
    const uint32_t frames = kit::guest_u8(rdram, data + chunk::frame_count);
    // A sequence without frames has nothing to show and nothing a playback slot may index.
    if (frames == 0) {
        return std::nullopt;
    }
    if (chunk::frames + frames * chunk::frame_bytes + chunk::trailer_bytes > size) {
        return std::nullopt;
    }
    return frames;
}

} // namespace game::engine::texture_sequence_assets
