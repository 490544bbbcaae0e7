#pragma once
// The render parameters of one workload, refreshed from the shared resources when the
// workload thread takes the workload and handed to every frame it draws.
#include <array>
#include <cstdint>

namespace Vexo {

struct WorkloadParameters {
    // x: the aspect scale times the resolution scale; y: the resolution scale.
    std::array<float, 2> resolutionScale = {1.0f, 1.0f};
    uint32_t downsampleMultiplier = 1;
    float aspectRatioSource = 1.0f;   // the game's aspect ratio: VI view width / height
    float aspectRatioTarget = 1.0f;   // the aspect ratio to render at
    float aspectRatioScale = 1.0f;    // target / source
    float extAspectPercentage = 1.0f; // share (0..1) of the extended aspect ratio to apply
    uint32_t targetRate = 0;          // display frames per second to produce; 0 = one frame per workload
    // The first two emulator switches, handed to the scene recorder.
    bool emulatorFlag0 = false;
    bool emulatorFlag1 = false;
};

} // namespace Vexo
