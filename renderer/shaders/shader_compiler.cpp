/*
 * Supplies the compiler object for a platform without DXC, along with the argument lists and error
 * text that any compiler behind the interface can share. The compiler made here leaves the output
 * blob untouched and reports the lack once on stderr.
 */
#include "renderer/shaders/shader_compiler.h"

#include <atomic>
#include <cstdio>

namespace Vexo {

namespace {

// No DXC on this platform: every request is reported (once per compiler) and builds
// nothing, which leaves the caller without a blob.
class MissingDxilCompiler final : public ShaderCompiler {
public:
    void compile(std::string_view, std::wstring_view, std::wstring_view, pravik::RenderShaderFormat,
                 ShaderBlob&) override {
        report();
    }
    void link(std::wstring_view, std::wstring_view, const std::span<const uint8_t>*, const std::wstring*, uint32_t,
              ShaderBlob&) override {
        report();
    }

private:
    void report() {
        // The exchange returns the earlier value, so when several compile threads arrive together
        // exactly one of them prints.
        if (!reported.exchange(true)) {
            std::fputs("No DXIL shader compiler exists on this platform: draw kinds stay on the ubershader.\n",
                       stderr);
            std::fflush(stderr);
        }
    }
    std::atomic<bool> reported{false};
};

} // namespace

std::runtime_error ShaderCompiler::compilationError(const char* compilerText) {
    if (compilerText == nullptr) {
        return std::runtime_error("Failed to get shader compiler error");
    }
    return std::runtime_error(std::string("Shader compilation error: ") + compilerText);
}

// The profile is matched by substring and matters for SPIR-V only. With SPIR-V, "vs_6_0" gives
// -Qstrip_debug, -spirv, -fvk-use-dx-layout and -fvk-invert-y, while "ps_6_0" gives the first
// three.
std::optional<std::vector<std::wstring>> shaderCompilerArguments(std::wstring_view targetProfile,
                                                                 pravik::RenderShaderFormat shaderFormat) {
    std::vector<std::wstring> arguments{L"-Qstrip_debug"};
    switch (shaderFormat) {
    case pravik::RenderShaderFormat::DXIL:
        arguments.emplace_back(L"-Qstrip_reflect");
        return arguments;
    case pravik::RenderShaderFormat::SPIRV:
        arguments.emplace_back(L"-spirv");
        arguments.emplace_back(L"-fvk-use-dx-layout");
        if (targetProfile.find(L"vs") != std::wstring_view::npos) {
            // Vulkan's clip-space Y points the opposite way to Direct3D's, so the vertex stage
            // flips it.
            arguments.emplace_back(L"-fvk-invert-y");
        } else if (targetProfile.find(L"lib") != std::wstring_view::npos) {
            arguments.emplace_back(L"-fspv-target-env=vulkan1.1spirv1.4");
            arguments.emplace_back(L"-fspv-extension=SPV_KHR_ray_tracing");
        }
        return arguments;
    default:
        // No value means "do not compile", which differs from an empty argument list.
        return std::nullopt;
    }
}

std::unique_ptr<ShaderCompiler> createShaderCompiler() {
    return std::make_unique<MissingDxilCompiler>();
}

} // namespace Vexo
