// Environment files: the input, placed in guest memory, is walked as a chunk file as
// the environment loader reads it (a 'GZIP' chunk unpacked first), and every 'COMM'
// chunk is read as an environment record with its backdrop models. Guest memory
// outside the input and the unpacked chunk is poisoned, so a read past the chunk the
// reader was given is a finding; an accepted chunk holds all that its record names.
#include <cstdint>
#include <optional>

#include "fuzz_support.h"
#include "game/engine/environment/environment_chunk.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/gzip_chunk.h"
#include "game/main_segment/lz_decode.h"

namespace {

using namespace game::main_segment;

constexpr uint32_t input_end = 0x80400000u;
constexpr uint32_t unpacked_end = 0x80600000u;
constexpr uint32_t max_unpacked = 0x10000u;
constexpr uint32_t record_tag = four_cc("COMM");
constexpr uint32_t record_bytes = 0x60;
constexpr uint32_t model_count_at = 0x34;

void read_record(uint8_t* rdram, uint32_t data, uint32_t size) {
    const std::optional<game::engine::EnvironmentChunk> chunk = game::engine::read_environment_chunk(rdram, data, size);
    if (!chunk) {
        return;
    }
    const uint32_t count = chunk->record[model_count_at];
    FUZZ_CHECK(chunk->models.size() == count);
    FUZZ_CHECK(size >= record_bytes + 3 * count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GuardedGuestMemory memory;
    uint8_t* rdram = memory.rdram();
    const uint32_t location = memory.place(input_end, {data, size});
    ChunkFile file = open_chunk_file(rdram, location, static_cast<uint32_t>(size));
    for (Chunk chunk = next_chunk(rdram, file); chunk.tag != 0; chunk = next_chunk(rdram, file)) {
        if (chunk.tag == record_tag) {
            read_record(rdram, chunk.data, chunk.size);
            continue;
        }
        if (chunk.tag != gzip_chunk_tag) {
            continue;
        }
        const GzipChunkHeader header = read_gzip_chunk_header(rdram, chunk.data, chunk.size);
        if (!header.complete || header.real_tag != record_tag || header.unpacked_size > max_unpacked) {
            continue;
        }
        fuzz::GuardedGuestMemory unpacked_memory;
        const uint32_t unpacked = unpacked_memory.open(unpacked_end, header.unpacked_size);
        if (decode_gzip_chunk(rdram, chunk.data, chunk.size, unpacked, header.unpacked_size).status == LzStatus::ok) {
            read_record(rdram, unpacked, header.unpacked_size);
        }
    }
    return 0;
}
