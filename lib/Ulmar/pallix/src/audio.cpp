/*
 * Forwards the game's sample rate and sample buffers to host callbacks and works out how many
 * queued bytes to report back. The rate is kept here as well as passed on, because the
 * remaining-bytes result depends on it. init_audio passes the default rate only to a callback that
 * is already registered.
 */
#include "pallix/audio.h"

#include <atomic>

#include "platform/switches.h"
#include "trelic/abi.h"

namespace pallix {

namespace {

constexpr uint32_t default_sample_rate = 48000;
// Reported when the output cannot say how much it holds.
constexpr uint32_t unknown_queued_bytes = 100;
constexpr uint32_t bytes_per_frame = 4; // 16-bit stereo

audio_callbacks_t audio_callbacks{};
std::atomic<uint32_t> sample_rate{default_sample_rate};

} // namespace

void set_audio_callbacks(const audio_callbacks_t& new_callbacks) {
    audio_callbacks = new_callbacks;
}

void init_audio() {
    set_audio_frequency(default_sample_rate);
}

void set_audio_frequency(uint32_t rate) {
    if (audio_callbacks.set_frequency != nullptr) {
        audio_callbacks.set_frequency(rate);
    }
    sample_rate.store(rate);
}

void queue_audio_buffer(uint8_t* rdram, uint32_t buffer, uint32_t size) {
    // The size is in bytes and the callback takes a count of 16-bit samples, so 7 bytes queue 3
    // samples.
    if (size < 2 || audio_callbacks.queue_samples == nullptr) {
        return;
    }
    const auto* samples = reinterpret_cast<const int16_t*>(trelic::guest_ptr32(rdram, buffer));
    audio_callbacks.queue_samples(samples, size / 2);
}

float audio_buffer_frames() {
    // Read on the first call and kept, so later changes to the switch have no effect.
    static const float frames =
        static_cast<float>(platform::switches::number<platform::switches::Switch::QEV_AUDIO_BUFFER>());
    return frames;
}

uint32_t get_remaining_audio_bytes() {
    const uint32_t queued = audio_callbacks.get_frames_remaining != nullptr
                                ? audio_callbacks.get_frames_remaining() * bytes_per_frame
                                : unknown_queued_bytes;
    const float margin = audio_buffer_frames();
    const float bytes_per_video_frame = static_cast<float>(sample_rate.load() / 60);
    // 64 bits: an absurd rate from the game must not overflow the conversion.
    const auto margin_bytes = static_cast<uint64_t>(bytes_per_video_frame * (margin + margin));
    // Comparing first keeps the unsigned subtraction from wrapping: 100 queued against a margin of
    // 1600 gives 0.
    return queued >= margin_bytes ? queued - static_cast<uint32_t>(margin_bytes) : 0;
}

} // namespace pallix
