#pragma once
// The application's core record: the handles the application hands to the State
// once it has created its device and workers. The State keeps a copy.
#include <cstdint>

namespace pravik {
struct RenderDevice;
}

namespace Vexo {

class Application;
class BufferUploader;
struct Interpreter;
struct RenderWorker;
struct SharedResources;
class TextureCache;
struct WorkloadQueue;
struct PresentQueue;
struct EmulatorConfiguration;
struct EnhancementConfiguration;
struct UserConfiguration;

struct Core {
    Application* application = nullptr;
    Interpreter* interpreter = nullptr;
    pravik::RenderDevice* device = nullptr;
    RenderWorker* worker = nullptr;
    SharedResources* shared = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    UserConfiguration* userConfig = nullptr;
    TextureCache* textureCache = nullptr;
    // The interpreter's two uploaders: the frame's draw data, then its view-projection
    // and world transforms.
    BufferUploader* drawDataUploaders[2] = {};
    uint32_t framebufferRendererValue = 0; // passed on to the framebuffer renderer
};

} // namespace Vexo
