// The model asset module's start and stop, and the asset-type contract: a model file is
// loaded from its one 'COMM' chunk, and unloaded by releasing what the model holds and
// freeing its memory.
#include "game/engine/objects/model_assets.h"
#include "game/engine/objects/model_file_check.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::model_assets {

const kit::GuestModule module(kit::four_cc("QZMD"), routines(), code_bytes, exports);

namespace {
// Released in an order of their own.
constexpr uint32_t release_order[] = {kit::four_cc("FMTX"), kit::four_cc("LGHT")};
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("LGHT"), state::light_module},
    {kit::four_cc("FMTX"), state::matrix_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = release_order});

} // namespace game::engine::model_assets

namespace model_assets_module_cpp {

using namespace game::engine::model_assets;
using namespace game::engine::model_records;
using game::kit::four_cc;
using game::kit::GuestRecord;

constexpr uint32_t header_chunk = four_cc("COMM");
constexpr uint32_t texture_type = four_cc("QZTX");
// Chunks are read with their 'GZIP' wrapping undone.

TRELIC_FUNC void qzModelAssetEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzModelAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzModelAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    // A file holds one model: a later 'COMM' chunk is dropped like any other chunk. A chunk
    // that does not fit the model it describes is refused, and the model is missing.
    const uint32_t model = game::kit::load_chunk_file(
        rdram, ctx, location, {header_chunk, {game::kit::KeptRecord::first}},
        [&](uint32_t buffer, uint32_t size) {
            if (!check_model_chunk(rdram, buffer, size).fits) {
                return 0u;
            }
            return module.call(rdram, ctx, qzModelParse_offset, {buffer}).v0;
        },
        [](uint32_t) {});
    game::kit::return_unsigned(ctx, model);
}

TRELIC_FUNC void qzModelAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const GuestRecord model(rdram, address);
    for (uint32_t l = 0; l < model.u8(model::level_count); ++l) {
        const GuestRecord level(rdram, model.u32(model::levels) + level::bytes * l);
        for (uint32_t p = 0; p < level.u8(level::part_count); ++p) {
            const GuestRecord part(rdram, level.u32(level::parts) + part::bytes * p);
            for (uint32_t m = 0; m < part.u8(part::material_count); ++m) {
                const GuestRecord material(rdram, part.u32(part::materials) + material::bytes * m);
                // The texture the material names now: the model module may have changed it.
                const uint32_t texture = material.u32(material::state) & state_bits::texture_id;
                if (texture != state_bits::no_texture) {
                    game::kit::engine_asset_release(rdram, ctx, texture_type, texture);
                }
                const int16_t response = material.s16(material::light_response);
                if (response != no_light_response) {
                    neighbours.call(rdram, ctx, state::light_module, light_slot::release_response,
                                    {static_cast<uint32_t>(static_cast<int32_t>(response))});
                }
            }
        }
    }
    const uint32_t extra_address = model.u32(model::extra);
    if (extra_address != 0) {
        const GuestRecord extra_record(rdram, extra_address);
        for (const ExtraAsset& named : extra_assets) {
            if (extra_record.s32(named.field) != no_asset_id) {
                game::kit::engine_asset_release(rdram, ctx, named.type,
                                                static_cast<uint16_t>(extra_record.s32(named.field)));
            }
        }
        game::kit::engine_heap_free(rdram, ctx, extra_address);
    }
    game::kit::engine_heap_free(rdram, ctx, model.u32(model::block));
}

} // namespace model_assets_module_cpp
