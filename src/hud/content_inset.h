#pragma once
// Which part of the game's picture counts as content. By default the whole VI picture
// is; a content rectangle inside the 320 x 240 frame, given by hand (QEV_CONTENT_INSET)
// or detected from the game's scissors, lets letterboxed or bordered screens fill a wide
// window, and QEV_PRESENT_FILL overrides the fill mode. The renderer asks for them
// through its `PictureContent`.
#include <cstdint>

#include "renderer/common/picture_content.h"

namespace qev {

using Vexo::ContentRect;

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

} // namespace content

/// Called for every scissor the game sets, in pixels of the frame.
void content_note_scissor(float left, float top, float right, float bottom);
int32_t content_inset_mode();
float content_min_area();
int32_t present_fill_override();

/// Installs the port's picture content in the renderer; call before any renderer thread runs.
void install_picture_content();

} // namespace qev
