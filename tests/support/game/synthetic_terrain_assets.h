#pragma once
// The synthetic image's terrain as asset types of a test world: the 3 x 3 terrain and its
// flat, ramp and wall chunks, by id.
#include <vector>

#include "module_world.h"
#include "synthetic_rom/terrain_files.h"

namespace synthetic_terrain_assets {

inline std::vector<module_test::AssetFiles> terrain_and_chunks() {
    namespace tf = synthetic_rom::terrain;
    return {{tf::terrain_asset_type, {tf::terrain_file(tf::synthetic_terrain())}},
            {tf::chunk_asset_type,
             {tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
              tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
              tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))}}};
}

} // namespace synthetic_terrain_assets
