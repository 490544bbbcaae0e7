#pragma once
// The resampler, second filter of every physical voice: it asks its loader for as many
// input samples as the pitch needs for one sub-frame and writes the resample command.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The resampler's routines at their guest addresses.
#define RESAMPLER_ROUTINES(routine)       \
    routine(alResampleNew, 0x8001014Cu)   \
    routine(alResampleParam, 0x80011540u) \
    routine(alResamplePull, 0x8001162Cu)
KIT_DECLARE_ROUTINES(RESAMPLER_ROUTINES)

namespace game::audio_library {

/// ALResampler (52 bytes).
namespace resampler {
constexpr uint32_t state = 0x14;      // u32 32-byte microcode state
constexpr uint32_t ratio = 0x18;      // f32 output rate relative to input
constexpr uint32_t upitch = 0x1C;     // s32 nonzero: unity pitch, no resampling
constexpr uint32_t delta = 0x20;      // f32 fractional input sample carried over
constexpr uint32_t first = 0x24;      // s32 written into the command's flags
constexpr uint32_t ctrl_list = 0x28;  // u32
constexpr uint32_t ctrl_tail = 0x2C;  // u32
constexpr uint32_t motion = 0x30;     // s32 0 stopped, 1 playing
constexpr uint32_t bytes = 52;
} // namespace resampler

constexpr uint32_t resampler_state_bytes = 32;

/// The pitch ceiling in the game's read-only data: a ratio above the double is
/// replaced by the single.
constexpr uint32_t pitch_ceiling_test = 0x80021448u;
constexpr uint32_t pitch_ceiling_value = 0x80021450u;

/// A pitch increment of 0x8000 is a ratio of 1.0.
constexpr float unity_pitch = 32768.0f;

KIT_FIXED_ROUTINES(resampler_functions, RESAMPLER_ROUTINES)

} // namespace game::audio_library
