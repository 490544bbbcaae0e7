// The game editor's debugger: the free camera's mouse control, picking on a right click
// over the game view, the call popup and the "Debugger" tab with the debugger panel.
#include "renderer/inspector/game_editor_debugger.h"

#include <SDL2/SDL_scancode.h>

#include <imgui.h>

#include "renderer/app/application.h"
#include "renderer/app/content_rect.h"
#include "renderer/common/configuration.h"
#include "renderer/inspector/draw_call_picking.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

// Samples ImGui's mouse and key state into a FreeCameraInput and hands it to the overload that
// takes one, so that overload gets its buttons and modifiers as plain values.
CursorPosition FreeCamera::updateFromMouse(CursorPosition previousCursor, CursorPosition cursor,
                                           CursorPosition displaySize) {
    const ImGuiIO& io = ImGui::GetIO();
    FreeCameraInput input;
    input.middleButtonDown = io.MouseDown[ImGuiMouseButton_Middle];
    input.mouseCaptured = io.WantCaptureMouse;
    // KeysDown is indexed by SDL scancode here, which needs an ImGui backend that fills the array
    // by scancode; otherwise the modifiers would read unrelated keys.
    input.leftControl = io.KeysDown[SDL_SCANCODE_LCTRL];
    input.leftAlt = io.KeysDown[SDL_SCANCODE_LALT];
    return updateFromMouse(previousCursor, cursor, displaySize, input);
}

Workload* debuggerWorkload(State& state) {
    WorkloadQueue* queue = state.core.workloadQueue;
    if (queue == nullptr) {
        return nullptr;
    }
    // While paused the last handed-over frame is shown again; otherwise the one being completed.
    return state.debugger.paused ? &queue->workloads[queue->lastWorkloadIndex()] : &queue->currentWorkload();
}

// Subtracts the presented rectangle's origin, divides by its size and scales to the view. With a
// picture at left 240, top 0, 1440 by 1080, and a 320 by 240 view, the mouse at (960, 540) gives
// (160, 120). Nothing is clamped: over the left border, a mouse x of 120 gives about -26.7.
float2 nativeCursor(const State& state, const VI& vi, float2 mouse, float2 displaySize) {
    const ViewSize view = vi.viewRectangle();
    float left = 0.0f;
    float top = 0.0f;
    float width = displaySize.x;
    float height = displaySize.y;
    if (state.core.swapChain != nullptr) {
        const float scale[2] = {1.0f, 1.0f};
        const bool removeBorders =
            state.core.enhancementConfig != nullptr && state.core.enhancementConfig->removeBlackBorders;
        const int32_t fillMode =
            state.core.userConfig != nullptr ? static_cast<int32_t>(state.core.userConfig->presentFillMode) : 0;
        pravik::RenderViewport viewport;
        pravik::RenderRect scissor;
        computePresentRectangles(state.core.swapChain, vi, scale, 1, removeBorders, fillMode, viewport, scissor);
        left = viewport.x;
        top = viewport.y;
        width = viewport.width;
        height = viewport.height;
    }
    // An empty rectangle would mean a division by zero; the negative position returned instead
    // lies outside the view.
    if (width <= 0.0f || height <= 0.0f) {
        return float2{-1.0f, -1.0f};
    }
    return float2{(mouse.x - left) / width * static_cast<float>(view.width),
                  (mouse.y - top) / height * static_cast<float>(view.height)};
}

bool updateDebuggerInput(State& state) {
    DebuggerState& debugger = state.debugger;
    const ImGuiIO& io = ImGui::GetIO();
    Application* application = state.core.application;
    if (application != nullptr && application->inspectorJustCreated) {
        // A fresh overlay starts with the game's own camera.
        application->inspectorJustCreated = false;
        debugger.freeCamera.enabled = false;
    }
    // Runs before the workload lookup, so the camera follows the mouse even while there is nothing
    // to pick from. previousCursor is updated here only while the camera is enabled.
    if (debugger.freeCamera.enabled) {
        state.previousCursor = debugger.freeCamera.updateFromMouse(
            state.previousCursor,
            CursorPosition{static_cast<int32_t>(io.MousePos.x), static_cast<int32_t>(io.MousePos.y)},
            CursorPosition{static_cast<int32_t>(io.DisplaySize.x), static_cast<int32_t>(io.DisplaySize.y)});
    }
    Workload* workload = debuggerWorkload(state);
    if (workload == nullptr) {
        // With no workload the popup is not drawn, but a pending request for the tab still gets
        // through.
        return debugger.revealRequested;
    }
    // The false argument ignores button repeat, so holding the button picks once; clicks that
    // ImGui claims for its own windows do not pick.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) && !io.WantCaptureMouse) {
        const float2 cursor = nativeCursor(state, state.viHistory.current().vi, float2{io.MousePos.x, io.MousePos.y},
                                           float2{io.DisplaySize.x, io.DisplaySize.y});
        pickDrawCalls(debugger, *workload, cursor.x, cursor.y);
    }
    return drawCallIndicesPopup(debugger, *workload);
}

void drawDebuggerTab(State& state, bool selectTab) {
    const bool open = ImGui::BeginTabItem("Debugger", nullptr, selectTab ? ImGuiTabItemFlags_SetSelected : 0);
    Workload* workload = debuggerWorkload(state);
    if (open && workload != nullptr) {
        DrawCallKey key;
        bool createPreset = false;
        state.debugger.drawPanel(state.viHistory.current().vi, *workload, state.framebufferManager,
                                 state.core.textureCache, key, createPreset);
        if (createPreset) {
            state.presetDrawCallEditor.createFromDrawCall(key);
        }
    }
    // EndTabItem must pair with a BeginTabItem that returned true, whether or not there was a
    // workload to show.
    if (open) {
        ImGui::EndTabItem();
    }
    // Outside the open check, so the settings reach the State while another tab is selected too.
    state.debugger.publish(state);
}

} // namespace Vexo
