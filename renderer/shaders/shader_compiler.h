#pragma once
// The run-time shader compiler that the specialised raster shaders' Direct3D 12 road
// uses: the generated entry text is compiled as a library and linked with a library
// compiled ahead of time. The compiler arguments are fixed per shader format here; a
// failed compile or link throws with the compiler's own message.
//
// This platform has no DXIL compiler: the form the renderer creates says so and builds
// nothing, so those draw kinds stay with the ubershader. The SPIR-V road never compiles
// (it specialises prebuilt modules). Another compiler can stand in behind the same
// interface (the tests use shaderc).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gfxapi/render_interface.h"

namespace Vexo {

/// A compiled library or linked shader.
using ShaderBlob = std::vector<uint8_t>;

struct ShaderCompiler {
    virtual ~ShaderCompiler() = default;

    /// Compiles `source` (narrow HLSL text) for the entry and target profile. Throws
    /// `std::runtime_error` when the compiler reports a failure; with a format other than
    /// DXIL or SPIR-V, or when no compiler exists, returns with `outBlob` unchanged.
    virtual void compile(std::string_view source, std::wstring_view entryName, std::wstring_view targetProfile,
                         pravik::RenderShaderFormat shaderFormat, ShaderBlob& outBlob) = 0;
    /// Links `libraryCount` libraries under their names into one shader. Throws when the
    /// linker reports a failure; returns with `outBlob` unchanged when it cannot link.
    /// The libraries are read where they are, not copied.
    virtual void link(std::wstring_view entryName, std::wstring_view targetProfile,
                      const std::span<const uint8_t>* libraryBlobs, const std::wstring* libraryNames,
                      uint32_t libraryCount, ShaderBlob& outBlob) = 0;

    /// The exception of a failed compile or link: the compiler's text, or, when that
    /// could not be obtained (null), a failure to get it.
    static std::runtime_error compilationError(const char* compilerText);
};

/// The compile arguments, always starting with "-Qstrip_debug"; none (no compile) for a
/// shader format other than DXIL or SPIR-V.
std::optional<std::vector<std::wstring>> shaderCompilerArguments(std::wstring_view targetProfile,
                                                                 pravik::RenderShaderFormat shaderFormat);

/// The platform's compiler: here the form that reports that no DXIL compiler exists.
std::unique_ptr<ShaderCompiler> createShaderCompiler();

} // namespace Vexo
