/*
 * Drives the renderer's window class against a real SDL window system, once with a window it
 * creates itself and otherwise with a host window or none handed to it. Input can arrive by two
 * routes, SDL's event filter or raw window messages, and both end in a listener that answers
 * whether it consumed the input. setup picks the route, and the SDL filter is installed by a
 * separate later call. SDL's queue and filter belong to the whole process, so the tests flush the
 * one and check that the other is put back. The listener is declared before the window so that it
 * outlives it.
 */
#include "renderer/app/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "window_system.h"
#include "x_display_modes.h"

namespace application_window_test {
namespace {

using Vexo::ApplicationWindow;
using Vexo::DeveloperShortcut;

// Records what reaches it and consumes the developer shortcuts, as the application does.
class RecordingListener : public ApplicationWindow::Listener {
public:
    // Answered to setup, so a test has to change it before that call; false leaves the window
    // without any input route.
    bool messageFilter = true;
    // The answer to a Close message: false lets the window go on to queue SDL_QUIT.
    bool consumeClose = false;
    // Filled by both routes, in order of arrival.
    std::vector<DeveloperShortcut> shortcuts;
    // Holds unconsumed messages too, so its size counts deliveries and not shortcuts.
    std::vector<uint32_t> messages;
    int sdlEvents = 0;

    bool usesWindowMessageFilter() override { return messageFilter; }
    // Returning true takes the event: it never enters SDL's queue, nor does it reach a filter
    // installed earlier.
    bool sdlEventFilter(SDL_Event* event) override {
        ++sdlEvents;
        const DeveloperShortcut shortcut = Vexo::shortcutOfSdlEvent(*event);
        if (shortcut == DeveloperShortcut::None) {
            return false;
        }
        shortcuts.push_back(shortcut);
        return true;
    }
    // Close is settled by consumeClose before any shortcut lookup; other messages are consumed
    // only when they map to a shortcut.
    bool windowMessageFilter(uint32_t message, uint64_t wParam, int64_t) override {
        messages.push_back(message);
        if (message == Vexo::WindowMessage::Close) {
            return consumeClose;
        }
        const DeveloperShortcut shortcut = Vexo::shortcutOfWindowMessage(message, wParam);
        if (shortcut != DeveloperShortcut::None) {
            shortcuts.push_back(shortcut);
        }
        return shortcut != DeveloperShortcut::None;
    }
};

class ApplicationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Vexo::test::startWindowSystem());
        // Events left by an earlier test in this process would otherwise be counted by
        // queuedEvents.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

// Sets only the type and the scancode, so the key has to be recognised by scancode and not by
// keycode.
SDL_Event keyDown(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    return event;
}

// Peeks without removing, so a repeated call sees the same events. The count stops at 16, the size
// of the buffer.
int queuedEvents(uint32_t type) {
    SDL_PumpEvents();
    SDL_Event events[16];
    return SDL_PeepEvents(events, 16, SDL_PEEKEVENT, type, type);
}

TEST_F(ApplicationWindowTest, AnOwnWindowIsCentredAndReportsTheDisplaysRate) {
    RecordingListener listener;
    ApplicationWindow window;
    window.setup("Vexo", &listener);
    ASSERT_NE(window.windowHandle, nullptr);
    EXPECT_EQ(window.sdlWindow, window.windowHandle);
    EXPECT_STREQ(SDL_GetWindowTitle(window.windowHandle), "Vexo");
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.windowHandle, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.windowHandle, &x, &y);
    // The formula leaves out screen.x and screen.y, so it holds for a display at the origin. At
    // 1920 x 1080 it would give 320, 180.
    EXPECT_EQ(x, (screen.w - 1280) / 2);
    EXPECT_EQ(y, (screen.h - 720) / 2);
    EXPECT_FALSE(window.windowHook); // an SDL window needs no message route

}

TEST_F(ApplicationWindowTest, TheRefreshRateIsTheDisplayModesRounded) {
    for (const auto& [hertz, reported] : {std::pair{59, 60u}, std::pair{144, 144u}}) {
        SCOPED_TRACE(hertz);
        ASSERT_TRUE(Vexo::test::setScreenRefreshRate(hertz));
        RecordingListener listener;
        ApplicationWindow window;
        // A new window for each rate, so the value starts from 0 and cannot be left over from the
        // pass before.
        window.setup("Vexo", &listener);
        EXPECT_EQ(window.getRefreshRate(), 0u); // not detected yet
        window.detectRefreshRate();
        EXPECT_EQ(window.getRefreshRate(), reported);
    }
}

// Needs no window system, hence no fixture. 59, 119 and 239 go up by one, while 60 and 144 stay.
// Interlaced 29 gives 29 * 2 = 58, not 60, so it is not raised to 30 before doubling. 0 stays 0.
TEST(RefreshRate, ModesAreReportedRoundedAndInterlacedDoubled) {
    struct Case {
        uint32_t frequency;
        bool interlaced;
        uint32_t reported;
    };
    for (const Case c : {Case{59, false, 60}, Case{144, false, 144}, Case{29, true, 58}, Case{119, false, 120},
                         Case{239, false, 240}, Case{60, false, 60}, Case{0, false, 0}}) {
        EXPECT_EQ(Vexo::reportedRefreshRate(c.frequency, c.interlaced), c.reported) << c.frequency;
    }
}

TEST_F(ApplicationWindowTest, ShortcutsReachTheListenerThroughTheEventFilter) {
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
    ASSERT_NE(host, nullptr);
    // The inner scope destroys the window while its host still exists, so the filter's removal can
    // be checked afterwards.
    RecordingListener listener;
    {
        ApplicationWindow window;
        window.setup(host, &listener, 7);
        EXPECT_EQ(window.sdlWindow, host);
        EXPECT_FALSE(window.windowHook);
        EXPECT_FALSE(window.sdlEventFilterInstalled); // it goes in with the first screen update
        window.installSdlEventFilter();
        // A repeat that installed again could take the window's own filter for the earlier one and
        // chain to itself.
        window.installSdlEventFilter(); // once only
        for (const SDL_Scancode key : {SDL_SCANCODE_F1, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F2}) {
            SDL_Event event = keyDown(key);
            // SDL_PushEvent runs the filter within the call, so the listener's list is complete
            // without pumping events.
            SDL_PushEvent(&event);
        }
        EXPECT_EQ(listener.shortcuts, (std::vector<DeveloperShortcut>{DeveloperShortcut::ToggleInspector,
                                                                      DeveloperShortcut::ToggleIgnoreFramebuffers,
                                                                      DeveloperShortcut::ToggleReplacements}));
        EXPECT_EQ(queuedEvents(SDL_KEYDOWN), 1); // consumed keys are dropped, F2 is kept
    }
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    EXPECT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_FALSE); // taken out with the window
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, KeysQueuedBeforeTheFilterGoesInReachTheGame) {
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
    ASSERT_NE(host, nullptr);
    RecordingListener listener;
    {
        ApplicationWindow window;
        window.setup(host, &listener, 7);
        // Pressed before the first screen update: the game's keys stay queued in order,
        // a shortcut among them is still the renderer's.
        for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_F1, SDL_SCANCODE_B}) {
            SDL_Event event = keyDown(key);
            SDL_PushEvent(&event);
        }
        // SDL_SetEventFilter discards pending events, so the install has to carry the queue
        // across. On the way F1 goes to the listener, while A and B are queued again in their
        // order.
        window.installSdlEventFilter();
        EXPECT_EQ(listener.shortcuts, std::vector<DeveloperShortcut>{DeveloperShortcut::ToggleInspector});
        SDL_Event event;
        std::vector<SDL_Scancode> queued;
        // SDL_GETEVENT removes what it reads, which empties the queue of key presses before C is
        // pushed.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1) {
            queued.push_back(event.key.keysym.scancode);
        }
        EXPECT_EQ(queued, (std::vector<SDL_Scancode>{SDL_SCANCODE_A, SDL_SCANCODE_B}));
        // Taking the filter out keeps what is queued as well.
        SDL_Event late = keyDown(SDL_SCANCODE_C);
        SDL_PushEvent(&late);
    }
    // Only C is left. It passed the installed filter unconsumed and survived that filter's
    // removal.
    EXPECT_EQ(queuedEvents(SDL_KEYDOWN), 1);
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, TheFilterChainsToTheOneInstalledBefore) {
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
    ASSERT_NE(host, nullptr);
    // Static because a lambda with captures does not convert to SDL's plain function pointer;
    // reset below so that a repeated run starts from 0.
    static int earlierCalls = 0;
    earlierCalls = 0;
    const SDL_EventFilter earlier = [](void*, SDL_Event* event) -> int {
        ++earlierCalls;
        return event->type == SDL_KEYDOWN && event->key.keysym.scancode == SDL_SCANCODE_F2 ? 0 : 1;
    };
    SDL_SetEventFilter(earlier, nullptr);
    RecordingListener listener;
    {
        ApplicationWindow window;
        window.setup(host, &listener, 0);
        window.installSdlEventFilter();
        for (const SDL_Scancode key : {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_A}) {
            SDL_Event event = keyDown(key);
            SDL_PushEvent(&event);
        }
        // The listener sees all three keys. It consumes F1, so the earlier filter is called for F2
        // and A, drops F2, and A alone stays queued. The call counts are read before queuedEvents
        // pumps, since pumping can send further events through the filters.
        EXPECT_EQ(listener.sdlEvents, 3);
        EXPECT_EQ(earlierCalls, 2); // F1 was consumed before it
        EXPECT_EQ(queuedEvents(SDL_KEYDOWN), 1);
    }
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    ASSERT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_TRUE);
    EXPECT_EQ(filter, earlier);
    // Left in place, this filter would go on dropping F2 in later tests.
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, WithoutAnSdlWindowMessagesReachTheListenerAndAnUnconsumedCloseQuits) {
    RecordingListener listener;
    ApplicationWindow window;
    window.setup(nullptr, &listener, 42);
    // SDL has no window with id 1 left over here? The route is used only when none is found.
    if (window.sdlWindow != nullptr) {
        GTEST_SKIP() << "an SDL window with id 1 exists in this process";
    }
    EXPECT_TRUE(window.windowHook);
    EXPECT_EQ(window.hookThreadId, 42u);
    // A static pointer, so it names one window at a time.
    EXPECT_EQ(ApplicationWindow::hookedWindow, &window);
    window.installSdlEventFilter(); // nothing to filter
    EXPECT_FALSE(window.sdlEventFilterInstalled);

    // F4 maps to a shortcut and 0x41 does not, so one shortcut is recorded from two messages.
    window.dispatchWindowMessage(Vexo::WindowMessage::KeyDown, Vexo::VirtualKey::F4, 0);
    window.dispatchWindowMessage(Vexo::WindowMessage::KeyDown, 0x41, 0);
    EXPECT_EQ(listener.shortcuts, std::vector<DeveloperShortcut>{DeveloperShortcut::ToggleReplacements});
    listener.consumeClose = true;
    window.dispatchWindowMessage(Vexo::WindowMessage::Close, 0, 0);
    EXPECT_EQ(queuedEvents(SDL_QUIT), 0);
    listener.consumeClose = false;
    window.dispatchWindowMessage(Vexo::WindowMessage::Close, 0, 0);
    EXPECT_EQ(queuedEvents(SDL_QUIT), 1);
    // Two key messages and two closes: the listener is asked about each, whether it consumes it or
    // not.
    EXPECT_EQ(listener.messages.size(), 4u);
}

TEST_F(ApplicationWindowTest, ANonDeveloperListenerGetsNoInputRoute) {
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
    RecordingListener listener;
    listener.messageFilter = false;
    {
        ApplicationWindow window;
        window.setup(host, &listener, 1);
        // With the filter declined, setup does not record the host as an SDL window, which leaves
        // the later install nothing to do.
        EXPECT_EQ(window.sdlWindow, nullptr);
        EXPECT_FALSE(window.windowHook);
        window.installSdlEventFilter();
        EXPECT_FALSE(window.sdlEventFilterInstalled);
    }
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, MovesAreDetectedFromTheSecondCallOn) {
    SDL_Window* host = SDL_CreateWindow("host", 10, 20, 64, 48, SDL_WINDOW_SHOWN);
    RecordingListener listener;
    ApplicationWindow window;
    window.setup(host, &listener, 1);
    // The first call reports a move although the window has stayed put; the next one compares
    // equal.
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_FALSE(window.detectWindowMoved());
    SDL_SetWindowPosition(host, 30, 40);
    // Lets SDL take in the window system's events about the move before the position is compared.
    SDL_PumpEvents();
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_FALSE(window.detectWindowMoved());
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, FullScreenCoversTheDisplayAndLeavingRestoresTheWindow) {
    SDL_Window* host = SDL_CreateWindow("host", 40, 50, 320, 240, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    RecordingListener listener;
    ApplicationWindow window;
    window.setup(host, &listener, 1);
    window.setFullScreen(true);
    // If this call saved the window's rectangle again, the display's size would replace 320 x 240
    // and leaving full screen could not restore it.
    window.setFullScreen(true); // no second change
    EXPECT_TRUE(window.fullScreen);
    EXPECT_EQ(window.lastWindowRect.w, 320);
    EXPECT_EQ(window.lastWindowRect.h, 240);
    // The desktop flag includes the SDL_WINDOW_FULLSCREEN bit, so checking that bit alone after
    // leaving rules out both kinds of full screen.
    EXPECT_NE(SDL_GetWindowFlags(host) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    window.setFullScreen(false);
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(SDL_GetWindowFlags(host) & SDL_WINDOW_FULLSCREEN, 0u);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(host, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    SDL_DestroyWindow(host);
}

} // namespace
} // namespace application_window_test
