// Specialised raster shaders against the ubershader on lavapipe: fifty draw kinds over
// the real specialisable modules, each drawn by the ubershader, by its specialised
// pipeline and by the same modules specialised by spirv-opt (the constants frozen, dead
// code removed). The three pictures must be the same, pixel for pixel, with the
// validation layer silent; spirv-val must accept every kind's specialised modules. A
// draw of the LOD fraction, upscaled, shows both programs read the "Scale LOD" flag.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_compiler.h"
#include "renderer/shaders/spirv/spirv_optimizer.h"
#include "renderer/workloads/draw_tile.h"
#include "support/raster_draw_bindings.h"
#include "support/shader_gpu.h"
#include "support/spirv_tools.h"

namespace specialized_raster_draw_test {
namespace {

using namespace shader_gpu;
using Vexo::RasterShaderDescription;

constexpr uint32_t side = 8;
constexpr uint32_t textureSide = 4;

// ---- The fifty draw kinds -------------------------------------------------------------

struct CycleFields {
    uint32_t a, b, c, d;     // colour
    uint32_t aa, ab, ac, ad; // alpha
};

// First cycle, then second cycle fields, as the combiner words hold them.
void combine(RasterShaderDescription& d, const CycleFields& c0, const CycleFields& c1) {
    d.ccL = (c0.a << 20) | (c0.c << 15) | (c0.aa << 12) | (c0.ac << 9) | (c1.a << 5) | c1.c;
    d.ccH = (c0.b << 28) | (c1.b << 24) | (c1.aa << 21) | (c1.ac << 18) | (c0.d << 15) | (c0.ab << 12) |
            (c0.ad << 9) | (c1.d << 6) | (c1.ab << 3) | c1.ad;
}
constexpr uint32_t A_ONE = 6, B_ZERO = 8, D_ZERO = 7, AL_ONE = 6, AL_ZERO = 7;
CycleFields selectC(uint32_t c, uint32_t ac) { return {A_ONE, B_ZERO, c, D_ZERO, AL_ONE, AL_ZERO, ac, AL_ZERO}; }

constexpr uint32_t AlphaCompare = 1u << 0, ZCmp = 1u << 4, ZUpd = 1u << 5, ImageRead = 1u << 6,
                   CvgDstWrap = 1u << 8, CvgTimesAlpha = 1u << 12, AlphaCvgSelect = 1u << 13, ForceBlend = 1u << 14;
constexpr uint32_t RectangleFlag = 1u << 0, SmoothShadeFlag = 1u << 3;
uint32_t blender(uint32_t p, uint32_t a, uint32_t m, uint32_t b, bool second) {
    return second ? (p << 28) | (a << 24) | (m << 20) | (b << 16) : (p << 30) | (a << 26) | (m << 22) | (b << 18);
}

struct Kind {
    std::string name;
    RasterShaderDescription description;
};

// Ten combiners by five sets of other modes and flags. Every kind is a rectangle
// (positions in device coordinates) drawn without culling, and keeps alpha dither off
// and the bi-lerp bits set (the defaults of the ubershader's own table).
std::vector<Kind> kinds() {
    struct Combiner {
        const char* name;
        CycleFields first, second;
    };
    const Combiner combiners[] = {
        {"primitive", selectC(3, 3), selectC(3, 3)},
        {"shade", selectC(4, 4), selectC(4, 4)},
        {"environment", selectC(5, 5), selectC(5, 5)},
        {"texel 0", selectC(1, 1), selectC(1, 1)},
        {"texel 0 alpha", selectC(8, 1), selectC(8, 1)},
        {"texel 1", selectC(2, 2), selectC(2, 2)},
        {"key scale", selectC(6, 6), selectC(6, 6)},
        {"primitive LOD fraction", selectC(14, 6), selectC(14, 6)},
        {"(shade - env) x prim + env", {4, 5, 3, 5, 4, 5, 3, 5}, {4, 5, 3, 5, 4, 5, 3, 5}},
        {"texel 1 x shade, then x primitive", {2, B_ZERO, 4, D_ZERO, 2, AL_ZERO, 4, AL_ZERO},
         {0, B_ZERO, 3, 6, 0, AL_ZERO, 3, 5}},
    };
    struct Modes {
        const char* name;
        uint32_t omL, omH, flags;
    };
    const uint32_t quiet = (3u << 4) | (6u << 9); // no alpha dither, bi-lerp bits set
    const Modes modes[] = {
        {"one cycle", 0, quiet, SmoothShadeFlag},
        {"memory blend", ForceBlend | ImageRead | blender(0, 0, 1, 0, false), quiet | (2u << 12), SmoothShadeFlag},
        {"two cycles, fog then memory, depth",
         ForceBlend | ImageRead | ZCmp | ZUpd | blender(3, 2, 0, 0, false) | blender(0, 0, 1, 0, true),
         quiet | (1u << 20), SmoothShadeFlag},
        {"alpha compare, flat shade, coverage wrap", AlphaCompare | CvgDstWrap | CvgTimesAlpha | AlphaCvgSelect,
         quiet | (2u << 12), 0},
        {"copy", AlphaCompare | ZCmp, quiet | (2u << 20), SmoothShadeFlag | (1u << 1)},
    };
    std::vector<Kind> table;
    for (const Modes& m : modes) {
        for (const Combiner& c : combiners) {
            Kind kind;
            kind.name = std::string(c.name) + ", " + m.name;
            combine(kind.description, c.first, c.second);
            kind.description.omL = m.omL;
            kind.description.omH = m.omH;
            kind.description.flags = m.flags | RectangleFlag;
            table.push_back(kind);
        }
    }
    return table;
}

// ---- Drawing ----------------------------------------------------------------------------

std::array<uint8_t, 4> texel(uint32_t x, uint32_t y) {
    static constexpr uint8_t alphas[4] = {40, 128, 127, 250};
    return {uint8_t(x * 60 + 10), uint8_t(y * 60 + 20), uint8_t((x * 3 + y * 5) * 15), alphas[(x + 2 * y) % 4]};
}

Vexo::RDPTile tile(uint32_t cms, float uls) {
    Vexo::RDPTile t;
    t.masks = t.maskt = 4;
    t.cms = t.cmt = cms;
    t.shifts = t.shiftt = 1.0f;
    t.uls = t.ult = uls;
    t.lrs = t.lrt = uls + float(textureSide - 1);
    return t;
}

class SpecializedRasterDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        device = sharedDevice();
        library = sharedLibrary(false, 1);
        if (device == nullptr || library == nullptr) {
            return;
        }
        uber = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, RenderMultisampling{},
                                                        *library, 2);
        uber->waitForPipelineCreation();
        modules = std::make_unique<Vexo::RasterShaderModules>();
        Vexo::readRasterShaderModules(*modules);
    }
    static void TearDownTestSuite() {
        uber.reset();
        modules.reset();
    }
    void SetUp() override { ASSERT_NE(uber, nullptr); }
    void TearDown() override { EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0); }

    static std::vector<uint8_t> draw(const RasterShaderDescription& d, const RenderPipeline* pipeline,
                                     float resolutionScale = 1.0f, float texcoordSpan = float(side));

    static inline RenderDevice* device = nullptr;
    static inline Vexo::ShaderLibrary* library = nullptr;
    static inline std::unique_ptr<Vexo::RasterShaderUber> uber;
    static inline std::unique_ptr<Vexo::RasterShaderModules> modules;
};

// The 8 x 8 target after the kind's two triangles over all of it, drawn on memory of a
// known colour and a depth target cleared to 1; the target is `resolutionScale` times the
// native size and the texture coordinates run from 0 to `texcoordSpan` across it.
std::vector<uint8_t> SpecializedRasterDraw::draw(const RasterShaderDescription& d, const RenderPipeline* pipeline,
                                                 float resolutionScale, float texcoordSpan) {
    raster_draw_bindings::Records records;
    records.frame.frameCount = 7;
    records.framebuffer.resolution[0] = records.framebuffer.resolution[1] = float(side) / resolutionScale;
    records.framebuffer.resolutionScale[0] = records.framebuffer.resolutionScale[1] = resolutionScale;
    Vexo::RDPParams& rdp = records.rdp;
    rdp.primColor = {0.2f, 0.4f, 0.6f, 0.8f};
    rdp.primLOD = {0.3f, 0.0f};
    rdp.envColor = {0.9f, 0.3f, 0.1f, 0.35f};
    rdp.fogColor = {0.7f, 0.2f, 0.5f, 0.6f};
    rdp.blendColor = {0.1f, 0.65f, 0.45f, 128.0f / 255.0f};
    rdp.keyCenter = {0.25f, 0.5f, 0.75f};
    rdp.keyScale = {0.6f, 0.3f, 0.9f};
    rdp.convertK[4] = 100;
    rdp.convertK[5] = 200;
    records.tiles = {tile(0, 0.0f), tile(1, 1.0f)};
    records.indices.rdpTileCount = uint32_t(records.tiles.size());
    records.renderParams = {d.ccL, d.ccH, d.omL, d.omH, d.flags};
    records.gpuTiles.resize(records.tiles.size());
    for (Vexo::GPUTile& g : records.gpuTiles) {
        g.ulScale[0] = g.ulScale[1] = 1.0f;
        g.tcScale[0] = g.tcScale[1] = 1.0f;
        g.texelMask[0] = g.texelMask[1] = 0xFFFFFFFFu;
        g.textureDimensions[0] = g.textureDimensions[1] = float(textureSide);
        g.textureDimensions[2] = 1.0f;
    }
    // Two triangles over the target, clockwise as the pipelines' front face is; the
    // colours differ per vertex, so smooth and flat shading differ.
    const float hi = texcoordSpan;
    const raster_draw_bindings::Vertices vertices = {
        {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, 1, 0.5f, 1}, {1, -1, 0.5f, 1}, {-1, -1, 0.5f, 1}},
        {{0, 0}, {hi, 0}, {0, hi}, {hi, 0}, {hi, hi}, {0, hi}},
        {{0.15f, 0.55f, 0.75f, 0.45f}, {0.9f, 0.1f, 0.4f, 0.8f}, {0.3f, 0.7f, 0.2f, 0.6f}, {0.6f, 0.2f, 0.9f, 0.3f},
         {0.1f, 0.9f, 0.5f, 1.0f}, {0.8f, 0.4f, 0.1f, 0.2f}}};
    raster_draw_bindings::Bindings bindings(*device, *library, records, vertices);

    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < textureSide; y++) {
        for (uint32_t x = 0; x < textureSide; x++) {
            for (uint8_t c : texel(x, y)) texels.push_back(c);
        }
    }
    auto texture = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, storageFlags);
    auto backgroundDepth = makeTexture(*device, RenderFormat::R32_FLOAT, side, side, storageFlags);
    for (uint32_t i = 0; i < Vexo::FixedTextureSlots; i++) {
        bindings.textures.descriptorSet->setTexture(i, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    }
    bindings.framebufferSet.descriptorSet->setTexture(bindings.framebufferSet.gBackgroundDepth, backgroundDepth.get(),
                                                      RenderTextureLayout::SHADER_READ, nullptr);

    auto colorTarget = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET);
    auto depthTarget = makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET);
    auto framebuffer = makeFramebuffer(*device, colorTarget.get(), depthTarget.get());

    Commands commands(*device);
    RenderCommandList& list = commands.list();
    commands.upload(*texture, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, texels.data(), texels.size());
    const std::vector<float> depths(side * side, 0.5f);
    commands.upload(*backgroundDepth, RenderFormat::R32_FLOAT, side, side, depths.data(), depths.size() * 4);
    const RenderTextureBarrier toDraw[] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                           {backgroundDepth.get(), RenderTextureLayout::SHADER_READ},
                                           {colorTarget.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depthTarget.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 4);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, RenderColor{0.1f, 0.8f, 0.3f, 0.25f}, nullptr, 0);
    list.clearDepth(true, false, 1.0f, 0, nullptr, 0);
    list.setPipeline(pipeline);
    bindings.bind(list, uber->pipelineLayout.get(), Vexo::RasterParams{}, side);
    list.drawInstanced(6, 1, 0, 0);
    RenderBuffer& colorBack = commands.readBack(*colorTarget, side, side, 4);
    commands.submitAndWait();
    return readWords<uint8_t>(colorBack, side * side * 4);
}

// The pipeline of a kind from its own vertex and pixel modules, with the state the kind implies.
std::unique_ptr<RenderPipeline> pipelineFrom(RenderDevice& device, RenderPipelineLayout* layout,
                                             const RasterShaderDescription& d, const std::vector<uint32_t>& vertex,
                                             const std::vector<uint32_t>& pixel) {
    const auto vertexShader = device.createShader(vertex.data(), vertex.size() * 4, "VSMain", RenderShaderFormat::SPIRV);
    const auto pixelShader = device.createShader(pixel.data(), pixel.size() * 4, "PSMain", RenderShaderFormat::SPIRV);
    return Vexo::createRasterPipeline(Vexo::rasterShaderPipelineCreation(d, &device, layout, vertexShader.get(),
                                                                          pixelShader.get(), RenderMultisampling{}));
}

// The module with every specialisation constant made an ordinary constant (of the draw's
// value where the draw gives one, else of its default) and the SpecId decorations dropped:
// written out here by the SPIR-V rules, so that the oracle does not share the renderer's
// specialiser.
std::vector<uint32_t> withConstantsFixed(const std::vector<uint32_t>& words, const uint32_t (&values)[5],
                                         const Vexo::SpirvShader& module) {
    constexpr uint32_t opConstantTrue = 41, opConstantFalse = 42, opConstant = 43, opConstantComposite = 44,
                       opSpecConstantTrue = 48, opSpecConstantFalse = 49, opSpecConstant = 50,
                       opSpecConstantComposite = 51, opDecorate = 71, decorationSpecId = 1;
    constexpr size_t headerWords = 5;
    // The result ids decorated with a constant id, and that id.
    std::vector<std::pair<uint32_t, uint32_t>> decorated;
    for (size_t at = headerWords; at < words.size(); at += words[at] >> 16) {
        const uint32_t count = words[at] >> 16, opcode = words[at] & 0xFFFF;
        if (opcode == opDecorate && count == 4 && words[at + 2] == decorationSpecId) {
            decorated.emplace_back(words[at + 1], words[at + 3]);
        }
    }
    const auto constantIdOf = [&](uint32_t result) -> std::optional<uint32_t> {
        for (const auto& [id, constant] : decorated) {
            if (id == result) {
                return constant;
            }
        }
        return std::nullopt;
    };
    // The draw's value of a constant id, when it gives one.
    const auto drawValue = [&](uint32_t constant) -> std::optional<uint32_t> {
        if (constant < 5 && constant < module.specializations.size() &&
            module.specializations[constant].constantIndex != Vexo::SpirvShader::None) {
            return values[constant];
        }
        return std::nullopt;
    };
    std::vector<uint32_t> out(words.begin(), words.begin() + headerWords);
    for (size_t at = headerWords; at < words.size(); at += words[at] >> 16) {
        const uint32_t count = words[at] >> 16, opcode = words[at] & 0xFFFF;
        std::vector<uint32_t> instruction(words.begin() + static_cast<std::ptrdiff_t>(at),
                                          words.begin() + static_cast<std::ptrdiff_t>(at + count));
        if (opcode == opDecorate && count == 4 && words[at + 2] == decorationSpecId) {
            continue;
        }
        const std::optional<uint32_t> constant = count >= 3 ? constantIdOf(words[at + 2]) : std::nullopt;
        const std::optional<uint32_t> value = constant ? drawValue(*constant) : std::nullopt;
        if (opcode == opSpecConstantTrue || opcode == opSpecConstantFalse) {
            const bool truth = value ? *value != 0 : opcode == opSpecConstantTrue;
            instruction[0] = (count << 16) | (truth ? opConstantTrue : opConstantFalse);
        } else if (opcode == opSpecConstant) {
            instruction[0] = (count << 16) | opConstant;
            if (value && count == 4) {
                instruction[3] = *value;
            }
        } else if (opcode == opSpecConstantComposite) {
            instruction[0] = (count << 16) | opConstantComposite;
        }
        out.insert(out.end(), instruction.begin(), instruction.end());
    }
    return out;
}

// spirv-opt's specialisation of a module: the constants fixed to the draw's values, then
// its constant propagation and the removal of the branches that cannot be taken. (Its
// aggressive dead-code removal is left out: it also drops the loads of inputs a kind
// does not need, and the validation layer then warns that the vertex program's outputs
// are not consumed.)
std::optional<std::vector<uint32_t>> spirvOptSpecialised(const Vexo::SpirvShader& module,
                                                         const RasterShaderDescription& d) {
    const std::vector<uint32_t> words(module.words, module.words + module.wordCount);
    const uint32_t values[5] = {d.omL, d.omH, d.ccL, d.ccH, d.flags};
    return spirv_tools::optimise(withConstantsFixed(words, values, module),
                                 {"--ccp", "--eliminate-dead-branches", "--merge-blocks", "--eliminate-dead-const"});
}

// The target as cleared: the memory colour everywhere.
std::vector<uint8_t> memoryPicture() {
    std::vector<uint8_t> picture;
    for (uint32_t i = 0; i < side * side; i++) {
        picture.insert(picture.end(), {26, 204, 77, 64});
    }
    return picture;
}

size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Every kind's modules as a compile thread makes them, for either texture array and
// sample count, are valid modules, and smaller: the kind's unused paths are gone.
TEST(SpecializedRasterModules, SpirvValAcceptsEveryKindsSpecialisedModules) {
    Vexo::RasterShaderModules modules;
    ASSERT_TRUE(Vexo::readRasterShaderModules(modules));
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const RasterShaderDescription& d = kind.description;
        const std::vector<Vexo::SpirvSpecConstant> constants = {
            {0, {d.omL}}, {1, {d.omH}}, {2, {d.ccL}}, {3, {d.ccH}}, {4, {d.flags}}};
        std::vector<uint32_t> entries{Vexo::rasterShaderEntries(d, 1).vertex};
        for (const bool fixed : {false, true}) {
            for (const uint32_t samples : {1u, 4u}) {
                entries.push_back(Vexo::rasterShaderEntries(d, samples, fixed).pixel);
            }
        }
        for (const uint32_t entry : entries) {
            std::vector<uint32_t> words;
            ASSERT_TRUE(Vexo::SpirvOptimizer::run(modules[entry], constants.data(), uint32_t(constants.size()), words,
                                                  Vexo::SpirvOptimizer::RemoveDeadCode))
                << "entry " << entry;
            EXPECT_EQ(spirv_tools::validationErrors(words), "") << "entry " << entry;
            // The vertex program has little to lose; a pixel program loses a third at least.
            const uint64_t limit = entry < 2 ? modules[entry].wordCount : modules[entry].wordCount * 2 / 3;
            EXPECT_LT(words.size(), limit) << "entry " << entry;
        }
    }
}

TEST_F(SpecializedRasterDraw, EveryKindDrawsTheUbershadersPictureAndSpirvOptsSpecialisationAgrees) {
    auto compiler = Vexo::createShaderCompiler();
    const std::vector<Kind> table = kinds();
    ASSERT_EQ(table.size(), 50u);
    size_t coloured = 0;
    for (const Kind& kind : table) {
        SCOPED_TRACE(kind.name);
        const RasterShaderDescription& d = kind.description;
        const Vexo::RasterPipelineState state = Vexo::rasterPipelineState(d);
        const std::vector<uint8_t> byUber = draw(d, uber->getPipeline(state.zCmp, state.zUpd, state.cvgAdd));

        // The specialised shader as the cache builds it.
        const Vexo::RasterShader shader(device, d, uber->pipelineLayout.get(), RenderShaderFormat::SPIRV,
                                        RenderMultisampling{}, *compiler, *modules);
        ASSERT_NE(shader.pipeline, nullptr);
        const std::vector<uint8_t> bySpecialised = draw(d, shader.pipeline.get());
        EXPECT_EQ(differingBytes(bySpecialised, byUber), 0u);

        // The second oracle: spirv-opt's specialisation draws the same.
        const Vexo::RasterShaderEntries entries = Vexo::rasterShaderEntries(d, 1, uber->fixedTextureArray);
        const auto oracleVertex = spirvOptSpecialised((*modules)[entries.vertex], d);
        const auto oraclePixel = spirvOptSpecialised((*modules)[entries.pixel], d);
        ASSERT_TRUE(oracleVertex && oraclePixel);
        const auto oraclePipeline = pipelineFrom(*device, uber->pipelineLayout.get(), d, *oracleVertex, *oraclePixel);
        EXPECT_EQ(differingBytes(draw(d, oraclePipeline.get()), bySpecialised), 0u);

        // A kind that leaves the memory colour would not tell the programs apart.
        coloured += differingBytes(byUber, memoryPicture()) != 0 ? 1 : 0;
    }
    EXPECT_GE(coloured, 45u);
}

// The "Scale LOD" flag reaches a specialised shader as a constant and the ubershader in
// the draw's flags: both draw the same. At twice the native size with 0.7 texels a target
// pixel, the LOD of native pixels (1.4 texels) has a non-zero fraction everywhere; that of
// target pixels magnifies, fraction 0.
TEST_F(SpecializedRasterDraw, TheScaleLODFlagTakesTheLODBetweenTargetPixelsInBothPrograms) {
    constexpr uint32_t TextureLODOn = 1u << 16, ScaleLODFlag = 1u << 28, LODFractionC = 13, LODFractionAC = 0;
    auto compiler = Vexo::createShaderCompiler();
    for (const bool scaleLOD : {false, true}) {
        SCOPED_TRACE(scaleLOD ? "Scale LOD" : "native LOD");
        RasterShaderDescription d;
        combine(d, selectC(LODFractionC, LODFractionAC), selectC(LODFractionC, LODFractionAC));
        d.omH = (3u << 4) | (6u << 9) | TextureLODOn;
        d.flags = RectangleFlag | SmoothShadeFlag | (scaleLOD ? ScaleLODFlag : 0u);
        const Vexo::RasterPipelineState state = Vexo::rasterPipelineState(d);
        const std::vector<uint8_t> byUber =
            draw(d, uber->getPipeline(state.zCmp, state.zUpd, state.cvgAdd), 2.0f, 0.7f * float(side));
        const Vexo::RasterShader shader(device, d, uber->pipelineLayout.get(), RenderShaderFormat::SPIRV,
                                        RenderMultisampling{}, *compiler, *modules);
        ASSERT_NE(shader.pipeline, nullptr);
        EXPECT_EQ(differingBytes(draw(d, shader.pipeline.get(), 2.0f, 0.7f * float(side)), byUber), 0u);
        size_t unexpected = 0;
        for (size_t i = 0; i < byUber.size(); i += 4) {
            unexpected += (byUber[i] == 0) != scaleLOD ? 1 : 0;
        }
        EXPECT_EQ(unexpected, 0u) << "first pixel's fraction " << uint32_t(byUber[0]);
    }
}

} // namespace
} // namespace specialized_raster_draw_test
