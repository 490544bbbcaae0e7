#pragma once
// Giving back what a terrain chunk holds: shared by the unload and by a load that
// refuses a file half way, whose chunk counts only the pieces and placements it
// finished setting up.
#include <cstdint>

#include "trelic/abi.h"

namespace game::engine::chunk_asset {

/// Releases the chunk's textures, models and lights and frees its blocks, the triangle
/// array `triangles` among them, and the chunk record.
void release_chunk(uint8_t* rdram, trelic_context* ctx, uint32_t chunk, uint32_t triangles);

} // namespace game::engine::chunk_asset
