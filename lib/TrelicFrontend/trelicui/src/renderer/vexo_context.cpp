#include "trelicui/renderer_context.h"

#include <array>
#include <mutex>

#include "gfxapi/render_interface.h"
#include "pallix/os_task.h"
#include "pallix/vi.h"
#include "platform/log.h"
#include "renderer/app/application.h"
#include "renderer/inspector/game_editor.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/msaa_support.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/shared_resources.h"
#include "trelicui/graphics_mapping.h"
#include "trelicui/graphics_config.h"
#include "trelicui/render_hooks.h"
#include "core/system_interface.h"
#include "trelicui/texture_pack_actions.h"

namespace trelicui::renderer {

namespace {

// Task addresses are KSEG0 pointers; the renderer reads RDRAM offsets.
constexpr uint32_t RdramAddressMask = 0x3FFFFFF;

// The RSP and RDP hardware the renderer is built to talk to does not exist here: its
// cartridge header, memories and registers are zero-filled blocks that nothing else reads.
struct HardwareBlocks {
    std::array<uint8_t, 64> header{};
    std::array<uint8_t, 0x1000> dmem{};
    std::array<uint8_t, 0x1000> imem{};
    uint32_t miInterrupt = 0;
    std::array<uint32_t, 8> dp{};
};

HardwareBlocks& hardware_blocks() {
    static HardwareBlocks blocks;
    return blocks;
}

// The runtime delivers interrupts itself when the Gfx thread finishes a task.
void ignore_interrupts() {}

Vexo::ApplicationCore build_core(uint8_t* rdram, pallix::WindowHandle windowHandle) {
    HardwareBlocks& blocks = hardware_blocks();
    pallix::ViRegs* vi = pallix::get_vi_regs();
    Vexo::ApplicationCore core;
    core.window = static_cast<Vexo::NativeWindow>(windowHandle.window);
    core.rdram = rdram;
    core.header = blocks.header.data();
    core.dmem = blocks.dmem.data();
    core.imem = blocks.imem.data();
    core.miIntrReg = &blocks.miInterrupt;
    core.dpcStartReg = &blocks.dp[0];
    core.dpcEndReg = &blocks.dp[1];
    core.dpcCurrentReg = &blocks.dp[2];
    core.dpcStatusReg = &blocks.dp[3];
    core.dpcClockReg = &blocks.dp[4];
    core.dpcBufBusyReg = &blocks.dp[5];
    core.dpcPipeBusyReg = &blocks.dp[6];
    core.dpcTmemReg = &blocks.dp[7];
    core.viStatusReg = &vi->status;
    core.viOriginReg = &vi->origin;
    core.viWidthReg = &vi->width;
    core.viIntrReg = &vi->intr;
    core.viCurrentReg = &vi->current;
    core.viBurstReg = &vi->burst;
    core.viVSyncReg = &vi->v_sync;
    core.viHSyncReg = &vi->h_sync;
    core.viLeapReg = &vi->leap;
    core.viHStartReg = &vi->h_start;
    core.viVStartReg = &vi->v_start;
    core.viVBurstReg = &vi->v_burst;
    core.viXScaleReg = &vi->x_scale;
    core.viYScaleReg = &vi->y_scale;
    core.checkInterrupts = ignore_interrupts;
    return core;
}

} // namespace

VexoContext::VexoContext(uint8_t* rdram, pallix::WindowHandle windowHandle, Vexo::PresentationMode presentationMode,
                         bool developerMode) {
    // The host's window is the SDL window the UI's cursor, clipboard and sizes belong to.
    set_program_window(static_cast<SDL_Window*>(windowHandle.window));
    register_render_hooks();

    Vexo::ApplicationConfiguration appConfig;
    appConfig.appId = L"vexo";
    appConfig.dataPath.clear();
    appConfig.detectDataPath = true;
    appConfig.useConfigurationFile = false; // the runtime's settings are the only source
    app = std::make_unique<Vexo::Application>(build_core(rdram, windowHandle), appConfig);

    const pallix::renderer::GraphicsConfig config = pallix::renderer::get_graphics_config();
    apply_graphics_config(config, app->userConfig);
    app->userConfig.graphicsAPI = renderer_graphics_api(config.api_option);
    app->userConfig.developerMode = developerMode;
    app->enhancementConfig.f3dexForceBranch = true;
    app->enhancementConfig.scaleLOD = true;
    app->enhancementConfig.presentationMode = presentationMode;
    app->gameEditor = std::make_unique<Vexo::GameEditor>();

    const Vexo::Application::SetupResult result = app->setup(windowHandle.thread_id);
    const std::optional<pallix::renderer::SetupResult> runtimeResult =
        runtime_setup_result(static_cast<uint32_t>(result));
    if (!runtimeResult.has_value()) {
        platform::fatal(1, platform::LogChannel::runtime, "Unhandled `Vexo::Application::SetupResult` ?");
    }
    setupResult = *runtimeResult;
    const std::optional<pallix::renderer::GraphicsApi> api = runtime_graphics_api(app->createdGraphicsAPI);
    if (!api.has_value()) {
        platform::fatal(1, platform::LogChannel::runtime, "Unhandled `Vexo::UserConfiguration::GraphicsAPI` ?");
    }
    chosenApi = *api;

    if (result != Vexo::Application::SetupResult::Success) {
        app.reset();
        return;
    }

    if (config.wm_option == pallix::renderer::WindowMode::Fullscreen) {
        app->setFullScreen(true);
    }
    const bool sampleLocations = app->device->getCapabilities().sampleLocations;
    int32_t maxMsaa = 0;
    if (sampleLocations) {
        maxMsaa = max_supported_msaa(app->device->getSampleCountsSupported(pravik::RenderFormat::R8G8B8A8_UNORM),
                                     app->device->getSampleCountsSupported(pravik::RenderFormat::D32_FLOAT), true);
    }
    store_msaa_support(maxMsaa, sampleLocations, app->shaderLibrary->usesHDR);
    config::set_msaa_availability(sampleLocations);
}

VexoContext::~VexoContext() {
    // The window may go after the context: the UI no longer names it.
    set_program_window(nullptr);
}

bool VexoContext::valid() {
    return app != nullptr;
}

pallix::renderer::SetupResult VexoContext::get_setup_result() {
    return setupResult;
}

pallix::renderer::GraphicsApi VexoContext::get_chosen_api() {
    return chosenApi;
}

bool VexoContext::update_config(const pallix::renderer::GraphicsConfig& oldConfig,
                                const pallix::renderer::GraphicsConfig& newConfig) {
    const ConfigUpdate update = plan_config_update(oldConfig, newConfig);
    if (!update.changed || app == nullptr) {
        return false;
    }
    if (update.windowModeChanged) {
        app->setFullScreen(newConfig.wm_option == pallix::renderer::WindowMode::Fullscreen);
    }
    apply_graphics_config(newConfig, app->userConfig);
    app->updateUserConfig(update.discardFramebuffers);
    if (update.multisamplingChanged) {
        app->updateMultisampling();
    }
    return true;
}

void VexoContext::enable_instant_present() {
    if (app == nullptr) {
        return;
    }
    app->enhancementConfig.presentationMode = Vexo::PresentationMode::PresentEarly;
    app->updateEnhancementConfig();
}

void VexoContext::send_dl(const OSTask* task) {
    if (app == nullptr) {
        return;
    }
    apply_texture_pack_actions();
    app->state->rsp->reset();
    app->interpreter->loadUCodeGBI(task->ucode & RdramAddressMask, task->ucode_data & RdramAddressMask, true);
    app->processDisplayLists(app->core.rdram, task->data_ptr & RdramAddressMask, 0, true);
}

void VexoContext::apply_texture_pack_actions() {
    if (app == nullptr) {
        return;
    }
    const auto active = drain_texture_pack_actions(enabledTexturePacks, secondaryDisabledTexturePacks);
    if (!active) {
        return;
    }
    const std::vector<Vexo::PackSource> sources = texture_pack_sources(*active, trelic::mods::get_mod_filename);
    if (sources.empty()) {
        app->textureCache->clearReplacements();
    } else {
        // The loader reports a pack it cannot open; the game goes on without packs then.
        app->textureCache->loadReplacementDirectories(sources);
    }
}

void VexoContext::send_dummy_workload(uint32_t framebufferAddress) {
    if (app == nullptr) {
        return;
    }
    Vexo::State& state = *app->state;
    state.beginDisplayListProfiling();
    // A 320-pixel-wide RGBA16 colour image, fill cycle, and a fill of its 320 x 240
    // pixels (10.2 fixed point) with the current fill colour.
    state.rdp->setColorImage(0, 2, 320, framebufferAddress);
    state.rdp->setOtherMode(0x00382C30, 0);
    state.rdp->fillRect(0, 0, 1280, 960);
    state.fullSync();
    state.endDisplayListProfiling();
}

void VexoContext::reportDisplayRefreshRate() {
    if (app == nullptr) {
        return;
    }
    uint32_t rate = 0;
    {
        std::lock_guard lock(app->sharedResources->configurationMutex);
        rate = app->sharedResources->swapChainRate;
    }
    if (rate == lastDisplayRefreshRate) {
        return;
    }
    if (rate != 0) {
        config::set_detected_refresh_rate(static_cast<int>(rate));
    }
    lastDisplayRefreshRate = rate;
}

void VexoContext::update_screen() {
    if (app == nullptr) {
        return;
    }
    reportDisplayRefreshRate();
    app->updateScreen();
}

void VexoContext::shutdown() {
    if (app != nullptr) {
        app->end();
    }
}

uint32_t VexoContext::get_display_framerate() {
    if (app == nullptr || app->sharedResources == nullptr) {
        return 0;
    }
    std::lock_guard lock(app->sharedResources->configurationMutex);
    return app->sharedResources->swapChainRate;
}

float VexoContext::get_resolution_scale() {
    if (app == nullptr || app->sharedResources == nullptr) {
        return 1.0f;
    }
    uint32_t height = 0;
    {
        std::lock_guard lock(app->sharedResources->configurationMutex);
        height = app->sharedResources->swapChainHeight;
    }
    return resolution_scale(app->userConfig, height);
}

std::unique_ptr<pallix::renderer::RendererContext> create_render_context(uint8_t* rdram,
                                                                         pallix::WindowHandle windowHandle,
                                                                         Vexo::PresentationMode presentationMode,
                                                                         bool developerMode) {
    return std::make_unique<VexoContext>(rdram, windowHandle, presentationMode, developerMode);
}

void report_display_refresh_rate(VexoContext& context) {
    context.reportDisplayRefreshRate();
}

} // namespace trelicui::renderer
