// QZTP's load: each 'COMM' chunk copied from the ROM, checked against its own size and
// parsed into a link record; the last record stands. A refused chunk leaves the heap as it was.
#include <iterator>

#include "game/engine/textures/texture_file_layout.h"
#include "game/engine/textures/texture_links.h"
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
    const int32_t handle = kit::engine_file_open(rdram, ctx, location);
    if (handle < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t location_word = frame.reserve(4);
    uint32_t record = 0;
    for (;;) {
        const uint32_t tag = kit::engine_file_next_chunk(rdram, ctx, handle, size_word, location_word);
        if (tag == 0) {
            break;
        }
        if (tag != comm_tag) {
            continue;
        }
        const uint32_t size = kit::guest_word(rdram, size_word);
        const uint32_t buffer = size != 0 ? kit::engine_heap_allocate(rdram, ctx, size) : 0;
        if (buffer == 0) {
            continue;
        }
        kit::engine_copy_memory(rdram, ctx, buffer, kit::guest_word(rdram, location_word), size);
        const uint32_t parsed =
            kit::GuestCall(rdram, ctx).word(buffer).word(size).call(module.address_of(qzTexLinkAssetParse_offset)).v0;
        kit::engine_heap_free(rdram, ctx, buffer);
        // Of several 'COMM' chunks the last record stands; an earlier one goes back whole.
        if (parsed != 0) {
            if (record != 0) {
                kit::engine_heap_free(rdram, ctx, kit::GuestRecord(rdram, record).u32(links::ids));
                kit::engine_heap_free(rdram, ctx, kit::GuestRecord(rdram, record).u32(links::targets));
                kit::engine_heap_free(rdram, ctx, record);
            }
            record = parsed;
        }
    }
    kit::engine_file_close(rdram, ctx, handle);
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
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t cursor = frame.reserve(4);
    const uint32_t scratch = frame.reserve(4);
    kit::guest_word(rdram, cursor) = data;
    const auto read_u16 = [&] {
        kit::engine_cursor_read(rdram, ctx, scratch, cursor, 2);
        return kit::guest_be16(rdram, scratch);
    };
    const uint32_t count = read_u16();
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
        kit::guest_put_u16(rdram, ids + 2 * i, read_u16());
        kit::guest_put_u16(rdram, targets + 2 * i, read_u16());
    }
    const kit::GuestRecord table(rdram, record);
    table.set_u16(links::count, static_cast<uint16_t>(count));
    table.set_u32(links::ids, ids);
    table.set_u32(links::targets, targets);
    kit::return_unsigned(ctx, record);
}

} // namespace texture_links_module_cpp
