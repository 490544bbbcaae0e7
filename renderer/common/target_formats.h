#pragma once
// The formats of the renderer's colour and depth targets, which the shader library's
// pipelines are built for and the workloads' render targets are created with.
#include "gfxapi/render_interface.h"

namespace Vexo {

inline pravik::RenderFormat colorTargetFormat(bool usesHDR) {
    return usesHDR ? pravik::RenderFormat::R16G16B16A16_UNORM : pravik::RenderFormat::R8G8B8A8_UNORM;
}

inline pravik::RenderFormat depthTargetFormat() {
    return pravik::RenderFormat::D32_FLOAT;
}

} // namespace Vexo
