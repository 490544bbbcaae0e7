/*
 * Owns or borrows the SDL window, tracks its full-screen state, position and refresh rate, and
 * routes its input to a listener. Setup stores the listener and settles the input route: with an
 * SDL window known, a later installSdlEventFilter call puts a filter in front of any existing one;
 * otherwise the window is registered for messages passed to dispatchWindowMessage. The destructor
 * undoes just what this object installed, created or initialised.
 */
#include "renderer/app/window.h"

#include <vector>

#include "platform/log.h"

namespace Vexo {

ApplicationWindow* ApplicationWindow::hookedWindow = nullptr;

// Scancodes name physical key positions, so the shortcuts do not move with the keyboard layout.
DeveloperShortcut shortcutOfSdlEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return DeveloperShortcut::None;
    }
    switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_F1:
        return DeveloperShortcut::ToggleInspector;
    case SDL_SCANCODE_F3:
        return DeveloperShortcut::ToggleIgnoreFramebuffers;
    case SDL_SCANCODE_F4:
        return DeveloperShortcut::ToggleReplacements;
    default:
        return DeveloperShortcut::None;
    }
}

DeveloperShortcut shortcutOfWindowMessage(uint32_t message, uint64_t wParam) {
    if (message != WindowMessage::KeyDown) {
        return DeveloperShortcut::None;
    }
    switch (wParam) {
    case VirtualKey::F1:
        return DeveloperShortcut::ToggleInspector;
    case VirtualKey::F3:
        return DeveloperShortcut::ToggleIgnoreFramebuffers;
    case VirtualKey::F4:
        return DeveloperShortcut::ToggleReplacements;
    default:
        return DeveloperShortcut::None;
    }
}

namespace {

// SDL discards the queued events whenever a filter is set; keys pressed before it are
// kept instead, in order, each offered to the new filter as if it came now.
void setEventFilterKeepingQueue(SDL_EventFilter filter, void* userdata) {
    // The queue is emptied into this list first, since setting the filter would discard whatever
    // is still in it.
    std::vector<SDL_Event> pending;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        pending.push_back(event);
    }
    SDL_SetEventFilter(filter, userdata);
    for (SDL_Event& kept : pending) {
        // SDL_PeepEvents adds events without running the filter, so the filter is called by hand
        // here, once per event. With a null filter all events go back.
        if (filter == nullptr || filter(userdata, &kept) != 0) {
            SDL_PeepEvents(&kept, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
    }
}

} // namespace

// Doubling comes before the rounding: 30 interlaced gives 60, 239 progressive gives 240, and 144
// or 0 pass unchanged.
uint32_t reportedRefreshRate(uint32_t frequency, bool interlaced) {
    uint32_t rate = interlaced ? frequency * 2 : frequency;
    // Displays report NTSC-style rates one below the nominal one.
    if (rate % 10 == 9) {
        rate += 1;
    }
    return rate;
}

// The order matters: the filter holds a pointer to this object and goes first, then the window,
// and the video subsystem last because the window depends on it.
ApplicationWindow::~ApplicationWindow() {
    if (hookedWindow == this) {
        hookedWindow = nullptr;
    }
    if (sdlEventFilterInstalled) {
        SDL_EventFilter current = nullptr;
        void* currentUserdata = nullptr;
        // Only our own filter is taken out: one installed after ours stays.
        if (SDL_GetEventFilter(&current, &currentUserdata) == SDL_TRUE && current == &sdlEventFilterCallback &&
            currentUserdata == this) {
            // Puts the earlier filter back, or none if there was none, and offers it the events
            // still queued.
            setEventFilterKeepingQueue(previousSdlEventFilter, previousSdlEventFilterUserdata);
        }
        sdlEventFilterInstalled = false;
    }
    windowHook = false;
    // A window handed in by the host stays alive; its owner destroys it.
    if (ownsWindow && sdlWindow != nullptr) {
        SDL_DestroyWindow(sdlWindow);
    }
    if (initialisedVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Chooses the input route. The listener must be set already, as it is used before anything else.
// With sdlWindow known, as after creating an own window, nothing is left to do here and
// installSdlEventFilter does the rest.
void ApplicationWindow::attachInput(uint32_t threadId) {
    if (!listener->usesWindowMessageFilter() || sdlWindow != nullptr) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // The host's window is an SDL window: the handle itself, or the first one made.
        sdlWindow = SDL_GetWindowID(windowHandle) != 0 ? windowHandle : SDL_GetWindowFromID(1);
    }
    // No SDL window was found, so messages have to come from outside. A later window taking this
    // route replaces the earlier one in hookedWindow.
    if (sdlWindow == nullptr) {
        windowHook = true;
        hookThreadId = threadId;
        hookedWindow = this;
    }
}

void ApplicationWindow::setup(NativeWindow handle, Listener* windowListener, uint32_t threadId) {
    windowHandle = handle;
    listener = windowListener;
    attachInput(threadId);
}

// On failure the reason is logged and windowHandle stays null, which the other window methods
// check for before calling SDL.
void ApplicationWindow::setup(const std::string& title, Listener* windowListener) {
    listener = windowListener;
    // Video is started only if nobody has done so, and the flag makes the destructor balance
    // exactly that one start.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            platform::log_line(platform::LogChannel::runtime, "SDL_InitSubSystem failed: %s.", SDL_GetError());
            return;
        }
        initialisedVideo = true;
    }
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    constexpr int width = 1280;
    constexpr int height = 720;
    // Preset to the window's own size, so that without display bounds the offsets come out as 0.
    // On a 1920 x 1080 display at the origin, x is (1920 - 1280) / 2 = 320 and y is 180.
    SDL_Rect screen{0, 0, width, height};
    SDL_GetDisplayBounds(0, &screen);
    const int x = screen.x + (screen.w - width) / 2;
    const int y = screen.y + (screen.h - height) / 2;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN |
                                              SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        platform::log_line(platform::LogChannel::runtime, "SDL_CreateWindow failed: %s.", SDL_GetError());
        return;
    }
    ownsWindow = true;
    windowHandle = window;
    sdlWindow = window;
    attachInput(SDL_ThreadID() & 0xFFFFFFFFu);
}

// Asking for the present state does nothing; otherwise a second switch to full screen would
// overwrite the saved windowed rectangle with the full-screen one.
void ApplicationWindow::setFullScreen(bool on) {
    if (on == fullScreen || windowHandle == nullptr) {
        return;
    }
    if (on) {
        // State, position and size have to be read before the switch, while they still describe
        // the window.
        wasMaximized = (SDL_GetWindowFlags(windowHandle) & SDL_WINDOW_MAXIMIZED) != 0;
        SDL_GetWindowPosition(windowHandle, &lastWindowRect.x, &lastWindowRect.y);
        SDL_GetWindowSize(windowHandle, &lastWindowRect.w, &lastWindowRect.h);
        // Borderless over the whole display the window is on.
        SDL_SetWindowFullscreen(windowHandle, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(windowHandle, 0);
        SDL_SetWindowBordered(windowHandle, SDL_TRUE);
        // A maximised window goes back to maximised and the saved rectangle is not applied;
        // otherwise position and size are restored from it.
        if (wasMaximized) {
            SDL_MaximizeWindow(windowHandle);
        } else {
            SDL_SetWindowPosition(windowHandle, lastWindowRect.x, lastWindowRect.y);
            SDL_SetWindowSize(windowHandle, lastWindowRect.w, lastWindowRect.h);
            SDL_RestoreWindow(windowHandle);
        }
    }
    fullScreen = on;
}

void ApplicationWindow::makeResizable() {
    if (windowHandle != nullptr) {
        SDL_SetWindowResizable(windowHandle, SDL_TRUE);
    }
}

// On failure the last known rate is kept. A mode whose rate SDL does not know (0) yields 0.
void ApplicationWindow::detectRefreshRate() {
    const int display = windowHandle != nullptr ? SDL_GetWindowDisplayIndex(windowHandle) : -1;
    if (display < 0) {
        platform::log_line(platform::LogChannel::runtime, "GetMonitorInfo failed.");
        return;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        platform::log_line(platform::LogChannel::runtime, "EnumDisplaySettings failed.");
        return;
    }
    // SDL reports progressive rates only.
    refreshRate = reportedRefreshRate(mode.refresh_rate > 0 ? static_cast<uint32_t>(mode.refresh_rate) : 0, false);
}

// Without a window the position counts as 0, 0, so the first call still reports a move and the
// following ones do not.
bool ApplicationWindow::detectWindowMoved() {
    int x = 0;
    int y = 0;
    if (windowHandle != nullptr) {
        SDL_GetWindowPosition(windowHandle, &x, &y);
    }
    const bool moved = x != lastX || y != lastY;
    lastX = x;
    lastY = y;
    return moved;
}

// The listener sees each event first, then the filter that was there before, whose verdict stands.
// SDL may run this on whichever thread adds the event, so the listener must cope with that.
int SDLCALL ApplicationWindow::sdlEventFilterCallback(void* userdata, SDL_Event* event) {
    auto* window = static_cast<ApplicationWindow*>(userdata);
    if (window->listener->sdlEventFilter(event)) {
        return 0; // consumed: dropped
    }
    if (window->previousSdlEventFilter != nullptr) {
        return window->previousSdlEventFilter(window->previousSdlEventFilterUserdata, event);
    }
    return 1;
}

// Cheap to call repeatedly: it returns at once when installed, and does nothing until there is an
// SDL window and a listener that wants events.
void ApplicationWindow::installSdlEventFilter() {
    if (listener == nullptr || !listener->usesWindowMessageFilter() || sdlEventFilterInstalled ||
        sdlWindow == nullptr) {
        return;
    }
    // The previous filter must be recorded before ours is set, because queued events pass through
    // the callback, and so on to that filter, during the installation itself.
    if (SDL_GetEventFilter(&previousSdlEventFilter, &previousSdlEventFilterUserdata) != SDL_TRUE) {
        previousSdlEventFilter = nullptr;
        previousSdlEventFilterUserdata = nullptr;
    }
    setEventFilterKeepingQueue(&sdlEventFilterCallback, this);
    sdlEventFilterInstalled = true;
}

void ApplicationWindow::dispatchWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    const bool consumed = listener != nullptr && listener->windowMessageFilter(message, wParam, lParam);
    // A close becomes SDL_QUIT in the event queue, which exists only once SDL's event subsystem is
    // running.
    if (message == WindowMessage::Close && !consumed && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

} // namespace Vexo
