// Loading a texture sequence file: each 'COMM' chunk checked against its own size,
// then read through the main segment's cursor into a frame array and a QzTexSeq
// record; a chunk that does not hold a whole sequence refuses the file and leaves the
// heap as it was. Unloading frees both blocks; the first-texture query loads the
// file, reads frame 0 and unloads it again, acquiring nothing.
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace texture_sequence_assets_loading_cpp {

using namespace game::engine::texture_sequence_assets;
namespace kit = game::kit;

namespace {

} // namespace

TRELIC_FUNC void qzTexSeqAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    // The last 'COMM' chunk's record is the asset: an earlier one goes back to the heap, and
    // a chunk that is not a whole sequence refuses the file.
    const uint32_t record = kit::load_chunk_file(
        rdram, ctx, location, {comm_tag, {.kept = kit::KeptRecord::last, .refusal_ends_file = true}},
        [&](uint32_t data, uint32_t size) {
            return module.call(rdram, ctx, qzTexSeqAssetParse_offset, {data, size}).v0;
        },
        [&](uint32_t earlier) { module.call(rdram, ctx, qzTexSeqAssetUnload_offset, {earlier}); });
    kit::return_unsigned(ctx, record);
}

TRELIC_FUNC void qzTexSeqAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t data = args.word(0);
    const uint32_t size = args.word(1);
    const auto count = sequence_chunk_frames(rdram, data, size);
    if (!count) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Both blocks before anything is read or acquired, so a full heap changes nothing.
    const uint32_t frames = kit::engine_heap_allocate(rdram, ctx, *count * frame::size);
    if (frames == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t record = kit::engine_heap_allocate(rdram, ctx, sequence::size);
    if (record == 0) {
        kit::engine_heap_free(rdram, ctx, frames);
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::engine_fill_memory(rdram, ctx, frames, 0, *count * frame::size);
    kit::engine_fill_memory(rdram, ctx, record, 0, sequence::size);

    kit::GuestStackFrame frame_area(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, frame_area, data);
    const bool acquire = cursor.u8() != 0;
    cursor.u8();
    const bool peeking = module.cells(rdram).s32(state::peeking) != 0;
    for (uint32_t k = 0; k < *count; ++k) {
        const kit::GuestRecord f(rdram, frames + k * frame::size);
        cursor.read_to(f.field_address(frame::texture), 2);
        cursor.read_to(f.field_address(frame::duration), 4);
        f.set_u8(frame::marker, frame::marker_value);
        if (acquire && !peeking) {
            kit::engine_asset_acquire(rdram, ctx, texture_type, f.u16(frame::texture));
        }
    }
    const kit::GuestRecord r(rdram, record);
    cursor.read_to(r.field_address(sequence::mode), 1);
    cursor.read_to(r.field_address(sequence::direction), 1);
    cursor.read_to(r.field_address(sequence::rate), 4);
    r.set_u32(sequence::frames, frames);
    r.set_u8(sequence::frame_count, static_cast<uint8_t>(*count));
    kit::return_unsigned(ctx, record);
}

TRELIC_FUNC void qzTexSeqAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = kit::Arguments(rdram, ctx).word(0);
    if (record == 0) {
        return;
    }
    kit::engine_heap_free(rdram, ctx, kit::GuestRecord(rdram, record).u32(sequence::frames));
    kit::engine_heap_free(rdram, ctx, record);
}

TRELIC_FUNC void qzTexSeqAssetFirstTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto id = static_cast<uint16_t>(kit::Arguments(rdram, ctx).word(0));
    const uint32_t location = kit::engine_asset_location(rdram, ctx, sequence_type, id);
    if (location == 0) {
        kit::return_unsigned(ctx, no_texture);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::peeking, 1);
    const uint32_t record = module.call(rdram, ctx, qzTexSeqAssetLoad_offset, {location}).v0;
    s.set_s32(state::peeking, 0);
    if (record == 0) {
        kit::return_unsigned(ctx, no_texture);
        return;
    }
    const uint16_t texture =
        kit::guest_u16(rdram, kit::GuestRecord(rdram, record).u32(sequence::frames) + frame::texture);
    module.call(rdram, ctx, qzTexSeqAssetUnload_offset, {record});
    kit::return_unsigned(ctx, texture);
}

} // namespace texture_sequence_assets_loading_cpp
