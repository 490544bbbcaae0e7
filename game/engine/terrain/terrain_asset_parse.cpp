// Parsing a terrain file's 'COMM' bytes into the terrain record: the header, one record
// per cell (a presence byte, then the cell's matrix and chunk id), then the companion
// switch and id.
// MENDED: every read is held to the chunk's size; a cell record or trailer the bytes do not hold refuses the file.
#include "game/engine/math/float_matrices.h"
#include "game/kit/chunk_cursor.h"
#include "game/engine/terrain/terrain_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/engine_heap_layout.h"
#include "game/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace terrain_asset_parse_cpp {

using namespace game::engine::terrain_asset;
using game::kit::ChunkCursor;
using game::kit::four_cc;
using game::kit::GuestRecord;
namespace records = game::engine::terrain;
namespace terrain_record = records::terrain_record;
namespace terrain_cell = records::terrain_cell;
namespace terrain_chunk = records::terrain_chunk;
namespace terrain_piece = records::terrain_piece;
namespace terrain_placement = records::terrain_placement;
namespace fmtx_slot = game::engine::float_matrices::slot;

// Row 3 starts after three rows of four 4-byte floats, 3 * 16 = 48 bytes into the matrix.
constexpr uint32_t matrix_translation = 0x30; // row 3 of a 4x4 f32 matrix

// Goes through the handle kept in the fmtx_module cell, which module init fills by acquire_all, so
// it works only after init and before shutdown releases the handles.
void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    neighbours.call(rdram, ctx, state::fmtx_module, slot, words);
}

/// Gives the cell its chunk and the chunk's top: the module's constant for a chunk with
/// placements (whose placements learn their cell), else the highest of its pieces.
void link_chunk(uint8_t* rdram, const GuestRecord& cell, uint32_t chunk_address) {
    const GuestRecord s = module.cells(rdram);
    // Stored even when it is 0: unload releases a cell's chunk id only where this word is nonzero,
    // so a failed acquire is never paired with a release.
    cell.set_u32(terrain_cell::chunk, chunk_address);
    if (chunk_address == 0) {
        // A chunk that cannot be acquired does not refuse the terrain; the cell stays in the grid
        // without one.
        cell.set_f32(terrain_cell::top_z, s.f32(state::missing_cell_top_z));
        return;
    }
    const GuestRecord chunk(rdram, chunk_address);
    const uint32_t placements = chunk.u16(terrain_chunk::placement_count);
    if (placements != 0) {
        cell.set_f32(terrain_cell::top_z, s.f32(state::placed_cell_top_z));
        // Each placement keeps the address of the cell record itself, so the cell array must stay
        // where it is for as long as the placements are in use.
        for (uint32_t k = 0; k < placements; ++k) {
            GuestRecord(rdram, chunk.u32(terrain_chunk::placements) + k * terrain_placement::bytes)
                .set_u32(terrain_placement::cell, cell.address());
        }
        return;
    }
    // The search starts at 0, so the result is never negative: piece tops of 3.5, -2 and 7.25 give
    // 7.25, while -4 and -1 give 0, as does a chunk without pieces.
    float top = 0.0f;
    const uint32_t pieces = chunk.u16(terrain_chunk::piece_count);
    for (uint32_t k = 0; k < pieces; ++k) {
        const float piece_top =
            GuestRecord(rdram, chunk.u32(terrain_chunk::pieces) + k * terrain_piece::bytes).f32(terrain_piece::top_z);
        if (piece_top > top) {
            top = piece_top;
        }
    }
    cell.set_f32(terrain_cell::top_z, top);
}

/// Reads one present cell after its presence byte; false when the bytes end first.
bool read_present_cell(uint8_t* rdram, trelic_context* ctx, ChunkCursor& cursor, const GuestRecord& cell) {
    // One test covers the whole record, 64 + 1 + 2 = 67 bytes, so the reads below need no checks
    // of their own and a short record leaves the cell untouched.
    if (cursor.remaining() < present_cell_bytes) {
        return false;
    }
    // The sixteen matrix elements are moved as raw 32-bit words, so their float bits arrive
    // unchanged.
    for (uint32_t k = 0; k < cell_matrix_bytes / 4; ++k) {
        cell.set_u32(terrain_cell::cell_to_world + 4 * k, cursor.u32());
    }
    cursor.u8();
    // The inverse of the translation by the centre: world to cell-local.
    const uint32_t world_to_cell = cell.field_address(terrain_cell::world_to_cell);
    // The identity has to come first, since only the three translation words are written after it;
    // the inversion then works in place, with the same address as source and destination.
    fmtx(rdram, ctx, fmtx_slot::identity, {world_to_cell});
    for (uint32_t axis = 0; axis < 3; ++axis) {
        cell.set_u32(terrain_cell::world_to_cell + matrix_translation + 4 * axis,
                     cell.u32(terrain_cell::centre_x + 4 * axis));
    }
    fmtx(rdram, ctx, fmtx_slot::invert_rigid, {world_to_cell, world_to_cell});
    const uint16_t chunk_id = cursor.u16();
    // The id is kept beside the chunk pointer because unload releases the asset by id, not by
    // address.
    cell.set_u16(terrain_cell::chunk_id, chunk_id);
    link_chunk(rdram, cell, game::kit::engine_asset_acquire(rdram, ctx, four_cc("QZCT"), chunk_id));
    return true;
}

// Gives back a partly built terrain through the ordinary unload, which relies on the record and
// the cell array having been zero-filled: a null cell array ends its loop at once, and cells not
// yet read have no chunk to release. The result is 0, so callers can return it directly.
uint32_t refuse(uint8_t* rdram, trelic_context* ctx, uint32_t terrain) {
    module.call(rdram, ctx, qzTerrAssetUnload_offset, {terrain});
    return 0;
}

// Builds the terrain from the copied chunk bytes and returns its address, or 0 on failure.
// Everything kept is copied out by value, which is what lets the loader free those bytes as soon
// as this returns. Once the record has been zero-filled, every failure goes through refuse; before
// that there is nothing to give back.
uint32_t parse(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t size) {
    game::kit::GuestStackFrame frame(ctx, game::kit::chunk_cursor_frame_bytes);
    ChunkCursor cursor(rdram, ctx, frame, bytes, size);
    const uint32_t terrain_address = game::kit::engine_heap_allocate(rdram, ctx, terrain_record::block_bytes);
    if (terrain_address == 0) {
        return 0;
    }
    // This must precede the first refuse, because unload reads raw_acquired, the cell pointer and
    // the grid size from the record.
    game::kit::engine_fill_memory(rdram, ctx, terrain_address, 0, terrain_record::block_bytes);
    const GuestRecord terrain(rdram, terrain_address);
    // The fixed part is 6 * 4 bytes of bounds, two count bytes and 3 * 4 bytes of cell sizes, 38
    // in all, so this single test covers each read up to the cell records.
    if (size < header_bytes) {
        return refuse(rdram, ctx, terrain_address);
    }
    for (uint32_t k = 0; k < 6; ++k) {
        terrain.set_u32(terrain_record::min_x + 4 * k, cursor.u32());
    }
    // The counts stay in locals until the cell array exists, so the record never describes a grid
    // that has no array behind it.
    const uint8_t cells_x = cursor.u8();
    const uint8_t cells_y = cursor.u8();
    terrain.set_u32(terrain_record::cell_size_x, cursor.u32());
    terrain.set_u32(terrain_record::cell_size_y, cursor.u32());
    terrain.set_u32(terrain_record::cell_size_z, cursor.u32());
    const uint32_t count = uint32_t{cells_x} * cells_y;
    // Every cell record takes at least its presence byte.
    if (count > cursor.remaining()) {
        return refuse(rdram, ctx, terrain_address);
    }
    // A grid with a zero side is accepted and gets no array. The count is tested along with the
    // pointer below so that this null is not mistaken for a failed allocation.
    const uint32_t cells = count == 0 ? 0 : game::kit::engine_heap_allocate(rdram, ctx, count * terrain_cell::bytes);
    if (count != 0 && cells == 0) {
        return refuse(rdram, ctx, terrain_address);
    }
    // Zeroing makes an absent cell complete as it stands, with a null chunk, and lets unload walk
    // the array after a refusal halfway through the loop.
    game::kit::engine_fill_memory(rdram, ctx, cells, 0, count * terrain_cell::bytes);
    terrain.set_u8(terrain_record::cells_x, cells_x);
    terrain.set_u8(terrain_record::cells_y, cells_y);
    // The array must be in the record before the loop starts, or a refusal there would leak it
    // together with the chunks acquired so far.
    terrain.set_u32(terrain_record::cells, cells);
    for (uint32_t index = 0; index < count; ++index) {
        const GuestRecord cell(rdram, cells + index * terrain_cell::bytes);
        const uint8_t present = cursor.u8();
        // The overrun test comes first because a presence byte read past the end says nothing
        // about the cell. An absent cell takes just that one byte.
        if (cursor.overrun() || (present != 0 && !read_present_cell(rdram, ctx, cursor, cell))) {
            return refuse(rdram, ctx, terrain_address);
        }
    }
    const uint16_t raw_enabled = cursor.u16();
    const uint16_t raw_id = cursor.u16();
    if (cursor.overrun()) {
        return refuse(rdram, ctx, terrain_address);
    }
    // The id is stored even when the companion data is off; unload uses it only if raw_acquired is
    // set.
    terrain.set_u16(terrain_record::raw_id, raw_id);
    const bool switched_on = game::kit::guest_word(rdram, game::main_segment::rawDataSwitch) != 0;
    terrain.set_u16(terrain_record::raw_enabled, switched_on ? raw_enabled : 0);
    // Attaching reports nothing back: if it fails, raw_enabled is left at 0 and the terrain is
    // still returned, without companion data.
    if (terrain.u16(terrain_record::raw_enabled) != 0) {
        module.call(rdram, ctx, qzTerrAssetAttachRawData_offset, {terrain_address});
    }
    return terrain_address;
}

// Takes the address and size of the chunk bytes and is reached through the module's routine offset
// from the load.
TRELIC_FUNC void qzTerrAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, parse(rdram, ctx, args.word(0), args.word(1)));
}

/// The raw pointers of a chunk's pieces and placements, in that order.
template <typename Visit>
void each_raw_word(uint8_t* rdram, const GuestRecord& chunk, Visit&& visit) {
    // The visitor gets the address of each raw field, not its value, so it can overwrite it. The
    // order matters, as slices are taken from the buffer one after another in the order of these
    // visits.
    const uint32_t pieces = chunk.u16(terrain_chunk::piece_count);
    for (uint32_t k = 0; k < pieces; ++k) {
        visit(chunk.u32(terrain_chunk::pieces) + k * terrain_piece::bytes + terrain_piece::raw);
    }
    const uint32_t placements = chunk.u16(terrain_chunk::placement_count);
    for (uint32_t k = 0; k < placements; ++k) {
        visit(chunk.u32(terrain_chunk::placements) + k * terrain_placement::bytes + terrain_placement::raw);
    }
    (void)rdram;
}

/// Hands the companion slices out of the buffer; a slice the buffer does not hold is
/// not handed out and switches the companion records off.
void hand_out_slices(uint8_t* rdram, const GuestRecord& terrain, ChunkCursor& cursor, int32_t first_cell,
                     int32_t end_cell) {
    const uint32_t cells = terrain.u32(terrain_record::cells);
    const uint32_t count = uint32_t{terrain.u8(terrain_record::cells_x)} * terrain.u8(terrain_record::cells_y);
    for (uint32_t index = 0; index < count; ++index) {
        const GuestRecord cell(rdram, cells + index * terrain_cell::bytes);
        // A cell without a chunk takes nothing from the cursor, not even a slice count.
        if (cell.u32(terrain_cell::chunk) == 0) {
            continue;
        }
        const GuestRecord chunk(rdram, cell.u32(terrain_cell::chunk));
        const auto signed_index = static_cast<int32_t>(index);
        // The range is half open: with first_cell 2 and end_cell 5, cells 2, 3 and 4 read slices.
        // The others have their raw words cleared and leave the cursor where it is.
        if (signed_index < first_cell || signed_index >= end_cell) {
            each_raw_word(rdram, chunk, [rdram](uint32_t word) { game::kit::guest_word(rdram, word) = 0; });
            continue;
        }
        // Each covered cell starts with its slice count, which must equal its pieces plus
        // placements: 3 pieces and 2 placements need a 5. A mismatch clears raw_enabled but does
        // not end the walk, so the remaining raw words are still overwritten.
        const uint32_t slices = cursor.u16();
        if (cursor.overrun() ||
            slices != uint32_t{chunk.u16(terrain_chunk::piece_count)} + chunk.u16(terrain_chunk::placement_count)) {
            terrain.set_u16(terrain_record::raw_enabled, 0);
        }
        each_raw_word(rdram, chunk, [&](uint32_t word) {
            const uint32_t slice = cursor.span(records::companion_slice_bytes);
            if (slice == 0) {
                terrain.set_u16(terrain_record::raw_enabled, 0);
            }
            // The slice is an address inside raw_buffer, not a copy, so it is valid only until
            // unload frees that buffer.
            game::kit::guest_word(rdram, word) = slice;
        });
    }
}

/// Whether the raw data, when it is a heap copy, holds the whole file its FORM header
/// claims: the file walk reads as far as that claim, so a longer one is not opened.
bool holds_its_file(uint8_t* rdram, uint32_t data) {
    namespace heap = game::main_segment::heap;
    if (data < 0x80000000u) {
        return true; // a ROM address: the file service reads within the ROM
    }
    // The heap's header word lies just before the data and holds the block size and the padding,
    // both in 4-byte units. The payload is what remains after the padding and the header word; the
    // comparison keeps the subtraction from wrapping below zero.
    const uint32_t header = game::kit::guest_word(rdram, data - 4);
    const uint32_t block = (header & heap::header_size_mask) * 4;
    const uint32_t pad = ((header >> heap::header_pad_shift) & heap::header_pad_mask) * 4;
    const uint32_t payload = block > pad + 4 ? block - pad - 4 : 0;
    const uint32_t claimed = game::kit::guest_be32(rdram, data + 4);
    // A FORM's size field does not count its own first 8 bytes. With a block of 272 bytes and 4 of
    // padding, the payload is 264 and the claim may be at most 256. Testing for 8 first keeps
    // payload - 8 from wrapping to a huge limit.
    return payload >= 8 && claimed <= payload - 8;
}

TRELIC_FUNC void qzTerrAssetAttachRawData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord terrain(rdram, game::kit::Arguments(rdram, ctx).word(0));
    // Saved now because the field is cleared below and gets this value back only if the data fits.
    const uint16_t enabled = terrain.u16(terrain_record::raw_enabled);
    const uint32_t data =
        game::kit::engine_asset_acquire(rdram, ctx, four_cc("QZRW"), terrain.u16(terrain_record::raw_id));
    // Set whatever the acquire returned, and before any early return, so unload knows to release
    // the id even when raw_enabled ends up 0.
    terrain.set_u32(terrain_record::raw_acquired, 1);
    // Off until the data is found to fit the grid.
    terrain.set_u16(terrain_record::raw_enabled, 0);
    if (data == 0 || !holds_its_file(rdram, data)) {
        return;
    }
    const int32_t file = game::kit::engine_file_open(rdram, ctx, data);
    if (file < 0) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t address_word = frame.reserve(4);
    if (game::kit::engine_file_find_chunk(rdram, ctx, file, size_word, address_word, four_cc("COMM"), 0)) {
        const uint32_t size = game::kit::guest_word(rdram, size_word);
        // The slices point into this separate heap copy, so they are RAM addresses even when the
        // raw asset itself was left in ROM.
        const uint32_t buffer = game::kit::engine_heap_allocate(rdram, ctx, size);
        if (buffer != 0) {
            game::kit::engine_copy_memory(rdram, ctx, buffer, game::kit::guest_word(rdram, address_word), size);
            // Recorded before the contents are checked, so unload frees the buffer even if the
            // data turns out not to fit.
            terrain.set_u32(terrain_record::raw_buffer, buffer);
            game::kit::GuestStackFrame cursor_frame(ctx, game::kit::chunk_cursor_frame_bytes);
            ChunkCursor cursor(rdram, ctx, cursor_frame, buffer, size);
            const uint32_t header = cursor.u32();
            const int32_t cell_count = cursor.s16();
            const int32_t first_cell = cursor.s16();
            const int32_t end_cell = cursor.s16();
            // The data must have been made for a grid of the same size: a 16 by 8 terrain needs a
            // cell count of 128.
            const auto grid = static_cast<int32_t>(uint32_t{terrain.u8(terrain_record::cells_x)} *
                                                   terrain.u8(terrain_record::cells_y));
            if (!cursor.overrun()) {
                terrain.set_u32(terrain_record::raw_header, header);
            }
            if (!cursor.overrun() && cell_count == grid) {
                // Restored before the slices are handed out, because hand_out_slices may clear it
                // again; the other way round would switch rejected data back on.
                terrain.set_u16(terrain_record::raw_enabled, enabled);
                hand_out_slices(rdram, terrain, cursor, first_cell, end_cell);
            }
        }
    }
    // Every path after the successful open falls through to here, so a missing chunk, a failed
    // allocation or a mismatch still closes the file.
    game::kit::engine_file_close(rdram, ctx, file);
}

} // namespace terrain_asset_parse_cpp
