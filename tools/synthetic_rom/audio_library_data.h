#pragma once
// The audio library's part of the main segment's initialised data, for the game's
// sound to reach the output: the synthesizer's time divisors, the resampler's pitch
// ceiling, the sound player's time limit and pitch floor, the equal-power pan curve, the
// sequence players' start tempo and cent ratios, the envelope ramps' logarithms, and the
// audio microcode's data (the command jump table, the decoder's and mixers' constants and a
// cubic interpolation table of 64 rows in Q15), which fills the initialised data up to its end.
#include <cstdint>
#include <vector>

#include "synthetic_rom/initialised_data.h"

namespace synthetic_rom::init_data {

/// The audio library's items, in address order.
std::vector<InitialisedBytes> audio_library_data();

/// The audio microcode's data as the commands read it from DMEM (its first 0x2C0 bytes;
/// the rest of the task's data is zero).
std::vector<uint8_t> audio_microcode_data();

} // namespace synthetic_rom::init_data
