#include "qev/app/window.h"

#include <unistd.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qev/app/player_update.h"
#include "qev/debug/hang_watchdog.h"
#include "qev/input/controller_pak_images.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/stop_signals.h"
#include "platform/switches.h"
#include "trelic/runtime_start.h"

namespace qev {

namespace {

using platform::switches::Switch;

constexpr WindowSize default_window_size{960, 720};
constexpr pallix::WindowHandle no_window{nullptr, 0xFFFFFFFFu};
constexpr const char* window_title = "Vantor Rally Grand Tour: Treliced";

// Written once on the main thread before the threads that read it start.
SDL_Window* window = nullptr;
// A single byte written by the main thread; the audio output reads it without a lock.
std::atomic<bool> focused{true};

// The test quit: a timer from the first frame update, a trigger file, or both; the
// first of them to come asks the program to end.
struct TestQuit {
    bool read = false;
    int duration_ms = 0;
    int64_t start_ns = 0;
    std::string trigger;
    bool sent = false;
};
TestQuit test_quit;

void queue_quit(const char* reason) {
    test_quit.sent = true; // at most once, even when the push fails
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (SDL_PushEvent(&event) == 1) {
        platform::trace_line(reason, "queued SDL_QUIT");
    } else {
        platform::trace_line(reason, "SDL_QUIT enqueue failed: %s", SDL_GetError());
    }
}

void run_test_quit() {
    if (!test_quit.read) {
        test_quit.read = true;
        test_quit.duration_ms = test_quit_after_ms();
        if (test_quit.duration_ms != 0) {
            // Counted from the first per-frame update, not from program start.
            test_quit.start_ns = platform::monotonic_ns();
        }
        if (const char* trigger = platform::switches::text<Switch::QEV_TEST_QUIT_TRIGGER>()) {
            test_quit.trigger = trigger;
        }
    }
    if (test_quit.sent) {
        return;
    }
    if (!test_quit.trigger.empty() && access(test_quit.trigger.c_str(), F_OK) == 0) {
        queue_quit("QEV_TEST_QUIT_TRIGGER");
        return;
    }
    if (test_quit.duration_ms != 0 &&
        (platform::monotonic_ns() - test_quit.start_ns) / 1'000'000 >= test_quit.duration_ms) {
        queue_quit("QEV_TEST_QUIT_AFTER_MS");
    }
}

platform::switches::TextReading<WindowSize> window_size_reading(const char* value) {
    int width = 0;
    int height = 0;
    if (std::sscanf(value, "%dx%d", &width, &height) != 2 || width < 320 || height < 240) {
        return {default_window_size, false};
    }
    return {{width, height}};
}

} // namespace

WindowSize parse_window_size(const char* value) {
    return value == nullptr ? default_window_size : window_size_reading(value).value;
}

WindowSize requested_window_size() {
    return platform::switches::read_text<Switch::QEV_WINDOW_SIZE>(window_size_reading).value_or(default_window_size);
}

WindowSize fit_window_size(WindowSize requested, const SDL_Rect& usable) {
    if (usable.w <= 0 || usable.h <= 0) {
        return requested;
    }
    return {std::min(requested.width, usable.w), std::min(requested.height, usable.h)};
}

int parse_test_quit_after_ms(const char* value) {
    const platform::switches::NumberReading reading =
        platform::switches::number_from_text(Switch::QEV_TEST_QUIT_AFTER_MS, value);
    if (reading.set && !reading.accepted) {
        platform::trace_line("QEV_TEST_QUIT_AFTER_MS", "invalid duration; probe disabled");
    }
    return static_cast<int>(*reading.value);
}

int test_quit_after_ms() {
    // MENDED: the probe's own line named neither the text nor what it takes; the
    // registry's line says both, and the probe's line follows it.
    (void)platform::switches::read_number<Switch::QEV_TEST_QUIT_AFTER_MS>();
    return parse_test_quit_after_ms(platform::switches::raw_text(Switch::QEV_TEST_QUIT_AFTER_MS));
}

void* create_gfx() {
    SDL_SetMainReady();
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "0");
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        platform::log_line(platform::LogChannel::app, "SDL_Init failed: %s", SDL_GetError());
    }
    return nullptr;
}

// The renderer presents through Vulkan (directly or beneath Direct3D 12) into this window.
pallix::WindowHandle create_window(void*) {
    WindowSize size = requested_window_size();
    // A window larger than the screen cannot be shown whole, and X servers refuse huge ones.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = fit_window_size(size, usable);
    }
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_VULKAN);
    if (window == nullptr) {
        platform::log_line(platform::LogChannel::app, "SDL_CreateWindow failed: %s", SDL_GetError());
        return no_window;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) {
        platform::log_line(platform::LogChannel::app, "SDL_GetWindowWMInfo failed: %s", SDL_GetError());
        return no_window;
    }
    // The native handle is the X11 window id; other window systems give none.
    void* native = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        native = reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
    }
#endif
    return {native, static_cast<uint32_t>(gettid())};
}

// A caught SIGTERM or SIGINT ends the program as its Quit does, with no prompt: the pump's
// end saves what a Quit saves and the program ends with status 0.
void run_stop_signal() {
    const int signal_number = platform::take_stop_signal();
    if (signal_number == 0) {
        return;
    }
    platform::log_line(platform::LogChannel::app, "%s: quitting as Quit does, keeping settings and saves",
                       platform::stop_signal_name(signal_number));
    trelic::quit();
}

void update_gfx(void*) {
    watchdog_heartbeat();
    run_stop_signal();
    run_test_quit();
    update_players();
    flush_controller_paks();
    focused.store(window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0,
                  std::memory_order_relaxed);
}

SDL_Window* game_window() { return window; }

bool window_has_focus() { return focused.load(std::memory_order_relaxed); }

bool test_quit_was_sent() { return test_quit.sent; }

} // namespace qev
