// The collider's keyed parameters, vectors and matrix, and the shape's world copies
// that attaching a shape or moving the collider refreshes: copies of the local geometry
// in transform mode 0, the local geometry times the matrix in mode 1.
#include <gtest/gtest.h>

#include "collision_world.h"

namespace engine_test {
namespace collider_parameters_test {
namespace {

namespace col = isct::collider;

// Drives collider setters and getters through the module's slots, then checks the stored fields
// and the world copies that live inside the attached shape. Every test starts with a fresh
// collider in c_, builds a shape, attaches it and changes mode, matrix or translation. Order
// matters in the tests: a value set earlier decides what a later attach or move computes, so steps
// can't be shuffled freely.
class ColliderParameters : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        load_module();
        c_ = new_collider();
    }
    // The float travels as its bit pattern in an integer argument word. The collider is a
    // parameter, unlike in set_vector, so that a null one can be passed.
    void set_param(uint32_t c, int32_t key, float value) {
        slot(isct::slot::collider_set_param, {c, static_cast<uint32_t>(key), bits(value)});
    }
    float param(uint32_t c, int32_t key) {
        return slot(isct::slot::collider_get_param, {c, static_cast<uint32_t>(key)}).f0;
    }
    void set_vector(int32_t key, float x, float y, float z) {
        slot(isct::slot::collider_set_vector, {c_, static_cast<uint32_t>(key), bits(x), bits(y), bits(z)});
    }
    // Writes the kind and local centre straight into the shape record. The world centre is left
    // untouched, so a value seen there later comes from the collider's refresh.
    uint32_t sphere_at(float x, float y, float z) {
        const uint32_t s = new_shape();
        record(s).set_s32(isct::shape::kind, 1);
        put_floats(s + isct::shape::local_centre, {x, y, z, 0.5f});
        return s;
    }
    std::vector<float> world_centre(uint32_t s) { return floats_at(s + isct::shape::world_centre, 3); }

    uint32_t c_ = 0;
};

// Values are cut toward zero, then stored in the field's width. -1.5 becomes -1, kept as the
// halfword 0xFFFF and read back unsigned as 65535, while -2.5 becomes -2 in a full word and keeps
// its sign.
TEST_F(ColliderParameters, ScalarsAreTruncatedStoredAndReadUnderTheirKeys) {
    struct Case {
        int32_t key;
        float value;
        uint32_t field;
        uint32_t width;
        uint32_t stored;
        int32_t read_key;
        float read;
    };
    const Case cases[] = {
        {1, 1.9f, col::transform_mode, 2, 1, 3, 1.0f},
        {1, -1.5f, col::transform_mode, 2, 0xFFFF, 3, 65535.0f},
        {2, 3.7f, col::collect_all, 2, 3, 2, 3.0f},
        {5, 7.99f, col::terrain_id, 4, 7, 5, 7.0f},
        {5, -2.5f, col::terrain_id, 4, 0xFFFFFFFEu, 5, -2.0f},
    };
    for (const Case& c : cases) {
        set_param(c_, c.key, c.value);
        // The two-byte fields need a halfword read, since a word read would take in the
        // neighbouring field too.
        const uint32_t stored = c.width == 2 ? record(c_).u16(c.field) : record(c_).u32(c.field);
        EXPECT_EQ(stored, c.stored) << c.key << " " << c.value;
        EXPECT_EQ(param(c_, c.read_key), c.read) << c.key << " " << c.value;
    }
    // The setter's key 1 is no getter key, nor is 4; unknown keys and a null collider change nothing.
    EXPECT_EQ(param(c_, 1), -1.0f);
    EXPECT_EQ(param(c_, 4), -1.0f);
    EXPECT_EQ(param(0, 5), -1.0f);
    // Key 3 reads the mode but must not write it. The last table rows left mode 0xFFFF and terrain
    // id -2, so a 9 getting through to either field would show below.
    set_param(c_, 3, 9.0f);
    set_param(c_, 4, 9.0f);
    set_param(0, 5, 9.0f);
    EXPECT_EQ(record(c_).s32(col::terrain_id), -2);
    EXPECT_EQ(record(c_).u16(col::transform_mode), 0xFFFF);
}

TEST_F(ColliderParameters, ModeOneMovesASphereWithTheMatrixAndItsTranslation) {
    // Mode 1 is set before the shape is attached, so attaching already applies the collider's
    // matrix.
    set_param(c_, 1, 1.0f);
    const uint32_t s = sphere_at(1, 0, 0);
    slot(isct::slot::collider_set_shape, {c_, s});
    EXPECT_EQ(slot(isct::slot::collider_get_shape, {c_}).v0, s);
    EXPECT_EQ(world_centre(s), (std::vector<float>{0, 0, 0})) << "the zero matrix puts the centre at the origin";
    slot(isct::slot::collider_set_matrix, {c_, 3, new_matrix(translation_matrix(0, 0, 5))});
    EXPECT_EQ(world_centre(s), (std::vector<float>{1, 0, 5}));
    // The vector replaces the translation instead of adding to it: z becomes 6, not 5 + 6 = 11.
    set_vector(3, 0, 0, 6);
    EXPECT_EQ(world_centre(s), (std::vector<float>{1, 0, 6}));
    EXPECT_EQ(floats_at(c_ + col::translation, 3), (std::vector<float>{0, 0, 6}));

    // A quarter turn about z with a translation: (1, 0, 0) goes to (0, 1, 0) + t.
    slot(isct::slot::collider_set_matrix, {c_, 3, new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1})});
    // The point multiplies as a row: x = 1 picks the first matrix row (0, 1, 0), and the last row
    // (2, 3, 4) is added, giving (2, 4, 4).
    EXPECT_EQ(world_centre(s), (std::vector<float>{2, 4, 4}));
    const uint32_t out = alloc(64);
    slot(isct::slot::collider_get_matrix, {c_, 3, out});
    EXPECT_EQ(floats_at(out, 16), floats_at(c_ + col::matrix, 16));
    // Key 3 now gives the new matrix's translation, not the (0, 0, 6) set by vector before it.
    slot(isct::slot::collider_get_vector, {c_, 3, out});
    EXPECT_EQ(floats_at(out, 3), (std::vector<float>{2, 3, 4}));
    set_vector(4, -1, 0.5f, 8);
    slot(isct::slot::collider_get_vector, {c_, 4, out});
    EXPECT_EQ(floats_at(out, 3), (std::vector<float>{-1, 0.5f, 8}));
    EXPECT_EQ(world_centre(s), (std::vector<float>{2, 4, 4})) << "the spare vector moves nothing";

    // Back to mode 0: the world centre is the local one again at once.
    set_param(c_, 1, 0.0f);
    EXPECT_EQ(world_centre(s), (std::vector<float>{1, 0, 0}));
}

TEST_F(ColliderParameters, SegmentListsFollowTheModeWhenAttachedOrMoved) {
    const uint32_t s = new_shape();
    const uint32_t a = new_segment({1, 2, 3}, {4, 5, 6});
    const uint32_t b = new_segment({-1, -2, -3}, {0.5f, 0.25f, 0.125f});
    slot(isct::slot::shape_add_segment, {s, a, 0});
    slot(isct::slot::shape_add_segment, {s, b, 2});
    slot(isct::slot::collider_set_shape, {c_, s});
    // Six floats per segment, end point first and start point after it, which is why (1, 2, 3) to
    // (4, 5, 6) reads as 4, 5, 6, 1, 2, 3.
    const auto world = [&](uint32_t k) { return floats_at(isct::shape::world_of(s, k), 6); };
    EXPECT_EQ(world(0), (std::vector<float>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(world(1), (std::vector<float>{0.5f, 0.25f, 0.125f, -1, -2, -3}));
    slot(isct::slot::collider_set_matrix, {c_, 3, new_matrix(translation_matrix(10, 0, 0))});
    EXPECT_EQ(world(0), (std::vector<float>{4, 5, 6, 1, 2, 3})) << "mode 0 ignores the matrix";

    set_param(c_, 1, 1.0f);
    EXPECT_EQ(world(0), (std::vector<float>{4, 5, 6, 1, 2, 3})) << "mode 1 waits for a move";
    set_vector(3, 10, 0, -1);
    // The new vector replaces the matrix's (10, 0, 0), so the end (4, 5, 6) plus (10, 0, -1) gives
    // (14, 5, 5). Adding the two translations would give x = 24.
    EXPECT_EQ(world(0), (std::vector<float>{14, 5, 5, 11, 2, 2}));
    EXPECT_EQ(world(1), (std::vector<float>{10.5f, 0.25f, -0.875f, 9, -2, -4}));
    EXPECT_EQ(floats_at(a, 6), (std::vector<float>{4, 5, 6, 1, 2, 3})) << "the caller's segment is left alone";
    // Two segments were added, so the refresh must leave the third place at zero.
    EXPECT_EQ(world(2), (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ColliderParameters, NullCollidersKeysOutsideTheTablesAndTheSlotsWithoutEffect) {
    const uint32_t s = sphere_at(1, 2, 3);
    slot(isct::slot::collider_set_shape, {c_, s});
    // The snapshot is taken after attaching, because attaching itself changes the record.
    std::vector<uint32_t> before;
    for (uint32_t at = 0; at < col::size; at += 4) {
        before.push_back(record(c_).u32(at));
    }
    const uint32_t m = new_matrix(translation_matrix(1, 1, 1));
    const uint32_t out = alloc(64);
    // Cleared first so that any write by a getter with an unknown key shows up in the check of all
    // 16 floats.
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(out + 4 * k, 0);
    }
    for (const uint32_t c : {0u, c_}) {
        slot(isct::slot::collider_set_vector, {c, 5, bits(1), bits(1), bits(1)});
        slot(isct::slot::collider_set_matrix, {c, 4, m});
        slot(isct::slot::collider_get_matrix, {c, 4, out});
        slot(isct::slot::collider_get_vector, {c, 1, out});
        slot(isct::slot::collider_no_effect_6, {c, 3, m});
        slot(isct::slot::collider_no_effect_9, {c, 3, m});
    }
    slot(isct::slot::collider_set_shape, {0, s});
    for (uint32_t at = 0; at < col::size; at += 4) {
        EXPECT_EQ(record(c_).u32(at), before[at / 4]) << std::hex << at;
    }
    EXPECT_EQ(floats_at(out, 16), std::vector<float>(16, 0.0f));
    // The hit list is returned as an address inside the collider's own record.
    EXPECT_EQ(slot(isct::slot::collider_get_hits, {c_}).v0, c_ + col::hits);
    EXPECT_EQ(slot(isct::slot::collider_get_dobj, {c_}).v0, isct::no_dobj);
    // A null shape is accepted and detaches the current one, whereas a null collider above changed
    // nothing.
    slot(isct::slot::collider_set_shape, {c_, 0});
    EXPECT_EQ(record(c_).u32(col::shape), 0u);
}

} // namespace
} // namespace collider_parameters_test
} // namespace engine_test
