#pragma once
// What LGHT's routines share: its cells, the tables it indexes, the commands it
// appends at the graphics manager's write pointer and the calls of its own routines.
#include <cstdint>

#include "game/engine/objects/lights.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::lights {

/// Record `index` of the response array.
inline kit::GuestRecord response_record(uint8_t* rdram, uint32_t index) {
    return kit::GuestRecord(rdram, module.cells(rdram).u32(state::responses) + index * response::size);
}

/// Whether `index` names a record of the response array.
inline bool is_response_index(uint8_t* rdram, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(module.cells(rdram).u8(state::response_count));
}

/// Address of group ambient word [group][response].
inline uint32_t group_ambient_word(uint8_t* rdram, uint32_t group, uint32_t index) {
    const kit::GuestRecord s = module.cells(rdram);
    return s.u32(state::group_ambient_words) + 4 * (group * s.u8(state::response_count) + index);
}

/// Address of group directional word [group][slot][response].
inline uint32_t group_light_word(uint8_t* rdram, uint32_t group, uint32_t slot, uint32_t index) {
    const kit::GuestRecord s = module.cells(rdram);
    return s.u32(state::group_light_words) +
           4 * ((group * s.u8(state::lights_per_group) + slot) * s.u8(state::response_count) + index);
}

/// Appends (w0, w1) at the graphics manager's display-list write pointer.
void append(uint8_t* rdram, trelic_context* ctx, uint32_t w0, uint32_t w1);

/// The colour word of three floats, through qzLightPackColour.
inline uint32_t pack(uint8_t* rdram, trelic_context* ctx, float r, float g, float b) {
    return module.call(kit::GuestCall(rdram, ctx).single(r).single(g).single(b), qzLightPackColour_offset).v0;
}

/// KSEG0 to physical, as the command's address word takes it.
constexpr uint32_t kseg0_to_physical = 0x80000000u;

} // namespace game::engine::lights
