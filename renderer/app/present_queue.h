#pragma once
// The hand-over of finished screens from the thread that processes graphics tasks to
// the present thread "Vexo Present": a ring of four present records. The screen update
// fills the record at the write cursor and publishes it; the present thread takes
// records in order, drops all but the newest when it falls behind, and presents each
// one it keeps. Every record carries an id that waiters can wait for.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/app/timer.h"
#include "renderer/common/profiling_timer.h"
#include "renderer/common/vi.h"
#include "renderer/common/vi_history.h"
#include "renderer/interpreter/early_presenter.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_operation.h"
#include "renderer/workloads/present_waiter.h"

namespace Vexo {

class ApplicationWindow;
class FilmRollComposite;
struct Inspector;
struct RenderTarget;
struct RenderWorker;
struct SharedResources;
struct ShaderLibrary;
struct VIRenderer;
struct WorkloadQueue;

struct PresentQueue final : PresentWaiter, EarlyPresenter {
    static constexpr uint32_t Size = 4;
    static constexpr uint32_t PresentTimerHistory = 120;

    /// One screen to show.
    struct Present {
        VI vi;
        // The shown framebuffer's bytes as RDRAM held them: viewWidth x viewHeight << (siz - 1);
        // empty below 16-bit pixels.
        std::vector<uint8_t> rdramCopy;
        // Uploads that bring framebuffers the CPU rewrote back into their render targets.
        std::vector<FramebufferOperation> framebufferOperations;
        int32_t viewFramebufferAddress = 0; // the inspector's framebuffer, shown instead of the VI's
        bool viewFramebufferEnabled = false;
        bool repeat = false; // shows an earlier frame again (pause); moves no cursor
        uint64_t presentId = 0;
        uint64_t workloadId = 0; // the workload whose targets this present shows
    };

    /// Borrowed objects the present thread works with; the queue frees none.
    struct External {
        ApplicationWindow* appWindow = nullptr;
        pravik::RenderDevice* device = nullptr;
        pravik::RenderSwapChain* swapChain = nullptr;
        RenderWorker* presentGraphicsWorker = nullptr; // "Present Graphics"
        WorkloadQueue* workloadQueue = nullptr;
        SharedResources* sharedResources = nullptr;
        ShaderLibrary* shaderLibrary = nullptr;
        uint32_t createdGraphicsAPI = 0;
    };

    External ext;
    std::array<Present, Size> presents;
    int32_t cursor = 0;      // next record the present thread takes
    int32_t writeCursor = 0; // record the screen update fills next
    int32_t barrier = 0;     // records the present thread has finished, modulo 4
    std::mutex cursorMutex;
    std::condition_variable cursorChanged;
    std::condition_variable barrierChanged; // the present thread finished a record, or stops
    uint64_t presentedId = 0; // of the last record presented or skipped
    std::mutex presentIdMutex;
    std::condition_variable presentIdChanged;
    int32_t presentIdWaiters = 0; // threads inside waitForPresentId; guarded by presentIdMutex
    std::unique_ptr<std::thread> thread;
    std::mutex presentMutex; // held for the whole handling of one record
    std::atomic<bool> running{false};
    std::recursive_mutex inspectorMutex;
    std::mutex storageMutex; // guards operationsStorage
    Framebuffer rdramFramebuffer; // uploads rdramCopy when no render target shows the frame
    FramebufferChangePool rdramStorage;
    FramebufferChangePool operationsStorage;
    std::atomic<bool> ignoreFramebuffers{false}; // F3: never show a framebuffer's render target
    std::vector<std::unique_ptr<pravik::RenderFramebuffer>> swapChainFramebuffers;
    std::unique_ptr<pravik::RenderCommandSemaphore> acquireSemaphore;
    std::vector<std::unique_ptr<pravik::RenderCommandSemaphore>> presentSemaphores;
    std::unique_ptr<VIRenderer> viRenderer;
    // The developer overlay, created and destroyed by the application under inspectorMutex.
    std::unique_ptr<Inspector> inspector;
    ProfilingTimer presentTimer{PresentTimerHistory};
    uint64_t lastPresentTime = 0; // pacing-clock nanoseconds; 0 before the first present
    // The clock that paces presents to the target rate: it stamps each present and sleeps
    // until the next one is due. Tests give one of their own to see the deadlines.
    struct PacingClock {
        std::function<int64_t()> now = steadyNowNanoseconds;
        std::function<void(int64_t deadlineNs)> sleepUntil = preciseSleepUntil;
    };
    PacingClock pacingClock;
    VIHistory viHistory;          // the VI states actually presented
    bool waitBeforePresent = false;
    uint32_t currentFramebufferAddress = 0; // the last two distinct framebuffers presented
    uint32_t previousFramebufferAddress = 0;
    // The picture of a film roll that runs from one framebuffer into the next, kept
    // between frames while its size and format stay.
    std::unique_ptr<FilmRollComposite> rollComposite;

    // Test and headless seam: when set, the present thread hands every record it keeps
    // to this in place of presentFrame (with presentMutex held, like presentFrame), then
    // publishes the record's id.
    std::function<void(Present& record, bool& swapChainValid)> presentOverride;

    PresentQueue();
    ~PresentQueue();
    PresentQueue(const PresentQueue&) = delete;
    PresentQueue& operator=(const PresentQueue&) = delete;

    /// Copies the links, creates the VI renderer and starts "Vexo Present".
    void setup(const External& external);
    /// Publishes the record at the write cursor; spins while the slot after it is unfinished.
    void advanceToNextPresent();
    /// Makes the present thread take the last written record again.
    void repeatLastPresent();
    int32_t lastPresentIndex();
    /// Returns once no record is being presented.
    void waitForIdle();
    /// Returns once the record with this id was presented or skipped, or the queue stopped.
    void waitForPresentId(uint64_t id) override;
    /// The state's screen update for a frame shown as its display list ends.
    void presentNow(State& state, const VI& vi) override;
    bool framebuffersIgnored() const override { return ignoreFramebuffers.load(); }

    /// Draws and presents one record (one or more frames); swapChainValid turns false
    /// after a failed acquire or present.
    void presentFrame(Present& record, bool& swapChainValid);

private:
    void threadLoop();
    void publishPresentId(uint64_t id);
    void createPresentSemaphores();
    void upkeepSwapChain(bool& swapChainValid, uint32_t& cachedSwapChainRate, bool displayTiming);
    void parkSwapChainTexture();
};

} // namespace Vexo
