#pragma once
// The asset loaders' one loop over a chunk file: open it, take its chunks one after
// another, build a record from each chunk of one tag and give every chunk's buffer
// back, close it, and answer the record that stands. Loaders differ only in which
// record stands when the file holds several such chunks, and in when the record a
// later chunk replaces goes back: that is their rule.
#include <cstdint>
#include <functional>

#include "trelic/abi.h"

namespace game::kit {

/// Which record stands when the file holds several chunks of the tag.
enum class KeptRecord : uint8_t {
    /// The first chunk's: later chunks of the tag are passed over like any other.
    first,
    /// The last chunk's, even when it gave none: each replaces the record before it.
    last,
    /// The last chunk's that gave a record: one that gives none leaves the earlier standing.
    last_built,
};

struct ChunkKeepRule {
    KeptRecord kept;
    /// With `last`: whether the record before goes back before the next chunk is parsed
    /// (whose record may then take its room) rather than after.
    bool replaced_before_parse = false;
    /// Whether a chunk that gives no record ends the file with none.
    bool refusal_ends_file = false;
};

/// How the chunks come to the loader.
enum class ChunkReading : uint8_t {
    /// Every chunk through qzFileReadChunk (packed ones unpacked) into a heap block.
    read_every_chunk,
    /// The chunks stepped over with qzFileNextChunk; only those of the tag are copied
    /// into a heap block of their size (one of no bytes, or that the heap cannot hold, is passed over).
    copy_tagged_chunks,
};

struct ChunkFileLoad {
    uint32_t tag;
    ChunkKeepRule rule;
    ChunkReading reading = ChunkReading::read_every_chunk;
};

/// Builds a record from a chunk's (data, size): the record, or 0 for none.
using ChunkParse = std::function<uint32_t(uint32_t data, uint32_t size)>;
/// Gives back a record that was built and did not stand.
using RecordDiscard = std::function<void(uint32_t record)>;

/// The record of the chunk file at `location` by `load`'s rule; 0 when no chunk gave
/// one or the file cannot be opened.
uint32_t load_chunk_file(uint8_t* rdram, trelic_context* ctx, uint32_t location, const ChunkFileLoad& load,
                         const ChunkParse& parse, const RecordDiscard& discard);

/// Takes a chunk's (tag, data, size) into a record the loader already holds; false
/// refuses the file.
using ChunkTake = std::function<bool(uint32_t tag, uint32_t data, uint32_t size)>;

/// For loaders that fill one record from chunks of several tags: every chunk of the
/// file at `location` in order (packed ones unpacked) goes to `take`, and its buffer
/// back to the heap; the first refusal ends the file. False when the file cannot be
/// opened or a chunk was refused.
bool read_every_chunk(uint8_t* rdram, trelic_context* ctx, uint32_t location, const ChunkTake& take);

} // namespace game::kit
