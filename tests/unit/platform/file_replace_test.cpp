// The temporary names under which a file's new contents are written: one per
// process, so two programs writing one file never share it, and what writers that
// no longer run left behind is removed, nothing else.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_stand_ins.h"
#include "platform/file_replace.h"
#include "temp_folder.h"

namespace file_replace_test {
namespace {

namespace fs = std::filesystem;

// A process id that no process has now: a child that has ended and been reaped.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

void make_file(const fs::path& path) { std::ofstream(path) << "bytes"; }

void make_file_of_long_ago(const fs::path& path) {
    make_file(path);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(TemporaryPath, NamesThisProcessBesideTheTarget) {
    const fs::path target = "/settings/mempak_p0.pak";
    EXPECT_EQ(platform::temporary_path_for(target),
              fs::path("/settings/mempak_p0.pak." + std::to_string(getpid()) + ".tmp"));
}

TEST(StaleTemporaries, OnlyWhatEndedWritersOfTheTargetLeftIsRemoved) {
    test::TempFolder folder("file_replace_");
    const fs::path target = folder.path() / "game.z64";
    const std::string dead = std::to_string(ended_process());
    const std::string dead_folder_owner = std::to_string(ended_process());
    const std::string dead_link_owner = std::to_string(ended_process());
    const std::string running = std::to_string(getppid());
    const struct {
        std::string name;
        void (*make)(const fs::path&);
        bool removed;
    } entries[] = {
        {"game.z64." + dead + ".tmp", make_file, true},
        {"game.z64.tmp", make_file_of_long_ago, true}, // the name of earlier versions
        {"other.z64.tmp", make_file_of_long_ago, false},
        {"game.z64." + std::to_string(getpid()) + ".tmp", make_file, false}, // this process's own
        {"game.z64." + running + ".tmp", make_file, false},                   // a writer still running
        {"game.z64", make_file, false},
        {"game.z64.bak", make_file, false},
        {"other.z64." + dead + ".tmp", make_file, false},
        {"game.z64." + dead + "x.tmp", make_file, false},
        {"game.z64.." + dead + ".tmp", make_file, false},
        {"game.z64.-" + dead + ".tmp", make_file, false},
        {"game.z64.0.tmp", make_file, false},
        {"game.z64.99999999999.tmp", make_file, false},
        {"game.z64." + dead + ".tmp.old", make_file, false},
        // Not a file of ours, whatever its name.
        {"game.z64." + dead_folder_owner + ".tmp", test::make_folder_stand_in, false},
        {"game.z64." + dead_link_owner + ".tmp", test::make_endless_device_stand_in, false},
    };
    for (const auto& entry : entries) {
        entry.make(folder.path() / entry.name);
    }

    EXPECT_EQ(platform::remove_stale_temporaries(target), 2);
    for (const auto& entry : entries) {
        EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() / entry.name)), !entry.removed) << entry.name;
    }
}

// Earlier versions wrote every copy under one name: one that changed a moment ago may
// be another program's write in progress.
TEST(StaleTemporaries, TheSharedNameOfEarlierVersionsIsRemovedOnlyOnceItIsOld) {
    test::TempFolder folder("file_replace_");
    const fs::path target = folder.path() / "mempak_p0.pak";
    const fs::path shared = folder.path() / "mempak_p0.pak.tmp";
    make_file(shared);
    EXPECT_EQ(platform::remove_stale_temporaries(target), 0);
    EXPECT_TRUE(fs::exists(shared));
    fs::last_write_time(shared, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    EXPECT_EQ(platform::remove_stale_temporaries(target), 1);
    EXPECT_FALSE(fs::exists(shared));
}

TEST(StaleTemporaries, AMissingFolderRemovesNothing) {
    test::TempFolder folder("file_replace_");
    EXPECT_EQ(platform::remove_stale_temporaries(folder.path() / "no_such_folder" / "game.z64"), 0);
}

} // namespace
} // namespace file_replace_test
