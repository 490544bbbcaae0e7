// A group file walked whole: each 'COMM' chunk's list handed to the list walk with the
// action, each chunk's buffer given back once it is handled. Loading walks the file
// with qzAssetAcquire once every list has been found whole; freeing walks it again
// with qzAssetRelease.
#include "game/engine/ui/asset_groups.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/asset_directory.h"
#include "qev/translated_function.h"

namespace asset_groups_file_cpp {

using namespace game::engine::asset_groups;
namespace kit = game::kit;
namespace ms = game::main_segment;

namespace {

/// qzFileReadChunk's flags: a packed chunk comes back unpacked.
constexpr uint32_t read_unpacked = 1;

/// Reads the chunks of the open `file` one after another and hands each 'COMM' chunk's
/// (data, size) to `visit`, which answers whether to read on; every chunk's buffer
/// goes back to the heap once it is handled.
template <typename Visit>
void visit_lists(uint8_t* rdram, trelic_context* ctx, int32_t file, Visit&& visit) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    for (bool reading = true; reading;) {
        kit::guest_word(rdram, data_word) = 0;
        const uint32_t tag = kit::engine_file_read_chunk(rdram, ctx, file, size_word, data_word, read_unpacked);
        if (tag == 0) {
            break;
        }
        const uint32_t data = kit::guest_word(rdram, data_word);
        if (tag == comm_tag) {
            reading = visit(data, kit::guest_word(rdram, size_word));
        }
        kit::engine_heap_free(rdram, ctx, data);
    }
}

/// Whether the file at `location` opens and each of its lists ends inside its chunk.
bool every_list_fits(uint8_t* rdram, trelic_context* ctx, uint32_t location) {
    const int32_t file = kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        return false;
    }
    bool fits = true;
    visit_lists(rdram, ctx, file, [&](uint32_t data, uint32_t size) {
        fits = group_list_bytes(rdram, data, size).has_value();
        return fits;
    });
    kit::engine_file_close(rdram, ctx, file);
    return fits;
}

} // namespace

TRELIC_FUNC void qzAssetSetWalk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t location = args.word(0);
    const uint32_t action = args.word(1);
    const int32_t file = kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        return;
    }
    visit_lists(rdram, ctx, file, [&](uint32_t data, uint32_t size) {
        // MENDED: a list running past its chunk was read beyond the chunk's buffer; it is passed over.
        if (group_list_bytes(rdram, data, size)) {
            module.call(rdram, ctx, qzAssetGroupWalk_offset, {data, action});
        }
        return true;
    });
    kit::engine_file_close(rdram, ctx, file);
}

TRELIC_FUNC void qzAssetSetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    // MENDED: a file with a list running past its chunk was read beyond the buffer, and a
    // file that could not be opened loaded as an empty group, whose free could then release
    // members the group never took. Both are refused before anything is acquired: 0 is the
    // directory's failed load, which it never frees, so every count and the heap stand as before.
    if (!every_list_fits(rdram, ctx, location)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    module.call(rdram, ctx, qzAssetSetWalk_offset, {location, ms::qzAssetAcquire_address});
    kit::return_unsigned(ctx, location);
}

TRELIC_FUNC void qzAssetGroupFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, qzAssetSetWalk_offset, {location, ms::qzAssetRelease_address});
}

} // namespace asset_groups_file_cpp
