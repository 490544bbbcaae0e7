#pragma once
// Shots of a whole-program run's window, asked for one at a time through the program's
// trigger file (VEXO_SHOT_TRIGGER, written to VEXO_SHOT_OUT) until one shows the first
// picture; then the end marker the run's scenario ends on is written. No count of the
// game's frames or polls says the picture is on screen: the game hears a frame is done
// once its display list has been read, while the renderer may still be on its first
// frame (which waits for the ubershader's pipelines: seconds on a busy machine with a
// cold shader cache), so a shot at a fixed poll may show the frames from before the
// video was unblanked. A picture that never comes leaves the run to the program's quit
// fallback, and the last shot fails the check.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "child_process.h"
#include "first_picture_check.h"

namespace test::first_picture {

class ShotsUntilThePicture {
public:
    /// Shots go to `folder`/shot.png; `end_marker` is the run's Scenario::screenshot.
    ShotsUntilThePicture(const std::filesystem::path& folder, std::filesystem::path end_marker)
        : shot_(folder / "shot.png"), trigger_(folder / "shot-trigger"), end_marker_(std::move(end_marker)),
          written_line_("[Vexo] screenshot -> " + shot_.string() + " (") {}
    ShotsUntilThePicture(const ShotsUntilThePicture&) = delete;
    ShotsUntilThePicture& operator=(const ShotsUntilThePicture&) = delete;

    /// Sets the trigger switches and the watcher; this object must outlive the run.
    ChildOptions& add_to(ChildOptions& options) {
        return options.set("VEXO_SHOT_TRIGGER", trigger_.string())
            .set("VEXO_SHOT_OUT", shot_.string())
            .watch([this](const ChildResult& so_far) { on_output(so_far); });
    }

    const std::filesystem::path& shot() const { return shot_; }
    /// The shots written so far.
    int shots() const { return shots_; }

private:
    void on_output(const ChildResult& so_far) {
        if (!asked_) {
            asked_ = true;
            ask();
            return;
        }
        // The program deletes the trigger before it captures and reports the file once
        // it is closed: a new line is a whole shot, and the next one may be asked for.
        const size_t line = so_far.err.find(written_line_, searched_);
        if (line == std::string::npos) {
            searched_ = so_far.err.size() > written_line_.size() ? so_far.err.size() - written_line_.size() : 0;
            return;
        }
        searched_ = line + written_line_.size();
        ++shots_;
        if (screenshot_shows_first_picture(shot_.string())) {
            std::error_code ignored;
            if (!std::filesystem::exists(end_marker_, ignored)) {
                std::ofstream{end_marker_};
            }
            return;
        }
        ask();
    }

    void ask() const { std::ofstream{trigger_}; }

    std::filesystem::path shot_;
    std::filesystem::path trigger_;
    std::filesystem::path end_marker_;
    std::string written_line_;
    bool asked_ = false;
    size_t searched_ = 0;
    int shots_ = 0;
};

} // namespace test::first_picture
