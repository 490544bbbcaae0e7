#pragma once
// The heavy synthetic frame on the CPU road of every frame: interpreted as every
// graphics task of the game's microcode is, closed by the full synchronisation (which
// uploads the frame's draw data to a recording device) into the workload queue of a
// headless frame drawing, and drawn there.
#include <cstdint>

#include "emulated_ram.h"
#include "frame_drawing_fixture.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/buffer_uploader.h"
#include "synthetic_frame.h"

namespace test {

struct HeavyFrameRoad {
    EmulatedRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    HeadlessFrameDrawing drawing;
    Vexo::BufferUploader drawDataUploader{&drawing.device};
    Vexo::BufferUploader transformUploader{&drawing.device};
    Vexo::GBI highLevel;
    uint32_t rawEnd = 0;

    HeavyFrameRoad() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &drawing.queue;
        state.core.device = &drawing.device;
        state.core.worker = drawing.worker.get();
        state.core.drawDataUploaders[0] = &drawDataUploader;
        state.core.drawDataUploaders[1] = &transformUploader;
        state.rdp->setRawGBI();
        highLevel.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(highLevel, true);
        Vexo::familySetup(Vexo::GBIUCode::F3DEX2)(highLevel);
        state.rsp->setGBI(&highLevel);
        interpreter.hleGBI = &highLevel;
        synthetic_frame::writeRecords(ram.rdram());
        synthetic_frame::writeDisplayList(ram.rdram());
        rawEnd = synthetic_frame::writeRawBuffer(ram.rdram());
    }

    Vexo::DisplayList* at(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    /// Walks the frame and closes it; returns the slot it was published in.
    uint32_t interpretAndSync() {
        const auto slot = static_cast<uint32_t>(drawing.queue.writeCursor);
        state.rsp->reset();
        Vexo::DisplayList* none = nullptr;
        highLevel.resetFromTask(&state, &none);
        interpreter.processDisplayLists(synthetic_frame::ListAddress, at(synthetic_frame::ListAddress));
        interpreter.processRDPLists(synthetic_frame::RawAddress, at(synthetic_frame::RawAddress), at(rawEnd));
        // No workload thread takes the slots: the ring is freed by hand.
        drawing.queue.processingCursor = (static_cast<int32_t>(slot) + 2) & 3;
        state.fullSync();
        return slot;
    }

    /// Draws the frame published in `slot` with the recording device.
    void draw(uint32_t slot) {
        drawing.queue.frameMatchings[0].workloadIndices = {slot};
        drawing.device.list->commands.clear();
        drawing.draw();
    }
};

} // namespace test
