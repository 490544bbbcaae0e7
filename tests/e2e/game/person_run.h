#pragma once
// A whole-program run as a person makes it: the built programs beside this test program,
// each text of a screenshot found by its glyphs in the UI's font (drawn_text.h), clicks of
// the pointer through XTEST (xdotool), and a script of screenshots asked for one at a time,
// each step waiting for what it needs to see and then acting. Never a fixed wait.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "child_process.h"
#include "drawn_text.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "vulkan_validation_log.h"

namespace person_run {

namespace fs = std::filesystem;
using drawn_text::Box;
using drawn_text::Picture;

inline const fs::path& bin_folder() {
    static const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    return folder;
}

inline const drawn_text::TextFinder& primary_font() {
    static const drawn_text::TextFinder finder(bin_folder() / "assets" / "LatoLatin-Regular.ttf");
    return finder;
}

inline constexpr const char* window_title = "Vantor Rally Grand Tour: Treliced";
/// The line the document engine prints for an asset it cannot use.
inline constexpr const char* asset_problem_line = "[uidoc] Cannot use";

/// Where the texts are in one screenshot; empty when one of them is not drawn.
inline std::optional<std::vector<Box>> find_all(const Picture& shot, const std::vector<std::string>& texts,
                                         std::string& missing) {
    std::vector<Box> boxes;
    for (const std::string& text : texts) {
        const std::optional<Box> box = primary_font().find(shot, text);
        if (!box) {
            missing = text;
            return std::nullopt;
        }
        boxes.push_back(*box);
    }
    return boxes;
}

/// xdotool's options on `display`, with time for a loaded machine.
inline test::ChildOptions xdotool_options(const std::string& display) {
    test::ChildOptions options;
    options.set("DISPLAY", display).time_limit(std::chrono::seconds(60));
    return options;
}

/// The X id of the program's window once it shows; empty when none does.
inline std::string program_window_id(const std::string& display) {
    const test::ChildResult window = test::run_command(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", window_title}, xdotool_options(display));
    return window.exited_with(0) ? window.out.substr(0, window.out.find('\n')) : std::string();
}

/// Moves the pointer to a point of the window's picture and then does `then` there (xdotool's
/// words, e.g. {"click", "1"}), as a pointer would.
inline bool pointer_at(const std::string& display, const Box& at, const std::vector<std::string>& then) {
    const std::string id = program_window_id(display);
    if (id.empty()) return false;
    const test::ChildOptions options = xdotool_options(display);
    std::vector<std::string> command{"xdotool", "mousemove", "--window", id, std::to_string(at.centre_x()),
                                     std::to_string(at.centre_y())};
    command.insert(command.end(), then.begin(), then.end());
    return test::run_command(command, options).exited_with(0);
}

/// Clicks the window at a point of its picture, as a pointer would.
inline bool click(const std::string& display, const Box& at) { return pointer_at(display, at, {"click", "1"}); }

/// A step of a run: the texts a shot must show (and what else, if `shows` is given); then
/// what is done with their boxes (a click, a quit request); the shot is kept under `name`.
struct Step {
    std::string name;
    std::vector<std::string> texts;
    std::function<void(const std::vector<Box>&)> then;
    std::function<bool(const fs::path& shot)> shows = {};
};

/// Asks for screenshots one at a time; when one shows the current step's texts, keeps it,
/// does the step's action and goes on to the next step. Never waits a fixed time.
class ShotScript {
public:
    ShotScript(const fs::path& folder, std::vector<Step> steps) : folder_(folder), shots_(folder), steps_(std::move(steps)) {}
    ShotScript(const ShotScript&) = delete;
    ShotScript& operator=(const ShotScript&) = delete;

    test::ChildOptions& add_to(test::ChildOptions& options) {
        return shots_.add_to(options).watch([this](const test::ChildResult& so_far) { on_output(so_far); });
    }
    size_t steps_done() const { return step_; }
    fs::path kept(const std::string& name) const { return folder_ / (name + ".png"); }
    std::string last_missing() const {
        return step_ < steps_.size() ? steps_[step_].name + ": \"" + missing_ + "\" not drawn; lines " + lines_ : "";
    }

private:
    void on_output(const test::ChildResult& so_far) {
        if (step_ == steps_.size()) return;
        if (!shots_.asked()) {
            shots_.ask();
            return;
        }
        if (!shots_.taken(so_far)) return;
        const Picture shot = drawn_text::load_png(shots_.file());
        std::optional<std::vector<Box>> boxes = find_all(shot, steps_[step_].texts, missing_);
        if (boxes && steps_[step_].shows && !steps_[step_].shows(shots_.file())) {
            missing_ = "the page";
            boxes.reset();
        }
        if (!boxes) {
            lines_ = primary_font().describe_lines(shot);
            shots_.ask();
            return;
        }
        std::error_code ignored;
        fs::copy_file(shots_.file(), kept(steps_[step_].name), fs::copy_options::overwrite_existing, ignored);
        page_picture_check::keep_for_walkthrough(shots_.file(), steps_[step_].name);
        const Step& step = steps_[step_++];
        step.then(*boxes);
        if (step_ < steps_.size()) shots_.ask();
    }

    fs::path folder_;
    boot_e2e::selection_pages::ShotRequests shots_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    std::string missing_;
    std::string lines_;
};

/// Whether a screenshot shows the synthetic game's first page: the game is running.
inline bool game_first_page_shown(const fs::path& shot) {
    return boot_e2e::selection_pages::new_save_page(boot_e2e::selection_pages::Shot(shot)).empty();
}

/// The program's environment as a person's: a settings folder of its own, no sound card,
/// no message box, the validation layer's messages to a log.
inline test::ChildOptions person_environment(const fs::path& folder, const fs::path& validation_log) {
    test::ChildOptions options;
    options.working_folder(folder)
        .set("LOCALAPPDATA", folder.string())
        .set("DISPLAY", test::shared_xvfb().display())
        .set("SDL_AUDIODRIVER", "dummy")
        .set("QEV_NO_MESSAGE_BOX", "1")
        .unset("QEV_WATCHDOG")
        .unset("QEV_TEST_QUIT_AFTER_MS")
        .time_limit(std::chrono::seconds(280));
    for (const auto& [variable, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(variable, value);
    }
    return options;
}

} // namespace person_run
