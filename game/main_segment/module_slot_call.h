#pragma once
// Calls into a module through its export table. The engine keeps each module's
// handle in a guest word and reads it at every call: modules are loaded afresh,
// at new addresses, at every game-state change.
#include <cstdint>
#include <initializer_list>

#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "trelic/abi.h"

namespace game::main_segment {

/// Calls export slot `slot` of the module whose handle is the word at `handle_word`.
inline kit::CallResult call_module_slot(uint8_t* rdram, trelic_context* ctx, uint32_t handle_word, uint32_t slot,
                                        std::initializer_list<uint32_t> arguments = {}) {
    const uint32_t handle = kit::guest_word(rdram, handle_word);
    kit::GuestCall call(rdram, ctx);
    for (const uint32_t argument : arguments) {
        call.word(argument);
    }
    return call.call_export(handle, slot);
}

} // namespace game::main_segment
