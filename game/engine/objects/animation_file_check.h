#pragma once
// The check an animation file's 'COMM' chunk passes before anything of it is built:
// every field and every key's values lie inside the chunk, the block count divides
// (it is not 0), and every track has keys.
#include <cstdint>

namespace game::engine::animation_assets {

/// Walks the chunk of `size` bytes at the RAM address `chunk`.
/// MENDED: a block count of 0 (nothing to divide by) or a track without keys is refused.
bool animation_chunk_fits(uint8_t* rdram, uint32_t chunk, uint32_t size);

} // namespace game::engine::animation_assets
