#pragma once
// Appending graphics commands to a display list in emulated RAM: each command is two
// big-endian words, and the list's write pointer lives in a guest word that other
// modules read and advance too, so it is read and stored back around every command.
// The commands' words are built from the console's graphics constants.
#include <cstdint>
#include <span>

#include "game/kit/guest_memory.h"
#include "renderer/common/console_graphics.h"

namespace game::kit {

/// One command's two words, for tables of fixed commands.
struct DisplayCommand {
    uint32_t w0;
    uint32_t w1;
};

/// Writes (w0, w1) at the address held by `pointer_word` and advances it by 8.
inline void append_command(uint8_t* rdram, uint32_t pointer_word, uint32_t w0, uint32_t w1) {
    const uint32_t at = guest_word(rdram, pointer_word);
    guest_word(rdram, at) = w0;
    guest_word(rdram, at + 4) = w1;
    guest_word(rdram, pointer_word) = at + 8;
}

inline void append_command(uint8_t* rdram, uint32_t pointer_word, DisplayCommand command) {
    append_command(rdram, pointer_word, command.w0, command.w1);
}

/// Appends the commands in order.
inline void append_commands(uint8_t* rdram, uint32_t pointer_word, std::span<const DisplayCommand> commands) {
    for (const DisplayCommand& command : commands) {
        append_command(rdram, pointer_word, command);
    }
}

} // namespace game::kit
