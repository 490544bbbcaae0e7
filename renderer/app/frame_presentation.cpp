// The present thread's drawing of one record: choose the image, run the VI pass into
// the swap chain's texture, let the UI and the developer overlay draw over it, and
// present; one record becomes several presents when the workload thread generated
// frames between two game frames.
#include "renderer/app/frame_presentation.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "platform/switches.h"
#include "renderer/app/film_roll.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/present_queue.h"
#include "renderer/app/screenshots.h"
#include "renderer/app/vi_renderer.h"
#include "renderer/app/window.h"
#include "renderer/common/configuration.h"
#include "renderer/common/picture_content.h"
#include "renderer/common/profiling_timer.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager_snapshots.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"

namespace Vexo {

namespace {

// Target keys and the change upload in the code below both use this value, so a target found by
// key is the same one the RDRAM path writes.
constexpr uint32_t UsageColor = 1;

// The switch is read on the first call and kept in a static, so a change to it while the program
// runs has no effect.
float divotThreshold() {
    static const auto threshold =
        static_cast<float>(platform::switches::number<platform::switches::Switch::QEV_DIVOT_THRESHOLD>());
    return threshold;
}

// Auto follows the VI's own divot bit for each record. The default branch covers Off and any value
// added later, so a new setting stays off until it gets a case here.
bool divotFor(UserConfiguration::DivotFilter setting, const VI& vi) {
    switch (setting) {
    case UserConfiguration::DivotFilter::On:
        return true;
    case UserConfiguration::DivotFilter::Auto:
        return vi.divotEnabled();
    default:
        return false;
    }
}

void textureBarrier(pravik::RenderCommandList* list, const pravik::RenderTexture* texture, pravik::RenderTextureLayout layout) {
    const pravik::RenderTextureBarrier textureBarrier{texture, layout};
    list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &textureBarrier, 1);
}

// What presentFrame copies out of the shared resources once per record.
struct PresentSettings {
    // Elements 2 and 3 carry the reserved values. The framebuffer operations take only the first
    // two, the x and y scale.
    std::array<float, 4> resolutionScale = {1.0f, 1.0f, 0.0f, 0.0f};
    PresentationMode presentationMode = PresentationMode::Console;
    bool removeBlackBorders = false;
    UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Nearest;
    UserConfiguration::DivotFilter divotFilter = UserConfiguration::DivotFilter::Off;
    int32_t fillMode = 0;
    uint32_t gameFrameRate = 0;
    uint32_t presentTargetRate = 0;
    uint32_t sampleCount = 1;
    // Points into the shared resources, not at a copy. The fields behind it change while this
    // record is presented, so they are read and written under frameRecordMutex.
    SharedResources::FrameRecord* frameRecord = nullptr;
};

// One lock covers the whole copy, so the settings belong to the same moment. The present then
// works from the copy and doesn't hold the configuration mutex while it draws or waits.
PresentSettings readSettings(SharedResources& shared) {
    PresentSettings settings;
    std::lock_guard lock(shared.configurationMutex);
    settings.resolutionScale = {shared.resolutionScaleX, shared.resolutionScaleY, shared.resolutionScaleReserved[0],
                                shared.resolutionScaleReserved[1]};
    settings.presentationMode = shared.enhancementConfig.presentationMode;
    settings.removeBlackBorders = shared.enhancementConfig.removeBlackBorders;
    settings.filtering = shared.userConfig.filtering;
    settings.divotFilter = shared.userConfig.divotFilter;
    settings.fillMode = static_cast<int32_t>(shared.userConfig.presentFillMode);
    settings.gameFrameRate = shared.gameFrameRate;
    settings.presentTargetRate = shared.presentTargetRate;
    settings.sampleCount = std::max(shared.renderTargetManager.sampleCount(), 1u);
    // The two records alternate: index 4 gives record 0, index 5 gives record 1. The pointer is
    // fixed here, so a flip of the index during the present doesn't move this call to the other
    // record.
    settings.frameRecord = &shared.frameRecords[shared.frameRecordIndex % 2];
    return settings;
}

// An entry counts only when address, width and pixel size agree with the framebuffer and its VI
// has the same display as the one shown. The address alone isn't enough, as memory can be reused
// for a picture of another shape.
bool matchesHistory(const VIHistory& history, const Framebuffer& framebuffer, const VI& shownVI) {
    for (const VIHistory::Entry& entry : history.entries) {
        if (entry.vi.fbAddress() == framebuffer.addressStart && entry.width == framebuffer.width &&
            entry.vi.fbSiz() == framebuffer.siz && entry.vi.sameDisplay(shownVI)) {
            return true;
        }
    }
    return false;
}

// A repeated record, or a VI that doesn't differ from the current entry, adds nothing. Otherwise
// repeats would push out the older entries that matchesHistory looks for.
void pushPresentedVI(VIHistory& history, const PresentQueue::Present& record, uint32_t width) {
    if (!record.repeat && history.current().vi.differs(record.vi)) {
        history.push(record.vi, width);
    }
}

} // namespace

// Declares every frame of the current record presented without drawing any, which releases threads
// that wait for the count. The two mutexes are taken one after the other, never nested, so this
// adds no lock order between them.
void markFrameRecordPresented(SharedResources* shared) {
    if (shared == nullptr) {
        return;
    }
    uint32_t index;
    {
        // The workload thread flips the index under the configuration mutex.
        std::lock_guard lock(shared->configurationMutex);
        index = shared->frameRecordIndex % 2;
    }
    {
        std::lock_guard lock(shared->frameRecordMutex);
        SharedResources::FrameRecord& record = shared->frameRecords[index];
        record.presentedCount = record.frameCount;
    }
    shared->frameRecordChanged.notify_all();
}

void storeSwapChainSize(SharedResources* shared, uint32_t width, uint32_t height) {
    if (shared == nullptr) {
        return;
    }
    std::lock_guard lock(shared->configurationMutex);
    // The flag is only raised here, never cleared. A second call with the same size therefore
    // can't hide a change that its reader hasn't seen yet.
    if (shared->swapChainWidth != width || shared->swapChainHeight != height) {
        shared->swapChainSizeChanged = true;
    }
    shared->swapChainWidth = width;
    shared->swapChainHeight = height;
}

void storeSwapChainRate(SharedResources* shared, uint32_t rate) {
    if (shared == nullptr) {
        return;
    }
    std::lock_guard lock(shared->configurationMutex);
    shared->swapChainRate = rate;
}

// The lower of the two rates is stored: a 144 Hz window with a cached swap chain rate of 60 stores
// 60. Without a window the stored rate stays as it was.
void storeDetectedRefreshRate(ApplicationWindow* window, SharedResources* shared, uint32_t cachedSwapChainRate) {
    if (window == nullptr) {
        return;
    }
    window->detectRefreshRate();
    storeSwapChainRate(shared, std::min(window->getRefreshRate(), cachedSwapChainRate));
}

bool windowMoved(ApplicationWindow* window) {
    return window != nullptr && window->detectWindowMoved();
}

uint32_t windowRefreshRate(const ApplicationWindow* window) {
    // Without a window the result is the largest uint32_t, so it drops out when a caller takes the
    // minimum with another rate.
    return window != nullptr ? window->getRefreshRate() : 0xFFFFFFFF;
}

// Only WriteChanges operations give their id back to the pool; other types are passed over.
void releaseOperationTextures(FramebufferChangePool& pool, const std::vector<FramebufferOperation>& operations) {
    for (const FramebufferOperation& operation : operations) {
        if (operation.type == FramebufferOperationType::WriteChanges) {
            pool.release(operation.id);
        }
    }
}

// Turns raw bytes into a drawable target in two steps: upload them as a framebuffer change, then
// copy that change into the target. A false result means the target didn't receive this image, so
// the caller must not show it. The framebuffer's description is overwritten even then.
bool uploadRDRAMImage(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChangePool& pool,
                      RenderTarget& target, const std::vector<uint8_t>& bytes, uint32_t address, uint32_t width,
                      uint32_t height, uint8_t siz, const ShaderLibrary* shaderLibrary) {
    framebuffer.addressStart = address;
    framebuffer.width = width;
    framebuffer.height = height;
    framebuffer.siz = siz;
    framebuffer.fmt = 0;
    // The end is exclusive. With rows of 640 bytes and a height of 240 the image takes 153600
    // bytes (0x25800), so one at 0x100000 ends at 0x125800.
    framebuffer.addressEnd = address + framebuffer.imageRowBytes(width) * height;
    if (width == 0 || height == 0) {
        return false;
    }
    // The bytes hold one value per native pixel, so a scale or downsample factor left from earlier
    // rendering into this target would give the VI pass wrong sizes.
    target.resolutionScale = {1.0f, 1.0f};
    target.downsampleMultiplier = 1;
    // The target only grows, each side on its own: a 320x240 target asked for 640x200 becomes
    // 640x240. Images that alternate between sizes then don't recreate it each time.
    if (target.isEmpty() || target.width < width || target.height < height) {
        target.setupColor(worker, std::max(target.width, width), std::max(target.height, height));
    }
    // MENDED: each copy is a cycle of its own (written whole, compared with nothing); without
    // the reset every present added an upload slot with two buffers and a set, never freed.
    framebuffer.transfer.reset();
    FramebufferChange* change = framebuffer.uploadRAMToChange(worker, pool, UsageColor, 0, bytes.data(), 0,
                                                              static_cast<uint32_t>(bytes.size()), 0, height,
                                                              shaderLibrary);
    if (change == nullptr) {
        return false;
    }
    target.copyFromChanges(worker, *change, width, height, 0, shaderLibrary);
    return true;
}

namespace {

// One generated frame of a record: the image it shows and what it publishes.
struct PresentedFrame {
    // Null still gives a present: the swap chain texture is cleared to black and the hooks draw
    // over it.
    RenderTarget* target = nullptr;
    bool publish = false;
    // Written to the record's presentedCount once the frame has been drawn, and only if publish is
    // set.
    uint32_t publishValue = 0;
    bool skip = false; // nothing more is presented for this record
    uint32_t textureIndex = 0;
    // Set only when a swap chain texture was obtained. Without it textureIndex means nothing, so
    // drawing and presenting are both skipped.
    bool acquired = false;
};

// One call of presentFrame: what it presents with, and what its steps hand on to later
// ones. Its steps, in their order, are the member functions below.
struct FramePresentation {
    PresentQueue& queue;
    PresentQueue::Present& record;
    SharedResources& shared;
    RenderWorker* worker;
    pravik::RenderSwapChain* swapChain;
    const ShaderLibrary* shaderLibrary;
    // Built from shared, and members are initialised in declaration order, so this has to stay
    // below shared.
    const PresentSettings settings;
    const VI& vi;

    // The image of the frame, chosen under the target lock; the first frame draws from it.
    uint32_t frameCount = 1;
    RenderTarget* target = nullptr;
    // Set only when the picture spans two targets. target is then the roll's top one, and
    // recordVIPass compares against it to know when the composite is needed.
    std::optional<FilmRoll> activeRoll;
    // Lock order: the target manager, then the upload lock (as the workload thread takes
    // them). The first frame is drawn under both; later frames wait for their targets
    // without either and take the manager's lock again to draw.
    std::unique_lock<std::mutex> targetLock;
    std::unique_lock<std::mutex> uploadLock;

    // Both locks are created deferred, so construction leaves the mutexes free. As members they
    // also unlock if the present ends early.
    FramePresentation(PresentQueue& queue, PresentQueue::Present& record)
        : queue(queue),
          record(record),
          shared(*queue.ext.sharedResources),
          worker(queue.ext.presentGraphicsWorker),
          swapChain(queue.ext.swapChain),
          shaderLibrary(queue.ext.shaderLibrary),
          settings(readSettings(shared)),
          vi(record.vi),
          targetLock(shared.renderTargetManagerMutex, std::defer_lock),
          uploadLock(shared.renderTargetUploadMutex, std::defer_lock) {}

    void performFramebufferOperations();
    void chooseImage();
    void showFramebufferTarget(Framebuffer* viFramebuffer, Framebuffer* shown);
    void showRDRAMCopy();
    void createSwapChainFramebuffers();
    PresentedFrame pickFrameTarget(uint32_t i);
    void acquireSwapChainTexture(PresentedFrame& frame, bool& swapChainValid);
    void drawImage(const PresentedFrame& frame);
    void recordVIPass(RenderTarget* frameTarget, pravik::RenderCommandList* list, uint32_t textureIndex);
    void releaseFrameLocks(uint32_t i);
    void publishPresentedCount(const PresentedFrame& frame);
    void paceAndPresent(const PresentedFrame& frame, bool& swapChainValid);
};

// Runs before the image is chosen, so that the choice sees the framebuffers and targets with this
// record's changes applied. The three locks end with the function; chooseImage takes two of these
// mutexes again and would deadlock if they were still held.
void FramePresentation::performFramebufferOperations() {
    if (record.framebufferOperations.empty()) {
        return;
    }
    const std::array<float, 2> operationScale = {settings.resolutionScale[0], settings.resolutionScale[1]};
    std::lock_guard storageLock(queue.storageMutex);
    std::lock_guard framebufferLock(shared.framebufferMutex);
    std::lock_guard lock(shared.renderTargetManagerMutex);
    RenderWorkerScope scope(worker);
    std::vector<RenderTarget*> resized;
    shared.framebufferManager.processOperations(worker, queue.operationsStorage, RAMSnapshotStore{}, shaderLibrary,
                                                nullptr, record.framebufferOperations, shared.renderTargetManager, 0,
                                                0, operationScale, resized);
}

// Tries three sources in order: the target of the framebuffer at the VI's address, a film roll
// over two targets, then the copied RDRAM bytes. An invisible VI leaves target null and frameCount
// at 1, so one black frame is presented.
void FramePresentation::chooseImage() {
    if (!vi.visible()) {
        return;
    }
    // MENDED: the framebuffer lock, then the target lock: the present read the workload thread's records unlocked.
    std::lock_guard framebufferLock(shared.framebufferMutex);
    // Unlike the framebuffer lock, this one outlives the function. It stays held until
    // releaseFrameLocks, so the chosen target can't be changed or removed before the first frame
    // has been drawn.
    targetLock.lock();
    FramebufferManager& framebuffers = shared.framebufferManager;
    Framebuffer* viFramebuffer = queue.ignoreFramebuffers ? nullptr : framebuffers.find(vi.fbAddress());
    Framebuffer* shown = viFramebuffer;
    // The selected framebuffer replaces the shown one only if it exists. The VI's own framebuffer
    // is kept apart, because the address history and the VI history follow the game and not the
    // selection.
    if (record.viewFramebufferEnabled) {
        if (Framebuffer* selected = framebuffers.find(static_cast<uint32_t>(record.viewFramebufferAddress))) {
            shown = selected;
        }
    }
    if (viFramebuffer != nullptr && shown != nullptr) {
        showFramebufferTarget(viFramebuffer, shown);
    } else if (!filmRollCompositeDisabled() &&
               (activeRoll = chooseFilmRoll(vi.fbAddress(), framebuffers, shared.renderTargetManager,
                                            queue.currentFramebufferAddress, queue.previousFramebufferAddress))) {
        // MENDED: the picture starts at the VI's framebuffer address (a line before its origin), not a row early;
        // it runs from one framebuffer's target into the next one's.
        uploadLock.lock();
        pushPresentedVI(queue.viHistory, record, vi.viewRectangle().width);
        target = activeRoll->top;
    } else {
        showRDRAMCopy();
    }
}

void FramePresentation::showFramebufferTarget(Framebuffer* viFramebuffer, Framebuffer* shown) {
    FramebufferManager& framebuffers = shared.framebufferManager;
    // Updated only when the address changes, so the two stay distinct: presents of A, A, B leave A
    // as previous and B as current. chooseFilmRoll relies on this pair.
    if (viFramebuffer->addressStart != queue.currentFramebufferAddress) {
        queue.previousFramebufferAddress = queue.currentFramebufferAddress;
        queue.currentFramebufferAddress = viFramebuffer->addressStart;
    }
    const bool skipBuffering = settings.presentationMode == PresentationMode::SkipBuffering;
    for (const uint32_t address : shared.workloadFramebufferAddresses) {
        Framebuffer* framebuffer = framebuffers.find(address);
        if (framebuffer == nullptr) {
            continue;
        }
        framebuffer->displayed = 0;
        bool ends = framebuffer == shown;
        // Skip buffering accepts the first listed framebuffer that was presented before with the
        // same display. A framebuffer picked by hand is never replaced this way.
        if (!ends && skipBuffering && !record.viewFramebufferEnabled &&
            matchesHistory(queue.viHistory, *framebuffer, vi)) {
            // A newer framebuffer of the same picture is shown in its place.
            shown = framebuffer;
            ends = true;
        }
        if (ends) {
            framebuffer->displayed = 1;
            break;
        }
    }
    // A framebuffer marked as displayed takes its number of presents from the frame record, where
    // a count of 0 is raised to 1. Any other is presented once, under the upload lock.
    if (shown->displayed != 0) {
        std::lock_guard recordLock(shared.frameRecordMutex);
        frameCount = std::max(settings.frameRecord->frameCount, 1u);
    } else {
        uploadLock.lock();
    }
    target = shared.renderTargetManager.get(RenderTargetKey(shown->addressStart, shown->width, shown->siz, UsageColor));
    // An empty target has no texture to draw, so it is treated as missing and the frame stays
    // black.
    if (target != nullptr && target->isEmpty()) {
        target = nullptr;
    }
    if (target != nullptr && shown->writtenAsOtherType(1)) {
        // The newest contents lie in the depth image's target: bring them over.
        RenderTarget* other = shared.renderTargetManager.get(
            RenderTargetKey(shown->addressStart, shown->width, shown->siz, shown->lastTargetType));
        const FixedRect& area = shown->gpuModifiedRect;
        if (other != nullptr && !other->isEmpty() && !area.isEmpty()) {
            // Clamping at 0 keeps the casts to unsigned from wrapping. The sizes are measured from
            // the clamped corner: a left edge of -4 with a right edge of 316 gives x 0 and w 316.
            const int32_t x = std::max(area.left(false), 0);
            const int32_t y = std::max(area.top(false), 0);
            const int32_t w = area.right(true) - x;
            const int32_t h = area.bottom(true) - y;
            if (w > 0 && h > 0) {
                RenderWorkerScope scope(worker);
                target->copyFromTarget(worker, other, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                       static_cast<uint32_t>(w), static_cast<uint32_t>(h), shaderLibrary);
            }
        }
    }
    pushPresentedVI(queue.viHistory, record, viFramebuffer->width);
}

// No render target shows this framebuffer: draw the bytes the screen update copied.
void FramePresentation::showRDRAMCopy() {
    const ViewSize view = vi.viewRectangle();
    // Taken before the target is looked up and held until the first frame is drawn, since this
    // path writes the target as well as reading it.
    uploadLock.lock();
    target = shared.renderTargetManager.get(RenderTargetKey(vi.fbAddress(), view.width, vi.fbSiz(), UsageColor));
    if (target != nullptr) {
        bool uploaded = false;
        {
            // The inner block ends the worker scope before rdramStorage is reset, because the
            // change that the copy reads comes from that storage.
            RenderWorkerScope scope(worker);
            uploaded = uploadRDRAMImage(worker, queue.rdramFramebuffer, queue.rdramStorage, *target, record.rdramCopy,
                                        vi.fbAddress(), view.width, view.height, vi.fbSiz(), shaderLibrary);
        }
        queue.rdramStorage.reset();
        if (!uploaded) {
            // The target may still hold an older image. Dropping it shows black in place of stale
            // contents.
            target = nullptr;
        }
    }
    pushPresentedVI(queue.viHistory, record, view.width);
}

void FramePresentation::createSwapChainFramebuffers() {
    // Built once and kept while the list is filled. The entries refer to the swap chain's
    // textures, so the list must be emptied when those are replaced.
    if (!queue.swapChainFramebuffers.empty() || swapChain == nullptr) {
        return;
    }
    const uint32_t count = swapChain->getTextureCount();
    for (uint32_t i = 0; i < count; ++i) {
        const pravik::RenderTexture* colour = swapChain->getTexture(i);
        pravik::RenderFramebufferDesc desc;
        // The descriptor points at the local variable, so it is good only for the
        // createFramebuffer call in this pass of the loop.
        desc.colorAttachments = &colour;
        desc.colorAttachmentsCount = 1;
        // Pushed in texture order, so the index that acquireTexture returns also selects the
        // framebuffer.
        queue.swapChainFramebuffers.push_back(queue.ext.device->createFramebuffer(desc));
    }
}

// A record with one frame shows the chosen target and publishes the full count. With several, the
// first single-sampled frame shows the chosen target and publishes nothing, and the others wait
// for a generated target.
PresentedFrame FramePresentation::pickFrameTarget(uint32_t i) {
    PresentedFrame frame;
    frame.target = target;
    const bool singleSampled = settings.sampleCount < 2;
    if (frameCount < 2) {
        std::lock_guard lock(shared.frameRecordMutex);
        frame.publish = true;
        frame.publishValue = settings.frameRecord->frameCount;
    } else if (!(i == 0 && singleSampled)) {
        // Frames after the game frame's own show the targets the workload thread generates.
        const uint32_t index = singleSampled ? i - 1 : i;
        std::unique_lock lock(shared.frameRecordMutex);
        SharedResources::FrameRecord& frameRecord = *settings.frameRecord;
        // The wait ends when target index is ready (a count of 2 means 0 and 1 are), when the
        // workload completed with exactly index targets, or when the queue stops. The last two
        // bring no target.
        shared.frameRecordChanged.wait(lock, [&] {
            return frameRecord.generatedCount > index ||
                   (frameRecord.generatedCount == index && frameRecord.complete) || !queue.running;
        });
        frame.publish = true;
        // Checked again because the wait can end without a target. The size test keeps the index
        // inside the vector.
        if (frameRecord.generatedCount > index && index < shared.generatedTargets.size()) {
            frame.target = shared.generatedTargets[index].get();
            frame.publishValue = frameRecord.presentedCount + 1;
        } else {
            // The workload stopped early: this frame is not shown and none follows.
            frame.publishValue = frameRecord.frameCount;
            frame.skip = true;
        }
    }
    return frame;
}

void FramePresentation::acquireSwapChainTexture(PresentedFrame& frame, bool& swapChainValid) {
    if (!frame.skip && swapChainValid && swapChain != nullptr) {
        // A failed acquire clears swapChainValid, so later frames of the record don't try again.
        // The loop still goes through them to publish their counts.
        swapChainValid = swapChain->acquireTexture(queue.acquireSemaphore.get(), &frame.textureIndex);
        frame.acquired = swapChainValid;
    }
}

void FramePresentation::drawImage(const PresentedFrame& frame) {
    // The first frame usually arrives with the lock held from chooseImage. Later frames, and a
    // first frame with an invisible VI, take it here.
    if (!targetLock.owns_lock()) {
        targetLock.lock();
    }
    pravik::RenderCommandList* list = worker->commandList.get();
    pravik::RenderTexture* swapTexture = swapChain->getTexture(frame.textureIndex);
    list->begin();
    // The texture has to be in the colour layout for everything drawn below, and goes to the
    // present layout only after the last draw and the screenshot copy.
    textureBarrier(list, swapTexture, pravik::RenderTextureLayout::COLOR_WRITE);

    recordVIPass(frame.target, list, frame.textureIndex);

    // Called after the VI pass, so that what it draws lies over the game picture and under the
    // inspector.
    if (RenderDrawHook drawHook = getRenderDrawHook(); drawHook != nullptr) {
        drawHook(list, queue.swapChainFramebuffers[frame.textureIndex].get());
    }
    std::unique_lock inspectorLock(queue.inspectorMutex);
    // With an inspector its lock is kept until the GPU has finished, because the submitted list
    // uses what the inspector drew.
    if (queue.inspector != nullptr) {
        queue.inspector->draw(list);
    } else {
        // No overlay reads from this frame's GPU work: the Gfx thread's game editor, which
        // takes the lock at every frame's end, need not wait for that work to finish.
        inspectorLock.unlock();
    }

    // A screenshot due now captures this frame as the window will show it.
    const std::optional<std::string> screenshotPath = takeDueScreenshot();
    ScreenshotCapture capture;
    if (screenshotPath.has_value() && swapTexture != nullptr) {
        // Recorded after all drawing but before the present barrier, while the texture is still in
        // the layout used for drawing.
        capture.record(*queue.ext.device, *list, *swapTexture, swapChain->getWidth(), swapChain->getHeight());
    }

    textureBarrier(list, swapTexture, pravik::RenderTextureLayout::PRESENT);
    list->end();
    const pravik::RenderCommandList* lists[] = {list};
    pravik::RenderCommandSemaphore* waits[] = {queue.acquireSemaphore.get()};
    pravik::RenderCommandSemaphore* signals[] = {queue.presentSemaphores[frame.textureIndex].get()};
    // The GPU work waits for the acquired texture and signals the semaphore of that texture's
    // index, on which present waits in turn. The fence is what the CPU waits on.
    worker->commandQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, worker->commandFence.get());
    // Waiting here lets the next frame record into the same command list and keeps the target in
    // place, under its lock, until the GPU has read it.
    worker->wait();
    // The file can be written only now, since the copied pixels are complete only once the GPU has
    // finished.
    if (capture.pending()) {
        capture.write(*screenshotPath);
    }
    if (inspectorLock.owns_lock()) {
        inspectorLock.unlock();
    }
}

// The frame's target through the VI emulation into the cleared swap-chain texture.
void FramePresentation::recordVIPass(RenderTarget* frameTarget, pravik::RenderCommandList* list,
                                     uint32_t textureIndex) {
    pravik::RenderTexture* drawTexture = nullptr;
    VIRenderer::RenderParams params;
    if (frameTarget != nullptr && !frameTarget->isEmpty()) {
        params.resolutionScale = {frameTarget->resolutionScale[0], frameTarget->resolutionScale[1], 0.0f, 0.0f};
        params.downsampleFactor = 1;
        params.textureSize = {frameTarget->width, frameTarget->height};
        params.textureFormat = frameTarget->format;
        // Below 2 the resolved texture is drawn at full size. From 2 up the target is reduced
        // first, and the size given to the VI pass shrinks with it: 1280x960 with a multiplier of
        // 2 is passed as 640x480.
        if (frameTarget->downsampleMultiplier < 2) {
            frameTarget->resolveTarget(worker, shaderLibrary);
            drawTexture = frameTarget->getResolvedTexture();
            // Only the roll's top target is swapped for the composite. The size and format set
            // above stay those of the top target, and build records on the list that is already
            // open here.
            if (activeRoll.has_value() && frameTarget == activeRoll->top) {
                drawTexture = queue.rollComposite->build(*worker, *activeRoll, shaderLibrary);
            }
        } else {
            frameTarget->downsample(worker, shaderLibrary);
            drawTexture = frameTarget->downsampledTexture.get();
            params.downsampleFactor = frameTarget->downsampleMultiplier;
            params.textureSize = {frameTarget->width / params.downsampleFactor,
                                  frameTarget->height / params.downsampleFactor};
        }
    }
    const int32_t fillOverride = pictureContent().presentFillOverride();

    pravik::RenderFramebuffer* swapChainFramebuffer = queue.swapChainFramebuffers[textureIndex].get();
    list->setFramebuffer(swapChainFramebuffer);
    // Clearing first makes everything the picture doesn't cover black, and gives a frame without a
    // texture defined contents.
    list->clearColor(0, pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
    if (drawTexture != nullptr) {
        textureBarrier(list, drawTexture, pravik::RenderTextureLayout::SHADER_READ);
        // The barrier ends any pass the resolve opened; the swap chain's is set again.
        list->setFramebuffer(swapChainFramebuffer);
        params.device = queue.ext.device;
        params.commandList = list;
        params.texture = drawTexture;
        params.swapChain = swapChain;
        params.shaderLibrary = shaderLibrary;
        params.filtering = settings.filtering;
        params.vi = vi;
        params.removeBlackBorders = settings.removeBlackBorders;
        // An override of 0 or more wins over the user's fill mode; a negative one means there is
        // none.
        params.fillMode = fillOverride >= 0 ? fillOverride : settings.fillMode;
        params.divotFilter = divotFor(settings.divotFilter, vi);
        params.divotThreshold = divotThreshold();
        queue.viRenderer->render(params);
    }
}

// Called for every frame, drawn or not, before counts are published and before any pacing sleep,
// so other threads can use the targets meanwhile. The upload lock is taken only while the image is
// chosen, so it can be held only at frame 0.
void FramePresentation::releaseFrameLocks(uint32_t i) {
    if (targetLock.owns_lock()) {
        targetLock.unlock();
    }
    if (i == 0 && uploadLock.owns_lock()) {
        uploadLock.unlock();
    }
}

void FramePresentation::publishPresentedCount(const PresentedFrame& frame) {
    if (!frame.publish) {
        return;
    }
    {
        std::lock_guard lock(shared.frameRecordMutex);
        settings.frameRecord->presentedCount = frame.publishValue;
    }
    // Notified after the mutex is released, so a woken thread can take it at once.
    shared.frameRecordChanged.notify_all();
}

void FramePresentation::paceAndPresent(const PresentedFrame& frame, bool& swapChainValid) {
    // Pacing needs an earlier present and a known target rate, and applies only while the game
    // runs slower than that rate. At or above it, the frames go out as they come.
    if (queue.lastPresentTime != 0 && settings.presentTargetRate != 0 &&
        settings.gameFrameRate < settings.presentTargetRate) {
        // At a target rate of 60 the interval is 1'000'000'000 / 60 = 16'666'666 ns after the last
        // present. If that moment has passed, there is nothing left to wait for.
        queue.pacingClock.sleepUntil(
            static_cast<int64_t>(queue.lastPresentTime + 1'000'000'000ull / settings.presentTargetRate));
    }
    if (queue.waitBeforePresent) {
        swapChain->wait();
    }
    // Taken after both waits and just before the present, so the next interval counts from the
    // present itself and not from when the waiting began.
    queue.lastPresentTime = static_cast<uint64_t>(queue.pacingClock.now());
    pravik::RenderCommandSemaphore* waits[] = {queue.presentSemaphores[frame.textureIndex].get()};
    // A failed present marks the swap chain invalid for the caller and for the remaining frames of
    // this record.
    swapChainValid = swapChain->present(frame.textureIndex, waits, 1);
    queue.presentTimer.logInterval();
}

} // namespace

// The order matters: operations change the framebuffers, the choice reads them and sets
// frameCount, and the swap chain framebuffers must exist before the first draw.
void PresentQueue::presentFrame(Present& record, bool& swapChainValid) {
    FramePresentation presentation(*this, record);
    presentation.performFramebufferOperations();
    presentation.chooseImage();
    presentation.createSwapChainFramebuffers();

    for (uint32_t i = 0; i < presentation.frameCount; ++i) {
        PresentedFrame frame = presentation.pickFrameTarget(i);
        presentation.acquireSwapChainTexture(frame, swapChainValid);
        if (frame.acquired) {
            presentation.drawImage(frame);
        }
        presentation.releaseFrameLocks(i);
        // Done even when nothing was acquired or drawn, so that a lost swap chain doesn't stall
        // threads that wait for the count.
        presentation.publishPresentedCount(frame);
        if (i == 0) {
            // The id goes out once per record, after its first frame was handled but before that
            // frame is paced and presented, and also when the swap chain is invalid.
            publishPresentId(record.presentId);
        }
        if (frame.acquired && swapChainValid) {
            presentation.paceAndPresent(frame, swapChainValid);
        }
        if (frame.skip) {
            break;
        }
    }
}

} // namespace Vexo
