#pragma once
// Glyph coverage packed into one RGBA image (white, coverage as alpha) on shelves:
// rows as tall as their tallest glyph, filled left to right. When full it grows by
// doubling, keeping every glyph where it was.
#include <cstdint>
#include <vector>

#include "uidoc/render_interface.h"

namespace uidoc {

class GlyphAtlas {
public:
    static constexpr int kInitialSize = 128;
    static constexpr int kMaxSize = 4096;
    // Empty texels around each glyph, so bilinear filtering of a scaled or rotated
    // glyph never reaches its neighbour.
    static constexpr int kPadding = 1;

    /// Copies a grey coverage bitmap (`pitch` bytes a row) in; false when the atlas
    /// cannot grow enough to hold it.
    bool add(const uint8_t* coverage, int width, int height, int pitch, Vector2i& position);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

private:
    void resize(int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    int shelf_y_ = 0;      // top of the open shelf
    int shelf_height_ = 0; // its height so far
    int cursor_x_ = 0;     // next free column on it
};

} // namespace uidoc
