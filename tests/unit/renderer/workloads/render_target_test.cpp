// Render targets over a recording device: growth, the resources of each kind, what the
// passes bind, draw and dispatch with their barriers, and the scaled-size arithmetic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "../support/recording_target_device.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/render_target.h"

namespace render_target_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;
using pravik::RenderTextureLayout;

// Stand-in pipeline objects, so a test can tell which record a pass bound.
struct Library : ShaderLibrary {
    // The first base argument stays false throughout, while the second picks the resolve path:
    // true lets a resolve use the device's own command, false makes it a shader draw.
    explicit Library(bool hardwareResolve) : ShaderLibrary(false, hardwareResolve) {
        // A record takes part in pipeline comparisons only if it is listed here. Each gets a
        // Pipeline of its own, so two records never share an address and comparing the bound
        // pointer tells them apart. A test for a pass that binds another record needs that record
        // added to the list.
        for (ShaderRecord* record : {&boxFilter, &textureCopyMS, &fbChangesDrawColor, &fbChangesDrawDepth,
                                     &rtCopyDepthToColor, &rtCopyDepthToColorMS, &rtCopyColorToDepth,
                                     &rtCopyColorToDepthMS}) {
            record->pipeline = std::make_unique<Pipeline>();
            record->pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        }
    }
    // The overrides do nothing because the recording device notes only which object was bound.
    // Identity is all the tests use.
    struct Pipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
};

pravik::RenderMultisampling samples(uint32_t count) {
    pravik::RenderMultisampling multisampling;
    multisampling.sampleCount = count;
    return multisampling;
}

// Shared setup for the tests that need a device, a worker and a library. Declaration order
// matters: the worker is made from the device in its initialiser, so the device has to come first,
// and it is also destroyed after the worker. Targets are locals of the test bodies and so go
// before all of these.
class RenderTargetTest : public ::testing::Test {
protected:
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    // Passes append to one command list, and nothing empties it between them. A test that looks at
    // index 0 or expects an exact count therefore has to clear the commands before the pass it
    // examines.
    test::RecordingList& list() { return *device.list; }
    Library library{false};
};

// The layout each texture of a barrier call goes to.
std::vector<std::pair<const pravik::RenderTexture*, RenderTextureLayout>> layouts(const test::RecordedCommand& c) {
    std::vector<std::pair<const pravik::RenderTexture*, RenderTextureLayout>> result;
    // The order of the barrier call is kept, since tests compare whole lists or pick entries by
    // position, such as the target first and the source last.
    for (const pravik::RenderTextureBarrier& barrier : c.textures) {
        result.emplace_back(barrier.texture, barrier.layout);
    }
    return result;
}

TEST_F(RenderTargetTest, GrowsOnlyAndNamesItsTexturesByKind) {
    RenderTarget color(0x100, RenderTarget::UsageColor, samples(1), false);
    EXPECT_TRUE(color.isEmpty());
    // The return value says whether the textures were made anew. The generation goes up with each
    // such recreation, from 0 before the first one.
    EXPECT_TRUE(color.resize(worker.get(), 320, 240));
    EXPECT_EQ(color.generation, 1u);
    const pravik::RenderTexture* first = color.texture.get();
    EXPECT_FALSE(color.resize(worker.get(), 320, 240));
    // Smaller on both sides, so the request is already covered: the texture pointer stays the same
    // and no generation is spent.
    EXPECT_FALSE(color.resize(worker.get(), 100, 10));
    EXPECT_EQ(color.texture.get(), first);
    // Each side grows independently. Asking for 640 x 200 on a 320 x 240 target gives 640 x 240:
    // the width takes the new value, the height keeps its larger old one, and both changes cost a
    // single recreation.
    EXPECT_TRUE(color.resize(worker.get(), 640, 200));
    EXPECT_EQ(color.width, 640u);
    EXPECT_EQ(color.height, 240u);
    EXPECT_EQ(color.generation, 2u);

    const test::RecordedTexture& main = test::recorded(color.texture.get());
    EXPECT_EQ(main.desc.format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(main.desc.flags, pravik::RenderTextureFlag::RENDER_TARGET);
    EXPECT_TRUE(main.desc.committed);
    // The name carries the address in decimal, so 0x100 appears as 256. The targets below follow
    // the same rule, with 0x200 as 512 and 0x300 as 768.
    EXPECT_EQ(main.name, "Render Target Color #256");
    // An assertion rather than an expectation, because the clear value compared next means
    // something only if the texture was created with one.
    ASSERT_TRUE(main.hadClearValue);
    EXPECT_EQ(main.clearValue.color.a, 1.0f);
    EXPECT_EQ(color.resolvedTexture, nullptr) << "a single-sample colour target resolves nothing";
    // Without a resolve texture both getters fall back to the main texture and its view, so
    // callers can sample the result without asking how many samples the target has.
    EXPECT_EQ(color.getResolvedTexture(), color.texture.get());
    EXPECT_EQ(color.getResolvedTextureView(), color.textureView.get());

    // The last constructor argument selects 16 bits per channel instead of 8. With 4 samples the
    // main texture is multisampled, and a second, single-sample texture is made beside it for the
    // resolve.
    RenderTarget hdr(0x200, RenderTarget::UsageColor, samples(4), true);
    hdr.resize(worker.get(), 8, 4);
    EXPECT_EQ(test::recorded(hdr.texture.get()).desc.format, RenderFormat::R16G16B16A16_UNORM);
    EXPECT_EQ(test::recorded(hdr.texture.get()).desc.multisampling.sampleCount, 4u);
    ASSERT_NE(hdr.resolvedTexture, nullptr);
    EXPECT_EQ(test::recorded(hdr.resolvedTexture.get()).desc.multisampling.sampleCount, 1u);
    EXPECT_EQ(test::recorded(hdr.resolvedTexture.get()).name, "Render Target Color Resolved #512");
    EXPECT_EQ(hdr.getResolvedTexture(), hdr.resolvedTexture.get());

    // Depth takes the same 4 samples as the colour target above but gets no second texture, so the
    // sample count alone does not decide whether a target resolves.
    RenderTarget depth(0x300, RenderTarget::UsageDepth, samples(4), false);
    depth.resize(worker.get(), 8, 4);
    EXPECT_EQ(test::recorded(depth.texture.get()).desc.format, RenderFormat::D32_FLOAT);
    EXPECT_EQ(test::recorded(depth.texture.get()).desc.flags, pravik::RenderTextureFlag::DEPTH_TARGET);
    EXPECT_EQ(test::recorded(depth.texture.get()).clearValue.depth, 1.0f);
    EXPECT_EQ(test::recorded(depth.texture.get()).name, "Render Target Depth #768");
    EXPECT_EQ(depth.resolvedTexture, nullptr) << "depth targets never resolve";
}

TEST_F(RenderTargetTest, ClearsUseTheirFramebuffersAndMarkTheTargetDirty) {
    RenderTarget depth(0x300, RenderTarget::UsageDepth, samples(1), false);
    depth.resize(worker.get(), 16, 8);
    // Nothing has built a framebuffer before this call. The clear creates it on demand, along with
    // the dummy colour texture that serves as its colour attachment.
    depth.clearDepth(worker.get());
    ASSERT_NE(depth.dummyTexture, nullptr);
    EXPECT_EQ(test::recorded(depth.dummyTexture.get()).name, "Render Target Dummy");
    const auto* framebuffer = static_cast<const test::RecordedFramebuffer*>(depth.framebuffer.get());
    ASSERT_EQ(framebuffer->colors.size(), 1u);
    EXPECT_EQ(framebuffer->colors[0], depth.dummyTexture.get());
    EXPECT_EQ(framebuffer->depth, depth.texture.get());
    // A clear writes depth, so the attachment must not be the read-only variant.
    EXPECT_FALSE(framebuffer->depthReadOnly);
    const auto barriers = list().ofKind("barriers");
    // Both attachments are moved to their write layouts in one barrier call, depth first. The
    // comparison is on the whole list, so an additional texture or a changed order fails it.
    ASSERT_EQ(barriers.size(), 1u);
    EXPECT_EQ(layouts(*barriers[0]), (std::vector<std::pair<const pravik::RenderTexture*, RenderTextureLayout>>{
                                         {depth.texture.get(), RenderTextureLayout::DEPTH_WRITE},
                                         {depth.dummyTexture.get(), RenderTextureLayout::COLOR_WRITE}}));
    ASSERT_EQ(list().ofKind("clearDepth").size(), 1u);
    EXPECT_EQ(list().ofKind("clearDepth")[0]->depth, 1.0f);
    EXPECT_EQ(depth.dirty, 1);

    // A recreation drops the framebuffer and the dummy; they come back on demand.
    depth.resize(worker.get(), 32, 8);
    // The framebuffer refers to the old depth texture and the dummy has the old size, so keeping
    // either after growing from 16 to 32 wide would pair attachments that no longer belong
    // together.
    EXPECT_EQ(depth.framebuffer, nullptr);
    EXPECT_EQ(depth.dummyTexture, nullptr);
}

TEST_F(RenderTargetTest, ResolveDependsOnTheResolvedTextureAndTheLibrarysChoice) {
    RenderTarget single(1, RenderTarget::UsageColor, samples(1), false);
    single.resize(worker.get(), 8, 8);
    single.clearColor(worker.get());
    // The clear has recorded commands of its own. Dropping them lets the emptiness check below
    // speak for the resolve alone.
    list().commands.clear();
    single.resolveTarget(worker.get(), &library);
    EXPECT_TRUE(list().commands.empty());
    EXPECT_EQ(single.dirty, 1) << "a single-sample target stays dirty";

    // This library differs from the fixture's only in allowing the hardware resolve. The same
    // multisampled target is run through both to show that the library, not the target, chooses
    // the path.
    Library hardware(true);
    RenderTarget multi(2, RenderTarget::UsageColor, samples(4), false);
    multi.resize(worker.get(), 8, 8);
    multi.resolveTarget(worker.get(), &hardware);
    EXPECT_TRUE(list().commands.empty()) << "nothing drawn, nothing to resolve";
    // Stands in for a draw: the resolve checks the dirty flag first and clears it afterwards, so
    // without this call the second resolve would record nothing, just as the first did.
    multi.markDirty();
    multi.resolveTarget(worker.get(), &hardware);
    ASSERT_EQ(list().ofKind("resolve").size(), 1u);
    EXPECT_EQ(list().ofKind("resolve")[0]->object, multi.resolvedTexture.get());
    // The hardware resolve is a copy operation, so its barriers must name the copy stage.
    EXPECT_EQ(list().ofKind("barriers")[0]->stages, pravik::RenderBarrierStage::COPY);
    EXPECT_EQ(multi.dirty, 0);

    list().commands.clear();
    // The hardware resolve has just cleared the flag, so it must be set again for the shader path
    // to run.
    multi.markDirty();
    multi.resolveTarget(worker.get(), &library);
    EXPECT_TRUE(list().ofKind("resolve").empty());
    ASSERT_EQ(list().ofKind("draw").size(), 1u);
    EXPECT_EQ(list().ofKind("pipeline")[0]->object, library.textureCopyMS.pipeline.get());
    const auto* framebuffer = static_cast<const test::RecordedFramebuffer*>(list().ofKind("framebuffer")[0]->object);
    // The shader path renders into the resolve texture and samples the multisampled one, which the
    // descriptor check below confirms. Swapping the two would overwrite the source.
    EXPECT_EQ(framebuffer->colors[0], multi.resolvedTexture.get());
    TextureCopyCB push{};
    // The recorded push constants are raw bytes. Copying them into the block type reads the fields
    // without relying on the alignment of the byte buffer.
    std::memcpy(&push, list().ofKind("push")[0]->push.data(), sizeof(push));
    // The scale is in texels rather than normalised: 8 for a target 8 wide, with no scroll, so the
    // full texture is copied from its corner.
    EXPECT_EQ(push.uvScale[0], 8.0f);
    EXPECT_EQ(push.uvScroll[0], 0.0f);
    const auto* set = static_cast<const test::RecordedDescriptorSet*>(list().ofKind("graphicsSet")[0]->object);
    EXPECT_EQ(set->boundAt(multi.textureResolveDescriptorSet->gInput), multi.texture.get());
    EXPECT_EQ(multi.dirty, 0);
}

TEST_F(RenderTargetTest, ResolvingAnotherTargetCoversTheCommonRegionAndTakesItsScale) {
    RenderTarget multi(2, RenderTarget::UsageColor, samples(4), false);
    // Neither target contains the other: the source is 16 x 6 and the destination 12 x 8. The
    // common region takes the smaller value on each axis, min(16, 12) = 12 by min(6, 8) = 6, so
    // using either target's size alone would fail.
    multi.resize(worker.get(), 16, 6);
    // These values differ from what the destination starts with, so the checks after the resolve
    // can tell that they were carried over. They describe how the pixels were drawn and have to
    // travel with them.
    multi.resolutionScale = {2.0f, 3.0f};
    multi.downsampleMultiplier = 2;
    multi.horizontalMisalignment = 1;
    multi.downsampleMisalignment = 1;
    RenderTarget outside(2, RenderTarget::UsageColor, samples(1), false);
    outside.resize(worker.get(), 12, 8);

    Library hardware(true);
    // A partial resolve needs both the library's consent and this device capability. Taking away
    // either one leads to the shader path; the second half of the test removes the capability and
    // keeps the library.
    device.capabilities.resolveTextureRegion = true;
    outside.resolveFromTarget(worker.get(), &multi, &hardware);
    ASSERT_EQ(list().ofKind("resolveRegion").size(), 1u);
    const pravik::RenderRect region = list().ofKind("resolveRegion")[0]->rect;
    EXPECT_EQ(region.right, 12);
    EXPECT_EQ(region.bottom, 6);
    EXPECT_EQ(outside.resolutionScale[1], 3.0f);
    EXPECT_EQ(outside.downsampleMultiplier, 2u);
    EXPECT_EQ(outside.horizontalMisalignment, 1);

    // Without the region capability the shader draws the same region.
    device.capabilities.resolveTextureRegion = false;
    list().commands.clear();
    outside.resolveFromTarget(worker.get(), &multi, &hardware);
    EXPECT_TRUE(list().ofKind("resolveRegion").empty());
    ASSERT_EQ(list().ofKind("viewport").size(), 1u);
    // The viewport replaces the resolve rectangle as the limit on what is written, so it must have
    // the same 12 x 6 size.
    EXPECT_EQ(list().ofKind("viewport")[0]->viewport.width, 12.0f);
    EXPECT_EQ(list().ofKind("viewport")[0]->viewport.height, 6.0f);
    const auto* framebuffer = static_cast<const test::RecordedFramebuffer*>(list().ofKind("framebuffer")[0]->object);
    EXPECT_EQ(framebuffer->colors[0], outside.texture.get());
}

TEST_F(RenderTargetTest, ColourDepthCopiesPickTheirRecordByKindAndSampleCount) {
    struct Case {
        uint32_t destinationUsage;
        uint32_t sourceSamples;
        // A pointer to member lets the table name a record without a library object. It is applied
        // to the fixture's library when the bound pipeline is compared.
        ShaderRecord ShaderLibrary::*record;
    };
    const Case cases[] = {
        {RenderTarget::UsageColor, 1, &ShaderLibrary::rtCopyDepthToColor},
        {RenderTarget::UsageColor, 4, &ShaderLibrary::rtCopyDepthToColorMS},
        {RenderTarget::UsageDepth, 1, &ShaderLibrary::rtCopyColorToDepth},
        {RenderTarget::UsageDepth, 4, &ShaderLibrary::rtCopyColorToDepthMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << c.destinationUsage << ", " << c.sourceSamples << " samples");
        list().commands.clear();
        // The source is always of the opposite kind to the destination. Only its sample count
        // varies, because the shader reads the source and needs a multisampled variant for it.
        const uint32_t sourceUsage = c.destinationUsage == RenderTarget::UsageColor ? RenderTarget::UsageDepth
                                                                                      : RenderTarget::UsageColor;
        RenderTarget destination(1, c.destinationUsage, samples(1), false);
        destination.resize(worker.get(), 16, 16);
        RenderTarget source(2, sourceUsage, samples(c.sourceSamples), false);
        source.resize(worker.get(), 16, 16);
        // The numbers are left, top, width and height, all different so that a mix-up shows. The
        // scissor holds edges instead: right is 2 + 4 = 6 and bottom is 3 + 5 = 8.
        destination.copyFromTarget(worker.get(), &source, 2, 3, 4, 5, &library);

        EXPECT_EQ(list().ofKind("pipeline")[0]->object, (library.*c.record).pipeline.get());
        const auto barriers = layouts(*list().ofKind("barriers")[0]);
        // The source comes last and the destination first. Looking only at the two ends keeps the
        // check the same for both destination kinds, whatever else the call includes between them.
        EXPECT_EQ(barriers.back(), std::make_pair(static_cast<const pravik::RenderTexture*>(source.texture.get()),
                                                  RenderTextureLayout::SHADER_READ));
        EXPECT_EQ(barriers.front().second, c.destinationUsage == RenderTarget::UsageColor
                                               ? RenderTextureLayout::COLOR_WRITE
                                               : RenderTextureLayout::DEPTH_WRITE);
        const auto* set = static_cast<const test::RecordedDescriptorSet*>(list().ofKind("graphicsSet")[0]->object);
        EXPECT_EQ(set->boundAt(source.targetCopyDescriptorSet->gInput), source.texture.get());
        const pravik::RenderRect scissor = list().ofKind("scissor")[0]->rect;
        EXPECT_EQ(scissor.left, 2);
        EXPECT_EQ(scissor.top, 3);
        EXPECT_EQ(scissor.right, 6);
        EXPECT_EQ(scissor.bottom, 8);
        ASSERT_EQ(list().ofKind("push")[0]->push.size(), 4u);
        EXPECT_EQ(list().ofKind("draw").size(), 1u);
        // A copy counts as drawing, so the destination is marked for a later resolve.
        EXPECT_EQ(destination.dirty, 1);
    }
}

// The image is scaled by the smaller of the two factors so that it keeps its proportions, and the
// room left on the other axis is split evenly. At 4 x 3 the image is 320 * 3 = 960 wide in a full
// width of 320 * 4 = 1280, leaving (1280 - 960) / 2 = 160 at the left. The row offset uses the
// vertical factor: 10 * 3 = 30.
TEST_F(RenderTargetTest, ChangesAreDrawnAtTheSmallerScaleCentredAlongTheLarger) {
    FramebufferChangePool pool;
    FramebufferChange* change = pool.use(worker.get(), FramebufferChange::TypeColor, 320, 240, false);
    struct Case {
        std::array<float, 2> scale;
        pravik::RenderViewport viewport;
    };
    const Case cases[] = {
        {{4.0f, 3.0f}, {160.0f, 30.0f, 960.0f, 720.0f, 0.0f, 1.0f}},   // pillar box
        {{3.0f, 4.0f}, {0.0f, 160.0f, 960.0f, 720.0f, 0.0f, 1.0f}},    // 40 + (480 - 360): centred vertically
        {{1.0f, 1.0f}, {0.0f, 10.0f, 320.0f, 240.0f, 0.0f, 1.0f}},
    };
    RenderTarget target(1, RenderTarget::UsageColor, samples(1), false);
    // Large enough for the biggest case, 320 * 4 by 240 * 4. The centring does not use this size:
    // at scale 1 the left edge is 0 and not 480, since the full width is the image's 320 times the
    // horizontal factor.
    target.resize(worker.get(), 1280, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale[0] << "x" << c.scale[1]);
        list().commands.clear();
        target.resolutionScale = c.scale;
        target.copyFromChanges(worker.get(), *change, 320, 240, 10, &library);
        const pravik::RenderViewport v = list().ofKind("viewport")[0]->viewport;
        EXPECT_FLOAT_EQ(v.x, c.viewport.x);
        EXPECT_FLOAT_EQ(v.y, c.viewport.y);
        EXPECT_FLOAT_EQ(v.width, c.viewport.width);
        EXPECT_FLOAT_EQ(v.height, c.viewport.height);
        const pravik::RenderRect s = list().ofKind("scissor")[0]->rect;
        // The scissor has to follow the viewport's sides; otherwise pixels outside the centred
        // image could be touched or part of it cut off.
        EXPECT_EQ(s.left, int32_t(c.viewport.x));
        EXPECT_EQ(s.right, int32_t(c.viewport.x + c.viewport.width));
        EXPECT_EQ(list().ofKind("pipeline")[0]->object, library.fbChangesDrawColor.pipeline.get());
        EXPECT_EQ(list().ofKind("graphicsSet")[0]->object, change->drawDescriptorSet->descriptorSet.get());
        uint32_t resolution[2] = {};
        // The push block starts with the unscaled size of the change, and only those 8 bytes are
        // copied out. It stays 320 x 240 in every case because the shader looks up native pixels
        // whatever the target's scale.
        std::memcpy(resolution, list().ofKind("push")[0]->push.data(), sizeof(resolution));
        EXPECT_EQ(resolution[0], 320u);
        EXPECT_EQ(resolution[1], 240u);
    }
    // The list is cleared at the start of each pass through the loop, so it still holds the
    // commands of the last case. The three barriers are the target, then the pixel and mask
    // textures the shader reads.
    const auto barriers = layouts(*list().ofKind("barriers")[0]);
    ASSERT_EQ(barriers.size(), 3u);
    EXPECT_EQ(barriers[1], std::make_pair(static_cast<const pravik::RenderTexture*>(change->pixelTexture.get()),
                                          RenderTextureLayout::SHADER_READ));
    EXPECT_EQ(barriers[2].first, change->maskTexture.get());

    // A depth target draws through its dummy colour attachment with the depth record.
    RenderTarget depth(1, RenderTarget::UsageDepth, samples(1), false);
    depth.resize(worker.get(), 320, 240);
    list().commands.clear();
    // The change was made as a colour one, yet the depth record is bound: the kind of the target
    // decides the pipeline, not the type of the change.
    depth.copyFromChanges(worker.get(), *change, 320, 240, 0, &library);
    EXPECT_EQ(list().ofKind("pipeline")[0]->object, library.fbChangesDrawDepth.pipeline.get());
    EXPECT_EQ(layouts(*list().ofKind("barriers")[0])[0].second, RenderTextureLayout::DEPTH_WRITE);
    EXPECT_NE(depth.dummyTexture, nullptr);
}

// The switch is read once per process, so the check runs in a fresh one.
TEST_F(RenderTargetTest, UploadDiagnosticPrintsAPlacementOnceUntilItChanges) {
    // The threadsafe style starts the test binary again for the child instead of only forking. A
    // fork would inherit a switch already read by an earlier copy in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto drawThree = [this] {
        // Must come before the first copyFromChanges call, as that call settles the switch for the
        // rest of the process.
        setenv("QEV_DBG_FBUPLOAD", "", 1);
        FramebufferChangePool pool;
        FramebufferChange* change = pool.use(worker.get(), FramebufferChange::TypeColor, 320, 240, false);
        RenderTarget target(1, RenderTarget::UsageColor, samples(1), false);
        target.resize(worker.get(), 1280, 960);
        target.copyFromChanges(worker.get(), *change, 320, 240, 0, &library);
        // Only the row offset differs, 8 instead of 0. It is not part of the printed line and does
        // not count as a change of placement.
        target.copyFromChanges(worker.get(), *change, 320, 240, 8, &library); // same placement
        target.resolutionScale = {4.0f, 3.0f};
        target.copyFromChanges(worker.get(), *change, 320, 240, 0, &library);
        // Ends the child with the status the test expects, without returning to the test runner.
        std::exit(0);
    };
    // The pattern is anchored at both ends, so exactly two lines may appear for three copies. In
    // the second, pillarBox is 1 because the horizontal factor exceeds the vertical one, which
    // moves the left edge from 0 to 160.
    EXPECT_EXIT(drawThree(), testing::ExitedWithCode(0),
        "^\\[fbupload\\] fb=320x240 resScale=\\(1\\.0000,1\\.0000\\) pillarBox=0 -> target left=0\\.0 "
        "width=320\\.0 \\(targetFullWidth=320\\.0\\)\n"
        "\\[fbupload\\] fb=320x240 resScale=\\(4\\.0000,3\\.0000\\) pillarBox=1 -> target left=160\\.0 "
        "width=960\\.0 \\(targetFullWidth=1280\\.0\\)\n$");
}

TEST_F(RenderTargetTest, DownsampleRemakesItsOutputOnlyWhenTheMultiplierChanges) {
    RenderTarget target(1, RenderTarget::UsageColor, samples(1), false);
    target.resize(worker.get(), 640, 480);
    target.downsampleMultiplier = 2;
    // This first pass makes a 640 / 2 = 320 wide output, which gives the change to 4 below
    // something to replace.
    target.downsample(worker.get(), &library);
    ASSERT_NE(target.downsampledTexture, nullptr);
    EXPECT_EQ(test::recorded(target.downsampledTexture.get()).desc.width, 320u);

    target.downsampleMultiplier = 4;
    target.downsampleMisalignment = 3;
    list().commands.clear();
    target.downsample(worker.get(), &library);
    const pravik::RenderTexture* quarter = target.downsampledTexture.get();
    const test::RecordedTexture& made = test::recorded(quarter);
    EXPECT_EQ(made.desc.width, 160u);
    EXPECT_EQ(made.desc.height, 120u);
    EXPECT_EQ(made.desc.flags, pravik::RenderTextureFlag::STORAGE | pravik::RenderTextureFlag::UNORDERED_ACCESS);
    EXPECT_EQ(made.name, "Render Target Downsampled");
    EXPECT_EQ(target.downsampledMultiplier, 4u);
    const auto* set = static_cast<const test::RecordedDescriptorSet*>(list().ofKind("computeSet")[0]->object);
    // A new output texture must also be written into the descriptor set. A set left over from
    // multiplier 2 would still point to the replaced texture.
    EXPECT_EQ(set->boundAt(target.boxFilterDescriptorSet->gOutput), quarter) << "the filter writes the new texture";
    BoxFilterCB push{};
    std::memcpy(&push, list().ofKind("push")[0]->push.data(), sizeof(push));
    // The shader receives the size of the source, 640, and not that of its output. The multiplier
    // and the misalignment go with it, so it can place each block.
    EXPECT_EQ(push.Resolution[0], 640);
    EXPECT_EQ(push.ResolutionScale[1], 4);
    EXPECT_EQ(push.Misalignment[0], 3);
    // Groups are counted on the output, 8 texels to a side: 160 / 8 = 20 across and 120 / 8 = 15
    // down.
    EXPECT_EQ(list().ofKind("dispatch")[0]->counts[0], 20u);
    EXPECT_EQ(list().ofKind("dispatch")[0]->counts[1], 15u);
    EXPECT_EQ(list().ofKind("barriers")[0]->stages, pravik::RenderBarrierStage::COMPUTE);

    target.downsample(worker.get(), &library);
    // Size and multiplier are unchanged, so the filter runs again into the same texture. Holders
    // of the pointer need not rebind it.
    EXPECT_EQ(target.downsampledTexture.get(), quarter);

    // A multiplier beyond the target's sides gives a 1 x 1 texture and one group.
    RenderTarget tiny(1, RenderTarget::UsageColor, samples(1), false);
    tiny.resize(worker.get(), 3, 2);
    tiny.downsampleMultiplier = 4;
    list().commands.clear();
    tiny.downsample(worker.get(), &library);
    // 3 / 4 is 0 in whole numbers and a texture cannot have an empty side, so the size is held at
    // 1. The group count must round up for the same reason: 1 / 8 would otherwise dispatch
    // nothing.
    EXPECT_EQ(test::recorded(tiny.downsampledTexture.get()).desc.width, 1u);
    EXPECT_EQ(list().ofKind("dispatch")[0]->counts[0], 1u);
}

// Readbacks box-filter only colour targets drawn at a whole scale alike on both axes:
// there every native pixel is a whole block.
TEST_F(RenderTargetTest, ReadbacksFilterOnlyColourTargetsAtAWholeEvenScale) {
    struct Case {
        uint32_t usage;
        std::array<float, 2> scale;
        // A result of 1 means no filtering. It is also the answer for the scales that do not
        // qualify: 2.5 is not whole, 8/3 by 2 differs between the axes, and depth is excluded even
        // at 2 by 2.
        uint32_t expected;
    };
    const Case cases[] = {
        {RenderTarget::UsageColor, {1.0f, 1.0f}, 1u},  {RenderTarget::UsageColor, {2.0f, 2.0f}, 2u},
        {RenderTarget::UsageColor, {3.0f, 3.0f}, 3u},  {RenderTarget::UsageColor, {1.5f, 1.5f}, 1u},
        {RenderTarget::UsageColor, {2.5f, 2.5f}, 1u},  {RenderTarget::UsageColor, {8.0f / 3.0f, 2.0f}, 1u},
        {RenderTarget::UsageDepth, {2.0f, 2.0f}, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usage << " " << c.scale[0] << "x" << c.scale[1]);
        RenderTarget target(1, c.usage, samples(1), false);
        target.resize(worker.get(), 16, 16);
        target.resolutionScale = c.scale;
        EXPECT_EQ(target.nativeDownsampleMultiplier(), c.expected);
    }
}

// A device whose memory runs out after a number of textures.
struct TextureShortDevice : test::RecordingTargetDevice {
    int texturesLeft = 0;
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc& desc) override {
        // Only an exact zero fails. A count that starts at -1 moves further from zero with each
        // texture, which makes it an unlimited supply.
        if (texturesLeft == 0) {
            return nullptr;
        }
        texturesLeft--;
        return RecordingTargetDevice::createTexture(desc);
    }
};

// A texture the device cannot make leaves the target empty, and a later resize tries again.
TEST(RenderTargetTextureFailure, LeavesTheTargetEmptyUntilTheDeviceCanMakeIt) {
    struct Case {
        uint32_t usage;
        uint32_t sampleCount;
        int texturesLeft; // the resolve texture of a multisampled colour target is the second
    };
    const Case cases[] = {
        {RenderTarget::UsageColor, 1, 0},
        {RenderTarget::UsageDepth, 1, 0},
        {RenderTarget::UsageColor, 4, 0},
        {RenderTarget::UsageColor, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usage << " x" << c.sampleCount << " after " << c.texturesLeft);
        TextureShortDevice device;
        std::unique_ptr<RenderWorker> worker = device.makeWorker();
        // Set per case, after the worker exists. With 4 samples and 1 texture left, the main
        // texture succeeds and the resolve texture fails, so the target has to give up a texture
        // it already holds.
        device.texturesLeft = c.texturesLeft;
        RenderTarget target(0x400, c.usage, samples(c.sampleCount), false);
        // Capture has to begin before the resize that reports the failure, and fetching the text
        // ends it, so the later successful resize prints normally.
        testing::internal::CaptureStderr();
        target.resize(worker.get(), 64, 32);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("no 64x32 texture for the render target at 0x400"),
                  std::string::npos);
        EXPECT_TRUE(target.isEmpty());
        EXPECT_EQ(target.textureView, nullptr);
        EXPECT_EQ(target.resolvedTexture, nullptr);
        // The sides must go back to 0 along with the textures. Were they left at 64 x 32, the next
        // resize to that size would count as already covered and never try again.
        EXPECT_EQ(target.width, 0u);
        EXPECT_EQ(target.height, 0u);

        device.texturesLeft = -1;
        EXPECT_TRUE(target.resize(worker.get(), 64, 32));
        EXPECT_FALSE(target.isEmpty());
        EXPECT_NE(target.textureView, nullptr);
        EXPECT_EQ(target.width, 64u);
        // After recovery the target is complete: the multisampled colour cases have their resolve
        // texture too, not only the main one.
        EXPECT_EQ(target.usesResolve(), c.usage == RenderTarget::UsageColor && c.sampleCount > 1);
    }
}

// Sides are rounded to the nearest pixel and held within 1 to 16384: 320 * 0.001 = 0.32 becomes 1,
// 320 * 100 = 32000 becomes 16384, and 320 * 5.334 = 1706.88 becomes 1707. The misalignment
// matches the distance from the offset up to the next multiple of the grid: 162 - 160 = 2 on a
// grid of 3, and 216 - 213 = 3 on a grid of 4.
TEST(RenderTargetSizes, ScaledSizesClampAndReportTheirMisalignment) {
    struct Case {
        uint32_t width, height;
        std::array<float, 2> scale;
        ScaledSize expected;
    };
    const Case cases[] = {
        {320, 240, {1.0f, 1.0f}, {320, 240, 0}},
        {320, 240, {0.001f, 0.001f}, {1, 1, 0}},
        {320, 240, {100.0f, 100.0f}, {16384, 16384, 0}},
        // A vertical scale of 2^32 rounds to a grid that no longer fits 32 bits: bounded as the sides are.
        {320, 240, {4294967294.0f, 4294967294.0f}, {16384, 16384, 0}},
        // 427 wide against 320 at the vertical scale: offset 53, grid 1.
        {320, 240, {4.0f / 3.0f, 1.0f}, {427, 240, 0}},
        // 1280 against 960: offset 160 on a grid of 3 leaves 2.
        {320, 240, {4.0f, 3.0f}, {1280, 720, 2}},
        // 1707 against 1280: offset 213 on a grid of 4 leaves 3.
        {320, 240, {5.334f, 4.0f}, {1707, 960, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale[0] << "x" << c.scale[1]);
        const ScaledSize size = RenderTarget::computeScaledSize(c.width, c.height, c.scale);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        EXPECT_EQ(size.misalignment, c.expected.misalignment);
    }

    // Scales no setting should give still make sizes within the bounds, never a division by zero.
    for (const float wild : {1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(testing::Message() << "scale " << wild);
        const ScaledSize size = RenderTarget::computeScaledSize(320, 240, {wild, wild});
        // Only the ranges are checked, as no particular size is right for such scales. The
        // misalignment is a remainder on a grid bounded like the sides, so it stays below 16384.
        EXPECT_GE(size.width, 1u);
        EXPECT_LE(size.width, 16384u);
        EXPECT_GE(size.height, 1u);
        EXPECT_LE(size.height, 16384u);
        EXPECT_GE(size.misalignment, 0);
        EXPECT_LT(size.misalignment, 16384);
    }

    std::array<float, 2> scale = {1.5f, 2.0f};
    // 320 * 1.5 = 480 is already even, so the scale stays exactly as it was.
    RenderTarget::makeEvenScale(320, scale);
    EXPECT_EQ(scale[0], 1.5f);
    scale = {1.0f, 1.0f};
    // 301 * 1 is odd, so the width goes up to 302 and the scale becomes 302 / 301, about 1.0033.
    // The array is changed in place and the result is returned as well; both must agree. Only the
    // horizontal factor is adjusted.
    const std::array<float, 2> adjusted = RenderTarget::makeEvenScale(301, scale);
    EXPECT_EQ(scale[0], 302.0f / 301.0f);
    EXPECT_EQ(adjusted[0], scale[0]);
    EXPECT_EQ(scale[1], 1.0f);
}

} // namespace
} // namespace render_target_test
