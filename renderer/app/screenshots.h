#pragma once
// PNG screenshots of the presented window image: single shots and numbered bursts asked
// for by the port's capture switches, and shots triggered by a file (VEXO_SHOT_TRIGGER,
// written to VEXO_SHOT_OUT). The present thread asks once per drawn frame, after the UI
// and the overlay have drawn, whether a shot is due, and captures it on that frame's list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pravik {
struct RenderBuffer;
struct RenderCommandList;
struct RenderDevice;
struct RenderTexture;
} // namespace pravik

namespace Vexo {

/// The next drawn frame is written to `path`.
void requestScreenshot(const std::string& path);
/// The next `count` drawn frames are written to `directory` + "/f%04d.png", numbered from 0.
void requestScreenshotBurst(const std::string& directory, int32_t count);

/// The capture decision for one drawn frame: a burst shot first, then a single shot, then
/// the trigger file (deleted when it is taken). The file to write, or none.
std::optional<std::string> takeDueScreenshot();
/// Whether the next drawn frame would take a shot, without taking it (a window that
/// presents only what changed still presents for a shot).
bool screenshotDue();

/// Bytes between rows of the read-back image: 4 bytes a pixel, rounded up to 256.
uint32_t screenshotRowPitch(uint32_t width);

/// Turns `height` rows of BGRA pixels `rowPitch` bytes apart into a PNG file of RGBA
/// pixels with opaque alpha. Empty when the file is written, otherwise why not (the
/// system's reason when the file cannot be created or written).
std::string writeScreenshotPng(const std::string& path, const uint8_t* bgra, uint32_t width, uint32_t height,
                               uint32_t rowPitch);

/// One capture of a swap-chain image: `record` copies it into a read-back buffer on the
/// frame's open command list; `write`, after that list has executed and been waited
/// for, writes the PNG and reports it.
class ScreenshotCapture {
public:
    ScreenshotCapture();
    ~ScreenshotCapture();
    ScreenshotCapture(const ScreenshotCapture&) = delete;
    ScreenshotCapture& operator=(const ScreenshotCapture&) = delete;

    /// Records the copy of `swapChainTexture` (B8G8R8A8, `width` x `height`); the texture
    /// is left in the copy-source layout. False when no read-back buffer could be made.
    bool record(pravik::RenderDevice& device, pravik::RenderCommandList& list,
                const pravik::RenderTexture& swapChainTexture, uint32_t width, uint32_t height);
    /// Maps the buffer, writes the PNG to `path` and prints "[Vexo] screenshot -> path (WxH)",
    /// or "[Vexo] screenshot failed: cannot write path (reason)" when the file could not be
    /// written; nothing when the buffer cannot be mapped. The buffer is released in any case.
    void write(const std::string& path);

    bool pending() const { return buffer != nullptr; }

private:
    std::unique_ptr<pravik::RenderBuffer> buffer;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowPitch = 0;
};

} // namespace Vexo
