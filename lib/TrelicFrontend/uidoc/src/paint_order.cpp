/*
 * Works out stacking order, transform and clip one element at a time, so that a walk down the tree
 * can hand each result to the children. drawing_transform has to come before content_clip, which
 * needs the element's own matrix and the flag that call may turn on. Text nodes pass on the
 * transform and clip they are given.
 */
#include "paint_order.h"

#include <algorithm>
#include <utility>

#include "transform_util.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// Paint order among siblings: negative z-index, the flow, positioned boxes at z-index
// auto or 0, then positive z-index, each in document order.
int paint_layer(Element& e, float& z) {
    z = 0.0f;
    if (e.is_text()) {
        return 1;
    }
    const bool positioned = e.computed(PropertyId::position).keyword != kw::position_static;
    const Property& zi = e.computed(PropertyId::z_index);
    // A numeric z-index picks the layer by its sign alone; position counts only when z-index is
    // not a number.
    if (zi.unit == Unit::number) {
        z = zi.number;
        if (z < 0.0f) return 0;
        if (z > 0.0f) return 3;
        return 2;
    }
    return positioned ? 2 : 1;
}

} // namespace

std::vector<Element*> children_in_paint_order(Element& e) {
    std::vector<std::pair<std::pair<int, float>, Element*>> order;
    order.reserve(static_cast<size_t>(e.child_count()));
    for (int i = 0; i < e.child_count(); ++i) {
        Element* c = e.child(i);
        float z = 0.0f;
        const int layer = paint_layer(*c, z);
        order.push_back({{layer, z}, c});
    }
    // Pairs compare by layer, then by z, and the stable sort keeps document order for equals:
    // z-indexes 5, -1, 5 come out as -1, first 5, second 5.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Element*> children;
    children.reserve(order.size());
    for (auto& entry : order) children.push_back(entry.second);
    return children;
}

Matrix4 drawing_transform(Element& e, const Matrix4& parent, bool& transformed, float dp_ratio) {
    if (e.is_text() || e.computed(PropertyId::transform).unit != Unit::transform) {
        return parent;
    }
    // Never turned off here, so descendants without a transform of their own still draw with the
    // inherited matrix.
    transformed = true;
    return local_transform(e, dp_ratio) * parent;
}

ClipArea content_clip(Element& e, const Matrix4& m, bool transformed, const ClipArea& clip) {
    // One axis that is not visible is enough to clip on both axes.
    if (e.is_text() || (e.computed(PropertyId::overflow_x).keyword == kw::overflow_visible &&
                        e.computed(PropertyId::overflow_y).keyword == kw::overflow_visible)) {
        return clip;
    }
    const LayoutBox& b = e.box();
    float x0 = e.absolute_left() + b.border.left, y0 = e.absolute_top() + b.border.top;
    float x1 = x0 + e.client_width(), y1 = y0 + e.client_height();
    if (transformed) {
        // The scissor is axis-aligned in the window: clip to the box around the area.
        const Rect r = transformed_bounds(m, Rect{x0, y0, x1 - x0, y1 - y0});
        x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    }
    if (clip.on) {
        x0 = std::max(x0, clip.x0), y0 = std::max(y0, clip.y0);
        x1 = std::min(x1, clip.x1), y1 = std::min(y1, clip.y1);
    }
    // Areas that do not meet would give a right edge left of the left one. An area of 0 to 50
    // inside a clip of 80 to 100 gives 80 and 50, raised to 80 and 80, which contains nothing.
    return ClipArea{true, x0, y0, std::max(x0, x1), std::max(y0, y1)};
}

} // namespace uidoc
