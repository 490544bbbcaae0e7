#pragma once
// A State over the real emulated RAM (closed past 8 MiB) set up to load vertices and
// draw triangles: an F3DEX2-like microcode (cull front 0x200, back 0x400), identity
// modelview and projection, a viewport that maps clip space to the screen as
// (x, -y, z), a 320-pixel colour image and a full-screen scissor. Records are
// written in the console's byte order, as the game lays them out.
#include <gtest/gtest.h>

#include <cstring>

#include "console_ram.h"
#include "recording_frame_stages.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

constexpr uint32_t CullFront = 0x200;
constexpr uint32_t CullBack = 0x400;
constexpr uint32_t CullBoth = 0x600;
constexpr uint32_t GeometryFog = 0x00010000;
constexpr uint32_t GeometryLighting = 0x00020000;
constexpr uint32_t GeometryTextureGen = 0x00040000;
constexpr uint32_t GeometryTextureGenLinear = 0x00080000;
constexpr uint32_t GeometryPositionalLights = 0x00400000;

struct ConsoleVertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int16_t s = 0;
    int16_t t = 0;
    uint8_t color[4] = {};
};

class RSPGeometryFixture : public testing::Test {
protected:
    RSPGeometryFixture() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.rdp->frameStages = &stages;
        gbi.ucode = Vexo::GBIUCode::F3DEX2;
        gbi.constants = {{Vexo::GBIConstant::G_CULL_FRONT, CullFront},
                         {Vexo::GBIConstant::G_CULL_BACK, CullBack},
                         {Vexo::GBIConstant::G_CULL_BOTH, CullBoth},
                         {Vexo::GBIConstant::G_MTX_PROJECTION, 0x04},
                         {Vexo::GBIConstant::G_MTX_LOAD, 0x02},
                         {Vexo::GBIConstant::G_MTX_PUSH, 0x01}};
        interpreter.hleGBI = &gbi;
        rsp().setGBI(&gbi);

        rsp().modelViewStack[0] = Vexo::float4x4::identity();
        rsp().viewProjStack[0] = Vexo::float4x4::identity();
        rsp().modelViewProjChanged = 1;
        rsp().viewportStack[0] = Vexo::RSPViewport{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
        rsp().viewportChanged = 1;
        state.rdp->setColorImage(0, 2, 320, 0x100000);
        state.rdp->scissorStack[0] = Vexo::FixedRect(0, 0, 320 * 4, 240 * 4);
        // The tests read what they record at the first indices of the lists; a frame's
        // own start puts the identity entries there first (`Workload::reset`).
        workload().clearRecording();
    }

    Vexo::RSP& rsp() { return *state.rsp; }
    Vexo::Workload& workload() { return queue.currentWorkload(); }
    Vexo::VertexLists& lists() { return workload().vertexLists; }
    uint8_t* rdram() { return ram.rdram(); }

    void writeHalf(uint32_t address, int16_t value) {
        Vexo::rdramWriteHalfword(rdram(), address, static_cast<uint16_t>(value));
    }
    void writeByte(uint32_t address, uint8_t value) { Vexo::rdramWriteByte(rdram(), address, value); }
    void writeFloat(uint32_t address, float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        Vexo::rdramWriteWord(rdram(), address, word);
    }

    /// A standard 16-byte record.
    void writeVertex(uint32_t address, const ConsoleVertex& v) {
        writeHalf(address, v.x);
        writeHalf(address + 2, v.y);
        writeHalf(address + 4, v.z);
        writeHalf(address + 6, 0);
        writeHalf(address + 8, v.s);
        writeHalf(address + 10, v.t);
        for (uint32_t i = 0; i < 4; ++i) {
            writeByte(address + 12 + i, v.color[i]);
        }
    }

    /// Loads three vertices at screen (x, y) into slots 0 to 2, from 0x2000.
    void loadScreenTriangle(float x0, float y0, float x1, float y1, float x2, float y2) {
        writeVertex(0x2000, {static_cast<int16_t>(x0), static_cast<int16_t>(-y0)});
        writeVertex(0x2010, {static_cast<int16_t>(x1), static_cast<int16_t>(-y1)});
        writeVertex(0x2020, {static_cast<int16_t>(x2), static_cast<int16_t>(-y2)});
        rsp().setVertex(0x2000, 3, 0);
    }

    void setGeometryMode(uint32_t mode) { rsp().geometryModeStack[rsp().geometryModeStackSize - 1] = mode; }

    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    RecordingFrameStages stages;
    Vexo::GBI gbi;
};

} // namespace test
