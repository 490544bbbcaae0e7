#pragma once
// A material's packed vertex loads and triangles expanded into its finished list.
#include <cstdint>

#include "game/kit/chunk_cursor.h"
#include "trelic/abi.h"

namespace game::engine::model_assets {

/// Reads `word_count` packed words at the cursor and writes their commands from `list`
/// on, then the end of the list; `vertices` is the material's first vertex.
void expand_packed_words(uint8_t* rdram, trelic_context* ctx, kit::ChunkCursor& in, uint32_t word_count, uint32_t list,
                         uint32_t vertices);

} // namespace game::engine::model_assets
