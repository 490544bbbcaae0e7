#pragma once
// The window the renderer presents into: an SDL window that the host made (the usual
// case) or one of its own. Input reaches a listener through an SDL event filter, or,
// where there is no SDL window, through window messages handed to it by the host.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace Vexo {

/// The host's window handle as the graphics layer takes it.
using NativeWindow = SDL_Window*;

/// Window messages as the listener receives them (their Win32 numbers).
namespace WindowMessage {
constexpr uint32_t Close = 0x0010;   // WM_CLOSE
constexpr uint32_t KeyDown = 0x0100; // WM_KEYDOWN, wParam the virtual key
} // namespace WindowMessage

namespace VirtualKey {
constexpr uint64_t F1 = 0x70;
constexpr uint64_t F3 = 0x72;
constexpr uint64_t F4 = 0x73;
} // namespace VirtualKey

/// The renderer's developer shortcuts.
enum class DeveloperShortcut {
    None,
    ToggleInspector,         // F1: open or close the developer overlay
    ToggleIgnoreFramebuffers, // F3: present without the shown framebuffer's render target
    ToggleReplacements,      // F4: replacement textures on or off
};

/// The shortcut of a key press: SDL scancodes 58, 60, 61 (F1, F3, F4); none for anything else.
DeveloperShortcut shortcutOfSdlEvent(const SDL_Event& event);
/// The shortcut of a WM_KEYDOWN of VK_F1, VK_F3 or VK_F4; none for anything else.
DeveloperShortcut shortcutOfWindowMessage(uint32_t message, uint64_t wParam);

/// The refresh rate a display mode is reported as: doubled when interlaced, and a rate
/// ending in 9 rounded up by one (59 -> 60, 119 -> 120).
uint32_t reportedRefreshRate(uint32_t frequency, bool interlaced);

class ApplicationWindow {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool usesWindowMessageFilter() = 0;
        /// True when the event was consumed.
        virtual bool sdlEventFilter(SDL_Event* event) = 0;
        /// True when the message was consumed.
        virtual bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    };

    ApplicationWindow() = default;
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    /// Attaches to the host's window. `threadId` names the thread whose messages the
    /// window-message route serves.
    void setup(NativeWindow handle, Listener* listener, uint32_t threadId);
    /// Creates an own resizable 1280 x 720 window centred on the primary display.
    void setup(const std::string& title, Listener* listener);

    void setFullScreen(bool on);
    void makeResizable();
    void detectRefreshRate();
    uint32_t getRefreshRate() const { return refreshRate; }
    /// True when the window's top-left corner moved since the last call (the first call: true).
    bool detectWindowMoved();
    /// Installs the SDL event filter when due; called on every screen update.
    void installSdlEventFilter();
    /// Hands one window message to the listener; a close that it does not consume asks
    /// the program to quit.
    void dispatchWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);

    NativeWindow windowHandle = nullptr;
    Listener* listener = nullptr;
    uint32_t refreshRate = 0;
    bool fullScreen = false;
    bool wasMaximized = false;
    int32_t lastX = 0x7FFFFFFF;
    int32_t lastY = 0x7FFFFFFF;
    SDL_Window* sdlWindow = nullptr;
    SDL_EventFilter previousSdlEventFilter = nullptr;
    void* previousSdlEventFilterUserdata = nullptr;
    bool sdlEventFilterInstalled = false;
    /// The window-message route is in place (messages come through dispatchWindowMessage).
    bool windowHook = false;
    uint32_t hookThreadId = 0;
    SDL_Rect lastWindowRect{};

    /// The window whose message route is installed (at most one).
    static ApplicationWindow* hookedWindow;

private:
    static int SDLCALL sdlEventFilterCallback(void* userdata, SDL_Event* event);
    void attachInput(uint32_t threadId);

    bool ownsWindow = false;
    bool initialisedVideo = false;
};

} // namespace Vexo
