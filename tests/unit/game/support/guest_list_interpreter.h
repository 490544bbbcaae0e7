#pragma once
// The renderer's display-list interpreter set up over a test's emulated RAM as the game
// drives it: F3DEX2 with the RDP commands, a workload queue that records the frame, and
// a stand-in for the stage that closes it. Game tests walk the lists their modules
// wrote through it and check what was drawn and that nothing was reported.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "../../renderer/support/family_commands.h"
#include "../../renderer/support/recording_frame_stages.h"
#include "emulated_ram.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

class GuestListInterpreter {
public:
    /// `rdram` is the base of the emulated 8 MiB image the lists live in.
    explicit GuestListInterpreter(uint8_t* rdram) : state_{rdram, &miInterrupt_, +[] {}} {
        interpreter_.state = &state_;
        state_.core.interpreter = &interpreter_;
        state_.core.workloadQueue = &queue_;
        state_.core.enhancementConfig = &enhancements_;
        state_.rdp->frameStages = &stages_;
        state_.rdp->setRawGBI();
        table_.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(table_, true);
        if (const Vexo::GBIFamilySetup setup = Vexo::familySetup(Vexo::GBIUCode::F3DEX2)) {
            setup(table_);
        }
        interpreter_.hleGBI = &table_;
        state_.rsp->setGBI(&table_);
        if (table_.resetFromTask != nullptr) {
            Vexo::DisplayList* none = nullptr;
            table_.resetFromTask(&state_, &none);
        }
    }

    GuestListInterpreter(const GuestListInterpreter&) = delete;
    GuestListInterpreter& operator=(const GuestListInterpreter&) = delete;

    /// The game's addresses are segment-0 ones; the microcode reads physical RAM.
    static constexpr uint32_t physical(uint32_t address) { return address & 0x1FFFFFFFu; }

    /// Runs the list at `address` and flushes the frame; returns what the interpreter reported.
    std::string run(uint32_t address) {
        testing::internal::CaptureStderr();
        interpreter_.processDisplayLists(physical(address),
                                         reinterpret_cast<Vexo::DisplayList*>(state_.rdramPointer(physical(address))));
        state_.flush();
        return testing::internal::GetCapturedStderr();
    }

    /// The frame's first commands: the colour image (320 wide, 16-bit) and the depth image.
    static void put_images(DisplayListEncoder& list, uint32_t colour, uint32_t depth) {
        put(list, f3dex2::image(0xFF, 0, 2, 320, physical(colour)));
        put(list, {0xFE000000u, physical(depth)});
    }

    Vexo::State& state() { return state_; }
    Vexo::Workload& workload() { return queue_.currentWorkload(); }
    size_t triangles() { return workload().vertexLists.faceIndices.size() / 3; }

private:
    uint32_t miInterrupt_ = 0;
    Vexo::Interpreter interpreter_;
    Vexo::State state_;
    Vexo::WorkloadQueue queue_;
    Vexo::EnhancementConfiguration enhancements_;
    RecordingFrameStages stages_;
    Vexo::GBI table_;
};

/// Appends `commands` at the list cursor kept in `cursor_cell`, as a drawing module does,
/// and moves the cursor past them.
inline void append_at_cursor(EmulatedRam& ram, uint32_t cursor_cell, std::initializer_list<Words> commands) {
    DisplayListEncoder list(ram.rdram(), GuestListInterpreter::physical(ram.read_u32(cursor_cell)));
    for (const Words& c : commands) {
        put(list, c);
    }
    ram.write_u32(cursor_cell, list.address() | 0x80000000u);
}

} // namespace test
