#pragma once
// A State over the real emulated RAM (closed past 8 MiB) with its interpreter, a
// workload queue to record into and the recording stand-in for the frame stages;
// lists run either as display lists through a table of the RDP commands at their
// display-list opcodes (plus the F3DEX2 end), or as raw RDP command buffers.
#include <gtest/gtest.h>

#include "console_ram.h"
#include "display_list_encoder.h"
#include "flow_command_table.h"
#include "recording_frame_stages.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

class RDPFixture : public testing::Test {
protected:
    RDPFixture() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.rdp->frameStages = &stages;
        state.rdp->setRawGBI();
        Vexo::setupRDPCommands(highLevelTable, true);
        highLevelTable.map[f3dex2::G_ENDDL] = flow_commands::endDisplayList;
        interpreter.hleGBI = &highLevelTable;
    }

    DisplayListEncoder at(uint32_t address) { return DisplayListEncoder(ram.rdram(), address); }

    Vexo::DisplayList* pointer(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    void runDisplayList(uint32_t address) { interpreter.processDisplayLists(address, pointer(address)); }
    void runRaw(uint32_t start, uint32_t end) { interpreter.processRDPLists(start, pointer(start), pointer(end)); }

    Vexo::RDP& rdp() { return *state.rdp; }
    Vexo::Workload& workload() { return queue.currentWorkload(); }

    ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    RecordingFrameStages stages;
    Vexo::GBI highLevelTable;
};

} // namespace test
