#pragma once
// MIDI, the music module: one compact sequence player of the audio library on the
// synthesizer AMGR created, the instrument bank and the song table from the game's
// assets, and a flat export table for song selection and transport, status, the five
// channel parameters (get, set and send each), raw MIDI messages and notes, and the
// player's voices for debugging. Stopping waits until the audio manager thread has
// brought the player to rest, or gives up after two seconds.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define MUSIC_PLAYER_ROUTINES(routine)                                             \
    routine(qzMidiEntry, 0x000u)                      /* func_MIDI_00400000 */      \
        routine(qzMidiShutdown, 0x3B4u)               /* func_MIDI_004003B4 */      \
        routine(qzMidiLoadBank, 0x454u)               /* func_MIDI_00400454 */      \
        routine(qzMidiSetSong, 0x62Cu)                /* func_MIDI_0040062C */      \
        routine(qzMidiPlay, 0x6F4u)                   /* func_MIDI_004006F4 */      \
        routine(qzMidiSeek, 0x77Cu)                   /* func_MIDI_0040077C */      \
        routine(qzMidiSetTempo, 0x7B8u)               /* func_MIDI_004007B8 */      \
        routine(qzMidiGetTempo, 0x810u)               /* func_MIDI_00400810 */      \
        routine(qzMidiGetTicks, 0x854u)               /* func_MIDI_00400854 */      \
        routine(qzMidiGetSeconds, 0x878u)             /* func_MIDI_00400878 */      \
        routine(qzMidiGetState, 0x8C0u)               /* func_MIDI_004008C0 */      \
        routine(qzMidiSetVolume, 0x8E4u)              /* func_MIDI_004008E4 */      \
        routine(qzMidiStop, 0x940u)                   /* func_MIDI_00400940 */      \
        routine(qzMidiGetChannelPriority, 0x9C0u)     /* func_MIDI_004009C0 */      \
        routine(qzMidiSetChannelPriority, 0xA04u)     /* func_MIDI_00400A04 */      \
        routine(qzMidiSendChannelPriority, 0xA38u)    /* func_MIDI_00400A38 */      \
        routine(qzMidiGetChannelFxMix, 0xA84u)        /* func_MIDI_00400A84 */      \
        routine(qzMidiSetChannelFxMix, 0xAC8u)        /* func_MIDI_00400AC8 */      \
        routine(qzMidiSendChannelFxMix, 0xAFCu)       /* func_MIDI_00400AFC */      \
        routine(qzMidiGetChannelPan, 0xB48u)          /* func_MIDI_00400B48 */      \
        routine(qzMidiSetChannelPan, 0xB8Cu)          /* func_MIDI_00400B8C */      \
        routine(qzMidiSendChannelPan, 0xBC0u)         /* func_MIDI_00400BC0 */      \
        routine(qzMidiGetChannelProgram, 0xC0Cu)      /* func_MIDI_00400C0C */      \
        routine(qzMidiSetChannelProgram, 0xC3Cu)      /* func_MIDI_00400C3C */      \
        routine(qzMidiSendChannelProgram, 0xC70u)     /* func_MIDI_00400C70 */      \
        routine(qzMidiGetChannelVolume, 0xCB8u)       /* func_MIDI_00400CB8 */      \
        routine(qzMidiSetChannelVolume, 0xCFCu)       /* func_MIDI_00400CFC */      \
        routine(qzMidiSendChannelVolume, 0xD30u)      /* func_MIDI_00400D30 */      \
        routine(qzMidiSendMessage, 0xD7Cu)            /* func_MIDI_00400D7C */      \
        routine(qzMidiNoteOn, 0xDC0u)                 /* func_MIDI_00400DC0 */      \
        routine(qzMidiNoteOff, 0xE10u)                /* func_MIDI_00400E10 */      \
        routine(qzMidiGetActiveVoicePhases, 0xE60u)   /* func_MIDI_00400E60 */      \
        routine(qzMidiGetFreeVoiceList, 0xEC4u)       /* func_MIDI_00400EC4 */      \
        routine(qzMidiGetActiveVoiceEnds, 0xED4u)     /* func_MIDI_00400ED4 */      \
        routine(qzMidiGetVoiceBase, 0xEF8u)           /* func_MIDI_00400EF8 */      \
        routine(qzMidiGetVoicePhaseTable, 0xF04u)     /* func_MIDI_00400F04 */      \
        routine(qzMidiGetPlayer, 0xFC8u)              /* func_MIDI_00400FC8 */      \
        routine(qzMidiGetSongCount, 0xFECu)           /* func_MIDI_00400FEC */
KIT_DECLARE_ROUTINES(MUSIC_PLAYER_ROUTINES)

namespace game::engine::music_player {

KIT_MODULE_ROUTINES(routines, MUSIC_PLAYER_ROUTINES)
constexpr uint32_t code_bytes = 0x1000;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (37): each slot's name and what it holds, in slot order.
#define MUSIC_PLAYER_EXPORTS(slot)                            \
    slot(shutdown, qzMidiShutdown)                            \
    slot(load_bank, qzMidiLoadBank)                           \
    slot(set_song, qzMidiSetSong)                             \
    slot(play, qzMidiPlay)                                    \
    slot(seek, qzMidiSeek)                                    \
    slot(set_tempo, qzMidiSetTempo)                           \
    slot(get_tempo, qzMidiGetTempo)                           \
    slot(get_ticks, qzMidiGetTicks)                           \
    slot(get_seconds, qzMidiGetSeconds)                       \
    slot(get_state, qzMidiGetState)                           \
    slot(set_volume, qzMidiSetVolume)                         \
    slot(stop, qzMidiStop)                                    \
    slot(get_channel_priority, qzMidiGetChannelPriority)      \
    slot(set_channel_priority, qzMidiSetChannelPriority)      \
    slot(send_channel_priority, qzMidiSendChannelPriority)    \
    slot(get_channel_fx_mix, qzMidiGetChannelFxMix)           \
    slot(set_channel_fx_mix, qzMidiSetChannelFxMix)           \
    slot(send_channel_fx_mix, qzMidiSendChannelFxMix)         \
    slot(get_channel_pan, qzMidiGetChannelPan)                \
    slot(set_channel_pan, qzMidiSetChannelPan)                \
    slot(send_channel_pan, qzMidiSendChannelPan)              \
    slot(get_channel_program, qzMidiGetChannelProgram)        \
    slot(set_channel_program, qzMidiSetChannelProgram)        \
    slot(send_channel_program, qzMidiSendChannelProgram)      \
    slot(get_channel_volume, qzMidiGetChannelVolume)          \
    slot(set_channel_volume, qzMidiSetChannelVolume)          \
    slot(send_channel_volume, qzMidiSendChannelVolume)        \
    slot(send_message, qzMidiSendMessage)                     \
    slot(note_on, qzMidiNoteOn)                               \
    slot(note_off, qzMidiNoteOff)                             \
    slot(get_active_voice_phases, qzMidiGetActiveVoicePhases) \
    slot(get_free_voice_list, qzMidiGetFreeVoiceList)         \
    slot(get_active_voice_ends, qzMidiGetActiveVoiceEnds)     \
    slot(get_voice_base, qzMidiGetVoiceBase)                  \
    slot(get_voice_phase_table, qzMidiGetVoicePhaseTable)     \
    slot(get_player, qzMidiGetPlayer)                         \
    slot(get_song_count, qzMidiGetSongCount)
KIT_MODULE_EXPORTS(MUSIC_PLAYER_EXPORTS)

/// The module's initialised data from 0x1000 and its zero-initialised state from
/// 0x1030 (image offsets).
namespace state {
constexpr uint32_t play_volume_scale = 0x1000; // f32 Kplay: 0..1 onto the player's volume at play
constexpr uint32_t tempo_numerator = 0x1008;   // f64 Ktempo: / tempo value = us per quarter note
constexpr uint32_t beat_numerator = 0x1010;    // f32 Kbeat: / player tempo = tempo value
constexpr uint32_t volume_scale = 0x1014;      // f32 Kvol: 0..1 onto the player's volume
constexpr uint32_t player_pointer = 0x1020;    // u32: the player record, in the module's state
constexpr uint32_t unused_address = 0x1028;    // u32: read by no code
constexpr uint32_t data_end = 0x1030;

constexpr uint32_t player = 0x1030;            // the compact sequence player (124 bytes)
constexpr uint32_t heap = 0x10B0;              // ALHeap
constexpr uint32_t config = 0x10C0;            // ALSeqpConfig, 0x1C bytes
constexpr uint32_t bank = 0x10DC;              // u32: the bank file's first bank
constexpr uint32_t bank_file = 0x10E0;         // u32
constexpr uint32_t song_table = 0x10E4;        // u32
constexpr uint32_t song_buffer = 0x10E8;       // u32
constexpr uint32_t sequence = 0x10F0;          // ALCSeq of the current song
constexpr uint32_t parameters = 0x11E8;        // u32: the music parameter block
constexpr uint32_t voice_base = 0x11EC;        // u32
constexpr uint32_t heap_address = 0x11F0;      // u32
constexpr uint32_t heap_size = 0x11F4;         // u32
constexpr uint32_t flags = 0x11F8;             // u16
constexpr uint32_t audio_manager = 0x11FC;     // u32: AMGR's export table
constexpr uint32_t bss_bytes = 0x1200 - data_end;
} // namespace state

namespace flag {
constexpr uint16_t owns_heap = 1;
constexpr uint16_t owns_bank = 2;
} // namespace flag

/// QzMusicParams, the block of engine parameter 3; a zero field takes its default.
namespace params {
constexpr int32_t key = 3;
constexpr uint32_t heap_size = 0x00;    // u32
constexpr uint32_t heap_address = 0x04; // u32
constexpr uint32_t voices = 0x08;       // u16
constexpr uint32_t events = 0x0A;       // u16
constexpr uint32_t channels = 0x0C;     // u16, kept as a byte
constexpr uint16_t default_voices = 16;
constexpr uint16_t default_events = 256;
constexpr uint16_t default_channels = 16;
} // namespace params

/// The player's heap when the block names no size.
namespace heap_formula {
constexpr uint32_t per_voice = 56;
constexpr uint32_t per_event = 28;
constexpr uint32_t per_channel = 16;
constexpr uint32_t fixed = 300;
} // namespace heap_formula

/// The assets: the bank ('QZMB', chunks '.CTL' and '.TBL') and the song table ('QZMS' 0, chunk 'SEQS').
namespace asset {
constexpr uint32_t song_table_id = 0;
/// The song table: s16 revision, s16 count, then per song u32 offset and u32 length.
constexpr uint32_t song_count = 0x02;
constexpr uint32_t songs = 0x04;
constexpr uint32_t song_entry_bytes = 8;
constexpr uint32_t song_length = 0x04;
} // namespace asset

/// The player's voice states as the read-outs walk them.
namespace voice {
constexpr uint32_t next = 0x00;
constexpr uint32_t phase = 0x34; // byte: the envelope phase
constexpr uint32_t size = 56;
constexpr uint8_t absent = 0xFF;
} // namespace voice

/// MIDI status bytes and controllers of the send exports.
namespace midi {
constexpr uint32_t note_off = 0x80;
constexpr uint32_t note_on = 0x90;
constexpr uint32_t control = 0xB0;
constexpr uint32_t program = 0xC0;
constexpr uint32_t priority_controller = 16;
constexpr uint32_t fx_mix_controller = 91;
constexpr uint32_t pan_controller = 10;
constexpr uint32_t volume_controller = 7;
} // namespace midi

/// The stop wait: on the timer the ears and the emitters share, at most this long.
constexpr int32_t stop_timer = 106;
constexpr double stop_wait_seconds = 2.0;

} // namespace game::engine::music_player
