// udyn's sphere helpers from the synthetic image: a sphere grown to hold another (the
// image's least centre distance deciding whether the centre moves), a segment wholly
// inside a sphere, and the sphere that bounds a sphere swept along a segment.
#include <gtest/gtest.h>

#include <vector>

#include "dynamics_world.h"

namespace engine_test {
namespace dynamics_spheres_test {
namespace {

namespace udyn = game::engine::dynamics;

using Floats = std::vector<float>;

// Extends the shared dynamics world with a way to hand float arrays to the module's routines as
// guest addresses.
class Spheres : public DynamicsWorld {
protected:
    // Stores the bit pattern of each value in consecutive words of a new allocation, so four
    // floats take 16 bytes.
    uint32_t guest_floats(const Floats& values) {
        const uint32_t at = alloc(4 * static_cast<uint32_t>(values.size()));
        for (uint32_t k = 0; k < values.size(); ++k) {
            ram.write_u32(at + 4 * k, bits(values[k]));
        }
        return at;
    }
};

TEST_F(Spheres, MergingGrowsTheSecondSphereOnlyWhenTheFirstStandsOut) {
    // The "nearly concentric" case stands at half this distance, so a zero here would turn it into
    // a plainly concentric one.
    const float least = image_float(udyn::state::least_merge_distance);
    ASSERT_GT(least, 0.0f);
    struct Case {
        const char* name;
        Floats a;
        Floats b;
        uint32_t changed;
        Floats merged;
    };
    // Touching from inside, 4 + 1 equals the radius 5 and nothing changes. Apart, the radius
    // becomes (10 + 1 + 1) / 2 = 6 and the centre moves 6 - 1 = 5 towards the first sphere.
    const Case cases[] = {
        {"inside", {1, 1, 0, 1}, {0, 0, 0, 5}, 0, {0, 0, 0, 5}},
        {"touching from inside", {4, 0, 0, 1}, {0, 0, 0, 5}, 0, {0, 0, 0, 5}},
        {"apart", {10, 0, 0, 1}, {0, 0, 0, 1}, 1, {5, 0, 0, 6}},
        {"concentric and larger", {2, 3, 4, 7}, {2, 3, 4, 3}, 1, {2, 3, 4, 5}},
        // Centres closer than the image's least distance: the centre stays, the radius grows.
        {"nearly concentric", {0.5f * least, 0, 0, 7}, {0, 0, 0, 3}, 1, {0, 0, 0, ((0.5f * least + 3) + 7) * 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address is kept because the routine writes the merged sphere over its second
        // argument.
        const uint32_t b = guest_floats(c.b);
        EXPECT_EQ(call_slot(block_, udyn::slot::sphere_merge, {guest_floats(c.a), b}).v0, c.changed);
        EXPECT_EQ(floats_at(b, 4), c.merged);
    }
}

TEST_F(Spheres, ASegmentIsInsideWhenBothEndsAreWithinOrOnTheSphere) {
    struct Case {
        const char* name;
        Floats segment;
        uint32_t inside;
    };
    // An end at distance 3 equals the radius and still counts as inside; 3.5 and 4 do not.
    const Case cases[] = {
        {"both inside", {1, 0, 0, 0, 1, 0}, 1},
        {"one end on the surface", {3, 0, 0, 0, 1, 1}, 1},
        {"first end outside", {3.5f, 0, 0, 0, 0, 0}, 0},
        {"second end outside", {0, 0, 0, 0, 0, -4}, 0},
    };
    const uint32_t sphere = guest_floats({0, 0, 0, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call_slot(block_, udyn::slot::segment_in_sphere, {guest_floats(c.segment), sphere}).v0, c.inside);
    }
}

TEST_F(Spheres, TheSweptSphereIsCentredHalfWayWithHalfTheDistancePlusTheMargin) {
    struct Case {
        const char* name;
        Floats a;
        Floats b;
        float margin;
        Floats sphere;
    };
    // For the negative margin the ends are sqrt(36 + 64) = 10 apart, so the radius is 5 - 2 = 3
    // around the midpoint (0, 0, 4).
    const Case cases[] = {
        {"no move", {1, 2, 3}, {1, 2, 3}, 1.5f, {1, 2, 3, 1.5f}},
        {"along x", {0, 0, 0}, {4, 0, 0}, 1, {2, 0, 0, 3}},
        {"a negative margin", {0, -3, 0}, {0, 3, 8}, -2, {0, 0, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with nines so that a component the routine fails to write shows up in the
        // comparison.
        const uint32_t sphere = guest_floats({9, 9, 9, 9});
        call_slot(block_, udyn::slot::sphere_from_box, {sphere, guest_floats(c.a), guest_floats(c.b), bits(c.margin)});
        EXPECT_EQ(floats_at(sphere, 4), c.sphere);
    }

    // The sphere may take B's place.
    const uint32_t b = guest_floats({4, 0, 0, 0});
    // Output and second end share an address, so that end has to be read before the centre
    // overwrites it. The fourth float of b leaves room for the radius.
    call_slot(block_, udyn::slot::sphere_from_box, {b, guest_floats({0, 0, 0}), b, bits(1.0f)});
    EXPECT_EQ(floats_at(b, 4), (Floats{2, 0, 0, 3}));
}

} // namespace
} // namespace dynamics_spheres_test
} // namespace engine_test
