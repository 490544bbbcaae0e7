/*
 * Draws the element tree through the render interface, each element before its children and its
 * scrollbars and caret after them. paint puts the render state into a known condition, then
 * paint_element recurses, handing down matrix, opacity and clip. use_transform and use_clip send
 * on only what differs from the state last sent. Box, image and text meshes are kept on the
 * elements, built from the element's own corner and placed by the draw offset, and are rebuilt
 * when what they were built from changes.
 */
#include "painter.h"

#include <algorithm>
#include <cmath>

#include "layout_engine.h"
#include "paint_order.h"
#include "style_engine.h"
#include "transform_util.h"
#include "uidoc/form_controls.h"
#include "uidoc/image_file.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

// Opacity scales alpha alone: alpha 200 at opacity 0.5 becomes 100. The clamp keeps the product
// within what a uint8_t holds.
Colour faded(Colour c, float opacity) {
    c.a = static_cast<uint8_t>(std::lround(static_cast<float>(c.a) * std::clamp(opacity, 0.0f, 1.0f)));
    return c;
}

} // namespace

void Painter::use_transform(const Matrix4& m, bool on) {
    // While transforms stay off the matrix does not matter, so going from off to off sends nothing
    // whatever `m` holds.
    if (on == transform_on_ && (!on || m == transform_)) {
        return;
    }
    transform_on_ = on;
    transform_ = m;
    render_.set_transform(on ? m.m.data() : nullptr);
}

namespace {

// A clip edge in whole window pixels. A box laid out far outside any window (a huge inset
// or transform) is held to a range an int holds, and NaN takes 0.
int clip_pixel(float edge) {
    // Two held edges differ by at most 33554432, so the subtraction that gives a width in use_clip
    // cannot overflow an int.
    constexpr float limit = 16777216.0f;
    return std::isnan(edge) ? 0 : static_cast<int>(std::clamp(edge, -limit, limit));
}

} // namespace

void Painter::use_clip(const Clip& clip) {
    if (!clip.on) {
        if (scissor_on_) {
            render_.enable_scissor_region(false);
            scissor_on_ = false;
        }
        return;
    }
    // Edges are rounded outwards so that partly covered pixels stay in: 10.4 to 20.2 becomes x 10
    // and width 11.
    const int x0 = clip_pixel(std::floor(clip.x0));
    const int y0 = clip_pixel(std::floor(clip.y0));
    const int r[4] = {x0, y0, std::max(0, clip_pixel(std::ceil(clip.x1)) - x0),
                      std::max(0, clip_pixel(std::ceil(clip.y1)) - y0)};
    // After the scissor was off the region is sent even if the numbers match, because scissor_ may
    // date from before it was turned off.
    if (!scissor_on_) {
        render_.enable_scissor_region(true);
        scissor_on_ = true;
    } else if (std::equal(r, r + 4, scissor_)) {
        return;
    }
    std::copy(r, r + 4, scissor_);
    render_.set_scissor_region(r[0], r[1], r[2], r[3]);
}

// The state is sent outright rather than through use_transform and use_clip, which would skip
// calls on the strength of members left from the last pass. The pass ends with transform and
// scissor off again.
void Painter::paint(Document& document) {
    transform_on_ = false;
    scissor_on_ = false;
    render_.set_transform(nullptr);
    render_.enable_scissor_region(false);
    paint_element(document, Matrix4::identity(), false, 1.0f, Clip{});
    use_transform({}, false);
    use_clip(Clip{});
}

// Corners run clockwise from the top left and edges clockwise from the top. Opacity goes into the
// colours here, so a mesh built from the style is good for that opacity only.
BoxStyle Painter::box_style(Element& e, float width, float height, float opacity) {
    using P = PropertyId;
    BoxStyle s;
    const LayoutBox& b = e.box();
    s.border_widths = b.border;
    // All four radii resolve against the shorter side.
    const float base = std::min(width, height);
    s.radii = {StyleEngine::resolve(e.computed(P::border_top_left_radius), base, dp_),
               StyleEngine::resolve(e.computed(P::border_top_right_radius), base, dp_),
               StyleEngine::resolve(e.computed(P::border_bottom_right_radius), base, dp_),
               StyleEngine::resolve(e.computed(P::border_bottom_left_radius), base, dp_)};
    s.background = faded(e.computed(P::background_color).colour, opacity);
    s.border_colours = {faded(e.computed(P::border_top_color).colour, opacity),
                        faded(e.computed(P::border_right_color).colour, opacity),
                        faded(e.computed(P::border_bottom_color).colour, opacity),
                        faded(e.computed(P::border_left_color).colour, opacity)};
    return s;
}

void Painter::paint_box(Element& e, float x, float y, float opacity) {
    const LayoutBox& b = e.box();
    if (e.kind_ == Element::Kind::svg) {
        // Icons are drawn at the pixel size of their content box, never scaled.
        float w = b.width - b.border.left - b.border.right - b.padding.left - b.padding.right;
        float h = b.height - b.border.top - b.border.bottom - b.padding.top - b.padding.bottom;
        // std::clamp lets NaN through and lround has no defined result for it, so sizes that are
        // not finite become 0 first.
        if (!std::isfinite(w)) w = 0.0f;
        if (!std::isfinite(h)) h = 0.0f;
        // Runs before the cache test below, so a change it makes to the texture or the dirty flag
        // shows in this same pass. Sides too large end at max_image_side + 1, which still tells
        // them from a side exactly at the limit.
        e.update_svg({static_cast<int>(std::lround(std::clamp(w, 0.0f, static_cast<float>(max_image_side) + 1.0f))),
                      static_cast<int>(std::lround(std::clamp(h, 0.0f, static_cast<float>(max_image_side) + 1.0f)))});
    }
    // Size and opacity are compared with those the mesh was built for, since either can change
    // through an ancestor without the element being marked dirty.
    if (e.geometry_dirty_ || e.mesh_opacity_ != opacity || e.mesh_width_ != b.width || e.mesh_height_ != b.height) {
        e.box_mesh_.clear();
        build_box(Rect{0.0f, 0.0f, b.width, b.height}, box_style(e, b.width, b.height, opacity), e.box_mesh_);
        e.mesh_opacity_ = opacity;
        e.mesh_width_ = b.width;
        e.mesh_height_ = b.height;
        e.geometry_dirty_ = false;
        e.text_meshes_.clear(); // a text node's colour may have changed with it
        e.font_version_ = -1;
        // Cleared before the texture test, so an element that no longer has a texture keeps no old
        // quad.
        e.image_mesh_.clear();
        if (e.image_texture_ != 0) {
            const Rect content{b.border.left + b.padding.left, b.border.top + b.padding.top,
                               b.width - b.border.left - b.border.right - b.padding.left - b.padding.right,
                               b.height - b.border.top - b.border.bottom - b.padding.top - b.padding.bottom};
            build_image_quad(content, faded(e.computed(PropertyId::image_color).colour, opacity), {0.0f, 0.0f},
                             {1.0f, 1.0f}, e.image_mesh_);
            e.image_mesh_.texture = e.image_texture_;
        }
    }
    // The box goes first so that the image lies over its background.
    e.box_mesh_.draw(render_, {x, y});
    e.image_mesh_.draw(render_, {x, y});
}

void Painter::paint_text(Element& e, float x, float y, float opacity) {
    if (!fonts_ || e.fragments_.empty()) {
        return;
    }
    LayoutEngine layout(fonts_, dp_);
    const LayoutEngine::TextStyle ts = layout.text_style(e);
    if (!ts.face) {
        return;
    }
    const int version = fonts_->version(ts.face);
    if (e.geometry_dirty_ || e.mesh_opacity_ != opacity || e.font_version_ != version) {
        e.text_meshes_.clear();
        const Colour colour = faded(e.computed(PropertyId::color).colour, opacity);
        for (const TextFragment& f : e.fragments_) {
            fonts_->generate_string(ts.face, f.text, {f.x, f.baseline}, colour, ts.letter_spacing, render_,
                                    e.text_meshes_);
        }
        // Asked again instead of reusing `version`: if generating the text moved the version,
        // storing the older number would cause another rebuild on the next pass.
        e.font_version_ = fonts_->version(ts.face);
        e.mesh_opacity_ = opacity;
        e.geometry_dirty_ = false;
    }
    for (const Mesh& m : e.text_meshes_) {
        m.draw(render_, {x, y});
    }
}

// The part's own opacity is applied here because paint_element does not visit it on this path. The
// mesh is built afresh on each call, as the rectangle comes from the scroll state and not from the
// part's box.
void Painter::paint_bar(Element& part, const Rect& rect, float opacity) {
    const float o = opacity * part.computed(PropertyId::opacity).number;
    if (o <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    BoxStyle s = box_style(part, rect.width, rect.height, o);
    // Borders are dropped, so the background fills the whole rectangle.
    s.border_widths = {};
    scratch_.clear();
    build_box(Rect{0.0f, 0.0f, rect.width, rect.height}, s, scratch_);
    scratch_.draw(render_, {rect.x, rect.y});
}

void Painter::paint_scrollbars(Element& e, float x, float y, float opacity) {
    const LayoutBox& b = e.box();
    if (b.vertical_scrollbar && e.scrollbar_vertical_) {
        Element& bar = *e.scrollbar_vertical_;
        const float w = bar.box_.width;
        const Rect track{x + b.width - b.border.right - w, y + b.border.top, w, e.client_height()};
        // A client height of 200, a scroll height of 800 and a bar 10 wide give a visible share of
        // 0.25 and a thumb 50 long. Scrolled to 300 of a range of 600, it stands at (200 - 50) *
        // 0.5 = 75. The floors of 1 keep both divisions away from zero.
        const float visible = e.client_height() / std::max(e.scroll_height(), 1.0f);
        // The thumb is at least as long as the bar is wide, but no longer than the track.
        const float length = std::max(track.height * std::min(visible, 1.0f), std::min(track.height, w));
        const float range = std::max(e.scroll_height() - e.client_height(), 1.0f);
        const float pos = (track.height - length) * std::clamp(e.scroll_top() / range, 0.0f, 1.0f);
        // The bar must have both parts: child 0 fills the track and child 1 is drawn over it as
        // the thumb.
        paint_bar(*bar.children_[0], track, opacity);
        paint_bar(*bar.children_[1], Rect{track.x, track.y + pos, track.width, length}, opacity);
    }
    if (b.horizontal_scrollbar && e.scrollbar_horizontal_) {
        Element& bar = *e.scrollbar_horizontal_;
        const float h = bar.box_.height;
        // The same sums along x, with the bar's height as its thickness and as the shortest thumb.
        const Rect track{x + b.border.left, y + b.height - b.border.bottom - h, e.client_width(), h};
        const float visible = e.client_width() / std::max(e.scroll_width(), 1.0f);
        const float length = std::max(track.width * std::min(visible, 1.0f), std::min(track.width, h));
        const float range = std::max(e.scroll_width() - e.client_width(), 1.0f);
        const float pos = (track.width - length) * std::clamp(e.scroll_left() / range, 0.0f, 1.0f);
        paint_bar(*bar.children_[0], track, opacity);
        paint_bar(*bar.children_[1], Rect{track.x + pos, track.y, length, track.height}, opacity);
    }
}

void Painter::paint_caret(TextInputElement& input, float opacity) {
    if (!fonts_) {
        return;
    }
    LayoutEngine layout(fonts_, dp_);
    Element& text = input.shown_text();
    const LayoutEngine::TextStyle ts = layout.text_style(text);
    if (!ts.face) {
        return;
    }
    // With nothing typed there is no line: the caret stands at the content box's start.
    const LayoutBox& b = input.box();
    float x = input.absolute_left() + b.border.left + b.padding.left;
    float top = input.absolute_top() + b.border.top + b.padding.top;
    if (!text.fragments_.empty()) {
        const TextFragment& line = text.fragments_.front();
        // A line height of 20 with ascent 12 and descent 4 leaves 2 above the text, so the caret's
        // top is 14 above the baseline.
        const float leading_above = std::floor((ts.line_height - (ts.ascent + ts.descent)) / 2.0f); // as lines do
        x = text.absolute_left() + line.x + fonts_->string_width(ts.face, input.shown_before_caret(), ts.letter_spacing);
        top = text.absolute_top() + line.baseline - ts.ascent - leading_above;
    }
    // A plain quad: a box's edge smoothing would spread a 1-px bar over 3 px.
    scratch_.clear();
    build_image_quad(Rect{0.0f, 0.0f, 1.0f, ts.line_height}, faded(input.computed(PropertyId::color).colour, opacity),
                     {0.0f, 0.0f}, {1.0f, 1.0f}, scratch_);
    // x is rounded so that, with no transform, the one-pixel bar fills one pixel column instead of
    // being split over two.
    scratch_.draw(render_, {std::round(x), top});
}

void Painter::paint_element(Element& e, const Matrix4& parent, bool transformed, float opacity, const Clip& clip) {
    if (!e.is_text() && e.computed(PropertyId::display).keyword == kw::display_none) {
        return;
    }
    if (!e.is_text()) {
        // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25. Each mesh is faded by
        // itself, so overlapping children show through one another.
        opacity *= std::clamp(e.computed(PropertyId::opacity).number, 0.0f, 1.0f);
    }
    // No descendant can raise the product again, so the whole subtree is skipped.
    if (opacity <= 0.0f) {
        return;
    }
    // `transformed` is this call's own copy, so turning it on reaches the descendants but not the
    // siblings.
    const Matrix4 m = drawing_transform(e, parent, transformed, dp_);
    const float x = e.absolute_left();
    const float y = e.absolute_top();
    use_transform(m, transformed);
    use_clip(clip);
    // A hidden element skips only its own drawing; the children are still walked, as one of them
    // may be visible.
    const bool visible = e.computed(PropertyId::visibility).keyword == kw::visible;
    if (visible) {
        if (e.is_text()) {
            paint_text(e, x, y, opacity);
        } else {
            paint_box(e, x, y, opacity);
        }
    }
    // The element itself is drawn under `clip`; only its children are held to `inner`.
    const Clip inner = content_clip(e, m, transformed, clip);
    for (Element* child : children_in_paint_order(e)) {
        paint_element(*child, m, transformed, opacity, inner);
    }
    if (visible && !e.is_text()) {
        // The children have left their own transform and scissor set, so both are put back.
        // Scrollbars use the outer clip because they lie beside the client area that `inner` keeps
        // to, while the caret is content and takes `inner`.
        use_transform(m, transformed);
        use_clip(clip);
        paint_scrollbars(e, x, y, opacity);
        if (auto* input = dynamic_cast<TextInputElement*>(&e); input && input->shows_caret()) {
            use_clip(inner);
            paint_caret(*input, opacity);
        }
    }
}

} // namespace uidoc
