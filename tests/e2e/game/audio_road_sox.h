#pragma once
// The audio road's PCM as a WAV file, and sox's "stat" of one channel of it as the
// oracle for frequency and level.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio_road_world.h"
#include "sox_stat.h"

namespace audio_road {

using test::sox_installed;
using test::sox_stat_value;

namespace wav {
constexpr size_t header_bytes = 44;

inline void put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
inline void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}
} // namespace wav

/// 16-bit stereo PCM, left first.
inline void write_wav(const std::filesystem::path& path, const std::vector<StereoFrame>& pcm, uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t data_bytes = static_cast<uint32_t>(pcm.size()) * 4;
    out.write("RIFF", 4);
    wav::put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    wav::put32(out, 16);
    wav::put16(out, 1); // PCM
    wav::put16(out, 2);
    wav::put32(out, rate);
    wav::put32(out, rate * 4);
    wav::put16(out, 4);
    wav::put16(out, 16);
    out.write("data", 4);
    wav::put32(out, data_bytes);
    for (const StereoFrame& s : pcm) {
        wav::put16(out, static_cast<uint16_t>(s.left));
        wav::put16(out, static_cast<uint16_t>(s.right));
    }
}

/// The PCM of a file write_wav wrote.
inline std::vector<StereoFrame> read_wav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StereoFrame> pcm;
    for (size_t i = wav::header_bytes; i + 4 <= bytes.size(); i += 4) {
        pcm.push_back({static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8), static_cast<int16_t>(bytes[i + 2] | bytes[i + 3] << 8)});
    }
    return pcm;
}

/// sox's stat of one channel (1 left, 2 right), of the samples [first, end) or of the whole file.
inline std::string sox_stat(const std::filesystem::path& wav, int channel, size_t first = 0, size_t end = 0) {
    std::string command = "sox '" + wav.string() + "' -n";
    if (end != 0) {
        command += " trim " + std::to_string(first) + "s =" + std::to_string(end) + "s";
    }
    command += " remix " + std::to_string(channel) + " stat";
    return test::command_output(command);
}

} // namespace audio_road
