// Any text as the content-rectangle and present-fill switches: a manual rectangle is
// accepted only inside the 320 x 240 frame with a positive size, the minimum area stays
// in (0, 1], the fill override is one of the three modes or none, and the scissor of
// the fitted picture stays inside the window.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "qev/hud/content_inset.h"
#include "renderer/app/content_rect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace qev::content;

    Vexo::ContentRect manual{0.0f, 0.0f, FrameWidth, FrameHeight};
    const int32_t mode = parseInsetMode(text.c_str(), manual);
    FUZZ_CHECK(mode == ModeOff || mode == ModeManual || mode == ModeAuto);
    if (mode == ModeManual) {
        FUZZ_CHECK(manual.left >= 0.0f && manual.top >= 0.0f && manual.right <= FrameWidth &&
                   manual.bottom <= FrameHeight && manual.left < manual.right && manual.top < manual.bottom);
        const Vexo::ContentRect normalized{manual.left / FrameWidth, manual.top / FrameHeight,
                                           manual.right / FrameWidth, manual.bottom / FrameHeight};
        for (int32_t fill = 0; fill < 3; ++fill) {
            const Vexo::content::PresentRectangles r =
                Vexo::content::fitToWindow(1920, 1080, 320, 240, 1, 1, 1, fill, normalized);
            FUZZ_CHECK(r.scissor.left >= 0 && r.scissor.right <= 1920 && r.scissor.top >= 0 && r.scissor.bottom <= 1080);
        }
    }
    const float minArea = parseMinArea(text.c_str());
    FUZZ_CHECK(minArea > 0.0f && minArea <= 1.0f);
    const int32_t fill = parsePresentFill(text.c_str());
    FUZZ_CHECK(fill >= -1 && fill <= 2);
    return 0;
}
