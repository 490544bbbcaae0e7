#pragma once
// Physical voices: each owns a loader -> resampler -> envelope mixer chain and sits on
// exactly one of the synthesizer's free, allocated and lame (retired) lists.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void _freePVoice(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _collectPVoices(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void _allocatePVoice(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

/// PVoice (220 bytes).
namespace pvoice {
constexpr uint32_t node = 0x00;         // ALLink
constexpr uint32_t vvoice = 0x08;       // u32 owning client voice, 0 when free
constexpr uint32_t channel_knob = 0x0C; // u32 the filter updates go to: the envelope mixer
constexpr uint32_t decoder = 0x10;      // ALLoadFilter, 72 bytes
constexpr uint32_t resampler = 0x58;    // ALResampler, 52 bytes
constexpr uint32_t envmixer = 0x8C;     // ALEnvMixer, 76 bytes
constexpr uint32_t offset = 0xD8;       // s32 samples by which the new owner's updates wait
constexpr uint32_t bytes = 220;
} // namespace pvoice

constexpr uint32_t _freePVoice_address = 0x8000AC20u;
constexpr uint32_t _collectPVoices_address = 0x8000AC58u;
constexpr uint32_t _allocatePVoice_address = 0x80014640u;

/// Moves a list element behind the given link (unlink, then link).
void relink(uint8_t* rdram, trelic_context* ctx, uint32_t element, uint32_t after);

/// The physical-voice routines with their guest addresses.
const std::vector<kit::GuestFunction>& physical_voice_functions();

} // namespace game::audio_library
