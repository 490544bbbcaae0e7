#pragma once
// A renderer state on the lavapipe device whose frames are drawn at their full
// synchronisation and written back into emulated RAM: a test gives the RDP its commands,
// synchronises, and reads the 16-bit framebuffer's pixels from RDRAM.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "counting_device.h"
#include "library_on_device.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo::test {

class RDRAMFrameDevice : public LibraryOnDevice {
protected:
    void SetUp() override {
        LibraryOnDevice::SetUp();
        // Every object the frames make goes through the counter, for the tests that count them.
        counting = std::make_unique<CountingDevice>(gpu->device);
        pravik::RenderDevice* device = counting.get();
        // The library's change drawing is built for four samples: the state's targets have them.
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        worker = std::make_unique<RenderWorker>(device, "Framebuffer Graphics", pravik::RenderCommandListType::DIRECT);
        uber = std::make_unique<RasterShaderUber>(device, pravik::RenderShaderFormat::SPIRV, multisampling, *library, 2);
        for (auto& uploader : uploaders) {
            uploader = std::make_unique<BufferUploader>(device);
        }
        textureDirect = std::make_unique<RenderWorker>(device, "Texture Direct", pravik::RenderCommandListType::DIRECT);
        textureCopy = std::make_unique<RenderWorker>(device, "Texture Copy", pravik::RenderCommandListType::COPY);
        textureCache = std::make_unique<TextureCache>(textureDirect.get(), textureCopy.get(), 1, library.get());
        queue = std::make_unique<WorkloadQueue>();
        queue->links.device = device;
        queue->links.shaderLibrary = library.get();
        queue->links.ubershader = uber.get();

        state = std::make_unique<State>(ram.data(), &miInterrupt, +[] {});
        interpreter.state = state.get();
        Core core;
        core.interpreter = &interpreter;
        core.device = device;
        core.worker = worker.get();
        core.workloadQueue = queue.get();
        core.emulatorConfig = &emulator;
        core.enhancementConfig = &enhancement;
        core.userConfig = &user;
        core.textureCache = textureCache.get();
        core.drawDataUploaders[0] = uploaders[0].get();
        core.drawDataUploaders[1] = uploaders[1].get();
        core.shaderLibrary = library.get();
        state->setup(core);
        state->renderTargetManager.setMultisampling(multisampling);
        state->msaaShift = 2;
    }
    void TearDown() override {
        state.reset();
        queue.reset();
        textureCache.reset();
        textureCopy.reset();
        textureDirect.reset();
        for (auto& uploader : uploaders) {
            uploader.reset();
        }
        uber.reset();
        worker.reset();
        counting.reset();
        LibraryOnDevice::TearDown();
    }

    RDP& rdp() { return *state->rdp; }

    // The frame's full synchronisation. No workload thread runs here: the slot before the
    // next one is taken as processed, so the ring never fills however many frames a test draws.
    void fullSync() {
        state->fullSync();
        std::lock_guard lock(queue->cursorMutex);
        queue->processingCursor = queue->writeCursor;
    }

    // Console byte a of RDRAM lives at a ^ 3: RAM holds 32-bit words in host order.
    uint16_t word16(uint32_t address) const { return uint16_t((ram[address ^ 3] << 8) | ram[(address + 1) ^ 3]); }
    void setWord16(uint32_t address, uint16_t value) {
        ram[address ^ 3] = uint8_t(value >> 8);
        ram[(address + 1) ^ 3] = uint8_t(value);
    }

    static constexpr uint32_t RAMSize = 8u << 20;
    std::vector<uint8_t> ram = std::vector<uint8_t>(RAMSize);
    uint32_t miInterrupt = 0;
    Interpreter interpreter;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
    std::unique_ptr<CountingDevice> counting;
    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<RasterShaderUber> uber;
    std::array<std::unique_ptr<BufferUploader>, 2> uploaders;
    std::unique_ptr<RenderWorker> textureDirect;
    std::unique_ptr<RenderWorker> textureCopy;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<WorkloadQueue> queue;
    std::unique_ptr<State> state;
};

} // namespace Vexo::test
