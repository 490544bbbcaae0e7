#pragma once
// A stand-in for the stages that draw and close the frame: it records every call with
// its decoded values, and for each primitive takes the steps every primitive takes
// with the draw call (open a framebuffer pair when an image changed, close the draw
// call when an attribute is marked and refresh it, count the triangles), so tests of
// the recording see draw calls without the rectangle and triangle geometry.
#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/frame_stages.h"
#include "interpreter/rdp.h"
#include "interpreter/state.h"

namespace test {

struct StageCall {
    std::string name;
    std::vector<int64_t> values;
    Vexo::AlignRecord align;

    friend bool operator==(const StageCall&, const StageCall&) = default;
};

class RecordingFrameStages : public Vexo::FrameStages {
public:
    std::vector<StageCall> calls;
    std::vector<Vexo::float4> rawPositions; // of the last raw triangles
    std::vector<Vexo::float2> rawTextureCoordinates;
    std::vector<Vexo::float4> rawColors;

    void setScissorAligned(Vexo::RDP&, uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                           const Vexo::AlignRecord& align) override {
        calls.push_back({"setScissorAligned", {mode, ulx, uly, lrx, lry}, align});
    }
    void fillRectAligned(Vexo::RDP& rdp, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                         const Vexo::AlignRecord& align) override {
        calls.push_back({"fillRectAligned", {ulx, uly, lrx, lry}, align});
        draw(rdp, 2);
    }
    void texRectAligned(Vexo::RDP& rdp, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s,
                        int16_t t, int16_t dsdx, int16_t dtdy, bool flip, const Vexo::AlignRecord& align) override {
        calls.push_back({"texRectAligned", {ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip ? 1 : 0}, align});
        draw(rdp, 2);
    }
    void drawRawTriangles(Vexo::RDP& rdp, uint32_t count, const Vexo::float4* positions,
                          const Vexo::float2* textureCoordinates, const Vexo::float4* colors, uint8_t tile,
                          uint8_t levels) override {
        calls.push_back({"drawRawTriangles", {count, tile, levels}, {}});
        rawPositions.assign(positions, positions + count * 3);
        rawTextureCoordinates.assign(textureCoordinates, textureCoordinates + count * 3);
        rawColors.assign(colors, colors + count * 3);
        draw(rdp, count);
    }
    void fullSync(Vexo::State& state) override {
        calls.push_back({"fullSync", {static_cast<int64_t>(*state.miInterruptReg)}, {}});
    }

    /// The draw-call steps of a primitive of `triangles` triangles.
    static void draw(Vexo::RDP& rdp, uint32_t triangles) {
        Vexo::State& state = *rdp.state;
        rdp.checkFramebufferPair();
        if (state.checkAttributes()) {
            state.updateDrawStatus();
        }
        state.drawCall.triangleCount += triangles;
    }
};

} // namespace test
