#pragma once
// Physical voices: each owns a loader -> resampler -> envelope mixer chain and sits on
// exactly one of the synthesizer's free, allocated and lame (retired) lists.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The physical-voice routines at their guest addresses.
#define PHYSICAL_VOICE_ROUTINES(routine)  \
    routine(_freePVoice, 0x8000AC20u)     \
    routine(_collectPVoices, 0x8000AC58u) \
    routine(_allocatePVoice, 0x80014640u)
KIT_DECLARE_ROUTINES(PHYSICAL_VOICE_ROUTINES)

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

KIT_FIXED_ROUTINES(physical_voice_functions, PHYSICAL_VOICE_ROUTINES)

/// Moves a list element behind the given link (unlink, then link).
void relink(uint8_t* rdram, trelic_context* ctx, uint32_t element, uint32_t after);

} // namespace game::audio_library
