#pragma once
// Where the parts of a texture file's and a link table's 'COMM' chunk lie, found from
// the chunk's own counts and sizes and checked against its length before the loaders
// read or allocate anything.
// MENDED: a chunk whose counts reach past its end is refused.
#include <cstdint>
#include <optional>

namespace game::engine::textures {

/// The parts of a texture chunk, as offsets from its start.
struct TextureChunkLayout {
    uint32_t texel_size;    // clamped to 4096
    uint32_t command_count; // at least one
    uint32_t tail;          // the 26 bytes after the load list
    uint32_t palettes;      // how many 32-byte palettes follow the tail (0 to 7)
    uint32_t end;           // the end of what the loader reads
};

/// The layout of the texture chunk of `size` bytes at guest address `data`, or none when
/// it is cut short, has no texels or no commands, or declares more palettes than a
/// record holds.
std::optional<TextureChunkLayout> texture_chunk_layout(uint8_t* rdram, uint32_t data, uint32_t size);

/// The number of id pairs of the link-table chunk of `size` bytes at `data`, or none
/// when the chunk has no count or its pairs reach past its end.
std::optional<uint32_t> link_chunk_pairs(uint8_t* rdram, uint32_t data, uint32_t size);

} // namespace game::engine::textures
