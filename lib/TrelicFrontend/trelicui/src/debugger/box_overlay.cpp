/*
 * Draws the debugger's box overlay for the picked element: it works out the margin, border,
 * padding and content areas in absolute coordinates and paints them as flat coloured rectangles.
 * box_overlay_rects starts from the element's border box, grows or shrinks it by the edge widths,
 * and turns each pair of nested areas into a ring. render_overlay takes that list, builds one mesh
 * from it and draws it in a single call.
 */
#include "trelicui/document_debugger.h"

#include "uidoc/element.h"

namespace trelicui {

namespace {

struct Area {
    float left, top, right, bottom;
};

// A sign of +1 moves each side outwards and -1 moves it inwards. A left side at 10 with a left
// edge of 5 goes to 5 for +1 and to 15 for -1.
Area grown(Area a, const uidoc::Edges& e, float sign) {
    return {a.left - sign * e.left, a.top - sign * e.top, a.right + sign * e.right, a.bottom + sign * e.bottom};
}

// The part of `outer` outside `inner`: top and bottom bands across, left and right between them.
void ring(const Area& outer, const Area& inner, uidoc::Colour colour, std::vector<OverlayRect>& out) {
    const auto add = [&](float x0, float y0, float x1, float y1) {
        // A zero-width edge gives an empty band and a negative margin an inverted one; both are
        // dropped here, so callers need not test for them.
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0, colour});
    };
    // The bands never overlap, so a corner is painted once. With outer 0,0 to 100,50 and inner
    // 10,10 to 90,40, top and bottom are 100 x 10 each, and left and right 10 x 30 each.
    add(outer.left, outer.top, outer.right, inner.top);
    add(outer.left, inner.bottom, outer.right, outer.bottom);
    add(outer.left, inner.top, inner.left, inner.bottom);
    add(inner.right, inner.top, outer.right, inner.bottom);
}

} // namespace

std::vector<OverlayRect> box_overlay_rects(uidoc::Element& element) {
    const uidoc::LayoutBox& box = element.box();
    const float left = element.absolute_left();
    const float top = element.absolute_top();
    const Area border_box{left, top, left + box.width, top + box.height};
    const Area margin_box = grown(border_box, box.margin, 1.0f);
    const Area padding_box = grown(border_box, box.border, -1.0f);
    const Area content_box = grown(padding_box, box.padding, -1.0f);
    std::vector<OverlayRect> rects;
    ring(margin_box, border_box, BoxOverlayColours::margin, rects);
    ring(border_box, padding_box, BoxOverlayColours::border, rects);
    ring(padding_box, content_box, BoxOverlayColours::padding, rects);
    if (content_box.right > content_box.left && content_box.bottom > content_box.top) {
        rects.push_back({content_box.left, content_box.top, content_box.right - content_box.left,
                         content_box.bottom - content_box.top, BoxOverlayColours::content});
    }
    return rects;
}

void DocumentDebugger::render_overlay(uidoc::RenderInterface& render) {
    uidoc::Element* element = picked();
    if (!visible_ || element == nullptr || !element->is_visible_in_tree()) return;
    const std::vector<OverlayRect> rects = box_overlay_rects(*element);
    if (rects.empty()) return;
    std::vector<uidoc::Vertex> vertices;
    std::vector<int> indices;
    for (const OverlayRect& r : rects) {
        // Each rectangle adds four vertices, so its two triangles are offset by the count so far:
        // the second rectangle starts at 4 and uses 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(vertices.size());
        const float x1 = r.x + r.width;
        const float y1 = r.y + r.height;
        for (const uidoc::Vector2f corner : {uidoc::Vector2f{r.x, r.y}, uidoc::Vector2f{x1, r.y},
                                             uidoc::Vector2f{x1, y1}, uidoc::Vector2f{r.x, y1}})
            vertices.push_back({corner, r.colour, {0.0f, 0.0f}});
        for (const int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }
    // In window pixels, over whatever the documents left set.
    render.set_transform(nullptr);
    render.enable_scissor_region(false);
    render.render_geometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), 0, {0.0f, 0.0f});
}

} // namespace trelicui
