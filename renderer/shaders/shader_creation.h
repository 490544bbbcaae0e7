#pragma once
// How the library turns a shader compiled ahead of time into a device shader: the
// form the interface reads (DXIL for Direct3D 12, SPIR-V for Vulkan), under the entry
// point of its stage.
#include <cstdint>
#include <memory>
#include <span>

#include "gfxapi/render_interface.h"

namespace Vexo {

inline constexpr const char* VertexEntryPoint = "VSMain";
inline constexpr const char* PixelEntryPoint = "PSMain";
inline constexpr const char* ComputeEntryPoint = "CSMain";

// The two stored forms of one shader. Nothing on this platform builds DXIL, so every
// DXIL form is empty, which devices treat as no shader.
struct ShaderForms {
    std::span<const uint8_t> dxil;
    std::span<const uint32_t> spirv;
};

// With any format but DXIL or SPIR-V the device is asked for a shader with no data.
std::unique_ptr<pravik::RenderShader> createShader(pravik::RenderDevice* device, pravik::RenderShaderFormat format,
                                                   const ShaderForms& forms, const char* entryPoint);

// The full-screen triangle's vertex shader shared by every graphics record: three
// vertices with no vertex buffer cover the target and carry TEXCOORD0 from 0 to 1.
ShaderForms fullScreenVertexShaderForms();

} // namespace Vexo
