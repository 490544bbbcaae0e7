// The present thread's drawing of one record: choose the image, run the VI pass into
// the swap chain's texture, let the UI and the developer overlay draw over it, and
// present; one record becomes several presents when the workload thread generated
// frames between two game frames.
#include "renderer/app/frame_presentation.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "renderer/app/film_roll.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/present_queue.h"
#include "renderer/app/screenshots.h"
#include "renderer/app/timer.h"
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

constexpr float DefaultDivotThreshold = 0.12f;
constexpr uint32_t UsageColor = 1;

float divotThreshold() {
    static const float threshold = [] {
        const char* text = std::getenv("QEV_DIVOT_THRESHOLD");
        if (text == nullptr) {
            return DefaultDivotThreshold;
        }
        const float value = static_cast<float>(std::atof(text));
        return value >= 0.0f ? value : DefaultDivotThreshold;
    }();
    return threshold;
}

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
    std::array<float, 4> resolutionScale = {1.0f, 1.0f, 0.0f, 0.0f};
    PresentationMode presentationMode = PresentationMode::Console;
    bool removeBlackBorders = false;
    UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Nearest;
    UserConfiguration::DivotFilter divotFilter = UserConfiguration::DivotFilter::Off;
    int32_t fillMode = 0;
    uint32_t gameFrameRate = 0;
    uint32_t presentTargetRate = 0;
    uint32_t sampleCount = 1;
    SharedResources::FrameRecord* frameRecord = nullptr;
};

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
    settings.frameRecord = &shared.frameRecords[shared.frameRecordIndex % 2];
    return settings;
}

bool matchesHistory(const VIHistory& history, const Framebuffer& framebuffer, const VI& shownVI) {
    for (const VIHistory::Entry& entry : history.entries) {
        if (entry.vi.fbAddress() == framebuffer.addressStart && entry.width == framebuffer.width &&
            entry.vi.fbSiz() == framebuffer.siz && entry.vi.sameDisplay(shownVI)) {
            return true;
        }
    }
    return false;
}

void pushPresentedVI(VIHistory& history, const PresentQueue::Present& record, uint32_t width) {
    if (!record.repeat && history.current().vi.differs(record.vi)) {
        history.push(record.vi, width);
    }
}

} // namespace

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
    return window != nullptr ? window->getRefreshRate() : 0xFFFFFFFF;
}

void releaseOperationTextures(FramebufferChangePool& pool, const std::vector<FramebufferOperation>& operations) {
    for (const FramebufferOperation& operation : operations) {
        if (operation.type == FramebufferOperationType::WriteChanges) {
            pool.release(operation.id);
        }
    }
}

bool uploadRDRAMImage(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChangePool& pool,
                      RenderTarget& target, const std::vector<uint8_t>& bytes, uint32_t address, uint32_t width,
                      uint32_t height, uint8_t siz, const ShaderLibrary* shaderLibrary) {
    framebuffer.addressStart = address;
    framebuffer.width = width;
    framebuffer.height = height;
    framebuffer.siz = siz;
    framebuffer.fmt = 0;
    framebuffer.addressEnd = address + framebuffer.imageRowBytes(width) * height;
    if (width == 0 || height == 0) {
        return false;
    }
    target.resolutionScale = {1.0f, 1.0f};
    target.downsampleMultiplier = 1;
    if (target.isEmpty() || target.width < width || target.height < height) {
        target.setupColor(worker, std::max(target.width, width), std::max(target.height, height));
    }
    FramebufferChange* change = framebuffer.uploadRAMToChange(worker, pool, UsageColor, 0, bytes.data(),
                                                              static_cast<uint32_t>(bytes.size()), 0, height,
                                                              shaderLibrary);
    if (change == nullptr) {
        return false;
    }
    target.copyFromChanges(worker, *change, width, height, 0, shaderLibrary);
    return true;
}

void PresentQueue::presentFrame(Present& record, bool& swapChainValid) {
    SharedResources& shared = *ext.sharedResources;
    RenderWorker* worker = ext.presentGraphicsWorker;
    pravik::RenderSwapChain* swapChain = ext.swapChain;
    const ShaderLibrary* shaderLibrary = ext.shaderLibrary;
    const PresentSettings settings = readSettings(shared);
    const std::array<float, 2> operationScale = {settings.resolutionScale[0], settings.resolutionScale[1]};

    if (!record.framebufferOperations.empty()) {
        std::lock_guard storageLock(storageMutex);
        std::lock_guard framebufferLock(shared.framebufferMutex);
        std::lock_guard targetLock(shared.renderTargetManagerMutex);
        RenderWorkerScope scope(worker);
        std::vector<RenderTarget*> resized;
        shared.framebufferManager.processOperations(worker, operationsStorage, RAMSnapshotStore{}, shaderLibrary,
                                                    nullptr, record.framebufferOperations,
                                                    shared.renderTargetManager, 0, 0, operationScale, resized);
    }

    // The image of the frame, chosen under the target lock; the first frame draws from it.
    uint32_t frameCount = 1;
    RenderTarget* target = nullptr;
    std::optional<FilmRoll> activeRoll;
    // Lock order: the target manager, then the upload lock (as the workload thread takes
    // them). The first frame is drawn under both; later frames wait for their targets
    // without either and take the manager's lock again to draw.
    std::unique_lock<std::mutex> targetLock(shared.renderTargetManagerMutex, std::defer_lock);
    std::unique_lock<std::mutex> uploadLock(shared.renderTargetUploadMutex, std::defer_lock);
    const VI& vi = record.vi;
    if (vi.visible()) {
        std::lock_guard framebufferLock(shared.framebufferMutex);
        targetLock.lock();
        FramebufferManager& framebuffers = shared.framebufferManager;
        Framebuffer* viFramebuffer = ignoreFramebuffers ? nullptr : framebuffers.find(vi.fbAddress());
        Framebuffer* shown = viFramebuffer;
        if (record.viewFramebufferEnabled) {
            if (Framebuffer* selected = framebuffers.find(static_cast<uint32_t>(record.viewFramebufferAddress))) {
                shown = selected;
            }
        }
        if (viFramebuffer != nullptr && shown != nullptr) {
            if (viFramebuffer->addressStart != currentFramebufferAddress) {
                previousFramebufferAddress = currentFramebufferAddress;
                currentFramebufferAddress = viFramebuffer->addressStart;
            }
            const bool skipBuffering = settings.presentationMode == PresentationMode::SkipBuffering;
            for (const uint32_t address : shared.workloadFramebufferAddresses) {
                Framebuffer* framebuffer = framebuffers.find(address);
                if (framebuffer == nullptr) {
                    continue;
                }
                framebuffer->displayed = 0;
                bool ends = framebuffer == shown;
                if (!ends && skipBuffering && !record.viewFramebufferEnabled && matchesHistory(viHistory, *framebuffer, vi)) {
                    // A newer framebuffer of the same picture is shown in its place.
                    shown = framebuffer;
                    ends = true;
                }
                if (ends) {
                    framebuffer->displayed = 1;
                    break;
                }
            }
            if (shown->displayed != 0) {
                std::lock_guard recordLock(shared.frameRecordMutex);
                frameCount = std::max(settings.frameRecord->frameCount, 1u);
            } else {
                uploadLock.lock();
            }
            target = shared.renderTargetManager.get(RenderTargetKey(shown->addressStart, shown->width, shown->siz,
                                                                    UsageColor));
            if (target != nullptr && target->isEmpty()) {
                target = nullptr;
            }
            if (target != nullptr && shown->writtenAsOtherType(1)) {
                // The newest contents lie in the depth image's target: bring them over.
                RenderTarget* other = shared.renderTargetManager.get(
                    RenderTargetKey(shown->addressStart, shown->width, shown->siz, shown->lastTargetType));
                const FixedRect& area = shown->gpuModifiedRect;
                if (other != nullptr && !other->isEmpty() && !area.isEmpty()) {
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
            pushPresentedVI(viHistory, record, viFramebuffer->width);
        } else if (!filmRollCompositeDisabled() &&
                   (activeRoll = chooseFilmRoll(vi.fbAddress(), framebuffers, shared.renderTargetManager,
                                                currentFramebufferAddress, previousFramebufferAddress))) {
            // The picture, from the VI's framebuffer address (a line before its origin),
            // runs from one framebuffer's target into the next one's.
            uploadLock.lock();
            pushPresentedVI(viHistory, record, vi.viewRectangle().width);
            target = activeRoll->top;
        } else {
            // No render target shows this framebuffer: draw the bytes the screen update copied.
            const ViewSize view = vi.viewRectangle();
            uploadLock.lock();
            target = shared.renderTargetManager.get(RenderTargetKey(vi.fbAddress(), view.width, vi.fbSiz(), UsageColor));
            if (target != nullptr) {
                bool uploaded = false;
                {
                    RenderWorkerScope scope(worker);
                    uploaded = uploadRDRAMImage(worker, rdramFramebuffer, rdramStorage, *target, record.rdramCopy,
                                                vi.fbAddress(), view.width, view.height, vi.fbSiz(), shaderLibrary);
                }
                rdramStorage.reset();
                if (!uploaded) {
                    target = nullptr;
                }
            }
            pushPresentedVI(viHistory, record, view.width);
        }
    }

    if (swapChainFramebuffers.empty() && swapChain != nullptr) {
        const uint32_t count = swapChain->getTextureCount();
        for (uint32_t i = 0; i < count; ++i) {
            const pravik::RenderTexture* colour = swapChain->getTexture(i);
            pravik::RenderFramebufferDesc desc;
            desc.colorAttachments = &colour;
            desc.colorAttachmentsCount = 1;
            swapChainFramebuffers.push_back(ext.device->createFramebuffer(desc));
        }
    }

    const bool singleSampled = settings.sampleCount < 2;
    for (uint32_t i = 0; i < frameCount; ++i) {
        RenderTarget* frameTarget = target;
        bool publish = false;
        uint32_t publishValue = 0;
        bool skipFrame = false;
        if (frameCount < 2) {
            std::lock_guard lock(shared.frameRecordMutex);
            publish = true;
            publishValue = settings.frameRecord->frameCount;
        } else if (!(i == 0 && singleSampled)) {
            // Frames after the game frame's own show the targets the workload thread generates.
            const uint32_t index = singleSampled ? i - 1 : i;
            std::unique_lock lock(shared.frameRecordMutex);
            SharedResources::FrameRecord& frameRecord = *settings.frameRecord;
            shared.frameRecordChanged.wait(lock, [&] {
                return frameRecord.generatedCount > index ||
                       (frameRecord.generatedCount == index && frameRecord.complete) || !running;
            });
            publish = true;
            if (frameRecord.generatedCount > index && index < shared.generatedTargets.size()) {
                frameTarget = shared.generatedTargets[index].get();
                publishValue = frameRecord.presentedCount + 1;
            } else {
                // The workload stopped early: this frame is not shown and none follows.
                publishValue = frameRecord.frameCount;
                skipFrame = true;
            }
        }

        uint32_t textureIndex = 0;
        bool acquired = false;
        if (!skipFrame && swapChainValid && swapChain != nullptr) {
            swapChainValid = swapChain->acquireTexture(acquireSemaphore.get(), &textureIndex);
            acquired = swapChainValid;
        }

        if (acquired) {
            if (!targetLock.owns_lock()) {
                targetLock.lock();
            }
            pravik::RenderCommandList* list = worker->commandList.get();
            pravik::RenderTexture* swapTexture = swapChain->getTexture(textureIndex);
            list->begin();
            textureBarrier(list, swapTexture, pravik::RenderTextureLayout::COLOR_WRITE);

            pravik::RenderTexture* drawTexture = nullptr;
            VIRenderer::RenderParams params;
            if (frameTarget != nullptr && !frameTarget->isEmpty()) {
                params.resolutionScale = {frameTarget->resolutionScale[0], frameTarget->resolutionScale[1], 0.0f, 0.0f};
                params.downsampleFactor = 1;
                params.textureSize = {frameTarget->width, frameTarget->height};
                params.textureFormat = frameTarget->format;
                if (frameTarget->downsampleMultiplier < 2) {
                    frameTarget->resolveTarget(worker, shaderLibrary);
                    drawTexture = frameTarget->getResolvedTexture();
                    if (activeRoll.has_value() && frameTarget == activeRoll->top) {
                        drawTexture = rollComposite->build(*worker, *activeRoll, shaderLibrary);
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

            list->setFramebuffer(swapChainFramebuffers[textureIndex].get());
            list->clearColor(0, pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
            if (drawTexture != nullptr) {
                textureBarrier(list, drawTexture, pravik::RenderTextureLayout::SHADER_READ);
                // The barrier ends any pass the resolve opened; the swap chain's is set again.
                list->setFramebuffer(swapChainFramebuffers[textureIndex].get());
                params.device = ext.device;
                params.commandList = list;
                params.texture = drawTexture;
                params.swapChain = swapChain;
                params.shaderLibrary = shaderLibrary;
                params.filtering = settings.filtering;
                params.vi = vi;
                params.removeBlackBorders = settings.removeBlackBorders;
                params.fillMode = fillOverride >= 0 ? fillOverride : settings.fillMode;
                params.divotFilter = divotFor(settings.divotFilter, vi);
                params.divotThreshold = divotThreshold();
                viRenderer->render(params);
            }

            if (RenderDrawHook drawHook = getRenderDrawHook(); drawHook != nullptr) {
                drawHook(list, swapChainFramebuffers[textureIndex].get());
            }
            std::unique_lock inspectorLock(inspectorMutex);
            if (inspector != nullptr) {
                inspector->draw(list);
            }

            // A screenshot due now captures this frame as the window will show it.
            const std::optional<std::string> screenshotPath = takeDueScreenshot();
            ScreenshotCapture capture;
            if (screenshotPath.has_value() && swapTexture != nullptr) {
                capture.record(*ext.device, *list, *swapTexture, swapChain->getWidth(), swapChain->getHeight());
            }

            textureBarrier(list, swapTexture, pravik::RenderTextureLayout::PRESENT);
            list->end();
            const pravik::RenderCommandList* lists[] = {list};
            pravik::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
            pravik::RenderCommandSemaphore* signals[] = {presentSemaphores[textureIndex].get()};
            worker->commandQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, worker->commandFence.get());
            worker->wait();
            if (capture.pending()) {
                capture.write(*screenshotPath);
            }
            inspectorLock.unlock();
        }

        if (targetLock.owns_lock()) {
            targetLock.unlock();
        }
        if (i == 0 && uploadLock.owns_lock()) {
            uploadLock.unlock();
        }
        if (publish) {
            {
                std::lock_guard lock(shared.frameRecordMutex);
                settings.frameRecord->presentedCount = publishValue;
            }
            shared.frameRecordChanged.notify_all();
        }
        if (i == 0) {
            publishPresentId(record.presentId);
        }

        if (acquired && swapChainValid) {
            if (lastPresentTime != 0 && settings.presentTargetRate != 0 &&
                settings.gameFrameRate < settings.presentTargetRate) {
                preciseSleepUntil(static_cast<int64_t>(lastPresentTime + 1'000'000'000ull / settings.presentTargetRate));
            }
            if (waitBeforePresent) {
                swapChain->wait();
            }
            lastPresentTime = static_cast<uint64_t>(steadyNowNanoseconds());
            pravik::RenderCommandSemaphore* waits[] = {presentSemaphores[textureIndex].get()};
            swapChainValid = swapChain->present(textureIndex, waits, 1);
            presentTimer.logInterval();
        }
        if (skipFrame) {
            break;
        }
    }
}

} // namespace Vexo
