// The model module's collision queries: the box tests on their own (containment on the
// faces, the rejection codes, crossings in plane order, a segment inside), a point in a
// placed part, and segments and spheres against a placed pyramid model whose contacts
// are held against ISCT's own answers for every triangle of the model, box contacts,
// poles, shape records, the query capacity, and damaged models that give no hit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "objects_world.h"
#include "synthetic_rom/model_asset_builder.h"

namespace objects_test {
namespace model_collision_test {
namespace {

namespace modl = game::engine::models;
namespace rec = game::engine::model_records;
namespace qery = game::engine::query_buffer;
namespace isct = game::engine::intersection;
namespace sr = synthetic_rom;

constexpr uint32_t modl_tag = four_cc("MODL");
constexpr uint32_t qery_tag = four_cc("QERY");
constexpr uint32_t isct_tag = four_cc("ISCT");
constexpr uint32_t fmtx_tag = four_cc("FMTX");

using Vec = std::array<float, 3>;
using Triangle = std::array<Vec, 3>;

std::array<uint8_t, 16> vertex(int16_t x, int16_t y, int16_t z) {
    std::array<uint8_t, 16> v{};
    const int16_t xyz[] = {x, y, z};
    for (uint32_t k = 0; k < 3; ++k) {
        v[2 * k] = static_cast<uint8_t>(static_cast<uint16_t>(xyz[k]) >> 8);
        v[2 * k + 1] = static_cast<uint8_t>(xyz[k]);
    }
    return v;
}

constexpr uint32_t pyramid_state = 0x00040FFFu;
constexpr uint32_t roof_state = 0x08000123u;

/// A pyramid of six triangles (base 16 x 16 at z = 0, apex at z = 8) in one material
/// and a roof triangle at z = 20 in another, in one part of one level. The first
/// material's words split a triangle pair with a second vertex load.
sr::ModelAsset pyramid_model(uint8_t flags, float bounds_scale = 1.0f) {
    sr::ModelMaterial pyramid;
    pyramid.state = pyramid_state;
    pyramid.vertices = {vertex(-8, -8, 0), vertex(8, -8, 0), vertex(8, 8, 0), vertex(-8, 8, 0), vertex(0, 0, 8)};
    pyramid.words = {sr::packed_vertex_load(0, 5, 0), sr::packed_triangle(0, 1, 4),    sr::packed_triangle(1, 2, 4),
                     sr::packed_triangle(2, 3, 4),    sr::packed_vertex_load(0, 4, 5), sr::packed_triangle(3, 0, 4),
                     sr::packed_triangle(5, 7, 6),    sr::packed_triangle(5, 8, 7)};
    sr::ModelMaterial roof;
    roof.state = roof_state;
    roof.vertices = {vertex(-4, -4, 20), vertex(4, -4, 20), vertex(0, 4, 20)};
    roof.words = {sr::packed_vertex_load(0, 3, 29), sr::packed_triangle(29, 30, 31)};
    sr::ModelAsset model;
    model.flags = flags;
    model.bounds_scale = bounds_scale;
    model.levels = {{0, 0.0f, {{0, 0, 0, {-8.0f, -8.0f, 0.0f, 8.0f, 8.0f, 20.0f}, 0, {pyramid, roof}}}}};
    model.matrices = {std::array<float, 16>{}};
    return model;
}

/// The triangles of pyramid_model in list order, with the material each belongs to.
const std::vector<std::pair<Triangle, uint32_t>>& pyramid_triangles() {
    static const std::vector<std::pair<Triangle, uint32_t>> triangles = [] {
        const Vec base[] = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}, {0, 0, 8}};
        std::vector<std::pair<Triangle, uint32_t>> out;
        for (const auto& [a, b, c] :
             {std::array<int, 3>{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 2, 1}, {0, 3, 2}}) {
            out.push_back({{base[a], base[b], base[c]}, pyramid_state});
        }
        out.push_back({{Vec{-4, -4, 20}, Vec{4, -4, 20}, Vec{0, 4, 20}}, roof_state});
        return out;
    }();
    return triangles;
}

/// The placement: scale 2, then a move to (10, -20, 4).
constexpr float placement_scale = 2.0f;
constexpr Vec placement_move = {10.0f, -20.0f, 4.0f};

Vec to_world(const Vec& local) {
    return {local[0] * placement_scale + placement_move[0], local[1] * placement_scale + placement_move[1],
            local[2] * placement_scale + placement_move[2]};
}

/// FMTX's inverse and transforms as the float matrix module computes them (row vectors,
/// translation in elements 12 to 14), for the spy in its slots.
void behave_as_matrix_transforms() {
    auto& behaviours = engine_test::spy_behaviours();
    const auto at = [](uint8_t* rdram, uint32_t m, uint32_t k) { return game::kit::guest_f32(rdram, m + 4 * k); };
    behaviours[{fmtx_tag, modl::fmtx_slot::invert_affine}] = [at](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const uint32_t src = args.word(1);
        double a[3][3];
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                a[i][j] = at(rdram, src, 4 * i + j);
            }
        }
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        if (det == 0.0) {
            ctx->r2 = 0;
            return;
        }
        double inv[3][3];
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                const uint32_t r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
                inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
            }
        }
        float out[16] = {};
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                out[4 * i + j] = static_cast<float>(inv[i][j]);
            }
        }
        for (uint32_t j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (uint32_t i = 0; i < 3; ++i) {
                sum -= at(rdram, src, 12 + i) * inv[i][j];
            }
            out[12 + j] = static_cast<float>(sum);
        }
        out[15] = 1.0f;
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, args.word(0) + 4 * k, out[k]);
        }
        ctx->r2 = 1;
    };
    const auto transform = [at](bool with_move) {
        return [at, with_move](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t m = args.word(0);
            const Vec in = {game::kit::guest_f32(rdram, args.word(2)), game::kit::guest_f32(rdram, args.word(2) + 4),
                            game::kit::guest_f32(rdram, args.word(2) + 8)};
            for (uint32_t j = 0; j < 3; ++j) {
                const float moved = with_move ? at(rdram, m, 12 + j) : 0.0f;
                const float value =
                    ((in[0] * at(rdram, m, j) + in[1] * at(rdram, m, 4 + j)) + in[2] * at(rdram, m, 8 + j)) + moved;
                game::kit::guest_put_f32(rdram, args.word(1) + 4 * j, value);
            }
        };
    };
    behaviours[{fmtx_tag, modl::fmtx_slot::transform_point}] = transform(true);
    behaviours[{fmtx_tag, modl::fmtx_slot::transform_vector}] = transform(false);
}

/// One contact as the query module's arrays hold it.
struct Contact {
    int32_t id;
    float depth;
    Vec normal;
    uint32_t flags;
};

class ModelCollision : public ObjectsWorld {
protected:
    void SetUp() override {
        ObjectsWorld::SetUp();
        behave_as_matrix_transforms();
        install({sr::write_model_file(pyramid_model(0x06)), sr::write_model_file(pyramid_model(0x02, 2.0f)),
                 sr::write_model_file(pyramid_model(0x04))});
        modl_ = acquire(modl_tag);
        ASSERT_NE(modl_, 0u);
        qery_ = get(qery_tag);
        isct_ = get(isct_tag);
        world_ = alloc(64);
        put_floats(world_,
                   {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, placement_move[0], placement_move[1], placement_move[2], 1});
        scratch_ = alloc(64);
        set_object(0x5151);
    }

    uint32_t qery_image() { return image_of(qery_tag, qery_); }
    uint32_t qery_cell(uint32_t offset) { return ram.read_u32(qery_image() + offset); }
    int32_t count() { return static_cast<int32_t>(qery_cell(qery::state::count)); }
    void set_count(int32_t n) { ram.write_u32(qery_image() + qery::state::count, static_cast<uint32_t>(n)); }
    void set_object(int32_t id) { ram.write_u32(qery_image() + qery::state::tag_word, static_cast<uint32_t>(id)); }
    void request_shapes(bool on) { ram.write_u32(qery_image() + qery::state::query_parameter, on ? 1 : 0); }
    uint32_t modl_constant(uint32_t offset) { return image_word(modl_tag, offset); }

    Contact contact(int32_t c) {
        const auto i = static_cast<uint32_t>(c);
        return {static_cast<int32_t>(ram.read_u32(qery_cell(qery::state::ids) + 4 * i)),
                float_at(qery_cell(qery::state::keys) + 4 * i),
                {float_at(qery_cell(qery::state::vectors) + 12 * i),
                 float_at(qery_cell(qery::state::vectors) + 12 * i + 4),
                 float_at(qery_cell(qery::state::vectors) + 12 * i + 8)},
                ram.read_u32(qery_cell(qery::state::flags) + 4 * i)};
    }
    uint32_t shape_record(int32_t c) { return qery_cell(qery::state::records) + 120 * static_cast<uint32_t>(c); }

    uint32_t model(uint32_t id) {
        const uint32_t address = acquire_asset(model_type, id);
        EXPECT_NE(address, 0u);
        return address;
    }
    /// The first part of level 0.
    uint32_t part_of(uint32_t model_address) {
        return ram.read_u32(ram.read_u32(model_address + rec::model::levels) + rec::level::parts);
    }

    int32_t segment(const Vec& a, const Vec& b, uint32_t model_address, uint32_t matrix = 0) {
        auto call = caller();
        for (const float v : {a[0], a[1], a[2], b[0], b[1], b[2]}) {
            call.single(v);
        }
        call.word(matrix != 0 ? matrix : world_).word(part_of(model_address)).word(model_address);
        return static_cast<int32_t>(call.call_export(modl_, modl::slot::collide_segment).v0);
    }
    int32_t sphere(const Vec& c, float r, uint32_t model_address, uint32_t matrix = 0) {
        auto call = caller();
        call.single(c[0]).single(c[1]).single(c[2]).single(r);
        call.word(matrix != 0 ? matrix : world_).word(part_of(model_address)).word(model_address);
        return static_cast<int32_t>(call.call_export(modl_, modl::slot::collide_sphere).v0);
    }

    /// ISCT's own answers for one triangle, in model space.
    std::optional<std::pair<float, Vec>> isct_segment(const Vec& a, const Vec& b, const Triangle& t) {
        auto call = caller();
        for (const float v : {a[0], a[1], a[2], b[0], b[1], b[2]}) {
            call.single(v);
        }
        for (const Vec& corner : t) {
            call.single(corner[0]).single(corner[1]).single(corner[2]);
        }
        call.single(1.0f).single(1.0f).word(scratch_).word(scratch_ + 4);
        if (call.call_export(isct_, isct::slot::segment_tri_scaled).v0 == 0) {
            return std::nullopt;
        }
        return std::pair{float_at(scratch_),
                         Vec{float_at(scratch_ + 4), float_at(scratch_ + 8), float_at(scratch_ + 12)}};
    }
    struct SphereHit {
        int32_t code;
        float depth;
        Vec normal;
    };
    std::optional<SphereHit> isct_sphere(const Vec& c, float r, const Triangle& t) {
        auto call = caller();
        call.single(c[0]).single(c[1]).single(c[2]).single(r).single(1.0f);
        for (const Vec& corner : t) {
            call.single(corner[0]).single(corner[1]).single(corner[2]);
        }
        call.word(scratch_ + 4).word(scratch_);
        const auto code = static_cast<int32_t>(call.call_export(isct_, isct::slot::sphere_tri).v0);
        if (code == 0) {
            return std::nullopt;
        }
        return SphereHit{
            code, float_at(scratch_), {float_at(scratch_ + 4), float_at(scratch_ + 8), float_at(scratch_ + 12)}};
    }

    uint32_t modl_ = 0;
    uint32_t qery_ = 0;
    uint32_t isct_ = 0;
    uint32_t world_ = 0;
    uint32_t scratch_ = 0;
};

constexpr uint32_t triangles_model = 0; // flags 0x06: box test, then triangles
constexpr uint32_t box_model = 1;       // flags 0x02, bounds scale 2: the box is the shape
constexpr uint32_t bare_triangles = 2;  // flags 0x04: triangles without the box test

struct SegmentCase {
    Vec p0;
    Vec p1;
    int32_t result;
    int16_t face_a;
    float t_a;
    int16_t face_b;
    float t_b;
};

TEST_F(ModelCollision, TheBoxTestsHoldBoundsInclusiveAndCrossPlanesInTheirOrder) {
    const uint32_t box = alloc(24);
    put_floats(box, {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f});
    const std::pair<Vec, uint32_t> points[] = {
        {{0.0f, 0.0f, 0.0f}, 1}, {{1.0f, 2.0f, 3.0f}, 1},  {{-1.0f, -2.0f, -3.0f}, 1},
        {{1.5f, 0.0f, 0.0f}, 0}, {{0.0f, -2.5f, 0.0f}, 0}, {{0.0f, 0.0f, 3.25f}, 0},
    };
    for (const auto& [p, inside] : points) {
        const uint32_t v0 = caller()
                                .single(p[0])
                                .single(p[1])
                                .single(p[2])
                                .word(box)
                                .call_export(modl_, modl::slot::box_contains_point)
                                .v0;
        EXPECT_EQ(v0, inside) << p[0] << " " << p[1] << " " << p[2];
    }

    constexpr int16_t untouched = 0x7777;
    const SegmentCase segments[] = {
        // Apart on an axis: that side's code, checked x, y, z and min before max.
        {{-5, 0, 0}, {-2, 9, 0}, 0, -1, 0, untouched, 0},
        {{2, 0, 0}, {5, 0, 0}, 0, 1, 0, untouched, 0},
        {{0, -9, 0}, {0, -3, 0}, 0, -2, 0, untouched, 0},
        {{0, 0, 4}, {0, 0, 9}, 0, 3, 0, untouched, 0},
        // Wholly inside: 3, face A -1.
        {{0, 0, 0}, {0.5f, 1, 2}, 3, -1, 0, untouched, 0},
        // One crossing out through max x.
        {{0, 0, 0}, {2, 0, 0}, 1, 1, 0.5f, untouched, 0},
        // Through the box along x: the min-x plane (t 0.25) is tested before max x (t 0.75).
        {{-2, 0, 0}, {2, 0, 0}, 2, -1, 0.25f, 1, 0.75f},
        // A crossing of z (t 0.75) comes before one of x (t 0.25): plane order, not t.
        {{-2, 0, 0}, {2, 0, 4}, 2, 3, 0.75f, -1, 0.25f},
        // Along the min-y face plane: no difference on y, so that plane uses t = 0.
        {{0, -2, 0}, {4, -2, 0}, 2, -2, 0.0f, 1, 0.25f},
        // Past the box's corner without meeting a face inside its bounds: 0, face A unwritten.
        {{0, 4, 0}, {4, 0, 0}, 0, untouched, 0, untouched, 0},
    };
    const uint32_t out = alloc(16);
    for (const SegmentCase& s : segments) {
        SCOPED_TRACE(testing::Message() << s.p0[0] << "," << s.p0[1] << "," << s.p0[2] << " to " << s.p1[0] << ","
                                        << s.p1[1] << "," << s.p1[2]);
        ram.write_u32(out, bits(-9.0f));
        ram.write_u32(out + 4, bits(-9.0f));
        ram.write_u16(out + 8, static_cast<uint16_t>(untouched));
        ram.write_u16(out + 10, static_cast<uint16_t>(untouched));
        auto call = caller();
        for (const float v : {s.p0[0], s.p0[1], s.p0[2], s.p1[0], s.p1[1], s.p1[2]}) {
            call.single(v);
        }
        call.word(box).word(out).word(out + 4).word(out + 8).word(out + 10);
        EXPECT_EQ(static_cast<int32_t>(call.call_export(modl_, modl::slot::box_intersect_segment).v0), s.result);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(out + 8)), s.face_a);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(out + 10)), s.face_b);
        if (s.result == 1 || s.result == 2) {
            EXPECT_EQ(float_at(out), s.t_a);
        }
        if (s.result == 2) {
            EXPECT_EQ(float_at(out + 4), s.t_b);
        }
    }
}

TEST_F(ModelCollision, APointIsInAPlacedPartWhenItsModelPointIsInTheBox) {
    const uint32_t address = model(triangles_model);
    const uint32_t part = part_of(address);
    const auto in_part = [&](const Vec& p, uint32_t matrix) {
        return static_cast<int32_t>(caller()
                                        .single(p[0])
                                        .single(p[1])
                                        .single(p[2])
                                        .word(matrix)
                                        .word(part)
                                        .call_export(modl_, modl::slot::point_in_part)
                                        .v0);
    };
    EXPECT_EQ(in_part(to_world({0, 0, 10}), world_), 0);
    EXPECT_EQ(in_part(to_world({8, -8, 20}), world_), 0) << "a corner of the box is inside";
    EXPECT_EQ(in_part(to_world({8.5f, 0, 10}), world_), -1);
    EXPECT_EQ(in_part({0, 0, 10}, world_), -1) << "the world point, not the model point, is tested";

    const uint32_t singular = alloc(64);
    put_floats(singular, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(in_part({0, 0, 0}, singular), -1);

    // A box whose min x is the module's marker holds no point, not even its own corner.
    const float marker = std::bit_cast<float>(modl_constant(modl::state::empty_box_marker));
    ram.write_u32(part + rec::part::box, bits(marker));
    EXPECT_EQ(in_part(to_world({0, 0, 10}), world_), -1);
    ram.write_u32(part + rec::part::box, bits(marker + 1.0f));
    EXPECT_EQ(in_part(to_world({0, 0, 10}), world_), 0);
}

TEST_F(ModelCollision, SegmentsHitTheTrianglesThatIsctFindsInListOrder) {
    const uint32_t address = model(triangles_model);
    // Segments in model space: through the roof only (a known contact), down through the
    // apex and the base, slanting through two faces, beside the pyramid, and one that
    // misses the box.
    const std::pair<Vec, Vec> segments[] = {
        {{0, 0, 30}, {0, 0, 10}}, {{1, 1, 30}, {1, 1, -2}},   {{-12, 0.5f, 2}, {12, 0.5f, 3}},
        {{6, 7, 12}, {7, 7, 1}},  {{20, 20, 0}, {30, 20, 0}},
    };
    for (const auto& [a, b] : segments) {
        SCOPED_TRACE(testing::Message() << a[0] << "," << a[1] << "," << a[2]);
        std::vector<std::pair<float, Vec>> expected;
        for (const auto& [triangle, state] : pyramid_triangles()) {
            if (const auto hit = isct_segment(a, b, triangle)) {
                expected.push_back(*hit);
            }
        }
        set_count(2);
        const int32_t result = segment(to_world(a), to_world(b), address);
        ASSERT_EQ(result, expected.empty() ? -1 : static_cast<int32_t>(expected.size()));
        ASSERT_EQ(count(), 2 + static_cast<int32_t>(expected.size()));
        for (size_t k = 0; k < expected.size(); ++k) {
            const Contact c = contact(2 + static_cast<int32_t>(k));
            EXPECT_EQ(c.id, 0x5151);
            EXPECT_FLOAT_EQ(c.depth, expected[k].first);
            // The model normal turned into the world (scale 2) and scaled by the bounds scale (1).
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(c.normal[i], expected[k].second[i] * placement_scale) << k << " " << i;
            }
        }
    }
    set_count(0);
    ASSERT_EQ(segment(to_world({0, 0, 30}), to_world({0, 0, 10}), address), 1);
    const Contact roof = contact(0);
    EXPECT_EQ(roof.depth, 0.5f);
    EXPECT_EQ(roof.normal, (Vec{0, 0, 2}));
}

TEST_F(ModelCollision, ABoxShapedSegmentContactTakesTheCrossingsAndScaledFaceNormals) {
    const uint32_t address = model(box_model); // the box is 32 x 32 x 40 (bounds scale 2), from z = 0
    struct Case {
        Vec a;
        Vec b;
        std::vector<std::pair<float, Vec>> contacts; // depth and world normal
    };
    // Face normals: a row of the world matrix (2 on the diagonal), times the bounds scale 2.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 50}, {{0.75f, {0, 0, 4}}}},
        {{-32, 0, 10}, {32, 0, 10}, {{0.25f, {-4, 0, 0}}, {0.75f, {4, 0, 0}}}},
        {{0, 0, 10}, {4, 4, 12}, {{1.0f, {-4, 0, 0}}}}, // inside: depth 1, the face code -1
        {{40, 0, 10}, {50, 0, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a[0] << "," << c.a[1] << "," << c.a[2]);
        set_count(1);
        const int32_t result = segment(to_world(c.a), to_world(c.b), address);
        EXPECT_EQ(result, c.contacts.empty() ? -1 : 1);
        ASSERT_EQ(count(), 1 + static_cast<int32_t>(c.contacts.size()));
        for (size_t k = 0; k < c.contacts.size(); ++k) {
            const Contact got = contact(1 + static_cast<int32_t>(k));
            EXPECT_EQ(got.id, 0x5151);
            EXPECT_EQ(got.depth, c.contacts[k].first);
            EXPECT_EQ(got.normal, c.contacts[k].second);
        }
    }
    // A box far from the triangles: with the box test the segment is rejected, without
    // it the triangles are tested all the same.
    for (const auto& [id, hits] : {std::pair{triangles_model, -1}, std::pair{bare_triangles, 1}}) {
        const uint32_t far = part_of(model(id)) + rec::part::box;
        put_floats(far, {100, 100, 100, 101, 101, 101});
        set_count(0);
        EXPECT_EQ(segment(to_world({0, 0, 30}), to_world({0, 0, 10}), model(id)), hits) << id;
    }
}

TEST_F(ModelCollision, SpheresTouchTheTrianglesThatIsctFindsWithShapeRecords) {
    const uint32_t address = model(triangles_model);
    request_shapes(true);
    const std::pair<Vec, float> spheres[] = {
        {{0, 0, 21}, 2.0f}, {{0, 0, 4}, 3.0f}, {{7, 0, 3}, 2.5f}, {{0, 0, -2}, 3.0f}, {{0, 0, 14}, 1.0f},
    };
    for (const auto& [centre, radius] : spheres) {
        SCOPED_TRACE(testing::Message() << centre[0] << "," << centre[1] << "," << centre[2]);
        std::vector<std::pair<SphereHit, size_t>> expected;
        for (size_t k = 0; k < pyramid_triangles().size(); ++k) {
            if (const auto hit = isct_sphere(centre, radius, pyramid_triangles()[k].first)) {
                expected.push_back({*hit, k});
            }
        }
        set_count(0);
        ram.write_bytes(qery_cell(qery::state::flags), std::vector<uint8_t>(4 * 7, 0));
        // The world radius is twice the model radius.
        const int32_t result = sphere(to_world(centre), radius * placement_scale, address);
        EXPECT_EQ(result, static_cast<int32_t>(expected.size()));
        ASSERT_EQ(count(), static_cast<int32_t>(expected.size()));
        for (size_t k = 0; k < expected.size(); ++k) {
            const auto& [hit, index] = expected[k];
            const Contact c = contact(static_cast<int32_t>(k));
            EXPECT_EQ(c.id, 0x5151);
            EXPECT_FLOAT_EQ(c.depth, hit.depth / -radius);
            EXPECT_EQ(c.flags & 1u, hit.code == 1 ? 1u : 0u);
            const float length = std::sqrt(hit.normal[0] * hit.normal[0] + hit.normal[1] * hit.normal[1] +
                                           hit.normal[2] * hit.normal[2]);
            const uint32_t record = shape_record(static_cast<int32_t>(k));
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(c.normal[i], hit.normal[i] / length, 1e-6f) << i;
                EXPECT_EQ(float_at(record + 36 + 4 * i), c.normal[i]);
                for (uint32_t corner = 0; corner < 3; ++corner) {
                    EXPECT_EQ(float_at(record + 12 * corner + 4 * i),
                              to_world(pyramid_triangles()[index].first[corner])[i]);
                }
            }
            EXPECT_EQ(ram.read_u32(record + 112) & 1u, 1u);
            EXPECT_EQ(ram.read_u32(record + 116), pyramid_triangles()[index].second);
        }
    }
}

TEST_F(ModelCollision, TriangleContactsStopAtTheQueryCapacity) {
    const uint32_t address = model(triangles_model);
    const auto capacity = static_cast<int32_t>(qery_cell(qery::state::capacity));
    // A sphere that touches the four sides at the apex: far more than two free entries.
    set_count(capacity - 2);
    EXPECT_EQ(sphere(to_world({0, 0, 8}), 2.0f * placement_scale, address), 1);
    EXPECT_EQ(count(), capacity - 1) << "the contact that reached the capacity is taken back";
}

TEST_F(ModelCollision, ASphereAgainstABoxShapeTakesTheExcessOrTheNearestFace) {
    const uint32_t address = model(box_model); // box -16..16, -16..16, 0..40 in model space
    request_shapes(true);
    struct Case {
        Vec centre; // model space; the model radius is 4
        int32_t result;
        float depth;
        Vec normal; // world
        uint32_t flags;
    };
    const Case cases[] = {
        // Beyond max x by 2: excess 0.5, the normal back into the box.
        {{18, 0, 10}, 1, 0.5f, {-2, 0, 0}, 0},
        // Beyond min y by 3.
        {{0, -19, 10}, 1, 0.75f, {0, 2, 0}, 0},
        // Beyond a corner by (2, 3.4641018): an excess of length exactly 1 still touches.
        {{18, 19.4641018f, 10}, 1, 1.0f, {-1.0f, -1.7320509f, 0}, 0},
        {{19, 19, 10}, -1, 0, {}, 0},
        {{21, 0, 10}, -1, 0, {}, 0},
        // Inside, nearest to max z (1 away): depth 1/4, the face's outward normal.
        {{0, 0, 39}, 1, 0.25f, {0, 0, 2}, 1},
        // Inside, equally near max x and max y: the earlier face of the search, max x.
        {{14, 14, 20}, 1, 0.5f, {2, 0, 0}, 1},
        // Deep inside: the depth is at most 1.
        {{0, 0, 20}, 1, 1.0f, {2, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre[0] << "," << c.centre[1] << "," << c.centre[2]);
        set_count(3);
        ram.write_u32(qery_cell(qery::state::flags) + 12, 0);
        ram.write_u32(shape_record(3) + 112, 0xFFFFFFFFu);
        EXPECT_EQ(sphere(to_world(c.centre), 8.0f, address), c.result);
        if (c.result < 0) {
            EXPECT_EQ(count(), 3);
            continue;
        }
        ASSERT_EQ(count(), 4);
        const Contact got = contact(3);
        EXPECT_EQ(got.id, 0x5151);
        EXPECT_FLOAT_EQ(got.depth, c.depth);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(got.normal[i], c.normal[i], 1e-6f) << i;
        }
        EXPECT_EQ(got.flags, c.flags);
        const uint32_t record = shape_record(3);
        EXPECT_EQ(floats_at(record, 6), (std::vector<float>{-16, -16, 0, 16, 16, 40}));
        EXPECT_EQ(floats_at(record + 48, 16),
                  (std::vector<float>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -5, 10, -2, 1}));
        EXPECT_EQ(ram.read_u32(record + 112), 0xFFFFFFFEu);
        EXPECT_EQ(ram.read_u32(record + 116), pyramid_state);
    }
}

TEST_F(ModelCollision, APolePartRecordsAPoleOnlyWhenShapesAreAskedFor) {
    // The box model made a pole along z (flags 0x42): the box spans z 0 to 40.
    const uint32_t address = model(box_model);
    ram.write_u8(address + rec::model::flags, 0x42);
    const uint32_t poles = alloc(40 * 3);
    caller().word(poles).word(2).call_export(qery_, qery::slot::set_context);
    const uint32_t pole_count = qery_image() + qery::state::counter_word;
    set_count(0);

    EXPECT_EQ(sphere(to_world({1, 1, 10}), 8.0f, address), 0);
    EXPECT_EQ(ram.read_u32(pole_count), 0u) << "shapes not asked for: no pole";

    request_shapes(true);
    EXPECT_EQ(sphere(to_world({21, 0, 10}), 8.0f, address), -1) << "out of the box's reach on x";
    EXPECT_EQ(sphere(to_world({2, 2, 42}), 8.0f, address), 0);
    ASSERT_EQ(ram.read_u32(pole_count), 1u);
    EXPECT_EQ(count(), 0) << "a pole is no contact";
    EXPECT_EQ(ram.read_u32(poles), 0x5151u);
    EXPECT_EQ(ram.read_u32(poles + 4), pyramid_state);
    EXPECT_EQ(floats_at(poles + 8, 3),
              (std::vector<float>{to_world({0, 0, 40})[0], to_world({0, 0, 40})[1], to_world({0, 0, 40})[2]}));
    EXPECT_EQ(floats_at(poles + 20, 3),
              (std::vector<float>{to_world({0, 0, 0})[0], to_world({0, 0, 0})[1], to_world({0, 0, 0})[2]}));
    EXPECT_EQ(float_at(poles + 32), 40.0f);
    EXPECT_EQ(float_at(poles + 36), -0.0f);

    // A sphere whose circle around the axis misses the pole, one beyond its end, and a
    // pole array that is full add nothing.
    EXPECT_EQ(sphere(to_world({3, 3.5f, 10}), 8.0f, address), 0);
    EXPECT_EQ(sphere(to_world({0, 0, 44.5f}), 8.0f, address), -1);
    EXPECT_EQ(ram.read_u32(pole_count), 1u);
    ASSERT_EQ(sphere(to_world({0, 0, 10}), 8.0f, address), 0);
    ASSERT_EQ(ram.read_u32(pole_count), 2u);
    EXPECT_EQ(sphere(to_world({0, 0, 10}), 8.0f, address), 0);
    EXPECT_EQ(ram.read_u32(pole_count), 2u);

    // A pole no longer than the module's shortest counts for nothing.
    caller().word(poles).word(3).call_export(qery_, qery::slot::set_context);
    const float shortest = std::bit_cast<float>(modl_constant(modl::state::shortest_pole));
    const uint32_t part = part_of(address);
    ram.write_u32(part + rec::part::box + 8, bits(0.0f));
    ram.write_u32(part + rec::part::box + 20, bits(shortest));
    EXPECT_EQ(sphere(to_world({0, 0, 0}), 8.0f, address), 0);
    EXPECT_EQ(ram.read_u32(pole_count), 2u);
}

TEST_F(ModelCollision, ADamagedModelGivesNoHitAndReadsNothingOutsideItsBlock) {
    const uint32_t address = model(triangles_model);
    const uint32_t part = part_of(address);
    const uint32_t materials = ram.read_u32(part + rec::part::materials);
    const Vec centre = to_world({0, 0, 8});
    ASSERT_GT(sphere(centre, 6.0f, address), 0);

    // Out of the block, copies that would hit: the roof material's list, and both material
    // records. The sphere at the roof then finds nothing.
    const uint32_t roof = materials + rec::material::bytes;
    const uint32_t roof_list = ram.read_u32(roof + rec::material::display_list) + 0x80000000u;
    const uint32_t outside = alloc(64 + 2 * rec::material::bytes);
    ram.write_bytes(outside, ram.read_bytes(roof_list, 24));
    ram.write_bytes(outside + 64, ram.read_bytes(materials, 2 * rec::material::bytes));
    const Vec at_roof = to_world({0, 0, 21});
    set_count(0);
    ASSERT_EQ(sphere(at_roof, 4.0f, address), 1);
    struct Damage {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    const Damage damages[] = {
        {"a display list outside the block", roof + rec::material::display_list, outside - 0x80000000u},
        {"materials outside the block", part + rec::part::materials, outside + 64},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const uint32_t was = ram.read_u32(d.at);
        ram.write_u32(d.at, d.value);
        set_count(0);
        EXPECT_EQ(sphere(at_roof, 4.0f, address), 0);
        ram.write_u32(d.at, was);
    }
    ram.write_u8(part + rec::part::material_count, 0xFF); // records far past the block
    set_count(0);
    EXPECT_EQ(sphere(at_roof, 4.0f, address), 0);
    ram.write_u8(part + rec::part::material_count, 2);

    // Vertex loads that reach past the slot table or past the vertices, and triangles of
    // slots that no load filled.
    const uint32_t list = ram.read_u32(materials + rec::material::display_list) + 0x80000000u;
    const uint32_t first_load = ram.read_u32(list);
    ram.write_u32(list, 0x01000000u | (5u << 12) | (34u << 1)); // five vertices into slots 29 to 33
    set_count(0);
    EXPECT_EQ(sphere(centre, 6.0f, address), 0);
    ram.write_u32(list, first_load);
    const uint32_t first_vertex = ram.read_u32(list + 4);
    ram.write_u32(list + 4, first_vertex + 16 * 9); // vertices 9 to 13 of a block of 8
    set_count(0);
    EXPECT_EQ(sphere(centre, 6.0f, address), 0);
    ram.write_u32(list + 4, first_vertex);
    set_count(0);
    EXPECT_GT(sphere(centre, 6.0f, address), 0) << "repaired, it hits again";

    // A box contact with the part's materials out of the block keeps the shape record's
    // state word as it was.
    const uint32_t box_address = model(box_model);
    const uint32_t box_part = part_of(box_address);
    ram.write_u32(box_part + rec::part::materials, outside + 64);
    request_shapes(true);
    set_count(0);
    ram.write_u32(shape_record(0) + 116, 0x0BADF00Du);
    EXPECT_EQ(sphere(to_world({0, 0, 39}), 8.0f, box_address), 1);
    EXPECT_EQ(ram.read_u32(shape_record(0) + 116), 0x0BADF00Du);
}

TEST_F(ModelCollision, ASingularPlacementAnswersNoContact) {
    const uint32_t singular = alloc(64);
    put_floats(singular, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    set_count(0);
    EXPECT_EQ(sphere({0, 0, 0}, 100.0f, model(triangles_model), singular), -1);
    EXPECT_EQ(segment({0, 0, -50}, {0, 0, 50}, model(box_model), singular), -1);
    EXPECT_EQ(count(), 0);
}

} // namespace
} // namespace model_collision_test
} // namespace objects_test
