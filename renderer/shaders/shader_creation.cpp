/*
 * Picks the stored form that matches the device's shader format and passes it on under the given
 * entry point.
 */
#include "renderer/shaders/shader_creation.h"

#include "renderer_spirv.h"

namespace Vexo {

std::unique_ptr<pravik::RenderShader> createShader(pravik::RenderDevice* device, pravik::RenderShaderFormat format,
                                                   const ShaderForms& forms, const char* entryPoint) {
    switch (format) {
    case pravik::RenderShaderFormat::DXIL:
        // An empty form goes in as a null pointer with size zero, whatever its span's data pointer
        // holds.
        return device->createShader(forms.dxil.empty() ? nullptr : forms.dxil.data(), forms.dxil.size_bytes(),
                                    entryPoint, format);
    case pravik::RenderShaderFormat::SPIRV:
        // The size is in bytes although the span counts 32-bit words: 10 words are passed as 40.
        return device->createShader(forms.spirv.empty() ? nullptr : forms.spirv.data(), forms.spirv.size_bytes(),
                                    entryPoint, format);
    default: return device->createShader(nullptr, 0, entryPoint, format);
    }
}

ShaderForms fullScreenVertexShaderForms() {
    return {.dxil = {}, .spirv = spirv::fullScreen_vert()};
}

} // namespace Vexo
