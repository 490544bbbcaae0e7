// Unpacking a packed chunk against zlib's inflate of the same content (the
// baseline). The LZ decoder works byte by byte on emulated RAM in the guest's
// byte order; the ratio shows what that costs next to a host-memory inflate.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "chunk_lz_encoder.h"
#include "emulated_ram.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/gzip_chunk.h"

namespace {

// Both benchmarks unpack the same generated bytes, which are built once and shared, so their times
// differ only by decoder and packed form. Each one packs the content before its timed loop, and
// the loop then repeats the unpacking alone into the same output. A failed status ends the run
// with an error instead of a time.
constexpr uint32_t content_size = 256 * 1024;
constexpr uint32_t packed_address = 0x81000000u;
constexpr uint32_t output_address = 0x81400000u;

// Game-like content: runs, repeated records and some noise.
std::vector<uint8_t> make_content() {
    std::vector<uint8_t> content(content_size);
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < content_size; ++i) {
        // The generator steps on every byte, used or not, so the noise depends only on the
        // position.
        noise = noise * 1103515245u + 12345u;
        const uint32_t record = i % 48;
        // For example, i = 4800 starts a record and gives 4800 / 4096 = 1, i = 4820 is record byte
        // 20 and gives 60, and i = 4840 is byte 40 and takes noise. The high byte is used because
        // the low bits of such a generator repeat after short periods.
        content[i] = record < 16 ? static_cast<uint8_t>(i / 4096) : record < 40 ? static_cast<uint8_t>(record * 3)
                                                                                : static_cast<uint8_t>(noise >> 24);
    }
    return content;
}

const std::vector<uint8_t>& content() {
    static const std::vector<uint8_t> data = make_content();
    return data;
}

void zlib_inflate(benchmark::State& state) {
    uLongf packed_size = compressBound(content_size);
    std::vector<uint8_t> packed(packed_size);
    // On return packed_size holds the actual length, while the vector keeps its worst-case size.
    if (compress2(packed.data(), &packed_size, content().data(), content_size, Z_DEFAULT_COMPRESSION) != Z_OK) {
        state.SkipWithError("compress2 failed");
        return;
    }
    std::vector<uint8_t> output(content_size);
    for (auto _ : state) {
        // Reset on each pass, because uncompress reads it as the capacity and overwrites it with
        // the length produced.
        uLongf output_size = content_size;
        if (uncompress(output.data(), &output_size, packed.data(), packed_size) != Z_OK) {
            state.SkipWithError("uncompress failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["packed_bytes"] = static_cast<double>(packed_size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * content_size);
}

void lz_decode_chunk(benchmark::State& state) {
    static test::EmulatedRam ram;
    // The eight header bytes, a tag and the unpacked size, come before the stream and count in
    // packed_bytes.
    std::vector<uint8_t> chunk(8);
    test::put_be32(chunk, 0, 0x4D455348u); // 'MESH'
    test::put_be32(chunk, 4, content_size);
    const std::vector<uint8_t> stream = test::lz_encode(content());
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    ram.write_bytes(packed_address, chunk);
    for (auto _ : state) {
        const auto result = game::main_segment::decode_gzip_chunk(
            ram.rdram(), packed_address, static_cast<uint32_t>(chunk.size()), output_address, content_size);
        if (result.status != game::main_segment::LzStatus::ok) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["packed_bytes"] = static_cast<double>(chunk.size());
    // Counted in unpacked bytes, as in the baseline, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * content_size);
}

} // namespace

BENCHMARK(zlib_inflate)->Name("chunk_decode:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(lz_decode_chunk)->Name("chunk_decode:subject")->Unit(benchmark::kMicrosecond);
