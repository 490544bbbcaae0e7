#include "qev/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "qev/app/window.h"
#include "qev/audio/audio_statistics.h"
#include "qev/audio/audio_switches.h"
#include "qev/audio/sample_conversion.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace qev {

namespace {

constexpr uint64_t bytes_per_mb = 1'048'576;
constexpr int output_channels = 2;
constexpr uint16_t chunk_frames = 1024;

// Device and capture: set_frequency runs before the game's audio thread starts
// or on an emulated thread, and only one emulated thread runs at a time.
SDL_AudioDeviceID device = 0;
uint32_t device_rate = 0;

// A device that went away (unplugged, its server gone) is tried again at this rate,
// ever less often while it keeps failing, so that sound comes back without a restart.
constexpr int64_t first_retry_ns = 1'000'000'000;
constexpr int64_t longest_retry_ns = 32'000'000'000;
// A device that played this long counts as back for good: the next loss retries soon.
constexpr int64_t settled_ns = 10'000'000'000;
uint32_t lost_rate = 0; // non-zero while the device is lost
int64_t retry_at_ns = 0;
int64_t retry_interval_ns = first_retry_ns;
int64_t opened_at_ns = 0;
bool reopening = false;
// A reopened device is said to be back only once it has played this long: one that is
// lost again at once (its server still gone) never was.
constexpr int64_t trial_ns = 1'000'000'000;
bool on_trial = false;
bool loss_said = false; // until the device is back, a loss is said once

std::FILE* capture_file = nullptr; // left open for the program's life
uint64_t capture_bytes = 0;
bool capture_tried = false;

std::atomic<uint32_t> volume{full_volume_percent};
// A stale value lasts at most one buffer.
std::atomic<bool> mute_in_background{true};

// Reused so that no allocation happens per buffer once it has grown.
std::vector<int16_t> scratch;

void open_capture(uint32_t rate) {
    capture_tried = true;
    const AudioSwitches& switches = audio_switches();
    if (switches.capture_path.empty()) {
        return;
    }
    capture_file = std::fopen(switches.capture_path.c_str(), "wb");
    if (capture_file == nullptr) {
        // A folder or a path that cannot be created: no capture, and the user is told why.
        platform::log_line(platform::LogChannel::app, "audio capture: cannot open %s (%s)",
                           switches.capture_path.c_str(), std::strerror(errno));
    } else {
        // The line tells how to read the file.
        platform::log_line(platform::LogChannel::app, "audio capture -> %s (%u Hz stereo s16, cap %u MB)",
                           switches.capture_path.c_str(), rate, switches.capture_cap_mb);
    }
}

void close_device() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    device = 0;
    // MENDED: no device has a rate: after a failed reopen a call with the old rate must open it again.
    device_rate = 0;
}

void open_device(uint32_t rate) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::log_line(platform::LogChannel::app, "SDL_InitSubSystem(AUDIO) failed: %s", SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16LSB;
    wanted.channels = output_channels;
    wanted.samples = chunk_frames;
    wanted.callback = nullptr; // queue mode: the game pushes, nothing pulls
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (opened == 0) {
        if (!reopening) { // a retry that fails again has nothing new to say
            platform::log_line(platform::LogChannel::app, "SDL_OpenAudioDevice failed: %s", SDL_GetError());
        }
        return;
    }
    device = opened;
    device_rate = static_cast<uint32_t>(obtained.freq);
    opened_at_ns = platform::monotonic_ns();
    SDL_PauseAudioDevice(device, 0);
}

// MENDED: a device that SDL saw disconnected stayed open and silent for the rest of the
// run, and nothing said so; it is now closed with a line, and opened again later.
void check_device() {
    const int64_t now = platform::monotonic_ns();
    if (device != 0) {
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) {
            if (on_trial && now - opened_at_ns >= trial_ns) {
                on_trial = false;
                loss_said = false;
                platform::log_line(platform::LogChannel::app, "the audio device is back (%u Hz)", device_rate);
            }
            return;
        }
        const uint32_t rate = device_rate;
        const bool settled = now - opened_at_ns >= settled_ns;
        retry_interval_ns = settled ? first_retry_ns : std::min(retry_interval_ns * 2, longest_retry_ns);
        close_device();
        lost_rate = rate;
        retry_at_ns = now + retry_interval_ns;
        on_trial = false;
        if (!loss_said) {
            loss_said = true;
            platform::log_line(
                platform::LogChannel::app,
                "the audio device was lost; the game goes on without sound and the device is tried again");
        }
        return;
    }
    if (lost_rate == 0 || now < retry_at_ns) {
        return;
    }
    reopening = true;
    open_device(lost_rate);
    reopening = false;
    if (device == 0) {
        retry_interval_ns = std::min(retry_interval_ns * 2, longest_retry_ns);
        retry_at_ns = now + retry_interval_ns;
        return;
    }
    lost_rate = 0;
    on_trial = true;
}

void capture(const int16_t* samples, size_t count) {
    const uint64_t cap_bytes = uint64_t{audio_switches().capture_cap_mb} * bytes_per_mb;
    // Tested before the write, so the file ends within one buffer past the cap.
    if (capture_file == nullptr || capture_bytes >= cap_bytes) {
        return;
    }
    capture_bytes += std::fwrite(samples, sizeof(int16_t), count, capture_file) * sizeof(int16_t);
}

} // namespace

void set_frequency(uint32_t rate) {
    if (rate == 0 || rate == device_rate) {
        return;
    }
    if (!capture_tried) {
        open_capture(rate);
    }
    if (audio_switches().no_audio) {
        return;
    }
    // Whatever the old device still held is lost with it.
    close_device();
    open_device(rate);
    // After a loss the device opened here is on trial too, or tried again when it fails.
    lost_rate = device == 0 && loss_said ? rate : 0;
    on_trial = device != 0 && loss_said;
}

void queue_samples(const int16_t* samples, size_t count) {
    if (samples == nullptr || count == 0) {
        return;
    }
    capture(samples, count);
    check_device();
    if (device == 0) {
        return;
    }
    const AudioSwitches& switches = audio_switches();
    scratch.resize(count);
    const std::span<int16_t> out(scratch.data(), count);
    convert_samples({samples, count}, out, transform_for_mode(switches.transform_mode));
    if (switches.debug) {
        audio_statistics().add_level(measure_level(out));
    }
    const uint32_t percent = volume.load(std::memory_order_relaxed);
    const bool silenced =
        output_silenced(mute_in_background.load(std::memory_order_relaxed), window_has_focus(), percent);
    apply_volume(out, percent, silenced);
    SDL_QueueAudio(device, scratch.data(), static_cast<Uint32>(count * sizeof(int16_t)));
}

uint32_t get_frames_remaining() {
    check_device();
    if (device == 0) {
        return 0;
    }
    const uint32_t queued_bytes = SDL_GetQueuedAudioSize(device);
    if (audio_switches().debug) {
        audio_statistics().on_queue_query(queued_bytes, platform::monotonic_ns(), stderr);
    }
    return queued_bytes / 4;
}

uint32_t volume_percent_from(double percent) {
    if (!std::isfinite(percent)) {
        return full_volume_percent;
    }
    return static_cast<uint32_t>(std::round(std::clamp(percent, 0.0, 100.0)));
}

void set_main_volume(double percent) {
    const uint32_t next = volume_percent_from(percent);
    const uint32_t previous = volume.exchange(next);
    if (previous == next) {
        return;
    }
    platform::log_line(platform::LogChannel::app, "main volume: %d%%%s", static_cast<int>(next),
                       next == 0 ? " -- the game will be silent until the Sound tab's Main Volume is raised" : "");
}

void set_mute_in_background(bool on) { mute_in_background.store(on, std::memory_order_relaxed); }

bool audio_device_playing() {
    return device != 0 && !on_trial;
}

bool muted_for_focus() { return !window_has_focus() && mute_in_background.load(std::memory_order_relaxed); }

} // namespace qev
