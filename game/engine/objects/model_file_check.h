#pragma once
// The check a model file's 'COMM' chunk passes before anything of it is built: every
// item lies inside the chunk, and what the levels, parts and materials use stays within
// the room the chunk's totals give the model block (vertices, materials, commands, part
// records), each material's list holds all of its commands, and every vertex load stays
// inside the block's vertices. The loader itself trusts the counts it reads.
#include <cstdint>

namespace game::engine::model_assets {

struct ModelChunkCheck {
    bool fits = false;
    uint32_t block_bytes = 0; // the model block the chunk asks for
};

/// Walks the chunk of `size` bytes at the RAM address `chunk`.
ModelChunkCheck check_model_chunk(uint8_t* rdram, uint32_t chunk, uint32_t size);

} // namespace game::engine::model_assets
