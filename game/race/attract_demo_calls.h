#pragma once
// What the attract demo's routines share: the calls of the modules found through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again).
#include <cstdint>
#include <initializer_list>

#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/race/attract_demo.h"

namespace game::race::attract_demo {

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// The same with the arguments placed already, for floats.
inline kit::CallResult slot_call(kit::GuestCall& arguments, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(rdram, slot_word), slot);
}

} // namespace game::race::attract_demo
