#pragma once
// The audio interface (osAiSetFrequency, osAiSetNextBuffer, osAiGetLength) over
// the port's audio output.
#include <cstddef>
#include <cstdint>

namespace pallix {

/// The port's audio output; any member may be null.
struct audio_callbacks_t {
    /// Queues `count` 16-bit samples (stereo, interleaved) exactly as they lie in
    /// emulated RAM: host-order 32-bit words, each holding two samples with the
    /// halves exchanged against the console's order, so samples[0] is the
    /// console's second sample (right) and samples[1] its first (left). The
    /// output side swaps them back.
    void (*queue_samples)(const int16_t* samples, size_t count);
    /// Stereo frames still queued for output.
    uint32_t (*get_frames_remaining)();
    /// Sets the output sample rate.
    void (*set_frequency)(uint32_t rate);
};

void set_audio_callbacks(const audio_callbacks_t& callbacks);

/// Sets the output to 48000 Hz at game start.
void init_audio();

/// osAiSetFrequency: passes `rate` to the output and records it.
void set_audio_frequency(uint32_t rate);

/// osAiSetNextBuffer: queues size / 2 samples from the guest address `buffer`
/// (nothing for fewer than 2 bytes).
void queue_audio_buffer(uint8_t* rdram, uint32_t buffer, uint32_t size);

/// osAiGetLength: bytes still queued minus the latency margin, floored at 0.
uint32_t get_remaining_audio_bytes();

/// Latency margin in frames of 1/60 s: QEV_AUDIO_BUFFER when it holds a number
/// in [0, 64), else 2.5. Read once.
float audio_buffer_frames();

} // namespace pallix
