#pragma once
// shaderc (Debian's libshaderc-dev) standing in for the run-time shader compiler where a
// test needs a compile to run against a real compiler: it compiles HLSL to SPIR-V with
// the arguments the interface fixes for the format, as far as shaderc has them, and
// reports its diagnostics as the interface does. It has no linker.
#include <shaderc/shaderc.hpp>

#include <string>

#include "renderer/shaders/shader_compiler.h"

namespace shaderc_stand_in {

inline std::string narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

class ShadercCompiler final : public Vexo::ShaderCompiler {
public:
    void compile(std::string_view source, std::wstring_view entryName, std::wstring_view targetProfile,
                 pravik::RenderShaderFormat shaderFormat, Vexo::ShaderBlob& outBlob) override {
        const auto arguments = Vexo::shaderCompilerArguments(targetProfile, shaderFormat);
        if (!arguments) {
            return;
        }
        shaderc::CompileOptions options;
        options.SetSourceLanguage(shaderc_source_language_hlsl);
        options.SetTargetEnvironment(shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_2);
        for (const std::wstring& argument : *arguments) {
            if (argument == L"-fvk-invert-y") {
                options.SetInvertY(true);
            } else if (argument == L"-fvk-use-dx-layout") {
                options.SetHlslOffsets(true);
            }
        }
        const std::wstring profile(targetProfile);
        const shaderc_shader_kind kind = profile.rfind(L"vs", 0) == 0   ? shaderc_vertex_shader
                                         : profile.rfind(L"ps", 0) == 0 ? shaderc_fragment_shader
                                                                        : shaderc_glsl_infer_from_source;
        const shaderc::SpvCompilationResult result = compiler.CompileGlslToSpv(
            source.data(), source.size(), kind, "entry.hlsl", narrow(entryName).c_str(), options);
        if (result.GetCompilationStatus() != shaderc_compilation_status_success) {
            throw compilationError(result.GetErrorMessage().c_str());
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(result.cbegin());
        outBlob.assign(bytes, bytes + (result.cend() - result.cbegin()) * sizeof(uint32_t));
    }
    void link(std::wstring_view, std::wstring_view, const std::span<const uint8_t>*, const std::wstring*, uint32_t,
              Vexo::ShaderBlob&) override {}

private:
    shaderc::Compiler compiler;
};

} // namespace shaderc_stand_in
