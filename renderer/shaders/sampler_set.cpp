/*
 * Fills a SamplerSet by walking a table that pairs each member with its U and V address modes.
 * Each sampler comes from one shared description, so within a set they differ in addressing alone.
 */
#include "renderer/shaders/sampler_set.h"

#include <limits>

namespace Vexo {

pravik::RenderSamplerDesc SamplerSet::description(pravik::RenderFilter filter, bool anisotropic,
                                                  pravik::RenderTextureAddressMode addressU,
                                                  pravik::RenderTextureAddressMode addressV) {
    pravik::RenderSamplerDesc desc;
    desc.minFilter = filter;
    desc.magFilter = filter;
    desc.mipmapMode = pravik::RenderMipmapMode::LINEAR;
    desc.addressU = addressU;
    desc.addressV = addressV;
    desc.addressW = pravik::RenderTextureAddressMode::CLAMP;
    // A slight sharpening of the mip choice.
    desc.mipLODBias = -0.25f;
    // Set in every description, but it takes effect only where `anisotropyEnabled` is true.
    desc.maxAnisotropy = 16;
    desc.anisotropyEnabled = anisotropic;
    desc.comparisonFunc = pravik::RenderComparisonFunction::NEVER;
    desc.comparisonEnabled = false;
    // Matters only for BORDER addressing, where coordinates outside the texture read opaque black.
    desc.borderColor = pravik::RenderBorderColor::OPAQUE_BLACK;
    desc.minLOD = 0.0f;
    // The largest float puts no upper limit on the mip level.
    desc.maxLOD = std::numeric_limits<float>::max();
    desc.shaderVisibility = pravik::RenderShaderVisibility::ALL;
    return desc;
}

void SamplerSet::setup(pravik::RenderDevice* device, pravik::RenderFilter filter, bool anisotropic) {
    using Mode = pravik::RenderTextureAddressMode;
    struct Slot {
        // A pointer to member, so the table can be a compile-time constant that serves any
        // SamplerSet.
        std::unique_ptr<pravik::RenderSampler> SamplerSet::*sampler;
        Mode u;
        Mode v;
    };
    static constexpr Slot slots[] = {
        {&SamplerSet::wrapWrap, Mode::WRAP, Mode::WRAP},         {&SamplerSet::wrapMirror, Mode::WRAP, Mode::MIRROR},
        {&SamplerSet::wrapClamp, Mode::WRAP, Mode::CLAMP},       {&SamplerSet::mirrorWrap, Mode::MIRROR, Mode::WRAP},
        {&SamplerSet::mirrorMirror, Mode::MIRROR, Mode::MIRROR}, {&SamplerSet::mirrorClamp, Mode::MIRROR, Mode::CLAMP},
        {&SamplerSet::clampWrap, Mode::CLAMP, Mode::WRAP},       {&SamplerSet::clampMirror, Mode::CLAMP, Mode::MIRROR},
        {&SamplerSet::clampClamp, Mode::CLAMP, Mode::CLAMP},     {&SamplerSet::borderBorder, Mode::BORDER, Mode::BORDER},
    };
    for (const Slot& slot : slots) {
        // The new sampler is created before the assignment destroys the old one, so pointers taken
        // from the set before a repeated setup no longer hold.
        this->*slot.sampler = device->createSampler(description(filter, anisotropic, slot.u, slot.v));
    }
}

} // namespace Vexo
