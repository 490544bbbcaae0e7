#pragma once
// What the end-to-end audio tests read out of a whole-program run: the events of its
// trace by name, and the strongest frequency of a stretch of captured samples.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_trace.h"

#include "synthetic_rom/music_asset_builder.h"

namespace program_capture {

/// The audio manager's default rate, at which the captured samples were made.
constexpr double output_rate = 22050.0;

inline std::vector<nlohmann::json> trace_events(const std::filesystem::path& file, const std::string& name) {
    std::vector<nlohmann::json> found;
    std::ifstream in(file);
    if (!in.good()) {
        return found;
    }
    const nlohmann::json document = nlohmann::json::parse(in);
    for (const nlohmann::json& event : document["events"]) {
        if (event["event"] == name) {
            found.push_back(event);
        }
    }
    return found;
}

/// A capture's frames with both channels summed (its 32-bit words hold right, left; 16 bits each).
inline std::vector<double> summed_channels(const std::filesystem::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    std::vector<double> frames;
    char bytes[4];
    while (in.read(bytes, 4)) {
        const auto sample = [&](int i) {
            return static_cast<double>(
                static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
        };
        frames.push_back(sample(0) + sample(2));
    }
    return frames;
}

/// The root mean square of `count` samples from `first`.
inline double level(const std::vector<double>& pcm, size_t first, size_t count) {
    double energy = 0;
    for (size_t n = first; n < first + count; ++n) {
        energy += pcm.at(n) * pcm.at(n);
    }
    return count == 0 ? 0.0 : std::sqrt(energy / static_cast<double>(count));
}

/// Clearly above the silence the whole program once sent out while its sound player stalled.
constexpr double heard_level = 500.0;
/// The stretch of the spectrum searched for a song: the image's instruments over their keys.
constexpr double lowest_tone = 100.0, highest_tone = 3000.0;
/// Samples of one spectrum: fine enough to tell a note from its neighbours.
constexpr size_t spectrum_window = 8192;

/// The frequency a scene's song sounds: its one note, on its instrument, at its key.
inline double scene_song_frequency(const synthetic_rom::music::Song& song) {
    const synthetic_rom::music::Note& note = song.notes.at(0);
    const synthetic_rom::music::Instrument instrument = synthetic_rom::music::bank_instruments().at(note.program);
    return output_rate / instrument.period * std::exp2((note.key - instrument.key_base) / 12.0);
}

/// The frequency of the strongest component in [low, high] Hz of `count` samples from
/// `first`: a Hann-windowed spectrum scanned finely, refined by a parabola through the peak.
inline double peak_frequency(const std::vector<double>& pcm, size_t first, size_t count, double low, double high) {
    std::vector<double> windowed(count);
    for (size_t n = 0; n < count; ++n) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / (count - 1));
        windowed[n] = pcm.at(first + n) * hann;
    }
    const auto magnitude = [&](double f) {
        std::complex<double> sum = 0;
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * f / output_rate);
        std::complex<double> turn = 1;
        for (size_t n = 0; n < count; ++n) {
            sum += windowed[n] * turn;
            turn *= step;
        }
        return std::abs(sum);
    };
    constexpr double resolution = 0.5;
    double best_f = low;
    double best = 0;
    for (double f = low; f <= high; f += resolution) {
        const double m = magnitude(f);
        if (m > best) {
            best = m;
            best_f = f;
        }
    }
    const double a = magnitude(best_f - resolution), c = magnitude(best_f + resolution);
    const double offset = 0.5 * (a - c) / (a - 2 * best + c);
    return best_f + offset * resolution;
}

/// The one stretch of the capture a run counted (its trace's single "music_heard" event):
/// its first frame and length in the capture, the audio manager's frame it ended on, and
/// the capture's summed channels.
struct CountedStretch {
    size_t first = 0;
    size_t samples = 0;
    uint32_t audio_frame = 0;
    std::vector<double> mono;
};
/// The stretch a run counted; nothing, and in `why` the reason, when the trace holds no one
/// stretch or the capture not all of it, or it is shorter than a spectrum's window.
inline std::optional<CountedStretch> counted_stretch(const nlohmann::json& trace,
                                                     const std::filesystem::path& capture, std::string& why) {
    const std::vector<nlohmann::json> counted = boot_e2e::events_named(trace, "music_heard");
    if (counted.size() != 1) {
        why = std::to_string(counted.size()) + " stretches counted, not one";
        return std::nullopt;
    }
    CountedStretch stretch{counted[0]["first_sample"].get<size_t>(), counted[0]["samples"].get<size_t>(),
                           counted[0]["audio_frame"].get<uint32_t>(), summed_channels(capture)};
    if (stretch.mono.size() < stretch.first + stretch.samples) {
        why = "the capture does not hold the stretch counted";
        return std::nullopt;
    }
    if (stretch.samples < spectrum_window) {
        why = "the stretch counted is shorter than a spectrum's window";
        return std::nullopt;
    }
    return stretch;
}

} // namespace program_capture
