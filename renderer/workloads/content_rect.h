#pragma once
// Which part of the game's picture counts as content, and how the VI pass fits it into
// the window. By default the whole VI picture is content; a content rectangle inside
// the 320 x 240 frame, given by hand (QEV_CONTENT_INSET) or detected from the game's
// scissors, lets letterboxed or bordered screens fill a wide window.
#include <cstdint>

#include "gfxapi/render_records.h"

namespace pravik {
struct RenderSwapChain;
}

namespace Vexo {

struct VI;

/// (left, top, right, bottom).
struct ContentRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const ContentRect&) const = default;
};

namespace content {

constexpr float FrameWidth = 320.0f;
constexpr float FrameHeight = 240.0f;
constexpr int32_t ModeOff = 0;
constexpr int32_t ModeManual = 1;
constexpr int32_t ModeAuto = -1;
constexpr float DefaultMinArea = 0.5f;
constexpr int64_t CollectionWindowNs = 250'000'000;

/// The content mode a QEV_CONTENT_INSET text asks for (null = unset); a manual
/// rectangle goes to `manual`.
int32_t parseInsetMode(const char* text, ContentRect& manual);
/// The share a QEV_CONTENT_MIN_AREA text gives, or the default.
float parseMinArea(const char* text);
/// 0 Pillarbox, 1 Crop, 2 Stretch, or -1 for an unset or unknown QEV_PRESENT_FILL.
int32_t parsePresentFill(const char* text);

/// Picks the content rectangle from the scissors a game sets: within each quarter
/// second the smallest scissor that still covers the minimum share of the frame wins,
/// and it takes effect when the first scissor after that window arrives.
class ScissorDetector {
public:
    explicit ScissorDetector(float minArea) : minArea(minArea) {}

    void note(float left, float top, float right, float bottom, int64_t nowNs);
    ContentRect detected() const { return detectedRect; }

private:
    float minArea;
    ContentRect candidate{};
    bool haveCandidate = false;
    int64_t windowStart = 0;
    ContentRect detectedRect{0.0f, 0.0f, FrameWidth, FrameHeight};
};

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

namespace qev {

/// Called for every scissor the game sets, in pixels of the frame.
void content_note_scissor(float left, float top, float right, float bottom);
int32_t content_inset_mode();
float content_min_area();
int32_t present_fill_override();

} // namespace qev
