// The application's share of the window's input: the developer overlay sees it first,
// then the developer shortcuts F1, F3 and F4.
#include <cstdio>
#include <mutex>

#include "renderer/app/application.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/present_queue.h"
#include "renderer/interpreter/state.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

namespace {

// A failed exchange reloads value with the current state, so the next try negates that. Two flips
// at the same moment therefore cancel out, where a plain load and store could lose one.
void flip(std::atomic<bool>& flag) {
    bool value = flag.load();
    while (!flag.compare_exchange_weak(value, !value)) {
    }
}

} // namespace

bool Application::usesWindowMessageFilter() {
    return userConfig.developerMode;
}

// A non-null event selects the SDL route, otherwise the three message arguments count. False means
// that the overlay did not take the input, and the callers then try it as a shortcut.
bool Application::offerInputToInspector(SDL_Event* event, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!userConfig.developerMode || presentQueue == nullptr || state == nullptr || FileDialog::dialogOpen.load()) {
        return false;
    }
    // Held during the filter call so that toggleInspector cannot destroy the inspector underneath
    // it. It is released on return, before applyShortcut runs, because toggleInspector takes the
    // same mutex.
    std::lock_guard lock(presentQueue->inspectorMutex);
    if (presentQueue->inspector == nullptr) {
        return false;
    }
    return event != nullptr ? presentQueue->inspector->sdlEventFilter(event)
                            : presentQueue->inspector->windowMessageFilter(message, wParam, lParam);
}

bool Application::sdlEventFilter(SDL_Event* event) {
    if (event == nullptr) {
        return false;
    }
    if (offerInputToInspector(event, 0, 0, 0)) {
        return true;
    }
    return applyShortcut(shortcutOfSdlEvent(*event));
}

bool Application::windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (offerInputToInspector(nullptr, message, wParam, lParam)) {
        return true;
    }
    return applyShortcut(shortcutOfWindowMessage(message, wParam));
}

// A recognised shortcut counts as handled even when its queue or cache does not exist yet and
// nothing is flipped.
bool Application::applyShortcut(DeveloperShortcut shortcut) {
    switch (shortcut) {
    case DeveloperShortcut::ToggleInspector: toggleInspector(); return true;
    case DeveloperShortcut::ToggleIgnoreFramebuffers:
        if (presentQueue != nullptr) {
            flip(presentQueue->ignoreFramebuffers);
        }
        return true;
    case DeveloperShortcut::ToggleReplacements:
        if (textureCache != nullptr) {
            flip(textureCache->map().replacementsEnabled);
        }
        return true;
    default: return false;
    }
}

void Application::toggleInspector() {
    if (!userConfig.developerMode) {
        std::fputs("Inspector is not available: developer mode is not enabled in the configuration.\n", stdout);
        std::fflush(stdout);
        return;
    }
    if (presentQueue == nullptr) {
        return;
    }
    // Covers both closing and creating, so other holders of the mutex find either no inspector or
    // one that already has its ini path.
    std::lock_guard lock(presentQueue->inspectorMutex);
    if (presentQueue->inspector != nullptr) {
        presentQueue->inspector.reset();
        return;
    }
    SDL_Window* sdlWindow = appWindow != nullptr ? appWindow->sdlWindow : nullptr;
    presentQueue->inspector = std::make_unique<Inspector>(device.get(), swapChain.get(), createdGraphicsAPI, sdlWindow);
    if (!userPaths.isEmpty()) {
        presentQueue->inspector->setIniPath(userPaths.imguiPath);
    }
    inspectorJustCreated = true;
}

} // namespace Vexo
