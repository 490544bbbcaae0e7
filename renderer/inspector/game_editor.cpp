/*
 * Draws the editor window and applies what its controls changed. The device's properties are read
 * and the window is built between the overlay's newFrame and endFrame, all under the overlay lock.
 * The configuration controls write straight into the live configurations, and the returned changes
 * only tell which of them were touched. After the lock is released, those flags decide which
 * updates the application is asked for.
 */
#include "renderer/inspector/game_editor.h"

#include <mutex>

#include <imgui.h>

#include "renderer/app/application.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/present_queue.h"
#include "renderer/app/window.h"
#include "renderer/common/renderer_hooks.h"
#include "renderer/common/target_formats.h"
#include "renderer/inspector/game_editor_debugger.h"
#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

GameEditorDevice GameEditorDevice::of(const State& state) {
    // Each source is optional: without it, its fields keep their defaults, such as a sample mask
    // of 1 and a refresh rate of 0.
    GameEditorDevice result;
    const Core& core = state.core;
    // Reads the inspector, which can be destroyed under the overlay lock, so the caller must hold
    // that lock, as draw does.
    if (core.presentQueue != nullptr && core.presentQueue->inspector != nullptr) {
        result.overlayAPI = core.presentQueue->inspector->graphicsAPI;
    }
    if (core.device != nullptr) {
        result.capabilities = core.device->getCapabilities();
        const pravik::RenderDeviceDescription& description = core.device->getDescription();
        result.vendor = description.vendor;
        result.driverVersion = description.driverVersion;
        // Sample support depends on the format, so the mask is asked for the colour format in use
        // at this moment.
        result.colorSampleCounts =
            core.device->getSampleCountsSupported(colorTargetFormat(state.renderTargetManager.usesHighPrecision()));
        result.depthSampleCounts = core.device->getSampleCountsSupported(depthTargetFormat());
    }
    if (core.appWindow != nullptr) {
        result.windowRefreshRate = static_cast<int32_t>(core.appWindow->getRefreshRate());
    }
    if (core.swapChain != nullptr) {
        result.swapChainRefreshRate = static_cast<int32_t>(core.swapChain->getRefreshRate());
    }
    return result;
}

void GameEditor::draw(State& state) {
    PresentQueue* queue = state.core.presentQueue;
    UserConfiguration* user = state.core.userConfig;
    if (queue == nullptr || user == nullptr) {
        return;
    }
    // While paused the debugger rewrites the tints of the workload the workload thread
    // draws again: it waits until that drawing is done, before the overlay lock that the
    // present side takes.
    if (state.debugger.paused && state.core.workloadQueue != nullptr) {
        state.core.workloadQueue->waitForIdle();
    }
    // The present thread records the overlay and the application makes and destroys it
    // under this lock, so neither meets a half-built frame.
    std::unique_lock overlayLock(queue->inspectorMutex);
    Inspector* inspector = queue->inspector.get();
    if (inspector == nullptr) {
        return;
    }
    // Must be read before the window is drawn: the controls edit this configuration in place, and
    // no other copy of the old count is kept.
    const int32_t sampleCountBefore = user->msaaSampleCount();
    inspector->newFrame();
    const GameEditorChanges changes = drawWindow(state, GameEditorDevice::of(state));
    inspector->endFrame();
    // Released first, so the present thread is not kept out of the overlay while the application
    // works through the updates.
    overlayLock.unlock();
    applyChanges(state, changes, sampleCountBefore);
}

GameEditorChanges GameEditor::drawWindow(State& state, const GameEditorDevice& device) {
    if (RendererHooks::hudInspectorDrawHook != nullptr) {
        RendererHooks::hudInspectorDrawHook();
    }
    // Runs outside the window and its tabs, so debugger input is handled even while the editor is
    // collapsed or shows another tab.
    const bool revealRequested = updateDebuggerInput(state);
    GameEditorChanges changes;
    if (ImGui::Begin("Game editor") && ImGui::BeginTabBar("##tabs")) {
        if (ImGui::BeginTabItem("Configuration")) {
            changes = drawConfigurationTab(state, device);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Textures")) {
            drawTexturesTab(state);
            ImGui::EndTabItem();
        }
        drawDebuggerTab(state, revealRequested);
        if (ImGui::BeginTabItem("Presets")) {
            drawPresetsTab(state, presetWindows);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Render")) {
            drawRenderTab(state, device, frameTimePlot);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // ImGui needs End even when Begin returned false, unlike EndTabBar and EndTabItem, which go
    // only with a successful begin.
    ImGui::End();
    // Called after End, so the preset windows stay open whichever tab is selected.
    drawPresetWindows(state);
    return changes;
}

void GameEditor::applyChanges(State& state, const GameEditorChanges& changes, int32_t sampleCountBefore) {
    Application* application = state.core.application;
    UserConfiguration* user = state.core.userConfig;
    if (user == nullptr) {
        return;
    }
    // Compares the counts themselves instead of relying on a flag, so changing another setting
    // does not rebuild the multisampling.
    if (application != nullptr && user->msaaSampleCount() != sampleCountBefore) {
        application->updateMultisampling();
    }
    if (changes.userConfig) {
        // Only raises a request; the other bits in the flags are kept.
        state.developerFlags[0] |= State::SaveUserConfigRequest;
        // Typed values are not checked as they are typed: out of range ones are
        // clamped here, in the same drawing.
        user->validate();
        // Comes after validate, so the application receives the clamped values.
        if (application != nullptr) {
            application->updateUserConfig(changes.discardFramebuffers);
        }
    }
    // Unlike the user configuration, this one and the emulator's raise no save request.
    if (application != nullptr && changes.enhancementConfig) {
        application->updateEnhancementConfig();
    }
    if (application != nullptr && changes.emulatorConfig) {
        application->updateEmulatorConfig();
    }
}

} // namespace Vexo
