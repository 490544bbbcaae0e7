// The shader library on a recording device: which form of each shader it hands the
// device under which entry point, the pipeline descriptions of the catalogue's rows,
// the shared samplers, the multisampling rebuilds and the order of release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "renderer/shaders/pipeline_catalogue.h"
#include "renderer/shaders/shader_library.h"
#include "renderer_spirv.h"
#include "support/recording_device.h"

namespace shader_library_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;
using pravik::RenderShaderFormat;

// Drives the shader library with a recording interface and device, so its calls can be inspected
// without a GPU. The interface's format decides which form of each shader the library hands over;
// the device logs shaders, descriptions, samplers and the names of destroyed objects. The tests
// look up a record's pipeline in that log and compare it with its catalogue row. The library is
// the last member and so is destroyed first, while the device that logs its releases still exists.
struct Built {
    explicit Built(RenderShaderFormat format, bool usesHDR = false) : renderInterface(format), library(usesHDR, false) {}
    Vexo::test::RecordingInterface renderInterface;
    Vexo::test::RecordingDevice device;
    ShaderLibrary library;
};

// The cast holds because the pipelines here come from the recording device. The pointer must not
// be null.
std::string nameOf(const pravik::RenderPipeline* pipeline) {
    return static_cast<const Vexo::test::RecordingDevice::Pipeline&>(*pipeline).name;
}

// The bytes a device should get for a shader's SPIR-V words in the given format.
void expectShaderForm(const Vexo::test::DeviceLog::Shader& shader, RenderShaderFormat format, std::span<const uint32_t> spirv,
                      const char* entryPoint) {
    EXPECT_EQ(shader.format, format);
    EXPECT_EQ(shader.entryPoint, entryPoint);
    if (format == RenderShaderFormat::SPIRV) {
        // Compares addresses, not contents: the library has to pass on the embedded words
        // themselves rather than a copy. The size is in bytes, four for each word.
        EXPECT_EQ(shader.data, spirv.data());
        EXPECT_EQ(shader.size, spirv.size_bytes());
    } else {
        // DXIL forms are empty placeholders here; other formats get no data at all.
        EXPECT_EQ(shader.data, nullptr);
        EXPECT_EQ(shader.size, 0u);
    }
}

// A row may name another record whose layout its pipeline was created with, although its own
// record owns a layout too. Without such a name the row's own layout is the one expected.
const pravik::RenderPipelineLayout* layoutUsedBy(const ShaderLibrary& library, const PipelineCatalogueEntry& row) {
    const ShaderRecord& owner =
        row.pipelineCreatedWithLayoutOf != nullptr ? library.*row.pipelineCreatedWithLayoutOf : library.*row.record;
    return owner.pipelineLayout.get();
}

// Checks one built row against its catalogue entry.
void expectBuiltAsCatalogued(const Built& built, const PipelineCatalogueEntry& row, RenderShaderFormat format,
                             std::span<const uint32_t> spirv, const pravik::RenderMultisampling& multisampling) {
    SCOPED_TRACE(row.name);
    const ShaderRecord& record = built.library.*row.record;
    // Fatal, because the pointer serves as the key into the log below.
    ASSERT_NE(record.pipeline, nullptr);
    ASSERT_NE(record.pipelineLayout, nullptr);
    const Vexo::test::DeviceLog& log = built.device.log;
    const pravik::RenderPipeline* pipeline = record.pipeline.get();
    // The log maps a pipeline to the index of its shader; at() throws for a pipeline that was not
    // logged, which fails the test.
    expectShaderForm(log.shaders[log.mainShaderOf.at(pipeline)], format, spirv,
                     row.kind == PipelineKind::Compute ? "CSMain" : "PSMain");
    if (row.kind == PipelineKind::Compute) {
        const pravik::RenderComputePipelineDesc& desc = log.computeDescOf.at(pipeline);
        EXPECT_EQ(desc.pipelineLayout, layoutUsedBy(built.library, row));
        EXPECT_EQ(desc.specConstantsCount, 0u);
        // The state checked from here on exists only for graphics pipelines.
        return;
    }
    // The graphics rows share one vertex shader, so it does not come from the row.
    expectShaderForm(log.shaders[log.vertexShaderOf.at(pipeline)], format, spirv::fullScreen_vert(), "VSMain");
    const pravik::RenderGraphicsPipelineDesc& desc = log.graphicsDescOf.at(pipeline);
    EXPECT_EQ(desc.pipelineLayout, layoutUsedBy(built.library, row));
    EXPECT_EQ(desc.geometryShader, nullptr);
    EXPECT_EQ(desc.primitiveTopology, pravik::RenderPrimitiveTopology::TRIANGLE_LIST);
    EXPECT_EQ(desc.cullMode, pravik::RenderCullMode::NONE);
    EXPECT_FALSE(desc.depthClipEnabled);
    EXPECT_FALSE(desc.stencilEnabled);
    EXPECT_EQ(desc.stencilReadMask, 0xFFu);
    EXPECT_EQ(desc.stencilWriteMask, 0xFFu);
    EXPECT_EQ(desc.stencilFrontFace.compareFunction, pravik::RenderComparisonFunction::ALWAYS);
    EXPECT_EQ(desc.stencilBackFace.passOp, pravik::RenderStencilOp::KEEP);
    EXPECT_FALSE(desc.alphaToCoverageEnabled);
    EXPECT_EQ(desc.renderTargetCount, 1u);
    EXPECT_FALSE(desc.renderTargetBlend[0].blendEnabled);
    // All four colour channels are written.
    EXPECT_EQ(desc.renderTargetBlend[0].renderTargetWriteMask, 0xF);
    EXPECT_FALSE(desc.logicOpEnabled);
    // No vertex data is bound; the vertex shader has to produce the triangle by itself.
    EXPECT_EQ(desc.inputSlotsCount, 0u);
    EXPECT_EQ(desc.inputElementsCount, 0u);
    EXPECT_EQ(desc.specConstantsCount, 0u);
    // The swap chain is tested first because its format stays the same in a high-precision
    // library. The flag decides only for the other targets.
    const RenderFormat colour = row.graphics.colour == ColourTarget::SwapChain ? RenderFormat::B8G8R8A8_UNORM
                                : built.library.usesHDR                        ? RenderFormat::R16G16B16A16_UNORM
                                                                               : RenderFormat::R8G8B8A8_UNORM;
    EXPECT_EQ(desc.renderTargetFormat[0], colour);
    EXPECT_EQ(desc.depthEnabled, row.graphics.depthTarget);
    EXPECT_EQ(desc.depthWriteEnabled, row.graphics.depthTarget);
    EXPECT_EQ(desc.depthTargetFormat, row.graphics.depthTarget ? RenderFormat::D32_FLOAT : RenderFormat::UNKNOWN);
    if (row.graphics.depthTarget) {
        // With ALWAYS the new depth is written whatever the target held before. The test still has
        // to be enabled, since Vulkan writes no depth without it.
        EXPECT_EQ(desc.depthFunction, pravik::RenderComparisonFunction::ALWAYS);
    }
    // Rows that are not multisampled must keep the default state even when the library was set up
    // with several samples.
    const pravik::RenderMultisampling expected = row.graphics.multisampled ? multisampling : pravik::RenderMultisampling();
    EXPECT_EQ(desc.multisampling.sampleCount, expected.sampleCount);
    EXPECT_EQ(desc.multisampling.sampleLocationsEnabled, expected.sampleLocationsEnabled);
    // Compares the whole array, whatever the sample count.
    EXPECT_EQ(std::memcmp(desc.multisampling.sampleLocations.data(), expected.sampleLocations.data(),
                          sizeof(expected.sampleLocations)),
              0);
}

TEST(ShaderLibrary, SetupBuildsEverySetupRowFromTheFormTheInterfaceReads) {
    // UNKNOWN is included to show that pipelines are still requested when there is no shader data
    // for the format.
    for (RenderShaderFormat format : {RenderShaderFormat::SPIRV, RenderShaderFormat::DXIL, RenderShaderFormat::UNKNOWN}) {
        SCOPED_TRACE(int(format));
        Built built(format);
        built.library.setup(&built.renderInterface, &built.device);
        // Collects distinct addresses; fewer entries than rows would mean that two records share a
        // layout.
        std::set<const pravik::RenderPipelineLayout*> layouts;
        size_t rows = 0;
        for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
            const ShaderRecord& record = built.library.*row.record;
            // Setup alone must leave the records of the multisampling stage empty.
            if (row.stage != PipelineStage::Setup) {
                EXPECT_EQ(record.pipeline, nullptr) << row.name;
                EXPECT_EQ(record.pipelineLayout, nullptr) << row.name;
                continue;
            }
            rows++;
            expectBuiltAsCatalogued(built, row, format, row.spirv(), {});
            layouts.insert(record.pipelineLayout.get());
        }
        EXPECT_EQ(layouts.size(), rows) << "every record owns a layout of its own";
        // One full-screen vertex shader and one shader a row, all released once used.
        const Vexo::test::DeviceLog& log = built.device.log;
        // The extra one is the vertex shader, made once for all the graphics rows and, as the next
        // check shows, before the others.
        EXPECT_EQ(log.shaders.size(), rows + 1);
        EXPECT_EQ(log.shaders[0].entryPoint, "VSMain");
        // The library is still alive at this point, so these releases happened during setup and
        // not in its destructor.
        EXPECT_EQ(std::count_if(log.destroyed.begin(), log.destroyed.end(),
                                [](const std::string& name) { return name.starts_with("shader "); }),
                  std::ptrdiff_t(log.shaders.size()));
    }
}

TEST(ShaderLibrary, SamplerSetsAreNearestThenLinearInTheirTenAddressPairs) {
    Built built(RenderShaderFormat::SPIRV);
    built.library.setup(&built.renderInterface, &built.device);
    using Mode = pravik::RenderTextureAddressMode;
    const std::pair<Mode, Mode> pairs[] = {
        {Mode::WRAP, Mode::WRAP},     {Mode::WRAP, Mode::MIRROR},   {Mode::WRAP, Mode::CLAMP},
        {Mode::MIRROR, Mode::WRAP},   {Mode::MIRROR, Mode::MIRROR}, {Mode::MIRROR, Mode::CLAMP},
        {Mode::CLAMP, Mode::WRAP},    {Mode::CLAMP, Mode::MIRROR},  {Mode::CLAMP, Mode::CLAMP},
        {Mode::BORDER, Mode::BORDER},
    };
    // The log keeps creation order, so the checks below fix the order in which the samplers are
    // made as well as their settings.
    const std::vector<pravik::RenderSamplerDesc>& samplers = built.device.log.samplers;
    // The two sets, then the video-interface output's linear border sampler.
    ASSERT_EQ(samplers.size(), 21u);
    for (size_t i = 0; i < 20; i++) {
        SCOPED_TRACE(i);
        const pravik::RenderSamplerDesc& desc = samplers[i];
        // Indices 0 to 9 are the nearest set and 10 to 19 the linear set, both in the order of the
        // table. Sampler 13, for example, is linear with pair 3, MIRROR and WRAP.
        const bool linear = i >= 10;
        const pravik::RenderFilter filter = linear ? pravik::RenderFilter::LINEAR : pravik::RenderFilter::NEAREST;
        EXPECT_EQ(desc.minFilter, filter);
        EXPECT_EQ(desc.magFilter, filter);
        EXPECT_EQ(desc.anisotropyEnabled, linear);
        EXPECT_EQ(desc.addressU, pairs[i % 10].first);
        EXPECT_EQ(desc.addressV, pairs[i % 10].second);
        EXPECT_EQ(desc.addressW, Mode::CLAMP);
        EXPECT_EQ(desc.mipmapMode, pravik::RenderMipmapMode::LINEAR);
        // A power of two is exact in a float, so plain equality is enough.
        EXPECT_EQ(desc.mipLODBias, -0.25f);
        EXPECT_EQ(desc.maxAnisotropy, 16u);
        EXPECT_FALSE(desc.comparisonEnabled);
        EXPECT_EQ(desc.comparisonFunc, pravik::RenderComparisonFunction::NEVER);
        EXPECT_EQ(desc.borderColor, pravik::RenderBorderColor::OPAQUE_BLACK);
        EXPECT_EQ(desc.minLOD, 0.0f);
        // The largest float leaves the mip level without an upper limit.
        EXPECT_EQ(desc.maxLOD, std::numeric_limits<float>::max());
        EXPECT_EQ(uint32_t(desc.shaderVisibility), 1u);
    }
    const pravik::RenderSamplerDesc& output = samplers[20];
    EXPECT_EQ(output.minFilter, pravik::RenderFilter::LINEAR);
    EXPECT_EQ(output.magFilter, pravik::RenderFilter::LINEAR);
    // Linear like the second set, but without its anisotropic filtering.
    EXPECT_FALSE(output.anisotropyEnabled);
    EXPECT_EQ(output.addressU, Mode::BORDER);
    EXPECT_EQ(output.addressV, Mode::BORDER);
    EXPECT_EQ(output.borderColor, pravik::RenderBorderColor::OPAQUE_BLACK);
    // The log shows only that samplers were made; these checks show that the library kept them,
    // with one taken from each set.
    EXPECT_NE(built.library.nearestSamplers.borderBorder, nullptr);
    EXPECT_NE(built.library.linearSamplers.wrapWrap, nullptr);
    EXPECT_NE(built.library.videoInterfaceLinearSampler, nullptr);
}

TEST(ShaderLibrary, ReleasesRecordsInReverseWithLayoutsFirstThenTheOutputsThenNearestThenLinearSamplers) {
    Vexo::test::RecordingInterface renderInterface(RenderShaderFormat::SPIRV);
    Vexo::test::RecordingDevice device;
    // Held by pointer so that the destructor can be run in the middle of the test.
    auto library = std::make_unique<ShaderLibrary>(false, false);
    library->setup(&renderInterface, &device);
    // Four samples fill the per-count records too; with one sample they would have nothing to
    // release.
    library->setupMultisampling(&renderInterface, &device, {.sampleCount = 4});
    // Records by descending address (reverse declaration order), layout then pipeline.
    std::vector<const ShaderRecord*> records;
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        records.push_back(&(library.get()->*row.record));
    }
    // Members are destroyed in reverse order of declaration, and later members have higher
    // addresses. std::greater gives a total order for pointers.
    std::sort(records.begin(), records.end(), std::greater<>());
    std::vector<std::string> expected;
    for (const ShaderRecord* record : records) {
        ASSERT_NE(record->pipelineLayout, nullptr);
        // The names are copied now because the objects are gone after the reset.
        expected.push_back(static_cast<const Vexo::test::RecordingDevice::Layout&>(*record->pipelineLayout).name);
        expected.push_back(nameOf(record->pipeline.get()));
    }
    expected.push_back("sampler 20"); // the video-interface output's, made last
    // The nearest set is released before the linear one although it was made first, and each set
    // goes from its last sampler to its first: 9 to 0, then 19 to 10.
    for (int i = 9; i >= 0; i--) {
        expected.push_back("sampler " + std::to_string(i)); // nearest, made first
    }
    for (int i = 19; i >= 10; i--) {
        expected.push_back("sampler " + std::to_string(i));
    }
    // The setup calls have already logged the release of their shaders, which would otherwise
    // stand at the front of the list.
    device.log.destroyed.clear();
    library.reset();
    // Comparing whole lists also catches a release that is missing, extra or repeated.
    EXPECT_EQ(device.log.destroyed, expected);
}

TEST(ShaderLibrary, AConstructedLibraryHoldsOnlyItsTwoFlags) {
    const ShaderLibrary library(true, true);
    EXPECT_TRUE(library.usesHDR);
    EXPECT_TRUE(library.hardwareResolve);
    // Covers the rows of both stages, so construction alone must create no device object.
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        EXPECT_EQ((library.*row.record).pipeline, nullptr) << row.name;
        EXPECT_EQ((library.*row.record).pipelineLayout, nullptr) << row.name;
    }
    EXPECT_EQ(library.linearSamplers.wrapWrap, nullptr);
    EXPECT_EQ(library.nearestSamplers.borderBorder, nullptr);
}

// The index into a row's shaders per sample count: 2 gives 0, 4 gives 1 and 8 gives 2. Other
// counts also end at 2, so it must be asked only about counts that have shaders.
size_t slotOf(uint32_t sampleCount) {
    return sampleCount == 2 ? 0 : sampleCount == 4 ? 1 : 2;
}

// Tells whether a row's layout is left alone when the per-count pipelines are skipped. A row
// without a group answers for itself; in a group, a single ordinary row is enough to have the
// layouts of the whole group built.
bool layoutGroupAllPerSampleCount(const PipelineCatalogueEntry& row) {
    if (row.layoutGroup == nullptr) {
        return row.perSampleCount();
    }
    for (const PipelineCatalogueEntry& other : pipelineCatalogue()) {
        // The null check must come before strcmp, which may not be given a null pointer. The text
        // is compared because equal names need not share an address.
        if (other.stage == row.stage && other.layoutGroup != nullptr &&
            std::strcmp(other.layoutGroup, row.layoutGroup) == 0 && !other.perSampleCount()) {
            return false;
        }
    }
    return true;
}

TEST(ShaderLibrary, MultisamplingBuildsPerCountRowsOnlyForTwoFourOrEightSamplesWithShaders) {
    struct Case {
        RenderShaderFormat format;
        uint32_t sampleCount;
        bool perCountBuilt;
    };
    // One and sixteen samples have no per-count shaders, and UNKNOWN has none for any count. DXIL
    // counts as having them even though its forms are empty here.
    const Case cases[] = {
        {RenderShaderFormat::SPIRV, 1, false}, {RenderShaderFormat::SPIRV, 2, true},
        {RenderShaderFormat::SPIRV, 4, true},  {RenderShaderFormat::SPIRV, 8, true},
        {RenderShaderFormat::SPIRV, 16, false}, {RenderShaderFormat::DXIL, 8, true},
        {RenderShaderFormat::UNKNOWN, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", " << c.sampleCount << " samples");
        // High precision, so the 16-bit colour format is checked here as well.
        Built built(c.format, true);
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = c.sampleCount;
        multisampling.sampleLocationsEnabled = true;
        for (size_t i = 0; i < multisampling.sampleLocations.size(); i++) {
            // Each location is different, so swapped or dropped entries show: index 0 gives -8 and
            // 7, index 3 gives -5 and 4. The index is made signed before the subtraction so that
            // it cannot wrap.
            multisampling.sampleLocations[i] = {int8_t(int(i) - 8), int8_t(7 - int(i))};
        }
        // Called without setup, so the rows of the setup stage must stay empty below.
        built.library.setupMultisampling(&built.renderInterface, &built.device, multisampling);
        for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
            const ShaderRecord& record = built.library.*row.record;
            if (row.stage != PipelineStage::Multisampling || (row.perSampleCount() && !c.perCountBuilt)) {
                EXPECT_EQ(record.pipeline, nullptr) << row.name;
                // A skipped per-count row has no pipeline but may still own a layout, if its group
                // also holds a row that is built for any count.
                EXPECT_EQ(record.pipelineLayout != nullptr, row.stage == PipelineStage::Multisampling &&
                                                                !layoutGroupAllPerSampleCount(row))
                    << row.name;
                continue;
            }
            // Reached for a per-count row only when its pipelines are expected, so slotOf sees
            // just 2, 4 or 8.
            const std::span<const uint32_t> spirv =
                row.perSampleCount() ? row.spirvPerSampleCount[slotOf(c.sampleCount)]() : row.spirv();
            expectBuiltAsCatalogued(built, row, c.format, spirv, multisampling);
        }
    }
}

TEST(ShaderLibrary, MultisamplingWithOneSampleKeepsThePerCountPipelinesOfTheRunBefore) {
    Built built(RenderShaderFormat::SPIRV);
    built.library.setupMultisampling(&built.renderInterface, &built.device, {.sampleCount = 4});
    // The key is the address of the name, not its text. Both loops take the names from the same
    // catalogue, so the lookups match.
    std::map<const char*, std::pair<const void*, const void*>> before;
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        const ShaderRecord& record = built.library.*row.record;
        // Kept only to compare identity later; the objects may be gone after the second run and
        // must not be dereferenced.
        before[row.name] = {record.pipeline.get(), record.pipelineLayout.get()};
    }
    built.library.setupMultisampling(&built.renderInterface, &built.device, {.sampleCount = 1});
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        if (row.stage != PipelineStage::Multisampling) {
            continue;
        }
        SCOPED_TRACE(row.name);
        const ShaderRecord& record = built.library.*row.record;
        ASSERT_NE(record.pipeline, nullptr);
        // Per-count rows must keep the very same pipeline, and the others must have received a new
        // one.
        EXPECT_EQ(record.pipeline.get() == before[row.name].first, row.perSampleCount());
        // A layout is rebuilt with the rest of its group unless the whole group is skipped.
        EXPECT_EQ(record.pipelineLayout.get() == before[row.name].second, layoutGroupAllPerSampleCount(row));
    }
}

} // namespace
} // namespace shader_library_test
