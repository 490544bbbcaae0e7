// The player's program for the synthetic image, play_synthetic_game, run as a person runs it:
// the built program in a child process under a private Xvfb, with the Vulkan validation layer
// on lavapipe and a fresh settings folder. It writes the image into the settings folder and
// lands in the game's front end, whose first page (the new-save page's CONTINUE in the menu's
// gold) is drawn, since the image's microcode is known to its renderer; asked to quit, it ends
// with status 0. A second start finds the image in place and leaves it alone; a start that
// finds another file there (an earlier build's image) replaces it. Each run waits
// on screenshots that show the page, never a fixed time. The program's refusals (a named file
// that is not the image, a command line it does not take, no settings folder) end it before
// the port starts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/image_file.h"
#include "synthetic_rom/synthetic_image.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace play_synthetic_game_e2e_test {
namespace {

namespace fs = std::filesystem;
using boot_e2e::selection_pages::new_save_page;
using boot_e2e::selection_pages::Shot;
using boot_e2e::selection_pages::ShotRequests;

const fs::path& program() {
    static const fs::path path = fs::read_symlink("/proc/self/exe").parent_path() / "play_synthetic_game";
    return path;
}

const synthetic_rom::SyntheticImage& image() {
    static const synthetic_rom::SyntheticImage built = synthetic_rom::build_synthetic_image();
    return built;
}

/// The line the renderer prints for a microcode it does not know.
constexpr const char* unknown_microcode_line = "Unable to find a matching GBI";

/// The program's environment in a folder of its own, its working folder: no sound card, no
/// message box and no watchdog of the caller's.
test::ChildOptions plain_environment(const fs::path& folder) {
    test::ChildOptions options;
    options.working_folder(folder)
        .set("SDL_AUDIODRIVER", "dummy")
        .set("QEV_NO_MESSAGE_BOX", "1")
        .unset("QEV_WATCHDOG")
        .unset("QEV_TEST_QUIT_AFTER_MS")
        .time_limit(std::chrono::seconds(280));
    return options;
}
/// The same, with its settings folder in that folder.
test::ChildOptions program_environment(const fs::path& folder) {
    test::ChildOptions options = plain_environment(folder);
    options.set("LOCALAPPDATA", folder.string());
    return options;
}

/// Asks the program for screenshots (VEXO_SHOT_TRIGGER) one at a time until one shows the
/// new-save page, keeps that one and asks the program to quit (QEV_TEST_QUIT_TRIGGER); gives
/// up, and asks it to quit, once it says that it does not know the microcode.
class FirstPageWatch {
public:
    explicit FirstPageWatch(const fs::path& folder)
        : shots_(folder), quit_(folder / "quit-trigger"), kept_(folder / "new_save.png") {}
    FirstPageWatch(const FirstPageWatch&) = delete;
    FirstPageWatch& operator=(const FirstPageWatch&) = delete;

    test::ChildOptions& add_to(test::ChildOptions& options) {
        return shots_.add_to(options)
            .set("QEV_TEST_QUIT_TRIGGER", quit_.string())
            .watch([this](const test::ChildResult& so_far) { on_output(so_far); });
    }
    bool seen() const { return seen_; }
    const fs::path& kept() const { return kept_; }
    /// Why the last shot was not the page.
    const std::string& last_differences() const { return last_differences_; }

private:
    void on_output(const test::ChildResult& so_far) {
        if (seen_ || given_up_) {
            return;
        }
        // A renderer that does not know the microcode draws nothing: no shot would show the page.
        if (so_far.out.find(unknown_microcode_line) != std::string::npos ||
            so_far.err.find(unknown_microcode_line) != std::string::npos) {
            given_up_ = true;
            last_differences_ = "the renderer does not know the image's microcode";
            std::ofstream{quit_};
            return;
        }
        if (!shots_.asked()) {
            shots_.ask();
            return;
        }
        const std::optional<Shot> shot = shots_.taken(so_far);
        if (!shot) {
            return;
        }
        last_differences_ = shot->loaded() ? new_save_page(*shot) : "no picture";
        if (!last_differences_.empty()) {
            shots_.ask();
            return;
        }
        std::error_code ignored;
        fs::copy_file(shots_.file(), kept_, fs::copy_options::overwrite_existing, ignored);
        seen_ = true;
        std::ofstream{quit_};
    }

    ShotRequests shots_;
    fs::path quit_;
    fs::path kept_;
    bool seen_ = false;
    bool given_up_ = false;
    std::string last_differences_ = "no shot yet";
};

/// One start of the program with no arguments, until its first page is drawn and it quits.
struct FirstPageRun {
    test::ChildResult result;
    bool seen = false;
    std::string last_differences;
    std::string validation_messages;
};
FirstPageRun run_to_first_page(const fs::path& folder, const std::string& name) {
    const fs::path run_folder = folder / name;
    fs::create_directories(run_folder);
    const fs::path validation_log = run_folder / "validation.log";
    test::ChildOptions options = program_environment(folder);
    options.set("DISPLAY", test::shared_xvfb().display());
    for (const auto& [variable, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(variable, value);
    }
    FirstPageWatch watch(run_folder);
    FirstPageRun run;
    run.result = test::run_command({program().string()}, watch.add_to(options));
    run.seen = watch.seen();
    run.last_differences = watch.last_differences();
    run.validation_messages = test::read_vulkan_validation_log(validation_log);
    if (run.seen) {
        EXPECT_EQ(new_save_page(Shot(watch.kept())), "") << name;
    }
    return run;
}

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
};
FileStamp stamp(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    return {info.st_ino, info.st_mtim};
}

TEST(PlaySyntheticGameEndToEnd, TheSettingsFolderGetsTheImageOnceAndTheGameDrawsItsFirstPageAndEndsWhenAskedToQuit) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("play-synthetic-game-e2e-");
    const fs::path settings = temp.path() / "VantorTrelic";
    const fs::path written = settings / "synthetic.z64";

    const FirstPageRun first = run_to_first_page(temp.path(), "first");
    EXPECT_TRUE(test::exited_with(first.result, 0)) << first.result.describe();
    EXPECT_TRUE(first.seen) << "the last shot: " << first.last_differences << "\n" << first.result.describe();
    EXPECT_EQ(first.result.out.find(unknown_microcode_line), std::string::npos) << first.result.out;
    EXPECT_EQ(first.result.err.find(unknown_microcode_line), std::string::npos) << first.result.err;
    EXPECT_EQ(first.validation_messages, "");
    EXPECT_TRUE(synthetic_rom::file_holds(written, image().bytes)) << written;
    const std::string wrote_line = "play_synthetic_game: wrote the synthetic image to " + written.string() + "\n";
    EXPECT_TRUE(first.result.err.starts_with(wrote_line)) << first.result.err;
    // The port imported it as its game's stored copy.
    EXPECT_TRUE(synthetic_rom::file_holds(settings / "vantor.synthetic.z64", image().bytes));

    // The second start writes nothing: the image is the same file, untouched, and the
    // port starts from its stored copy.
    const FileStamp before = stamp(written);
    const FirstPageRun second = run_to_first_page(temp.path(), "second");
    EXPECT_TRUE(test::exited_with(second.result, 0)) << second.result.describe();
    EXPECT_TRUE(second.seen) << "the last shot: " << second.last_differences << "\n" << second.result.describe();
    EXPECT_EQ(second.validation_messages, "");
    const FileStamp after = stamp(written);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_NE(second.result.err.find("is not imported: the stored ROM copy"), std::string::npos) << second.result.err;
    EXPECT_EQ(second.result.err.find(wrote_line), std::string::npos) << second.result.err;

    // A copy an earlier build left there is the program's own: it is replaced by this image.
    std::ofstream(written, std::ios::trunc) << "an image of an earlier build";
    const FirstPageRun stale = run_to_first_page(temp.path(), "stale");
    EXPECT_TRUE(test::exited_with(stale.result, 0)) << stale.result.describe();
    EXPECT_TRUE(stale.seen) << "the last shot: " << stale.last_differences << "\n" << stale.result.describe();
    EXPECT_TRUE(synthetic_rom::file_holds(written, image().bytes)) << written;
    EXPECT_TRUE(stale.result.err.starts_with(wrote_line)) << stale.result.err;
    // Nothing of the writing is left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(settings)) {
        EXPECT_EQ(entry.path().filename().string().find("synthetic.z64.part"), std::string::npos) << entry.path();
    }
}

TEST(PlaySyntheticGameEndToEnd, ANamedFileThatIsNotTheImageACommandLineItDoesNotTakeAndNoSettingsFolderEndItFirst) {
    test::TempFolder temp("play-synthetic-game-refusals-");
    const fs::path other = temp.path() / "mine.z64";
    std::ofstream(other) << "not the image";

    const test::ChildResult refused =
        test::run_command({program().string(), other.string()}, program_environment(temp.path()));
    EXPECT_TRUE(test::exited_with(refused, 1)) << refused.describe();
    EXPECT_EQ(refused.err, "play_synthetic_game: " + other.string() +
                               " exists and is not the synthetic image; it is left alone (name another path)\n");
    std::ifstream kept(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not the image");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool usage_on_stdout;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, true},
        {{"--game", "vsynth"}, 2, false},
        {{"a.z64", "b.z64"}, 2, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {program().string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const test::ChildResult result = test::run_command(argv, program_environment(temp.path()));
        const std::string& usage = c.usage_on_stdout ? result.out : result.err;
        EXPECT_TRUE(test::exited_with(result, c.status)) << c.arguments[0] << "\n" << result.describe();
        EXPECT_TRUE(usage.starts_with("usage: play_synthetic_game [image path]\n")) << c.arguments[0] << "\n" << usage;
    }
    // Nothing was written for any of them: no settings folder's image, no named file.
    EXPECT_FALSE(fs::exists(temp.path() / "VantorTrelic" / "synthetic.z64"));
    EXPECT_FALSE(fs::exists(temp.path() / "a.z64"));

    // Without a folder for the settings the port would work in the current folder, where it
    // keeps no ROM copy: the image is not put there either.
    test::ChildOptions homeless = plain_environment(temp.path());
    homeless.unset("LOCALAPPDATA").unset("XDG_DATA_HOME").unset("HOME");
    const test::ChildResult nowhere = test::run_command({program().string()}, homeless);
    EXPECT_TRUE(test::exited_with(nowhere, 1)) << nowhere.describe();
    EXPECT_TRUE(nowhere.err.ends_with("play_synthetic_game: there is no settings folder to keep the image in; set "
                                      "HOME (or LOCALAPPDATA) to a folder you can write to, or name a path for the "
                                      "image\n"))
        << nowhere.err;
    EXPECT_FALSE(fs::exists(temp.path() / "synthetic.z64"));
}

} // namespace
} // namespace play_synthetic_game_e2e_test
