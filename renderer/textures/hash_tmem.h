#pragma once
// The texture hash: XXH3-64 over the TMEM bytes a tile reads, the palette entries it
// uses and the tile's parameters. Version 5 names textures today; versions 0 to 4 are
// kept because texture packs made with them still look textures up by them.
#include <cstdint>

#include "renderer/common/tmem_records.h"

namespace Vexo {

constexpr uint32_t TextureHashVersion = 5;

/// `tmem` is the 4096-byte TMEM image as the RDP stores it. Pure; callable from any thread.
uint64_t hashTMEM(const uint8_t* tmem, const TileDescriptor& tile, uint16_t width, uint16_t height, uint32_t tlut,
                  uint32_t version);

/// XXH3-64 of TMEM bytes [address, address + count) followed by the address and the
/// count (2 bytes each, little-endian): the hash of raw TMEM ranges.
/// MENDED: a range reaching past TMEM hashes the part inside it, never bytes beyond.
uint64_t hashTMEMRange(const uint8_t* tmem, uint16_t address, uint16_t count);

} // namespace Vexo
