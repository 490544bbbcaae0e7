#pragma once
// What the music module's routines share: its cells, the player record (whose address
// the module's data holds), the player's state and the word-argument calls.
#include <cstdint>

#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/engine/audio/audio_guest_calls.h"
#include "game/engine/audio/music_player.h"
#include "game/kit/guest_record.h"

namespace game::engine::music_player {

using audio::call_at;
using audio::call_os;

inline uint32_t player(uint8_t* rdram) {
    return module.cells(rdram).u32(state::player_pointer);
}

/// A player routine of the audio library with the player first.
inline kit::CallResult call_player(uint8_t* rdram, trelic_context* ctx, uint32_t address,
                                   std::initializer_list<uint32_t> more = {}) {
    kit::GuestCall call(rdram, ctx);
    call.word(player(rdram));
    for (const uint32_t w : more) {
        call.word(w);
    }
    return call.call(address);
}

inline bool player_stopped(uint8_t* rdram, trelic_context* ctx) {
    return call_player(rdram, ctx, audio_library::alCSPGetState_address).v0 == 0;
}

/// qzMidiStop through its address, where a patch would be honoured.
inline void stop_and_wait(uint8_t* rdram, trelic_context* ctx) {
    module.call(rdram, ctx, qzMidiStop_offset);
}

/// A MIDI message at delay 0 (alCSPSendMidi).
inline void send_midi(uint8_t* rdram, trelic_context* ctx, uint32_t status, uint32_t data1, uint32_t data2) {
    call_player(rdram, ctx, audio_library::alCSPSendMidi_address, {0, status & 0xFFu, data1 & 0xFFu, data2 & 0xFFu});
}

} // namespace game::engine::music_player
