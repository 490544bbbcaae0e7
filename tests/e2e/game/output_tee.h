#pragma once
// A process watching its own output: a pipe takes the place of a standard stream's
// descriptor, and a thread copies everything written into it on to the stream's old
// target (so the parent still captures it) and keeps it, for a waiting thread to find
// a text in. Needed where a run must react to its own log lines (a message printed).
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace boot_e2e {

class OutputTee {
public:
    /// Puts the pipe in place of `descriptor` (1 or 2); throws std::runtime_error when it cannot.
    explicit OutputTee(int descriptor);
    ~OutputTee();
    OutputTee(const OutputTee&) = delete;
    OutputTee& operator=(const OutputTee&) = delete;

    /// Waits until `text` appears at or after `from` in what has come through; returns
    /// the position just past it, or std::string::npos once the stream has ended without it.
    size_t wait_for(const std::string& text, size_t from);
    /// How many times `text` has come through so far.
    size_t count(const std::string& text) const;
    /// Puts the old target back and waits until the copy has caught up with every byte
    /// written before; call it with the C stream flushed, before the process ends.
    void finish();

private:
    void copy();

    int descriptor_;
    int original_ = -1;
    int read_end_ = -1;
    std::thread copier_;
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    std::string seen_;
    bool ended_ = false;
};

} // namespace boot_e2e
