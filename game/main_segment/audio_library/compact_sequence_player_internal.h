#pragma once
// Host forms shared by the compact sequence player's routines. Players, events and
// sequences are guest addresses of records in sequence_player_records.h.
#include <cstdint>
#include <functional>

#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace game::audio_library::compact_player {

/// Builds an event in a guest stack frame with `fill` and posts it to the player's
/// queue `delay` microseconds ahead.
void post_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, int16_t type, int32_t delay,
                const std::function<void(const kit::GuestRecord&)>& fill = {});

/// uspt from a tempo in microseconds per quarter note and the sequence's qnpt.
void set_uspt_from_tempo(uint8_t* rdram, uint32_t player, float tempo);

/// Schedules the reading of the next sequence event while playing a sequence.
void post_next_sequence_event(uint8_t* rdram, trelic_context* ctx, uint32_t player);

/// Applies a tempo meta event (types 3 and 7), keeping queued note-offs where they are in ticks.
void handle_meta_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event);

} // namespace game::audio_library::compact_player
