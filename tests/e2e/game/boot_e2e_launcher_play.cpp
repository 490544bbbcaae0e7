#include "boot_e2e_launcher_play.h"

#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "boot_e2e_trace.h"
#include "output_tee.h"
#include "platform/file_dialog.h"
#include "synthetic_rom/rom_header.h"
#include "trelic/game_registry.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/ui_state.h"
#include "virtual_pad_description.h"

namespace boot_e2e {
namespace boot_e2e_launcher_play {
namespace {

namespace fs = std::filesystem;
namespace dialog = platform::file_dialog;

constexpr const char* launcher_drawn_line = "[QEV_DBG_STARTUP] launcher's first frame drawn";
constexpr const char* message_prefix = "[ERROR] ";

/// Polls a condition another thread makes true, where the run offers no event for it.
template <typename Condition>
void wait_until(Condition done) {
    while (!done()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The bad files of `bad_roms`, in its order, made from the good image.
std::vector<fs::path> make_bad_files(const fs::path& folder, const std::vector<uint8_t>& image,
                                     const fs::path& good_rom) {
    std::vector<fs::path> files;
    const fs::path bad = folder / "bad roms";
    fs::create_directories(bad / "a folder.z64");
    files.push_back(bad / "a folder.z64");

    files.push_back(bad / "notes.txt");
    std::ofstream(files.back()) << "Not a cartridge image at all.\n";

    std::vector<uint8_t> other = image;
    for (uint32_t k = 0; k < synthetic_rom::header::name_length; ++k) {
        other[synthetic_rom::header::name_offset + k] = static_cast<uint8_t>('A' + k);
    }
    files.push_back(bad / "other game.z64");
    write_file(files.back(), other);

    files.push_back(bad / "half.z64");
    write_file(files.back(), std::vector<uint8_t>(image.begin(), image.begin() + image.size() / 2));

    std::vector<uint8_t> revision = image;
    revision.back() ^= 0xFF;
    files.push_back(bad / "revision.z64");
    write_file(files.back(), revision);

    files.push_back(good_rom); // bad only while its stored copy is blocked
    return files;
}

/// A virtual game controller on SDL, which the program opens as it opens a real one.
class VirtualPad {
public:
    VirtualPad() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            throw std::runtime_error(SDL_GetError());
        }
        const SDL_VirtualJoystickDesc desc = test::virtual_pad_description("launcher test pad");
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (joystick_ == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
        instance_ = SDL_JoystickInstanceID(joystick_);
    }

    /// Until the program's event pump has opened it as a game controller.
    void wait_until_opened() {
        wait_until([this] { return SDL_GameControllerFromInstanceID(instance_) != nullptr; });
    }

    /// Down until the program's pump has seen it, then up the same way: one press, with
    /// no time held for the menus' auto-repeat to act on.
    void press(SDL_GameControllerButton button) {
        set(button, 1);
        set(button, 0);
    }

private:
    void set(SDL_GameControllerButton button, Uint8 state) {
        SDL_JoystickSetVirtualButton(joystick_, button, state);
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance_);
        wait_until([&] { return SDL_GameControllerGetButton(controller, button) == state; });
    }

    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

/// The launcher's start entry as the UI has it now.
struct StartEntry {
    bool rom_valid = false;
    std::string text;
};

StartEntry start_entry() {
    std::lock_guard lock(trelicui::ui_state_mutex());
    const trelicui::LauncherMenu* launcher = trelicui::get_launcher_menu();
    const trelicui::GameOptionsMenu* menu = launcher != nullptr ? launcher->get_game_options_menu() : nullptr;
    const trelicui::GameOption* option = menu != nullptr ? menu->get_start_option() : nullptr;
    if (option == nullptr) {
        return {};
    }
    return {menu->is_rom_valid(), option->get_option_text()};
}

/// The position of the launcher entry that has focus (its "focus" look on), -1 for none.
int focused_entry() {
    std::lock_guard lock(trelicui::ui_state_mutex());
    const trelicui::LauncherMenu* launcher = trelicui::get_launcher_menu();
    const trelicui::GameOptionsMenu* menu = launcher != nullptr ? launcher->get_game_options_menu() : nullptr;
    if (menu == nullptr) {
        return -1;
    }
    const std::vector<trelicui::GameOption*>& options = menu->get_options();
    for (size_t k = 0; k < options.size(); ++k) {
        if (options[k]->is_style_enabled("focus")) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

struct Play {
    std::string game_id;
    dialog::ScriptedBackend dialog;
    std::unique_ptr<OutputTee> out;
    std::unique_ptr<OutputTee> err;
    std::thread player;
    std::atomic<bool> done{false};
};

Play& play() {
    // The program's threads may still print while the process ends.
    static Play* state = new Play();
    return *state;
}

/// The stored copy's place made a folder with a file in it, so that the import cannot
/// move its copy there; cleared again after.
class BlockedStoredCopy {
public:
    explicit BlockedStoredCopy(const std::string& game_id) {
        const std::optional<trelic::GameEntry> game = trelic::find_game(game_id);
        if (!game) {
            throw std::runtime_error("no game " + game_id);
        }
        path_ = trelic::get_config_path() / trelic::get_stored_rom_path(*game);
        fs::create_directories(path_);
        std::ofstream(path_ / "in the way") << "x";
    }
    ~BlockedStoredCopy() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    fs::path path_;
};

/// The size of the game's stored ROM copy, 0 when there is none.
uintmax_t stored_copy_size(const std::string& game_id) {
    const std::optional<trelic::GameEntry> game = trelic::find_game(game_id);
    std::error_code error;
    const uintmax_t size =
        game ? fs::file_size(trelic::get_config_path() / trelic::get_stored_rom_path(*game), error) : 0;
    return error ? 0 : size;
}

void run_player() {
    Play& p = play();
    size_t err_at = p.err->wait_for(launcher_drawn_line, 0);
    if (err_at == std::string::npos) {
        return; // the program ended first; the checks find no launcher
    }
    trace().add("launcher_drawn", {{"start_entry", start_entry().text}});
    VirtualPad pad;
    pad.wait_until_opened();
    const auto press = [&pad] {
        pad.press(SDL_CONTROLLER_BUTTON_A);
        trace().add("a_pressed");
    };
    trace().add("pad_opened");
    // The pointer over the window may have put the UI in mouse mode, where nothing has
    // focus; the pad's first input then brings focus home, to the entry under the pointer
    // when there is one. Up moves it through the column (the start entry is the first)
    // without pressing anything.
    std::vector<int> focus_path = {focused_entry()};
    while (focus_path.back() != 0) {
        pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        const int from = focus_path.back();
        wait_until([from] { return focused_entry() != from; });
        focus_path.push_back(focused_entry());
    }
    trace().add("start_entry_focused", {{"focus_path", focus_path}});

    size_t out_at = 0;
    int dialogs = 0;
    for (size_t k = 0; k < std::size(bad_roms); ++k) {
        std::optional<BlockedStoredCopy> blocked;
        if (bad_roms[k].message == 6) {
            blocked.emplace(p.game_id);
        }
        press();
        ++dialogs;
        wait_until([&] { return p.dialog.dialogs_opened() == dialogs; });
        const std::string text = std::string(message_prefix) + rom_messages[bad_roms[k].message - 1] + "\n";
        out_at = p.out->wait_for(text, out_at);
        if (out_at == std::string::npos) {
            return;
        }
        trace().add("rom_message_seen", {{"file", bad_roms[k].kind}, {"message", bad_roms[k].message},
                                         {"start_entry", start_entry().text}});
    }

    press();
    ++dialogs;
    wait_until([&] { return p.dialog.dialogs_opened() == dialogs; });
    wait_until([] { return start_entry().rom_valid; });
    trace().add("rom_imported", {{"start_entry", start_entry().text},
                                 {"messages", p.out->count(message_prefix)},
                                 {"stored_copy_bytes", stored_copy_size(p.game_id)}});

    press();
    trace().add("start_pressed", {{"dialogs_opened", p.dialog.dialogs_opened()}});
}

} // namespace
} // namespace boot_e2e_launcher_play

void start_launcher_play(const std::filesystem::path& folder, const std::vector<uint8_t>& image,
                         const std::filesystem::path& good_rom, const std::string& game_id) {
    using namespace boot_e2e_launcher_play;
    Play& p = play();
    p.game_id = game_id;
    for (const std::filesystem::path& file : make_bad_files(folder, image, good_rom)) {
        p.dialog.push({true, {file}});
    }
    p.dialog.push({true, {good_rom}});
    dialog::set_backend(&p.dialog);
    std::fflush(stdout);
    p.out = std::make_unique<OutputTee>(STDOUT_FILENO);
    p.err = std::make_unique<OutputTee>(STDERR_FILENO);
    p.player = std::thread([&p] {
        run_player();
        p.done = true;
    });
}

void finish_launcher_play() {
    using namespace boot_e2e_launcher_play;
    Play& p = play();
    std::fflush(stdout);
    std::fflush(stderr);
    // The streams first: a player still waiting on a line sees them end and stops.
    p.out->finish();
    p.err->finish();
    if (p.done) {
        p.player.join();
    } else {
        // Stuck on a step the program never took: the trace says how far it came.
        trace().add("player_unfinished");
        p.player.detach();
    }
}

} // namespace boot_e2e
