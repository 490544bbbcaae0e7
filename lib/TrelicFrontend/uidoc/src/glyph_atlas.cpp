/*
 * Turns grey glyph bitmaps into alpha values of one growing RGBA buffer. Adding a glyph picks its
 * place on the open shelf, opens the next shelf or enlarges the buffer until the padded cell fits,
 * then writes the pixels and moves the cursor on. The returned position is in texels and outlives
 * a resize, but coordinates divided by the atlas size do not.
 */
#include "glyph_atlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace uidoc {

void GlyphAtlas::resize(int width, int height) {
    std::vector<uint8_t> grown(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Transparent white: filtering at a glyph's edge fades its alpha, never its colour.
    for (size_t i = 0; i < grown.size(); i += 4) {
        grown[i] = grown[i + 1] = grown[i + 2] = 255;
    }
    // Each old row is read at the old width and written at the new one, so width_ and height_ must
    // change after this copy, and neither new side may be smaller.
    for (int y = 0; y < height_; ++y) {
        std::copy_n(rgba_.begin() + static_cast<ptrdiff_t>(y) * width_ * 4, width_ * 4,
                    grown.begin() + static_cast<ptrdiff_t>(y) * width * 4);
    }
    rgba_ = std::move(grown);
    width_ = width;
    height_ = height;
}

bool GlyphAtlas::add(const uint8_t* coverage, int width, int height, int pitch, Vector2i& position) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (width_ == 0) {
        resize(kInitialSize, kInitialSize);
    }
    const int cell_w = width + kPadding;
    const int cell_h = height + kPadding;
    for (;;) {
        if (cursor_x_ + cell_w > width_) { // the open shelf is full: open the next
            shelf_y_ += shelf_height_;
            shelf_height_ = 0;
            cursor_x_ = 0;
        }
        const bool fits_width = cell_w <= width_;
        const bool fits_height = shelf_y_ + std::max(shelf_height_, cell_h) <= height_;
        if (fits_width && fits_height) {
            break;
        }
        // Grow the side that is short, the height first, square at most twice as tall.
        int w = width_;
        int h = height_;
        // From 128x128 a short height gives 128x256, and the next growth gives 256x256. The loop
        // then tests the fit again, as a wider atlas may leave room on the open shelf.
        if (!fits_width || h >= 2 * w) {
            w *= 2;
        } else {
            h *= 2;
        }
        if (w > kMaxSize || h > kMaxSize) {
            return false;
        }
        resize(w, h);
    }
    position = {cursor_x_, shelf_y_};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = coverage + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* out =
            rgba_.data() +
            (static_cast<size_t>(shelf_y_ + y) * static_cast<size_t>(width_) + static_cast<size_t>(cursor_x_)) * 4;
        for (int x = 0; x < width; ++x) {
            // Colour stays white; alpha alone takes the coverage.
            out[x * 4 + 3] = row[x];
        }
    }
    cursor_x_ += cell_w;
    shelf_height_ = std::max(shelf_height_, cell_h);
    return true;
}

} // namespace uidoc
