#pragma once
// When a Controller Pak's failing writes are told to the player. The first failure
// of a run of failures is told at once. The flush retries an unsaved image at every
// pass, so a retry of the same unsaved image is not a new failure; a failed write of
// changes the game made since the previous attempt is, and such failures are told at
// most once per interval, with the number of them since the last line (one held back
// by the interval is told with the next one, or at exit). A success ends the run and
// says how many failed writes it made good.
#include <cstdint>
#include <optional>

namespace qev {

class PakWriteFailures {
public:
    static constexpr int64_t report_interval_ns = 5'000'000'000;

    /// A line to print about failed writes.
    struct Line {
        bool first;             // the first failure of a run of failures
        uint32_t failed_writes; // failed writes of new changes since the previous line (this one included)
    };

    /// A write attempted at `now_ns` failed; `new_changes` says whether it carried changes
    /// made since the previous attempt. The line to print, if one is due.
    std::optional<Line> failed(int64_t now_ns, bool new_changes);

    /// A write succeeded: the failed writes of new changes that it made good (0 when the
    /// previous write succeeded too, nothing to tell).
    uint32_t succeeded();

    /// Whether the last write failed.
    bool failing() const { return failing_; }

private:
    bool failing_ = false;
    int64_t last_line_ns_ = 0;
    uint32_t untold_ = 0; // failed writes since the last line
    uint32_t in_run_ = 0; // failed writes since the last success
};

} // namespace qev
