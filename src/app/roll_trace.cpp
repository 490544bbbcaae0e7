/*
 * Counts and times the calls made to a trace point, and asks the renderer for one screenshot burst
 * when the name passed in is the watched one. The burst request and the slide switch are each read
 * on first use and then kept in function statics, so a later change to either switch has no
 * effect.
 */
#include "qev/app/roll_trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/app/screenshots.h"

namespace qev {

namespace {

constexpr size_t max_folder_length = 255;
constexpr size_t max_function_length = 63;

struct RollBurst {
    std::string folder;
    int count = 0;
    std::string function = "func_filmroll_00400170";
    bool fired = false;
};

// "folder:count[:function]"; a missing count leaves it at 0, which never fires.
platform::switches::TextReading<RollBurst> roll_burst_reading(const char* text) {
    RollBurst burst;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        return {burst, false};
    }
    burst.folder.assign(text, std::min<size_t>(static_cast<size_t>(colon - text), max_folder_length));
    char* end = nullptr;
    // strtol leaves end at the first character after the number, where a function name may follow.
    // "shots:8:func_a" gives folder "shots", count 8 and function "func_a", while "shots:8" or
    // "shots:8:" keeps the default function.
    burst.count = static_cast<int>(std::strtol(colon + 1, &end, 10));
    if (*end == ':' && end[1] != '\0') {
        burst.function.assign(end + 1, std::min(std::strlen(end + 1), max_function_length));
    }
    return {burst, burst.count > 0};
}

RollBurst read_roll_burst() {
    return platform::switches::read_text<platform::switches::Switch::QEV_BURST_ON_ROLL>(roll_burst_reading)
        .value_or(RollBurst());
}

bool slide_trace_on() {
    static const bool on = platform::switches::on<platform::switches::Switch::QEV_DBG_SLIDE>();
    return on;
}

} // namespace

void burst_on_roll(const char* name) {
    static RollBurst burst = read_roll_burst();
    static unsigned long calls = 0;
    // Set during the first call, so traced times count from that call and not from program start.
    static int64_t first_call_ns = platform::monotonic_ns();
    ++calls;
    if (slide_trace_on()) {
        platform::trace_line("QEV_DBG_SLIDE", "%-9s #%lu t+%lldms", name, calls,
                             static_cast<long long>((platform::monotonic_ns() - first_call_ns) / 1'000'000));
    }
    // Comparing a std::string with name compares the characters, so the caller's pointer need not
    // be the same one each time.
    if (!burst.fired && burst.count > 0 && burst.function == name) {
        burst.fired = true;
        Vexo::requestScreenshotBurst(burst.folder, burst.count);
        platform::log_line(platform::LogChannel::app, "BURST_ON_ROLL -> %s x%d @%s", burst.folder.c_str(),
                           burst.count, name);
    }
}

void trace_slide_caller(const char* name, uint32_t ra) {
    if (slide_trace_on()) {
        platform::trace_line("QEV_DBG_SLIDE", "%s caller-ra=0x%08X", name, ra);
    }
}

} // namespace qev
