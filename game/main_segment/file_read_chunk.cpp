// Reading a whole chunk into a fresh heap buffer, unpacking 'GZIP' chunks, and the
// guest entry of the LZ decoder.
#include "game/main_segment/file_slots.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slot_walk.h"
#include "game/main_segment/gzip_chunk.h"
#include "game/main_segment/lz_decode.h"
#include "trelic/rdram.h"
#include "qev/translated_function.h"

namespace file_read_chunk_cpp {

using namespace game::main_segment;

namespace {

constexpr uint64_t ram_window_end = trelic::kseg0_base + trelic::rdram_open_size;

} // namespace

TRELIC_FUNC void qzFileReadChunk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t size_address = args.word(1);
    const uint32_t data_address = args.word(2);
    const uint32_t flags = args.word(3);
    const auto slot = file_slot_record(rdram, args.signed_word(0));
    const Chunk chunk = slot ? next_chunk_in_slot(rdram, ctx, *slot) : Chunk{0, 0, 0};
    if (chunk.tag == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    store_word(rdram, size_address, chunk.size);

    // A chunk that cannot be read or unpacked leaves nothing behind and reads as the
    // end of the file, so callers never see a half-filled buffer.
    auto fail = [&](uint32_t buffer, uint32_t unpacked) {
        free_to_heap(rdram, ctx, unpacked);
        free_to_heap(rdram, ctx, buffer);
        store_word(rdram, size_address, 0);
        store_word(rdram, data_address, 0);
        game::kit::return_unsigned(ctx, 0);
    };

    const uint32_t buffer = allocate_from_heap(rdram, ctx, chunk.size);
    if (buffer == 0 && chunk.size != 0) {
        fail(0, 0);
        return;
    }
    copy_to_ram(rdram, ctx, buffer, chunk.data, chunk.size);
    store_word(rdram, data_address, buffer);
    if (chunk.tag != gzip_chunk_tag) {
        game::kit::return_unsigned(ctx, chunk.tag);
        return;
    }

    const GzipChunkHeader header = read_gzip_chunk_header(rdram, buffer, chunk.size);
    if (!header.complete) {
        fail(buffer, 0);
        return;
    }
    if ((flags & read_chunk_keep_packed) == 0) {
        const uint32_t unpacked = allocate_from_heap(rdram, ctx, header.unpacked_size);
        if (unpacked == 0 && header.unpacked_size != 0) {
            fail(buffer, 0);
            return;
        }
        if (decode_gzip_chunk(rdram, buffer, chunk.size, unpacked, header.unpacked_size).status != LzStatus::ok) {
            fail(buffer, unpacked);
            return;
        }
        free_to_heap(rdram, ctx, buffer);
        store_word(rdram, data_address, unpacked);
    }
    // With the packed data kept, the size is still the unpacked one.
    store_word(rdram, size_address, header.unpacked_size);
    game::kit::return_unsigned(ctx, header.real_tag);
}

TRELIC_FUNC void qzLzDecode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t source = args.word(0);
    const uint32_t destination = args.word(1);
    // The stream carries no packed length: reads and writes are bounded by the RAM window.
    if (!is_ram_address(source) || !is_ram_address(destination) || source >= ram_window_end ||
        destination >= ram_window_end) {
        return;
    }
    lz_decode(rdram, source, static_cast<uint32_t>(ram_window_end - source), destination,
              static_cast<uint32_t>(ram_window_end - destination));
}

} // namespace file_read_chunk_cpp

