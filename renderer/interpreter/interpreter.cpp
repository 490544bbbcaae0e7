/*
 * Walks lists of 8-byte commands in emulated RAM and calls a handler for each. A task first goes
 * through loadUCodeGBI, which picks the family table; processDisplayLists then dispatches RSP
 * commands through it, and skips the list if there is none. Raw RDP buffers use the RDP's own
 * table instead, and a command cut off at a buffer's end waits in the RDP's carry buffer for the
 * next call. Handlers get the address of the walk pointer, so RSP and extended commands can move
 * or end the walk. The bounds of RDRAM and a command cap stop lists that never end properly.
 */
#include "renderer/interpreter/interpreter.h"

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

// Microcode addresses are physical, 24-bit and 8-byte aligned.
constexpr uint32_t UCodeAddressMask = 0xFFFFF8;
// Stands in the out-of-range report for an opcode that is not known: no command has run yet, or
// the walk is a raw one, which does not track it.
constexpr uint8_t NoPreviousOpcode = 0xFF;
constexpr uint32_t RawCommandIdMask = 0x3F;

// Computes on integers because a handler may have aimed the pointer outside the image; the walk's
// bounds check judges the result before it is read.
DisplayList* advance(DisplayList* dl, uint32_t words) {
    return reinterpret_cast<DisplayList*>(reinterpret_cast<uintptr_t>(dl) + words * sizeof(DisplayList));
}

// Unsigned, so `to` must not lie before `from`.
uint64_t bytesBetween(const DisplayList* from, const DisplayList* to) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from));
}

// Raw commands are numbered by 6 bits: a top byte of 0xE4 and one of 0x24 both give 0x24.
uint32_t rawCommandId(const DisplayList* dl) {
    return (dl->w0 >> 24) & RawCommandIdMask;
}

} // namespace

// Members are initialised in declaration order, so gbiManager must stay declared ahead of
// extendedFunction.
Interpreter::Interpreter() : extendedFunction(gbiManager.getExtendedFunction()) {}

Interpreter::Interpreter(UCodeDatabase& database)
    : gbiManager(database), extendedFunction(gbiManager.getExtendedFunction()) {}

// resetFromTask tells a new task from a microcode load inside a running list, and selects which of
// the table's two resets runs. The reset runs on every call, even when the addresses are unchanged
// and detection is skipped.
void Interpreter::loadUCodeGBI(uint32_t ucodeTextAddress, uint32_t ucodeDataAddress, bool resetFromTask) {
    if (!resetFromTask) {
        // Work gathered under the old microcode has to go out before the table and the RSP state
        // change.
        state->flush();
    }
    const uint32_t textAddress = ucodeTextAddress & UCodeAddressMask;
    const uint32_t dataAddress = ucodeDataAddress & UCodeAddressMask;
    // A failed pair is kept too, so it is not detected again until an address changes.
    if (textAddress != hleGBITextAddress || dataAddress != hleGBIDataAddress) {
        // On failure this becomes null while the RSP keeps its former table; processDisplayLists
        // checks for null both before and during the walk.
        hleGBI = gbiManager.getGBIForRDRAM(state->rdram, textAddress, dataAddress);
        if (hleGBI != nullptr) {
            state->rsp->setGBI(hleGBI);
        }
        hleGBITextAddress = textAddress;
        hleGBIDataAddress = dataAddress;
    }
    if (hleGBI == nullptr) {
        return;
    }
    const GBIFunction reset = resetFromTask ? hleGBI->resetFromTask : hleGBI->resetFromLoad;
    if (reset != nullptr) {
        // Resets share the handlers' signature but have no command, so a reset must not read
        // through the pointer it gets.
        DisplayList* noCommand = nullptr;
        reset(state, &noCommand);
    }
}

// From the timer's start on, each way out has to end the timer; a new early return needs the same
// call.
void Interpreter::processDisplayLists(uint32_t dlStartAddress, DisplayList* dl) {
    if (hleGBI == nullptr) {
        if (!noGBIReported) {
            noGBIReported = true;
            platform::log_line(platform::LogChannel::runtime,
                               "[Vexo] processDisplayLists: no HLE GBI for task (unrecognized microcode); skipping "
                               "display list");
        }
        return;
    }

    state->displayListTimer.start();
    state->displayListAddress = dlStartAddress;
    state->displayListCounter++;
    state->checkFramebuffers();
    // Return addresses of an earlier task (one that was stopped) are not this task's.
    state->displayListStack.clear();
    if (dl == nullptr) {
        state->displayListTimer.end();
        return;
    }

    uint32_t commandCount = 0;
    uint32_t previousOpcode = NoPreviousOpcode;
    const uint8_t* rdram = state->rdram;
    // Tested before each read, since a branch or a missing end command can lead anywhere.
    while (rdramContainsCommand(rdram, dl)) {
        const uint8_t opcode = dl->opcode();
        // An extendedOpcode of 0 means the extended commands are off. When on, they take
        // precedence over the family's handler; an opcode with neither is stepped over as one
        // command.
        if (extendedOpcode != 0 && extendedOpcode == opcode) {
            extendedFunction(state, &dl);
        } else if (const GBIFunction handler = hleGBI->map[opcode]; handler != nullptr) {
            handler(state, &dl);
        }
        previousOpcode = opcode;
        // A handler ends the list by setting the pointer to null.
        if (dl == nullptr) {
            state->displayListTimer.end();
            return;
        }
        // A microcode load inside the list may have found no family to go on with.
        if (hleGBI == nullptr) {
            state->displayListTimer.end();
            return;
        }
        commandCount++;
        if (commandCount >= commandCap) {
            reportCommandCap();
            state->displayListTimer.end();
            return;
        }
        // This step follows branches too, so a handler that jumps must leave dl one command before
        // its target, and one that consumes two following commands moves dl by two.
        dl = advance(dl, 1);
    }
    // Reached only when the loop condition fails; a list that ends, loses its table or hits the
    // cap has returned above.
    reportOutOfRange(commandCount, dl, previousOpcode);
    state->displayListTimer.end();
}

// dlEnd is exclusive. The walk stops there or at the end of RDRAM, whichever comes first.
void Interpreter::processRDPLists(uint32_t dlStartAddress, DisplayList* dlStart, DisplayList* dlEnd) {
    state->displayListTimer.start();
    state->displayListAddress = dlStartAddress;
    state->displayListCounter++;
    state->checkFramebuffers();
    if (reinterpret_cast<uintptr_t>(dlStart) >= reinterpret_cast<uintptr_t>(dlEnd)) {
        state->displayListTimer.end();
        return;
    }

    // The buffer is walked only where it lies inside the image.
    const uint8_t* rdram = state->rdram;
    if (rdramOffsetOf(rdram, dlStart) >= RDRAMSize) {
        reportOutOfRange(0, dlStart, NoPreviousOpcode);
        state->displayListTimer.end();
        return;
    }
    // An end at exactly RDRAMSize is valid, being one past the last byte, hence the strict
    // comparison here and not for the start.
    if (rdramOffsetOf(rdram, dlEnd) > RDRAMSize) {
        dlEnd = reinterpret_cast<DisplayList*>(state->rdram + RDRAMSize);
    }

    RDP& rdp = *state->rdp;
    // The new buffer begins with the rest of the command the last one cut off. If 8 bytes of a
    // 16-byte command were kept, carryPosition and carryRemaining are both 8: the next 8 bytes
    // complete it and the walk starts behind them. A buffer too short even for that is taken
    // whole, and the wait goes on.
    if (rdp.carryRemaining != 0) {
        const auto available = bytesBetween(dlStart, dlEnd);
        const auto copied = static_cast<uint32_t>(std::min<uint64_t>(rdp.carryRemaining, available));
        std::memcpy(rdp.carryBuffer.data() + rdp.carryPosition, dlStart, copied);
        dlStart = reinterpret_cast<DisplayList*>(reinterpret_cast<uintptr_t>(dlStart) + copied);
        if (copied < rdp.carryRemaining) {
            rdp.carryPosition += copied;
            rdp.carryRemaining -= copied;
            state->displayListTimer.end();
            return;
        }
        runCarriedCommand();
    }

    uint32_t commandCount = 0;
    DisplayList* dl = dlStart;
    while (dl != nullptr && reinterpret_cast<uintptr_t>(dl) < reinterpret_cast<uintptr_t>(dlEnd)) {
        // Only the extended branch moves the walk, and it may aim anywhere.
        if (rdramOffsetOf(rdram, dl) >= RDRAMSize) {
            reportOutOfRange(commandCount, dl, NoPreviousOpcode);
            break;
        }
        const uint32_t id = rawCommandId(dl);
        uint32_t words = 1;
        if (extendedOpcode != 0 && extendedOpcode == id) {
            extendedFunction(state, &dl);
        } else {
            // Lengths count 8-byte units. An id without a handler is still stepped over by its
            // full length, so its later words are not taken for commands.
            words = rdp.commandWordCount[id];
            const uint64_t present = bytesBetween(dl, dlEnd);
            if (uint64_t{words} * sizeof(DisplayList) > present) {
                // The handler would read past the buffer's end, so the command is kept back and
                // not run until its remaining bytes arrive.
                std::memcpy(rdp.carryBuffer.data(), dl, present);
                rdp.carryPosition = static_cast<uint32_t>(present);
                rdp.carryRemaining = words * static_cast<uint32_t>(sizeof(DisplayList)) - rdp.carryPosition;
                break;
            }
            if (rdp.rawGBI != nullptr && rdp.rawGBI->map[id] != nullptr) {
                // Raw handlers cannot end or redirect the walk.
                DisplayList* command = dl;
                rdp.rawGBI->map[id](state, &command);
            }
        }
        if (dl == nullptr) {
            break;
        }
        commandCount++;
        if (commandCount >= commandCap) {
            reportCommandCap();
            break;
        }
        dl = advance(dl, words);
    }
    state->displayListTimer.end();
}

// Call only once the buffer holds the complete command.
void Interpreter::runCarriedCommand() {
    RDP& rdp = *state->rdp;
    // Words lie in the host's little-endian order, so byte 3 is the top byte of w0: 0xE4001000 is
    // stored as 00 10 00 E4, giving id 0x24.
    const uint32_t id = rdp.carryBuffer[3] & RawCommandIdMask;
    if (rdp.rawGBI != nullptr && rdp.rawGBI->map[id] != nullptr) {
        DisplayList* command = reinterpret_cast<DisplayList*>(rdp.carryBuffer.data());
        rdp.rawGBI->map[id](state, &command);
    }
    // Cleared even when no handler ran; otherwise the next buffer's start would be taken for the
    // tail of this command.
    rdp.carryPosition = 0;
    rdp.carryRemaining = 0;
}

void Interpreter::reportOutOfRange(uint32_t commandCount, const DisplayList* dl, uint32_t previousOpcode) {
    // Counted up to the limit only, so the count never wraps back into printing.
    if (outOfRangeCount >= OutOfRangeReportLimit) {
        return;
    }
    outOfRangeCount++;
    platform::log_line(platform::LogChannel::runtime,
                       "[Vexo][QEV] display list walked out of RDRAM after %u cmds (dl=%p, rdram=%p..%p, prev "
                       "opcode=0x%02X) - stopping to avoid a crash",
                       commandCount, static_cast<const void*>(dl), static_cast<const void*>(state->rdram),
                       static_cast<const void*>(state->rdram + (RDRAMSize - 1)), previousOpcode);
}

// Only the message is limited to one; the walks stop at the cap each time.
void Interpreter::reportCommandCap() {
    if (commandCapReported) {
        return;
    }
    commandCapReported = true;
    platform::log_line(platform::LogChannel::runtime,
                       "[Vexo][QEV] display list ran %u cmds in one task without ending (dl=0x%06llX) - stopping to "
                       "avoid a hang",
                       commandCap, static_cast<unsigned long long>(state->displayListAddress));
}

} // namespace Vexo
