#include "renderer/app/application.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gfxapi/render_interface.h"
#include "platform/cpu_count.h"
#include "platform/log.h"
#include "platform/startup_trace.h"
#include "renderer/app/driver_workarounds.h"
#include "renderer/app/present_queue.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/game_editor_view.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/multisampling_pattern.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

using GraphicsAPI = UserConfiguration::GraphicsAPI;

void printError(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// 0 Direct3D 12, 1 Vulkan: how the queues name the API in use.
uint32_t apiIndex(GraphicsAPI api) {
    return static_cast<uint32_t>(api);
}

std::filesystem::path widePath(const std::wstring& text) {
    return std::filesystem::path(text);
}

} // namespace

// --- Construction ---

Application::Application(const ApplicationCore& newCore, const ApplicationConfiguration& newAppConfig)
    : core(newCore), appConfig(newAppConfig) {
    FileDialog::initialize();
    fileDialogsInitialized = true;
    // MENDED: counted the machine's hardware threads, so under a 2-CPU affinity mask of a 15-CPU machine 13
    // ubershader, 7 compile and 3 stream threads took turns on 2 CPUs; now the CPUs the process may run on.
    threadsAvailable = platform::usable_cpu_count();
    if (appConfig.detectDataPath) {
        const std::filesystem::path appId = widePath(appConfig.appId);
        const std::filesystem::path detected = UserPaths::detectDataPath(appId.string());
        appConfig.dataPath = detected.wstring();
    }
    const std::filesystem::path base = widePath(appConfig.dataPath);
    if (base.empty()) {
        return;
    }
    // MENDED: a folder that could not be made threw out of the constructor and ended the program; now the
    // renderer goes on without its folder and keeps none of its files.
    std::error_code error;
    std::filesystem::create_directories(base, error);
    if (error) {
        platform::log_line(platform::LogChannel::app,
                           "could not create the renderer's folder \"%s\" (%s); going on without it, so the "
                           "developer overlay's layout is not kept",
                           base.string().c_str(), error.message().c_str());
        appConfig.dataPath.clear();
        return;
    }
    userPaths.set(base);
}

Application::~Application() {
    // MENDED: teardown in end()'s order (threads before what they use), not member order; then what end() leaves.
    teardown();
    appWindow.reset();
    state.reset();
    interpreter.reset();
}

// --- Set-up ---

std::unique_ptr<pravik::RenderInterface> Application::createInterface(GraphicsAPI api) {
    if (interfaceFactory) {
        return interfaceFactory(api);
    }
    switch (api) {
    case GraphicsAPI::D3D12:
        // Direct3D 12 cannot start without its back end or its shader-compiler libraries.
        if (pravik::CreateD3D12Interface == nullptr) {
            return nullptr;
        }
        if (!dynamicLibrariesLoaded) {
            dynamicLibrariesLoaded = loadDynamicLibraries(GraphicsAPI::D3D12);
            if (!dynamicLibrariesLoaded) {
                return nullptr;
            }
        }
        return pravik::CreateD3D12Interface();
    case GraphicsAPI::Vulkan: return pravik::CreateVulkanInterface();
    default: return nullptr;
    }
}

Application::SetupResult Application::createInterfaceAndDevice() {
    const GraphicsAPI configured = userConfig.graphicsAPI;
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (createdGraphicsAPI) {
        case GraphicsAPI::D3D12:
        case GraphicsAPI::Vulkan: break;
        case GraphicsAPI::Metal:
            printError("Metal is not supported on this platform. Please select a different Graphics API.\n");
            return SetupResult::InvalidGraphicsAPI;
        default: printError("Unknown Graphics API specified in configuration.\n"); return SetupResult::InvalidGraphicsAPI;
        }
        renderInterface = createInterface(createdGraphicsAPI);
        if (renderInterface != nullptr) {
            device = renderInterface->createDevice("");
        }
        // A Direct3D 12 choice that cannot start also falls back on this platform, where
        // Direct3D 12 runs through a translation layer that may be missing.
        const bool mayFallBack = configured == GraphicsAPI::Automatic || createdGraphicsAPI == GraphicsAPI::D3D12;
        if (device != nullptr || attempt == 1 || !mayFallBack) {
            break;
        }
        if (createdGraphicsAPI == GraphicsAPI::D3D12) {
            printError("Unable to initialize a D3D12 device. Falling back to Vulkan.\n");
            createdGraphicsAPI = GraphicsAPI::Vulkan;
        } else {
            printError("Unable to initialize a Vulkan device. Falling back to D3D12.\n");
            createdGraphicsAPI = GraphicsAPI::D3D12;
        }
        renderInterface.reset();
    }
    if (renderInterface == nullptr) {
        printError("Unable to initialize graphics API.\n");
        return SetupResult::GraphicsAPINotFound;
    }
    if (device == nullptr) {
        printError("Unable to find compatible graphics device.\n");
        return SetupResult::GraphicsDeviceNotFound;
    }
    return SetupResult::Success;
}

Application::SetupResult Application::fallBackToVulkan() {
    std::fputs("Falling back to Vulkan due to device workaround.\n", stdout);
    std::fflush(stdout);
    device.reset();
    renderInterface.reset();
    renderInterface = createInterface(GraphicsAPI::Vulkan);
    if (renderInterface == nullptr) {
        printError("Unable to initialize graphics API.\n");
        return SetupResult::GraphicsAPINotFound;
    }
    createdGraphicsAPI = GraphicsAPI::Vulkan;
    device = renderInterface->createDevice("");
    if (device == nullptr) {
        printError("Unable to find compatible graphics device.\n");
        return SetupResult::GraphicsDeviceNotFound;
    }
    return SetupResult::Success;
}

Application::SetupResult Application::setup(uint32_t threadId) {
    // Only Direct3D 12 needs the shader-compiler libraries, and only where the program
    // has that back end; a stand-in interface factory brings its own back ends. Where an
    // automatic choice would pick it, their absence is left to the device creation,
    // which falls back.
    const GraphicsAPI wanted = UserConfiguration::resolveGraphicsAPI(userConfig.graphicsAPI);
    const bool d3d12BackEnd = !interfaceFactory && pravik::CreateD3D12Interface != nullptr;
    if (wanted == GraphicsAPI::D3D12 && d3d12BackEnd) {
        dynamicLibrariesLoaded = loadDynamicLibraries(GraphicsAPI::D3D12);
        if (!dynamicLibrariesLoaded && userConfig.graphicsAPI != GraphicsAPI::Automatic) {
            printError("Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
            return SetupResult::DynamicLibrariesNotFound;
        }
    }

    // A missing or unreadable configuration file is written with the defaults.
    if (!readUserConfig()) {
        writeUserConfig();
    }

    interpreter = std::make_unique<Interpreter>();
    state = std::make_unique<State>(core.rdram, core.miIntrReg, core.checkInterrupts);
    interpreter->state = state.get();

    // The window: the runtime's when it gives one, else our own.
    appWindow = std::make_unique<ApplicationWindow>();
    if (core.window != nullptr) {
        appWindow->setup(core.window, this, threadId);
    } else {
        appWindow->setup("Vexo", this);
    }
    appWindow->detectRefreshRate();

    // A repeated set-up keeps the interface and device it has.
    createdGraphicsAPI = UserConfiguration::resolveGraphicsAPI(userConfig.graphicsAPI);
    if (device == nullptr) {
        platform::trace_startup_milestone("graphics device creation begun");
        const SetupResult created = createInterfaceAndDevice();
        platform::trace_startup_milestone("graphics device creation done");
        if (created != SetupResult::Success) {
            return created;
        }
    }

    pravik::RenderDeviceDescription description = device->getDescription();
    std::fprintf(stdout, "Device Name: %s\n", description.name.c_str());
    std::fprintf(stdout, "Device Vendor: 0x%X\n", description.vendor);
    std::fprintf(stdout, "Driver Version: 0x%llx\n", static_cast<unsigned long long>(description.driverVersion));
    std::fflush(stdout);

    // Drivers known to misbehave on Direct3D 12 move to Vulkan.
    DriverWorkaroundInput workaroundInput;
    workaroundInput.createdGraphicsAPI = createdGraphicsAPI;
    workaroundInput.configuredGraphicsAPI = userConfig.graphicsAPI;
    workaroundInput.internalColorFormat = userConfig.internalColorFormat;
    workaroundInput.hardwareResolve = userConfig.hardwareResolve;
    workaroundInput.vendor = description.vendor;
    workaroundInput.driverVersion = description.driverVersion;
    workaroundInput.deviceName = description.name;
    workaroundInput.preferHDR = device->getCapabilities().preferHDR;
    const DriverWorkarounds workarounds = decideDriverWorkarounds(workaroundInput);
    if (workarounds.fallBackToVulkan) {
        const SetupResult fallback = fallBackToVulkan();
        if (fallback != SetupResult::Success) {
            return fallback;
        }
        description = device->getDescription();
    }
    const bool hardwareResolve = workarounds.hardwareResolve;

    bool usesHDR = false;
    switch (userConfig.internalColorFormat) {
    case UserConfiguration::InternalColorFormat::High: usesHDR = true; break;
    case UserConfiguration::InternalColorFormat::Automatic: usesHDR = device->getCapabilities().preferHDR; break;
    default: usesHDR = false; break;
    }

    // The UI's drawing objects come before any renderer thread.
    if (RenderInitHook initHook = getRenderInitHook(); initHook != nullptr) {
        initHook(renderInterface.get(), device.get());
        renderHooksInitialized = true;
    }

    // Each uploader starts its own thread.
    for (auto& uploader : drawDataUploaders) {
        uploader = std::make_unique<BufferUploader>(device.get());
    }
    for (auto& uploader : workloadUploaders) {
        uploader = std::make_unique<BufferUploader>(device.get());
    }

    using ListType = pravik::RenderCommandListType;
    framebufferGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", ListType::DIRECT);
    textureDirectWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", ListType::DIRECT);
    textureCopyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", ListType::COPY);
    workloadGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", ListType::DIRECT);
    presentGraphicsWorker = std::make_unique<RenderWorker>(device.get(), "Present Graphics", ListType::DIRECT);

    pravik::RenderSwapChainDesc swapChainDesc;
    swapChainDesc.renderWindow = appWindow->windowHandle;
    swapChainDesc.format = pravik::RenderFormat::B8G8R8A8_UNORM;
    swapChainDesc.textureCount = userConfig.displayBuffering == 1 ? 3 : 2;
    if (device->getCapabilities().presentWait) {
        swapChainDesc.presentWait = true;
        swapChainDesc.maxFrameLatency = createdGraphicsAPI == GraphicsAPI::Vulkan ? 2 : 1;
    }
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(swapChainDesc);

    // A sample count the device cannot draw colour and depth with falls back to none.
    const pravik::RenderFormat colorFormat =
        usesHDR ? pravik::RenderFormat::R16G16B16A16_UNORM : pravik::RenderFormat::R8G8B8A8_UNORM;
    userConfig.antialiasing =
        supportedAntialiasing(userConfig.antialiasing, device->getSampleCountsSupported(colorFormat),
                              device->getSampleCountsSupported(pravik::RenderFormat::D32_FLOAT));
    const bool sampleLocationsSupported = device->getCapabilities().sampleLocations;
    const pravik::RenderMultisampling multisampling = generateMultisamplingPattern(
        static_cast<uint32_t>(userConfig.msaaSampleCount()), sampleLocationsSupported);

    // The ubershader's pipelines take the longest of the start, and of the library they
    // need only its samplers: they start building on their threads before the rest of
    // the library is made, and the first frame waits only for the ones it draws with.
    shaderLibrary = std::make_unique<ShaderLibrary>(usesHDR, hardwareResolve);
    shaderLibrary->setupSamplers(device.get());
    const ThreadBudget budget = threadBudget(threadsAvailable);
    rasterShaderCache = std::make_unique<RasterShaderCache>(budget.shaderCompileThreads, budget.shaderUberThreads);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary,
                             multisampling);
    shaderLibrary->setup(renderInterface.get(), device.get());
    shaderLibrary->setupMultisampling(renderInterface.get(), device.get(), multisampling);

    textureCache = std::make_unique<TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(),
                                                  budget.textureStreamThreads, shaderLibrary.get());
    textureCache->setReplacementPoolLimit(replacementPoolLimit(description.dedicatedVideoMemory));

    // The queues' threads start only once everything they share exists.
    workloadQueue = std::make_unique<WorkloadQueue>();
    presentQueue = std::make_unique<PresentQueue>();
    sharedResources = std::make_unique<SharedResources>();
    {
        std::lock_guard lock(sharedResources->configurationMutex);
        sharedResources->userConfig = userConfig;
        sharedResources->userConfigChanged = true;
        sharedResources->discardFramebuffersOnUserConfigChange = false;
        sharedResources->userConfigApplied = false;
        sharedResources->emulatorConfig = emulatorConfig;
        sharedResources->enhancementConfig = enhancementConfig;
        const uint32_t width = swapChain != nullptr ? swapChain->getWidth() : 0;
        const uint32_t height = swapChain != nullptr ? swapChain->getHeight() : 0;
        if (width != sharedResources->swapChainWidth || height != sharedResources->swapChainHeight) {
            sharedResources->swapChainWidth = width;
            sharedResources->swapChainHeight = height;
            sharedResources->swapChainSizeChanged = true;
        }
        sharedResources->swapChainRate = appWindow->getRefreshRate();
    }
    sharedResources->usesHDR = usesHDR;
    sharedResources->renderTargetManager.setMultisampling(multisampling);
    sharedResources->renderTargetManager.setUsesHDR(usesHDR);

    // The workload threads start before the present thread that waits on them.
    WorkloadQueue::Links links;
    links.device = device.get();
    links.worker = workloadGraphicsWorker.get();
    links.matchingUploader = workloadUploaders[0].get();
    links.tileUploader = workloadUploaders[1].get();
    links.presentWaiter = presentQueue.get();
    links.sharedResources = sharedResources.get();
    links.rasterShaderCache = rasterShaderCache.get();
    links.textureCache = textureCache.get();
    links.shaderLibrary = shaderLibrary.get();
    links.graphicsApi = apiIndex(createdGraphicsAPI);
    links.ubershader = rasterShaderCache->getUber();
    workloadQueue->setup(links);

    PresentQueue::External external;
    external.appWindow = appWindow.get();
    external.device = device.get();
    external.swapChain = swapChain.get();
    external.presentGraphicsWorker = presentGraphicsWorker.get();
    external.workloadQueue = workloadQueue.get();
    external.sharedResources = sharedResources.get();
    external.shaderLibrary = shaderLibrary.get();
    external.createdGraphicsAPI = apiIndex(createdGraphicsAPI);
    presentQueue->setup(external);

    // The State last: it records into everything above.
    Core stateCore;
    stateCore.application = this;
    stateCore.appWindow = appWindow.get();
    stateCore.interpreter = interpreter.get();
    stateCore.device = device.get();
    stateCore.swapChain = swapChain.get();
    stateCore.worker = framebufferGraphicsWorker.get();
    stateCore.shaderLibrary = shaderLibrary.get();
    for (size_t i = 0; i < 3; ++i) {
        stateCore.drawDataUploaders[i] = drawDataUploaders[i].get();
    }
    stateCore.workloadQueue = workloadQueue.get();
    stateCore.presentQueue = presentQueue.get();
    stateCore.earlyPresenter = presentQueue.get();
    stateCore.gameEditor = gameEditor.get();
    stateCore.shared = sharedResources.get();
    stateCore.rasterShaderCache = rasterShaderCache.get();
    stateCore.textureCache = textureCache.get();
    stateCore.emulatorConfig = &emulatorConfig;
    stateCore.enhancementConfig = &enhancementConfig;
    stateCore.userConfig = &userConfig;
    stateCore.dlApiProfiler = &dlApiProfiler;
    stateCore.screenApiProfiler = &screenApiProfiler;
    stateCore.createdGraphicsAPI = createdGraphicsAPI;
    state->setup(stateCore);
    state->rdp->setRawGBI();
    return SetupResult::Success;
}

// --- Tear-down ---

void Application::teardown() {
    state.reset();
    workloadQueue.reset(); // joins "Vexo Workload" and "Vexo Idle"
    presentQueue.reset();  // joins "Vexo Present"
    if (renderHooksInitialized) {
        renderHooksInitialized = false;
        if (RenderDeinitHook deinitHook = getRenderDeinitHook(); deinitHook != nullptr) {
            deinitHook();
        }
    }
    for (auto& uploader : drawDataUploaders) {
        uploader.reset();
    }
    for (auto& uploader : workloadUploaders) {
        uploader.reset();
    }
    sharedResources.reset();
    rasterShaderCache.reset();
    textureCache.reset();
    framebufferGraphicsWorker.reset();
    textureDirectWorker.reset();
    textureCopyWorker.reset();
    swapChain.reset();
    workloadGraphicsWorker.reset();
    presentGraphicsWorker.reset();
    shaderLibrary.reset();
    device.reset();
    renderInterface.reset();
    if (fileDialogsInitialized) {
        fileDialogsInitialized = false;
        FileDialog::finish();
    }
}

void Application::end() {
    teardown();
}

} // namespace Vexo
