/*
 * Passes screenshot requests between threads through two one-place slots, one for single shots and
 * one for bursts. A mutex covers each slot's flag together with its data, so a taker never sees a
 * half-written request.
 */
#include "hooks/screenshot_requests.h"

#include <mutex>

namespace Vexo {

namespace {

struct ScreenshotRequests {
    std::mutex mutex;
    bool shot_requested = false;
    std::string shot_path;
    bool burst_requested = false;
    ScreenshotBurst burst;
};

ScreenshotRequests& requests() {
    static ScreenshotRequests instance;
    return instance;
}

} // namespace

void requestScreenshot(const std::string& path) {
    ScreenshotRequests& r = requests();
    std::lock_guard lock(r.mutex);
    // A second request before the first is taken replaces its path, so only the later shot is
    // made.
    r.shot_path = path;
    r.shot_requested = true;
}

void requestScreenshotBurst(const std::string& folder, int count) {
    ScreenshotRequests& r = requests();
    std::lock_guard lock(r.mutex);
    r.burst = ScreenshotBurst{folder, count, 0};
    r.burst_requested = true;
}

std::optional<std::string> takeScreenshotRequest() {
    ScreenshotRequests& r = requests();
    std::lock_guard lock(r.mutex);
    if (!r.shot_requested) {
        return std::nullopt;
    }
    // The flag alone marks a request as pending; the old path stays behind but is not handed out
    // again.
    r.shot_requested = false;
    return r.shot_path;
}

std::optional<ScreenshotBurst> takeScreenshotBurstRequest() {
    ScreenshotRequests& r = requests();
    std::lock_guard lock(r.mutex);
    if (!r.burst_requested) {
        return std::nullopt;
    }
    r.burst_requested = false;
    return r.burst;
}

} // namespace Vexo
