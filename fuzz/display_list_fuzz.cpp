// Display lists through the walker in both modes. Input: the list and the RAM its
// commands reach, cut apart by fuzz::split_input. The list goes to a fixed address
// low in RAM; the second part fills the last bytes of the 8 MiB image, so calls,
// branches and raw buffers meet the image's end. The input's second byte chooses the
// high-level command table: a table of calls, branches, ends, half words and
// microcode loads over the RDP commands, or the table of one microcode family (F3D
// and its variants, F3DEX, F3DEX2 and its variants, S2DEX, S2DEX2) with the variant
// flags and the background fast path taken from the same byte. The loads the walk
// records are replayed into TMEM; the raw walk runs the raw RDP table in two buffers
// cut where the input's first byte says, so a cut command is carried across.
// A full-sync command closes the frame as the game's do (its checks of the recorded
// tiles and draw calls included) and hands it to a workload thread that takes it.
// Everything past the 8 MiB is poisoned: the walker must never read or write there.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "flow_command_table.h"
#include "fuzz_support.h"
#include "renderer/common/configuration.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "trelic/rdram.h"

namespace {

constexpr uint32_t listAddress = 0x1000;
constexpr uint32_t maxListBytes = 0x10000;
constexpr uint32_t maxTailBytes = 0x10000;
// The longest raw command: a triangle with shade, texture and depth.
constexpr uint32_t longestRawCommand = 22 * 8;
// Outside the input, RAM holds end-of-list commands: a stray branch ends at once
// instead of walking a megabyte of zeros, which keeps the run fast.
constexpr uint32_t endCommandWord = 0xDF000000;
constexpr size_t maxReplayedLoads = 8;
// A background command may draw a strip per image row: with few commands per list
// a run stays fast.
constexpr uint32_t backgroundCommandCap = 64;

// The first family with a table of its own; the ones before it hold RDP commands only.
constexpr auto firstFamily = static_cast<size_t>(Vexo::GBIUCode::F3D);
constexpr size_t familyChoices = Vexo::GBIUCodeCount - firstFamily + 1; // and the flow table

/// The table of family `ucode` as detection builds it, once per process.
Vexo::GBI& familyTable(Vexo::GBIUCode ucode) {
    static std::array<Vexo::GBI, Vexo::GBIUCodeCount> tables{};
    Vexo::GBI& table = tables[static_cast<size_t>(ucode)];
    if (table.ucode != ucode) {
        table.ucode = ucode;
        Vexo::setupRDPCommands(table, true);
        Vexo::familySetup(ucode)(table);
    }
    return table;
}

void fillWithEnds(uint8_t* rdram, uint32_t address, size_t bytes) {
    for (size_t offset = 0; offset < bytes; offset += 8) {
        std::memcpy(rdram + address + offset, &endCommandWord, sizeof endCommandWord);
        std::memset(rdram + address + offset + 4, 0, 4);
    }
}

Vexo::DisplayList* at(uint8_t* rdram, uint32_t address) {
    return reinterpret_cast<Vexo::DisplayList*>(rdram + address);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    uint8_t* rdram = fuzz::guest_ram();
    ASAN_POISON_MEMORY_REGION(rdram + Vexo::RDRAMSize, trelic::rdram_open_size - Vexo::RDRAMSize);
    fillWithEnds(rdram, 0, Vexo::RDRAMSize);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* rdram = fuzz::guest_ram();
    test::ranNoOps().clear();
    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    // Whole words: a buffer ends between commands' words, never inside a word.
    const size_t listBytes = std::min<size_t>(parts.first.size(), maxListBytes) & ~size_t{3};
    const size_t tailBytes = std::min<size_t>(parts.second.size(), maxTailBytes);
    std::copy_n(parts.first.begin(), listBytes, rdram + listAddress);
    std::copy_n(parts.second.begin(), tailBytes, rdram + Vexo::RDRAMSize - tailBytes);

    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state(rdram, &miInterrupt, +[] {});
    interpreter.state = &state;
    // Above the 16384 commands an input holds, far below the default: loops end fast.
    interpreter.commandCap = 1u << 15;
    state.core.interpreter = &interpreter;
    // A workload for the loads, vertices and draw calls to record into.
    // Made before the queue, so its workload thread stops before they go.
    static Vexo::SharedResources shared;
    static Vexo::WorkloadQueue queue;
    // A full-sync command hands the frame over: a workload thread takes each at once and,
    // with no device to draw on, draws nothing and waits for no present.
    static const bool queueStarted = [] {
        queue.drawFrameHook = [](const Vexo::DrawFrameArguments&) {};
        queue.waitForPresentHook = [](uint64_t) {};
        Vexo::WorkloadQueue::Links links;
        links.sharedResources = &shared;
        queue.setup(links);
        return true;
    }();
    (void)queueStarted;
    queue.currentWorkload().clearRecording();
    state.core.workloadQueue = &queue;
    const uint8_t selector = size > 1 ? data[1] : 0;
    Vexo::EnhancementConfiguration enhancements;
    enhancements.s2dexFramebufferFastPath = (selector & 0x20) != 0;
    enhancements.s2dexFixBilerpMismatch = (selector & 0x10) != 0;
    state.core.enhancementConfig = &enhancements;
    state.rdp->setRawGBI();

    // The RDP commands at their display-list opcodes under the flow commands, or a family's table.
    Vexo::GBI table = test::flowCommandTable();
    const size_t choice = selector % familyChoices;
    if (choice == 0) {
        Vexo::GBI rdpCommands;
        Vexo::setupRDPCommands(rdpCommands, true);
        for (size_t opcode = 0; opcode < table.map.size(); ++opcode) {
            if (table.map[opcode] == nullptr) {
                table.map[opcode] = rdpCommands.map[opcode];
            }
        }
    } else {
        const auto ucode = static_cast<Vexo::GBIUCode>(firstFamily + choice - 1);
        table = familyTable(ucode);
        table.flags.noN = (selector & 0x40) != 0;
        table.flags.hVariant = (selector & 0x80) != 0;
        table.flags.pointLighting = (selector & 0x08) != 0;
        if (ucode == Vexo::GBIUCode::S2DEX || ucode == Vexo::GBIUCode::S2DEX2) {
            interpreter.commandCap = backgroundCommandCap;
        }
        state.rsp->setGBI(&table);
        if (table.resetFromTask != nullptr) {
            Vexo::DisplayList* none = nullptr;
            table.resetFromTask(&state, &none);
        }
    }
    interpreter.hleGBI = &table;

    interpreter.processDisplayLists(listAddress, at(rdram, listAddress));
    FUZZ_CHECK(state.displayListStack.size() <= Vexo::State::DisplayListStackCapacity);
    // The RSP's stacks keep their 1-based sizes inside their arrays.
    const Vexo::RSP& rsp = *state.rsp;
    FUZZ_CHECK(rsp.modelViewStackSize >= 1 && rsp.modelViewStackSize <= Vexo::RSP::ModelViewStackCapacity);
    FUZZ_CHECK(rsp.projectionStackSize >= 1 && rsp.projectionStackSize <= Vexo::RSP::ProjectionStackCapacity);
    FUZZ_CHECK(rsp.viewportStackSize >= 1 && rsp.viewportStackSize <= Vexo::RSP::ViewportStackCapacity);
    FUZZ_CHECK(rsp.geometryModeStackSize >= 1 && rsp.geometryModeStackSize <= Vexo::RSP::ModeStackCapacity);
    FUZZ_CHECK(rsp.otherModeStackSize >= 1 && rsp.otherModeStackSize <= Vexo::RSP::ModeStackCapacity);
    FUZZ_CHECK(rsp.numLights < Vexo::RSP::LightCapacity);

    const uint32_t cut = size == 0 ? 0 : static_cast<uint32_t>(listBytes * data[0] / 256) & ~3u;
    const auto listEnd = static_cast<uint32_t>(listAddress + listBytes);
    interpreter.processRDPLists(listAddress, at(rdram, listAddress), at(rdram, listAddress + cut));
    interpreter.processRDPLists(listAddress + cut, at(rdram, listAddress + cut), at(rdram, listEnd));
    // The tail runs up to the image's end and past it.
    const uint32_t tailStart = Vexo::RDRAMSize - static_cast<uint32_t>(tailBytes & ~size_t{3});
    interpreter.processRDPLists(tailStart, at(rdram, tailStart), at(rdram, Vexo::RDRAMSize + 0x100));
    FUZZ_CHECK(state.rdp->carryPosition + state.rdp->carryRemaining <= longestRawCommand);

    // The first recorded loads replayed into TMEM, as the end of a frame does: their
    // sources are read only inside the image. (A load may copy half a million words;
    // a few of them cover the copies and keep the run fast.)
    const auto& loads = queue.currentWorkload().loadOperations;
    for (size_t i = 0; i < std::min<size_t>(loads.size(), maxReplayedLoads); ++i) {
        const Vexo::LoadOperation& op = loads[i];
        switch (op.type) {
        case Vexo::LoadOperationType::Tile:
            state.rdp->loadTileOperation(op.tile, op.texture, false);
            break;
        case Vexo::LoadOperationType::Block:
            state.rdp->loadBlockOperation(op.tile, op.texture, false);
            break;
        case Vexo::LoadOperationType::TLUT:
            state.rdp->loadTLUTOperation(op.tile, op.texture, false);
            break;
        }
    }

    // Nothing the walk runs writes RAM: only the input's bytes are put back.
    fillWithEnds(rdram, listAddress, maxListBytes);
    fillWithEnds(rdram, Vexo::RDRAMSize - maxTailBytes, maxTailBytes);
    return 0;
}
