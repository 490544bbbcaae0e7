// A settings save that cannot reach the disk, as a new user meets it: after a first start
// has made the settings files, the program runs with a file-size limit of a few bytes
// (RLIMIT_FSIZE set before the exec, SIGXFSZ ignored, so each write of a regular file
// ends in EFBIG as it would on a full disk). In Settings → Graphics "Expand" is picked
// for the aspect ratio and Apply's key pressed (the General tab, left on the way, says the same
// of general.json): the window says the file was not saved, the
// log has the line with the reason, the page shows the stored choice again and
// graphics.json is as it was. The screenshots go through a FIFO, which the limit does not
// reach, and each is read here as the program writes it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "missing_tool.h"
#include "person_run.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace settings_save_failure_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

// Below any settings file's size: the first write of each stops short.
constexpr rlim_t file_size_limit = 64;

constexpr const char* not_saved_line = "Could not save graphics.json: File too large; the setting is not stored.";

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool have_xdotool() {
    test::ChildOptions options;
    options.set("DISPLAY", test::shared_xvfb().display());
    return test::run_command({"xdotool", "version"}, options).exited_with(0);
}

/// A key pressed on the program's window, as a person's keyboard does it (XTEST).
bool press_key(const std::string& display, const char* key) {
    const std::string id = person_run::program_window_id(display);
    return !id.empty() && test::run_command({"xdotool", "windowfocus", "--sync", id, "key", key},
                                            person_run::xdotool_options(display))
                              .exited_with(0);
}

/// The words drawn in a band of rows, left to right: runs of columns with bright ink,
/// closer than `gap` columns joined. The settings' choice labels are too small for the
/// glyph finder, but each is a word of its own.
std::vector<Box> words_in_rows(const Picture& picture, int top, int bottom, int gap) {
    std::vector<Box> words;
    int last_ink = -gap - 1;
    for (int x = 0; x < picture.width; ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, picture.height) && !ink; ++y) {
            const auto at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
            ink = picture.rgb[at] + picture.rgb[at + 1] + picture.rgb[at + 2] > 3 * 100;
        }
        if (!ink) continue;
        if (x - last_ink > gap) words.push_back({x, top, 0, bottom - top});
        words.back().width = x - words.back().x + 1;
        last_ink = x;
    }
    return words;
}

/// The pixels of a box, for comparing one place of two shots.
std::vector<unsigned char> pixels_in(const Picture& picture, const Box& box) {
    std::vector<unsigned char> pixels;
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, picture.height); ++y) {
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, picture.width); ++x) {
            const auto at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
            pixels.insert(pixels.end(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                          picture.rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
        }
    }
    return pixels;
}

/// The program's screenshots through a FIFO at VEXO_SHOT_OUT, asked for one at a time
/// (VEXO_SHOT_TRIGGER). This end stays open without blocking, so the program's open of
/// the FIFO never waits; what it writes is read at each look at its output, and a shot
/// is whole once the program says it is written (it prints that after closing the file).
class PipedShots {
public:
    explicit PipedShots(const fs::path& folder)
        : pipe_(folder / "shot-pipe"), trigger_(folder / "shot-trigger"), shot_(folder / "shot.png"),
          written_line_("[Vexo] screenshot -> " + pipe_.string() + " (") {
        if (mkfifo(pipe_.c_str(), 0600) == 0) {
            fd_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd_ >= 0) fcntl(fd_, F_SETPIPE_SZ, 1 << 20); // fewer waits of the writer; the default works too
    }
    ~PipedShots() {
        if (fd_ >= 0) close(fd_);
    }
    PipedShots(const PipedShots&) = delete;
    PipedShots& operator=(const PipedShots&) = delete;

    bool ready() const { return fd_ >= 0; }
    test::ChildOptions& add_to(test::ChildOptions& options) const {
        return options.set("VEXO_SHOT_TRIGGER", trigger_.string()).set("VEXO_SHOT_OUT", pipe_.string());
    }
    void ask() {
        asked_ = true;
        std::ofstream{trigger_};
    }
    bool asked() const { return asked_; }
    /// The shot asked for, once whole; kept as a PNG file beside the FIFO.
    std::optional<Picture> taken(const test::ChildResult& so_far) {
        drain();
        const size_t line = so_far.err.find(written_line_, searched_);
        if (line == std::string::npos) return std::nullopt;
        searched_ = line + written_line_.size();
        asked_ = false;
        drain();
        std::ofstream(shot_, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        bytes_.clear();
        return drawn_text::load_png(shot_);
    }
    const fs::path& file() const { return shot_; }

private:
    void drain() {
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                bytes_.append(chunk, static_cast<size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return; // nothing more now (EAGAIN), or no writer (0)
            }
        }
    }

    fs::path pipe_;
    fs::path trigger_;
    fs::path shot_;
    std::string written_line_;
    int fd_ = -1;
    std::string bytes_;
    bool asked_ = false;
    size_t searched_ = 0;
};

/// A step: the texts a shot must show (and what else, if `shows` is given), and what is
/// then done with the shot and the texts' boxes.
struct PipedStep {
    std::string name;
    std::vector<std::string> texts;
    std::function<void(const Picture&, const std::vector<Box>&)> then;
    std::function<bool(const Picture&)> shows = {};
};

/// The person's script over piped shots, as person_run::ShotScript does over files.
class PipedScript {
public:
    PipedScript(const fs::path& folder, std::vector<PipedStep> steps) : shots_(folder), steps_(std::move(steps)) {}

    bool ready() const { return shots_.ready(); }
    test::ChildOptions& add_to(test::ChildOptions& options) {
        return shots_.add_to(options).watch([this](const test::ChildResult& so_far) { on_output(so_far); });
    }
    size_t steps_done() const { return step_; }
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
        const std::optional<Picture> shot = shots_.taken(so_far);
        if (!shot) return;
        std::optional<std::vector<Box>> boxes = find_all(*shot, steps_[step_].texts, missing_);
        if (boxes && steps_[step_].shows && !steps_[step_].shows(*shot)) {
            missing_ = "the page";
            boxes.reset();
        }
        if (!boxes) {
            lines_ = primary_font().describe_lines(*shot);
            shots_.ask();
            return;
        }
        const PipedStep& step = steps_[step_++];
        step.then(*shot, *boxes);
        if (step_ < steps_.size()) shots_.ask();
    }

    PipedShots shots_;
    std::vector<PipedStep> steps_;
    size_t step_ = 0;
    std::string missing_;
    std::string lines_;
};

/// The program's first start in `folder`, ended at its first frame: it makes the settings files.
void first_start(const fs::path& folder) {
    const fs::path quit_trigger = folder / "first-quit-trigger";
    std::ofstream{quit_trigger};
    test::ChildOptions options = person_environment(folder, folder / "first-validation.log");
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    fs::remove(quit_trigger);
}

/// Runs in the forked child: no regular file grows past the limit, and a write past it fails
/// (EFBIG) instead of ending the process.
[[noreturn]] void exec_with_a_full_disk(const fs::path& folder) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{file_size_limit, file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || chdir(folder.c_str()) != 0) _exit(126);
    const std::string program = (bin_folder() / "VantorTrelic").string();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

TEST(SettingsSaveFailureEndToEnd, AGraphicsApplyThatCannotBeWrittenIsSaidAndThePageShowsWhatIsStored) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    if (!have_xdotool()) {
        SKIP_OR_FAIL_WITHOUT("xdotool is not installed");
    }
    test::TempFolder temp("settings-save-failure-");
    const fs::path folder = temp.path();
    const fs::path graphics = folder / "VantorTrelic" / "graphics.json";
    first_start(folder);
    const std::string stored = file_text(graphics);
    ASSERT_NE(stored.find("\"ar_option\": \"Original\""), std::string::npos) << stored;

    const std::string display = test::shared_xvfb().display();
    const fs::path quit_trigger = folder / "quit-trigger";
    std::vector<bool> clicked;
    const auto click_on = [&](const Box& box) { clicked.push_back(click(display, box)); };
    // The aspect ratio's "Expand" as the Graphics page first shows it (not chosen), to be
    // compared with the same place once the failed save is said.
    Box expand;
    std::vector<unsigned char> expand_before;
    std::vector<unsigned char> expand_after;
    std::vector<PipedStep> steps = {
        {"launcher", {"Settings"}, [&](const Picture&, const std::vector<Box>& boxes) { click_on(boxes[0]); }},
        {"settings", {"Graphics"}, [&](const Picture&, const std::vector<Box>& boxes) { click_on(boxes[0]); }},
        // Leaving the General tab writes general.json, which cannot be written either.
        {"general_not_saved", {"Settings not saved", "OK"},
         [&](const Picture&, const std::vector<Box>& boxes) { click_on(boxes[1]); }},
        {"graphics", {"Aspect Ratio"},
         [&](const Picture& shot, const std::vector<Box>& boxes) {
             // The choices lie in the row under the option's name, "EXPAND" second, in the left column.
             const Box& name = boxes[0];
             const int top = name.y + name.height + 2;
             std::vector<Box> words = words_in_rows(shot, top, top + name.height, name.height / 2);
             std::erase_if(words, [&](const Box& word) { return word.x < name.x - name.height || word.x > shot.width / 2; });
             if (words.size() < 2) {
                 clicked.push_back(false);
                 std::ofstream{quit_trigger};
                 return;
             }
             // The choice's look (its colour, the chosen one's underline) lies around its text.
             expand = {words[1].x - 4, top - 4, words[1].width + 8, name.height + 12};
             expand_before = pixels_in(shot, expand);
             click_on(words[1]);
         },
         // The page as it is once the General tab's prompt is gone: a shot may come before
         // the OK click has been taken, and the prompt's backdrop dims the whole page.
         [](const Picture& shot) { return !primary_font().find(shot, "Settings not saved"); }},
        // Apply (its key, F, as the page's hints say) once the choice is drawn as chosen.
        {"chosen", {}, [&](const Picture&, const std::vector<Box>&) { clicked.push_back(press_key(display, "f")); },
         [&](const Picture& shot) { return pixels_in(shot, expand) != expand_before; }},
        // The prompt's body is the log's line, in a text too small for the glyph finder.
        {"not_saved", {"Settings not saved", "OK"},
         [&](const Picture&, const std::vector<Box>& boxes) { click_on(boxes[1]); }},
        {"after", {"Aspect Ratio"},
         [&](const Picture& shot, const std::vector<Box>&) {
             expand_after = pixels_in(shot, expand);
             std::ofstream{quit_trigger};
         },
         [](const Picture& shot) { return !primary_font().find(shot, "Settings not saved"); }},
    };
    PipedScript script(folder, std::move(steps));
    ASSERT_TRUE(script.ready()) << "no FIFO for the shots: " << std::error_code(errno, std::generic_category()).message();
    const fs::path validation_log = folder / "validation.log";
    test::ChildOptions options = person_environment(folder, validation_log);
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult result = test::run_in_child([&] { exec_with_a_full_disk(folder); }, script.add_to(options));

    EXPECT_EQ(script.steps_done(), 7u) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(std::all_of(clicked.begin(), clicked.end(), [](bool done) { return done; }));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_NE(result.err.find(not_saved_line), std::string::npos) << result.err;
    EXPECT_EQ(file_text(graphics), stored);
    EXPECT_FALSE(fs::exists(graphics.string() + ".temp"));
    EXPECT_FALSE(expand_before.empty());
    EXPECT_TRUE(expand_after == expand_before) << "the page still shows the unsaved choice";
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace settings_save_failure_e2e_test
