// An element's transform: its primitives about the centre of its border box,
// percentages of its own size, after its ancestors' transforms.
#include <algorithm>
#include <cmath>

#include "style_engine.h"
#include "transform_util.h"

namespace uidoc {

// Builds the matrix with its leftmost factor acting on a point first. For "translate(10px, 0)
// rotate(90deg)" the point is turned about the centre, then moved, which is why the list is walked
// backwards.
Matrix4 local_transform(Element& e, float dp_ratio) {
    const Property& t = e.computed(PropertyId::transform);
    if (t.unit != Unit::transform || !t.transform || t.transform->empty()) {
        return Matrix4::identity();
    }
    const LayoutBox& b = e.box();
    const float cx = e.absolute_left() + b.width / 2.0f;
    const float cy = e.absolute_top() + b.height / 2.0f;
    // A point moves to the origin, through the last primitive first, and back.
    Matrix4 m = Matrix4::translation(-cx, -cy);
    for (auto it = t.transform->rbegin(); it != t.transform->rend(); ++it) {
        const TransformPrimitive& p = *it;
        switch (p.kind) {
        case TransformPrimitive::Kind::translate:
            // A percentage is of the box's width for x and of its height for y.
            m = m * Matrix4::translation(StyleEngine::resolve(Property::length(p.x, p.x_unit), b.width, dp_ratio),
                                         StyleEngine::resolve(Property::length(p.y, p.y_unit), b.height, dp_ratio));
            break;
        case TransformPrimitive::Kind::scale: m = m * Matrix4::scaling(p.x, p.y); break;
        case TransformPrimitive::Kind::rotate: m = m * Matrix4::rotation(p.x * 3.14159265358979f / 180.0f); break;
        }
    }
    return m * Matrix4::translation(cx, cy);
}

// All four corners are needed, since a rotation can make any of them the outermost: a 10 by 10
// square turned by 45 degrees has bounds about 14.1 wide.
Rect transformed_bounds(const Matrix4& m, const Rect& r) {
    const Vector2f c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y + r.height}),
                           m.apply({r.x + r.width, r.y + r.height})};
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Matrix4 Element::full_transform() {
    // An element without an owner counts one dp as one px.
    const float dp = owner_ ? owner_document_dp_ratio(*owner_) : 1.0f;
    Matrix4 m = local_transform(*this, dp);
    // The element's own transform acts first and the outermost ancestor's last; swapping the
    // factors would turn a child about the wrong centre.
    for (Element* p = parent_; p; p = p->parent_) {
        m = m * local_transform(*p, dp);
    }
    return m;
}

} // namespace uidoc
