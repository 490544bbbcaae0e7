#pragma once
// The renderer drawing guest display lists on a device: the F3DEX2 interpreter over an
// emulated 8 MiB RDRAM image, its workloads drawn at the frame's full synchronisation and
// written back into that RAM (colour and depth images), where the caller reads them.
// Tests use it through guest_frame_device.h on lavapipe with the validation layer;
// benchmarks on their own device.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

class GuestFrameDevice {
public:
    /// `library` set up on `device` with four-sample multisampling records (a suite's
    /// Vexo::test::LibraryOnDevice), `rdram` the emulated 8 MiB image the lists live in.
    GuestFrameDevice(pravik::RenderDevice* device, Vexo::ShaderLibrary* library, uint8_t* rdram) {
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        worker_ =
            std::make_unique<Vexo::RenderWorker>(device, "Framebuffer Graphics", pravik::RenderCommandListType::DIRECT);
        uber_ = std::make_unique<Vexo::RasterShaderUber>(device, pravik::RenderShaderFormat::SPIRV, multisampling,
                                                         *library, 2);
        for (auto& uploader : uploaders_) {
            uploader = std::make_unique<Vexo::BufferUploader>(device);
        }
        texture_direct_ =
            std::make_unique<Vexo::RenderWorker>(device, "Texture Direct", pravik::RenderCommandListType::DIRECT);
        texture_copy_ =
            std::make_unique<Vexo::RenderWorker>(device, "Texture Copy", pravik::RenderCommandListType::COPY);
        texture_cache_ = std::make_unique<Vexo::TextureCache>(texture_direct_.get(), texture_copy_.get(), 1, library);
        queue_ = std::make_unique<Vexo::WorkloadQueue>();
        queue_->links.device = device;
        queue_->links.shaderLibrary = library;
        queue_->links.ubershader = uber_.get();

        state_ = std::make_unique<Vexo::State>(
            rdram, &mi_interrupt_, +[] {});
        interpreter_.state = state_.get();
        Vexo::Core core;
        core.interpreter = &interpreter_;
        core.device = device;
        core.worker = worker_.get();
        core.workloadQueue = queue_.get();
        core.emulatorConfig = &emulator_;
        core.enhancementConfig = &enhancement_;
        core.userConfig = &user_;
        core.textureCache = texture_cache_.get();
        core.drawDataUploaders[0] = uploaders_[0].get();
        core.drawDataUploaders[1] = uploaders_[1].get();
        core.shaderLibrary = library;
        state_->setup(core);
        state_->renderTargetManager.setMultisampling(multisampling);
        state_->msaaShift = 2;
        state_->rdp->setRawGBI();

        table_.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(table_, true);
        if (const Vexo::GBIFamilySetup setup = Vexo::familySetup(Vexo::GBIUCode::F3DEX2)) {
            setup(table_);
        }
        interpreter_.hleGBI = &table_;
        state_->rsp->setGBI(&table_);
        if (table_.resetFromTask != nullptr) {
            Vexo::DisplayList* none = nullptr;
            table_.resetFromTask(state_.get(), &none);
        }
    }

    ~GuestFrameDevice() {
        state_.reset();
        queue_.reset();
        texture_cache_.reset();
        texture_copy_.reset();
        texture_direct_.reset();
        for (auto& uploader : uploaders_) {
            uploader.reset();
        }
        uber_.reset();
        worker_.reset();
    }

    GuestFrameDevice(const GuestFrameDevice&) = delete;
    GuestFrameDevice& operator=(const GuestFrameDevice&) = delete;

    /// Runs the list at the guest address `address`, then draws the frame at its full
    /// synchronisation and writes it back into RAM.
    void draw(uint32_t address) {
        const uint32_t physical = address & 0x1FFFFFFFu;
        interpreter_.processDisplayLists(physical,
                                         reinterpret_cast<Vexo::DisplayList*>(state_->rdramPointer(physical)));
        state_->fullSync();
        // No workload thread runs here: the slot is taken as processed.
        std::lock_guard lock(queue_->cursorMutex);
        queue_->processingCursor = queue_->writeCursor;
    }

private:
    uint32_t mi_interrupt_ = 0;
    Vexo::Interpreter interpreter_;
    Vexo::EmulatorConfiguration emulator_;
    Vexo::EnhancementConfiguration enhancement_;
    Vexo::UserConfiguration user_;
    Vexo::GBI table_;
    std::unique_ptr<Vexo::RenderWorker> worker_;
    std::unique_ptr<Vexo::RasterShaderUber> uber_;
    std::array<std::unique_ptr<Vexo::BufferUploader>, 2> uploaders_;
    std::unique_ptr<Vexo::RenderWorker> texture_direct_;
    std::unique_ptr<Vexo::RenderWorker> texture_copy_;
    std::unique_ptr<Vexo::TextureCache> texture_cache_;
    std::unique_ptr<Vexo::WorkloadQueue> queue_;
    std::unique_ptr<Vexo::State> state_;
};

} // namespace test
