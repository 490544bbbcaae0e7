#pragma once
// The sample loader, first filter of every physical voice: it fetches a wave's data
// through the game's DMA callback and writes the commands that bring it into DMEM,
// raw 16-bit samples as they are, ADPCM frames decoded by the microcode.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The loader's routines at their guest addresses.
#define SAMPLE_LOADER_ROUTINES(routine) \
    routine(alLoadNew, 0x800101D4u)     \
    routine(alLoadParam, 0x800109F0u)   \
    routine(alRaw16Pull, 0x80010BC4u)   \
    routine(_decodeChunk, 0x80010F70u)  \
    routine(alAdpcmPull, 0x8001109Cu)
KIT_DECLARE_ROUTINES(SAMPLE_LOADER_ROUTINES)

namespace game::audio_library {

/// ALLoadFilter (72 bytes).
namespace load_filter {
constexpr uint32_t state = 0x14;      // u32 32-byte ADPCM decoder state
constexpr uint32_t lstate = 0x18;     // u32 decoder state at the loop start
constexpr uint32_t loop_start = 0x1C; // u32 samples
constexpr uint32_t loop_end = 0x20;   // u32 samples; 0 = no loop
constexpr uint32_t loop_count = 0x24; // s32; -1 forever, 0 no (more) looping
constexpr uint32_t table = 0x28;      // u32 ALWaveTable being played
constexpr uint32_t book_size = 0x2C;  // s32 bytes of codebook
constexpr uint32_t dma = 0x30;        // u32 DMA routine
constexpr uint32_t dma_state = 0x34;  // u32 owned by the DMA routine
constexpr uint32_t sample = 0x38;     // s32 next sample to fetch
constexpr uint32_t lastsam = 0x3C;    // s32 samples of the current ADPCM frame already delivered
constexpr uint32_t first = 0x40;      // s32 1 until the decoder state is initialised
constexpr uint32_t memin = 0x44;      // s32 next byte to fetch
constexpr uint32_t bytes = 72;
} // namespace load_filter

constexpr uint32_t decoder_state_bytes = 32;

/// ADPCM data: frames of 16 samples in 9 bytes.
constexpr int32_t adpcm_frame_samples = 16;
constexpr int32_t adpcm_frame_bytes = 9;

KIT_FIXED_ROUTINES(sample_loader_functions, SAMPLE_LOADER_ROUTINES)

/// One ADPCM chunk as the ADPCM pull hands it to _decodeChunk.
struct DecodeChunk {
    uint32_t cmd;      // s0
    int32_t nbytes;    // s1 compressed bytes to fetch
    uint32_t loader;   // s2
    int16_t inp;       // s3 DMEM offset the compressed bytes go to
    uint32_t flags;    // s4 A_INIT / A_LOOP
    int16_t outp;      // s5 DMEM offset of the decoded samples
    int32_t tsam;      // s6 samples to decode
};

/// Runs _decodeChunk with its private register convention (s0-s6) and returns the
/// new command pointer; the caller's s registers are put back.
uint32_t decode_chunk(uint8_t* rdram, trelic_context* ctx, const DecodeChunk& chunk);

/// DMEM transfers move whole 8-byte units: one more unit covers the misaligned tail.
inline uint32_t load_units(int32_t bytes) {
    return (static_cast<uint32_t>(bytes) & ~7u) + 8;
}

/// Starts one more pass of the loop for a request with `out_count` samples still to
/// deliver: the loop count drops unless it is endless (-1) or spent, and the pass
/// covers what is left, at most `loop_length`. Returns the pass's samples.
int32_t next_loop_pass(uint8_t* rdram, uint32_t loader, int32_t out_count, uint32_t loop_length);

/// Fetches `count` bytes from `memin` through the loader's DMA routine; returns the
/// physical address at which they can be read.
uint32_t loader_dma(uint8_t* rdram, trelic_context* ctx, uint32_t loader, uint32_t memin, int32_t count);

} // namespace game::audio_library
