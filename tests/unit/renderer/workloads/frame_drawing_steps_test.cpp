// The per-pair steps of frame drawing: pair sizing by table (full-height extension,
// high-resolution scale, even widths, depth and interpolation targets), and over a
// recording device the uploads from RAM snapshots, conversions and menu clears.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../support/recording_target_device.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/frame_drawing_steps.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/workload.h"

namespace frame_drawing_steps_test {
namespace {

using namespace Vexo;

// Sizes framebuffer pairs, fills their targets from RAM snapshots, converts or clears them, and
// checks what is recorded as drawn. The sizing fixture hands a workload and two managers to
// setupFramebufferPair through one context, and the resulting setup is what the later steps work
// from. The derived fixture adds a recording device, so updatePairTargets can be judged by the
// commands it leaves. Framebuffers and targets outlive a workload reset within a test, which
// several tests use to play a second frame. A pair has to be sized, and its targets resized,
// before they are updated.
constexpr uint32_t ColorAddress = 0x100000;
// Lies 0x100000 bytes above the colour image. The largest picture here, 640 x 480 at 2 bytes,
// takes 0x96000, so colour and depth do not overlap.
constexpr uint32_t DepthAddress = 0x200000;

// A workload of one 16-bit pair of `width` pixels whose colour area ends at `bottom`.
void addPair(Workload& workload, uint16_t width, int32_t bottom, uint32_t colorAddress = ColorAddress) {
    workload.addFramebufferPair(colorAddress, 0, 2, width, DepthAddress);
    FramebufferPair& pair = workload.fbPairs[workload.fbPairCount - 1];
    pair.drawCallCount = 1; // keeps the next pair from reusing this one
    // With a bottom of 0 the colour area stays as the new pair has it, which is how a test gets a
    // pair that draws no colour.
    if (bottom > 0) {
        // Rectangles count quarter pixels: 320 x 240 becomes 1280 x 960.
        pair.drawColorRect = FixedRect(0, 0, int32_t(width) * 4, bottom * 4);
    }
}

// Holds what sizing needs and no device, so these tests see the computed sizes without resizing a
// target. The context points at the sibling members, and setup is overwritten by successive calls.
struct Sizing : ::testing::Test {
    Workload workload;
    FramebufferManager framebuffers;
    RenderTargetManager targets;
    FramebufferPairContext context;
    FramebufferPairSetup setup;

    Sizing() {
        workload.reset();
        // Set once here although the table test resets the workload for each row: its extension to
        // 240 rows relies on reset keeping the view size.
        workload.viewWidth = 320;
        workload.viewHeight = 240;
        context.framebufferManager = &framebuffers;
        context.renderTargetManager = &targets;
    }
};

// The managers are kept from row to row. A row expecting 640 x 480 follows one of 960 x 720 at the
// same address and width, so it also shows that sizing reports the larger size without growing the
// target itself.
TEST_F(Sizing, PairsAreSizedByTheirAreaTheViewAndTheScale) {
    struct Case {
        const char* name;
        uint16_t width;
        int32_t bottom;
        std::array<float, 2> scale;
        uint32_t downsample;
        bool noFullHeight;
        uint32_t height;                  // native rows
        std::array<float, 2> usedScale;   // after adjustment
        uint32_t targetWidth, targetHeight;
        uint32_t usedDownsample;
    };
    // The ratio is 4/3. At scale 2, 320 pixels become 853.33, which the last row expects as 854,
    // with the horizontal scale corrected to 854 / 320 = 2.66875.
    const float wide = (16.0f / 9.0f) / (4.0f / 3.0f); // 16:9 over a 4:3 picture
    // Extension begins at three quarters of the view, 180 of 240 rows, and needs the view's width.
    // For 640-pixel pairs scale and downsampling are halved together: 3 becomes 1.5, giving 960 x
    // 720, and 4 becomes 2. Neither drops below 1, and at scale 1 the multiplier is left alone.
    const Case cases[] = {
        {"full view", 320, 240, {1, 1}, 1, false, 240, {1, 1}, 320, 240, 1},
        {"232 rows extend to the view", 320, 232, {1, 1}, 1, false, 240, {1, 1}, 320, 240, 1},
        {"extension switched off", 320, 232, {1, 1}, 1, true, 232, {1, 1}, 320, 232, 1},
        {"too short to extend", 320, 179, {1, 1}, 1, false, 179, {1, 1}, 320, 179, 1},
        {"three quarters extend", 320, 180, {1, 1}, 1, false, 240, {1, 1}, 320, 240, 1},
        {"other width keeps its rows", 256, 232, {1, 1}, 1, false, 232, {1, 1}, 256, 232, 1},
        {"high resolution at scale 3", 640, 480, {3, 3}, 4, false, 480, {1.5f, 1.5f}, 960, 720, 2},
        {"high resolution halves 2 to 1", 640, 480, {3, 3}, 2, false, 480, {1.5f, 1.5f}, 960, 720, 1},
        {"high resolution at scale 1 stays", 640, 480, {1, 1}, 4, false, 480, {1, 1}, 640, 480, 4},
        {"scale 2 halves not below 1", 640, 360, {2, 2}, 1, false, 360, {1, 1}, 640, 360, 1},
        {"odd scaled width is made even", 319, 200, {1, 1}, 1, false, 200, {320.0f / 319.0f, 1}, 320, 200, 1},
        {"wide at scale 2", 320, 240, {wide * 2, 2}, 1, false, 240, {854.0f / 320.0f, 2}, 854, 480, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the pair count back to zero, so that index 0 below is the pair of this row.
        workload.reset();
        addPair(workload, c.width, c.bottom);
        context.resolutionScale = c.scale;
        context.downsampleMultiplier = c.downsample;
        context.noFullHeight = c.noFullHeight;
        ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
        EXPECT_EQ(setup.framebufferWidth, c.width);
        EXPECT_EQ(setup.framebufferHeight, c.height);
        EXPECT_FLOAT_EQ(setup.resolutionScale[0], c.usedScale[0]);
        EXPECT_FLOAT_EQ(setup.resolutionScale[1], c.usedScale[1]);
        EXPECT_EQ(setup.targetWidth, c.targetWidth);
        EXPECT_EQ(setup.targetHeight, c.targetHeight);
        ASSERT_NE(setup.colorTarget, nullptr);
        EXPECT_EQ(setup.colorTarget->downsampleMultiplier, c.usedDownsample);
        EXPECT_EQ(setup.colorTarget->resolutionScale, setup.resolutionScale);
        ASSERT_NE(setup.colorFramebuffer, nullptr);
        EXPECT_EQ(setup.colorFramebuffer->width, c.width);
        // The pair has a depth address but neither reads nor writes depth, so no depth record is
        // made and the key's depth half stays empty.
        EXPECT_EQ(setup.depthFramebuffer, nullptr);
        EXPECT_TRUE(setup.framebufferKey.depthKey.isEmpty());
    }
}

TEST_F(Sizing, AWideTargetKeepsItsMisalignmentForDownsampling) {
    addPair(workload, 320, 240);
    context.resolutionScale = {(16.0f / 9.0f) / (4.0f / 3.0f) * 2.0f, 2.0f};
    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    // 854 pixels against the 640 of the plain scale: 107 each side, one pixel off the 2-pixel grid.
    EXPECT_EQ(setup.horizontalMisalignment, 1);
    EXPECT_EQ(setup.colorTarget->horizontalMisalignment, 1);
    EXPECT_EQ(setup.colorTarget->downsampleMisalignment, 1);

    workload.reset();
    addPair(workload, 320, 240);
    // At scale 1 the target is 320 wide with nothing left over at the sides. The manager still
    // holds the target that received 1 above, so the zero must be written anew by this sizing.
    context.resolutionScale = {1.0f, 1.0f};
    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    EXPECT_EQ(setup.colorTarget->downsampleMisalignment, 0);
}

TEST_F(Sizing, APairWithoutAColourAreaTouchesNothing) {
    addPair(workload, 320, 0);
    context.resolutionScale = {2.0f, 2.0f};
    EXPECT_FALSE(setupFramebufferPair(context, workload, 0, setup));
    // The refusal has to come before a framebuffer is made, or an empty record would stay in the
    // manager.
    EXPECT_EQ(framebuffers.size(), 0u);
    EXPECT_EQ(setup.colorTarget, nullptr);
}

TEST_F(Sizing, DepthFramebuffersAndGrownTargets) {
    addPair(workload, 320, 240);
    FramebufferPair& pair = workload.fbPairs[0];
    pair.depthWrite = true;
    // Targets made larger by earlier frames keep their size.
    RenderTarget* depthTarget = targets.get(RenderTargetKey(DepthAddress, 320, 2, RenderTarget::UsageDepth));
    // Written straight into the fields, since this fixture has no worker to resize with.
    depthTarget->width = 400;
    depthTarget->height = 100;
    RenderTarget* colorTarget = targets.get(RenderTargetKey(ColorAddress, 320, 2, RenderTarget::UsageColor));
    colorTarget->height = 300;

    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    ASSERT_NE(setup.depthFramebuffer, nullptr);
    EXPECT_EQ(setup.depthFramebuffer->addressStart, DepthAddress);
    EXPECT_EQ(setup.depthFramebuffer->siz, 2);
    EXPECT_EQ(setup.depthFramebuffer->usedAsDepth, 1);
    EXPECT_EQ(setup.depthTarget, depthTarget);
    EXPECT_EQ(setup.colorTarget, colorTarget);
    // Each axis takes the largest of the wanted size and the two existing targets: 400 from the
    // depth target against 320, and 300 from the colour target against 240 and 100. Colour and
    // depth thus end up with one common size.
    EXPECT_EQ(setup.targetWidth, 400u);
    EXPECT_EQ(setup.targetHeight, 300u);
    EXPECT_EQ(setup.framebufferKey.depthKey.address, DepthAddress);

    // A colour image drawn as depth: the depth record sits at the colour address and
    // there is no colour framebuffer.
    pair.depthWrite = false;
    // This flag turns the colour image into a depth image. With depthWrite off, the depth record
    // below can come from the colour address alone.
    pair.flags = 1;
    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    EXPECT_EQ(setup.colorFramebuffer, nullptr);
    ASSERT_NE(setup.depthFramebuffer, nullptr);
    EXPECT_EQ(setup.depthFramebuffer->addressStart, ColorAddress);
    EXPECT_EQ(setup.framebufferKey.depthKey.usage, RenderTarget::UsageDepth);
    EXPECT_EQ(setup.framebufferKey.depthKey.address, ColorAddress);
}

TEST_F(Sizing, TheInterpolationTargetTagsTheFramebufferKey) {
    addPair(workload, 320, 240);
    const RenderTargetKey key(ColorAddress, 320, 2, RenderTarget::UsageColor);
    RenderTarget interpolation(ColorAddress, RenderTarget::UsageColor, {}, false);
    context.interpolationTarget = &interpolation;
    context.interpolationTargetNumber = 3;
    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    // Naming the target in the context is not enough: the manager still returns its own target for
    // the key, so the tag stays 0.
    EXPECT_EQ(setup.framebufferKey.tag, 0u);
    // From here the manager returns the interpolation target for this key. The addresses in the
    // framebuffer key stay the same, so the tag is what tells the two targets' framebuffers apart.
    targets.setOverride(key, &interpolation);
    ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
    EXPECT_EQ(setup.colorTarget, &interpolation);
    EXPECT_EQ(setup.framebufferKey.tag, 3u);
}

TEST(FrameDrawingSwitches, AVariableCountsAsSetWhateverItsValue) {
    const char* names[] = {"QEV_NO_FB_FULL_HEIGHT", "QEV_NO_FBCOPY", "QEV_NO_FBUPLOAD", "QEV_DBG_FBUPLOAD",
                           "QEV_NO_MENU_CLEAR"};
    for (const char* name : names) {
        unsetenv(name);
    }
    FrameDrawingSwitches none = readFrameDrawingSwitches();
    EXPECT_FALSE(none.noFullHeight || none.noFbCopy || none.noFbUpload || none.debugFbUpload || none.noMenuClear);
    for (const char* name : names) {
        // A reader that parsed the number would take "0" as off; being present is what counts.
        setenv(name, "0", 1);
    }
    const FrameDrawingSwitches all = readFrameDrawingSwitches();
    EXPECT_TRUE(all.noFullHeight && all.noFbCopy && all.noFbUpload && all.debugFbUpload && all.noMenuClear);
    // The environment belongs to the whole process, so variables left set would change the
    // switches read by later tests.
    for (const char* name : names) {
        unsetenv(name);
    }
}

TEST(FramebufferUploadTrace, PrintsWhenAddressRowsOrWidthChange) {
    FramebufferUploadTrace trace;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(trace.print(out, 0, 0, 240, 0, 0)); // first upload: the width differs from ~0
    EXPECT_FALSE(trace.print(out, 0, 0, 240, 5, 0)); // height and start do not count
    EXPECT_TRUE(trace.print(out, 0x1000, 320, 240, 8, 232));
    // Address and width repeat; the row count alone, 232 to 240, causes this line.
    EXPECT_TRUE(trace.print(out, 0x1000, 320, 240, 0, 240));
    EXPECT_FALSE(trace.print(out, 0x1000, 320, 240, 0, 240));
    // A stream open for update needs a reposition or flush between writing and reading.
    std::rewind(out);
    char text[512] = {};
    const size_t read = std::fread(text, 1, sizeof(text) - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(text, read), "[fbupload] addr=00000000 fbW=0 fbH=240 readFrom=0 rows=0\n"
                                       "[fbupload] addr=00001000 fbW=320 fbH=240 readFrom=8 rows=232\n"
                                       "[fbupload] addr=00001000 fbW=320 fbH=240 readFrom=0 rows=240\n");
}

// Stand-in pipelines for the decode, draw and conversion passes.
struct Library : ShaderLibrary {
    Library() : ShaderLibrary(false, false) {
        // Each record gets its own pipeline object, because the tests tell the passes apart by
        // comparing pipeline addresses in the recorded commands.
        for (ShaderRecord* record :
             {&fbChangesResetCount, &fbChangesDecodeCompare, &fbChangesDecodeAll, &fbChangesDrawColor,
              &fbChangesDrawDepth, &rtCopyDepthToColor, &rtCopyColorToDepth}) {
            record->pipeline = std::make_unique<Pipeline>();
            record->pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        }
    }
    // Does no work: the device just records the object's address.
    struct Pipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
};

// Adds a recording device and the state that updatePairTargets carries between calls: change pool,
// trace and pending menu clears. Tests clear the command list between steps to count one step at a
// time.
struct PairTargets : Sizing {
    test::RecordingTargetDevice device;
    // Must stay declared after the device: members are built in declaration order and destroyed in
    // reverse, so the worker goes first.
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    Library library;
    FramebufferChangePool pool;
    FramebufferUploadTrace trace;
    std::vector<uint32_t> menuClears;
    std::vector<uint8_t> rows = std::vector<uint8_t>(320 * 2 * 240, 0x5A);

    // Builds a context with the switches at their defaults; a test that needs a switch sets it on
    // its own copy.
    PairTargetContext targetContext() {
        PairTargetContext result;
        result.worker = worker.get();
        result.shaderLibrary = &library;
        result.ramSnapshots = &workload.ramSnapshots;
        result.changesPool = &pool;
        result.renderTargetManager = &targets;
        result.trace = &trace;
        return result;
    }

    // Sizes pair k and grows its targets as the sizing pass does.
    void size(uint32_t k) {
        // A failed assertion leaves this helper only, and the calling test carries on.
        ASSERT_TRUE(setupFramebufferPair(context, workload, k, setup));
        setup.colorTarget->resize(worker.get(), setup.targetWidth, setup.targetHeight);
        // Null for a pair that neither reads nor writes depth.
        if (setup.depthTarget != nullptr) {
            setup.depthTarget->resize(worker.get(), setup.targetWidth, setup.targetHeight);
        }
    }

    size_t count(const char* kind) const { return device.list->ofKind(kind).size(); }
    // Draws of the colour-change pass.
    size_t changeDraws() const {
        size_t draws = 0;
        const auto& commands = device.list->commands;
        // Counts bindings of the pipeline, taking each as one draw. A binding that is the last
        // command is left out, as no draw can follow it. Writing i + 1 rather than size() - 1
        // avoids unsigned wrap on an empty list.
        for (size_t i = 0; i + 1 < commands.size(); ++i) {
            if (commands[i].kind == "pipeline" && commands[i].object == library.fbChangesDrawColor.pipeline.get()) {
                ++draws;
            }
        }
        return draws;
    }
};

TEST_F(PairTargets, SnapshotRowsReachTheColourTargetOnce) {
    addPair(workload, 320, 232);
    workload.ramSnapshots.store(0, ColorAddress, rows.data(), uint32_t(rows.size()));
    size(0);
    // The pair draws 232 rows but is extended to 240, and the upload must cover the extension too.
    // The snapshot holds all 240 rows, 153600 bytes.
    ASSERT_EQ(setup.framebufferHeight, 240u);
    const PairTargetContext targetsContext = targetContext();

    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(changeDraws(), 1u);
    EXPECT_EQ(setup.colorFramebuffer->uploadedRows, 240u);

    // The next frame finds every row uploaded and draws nothing.
    device.list->commands.clear();
    size(0);
    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(changeDraws(), 0u);
    EXPECT_EQ(count("dispatch"), 0u);

    // A discarded framebuffer is cleared and uploaded whole again.
    workload.fbPairs[0].colorChanged = true;
    size(0);
    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    // The list was not cleared after the second frame, so a total of one also means that frame
    // cleared nothing.
    EXPECT_EQ(count("clearColor"), 1u);
    EXPECT_EQ(changeDraws(), 1u);
}

TEST_F(PairTargets, AReusedWorkloadUploadsNothingOfItsPreviousFrame) {
    // Stored before the reset at the address the new pair uses, so a snapshot that survived the
    // reset would show up as a draw.
    workload.ramSnapshots.store(0, ColorAddress, rows.data(), uint32_t(rows.size()));
    FramebufferChange* change = workload.changesPool.use(worker.get(), FramebufferChange::TypeColor, 32, 32, false);
    ASSERT_NE(change, nullptr);
    workload.reset();
    EXPECT_FALSE(change->used);
    addPair(workload, 320, 240);
    size(0);
    updatePairTargets(targetContext(), workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(changeDraws(), 0u);
}

TEST_F(PairTargets, WithoutUploadDrawingTheRowsStillCount) {
    addPair(workload, 320, 240);
    workload.ramSnapshots.store(0, ColorAddress, rows.data(), uint32_t(rows.size()));
    size(0);
    PairTargetContext targetsContext = targetContext();
    targetsContext.switches.noFbUpload = true;
    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(changeDraws(), 0u);
    EXPECT_GT(count("dispatch"), 0u); // decoded all the same
    EXPECT_EQ(setup.colorFramebuffer->uploadedRows, 240u);

    device.list->commands.clear();
    size(0);
    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(count("dispatch"), 0u); // not tried again

    // Nor does a pair without a snapshot retry its rows.
    workload.reset();
    // A new address gives a fresh framebuffer with no rows uploaded. The step of 0x40000 bytes
    // exceeds the picture's 0x25800, so the images do not overlap.
    addPair(workload, 320, 240, ColorAddress + 0x40000);
    size(0);
    updatePairTargets(targetContext(), workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_EQ(setup.colorFramebuffer->uploadedRows, 240u);
}

TEST_F(PairTargets, TheUploadTraceNamesTheRowsDrawn) {
    addPair(workload, 320, 240);
    workload.ramSnapshots.store(0, ColorAddress, rows.data(), uint32_t(rows.size()));
    size(0);
    // Has to follow size(), which creates the record.
    setup.colorFramebuffer->uploadedRows = 200; // an earlier, shorter upload
    // Row 200 starts 200 x 640 = 128000 bytes into the image; the remaining 40 rows take 25600
    // bytes.
    workload.ramSnapshots.store(0, ColorAddress + 200 * 640, rows.data(), 40 * 640);
    PairTargetContext targetsContext = targetContext();
    targetsContext.switches.debugFbUpload = true;
    targetsContext.traceOut = std::tmpfile();
    ASSERT_NE(targetsContext.traceOut, nullptr);
    updatePairTargets(targetsContext, workload.fbPairs[0], 0, setup, menuClears);
    std::rewind(targetsContext.traceOut);
    char text[256] = {};
    const size_t read = std::fread(text, 1, sizeof(text) - 1, targetsContext.traceOut);
    std::fclose(targetsContext.traceOut);
    // The address printed is the start of the framebuffer, not of row 200.
    EXPECT_EQ(std::string(text, read), "[fbupload] addr=00100000 fbW=320 fbH=240 readFrom=200 rows=40\n");
}

TEST_F(PairTargets, TwoPairsFlaggedForAMenuClearOnOneAddressClearOnce) {
    addPair(workload, 320, 240);
    addPair(workload, 320, 240);
    addPair(workload, 320, 240, ColorAddress + 0x40000);
    workload.fbPairs[0].startWithClear = true;
    workload.fbPairs[1].startWithClear = true;
    collectMenuClearAddresses(workload, workload.fbPairCount, menuClears);
    // Two flagged pairs share an address and give one entry; the third pair is not flagged and
    // adds none.
    ASSERT_EQ(menuClears, std::vector<uint32_t>{ColorAddress});

    const PairTargetContext targetsContext = targetContext();
    size_t clears = 0;
    for (uint32_t k = 0; k < workload.fbPairCount; ++k) {
        device.list->commands.clear();
        // All pairs share one setup, so each must be sized right before its own update.
        size(k);
        updatePairTargets(targetsContext, workload.fbPairs[k], k, setup, menuClears);
        clears += count("clearColor");
    }
    EXPECT_EQ(clears, 1u);
    // An address is taken off the list once cleared, which keeps the other pair on it from wiping
    // what was drawn in between.
    EXPECT_TRUE(menuClears.empty());
}

TEST_F(PairTargets, TargetsLastDrawnAsTheOtherKindAreConverted) {
    addPair(workload, 320, 240);
    workload.fbPairs[0].depthRead = true;
    size(0);
    // The colour image was last drawn by a depth target, the depth image by a colour target.
    Framebuffer& color = *setup.colorFramebuffer;
    Framebuffer& depth = *setup.depthFramebuffer;
    color.lastTargetType = RenderTarget::UsageDepth;
    color.gpuModifiedRect = FixedRect(0, 0, 320 * 4, 100 * 4);
    depth.lastTargetType = RenderTarget::UsageColor;
    depth.gpuModifiedRect = FixedRect(0, 0, 320 * 4, 50 * 4);
    // The conversion reads from the target of the other usage at the same address, so both writers
    // must exist with a size.
    RenderTarget* depthWriter = targets.get(RenderTargetKey(ColorAddress, 320, 2, RenderTarget::UsageDepth));
    depthWriter->resize(worker.get(), 320, 240);
    RenderTarget* colorWriter = targets.get(RenderTargetKey(DepthAddress, 320, 2, RenderTarget::UsageColor));
    colorWriter->resize(worker.get(), 320, 240);
    // With the rows counted as uploaded, the pipelines recorded below belong to the conversions
    // alone.
    color.uploadedRows = 240;
    depth.uploadedRows = 240;

    device.list->commands.clear();
    const PairTargetUpdates updates = updatePairTargets(targetContext(), workload.fbPairs[0], 0, setup, menuClears);
    EXPECT_TRUE(updates.depthWasColor);
    const auto pipelines = device.list->ofKind("pipeline");
    ASSERT_EQ(pipelines.size(), 2u);
    EXPECT_EQ(pipelines[0]->object, library.rtCopyDepthToColor.pipeline.get());
    EXPECT_EQ(pipelines[1]->object, library.rtCopyColorToDepth.pipeline.get());
    // Colour is converted first, and only over the area the depth target drew: 400 quarter pixels
    // are 100 rows.
    EXPECT_EQ(device.list->ofKind("scissor")[0]->rect.bottom, 100);
    EXPECT_EQ(color.lastTargetType, 0u);
    EXPECT_EQ(depth.lastTargetType, 0u);

    // Switched off, the colour conversion is skipped but the record forgets its drawer.
    color.lastTargetType = RenderTarget::UsageDepth;
    device.list->commands.clear();
    PairTargetContext noCopy = targetContext();
    noCopy.switches.noFbCopy = true;
    updatePairTargets(noCopy, workload.fbPairs[0], 0, setup, menuClears);
    // The depth record already forgot its drawer in the first update, so it asks for no conversion
    // here either.
    EXPECT_EQ(count("pipeline"), 0u);
    EXPECT_EQ(color.lastTargetType, 0u);
}

TEST_F(PairTargets, DrawnAreasAreRecordedAtTargetScale) {
    struct Case {
        const char* name;
        bool depthWrite;
        bool depthUploaded;
        bool expectDepth;
    };
    const Case cases[] = {
        {"depth written", true, false, true},
        {"depth uploaded", false, true, true},
        {"depth only read", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.reset();
        // Drops the records of the row before. Otherwise the depth record would still carry type 2
        // when the last row expects 0.
        framebuffers.discardFramebuffers({ColorAddress, DepthAddress});
        addPair(workload, 320, 100);
        FramebufferPair& pair = workload.fbPairs[0];
        // Makes the depth framebuffer exist in the rows that do not write depth.
        pair.depthRead = true;
        pair.depthWrite = c.depthWrite;
        pair.drawDepthRect = FixedRect(0, 0, 40, 40);
        context.resolutionScale = {2.0f, 2.0f};
        ASSERT_TRUE(setupFramebufferPair(context, workload, 0, setup));
        PairTargetUpdates updates;
        // Filled by hand, as updatePairTargets is not run here. An upload changes the depth target
        // just as drawing does, so either one marks it.
        updates.depthUploaded = c.depthUploaded;
        markPairDrawn(pair, setup, updates, 7);
        EXPECT_EQ(setup.colorFramebuffer->gpuModifiedRect, FixedRect(0, 0, 640 * 4, 200 * 4));
        EXPECT_EQ(setup.colorFramebuffer->lastTargetType, 1u);
        EXPECT_EQ(setup.colorFramebuffer->modifiedTimestamp, 7u);
        EXPECT_EQ(setup.depthFramebuffer->lastTargetType, c.expectDepth ? 2u : 0u);
        if (c.expectDepth) {
            // 40 quarter pixels are 10 pixels; at scale 2 they become 20 pixels, or 80 quarters.
            EXPECT_EQ(setup.depthFramebuffer->gpuModifiedRect, FixedRect(0, 0, 80, 80));
            EXPECT_EQ(setup.depthFramebuffer->fmt, 5);
        }
    }
}

} // namespace
} // namespace frame_drawing_steps_test
