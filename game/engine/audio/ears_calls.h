#pragma once
// What the ear module's routines share: the module's cells, the record of an ear an
// export names (none past the number of ears), the vectors that travel as three words,
// and FVEC's exports through the table the entry kept.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "game/engine/audio/ears.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"

namespace game::engine::ears {

/// The guest address of ear `index`.
inline uint32_t ear_address(uint8_t* rdram, uint32_t index) {
    return module.cells(rdram).u32(state::ears) + ear::size * index;
}

/// The ear an export's a0 names: its low 16 bits, unsigned; none at or past the number of ears.
inline std::optional<uint32_t> named_ear(uint8_t* rdram, uint32_t a0) {
    const uint32_t index = a0 & 0xFFFFu;
    if (index >= module.cells(rdram).u16(state::ear_count)) {
        return std::nullopt;
    }
    return index;
}

/// The flag word of ear `index`: 1 while its velocity comes from its movement.
inline uint32_t automatic_flag(uint32_t index) {
    return state::automatic + 4 * index;
}

/// Three floats from a1, a2 and a3 (their bits) into the vector at `to`.
inline void store_argument_vector(uint8_t* rdram, const kit::Arguments& args, uint32_t to) {
    const kit::GuestRecord v(rdram, to);
    for (uint32_t k = 0; k < 3; ++k) {
        v.set_u32(4 * k, args.word(static_cast<int>(k) + 1));
    }
}

/// FVEC's slot `slot` with word arguments.
inline void vectors(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    neighbours.call(rdram, ctx, state::vector_module, slot, words);
}

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::engine::ears
