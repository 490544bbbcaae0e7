#include "trelicui/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/file_dialog.h"
#include "temp_folder.h"

namespace file_dialog_test {
namespace {

namespace dialog = platform::file_dialog;
using Paths = std::vector<std::filesystem::path>;

// Installs its backend for the length of a scope. The member is built before the constructor body
// and destroyed after the destructor body, so the registered pointer is valid for as long as it is
// set.
struct ScriptedDialogs {
    ScriptedDialogs() { dialog::set_backend(&backend); }
    ~ScriptedDialogs() { dialog::set_backend(nullptr); }
    dialog::ScriptedBackend backend;
};

// Nothing is pushed to the script, and an empty script answers as a cancelled dialog. The count is
// read right after the two calls, so both callbacks must have run before their functions returned.
TEST(FileDialog, CancelledDialogsCallBackOnceWithNothing) {
    ScriptedDialogs dialogs;
    int calls = 0;
    trelicui::open_file_dialog([&](bool success, const std::filesystem::path& path) {
        ++calls;
        EXPECT_FALSE(success);
        EXPECT_TRUE(path.empty());
    });
    trelicui::open_file_dialog_multiple([&](bool success, const Paths& paths) {
        ++calls;
        EXPECT_FALSE(success);
        EXPECT_TRUE(paths.empty());
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dialogs.backend.dialogs_opened(), 2);
    EXPECT_TRUE(dialogs.backend.last_was_multiple());
}

TEST(FileDialog, ChosenFilesReachTheCallbackInOrder) {
    ScriptedDialogs dialogs;
    // Answers are used in the order they are pushed: the single dialog takes the first, the
    // multiple one the second.
    dialogs.backend.push({true, {"/roms/game.z64"}});
    dialogs.backend.push({true, {"/mods/a.zip", "/mods/b.zip"}});
    std::filesystem::path one;
    trelicui::open_file_dialog([&](bool success, const std::filesystem::path& path) {
        EXPECT_TRUE(success);
        one = path;
    });
    EXPECT_EQ(one, "/roms/game.z64");
    Paths many;
    trelicui::open_file_dialog_multiple([&](bool success, const Paths& paths) {
        EXPECT_TRUE(success);
        many = paths;
    });
    EXPECT_EQ(many, (Paths{"/mods/a.zip", "/mods/b.zip"}));
}

TEST(FileDialog, PickerOutputSkipsItemsWithoutAPath) {
    // Splitting at the newlines gives "/a/one.zip", an empty item, "/b/two.zip" and an empty tail;
    // the two empty ones are dropped.
    EXPECT_EQ(dialog::split_picker_output("/a/one.zip\n\n/b/two.zip\n"), (Paths{"/a/one.zip", "/b/two.zip"}));
    // The last path counts even without a newline after it.
    EXPECT_EQ(dialog::split_picker_output("/only"), (Paths{"/only"}));
    EXPECT_TRUE(dialog::split_picker_output("\n").empty());
}

// A stand-in zenity on PATH: records its arguments, prints two paths and a blank item,
// and exits with the status the test asks for.
void write_fake_zenity(const std::filesystem::path& folder, int status) {
    const std::filesystem::path script = folder / "zenity";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run. Its first printf writes one argument per line to the
    // "args" file, which keeps the boundaries between arguments visible.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$@\" > \"" << (folder / "args").string() << "\"\n"
                          << "printf '/m/one.zip\\n\\n/m/two zip.zip\\n'\n"
                          << "exit " << status << "\n";
    ::chmod(script.c_str(), 0755);
}

TEST(FileDialog, SystemBackendRunsZenityWithAFixedArgumentList) {
    test::TempFolder folder("trelicui-zenity-");
    write_fake_zenity(folder.path(), 0);
    const test::ChildResult result = test::run_in_child(
        [&] {
            dialog::SystemBackend system;
            const dialog::Choice choice = system.open(true);
            EXPECT_TRUE(choice.confirmed);
            // Only newlines separate items, so the path with a space stays in one piece, and the
            // blank item is gone.
            EXPECT_EQ(choice.paths, (Paths{"/m/one.zip", "/m/two zip.zip"}));
            std::ifstream args(folder.path() / "args");
            const std::string text((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
            // The separator argument itself ends in a newline and printf adds another, hence the
            // two at the end.
            EXPECT_EQ(text, "--file-selection\n--multiple\n--separator=\n\n");
        },
        test::ChildOptions().set("PATH", folder.path().string() + ":/usr/bin:/bin"));
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(FileDialog, PickerCancelIsAnUnconfirmedChoice) {
    test::TempFolder folder("trelicui-zenity-");
    // The script still prints its two paths before it exits with 1, so the empty result below
    // shows that the exit status decides, not the output.
    write_fake_zenity(folder.path(), 1);
    const test::ChildResult result = test::run_in_child(
        [&] {
            dialog::SystemBackend system;
            const dialog::Choice choice = system.open(false);
            EXPECT_FALSE(choice.confirmed);
            EXPECT_TRUE(choice.paths.empty());
        },
        test::ChildOptions().set("PATH", folder.path().string() + ":/usr/bin:/bin"));
    EXPECT_TRUE(test::exited_with(result, 0));
}

// Whether a picker is there follows PATH at the time asked; a scripted backend stands in
// for one.
TEST(FileDialog, APickerIsThereWhenZenityOrKdialogIsOnPath) {
    // The empty name is the case without a picker: the folder stays empty and false is expected.
    for (const char* program : {"", "zenity", "kdialog"}) {
        test::TempFolder folder("trelicui-picker-");
        if (*program != '\0') {
            const std::filesystem::path stand_in = folder.path() / program;
            std::ofstream(stand_in) << "#!/bin/sh\n";
            ::chmod(stand_in.c_str(), 0755);
        }
        const bool expected = *program != '\0';
        const test::ChildResult result = test::run_in_child(
            [&] {
                EXPECT_EQ(dialog::has_picker(), expected) << program;
                EXPECT_EQ(dialog::SystemBackend().shows_picker(), expected) << program;
                // Installed last, after the checks that depend on PATH; from here on the answer is
                // true even in the case with no program.
                ScriptedDialogs scripted;
                EXPECT_TRUE(dialog::has_picker());
            },
            test::ChildOptions().set("PATH", folder.path().string()));
        EXPECT_TRUE(test::exited_with(result, 0)) << program << result.describe();
    }
}

// With no picker installed the user types paths on the terminal.
dialog::Choice typed(const std::string& input, bool multiple) {
    // Feeds the input through a pipe that takes the place of standard input. This changes
    // descriptor 0 for the whole process, so call it only inside a child.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // Nobody reads yet, so the input has to fit in the pipe's buffer or this write would block.
    // Closing the write end afterwards gives the reader an end of input after the last line.
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    // The forked child inherits the parent's stream state: an end of input seen there
    // would end the typing here before it starts.
    std::clearerr(stdin);
    std::cin.clear();
    dialog::SystemBackend system;
    return system.open(multiple);
}

TEST(FileDialog, WithoutAPickerPathsAreTyped) {
    test::TempFolder empty("trelicui-nopicker-");
    // PATH names an empty folder only, so a picker installed on the machine cannot be found.
    const test::ChildOptions no_picker = test::ChildOptions().set("PATH", empty.path().string());
    EXPECT_TRUE(test::exited_with(test::run_in_child(
                                      [] {
                                          // The blank line ends the list, so "/t/not.zip" after it
                                          // is not taken.
                                          const dialog::Choice choice = typed("/t/one.zip\n/t/two.zip\n\n/t/not.zip\n", true);
                                          EXPECT_TRUE(choice.confirmed);
                                          EXPECT_EQ(choice.paths, (Paths{"/t/one.zip", "/t/two.zip"}));
                                      },
                                      no_picker),
                                  0));
    EXPECT_TRUE(test::exited_with(test::run_in_child(
                                      [] {
                                          // A single choice is complete after one line; the second
                                          // path stays out of the result.
                                          const dialog::Choice one = typed("/t/rom.z64\n/t/extra\n", false);
                                          EXPECT_EQ(one.paths, (Paths{"/t/rom.z64"}));
                                      },
                                      no_picker),
                                  0));
    // A blank first line means that nothing was chosen, which counts as a cancel.
    EXPECT_TRUE(test::exited_with(test::run_in_child([] { EXPECT_FALSE(typed("\n", false).confirmed); }, no_picker), 0));
}

} // namespace
} // namespace file_dialog_test
