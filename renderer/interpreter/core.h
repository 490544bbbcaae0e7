#pragma once
// The application's core record: the handles the application hands to the State
// once it has created its device and workers. The State keeps a copy.
#include <cstdint>

#include "renderer/common/configuration.h"

namespace pravik {
struct RenderDevice;
struct RenderSwapChain;
} // namespace pravik

namespace Vexo {

class Application;
class ApplicationWindow;
class BufferUploader;
class ProfilingTimer;
struct Interpreter;
struct RasterShaderCache;
struct RenderWorker;
struct ShaderLibrary;
struct SharedResources;
class TextureCache;
struct WorkloadQueue;
struct PresentQueue;
struct EarlyPresenter;
struct GameEditorView;

struct Core {
    Application* application = nullptr;
    ApplicationWindow* appWindow = nullptr;
    Interpreter* interpreter = nullptr;
    pravik::RenderDevice* device = nullptr;
    pravik::RenderSwapChain* swapChain = nullptr;
    RenderWorker* worker = nullptr; // "Framebuffer Graphics"
    ShaderLibrary* shaderLibrary = nullptr;
    // The interpreter's uploaders: the frame's draw data, then its view-projection and
    // world transforms; the third is spare.
    BufferUploader* drawDataUploaders[3] = {};
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    EarlyPresenter* earlyPresenter = nullptr; // the present queue, for frames shown as their display list ends
    GameEditorView* gameEditor = nullptr;     // null: the developer tools are not linked in
    SharedResources* shared = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    UserConfiguration* userConfig = nullptr;
    ProfilingTimer* dlApiProfiler = nullptr;     // "Display List (API)"
    ProfilingTimer* screenApiProfiler = nullptr; // "Update Screen (API)"
    UserConfiguration::GraphicsAPI createdGraphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    uint32_t framebufferRendererValue = 0; // passed on to the framebuffer renderer
};

} // namespace Vexo
