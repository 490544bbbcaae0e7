#pragma once
// The developer overlay: a Dear ImGui context drawn with the renderer's own device into
// the swap chain's image. The Game editor builds a frame between newFrame and endFrame
// on its thread; the present thread records the finished frame with draw. Input comes
// through the application's filters first.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "renderer/common/configuration.h"

struct ImGuiContext;

namespace pravik {
struct RenderBuffer;
struct RenderCommandList;
struct RenderDescriptorSet;
struct RenderDevice;
struct RenderPipeline;
struct RenderPipelineLayout;
struct RenderSampler;
struct RenderSwapChain;
struct RenderTexture;
} // namespace pravik

namespace Vexo {

struct Inspector {
    /// Creates the ImGui context with the dark style, its SDL2 platform back end when there
    /// is an SDL window, and the drawing objects on `device` for the swap chain's format.
    Inspector(pravik::RenderDevice* device, pravik::RenderSwapChain* swapChain,
              UserConfiguration::GraphicsAPI graphicsAPI, SDL_Window* sdlWindow);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    /// The overlay's layout file ("vexo-imgui.ini" in the data folder); empty: none.
    void setIniPath(const std::filesystem::path& path);
    /// Locks the frame and starts one; the caller then builds its windows.
    void newFrame();
    /// Finishes the frame's draw data and unlocks the frame.
    void endFrame();
    /// Records the last finished frame on `commandList`, whose framebuffer is the
    /// swap chain's image; nothing before the first endFrame.
    void draw(pravik::RenderCommandList* commandList);
    /// The window-message back end of other platforms; nothing is consumed here.
    bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam);
    /// Mouse events are consumed while ImGui wants the mouse, key events while it wants
    /// the keyboard; nothing else is.
    bool sdlEventFilter(SDL_Event* event);

    pravik::RenderDevice* device = nullptr;
    pravik::RenderSwapChain* swapChain = nullptr;
    UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    SDL_Window* sdlWindow = nullptr;
    std::mutex frameMutex;

private:
    struct FrameBuffers {
        std::unique_ptr<pravik::RenderBuffer> vertices;
        std::unique_ptr<pravik::RenderBuffer> indices;
        uint64_t vertexCapacity = 0;
        uint64_t indexCapacity = 0;
    };

    void createDrawingObjects();
    void uploadFontTexture();

    ImGuiContext* context = nullptr;
    bool platformBackend = false;
    bool frameFinished = false;
    std::unique_ptr<pravik::RenderSampler> sampler;
    std::unique_ptr<pravik::RenderTexture> fontTexture;
    std::unique_ptr<pravik::RenderDescriptorSet> fontDescriptorSet;
    std::unique_ptr<pravik::RenderPipelineLayout> pipelineLayout;
    std::unique_ptr<pravik::RenderPipeline> pipeline;
    // Two frames may be in flight: each writes its own buffers.
    std::array<FrameBuffers, 2> frames;
    uint32_t frameIndex = 0;
};

} // namespace Vexo
