#pragma once
// The walker's checked access to display-list commands in emulated RAM: a command is
// read only when all 8 of its bytes lie inside the image.
#include <cstdint>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/gbi.h"

namespace Vexo {

/// Whether all 8 bytes of the command at `dl` lie inside the image.
inline bool rdramContainsCommand(const uint8_t* rdram, const DisplayList* dl) {
    return rdramOffsetOf(rdram, dl) <= RDRAMSize - sizeof(DisplayList);
}

/// The command at a physical address; null when its 8 bytes leave the image.
inline DisplayList* rdramCommand(uint8_t* rdram, uint32_t address) {
    return rdramContains(address, sizeof(DisplayList)) ? reinterpret_cast<DisplayList*>(rdram + address) : nullptr;
}

/// The walker's position "one command before `address`", which a branch or call
/// hands back so that the walker's step lands on `address`. Computed as an integer:
/// the result may lie before the image (address 0), and the walker's bound check
/// refuses it before anything is read.
inline DisplayList* rdramCommandBefore(uint8_t* rdram, uint32_t address) {
    return reinterpret_cast<DisplayList*>(reinterpret_cast<uintptr_t>(rdram) + address - sizeof(DisplayList));
}

/// The command `count` commands after `dl`, for handlers that read the commands
/// following their own; null when its 8 bytes leave the image.
inline DisplayList* rdramFollowingCommand(uint8_t* rdram, const DisplayList* dl, uint32_t count) {
    auto* next = reinterpret_cast<DisplayList*>(reinterpret_cast<uintptr_t>(dl) + count * sizeof(DisplayList));
    return rdramContainsCommand(rdram, next) ? next : nullptr;
}

} // namespace Vexo
