#pragma once
// The walker of one RSP graphics task's command lists in emulated RDRAM. It selects
// the command set (GBI) of the task's microcode and hands every 64-bit command to
// the handler that set registers for its opcode; the handlers drive the RSP and RDP
// halves of the State. The walker itself only selects, walks, branches, ends and
// guards: every command it reads lies inside the 8 MiB image, and a task that
// loops or nests without end is stopped. A second mode walks raw RDP command
// buffers, whose commands have variable lengths and may be cut at a buffer's end.
#include <cstdint>

#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/gbi_manager.h"

namespace Vexo {

struct State;

struct Interpreter {
    /// Commands one task may run before the walk is stopped: far more than any frame
    /// of the game, so only a list that branches back on itself gets here.
    static constexpr uint32_t MaxCommandsPerTask = 1u << 20;
    /// Out-of-RDRAM walks reported; later ones are silent.
    static constexpr uint32_t OutOfRangeReportLimit = 8;

    State* state = nullptr; // set once after construction; not owned
    GBIManager gbiManager;
    GBI* hleGBI = nullptr; // family of the last recognised microcode
    uint8_t extendedOpcode = 0; // 0 = extended commands off; else the opcode that carries them
    GBIFunction extendedFunction = nullptr;
    uint32_t hleGBITextAddress = 0; // of the last detection, masked
    uint32_t hleGBIDataAddress = 0;
    // One each for the process: the application owns a single interpreter.
    uint32_t outOfRangeCount = 0;
    bool noGBIReported = false;
    bool commandCapReported = false;
    uint32_t commandCap = MaxCommandsPerTask; // lowered only where many lists must run fast (fuzzing)

    Interpreter();
    /// Detects with `database` instead of the built-in one (it must outlive the interpreter).
    explicit Interpreter(UCodeDatabase& database);

    /// Selects the family for a microcode and runs its reset handler. `resetFromTask` is
    /// false for a microcode load inside a display list, which closes the draw call first.
    void loadUCodeGBI(uint32_t ucodeTextAddress, uint32_t ucodeDataAddress, bool resetFromTask);

    /// Walks a high-level display list that starts at `dl` (rdram + dlStartAddress).
    void processDisplayLists(uint32_t dlStartAddress, DisplayList* dl);

    /// Walks the raw RDP commands in [dlStart, dlEnd); a command cut by dlEnd waits in
    /// the RDP's carry buffer for the next call.
    void processRDPLists(uint32_t dlStartAddress, DisplayList* dlStart, DisplayList* dlEnd);

private:
    void reportOutOfRange(uint32_t commandCount, const DisplayList* dl, uint32_t previousOpcode);
    void reportCommandCap();
    void runCarriedCommand();
};

} // namespace Vexo
