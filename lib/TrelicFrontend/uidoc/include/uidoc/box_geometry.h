#pragma once
// A box's background and borders as triangles, with rounded corners and a one-pixel
// anti-aliased edge wherever an edge is curved or falls between pixels.
#include <array>

#include "uidoc/mesh.h"

namespace uidoc {

struct Edges {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
};

/// Each corner's radius in px (circular corners), clockwise from top-left; radii that
/// do not fit the box are scaled down together as CSS does.
struct CornerRadii {
    float top_left = 0.0f;
    float top_right = 0.0f;
    float bottom_right = 0.0f;
    float bottom_left = 0.0f;
};

struct BoxStyle {
    Edges border_widths;
    CornerRadii radii;
    Colour background{0, 0, 0, 0};
    std::array<Colour, 4> border_colours{}; // top, right, bottom, left
};

/// Appends the box (its border box at `border_box`) to `out`, untextured. Fully
/// transparent parts add no triangles.
void build_box(const Rect& border_box, const BoxStyle& style, Mesh& out);

/// A textured rectangle (an image), `uv0` at its top-left and `uv1` at its bottom-right.
void build_image_quad(const Rect& rect, Colour tint, Vector2f uv0, Vector2f uv1, Mesh& out);

} // namespace uidoc
