#include "uidoc/box_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace uidoc {
namespace {

// Corner arcs are polylines whose chords stray at most this far (px) from the circle.
constexpr float kMaxChordError = 0.05f;
// Edges are ramped from full to no coverage across one pixel centred on the ideal edge:
// for a straight edge that is the exact area coverage of a pixel it crosses.
constexpr float kHalfFeather = 0.5f;
// Below a pixel a radius is not visible; such corners are drawn square.
constexpr float kMinVisibleRadius = 1.0f;

enum Side { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

struct Sample {
    Vector2f outer;        // on the border edge
    Vector2f outer_offset; // half a pixel outward, normal to the border edge
    Vector2f inner;        // on the padding edge
    Vector2f inner_offset; // half a pixel outward, normal to the padding edge
    bool radial = false;   // on a rounded corner: the local border width is measured radially
    Vector2f radial_dir;
    int side = 0;   // the side drawn from this sample to the next
    int corner = 0; // the corner the sample belongs to
};

Vector2f add(Vector2f a, Vector2f b) {
    return {a.x + b.x, a.y + b.y};
}
Vector2f sub(Vector2f a, Vector2f b) {
    return {a.x - b.x, a.y - b.y};
}
Vector2f scale(Vector2f a, float s) {
    return {a.x * s, a.y * s};
}
float dot(Vector2f a, Vector2f b) {
    return a.x * b.x + a.y * b.y;
}
float cross(Vector2f a, Vector2f b) {
    return a.x * b.y - a.y * b.x;
}

float side_width(const Edges& e, int side) {
    switch (side) {
    case kTop: return e.top;
    case kRight: return e.right;
    case kBottom: return e.bottom;
    default: return e.left;
    }
}

/// Negative, infinite or undefined lengths draw as nothing rather than folding the shape.
float size_or_zero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

/// Radii scaled down together until adjacent ones fit each side, as CSS does.
std::array<float, 4> fitted_radii(const Rect& box, const CornerRadii& radii) {
    std::array<float, 4> r{size_or_zero(radii.top_left), size_or_zero(radii.top_right),
                           size_or_zero(radii.bottom_right), size_or_zero(radii.bottom_left)};
    float f = 1.0f;
    const auto limit = [&f](float length, float sum) {
        if (sum > 0.0f) {
            f = std::min(f, length / sum);
        }
    };
    limit(box.width, r[0] + r[1]);
    limit(box.height, r[1] + r[2]);
    limit(box.width, r[3] + r[2]);
    limit(box.height, r[0] + r[3]);
    for (float& radius : r) {
        radius *= f;
    }
    return r;
}

/// The border edge and padding edge walked clockwise from the top-left corner, each
/// sample pairing a point of one with the matching point of the other.
class Contour {
public:
    Contour(const Rect& box, const Edges& widths, const std::array<float, 4>& radii,
            const std::array<Colour, 4>& colours) {
        const float x0 = box.x;
        const float y0 = box.y;
        const float x1 = box.x + box.width;
        const float y1 = box.y + box.height;
        // Borders wider than the box meet in its middle.
        const float left = std::min(widths.left, box.width);
        const float right = std::min(widths.right, box.width - left);
        const float top = std::min(widths.top, box.height);
        const float bottom = std::min(widths.bottom, box.height - top);
        inner_box_ = {x0 + left, y0 + top, box.width - left - right, box.height - top - bottom};
        const std::array<Vector2f, 4> corners{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        const std::array<Vector2f, 4> signs{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        const std::array<Vector2f, 4> corner_widths{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
        constexpr float pi = std::numbers::pi_v<float>;
        const std::array<float, 4> start_angles{pi, 1.5f * pi, 0.0f, 0.5f * pi};
        samples_.reserve(4 * 8);
        for (int c = 0; c < 4; ++c) {
            add_corner(c, corners[c], signs[c], corner_widths[c], radii[c], start_angles[c], widths, colours);
        }
    }

    const std::vector<Sample>& samples() const { return samples_; }
    const Rect& inner_box() const { return inner_box_; }

private:
    void add_corner(int c, Vector2f corner, Vector2f sign, Vector2f widths, float r, float a0, const Edges& all_widths,
                    const std::array<Colour, 4>& colours) {
        const int before = (c + 3) % 4;
        const int after = c;
        const Vector2f inner_corner = sub(corner, {widths.x * sign.x, widths.y * sign.y});
        const Vector2f miter = scale(sign, kHalfFeather);
        if (r < kMinVisibleRadius) {
            Sample s;
            s.outer = corner;
            s.outer_offset = miter;
            s.inner = inner_corner;
            s.inner_offset = miter;
            s.side = after;
            s.corner = c;
            samples_.push_back(s);
            return;
        }
        const Vector2f centre = sub(corner, scale(sign, r));
        const float rx = r - widths.x;
        const float ry = r - widths.y;
        const bool inner_round = rx >= kMinVisibleRadius && ry >= kMinVisibleRadius;
        const auto sample_at = [&](float angle, int side) {
            const Vector2f dir{std::cos(angle), std::sin(angle)};
            Sample s;
            s.outer = add(centre, scale(dir, r));
            s.outer_offset = scale(dir, kHalfFeather);
            if (inner_round) {
                s.inner = add(centre, {rx * dir.x, ry * dir.y});
                // The normal of the ellipse x²/rx² + y²/ry² = 1.
                const Vector2f n{dir.x / rx, dir.y / ry};
                s.inner_offset = scale(n, kHalfFeather / std::hypot(n.x, n.y));
            } else {
                s.inner = inner_corner;
                s.inner_offset = miter;
            }
            s.radial = true;
            s.radial_dir = dir;
            s.side = side;
            s.corner = c;
            return s;
        };

        constexpr float quarter = std::numbers::pi_v<float> / 2.0f;
        const float step = 2.0f * std::acos(std::max(1.0f - kMaxChordError / r, -1.0f));
        const int segments = std::clamp(static_cast<int>(std::ceil(quarter / step)), 1, 64);

        // The corner is shared by its two sides along the line from the outer corner to
        // the inner one; the arc is split where it crosses that line.
        const float width_before = side_width(all_widths, before);
        const float width_after = side_width(all_widths, after);
        float split = a0 + quarter;
        const bool same_colour = colours[static_cast<size_t>(before)] == colours[static_cast<size_t>(after)];
        if (width_before <= 0.0f || (same_colour && width_after > 0.0f)) {
            split = a0; // one side has it all, or where it is split does not show
        } else if (width_after > 0.0f) {
            const Vector2f line = sub(inner_corner, corner);
            const auto side_of = [&](float angle) {
                const Vector2f p = add(centre, scale(Vector2f{std::cos(angle), std::sin(angle)}, r));
                return cross(line, sub(p, corner));
            };
            const float sign_before = side_of(a0);
            float lo = a0;
            float hi = a0 + quarter;
            for (int i = 0; i < 12; ++i) { // to a 4096th of the quarter turn
                const float mid = 0.5f * (lo + hi);
                if ((side_of(mid) > 0.0f) == (sign_before > 0.0f)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            split = 0.5f * (lo + hi);
        }

        bool split_done = false;
        for (int i = 0; i <= segments; ++i) {
            const float angle = a0 + quarter * static_cast<float>(i) / static_cast<float>(segments);
            if (!split_done && angle >= split) {
                if (angle > split) {
                    samples_.push_back(sample_at(split, after));
                }
                split_done = true;
            }
            samples_.push_back(sample_at(angle, split_done ? after : before));
        }
    }

    std::vector<Sample> samples_;
    Rect inner_box_;
};

Colour with_coverage(Colour c, float coverage) {
    const float a = static_cast<float>(c.a) * std::clamp(coverage, 0.0f, 1.0f);
    c.a = static_cast<uint8_t>(std::lround(a));
    return c;
}

int push_vertex(Mesh& out, Vector2f position, Colour colour) {
    out.vertices.push_back(Vertex{position, colour, {0.0f, 0.0f}});
    return static_cast<int>(out.vertices.size()) - 1;
}

void push_quad(Mesh& out, int a, int b, int c, int d) {
    for (int index : {a, b, c, a, c, d}) {
        out.indices.push_back(index);
    }
}

/// The border between two samples: from no coverage inside the padding edge up to the
/// border's own coverage and down again outside the border edge. An end at a square
/// corner whose other side has no width is the border's own end: it is ramped too.
/// `shared_start`, when given, is the previous segment's end, which this one continues.
std::array<int, 4> add_border_segment(const Sample& from, const Sample& to, const Edges& widths, Colour colour,
                                      const std::array<int, 4>* shared_start, Mesh& out) {
    const bool horizontal = from.side == kTop || from.side == kBottom;
    std::array<std::array<int, 4>, 2> ring{};
    for (int end = 0; end < 2; ++end) {
        if (end == 0 && shared_start != nullptr) {
            ring[0] = *shared_start;
            continue;
        }
        const Sample& s = end == 0 ? from : to;
        const Sample& other = end == 0 ? to : from;
        const float width = s.radial ? dot(sub(s.outer, s.inner), s.radial_dir) : side_width(widths, from.side);
        const float coverage = std::clamp(width, 0.0f, 1.0f);
        const int across = end == 0 ? (s.corner + 3) % 4 : s.corner; // the side met at this end
        const bool open = !s.radial && side_width(widths, across) <= 0.0f;
        Vector2f outer_offset = s.outer_offset;
        Vector2f inner_offset = s.inner_offset;
        Vector2f pull{0.0f, 0.0f}; // along the side, towards the other end
        if (open) {
            (horizontal ? outer_offset.x : outer_offset.y) = 0.0f;
            (horizontal ? inner_offset.x : inner_offset.y) = 0.0f;
            const Vector2f along = sub(other.outer, s.outer);
            const float length = std::hypot(along.x, along.y);
            if (length > 0.0f) {
                pull = scale(along, kHalfFeather / length);
            }
        }
        Vector2f mid_inner = add(s.inner, inner_offset);
        Vector2f mid_outer = sub(s.outer, outer_offset);
        if (width < 1.0f) {
            // A border thinner than a pixel never reaches full coverage: its plateau
            // lies between the two ramps, which then overlap.
            std::swap(mid_inner, mid_outer);
        }
        const std::array<Vector2f, 4> section{sub(s.inner, inner_offset), mid_inner, mid_outer,
                                              add(s.outer, outer_offset)};
        const Colour solid = with_coverage(colour, coverage);
        const Colour clear = with_coverage(colour, 0.0f);
        const std::array<Colour, 4> shades{clear, solid, solid, clear};
        for (size_t k = 0; k < 4; ++k) {
            ring[static_cast<size_t>(end)][k] = push_vertex(out, add(section[k], pull), shades[k]);
        }
        if (open) {
            std::array<int, 4> cap{};
            for (size_t k = 0; k < 4; ++k) {
                cap[k] = push_vertex(out, sub(section[k], pull), clear);
            }
            for (size_t band = 0; band < 3; ++band) {
                push_quad(out, ring[static_cast<size_t>(end)][band], cap[band], cap[band + 1],
                          ring[static_cast<size_t>(end)][band + 1]);
            }
        }
    }
    for (size_t band = 0; band < 3; ++band) {
        push_quad(out, ring[0][band], ring[1][band], ring[1][band + 1], ring[0][band + 1]);
    }
    return ring[1];
}

void add_fan(Mesh& out, Vector2f centre, const std::vector<int>& rim, Colour colour) {
    const int hub = push_vertex(out, centre, colour);
    for (size_t i = 0; i < rim.size(); ++i) {
        out.indices.push_back(hub);
        out.indices.push_back(rim[i]);
        out.indices.push_back(rim[(i + 1) % rim.size()]);
    }
}

void add_background(const Rect& box, const BoxStyle& style, const Contour& contour, Mesh& out) {
    const auto& samples = contour.samples();
    bool opaque_frame = true;
    for (int side = 0; side < 4; ++side) {
        opaque_frame = opaque_frame && side_width(style.border_widths, side) >= 1.0f &&
                       style.border_colours[static_cast<size_t>(side)].a == 255;
    }
    std::vector<int> rim;
    rim.reserve(samples.size());
    if (opaque_frame) {
        // Opaque borders hide the background: it ends, unsmoothed, under the solid part
        // of the border's inner ramp, so the ramp blends border over background exactly.
        const Rect& inner = contour.inner_box();
        if (inner.width <= 0.0f || inner.height <= 0.0f) {
            return;
        }
        for (const Sample& s : samples) {
            rim.push_back(push_vertex(out, add(s.inner, s.inner_offset), style.background));
        }
        add_fan(out, {inner.x + 0.5f * inner.width, inner.y + 0.5f * inner.height}, rim, style.background);
        return;
    }
    // The background fills the border box, under translucent borders too, with its
    // outer edge ramped; a box thinner than a pixel keeps its centre's coverage.
    const Vector2f centre{box.x + 0.5f * box.width, box.y + 0.5f * box.height};
    const float coverage = std::min(box.width, 1.0f) * std::min(box.height, 1.0f);
    const Colour solid = with_coverage(style.background, coverage);
    const Colour clear = with_coverage(style.background, 0.0f);
    std::vector<int> edge;
    edge.reserve(samples.size());
    for (const Sample& s : samples) {
        Vector2f inside = sub(s.outer, s.outer_offset);
        // An inset past the centre would fold the shape over.
        if ((inside.x - centre.x) * (s.outer.x - centre.x) < 0.0f) {
            inside.x = centre.x;
        }
        if ((inside.y - centre.y) * (s.outer.y - centre.y) < 0.0f) {
            inside.y = centre.y;
        }
        rim.push_back(push_vertex(out, inside, solid));
        edge.push_back(push_vertex(out, add(s.outer, s.outer_offset), clear));
    }
    add_fan(out, centre, rim, solid);
    for (size_t i = 0; i < rim.size(); ++i) {
        const size_t j = (i + 1) % rim.size();
        push_quad(out, rim[i], rim[j], edge[j], edge[i]);
    }
}

} // namespace

void build_box(const Rect& border_box, const BoxStyle& style, Mesh& out) {
    if (!(border_box.width > 0.0f) || !(border_box.height > 0.0f) || !std::isfinite(border_box.width) ||
        !std::isfinite(border_box.height)) {
        return;
    }
    const Edges widths{size_or_zero(style.border_widths.top), size_or_zero(style.border_widths.right),
                       size_or_zero(style.border_widths.bottom), size_or_zero(style.border_widths.left)};
    BoxStyle clean = style;
    clean.border_widths = widths;
    const Contour contour(border_box, widths, fitted_radii(border_box, style.radii), style.border_colours);
    if (style.background.a != 0) {
        add_background(border_box, clean, contour, out);
    }
    const auto& samples = contour.samples();
    std::array<int, 4> previous_end{};
    int previous_side = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& from = samples[i];
        const auto side = static_cast<size_t>(from.side);
        if (style.border_colours[side].a == 0 || side_width(widths, from.side) <= 0.0f) {
            previous_side = -1;
            continue;
        }
        // Along an arc, and from an arc onto its side, a segment starts where the last
        // one ended: the same vertices serve both.
        const bool continues = previous_side == from.side && from.radial;
        previous_end = add_border_segment(from, samples[(i + 1) % samples.size()], widths, style.border_colours[side],
                                          continues ? &previous_end : nullptr, out);
        previous_side = from.side;
    }
}

void build_image_quad(const Rect& rect, Colour tint, Vector2f uv0, Vector2f uv1, Mesh& out) {
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    const int base = static_cast<int>(out.vertices.size());
    out.vertices.push_back(Vertex{{rect.x, rect.y}, tint, uv0});
    out.vertices.push_back(Vertex{{x1, rect.y}, tint, {uv1.x, uv0.y}});
    out.vertices.push_back(Vertex{{x1, y1}, tint, uv1});
    out.vertices.push_back(Vertex{{rect.x, y1}, tint, {uv0.x, uv1.y}});
    push_quad(out, base, base + 1, base + 2, base + 3);
}

} // namespace uidoc
