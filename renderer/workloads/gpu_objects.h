#pragma once
// The auxiliary GPU objects a renderer state creates on the render device at its set-up,
// beside its framebuffer renderer. They are made once per set-up and live with the state.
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

} // namespace Vexo
