#pragma once
// The RDP half of the renderer state: what the display-list walker and the state
// need of it. The table of raw command lengths and the carry of a raw command cut
// at the end of a command buffer live here, with the image-changed marks that end a
// framebuffer pair.
#include <array>
#include <cstdint>

namespace Vexo {

struct GBI;
struct State;

struct RDP {
    static constexpr uint32_t CarryBufferSize = 256;

    bool colorImageChanged = false; // a new framebuffer pair must be opened before the next draw
    bool depthImageChanged = false;
    const GBI* rawGBI = nullptr;    // the table of raw RDP commands, set once after the GBI manager is set up
    std::array<uint8_t, 256> commandWordCount{}; // length in 64-bit words of each raw command, by opcode
    State* state;
    uint32_t carryPosition = 0;  // bytes of the cut command already in the carry buffer
    uint32_t carryRemaining = 0; // bytes of it still missing
    alignas(8) std::array<uint8_t, CarryBufferSize> carryBuffer{}; // read as commands when complete

    /// Clears the registers and builds the raw command lengths.
    explicit RDP(State* state);

    void reset();
    /// Takes the raw-RDP table from the State's interpreter.
    void setRawGBI();
};

} // namespace Vexo
