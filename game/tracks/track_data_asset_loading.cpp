// Loading a track file: the root record first, then every chunk in file order (packed
// ones come unpacked); a 'PNTS' or 'LNKS' chunk gives the record its segment or section
// array, checked against the chunk's size, and every chunk buffer goes back. Once the
// file is read, each section must lie inside the segment array. A file that fails a
// check gives no record and leaves the heap as it was.
#include <cstdint>

#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data_asset.h"
#include "qev/translated_function.h"

namespace track_data_asset_loading_cpp {

using namespace game::tracks::track_data_asset;
namespace kit = game::kit;

namespace {

struct ArrayFields {
    uint32_t count;
    uint32_t array;
    uint32_t record_bytes;
};

ArrayFields fields_of(uint32_t tag) {
    if (tag == segments_tag) {
        return {track_data::segment_count, track_data::segments, segment_bytes};
    }
    return {track_data::section_count, track_data::sections, section_bytes};
}

/// Gives the record the array of one chunk; false for a chunk that does not hold the
/// records its count says, or whose array the heap cannot hold.
bool take_chunk(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& record, uint32_t tag, uint32_t data,
                uint32_t size) {
    const ArrayFields fields = fields_of(tag);
    kit::GuestStackFrame frame(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, frame, data, size);
    const uint32_t count = cursor.u32();
    // MENDED: the count was taken as it stood, and the copy read past the chunk's buffer.
    if (cursor.overrun() || count > cursor.remaining() / fields.record_bytes) {
        return false;
    }
    const uint32_t bytes = count * fields.record_bytes;
    const uint32_t array = count != 0 ? kit::engine_heap_allocate(rdram, ctx, bytes) : 0;
    if (count != 0 && array == 0) {
        return false;
    }
    if (count != 0) {
        cursor.copy_to(array, bytes);
    }
    // MENDED: a second chunk of the tag left the first one's array allocated and unreachable.
    kit::engine_heap_free(rdram, ctx, record.u32(fields.array));
    record.set_u32(fields.count, count);
    record.set_u32(fields.array, array);
    return true;
}

/// Whether every section's segments lie inside the segment array.
bool sections_inside(uint8_t* rdram, const kit::GuestRecord& record) {
    const uint64_t segments = record.u32(track_data::segment_count);
    const uint32_t sections = record.u32(track_data::sections);
    for (uint32_t s = 0; s < record.u32(track_data::section_count); ++s) {
        const kit::GuestRecord section(rdram, sections + s * section_bytes);
        if (uint64_t{section.u32(0)} + section.u32(4) > segments) {
            return false;
        }
    }
    return true;
}

} // namespace

TRELIC_FUNC void qzTrackDataLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, track_data::size);
    // MENDED: a full heap's 0 was written through.
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord record(rdram, address);
    kit::engine_fill_memory(rdram, ctx, address, 0, track_data::size);
    // MENDED: a failed open's -1 was read from as a file slot.
    const bool sound = kit::read_every_chunk(rdram, ctx, location, [&](uint32_t tag, uint32_t data, uint32_t size) {
        return (tag != segments_tag && tag != sections_tag) || take_chunk(rdram, ctx, record, tag, data, size);
    });
    // MENDED: sections past the segment array were kept, and every lookup read past it.
    if (!sound || !sections_inside(rdram, record)) {
        module.call(rdram, ctx, qzTrackDataUnload_offset, {address});
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void qzTrackDataUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord record(rdram, address);
    kit::engine_heap_free(rdram, ctx, record.u32(track_data::sections));
    kit::engine_heap_free(rdram, ctx, record.u32(track_data::segments));
    kit::engine_heap_free(rdram, ctx, address);
}

} // namespace track_data_asset_loading_cpp
