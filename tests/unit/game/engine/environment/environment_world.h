#pragma once
// A world for the environment module UENV and its asset type QZEN: both from the
// synthetic image, their neighbours (GMGR, STAT, CHAN, FMTX, MODL and, unless a test
// wants the real one, CBCK) standing in as spies that behave as far as UENV needs:
// GMGR hands out a display list and the frame's size, CHAN answers its keyed getter
// from the world's channels, FMTX's identity, camera-relative copy and frustum keep
// what they were given, STAT keeps the surface words it sees, MODL answers the level
// choice. Models (QZMD) are a spied asset type whose load hands out records the test
// builds. The directory holds a few environment files from the typed builder.
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine_world.h"
#include "game/engine/environment/environment.h"
#include "game/engine/environment/environment_asset.h"
#include "synthetic_rom/environment_asset_builder.h"

namespace engine_test {

namespace env = game::engine::environment;
namespace env_asset = game::engine::environment_asset;
namespace env_record = game::engine::environment_record;

/// The environment files of the world's directory, by id.
namespace environment_id {
constexpr uint32_t plain = 0;     // clear and render-state fog, no models
constexpr uint32_t backdrop = 1;  // table fog, a sky model and scenery
constexpr uint32_t absent = 2;    // no file
constexpr uint32_t no_record = 3; // a file without a 'COMM' chunk
constexpr uint32_t count = 4;
} // namespace environment_id

/// The models the backdrop environment names, and one no environment names.
namespace model_id {
constexpr uint16_t sky = 5;
constexpr uint16_t scenery = 6;
constexpr uint16_t spare = 7;
constexpr uint32_t count = 8;
} // namespace model_id

synthetic_rom::Environment plain_environment();
synthetic_rom::Environment backdrop_environment();

/// A level of a test model: its first part's box and the state words of its surfaces.
struct TestLevel {
    std::array<float, 6> box;
    std::vector<uint32_t> surface_words;
    float limit = 0.0f;
};

class EnvironmentWorld : public EngineWorld {
protected:
    explicit EnvironmentWorld(bool real_callback_lists = false);

    void SetUp() override;
    std::vector<module_test::AssetFiles> asset_types() const override;

    /// Builds a model record for `id` that the spied QZMD load hands out.
    uint32_t make_model(uint16_t id, const std::vector<TestLevel>& levels, float scale = 1.0f);

    uint32_t acquire_environment(uint32_t id) { return call(qzAssetAcquire, {env_asset::asset_type, id}); }
    void release_environment(uint32_t id) { call(qzAssetRelease, {env_asset::asset_type, id}); }
    uint32_t environment_refs(uint32_t id) { return call(qzAssetGetRefCount, {env_asset::asset_type, id}); }
    uint32_t model_refs(uint32_t id) { return call(qzAssetGetRefCount, {env_asset::model_asset_type, id}); }

    /// The display-list commands appended since the last clear, as (w0, w1) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> commands();
    void clear_commands();

    // What the spies answer.
    int32_t channel_count = 3;
    uint32_t callback_list = 0; // CHAN key 6
    std::array<float, 3> eye = {0.0f, 0.0f, 0.0f};
    std::array<float, 6> frustum = {-1.0f, 1.0f, -0.75f, 0.75f, 2.0f, 500.0f};
    uint32_t screen_height = 240;
    uint32_t screen_width = 320;
    uint32_t depth_buffer = 0;
    uint32_t level_choice = 0; // MODL's level choice
    uint32_t list_cursor = 0;  // the cell GMGR hands out
    uint32_t list_start = 0;

    // What the spies saw.
    std::vector<uint32_t> surface_words_drawn;     // STAT's surface draw
    std::vector<std::array<uint32_t, 7>> frustums; // FMTX frustum: matrix, then the six planes
    std::vector<std::array<float, 16>> placements; // FMTX camera-relative copy: its source

private:
    bool real_callback_lists_;
    std::map<uint32_t, uint32_t> models_by_location_;
};

} // namespace engine_test
