// udyn's pose kinematics from the synthetic image with the real math modules around
// it: the trapezoidal integrator in its three modes on a table of poses and velocities
// against a double-precision reference, the image's thresholds deciding when a pose
// turns and when a move or a turn counts as none, the velocities between two poses as
// the inverse of the integrator, and one pose relative to another.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dynamics_world.h"
#include "pose_matrices.h"

namespace engine_test {
namespace dynamics_pose_test {
namespace {

namespace udyn = game::engine::dynamics;

using Vec = std::array<double, 3>;
using Mat = std::array<double, 16>; // row-major, translation in row 3

constexpr Mat identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

double length(const Vec& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

/// v (a row vector) times the 3 x 3 block of m.
Vec rotate(const Vec& v, const Mat& m) {
    // Reads just the upper 3 x 3 block, so a full pose can be passed and its translation is
    // ignored. That is what velocities need, since they turn with a pose but do not shift with it.
    Vec out{};
    for (int j = 0; j < 3; ++j) {
        out[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j];
    }
    return out;
}

/// The 4 x 4 product b a (a row vector goes through b first).
Mat product(const Mat& b, const Mat& a) {
    // The braces zero the sum before the accumulation below. The argument order matters: with row
    // vectors, product(turn, orientation) applies the turn in the body's own axes and then the old
    // orientation.
    Mat out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                out[4 * i + j] += b[4 * i + k] * a[4 * k + j];
            }
        }
    }
    return out;
}

/// The rotation of a unit quaternion, rows as the float matrices build them.
Mat from_quaternion(double x, double y, double z, double w) {
    // With row vectors this layout turns against the right-hand sense: a quarter turn about z (z =
    // w = sqrt(1/2)) has first row (0, -1, 0), so +x goes to -y. Callers that want +x to go to +y
    // transpose the result.
    return {1 - 2 * (y * y + z * z),
            2 * (x * y - w * z),
            2 * (y * w + z * x),
            0,
            2 * (w * z + x * y),
            1 - 2 * (z * z + x * x),
            2 * (y * z - x * w),
            0,
            2 * (z * x - y * w),
            2 * (x * w + y * z),
            1 - 2 * (x * x + y * y),
            0,
            0,
            0,
            0,
            1};
}

Mat transposed_rotation(const Mat& m) {
    // The copy keeps the fourth column and the translation row as they were, so for a pose with a
    // non-zero position the result is not its rigid inverse. Where that is needed, the translation
    // has to be worked out separately.
    Mat t = m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t[4 * i + j] = m[4 * j + i];
        }
    }
    return t;
}

/// A rigid pose: a turn about a unit axis, then a translation.
Mat pose(const Vec& axis, double angle, const Vec& position) {
    // Dividing by the length normalises the axis, so callers may pass one such as {1, 2, -0.5}; it
    // must not be zero. Half the angle goes in because a quaternion holds the sine and cosine of
    // the half angle.
    const double s = std::sin(angle / 2) / length(axis);
    Mat m = from_quaternion(axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2));
    m[12] = position[0], m[13] = position[1], m[14] = position[2];
    return m;
}

/// What one step of the integrator gives, in double precision.
struct Integrated {
    Mat pose;
    // The transposed 3 x 3 block together with the pose's own, un-negated translation row, as
    // transposed_rotation leaves it.
    Mat inverse;
    Vec local;
    Vec world_end;
};
// Turns first, then moves: the orientation advances by the mean of the two angular velocities, and
// the position by the mean of the two world velocities times dt. Mode 0 derives the end world
// velocity from the local one, mode 1 derives the local from the world one, and mode 2 leaves both
// as given. The pose and the two velocities are taken by value, so the caller's case data stays
// intact for later comparison.
Integrated reference_step(int mode, Mat m, Vec local, Vec world_end, const Vec& angular_start, const Vec& world_start,
                          const Vec& angular_end, double dt, double least_speed) {
    const double h = dt * 0.5;
    const Vec w = {(angular_start[0] + angular_end[0]) * 0.5, (angular_start[1] + angular_end[1]) * 0.5,
                   (angular_start[2] + angular_end[2]) * 0.5};
    const double speed = length(w);
    // The strict comparison leaves a speed equal to the threshold unturned, and it also keeps the
    // division by speed below away from zero.
    if (speed > least_speed) {
        // h * speed is half of the angle covered in dt, as the quaternion needs. For a mean spin
        // of (0, 0, 1) and dt 0.5, h is 0.25 and the pose turns by 0.5 radians. Dividing by speed
        // makes w * s the unit axis times the sine.
        const double s = std::sin(h * speed) / speed;
        const Mat turn = transposed_rotation(from_quaternion(w[0] * s, w[1] * s, w[2] * s, std::cos(h * speed)));
        Mat orientation = m;
        orientation[12] = orientation[13] = orientation[14] = 0;
        const Mat turned = product(turn, orientation);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[4 * i + j] = turned[4 * i + j];
            }
        }
    }
    if (mode == 0) {
        // Has to come after the turn and before the move: the local velocity is read in the new
        // orientation, and the result feeds the trapezoid. In the first case (1, 2, 3) turned by
        // 0.5 about z becomes about (-0.081, 2.235, 3), and with h = 0.25 and a zero start
        // velocity the position becomes about (-0.020, 0.559, 0.75).
        world_end = rotate(local, m);
    }
    for (int k = 0; k < 3; ++k) {
        m[12 + k] += h * (world_start[k] + world_end[k]);
    }
    const Mat inverse = transposed_rotation(m);
    if (mode == 1) {
        // Uses the turned pose as well, but has no effect on the position, which has already moved
        // by the given world velocities.
        local = rotate(world_end, inverse);
    }
    return {m, inverse, local, world_end};
}

// Tests lay out their operands as fresh records in guest memory, run an export on the addresses
// and read the records back widened to double, so that they compare directly with the reference.
// The exports write their results in place, so a value needed after a call must have a record of
// its own.
class PoseKinematics : public DynamicsWorld {
protected:
    // MATH's approximations (with the image's unusual constants) are its own tests'
    // business: here it answers exactly, so the reference shows udyn's own arithmetic.
    PoseKinematics() : DynamicsWorld({four_cc("MATH")}) {}

    void SetUp() override {
        DynamicsWorld::SetUp();
        behave_as_pose_matrices();
        behave_as_exact_math();
    }

    uint32_t guest_matrix(const Mat& m) {
        const uint32_t at = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            // Narrowing to float happens here, so an export starts from rounded inputs while the
            // reference keeps the doubles; the tolerances have to cover that difference too.
            ram.write_u32(at + 4 * k, bits(static_cast<float>(m[k])));
        }
        return at;
    }
    uint32_t guest_vector(const Vec& v) {
        const uint32_t at = alloc(12);
        put_floats(at, {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
        return at;
    }
    Mat pose_at(uint32_t at) {
        Mat m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = float_at(at + 4 * k);
        }
        return m;
    }
    Vec vector_at(uint32_t at) { return {float_at(at), float_at(at + 4), float_at(at + 8)}; }

    /// udyn's integrator through its export: the nine-word call.
    void integrate(int32_t mode, uint32_t m, uint32_t inverse, uint32_t local, uint32_t world_end,
                   uint32_t angular_start, uint32_t world_start, uint32_t angular_end, float dt) {
        // m is updated in place and inverse is written. local and world_end are inputs or results
        // depending on the mode, while the last three vectors are inputs. The words are
        // positional, so swapping two addresses would still compile.
        caller()
            .signed_word(mode)
            .word(m)
            .word(inverse)
            .word(local)
            .word(world_end)
            .word(angular_start)
            .word(world_start)
            .word(angular_end)
            .single(dt)
            .call_export(block_, udyn::slot::integrate_pose);
    }
    /// udyn's pose velocity through its export: the eight-word call.
    void pose_velocity(uint32_t end, uint32_t start, uint32_t local, uint32_t world, uint32_t angular, float dt) {
        // The end pose goes before the start pose; exchanging them would reverse the sign of the
        // velocities.
        caller().word(end).word(start).word(local).word(world).word(angular).word(0).word(0).single(dt).call_export(
            block_, udyn::slot::pose_velocity);
    }
};

void expect_near(const Mat& actual, const Mat& expected, double tolerance) {
    for (int k = 0; k < 16; ++k) {
        // The bound is absolute near zero and relative for large values: with 2e-6, an expected
        // -40 may be off by 8.2e-5, which leaves room for the coarser float steps at that size.
        EXPECT_NEAR(actual[k], expected[k], tolerance * (1.0 + std::fabs(expected[k]))) << "element " << k;
    }
}
void expect_near(const Vec& actual, const Vec& expected, double tolerance) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual[k], expected[k], tolerance * (1.0 + std::fabs(expected[k]))) << "component " << k;
    }
}

TEST_F(PoseKinematics, TheIntegratorFollowsTheDoubleReferenceInEachMode) {
    struct Case {
        const char* name;
        int mode;
        Mat pose;
        Vec local, world_end, angular_start, world_start, angular_end;
        double dt;
    };
    const Mat tilted = pose({1, 2, -0.5}, 0.7, {3, -2, 10});
    const Mat upright = pose({0, 0, 1}, -2.5, {-40, 12, 0.5});
    // In modes 0 and 1 the velocity that gets derived starts with a value that must not survive:
    // {9, 9, 9} for world_end in the tilted mode 0 case, {7, 7, 7} for local in the tilted mode 1
    // case. The fast spin has a mean of 13 over 0.1, a turn of 1.3 radians in one step.
    const Case cases[] = {
        {"mode 0, a turn about z", 0, identity, {1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, 0.5},
        {"mode 0, tilted, mixed spins",
         0,
         tilted,
         {4, -1, 0.5},
         {9, 9, 9},
         {0.3, -0.2, 1.1},
         {1, 0, -2},
         {-0.1, 0.4, 0.9},
         1.0 / 30},
        {"mode 0, no turn", 0, upright, {0, 25, 0}, {0, 0, 0}, {0, 0, 0}, {0, 20, 0}, {0, 0, 0}, 1.0 / 30},
        {"mode 1, tilted", 1, tilted, {7, 7, 7}, {2, -3, 1}, {1.5, 0, 0}, {2, -3, 0.5}, {0.5, 2, -1}, 0.25},
        {"mode 1, a fast spin", 1, upright, {0, 0, 0}, {-5, 0, 3}, {0, 0, 12}, {-4, 1, 3}, {0, 0, 14}, 0.1},
        {"mode 2 converts neither way",
         2,
         tilted,
         {1, 1, 1},
         {3, 0, -1},
         {0.2, 0.2, 0.2},
         {3, 1, -1},
         {0.1, 0.3, -0.2},
         0.5},
    };
    // Read from the image, so the reference decides between turning and not turning with the same
    // threshold as the module.
    const double least_speed = image_float(udyn::state::least_angular_speed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t m = guest_matrix(c.pose);
        const uint32_t inverse = guest_matrix({});
        const uint32_t local = guest_vector(c.local);
        const uint32_t world_end = guest_vector(c.world_end);
        integrate(c.mode, m, inverse, local, world_end, guest_vector(c.angular_start), guest_vector(c.world_start),
                  guest_vector(c.angular_end), static_cast<float>(c.dt));
        const Integrated expected = reference_step(c.mode, c.pose, c.local, c.world_end, c.angular_start, c.world_start,
                                                   c.angular_end, c.dt, least_speed);
        expect_near(pose_at(m), expected.pose, 2e-6);
        expect_near(pose_at(inverse), expected.inverse, 2e-6);
        expect_near(vector_at(local), expected.local, 2e-6);
        expect_near(vector_at(world_end), expected.world_end, 2e-6);
        if (c.mode == 2) {
            // Exact equality works because the mode 2 velocities are small whole numbers, which
            // pass through float unchanged; a component such as 0.1 would come back different.
            EXPECT_EQ(vector_at(local), c.local);
            EXPECT_EQ(vector_at(world_end), c.world_end);
        }
    }
}

TEST_F(PoseKinematics, AMeanSpinAtTheImagesLeastSpeedLeavesTheOrientationBitForBit) {
    const float least = image_float(udyn::state::least_angular_speed);
    ASSERT_GT(least, 0.0f);
    const Mat tilted = pose({1, 2, -0.5}, 0.7, {3, -2, 10});
    // The first speed is the threshold itself, which must not turn the pose; the second lies about
    // one percent above it and must.
    for (const float speed : {least, std::nextafter(least, 1.0f) * 1.01f}) {
        SCOPED_TRACE(speed);
        const uint32_t m = guest_matrix(tilted);
        const std::vector<float> before = floats_at(m, 16);
        const uint32_t spin = alloc(12);
        put_floats(spin, {0.0f, 0.0f, speed});
        // The same spin record serves as start and end, so the mean is exactly the speed under
        // test. Mode 2 keeps the world velocity at (1, 0, 0) instead of deriving it from the zero
        // local one, so x moves by 0.25 * (1 + 1) = 0.5 whether or not the pose turns.
        integrate(2, m, alloc(64), guest_vector({}), guest_vector({1, 0, 0}), spin, guest_vector({1, 0, 0}), spin,
                  0.5f);
        const std::vector<float> after = floats_at(m, 16);
        // Elements 0 to 10 take in the whole 3 x 3 block and stop short of the translation, which
        // changes in both runs.
        const bool turned = !std::equal(before.begin(), before.begin() + 11, after.begin());
        EXPECT_EQ(turned, speed > least);
        EXPECT_FLOAT_EQ(after[12], before[12] + 0.5f);
    }
}

TEST_F(PoseKinematics, PoseVelocityGivesBackWhatTheIntegratorTurnedAndMovedBy) {
    struct Case {
        Vec angular;
        Vec world;
        double dt;
    };
    const Case cases[] = {
        {{0, 0.4, 0}, {0, 0, 0}, 0.5},
        {{1.2, -0.3, 0.8}, {10, -4, 2}, 1.0 / 30},
        {{0, 0, -6}, {0, 30, 0}, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angular[0] << ' ' << c.angular[1] << ' ' << c.angular[2]);
        const Mat start = pose({0.3, 1, 0.2}, 0.4, {5, 6, 7});
        const uint32_t before = guest_matrix(start);
        const uint32_t after = guest_matrix(start);
        const uint32_t world = guest_vector(c.world);
        // Equal velocities at both ends make the motion uniform, so the pose difference divided by
        // dt must give them back. In the last case that is a turn of 0.6 radians and a move of 3
        // along y.
        integrate(2, after, alloc(64), guest_vector({}), world, guest_vector(c.angular), world, guest_vector(c.angular),
                  static_cast<float>(c.dt));

        const uint32_t local = guest_vector({9, 9, 9});
        const uint32_t linear = guest_vector({9, 9, 9});
        const uint32_t angular = guest_vector({9, 9, 9});
        pose_velocity(after, before, local, linear, angular, static_cast<float>(c.dt));
        // Looser than the integrator's bounds because the velocities come from differences of
        // rounded floats divided by dt: near 7 a float step is about 4.8e-7, which a dt of 1/30
        // magnifies to about 1.4e-5.
        expect_near(vector_at(angular), c.angular, 2e-4);
        expect_near(vector_at(linear), c.world, 2e-4);
        // The local velocity is expected in the axes of the end pose, not of the start pose.
        expect_near(vector_at(local), rotate(c.world, transposed_rotation(pose_at(after))), 2e-4);
    }
}

TEST_F(PoseKinematics, MovesAndTurnsWithinTheImagesThresholdsCountAsNone) {
    const float still_move = image_float(udyn::state::largest_still_move);
    const Mat start = pose({0.3, 1, 0.2}, 0.4, {5, 6, 7});
    struct Case {
        const char* name;
        Mat end;
        bool moving;
    };
    Mat nudged = start;
    // Half and twice the threshold keep both cases clear of the boundary, so rounding of x near 5
    // is less likely to decide them.
    nudged[12] += 0.5 * still_move;
    Mat moved = start;
    moved[12] += 2.0 * still_move;
    const Case cases[] = {{"the same pose", start, false},
                          {"a move within the threshold", nudged, false},
                          {"a move beyond it", moved, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t local = guest_vector({9, 9, 9});
        const uint32_t linear = guest_vector({9, 9, 9});
        const uint32_t angular = guest_vector({9, 9, 9});
        pose_velocity(guest_matrix(c.end), guest_matrix(start), local, linear, angular, 0.5f);
        // The outputs start at 9, so this also shows that zeros are written rather than the vector
        // being skipped. The orientation is the same in the three cases, so even the real move
        // must give no spin.
        EXPECT_EQ(vector_at(angular), (Vec{0, 0, 0}));
        EXPECT_EQ(vector_at(linear)[0] != 0.0, c.moving);
        EXPECT_EQ(vector_at(linear)[1], 0.0);
    }

    // A turn whose quaternion's vector part is within the image's threshold is none.
    const float still_turn = image_float(udyn::state::largest_still_turn);
    const uint32_t angular = guest_vector({9, 9, 9});
    // The integrator turns a pose by the transpose of its quaternion's rotation.
    const auto turned_about_z = [](double angle) { return transposed_rotation(pose({0, 0, 1}, angle, {})); };
    // An angle equal to the threshold has a vector part of sin(angle / 2), about half the
    // threshold, and so counts as none. Four times the angle gives about twice the threshold and
    // is reported as angle / dt, that is 8 times the threshold.
    pose_velocity(guest_matrix(turned_about_z(still_turn)), guest_matrix(identity), guest_vector({}), guest_vector({}),
                  angular, 0.5f);
    EXPECT_EQ(vector_at(angular), (Vec{0, 0, 0}));
    pose_velocity(guest_matrix(turned_about_z(4.0 * still_turn)), guest_matrix(identity), guest_vector({}),
                  guest_vector({}), angular, 0.5f);
    EXPECT_NEAR(vector_at(angular)[2], 4.0 * still_turn / 0.5, 1e-3 * still_turn);
}

TEST_F(PoseKinematics, ARelativeTransformUndoesTheOtherPoseFirst) {
    const Mat m = pose({1, -1, 0.5}, 1.1, {4, 5, -6});
    const Mat n = pose({0, 1, 3}, -0.6, {-2, 8, 1});
    const uint32_t result = alloc(64);
    call_slot(block_, udyn::slot::relative_transform, {result, guest_matrix(m), guest_matrix(n)});
    Mat inverse_n = transposed_rotation(n);
    inverse_n[12] = inverse_n[13] = inverse_n[14] = 0;
    // The rigid inverse of n needs its position negated and turned back through the transposed
    // block, unlike the inverse the integrator returns, which keeps the position.
    const Vec back = rotate({-n[12], -n[13], -n[14]}, inverse_n);
    inverse_n[12] = back[0], inverse_n[13] = back[1], inverse_n[14] = back[2];
    // The expected result applies the inverse of n and then m, so it carries a point from where n
    // places it to where m places it, and equal poses would give the identity.
    expect_near(pose_at(result), product(inverse_n, m), 1e-5);
}

} // namespace
} // namespace dynamics_pose_test
} // namespace engine_test
