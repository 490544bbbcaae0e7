#pragma once
// Render targets by RDRAM address. The renderer state holds one; this is the part
// of it that the state's set-up uses: the settings for targets created later.
#include <cstdint>

#include "gfxapi/render_interface.h"

namespace Vexo {

/// A GPU render target over one RDRAM image.
struct RenderTarget {
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

class RenderTargetManager {
public:
    void setMultisampling(const pravik::RenderMultisampling& value) { multisampling = value; }
    void setUsesHDR(bool value) { usesHDR = value; }

    /// Samples per pixel of targets created from now on (1, 2, 4 or 8).
    uint32_t sampleCount() const { return multisampling.sampleCount; }
    bool usesHighPrecision() const { return usesHDR; }

private:
    pravik::RenderMultisampling multisampling;
    bool usesHDR = false;
};

} // namespace Vexo
