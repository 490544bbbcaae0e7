#pragma once
// Which part of the game's picture the port counts as content: the VI pass fits that
// part into the window. The port implements it (a rectangle given by hand or detected
// from the game's scissors, and an override of the fill mode) and installs it before
// any renderer thread runs; without it the whole picture is content.
#include <cstdint>

namespace Vexo {

/// (left, top, right, bottom).
struct ContentRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const ContentRect&) const = default;
};

class PictureContent {
public:
    /// Called for every scissor the game sets, in pixels of the 320 x 240 frame.
    virtual void noteScissor(float left, float top, float right, float bottom) = 0;
    /// The content as fractions of the frame.
    virtual ContentRect normalizedContent() = 0;
    /// 0 Pillarbox, 1 Crop, 2 Stretch in place of the configured fill mode; -1 none.
    virtual int32_t presentFillOverride() = 0;

protected:
    ~PictureContent() = default;
};

/// The installed content, or the whole picture.
PictureContent& pictureContent();
/// Installs the port's content; null puts back the whole picture.
void installPictureContent(PictureContent* content);

} // namespace Vexo
