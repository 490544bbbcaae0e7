#pragma once
// The root object of the display-list renderer. It owns every renderer component (the
// interpreter and its State, the window, the graphics device and swap chain, the GPU
// workers and buffer uploaders, the shader library and raster shader cache, the
// texture cache, the workload and present queues and the resources their threads
// share), sets them up and tears them down in a fixed order, and turns the runtime's
// calls (a graphics task, a VI tick, a settings change) into work for them. It also
// takes the window's keyboard input for the developer shortcuts and the overlay.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "renderer/app/platform_services.h"
#include "renderer/app/window.h"
#include "renderer/common/configuration.h"
#include "renderer/common/profiling_timer.h"

namespace pravik {
struct RenderDevice;
struct RenderInterface;
struct RenderSwapChain;
} // namespace pravik

namespace Vexo {

struct GameEditorView;
struct Interpreter;
struct State;
struct RenderWorker;
class BufferUploader;
struct RasterShaderCache;
class TextureCache;
struct ShaderLibrary;
struct WorkloadQueue;
struct PresentQueue;
struct SharedResources;

/// The machine the renderer serves: pointers filled by the caller.
struct ApplicationCore {
    using CheckInterrupts = void (*)();

    NativeWindow window = nullptr; // null: the application creates its own window
    uint8_t* header = nullptr;     // 64-byte cartridge header
    uint8_t* rdram = nullptr;
    uint8_t* dmem = nullptr; // 4 KiB
    uint8_t* imem = nullptr; // 4 KiB
    uint32_t* miIntrReg = nullptr;

    uint32_t* dpcStartReg = nullptr;
    uint32_t* dpcEndReg = nullptr;
    uint32_t* dpcCurrentReg = nullptr;
    uint32_t* dpcStatusReg = nullptr;
    uint32_t* dpcClockReg = nullptr;
    uint32_t* dpcBufBusyReg = nullptr;
    uint32_t* dpcPipeBusyReg = nullptr;
    uint32_t* dpcTmemReg = nullptr;

    uint32_t* viStatusReg = nullptr;
    uint32_t* viOriginReg = nullptr;
    uint32_t* viWidthReg = nullptr;
    uint32_t* viIntrReg = nullptr;
    uint32_t* viCurrentReg = nullptr;
    uint32_t* viBurstReg = nullptr;
    uint32_t* viVSyncReg = nullptr;
    uint32_t* viHSyncReg = nullptr;
    uint32_t* viLeapReg = nullptr;
    uint32_t* viHStartReg = nullptr;
    uint32_t* viVStartReg = nullptr;
    uint32_t* viVBurstReg = nullptr;
    uint32_t* viXScaleReg = nullptr;
    uint32_t* viYScaleReg = nullptr;

    CheckInterrupts checkInterrupts = nullptr; // called after the renderer raises an MI bit
};

struct ApplicationConfiguration {
    std::wstring appId = L"vexo";
    std::wstring dataPath;
    bool detectDataPath = true;
    // False: the user configuration file is neither read nor written.
    bool useConfigurationFile = true;
};

class Application : public ApplicationWindow::Listener {
public:
    enum class SetupResult : uint32_t {
        Success = 0,
        DynamicLibrariesNotFound = 1,
        InvalidGraphicsAPI = 2,
        GraphicsAPINotFound = 3,
        GraphicsDeviceNotFound = 4,
    };

    static constexpr uint32_t ProfilerHistorySize = 120;
    static constexpr uint32_t MiInterruptSP = 0x01;
    static constexpr uint32_t MiInterruptDP = 0x20;

    ApplicationCore core;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    ApplicationConfiguration appConfig;
    UserConfiguration::GraphicsAPI createdGraphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    bool inspectorJustCreated = false;
    UserPaths userPaths;
    std::unique_ptr<Interpreter> interpreter;
    std::unique_ptr<State> state;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<pravik::RenderDevice> device;
    std::unique_ptr<pravik::RenderSwapChain> swapChain;
    std::unique_ptr<RenderWorker> framebufferGraphicsWorker;
    std::unique_ptr<BufferUploader> drawDataUploaders[3];
    std::unique_ptr<BufferUploader> workloadUploaders[3];
    std::unique_ptr<RenderWorker> textureDirectWorker;
    std::unique_ptr<RenderWorker> textureCopyWorker;
    std::unique_ptr<RenderWorker> workloadGraphicsWorker;
    std::unique_ptr<RenderWorker> presentGraphicsWorker;
    std::unique_ptr<RasterShaderCache> rasterShaderCache;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<WorkloadQueue> workloadQueue;
    std::unique_ptr<PresentQueue> presentQueue;
    std::unique_ptr<SharedResources> sharedResources;
    std::unique_ptr<pravik::RenderInterface> renderInterface;
    uint32_t threadsAvailable = 1; // the CPUs the process may run on: the thread budget follows them
    ProfilingTimer dlApiProfiler{ProfilerHistorySize};     // "Display List (API)"
    ProfilingTimer screenApiProfiler{ProfilerHistorySize}; // "Update Screen (API)"

    // The developer tools' game editor, given by the owner before `setup` (the
    // developer tools sit above the application); none: nothing is drawn.
    std::unique_ptr<GameEditorView> gameEditor;

    // Test seam, set before `setup`: makes the render interface of an API in place of
    // the back ends' own entry points (null: none for that API).
    std::function<std::unique_ptr<pravik::RenderInterface>(UserConfiguration::GraphicsAPI)> interfaceFactory;

    /// Copies the core and the options, finds the data folder (created with its parents;
    /// a file-system error propagates) and initialises the file dialogs.
    Application(const ApplicationCore& core, const ApplicationConfiguration& appConfig);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Builds every component; `threadId` owns the window's message loop. Failures print
    /// their message and return their result; nothing is thrown.
    SetupResult setup(uint32_t threadId);
    /// Runs one graphics task: a high-level display list (`isHLE`) or raw RDP commands
    /// up to `dlEndAddress` (0: as far as the carried command needs).
    void processDisplayLists(uint8_t* rdram, uint32_t dlStartAddress, uint32_t dlEndAddress, bool isHLE);
    /// One VI tick.
    void updateScreen();
    void setPausedFlag(bool paused);
    void updateMultisampling();
    void updateUserConfig(bool discardFramebuffers);
    void updateEnhancementConfig();
    void updateEmulatorConfig();
    /// Drains the workload and present queues and the raster shader cache.
    void waitForIdle();
    void setFullScreen(bool fullScreen);
    bool readUserConfig();
    bool writeUserConfig();
    void toggleInspector();
    /// Stops every thread and destroys the components; the interpreter and the window stay.
    void end();

    // ApplicationWindow::Listener
    bool usesWindowMessageFilter() override;
    bool sdlEventFilter(SDL_Event* event) override;
    bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) override;

private:
    std::unique_ptr<pravik::RenderInterface> createInterface(UserConfiguration::GraphicsAPI api);
    /// The interface and device of `createdGraphicsAPI`,
    /// with the fallback to the other API.
    SetupResult createInterfaceAndDevice();
    /// Replaces a Direct3D 12 device whose driver we avoid by a Vulkan one.
    SetupResult fallBackToVulkan();
    /// Whether the overlay took the input (an SDL event, or a window message when `event` is null).
    bool offerInputToInspector(SDL_Event* event, uint32_t message, uint64_t wParam, int64_t lParam);
    bool applyShortcut(DeveloperShortcut shortcut);
    void teardown();

    bool dynamicLibrariesLoaded = false; // Direct3D 12's shader-compiler libraries
    bool renderHooksInitialized = false; // the UI's init hook ran; its deinit hook is due
    bool fileDialogsInitialized = false;
};

} // namespace Vexo
