#pragma once
// Push-constant blocks of the copy, filter and video-interface pipelines, laid out as
// the shaders declare them (scalar layout: members packed at their natural alignment).
#include <cstddef>
#include <cstdint>

namespace Vexo {

struct BoxFilterCB {
    int32_t Resolution[2];
    int32_t ResolutionScale[2];
    int32_t Misalignment[2];
};
static_assert(offsetof(BoxFilterCB, ResolutionScale) == 8 && offsetof(BoxFilterCB, Misalignment) == 16);
static_assert(sizeof(BoxFilterCB) == 24);

struct TextureCopyCB {
    float uvScroll[2];
    float uvScale[2];
};
static_assert(offsetof(TextureCopyCB, uvScale) == 8 && sizeof(TextureCopyCB) == 16);

struct VideoInterfaceCB {
    float videoResolution[2];
    float textureResolution[2];
    float gamma;
    uint32_t divotFilter;
    float divotThreshold;
};
static_assert(offsetof(VideoInterfaceCB, textureResolution) == 8 && offsetof(VideoInterfaceCB, gamma) == 16);
static_assert(offsetof(VideoInterfaceCB, divotFilter) == 20 && offsetof(VideoInterfaceCB, divotThreshold) == 24);
static_assert(sizeof(VideoInterfaceCB) == 28);

} // namespace Vexo
