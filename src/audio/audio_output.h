#pragma once
// The game's audio through an SDL audio device in queue mode: the runtime's
// three audio callbacks, the main volume and the mute-when-unfocused option.
#include <cstddef>
#include <cstdint>

namespace qev {

/// The runtime's set_frequency callback: (re)opens the device at `rate` Hz; the
/// first call with a new rate also opens the QEV_AUDIO_CAPTURE file.
void set_frequency(uint32_t rate);

/// The runtime's queue_samples callback: `count` 16-bit samples as they lie in
/// emulated RAM; captured as delivered, then converted and queued.
void queue_samples(const int16_t* samples, size_t count);

/// The runtime's get_frames_remaining callback: stereo frames still queued; 0
/// without a device.
uint32_t get_frames_remaining();

/// The Sound tab's main volume in percent (NaN or infinite counts as 100).
void set_main_volume(double percent);

/// The Sound tab's mute-when-unfocused option.
void set_mute_in_background(bool on);

/// Whether a device is open and playing: false without audio, and from the moment a
/// lost device is noticed (by the next queue_samples or get_frames_remaining) until a
/// reopened one has played for a second and been said to be back.
bool audio_device_playing();

/// Whether the output is silent because the window lacks focus.
bool muted_for_focus();

/// The percent that set_main_volume keeps: NaN or infinite gives 100, else
/// clamped to 0..100 and rounded, halves away from zero.
uint32_t volume_percent_from(double percent);

} // namespace qev
