// A body's numbered parameters: the scalar set and read with the console's conversions,
// the ids each export handles, vectors in the body's other frame, the world centre under
// the image's dead band of centre-offset lengths, the matrix setters and what they
// derive, and the sphere, sweep object and planar constraint.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/objects/display_objects.h"

namespace engine_test {
namespace dynamics_body_parameters_test {
namespace {

namespace param = udyn::body_param;
namespace dobj_slot = game::engine::display_objects::slot;

// Each test starts with one freshly created body in b_. The set and get helpers go through the
// numbered exports, while field() reads guest memory directly, so a test can tell what a setter
// stored from what a reader makes of it.
class DynamicsBodyParameters : public DynamicsWorld {
protected:
    using DynamicsWorld::DynamicsWorld;

    // The base fixture is set up first because creating the body is already a call through its
    // slot().
    void SetUp() override {
        DynamicsWorld::SetUp();
        b_ = slot(udyn::slot::create_body).v0;
    }
    // The float travels as its bit pattern in the third integer word, so 1.0f is passed as
    // 0x3F800000. Passing the value itself would convert it to an integer.
    void set(uint32_t id, float value) { slot(udyn::slot::set_body_float, {b_, id, bits(value)}); }
    // The answer is a float register, f0, not v0. An id the reader does not handle also answers
    // here, as -1.0f.
    float get(uint32_t id) { return slot(udyn::slot::get_body_float, {b_, id}).f0; }
    void set_vector(uint32_t id, float x, float y, float z) {
        slot(udyn::slot::set_body_vector, {b_, id, bits(x), bits(y), bits(z)});
    }
    // The output starts as (-9, -9, -9), a value no test stores, so a read that writes nothing
    // comes back as three nines with a minus sign instead of as a failure of the call.
    std::vector<float> get_vector(uint32_t id) {
        const uint32_t out = new_vector({-9, -9, -9});
        slot(udyn::slot::get_body_vector, {b_, id, out});
        return floats_at(out, 3);
    }
    // Reads count floats from a byte offset inside the body without any export, which also reaches
    // fields that have no reader of their own.
    std::vector<float> field(uint32_t offset, uint32_t count = 3) { return floats_at(b_ + offset, count); }

    uint32_t b_ = 0;
};

TEST_F(DynamicsBodyParameters, ScalarsConvertAsTheConsoleDoes) {
    struct Case {
        uint32_t id;
        float value;
        float read;
    };
    // The integer parameters drop the fraction towards zero: 2.7 reads 2 and -1.9 reads -1, not
    // -2. The width and sign show on the way back: -1 in skip_known_touches is the halfword 0xFFFF
    // and reads 65535, while mode and link_switch keep their minus sign. The float parameters,
    // such as reach, return exactly what was set.
    const Case cases[] = {
        {param::axis_factors, 3.0f, 3.0f},
        {param::skip_known_touches, -1.0f, 65535.0f},
        {param::skip_known_touches, 2.7f, 2.0f},
        {param::integration_mode, 1.5f, 1.0f},
        {param::mode, -1.9f, -1.0f},
        {param::node, 6.99f, 6.0f},
        {param::reach, 0.375f, 0.375f},
        {param::contact_tolerance, -0.5f, -0.5f},
        {param::link_switch, -2.5f, -2.0f},
    };
    // Each value is read back before the next one is set, because skip_known_touches appears twice
    // and the second value replaces the first.
    for (const Case& c : cases) {
        set(c.id, c.value);
        EXPECT_EQ(get(c.id), c.read) << "id " << c.id << " set to " << c.value;
    }
    // One scalar fills all three axis factors, so the 3.0f from the table's first row is in each
    // component.
    EXPECT_EQ(field(udyn::body::axis_factors), (std::vector<float>{3, 3, 3}));
    // The stored form is a 16-bit integer: the 1.5f of the table is already 1 in memory, so the
    // fraction is lost by the setter and not by the reader.
    EXPECT_EQ(ram.read_u16(b_ + udyn::body::integration_mode), 1u);
    // Three different factors are needed to see which of them the scalar read picks. After a
    // scalar set they are equal and any component would do.
    set_vector(param::axis_factors, 1, 2, 3);
    EXPECT_EQ(get(param::axis_factors), 2.0f) << "the middle factor";

    // The read-only scalars, and ids the reader does not handle.
    ram.write_u32(b_ + udyn::body::step_marker, static_cast<uint32_t>(-1));
    // 0xFFFE reads as 65534, so this halfword is unsigned. The 32-bit marker above holds all ones
    // and reads as -1, so that one is signed.
    ram.write_u16(b_ + udyn::body::step_cleared, 0xFFFE);
    ram.write_u32(b_ + udyn::body::fraction, bits(0.625f));
    ram.write_u16(b_ + udyn::body::collision_result, 3);
    EXPECT_EQ(get(param::step_marker), -1.0f);
    EXPECT_EQ(get(param::step_cleared), 65534.0f);
    EXPECT_EQ(get(param::fraction), 0.625f);
    EXPECT_EQ(get(param::collision_result), 3.0f);
    // These ids lie between and beyond the handled ones, and 200 is far past the end. Adding a
    // scalar to the reader means taking its id out of this list.
    for (const uint32_t id : {1u, 3u, 4u, 5u, 6u, 7u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 25u, 28u, 200u}) {
        EXPECT_EQ(get(id), -1.0f) << "id " << id;
    }
    // A zero body answers like an unhandled id, even though reach is a parameter the reader knows.
    EXPECT_EQ(slot(udyn::slot::get_body_float, {0, param::reach}).f0, -1.0f);

    // The setter ignores the read-only ids and anything from 15 on.
    set(param::step_marker, 5.0f);
    set(param::index, 5.0f);
    set(param::fraction, 5.0f);
    // The marker and the fraction still hold what was written straight into memory above, and the
    // index is still the 0 of the new body. A setter that took any of these ids would show 5.
    EXPECT_EQ(get(param::step_marker), -1.0f);
    EXPECT_EQ(get(param::index), 0.0f);
    EXPECT_EQ(get(param::fraction), 0.625f);
    // Nothing can be read back from body 0, so the call is only required to return.
    slot(udyn::slot::set_body_float, {0, param::reach, bits(1.0f)});
}

TEST_F(DynamicsBodyParameters, PlainVectorsCopyAndTheAddressReadersNameTheirFields) {
    // These six ids are stored and read without any change of frame, so the same three floats must
    // come back.
    const uint32_t plain[] = {param::display_offset,   param::second_axis_factors, param::velocity,
                              param::angular_velocity, param::start_velocity,      param::start_angular_velocity};
    for (const uint32_t id : plain) {
        // The third component is the id itself, which keeps the values left by an earlier id from
        // passing as this one's.
        set_vector(id, 1.5f, -2.5f, static_cast<float>(id));
        EXPECT_EQ(get_vector(id), (std::vector<float>{1.5f, -2.5f, static_cast<float>(id)})) << id;
    }
    // The trigger point is planted directly in memory because the vector setter leaves it alone.
    // The zeros sent next must not replace (7, 8, 9).
    put_floats(b_ + udyn::body::trigger_point, {7, 8, 9});
    set_vector(param::trigger_point, 0, 0, 0);
    EXPECT_EQ(get_vector(param::trigger_point), (std::vector<float>{7, 8, 9})) << "read only";
    // The two vector exports do not cover the same ids: the axis factors can be set as a vector,
    // but reading them as one leaves the output as it was.
    EXPECT_EQ(get_vector(param::axis_factors), (std::vector<float>{-9, -9, -9})) << "the reader starts at 3";
    for (const uint32_t id : {8u, 9u, 12u, 16u, 22u}) {
        EXPECT_EQ(get_vector(id), (std::vector<float>{-9, -9, -9})) << id;
    }

    struct Address {
        uint32_t id;
        uint32_t field;
    };
    // The pose id has two meanings. As a vector it names the position field, and in the matrix
    // table further down it names the start of the whole pose matrix.
    const Address vectors[] = {{param::display_offset, udyn::body::display_offset},
                               {param::pose, udyn::body::position},
                               {param::trigger_point, udyn::body::trigger_point},
                               {param::velocity, udyn::body::velocity},
                               {param::angular_velocity, udyn::body::angular_velocity}};
    // Walking through all ids from 0 to 23 also pins the ones that must answer 0, such as
    // start_velocity if it falls in the range, since only the five rows of the table give an
    // address.
    for (uint32_t id = 0; id < 24; ++id) {
        uint32_t expected = 0;
        for (const Address& a : vectors) {
            // A row that does not match keeps the value found so far, so a match in an early row
            // survives the rest of the table.
            expected = a.id == id ? b_ + a.field : expected;
        }
        EXPECT_EQ(slot(udyn::slot::body_vector_address, {b_, id}).v0, expected) << "vector id " << id;
    }
    const Address matrices[] = {{param::pose, udyn::body::pose},
                                {param::orientation, udyn::body::orientation},
                                {param::inverse_orientation, udyn::body::inverse_orientation}};
    // The matrix ids are walked up to 26, and any id outside the three rows must answer 0.
    for (uint32_t id = 0; id < 27; ++id) {
        uint32_t expected = 0;
        for (const Address& a : matrices) {
            expected = a.id == id ? b_ + a.field : expected;
        }
        EXPECT_EQ(slot(udyn::slot::body_matrix_address, {b_, id}).v0, expected) << "matrix id " << id;
    }
    // For body 0 the answer is a plain 0 and not the field's offset added to zero, so a caller can
    // test it as a null address.
    EXPECT_EQ(slot(udyn::slot::body_vector_address, {0, param::pose}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::body_matrix_address, {0, param::pose}).v0, 0u);
}

TEST_F(DynamicsBodyParameters, VelocityInTheOtherFrameRoundTripsThroughInverseOrientationAndPose) {
    // A quarter turn about z: sine 1, cosine 0.
    slot(udyn::slot::set_body_matrix, {b_, param::pose, new_matrix(turned_pose(1, 0, 0, 0, 0))});
    // The setter takes the vector through the inverse orientation, which for this quarter turn
    // sends (x, y) to (y, -x): (3, 4) becomes (4, -3). The reader goes back through the pose,
    // sending (x, y) to (-y, x), which gives (3, 4) again. Sine 1 and cosine 0 keep the results
    // exact, so they can be compared for equality.
    set_vector(param::velocity_other_frame, 3, 4, 5);
    EXPECT_EQ(field(udyn::body::velocity), (std::vector<float>{4, -3, 5})) << "turned back into the body frame";
    EXPECT_EQ(get_vector(param::velocity_other_frame), (std::vector<float>{3, 4, 5}));
}

TEST_F(DynamicsBodyParameters, TheWorldCentreFollowsTheImagesDeadBandOfOffsetLengths) {
    // The cases below are picked around these two lengths. With other values in the image they
    // would test the wrong side of the band, so the test stops here.
    ASSERT_EQ(image_double(udyn::state::centre_offset_lower), 0.125);
    ASSERT_EQ(image_double(udyn::state::centre_offset_upper), 0.5);
    struct Case {
        std::vector<float> offset;
        std::vector<float> centre; // with the position at (5, 6, 7)
    };
    // The squares of the first row add up to 0.13, which is a length between 0.125 and 0.5, so the
    // centre stays on the position. A length of exactly 0.5 is already applied, so a change of
    // that comparison shows in the third row.
    const Case cases[] = {
        {{0.3f, 0.2f, 0.0f}, {5, 6, 7}},          // length 0.36: inside the band, counts as none
        {{0.0625f, 0.0f, 0.0f}, {5.0625f, 6, 7}}, // below the band's lower end
        {{0.0f, 0.5f, 0.0f}, {5, 6.5f, 7}},       // the band's upper end is outside it
        {{0.0f, 0.0f, -0.75f}, {5, 6, 6.25f}},
    };
    for (const Case& c : cases) {
        // The offset is set before the pose because it is the pose setter that applies the band,
        // using the offset already stored.
        set_vector(param::centre_offset, c.offset[0], c.offset[1], c.offset[2]);
        // The band never alters the stored offset. It only decides whether the offset counts
        // towards the centre.
        EXPECT_EQ(get_vector(param::centre_offset), c.offset);
        set_vector(param::pose, 5, 6, 7);
        EXPECT_EQ(field(udyn::body::centre), c.centre) << c.offset[0] << " " << c.offset[1] << " " << c.offset[2];
        EXPECT_EQ(get_vector(param::pose), (std::vector<float>{5, 6, 7}));
    }
    // Setting the offset itself always transforms it.
    set_vector(param::centre_offset, 0.25f, 0, 0);
    // A length of 0.25 is inside the band, yet the centre moves to 5.25 from the position (5, 6,
    // 7) left by the last case. The same offset would be ignored by a later pose set, so the two
    // paths must not be merged into one.
    EXPECT_EQ(std::bit_cast<float>(ram.read_u32(b_ + udyn::body::centre_offset_length)), 0.25f);
    EXPECT_EQ(field(udyn::body::centre), (std::vector<float>{5.25f, 6, 7}));
}

// The pose setter's callees that belong to the step replaced by probes.
class DynamicsBodyPose : public DynamicsBodyParameters {
protected:
    // The relative transform routine becomes a recording probe, so its arguments can be checked,
    // but the body's relative matrix is not computed in this fixture.
    DynamicsBodyPose() : DynamicsBodyParameters({}, {udyn::udyn_relativeTransform_offset}) {}
};

TEST_F(DynamicsBodyPose, ThePoseGivesOrientationInverseRelativeTransformAndDisplayMatrix) {
    // The display object and its offset are in place before the pose is set, so that the single
    // display call made by the pose setter carries both.
    ram.write_u32(b_ + udyn::body::display_object, 12);
    set_vector(param::display_offset, 0, 2, 0);
    // Sine 0.6 and cosine 0.8 form a true rotation, since 0.36 + 0.64 is 1. The inverse is then
    // the same matrix with the sine negated.
    const std::vector<float> pose = turned_pose(0.6f, 0.8f, 10, 20, 30);
    slot(udyn::slot::set_body_matrix, {b_, param::pose, new_matrix(pose)});
    EXPECT_EQ(matrix_at(b_ + udyn::body::pose), pose);
    EXPECT_EQ(matrix_at(b_ + udyn::body::orientation), turned_pose(0.6f, 0.8f, 0, 0, 0));
    EXPECT_EQ(matrix_at(b_ + udyn::body::inverse_orientation), turned_pose(-0.6f, 0.8f, 0, 0, 0));
    // No centre offset has been set on this body, so the centre is the position itself.
    EXPECT_EQ(field(udyn::body::centre), (std::vector<float>{10, 20, 30}));
    const std::vector<OwnCall> relative = own_calls_to(udyn::udyn_relativeTransform_offset);
    ASSERT_EQ(relative.size(), 1u);
    // The words are the relative matrix, then the current pose, then the start pose. Swapping the
    // last two would go unnoticed by a mere count of calls.
    EXPECT_EQ(relative[0].word(0), b_ + udyn::body::relative);
    EXPECT_EQ(relative[0].word(1), b_ + udyn::body::pose);
    EXPECT_EQ(relative[0].word(2), b_ + udyn::body::start_pose);
    // The display object's root gets the pose moved by the offset in the pose's axes.
    const std::vector<SpyCall> shown = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].word(0), 12u);
    EXPECT_EQ(shown[0].word(1), 0u);
    // The offset (0, 2, 0) turned by the pose is (-0.6 * 2, 0.8 * 2), or (-1.2, 1.6), and is added
    // to the position (10, 20, 30). The rotation part is passed on unchanged.
    EXPECT_EQ(matrix_at(shown[0].word(2)), turned_pose(0.6f, 0.8f, 10 - 1.2f, 20 + 1.6f, 30));

    struct Read {
        uint32_t id;
        uint32_t field;
    };
    const uint32_t out = alloc(udyn::matrix_bytes);
    // The start pose and the relative matrix get different first floats, 2 and 3, so that a read
    // of one in place of the other cannot pass.
    ram.write_u32(b_ + udyn::body::start_pose, bits(2.0f));
    ram.write_u32(b_ + udyn::body::relative, bits(3.0f));
    for (const Read& r :
         {Read{param::pose, udyn::body::pose}, Read{param::orientation, udyn::body::orientation},
          Read{param::inverse_orientation, udyn::body::inverse_orientation},
          Read{param::start_pose, udyn::body::start_pose}, Read{param::relative, udyn::body::relative}}) {
        slot(udyn::slot::get_body_matrix, {b_, r.id, out});
        EXPECT_EQ(matrix_at(out), matrix_at(b_ + r.field)) << r.id;
    }
    // The output now holds the last matrix read. An unhandled id and body 0 must both leave it
    // exactly like that.
    const std::vector<float> untouched = matrix_at(out);
    slot(udyn::slot::get_body_matrix, {b_, 7, out});
    slot(udyn::slot::get_body_matrix, {0, param::pose, out});
    EXPECT_EQ(matrix_at(out), untouched);
}

TEST_F(DynamicsBodyParameters, OrientationAndItsInverseSetTheRotationAndKeepThePosition) {
    set_vector(param::pose, 1, 2, 3);
    // The orientation setter hands the inverse the given matrix's other floats too.
    slot(udyn::slot::set_body_matrix, {b_, param::orientation, new_matrix(turned_pose(0.6f, 0.8f, 4, 5, 6))});
    // Only the rotation of the pose is replaced. The position (1, 2, 3) survives although the
    // given matrix carries (4, 5, 6).
    EXPECT_EQ(matrix_at(b_ + udyn::body::pose), turned_pose(0.6f, 0.8f, 1, 2, 3));
    EXPECT_EQ(matrix_at(b_ + udyn::body::orientation), turned_pose(0.6f, 0.8f, 0, 0, 0));
    EXPECT_EQ(matrix_at(b_ + udyn::body::inverse_orientation), turned_pose(-0.6f, 0.8f, 4, 5, 6));

    // The 7s are not taken over: setting the inverse copies the rotation only, so its last row
    // keeps the (4, 5, 6) from the call above. That row is then passed on to the orientation,
    // while the pose again keeps its own position.
    slot(udyn::slot::set_body_matrix, {b_, param::inverse_orientation, new_matrix(turned_pose(1, 0, 7, 7, 7))});
    EXPECT_EQ(matrix_at(b_ + udyn::body::inverse_orientation), turned_pose(1, 0, 4, 5, 6));
    EXPECT_EQ(matrix_at(b_ + udyn::body::orientation), turned_pose(-1, 0, 4, 5, 6)) << "the inverse's other floats too";
    EXPECT_EQ(matrix_at(b_ + udyn::body::pose), turned_pose(-1, 0, 1, 2, 3));

    const std::vector<float> before = matrix_at(b_ + udyn::body::pose);
    // The start pose can be read through the matrix exports but not set. It stays the sixteen
    // zeros of a new body, and the pose does not pick up the 9s either.
    slot(udyn::slot::set_body_matrix, {b_, param::start_pose, new_matrix(moved_pose(9, 9, 9))});
    slot(udyn::slot::set_body_matrix, {0, param::pose, new_matrix(moved_pose(9, 9, 9))});
    EXPECT_EQ(matrix_at(b_ + udyn::body::pose), before);
    EXPECT_EQ(matrix_at(b_ + udyn::body::start_pose), std::vector<float>(16, 0.0f));
}

TEST_F(DynamicsBodyParameters, SphereSweepObjectAndPlanarConstraint) {
    put_floats(b_ + udyn::body::sphere, {1, 2, 3, 4});
    const uint32_t sphere = new_vector({0, 0, 0, 0});
    slot(udyn::slot::get_body_sphere, {b_, sphere});
    EXPECT_EQ(floats_at(sphere, 4), (std::vector<float>{1, 2, 3, 4}));
    slot(udyn::slot::set_body_sweep_object, {b_, 0x80123450u});
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::sweep_object), 0x80123450u);
    // Both calls with body 0 must simply return. Nothing is compared after them.
    slot(udyn::slot::set_body_sweep_object, {0, 1});
    slot(udyn::slot::get_body_sphere, {0, sphere});

    // The three outputs are prefilled so that a read without a constraint can be seen to leave the
    // axis alone, besides answering 0.
    const uint32_t axis = new_vector({-9, -9, -9});
    const uint32_t first = new_vector({-9});
    const uint32_t second = new_vector({-9});
    EXPECT_EQ(slot(udyn::slot::get_body_plane_constraint, {b_, axis, first, second}).v0, 0u);
    EXPECT_EQ(floats_at(axis, 3), (std::vector<float>{-9, -9, -9})) << "no constraint writes nothing";
    // The axis is passed by address and the two limits as float bits, and the reader returns all
    // three through its output addresses.
    slot(udyn::slot::set_body_plane_constraint, {b_, new_vector({0, 0, 1}), bits(0.25f), bits(0.75f)});
    EXPECT_EQ(slot(udyn::slot::get_body_plane_constraint, {b_, axis, first, second}).v0, 1u);
    EXPECT_EQ(floats_at(axis, 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(float_at(first), 0.25f);
    EXPECT_EQ(float_at(second), 0.75f);
    slot(udyn::slot::clear_body_plane_constraint, {b_});
    EXPECT_EQ(slot(udyn::slot::get_body_plane_constraint, {b_, axis, first, second}).v0, 0u);
    // Clearing changes the reader's answer to 0 but leaves the axis in the body. Code that looks
    // at plane_axis alone therefore cannot tell whether a constraint is active.
    EXPECT_EQ(field(udyn::body::plane_axis), (std::vector<float>{0, 0, 1})) << "the axis stays";
}

} // namespace
} // namespace dynamics_body_parameters_test
} // namespace engine_test
