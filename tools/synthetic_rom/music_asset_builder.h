#pragma once
// The music and sounds of the synthetic image: an instrument bank ('QZMB', chunks '.CTL' with the
// audio library's bank file, offsets from its start, and '.TBL' with the wave table)
// of a few ADPCM instruments, the emitters' sound bank of the same instruments, and a song
// table ('QZMS', chunk 'SEQS': the sequence file, offsets from the chunk's data) of compact
// sequences.
//
// Each instrument plays one looped wave of whole cycles over every key and velocity;
// its key_base is the key at which the wave sounds at its own pitch, output rate /
// period. The waves are ADPCM with a zero codebook, so each sample is its 4-bit code
// times the frame's power-of-two scale: coarse, but exactly periodic.
#include <cstdint>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom::music {

constexpr uint32_t bank_asset_type = four_cc("QZMB");
constexpr uint32_t song_asset_type = four_cc("QZMS");
constexpr uint32_t bank_id = 0;
constexpr uint32_t song_table_id = 0;

enum class WaveShape { sine, triangle };

struct Instrument {
    WaveShape shape;
    uint32_t period;    // samples per cycle
    uint32_t cycles;    // in the looped wave; period x cycles is a multiple of 16
    uint8_t key_base;
    uint8_t volume;
    uint8_t pan;
    int32_t attack_us;
    int32_t decay_us;
    int32_t release_us;
    uint8_t attack_volume;
    uint8_t decay_volume;
};

/// The image's instruments, program 0 first.
std::vector<Instrument> bank_instruments();

/// One note of a song: program, key, start and length in ticks (on channel = program).
struct Note {
    uint8_t program;
    uint8_t key;
    uint8_t velocity;
    uint32_t start_tick;
    uint32_t ticks;
};

struct Song {
    uint32_t division;  // ticks per quarter note
    uint32_t tempo_us;  // per quarter note, set at tick 0
    std::vector<Note> notes; // in start order, not overlapping on one channel
    uint32_t end_tick;
};

/// Songs the game's data names: the scenes' (3 to 10), the scene lists' (2 to 16), the results'
/// (8) and the credits' (10). Each past the first two is one note held for a minute, long
/// enough to outlast a page, for an ear to tell.
constexpr uint32_t scene_song_count = 17;
constexpr uint32_t scene_song_seconds = 60;

/// The image's songs: song 0 is the short melody the program's music road plays.
std::vector<Song> songs();

/// The wave of an instrument as its ADPCM codes decode (period x cycles samples).
std::vector<int16_t> decoded_wave(const Instrument& instrument);

/// The compact sequence of a song (header, one track per used channel).
std::vector<uint8_t> compact_sequence(const Song& song);

std::vector<uint8_t> bank_file();

/// An envelope's decay time that holds the sound at its attack level until it is stopped.
constexpr int32_t held_decay = -1;

/// The emitters' sound bank ('QZSX'): the music bank's instruments as sounds. A sound player
/// plays the envelope through and stops the sound at the decay's end, so the sounds an emitter
/// keeps up for as long as it plays (the cars' engines, 0 and 1) hold after their attack; the
/// last one keeps its decay and ends by itself, as a one-shot does.
std::vector<Instrument> sound_bank_instruments();
std::vector<uint8_t> sound_bank_file();
std::vector<uint8_t> song_table_file();

} // namespace synthetic_rom::music
