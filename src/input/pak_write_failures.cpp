#include "qev/input/pak_write_failures.h"

namespace qev {

std::optional<PakWriteFailures::Line> PakWriteFailures::failed(int64_t now_ns, bool new_changes) {
    if (!failing_) {
        failing_ = true;
        last_line_ns_ = now_ns;
        untold_ = 0;
        in_run_ = 1;
        return Line{true, 1};
    }
    if (new_changes) {
        ++untold_;
        ++in_run_;
    }
    if (untold_ == 0 || now_ns - last_line_ns_ < report_interval_ns) {
        return std::nullopt;
    }
    const Line line{false, untold_};
    last_line_ns_ = now_ns;
    untold_ = 0;
    return line;
}

uint32_t PakWriteFailures::succeeded() {
    const uint32_t made_good = failing_ ? in_run_ : 0;
    failing_ = false;
    untold_ = 0;
    in_run_ = 0;
    return made_good;
}

} // namespace qev
