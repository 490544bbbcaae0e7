// The settings folder's lock: one holder at a time across processes (flock(1) agrees), the
// holder taking it again, and the folder free once its holder is gone, even killed
// outright with the lock file left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "platform/folder_lock.h"
#include "temp_folder.h"

namespace folder_lock_test {
namespace {

using platform::FolderLockResult;

constexpr const char* lock_name = "instance.lock";

FolderLockResult take(const std::filesystem::path& folder) {
    std::string problem;
    return platform::take_folder_lock(folder, lock_name, problem);
}

/// Whether another program finds the file locked.
bool locked_for_others(const std::filesystem::path& file) {
    return test::run_command({"flock", "--nonblock", file.string(), "true"}).exited_with(1);
}

TEST(FolderLock, OneProcessHoldsAFolderUntilItEndsEvenKilled) {
    test::TempFolder folder("folder-lock-");
    const std::filesystem::path file = folder.path() / lock_name;
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        close(release[1]);
        const char taken = take(folder.path()) == FolderLockResult::taken ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        raise(SIGKILL); // ends without a word, as a crash does
    }
    close(ready[1]);
    close(release[0]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(take(folder.path()), FolderLockResult::held);
    EXPECT_TRUE(locked_for_others(file));

    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    close(ready[0]);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(locked_for_others(file));

    // Taken in a child, so this test process keeps no lock of its own.
    const test::ChildResult next = test::run_in_child([&] {
        const bool ok = take(folder.path()) == FolderLockResult::taken &&
                        take(folder.path()) == FolderLockResult::taken && locked_for_others(file);
        _exit(ok ? 0 : 5);
    });
    EXPECT_TRUE(test::exited_with(next, 0)) << next.describe();
}

TEST(FolderLock, AFolderWithoutRoomForTheFileIsSaidNotHeld) {
    test::TempFolder folder("folder-lock-missing-");
    std::string problem;
    EXPECT_EQ(platform::take_folder_lock(folder.path() / "absent", lock_name, problem), FolderLockResult::unavailable);
    EXPECT_NE(problem.find("absent"), std::string::npos) << problem;
}

} // namespace
} // namespace folder_lock_test
