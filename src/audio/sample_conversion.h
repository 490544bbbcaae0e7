#pragma once
// What happens to a delivered buffer on its way to the output device: the byte
// and channel order fix-up, then volume or silence.
#include <cstdint>
#include <span>

#include "qev/audio/audio_switches.h"

namespace qev {

/// Copies `delivered` into `out` (same length), byte-swapping each sample and/or
/// exchanging the two samples of every complete pair; an odd last sample stays put.
void convert_samples(std::span<const int16_t> delivered, std::span<int16_t> out, SampleTransform transform);

/// Whether a buffer goes out as silence: muted in the background while unfocused,
/// or a volume of 0.
bool output_silenced(bool mute_in_background, bool window_focused, uint32_t volume_percent);

/// The volume at which samples pass unchanged.
constexpr uint32_t full_volume_percent = 100;

/// Silence when `silenced`, else each sample times volume / 100, truncated toward zero.
void apply_volume(std::span<int16_t> samples, uint32_t volume_percent, bool silenced);

/// Level of a buffer: the largest magnitude (-32768 counts 32768) and the number
/// of samples at 32760 or more.
struct BufferLevel {
    int32_t peak;
    int32_t clipped;
};
BufferLevel measure_level(std::span<const int16_t> samples);

} // namespace qev
