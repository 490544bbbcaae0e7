/*
 * Drives one renderer application for the host runtime: builds and configures it, feeds it display
 * lists, and decides when an idle screen is presented. Before a game starts, a tick runs
 * send_dummy_workload, which decides whether to draw and records the answer in the idleTick
 * fields, then update_screen, which consumes that answer. Once a game runs or the inspector
 * overlay is shown, both submit without asking the pacer. User settings reach the application
 * through publishUserConfig, which also applies the idle-work hold. A failed setup leaves `app`
 * null, so the runtime-facing calls that use it test it first.
 */
#include "trelicui/renderer_context.h"

#include <mutex>

#include "gfxapi/render_interface.h"
#include "platform/log.h"
#include "platform/clock.h"
#include "renderer/app/application.h"
#include "renderer/app/present_queue.h"
#include "renderer/app/screenshots.h"
#include "renderer/inspector/game_editor.h"
#include "renderer/msaa_support.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/shared_resources.h"
#include "trelicui/application_driving.h"
#include "trelicui/graphics_mapping.h"
#include "trelicui/present_mode_switches.h"
#include "trelicui/graphics_config.h"
#include "trelicui/render_hooks.h"
#include "core/system_interface.h"
#include "trelicui/texture_pack_actions.h"
#include "trelic/game_status.h"

namespace trelicui::renderer {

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
    app = std::make_unique<Vexo::Application>(build_application_core(rdram, windowHandle), appConfig);

    const pallix::renderer::GraphicsConfig config = pallix::renderer::get_graphics_config();
    // The settings are filled in before setup() runs; the API and developer mode are set after the
    // shared mapping, so these two assignments have the last word.
    apply_graphics_config(config, app->userConfig);
    app->userConfig.graphicsAPI = renderer_graphics_api(config.api_option);
    app->userConfig.developerMode = developerMode;
    app->enhancementConfig.f3dexForceBranch = true;
    app->enhancementConfig.scaleLOD = true;
    // The present-mode switches win over the caller's mode.
    app->enhancementConfig.presentationMode = requested_present_mode().value_or(presentationMode);
    app->gameEditor = std::make_unique<Vexo::GameEditor>();

    const Vexo::Application::SetupResult result = app->setup(windowHandle.thread_id);
    // Translated before success is tested, so a failed setup still leaves its reason for
    // get_setup_result().
    const std::optional<pallix::renderer::SetupResult> runtimeResult =
        runtime_setup_result(static_cast<uint32_t>(result));
    if (!runtimeResult.has_value()) {
        platform::fatal(1, platform::LogChannel::runtime, "Unhandled `Vexo::Application::SetupResult` ?");
    }
    setupResult = *runtimeResult;
    // Records the API that setup created, not the one the configuration asked for. It has to be
    // read before the reset below destroys the application.
    const std::optional<pallix::renderer::GraphicsApi> api = runtime_graphics_api(app->createdGraphicsAPI);
    if (!api.has_value()) {
        platform::fatal(1, platform::LogChannel::runtime, "Unhandled `Vexo::UserConfiguration::GraphicsAPI` ?");
    }
    chosenApi = *api;

    // From here a null `app` is the mark of failure: valid() answers false, while the stored
    // result and API stay readable.
    if (result != Vexo::Application::SetupResult::Success) {
        app.reset();
        return;
    }

    if (config.wm_option == pallix::renderer::WindowMode::Fullscreen) {
        app->setFullScreen(true);
    }
    // Without sample locations the maximum stays 0 and the sample counts are not queried; with
    // them, both the colour and the depth format are taken into account.
    const bool sampleLocations = app->device->getCapabilities().sampleLocations;
    int32_t maxMsaa = 0;
    if (sampleLocations) {
        maxMsaa = max_supported_msaa(app->device->getSampleCountsSupported(pravik::RenderFormat::R8G8B8A8_UNORM),
                                     app->device->getSampleCountsSupported(pravik::RenderFormat::D32_FLOAT), true);
    }
    store_msaa_support(maxMsaa, sampleLocations, app->shaderLibrary->usesHDR);
    config::set_msaa_availability(sampleLocations);
    holdIdleWork(!trelic::is_game_started());
}

// Masks idleWorkActive only for the length of the update, then restores it, so a hold never
// overwrites the configured choice. Configured true and held: the update sees false and the field
// returns to true; after release the same call passes true. Callers check `app` first.
void VexoContext::publishUserConfig(bool discardFramebuffers) {
    const bool wanted = app->userConfig.idleWorkActive;
    app->userConfig.idleWorkActive = wanted && !idleWorkHeld;
    app->updateUserConfig(discardFramebuffers);
    app->userConfig.idleWorkActive = wanted;
}

// An unchanged value returns early, so calling this for every display list publishes settings only
// when the hold flips.
void VexoContext::holdIdleWork(bool hold) {
    if (app == nullptr || hold == idleWorkHeld) {
        return;
    }
    // MENDED: the idle work keeps a GPU's clocks up between a game's frames. With no game
    // there are no frames to speed up, and on a software rasteriser its dispatch, hundreds
    // a second, wakes every raster thread: the launcher's largest cost once it presents
    // only what changed. It resumes, as configured, when the game starts.
    idleWorkHeld = hold;
    // Must follow the assignment, because publishing reads the flag; false asks for the
    // framebuffers to be kept.
    publishUserConfig(false);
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
    // Comes before publishing, which reads the idle-work setting from this same structure.
    apply_graphics_config(newConfig, app->userConfig);
    publishUserConfig(update.discardFramebuffers);
    if (update.multisamplingChanged) {
        app->updateMultisampling();
    }
    // The launcher shows the new settings at once, though its UI did not change.
    idlePacer.wake();
    return true;
}

void VexoContext::enable_instant_present() {
    if (app == nullptr) {
        return;
    }
    app->enhancementConfig.presentationMode = requested_present_mode().value_or(Vexo::PresentationMode::PresentEarly);
    app->updateEnhancementConfig();
}

void VexoContext::send_dl(const OSTask* task) {
    if (app == nullptr) {
        return;
    }
    // A display list is itself enough to lift the hold, without asking whether a game has started.
    holdIdleWork(false);
    apply_texture_pack_actions();
    run_display_list(*app, *task);
}

void VexoContext::apply_texture_pack_actions() {
    if (app == nullptr) {
        return;
    }
    // No result means nothing to apply, and the loaded replacements stay; a result that yields no
    // sources clears them instead.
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

// The lock covers just the null test, so the answer is a snapshot. Requires a non-null `app`.
bool VexoContext::overlayShown() {
    std::lock_guard lock(app->presentQueue->inspectorMutex);
    return app->presentQueue->inspector != nullptr;
}

// With the overlay up, this answers before the pacer is consulted, so no idle tick is taken.
bool VexoContext::idleTickPresents() {
    if (overlayShown()) {
        return true;
    }
    IdleTick tick;
    tick.now_ns = platform::monotonic_ns();
    tick.display_rate = get_display_framerate();
    tick.ui_wants_frame = ui_wants_frame();
    tick.screenshot_due = Vexo::screenshotDue();
    return idlePacer.take_tick(tick);
}

void VexoContext::send_dummy_workload(uint32_t framebufferAddress) {
    if (app == nullptr) {
        return;
    }
    if (trelic::is_game_started()) {
        holdIdleWork(false);
    }
    // Clearing the flag keeps an older idle decision from being reused by a later update_screen.
    if (trelic::is_game_started() || overlayShown()) {
        idleTickDecided = false;
        submit_dummy_workload(*app, framebufferAddress);
        return;
    }
    // An idle tick that presents does so once: the dummy frame is presented as its
    // display list ends, and the tick's screen update then has nothing more to show.
    idleTickDecided = true;
    idleTickDue = idleTickPresents();
    idleTickPresented = false;
    if (idleTickDue) {
        // Comparing ids detects a present during submission: 41 then 42 means update_screen skips
        // this tick; 41 both times leaves it to present.
        const uint64_t presents = app->state->presentId;
        submit_dummy_workload(*app, framebufferAddress);
        idleTickPresented = app->state->presentId != presents;
    }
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
    // Zero is remembered but not reported: 144, 0, 144 reports 144 again on its return.
    if (rate != 0) {
        config::set_detected_refresh_rate(static_cast<int>(rate));
    }
    lastDisplayRefreshRate = rate;
}

void VexoContext::update_screen() {
    if (app == nullptr) {
        return;
    }
    // Runs ahead of the idle return below, so a new refresh rate is noticed even on ticks that
    // present nothing.
    reportDisplayRefreshRate();
    if (!trelic::is_game_started() && !overlayShown()) {
        // Without a dummy workload before it (the first ticks, a test) the tick decides here.
        const bool due = idleTickDecided ? idleTickDue && !idleTickPresented : idleTickPresents();
        // The decision serves one update; another without a new dummy workload asks the pacer
        // afresh.
        idleTickDecided = false;
        if (!due) {
            return;
        }
    }
    idleTickDecided = false;
    app->updateScreen();
}

// Ends the application but keeps the object, so valid() still answers true afterwards.
void VexoContext::shutdown() {
    if (app != nullptr) {
        app->end();
    }
}

// Returns 0 while there is no rate to read; idleTickPresents passes the result to the pacer.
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
    // The height is copied under the lock and the scale computed after releasing it.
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
    // A context is returned even when setup failed, so the caller has to check valid().
    return std::make_unique<VexoContext>(rdram, windowHandle, presentationMode, developerMode);
}

void report_display_refresh_rate(VexoContext& context) {
    context.reportDisplayRefreshRate();
}

} // namespace trelicui::renderer
