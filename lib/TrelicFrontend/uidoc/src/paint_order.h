#pragma once
// What painting and hit testing must agree on: the order siblings are stacked in and the
// window area an element's content is clipped to.
#include <vector>

#include "uidoc/element.h"
#include "uidoc/matrix.h"

namespace uidoc {

/// An axis-aligned window area content is held to; `on` false means nothing clips.
struct ClipArea {
    bool on = false;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;

    bool contains(float x, float y) const { return !on || (x >= x0 && y >= y0 && x < x1 && y < y1); }
};

/// The children in the order they are painted, bottom first.
std::vector<Element*> children_in_paint_order(Element& e);

/// The transform an element is drawn with, given its parent's; `transformed` turns on
/// when any element on the way has a transform.
Matrix4 drawing_transform(Element& e, const Matrix4& parent, bool& transformed, float dp_ratio);

/// The area the element's children are clipped to: its client area when it clips its
/// overflow, within what already clips it. `m` is the element's drawing transform.
ClipArea content_clip(Element& e, const Matrix4& m, bool transformed, const ClipArea& clip);

} // namespace uidoc
