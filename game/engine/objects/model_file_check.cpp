// The bounds walk over a model file's 'COMM' chunk: the same items in the same order as
// the loader reads them.
// MENDED: each item is read only when it lies inside the chunk; a file that breaks one is refused.
#include "game/engine/objects/model_file_check.h"

#include "game/engine/objects/model_records.h"
#include "game/kit/guest_memory.h"

namespace game::engine::model_assets {

namespace {

using namespace model_records;

// Widths of the file's items.
constexpr uint32_t extra_file_bytes = 47;
constexpr uint32_t model_floats_bytes = 12;
constexpr uint32_t level_header_bytes = 6;
constexpr uint32_t part_header_bytes = 3 + 24 + 2 + 1;

/// A bounded big-endian reader over the chunk; a read past its end fails the walk.
class ChunkReader {
public:
    ChunkReader(uint8_t* rdram, uint32_t chunk, uint32_t size) : rdram_(rdram), chunk_(chunk), size_(size) {}

    bool has(uint64_t bytes) const { return ok_ && offset_ + bytes <= size_; }
    bool skip(uint64_t bytes) {
        ok_ = has(bytes);
        offset_ += ok_ ? bytes : 0;
        return ok_;
    }
    uint8_t u8() {
        if (!has(1)) {
            ok_ = false;
            return 0;
        }
        return kit::guest_u8(rdram_, chunk_ + offset_++);
    }
    uint16_t u16() {
        const uint8_t high = u8();
        return static_cast<uint16_t>((high << 8) | u8());
    }
    bool ok() const { return ok_; }

private:
    uint8_t* rdram_;
    uint32_t chunk_;
    uint64_t size_;
    uint64_t offset_ = 0;
    bool ok_ = true;
};

/// The commands of one material's packed words, or none when a word or its byte is cut
/// off or a vertex load reaches past the block's vertices (`vertex_room` from the
/// material's first vertex).
bool walk_packed_words(ChunkReader& reader, uint32_t word_count, uint64_t vertex_room, uint64_t& commands) {
    bool pending = false;
    commands = 1; // the end of the list
    for (uint32_t k = 0; k < word_count; ++k) {
        const uint16_t word = reader.u16();
        if (packed::is_triangle(word)) {
            commands += pending ? 1 : 0;
            pending = !pending;
            continue;
        }
        const uint8_t byte = reader.u8();
        if (uint64_t{packed::load_index(word)} + packed::load_count(word, byte) > vertex_room) {
            return false;
        }
        commands += pending ? 2 : 1;
        pending = false;
    }
    commands += pending ? 1 : 0;
    return reader.ok();
}

} // namespace

ModelChunkCheck check_model_chunk(uint8_t* rdram, uint32_t chunk, uint32_t size) {
    ChunkReader reader(rdram, chunk, size);
    const uint32_t level_count = reader.u8();
    const uint32_t matrix_count = reader.u8();
    const uint8_t flags = reader.u8();
    reader.u8();
    const uint64_t vertex_total = reader.u16();
    const uint64_t material_total = reader.u16();
    const uint64_t command_total = reader.u16();
    if (!reader.ok() || !reader.skip((flags & extra_record_flag) != 0 ? extra_file_bytes : 0) ||
        !reader.skip(model_floats_bytes)) {
        return {};
    }

    uint64_t parts_used = 0;
    uint64_t vertices_used = 0;
    uint64_t materials_used = 0;
    uint64_t commands_used = 0;
    for (uint32_t l = 0; l < level_count; ++l) {
        const uint32_t part_count = reader.u8();
        if (!reader.skip(level_header_bytes - 1)) {
            return {};
        }
        parts_used += part_count;
        if (parts_used > uint64_t{level_count} * matrix_count) {
            return {};
        }
        for (uint32_t p = 0; p < part_count; ++p) {
            if (!reader.skip(part_header_bytes - 1)) {
                return {};
            }
            const uint32_t material_count = reader.u8();
            materials_used += material_count;
            if (!reader.ok() || materials_used > material_total) {
                return {};
            }
            for (uint32_t m = 0; m < material_count; ++m) {
                // The state word and the three light colours, then the counts.
                if (!reader.skip(4 + 12)) {
                    return {};
                }
                const uint32_t vertex_count = reader.u16();
                reader.skip(3 * 2);
                const uint32_t word_count = reader.u16();
                const uint32_t capacity = reader.u16();
                if (!reader.ok() || vertices_used + vertex_count > vertex_total ||
                    !reader.skip(uint64_t{vertex_bytes} * vertex_count)) {
                    return {};
                }
                uint64_t commands = 0;
                if (!walk_packed_words(reader, word_count, vertex_total - vertices_used, commands) ||
                    commands > capacity) {
                    return {};
                }
                vertices_used += vertex_count;
                commands_used += capacity;
                if (commands_used > command_total) {
                    return {};
                }
            }
        }
    }
    if (!reader.skip(uint64_t{matrix_bytes} * matrix_count)) {
        return {};
    }
    const uint64_t block = vertex_bytes * vertex_total + material::bytes * material_total +
                           command_bytes * command_total + model::bytes + uint64_t{level::bytes} * level_count +
                           uint64_t{part::bytes} * level_count * matrix_count + uint64_t{matrix_bytes} * matrix_count;
    return {true, static_cast<uint32_t>(block)};
}

} // namespace game::engine::model_assets
