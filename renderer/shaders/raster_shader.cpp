/*
 * Turns one draw kind, given as the words omL, omH, ccL, ccH and flags, into a graphics pipeline
 * whose shaders have those words fixed. The words take two paths that meet at the end of the
 * RasterShader constructor: one yields the vertex and pixel shader, the other the blend, depth and
 * culling state. For SPIR-V, readRasterShaderModules has to fill the module array before a shader
 * is constructed; for DXIL, generated entry text is compiled and linked instead. The SPIR-V
 * scratch buffers belong to the calling thread, so builds on different threads do not overwrite
 * each other's words.
 */
#include "renderer/shaders/raster_shader.h"

#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "renderer/shaders/shader_compiler.h"
#include "renderer/shaders/shader_creation.h"
#include "renderer/shaders/spirv/spirv_optimizer.h"
#include "renderer_spirv_specialized.h"

namespace Vexo {

namespace {

// Bits of the description that the pipeline state reads.
constexpr uint32_t DepthCompareBit = 1u << 4;
constexpr uint32_t DepthUpdateBit = 1u << 5;
constexpr uint32_t CoverageDestinationLowBit = 1u << 8;
constexpr uint32_t DepthModeShift = 10;
constexpr uint32_t DepthModeDecal = 3;
constexpr uint32_t ForceBlendBit = 1u << 14;
// The cycle type is a two-bit number in omH. The depth, coverage and force-blend masks above are
// tested against omL, the flag masks below against flags.
constexpr uint32_t CycleTypeShift = 20;
constexpr uint32_t OneCycle = 0;
constexpr uint32_t TwoCycles = 1;
constexpr uint32_t CopyCycle = 2;
constexpr uint32_t FillCycle = 3;
constexpr uint32_t NoDepthClipFlag = 1u << 1;
constexpr uint32_t CullingFlag = 1u << 2;
// Not part of the pipeline state: it selects the prebuilt modules and the shape of the generated
// entry text.
constexpr uint32_t NoFlatColorFlag = 1u << 3;
constexpr uint32_t HighPrecisionFlag = 1u << 29;

// Blender inputs: P and M of 1 read memory, A and B of 3 weigh it by zero.
constexpr uint32_t BlendMemory = 1;
constexpr uint32_t BlendZero = 3;

// Extracts `count` bits starting at `shift`. `count` must stay below 32, because shifting 1u by 32
// is undefined. For example, bits(0xC10, 10, 2) shifts to 3 and masks with 3, giving 3.
uint32_t bits(uint32_t value, uint32_t shift, uint32_t count) {
    return (value >> shift) & ((1u << count) - 1u);
}

// One cycle's four two-bit selectors: p is paired with weight a, and m with weight b.
struct BlenderCycle {
    uint32_t p, a, m, b;
};

// The two cycles interleave in the upper half of omL: each selector of the first cycle sits two
// bits above the same selector of the second. With omL = 0x40000000 the first cycle has p = 1 and
// the second has p = 0.
BlenderCycle blenderCycle(uint32_t omL, bool second) {
    return second ? BlenderCycle{bits(omL, 28, 2), bits(omL, 24, 2), bits(omL, 20, 2), bits(omL, 16, 2)}
                  : BlenderCycle{bits(omL, 30, 2), bits(omL, 26, 2), bits(omL, 22, 2), bits(omL, 18, 2)};
}

// Memory counts only when its own weight can be non-zero: p = 1 with a = 3 does not read it, while
// p = 1 with a = 0 does.
bool readsMemoryWeighted(const BlenderCycle& cycle) {
    return (cycle.p == BlendMemory && cycle.a != BlendZero) || (cycle.m == BlendMemory && cycle.b != BlendZero);
}

// Decides whether the pipeline needs blending at all. In two-cycle mode either cycle can require
// it, so a second cycle that does not read memory still falls through to the test of the first.
bool blendsWithMemory(const RasterShaderDescription& description) {
    const uint32_t cycleType = bits(description.omH, CycleTypeShift, 2);
    const bool forceBlend = (description.omL & ForceBlendBit) != 0;
    if (cycleType == TwoCycles) {
        const BlenderCycle second = blenderCycle(description.omL, true);
        // Without force blend only p is examined, and the weights are ignored.
        if (forceBlend ? readsMemoryWeighted(second) : second.p == BlendMemory) {
            return true;
        }
    }
    // Fill mode never blends, whatever the selectors in omL hold.
    if (cycleType == FillCycle) {
        return false;
    }
    const BlenderCycle first = blenderCycle(description.omL, false);
    // One-cycle example: omL = 0x4C000000 has p = 1 and a = 3, so it blends while force blend is
    // clear. Setting bit 14 as well (0x4C004000) moves the decision to the weighted test, where a
    // = 3 rules p out and m = 0 does not read memory, so the result is false.
    if (cycleType == OneCycle && !forceBlend) {
        return first.p == BlendMemory;
    }
    return readsMemoryWeighted(first);
}

// Has to come first in both entry texts, since getRenderParams and the RasterVS and RasterPS
// declarations that follow use the RenderParams type declared here.
constexpr const char* CommonPrelude =
    "uint select_uint(bool cond, uint val1, uint val2) {\n    return select(cond, val1, val2);\n}\n"
    "int select_int(bool cond, int val1, int val2) {\n    return select(cond, val1, val2);\n}\n"
    " typedef uint RenderFlags;\n    struct RenderParams {\n        uint ccL;\n        uint ccH;\n"
    "        uint omL;\n        uint omH;\n        RenderFlags flags;\n    };\n\n";

// Per compile thread, for its whole life: the five constants and the two output modules.
struct SpecialisationBuffers {
    std::vector<SpirvSpecConstant> constants;
    std::vector<uint32_t> vertexWords;
    std::vector<uint32_t> pixelWords;
};

// The reference is to thread-local storage: it must not be handed to another thread, and the next
// SPIR-V build on the same thread overwrites its contents.
SpecialisationBuffers& threadBuffers() {
    thread_local SpecialisationBuffers buffers;
    // Runs once per thread. It leaves constant id n at index n, which the RasterShader constructor
    // relies on when it stores values by index.
    if (buffers.constants.empty()) {
        for (uint32_t id = 0; id < 5; id++) {
            buffers.constants.push_back(SpirvSpecConstant{id, {0}});
        }
    }
    return buffers;
}

// The prebuilt DXIL libraries that export RasterVS and RasterPS. Nothing on this
// platform builds DXIL, so they are empty.
std::span<const uint8_t> rasterVertexLibrary() {
    return {};
}
std::span<const uint8_t> rasterPixelLibrary(bool /*multisampled*/) {
    return {};
}

} // namespace

// Every entry is emptied before parsing, so calling this again cannot leave a module from an
// earlier read behind. One refused module does not stop the others from being read.
bool readRasterShaderModules(RasterShaderModules& modules) {
    for (SpirvShader& module : modules) {
        module.clear();
    }
    const std::array<std::pair<uint32_t, std::span<const uint32_t>>, 10> prebuilt = {{
        {0, spirv::rasterSpecNoFlat_vert()},
        {1, spirv::rasterSpec_vert()},
        {2, spirv::rasterSpecNoFlat_frag()},
        {3, spirv::rasterSpecNoFlatMS_frag()},
        {4, spirv::rasterSpecNoFlatFixed_frag()},
        {5, spirv::rasterSpecNoFlatFixedMS_frag()},
        {6, spirv::rasterSpecFixed_frag()},
        {7, spirv::rasterSpecFixedMS_frag()},
        {8, spirv::rasterSpec_frag()},
        {9, spirv::rasterSpecMS_frag()},
    }};
    bool all = true;
    for (const auto& [entry, words] : prebuilt) {
        if (!modules[entry].parse(words.data(), words.size_bytes())) {
            // Drops whatever a failed parse left, because the RasterShader constructor recognises
            // an unusable module by its null words.
            modules[entry].clear();
            all = false;
        }
    }
    return all;
}

// Writes the words as decimal literals; omL = 16 becomes "rp.omL = 16U;". The flags literal is the
// only one without the U suffix.
std::string renderParamsCode(const RasterShaderDescription& description) {
    std::string code = "RenderParams rp;";
    code += "rp.omL = " + std::to_string(description.omL) + "U;";
    code += "rp.omH = " + std::to_string(description.omH) + "U;";
    code += "rp.ccL = " + std::to_string(description.ccL) + "U;";
    code += "rp.ccH = " + std::to_string(description.ccH) + "U;";
    code += "rp.flags = " + std::to_string(description.flags) + ";";
    return code;
}

// Works from the description alone, so equal descriptions always give equal state.
RasterPipelineState rasterPipelineState(const RasterShaderDescription& description) {
    RasterPipelineState state;
    // In copy mode blending, culling, depth test and depth write keep their false defaults. The
    // three fields set after this block apply in every mode.
    if (bits(description.omH, CycleTypeShift, 2) != CopyCycle) {
        state.alphaBlend = blendsWithMemory(description);
        state.culling = (description.flags & CullingFlag) != 0;
        // Depth mode 3 turns the test off even with the compare bit set: omL = 0x10 gives true,
        // 0xC10 gives false. Depth write does not look at the mode.
        state.zCmp = (description.omL & DepthCompareBit) != 0 &&
                     bits(description.omL, DepthModeShift, 2) != DepthModeDecal;
        state.zUpd = (description.omL & DepthUpdateBit) != 0;
    }
    state.cvgAdd = (description.omL & CoverageDestinationLowBit) != 0;
    state.noDepthClip = (description.flags & NoDepthClipFlag) != 0;
    state.usesHDR = (description.flags & HighPrecisionFlag) != 0;
    return state;
}

// The record borrows all its pointers, so device, layout and shaders must stay alive until the
// pipeline has been created from it.
RasterPipelineCreation rasterShaderPipelineCreation(const RasterShaderDescription& description,
                                                    pravik::RenderDevice* device,
                                                    pravik::RenderPipelineLayout* pipelineLayout,
                                                    pravik::RenderShader* vertexShader, pravik::RenderShader* pixelShader,
                                                    const pravik::RenderMultisampling& multisampling) {
    const RasterPipelineState state = rasterPipelineState(description);
    RasterPipelineCreation creation;
    creation.device = device;
    creation.pipelineLayout = pipelineLayout;
    creation.vertexShader = vertexShader;
    creation.pixelShader = pixelShader;
    creation.alphaBlend = state.alphaBlend;
    creation.culling = state.culling;
    creation.noDepthClip = state.noDepthClip;
    creation.zCmp = state.zCmp;
    creation.zUpd = state.zUpd;
    creation.cvgAdd = state.cvgAdd;
    creation.usesHDR = state.usesHDR;
    creation.multisampling = multisampling;
    return creation;
}

// The pixel entries come in pairs, the single-sample module at the even index and the multisample
// one right after it. With flags = 0, four samples and no fixed array the result is vertex 1 and
// pixel 8 + 1 = 9; with the no-flat-colour flag, one sample and the fixed array it is vertex 0 and
// pixel 4. The numbers must match the table in readRasterShaderModules.
RasterShaderEntries rasterShaderEntries(const RasterShaderDescription& description, uint32_t sampleCount,
                                        bool fixedTextureArray) {
    const bool noFlatColor = (description.flags & NoFlatColorFlag) != 0;
    const uint32_t multisampled = sampleCount >= 2 ? 1 : 0;
    RasterShaderEntries entries;
    entries.vertex = noFlatColor ? 0 : 1;
    if (fixedTextureArray) {
        entries.pixel = (noFlatColor ? 4 : 6) + multisampled;
    } else {
        entries.pixel = (noFlatColor ? 2 : 8) + multisampled;
    }
    return entries;
}

// Both texts only declare RasterVS or RasterPS and call it; the body has to come from the library
// given to the linker. The COLOR1 value must be present in both stages or in neither, so one flag
// steers both texts.
RasterShader::Text RasterShader::generateShaderText(const RasterShaderDescription& description) {
    const bool noFlatColor = (description.flags & NoFlatColorFlag) != 0;
    const std::string common =
        std::string(CommonPrelude) + "RenderParams getRenderParams() {" + renderParamsCode(description) + "; return rp; }";
    Text text;
    text.vertex = common +
                  "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out "
                  "float4, out float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 "
                  "iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV "
                  ": TEXCOORD,   out float4 oSmoothColor : COLOR0";
    // RasterVS takes a flat colour output in either case. Without one in the kind, a local
    // variable receives it and is dropped.
    text.vertex += noFlatColor ? ") { float4 oFlatColor;" : ", out float4 oFlatColor : COLOR1) {";
    text.vertex += "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}";

    text.pixel = common +
                 "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out "
                 "float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV "
                 ": TEXCOORD, in float4 vertexSmoothColor : COLOR0";
    if (!noFlatColor) {
        text.pixel += ", nointerpolation in float4 vertexFlatColor : COLOR1";
    }
    text.pixel += ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {";
    // RasterPS still expects a flat colour argument, so the smooth colour stands in for it.
    if (noFlatColor) {
        text.pixel += "float4 vertexFlatColor = vertexSmoothColor;";
    }
    text.pixel += "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, "
                  "vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   "
                  "pixelColor = resultColor;   pixelAlpha = resultAlpha;}";
    return text;
}

// Each early return leaves `pipeline` null, which is how callers learn that the kind was not
// built.
RasterShader::RasterShader(pravik::RenderDevice* device, const RasterShaderDescription& description,
                           pravik::RenderPipelineLayout* pipelineLayout, pravik::RenderShaderFormat shaderFormat,
                           const pravik::RenderMultisampling& multisampling, ShaderCompiler& compiler,
                           const RasterShaderModules& modules)
    : description(description), device(device) {
    using pravik::RenderShaderFormat;
    // Owned only for the length of the constructor: once the pipeline has been created the shaders
    // are released, and just the pipeline is kept.
    std::unique_ptr<pravik::RenderShader> vertexShader;
    std::unique_ptr<pravik::RenderShader> pixelShader;
    if (shaderFormat == RenderShaderFormat::SPIRV) {
        SpecialisationBuffers& buffers = threadBuffers();
        // The index is the constant id, so this order is the contract with the ids in the prebuilt
        // modules. All five are rewritten on each build, which keeps values of the thread's
        // previous kind out.
        buffers.constants[0].values[0] = description.omL;
        buffers.constants[1].values[0] = description.omH;
        buffers.constants[2].values[0] = description.ccL;
        buffers.constants[3].values[0] = description.ccH;
        buffers.constants[4].values[0] = description.flags;
        // The texture array is the ubershader's: the fixed one where the device cannot
        // index a boundless array.
        const bool fixedTextureArray = !device->getCapabilities().descriptorIndexing;
        const RasterShaderEntries entries =
            rasterShaderEntries(description, multisampling.sampleCount, fixedTextureArray);
        const SpirvShader& vertexModule = modules[entries.vertex];
        const SpirvShader& pixelModule = modules[entries.pixel];
        const auto count = static_cast<uint32_t>(buffers.constants.size());
        // A module that was not read, or that the optimiser refuses, leaves the kind on
        // the ubershader: a partly specialised module must not reach the device.
        if (vertexModule.words == nullptr || pixelModule.words == nullptr ||
            !SpirvOptimizer::run(vertexModule, buffers.constants.data(), count, buffers.vertexWords,
                                 SpirvOptimizer::RemoveDeadCode) ||
            !SpirvOptimizer::run(pixelModule, buffers.constants.data(), count, buffers.pixelWords,
                                 SpirvOptimizer::RemoveDeadCode)) {
            return;
        }
        vertexShader = createShader(device, shaderFormat, ShaderForms{{}, buffers.vertexWords}, VertexEntryPoint);
        pixelShader = createShader(device, shaderFormat, ShaderForms{{}, buffers.pixelWords}, PixelEntryPoint);
    } else if (shaderFormat == RenderShaderFormat::DXIL) {
        const Text text = generateShaderText(description);
        ShaderBlob vertexEntry;
        ShaderBlob pixelEntry;
        // The compiler may throw here, which leaves the constructor before any shader or pipeline
        // exists.
        compiler.compile(text.vertex, L"VSMain", L"lib_6_3", shaderFormat, vertexEntry);
        compiler.compile(text.pixel, L"PSMain", L"lib_6_3", shaderFormat, pixelEntry);
        const std::span<const uint8_t> vertexLibrary = rasterVertexLibrary();
        const std::span<const uint8_t> pixelLibrary = rasterPixelLibrary(multisampling.sampleCount >= 2);
        // Linking needs the entry and the library of both stages; if one is empty the build ends
        // with no pipeline.
        if (vertexEntry.empty() || pixelEntry.empty() || vertexLibrary.empty() || pixelLibrary.empty()) {
            return;
        }
        // Libraries and names are parallel arrays: the name at index i belongs to the library at
        // index i, and the count of 2 passed to link covers both.
        const std::span<const uint8_t> vertexLibraries[2] = {vertexEntry, vertexLibrary};
        const std::span<const uint8_t> pixelLibraries[2] = {pixelEntry, pixelLibrary};
        const std::wstring vertexNames[2] = {L"RasterVSEntry", L"RasterVSLibrary"};
        const std::wstring pixelNames[2] = {L"RasterPSEntry", L"RasterPSLibrary"};
        ShaderBlob vertexLinked;
        ShaderBlob pixelLinked;
        compiler.link(L"VSMain", L"vs_6_3", vertexLibraries, vertexNames, 2, vertexLinked);
        compiler.link(L"PSMain", L"ps_6_3", pixelLibraries, pixelNames, 2, pixelLinked);
        if (vertexLinked.empty() || pixelLinked.empty()) {
            return;
        }
        vertexShader = createShader(device, shaderFormat, ShaderForms{vertexLinked, {}}, VertexEntryPoint);
        pixelShader = createShader(device, shaderFormat, ShaderForms{pixelLinked, {}}, PixelEntryPoint);
    } else {
        return; // no specialised shaders in other formats
    }

    // Both formats arrive here with their two shaders, so state derivation is the same for SPIR-V
    // and DXIL.
    pipeline = createRasterPipeline(rasterShaderPipelineCreation(description, device, pipelineLayout, vertexShader.get(),
                                                                 pixelShader.get(), multisampling));
}

} // namespace Vexo
