// The terrain chunk asset's loader and unload: every 'COMM' chunk of the file is parsed
// (the last one's chunk is the result) and every chunk's bytes freed; the unload gives
// back the textures, models and lights the chunk holds and every block it allocated.
#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/chunk_asset_release.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/file_slots.h"
#include "qev/translated_function.h"

namespace game::engine::chunk_asset {

const kit::GuestModule module(kit::four_cc("QZCT"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("LGHT"), state::lght_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::chunk_asset

namespace chunk_asset_module_cpp {

using namespace game::engine::chunk_asset;
using game::kit::four_cc;
using game::kit::GuestRecord;
namespace records = game::engine::terrain;

TRELIC_FUNC void qzChunkAssetModuleInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzChunkAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzChunkAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    // Only the last chunk is kept: an earlier one is given back rather than lost.
    const uint32_t chunk = game::kit::load_chunk_file(
        rdram, ctx, location, {four_cc("COMM"), {.kept = game::kit::KeptRecord::last, .replaced_before_parse = true}},
        [&](uint32_t data, uint32_t size) {
            return module.call(rdram, ctx, qzChunkAssetParse_offset, {data, size}).v0;
        },
        [&](uint32_t earlier) { module.call(rdram, ctx, qzChunkAssetUnload_offset, {earlier}); });
    game::kit::return_unsigned(ctx, chunk);
}

TRELIC_FUNC void qzChunkAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord chunk(rdram, game::kit::Arguments(rdram, ctx).word(0));
    // The triangle array is freed through the first piece, which starts it.
    const uint32_t triangles =
        chunk.u16(records::terrain_chunk::piece_count) == 0
            ? 0
            : GuestRecord(rdram, chunk.u32(records::terrain_chunk::pieces)).u32(records::terrain_piece::triangles);
    release_chunk(rdram, ctx, chunk.address(), triangles);
}

} // namespace chunk_asset_module_cpp
