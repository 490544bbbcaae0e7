#pragma once
// The renderer application driven as the runtime's Gfx thread drives it, on the
// first picture: an 8 MiB emulated RAM holding the scene, VI registers that show its
// 320 x 240 RGBA16 framebuffer, an application with its own window and no settings
// file. A frame is one graphics task (RSP reset, microcode load, display list) and
// one VI tick, as the renderer context sends them. Register the made-up microcode
// (first_picture_ucode.h) before `setup`.
#include <array>
#include <cstdint>
#include <vector>

#include "first_picture_scene.h"
#include "renderer/app/application.h"
#include "renderer/app/present_queue.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"

namespace test::first_picture {

class ApplicationRun {
public:
    static constexpr uint32_t scene_address = 0x200000;
    static constexpr uint32_t framebuffer_address = 0x300000;

    /// `resolution_scale` 1 draws at the console's size, 2 at twice it.
    explicit ApplicationRun(uint32_t resolution_scale = 1) : rdram_(0x800000) {
        write_scene(scene_address, framebuffer_address, [&](uint32_t address, uint32_t word) {
            *reinterpret_cast<uint32_t*>(rdram_.data() + address) = word;
        });
        // A 320 x 240 16-bit picture without gamma or divot, as the game's VI mode shows it.
        vi_ = {};
        vi_[0] = 0x3202;                          // status
        vi_[1] = framebuffer_address + width * 2; // origin: one line in
        vi_[2] = width;
        vi_[9] = (108u << 16) | 748u;  // h start
        vi_[10] = (37u << 16) | 511u;  // v start
        vi_[12] = 0x200;               // x scale
        vi_[13] = 0x400;               // y scale

        Vexo::ApplicationCore core;
        core.rdram = rdram_.data();
        core.header = zeros_.data();
        core.dmem = zeros_.data();
        core.imem = zeros_.data() + 0x1000;
        core.miIntrReg = &mi_interrupt_;
        uint32_t** dp[] = {&core.dpcStartReg,  &core.dpcEndReg,     &core.dpcCurrentReg,  &core.dpcStatusReg,
                           &core.dpcClockReg, &core.dpcBufBusyReg, &core.dpcPipeBusyReg, &core.dpcTmemReg};
        for (uint32_t i = 0; i < 8; ++i) {
            *dp[i] = &dp_[i];
        }
        uint32_t** vi[] = {&core.viStatusReg,  &core.viOriginReg, &core.viWidthReg,  &core.viIntrReg,
                           &core.viCurrentReg, &core.viBurstReg,  &core.viVSyncReg,  &core.viHSyncReg,
                           &core.viLeapReg,    &core.viHStartReg, &core.viVStartReg, &core.viVBurstReg,
                           &core.viXScaleReg,  &core.viYScaleReg};
        for (uint32_t i = 0; i < Vexo::VI::RegisterCount; ++i) {
            *vi[i] = &vi_[i];
        }
        core.checkInterrupts = [] {};
        Vexo::ApplicationConfiguration config;
        config.detectDataPath = false;
        config.useConfigurationFile = false;
        app_ = std::make_unique<Vexo::Application>(core, config);
        Vexo::UserConfiguration& user = app_->userConfig;
        user.graphicsAPI = Vexo::UserConfiguration::GraphicsAPI::Vulkan;
        user.resolution = Vexo::UserConfiguration::Resolution::Manual;
        user.resolutionMultiplier = resolution_scale;
        user.downsampleMultiplier = 1;
        user.filtering = Vexo::UserConfiguration::Filtering::Nearest;
        user.antialiasing = Vexo::UserConfiguration::Antialiasing::None;
    }
    ~ApplicationRun() { end(); }
    ApplicationRun(const ApplicationRun&) = delete;
    ApplicationRun& operator=(const ApplicationRun&) = delete;

    Vexo::Application::SetupResult setup() {
        // The ubershader's pipelines go on being built on threads of their own; a draw
        // waits for the one it needs.
        const Vexo::Application::SetupResult result = app_->setup(0);
        set_up_ = result == Vexo::Application::SetupResult::Success;
        return result;
    }

    /// One graphics task of the scene, then one VI tick; returns the id of the present
    /// that shows it.
    uint64_t draw_frame() {
        app_->state->rsp->reset();
        app_->interpreter->loadUCodeGBI(scene_address + layout::ucode_text, scene_address + layout::ucode_data, true);
        app_->processDisplayLists(rdram_.data(), scene_address + layout::display_list, 0, true);
        app_->updateScreen();
        return app_->state->presentId;
    }

    void wait_for_present(uint64_t id) { app_->presentQueue->waitForPresentId(id); }

    void end() {
        if (set_up_) {
            set_up_ = false;
            app_->end();
        }
    }

    Vexo::Application& application() { return *app_; }
    uint32_t mi_interrupt() const { return mi_interrupt_; }

private:
    std::vector<uint8_t> rdram_;
    std::array<uint8_t, 0x2000> zeros_{};
    std::array<uint32_t, 8> dp_{};
    std::array<uint32_t, Vexo::VI::RegisterCount> vi_{};
    uint32_t mi_interrupt_ = 0;
    std::unique_ptr<Vexo::Application> app_;
    bool set_up_ = false;
};

} // namespace test::first_picture
