// Specialised raster shaders: the description's text forms, the pipeline state and the
// module entries a description implies, the compiler's arguments, a build on a device
// that logs (the SPIR-V road's specialised modules judged by spirv-val) and the
// Direct3D 12 road without a DXIL compiler.
#include "renderer/shaders/raster_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/shaders/shader_compiler.h"
#include "support/build_log_device.h"
#include "support/shaderc_compiler.h"
#include "support/spirv_tools.h"

namespace raster_shader_test {
namespace {

using Vexo::RasterPipelineState;
using Vexo::RasterShader;
using Vexo::RasterShaderDescription;

// Flag bit 3. When it is set, the generated text has no COLOR1 value between the stages and the
// module table gives vertex entry 0 instead of 1.
constexpr uint32_t NoFlatColor = 1u << 3;

// The description is filled in the order ccL, ccH, omL, omH, flags but printed with the om words
// first, so {1, 2, 3, 4, ...} gives omL = 3U and ccL = 1U. The flags carry no U suffix, yet must
// print as 4294967295 and not as -1.
TEST(RasterShader, RenderParamsCodePrintsTheWordsUnsignedWithTheirSuffixes) {
    EXPECT_EQ(Vexo::renderParamsCode(RasterShaderDescription{}),
              "RenderParams rp;rp.omL = 0U;rp.omH = 0U;rp.ccL = 0U;rp.ccH = 0U;rp.flags = 0;");
    EXPECT_EQ(Vexo::renderParamsCode(RasterShaderDescription{1, 2, 3, 4, 0xFFFFFFFFu}),
              "RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = 1U;rp.ccH = 2U;rp.flags = 4294967295;");
}

TEST(RasterShader, GeneratesTheEntryTextsOfADescription) {
    const std::string prelude =
        "uint select_uint(bool cond, uint val1, uint val2) {\n    return select(cond, val1, val2);\n}\n"
        "int select_int(bool cond, int val1, int val2) {\n    return select(cond, val1, val2);\n}\n"
        " typedef uint RenderFlags;\n    struct RenderParams {\n        uint ccL;\n        uint ccH;\n"
        "        uint omL;\n        uint omH;\n        RenderFlags flags;\n    };\n\n";
    // Checks the expected text itself: if the literal above has the wrong length, the test stops
    // here instead of reporting a mismatch in the generator.
    ASSERT_EQ(prelude.size(), 338u);
    // The doubled semicolon after the flags is expected: the parameter code already ends in one
    // and the function wrapped round it adds another. The comparison is exact, so spacing counts
    // too.
    const std::string params = "RenderParams getRenderParams() {RenderParams rp;rp.omL = 3U;rp.omH = 4294967295U;"
                               "rp.ccL = 1U;rp.ccH = 2U;rp.flags = 16;; return rp; }";

    // Flags 16 is bit 4 alone; with bit 3 clear this is the variant with a flat colour, passed as
    // COLOR1 from the vertex to the pixel program.
    const RasterShader::Text flat = RasterShader::generateShaderText({1, 2, 3, 0xFFFFFFFFu, 16});
    EXPECT_EQ(flat.vertex,
              prelude + params +
                  "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out "
                  "float4, out float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 "
                  "iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV "
                  ": TEXCOORD,   out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1) {   "
                  "RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}");
    EXPECT_EQ(flat.pixel,
              prelude + params +
                  "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out "
                  "float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 "
                  "vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0, nointerpolation in float4 "
                  "vertexFlatColor : COLOR1, out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) "
                  "{   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, "
                  "vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   "
                  "pixelColor = resultColor;   pixelAlpha = resultAlpha;}");

    // Without a flat colour the vertex program keeps it local and the pixel program takes
    // the smooth colour in its place.
    const RasterShader::Text smooth = RasterShader::generateShaderText({0, 0, 0, 0, NoFlatColor});
    EXPECT_NE(smooth.vertex.find("out float4 oSmoothColor : COLOR0) { float4 oFlatColor;   RasterVS("),
              std::string::npos);
    // Both stages have to drop COLOR1 together: a pixel input that the vertex program does not
    // write would break the interface between them.
    EXPECT_EQ(smooth.pixel.find("COLOR1"), std::string::npos);
    EXPECT_NE(smooth.pixel.find(" : SV_TARGET1) {float4 vertexFlatColor = vertexSmoothColor;   float4 resultColor;"),
              std::string::npos);
}

// Other-mode words for the pipeline-state table.
constexpr uint32_t ZCmp = 1u << 4, ZUpd = 1u << 5, CvgDstWrap = 1u << 8, Decal = 3u << 10, ForceBlend = 1u << 14;
// The cycle type is a two-bit field at bits 20 and 21 of omH. One cycle is zero, so a word with
// neither bit set means one cycle.
constexpr uint32_t OneCycle = 0, TwoCycles = 1u << 20, Copy = 2u << 20, Fill = 3u << 20;
// Packs one cycle's four two-bit selectors. The first cycle's fields sit two bits above the
// second's: blender(0, 0, 1, 0, false) sets bit 22, and the same call with true sets bit 20. Each
// argument must be 0 to 3, or it spills into a neighbouring field or off the top.
uint32_t blender(uint32_t p, uint32_t a, uint32_t m, uint32_t b, bool second) {
    return second ? (p << 28) | (a << 24) | (m << 20) | (b << 16) : (p << 30) | (a << 26) | (m << 22) | (b << 18);
}

TEST(RasterShader, ThePipelineStateFollowsTheBlenderDepthAndFlags) {
    struct Case {
        const char* name;
        uint32_t omL, omH, flags;
        RasterPipelineState state; // alphaBlend, culling, zCmp, zUpd, cvgAdd, noDepthClip, usesHDR
    };
    // Selector 1 in p or m stands for the memory colour. Without ForceBlend only p decides, so p =
    // 1 blends even with a = 3, while m = 1 does not. With ForceBlend either one blends, unless
    // its weight is zero, as with a = 3 and b = 3. In two-cycle mode memory in either cycle is
    // enough. An empty {} expects every state to be off.
    const Case cases[] = {
        {"copy ignores depth, blender and culling", ZCmp | ZUpd | CvgDstWrap | blender(1, 0, 1, 0, false), Copy,
         (1u << 1) | (1u << 2) | (1u << 29), {false, false, false, false, true, true, true}},
        {"one cycle, no force blend, memory first even weighed by zero", blender(1, 3, 0, 3, false), OneCycle, 0,
         {true, false, false, false, false, false, false}},
        {"one cycle, no force blend, memory second", blender(0, 0, 1, 0, false), OneCycle, 0, {}},
        {"one cycle, force blend, memory weighed by zero", ForceBlend | blender(1, 3, 1, 3, false), OneCycle, 0, {}},
        {"one cycle, force blend, memory second", ForceBlend | blender(0, 0, 1, 0, false), OneCycle, 1u << 2,
         {true, true, false, false, false, false, false}},
        {"two cycles, force blend, the second cycle's memory", ForceBlend | blender(1, 0, 0, 0, true), TwoCycles, 0,
         {true, false, false, false, false, false, false}},
        {"two cycles, no force blend, the second cycle's P", blender(1, 3, 0, 3, true), TwoCycles, 0,
         {true, false, false, false, false, false, false}},
        {"two cycles, force blend, first cycle's memory", ForceBlend | blender(0, 0, 1, 0, false), TwoCycles, 0,
         {true, false, false, false, false, false, false}},
        {"fill never blends", ForceBlend | blender(1, 0, 1, 0, false), Fill, 0, {}},
        {"decal: no depth test, the write keeps it on", ZCmp | ZUpd | Decal, OneCycle, 0,
         {false, false, false, true, false, false, false}},
        {"depth test and write", ZCmp | ZUpd, OneCycle, 0, {false, false, true, true, false, false, false}},
    };
    // EXPECT lets the loop run on after a mismatch, so one run lists every failing case by name.
    for (const Case& c : cases) {
        EXPECT_EQ(Vexo::rasterPipelineState({0, 0, c.omL, c.omH, c.flags}), c.state) << c.name;
    }
}

// The vertex entry depends on the flat colour alone. The pixel entry starts at 2 without a flat
// colour and 8 with one, or at 4 and 6 when fixed is true, and goes up by one for more than one
// sample: no flat colour, four samples and fixed gives 4 + 1 = 5.
TEST(RasterShader, PicksTheModulesByFlatColourAndSampleCount) {
    struct Case {
        uint32_t flags, samples;
        bool fixed;
        uint32_t vertex, pixel;
    };
    // Two and eight samples share entry 3, so only single against multiple matters. ~NoFlatColor
    // sets every other flag and still picks the entries of flags 0, which shows that bit 3 alone
    // is read.
    const Case cases[] = {{NoFlatColor, 1, false, 0, 2}, {NoFlatColor, 2, false, 0, 3}, {NoFlatColor, 8, false, 0, 3},
                          {0, 1, false, 1, 8},           {0, 4, false, 1, 9},           {~NoFlatColor, 1, false, 1, 8},
                          {NoFlatColor, 1, true, 0, 4},  {NoFlatColor, 4, true, 0, 5},  {0, 1, true, 1, 6},
                          {0, 2, true, 1, 7}};
    for (const Case& c : cases) {
        const Vexo::RasterShaderEntries entries = Vexo::rasterShaderEntries({0, 0, 0, 0, c.flags}, c.samples, c.fixed);
        EXPECT_EQ(entries.vertex, c.vertex) << c.flags << " x" << c.samples << (c.fixed ? " fixed" : "");
        EXPECT_EQ(entries.pixel, c.pixel) << c.flags << " x" << c.samples << (c.fixed ? " fixed" : "");
    }
}

TEST(ShaderCompiler, FixesTheArgumentsPerShaderFormatAndProfile) {
    using pravik::RenderShaderFormat;
    using Arguments = std::vector<std::wstring>;
    const std::wstring base = L"-Qstrip_debug";
    // For DXIL the profile makes no difference: the library and the vertex profile get the same
    // two arguments.
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"lib_6_3", RenderShaderFormat::DXIL), (Arguments{base, L"-Qstrip_reflect"}));
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"vs_6_3", RenderShaderFormat::DXIL), (Arguments{base, L"-Qstrip_reflect"}));
    const Arguments spirv{base, L"-spirv", L"-fvk-use-dx-layout"};
    // Appends to a copy of the common SPIR-V arguments. The vectors are compared element by
    // element, so the order of the arguments is fixed as well as their presence.
    auto with = [&](std::initializer_list<std::wstring> more) {
        Arguments arguments = spirv;
        arguments.insert(arguments.end(), more);
        return arguments;
    };
    // Only the vertex profile inverts y, since Vulkan's clip space has y pointing the other way
    // from Direct3D's. The library profile gets the ray tracing target and extension instead.
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"vs_6_3", RenderShaderFormat::SPIRV), with({L"-fvk-invert-y"}));
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"lib_6_3", RenderShaderFormat::SPIRV),
              with({L"-fspv-target-env=vulkan1.1spirv1.4", L"-fspv-extension=SPV_KHR_ray_tracing"}));
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"ps_6_3", RenderShaderFormat::SPIRV), spirv);
    // A profile that is neither vertex nor library gets just the common arguments, even a name of
    // one character, too short to hold a whole prefix.
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"p", RenderShaderFormat::SPIRV), spirv);
    // No value at all, as distinct from an empty list: there is no argument set for this format,
    // so a caller has to test the result before using it.
    EXPECT_EQ(Vexo::shaderCompilerArguments(L"vs_6_3", RenderShaderFormat::UNKNOWN), std::nullopt);

    EXPECT_STREQ(Vexo::ShaderCompiler::compilationError("line 1: oops").what(), "Shader compilation error: line 1: oops");
    // A null message gets a text of its own, as a string cannot be built from a null pointer.
    EXPECT_STREQ(Vexo::ShaderCompiler::compilationError(nullptr).what(), "Failed to get shader compiler error");
}

// The six modules as the cache reads them.
Vexo::RasterShaderModules readModules() {
    Vexo::RasterShaderModules modules;
    // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
    // returns one. After a failed read the caller still receives the modules, whatever they hold.
    EXPECT_TRUE(Vexo::readRasterShaderModules(modules));
    return modules;
}

TEST(RasterShader, OnSpirvSpecialisesTheModulesIntoShadersAndAPipelineOfTheDescriptionsState) {
    build_log_device::BuildLogDevice device;
    const Vexo::RasterShaderModules modules = readModules();
    for (size_t entry = 0; entry < modules.size(); entry++) {
        EXPECT_GT(modules[entry].instructions.size(), 0u) << entry;
    }
    // The log may already hold shaders, so the two built below are found relative to this count.
    const size_t before = device.shaders().size();

    auto compiler = Vexo::createShaderCompiler();
    pravik::RenderMultisampling four;
    four.sampleCount = 4;
    // These words pick each later expectation: no flat colour with four samples gives vertex entry
    // 0 and pixel entry 3, flag bit 2 turns culling on, and ForceBlend with m = 1 in one-cycle
    // mode turns the memory blend on.
    const RasterShaderDescription description{0x00FFFFFF, 0xFFFDF6FB, ZCmp | ZUpd | ForceBlend | blender(0, 0, 1, 0, false),
                                              OneCycle, NoFlatColor | (1u << 2) | (2u << 30)};
    const auto layout = device.createPipelineLayout({});
    const RasterShader shader(&device, description, layout.get(), pravik::RenderShaderFormat::SPIRV, four, *compiler,
                              modules);
    // The checks further down take the last pipeline in the log, which would not exist if the
    // build had failed, so the test stops here.
    ASSERT_NE(shader.pipeline, nullptr);
    EXPECT_EQ(shader.description, description);
    const auto shaders = device.shaders();
    // Exactly two new shaders, the vertex one first. The count is asserted because both are
    // reached by index right after.
    ASSERT_EQ(shaders.size(), before + 2);
    const build_log_device::LoggedShader& vertex = shaders[before];
    const build_log_device::LoggedShader& pixel = shaders[before + 1];
    EXPECT_EQ(vertex.entryPoint, "VSMain");
    EXPECT_EQ(pixel.entryPoint, "PSMain");
    EXPECT_EQ(pixel.format, pravik::RenderShaderFormat::SPIRV);
    // The flat-less vertex module and the flat-less four-sample pixel module, specialised.
    EXPECT_LT(vertex.words.size(), modules[0].wordCount);
    // Fewer words than the source module shows that specialising removed code and did not merely
    // fill in constants.
    EXPECT_LT(pixel.words.size(), modules[3].wordCount);
    EXPECT_EQ(spirv_tools::validationErrors(vertex.words), "");
    EXPECT_EQ(spirv_tools::validationErrors(pixel.words), "");

    // The pipeline of the description's state: culling (flags bit 2), the depth test and
    // write, the memory blend, four samples.
    const build_log_device::LoggedPipeline logged = device.pipelines().back();
    // The pipeline log names its shaders by their index in the shader log, which ties this
    // pipeline to the two modules just examined.
    EXPECT_EQ(logged.vertexShader, before);
    EXPECT_EQ(logged.pixelShader, before + 1);
    EXPECT_EQ(logged.desc.pipelineLayout, layout.get());
    EXPECT_EQ(logged.desc.cullMode, pravik::RenderCullMode::FRONT);
    EXPECT_TRUE(logged.desc.depthEnabled && logged.desc.depthWriteEnabled);
    EXPECT_EQ(logged.desc.depthFunction, pravik::RenderComparisonFunction::LESS);
    // The state holds the opposite sense, noDepthClip; it is off for this description, so clipping
    // stays enabled.
    EXPECT_TRUE(logged.desc.depthClipEnabled);
    // SRC1 is the pixel program's second output, the alpha it writes to SV_TARGET1: the blend
    // factor comes from there and not from the colour's own alpha.
    EXPECT_EQ(logged.desc.renderTargetBlend[0].srcBlend, pravik::RenderBlend::SRC1_ALPHA);
    EXPECT_EQ(logged.desc.renderTargetFormat[0], pravik::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(logged.desc.multisampling.sampleCount, 4u);
    // The parameters are already written into the specialised modules, so no constants are left to
    // pass when the pipeline is created.
    EXPECT_EQ(logged.desc.specConstantsCount, 0u);
}

// The modules are left empty and the layout null: with this format the constructor has to give up
// before it needs either. It does not throw; a null pipeline is how the caller learns that nothing
// was built.
TEST(RasterShader, OnDirect3D12WithoutADxilCompilerNothingIsBuilt) {
    build_log_device::BuildLogDevice device;
    auto compiler = Vexo::createShaderCompiler();
    const Vexo::RasterShaderModules modules;
    testing::internal::CaptureStderr();
    // Both rounds share one compiler object, and the second must add nothing to the captured
    // output.
    for (int i = 0; i < 2; i++) {
        const RasterShader shader(&device, RasterShaderDescription{}, nullptr, pravik::RenderShaderFormat::DXIL,
                                  pravik::RenderMultisampling{}, *compiler, modules);
        EXPECT_EQ(shader.pipeline, nullptr);
    }
    // Said once for the compiler, not per draw kind.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No DXIL shader compiler exists on this platform: draw kinds stay on the ubershader.\n");
    EXPECT_TRUE(device.shaders().empty());
    EXPECT_TRUE(device.pipelines().empty());
}

TEST(ShaderCompiler, AStandInCompilerTurnsACompilerErrorIntoTheException) {
    shaderc_stand_in::ShadercCompiler compiler;
    Vexo::ShaderBlob blob;
    // Caught by hand and not with EXPECT_THROW, because the message is examined as well as the
    // type.
    try {
        // The source lacks the semicolon after return p, which makes it a syntax error.
        compiler.compile("float4 VSMain(float4 p : POSITION) : SV_POSITION { return p }", L"VSMain", L"vs_6_3",
                         pravik::RenderShaderFormat::SPIRV, blob);
        ADD_FAILURE() << "a syntax error compiled";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // rfind with start position 0 can match only at the very beginning, so this tests for the
        // prefix.
        EXPECT_EQ(message.rfind("Shader compilation error: ", 0), 0u) << message;
        EXPECT_NE(message.find("error"), std::string::npos) << message;
    }
    EXPECT_TRUE(blob.empty());

    // The generated entry text declares the library's functions without defining them:
    // compiled on its own it fails the same way.
    EXPECT_THROW(compiler.compile(RasterShader::generateShaderText({}).vertex, L"VSMain", L"vs_6_3",
                                  pravik::RenderShaderFormat::SPIRV, blob),
                 std::runtime_error);

    // The same compiler and the same blob are used after two failed compiles, so this also shows
    // that an error leaves the compiler usable.
    compiler.compile("float4 VSMain(float4 p : POSITION) : SV_POSITION { return p; }", L"VSMain", L"vs_6_3",
                     pravik::RenderShaderFormat::SPIRV, blob);
    // SPIR-V is made of 32-bit words: the byte count has to divide by four, or the division below
    // would drop the tail and the copy would run past the vector.
    ASSERT_EQ(blob.size() % 4, 0u);
    ASSERT_FALSE(blob.empty());
    std::vector<uint32_t> words(blob.size() / 4);
    // Copied instead of cast, so that the words are properly aligned whatever the alignment of the
    // blob's bytes.
    std::memcpy(words.data(), blob.data(), blob.size());
    EXPECT_EQ(spirv_tools::validationErrors(words), "");

    // A format other than DXIL or SPIR-V compiles nothing.
    Vexo::ShaderBlob untouched{1, 2, 3};
    // The source is not valid HLSL, so the absence of an exception shows that it never reaches the
    // compiler. The output keeps its earlier bytes and is not cleared, so a caller cannot take a
    // non-empty blob as a sign of success.
    compiler.compile("not even HLSL", L"VSMain", L"vs_6_3", pravik::RenderShaderFormat::UNKNOWN, untouched);
    EXPECT_EQ(untouched, (Vexo::ShaderBlob{1, 2, 3}));
}

} // namespace
} // namespace raster_shader_test
