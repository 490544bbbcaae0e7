#pragma once
// Screenshot requests for the renderer's present thread. The pad poll's capture
// switches file them; the present thread takes them. Until the renderer exists
// these slots are their one home, next to the renderer hooks.
#include <optional>
#include <string>

namespace Vexo {

struct ScreenshotBurst {
    std::string folder;
    int count = 0;
    int taken = 0; // the burst counter: shots of this burst already written
};

/// Stores the path of one screenshot and raises the request flag.
void requestScreenshot(const std::string& path);
/// Stores a burst target folder and count, and resets the burst counter.
void requestScreenshotBurst(const std::string& folder, int count);

/// The present thread's side: the pending single request, cleared on taking.
std::optional<std::string> takeScreenshotRequest();
/// The pending burst, cleared on taking (the present thread then counts it down itself).
std::optional<ScreenshotBurst> takeScreenshotBurstRequest();

} // namespace Vexo
