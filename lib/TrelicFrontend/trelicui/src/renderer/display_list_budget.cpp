/*
 * Watches how large display lists grow and reports new peaks and overruns as text. The buffer size
 * is not told to it but inferred from the distance between the first two differing list addresses.
 * trace_display_list_budget feeds one process-wide budget from the tasks and prints the lines to
 * stderr when its switch is on.
 */
#include "trelicui/display_list_budget.h"

#include <cstdio>

#include "pallix/os_task.h"
#include "platform/switches.h"

namespace trelicui::renderer {

namespace {

constexpr uint32_t command_size = 8; // one RSP command: two 32-bit words

template <typename... Args>
std::string line(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

std::vector<std::string> DisplayListBudget::record(uint32_t data_pointer, uint32_t data_size) {
    std::vector<std::string> lines;
    const uint32_t frame = frame_++;
    if (!first_seen_) {
        first_seen_ = true;
        first_pointer_ = data_pointer;
    } else if (capacity_ == 0 && data_pointer != first_pointer_) {
        // Ordering the two addresses first keeps the unsigned subtraction from wrapping. Lists at
        // 0x80200000 and 0x80210000 give 65536 bytes, or 8192 commands. Once set, the capacity is
        // never inferred again.
        const uint32_t low = data_pointer < first_pointer_ ? data_pointer : first_pointer_;
        const uint32_t high = data_pointer < first_pointer_ ? first_pointer_ : data_pointer;
        capacity_ = high - low;
        lines.push_back(line("[dlist] buffers %08X / %08X -> capacity %u bytes (%u cmds)\n", first_pointer_,
                             data_pointer, capacity_, capacity_ / command_size));
    }
    // While the capacity is still 0 no frame counts as over, however large its list.
    const bool over = capacity_ != 0 && data_size > capacity_;
    if (data_size > peak_) {
        peak_ = data_size;
        lines.push_back(line("[dlist] new peak %u bytes (%u cmds) on frame %u%s\n", data_size,
                             data_size / command_size, frame, over ? "  *** OVER BUDGET ***" : ""));
    }
    // The count goes up only on frames that are over, and keeps rising after the reporting limit
    // has silenced the lines.
    if (over && overflows_++ < reported_overflows) {
        lines.push_back(line("[dlist] OVERFLOW frame %u: %u bytes into a %u byte buffer (%u over)\n", frame, data_size,
                             capacity_, data_size - capacity_));
    }
    return lines;
}

void trace_display_list_budget(const OSTask& task) {
    static const bool on = platform::switches::on<platform::switches::Switch::QEV_DBG_DLIST>();
    if (!on) return;
    static DisplayListBudget budget;
    for (const std::string& text : budget.record(task.data_ptr, task.data_size)) std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace trelicui::renderer
