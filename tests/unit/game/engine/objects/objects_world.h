#pragma once
// A world for the model and animation modules: the engine world with spies standing in
// for the light module (LGHT), the render-state module (STAT), FMTX (copy and multiply
// doing the work) and the asset-type modules of textures and effects ('QZTX', 'QZPX',
// whose loads hand back a recognisable data word), and an asset directory with model,
// animation, texture and effect ids whose files a test gives.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "engine_world.h"
#include "game/engine/objects/lights.h"
#include "game/kit/guest_record.h"

namespace objects_test {

using engine_test::bits;
using test::spies::calls_to;
using game::kit::four_cc;

constexpr uint32_t model_type = four_cc("QZMD");
constexpr uint32_t animation_type = four_cc("QZAN");
constexpr uint32_t texture_type = four_cc("QZTX");
constexpr uint32_t effect_type = four_cc("QZPX");
constexpr uint32_t light_tag = four_cc("LGHT");
constexpr uint32_t render_state_tag = four_cc("STAT");

/// Ids the directory holds of the types whose files the spies stand for.
constexpr uint32_t texture_ids = 64;
constexpr uint32_t effect_ids = 4;

/// LGHT's slots as the light module numbers them.
namespace light_slot = game::engine::lights::slot;

/// What the spy of LGHT's qzLightAcquireResponse saw: the colour description's three words.
struct ResponseRequest {
    uint32_t ambient_base; // +36
    uint32_t directional;  // +40
    uint32_t ambient;      // +44
    bool operator==(const ResponseRequest&) const = default;
};

/// The light-response index the LGHT spy hands out first (then one more each call).
constexpr int32_t first_response = 7;

class ObjectsWorld : public engine_test::EngineWorld {
protected:
    ObjectsWorld() : ObjectsWorld(std::set<uint32_t>{}) {}
    /// With further neighbours standing in as spies.
    explicit ObjectsWorld(std::set<uint32_t> more_spied) : EngineWorld(with_own_spies(std::move(more_spied))) {}

    void SetUp() override;

    /// Rebuilds the directory with these model and animation files (ids from 0).
    void install(const std::vector<std::vector<uint8_t>>& models,
                 const std::vector<std::vector<uint8_t>>& animations = {});

    uint32_t acquire_asset(uint32_t type, uint32_t id) { return call(qzAssetAcquire, {type, id}); }
    void release_asset(uint32_t type, uint32_t id) { call(qzAssetRelease, {type, id}); }
    uint32_t references(uint32_t type, uint32_t id) { return call(qzAssetGetRefCount, {type, id}); }

    /// The data word the 'QZTX' or 'QZPX' spy's load hands back.
    static uint32_t stand_in_data(uint32_t type) { return type == texture_type ? 0x80710000u : 0x80720000u; }

    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }

    /// Takes all of the heap's free room but one block of `spare` bytes; the blocks to
    /// give back afterwards.
    std::vector<uint32_t> fill_heap_leaving(uint32_t spare);
    /// The largest block the heap can give now.
    uint32_t largest_heap_block();
    void give_back(const std::vector<uint32_t>& blocks);

    std::vector<ResponseRequest> response_requests_;

private:
    static std::set<uint32_t> with_own_spies(std::set<uint32_t> spied) {
        spied.insert({light_tag, render_state_tag, texture_type, effect_type});
        return spied;
    }
};

} // namespace objects_test
