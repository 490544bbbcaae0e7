// The curve module from the synthetic image: evaluation at and between the points,
// inversion within a window, inserting and deleting points, and the count clamp, on
// curves in guest RAM.
#include <gtest/gtest.h>

#include <utility>

#include "engine_world.h"
#include "game/engine/math/curves.h"

namespace engine_test {
namespace curves_test {
namespace {

namespace grph = game::engine::curves;
using Points = std::vector<std::pair<float, float>>;

// Keeps one curve in guest RAM: a count word at the start of graph_, then the points. Each test
// writes it directly, calls the module's exports and reads the result back.
class Curves : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        block_ = acquire(four_cc("grph"));
        ASSERT_NE(block_, 0u);
        graph_ = alloc(grph::graph::size);
    }

    // Stores the count unchecked and overwrites only the points given. Each y is written right
    // behind its x.
    void set_curve(const Points& points) {
        ram.write_u32(graph_, static_cast<uint32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            put_floats(graph_ + grph::graph::x(static_cast<int32_t>(i)), {points[i].first, points[i].second});
        }
    }
    // Trusts the count in guest RAM, so it shows the points the module itself left there.
    Points curve() {
        Points points;
        const auto n = static_cast<int32_t>(ram.read_u32(graph_));
        for (int32_t i = 0; i < n; ++i) {
            points.emplace_back(float_at(graph_ + grph::graph::x(i)), float_at(graph_ + grph::graph::y(i)));
        }
        return points;
    }
    float eval(float x) { return caller().word(graph_).single(x).call_export(block_, grph::slot::eval).f0; }
    float find(float y) { return caller().word(graph_).single(y).call_export(block_, grph::slot::find_x).f0; }
    float find_in(float y, float lo, float hi) {
        return caller()
            .word(graph_)
            .single(y)
            .single(lo)
            .single(hi)
            .call_export(block_, grph::slot::find_x_in_range)
            .f0;
    }
    // The cast back to signed lets a returned -1 compare as -1.
    int32_t insert(int32_t i) {
        return static_cast<int32_t>(call_slot(block_, grph::slot::insert_point, {graph_, static_cast<uint32_t>(i)}).v0);
    }
    int32_t remove(int32_t i) {
        return static_cast<int32_t>(call_slot(block_, grph::slot::delete_point, {graph_, static_cast<uint32_t>(i)}).v0);
    }

    uint32_t block_ = 0;
    uint32_t graph_ = 0;
};

TEST_F(Curves, EvaluationHoldsTheEndsAndInterpolatesBetweenPoints) {
    set_curve({{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 30.0f}});
    struct Case {
        float x;
        float y;
    };
    // Inputs outside 0 to 3 take the nearest end's y. At 2, halfway from (1, 10) to (3, 30), the
    // result is 20.
    const Case cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f},  {0.25f, 2.5f}, {1.0f, 10.0f},
                          {2.0f, 20.0f}, {3.0f, 30.0f}, {9.0f, 30.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.x), c.y) << c.x;
    }
    // Uneven spacing and falling stretches: 3 lies midway between (2, -1) and (4, 0), giving -0.5.
    set_curve({{0.0f, 1.0f}, {1.0f, 3.0f}, {2.0f, -1.0f}, {4.0f, 0.0f}, {5.0f, 10.0f}});
    EXPECT_EQ(eval(1.5f), 1.0f);
    EXPECT_EQ(eval(3.0f), -0.5f);
    EXPECT_EQ(eval(4.5f), 5.0f);
    set_curve({{2.0f, 7.0f}});
    EXPECT_EQ(eval(-1.0f), 7.0f);
    EXPECT_EQ(eval(5.0f), 7.0f);
}

TEST_F(Curves, InversionOverTheWholeCurveAndWithinAWindow) {
    set_curve({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}});
    EXPECT_EQ(find(15.0f), 1.5f);
    EXPECT_EQ(find(25.0f), 2.0f) << "above the largest y: its x";
    EXPECT_EQ(find(-5.0f), 0.0f) << "below the smallest y: its x";
    // Values below, and above, the point's y of 10 give the same x, since one point leaves nothing
    // to interpolate.
    for (const float v : {-3.0f, 5.0f, 12.0f}) {
        EXPECT_EQ(find_in(v, 0.5f, 1.5f), 1.0f) << "the window holds point 1 alone";
    }
    EXPECT_EQ(find_in(5.0f, 2.5f, 3.0f), 0.0f) << "an empty window";
    EXPECT_EQ(find_in(5.0f, -2.0f, -1.0f), 0.0f) << "no point below hi";

    // With y falling as x grows, 5 lies halfway between 10 and 0, so x is 1.5.
    set_curve({{0.0f, 20.0f}, {1.0f, 10.0f}, {2.0f, 0.0f}});
    EXPECT_EQ(find(5.0f), 1.5f);
    EXPECT_EQ(find(15.0f), 0.5f);
}

TEST_F(Curves, InsertingAndDeletingPoints) {
    set_curve({{0.0f, 0.0f}, {2.0f, 4.0f}});
    // The new point goes after the given index, midway to the next one, and its index is returned:
    // (0, 0) and (2, 4) give (1, 2).
    EXPECT_EQ(insert(0), 1);
    EXPECT_EQ(curve(), (Points{{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}}));
    // After the last point there is no neighbour to average with, so x grows by 1 and y is
    // repeated.
    EXPECT_EQ(insert(2), 3);
    EXPECT_EQ(curve(), (Points{{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}, {3.0f, 4.0f}}));
    // A negative index comes back unchanged and adds nothing.
    EXPECT_EQ(insert(-1), -1);
    EXPECT_EQ(curve().size(), 4u);

    EXPECT_EQ(remove(0), 0);
    EXPECT_EQ(curve(), (Points{{1.0f, 2.0f}, {2.0f, 4.0f}, {3.0f, 4.0f}}));
    // Deleting the last of three points returns 1, the index of the new last point.
    EXPECT_EQ(remove(2), 1);
    EXPECT_EQ(curve(), (Points{{1.0f, 2.0f}, {2.0f, 4.0f}}));
    EXPECT_EQ(remove(0), 0) << "two points or fewer: nothing";
    EXPECT_EQ(curve().size(), 2u);
    set_curve({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}});
    // Index 3 is one past the end of three points; like -1, it is returned as given and the curve
    // stays whole.
    EXPECT_EQ(remove(3), 3);
    EXPECT_EQ(remove(-1), -1);
    EXPECT_EQ(curve().size(), 3u);

    Points full;
    for (int i = 0; i < 20; ++i) {
        full.emplace_back(static_cast<float>(i), static_cast<float>(i * i));
    }
    set_curve(full);
    // Twenty points fill the curve, so the index comes back as 5, not 6, and no point moves.
    EXPECT_EQ(insert(5), 5);
    EXPECT_EQ(curve(), full);
}

TEST_F(Curves, TheCountClampTakesTheCurveSecond) {
    for (const auto& [count, clamped] : {std::pair{-3, 0}, std::pair{25, 20}, std::pair{7, 7}, std::pair{20, 20}}) {
        ram.write_u32(graph_, static_cast<uint32_t>(count));
        // The first argument is a junk word, which shows that the result does not depend on it.
        // The clamped count, within 0 to 20, is both returned and stored.
        EXPECT_EQ(static_cast<int32_t>(call_slot(block_, grph::slot::clamp_count, {0xDEADBEEFu, graph_}).v0), clamped);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(graph_)), clamped);
    }
}

} // namespace
} // namespace curves_test
} // namespace engine_test
