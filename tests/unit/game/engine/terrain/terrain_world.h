#pragma once
// A world for the terrain modules: the engine world with TERR, QZTR, QZCT and QZRW from
// the synthetic image, spies in the neighbours' slots (CHAN, CBCK, SORT, STAT, GMGR,
// IMTX, MODL, LGHT and the model and texture asset types) and asset types whose files
// a test builds. The spies behave as far as the terrain needs: CHAN answers from a
// host-side record per channel, SORT numbers its lists, LGHT hands out light indices,
// the model and texture loaders allocate small records, FMTX makes identities and
// rigid inverses.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "engine_world.h"
#include "synthetic_rom/terrain_asset_builder.h"

namespace engine_test {

using module_test::ModuleSlot;

/// What CHAN tells about one channel.
struct ChannelRecord {
    std::array<float, 18> volume{}; // six points: far corners 0..3, point 4, the eye
    std::array<float, 16> camera{}; // camera to world, row 1 the view direction
    std::array<float, 3> eye{};
    std::array<float, 3> direction{};
    uint32_t volume_address = 0; // where the six points live in guest RAM
    uint32_t callback_list = 0;
    bool visible = true;         // what the sphere test answers
};

class TerrainWorld : public EngineWorld {
protected:
    /// `real`: neighbours among the spied ones that load as the program's own modules.
    explicit TerrainWorld(const std::set<uint32_t>& real = {});

    void SetUp() override;
    std::vector<module_test::AssetFiles> asset_types() const override;

    /// The files of each asset type, by id (none = no file); set before reinstall().
    std::vector<ModuleSlot> terrains;
    std::vector<ModuleSlot> chunks;
    std::vector<ModuleSlot> raws;
    std::vector<ModuleSlot> models;
    std::vector<ModuleSlot> textures;
    std::vector<ModuleSlot> environments;
    /// The flag byte (+5) of each model the QZMD loader makes.
    std::vector<uint8_t> model_flags;

    /// CHAN's channels.
    std::vector<ChannelRecord> channels;
    /// Writes the channels' view volumes into guest RAM, where the footprint reads them.
    void publish_volumes();

    uint32_t acquire_asset(uint32_t type, uint32_t id) { return call(qzAssetAcquire, {type, id}); }
    void release_asset(uint32_t type, uint32_t id) { call(qzAssetRelease, {type, id}); }
    uint32_t asset_refs(uint32_t type, uint32_t id) { return call(qzAssetGetRefCount, {type, id}); }

    /// A record view of guest RAM.
    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
};

/// A chunk with one piece of `vertex_count` vertices drawn as one triangle, and its bounding sphere.
synthetic_rom::terrain::ChunkLayout small_chunk(float radius = 10.0f);

} // namespace engine_test
