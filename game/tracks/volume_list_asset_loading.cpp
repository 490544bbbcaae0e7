// Loading a volume file: the root list first, then every chunk in file order (packed
// ones come unpacked); a 'VOBJ' chunk gives the list its volumes, each with its plane
// array and bounding sphere, every count checked against what the chunk still holds.
// A later 'VOBJ' chunk's volumes take the place of an earlier one's. A chunk that
// fails a check gives no list and leaves the heap as it was.
#include <cstdint>

#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/volume_list_asset.h"
#include "qev/translated_function.h"

namespace volume_list_asset_loading_cpp {

using namespace game::tracks::volume_list_asset;
namespace kit = game::kit;

namespace {

/// Frees each volume's planes and the volume array.
void free_volumes(uint8_t* rdram, trelic_context* ctx, uint32_t volumes, uint32_t count) {
    if (volumes == 0) {
        return;
    }
    for (uint32_t k = 0; k < count; ++k) {
        kit::engine_heap_free(rdram, ctx, kit::guest_word(rdram, volumes + k * volume::size + volume::planes));
    }
    kit::engine_heap_free(rdram, ctx, volumes);
}

/// Reads one volume into `v`; false when the chunk does not hold it or the heap cannot.
bool read_volume(uint8_t* rdram, trelic_context* ctx, kit::ChunkCursor& cursor, const kit::GuestRecord& v) {
    const uint32_t planes = cursor.u32();
    // MENDED: the plane count was taken as it stood, and the planes read past the chunk.
    if (cursor.overrun() || planes > cursor.remaining() / plane::size) {
        return false;
    }
    const uint32_t bytes = planes * plane::size;
    const uint32_t array = planes != 0 ? kit::engine_heap_allocate(rdram, ctx, bytes) : 0;
    if (planes != 0 && array == 0) {
        return false;
    }
    v.set_u32(volume::planes, array);
    v.set_s32(volume::plane_count, static_cast<int32_t>(planes));
    if (planes != 0) {
        cursor.copy_to(array, bytes);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        cursor.read_to(v.field_address(volume::centre + 4 * k), 4);
    }
    cursor.read_to(v.field_address(volume::radius), 4);
    return !cursor.overrun();
}

/// Gives the list the volumes of one 'VOBJ' chunk; false for a chunk that does not hold
/// them, with nothing of it left allocated.
bool take_volumes(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& list, uint32_t data, uint32_t size) {
    kit::GuestStackFrame frame(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, frame, data, size);
    const uint32_t count = cursor.u32();
    // MENDED: the volume count was taken as it stood. Each volume takes at least its
    // plane count and sphere, so a count past that is refused before anything is allocated.
    if (cursor.overrun() || count > cursor.remaining() / (chunk::count_bytes + chunk::sphere_bytes)) {
        return false;
    }
    const uint32_t volumes = count != 0 ? kit::engine_heap_allocate(rdram, ctx, count * volume::size) : 0;
    if (count != 0 && volumes == 0) {
        return false;
    }
    if (count != 0) {
        kit::engine_fill_memory(rdram, ctx, volumes, 0, count * volume::size);
    }
    for (uint32_t k = 0; k < count; ++k) {
        if (!read_volume(rdram, ctx, cursor, kit::GuestRecord(rdram, volumes + k * volume::size))) {
            free_volumes(rdram, ctx, volumes, count);
            return false;
        }
    }
    // MENDED: a second 'VOBJ' chunk left the first one's volumes allocated and unreachable.
    free_volumes(rdram, ctx, list.u32(volume_list::volumes), list.u32(volume_list::volume_count));
    list.set_s32(volume_list::volume_count, static_cast<int32_t>(count));
    list.set_u32(volume_list::volumes, volumes);
    return true;
}

} // namespace

TRELIC_FUNC void qzvl_load(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, volume_list::size);
    // MENDED: a full heap's 0 was written through.
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord list(rdram, address);
    list.set_s32(volume_list::volume_count, 0);
    list.set_u32(volume_list::volumes, 0);
    // MENDED: a failed open's -1 was read from as a file slot.
    const bool sound = kit::read_every_chunk(rdram, ctx, location, [&](uint32_t tag, uint32_t data, uint32_t size) {
        return tag != volumes_tag || take_volumes(rdram, ctx, list, data, size);
    });
    if (!sound) {
        module.call(rdram, ctx, qzvl_unload_offset, {address});
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void qzvl_unload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord list(rdram, address);
    free_volumes(rdram, ctx, list.u32(volume_list::volumes), list.u32(volume_list::volume_count));
    kit::engine_heap_free(rdram, ctx, address);
}

} // namespace volume_list_asset_loading_cpp
