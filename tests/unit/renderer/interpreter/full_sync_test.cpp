// The end of a frame: the hand-over of every frame (empty ones too) to the workload
// queue with its id and flush reason, the settings copied into the workload and reset
// for the next frame, shader requests, index ranges and diagnostics of draw calls,
// the texture tile checks, material defaults, the presets' materials and lights, the
// estimated light, and the caps on the frame rate and view size the game and the VI
// can declare.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../support/fake_render_device.h"
#include "../support/rdp_fixture.h"
#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/full_sync.h"
#include "renderer/interpreter/game_editor_view.h"
#include "renderer/interpreter/preset_application.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/workload.h"
#include "vi_picture.h"

namespace full_sync_test {
namespace {

using Vexo::DrawCall;
using Vexo::DrawTile;
using Vexo::FlushReason;
using Vexo::ProjectionType;
using Vexo::Workload;

// The cycle type is a two-bit field at bits 20 and 21 of the high other-mode word: 0 is one-cycle
// and 3 is fill.
constexpr uint32_t OneCycle = 0u << 20;
constexpr uint32_t FillCycle = 3u << 20;

// Runs the frame end on a recorded frame instead of the recording stages of the base fixture. The
// state holds plain pointers to the three configurations, so a test can change a setting right up
// to its full sync. The colour and depth images set here are the ones a pair takes when the test
// names no others.
class FullSyncTest : public test::RDPFixture {
protected:
    FullSyncTest() {
        state.rdp->frameStages = nullptr; // the real frame end
        state.core.userConfig = &user;
        state.core.emulatorConfig = &emulator;
        state.core.enhancementConfig = &enhancement;
        rdp().setColorImage(0, 2, 320, 0x100000);
        rdp().setDepthImage(0x200000);
    }

    // The other mode is set before the triangles are recorded, so they carry it. Calls with
    // different modes end up as separate draw calls, which the tests use to get a known number of
    // them.
    void draw(uint32_t otherModeHigh, uint32_t otherModeLow, uint32_t triangles = 1) {
        rdp().setOtherMode(otherModeHigh, otherModeLow);
        test::RecordingFrameStages::draw(rdp(), triangles);
    }

    // The queue keeps a handed-over workload in its slot, so the first full sync of a test is read
    // back from slot 0 and the second from slot 1. workload() has by then moved on to the next
    // slot.
    Workload& published(uint32_t slot) { return queue.workloads[slot]; }

    Vexo::UserConfiguration user;
    Vexo::EmulatorConfiguration emulator;
    Vexo::EnhancementConfiguration enhancement;
};

// Covers two kinds of frame without draws, one with no framebuffer pair and one with an open but
// empty pair. Both must advance the write cursor and take the next id, 1 and then 2.
TEST_F(FullSyncTest, EveryFrameIsHandedOverWithAnIdEvenWithoutDraws) {
    state.presentId = 5; // the latest present: the workload thread waits for it first
    state.fullSync(); // nothing recorded at all
    EXPECT_EQ(queue.writeCursor, 1);
    EXPECT_EQ(published(0).workloadId, 1u);
    EXPECT_EQ(published(0).presentId, 5u);
    EXPECT_EQ(published(0).fbPairCount, 0u);

    rdp().checkFramebufferPair(); // a pair opened, nothing drawn into it
    ASSERT_EQ(workload().fbPairCount, 1u);
    state.fullSync();
    EXPECT_EQ(queue.writeCursor, 2);
    EXPECT_EQ(published(1).workloadId, 2u);
    // The test never ends the pair itself, so this reason can only come from the full sync closing
    // it.
    EXPECT_EQ(published(1).fbPairs[0].flushReason, FlushReason::DisplayListsProcessed);
    EXPECT_FALSE(published(1).screenUpdateReplay);

    // The next slot starts fresh, stamped with the frame counter before this frame.
    EXPECT_EQ(state.frameCounter, 2u);
    // Two full syncs have brought the frame counter to 2, but this slot was stamped during the
    // second one, before the counter rose from 1.
    EXPECT_EQ(workload().submissionFrame, 1u);
    EXPECT_EQ(workload().fbPairCount, 0u);
    EXPECT_EQ(workload().rdram, state.rdram);
}

// Stands for the game editor: what the frame end had done when it was drawn.
struct EditorSpy final : Vexo::GameEditorView {
    // Holds copies of the values, because the full sync goes on changing the state and the queue
    // after the editor has returned.
    struct Seen {
        int32_t lastWorkloadIndex;
        int32_t writeCursor;
        uint32_t displayListTimerIndex;
    };
    std::vector<Seen> drawings;
    void draw(Vexo::State& drawn) override {
        drawings.push_back({drawn.lastWorkloadIndex, drawn.core.workloadQueue->writeCursor,
                            drawn.displayListTimer.historyIndex()});
    }
};

// Fixes the editor's place in the frame end. The first frame runs with developer mode off and
// draws nothing; the second is in slot 1, so the editor must see index 1 while the write cursor
// still reads 1 from the first hand-over.
TEST_F(FullSyncTest, InDeveloperModeTheGameEditorIsDrawnAfterTheTimersAndBeforeTheHandOver) {
    EditorSpy editor;
    state.core.gameEditor = &editor;
    state.fullSync();
    EXPECT_TRUE(editor.drawings.empty()) << "developer mode is off";

    user.developerMode = true;
    state.fullSync();
    ASSERT_EQ(editor.drawings.size(), 1u);
    EXPECT_EQ(editor.drawings[0].lastWorkloadIndex, 1);
    EXPECT_EQ(editor.drawings[0].writeCursor, 1) << "the frame is not handed over yet";
    EXPECT_EQ(editor.drawings[0].displayListTimerIndex, 2u) << "this frame's time is logged";
    // The hand-over follows the drawing within the same full sync, so the cursor the editor saw as
    // 1 is 2 on return.
    EXPECT_EQ(queue.writeCursor, 2);
}

// Gives the state a history of VI updates, so that a full sync can tell which framebuffers are
// being shown and at what rate. The same present queue serves as the queue and as the early
// presenter.
class EarlyPresentTest : public FullSyncTest {
protected:
    EarlyPresentTest() {
        state.core.presentQueue = &presentQueue;
        state.core.earlyPresenter = &presentQueue;
        enhancement.presentationMode = Vexo::PresentationMode::PresentEarly;
        Vexo::VI vi = ::test::picture320x240(ShownA);
        // Each of the last three game frames stayed two fields on screen: 30 frames a second.
        for (int i = 0; i < 4; ++i) {
            // Two updates per origin, at 60 fields a second, make 30 pictures a second. Four
            // rounds show A, B, A and B, which gives three complete intervals between origin
            // changes.
            state.updateScreen(vi, false);
            state.updateScreen(vi, false);
            vi.origin ^= ShownA ^ ShownB; // double buffering between two framebuffers
        }
    }
    // The present queue belongs to this class and is destroyed before the state in the base
    // fixture, so the state must let go of both pointers first.
    ~EarlyPresentTest() override {
        state.core.presentQueue = nullptr;
        state.core.earlyPresenter = nullptr;
    }

    // A pair on the colour image at `address`, with a rectangle drawn into it or not.
    void pairOn(uint32_t address, bool drawColour) {
        // Setting the colour image alone opens no pair; checkFramebufferPair() does. With
        // drawColour false the pair therefore exists in the frame but has no colour drawn into it.
        rdp().setColorImage(0, 2, 320, address);
        rdp().checkFramebufferPair();
        if (drawColour) {
            // Both calls take 10.2 fixed-point coordinates, hence the shifts by 2. The scissor
            // covers the whole 320x240 picture, so the 40x40 rectangle is drawn uncut.
            rdp().setScissor(0, 0, 0, 320 << 2, 240 << 2);
            rdp().fillRect(0, 0, 40 << 2, 40 << 2);
        }
    }
    // Whether the frame's full sync presented it. No workload thread runs here: the slot
    // published last counts as drawn, so the ring never fills.
    bool presentedOnFullSync() {
        // The cursor is read on both sides of the full sync, so a changed value means that this
        // very call wrote a present record. Records left by earlier frames of the test don't
        // count.
        const int32_t before = presentQueue.writeCursor;
        state.fullSync();
        queue.processingCursor = static_cast<int32_t>(queue.lastWorkloadIndex());
        return presentQueue.writeCursor != before;
    }

    static constexpr uint32_t ShownA = 0x100000;
    static constexpr uint32_t ShownB = 0x180000;
    static constexpr uint32_t Unshown = 0x300000;
    Vexo::PresentQueue presentQueue; // no present thread: the record stays in the ring
};

// Walks through three frames that must be presented at once. Each uses the next workload slot and
// the next present slot, which is why the indices rise together.
TEST_F(EarlyPresentTest, AFrameThatDrewTheShownFramebufferIsPresentedAtOnceWithTheVIRate) {
    ASSERT_EQ(presentQueue.writeCursor, 0) << "Present Early: ticks write nothing";
    pairOn(ShownA, true);
    ASSERT_TRUE(presentedOnFullSync());
    // The game declared no rate, so the 30 comes from the VI history built in the constructor: two
    // fields for each origin.
    EXPECT_EQ(published(0).frameRate, 30u);
    EXPECT_EQ(published(0).viewWidth, 320u);
    EXPECT_EQ(published(0).viewHeight, 240u);
    EXPECT_EQ(presentQueue.presents[0].workloadId, published(0).workloadId);
    EXPECT_EQ(presentQueue.presents[0].vi.fbAddress(), ShownA);

    // The last pair drawn that the VI shows decides, past one the VI does not show.
    pairOn(ShownB, true);
    pairOn(Unshown, true);
    // Unshown is the last pair of this frame, but no VI state shows it. The search goes back to
    // ShownB, drawn before it, and presents that one.
    ASSERT_TRUE(presentedOnFullSync());
    EXPECT_EQ(presentQueue.presents[1].vi.fbAddress(), ShownB);

    // With Skip Buffering too: its VI ticks present only what changed.
    enhancement.presentationMode = Vexo::PresentationMode::SkipBuffering;
    pairOn(ShownA, true);
    EXPECT_TRUE(presentedOnFullSync());
}

TEST_F(EarlyPresentTest, FramesAreNotPresentedEarlyWhenAConditionFails) {
    struct Case {
        const char* what;
        bool framebuffersIgnored;
        std::vector<std::pair<uint32_t, bool>> pairs; // colour image, colour drawn
    };
    // The pairs of a case are recorded in the order listed. In the last case ShownA is drawn
    // first, but its final pair has no colour, and that one decides although the earlier pair
    // would have qualified.
    const Case cases[] = {
        {"a framebuffer no VI state shows", false, {{Unshown, true}}},
        {"framebuffers ignored (F3)", true, {{ShownA, true}}},
        {"a pair that drew no colour", false, {{ShownA, false}}},
        {"only the last pair of an image counts", false, {{ShownA, true}, {Unshown, true}, {ShownA, false}}},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the true of the second case doesn't carry over and hide what
        // the later ones test.
        presentQueue.ignoreFramebuffers = c.framebuffersIgnored;
        for (const auto& [address, drawColour] : c.pairs) {
            pairOn(address, drawColour);
        }
        // The full sync here also closes the frame, so the next case starts with no pairs from
        // this one.
        EXPECT_FALSE(presentedOnFullSync()) << c.what;
    }
}

// The camera, selection and limits live in the state and are copied into the workload at the
// hand-over. The frame must carry its own copy, since the inspector may change the state while the
// frame is still waiting to be drawn.
TEST_F(FullSyncTest, TheFrameCarriesTheInspectorsSettingsLikeAReplayDoes) {
    state.freeCameraBlock = {1, 9, 9};
    state.inspectorSelectionBlock = {7, 0, 0, 0};
    state.debugLimits.pairLimit = 2;
    state.debugLimits.drawCallLimit = 5;
    rdp().checkFramebufferPair();
    state.fullSync();
    const Workload& frame = published(0);
    EXPECT_EQ(frame.cameraBlock, state.freeCameraBlock);
    EXPECT_TRUE(frame.usesFreeCamera());
    EXPECT_EQ(frame.inspectorSelectionBlock, state.inspectorSelectionBlock);
    EXPECT_EQ(frame.debugLimits.pairLimit, 2);
    EXPECT_EQ(frame.debugLimits.drawCallLimit, 5);
    EXPECT_FALSE(frame.screenUpdateReplay);

    // The inspector closes its camera: the next frame no longer uses it.
    state.freeCameraBlock.clear();
    state.fullSync();
    // The second frame gets its copy of the camera block after it was cleared, so only a non-empty
    // block counts as a free camera.
    EXPECT_FALSE(published(1).usesFreeCamera());
}

// Shows where each setting comes from: developer mode, filtering and upscaling from the user, the
// LOD scale from the enhancements, render-to-RAM from the emulator options, colour precision from
// the linked shader library, and the sample shift from the state.
TEST_F(FullSyncTest, SettingsComeFromTheConfigurationsTheShaderLibraryAndTheSampleCount) {
    // Without a library the settings must still be readable, with high precision falling back to
    // false.
    EXPECT_FALSE(Vexo::fullSyncSettings(state).shader.highPrecisionColor); // no library linked

    Vexo::ShaderLibrary library(true, false);
    queue.links.shaderLibrary = &library;
    user.developerMode = true;
    user.threePointFiltering = false;
    user.upscale2D = Vexo::UserConfiguration::Upscale2D::All;
    enhancement.scaleLOD = true;
    emulator.renderToRAM = true;
    state.msaaShift = 2;
    const Vexo::FullSyncSettings settings = Vexo::fullSyncSettings(state);
    EXPECT_TRUE(settings.developerMode);
    EXPECT_TRUE(settings.renderToRAMOption);
    EXPECT_FALSE(settings.shader.threePointFiltering);
    EXPECT_EQ(settings.shader.upscale2D, Vexo::UserConfiguration::Upscale2D::All);
    EXPECT_TRUE(settings.shader.scaleLOD);
    EXPECT_TRUE(settings.shader.highPrecisionColor);
    EXPECT_EQ(settings.shader.msaaShift, 2u);
    // The library is a local variable and the queue belongs to the fixture, so the link is cleared
    // before the library goes out of scope.
    queue.links.shaderLibrary = nullptr;
}

// Framebuffer operations and uploads are attached to the start of a pair. A frame that recorded
// some but opened no pair would lose them, so the full sync opens one to carry them.
TEST_F(FullSyncTest, PendingFramebufferOperationsOpenAPairWhenTheFrameHasNone) {
    state.pendingLoadOperations.emplace_back();
    state.pendingUploadIndices.push_back(4);
    state.fullSync();

    const Workload& frame = published(0);
    ASSERT_EQ(frame.fbPairCount, 1u);
    // The new pair takes the images the RDP currently has, which are those set by the fixture's
    // constructor.
    EXPECT_EQ(frame.fbPairs[0].colorImage.address, 0x100000u);
    EXPECT_EQ(frame.fbPairs[0].colorImage.width, 320u);
    EXPECT_EQ(frame.fbPairs[0].depthImageAddress, 0x200000u);
    EXPECT_EQ(frame.fbPairs[0].startFbOperations.size(), 1u);
    EXPECT_EQ(frame.fbPairs[0].startFbUploads, std::vector<uint32_t>{4});
    // Both lists must be emptied once they are handed to the pair, or the next frame would run the
    // same operations and uploads again.
    EXPECT_TRUE(state.pendingLoadOperations.empty());
    EXPECT_TRUE(state.pendingUploadIndices.empty());
}

// Takes the whole path from a display list in emulated RAM: the interpreter reads the commands,
// the rectangle opens a pair and records a draw, and the full sync command hands the frame over.
TEST_F(FullSyncTest, TheFullSyncCommandClosesTheFrameThenRaisesTheDPInterrupt) {
    auto list = at(0x1000);
    // Rectangle and scissor coordinates are 10.2 fixed point, so the fill covers pixels from (100,
    // 100) to (164, 140) and lies well inside the scissor.
    list.setScissor(0, 0, 0, 320 << 2, 240 << 2)
        .setOtherModes(FillCycle, 0)
        .setFillColor(0xFFFFFFFF)
        .fillRectangle(100 << 2, 100 << 2, 164 << 2, 140 << 2)
        .fullSync()
        .end();
    runDisplayList(0x1000);

    // 0x20 is the DP bit of the MI interrupt register. The game waits for this interrupt to know
    // that the RDP has finished.
    EXPECT_EQ(miInterrupt, 0x20u);
    EXPECT_EQ(queue.writeCursor, 1);
    const Workload& frame = published(0);
    EXPECT_EQ(frame.workloadId, 1u);
    ASSERT_EQ(frame.fbPairCount, 1u);
    EXPECT_EQ(frame.fbPairs[0].flushReason, FlushReason::DisplayListsProcessed);
    EXPECT_EQ(frame.shaderDescriptions.size(), 1u);
    EXPECT_TRUE(state.shaderRequests.empty()); // a fill rectangle needs no specialised shader
}

// Every value set here belongs to one frame only. The test checks both halves: the published
// workload has the game's values, and the state is back at its defaults, so a game that stops
// sending a setting doesn't keep the old one.
TEST_F(FullSyncTest, TheFrameKeepsTheGamesSettingsAndTheNextFrameStartsFromTheDefaults) {
    state.setRefreshRate(20);
    state.setDitherNoiseStrength(0.25f);
    state.setExtendedOffset(-4, 6);
    state.setRenderToRAM(1);
    state.setExtendedRDRAM(true);
    state.vertexTestActive = 1;
    interpreter.extendedOpcode = 0x40;
    rdp().setExtendedFlags1(2);

    state.fullSync();

    const Workload& frame = published(0);
    EXPECT_EQ(frame.frameRate, 20u);
    EXPECT_EQ(frame.ditherNoiseStrength, 0.25f);
    // The offset arrives in quarter pixels: -4 becomes -1.0 and 6 becomes 1.5.
    EXPECT_EQ(frame.extendedOffset, (Vexo::float4{-1.0f, 1.5f, 0.0f, 0.0f}));
    EXPECT_TRUE(state.lastFrameRendersToRAM);

    // 0xFFFF stands for no declared rate. Zero can't be used for that, because a game may declare
    // 0 itself.
    EXPECT_EQ(state.refreshRate, 0xFFFF);
    EXPECT_EQ(state.ditherNoiseStrength, 1.0f);
    EXPECT_EQ(state.extendedOffset, (Vexo::float4{8092.0f, 8092.0f, 0.0f, 0.0f}));
    // 0xFF means that the game made no choice, which leaves the decision to the emulator option,
    // as the second frame below shows.
    EXPECT_EQ(state.renderToRAM, 0xFF);
    EXPECT_FALSE(state.extendRDRAM);
    EXPECT_EQ(state.vertexTestActive, 0);
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    EXPECT_EQ(rdp().extendedFlags, 0u);

    // Without the game's choice the emulator option decides.
    emulator.renderToRAM = false;
    state.fullSync();
    EXPECT_FALSE(state.lastFrameRendersToRAM);
    // With no declared rate and no VI history in this fixture, the hint is 0.
    EXPECT_EQ(published(1).frameRate, 0u);
}

// Compares a frame without uploaders to one with both. The element counts are worked out either
// way; only the uploaded counts and the GPU buffers depend on the uploaders.
TEST_F(FullSyncTest, TheDrawDataIsUploadedThroughTheInterpretersTwoUploaders) {
    test::FakeRenderDevice device;
    // The device is declared before the uploaders that point to it, so it is destroyed after them.
    Vexo::BufferUploader drawData{&device};
    Vexo::BufferUploader transforms{&device};
    Vexo::VertexLists& v = workload().vertexLists;
    for (uint16_t i = 0; i < 3; ++i) {
        v.positions.push_back({1.0f, 2.0f, 3.0f});
        v.worldIndices.push_back(0);
    }
    v.worldTransforms.push_back(Vexo::float4x4::identity());
    workload().indexCount = 30;

    // Without uploaders the lists are counted but nothing is marked as uploaded.
    state.fullSync();
    // Positions are counted in floats: 3 vertices x 3 components = 9.
    EXPECT_EQ(published(0).drawData.drawRanges[0].count, 9u);
    EXPECT_EQ(published(0).drawData.drawRanges[0].uploaded, 0u);

    state.core.device = &device;
    state.core.drawDataUploaders[0] = &drawData;
    state.core.drawDataUploaders[1] = &transforms;
    // The full sync has moved on to another slot, so the lists are fetched again. The earlier
    // reference still names the frame already handed over.
    Vexo::VertexLists& next = workload().vertexLists;
    for (uint16_t i = 0; i < 3; ++i) {
        next.positions.push_back({1.0f, 2.0f, 3.0f});
        next.worldIndices.push_back(0);
    }
    workload().indexCount = 30;
    state.fullSync();
    // The uploads run apart from the full sync. Both uploaders must be finished before the buffers
    // and ranges are read.
    drawData.wait();
    transforms.wait();
    const Vexo::DrawData& sent = published(1).drawData;
    EXPECT_EQ(sent.drawRanges[0].count, 9u);
    EXPECT_EQ(sent.drawRanges[0].uploaded, 9u);
    EXPECT_NE(sent.drawBuffers[0].gpuBuffer, nullptr);
    // The reset frame's identity world transform went through the second uploader.
    EXPECT_EQ(sent.drawRanges[17].uploaded, 1u);
    EXPECT_NE(sent.drawBuffers[17].gpuBuffer, nullptr);
    EXPECT_EQ(sent.outputBuffers[0].allocatedBytes, 256u); // 3 vertices x 16 bytes, grown
    EXPECT_EQ(sent.outputBuffers[6].allocatedBytes, 256u); // 30 indices x 4 bytes, grown
}

// The fill draw needs no specialised shader, yet it keeps its place in the per-call lists. Those
// lists have 3 entries and the requests 2, so request 0 corresponds to description 1; an index
// into one list is not an index into the other.
TEST_F(FullSyncTest, FillRectanglesRequestNoShaderButEveryCallIsListed) {
    Vexo::RasterShaderCache cache(0, 1); // no compile thread: the requests stay queued
    state.core.rasterShaderCache = &cache;
    draw(FillCycle, 0);
    draw(OneCycle, 0x10); // another attribute closes the fill draw
    draw(OneCycle, 0x20);
    state.fullSync();
    // The cache is local to this test, so the state must not keep its address after the test
    // returns.
    state.core.rasterShaderCache = nullptr;

    const Workload& frame = published(0);
    EXPECT_EQ(frame.shaderDescriptions.size(), 3u);
    EXPECT_EQ(frame.drawParams.size(), 3u);
    EXPECT_EQ(frame.materials.size(), 3u);
    ASSERT_EQ(state.shaderRequests.size(), 2u);
    EXPECT_EQ(state.shaderRequests[0].omH, OneCycle);
    EXPECT_EQ(state.shaderRequests[0], frame.shaderDescriptions[1]);
    // The raster shader cache was asked for the two, in draw order.
    std::lock_guard lock(cache.queueMutex);
    ASSERT_EQ(cache.descriptionQueue.size(), 2u);
    EXPECT_EQ(cache.descriptionQueue[0], frame.shaderDescriptions[1]);
    EXPECT_EQ(cache.descriptionQueue[1], frame.shaderDescriptions[2]);
}

// Makes shaders and layouts; the ubershader's eight pipelines wait for the gate, the
// dither-noise pipelines (made by the ubershader's constructor) do not.
struct GatedPipelineDevice : test::NullRenderDevice {
    struct StandInShader : pravik::RenderShader {
        void setName(const std::string&) override {}
    };
    struct StandInPipeline : pravik::RenderPipeline {
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
    // Creation calls block in pass() while the gate is closed and go on once it opens. It starts
    // closed, so pipeline creation is held from the moment the cache is set up.
    test::MapGate gate;

    GatedPipelineDevice() { gate.setOpen(false); }
    std::unique_ptr<pravik::RenderShader> createShader(const void*, uint64_t, const char*,
                                                       pravik::RenderShaderFormat) override {
        return std::make_unique<StandInShader>();
    }
    std::unique_ptr<pravik::RenderPipelineLayout> createPipelineLayout(const pravik::RenderPipelineLayoutDesc&) override {
        return std::make_unique<pravik::RenderPipelineLayout>();
    }
    std::unique_ptr<pravik::RenderPipeline> createGraphicsPipeline(const pravik::RenderGraphicsPipelineDesc& desc) override {
        const pravik::RenderBlendDesc& blend = desc.renderTargetBlend[0];
        // The device tells the two kinds of pipeline apart by their blend state alone: ONE for
        // source and destination marks dither noise, anything else an ubershader pipeline. Holding
        // back the dither-noise ones would block the constructor, and the test would never reach
        // its full sync.
        if (blend.srcBlend != pravik::RenderBlend::ONE || blend.dstBlend != pravik::RenderBlend::ONE) {
            gate.pass();
        }
        return std::make_unique<StandInPipeline>();
    }
};

// Runs the full sync on its own thread while pipeline creation is held, so that waiting for the
// pipelines shows up as a timeout and not as a hung test.
TEST_F(FullSyncTest, TheFrameIsHandedOverWhileTheUbershaderPipelinesAreStillBeingBuilt) {
    GatedPipelineDevice device;
    const Vexo::ShaderLibrary library(false, false);
    Vexo::RasterShaderCache cache(0, 2);
    cache.shaderUber = std::make_unique<Vexo::RasterShaderUber>(&device, pravik::RenderShaderFormat::SPIRV,
                                                                pravik::RenderMultisampling{}, library, 2);
    state.core.rasterShaderCache = &cache;
    draw(OneCycle, 0);
    // The gate holds every ubershader pipeline: a full sync that waited for them would not return.
    auto frameEnd = std::async(std::launch::async, [&] { state.fullSync(); });
    const bool handedOver = frameEnd.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The gate is opened before the assertion. A future from std::async waits in its destructor
    // for its task, so leaving the test early with the gate closed could block for good.
    device.gate.setOpen(true);
    ASSERT_TRUE(handedOver) << "the full sync waited for the ubershader's pipelines";
    frameEnd.get();
    {
        std::lock_guard lock(queue.cursorMutex);
        EXPECT_EQ(queue.writeCursor, 1);
    }
    // With the gate open the remaining pipelines can be built. This wait comes before the array is
    // read, since other threads fill it.
    cache.getUber()->waitForPipelineCreation();
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_NE(cache.getUber()->pipelines[i], nullptr) << i;
    }
    state.core.rasterShaderCache = nullptr;
}

// A pair of projections filled by hand: index ranges, flags, diagnostics and the
// pair's need for earlier pairs.
TEST(PrepareDrawCalls, IndexRangesPerKindOfProjectionDiagnosticsAndFramebufferSampling) {
    Workload workload;
    workload.reset();
    // Five recorded triangles, 2 + 3 in the perspective projection's calls, take 5 x 3 = 15
    // indices.
    workload.vertexLists.faceIndices.resize(15);
    // Builds a call with just the two fields the checks below depend on; everything else keeps its
    // default.
    const auto call = [](uint32_t triangles, uint32_t otherModeLow = 0) {
        DrawCall c;
        c.triangleCount = triangles;
        c.otherMode.low = otherModeLow;
        return c;
    };
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0);
    Vexo::FramebufferPair& first = workload.fbPairs[0];
    first.addProjection(0, ProjectionType::Perspective);
    first.projections[0].drawCalls = {call(2), call(3)};
    first.addProjection(0, ProjectionType::Rectangle);
    // Memory weighted by memory alpha, forced to blend: no fast path, no special case.
    first.projections[1].drawCalls = {call(2, 0x50544000)};
    first.drawCallCount = 3;
    workload.addFramebufferPair(0x180000, 0, 2, 320, 0);
    Vexo::FramebufferPair& second = workload.fbPairs[1];
    second.addProjection(0, ProjectionType::Orthographic);
    DrawCall sampling = call(1);
    // The call samples one draw tile, number 0. It is marked below as coming from a framebuffer,
    // which is what makes its pair depend on earlier ones.
    sampling.tileIndex = 0;
    sampling.tileCount = 1;
    second.projections[0].drawCalls = {sampling};
    workload.drawTiles.resize(1);
    workload.rdpTiles.resize(1);
    workload.drawTiles[0].valid = 1;
    workload.drawTiles[0].fromFramebuffer = true;

    for (const bool developerMode : {false, true}) {
        SCOPED_TRACE(developerMode);
        // prepareDrawCalls adds to these lists and sets the flag, so the results of the previous
        // round are cleared before each run.
        workload.messages.clear();
        workload.shaderDescriptions.clear();
        second.needsEarlierPairs = false;
        Vexo::FullSyncSettings settings;
        settings.developerMode = developerMode;
        std::vector<Vexo::ShaderDescription> requests;
        Vexo::prepareDrawCalls(workload, settings, requests);

        // Two positions advance separately. Vertex-pipeline calls start at 0 and at 2 x 3 = 6,
        // then reach 15. The rectangle's raw triangles are placed after all 15 recorded indices
        // and don't move the first position, so the orthographic call of the second pair also
        // starts at 15, not 21.
        EXPECT_EQ(first.projections[0].drawCalls[0].firstVertexIndex, 0u);
        EXPECT_EQ(first.projections[0].drawCalls[1].firstVertexIndex, 6u);
        EXPECT_EQ(first.projections[1].drawCalls[0].firstVertexIndex, 15u); // after the recorded triangles
        EXPECT_EQ(second.projections[0].drawCalls[0].firstVertexIndex, 15u);
        EXPECT_EQ(workload.shaderDescriptions.size(), 4u);
        EXPECT_TRUE(second.needsEarlierPairs);
        EXPECT_FALSE(first.needsEarlierPairs);
        if (developerMode) {
            ASSERT_EQ(workload.messages.size(), 1u);
            EXPECT_EQ(workload.messages[0].kind, Vexo::WorkloadMessage::Kind::DrawCall);
            EXPECT_EQ(workload.messages[0].text,
                      "Unable to provide a fast rendering path for blender with non-standard behavior. The render "
                      "mode might not be intentional.");
            // The three indices lead to the call: pair 0, projection 1, draw call 0.
            EXPECT_EQ(workload.messages[0].indices[0], 0u);
            EXPECT_EQ(workload.messages[0].indices[1], 1u);
            EXPECT_EQ(workload.messages[0].indices[2], 0u);
        } else {
            EXPECT_TRUE(workload.messages.empty());
        }
    }

    // A tile copy in place of TMEM needs no earlier pair.
    workload.drawTiles[0].tileCopy.found = true;
    second.needsEarlierPairs = false;
    std::vector<Vexo::ShaderDescription> requests;
    Vexo::prepareDrawCalls(workload, Vexo::FullSyncSettings(), requests);
    // The tile still comes from a framebuffer, but the copy already holds its texels. The flag was
    // cleared just above, so a false here means this run did not set it.
    EXPECT_FALSE(second.needsEarlierPairs);
}

// One valid draw tile of 16-bit texels, line 8, that exceeds TMEM with an unbounded
// sampled size, sampling texels 0 to 100 in both axes.
DrawTile exceedingTile() {
    DrawTile tile;
    tile.valid = 1;
    // Size 2 is 16-bit texels, a line of 8 words is 64 bytes, and a mask of 5 repeats after 2^5 =
    // 32 texels.
    tile.tile.siz = 2;
    tile.tile.line = 8;
    tile.tile.masks = 5;
    tile.tile.maskt = 5;
    tile.sampleWidth = 0xFFFF;
    tile.sampleHeight = 0xFFFF;
    tile.exceedsTMEM = 1;
    tile.minTexcoord[0] = tile.minTexcoord[1] = 0;
    tile.maxTexcoord[0] = tile.maxTexcoord[1] = 100;
    return tile;
}

// One draw tile and what it must look like after the check. The messages are expected in developer
// mode only; the other results must be the same in both modes.
struct TileCase {
    const char* name;
    DrawTile tile;
    bool exceedsTMEM;
    bool tileCopyUsed;
    uint16_t sampleWidth;
    uint16_t sampleHeight;
    std::vector<std::string> developerMessages;
};

TEST(TextureTileChecks, ByTile) {
    const std::string bigMask = "Texture tile #0: The tile can sample more bytes than what TMEM can hold due to using "
                                "a big mask or big clamp coordinates. Unable to provide a fast path for texture "
                                "sampling.";
    std::vector<TileCase> cases;
    // Masks of 32 texels: 32 x 2 + 31 x 64 = 2048 bytes fit TMEM.
    cases.push_back({"a 32x32 masked tile fits TMEM after all", exceedingTile(), false, false, 32, 32, {}});
    {
        DrawTile tile = exceedingTile();
        tile.tile.maskt = 7; // 128 rows of 64 bytes do not fit
        // The width stops at its mask of 32. The mask of 128 rows lies above the 100 the
        // coordinates reach, so the height is 100. That takes 99 x 64 + 32 x 2 = 6400 bytes, more
        // than the 4096 of TMEM.
        cases.push_back({"a 32x128 masked tile does not", tile, true, false, 32, 100, {bigMask}});
    }
    {
        DrawTile tile = exceedingTile();
        tile.tileCopy.found = true;
        tile.tileCopy.width = 32;
        tile.tileCopy.height = 32;
        // The masks limit sampling to 32x32 texels, which the copy covers exactly. TMEM is then
        // not read, so the excess flag is cleared and the sampled size is left unbounded.
        cases.push_back({"a tile copy covering the sampled texels is used", tile, false, true, 0xFFFF, 0xFFFF, {}});
    }
    {
        DrawTile tile = exceedingTile();
        tile.exceedsTMEM = 0;
        tile.tileCopy.found = true;
        tile.tileCopy.width = 16;
        tile.tileCopy.height = 32;
        // The copy has only 16 of the 32 columns that can be sampled, so it is dropped and the
        // tile falls back to TMEM. Its sampled size stays as it was, because the tile was not
        // marked as exceeding TMEM.
        cases.push_back({"a tile copy too small for the sampled texels is not", tile, false, false, 0xFFFF, 0xFFFF, {}});
    }
    {
        DrawTile tile;
        tile.valid = 1;
        // The value 2 sets the clamp bit in S. With the left edge at 40 and the right at 8, the
        // clamped range is inverted and a single column remains.
        tile.tile.cms = 2;
        tile.tile.maskt = 4;
        tile.tile.uls = 40;
        tile.tile.lrs = 8;
        tile.tile.ult = 40; // mask in T and no clamp: no message for T
        tile.tile.lrt = 8;
        tile.sampleWidth = 1;
        tile.sampleHeight = 16;
        cases.push_back({"horizontal clamp with left past right", tile, false, false, 1, 16,
                         {"Texture tile #0: The tile uses horizontal clamp, but the left coordinate is a higher value "
                          "than the right coordinate. Only one column of pixels can be used."}});
    }
    {
        DrawTile tile;
        tile.valid = 1;
        // S has a mask and no clamp, so it wraps and its edges are not compared. Only T is
        // reported.
        tile.tile.masks = 4;
        tile.tile.ult = 40; // no mask in T counts as clamped
        tile.tile.lrt = 8;
        tile.sampleWidth = 16;
        tile.sampleHeight = 1;
        cases.push_back({"vertical clamp with top past bottom", tile, false, false, 16, 1,
                         {"Texture tile #0: The tile uses vertical clamp, but the top coordinate is a higher value "
                          "than the bottom coordinate. Only one row of pixels can be used."}});
    }
    {
        DrawTile tile = exceedingTile();
        tile.valid = 0;
        tile.tile.cms = 2;
        tile.tile.uls = 40;
        // The tile has a clamp and would fail the size check, but since it is not valid nothing is
        // changed, not even the excess flag, and no message is written.
        cases.push_back({"an unused tile is not checked", tile, true, false, 0xFFFF, 0xFFFF, {}});
    }

    for (const TileCase& c : cases) {
        for (const bool developerMode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (developerMode ? ", developer mode" : ""));
            Workload workload;
            // The check changes the tile in place, so each run starts from a fresh copy of the
            // case.
            workload.drawTiles = {c.tile};
            Vexo::checkTextureTiles(workload, developerMode);
            const DrawTile& tile = workload.drawTiles[0];
            EXPECT_EQ(tile.exceedsTMEM != 0, c.exceedsTMEM);
            EXPECT_EQ(tile.tileCopy.found, c.tileCopyUsed);
            EXPECT_EQ(tile.sampleWidth, c.sampleWidth);
            EXPECT_EQ(tile.sampleHeight, c.sampleHeight);
            std::vector<std::string> texts;
            for (const Vexo::WorkloadMessage& message : workload.messages) {
                EXPECT_EQ(message.kind, Vexo::WorkloadMessage::Kind::TextureTile);
                EXPECT_EQ(message.indices[0], 0u);
                texts.push_back(message.text);
            }
            EXPECT_EQ(texts, developerMode ? c.developerMessages : std::vector<std::string>{});
        }
    }
}

// The first matching rule decides: decal mode, then the absence of any depth use, then the plain
// material. The diffuse mix depends on its own lighting flag.
TEST(MaterialDefaults, ByDepthModeAndDiffuseMix) {
    // The depth mode is the two-bit field at bits 10 and 11 of the low other-mode word, and 3 is
    // decal.
    constexpr uint32_t DecalMode = 3u << 10;
    constexpr uint32_t DepthCompare = 1u << 4;
    constexpr uint32_t DepthUpdate = 1u << 5;
    Vexo::DrawCallMaterial plain;
    Vexo::DrawCallMaterial decal;
    decal.depthOrderBias = 0.02f;
    decal.depthDecalBias = 0.02f;
    // A call that neither tests nor writes depth, as 2D drawing often does, is given full self
    // light and no light groups, so scene lights leave its colours alone.
    Vexo::DrawCallMaterial selfLit;
    selfLit.selfLight = {1.0f, 1.0f, 1.0f};
    selfLit.lightGroupMaskBits = 0;
    Vexo::DrawCallMaterial mixed = plain;
    mixed.rspLightDiffuseMix = 0.75f;
    const struct {
        const char* name;
        uint32_t otherModeLow;
        uint16_t lightingFlags;
        Vexo::DrawCallMaterial expected;
    } cases[] = {
        {"decal depth mode, even without depth", DecalMode, 0, decal},
        {"decal depth mode with depth compare", DecalMode | DepthCompare, 0, decal},
        {"neither depth compare nor update", 0, 0, selfLit},
        {"depth compare", DepthCompare, 0, plain},
        {"depth update", DepthUpdate, 0, plain},
        {"diffuse mix on", DepthCompare, 0x0100, mixed},
        {"ambient estimation alone mixes nothing", DepthCompare, 0x0001, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mix of 0.75 is passed in for every case, but only the one with flag 0x0100 may take
        // it over.
        EXPECT_EQ(Vexo::defaultMaterial(c.otherModeLow, c.lightingFlags, 0.75f), c.expected);
    }
}

TEST_F(FullSyncTest, PerspectiveProjectionsGetTheEstimatedLightOnlyWhenAsked) {
    for (const uint16_t flags : {uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE(flags);
        state.lightingFlags = flags;
        Workload& frame = workload();
        frame.addFramebufferPair(0x100000, 0, 2, 320, 0);
        frame.fbPairs[0].addProjection(0, ProjectionType::Perspective);
        // The group has a direction, a colour sum and a weight. The colour is divided by the
        // weight, 2 / 2 = 1, before the factor of 1.5 is applied, and the light is placed 25000
        // units along the direction.
        frame.fbPairs[0].projections[0].lightSummary.groups.push_back({{0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 2.0f});
        frame.fbPairs[0].addProjection(1, ProjectionType::Orthographic);
        Vexo::applyMaterialsAndLights(frame, state);

        const auto& perspective = frame.fbPairs[0].projections[0].pointLights;
        // An orthographic projection gets no estimated light whatever the flag says.
        EXPECT_TRUE(frame.fbPairs[0].projections[1].pointLights.empty());
        if (flags == 0) {
            EXPECT_TRUE(perspective.empty());
            continue;
        }
        ASSERT_EQ(perspective.size(), 1u);
        EXPECT_FLOAT_EQ(perspective[0].position.y, 25000.0f);
        EXPECT_FLOAT_EQ(perspective[0].diffuseColor.x, 1.5f); // (1, 0, 0) x 1.5
        frame.reset();
    }
}

constexpr uint32_t DepthCompare = 1u << 4;
constexpr uint32_t DepthUpdate = 1u << 5;

// The colours and group bits are fixed, distinct values, so a test can see that they reach the
// point light unchanged. Position, radius and the switch are what the tests vary.
Vexo::LightEntry presetLight(Vexo::float3 position, float attenuationRadius, bool enabled = true) {
    Vexo::LightEntry entry;
    entry.description.position = position;
    entry.description.attenuationRadius = attenuationRadius;
    entry.description.diffuseColor = {0.5f, 1.0f, 2.0f};
    entry.description.specularColor = {1.0f, 1.0f, 1.0f};
    entry.description.groupBits = 6;
    entry.enabled = enabled;
    return entry;
}

// Follows one preset from the match to its effects: the draw call preset picks a call, its
// material preset changes that call's values and interpolation, and the light preset named by the
// material adds lights at the call's place in the world.
TEST_F(FullSyncTest, AMatchingCallTakesItsMaterialPresetAndLightsAndOthersKeepTheDefaults) {
    // Two depth-tested calls; only the first has depth update, which the preset asks for.
    rdp().setPrimColor(0, 0, 0xFF808040); // (1, 0.5, 0.5, 0.25)
    draw(OneCycle, DepthCompare | DepthUpdate);
    draw(OneCycle, DepthCompare);
    // The translation is in row 3 of the matrix. The lights attached to a call follow it, so
    // moving the transform here must move them too.
    Vexo::float4x4& world = workload().vertexLists.worldTransforms.at(0);
    world[3][0] = 100.0f;
    world[3][1] = -20.0f;
    world[3][2] = 5.0f;

    Vexo::PresetDrawCall& updates = state.presetDrawCalls.presets["updates depth"];
    // The mask selects the bits to compare and the key gives their required values. Only the depth
    // update bit is compared, so the depth compare bit shared by both calls plays no part in the
    // match.
    updates.key.otherModeL = DepthUpdate;
    updates.mask.otherModeL = DepthUpdate;
    updates.mask.attribute = Vexo::DrawCallAttribute::OtherMode;
    updates.materialPresetName = "chrome";
    Vexo::PresetMaterial& chrome = state.presetMaterials["chrome"];
    chrome.description.roughnessFactor = 0.7f;
    chrome.description.specularExponent = 40.0f;
    chrome.description.reflectionFactor = 0.9f; // its bit is clear: not applied
    chrome.description.enabledAttributes = Vexo::MaterialAttributes::RoughnessFactor | Vexo::MaterialAttributes::SpecularExponent;
    chrome.interpolationEnabled = false;
    chrome.lightPresetName = "attached";
    chrome.lightScale = 2.0f;
    chrome.lightPrimAlphaAttenuation = 1.0f;
    // Attached lights come whatever the preset's own switch says; frame lights only from
    // enabled presets, and from both only enabled lights.
    Vexo::PresetLights& attached = state.presetLights["attached"];
    attached.enabled = false;
    attached.lights["a"] = presetLight({1.0f, 2.0f, 3.0f}, 100.0f);
    attached.lights["b"] = presetLight({9.0f, 9.0f, 9.0f}, 100.0f, false);
    Vexo::PresetLights& frameWide = state.presetLights["frame"];
    frameWide.lights["sun"] = presetLight({0.0f, 500.0f, 0.0f}, 1000.0f);
    frameWide.lights["off"] = presetLight({0.0f, 0.0f, 0.0f}, 1.0f, false);

    state.fullSync();

    const Workload& frame = published(0);
    ASSERT_EQ(frame.materials.size(), 2u);
    Vexo::DrawCallMaterial expected; // the plain defaults: depth compare, no decal
    // The second call lacks the depth update bit and must show no trace of the preset.
    EXPECT_EQ(frame.materials[1], expected);
    expected.roughnessFactor = 0.7f;
    expected.specularExponent = 40.0f;
    EXPECT_EQ(frame.materials[0], expected);
    const auto& calls = frame.fbPairs[0].projections[0].drawCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].interpolationEnabled, 0);
    EXPECT_EQ(calls[1].interpolationEnabled, 1);

    // Of the four lights in the presets, the two disabled ones are left out. The frame-wide light
    // comes first and the attached one second.
    ASSERT_EQ(frame.pointLights.size(), 2u);
    EXPECT_EQ(frame.pointLights[0].position, (Vexo::float3{0.0f, 500.0f, 0.0f})); // the frame's light, unchanged
    EXPECT_EQ(frame.pointLights[0].attenuationRadius, 1000.0f);
    const Vexo::PointLight& a = frame.pointLights[1];
    // (1, 2, 3) x 2 = (2, 4, 6), and adding (100, -20, 5) gives (102, -16, 11). The scale doesn't
    // touch the translation; scaling after adding would give 202 for x.
    EXPECT_EQ(a.position, (Vexo::float3{102.0f, -16.0f, 11.0f})); // x 2, then the world translation
    // The primitive alpha is 0x40, or 64 of 255, and the attenuation of 1 applies it in full: 200
    // x 64 / 255 is about 50.2.
    EXPECT_FLOAT_EQ(a.attenuationRadius, 100.0f * 2.0f * 64.0f / 255.0f); // scaled, then the primitive alpha
    EXPECT_EQ(a.diffuseColor, (Vexo::float3{0.5f, 1.0f, 2.0f}));   // no tint asked
    EXPECT_EQ(a.groupBits, 6u);
}

// The draw call presets are applied in the order of their names, a to e, so uvDetailScale becomes
// 3 from "a" and then 4 from "b". "c" can't make it 9, as its bit is not selected, and "e" would
// bring back 3 if it were not switched off.
TEST_F(FullSyncTest, PresetsApplyInNameOrderAndOnlyTheSelectedBitsCount) {
    draw(OneCycle, DepthCompare);
    // Every preset matches every call; the later name wins where two set a value. The
    // last selects only bit 12, which names no value, yet its switch applies.
    Vexo::PresetMaterial& first = state.presetMaterials["first"];
    first.description.uvDetailScale = 3.0f;
    first.description.shadowRayBias = 7.0f;
    first.description.enabledAttributes = Vexo::MaterialAttributes::UVDetailScale | Vexo::MaterialAttributes::ShadowRayBias;
    Vexo::PresetMaterial& second = state.presetMaterials["second"];
    second.description.uvDetailScale = 9.0f;
    second.description.enabledAttributes = 0x1000;
    second.interpolationEnabled = false;
    Vexo::PresetMaterial& third = state.presetMaterials["third"];
    third.description.uvDetailScale = 4.0f;
    third.description.depthDecalBias = 0.5f;
    third.description.rspLightDiffuseMix = 0.25f;
    // The literal bit 0x20000 is what lets rspLightDiffuseMix through; without it the 0.25 would
    // be ignored like any other unselected value.
    third.description.enabledAttributes = Vexo::MaterialAttributes::UVDetailScale | Vexo::MaterialAttributes::DepthDecalBias | 0x20000;
    state.presetDrawCalls.presets["a"].materialPresetName = "first";
    state.presetDrawCalls.presets["b"].materialPresetName = "third";
    state.presetDrawCalls.presets["c"].materialPresetName = "second";
    state.presetDrawCalls.presets["d"].materialPresetName = "missing"; // contributes nothing
    Vexo::PresetDrawCall& off = state.presetDrawCalls.presets["e"];
    off.materialPresetName = "first";
    off.enabled = false;

    state.fullSync();

    const Workload& frame = published(0);
    ASSERT_EQ(frame.materials.size(), 1u);
    Vexo::DrawCallMaterial expected;
    expected.uvDetailScale = 4.0f;
    expected.shadowRayBias = 7.0f;
    expected.depthDecalBias = 0.5f;
    expected.rspLightDiffuseMix = 0.25f;
    EXPECT_EQ(frame.materials[0], expected);
    // The interpolation switch has no selection bit. The false from "second" therefore applies
    // even though that preset changes no material value.
    EXPECT_EQ(frame.fbPairs[0].projections[0].drawCalls[0].interpolationEnabled, 0);
}

TEST(FrameEndCaps, GameFrameRatesAreRaisedToTheMinimum) {
    // Low declared rates are raised to 10 because the number of interpolated frames grows as the
    // game's rate falls: at a 60 Hz display, 10 means 6 display frames for each game frame, while
    // 1 would mean 60. Zero is kept, since it means unknown rather than slow.
    const struct {
        uint16_t refreshRate;
        uint32_t viEstimate;
        uint32_t expected;
    } cases[] = {
        {0xFFFF, 30, 30}, // none declared: the VI's estimate
        {0xFFFF, 0, 0},
        {30, 20, 30},     // the declared rate wins
        {10, 0, 10},
        {9, 0, 10},       // would interpolate dozens of frames per game frame
        {1, 60, 10},      // would interpolate hundreds
        {0, 60, 0},       // declared unknown: one display frame per game frame
        {1000, 0, 1000},  // above the display rate nothing is interpolated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refreshRate);
        EXPECT_EQ(Vexo::frameRateHint(c.refreshRate, c.viEstimate), c.expected);
    }
}

TEST(FrameEndViewRectangle, ByVIState) {
    // A 320-pixel line scanned over 640 screen pixels and 474 half-lines: 320 x 240.
    const auto vi = [](uint32_t status, uint32_t framebuffer, uint32_t hStartField = 108) {
        Vexo::VI state;
        state.status = status;
        state.width = 320;
        // The origin lies one line into the framebuffer: 320 pixels are 640 bytes at 16 bits and
        // 1280 at 32 bits. The low two status bits give the pixel type: 2, 3, or 0 for blank.
        state.origin = framebuffer + ((status & 3) == 3 ? 1280u : 640u); // one line in
        // 748 - 108 = 640 screen pixels are active. The horizontal scale of 0x200 is one half,
        // since 0x400 is 1.0, which gives 320 framebuffer pixels.
        state.hStart = (hStartField << 16) | 748u;
        state.vStart = (37u << 16) | 511u;
        state.xScale = 0x200;
        state.yScale = 0x400;
        return state;
    };
    // In the third case 0x1000 bytes are left before the end of RAM at 0x800000, and 4096 / 640
    // leaves 6 whole rows. Counting from the origin, one line further on, would leave only 5, so
    // the framebuffer address is what counts.
    const struct {
        const char* name;
        Vexo::VI vi;
        uint32_t expectedWidth, expectedHeight;
    } cases[] = {
        {"a 16-bit picture", vi(0x3202, 0x100000), 320, 240},
        {"a 32-bit picture", vi(0x3203, 0x200000), 320, 240},
        {"rows past the end of RAM are cut", vi(0x3202, 0x7FF000), 320, 0x1000 / 640},
        {"a blank VI keeps the last size", vi(0x3200, 0x100000), 100, 50},
        {"no active line keeps the last size", vi(0x3202, 0x100000, 0), 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workload workload;
        // A size that no real case produces, so keeping the old size can be told from computing a
        // new one.
        workload.viewWidth = 100; // the size an earlier frame in this slot had
        workload.viewHeight = 50;
        Vexo::takeViewRectangle(workload, c.vi);
        EXPECT_EQ(workload.viewWidth, c.expectedWidth);
        EXPECT_EQ(workload.viewHeight, c.expectedHeight);
    }
}

TEST(FrameEndCaps, ViewSizesStayInsideEmulatedRAM) {
    // Only the height is cut; the width is kept. At 32 bits a row of 640 pixels takes 2560 bytes,
    // and 4096 / 2560 leaves 1 row. In the last case a row takes 16380 bytes, so 512 rows fit.
    // Height times row size would overflow 32 bits there, so the limit has to come from a
    // division.
    const struct {
        const char* name;
        uint32_t width, height, address;
        uint8_t siz;
        uint32_t expectedHeight;
    } cases[] = {
        {"a 320x240 16-bit picture fits", 320, 240, 0x100000, 2, 240},
        {"rows past the end of RAM are cut", 640, 480, 0x7FF000, 3, 1},
        {"an origin past the end leaves no row", 320, 240, 0x900000, 2, 0},
        {"the largest VI width over all of RAM", 4095, 0xFFFFFFFF, 0, 3, 0x800000 / (4095 * 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workload workload;
        workload.setViewSize(c.width, c.height, c.address, c.siz);
        EXPECT_EQ(workload.viewWidth, c.width);
        EXPECT_EQ(workload.viewHeight, c.expectedHeight);
    }
}

} // namespace
} // namespace full_sync_test
