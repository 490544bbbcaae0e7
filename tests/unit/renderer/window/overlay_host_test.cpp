// The developer overlay on lavapipe, drawn into a real swap-chain image and read back
// through a screenshot; the validation layer is on.
#include "renderer/app/overlay_host.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <stb_image.h>

#include "gfxapi/render_interface.h"
#include "renderer/app/screenshots.h"
#include "temp_folder.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "vulkan_test_device.h"
#include "window_system.h"

namespace overlay_host_test {
namespace {

using namespace pravik;
using GraphicsAPI = Vexo::UserConfiguration::GraphicsAPI;

// Decoded screenshot in memory: four bytes a pixel, rows from the top with no padding, so pixel
// data is width * height * 4 bytes long. The vector stays empty when the file could not be
// decoded.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Packs a pixel as 0xRRGGBB and drops alpha. At width 200, (5, 5) starts at byte (5 * 200 + 5)
    // * 4 = 4020, and bytes 0, 0, 255 there give 0x0000FF. There is no bounds check, so the tests
    // assert an image dimension before they call this.
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
};

Png readPng(const std::string& path) {
    Png png;
    int channels = 0;
    // The last argument makes stb_image expand to four channels whatever the file holds, which the
    // size in the assign below relies on.
    stbi_uc* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (data != nullptr) {
        png.rgba.assign(data, data + png.width * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

class OverlayHost : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown, which therefore has
    // to cope with members that were never set.
    void SetUp() override {
        ASSERT_TRUE(Vexo::test::startWindowSystem());
        testDevice = pravik::test::VulkanTestDevice::get();
        ASSERT_NE(testDevice, nullptr);
        device = &testDevice->device();
        window = SDL_CreateWindow("overlay", 0, 0, 200, 120, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr);
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        RenderSwapChainDesc desc;
        desc.renderWindow = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        swapChain = queue->createSwapChain(desc);
        // The chain has no images until its first resize, and drawFrame acquires one straight
        // away.
        ASSERT_TRUE(swapChain->resize());
    }

    void TearDown() override {
        // The order matters: the swap chain goes before the queue that created it, and both go
        // before the window they present to.
        swapChain.reset();
        queue.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        // Counted last, so that validation messages raised while the objects above are destroyed
        // fail the test too.
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
    }

    // One swap-chain frame: cleared to blue, the overlay drawn, the image captured
    // before (`before`) and after (`after`) the overlay's draw.
    void drawFrame(Vexo::Inspector& inspector, const std::string& before, const std::string& after) {
        std::unique_ptr<RenderCommandList> list = queue->createCommandList();
        std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();
        std::unique_ptr<RenderCommandSemaphore> acquired = device->createCommandSemaphore();
        std::unique_ptr<RenderCommandSemaphore> drawn = device->createCommandSemaphore();
        uint32_t index = 0;
        // A failed ASSERT in this helper returns from drawFrame only; the calling test goes on and
        // then stops at its own check of the PNG's size.
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = swapChain->getTexture(index);
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        std::unique_ptr<RenderFramebuffer> framebuffer = device->createFramebuffer(framebufferDesc);
        const RenderTextureBarrier toDraw{texture, RenderTextureLayout::COLOR_WRITE};
        Vexo::ScreenshotCapture first;
        Vexo::ScreenshotCapture second;
        const uint32_t w = swapChain->getWidth();
        const uint32_t h = swapChain->getHeight();

        list->begin();
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDraw, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, nullptr, 0);
        ASSERT_TRUE(first.record(*device, *list, *texture, w, h));
        // The first capture was recorded in between, so the image is put back into the colour
        // layout and the framebuffer bound again before the overlay draws over the same blue.
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDraw, 1);
        list->setFramebuffer(framebuffer.get());
        inspector.draw(list.get());
        ASSERT_TRUE(second.record(*device, *list, *texture, w, h));
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {drawn.get()};
        // The GPU work waits for the acquired image and signals `drawn`, which the present below
        // waits on; the fence is for the CPU.
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        // The captures hold the image's pixels only once the GPU has run the list, so both writes
        // come after this wait.
        queue->waitForCommandFence(fence.get());
        // Writing a screenshot logs a line to stderr; it is captured and dropped to keep the test
        // output quiet.
        testing::internal::CaptureStderr();
        first.write(before);
        second.write(after);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(swapChain->present(index, signals, 1));
        auto* vulkanQueue = static_cast<VulkanCommandQueue*>(queue.get());
        // Vulkan wants access to a queue to be serialised, hence the mutex. The fence covers the
        // command list but not the present, which may still be using `drawn`, and that semaphore
        // is destroyed when this function returns.
        std::lock_guard<std::mutex> lock(*vulkanQueue->queue->mutex);
        vkQueueWaitIdle(vulkanQueue->queue->vk);
    }

    pravik::test::VulkanTestDevice* testDevice = nullptr;
    RenderDevice* device = nullptr;
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderSwapChain> swapChain;
};

TEST_F(OverlayHost, DrawsNothingBeforeTheFirstFrameThenTheFramesWindows) {
    ::test::TempFolder folder("vexo-overlay-");
    const std::filesystem::path ini = folder.path() / "vexo-imgui.ini";
    {
        // The inspector has a scope of its own, so it is destroyed before the layout file is
        // looked for and before TearDown frees the swap chain and window it was given.
        Vexo::Inspector inspector(device, swapChain.get(), GraphicsAPI::Vulkan, window);
        inspector.setIniPath(ini);
        drawFrame(inspector, (folder.path() / "a0.png").string(), (folder.path() / "a1.png").string());
        const Png untouched = readPng((folder.path() / "a1.png").string());
        // Without this check two failed reads would compare as equal empty vectors and the next
        // line would pass.
        ASSERT_EQ(untouched.width, 200);
        EXPECT_EQ(untouched.rgba, readPng((folder.path() / "a0.png").string()).rgba);

        inspector.newFrame();
        // With the size below, the window covers x 10 to 110 and y 10 to 70. That leaves (5, 5)
        // and (150, 100) outside and (60, 55) inside, in its lower half.
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(100, 60));
        ImGui::Begin("Overlay");
        ImGui::Text("Vexo");
        ImGui::End();
        inspector.endFrame();
        drawFrame(inspector, (folder.path() / "b0.png").string(), (folder.path() / "b1.png").string());
        const Png shown = readPng((folder.path() / "b1.png").string());
        ASSERT_EQ(shown.height, 120);
        EXPECT_EQ(shown.rgb(5, 5), 0x0000FFu);    // outside the overlay's window
        EXPECT_EQ(shown.rgb(150, 100), 0x0000FFu);
        const uint32_t inside = shown.rgb(60, 55); // the window's dark background over blue
        // The mask keeps the blue byte. The clear alone gives 255, so a value under 96 means that
        // the window's background covers the pixel, with some room for it being see-through.
        EXPECT_LT(inside & 0xFF, 0x60u) << std::hex << inside;
        EXPECT_NE(inside, 0x0000FFu);
    }
    EXPECT_TRUE(std::filesystem::exists(ini)); // the layout is kept in the data folder
}

TEST_F(OverlayHost, KeysAreConsumedOnlyWhileATextFieldHasFocus) {
    Vexo::Inspector inspector(device, swapChain.get(), GraphicsAPI::Vulkan, window);
    inspector.setIniPath("");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;

    // A frame with no widgets: nothing can have the focus, so the key has to pass through.
    inspector.newFrame();
    inspector.endFrame();
    EXPECT_FALSE(inspector.sdlEventFilter(&key));

    char text[16] = "";
    // The focus request needs further frames to take effect: ImGui works out whether it wants text
    // input at the start of a frame, from what was active before it.
    for (int frame = 0; frame < 3; ++frame) {
        inspector.newFrame();
        ImGui::Begin("Editor");
        if (frame == 0) {
            // Applies to the next widget submitted, so it has to come before the InputText call.
            ImGui::SetKeyboardFocusHere();
        }
        ImGui::InputText("name", text, sizeof(text));
        ImGui::End();
        inspector.endFrame();
    }
    // The same event that was let through above, so the focused field is the only difference. The
    // controller button below must still reach the game.
    EXPECT_TRUE(inspector.sdlEventFilter(&key));
    EXPECT_FALSE(inspector.sdlEventFilter(&pad));
}

} // namespace
} // namespace overlay_host_test
