// QZTX's lifecycle, and the load and unload the asset directory calls: a texture file's
// 'COMM' chunks each parsed into a record, and a record given back whole with the
// references it took.
#include <iterator>

#include "game/engine/textures/texture_asset_calls.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_neighbour_slots.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::engine::texture_asset {

namespace {

// Callers reach these routines by slot number, so the export table and the slot list must stay the
// same length.
static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(kit::four_cc("QZTX"), routines(), code_bytes, exports);

namespace {
// Each entry pairs a module's tag with the cell that keeps its handle; later calls name the
// neighbour by that cell.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("TEXT"), state::binding_module},
    {kit::four_cc("TSEQ"), state::sequence_module},
    {kit::four_cc("QZTS"), state::sequence_asset_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::texture_asset

namespace texture_asset_module_cpp {

using namespace game::engine::texture_asset;
namespace kit = game::kit;
namespace tx = game::engine::textures;

namespace {

constexpr uint32_t comm_tag = kit::four_cc("COMM");

} // namespace

TRELIC_FUNC void qzTexAssetInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, texel_limit_parameter);
    // A block address of 0 means the parameter is absent, so 10000 applies. A limit of 0 would
    // send every texture to the shared buffer, since the loader tests count < limit.
    s.set_u16(state::texel_limit, block != 0 ? kit::guest_u16(rdram, block) : default_texel_limit);
    neighbours.acquire_all(rdram, ctx);
    s.set_u16(state::texel_blocks, 0);
}

TRELIC_FUNC void qzTexAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzTexAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    // Of several 'COMM' chunks the last record stands; the earlier ones go back whole.
    const uint32_t record = kit::load_chunk_file(
        rdram, ctx, location, {comm_tag, {kit::KeptRecord::last_built}},
        [&](uint32_t data, uint32_t size) {
            // The parser answers 0 for a chunk it refuses or when the heap runs out, having given
            // back what it took.
            return module.call(rdram, ctx, qzTexAssetParse_offset, {data, size}).v0;
        },
        [&](uint32_t earlier) { module.call(rdram, ctx, qzTexAssetUnload_offset, {earlier}); });
    kit::return_unsigned(ctx, record);
}

// The parser also calls this to undo a half-built record, so each pointer field must hold a block
// or 0 by then. It first sets the second texture's id to none, because no reference has been taken
// yet.
TRELIC_FUNC void qzTexAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord texture(rdram, address);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t own_id = texture.u32(tx::texture::flags) & tx::texture_flags::own_id;
    const uint32_t other_id = texture.u16(tx::texture::other_id);
    // A texture that names itself as its second uses its own texels and acquires nothing, so there
    // is no reference to release.
    if (other_id != tx::no_texture && other_id != own_id) {
        kit::engine_asset_release(rdram, ctx, kit::four_cc("QZTX"), other_id);
    }
    const uint32_t sequence_slot = texture.u8(tx::texture::seq_slot);
    if (sequence_slot != tx::no_sequence_slot) {
        neighbours.call(rdram, ctx, state::sequence_module, tx::sequence_slot::free, {sequence_slot});
    }
    // Zero marks a part the texture never had, such as scroll records when the file's speeds and
    // offsets are all zero.
    for (const uint32_t field : {tx::texture::scroll_a, tx::texture::scroll_b, tx::texture::palettes}) {
        if (texture.u32(field) != 0) {
            kit::engine_heap_free(rdram, ctx, texture.u32(field));
        }
    }
    kit::engine_heap_free(rdram, ctx, texture.u32(tx::texture::display_list));
    const uint32_t texels = texture.u32(tx::texture::texels);
    const uint32_t shared =
        neighbours.call(rdram, ctx, state::binding_module, game::engine::texture_binding::slot::peek_shared_buffer).v0;
    // The shared buffer belongs to TEXT and was never counted. With a limit of 2, a third texture
    // borrows it and the count stays 2; unloading that one changes nothing, while unloading either
    // of the others frees its block and drops the count to 1, so the next load gets its own copy.
    if (texels != 0 && texels != shared) {
        kit::engine_heap_free(rdram, ctx, texels);
        s.set_u16(state::texel_blocks, static_cast<uint16_t>(s.u16(state::texel_blocks) - 1));
    }
    // The record goes last because every step above reads its fields.
    kit::engine_heap_free(rdram, ctx, address);
}

} // namespace texture_asset_module_cpp
