// udyn's kinematic objects from the synthetic image: the object table, the parameters
// by id, the world centre with the image's dead bands deciding between the position and
// the offset carried by the pose, the velocities a mode-1 object derives once per step
// from its pose change, world membership, and the bounding radius from a node of the
// display object's model (a model file the real model loader reads).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <functional>
#include <vector>

#include "dynamics_world.h"
#include "pose_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "synthetic_rom/model_asset_builder.h"

namespace engine_test {
namespace dynamics_kinematic_objects_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace ko = udyn::kinematic;
namespace sr = synthetic_rom;

using Floats = std::vector<float>;

// The asset type the test model is filed under; asset_types() registers it and the radius test
// acquires the model by the same tag.
constexpr uint32_t model_type = four_cc("QZMD");
// A handle with no object behind it: the spied DOBJ table answers for any handle, so the number
// only has to arrive there unchanged.
constexpr uint32_t display_object = 6;
constexpr uint32_t model_id = 2;

/// A model of one level whose parts have the given boxes (min x, y, z, max x, y, z),
/// each with one material of one vertex and a matrix of its own.
std::vector<uint8_t> model_file(const std::vector<std::array<float, 6>>& boxes) {
    // Part k comes from box k, so a box's place in the list is the node number that a test passes
    // to set_object_model.
    sr::ModelAsset model;
    sr::ModelLevel level;
    for (const auto& box : boxes) {
        sr::ModelMaterial material;
        material.vertices.resize(1);
        material.words = {sr::packed_vertex_load(0, 1, 0)};
        sr::ModelPart part;
        part.box = box;
        part.materials = {material};
        level.parts.push_back(part);
    }
    model.levels.push_back(level);
    // Each matrix is the identity, so a node's corners keep the distances from the origin that
    // their box gives them.
    model.matrices.assign(boxes.size(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    return sr::write_model_file(model);
}

// Setters and getters here go through the module's export slots, while object() and field() read
// the record in guest memory directly. A test can therefore write by one path and check by the
// other, and see fields such as previous_pose or synced that it has no getter for.
class KinematicObjects : public DynamicsWorld {
protected:
    // The model loader's neighbours stand in, and MATH with exact functions.
    KinematicObjects() : DynamicsWorld({four_cc("LGHT"), four_cc("STAT"), four_cc("QZTX"), four_cc("QZPX")}) {}

    void SetUp() override {
        DynamicsWorld::SetUp();
        behave_as_pose_matrices();
        behave_as_exact_math();
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles models{model_type, {}};
        // Files are found by index, so two empty entries fill 0 and 1 and the model appended next
        // lands at index 2, which is model_id.
        models.files.resize(model_id);
        // Node 0's corners are 2 and 3 from the origin, node 1's 3 and 2.
        models.files.emplace_back(model_file({{0, 2, 0, 0, 0, 3}, {-3, 0, 0, 2, 0, 0}}));
        return {models};
    }

    // The result is the guest address of the object's record, which the other helpers take as o;
    // it is 0 when the table is full.
    uint32_t create() { return slot(udyn::slot::create_object).v0; }
    game::kit::GuestRecord object(uint32_t o) { return record(o); }
    // Slots take 32-bit words, so a float argument travels as its bit pattern and not as a
    // converted integer.
    void set_float(uint32_t o, uint32_t id, float value) { slot(udyn::slot::set_object_float, {o, id, bits(value)}); }
    float get_float(uint32_t o, uint32_t id) { return slot(udyn::slot::get_object_float, {o, id}).f0; }
    void set_vector(uint32_t o, uint32_t id, const Floats& v) {
        slot(udyn::slot::set_object_vector, {o, id, bits(v[0]), bits(v[1]), bits(v[2])});
    }
    // The output is filled with -9 first, so a getter that writes nothing shows up as {-9, -9, -9}
    // and not as leftover memory.
    Floats get_vector(uint32_t o, uint32_t id) {
        const uint32_t out = alloc(12);
        put_floats(out, {-9, -9, -9});
        slot(udyn::slot::get_object_vector, {o, id, out});
        return floats_at(out, 3);
    }
    // A matrix is passed by guest address, so its 16 floats are first laid out in 64 bytes of
    // guest memory.
    void set_matrix(uint32_t o, uint32_t id, const Floats& m) {
        const uint32_t at = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(at + 4 * k, bits(m[k]));
        }
        slot(udyn::slot::set_object_matrix, {o, id, at});
    }
    Floats field(uint32_t o, uint32_t offset, uint32_t count) { return floats_at(o + offset, count); }
    uint32_t table_count() { return cells().u16(udyn::state::object_count); }
    // Entries are 4-byte record addresses packed from index 0; only those below table_count() are
    // live.
    uint32_t table_entry(uint32_t i) { return cells().u32(udyn::state::object_table + 4 * i); }
};

const Floats identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// A quarter turn about z (x goes to y) at a position.
Floats quarter_turn_at(float x, float y, float z) {
    // Rows are the images of the axes and the last row is the position. A point (d, 0, 0) carried
    // by this pose lands at (x, y + d, z), which is what the dead band test relies on.
    return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Every object stores its own table index, so closing the gap after a destroy has to renumber the
// objects that move as well as shift the entries.
TEST_F(KinematicObjects, ANewObjectIsIdentityPosedInModeZeroAndTheTableCompactsOnDestroy) {
    const uint32_t a = create();
    const uint32_t b = create();
    const uint32_t c = create();
    ASSERT_EQ(table_count(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{table_entry(0), table_entry(1), table_entry(2)}),
              (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(object(c).u32(ko::index), 2u);
    EXPECT_EQ(field(b, ko::pose, 16), identity);
    EXPECT_EQ(field(b, ko::inverse_orientation, 16), identity);
    // The previous pose starts as all zeros, not as the identity; it holds a usable pose only
    // after a sync or the end of a step.
    EXPECT_EQ(field(b, ko::previous_pose, 16), Floats(16, 0.0f));
    EXPECT_EQ(object(b).u16(ko::mode), 0u);
    EXPECT_EQ(slot(udyn::slot::get_object_world, {b}).v0, 0u);
    EXPECT_EQ(get_float(b, udyn::object_param::parameter_0), 0.0f);
    EXPECT_EQ(get_float(b, udyn::object_param::mode), 0.0f);
    // The getter has no parameter with id 1 and answers -1, the same value it gives for object 0.
    EXPECT_EQ(get_float(b, 1), -1.0f);

    // Removing entry 0 moves b from index 1 to 0 and c from 2 to 1, keeping their order.
    slot(udyn::slot::destroy_object, {a});
    ASSERT_EQ(table_count(), 2u);
    EXPECT_EQ(table_entry(0), b);
    EXPECT_EQ(table_entry(1), c);
    EXPECT_EQ(object(b).u32(ko::index), 0u);
    EXPECT_EQ(object(c).u32(ko::index), 1u);
    slot(udyn::slot::destroy_object, {a}); // no longer listed: nothing changes
    EXPECT_EQ(table_count(), 2u);

    // The table holds 30: a 31st object is refused rather than written over the count.
    while (table_count() < udyn::max_objects) {
        ASSERT_NE(create(), 0u);
    }
    // The refusal is a returned 0 with the count left at its maximum, so a caller has to check the
    // result before using it as an address.
    EXPECT_EQ(create(), 0u);
    EXPECT_EQ(table_count(), udyn::max_objects);
}

TEST_F(KinematicObjects, SyncingAllObjectsKeepsEachPoseAsPreviousAndTheResetEmptiesTheTable) {
    const uint32_t a = create();
    const uint32_t b = create();
    // The two poses differ in position, so a sync that reached only one object, or mixed the two
    // up, would fail the checks.
    set_matrix(a, udyn::object_param::pose, quarter_turn_at(1, 2, 3));
    set_matrix(b, udyn::object_param::pose, quarter_turn_at(4, 5, 6));
    routine(udyn::udyn_syncAllObjects_offset);
    EXPECT_EQ(field(a, ko::previous_pose, 16), quarter_turn_at(1, 2, 3));
    EXPECT_EQ(field(b, ko::previous_pose, 16), quarter_turn_at(4, 5, 6));
    EXPECT_EQ(object(b).u16(ko::synced), 1u);

    // The cell is cleared by hand first; otherwise the address stored there at load would satisfy
    // the last check even if the reset never wrote it.
    cells().set_u32(udyn::state::time_step_pointer, 0);
    routine(udyn::udyn_resetKinematicTable_offset);
    EXPECT_EQ(table_count(), 0u);
    EXPECT_EQ(cells().u32(udyn::state::time_step_pointer), image() + udyn::state::time_step);
}

TEST_F(KinematicObjects, ObjectZeroIsIgnoredByTheParameterExports) {
    EXPECT_EQ(get_float(0, udyn::object_param::mode), -1.0f);
    EXPECT_EQ(slot(udyn::slot::object_vector_address, {0, udyn::object_param::position}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::object_matrix_address, {0, udyn::object_param::pose}).v0, 0u);
    const uint32_t out = alloc(64);
    // Only the first word is marked. Both getters share this buffer, and either one writing a
    // matrix or a vector would replace the -9.
    put_floats(out, {-9});
    slot(udyn::slot::get_object_matrix, {0, udyn::object_param::pose, out});
    slot(udyn::slot::get_object_vector, {0, udyn::object_param::position, out});
    EXPECT_EQ(float_at(out), -9.0f);
    // The setters return nothing to compare, so with object 0 these three calls just have to come
    // back.
    set_float(0, udyn::object_param::mode, 1.0f);
    set_vector(0, udyn::object_param::position, {1, 2, 3});
    set_matrix(0, udyn::object_param::pose, identity);
}

// The two fields convert differently. The mode is unsigned 16-bit: 1.9 gives 1 and -0.5 gives 0,
// but -3.2 gives 0xFFFF, not the 0xFFFD that the low half of -3 would be, and 70000 keeps its low
// 16 bits, 4464. The signed parameter_0 does take negatives: -7.9 becomes -7, where rounding down
// would give -8.
TEST_F(KinematicObjects, ScalarParametersAreTruncatedTowardZero) {
    const uint32_t o = create();
    struct Case {
        float value;
        uint16_t mode;
    };
    for (const Case c : {Case{1.9f, 1}, Case{-0.5f, 0}, Case{-3.2f, 0xFFFF}, Case{70000.0f, 70000 & 0xFFFF}}) {
        SCOPED_TRACE(c.value);
        set_float(o, udyn::object_param::mode, c.value);
        EXPECT_EQ(object(o).u16(ko::mode), c.mode);
        EXPECT_EQ(get_float(o, udyn::object_param::mode), static_cast<float>(c.mode));
    }
    set_float(o, udyn::object_param::parameter_0, -7.9f);
    EXPECT_EQ(object(o).s32(ko::parameter_0), -7);
    EXPECT_EQ(get_float(o, udyn::object_param::parameter_0), -7.0f);
    set_float(o, 5, 3.0f); // an id no setter handles
    EXPECT_EQ(object(o).s32(ko::parameter_0), -7);
}

// Velocities come from the difference between pose and previous_pose divided by the step. Two
// flags steer this: pose_changed says there is something to derive, and velocity_updated stops a
// second derivation until the end of the step clears both.
TEST_F(KinematicObjects, AModeOneObjectDerivesItsVelocitiesOncePerStepFromItsPoseChange) {
    const uint32_t o = create();
    set_float(o, udyn::object_param::mode, 1.0f);
    // The sync makes the identity the previous pose. Without it the change would be measured from
    // the all-zero matrix of a new object.
    slot(udyn::slot::sync_object, {o});
    EXPECT_EQ(object(o).u16(ko::synced), 1u);
    EXPECT_EQ(field(o, ko::previous_pose, 16), identity);

    set_matrix(o, udyn::object_param::pose, quarter_turn_at(1, 0, 0));
    EXPECT_EQ(object(o).u16(ko::pose_changed), 1u);
    // The turn is transposed, but the last row is the pose's own position (1, 0, 0), not a negated
    // or turned one.
    EXPECT_EQ(field(o, ko::inverse_orientation, 16), (Floats{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}));
    slot(udyn::slot::object_update_velocity, {o, bits(0.5f)});
    EXPECT_EQ(object(o).u16(ko::velocity_updated), 1u);
    // The position moved by 1 along x in 0.5 seconds, hence 2 per second.
    EXPECT_EQ(field(o, ko::world_velocity, 3), (Floats{2, 0, 0}));
    // The local velocity is the world velocity put through the inverse orientation: (2, 0, 0)
    // times the row (0, -1, 0) gives (0, -2, 0).
    const Floats local = field(o, ko::velocity, 3);
    EXPECT_NEAR(local[0], 0.0f, 1e-6f);
    EXPECT_NEAR(local[1], -2.0f, 1e-6f);
    const Floats spin = field(o, ko::angular_velocity, 3);
    EXPECT_NEAR(spin[2], 3.14159265f, 1e-4f); // a quarter turn in half a second

    // Moved again within the step: the second update changes nothing.
    set_matrix(o, udyn::object_param::pose, quarter_turn_at(5, 5, 5));
    slot(udyn::slot::object_update_velocity, {o, bits(0.5f)});
    // A second derivation, still measured from the identity, would have given 5 / 0.5 = 10 on each
    // axis.
    EXPECT_EQ(field(o, ko::world_velocity, 3), (Floats{2, 0, 0}));

    // Ending the step makes the current pose and world velocity the previous ones, so the move to
    // (5, 5, 5) is absorbed here and never becomes a velocity.
    routine(udyn::udyn_objectEndStep_offset, {o});
    EXPECT_EQ(object(o).u16(ko::pose_changed), 0u);
    EXPECT_EQ(object(o).u16(ko::velocity_updated), 0u);
    EXPECT_EQ(field(o, ko::previous_pose, 16), quarter_turn_at(5, 5, 5));
    EXPECT_EQ(field(o, ko::previous_world_velocity, 3), (Floats{2, 0, 0}));

    // The next step with the pose left alone keeps the velocities.
    slot(udyn::slot::object_update_velocity, {o, bits(0.5f)});
    // The update counts as done although nothing was derived; an unchanged pose leaves the old
    // values standing and does not zero them.
    EXPECT_EQ(object(o).u16(ko::velocity_updated), 1u);
    EXPECT_EQ(field(o, ko::world_velocity, 3), (Floats{2, 0, 0}));
}

// The first values are set while the object is still in mode 0, where the setters work. After the
// switch to mode 1 the same calls are ignored, and the address export answers 0 for these two ids
// while reading by copy still works.
TEST_F(KinematicObjects, InModeOneTheVelocitiesCanBeReadButNotSet) {
    const uint32_t o = create();
    set_vector(o, udyn::object_param::velocity, {1, 2, 3});
    set_vector(o, udyn::object_param::angular_velocity, {4, 5, 6});
    EXPECT_EQ(slot(udyn::slot::object_vector_address, {o, udyn::object_param::velocity}).v0, o + ko::velocity);
    set_float(o, udyn::object_param::mode, 1.0f);
    set_vector(o, udyn::object_param::velocity, {7, 7, 7});
    set_vector(o, udyn::object_param::angular_velocity, {8, 8, 8});
    EXPECT_EQ(get_vector(o, udyn::object_param::velocity), (Floats{1, 2, 3}));
    EXPECT_EQ(get_vector(o, udyn::object_param::angular_velocity), (Floats{4, 5, 6}));
    EXPECT_EQ(slot(udyn::slot::object_vector_address, {o, udyn::object_param::velocity}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::object_vector_address, {o, udyn::object_param::angular_velocity}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::object_vector_address, {o, udyn::object_param::world_velocity}).v0,
              o + ko::world_velocity);
    EXPECT_EQ(get_vector(o, udyn::object_param::world_velocity), (Floats{-9, -9, -9})); // address only
}

// Setting the position alone does not raise pose_changed, so the update has nothing to derive. Had
// it done so, x would have moved 3 in half a second and read 6.
TEST_F(KinematicObjects, MovingOnlyThePositionMovesTheCentreButDerivesNoVelocity) {
    const uint32_t o = create();
    set_float(o, udyn::object_param::mode, 1.0f);
    slot(udyn::slot::sync_object, {o});
    set_vector(o, udyn::object_param::position, {3, 4, 5});
    EXPECT_EQ(field(o, ko::position, 3), (Floats{3, 4, 5}));
    EXPECT_EQ(field(o, ko::centre, 3), (Floats{3, 4, 5}));
    EXPECT_EQ(object(o).u16(ko::pose_changed), 0u);
    slot(udyn::slot::object_update_velocity, {o, bits(0.5f)});
    EXPECT_EQ(field(o, ko::world_velocity, 3), (Floats{0, 0, 0}));
}

// Three setters recompute the centre, each with its own pair of bounds in the image. Every move
// ends at position (1, 2, 3) with a quarter turn, so an offset of x that is carried by the pose
// appears on the y axis as 2 + x.
TEST_F(KinematicObjects, TheImagesDeadBandsDecideWhetherTheCentreIsThePosition) {
    struct Band {
        const char* caller;
        uint32_t lower;
        uint32_t upper;
        std::function<void(uint32_t)> move;
    };
    const Band bands[] = {
        {"position", udyn::state::object_position_offset_lower, udyn::state::object_position_offset_upper,
         [this](uint32_t o) {
             // The pose goes in first, at (9, 9, 9), to supply the turn; a centre left over from
             // it would show a 9 after the position is set.
             set_matrix(o, udyn::object_param::pose, quarter_turn_at(9, 9, 9));
             set_vector(o, udyn::object_param::position, {1, 2, 3});
         }},
        {"pose", udyn::state::object_pose_offset_lower, udyn::state::object_pose_offset_upper,
         [this](uint32_t o) { set_matrix(o, udyn::object_param::pose, quarter_turn_at(1, 2, 3)); }},
        {"inverse orientation", udyn::state::object_inverse_offset_lower, udyn::state::object_inverse_offset_upper,
         [this](uint32_t o) {
             // The position goes in first so that the last recomputation is the one made by the
             // inverse orientation, whose matrix is the transpose of the quarter turn.
             set_vector(o, udyn::object_param::position, {1, 2, 3});
             set_matrix(o, udyn::object_param::inverse_orientation, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
         }},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(band.caller);
        const double lower = image_double(band.lower);
        const double upper = image_double(band.upper);
        // With both bounds above zero, an offset of 0 lies below the band. It takes the path where
        // the pose carries the offset, yet still ends at the position because there is nothing to
        // carry.
        ASSERT_LT(lower, upper);
        ASSERT_GT(lower, 0.0);
        // Each offset gets a new object, so no centre or pose from an earlier case can pass for
        // the result.
        const auto centre_for_offset = [&](float x) {
            const uint32_t o = create();
            set_vector(o, udyn::object_param::centre_offset, {x, 0, 0});
            EXPECT_EQ(object(o).f32(ko::centre_offset_length), x);
            band.move(o);
            return field(o, ko::centre, 3);
        };
        // Inside the band the offset counts as none; at a bound and outside it the pose carries it.
        const auto mid = static_cast<float>((lower + upper) / 2);
        EXPECT_EQ(centre_for_offset(mid), (Floats{1, 2, 3}));
        EXPECT_EQ(centre_for_offset(static_cast<float>(upper) * 2), (Floats{1, 2 + static_cast<float>(upper) * 2, 3}));
        EXPECT_EQ(centre_for_offset(0.0f), (Floats{1, 2, 3}));
        // The bounds are doubles and the offset is a float. If the lower bound does not survive
        // the conversion, the rounded value may fall on either side of it, so the case at the
        // bound is run only when the two are equal.
        if (static_cast<double>(static_cast<float>(lower)) == lower) {
            EXPECT_EQ(centre_for_offset(static_cast<float>(lower)), (Floats{1, 2 + static_cast<float>(lower), 3}));
        }
    }
}

TEST_F(KinematicObjects, TheInverseOrientationSetsThePosesTurn) {
    const uint32_t o = create();
    // The 7s sit in the fourth column and the last row. None may reach the object: only the 3 by 3
    // turn is taken, its transpose goes into the pose, and the position stays at the origin.
    set_matrix(o, udyn::object_param::inverse_orientation, {0, -1, 0, 7, 1, 0, 0, 7, 0, 0, 1, 7, 7, 7, 7, 7});
    EXPECT_EQ(field(o, ko::inverse_orientation, 16), (Floats{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(field(o, ko::pose, 16), quarter_turn_at(0, 0, 0));
    EXPECT_EQ(object(o).u16(ko::pose_changed), 1u);
    const uint32_t out = alloc(64);
    slot(udyn::slot::get_object_matrix, {o, udyn::object_param::pose, out});
    EXPECT_EQ(floats_at(out, 16), quarter_turn_at(0, 0, 0));
    EXPECT_EQ(slot(udyn::slot::object_matrix_address, {o, udyn::object_param::relative}).v0, o + ko::relative);
    EXPECT_EQ(slot(udyn::slot::object_matrix_address, {o, 6}).v0, 0u);
}

// The longer corner is the maximum for node 0 and the minimum for node 1, so a radius taken from
// one fixed corner would give 2 for one of them. The node number picks the box.
TEST_F(KinematicObjects, TheRadiusIsTheLongerCornerOfTheModelNode) {
    ASSERT_NE(call(qzAssetAcquire, {model_type, model_id}), 0u);
    spy_behaviours()[{four_cc("DOBJ"), game::engine::display_objects::slot::get_model}] =
        [](uint8_t*, trelic_context* ctx) { ctx->r2 = model_id; };
    for (const uint32_t node : {0u, 1u}) {
        SCOPED_TRACE(node);
        const uint32_t o = create();
        slot(udyn::slot::set_object_model, {o, display_object, node});
        EXPECT_EQ(slot(udyn::slot::get_object_display_object, {o}).v0, display_object);
        EXPECT_EQ(object(o).u32(ko::node), node);
        EXPECT_EQ(object(o).f32(ko::radius), 3.0f);
    }
    const auto asked = calls_to(four_cc("DOBJ"), game::engine::display_objects::slot::get_model);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().word(0), display_object);
}

// A world keeps a count and a list of its objects, and the object remembers its world. Both sides
// have to agree through joining, joining again, moving and destruction.
TEST_F(KinematicObjects, AnObjectBelongsToOneWorldAndAFullWorldTakesNoMore) {
    const uint32_t first = slot(udyn::slot::world_create).v0;
    const uint32_t second = slot(udyn::slot::world_create).v0;
    const uint32_t o = create();
    slot(udyn::slot::set_object_world, {o, first});
    EXPECT_EQ(slot(udyn::slot::get_object_world, {o}).v0, first);
    EXPECT_EQ(record(first).s32(udyn::world::object_count), 1);
    EXPECT_EQ(record(first).u32(udyn::world::objects), o);
    // Joining the world it is already in must not list the object twice.
    slot(udyn::slot::set_object_world, {o, first});
    EXPECT_EQ(record(first).s32(udyn::world::object_count), 1);

    slot(udyn::slot::set_object_world, {o, second});
    EXPECT_EQ(record(first).s32(udyn::world::object_count), 0);
    EXPECT_EQ(record(second).s32(udyn::world::object_count), 1);

    // The count is forced to 20 to make the world look full without creating 20 objects. The
    // object must stay in its second world, so the refusal may not first take it out of the old
    // one.
    record(first).set_s32(udyn::world::object_count, 20);
    slot(udyn::slot::set_object_world, {o, first});
    EXPECT_EQ(slot(udyn::slot::get_object_world, {o}).v0, second);
    EXPECT_EQ(record(second).s32(udyn::world::object_count), 1);

    // Destruction also takes the object out of its world, so the world's list keeps no entry for
    // it.
    slot(udyn::slot::destroy_object, {o});
    EXPECT_EQ(record(second).s32(udyn::world::object_count), 0);
    EXPECT_EQ(slot(udyn::slot::get_object_world, {o}).v0, 0u);
}

} // namespace
} // namespace dynamics_kinematic_objects_test
} // namespace engine_test
