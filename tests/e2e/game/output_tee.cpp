/*
 * Puts a pipe in the place of a standard stream's descriptor and copies what arrives on to the
 * stream's old target, keeping it in memory as well. The constructor starts the thread that runs
 * copy; wait_for and count search what it has gathered, under the mutex they share with it. finish
 * gives the descriptor back, which ends the pipe and so the thread.
 */
#include "output_tee.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace boot_e2e {

OutputTee::OutputTee(int descriptor) : descriptor_(descriptor) {
    int ends[2];
    if (pipe(ends) != 0) {
        throw std::runtime_error("no pipe for the output tee");
    }
    original_ = dup(descriptor);
    if (original_ < 0 || dup2(ends[1], descriptor) < 0) {
        throw std::runtime_error("the output tee could not take the stream's place");
    }
    // Only the stream's descriptor writes into the pipe now: putting the old target back
    // ends it, and the copier sees the end.
    close(ends[1]);
    read_end_ = ends[0];
    copier_ = std::thread([this] { copy(); });
}

OutputTee::~OutputTee() { finish(); }

void OutputTee::copy() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(read_end_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(original_, buffer + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                break; // the target is gone; what came through is still kept
            }
            written += put;
        }
        std::lock_guard lock(mutex_);
        seen_.append(buffer, static_cast<size_t>(got));
        grown_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    grown_.notify_all();
}

size_t OutputTee::wait_for(const std::string& text, size_t from) {
    std::unique_lock lock(mutex_);
    size_t found = std::string::npos;
    // The text is looked for before the end flag is tested, so one in the last bytes is still
    // found.
    grown_.wait(lock, [&] {
        found = seen_.find(text, from);
        return found != std::string::npos || ended_;
    });
    return found == std::string::npos ? found : found + text.size();
}

size_t OutputTee::count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    size_t times = 0;
    // Matches do not overlap: "aa" counts once in "aaa".
    for (size_t at = seen_.find(text); at != std::string::npos; at = seen_.find(text, at + text.size())) {
        ++times;
    }
    return times;
}

void OutputTee::finish() {
    if (original_ < 0) {
        return;
    }
    dup2(original_, descriptor_);
    // The copier still uses read_end_ and original_, so it must end before they are closed.
    if (copier_.joinable()) {
        copier_.join();
    }
    close(read_end_);
    close(original_);
    // Makes a second call, such as the destructor's, return at once.
    original_ = -1;
}

} // namespace boot_e2e
