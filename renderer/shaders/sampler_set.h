#pragma once
// The ten shared samplers of one filter, one per pair of U and V address modes, that
// the shader library owns twice (nearest and linear) and that layouts take their
// immutable samplers from.
#include <memory>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct SamplerSet {
    std::unique_ptr<pravik::RenderSampler> wrapWrap;
    std::unique_ptr<pravik::RenderSampler> wrapMirror;
    std::unique_ptr<pravik::RenderSampler> wrapClamp;
    std::unique_ptr<pravik::RenderSampler> mirrorWrap;
    std::unique_ptr<pravik::RenderSampler> mirrorMirror;
    std::unique_ptr<pravik::RenderSampler> mirrorClamp;
    std::unique_ptr<pravik::RenderSampler> clampWrap;
    std::unique_ptr<pravik::RenderSampler> clampMirror;
    std::unique_ptr<pravik::RenderSampler> clampClamp;
    std::unique_ptr<pravik::RenderSampler> borderBorder;

    // Creates the ten samplers in the order above, each replacing the one in its slot.
    void setup(pravik::RenderDevice* device, pravik::RenderFilter filter, bool anisotropic);

    // The description every sampler of a set shares, for the given address modes.
    static pravik::RenderSamplerDesc description(pravik::RenderFilter filter, bool anisotropic,
                                                 pravik::RenderTextureAddressMode addressU,
                                                 pravik::RenderTextureAddressMode addressV);
};

} // namespace Vexo
