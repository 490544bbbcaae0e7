// Particle-effect files of any contents through the particle-effect asset type: the input
// is 'QZPX' id 0 of the synthetic image. An effect the loader takes holds its emitters in
// consecutive table entries within the table's room, and its trail or path data within
// what it allocated; every load, taken or refused, leaves the heap and the table's count
// as they were once the asset is released. The image's textures and sequences are held
// from the start: the texture keys acquire them for good, as the game does.
#include <cstdint>

#include "game/effects/particle_effect_asset.h"
#include "game/effects/particle_effects.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "terrain_asset_stage.h"

namespace {

namespace qzpx = game::effects::particle_effect_asset;
namespace upfx = game::effects::particle_effects;

struct ParticleStage {
    fuzz::terrain::Stage stage{qzpx::asset_type};
    uint32_t particles = 0;
    ParticleStage() {
        for (const uint32_t type : {game::kit::four_cc("QZTX"), game::kit::four_cc("QZTS")}) {
            const uint32_t count = stage.call(qzAssetCount, {type});
            for (uint32_t id = 0; id < count; ++id) {
                stage.call(qzAssetAcquire, {type, id});
            }
        }
        particles = stage.call(qzModuleAcquire, {upfx::tag});
        FUZZ_CHECK(particles != 0);
    }
    uint32_t variable(uint32_t slot) {
        return game::kit::guest_word(stage.rdram(), game::kit::guest_word(stage.rdram(), particles + 4 * slot));
    }
};

ParticleStage& world() {
    static ParticleStage* const stage = new ParticleStage();
    return *stage;
}

void check_effect(uint8_t* rdram, uint32_t address) {
    const game::kit::GuestRecord effect(rdram, address);
    const int32_t emitters = effect.s16(upfx::effect::emitter_count);
    const int32_t in_use = static_cast<int32_t>(world().variable(upfx::slot::table_in_use));
    FUZZ_CHECK(emitters >= 1 && emitters <= in_use);
    FUZZ_CHECK(in_use <= static_cast<int32_t>(world().variable(upfx::slot::table_capacity)));
    const uint32_t table = world().variable(upfx::slot::table_pointer);
    for (int32_t i = in_use - emitters; i < in_use; ++i) {
        const game::kit::GuestRecord entry(rdram, table + static_cast<uint32_t>(i) * upfx::entry::size);
        FUZZ_CHECK(entry.u32(upfx::entry::effect) == address);
        FUZZ_CHECK(entry.u32(upfx::entry::emitter) != 0);
    }
    const int16_t kind = effect.s16(upfx::effect::kind);
    FUZZ_CHECK(kind == upfx::effect::trail || kind == upfx::effect::path_kind);
    if (kind == upfx::effect::trail) {
        const game::kit::GuestRecord spawn(rdram, effect.u32(upfx::effect::spawn));
        FUZZ_CHECK(spawn.address() != 0 && spawn.s16(upfx::spawn::point_count) >= 4);
    } else {
        FUZZ_CHECK(effect.u32(upfx::effect::path) != 0 && effect.u32(upfx::effect::keys) != 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParticleStage& w = world();
    const uint32_t in_use = w.variable(upfx::slot::table_in_use);
    w.stage.run({data, size}, check_effect);
    FUZZ_CHECK(w.variable(upfx::slot::table_in_use) == in_use);
    return 0;
}
