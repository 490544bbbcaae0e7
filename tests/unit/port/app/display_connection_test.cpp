// The game window's display connection once its X server has gone: in a child with a
// window on a private Xvfb that the test stops, a write to the dead server's socket
// fails instead of ending the process with SIGPIPE (a frame presented at that moment
// wrote before Xlib had seen the break), and Xlib's next request reports the loss,
// which ends the program in order.
#include <gtest/gtest.h>

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "qev/app/display_connection.h"
#include "qev/app/program_failure.h"
#include "x_connection.h"

namespace display_connection_test {
namespace {

constexpr const char* watching_line = "watching the display\n";

/// Waits until the other end of `socket` has closed: the server is gone.
bool wait_for_hang_up(int socket) {
    for (;;) {
        pollfd watched{socket, POLLRDHUP, 0};
        if (poll(&watched, 1, -1) < 0 && errno != EINTR) {
            return false;
        }
        if ((watched.revents & (POLLRDHUP | POLLHUP)) != 0) {
            return true;
        }
    }
}

TEST(DisplayConnection, AWriteToAServerThatWentAwayFailsAndTheNextRequestEndsTheProgramInOrder) {
    test::PrivateXvfb server;
    if (!server.running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    bool stopped = false;
    const test::ChildResult result = test::run_in_child(
        [&] {
            setenv("DISPLAY", server.display().c_str(), 1);
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            SDL_Window* window = SDL_CreateWindow("display connection", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            qev::watch_display_connection(window);
            const int socket = x_connection::socket_of(window);
            ASSERT_GE(socket, 0);
            std::fputs(watching_line, stderr);
            std::fflush(stderr);
            ASSERT_TRUE(wait_for_hang_up(socket));

            const char no_operation[4] = {127, 0, 1, 0}; // X's NoOperation request, one word long
            errno = 0;
            EXPECT_EQ(write(socket, no_operation, sizeof no_operation), -1);
            EXPECT_EQ(errno, EPIPE);
            EXPECT_FALSE(qev::program_failed());
            x_connection::send_no_op(window);
            EXPECT_TRUE(qev::program_failed());
        },
        test::ChildOptions().time_limit(std::chrono::seconds(60)).watch([&](const test::ChildResult& so_far) {
            if (!stopped && so_far.err.find(watching_line) != std::string::npos) {
                stopped = true;
                server.stop();
            }
        }));
    ASSERT_TRUE(stopped) << result.describe();
    EXPECT_TRUE(test::exited_with(result, 0, "The connection to the display was lost \\(its X server went away\\)"));
}

} // namespace
} // namespace display_connection_test
