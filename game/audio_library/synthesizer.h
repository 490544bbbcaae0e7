#pragma once
// The one synthesizer (driver) of the audio library: its record, its configuration,
// construction, the audio frame that runs the players and pulls the output chain,
// time conversion, the pool of update records, shutdown and the effect entry points.
#include <cstdint>
#include <vector>

#include "audio_library/audio_globals.h"
#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void _timeToSamples(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __freeParam(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __allocParam(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynEmptyAD00(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alAudioFrame(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynNew(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynEmptyB2A0(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alClose(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynGetFXRef(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynSetFXParam(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alSynDelete(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

/// Guest addresses of the routines above.
constexpr uint32_t alSynEmptyAD00_address = 0x8000AD00u;
constexpr uint32_t alAudioFrame_address = 0x8000AD08u;
constexpr uint32_t alSynEmptyB2A0_address = 0x8000B2A0u;
constexpr uint32_t alClose_address = 0x8000D784u;
constexpr uint32_t alSynGetFXRef_address = 0x8000E3A0u;
constexpr uint32_t alSynSetFXParam_address = 0x8000E420u;
constexpr uint32_t alSynDelete_address = 0x80014AE0u;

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

constexpr uint32_t _timeToSamples_address = 0x8000ABC8u;
constexpr uint32_t __freeParam_address = 0x8000ACB8u;
constexpr uint32_t __allocParam_address = 0x8000ACD0u;
constexpr uint32_t alSynNew_address = 0x8000AFA0u;

/// The synthesizer that alGlobals points at.
uint32_t current_synth(uint8_t* rdram);

/// trunc(single(double(single(rate) x single(micros)) / divisor + 0.5)), the console's
/// conversion; a result outside the 32-bit range gives 0x7FFFFFFF as trunc.w.s does.
int32_t rate_time_to_samples(int32_t rate, int32_t micros, double divisor);

/// The synthesizer's routines with their guest addresses.
const std::vector<kit::GuestFunction>& synthesizer_functions();

} // namespace game::audio_library
