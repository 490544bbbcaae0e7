#pragma once
// Records shared by the sequence players: the player itself, its per-channel MIDI
// state, its per-note voice states and the vocabulary of events on a player's
// queue. All are guest records in big-endian layout at fixed offsets, since
// translated game modules read them too.
#include <cstdint>

#include "game/main_segment/audio_library/bank_files.h"

namespace game::audio_library {

/// A stopping player lets a note end by itself when it ends within this many
/// microseconds, and gives any other note a release of the same length.
inline constexpr int32_t stopping_release_time = 50000;

/// ALSeqPlayer / ALCSPlayer: both sequence players share this layout.
namespace seq_player {
constexpr uint32_t node = 0x00;          // ALPlayer, 20 bytes
constexpr uint32_t drvr = 0x14;          // u32 synthesizer
constexpr uint32_t target = 0x18;        // u32 sequence being played, 0 = none
constexpr uint32_t cur_time = 0x1C;      // s32 microseconds since play started
constexpr uint32_t bank = 0x20;          // u32 instrument bank, 0 = none
constexpr uint32_t uspt = 0x24;          // s32 microseconds per tick
constexpr uint32_t next_delta = 0x28;    // s32 microseconds until the handler runs again
constexpr uint32_t state = 0x2C;         // s32, see player_state
constexpr uint32_t chan_mask = 0x30;     // u16
constexpr uint32_t vol = 0x32;           // s16, 0x7FFF full
constexpr uint32_t max_channels = 0x34;  // u8 number of channel states
constexpr uint32_t debug_flags = 0x35;   // u8
constexpr uint32_t next_event = 0x38;    // ALEvent, 16 bytes
constexpr uint32_t evtq = 0x48;          // ALEventQueue, 20 bytes
constexpr uint32_t evtq_alloc_list = 0x50; // queued items of evtq
constexpr uint32_t frame_time = 0x5C;    // s32 period of the tick event in microseconds
constexpr uint32_t chan_state = 0x60;    // u32 array of ALChanState
constexpr uint32_t v_alloc_head = 0x64;  // u32 first sounding voice state
constexpr uint32_t v_alloc_tail = 0x68;  // u32 last sounding voice state
constexpr uint32_t v_free_list = 0x6C;   // u32 free voice states
constexpr uint32_t init_osc = 0x70;      // u32 guest callback, 0 = none
constexpr uint32_t update_osc = 0x74;    // u32 guest callback
constexpr uint32_t stop_osc = 0x78;      // u32 guest callback
// MIDI-file player only
constexpr uint32_t loop_start = 0x7C;    // u32 marker
constexpr uint32_t loop_end = 0x80;      // u32 marker
constexpr uint32_t loop_count = 0x84;    // s32 remaining loops, -1 forever
constexpr uint32_t size = 0x88;          // the MIDI-file player
constexpr uint32_t compact_size = 124;   // the compact player ends after stop_osc

constexpr int32_t default_uspt = 488;         // without a sequence
constexpr int32_t default_frame_time = 16000; // microseconds
constexpr uint16_t default_chan_mask = 0x00FF;
constexpr int16_t full_volume = 0x7FFF;
} // namespace seq_player

/// ALSeqpConfig, as both players' constructors read it.
namespace al_seqp_config {
constexpr uint32_t max_voices = 0x00;   // s32 voice states in the pool
constexpr uint32_t max_events = 0x04;   // s32 event-queue items
constexpr uint32_t max_channels = 0x08; // u8 channel states
constexpr uint32_t debug_flags = 0x09;  // u8 (MIDI-file player only)
constexpr uint32_t heap = 0x0C;         // u32 ALHeap
constexpr uint32_t init_osc = 0x10;     // u32 guest callback or 0
constexpr uint32_t update_osc = 0x14;   // u32 guest callback
constexpr uint32_t stop_osc = 0x18;     // u32 guest callback
} // namespace al_seqp_config

/// Player states (seq_player::state).
namespace player_state {
constexpr int32_t stopped = 0;  // AL_STOPPED
constexpr int32_t playing = 1;  // AL_PLAYING
constexpr int32_t stopping = 2; // AL_STOPPING
} // namespace player_state

/// ALChanState (16 bytes), one per MIDI channel.
namespace chan_state {
constexpr uint32_t instrument = 0x00; // u32
constexpr uint32_t bend_range = 0x04; // s16 cents for a full bend
constexpr uint32_t fx_id = 0x06;      // u8
constexpr uint32_t pan = 0x07;        // u8 0 left, 64 centre, 127 right
constexpr uint32_t priority = 0x08;   // u8
constexpr uint32_t vol = 0x09;        // u8
constexpr uint32_t fxmix = 0x0A;      // u8
constexpr uint32_t sustain = 0x0B;    // u8 last controller 64 value
constexpr uint32_t pitch_bend = 0x0C; // f32 ratio of the current bend
constexpr uint32_t size = 16;

// Values a reset gives the performance fields.
constexpr int16_t reset_bend_range = 200;
constexpr uint8_t reset_pan = 64;
constexpr uint8_t reset_priority = 5;
constexpr uint8_t reset_vol = 127;
constexpr uint8_t sustain_down = 64; // this value and above hold notes
} // namespace chan_state

/// ALVoiceState (56 bytes), one per sounding note.
namespace voice_state {
constexpr uint32_t next = 0x00;         // u32
constexpr uint32_t voice = 0x04;        // ALVoice, 28 bytes; its client_private points here
constexpr uint32_t sound = 0x20;        // u32 bank sound
constexpr uint32_t env_end_time = 0x24; // s32 player time the envelope segment ends
constexpr uint32_t pitch = 0x28;        // f32 ratio of the key
constexpr uint32_t vibrato = 0x2C;      // f32 current vibrato ratio
constexpr uint32_t env_gain = 0x30;     // u8
constexpr uint32_t channel = 0x31;      // u8
constexpr uint32_t key = 0x32;          // u8
constexpr uint32_t velocity = 0x33;     // u8, 0 once released
constexpr uint32_t env_phase = 0x34;    // u8, see envelope_phase
constexpr uint32_t phase = 0x35;        // u8, see note_phase
constexpr uint32_t tremelo = 0x36;      // u8 current tremolo level
constexpr uint32_t flags = 0x37;        // u8, see oscillator_flag
constexpr uint32_t size = 56;
constexpr uint32_t client_private = 0x14; // voice + al_voice::client_private
} // namespace voice_state

namespace envelope_phase {
constexpr uint8_t attack = 0;
constexpr uint8_t decay = 1;
constexpr uint8_t release = 3;
} // namespace envelope_phase

namespace note_phase {
constexpr uint8_t note_on = 0;
constexpr uint8_t sustained = 2;          // held by the pedal
constexpr uint8_t released = 3;
constexpr uint8_t released_sustained = 4; // note off arrived while the pedal held it
} // namespace note_phase

namespace oscillator_flag {
constexpr uint8_t tremolo = 0x01;
constexpr uint8_t vibrato = 0x02;
} // namespace oscillator_flag

// The bank records (ALBank, ALInstrument, ALSound, ALKeyMap, ALEnvelope) are in bank_files.h.

/// Event types on a sequence player's queue (al_event::type).
namespace seq_event {
constexpr int16_t seq_ref = 0;           // AL_SEQ_REF_EVT: read the next sequence event
constexpr int16_t seq_midi = 1;          // AL_SEQ_MIDI_EVT: MIDI message from the sequence
constexpr int16_t seqp_midi = 2;         // AL_SEQP_MIDI_EVT: MIDI message from the game
constexpr int16_t tempo = 3;             // AL_TEMPO_EVT: tempo meta event from the sequence
constexpr int16_t seq_end = 4;           // AL_SEQ_END_EVT
constexpr int16_t note_end = 5;          // AL_NOTE_END_EVT
constexpr int16_t seqp_env = 6;          // AL_SEQP_ENV_EVT: envelope phase
constexpr int16_t seqp_meta = 7;         // AL_SEQP_META_EVT: tempo from the game
constexpr int16_t seqp_api = 9;          // AL_SEQP_API_EVT: tick that keeps the handler running
constexpr int16_t seqp_vol = 10;         // AL_SEQP_VOL_EVT
constexpr int16_t seqp_loop = 11;        // AL_SEQP_LOOP_EVT (MIDI-file player)
constexpr int16_t seqp_priority = 12;    // AL_SEQP_PRIORITY_EVT
constexpr int16_t seqp_seq = 13;         // AL_SEQP_SEQ_EVT
constexpr int16_t seqp_bank = 14;        // AL_SEQP_BANK_EVT
constexpr int16_t seqp_play = 15;        // AL_SEQP_PLAY_EVT
constexpr int16_t seqp_stop = 16;        // AL_SEQP_STOP_EVT
constexpr int16_t seqp_stopping = 17;    // AL_SEQP_STOPPING_EVT
constexpr int16_t track_end = 18;        // AL_TRACK_END (compact)
constexpr int16_t csp_loop_start = 19;   // AL_CSP_LOOPSTART (compact)
constexpr int16_t csp_loop_end = 20;     // AL_CSP_LOOPEND (compact)
constexpr int16_t csp_note_off = 21;     // AL_CSP_NOTEOFF_EVT (compact)
constexpr int16_t trem_osc = 22;         // AL_TREM_OSC_EVT
constexpr int16_t vib_osc = 23;          // AL_VIB_OSC_EVT
constexpr int16_t last = 23;             // handlers ignore anything above
} // namespace seq_event

/// Message layouts, as offsets from the start of the ALEvent.
namespace midi_message { // types 1, 2, 21
constexpr uint32_t ticks = 0x04;    // s32
constexpr uint32_t status = 0x08;   // u8
constexpr uint32_t byte1 = 0x09;    // u8
constexpr uint32_t byte2 = 0x0A;    // u8
constexpr uint32_t duration = 0x0C; // s32 ticks to the note's own note-off (compact), 0 = none
} // namespace midi_message

namespace tempo_message { // types 3, 4, 7
constexpr uint32_t ticks = 0x04;   // s32
constexpr uint32_t status = 0x08;  // u8, 0xFF
constexpr uint32_t type = 0x09;    // u8, 0x51 for a tempo
constexpr uint32_t len = 0x0A;     // u8 (MIDI files only)
constexpr uint32_t tempo_0 = 0x0B; // microseconds per quarter note, most significant byte first
constexpr uint32_t tempo_1 = 0x0C;
constexpr uint32_t tempo_2 = 0x0D;
constexpr uint8_t meta_status = 0xFF;
constexpr uint8_t tempo_type = 0x51;
} // namespace tempo_message

namespace note_end_message { // type 5
constexpr uint32_t voice = 0x04; // u32 ALVoice
} // namespace note_end_message

namespace envelope_message { // type 6
constexpr uint32_t voice = 0x04; // u32 ALVoice
constexpr uint32_t delta = 0x08; // s32 segment length in microseconds
constexpr uint32_t vol = 0x0C;   // u8 target envelope gain
} // namespace envelope_message

namespace oscillator_message { // types 22, 23
constexpr uint32_t voice_state = 0x04; // u32 ALVoiceState
constexpr uint32_t osc_state = 0x08;   // u32, the game's
constexpr uint32_t chan = 0x0C;        // u8 (vibrato only)
} // namespace oscillator_message

namespace volume_message { // type 10
constexpr uint32_t vol = 0x04; // s16
} // namespace volume_message

namespace loop_message { // type 11
constexpr uint32_t start = 0x04; // u32 marker
constexpr uint32_t end = 0x08;   // u32 marker
constexpr uint32_t count = 0x0C; // s32
} // namespace loop_message

namespace priority_message { // type 12
constexpr uint32_t chan = 0x04;     // u8
constexpr uint32_t priority = 0x05; // u8
} // namespace priority_message

namespace sequence_message { // type 13
constexpr uint32_t seq = 0x04; // u32
} // namespace sequence_message

namespace bank_message { // type 14
constexpr uint32_t bank = 0x04; // u32
} // namespace bank_message

namespace track_message { // types 18, 19, 20
constexpr uint32_t ticks = 0x04; // s32
} // namespace track_message

/// MIDI status kinds (status & 0xF0) and controllers the players act on.
namespace midi {
constexpr uint8_t note_off = 0x80;
constexpr uint8_t note_on = 0x90;
constexpr uint8_t key_pressure = 0xA0;
constexpr uint8_t control_change = 0xB0;
constexpr uint8_t program_change = 0xC0;
constexpr uint8_t channel_pressure = 0xD0;
constexpr uint8_t pitch_bend = 0xE0;
constexpr uint8_t status_mask = 0xF0;
constexpr uint8_t channel_mask = 0x0F;

constexpr uint8_t controller_volume = 7;
constexpr uint8_t controller_pan = 10;
constexpr uint8_t controller_priority = 16;
constexpr uint8_t controller_sustain = 64;
constexpr uint8_t controller_fx_mix = 91;
} // namespace midi

} // namespace game::audio_library
