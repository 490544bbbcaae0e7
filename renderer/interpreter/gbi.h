#pragma once
// The command set (GBI) of an RSP graphics microcode: one display-list command as it
// sits in emulated RAM, the handler every opcode dispatches to, and the family table
// that maps opcodes to handlers for one microcode family. The opcodes and bits
// themselves are the console's graphics constants, shared with the game's writers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "renderer/common/console_graphics.h"

namespace Vexo {

struct State;

/// Extracts `bits` bits of `value` starting at bit `pos`; shift and width are taken
/// modulo 32, as every command decoder expects.
constexpr uint32_t extractBits(uint32_t value, uint32_t pos, uint32_t bits) {
    return (value >> (pos & 31u)) & ((1u << (bits & 31u)) - 1u);
}

/// One 64-bit display-list command. Emulated RAM keeps every 32-bit word in host
/// order, so `w0` is the host word at the command's first 4 bytes and the opcode is
/// its top byte.
struct DisplayList {
    uint32_t w0;
    uint32_t w1;

    constexpr uint32_t p0(uint32_t pos, uint32_t bits) const { return extractBits(w0, pos, bits); }
    constexpr uint32_t p1(uint32_t pos, uint32_t bits) const { return extractBits(w1, pos, bits); }
    constexpr uint8_t opcode() const { return static_cast<uint8_t>(w0 >> 24); }
};
static_assert(sizeof(DisplayList) == 8, "a command is two words of emulated RAM");

/// A command handler. `dl` points at the walker's current-command pointer: the handler
/// may read the command, advance the pointer over further commands of the same
/// operation, set it to a new location minus one command (a branch or call; the
/// walker adds one), or set it to null to end the walk.
using GBIFunction = void (*)(State* state, DisplayList** dl);

/// Family ids; the value indexes the manager's tables.
enum class GBIUCode : uint32_t {
    Unknown = 0, // RDP commands only; database variants without a table of their own
    RDP = 1,     // raw RDP commands, for raw command buffers
    F3D = 2,
    F3DGE007 = 3,
    F3DPD = 4,
    F3DWAVE = 5,
    F3DEX = 6,
    F3DEX2 = 7,
    F3DZEX2 = 8,
    S2DEX = 9,
    S2DEX2 = 10,
    L3DEX2 = 11,
};
constexpr size_t GBIUCodeCount = 12;

/// What distinguishes variants that share one family table.
struct GBIFlags {
    bool lxVariant = false;
    bool noN = false;           // no near-plane clipping
    bool rejVariant = false;
    bool hVariant = false;      // the extra step of the F3DEX2 special command
    bool pointLighting = false; // positional lights

    friend constexpr bool operator==(const GBIFlags&, const GBIFlags&) = default;
};

/// Keys of a family's encoding of matrix parameters and geometry-mode bits (the values
/// are the family's constants under these names).
enum class GBIConstant : uint32_t {
    G_MTX_MODELVIEW = 0,
    G_MTX_PROJECTION = 1,
    G_MTX_MUL = 2,
    G_MTX_LOAD = 3,
    G_MTX_NOPUSH = 4,
    G_MTX_PUSH = 5,
    G_TEXTURE_ENABLE = 6,
    G_SHADING_SMOOTH = 7,
    G_CULL_FRONT = 8,
    G_CULL_BACK = 9,
    G_CULL_BOTH = 10,
};

/// One family table.
struct GBI {
    GBIUCode ucode = GBIUCode::Unknown; // Unknown until the table is built
    GBIFunction resetFromTask = nullptr; // run at the start of each graphics task
    GBIFunction resetFromLoad = nullptr; // run after a microcode-load command
    std::array<GBIFunction, 256> map{};  // by opcode; null = ignored
    std::map<GBIConstant, uint32_t> constants;
    GBIFlags flags; // of the variant detected last

    /// The family's value for `key`; 0 when the family defines none (the RDP-only table).
    uint32_t constant(GBIConstant key) const {
        const auto found = constants.find(key);
        return found == constants.end() ? 0u : found->second;
    }
};

} // namespace Vexo
