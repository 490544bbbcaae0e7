#pragma once
// What the emitter module's routines share: its cells, the record an export's handle
// names (none at or past the number of emitters), the module's own routines by
// address, the sound player's routines on the module's player, and the neighbours'
// exports through the tables the entry kept.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "game/engine/audio/audio_guest_calls.h"
#include "game/engine/audio/emitters.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::emitters {

using audio::call_at;

inline uint16_t emitter_count(uint8_t* rdram) {
    return module.cells(rdram).u16(state::emitter_count);
}

inline uint16_t voice_count(uint8_t* rdram) {
    return module.cells(rdram).u16(state::voice_count);
}

/// The voice slot byte that means none.
inline uint8_t no_slot(uint8_t* rdram) {
    return static_cast<uint8_t>(voice_count(rdram) + 1);
}

/// The guest address of emitter `handle`'s record.
inline uint32_t record_address(uint8_t* rdram, uint32_t handle) {
    return module.cells(rdram).u32(state::emitters) + emitter::size * handle;
}

/// The handle a record address stands for.
inline uint32_t handle_of(uint8_t* rdram, uint32_t record) {
    return (record - module.cells(rdram).u32(state::emitters)) / emitter::size;
}

/// The emitter an export's handle word names: its low byte; none at or past the count.
inline std::optional<uint32_t> named_emitter(uint8_t* rdram, uint32_t word) {
    const uint32_t handle = word & 0xFFu;
    if (handle >= emitter_count(rdram)) {
        return std::nullopt;
    }
    return handle;
}

/// Byte `index` of one of the three voice lists (`list` is its cell).
inline uint32_t list_entry(uint8_t* rdram, uint32_t list, uint32_t index) {
    return module.cells(rdram).u32(list) + index;
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// A sound-player routine of the audio library on the module's player.
inline kit::CallResult sound_player(uint8_t* rdram, trelic_context* ctx, uint32_t address,
                                    std::initializer_list<uint32_t> more = {}) {
    kit::GuestCall call(rdram, ctx);
    call.word(module.cells(rdram).u32(state::sound_player_pointer));
    for (const uint32_t w : more) {
        call.word(w);
    }
    return call.call(address);
}

inline void vectors(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    neighbours.call(rdram, ctx, state::vector_module, slot, words);
}

} // namespace game::engine::emitters
