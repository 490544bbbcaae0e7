#pragma once
// How the VI pass fits the game's picture into the window: the part of it that counts as
// content (the port's `PictureContent`, the whole picture by default) fills the window
// as the fill mode says, so letterboxed or bordered screens can fill a wide window.
#include <cstdint>

#include "gfxapi/render_records.h"
#include "renderer/common/picture_content.h"

namespace pravik {
struct RenderSwapChain;
}

namespace Vexo {

struct VI;

namespace content {

constexpr float FrameWidth = 320.0f;
constexpr float FrameHeight = 240.0f;

struct PresentRectangles {
    pravik::RenderViewport viewport;
    pravik::RenderRect scissor;
    // The scissor's corners before rounding and clamping.
    float scissorLeft = 0.0f;
    float scissorTop = 0.0f;
    float scissorRight = 0.0f;
    float scissorBottom = 0.0f;
};

/// The viewport and scissor that fit `source` (in source pixels) into a window, with
/// `normalizedContent` (fractions of the source) as the part to fit.
PresentRectangles fitToWindow(float windowWidth, float windowHeight, float sourceWidth, float sourceHeight,
                              float scaleX, float scaleY, uint32_t downsampleFactor, int32_t fillMode,
                              const ContentRect& normalizedContent);

} // namespace content

/// Fills the VI pass's viewport and scissor for the swap chain's size.
void computePresentRectangles(const pravik::RenderSwapChain* swapChain, const VI& vi, const float resolutionScale[2],
                              uint32_t downsampleFactor, bool removeBlackBorders, int32_t fillMode,
                              pravik::RenderViewport& viewport, pravik::RenderRect& scissor);

} // namespace Vexo

