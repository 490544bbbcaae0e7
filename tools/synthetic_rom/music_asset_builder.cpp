/*
 * Builds the music assets of the synthetic image: instrument banks with computed waves, and a
 * table of compact sequences. For a bank, each instrument's wave is computed, packed into ADPCM
 * frames without prediction and appended to the sample chunk, while the control chunk gets the
 * records that point to it. Songs are turned into one track per program and placed behind a
 * directory of offsets and lengths. Both sides share the instrument list, whose order gives the
 * program numbers the songs use.
 */
#include "synthetic_rom/music_asset_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom::music {

namespace {

constexpr uint32_t frame_samples = 16;
// One header byte and sixteen 4-bit codes, so 1 + 8 bytes.
constexpr uint32_t frame_bytes = 9;
// Must stay within what scale 11 can reach: 12000 / 2048 rounds to 6, inside the limit of 7, while
// scale 10 would need 12.
constexpr double amplitude = 12000.0;

// Bank file records (offsets from the file's start; the audio library's layout).
constexpr uint16_t bank_revision = 0x4231;
constexpr uint32_t bank_offset = 0x10;
constexpr uint32_t bank_bytes = 0x20;         // ALBank with room for 4 instrument offsets
constexpr uint32_t instrument_bytes = 0x18;   // ALInstrument with one sound offset
constexpr uint32_t sound_bytes = 0x10;        // ALSound
constexpr uint32_t envelope_bytes = 0x10;     // ALEnvelope
constexpr uint32_t key_map_bytes = 0x08;      // ALKeyMap
constexpr uint32_t wave_bytes = 0x18;         // ALWaveTable
constexpr uint32_t loop_bytes = 0x30;         // ALADPCMloop with its decoder state
constexpr uint32_t book_bytes = 0x28;         // ALADPCMBook: order 2, one predictor
// The sum is 0xB0 bytes, and every instrument has a block of its own with no sharing. Three
// instruments make a control chunk of 0x10 + 0x20 + 3 * 0xB0 = 0x240 bytes.
constexpr uint32_t instrument_block_bytes =
    instrument_bytes + sound_bytes + envelope_bytes + key_map_bytes + wave_bytes + loop_bytes + book_bytes;

double wave_value(const Instrument& instrument, uint32_t n) {
    // The remainder is taken on integers, so every cycle has exactly the same samples and no drift
    // builds up. The phase stays below 1.
    const double phase = static_cast<double>(n % instrument.period) / instrument.period;
    switch (instrument.shape) {
    case WaveShape::sine: return std::sin(2.0 * std::numbers::pi * phase);
    // Rises from -1 to 1 over the first half and falls back over the second: phase 0.25 gives 0,
    // 0.5 gives 1 and 0.75 gives 0.
    case WaveShape::triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    }
    return 0.0;
}

/// The smallest scale whose 4-bit codes reach every sample of the frame, and the codes.
struct Frame {
    uint32_t scale;
    int32_t codes[frame_samples];
};
// Tries the scales upwards, as a smaller one means finer steps. If the loudest sample is 100,
// scale 3 needs code 13 and fails; scale 4 gives 6, which decodes to 96. No earlier sample enters
// the sum, because the book's coefficients are all 0.
Frame encode_frame(const double* samples) {
    for (uint32_t scale = 0; scale < 12; ++scale) {
        Frame f{scale, {}};
        bool fits = true;
        for (uint32_t i = 0; i < frame_samples && fits; ++i) {
            const auto code = static_cast<int32_t>(std::lround(samples[i] / static_cast<double>(1 << scale)));
            fits = code >= -8 && code <= 7;
            f.codes[i] = std::clamp(code, -8, 7);
        }
        if (fits) {
            return f;
        }
    }
    throw std::runtime_error("a wave sample is too loud for the ADPCM frames");
}

std::vector<Frame> encode_wave(const Instrument& instrument) {
    const uint32_t samples = instrument.period * instrument.cycles;
    // A partial last frame would have to be filled up, and the loop, which ends at period *
    // cycles, would no longer match the stored frames.
    if (samples % frame_samples != 0) {
        throw std::runtime_error("an instrument's wave is not a whole number of ADPCM frames");
    }
    std::vector<Frame> frames;
    for (uint32_t start = 0; start < samples; start += frame_samples) {
        double values[frame_samples];
        for (uint32_t i = 0; i < frame_samples; ++i) {
            values[i] = amplitude * wave_value(instrument, start + i);
        }
        frames.push_back(encode_frame(values));
    }
    return frames;
}

std::vector<uint8_t> wave_table_bytes(const Instrument& instrument) {
    std::vector<uint8_t> out;
    for (const Frame& f : encode_wave(instrument)) {
        out.push_back(static_cast<uint8_t>(f.scale << 4)); // predictor 0
        for (uint32_t i = 0; i < frame_samples; i += 2) {
            // The earlier sample goes into the high half. Masking keeps the two's complement bits
            // of negative codes: 3 and -2 pack to 0x3E.
            out.push_back(static_cast<uint8_t>(((f.codes[i] & 0xF) << 4) | (f.codes[i + 1] & 0xF)));
        }
    }
    return out;
}

void put8(std::vector<uint8_t>& file, size_t at, uint8_t value) {
    file.at(at) = value;
}

// Writes seven bits a byte, highest group first, with the top bit set on all but the last: 300
// becomes 0x82 0x2C. Zero still writes one byte, and 32 bits need at most five groups.
void append_var_len(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(groups[i] | (i != 0 ? 0x80 : 0)));
    }
}

} // namespace

// A position in this list is the program number in songs() and also the channel number, so
// reordering it changes which instrument every song plays.
std::vector<Instrument> bank_instruments() {
    return {
        {WaveShape::sine, 48, 16, 69, 110, 64, 8000, 30000, 30000, 127, 110},
        {WaveShape::triangle, 40, 16, 72, 100, 64, 8000, 30000, 30000, 127, 110},
        {WaveShape::sine, 64, 8, 60, 90, 40, 16000, 60000, 50000, 120, 90},
    };
}

std::vector<Song> songs() {
    std::vector<Song> all = {
        {96, 500000, {{0, 69, 110, 24, 60}, {0, 76, 110, 108, 60}, {1, 67, 110, 192, 60}}, 276},
        // An odd-length second song: the song buffer takes its extra byte.
        {120, 400000, {{2, 60, 90, 0, 30}}, 41},
    };
    // The scenes' songs, the results' and the credits' (up to scene_song_count - 1): each one
    // note held for scene_song_seconds, of program k mod 3, a semitone higher every three songs.
    const std::vector<Instrument> instruments = bank_instruments();
    constexpr uint32_t division = 96, tempo_us = 500000;
    constexpr uint32_t lead_in = 12;
    // Integer division makes a tick 5208 microseconds, so one second is 192 ticks.
    constexpr uint32_t held = scene_song_seconds * 1000000 / (tempo_us / division);
    // Counting starts at 2, after the two songs above, which keeps k - 2 from wrapping below zero.
    // Songs 2, 3 and 4 play programs 2, 0 and 1 at their base keys; song 5 is program 2 again, one
    // semitone up.
    for (uint32_t k = static_cast<uint32_t>(all.size()); k < scene_song_count; ++k) {
        const uint8_t program = static_cast<uint8_t>(k % instruments.size());
        const auto key = static_cast<uint8_t>(instruments[program].key_base + (k - 2) / 3);
        all.push_back({division, tempo_us, {{program, key, 110, lead_in, held}}, lead_in + held + 1});
    }
    return all;
}

// Gives the samples as a decoder would produce them from the stored codes, rounding included, so
// the loop state in the bank matches what is really played.
std::vector<int16_t> decoded_wave(const Instrument& instrument) {
    std::vector<int16_t> samples;
    for (const Frame& f : encode_wave(instrument)) {
        for (const int32_t code : f.codes) {
            samples.push_back(static_cast<int16_t>(code * (1 << f.scale)));
        }
    }
    return samples;
}

// Writes sixteen track offsets, the division at 0x40, then one track per program in order of first
// use. Unused tracks keep offset 0. The program doubles as channel number, so it must be below 16.
std::vector<uint8_t> compact_sequence(const Song& song) {
    constexpr uint32_t header_bytes = 0x44;
    std::vector<uint8_t> out(header_bytes, 0);
    store_be32(out, 0x40, song.division);
    std::vector<uint8_t> channels;
    for (const Note& n : song.notes) {
        if (std::find(channels.begin(), channels.end(), n.program) == channels.end()) {
            channels.push_back(n.program);
        }
    }
    for (size_t t = 0; t < channels.size(); ++t) {
        store_be32(out, 4 * t, static_cast<uint32_t>(out.size()));
        uint32_t tick = 0;
        if (t == 0) {
            // The tempo stands once, in the first track, as three bytes with no length byte before
            // them: 500000 is 07 A1 20.
            out.insert(out.end(), {0x00, 0xFF, 0x51, static_cast<uint8_t>(song.tempo_us >> 16),
                                   static_cast<uint8_t>(song.tempo_us >> 8), static_cast<uint8_t>(song.tempo_us)});
        }
        // Program changes first, so each channel plays its own instrument.
        out.insert(out.end(), {0x00, static_cast<uint8_t>(0xC0 | channels[t]), channels[t]});
        for (const Note& n : song.notes) {
            if (n.program != channels[t]) {
                continue;
            }
            // Times run from note start to note start, because the length is stored with the note
            // and no note-off follows. Notes of one program must therefore be sorted by start, and
            // end_tick must not precede the last. Starts 24 and 108 with end 276 give 24, 84 and
            // 168.
            append_var_len(out, n.start_tick - tick);
            tick = n.start_tick;
            out.insert(out.end(), {static_cast<uint8_t>(0x90 | channels[t]), n.key, n.velocity});
            append_var_len(out, n.ticks);
        }
        append_var_len(out, song.end_tick - tick);
        out.insert(out.end(), {0xFF, 0x2F});
    }
    // A player takes 0xFE as a reference back to earlier data, so a plain 0xFE in a track would be
    // misread. The header is not searched, as it is not event data.
    if (std::find(out.begin() + header_bytes, out.end(), uint8_t{0xFE}) != out.end()) {
        throw std::runtime_error("a song holds the compact format's escape byte");
    }
    return out;
}

namespace {

std::vector<uint8_t> bank_file_of(const std::vector<Instrument>& instruments) {
    // Sized in full at the start, so records can be stored in any order and fields not written
    // stay 0. The offsets in it count from the start of this chunk.
    std::vector<uint8_t> ctl(bank_offset + bank_bytes + instrument_block_bytes * instruments.size(), 0);
    std::vector<uint8_t> tbl;
    store_be16(ctl, 0x00, bank_revision);
    store_be16(ctl, 0x02, 1);
    store_be32(ctl, 0x04, bank_offset);
    store_be16(ctl, bank_offset + 0x00, static_cast<uint16_t>(instruments.size()));
    store_be32(ctl, bank_offset + 0x04, 22050); // the bank's nominal rate, read by nobody here
    for (size_t k = 0; k < instruments.size(); ++k) {
        const Instrument& in = instruments[k];
        // The second instrument's block starts at 0x30 + 0xB0 = 0xE0. The lines below must follow
        // the same order as the sum in instrument_block_bytes.
        const auto at = static_cast<uint32_t>(bank_offset + bank_bytes + instrument_block_bytes * k);
        const uint32_t sound = at + instrument_bytes;
        const uint32_t envelope = sound + sound_bytes;
        const uint32_t key_map = envelope + envelope_bytes;
        const uint32_t wave = key_map + key_map_bytes;
        const uint32_t loop = wave + wave_bytes;
        const uint32_t book = loop + loop_bytes;
        store_be32(ctl, bank_offset + 0x0C + 4 * k, at);

        put8(ctl, at + 0x00, in.volume);
        put8(ctl, at + 0x01, in.pan);
        put8(ctl, at + 0x02, 5); // priority
        store_be16(ctl, at + 0x0C, 200);
        store_be16(ctl, at + 0x0E, 1);
        store_be32(ctl, at + 0x10, sound);

        store_be32(ctl, sound + 0x00, envelope);
        store_be32(ctl, sound + 0x04, key_map);
        store_be32(ctl, sound + 0x08, wave);
        put8(ctl, sound + 0x0C, 64);
        put8(ctl, sound + 0x0D, 127);

        store_be32(ctl, envelope + 0x00, static_cast<uint32_t>(in.attack_us));
        store_be32(ctl, envelope + 0x04, static_cast<uint32_t>(in.decay_us));
        store_be32(ctl, envelope + 0x08, static_cast<uint32_t>(in.release_us));
        put8(ctl, envelope + 0x0C, in.attack_volume);
        put8(ctl, envelope + 0x0D, in.decay_volume);

        // The ranges 0 to 127 cover every velocity and key, so the instrument's one sound answers
        // any note.
        put8(ctl, key_map + 0x00, 0);
        put8(ctl, key_map + 0x01, 127);
        put8(ctl, key_map + 0x02, 0);
        put8(ctl, key_map + 0x03, 127);
        put8(ctl, key_map + 0x04, in.key_base);

        const std::vector<uint8_t> codes = wave_table_bytes(in);
        // The offset is read before the codes are appended, and the length leaves out the padding
        // added below. A wave of 40 frames has 360 bytes and is padded to 368, so the next one
        // starts on a multiple of 16.
        store_be32(ctl, wave + 0x00, static_cast<uint32_t>(tbl.size()));
        store_be32(ctl, wave + 0x04, static_cast<uint32_t>(codes.size()));
        put8(ctl, wave + 0x08, 0); // ADPCM
        store_be32(ctl, wave + 0x0C, loop);
        store_be32(ctl, wave + 0x10, book);
        tbl.insert(tbl.end(), codes.begin(), codes.end());
        tbl.resize((tbl.size() + 15) / 16 * 16, 0);

        store_be32(ctl, loop + 0x00, 0);
        // The loop spans the whole wave, which is a whole number of cycles, so the jump back to
        // the start continues the curve.
        store_be32(ctl, loop + 0x04, in.period * in.cycles);
        store_be32(ctl, loop + 0x08, 0xFFFFFFFFu); // for ever
        // The decoder restarts at the frame after the one holding the loop start, with this
        // state as the history in front of it: the decoded samples of that frame.
        const std::vector<int16_t> wave_samples = decoded_wave(in);
        for (uint32_t i = 0; i < frame_samples; ++i) {
            store_be16(ctl, loop + 0x0C + 2 * i, static_cast<uint16_t>(wave_samples[i]));
        }

        store_be32(ctl, book + 0x00, 2);
        store_be32(ctl, book + 0x04, 1); // one predictor, all coefficients 0
    }
    return write_chunk_file(bank_asset_type, {{four_cc(".CTL"), ctl}, {four_cc(".TBL"), tbl}});
}

} // namespace

std::vector<uint8_t> bank_file() {
    return bank_file_of(bank_instruments());
}

std::vector<Instrument> sound_bank_instruments() {
    std::vector<Instrument> instruments = bank_instruments();
    // Every instrument but the last gets the held decay; the last keeps its own. Comparing k + 1
    // avoids a wrap if the list is empty.
    for (size_t k = 0; k + 1 < instruments.size(); ++k) {
        instruments[k].decay_us = held_decay;
    }
    return instruments;
}

std::vector<uint8_t> sound_bank_file() {
    return bank_file_of(sound_bank_instruments());
}

std::vector<uint8_t> song_table_file() {
    const std::vector<Song> all = songs();
    std::vector<uint8_t> seqs(4 + 8 * all.size(), 0);
    store_be16(seqs, 0x00, 1);
    store_be16(seqs, 0x02, static_cast<uint16_t>(all.size()));
    for (size_t k = 0; k < all.size(); ++k) {
        // Each song starts on a multiple of 8, and the padding must come before the offset is
        // taken. With two songs the directory ends at 20, so the first song starts at 24.
        seqs.resize((seqs.size() + 7) / 8 * 8, 0);
        std::vector<uint8_t> data = compact_sequence(all[k]);
        store_be32(seqs, 4 + 8 * k, static_cast<uint32_t>(seqs.size()));
        store_be32(seqs, 8 + 8 * k, static_cast<uint32_t>(data.size()));
        seqs.insert(seqs.end(), data.begin(), data.end());
    }
    // The last song may have an odd length; the extra byte makes the chunk even and is not counted
    // in that song's length.
    seqs.resize((seqs.size() + 1) / 2 * 2, 0);
    return write_chunk_file(song_asset_type, {{four_cc("SEQS"), seqs}});
}

} // namespace synthetic_rom::music
