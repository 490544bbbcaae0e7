#include "boot_e2e_selection_pad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "boot_e2e_trace.h"
#include "virtual_pad_description.h"

namespace boot_e2e {
namespace boot_e2e_selection_pad {
namespace {

namespace fs = std::filesystem;

/// A button a step may name: the pad's button and what the game reads for it in port 0
/// (the port's default profile gives the pad's A, B, Start and directional pad to the game's).
struct Button {
    const char* name;
    SDL_GameControllerButton pad;
    uint16_t game;
};
constexpr std::array<Button, 7> buttons = {{{"A", SDL_CONTROLLER_BUTTON_A, 0x8000},
                                            {"B", SDL_CONTROLLER_BUTTON_B, 0x4000},
                                            {"Start", SDL_CONTROLLER_BUTTON_START, 0x1000},
                                            {"Up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0800},
                                            {"Down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0400},
                                            {"Left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0200},
                                            {"Right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0100}}};
constexpr uint16_t watched_buttons = 0x8000 | 0x4000 | 0x1000 | 0x0800 | 0x0400 | 0x0200 | 0x0100;

struct Pad {
    SDL_Joystick* joystick = nullptr;
    fs::path folder;
    std::thread player;
    std::atomic<bool> stop{false};
    // The game's polls, noted by the game's thread.
    std::mutex mutex;
    std::condition_variable polled;
    uint64_t polls = 0;
    uint16_t port0 = 0;
};
Pad& pad() {
    // The game's thread may still poll while the process ends.
    static Pad* the_pad = new Pad();
    return *the_pad;
}

/// Polls for a file the parent process writes: it offers no event for it.
bool wait_for_file(const fs::path& file) {
    std::error_code ignored;
    while (!fs::exists(file, ignored)) {
        if (pad().stop) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// What the game reads in port 0 while the buttons a step names are held.
uint16_t game_buttons_of(const fs::path& step) {
    std::ifstream in(step);
    uint16_t held = 0;
    std::string name;
    while (in >> name) {
        const Button* found = nullptr;
        for (const Button& button : buttons) {
            found = name == button.name ? &button : found;
        }
        if (found == nullptr) {
            throw std::runtime_error("a pad step names no button: " + name);
        }
        held |= found->game;
    }
    return held;
}

/// Waits for a poll after the `after`th that read `wanted` in port 0; its number, or 0 once
/// the pad is stopped.
uint64_t wait_for_poll(uint64_t after, uint16_t wanted) {
    Pad& p = pad();
    std::unique_lock lock(p.mutex);
    p.polled.wait(lock, [&] { return p.stop || (p.polls > after && (p.port0 & watched_buttons) == wanted); });
    return p.stop ? 0 : p.polls;
}

void play() {
    Pad& p = pad();
    for (int n = 1;; ++n) {
        const fs::path step = selection_pad_step(p.folder, n);
        if (!wait_for_file(step)) {
            return;
        }
        const uint16_t wanted = game_buttons_of(step);
        uint64_t before = 0;
        {
            std::lock_guard lock(p.mutex);
            before = p.polls;
        }
        for (const Button& button : buttons) {
            SDL_JoystickSetVirtualButton(p.joystick, button.pad, (wanted & button.game) != 0 ? 1 : 0);
        }
        // A poll that began before the buttons changed may still read the old ones: only a
        // poll that reads the new state counts.
        const uint64_t poll = wait_for_poll(before, wanted);
        if (poll == 0) {
            return;
        }
        trace().add("pad_step", {{"step", n}, {"buttons", wanted}, {"poll", poll}});
        std::ofstream{selection_pad_step_done(p.folder, n)};
    }
}

} // namespace
} // namespace boot_e2e_selection_pad

std::filesystem::path selection_pad_step(const std::filesystem::path& folder, int n) {
    return folder / ("pad-" + std::to_string(n));
}
std::filesystem::path selection_pad_step_done(const std::filesystem::path& folder, int n) {
    return folder / ("pad-" + std::to_string(n) + "-done");
}

void start_selection_pad(const std::filesystem::path& folder, bool second_pad) {
    using namespace boot_e2e_selection_pad;
    Pad& p = pad();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    const SDL_VirtualJoystickDesc desc = test::virtual_pad_description("selection pad");
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    p.joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (p.joystick == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    if (second_pad) {
        const SDL_VirtualJoystickDesc idle = test::virtual_pad_description("selection pad 2");
        const int second = SDL_JoystickAttachVirtualEx(&idle);
        if (second < 0 || SDL_JoystickOpen(second) == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
    }
    p.folder = folder;
    p.player = std::thread(play);
}

void note_selection_pad_poll(uint16_t port0_buttons) {
    using namespace boot_e2e_selection_pad;
    Pad& p = pad();
    {
        std::lock_guard lock(p.mutex);
        ++p.polls;
        p.port0 = port0_buttons;
    }
    p.polled.notify_all();
}

void finish_selection_pad() {
    using namespace boot_e2e_selection_pad;
    Pad& p = pad();
    {
        std::lock_guard lock(p.mutex);
        p.stop = true;
    }
    p.polled.notify_all();
    if (p.player.joinable()) {
        p.player.join();
    }
}

} // namespace boot_e2e
