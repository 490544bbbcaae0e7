#pragma once
// A State over the real emulated RAM (closed past 8 MiB) running display lists
// through a family table built as detection builds it (the RDP commands at their
// display-list opcodes, then the family's own), with a workload queue to record into
// and the recording stand-in for the stage that closes the frame.
#include <gtest/gtest.h>

#include <string>

#include "console_ram.h"
#include "display_list_encoder.h"
#include "family_commands.h"
#include "recording_frame_stages.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

class FamilyFixture : public testing::Test {
protected:
    FamilyFixture() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.core.enhancementConfig = &enhancements;
        state.rdp->frameStages = &stages;
        state.rdp->setRawGBI();
    }

    /// Builds the table of `ucode` with `flags`, hands it to the RSP and runs its task reset.
    void useFamily(Vexo::GBIUCode ucode, Vexo::GBIFlags flags = {}) {
        table = Vexo::GBI{};
        table.ucode = ucode;
        Vexo::setupRDPCommands(table, true);
        if (const Vexo::GBIFamilySetup setup = Vexo::familySetup(ucode)) {
            setup(table);
        }
        table.flags = flags;
        interpreter.hleGBI = &table;
        state.rsp->setGBI(&table);
        if (table.resetFromTask != nullptr) {
            Vexo::DisplayList* none = nullptr;
            table.resetFromTask(&state, &none);
        }
    }

    DisplayListEncoder at(uint32_t address) { return DisplayListEncoder(ram.rdram(), address); }

    Vexo::DisplayList* pointer(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    void run(uint32_t address) { interpreter.processDisplayLists(address, pointer(address)); }

    /// Runs the list and returns what it wrote to standard error.
    std::string runCapturing(uint32_t address) {
        testing::internal::CaptureStderr();
        run(address);
        return testing::internal::GetCapturedStderr();
    }

    Vexo::RSP& rsp() { return *state.rsp; }
    Vexo::RDP& rdp() { return *state.rdp; }
    Vexo::Workload& workload() { return queue.currentWorkload(); }

    ConsoleRam ram;
    GuestRecords records{ram.rdram()};
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    Vexo::EnhancementConfiguration enhancements;
    RecordingFrameStages stages;
    Vexo::GBI table;
};

} // namespace test
