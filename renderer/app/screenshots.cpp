/*
 * Collects screenshot requests from three sources, a burst, a single request and a trigger file
 * named by switches, and turns a swap chain texture into a PNG on disk. takeDueScreenshot consumes
 * one request and yields its path, while screenshotDue asks the same question without consuming
 * anything. The capture then has two halves: record adds the copy into a readback buffer to a
 * command list, and write maps that buffer and encodes it. The GPU must have finished that list
 * between the two, or the mapped bytes are not yet the picture.
 */
#include "renderer/app/screenshots.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <stb_image_write.h>

#include "gfxapi/render_interface.h"
#include "platform/log.h"
#include "platform/switches.h"

namespace Vexo {

namespace {

// Requests from the port's threads, taken by the present thread. The two locks are
// never held together.
std::mutex screenshotMutex;
std::string screenshotPath;
bool screenshotRequested = false;

std::mutex burstMutex;
std::string burstDirectory;
int32_t burstRemaining = 0;
int32_t burstIndex = 0;

struct TriggerSwitches {
    std::optional<std::string> trigger;
    std::optional<std::string> out;
};

// Both switches are read once, on the first call, and copied into strings; a later change to them
// is not seen. An absent switch stays nullopt, and the trigger works only when both are present.
const TriggerSwitches& triggerSwitches() {
    static const TriggerSwitches switches = [] {
        TriggerSwitches read;
        using platform::switches::Switch;
        if (const char* trigger = platform::switches::text<Switch::VEXO_SHOT_TRIGGER>()) {
            read.trigger = trigger;
        }
        if (const char* out = platform::switches::text<Switch::VEXO_SHOT_OUT>()) {
            read.out = out;
        }
        return read;
    }();
    return switches;
}

// Called by stb_image_write, possibly several times for one image, so each piece is appended to
// the vector behind context.
void appendPngBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

// Holds a single path: a second request made before the first is taken replaces it, and one
// picture results.
void requestScreenshot(const std::string& path) {
    std::lock_guard lock(screenshotMutex);
    screenshotPath = path;
    screenshotRequested = true;
}

// Replaces a burst still under way and numbers from 0 again, so reusing a directory overwrites its
// earlier files. A count of zero or less ends the burst.
void requestScreenshotBurst(const std::string& directory, int32_t count) {
    std::lock_guard lock(burstMutex);
    burstDirectory = directory;
    burstRemaining = count;
    burstIndex = 0;
}

// Hands out at most one path per call. A burst goes first, so a single request stays pending until
// the burst has run out, and the trigger file is looked at last.
std::optional<std::string> takeDueScreenshot() {
    {
        std::lock_guard lock(burstMutex);
        if (burstRemaining > 0) {
            char name[64];
            // The fourth picture of a burst has index 3 and becomes "/f0003.png" under the
            // directory.
            std::snprintf(name, sizeof(name), "/f%04d.png", burstIndex);
            ++burstIndex;
            --burstRemaining;
            return burstDirectory + name;
        }
    }
    {
        std::lock_guard lock(screenshotMutex);
        if (screenshotRequested) {
            screenshotRequested = false;
            return screenshotPath;
        }
    }
    const TriggerSwitches& switches = triggerSwitches();
    if (switches.trigger && switches.out) {
        std::error_code error;
        const std::filesystem::path trigger(*switches.trigger);
        if (std::filesystem::exists(trigger, error)) {
            // Deleted before the capture: a capture that fails does not bring it back.
            std::filesystem::remove(trigger, error);
            return *switches.out;
        }
    }
    return std::nullopt;
}

// Must test the same sources as takeDueScreenshot. The error_code overload keeps a failed file
// lookup from throwing; it counts as not due.
bool screenshotDue() {
    {
        std::lock_guard lock(burstMutex);
        if (burstRemaining > 0) {
            return true;
        }
    }
    {
        std::lock_guard lock(screenshotMutex);
        if (screenshotRequested) {
            return true;
        }
    }
    const TriggerSwitches& switches = triggerSwitches();
    std::error_code error;
    return switches.trigger && switches.out && std::filesystem::exists(std::filesystem::path(*switches.trigger), error);
}

// Rounds the four-byte pixels of a row up to a multiple of 256 bytes: width 650 gives 2600, padded
// to 2816, while width 640 gives 2560 and stays.
uint32_t screenshotRowPitch(uint32_t width) {
    return (width * 4 + 255) & ~255u;
}

// Returns an empty string on success, otherwise the reason. Encoding finishes in memory before the
// file is opened, so a failed encode leaves an existing file untouched.
std::string writeScreenshotPng(const std::string& path, const uint8_t* bgra, uint32_t width, uint32_t height,
                               uint32_t rowPitch) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // Source rows are rowPitch apart but destination rows are packed, which drops the padding.
        const uint8_t* source = bgra + static_cast<size_t>(y) * rowPitch;
        uint8_t* destination = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            destination[x * 4 + 0] = source[x * 4 + 2];
            destination[x * 4 + 1] = source[x * 4 + 1];
            destination[x * 4 + 2] = source[x * 4 + 0];
            // The texture's own alpha is discarded, so the picture is opaque.
            destination[x * 4 + 3] = 255;
        }
    }
    std::vector<uint8_t> encoded;
    if (stbi_write_png_to_func(&appendPngBytes, &encoded, static_cast<int>(width), static_cast<int>(height), 4,
                               rgba.data(), static_cast<int>(width * 4)) == 0) {
        return "the PNG could not be encoded";
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size()) {
        // Saved before fclose, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        std::fclose(file);
        return reason;
    }
    // A full disk may only show when the last block is written out.
    if (std::fclose(file) != 0) {
        return std::strerror(errno);
    }
    return {};
}

ScreenshotCapture::ScreenshotCapture() = default;
ScreenshotCapture::~ScreenshotCapture() = default;

// Only records commands. The texture is left in the COPY_SOURCE layout, so the caller has to move
// it to another layout before presenting it. Returns false, with no command added, when the buffer
// cannot be created.
bool ScreenshotCapture::record(pravik::RenderDevice& device, pravik::RenderCommandList& list,
                               const pravik::RenderTexture& swapChainTexture, uint32_t textureWidth,
                               uint32_t textureHeight) {
    width = textureWidth;
    height = textureHeight;
    rowPitch = screenshotRowPitch(width);
    pravik::RenderBufferDesc desc;
    desc.size = static_cast<uint64_t>(height) * rowPitch;
    desc.heapType = pravik::RenderHeapType::READBACK;
    buffer = device.createBuffer(desc);
    if (buffer == nullptr) {
        return false;
    }
    const pravik::RenderTextureBarrier barrier{&swapChainTexture, pravik::RenderTextureLayout::COPY_SOURCE};
    list.barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    // The footprint takes its row length in pixels, hence the division by 4: a pitch of 2816 bytes
    // is 704 pixels.
    const auto destination = pravik::RenderTextureCopyLocation::PlacedFootprint(
        buffer.get(), pravik::RenderFormat::B8G8R8A8_UNORM, width, height, 1, rowPitch / 4);
    const auto source = pravik::RenderTextureCopyLocation::Subresource(&swapChainTexture);
    list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    return true;
}

// Does nothing without a recorded buffer. The buffer is released at the end even if mapping or
// writing failed, so each record allows one write.
void ScreenshotCapture::write(const std::string& path) {
    if (buffer == nullptr) {
        return;
    }
    const pravik::RenderRange whole{0, static_cast<uint64_t>(height) * rowPitch};
    const void* mapped = buffer->map(0, &whole);
    if (mapped != nullptr) {
        const std::string failure =
            writeScreenshotPng(path, static_cast<const uint8_t*>(mapped), width, height, rowPitch);
        if (failure.empty()) {
            platform::log_line(platform::LogChannel::runtime, "[Vexo] screenshot -> %s (%ux%u)", path.c_str(), width,
                               height);
        } else {
            platform::log_line(platform::LogChannel::runtime, "[Vexo] screenshot failed: cannot write %s (%s)",
                               path.c_str(), failure.c_str());
        }
        // The empty range states that the CPU changed nothing in the buffer.
        const pravik::RenderRange nothing{0, 0};
        buffer->unmap(0, &nothing);
    }
    buffer.reset();
}

} // namespace Vexo
