#pragma once
// The synthetic image's terrain: 3 x 3 cells of 100 units, a flat, a ramp and a wall
// chunk laid out in rows, with companion slices for every cell; its files as the image
// carries them ('QZTR' id 0, 'QZCT' ids 0 flat, 1 ramp, 2 wall, 'QZRW' id 0); a large
// terrain of 64 x 64 such cells for the benchmarks ('QZTR' id 1, no companion); and the
// course's terrain ('QZTR' id 2, the same companion): the same cells with a floor under
// the whole of the track's course and the wall in the infield.
#include <cstdint>
#include <vector>

#include "synthetic_rom/terrain_asset_builder.h"

namespace synthetic_rom::terrain {

constexpr uint32_t terrain_asset_type = 0x515A5452u; // 'QZTR'
constexpr uint32_t chunk_asset_type = 0x515A4354u;   // 'QZCT'
constexpr uint32_t raw_asset_type = 0x515A5257u;     // 'QZRW'
constexpr uint32_t synthetic_terrain_id = 0;
constexpr uint32_t synthetic_companion_id = 0;
constexpr uint32_t large_terrain_id = 1;
constexpr uint8_t large_terrain_cells = 64;
constexpr uint32_t course_terrain_id = 2;

enum class ChunkKind : uint16_t { flat = 0, ramp = 1, wall = 2 };
/// The flat chunk's vertex colour (RGBA): the floor a camera over the course sees.
constexpr uint32_t floor_colour = 0x30A030FFu;

TerrainLayout synthetic_terrain();
TerrainLayout large_terrain();
TerrainLayout course_terrain();
ChunkLayout synthetic_chunk(ChunkKind kind);
CompanionLayout synthetic_companion();

} // namespace synthetic_rom::terrain
