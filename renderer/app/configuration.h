#pragma once
// The application's configuration records as far as the display-list interpreter
// reads them. The application owns them; the State reaches them through its core
// record.
#include <cstdint>

namespace Vexo {

/// Emulation settings ("Dither", "Render to RAM", "Copy with GPU").
struct EmulatorConfiguration {
    uint8_t dither = 0;
    uint8_t renderToRAM = 0;  // the default while the game has not set render-to-RAM itself
    uint8_t copyWithGPU = 0;  // draw tiles may sample GPU tile copies
};

/// Non-persistent enhancement options.
struct EnhancementConfiguration {
    bool forceBranch = false;         // "Force Branch": branch commands and depth branches always branch
    bool fixBilerpMismatch = false;   // "Fix Bilerp Mismatch"
    bool framebufferFastPath = false; // "Framebuffer Fast Path": backgrounds may draw the whole image at once
    bool fixRectLR = true;            // "Fix LR with Scissor": rectangle edges within a pixel of the scissor meet it
    bool scaleLOD = false;            // "Scale LOD": texture LOD follows the output resolution
    bool fixReinterpretationULS = false; // "Reinterpretation Fix ULS"
};

/// The user's anti-aliasing setting.
enum class Antialiasing : uint32_t {
    None = 0,
    MSAA2X = 1,
    MSAA4X = 2,
    MSAA8X = 3,
};

/// How rectangles are upscaled.
enum class Upscale2DMode : uint32_t {
    Original = 0,
    ScaledOnly = 1,
    All = 2,
};

struct UserConfiguration {
    Antialiasing antialiasing = Antialiasing::None;
    Upscale2DMode upscale2D = Upscale2DMode::ScaledOnly;
    bool threePointFiltering = true;
    bool developerMode = false; // diagnostics of the interpreter are recorded for the inspector

    /// Samples per pixel of the anti-aliasing setting: 2, 4 or 8 for its three steps, otherwise 1.
    uint32_t msaaSampleCount() const {
        switch (antialiasing) {
        case Antialiasing::MSAA2X:
            return 2;
        case Antialiasing::MSAA4X:
            return 4;
        case Antialiasing::MSAA8X:
            return 8;
        default:
            return 1;
        }
    }
};

} // namespace Vexo
