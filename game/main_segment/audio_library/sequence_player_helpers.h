#pragma once
// Host-side forms of the sequence players' shared helpers, so the MIDI message
// handlers and the guest entry points share one implementation. Addresses are guest
// addresses of records in sequence_player_records.h.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/main_segment/audio_library/guest_ram_bounds.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "trelic/abi.h"

namespace game::audio_library::sequence_helpers {

/// Microseconds per tick for posting the next sequence event: at least 1, so that
/// with a tempo of 0 a looping sequence cannot play all its events in no time and
/// keep the handler from ever returning.
inline int64_t sequence_tick_time(uint8_t* rdram, uint32_t player) {
    return std::max<int64_t>(kit::GuestRecord(rdram, player).s32(seq_player::uspt), 1);
}

/// A byte of sequence data; a read position that has run off the console's memory
/// (damaged data) reads 0 instead of touching host memory outside it.
inline uint8_t sequence_byte(uint8_t* rdram, uint32_t address) {
    return in_console_ram(address, 1) ? kit::guest_u8(rdram, address) : 0;
}

/// Guest address of the channel's state record, not checked against the player's channel count.
inline uint32_t channel_record(uint8_t* rdram, uint32_t player, uint32_t channel) {
    return kit::GuestRecord(rdram, player).u32(seq_player::chan_state) + channel * chan_state::size;
}

/// Guest address of the channel's state, or 0 for a channel the player does not have.
uint32_t channel_state(uint8_t* rdram, uint32_t player, uint32_t channel);

// Construction, shared by both players' constructors.

/// The fields both constructors set from the configuration before their first allocation.
void init_player(uint8_t* rdram, uint32_t player, uint32_t config, uint32_t synthesizer);
/// Puts `count` voice states of the array at `states` onto the free list in array order, so the last heads it.
void add_voice_states(uint8_t* rdram, uint32_t player, uint32_t states, int32_t count);
/// Makes the player a synthesizer client whose handler is the guest routine at `handler`.
void add_to_synthesizer(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t synthesizer, uint32_t handler);

uint32_t map_voice(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel);
void unmap_voice(uint8_t* rdram, uint32_t player, uint32_t voice);
bool voice_needs_note_kill(uint8_t* rdram, uint32_t player, uint32_t voice, int32_t time);
void set_instrument(uint8_t* rdram, uint32_t player, uint32_t instrument, uint32_t channel);
void reset_performance(uint8_t* rdram, uint32_t player, uint32_t channel);
void init_channels(uint8_t* rdram, uint32_t player);
void init_from_bank(uint8_t* rdram, uint32_t player, uint32_t bank);

int32_t envelope_time_left(uint8_t* rdram, uint32_t voice_state, int32_t time);
int16_t voice_volume(uint8_t* rdram, uint32_t voice_state, uint32_t player);
uint8_t voice_pan(uint8_t* rdram, uint32_t voice_state, uint32_t player);
uint32_t lookup_voice(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t channel);
uint32_t lookup_sound(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel);
float cents_to_ratio(uint8_t* rdram, int32_t cents);
void handle_meta_message(uint8_t* rdram, uint32_t player, uint32_t event);

void release_voice(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice, int32_t release_time);
void stop_oscillators(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice_state);

// The steps both players' handlers take alike, each making the same guest calls in the same order.

/// The priority event: a channel the player does not have is left alone rather than written past its array.
void set_channel_priority(uint8_t* rdram, uint32_t player, uint8_t channel, uint8_t priority);
/// Stops and frees `voice`, stops its voice state's oscillators when it has any and gives the voice back to the pool.
void free_voice(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t voice, uint32_t voice_state);
/// The envelope event: the voice state's next segment and its volume ramp.
void envelope_step(uint8_t* rdram, trelic_context* ctx, uint32_t player, const kit::GuestRecord& event);
/// updateOsc(state, &value): the delay to the oscillator's next step and its new value.
std::pair<int32_t, float> step_oscillator(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t oscillator);
/// The vibrato event: steps the oscillator, sets the voice's pitch and posts the next step.
void vibrato_step(uint8_t* rdram, trelic_context* ctx, uint32_t player, const kit::GuestRecord& event);
/// The stopping event of a playing player: flushes the `flushed` event types, releases
/// every voice that would not end by itself soon, and posts the stop after everything queued.
void begin_stopping(uint8_t* rdram, trelic_context* ctx, uint32_t player, std::initializer_list<int16_t> flushed);

/// An event built in a guest stack frame (zeroed, type set), then posted to a player's queue.
class PlayerEvent {
public:
    PlayerEvent(uint8_t* rdram, trelic_context* ctx, int16_t type);
    const kit::GuestRecord& record() const { return record_; }
    void post(uint32_t player, int32_t delta);

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    kit::GuestStackFrame frame_;
    kit::GuestRecord record_;
};

} // namespace game::audio_library::sequence_helpers
