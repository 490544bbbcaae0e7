/*
 * Works out where the game's picture lands in the window. computePresentRectangles gathers the
 * source size, the window size and the content fractions, and fitToWindow does the geometry on
 * plain numbers, without access to the swap chain or the VI. The content part is scaled to the
 * window and centred, and the rest of the picture follows at the same scale, possibly past the
 * window's edges. The viewport keeps that overhang, while the scissor is rounded and cut to the
 * window.
 */
#include "renderer/app/content_rect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gfxapi/render_interface.h"
#include "platform/switches.h"
#include "renderer/common/vi.h"

namespace Vexo {
namespace content {

// With a 1920x1080 window, a 320x240 source, scale and factor 1 and the whole picture as content,
// the ratios are 6 and 4.5. Mode 0 takes 4.5 and gives x from 240 to 1680 and y from 0 to 1080. If
// the content is only rows 30 to 210 (fractions 0.125 and 0.875), both ratios are 6, and y runs
// from -180 to 1260: the bars fall outside the window.
PresentRectangles fitToWindow(float windowWidth, float windowHeight, float sourceWidth, float sourceHeight,
                              float scaleX, float scaleY, uint32_t downsampleFactor, int32_t fillMode,
                              const ContentRect& normalizedContent) {
    // Texture pixels per source pixel (the texture is the source at the target's scale).
    const float factor = static_cast<float>(downsampleFactor);
    // Equal cx and cy cancel out: at 2 instead of 1 the ratios ax and ay halve and the corners
    // stay put. Unequal ones change the picture's proportions except in mode 2. The factor must
    // not be 0.
    const float cx = scaleX / factor;
    const float cy = scaleY / factor;

    const float ex = normalizedContent.left * sourceWidth * cx;
    const float ey = normalizedContent.top * sourceHeight * cy;
    const float fx = normalizedContent.right * sourceWidth * cx;
    const float fy = normalizedContent.bottom * sourceHeight * cy;
    // The centre of the content, which the corner formulas below place on the window's centre.
    const float dx = (ex + fx) / 2.0f;
    const float dy = (ey + fy) / 2.0f;

    // Content without width or height divides by zero here, so the corners can become infinite or
    // NaN.
    float ax = windowWidth / (fx - ex);
    float ay = windowHeight / (fy - ey);
    // Mode 1 takes the larger ratio, so content covers the window and may be cropped. Mode 2 keeps
    // both and stretches. Any other value takes the smaller, so the whole content stays visible.
    if (fillMode == 1) {
        ax = ay = std::max(ax, ay);
    } else if (fillMode != 2) {
        ax = ay = std::min(ax, ay);
    }

    // The view and crop rectangles are both the whole source.
    const float x0 = (0.0f * cx - dx) * ax + windowWidth / 2.0f;
    const float y0 = (0.0f * cy - dy) * ay + windowHeight / 2.0f;
    const float x1 = (sourceWidth * cx - dx) * ax + windowWidth / 2.0f;
    const float y1 = (sourceHeight * cy - dy) * ay + windowHeight / 2.0f;

    PresentRectangles out;
    // Left unclamped, with a negative origin if need be: cutting the viewport would squeeze the
    // picture instead of cropping it.
    out.viewport = pravik::RenderViewport{x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f};
    out.scissorLeft = x0;
    out.scissorTop = y0;
    out.scissorRight = x1;
    out.scissorBottom = y1;
    const float maxX = std::round(windowWidth);
    const float maxY = std::round(windowHeight);
    // MENDED: a rectangle below float precision gives NaN or infinite corners: the scissor stays in the window.
    const auto clampTo = [](float value, float high) {
        // NaN passes through std::clamp unchanged, and converting it to an integer is undefined,
        // so it is caught first. Infinities are clamped to an edge like other values.
        if (std::isnan(value)) {
            return 0;
        }
        return static_cast<int32_t>(std::clamp(std::round(value), 0.0f, high));
    };
    out.scissor = pravik::RenderRect{clampTo(x0, maxX), clampTo(y0, maxY), clampTo(x1, maxX), clampTo(y1, maxY)};
    return out;
}

} // namespace content

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The switch is read on the first call only; later changes to it have no effect.
bool debugVI() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_DBG_VI>();
    return enabled;
}

int64_t lastViTraceTime = 0;

} // namespace

// With removeBlackBorders the source is the VI's own view size, otherwise the fixed 320x240 frame.
void computePresentRectangles(const pravik::RenderSwapChain* swapChain, const VI& vi, const float resolutionScale[2],
                              uint32_t downsampleFactor, bool removeBlackBorders, int32_t fillMode,
                              pravik::RenderViewport& viewport, pravik::RenderRect& scissor) {
    const ViewSize view = vi.viewRectangle();
    const float sourceWidth = removeBlackBorders ? static_cast<float>(view.width) : content::FrameWidth;
    const float sourceHeight = removeBlackBorders ? static_cast<float>(view.height) : content::FrameHeight;
    const float windowWidth = static_cast<float>(swapChain->getWidth());
    const float windowHeight = static_cast<float>(swapChain->getHeight());
    const content::PresentRectangles rectangles =
        content::fitToWindow(windowWidth, windowHeight, sourceWidth, sourceHeight, resolutionScale[0],
                             resolutionScale[1], downsampleFactor, fillMode, pictureContent().normalizedContent());
    viewport = rectangles.viewport;
    scissor = rectangles.scissor;

    if (debugVI()) {
        const int64_t now = steadyNanoseconds();
        // Limits the trace to about one line per second, however often frames are presented.
        if (now - lastViTraceTime > 1'000'000'000) {
            lastViTraceTime = now;
            const float factor = static_cast<float>(downsampleFactor);
            const NormalizedRect viewRect = vi.viewRectNormalized();
            const NormalizedRect cropRect = vi.cropRectNormalized();
            std::fprintf(stderr,
                         "[vi] fb=%.0fx%.0f sd=%.0fx%.0f hd=%.0fx%.0f win=%.0fx%.0f | "
                         "viewRect=(%.4f,%.4f,%.4f,%.4f) cropRect=(%.4f,%.4f,%.4f,%.4f) | "
                         "viewport=(%.0f,%.0f %.0fx%.0f) scissorPx=(%.0f,%.0f)-(%.0f,%.0f)\n",
                         static_cast<double>(view.width), static_cast<double>(view.height), sourceWidth, sourceHeight,
                         sourceWidth * resolutionScale[0] / factor, sourceHeight * resolutionScale[1] / factor,
                         windowWidth, windowHeight, viewRect.x, viewRect.y, viewRect.width, viewRect.height,
                         cropRect.x, cropRect.y, cropRect.width, cropRect.height, viewport.x, viewport.y,
                         viewport.width, viewport.height, rectangles.scissorLeft, rectangles.scissorTop,
                         rectangles.scissorRight, rectangles.scissorBottom);
            std::fflush(stderr);
        }
    }
}

} // namespace Vexo
