/*
 * Corrects the byte and channel order of a buffer, measures it and applies the volume.
 * convert_samples fills a separate output buffer, which apply_volume later changes in place. The
 * level is measured between the two, so the reported peak does not depend on the main volume.
 */
#include "qev/audio/sample_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qev {

namespace {

// Slightly under the full scale of 32767, so near-clipping samples count too.
constexpr int32_t clip_magnitude = 32760;

int16_t byte_swapped(int16_t sample) {
    // Unsigned, because a right shift of a negative sample would bring in sign bits: 0x8001 must
    // become 0x0180, not 0xFF80.
    const auto bits = static_cast<uint16_t>(sample);
    return static_cast<int16_t>(static_cast<uint16_t>((bits << 8) | (bits >> 8)));
}

} // namespace

void convert_samples(std::span<const int16_t> delivered, std::span<int16_t> out, SampleTransform transform) {
    if (transform.swap_bytes) {
        std::transform(delivered.begin(), delivered.end(), out.begin(), byte_swapped);
    } else {
        std::copy(delivered.begin(), delivered.end(), out.begin());
    }
    if (transform.swap_channels) {
        // Testing i + 1 rather than size() - 1 keeps an empty buffer from wrapping around.
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            std::swap(out[i], out[i + 1]);
        }
    }
}

bool output_silenced(bool mute_in_background, bool window_focused, uint32_t volume_percent) {
    return (mute_in_background && !window_focused) || volume_percent == 0;
}

void apply_volume(std::span<int16_t> samples, uint32_t volume_percent, bool silenced) {
    if (silenced) {
        // Silence is still queued so that the queue keeps its pace.
        std::fill(samples.begin(), samples.end(), int16_t{0});
        return;
    }
    if (volume_percent == full_volume_percent) {
        return;
    }
    const auto volume = static_cast<int32_t>(volume_percent);
    for (int16_t& sample : samples) {
        // The product needs 32 bits: -32768 at 50 percent is -1638400 before the division and
        // -16384 after it. Up to 100 percent the result fits 16 bits again.
        sample = static_cast<int16_t>(int32_t{sample} * volume / 100);
    }
}

BufferLevel measure_level(std::span<const int16_t> samples) {
    BufferLevel level{0, 0};
    for (const int16_t sample : samples) {
        // Widened first, since 32768 does not fit 16 bits.
        const int32_t magnitude = std::abs(int32_t{sample});
        level.peak = std::max(level.peak, magnitude);
        if (magnitude >= clip_magnitude) {
            ++level.clipped;
        }
    }
    return level;
}

} // namespace qev
