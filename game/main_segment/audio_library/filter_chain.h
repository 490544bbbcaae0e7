#pragma once
// The synthesis filter graph: the filter record every filter begins with, the pull and
// parameter protocols, the DMEM buffer layout the filters agree on, and the save
// filter that ends the chain by writing the frame's interleaved stereo to RAM.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "game/main_segment/library_remnants.h"
#include "trelic/abi.h"

// The filter chain's routines at their guest addresses.
#define FILTER_CHAIN_ROUTINES(routine)  \
    routine(alSaveNew, 0x80010060u)     \
    routine(alSaveParam, 0x800125B0u)   \
    routine(alSavePull, 0x800125E4u)    \
    routine(alMainBusPull, 0x800108D0u) \
    routine(alAuxBusParam, 0x800124A0u)
KIT_DECLARE_ROUTINES(FILTER_CHAIN_ROUTINES)

namespace game::audio_library {

/// ALFilter (20 bytes), the first member of every filter. alFilterNew fills it.
namespace filter = game::main_segment::audio_filter;
constexpr uint32_t filter_bytes = 20;

/// Filter kinds (the s32 at filter::type).
namespace filter_type {
constexpr int32_t sample_loader = 0;
constexpr int32_t resampler = 1;
constexpr int32_t save = 3;
constexpr int32_t envelope_mixer = 4;
constexpr int32_t effect = 5;
constexpr int32_t aux_bus = 6;
constexpr int32_t main_bus = 7;
} // namespace filter_type

/// Parameter ids of every setParam handler; the same numbers serve as update types.
namespace filter_param {
constexpr int32_t AL_FILTER_FREE_VOICE = 0;
constexpr int32_t AL_FILTER_SET_SOURCE = 1;
constexpr int32_t AL_FILTER_ADD_SOURCE = 2;
constexpr int32_t AL_FILTER_ADD_UPDATE = 3;
constexpr int32_t AL_FILTER_RESET = 4;
constexpr int32_t AL_FILTER_SET_WAVETABLE = 5;
constexpr int32_t AL_FILTER_SET_DRAM = 6;
constexpr int32_t AL_FILTER_SET_PITCH = 7;
constexpr int32_t AL_FILTER_SET_UNITY_PITCH = 8;
constexpr int32_t AL_FILTER_START = 9;
constexpr int32_t AL_FILTER_SET_VOLUME = 11;
constexpr int32_t AL_FILTER_SET_PAN = 12;
constexpr int32_t AL_FILTER_START_VOICE_ALT = 13;
constexpr int32_t AL_FILTER_START_VOICE = 14;
constexpr int32_t AL_FILTER_STOP_VOICE = 15;
constexpr int32_t AL_FILTER_SET_FXAMT = 16;
} // namespace filter_param

/// DMEM byte offsets written into the commands.
namespace dmem {
constexpr uint32_t AL_DECODER_OUT = 320;
constexpr uint32_t AL_MAIN_L_OUT = 1088;
constexpr uint32_t AL_MAIN_R_OUT = 1408;
constexpr uint32_t AL_AUX_L_OUT = 1728;
constexpr uint32_t AL_AUX_R_OUT = 2048;
} // namespace dmem

/// Gain of the bus mixes: the aux buffers go into the main ones at full scale.
constexpr uint32_t full_gain = 0x7FFF;

/// ALSave (28 bytes): the output filter.
namespace save_filter {
constexpr uint32_t dramout = 0x14; // u32 guest address of the frame's output
constexpr uint32_t first = 0x18;   // s32
constexpr uint32_t bytes = 28;
} // namespace save_filter

/// Bus records (ALMainBus 32 bytes, ALAuxBus 76 bytes) as far as the chain reads them.
namespace bus {
constexpr uint32_t source_count = 0x14; // s32
constexpr uint32_t max_sources = 0x18;  // s32
constexpr uint32_t sources = 0x1C;      // u32 array of filter pointers
constexpr uint32_t fx = 0x20;           // aux bus only: its ALFx
constexpr uint32_t main_bytes = 32;
constexpr uint32_t aux_bytes = 76;
} // namespace bus

/// Guest addresses of the chain's routines; constructors store them in filter records.

KIT_FIXED_ROUTINES(filter_chain_functions, FILTER_CHAIN_ROUTINES)

/// Calls a filter's pull handler (through the guest address in its record) and
/// returns the command pointer after what it appended.
uint32_t pull_filter(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, uint32_t outp, int32_t out_count,
                     int32_t sample_offset, uint32_t cmd);

/// Calls a filter's parameter handler through the guest address in its record.
uint32_t set_filter_param(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, int32_t id, uint32_t value);

/// Passes a parameter on to the filter's source, when it has one.
void set_source_param(uint8_t* rdram, trelic_context* ctx, uint32_t filter_address, int32_t id, uint32_t value);

} // namespace game::audio_library
