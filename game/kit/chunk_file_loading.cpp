/*
 * Walks the chunks of a file until a zero tag, either building one record from the chunks with a
 * wanted tag or handing every chunk to a callback. Both loops fetch through next_chunk, which
 * reports size and data through two guest stack words. They free each chunk's buffer after its
 * callback has run, so a callback must not hold on to the data address, and they close the file
 * once it has been opened.
 */
#include "game/kit/chunk_file_loading.h"

#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"

namespace game::kit {

namespace {

/// qzFileReadChunk's flags: a 'GZIP' chunk comes back unpacked.
constexpr uint32_t read_unpacked = 1;

/// The next chunk's tag (0 at the end) with its data in a heap block the loader frees;
/// data 0 for a chunk whose contents were not taken.
struct NextChunk {
    uint32_t tag;
    uint32_t data;
    uint32_t size;
};

NextChunk next_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, const ChunkFileLoad& load, uint32_t size_word,
                     uint32_t data_word) {
    if (load.reading == ChunkReading::read_every_chunk) {
        guest_word(rdram, data_word) = 0;
        const uint32_t tag = engine_file_read_chunk(rdram, ctx, file, size_word, data_word, read_unpacked);
        return {tag, guest_word(rdram, data_word), guest_word(rdram, size_word)};
    }
    const uint32_t tag = engine_file_next_chunk(rdram, ctx, file, size_word, data_word);
    // Other tags return without an allocation; the loop sees data 0 and neither parses nor frees
    // them.
    if (tag != load.tag) {
        return {tag, 0, 0};
    }
    const uint32_t size = guest_word(rdram, size_word);
    // An empty chunk, or one the heap has no room for, also comes back with data 0 and is passed
    // over.
    const uint32_t buffer = size != 0 ? engine_heap_allocate(rdram, ctx, size) : 0;
    if (buffer != 0) {
        engine_copy_memory(rdram, ctx, buffer, guest_word(rdram, data_word), size);
    }
    return {tag, buffer, size};
}

} // namespace

// Returns the record that the keep rule leaves, or 0 when the file does not open or no record
// remains. The caller owns the result; records dropped on the way go through discard.
uint32_t load_chunk_file(uint8_t* rdram, trelic_context* ctx, uint32_t location, const ChunkFileLoad& load,
                         const ChunkParse& parse, const RecordDiscard& discard) {
    const int32_t file = engine_file_open(rdram, ctx, location);
    if (file < 0) {
        return 0;
    }
    GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    const ChunkKeepRule& rule = load.rule;
    uint32_t record = 0;
    bool parsed_one = false;
    for (;;) {
        const NextChunk chunk = next_chunk(rdram, ctx, file, load, size_word, data_word);
        if (chunk.tag == 0) {
            break;
        }
        const bool copied = load.reading == ChunkReading::read_every_chunk || chunk.data != 0;
        bool refused = false;
        // Under the first rule, one parse attempt counts even when it builds nothing, so later
        // matches are not tried.
        if (chunk.tag == load.tag && copied && !(rule.kept == KeptRecord::first && parsed_one)) {
            parsed_one = true;
            // Dropping the old record first means two never exist together, but a failed parse
            // then leaves none.
            if (rule.replaced_before_parse && record != 0) {
                discard(record);
                record = 0;
            }
            const uint32_t built = parse(chunk.data, chunk.size);
            // Under the last rule a failed parse also replaces: if the first match builds a record
            // and the second gives 0, the first is discarded and the result is 0.
            if (built != 0 || rule.kept == KeptRecord::last) {
                if (record != 0) {
                    discard(record);
                }
                record = built;
            }
            refused = built == 0 && rule.refusal_ends_file;
            if (refused && record != 0) {
                discard(record);
                record = 0;
            }
        }
        // Every chunk's buffer is the loader's to give back, not only the ones it parsed.
        if (copied) {
            engine_heap_free(rdram, ctx, chunk.data);
        }
        // The exit waits until here so that the refused chunk's buffer is freed first.
        if (refused) {
            break;
        }
    }
    engine_file_close(rdram, ctx, file);
    return record;
}

bool read_every_chunk(uint8_t* rdram, trelic_context* ctx, uint32_t location, const ChunkTake& take) {
    const int32_t file = engine_file_open(rdram, ctx, location);
    if (file < 0) {
        return false;
    }
    GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    // The tag 0 is never compared, since this reading mode returns from next_chunk earlier.
    const ChunkFileLoad every{0, {}, ChunkReading::read_every_chunk};
    bool taken = true;
    while (taken) {
        const NextChunk chunk = next_chunk(rdram, ctx, file, every, size_word, data_word);
        if (chunk.tag == 0) {
            break;
        }
        // A false result ends the walk and becomes the return value; a file without chunks gives
        // true.
        taken = take(chunk.tag, chunk.data, chunk.size);
        engine_heap_free(rdram, ctx, chunk.data);
    }
    engine_file_close(rdram, ctx, file);
    return taken;
}

} // namespace game::kit
