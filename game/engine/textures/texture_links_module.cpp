// QZTP's load: each 'COMM' chunk copied from the ROM, checked against its own size and
// parsed into a link record; the last record stands. A refused chunk leaves the heap as it was.
#include <iterator>

#include "game/engine/textures/texture_file_layout.h"
#include "game/engine/textures/texture_links.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::texture_links {

namespace {

static_assert(std::size(exports) == slot::count);

} // namespace

const kit::GuestModule module(kit::four_cc("QZTP"), routines(), code_bytes, exports);

} // namespace game::engine::texture_links

namespace texture_links_module_cpp {

using namespace game::engine::texture_links;
namespace kit = game::kit;

namespace {

constexpr uint32_t comm_tag = kit::four_cc("COMM");

} // namespace

TRELIC_FUNC void qzTexLinkAssetInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzTexLinkAssetShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzTexLinkAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    // Of several 'COMM' chunks the last record stands; an earlier one goes back whole.
    const uint32_t record = kit::load_chunk_file(
        rdram, ctx, location, {comm_tag, {kit::KeptRecord::last_built}, kit::ChunkReading::copy_tagged_chunks},
        [&](uint32_t buffer, uint32_t size) {
            return module.call(rdram, ctx, qzTexLinkAssetParse_offset, {buffer, size}).v0;
        },
        [&](uint32_t earlier) {
            kit::engine_heap_free(rdram, ctx, kit::GuestRecord(rdram, earlier).u32(links::ids));
            kit::engine_heap_free(rdram, ctx, kit::GuestRecord(rdram, earlier).u32(links::targets));
            kit::engine_heap_free(rdram, ctx, earlier);
        });
    kit::return_unsigned(ctx, record);
}

/// (chunk data, chunk size) -> a new QzTexLinks, or 0 with the heap as it was when the
/// pairs the count declares reach past the chunk.
TRELIC_FUNC void qzTexLinkAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t data = args.word(0);
    const std::optional<uint32_t> pairs = game::engine::textures::link_chunk_pairs(rdram, data, args.word(1));
    if (!pairs) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame frame(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, frame, data);
    const uint32_t count = cursor.u16();
    const uint32_t record = kit::engine_heap_allocate(rdram, ctx, links::record_size);
    // A table of no pairs links nothing and has no arrays.
    const uint32_t ids = count != 0 ? kit::engine_heap_allocate(rdram, ctx, 2 * count) : 0;
    const uint32_t targets = count != 0 ? kit::engine_heap_allocate(rdram, ctx, 2 * count) : 0;
    if (record == 0 || (count != 0 && (ids == 0 || targets == 0))) {
        for (const uint32_t block : {record, ids, targets}) {
            kit::engine_heap_free(rdram, ctx, block);
        }
        kit::return_unsigned(ctx, 0);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        kit::guest_put_u16(rdram, ids + 2 * i, cursor.u16());
        kit::guest_put_u16(rdram, targets + 2 * i, cursor.u16());
    }
    const kit::GuestRecord table(rdram, record);
    table.set_u16(links::count, static_cast<uint16_t>(count));
    table.set_u32(links::ids, ids);
    table.set_u32(links::targets, targets);
    kit::return_unsigned(ctx, record);
}

} // namespace texture_links_module_cpp
