#pragma once
// The GPU objects a renderer state creates on the render device at its set-up: the
// renderer of recorded framebuffer pairs and the two auxiliary objects beside it.
// They are made once per set-up and live with the state.
#include <cstdint>

namespace pravik {
struct RenderDevice;
}

namespace Vexo {

struct RenderWorker;

/// Descriptor sets of the state's GPU work.
struct DescriptorSetHolder {
    pravik::RenderDevice* device = nullptr;
};

/// Framebuffer objects over pairs of render targets.
struct FramebufferObjectCache {
    pravik::RenderDevice* device = nullptr;
};

/// Draws the recorded framebuffer pairs into their render targets.
struct FramebufferRenderer {
    RenderWorker* worker = nullptr;
    bool usesHDR = false;
    uint32_t value = 0;
};

} // namespace Vexo
