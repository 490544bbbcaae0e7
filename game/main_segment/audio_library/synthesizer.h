#pragma once
// The one synthesizer (driver) of the audio library: its record, its configuration,
// construction, the audio frame that runs the players and pulls the output chain,
// time conversion, the pool of update records, shutdown and the effect entry points.
#include <cstdint>

#include "game/main_segment/audio_library/audio_globals.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The synthesizer's routines at their guest addresses.
#define SYNTHESIZER_ROUTINES(routine)     \
    routine(_timeToSamples, 0x8000ABC8u)  \
    routine(__freeParam, 0x8000ACB8u)     \
    routine(__allocParam, 0x8000ACD0u)    \
    routine(alSynEmptyAD00, 0x8000AD00u)  \
    routine(alAudioFrame, 0x8000AD08u)    \
    routine(alSynNew, 0x8000AFA0u)        \
    routine(alSynEmptyB2A0, 0x8000B2A0u)  \
    routine(alClose, 0x8000D784u)         \
    routine(alSynGetFXRef, 0x8000E3A0u)   \
    routine(alSynSetFXParam, 0x8000E420u) \
    routine(alSynDelete, 0x80014AE0u)
KIT_DECLARE_ROUTINES(SYNTHESIZER_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(synthesizer_functions, SYNTHESIZER_ROUTINES)

/// Doubles of the game's data dividing rate x microseconds: for _timeToSamples and for
/// the players' next due times in alAudioFrame.
constexpr uint32_t time_to_samples_divisor = 0x80021160u;
constexpr uint32_t player_time_divisor = 0x80021168u;

/// ALSynth.
namespace synth {
constexpr uint32_t head = 0x00;           // first ALPlayer
constexpr uint32_t p_free_list = 0x04;    // ALLink
constexpr uint32_t p_alloc_list = 0x0C;   // ALLink
constexpr uint32_t p_lame_list = 0x14;    // ALLink
constexpr uint32_t param_samples = 0x1C;  // s32
constexpr uint32_t cur_samples = 0x20;    // s32
constexpr uint32_t dma = 0x24;            // u32 DMA-new routine
constexpr uint32_t heap = 0x28;           // ALHeap
constexpr uint32_t param_list = 0x2C;     // ALParam free list
constexpr uint32_t main_bus = 0x30;       // ALMainBus
constexpr uint32_t aux_bus = 0x34;        // ALAuxBus array
constexpr uint32_t output_filter = 0x38;  // ALFilter pulled by alAudioFrame
constexpr uint32_t num_pvoices = 0x3C;    // s32
constexpr uint32_t max_aux_busses = 0x40; // s32
constexpr uint32_t output_rate = 0x44;    // s32 Hz
constexpr uint32_t max_out_samples = 0x48; // s32
} // namespace synth

/// ALSynConfig as alSynNew reads it.
namespace synth_config {
constexpr uint32_t max_pvoices = 0x04;  // s32
constexpr uint32_t max_updates = 0x08;  // s32
constexpr uint32_t dma_new = 0x10;      // u32
constexpr uint32_t heap = 0x14;         // u32 ALHeap
constexpr uint32_t output_rate = 0x18;  // s32
constexpr uint32_t fx_type = 0x1C;      // u8
constexpr uint32_t custom_fx = 0x20;    // u32
} // namespace synth_config

/// The effect fields the effect entry points follow.
namespace effect {
constexpr uint32_t param_handler = 0x28; // u32 in ALFx
constexpr uint32_t bytes = 44;
} // namespace effect

constexpr int32_t max_out_samples = 160;
constexpr int32_t max_aux_busses = 1;

/// The synthesizer that alGlobals points at.
uint32_t current_synth(uint8_t* rdram);

/// trunc(single(double(single(rate) x single(micros)) / divisor + 0.5)), the console's
/// conversion; a result outside the 32-bit range gives 0x7FFFFFFF as trunc.w.s does.
int32_t rate_time_to_samples(int32_t rate, int32_t micros, double divisor);

} // namespace game::audio_library
