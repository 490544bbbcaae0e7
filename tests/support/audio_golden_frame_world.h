#pragma once
// A complete synthesizer in emulated RAM for whole-frame command-list checks and
// timing: the game's section table registered (every library routine callable by
// guest address), the game data the chain reads, a small wave bank (one raw 16-bit
// wave, one ADPCM wave with its book), a DMA routine and a player handler as doubles.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/function_lookup.h"
#include "trelic/overlays.h"
#include "trelic/runtime_start.h"

namespace audio_golden {

namespace al = game::audio_library;

// Where everything lives in the test's RAM.
constexpr uint32_t globals = 0x80400000u;   // ALSynth
constexpr uint32_t config = 0x80400100u;    // ALSynConfig
constexpr uint32_t heap = 0x80400200u;      // ALHeap record
constexpr uint32_t heap_base = 0x80440000u;
constexpr int32_t heap_length = 0x80000;
constexpr uint32_t raw_wave = 0x80410000u;   // ALWaveTable, raw 16-bit
constexpr uint32_t adpcm_wave = 0x80410040u; // ALWaveTable, ADPCM
constexpr uint32_t adpcm_book = 0x80410080u; // order 2, one predictor
constexpr uint32_t raw_samples = 0x80420000u;
constexpr int32_t raw_length = 4000 * 2;      // bytes
constexpr uint32_t adpcm_frames = 0x80430000u;
constexpr int32_t adpcm_length = 9 * 300;     // bytes: 300 frames, 4800 samples
constexpr uint32_t command_list = 0x80500000u;
constexpr uint32_t command_count = 0x80580000u;
constexpr uint32_t output_buffer = 0x80590000u;
constexpr uint32_t player = 0x805A0000u;
constexpr uint32_t client_voices = 0x805A0100u; // 28 bytes each
constexpr uint32_t voice_config = 0x805A0F00u;

// Doubles at guest addresses outside the main segment.
constexpr uint32_t dma_routine = 0x80700000u;
constexpr uint32_t dma_new_routine = 0x80700010u;
constexpr uint32_t player_handler = 0x80700020u;

constexpr int32_t output_rate = 22050;
/// The player asks to be called again this many microseconds later: far past any frame here.
constexpr int32_t player_interval_us = 2'000'000;

/// Equal-power gains as the test's game data holds them: descending from full scale.
inline int16_t pan_gain(int index) { return static_cast<int16_t>(0x7FFF - 0x80 * index); }

/// Answers a fetch with the physical address of the bytes asked for (the data is in RAM).
inline void dma_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, args.word(0) & 0x1FFFFFFFu);
}

inline void dma_new_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    trelic::mem_wu(rdram, args.word(0)) = 0;
    game::kit::return_unsigned(ctx, dma_routine);
}

inline void player_handler_double(uint8_t*, trelic_context* ctx) {
    game::kit::return_signed(ctx, player_interval_us);
}

/// One voice to start: which wave, and the start parameters.
struct VoiceStart {
    uint32_t wave;
    float pitch;
    int16_t volume;
    uint8_t pan;
    uint8_t fx_mix;
    int16_t priority;
};

class World {
public:
    explicit World(test::EmulatedRam& ram) : ram_(ram) {
        trelic::overlays::register_overlays(sections_.sections(), sections_.overlays());
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(trelic::boot_rom_offset, game::sections::boot_stub_address,
                                        trelic::boot_copy_size);
        registered_.add(dma_routine, dma_double);
        registered_.add(dma_new_routine, dma_new_double);
        registered_.add(player_handler, player_handler_double);
        write_game_data();
        write_bank();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// alHeapInit, then alInit with `voices` physical voices and the given effect type.
    void create_synthesizer(int32_t voices, uint8_t effect_type) {
        ram_.write_u32(al::alGlobals, 0); // the library is closed
        call(al::alHeapInit_address, {heap, heap_base, static_cast<uint32_t>(heap_length)});
        test::RecordWriter(ram_, config)
            .u32(0x00, 0)
            .u32(0x04, static_cast<uint32_t>(voices))     // maxPVoices
            .u32(0x08, static_cast<uint32_t>(voices * 8)) // maxUpdates
            .u32(0x0C, 0)
            .u32(0x10, dma_new_routine)
            .u32(0x14, heap)
            .u32(0x18, static_cast<uint32_t>(output_rate))
            .u8(0x1C, effect_type)
            .u32(0x20, 0);
        call(al::alInit_address, {globals, config});
        // The player whose handler the frame runs; it queues nothing itself.
        test::RecordWriter(ram_, player).u32(0x00, 0).u32(0x04, player).u32(0x08, player_handler).u32(0x0C, 0).u32(0x10, 0);
        call(al::alSynAddPlayer_address, {globals, player});
    }

    /// alSynAllocVoice and alSynStartVoiceParams (ramp 0 µs) on client voice `index`.
    void start_voice(int index, const VoiceStart& start) {
        const uint32_t voice = client_voices + 28u * static_cast<uint32_t>(index);
        test::RecordWriter(ram_, voice_config).u16(0, static_cast<uint16_t>(start.priority)).u16(2, 0).u8(4, 0);
        call(al::alSynAllocVoice_address, {globals, voice, voice_config});
        uint32_t pitch_bits;
        static_assert(sizeof(pitch_bits) == sizeof(start.pitch));
        std::memcpy(&pitch_bits, &start.pitch, sizeof(pitch_bits));
        call(al::alSynStartVoiceParams_address, {globals, voice, start.wave, pitch_bits,
                                                 static_cast<uint32_t>(static_cast<int32_t>(start.volume)), start.pan,
                                                 start.fx_mix, 0u});
    }

    /// alAudioFrame for `samples` output samples; returns the end of the command list.
    /// The output buffer goes in physical, as the game's audio manager hands it over.
    uint32_t audio_frame(int32_t samples) {
        return call(al::alAudioFrame_address,
                    {command_list, command_count, output_buffer & 0x1FFFFFFFu, static_cast<uint32_t>(samples)});
    }

    uint32_t call(uint32_t address, std::initializer_list<uint32_t> args) {
        return static_cast<uint32_t>(test::v0(test::call(ram_.rdram(), get_function(static_cast<int32_t>(address)), args)));
    }

private:
    void write_game_data() {
        // Game data the chain reads.
        namespace al = game::audio_library;
        ram_.write_f64(al::time_to_samples_divisor, 1000000.0);
        ram_.write_f64(al::player_time_divisor, 1000000.0);
        ram_.write_f64(al::pitch_ceiling_test, 1.99996);
        ram_.write_f32(al::pitch_ceiling_value, 1.99996f);
        for (int i = 0; i < 128; ++i) {
            ram_.write_u16(al::equal_power_table + 2u * static_cast<uint32_t>(i), static_cast<uint16_t>(pan_gain(i)));
        }
        // Effect type 1: one section over a line of 1000 samples, taps 0 and 480, no chorus,
        // a low-pass of cut-off 0x4000 (the depth word of a section without chorus is skipped).
        const int32_t table[] = {1, 1000, 0, 480, 0x2000, 0x1800, 0x3000, 0, 0x7777, 0x4000};
        for (size_t i = 0; i < std::size(table); ++i) {
            const uint32_t entry = al::effect_data::table_type_1 + 4u * static_cast<uint32_t>(i);
            ram_.write_u32(entry, static_cast<uint32_t>(table[i]));
        }
    }

    void write_bank() {
        // ALWaveTable: base, len, type (0 ADPCM, 1 raw), loop 0, book.
        test::RecordWriter(ram_, raw_wave).u32(0x00, raw_samples).u32(0x04, raw_length).u8(0x08, 1).u32(0x0C, 0).u32(0x10, 0);
        test::RecordWriter(ram_, adpcm_wave)
            .u32(0x00, adpcm_frames)
            .u32(0x04, adpcm_length + 5) // not a whole number of frames: setting the wave trims it
            .u8(0x08, 0)
            .u32(0x0C, 0)
            .u32(0x10, adpcm_book);
        test::RecordWriter book(ram_, adpcm_book);
        book.u32(0x00, 2).u32(0x04, 1);
        for (uint32_t i = 0; i < 16; ++i) {
            book.u16(0x08 + 2 * i, static_cast<uint16_t>(0x0100 * i + 3));
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(raw_length) / 2; ++i) {
            ram_.write_u16(raw_samples + 2 * i, static_cast<uint16_t>(i * 37));
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(adpcm_length); ++i) {
            ram_.write_u8(adpcm_frames + i, static_cast<uint8_t>(i * 11 + 1));
        }
    }

    test::EmulatedRam& ram_;
    game::sections::GameSections sections_;
    test::RegisteredFunctions registered_; // after sections_: taken out before the table goes
};

} // namespace audio_golden
