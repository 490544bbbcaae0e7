#pragma once
// Host-side forms of the sequence players' shared helpers, so the MIDI message
// handlers and the guest entry points share one implementation. Addresses are guest
// addresses of records in sequence_player_records.h.
#include <algorithm>
#include <cstdint>

#include "audio_library/sequence_player_records.h"
#include "kit/guest_record.h"
#include "kit/guest_stack_frame.h"
#include "trelic/abi.h"

namespace game::audio_library::sequence_helpers {

/// Microseconds per tick for posting the next sequence event: at least 1, so that
/// with a tempo of 0 a looping sequence cannot play all its events in no time and
/// keep the handler from ever returning.
inline int64_t sequence_tick_time(uint8_t* rdram, uint32_t player) {
    return std::max<int64_t>(kit::GuestRecord(rdram, player).s32(seq_player::uspt), 1);
}

/// Guest address of the channel's state, or 0 for a channel the player does not have.
uint32_t channel_state(uint8_t* rdram, uint32_t player, uint32_t channel);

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
