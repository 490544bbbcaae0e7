// Loading a font file: every chunk read in turn ('BITM' becomes the glyph table, 'FRMT'
// the texel format and size, each 'IMAG' an 8-aligned image block, 'STRG' the character
// string), then the string cut to the glyph count and each glyph's image index turned
// into its block's address. Freeing gives back the images, the string, the table and
// the record, in that order.
// MENDED: the game's loader checked nothing. A file without a glyph table or characters,
// with fewer characters than glyphs, a glyph naming an image the file lacks, more images
// than the record holds, a format chunk of another size or a block the heap cannot give
// is refused: 0, every block it took given back, the heap as it was.
#include "game/engine/ui/font_asset.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace font_asset_load_cpp {

using namespace game::engine::font_asset;
namespace kit = game::kit;
using kit::GuestRecord;

namespace {

/// qzFileReadChunk's flags: a 'GZIP' chunk comes back unpacked.
constexpr uint32_t read_unpacked = 1;

/// What the loop has read so far beside the record's own fields.
struct Reading {
    uint32_t glyph_count = 0;
    uint32_t character_bytes = 0;
};

/// Takes one chunk into the record; false refuses the file. The chunk's block is the
/// record's afterwards ('BITM') or given back.
bool take_chunk(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record, Reading& reading, uint32_t tag,
                uint32_t data, uint32_t size) {
    switch (tag) {
    case chunk::bitmaps:
        // MENDED: a second table took the first one's place and lost its block.
        kit::engine_heap_free(rdram, ctx, record.u32(font::bitmaps));
        record.set_u32(font::bitmaps, data);
        reading.glyph_count = size >> 4;
        return true;
    case chunk::format: {
        if (size != chunk::format_bytes) {
            kit::engine_heap_free(rdram, ctx, data);
            return false;
        }
        kit::GuestStackFrame frame(ctx, chunk::format_bytes);
        const uint32_t words = frame.reserve(chunk::format_bytes);
        kit::engine_copy_memory(rdram, ctx, words, data, chunk::format_bytes);
        record.set_u8(font::texel_format, static_cast<uint8_t>(kit::guest_word(rdram, words)));
        record.set_u8(font::texel_size, static_cast<uint8_t>(kit::guest_word(rdram, words + 4)));
        kit::engine_heap_free(rdram, ctx, data);
        return true;
    }
    case chunk::image: {
        const auto count = static_cast<uint32_t>(record.s32(font::image_count));
        const uint32_t block =
            count < font::max_images ? kit::engine_heap_allocate_aligned(rdram, ctx, size, chunk::image_alignment) : 0;
        if (block == 0) {
            kit::engine_heap_free(rdram, ctx, data);
            return false;
        }
        record.set_u32(font::images + 4 * count, block);
        kit::engine_copy_memory(rdram, ctx, block, data, size);
        kit::engine_heap_free(rdram, ctx, data);
        record.set_s32(font::image_count, static_cast<int32_t>(count + 1));
        return true;
    }
    case chunk::characters: {
        const uint32_t block = kit::engine_heap_allocate(rdram, ctx, size + 1);
        if (block == 0) {
            kit::engine_heap_free(rdram, ctx, data);
            return false;
        }
        kit::engine_copy_memory(rdram, ctx, block, data, size);
        kit::guest_put_u8(rdram, block + size, 0);
        // MENDED: a second string took the first one's place and lost its block.
        kit::engine_heap_free(rdram, ctx, record.u32(font::characters));
        record.set_u32(font::characters, block);
        reading.character_bytes = size;
        kit::engine_heap_free(rdram, ctx, data);
        return true;
    }
    default:
        kit::engine_heap_free(rdram, ctx, data);
        return true;
    }
}

/// Whether the whole file gave a font the font module can draw with.
bool holds_a_font(uint8_t* rdram, const GuestRecord& record, const Reading& reading) {
    // Glyph 0 gives every text its line height and a missing character its width.
    if (record.u32(font::bitmaps) == 0 || reading.glyph_count == 0 || record.u32(font::characters) == 0 ||
        reading.character_bytes < reading.glyph_count) {
        return false;
    }
    const auto images = static_cast<uint32_t>(record.s32(font::image_count));
    for (uint32_t i = 0; i < reading.glyph_count; ++i) {
        const uint32_t glyph = record.u32(font::bitmaps) + i * bitmap::record_bytes;
        if (kit::guest_word(rdram, glyph + bitmap::image) >= images) {
            return false;
        }
    }
    return true;
}

void free_font(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record) {
    const int32_t images = record.s32(font::image_count);
    for (int32_t i = 0; i < images; ++i) {
        kit::engine_heap_free(rdram, ctx, record.u32(font::images + 4 * static_cast<uint32_t>(i)));
    }
    kit::engine_heap_free(rdram, ctx, record.u32(font::characters));
    kit::engine_heap_free(rdram, ctx, record.u32(font::bitmaps));
    kit::engine_heap_free(rdram, ctx, record.address());
}

} // namespace

// (ROM location) -> QzFont, 0 for a file it refuses.
TRELIC_FUNC void qzFontAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, font::record_bytes);
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t last_loaded = s.u32(state::last_loaded_font);
    s.set_u32(state::last_loaded_font, address);
    // Cleared whole, so that a refusal knows which blocks the record holds.
    kit::engine_fill_memory(rdram, ctx, address, 0, font::record_bytes);
    const GuestRecord record(rdram, address);

    const auto refuse = [&] {
        free_font(rdram, ctx, record);
        // The word never names a block that went back.
        s.set_u32(state::last_loaded_font, last_loaded);
        kit::return_unsigned(ctx, 0);
    };
    const int32_t file = kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        refuse();
        return;
    }
    Reading reading;
    bool taken = true;
    {
        kit::GuestStackFrame frame(ctx, 8);
        const uint32_t size_word = frame.reserve(4);
        const uint32_t data_word = frame.reserve(4);
        for (;;) {
            kit::guest_word(rdram, data_word) = 0;
            const uint32_t tag = kit::engine_file_read_chunk(rdram, ctx, file, size_word, data_word, read_unpacked);
            if (tag == 0) {
                break;
            }
            taken = take_chunk(rdram, ctx, record, reading, tag, kit::guest_word(rdram, data_word),
                               kit::guest_word(rdram, size_word));
            if (!taken) {
                break;
            }
        }
    }
    kit::engine_file_close(rdram, ctx, file);
    if (!taken || !holds_a_font(rdram, record, reading)) {
        refuse();
        return;
    }

    // A longer string is cut after the last glyph.
    kit::guest_put_u8(rdram, record.u32(font::characters) + reading.glyph_count, 0);
    for (uint32_t i = 0; i < reading.glyph_count; ++i) {
        const uint32_t glyph = record.u32(font::bitmaps) + i * bitmap::record_bytes;
        const uint32_t index = kit::guest_word(rdram, glyph + bitmap::image);
        kit::guest_word(rdram, glyph + bitmap::image) = record.u32(font::images + 4 * index);
    }
    kit::return_unsigned(ctx, s.u32(state::last_loaded_font));
}

// (QzFont) -> none.
TRELIC_FUNC void qzFontAssetFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address != 0) {
        free_font(rdram, ctx, GuestRecord(rdram, address));
    }
}

} // namespace font_asset_load_cpp
