#include "uidoc/box_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "uidoc/software_renderer.h"

namespace box_geometry_test {
using namespace uidoc;

/// A rectangle with elliptical corners (radii per corner, clockwise from top-left).
struct IdealRoundedRect {
    double x0, y0, x1, y1;
    std::array<double, 4> rx, ry;

    bool contains(double x, double y) const {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) {
            return false;
        }
        const double cx[4] = {x0 + rx[0], x1 - rx[1], x1 - rx[2], x0 + rx[3]};
        const double cy[4] = {y0 + ry[0], y0 + ry[1], y1 - ry[2], y1 - ry[3]};
        const bool left[4] = {true, false, false, true};
        const bool top[4] = {true, true, false, false};
        for (int c = 0; c < 4; ++c) {
            if (rx[c] <= 0 || ry[c] <= 0) {
                continue;
            }
            const bool in_corner = (left[c] ? x < cx[c] : x > cx[c]) && (top[c] ? y < cy[c] : y > cy[c]);
            if (in_corner) {
                const double dx = (x - cx[c]) / rx[c];
                const double dy = (y - cy[c]) / ry[c];
                return dx * dx + dy * dy <= 1.0;
            }
        }
        return true;
    }
};

IdealRoundedRect circular(double x, double y, double w, double h, std::array<double, 4> r) {
    return {x, y, x + w, y + h, r, r};
}

// Ideal coverage by supersampling each pixel on a 64×64 grid.
constexpr int kGrid = 64;

double ideal_coverage(const std::function<bool(double, double)>& inside, int px, int py) {
    int hits = 0;
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            hits += inside(px + (i + 0.5) / kGrid, py + (j + 0.5) / kGrid) ? 1 : 0;
        }
    }
    return static_cast<double>(hits) / (kGrid * kGrid);
}

// How far the geometry may stray from the ideal coverage of a pixel, derived:
// - a one-pixel linear ramp against the exact area a straight edge cuts from a pixel:
//   exact for axis-aligned edges, at most (√2/2 − d)² − (0.5 − d) ≈ 0.043 at 45°;
// - the corner polylines lie at most 0.05 px inside the arcs;
// - the 64×64 sampling of the ideal: 1/64 along an edge;
// - 8-bit vertex alpha and 8-bit output, each half a step.
constexpr double kRampError = 0.043;
constexpr double kChordError = 0.05;
constexpr double kSamplingError = 1.0 / kGrid;
constexpr double kQuantisation = 1.0 / 255.0;
constexpr double kPixelTolerance = kRampError + kChordError + kSamplingError + kQuantisation;

struct CoverageReport {
    double worst = 0.0;
    double drawn_area = 0.0;
    double ideal_area = 0.0;
};

/// Compares one channel of the picture (coverage × 255 over transparent black) with
/// the ideal coverage of `inside`.
CoverageReport compare(const SoftwareRenderer& r, int channel, const std::function<bool(double, double)>& inside) {
    CoverageReport report;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            const Colour c = r.pixel(x, y);
            const uint8_t v = channel == 0 ? c.r : channel == 2 ? c.b : c.a;
            const double drawn = v / 255.0;
            const double ideal = ideal_coverage(inside, x, y);
            report.worst = std::max(report.worst, std::abs(drawn - ideal));
            report.drawn_area += drawn;
            report.ideal_area += ideal;
        }
    }
    return report;
}

/// Total area: the ramps are exact on average, so only the polylines' lost segments
/// (at most two thirds of chord error × arc length) and the roundings remain.
double area_tolerance(double arc_length, int pixels) {
    return 2.0 / 3.0 * kChordError * arc_length + kSamplingError * arc_length + pixels * kQuantisation;
}

constexpr double kQuarterTurn = 1.5707963267948966;

TEST(BoxGeometry, RoundedBackgroundsMatchTheCoverageOfIdealCircles) {
    struct Case {
        const char* name;
        Rect box;
        CornerRadii radii;
        IdealRoundedRect ideal;
    };
    const Case cases[] = {
        {"radius 10 at a fractional position",
         {3.3f, 2.7f, 40, 30},
         {10, 10, 10, 10},
         circular(3.3, 2.7, 40, 30, {10, 10, 10, 10})},
        // Radii of 20 on a 20 px high box scale by one half.
        {"radii scaled to fit the height",
         {2.5f, 2.5f, 40, 20},
         {20, 20, 20, 20},
         circular(2.5, 2.5, 40, 20, {10, 10, 10, 10})},
        // 30 + 10 on a 30 px wide top: all radii scale by 0.75.
        {"uneven radii scaled together",
         {1.75f, 2.25f, 30, 40},
         {30, 10, 0, 8},
         circular(1.75, 2.25, 30, 40, {22.5, 7.5, 0, 6})},
    };
    for (const Case& c : cases) {
        SoftwareRenderer r(48, 48);
        Mesh mesh;
        BoxStyle style;
        style.background = {255, 255, 255, 255};
        style.radii = c.radii;
        build_box(c.box, style, mesh);
        mesh.draw(r, {0, 0});
        const auto inside = [&](double x, double y) { return c.ideal.contains(x, y); };
        const CoverageReport report = compare(r, 3, inside);
        double arcs = 0.0;
        for (double radius : c.ideal.rx) {
            arcs += radius * kQuarterTurn;
        }
        EXPECT_LE(report.worst, kPixelTolerance) << c.name;
        EXPECT_NEAR(report.drawn_area, report.ideal_area, area_tolerance(arcs, 48 * 48)) << c.name;
    }
}

TEST(BoxGeometry, RoundedBordersMatchTheIdealRingAndLeaveTheBackgroundInside) {
    struct Case {
        const char* name;
        Edges widths;
        float radius;
    };
    const Case cases[] = {
        {"even widths: circular inner corners", {4, 4, 4, 4}, 12},
        {"uneven widths: elliptical inner corners", {2, 3, 5, 6}, 12},
    };
    for (const Case& c : cases) {
        const Rect box{4.25f, 3.5f, 38, 32};
        BoxStyle style;
        style.border_widths = c.widths;
        style.radii = {c.radius, c.radius, c.radius, c.radius};
        style.background = {0, 0, 255, 255};
        style.border_colours.fill({255, 0, 0, 255});
        Mesh mesh;
        build_box(box, style, mesh);
        SoftwareRenderer r(48, 40);
        mesh.draw(r, {0, 0});

        const double r0 = c.radius;
        const IdealRoundedRect outer = circular(box.x, box.y, box.width, box.height, {r0, r0, r0, r0});
        const IdealRoundedRect inner{
            box.x + c.widths.left,
            box.y + c.widths.top,
            box.x + box.width - c.widths.right,
            box.y + box.height - c.widths.bottom,
            {r0 - c.widths.left, r0 - c.widths.right, r0 - c.widths.right, r0 - c.widths.left},
            {r0 - c.widths.top, r0 - c.widths.top, r0 - c.widths.bottom, r0 - c.widths.bottom}};
        const auto ring = [&](double x, double y) { return outer.contains(x, y) && !inner.contains(x, y); };
        const auto padding = [&](double x, double y) { return inner.contains(x, y); };
        double arcs = 4 * r0 * kQuarterTurn;
        for (int k = 0; k < 4; ++k) {
            arcs += (inner.rx[k] + inner.ry[k]) / 2 * kQuarterTurn;
        }
        const CoverageReport border = compare(r, 0, ring);
        EXPECT_LE(border.worst, kPixelTolerance) << c.name;
        EXPECT_NEAR(border.drawn_area, border.ideal_area, area_tolerance(arcs, 48 * 40)) << c.name;
        // The opaque border hides the background; the background shows where it does not.
        const CoverageReport background = compare(r, 2, padding);
        EXPECT_LE(background.worst, kPixelTolerance) << c.name;
        const CoverageReport whole = compare(r, 3, [&](double x, double y) { return outer.contains(x, y); });
        EXPECT_LE(whole.worst, kPixelTolerance) << c.name;
    }
}

TEST(BoxGeometry, ABorderWithoutNeighboursIsRampedAtItsEndsToo) {
    // Only the left border, at fractional positions: a plain rectangle of coverage.
    const Rect box{2.25f, 1.6f, 20, 14};
    BoxStyle style;
    style.border_widths = {0, 0, 0, 3.5f};
    style.border_colours[3] = {255, 255, 255, 255};
    Mesh mesh;
    build_box(box, style, mesh);
    SoftwareRenderer r(24, 18);
    mesh.draw(r, {0, 0});
    const double x0 = box.x;
    const double x1 = box.x + 3.5;
    const double y0 = box.y;
    const double y1 = box.y + box.height;
    double drawn_area = 0.0;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            const double cx = std::clamp(std::min(x + 1.0, x1) - std::max(double(x), x0), 0.0, 1.0);
            const double cy = std::clamp(std::min(y + 1.0, y1) - std::max(double(y), y0), 0.0, 1.0);
            const double drawn = r.pixel(x, y).a / 255.0;
            drawn_area += drawn;
            // Where both ramps meet, two triangles stand in for their product: a
            // bilinear patch is at most a quarter from its two-triangle split.
            const bool both_partial = cx > 0 && cx < 1 && cy > 0 && cy < 1;
            const double tolerance = both_partial ? 0.25 + 2 * kQuantisation : 2 * kQuantisation;
            EXPECT_NEAR(drawn, cx * cy, tolerance) << x << "," << y;
        }
    }
    EXPECT_NEAR(drawn_area, 3.5 * 14, 24 * 18 * kQuantisation);
}

TEST(BoxGeometry, EachSideKeepsItsColourAndSquareCornersSplitOnTheDiagonal) {
    BoxStyle style;
    style.border_widths = {4, 4, 4, 4};
    style.border_colours = {Colour{255, 0, 0, 255}, Colour{0, 255, 0, 255}, Colour{0, 0, 255, 255},
                            Colour{255, 255, 0, 255}};
    Mesh mesh;
    build_box({0, 0, 16, 16}, style, mesh);
    SoftwareRenderer r(16, 16);
    mesh.draw(r, {0, 0});
    struct Probe {
        int x, y;
        Colour expected;
    };
    const Probe probes[] = {
        {8, 1, style.border_colours[0]},  {14, 8, style.border_colours[1]}, {8, 14, style.border_colours[2]},
        {1, 8, style.border_colours[3]},  {2, 1, style.border_colours[0]},  {1, 2, style.border_colours[3]},
        {13, 2, style.border_colours[1]}, {13, 1, style.border_colours[0]}, {8, 8, Colour{0, 0, 0, 0}},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(r.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST(BoxGeometry, FullyTransparentPartsAddNoTriangles) {
    BoxStyle style;
    style.border_widths = {2, 2, 2, 2};
    style.radii = {5, 5, 5, 5};
    style.background = {10, 20, 30, 0};
    style.border_colours.fill({255, 255, 255, 0});
    Mesh mesh;
    build_box({0, 0, 20, 20}, style, mesh);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());

    // One visible side of zero width, one visible side: only the visible one's colour.
    style.border_widths = {0, 0, 3, 0};
    style.border_colours[0] = {255, 0, 0, 255};
    style.border_colours[2] = {0, 255, 0, 255};
    build_box({0, 0, 20, 20}, style, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    for (const Vertex& v : mesh.vertices) {
        EXPECT_EQ(v.colour.g, 255);
    }
    // An empty box draws nothing at all.
    Mesh empty;
    style.background.a = 255;
    build_box({5, 5, 0, 10}, style, empty);
    EXPECT_TRUE(empty.vertices.empty());
}

TEST(BoxGeometry, UndefinedOrNegativeLengthsDrawAsNone) {
    // Infinite or undefined radii give square corners, negative widths no border: the
    // plain opaque rectangle, never a folded or undefined shape.
    BoxStyle style;
    style.background = {255, 255, 255, 255};
    style.radii = {INFINITY, NAN, -4, 0};
    style.border_widths = {-2, NAN, INFINITY, 0};
    style.border_colours.fill({255, 0, 0, 255});
    Mesh mesh;
    build_box({1, 1, 4, 3}, style, mesh);
    SoftwareRenderer r(6, 5);
    mesh.draw(r, {0, 0});
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(r.pixel(x, y), (in ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 0})) << x << "," << y;
        }
    }
    Mesh none;
    build_box({0, 0, INFINITY, 4}, style, none);
    EXPECT_TRUE(none.vertices.empty());
}

TEST(BoxGeometry, VertexAlphaGivesTheExactBlendOfATranslucentBox) {
    BoxStyle style;
    style.background = {0, 0, 0, 51};
    Mesh mesh;
    build_box({1, 1, 4, 3}, style, mesh);
    SoftwareRenderer r(6, 5);
    r.clear({255, 255, 255, 255});
    mesh.draw(r, {0, 0});
    // Inside: 255 × (1 − 51/255) = 204; the whole-pixel edges leave the rest untouched.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(r.pixel(x, y), (in ? Colour{204, 204, 204, 255} : Colour{255, 255, 255, 255})) << x << "," << y;
        }
    }
}

TEST(BoxGeometry, ImageQuadsMapTheirCornersToTheTextureCorners) {
    SoftwareRenderer r(4, 4);
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Mesh mesh;
    ASSERT_TRUE(r.generate_texture(mesh.texture, texels, {2, 2}));
    build_image_quad({1, 1, 2, 2}, {255, 255, 255, 255}, {0, 0}, {1, 1}, mesh);
    // A second quad appended after the first keeps its own indices.
    build_image_quad({0, 3, 1, 1}, {255, 255, 255, 128}, {0.5f, 0.5f}, {1, 1}, mesh);
    mesh.draw(r, {0, 0});
    EXPECT_EQ(r.pixel(1, 1), (Colour{255, 0, 0, 255}));
    EXPECT_EQ(r.pixel(2, 1), (Colour{0, 255, 0, 255}));
    EXPECT_EQ(r.pixel(1, 2), (Colour{0, 0, 255, 255}));
    EXPECT_EQ(r.pixel(2, 2), (Colour{255, 255, 255, 255}));
    EXPECT_EQ(r.pixel(0, 3), (Colour{128, 128, 128, 128}));
    EXPECT_EQ(r.pixel(0, 0).a, 0);
}

} // namespace box_geometry_test
