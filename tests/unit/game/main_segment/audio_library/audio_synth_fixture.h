#pragma once
// Test fixture for the synthesizer's driver and filter chain: the real audio heap and
// list routines at their guest addresses, and recording doubles standing at the
// addresses of the loaders, resampler, envelope mixer, buses and effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_synth_test {

namespace al = game::audio_library;

/// One call that reached a double: where, and its first five argument words.
struct RecordedCall {
    uint32_t address;
    uint32_t a0, a1, a2, a3, stack0;
    bool operator==(const RecordedCall&) const = default;
};

inline std::vector<RecordedCall>& calls() {
    static std::vector<RecordedCall> recorded;
    return recorded;
}

template <uint32_t Address>
void record_call(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    calls().push_back({Address, args.word(0), args.word(1), args.word(2), args.word(3), args.word(4)});
    game::kit::return_unsigned(ctx, 0);
}

// The bus constructors' doubles fill the fields alAuxBusParam and the chain read.
template <uint32_t Address>
void record_bus_new(uint8_t* rdram, trelic_context* ctx) {
    record_call<Address>(rdram, ctx);
    const game::kit::Arguments args(rdram, ctx);
    trelic::mem_wu(rdram, args.word(0) + al::bus::source_count) = 0;
    trelic::mem_wu(rdram, args.word(0) + al::bus::max_sources) = args.word(2);
    trelic::mem_wu(rdram, args.word(0) + al::bus::sources) = args.word(1);
}

class AudioSynthFixture : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        registered_.add(al::alUnlink_address, alUnlink);
        registered_.add(al::alLink_address, alLink);
        registered_.add(al::alHeapDBAlloc_address, alHeapDBAlloc);
        add_double(al::alMainBusNew_address, record_bus_new<al::alMainBusNew_address>);
        add_double(al::alAuxBusNew_address, record_bus_new<al::alAuxBusNew_address>);
        add_double(al::alMainBusParam_address, record_call<al::alMainBusParam_address>);
        add_double(al::alSynAllocFX_address, record_call<al::alSynAllocFX_address>);
        add_double(al::alLoadNew_address, record_call<al::alLoadNew_address>);
        add_double(al::alLoadParam_address, record_call<al::alLoadParam_address>);
        add_double(al::alResampleNew_address, record_call<al::alResampleNew_address>);
        add_double(al::alResampleParam_address, record_call<al::alResampleParam_address>);
        add_double(al::alEnvmixerNew_address, record_call<al::alEnvmixerNew_address>);
        add_double(al::alEnvmixerParam_address, record_call<al::alEnvmixerParam_address>);
    }
    void TearDown() override { registered_.clear(); }
    void add_double(uint32_t address, trelic_func_t* function) { registered_.add(address, function); }
    uint8_t* rdram() { return ram.rdram(); }
    uint32_t word(uint32_t address) const { return ram.read_u32(address); }
    int32_t s32(uint32_t address) const { return static_cast<int32_t>(ram.read_u32(address)); }

    /// Links `element` behind `after` with the real list routine.
    void link(uint32_t element, uint32_t after) { test::call(rdram(), alLink, {element, after}); }
    /// The elements of the list whose head is at `head`, in order.
    std::vector<uint32_t> list(uint32_t head) const {
        std::vector<uint32_t> elements;
        for (uint32_t e = word(head); e != 0 && elements.size() < 64; e = word(e)) {
            elements.push_back(e);
        }
        return elements;
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

} // namespace audio_synth_test
