#pragma once
// A stand-in for the stage that closes the frame: it records every full sync. Beside
// it, the steps every primitive takes with the draw call (open a framebuffer pair when
// an image changed, close the draw call when an attribute is marked and refresh it,
// count the triangles), for tests of the recording that need draw calls without
// rectangle or triangle geometry.
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/interpreter/frame_stages.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"

namespace test {

struct StageCall {
    std::string name;
    std::vector<int64_t> values;

    friend bool operator==(const StageCall&, const StageCall&) = default;
};

class RecordingFrameStages : public Vexo::FrameStages {
public:
    std::vector<StageCall> calls;

    void fullSync(Vexo::State& state) override {
        calls.push_back({"fullSync", {static_cast<int64_t>(*state.miInterruptReg)}});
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
