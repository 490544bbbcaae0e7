#pragma once
// Test fixture for the sample loader, resampler and envelope mixer: the real filter
// header, audio heap and byte copy at their guest addresses, this area's routines at
// theirs, and a DMA routine double that records each fetch and answers with an
// address misaligned by a chosen amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio_command_list.h"
#include "game/main_segment/audio_library/audio_copy.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/library_remnants.h"
#include "registered_functions.h"

namespace audio_loader_test {

namespace al = game::audio_library;

struct DmaFetch {
    uint32_t memin;
    int32_t count;
    uint32_t state;
    bool operator==(const DmaFetch&) const = default;
};

inline std::vector<DmaFetch>& fetches() {
    static std::vector<DmaFetch> recorded;
    return recorded;
}

/// Physical address = 0x00400000 + (memin & 0xFFFF) + dma_skew: the skew is the misalignment.
inline uint32_t& dma_skew() {
    static uint32_t skew = 0;
    return skew;
}

inline uint32_t dma_answer(uint32_t memin) {
    return 0x00400000u + (memin & 0xFFFFu) + dma_skew();
}

inline void dma_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    fetches().push_back({args.word(0), args.signed_word(1), args.word(2)});
    game::kit::return_unsigned(ctx, dma_answer(args.word(0)));
}

constexpr uint32_t dma_address = 0x80600000u;
constexpr uint32_t dma_new_address = 0x80600010u;

// The DMA-new routine stores a recognisable state and hands out the DMA routine.
inline void dma_new_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    trelic::mem_wu(rdram, args.word(0)) = 0x5EED0001u;
    game::kit::return_unsigned(ctx, dma_address);
}

/// A source filter double: its pull and parameter calls are recorded (a parameter
/// call with a3 = 0xFFFFFFFF).
constexpr uint32_t source_pull = 0x80600100u;
constexpr uint32_t source_param = 0x80600104u;

struct SourceCall {
    uint32_t a0, a1, a2, a3;
    bool operator==(const SourceCall&) const = default;
};
inline std::vector<SourceCall>& source_calls() {
    static std::vector<SourceCall> recorded;
    return recorded;
}

// The loader double moves the offset as an aligned load would and leaves a marker command.
inline void pull_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    source_calls().push_back({args.word(0), args.word(1), args.word(2), args.word(3)});
    const gpr out = trelic::sign_extend_word(args.word(1));
    trelic::mem_hu(rdram, out) = static_cast<uint16_t>(trelic::mem_hu(rdram, out) + 6);
    const uint32_t cmd = args.word(4);
    trelic::mem_wu(rdram, cmd) = 0;
    trelic::mem_wu(rdram, cmd + 4) = args.word(2);
    game::kit::return_unsigned(ctx, cmd + 8);
}

inline void param_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    source_calls().push_back({args.word(0), args.word(1), args.word(2), 0xFFFFFFFFu});
    game::kit::return_unsigned(ctx, 0);
}

class AudioLoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fetches().clear();
        dma_skew() = 0;
        add(al::alHeapDBAlloc_address, alHeapDBAlloc);
        add(al::alCopy_address, alCopy);
        add(dma_address, dma_double);
        add(dma_new_address, dma_new_double);
        for (const game::kit::RoutineTable list : {al::sample_loader_functions(), al::resampler_functions(),
                                 al::envelope_mixer_functions()}) {
            registered_.add_all(list);
        }
        // An audio heap with room for the state blocks.
        test::RecordWriter(ram, heap).u32(0x00, heap_space).u32(0x04, heap_space).u32(0x08, 0x10000).u32(0x0C, 0);
    }

    void add(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }

    std::vector<test::AudioCommand> commands_until(uint32_t end) const {
        return test::read_commands(ram, commands, end);
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
    static constexpr uint32_t heap = 0x80200000u;
    static constexpr uint32_t heap_space = 0x80210000u;
    static constexpr uint32_t commands = 0x80300000u;
    static constexpr uint32_t outp = 0x80310000u; // the caller's s16 DMEM offset
};

} // namespace audio_loader_test
