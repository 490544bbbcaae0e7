// The single-segment probes of the collision-query module: the nearest hit over the
// tests a mask selects (ties to the earlier test, the hidden display object restored),
// the nearest hit within the image's limit, the terrain height under a point in its
// three modes, the vertical ground probe, and the turn of a two-sided contact's normal.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "collision_provider_world.h"

namespace engine_test {
namespace collision_probes_test {
namespace {

namespace cell = isct::state;
using Floats = std::vector<float>;

// The same vector is the flat planes' normal in the fixture and the normal that the height
// routines write when they find nothing.
constexpr std::array<float, 3> up = {0.0f, 0.0f, 1.0f};

// ProviderWorld::SetUp loads the module first; then each probe test gets one zeroed result record
// and two flat terrain triangles. The record is shared by the probes within a test, so a check
// that nothing was written first puts a marker value in the field it reads.
class Probes : public ProviderWorld {
protected:
    void SetUp() override {
        ProviderWorld::SetUp();
        result_ = new_hit();
        // provide_segment_triangles hands out ids and t but no normals, so the planes are there to
        // answer for references 1 and 2.
        surface_planes({{1, {0.0f, 0.0f, 0.0f, up}}, {2, {0.0f, 0.0f, 0.0f, up}}});
        surface_words({{1, 0x001}, {2, 0x002}});
    }

    /// DOBJ keeps state bytes and reports object 5 on the path only while its bit 0 is set.
    void objects_with_states(std::map<uint32_t, uint8_t> states, float t) {
        // The spies read states_ through `this` at the time of each call, so a state byte written
        // through set_flags changes what collide_segment answers next. That is how a test can see
        // an object being hidden during a probe.
        states_ = std::move(states);
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_flags}] = [this](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = states_[game::kit::Arguments(rdram, ctx).word(0)];
        };
        // Only the low byte is kept, as the states are bytes.
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::set_flags}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            states_[args.word(0)] = static_cast<uint8_t>(args.word(1));
        };
        // The normal (0, 1, 0) differs from the terrain's, so a test can tell from the result
        // which surface won.
        const Tables tables = place({{5, t, {0.0f, 1.0f, 0.0f}}});
        const Tables none = place({});
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::collide_segment}] =
            [this, tables, none](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                const Tables& answer = (states_[5] & 1u) != 0 ? tables : none;
                // With no candidate the output pointers are left unwritten and only the count 0 is
                // returned, so the caller must go by the count.
                if (answer.count != 0) {
                    game::kit::guest_word(rdram, args.word(6)) = answer.ids;
                    game::kit::guest_word(rdram, args.word(7)) = answer.t;
                    game::kit::guest_word(rdram, args.word(8)) = answer.normals;
                }
                ctx->r2 = answer.count;
            };
    }

    // The word order differs between the two probes: here the hidden object comes before the 3,
    // while segment_nearest_within takes the 3 first and then the object.
    uint32_t nearest(uint32_t seg, uint32_t mask, uint32_t hidden = isct::no_dobj) {
        return slot(isct::slot::segment_nearest, {seg, mask, hidden, 3, result_}).v0;
    }
    uint32_t within(uint32_t seg, uint32_t mask) {
        return slot(isct::slot::segment_nearest_within, {seg, mask, 3, isct::no_dobj, result_}).v0;
    }

    std::map<uint32_t, uint8_t> states_;
    uint32_t result_ = 0;
};

TEST_F(Probes, TheNearestHitAndItsTies) {
    // From height 4 down to -6: the ground is crossed at t = 0.4.
    const uint32_t seg = new_segment({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -6.0f});
    // The triangle sits at exactly the ground's t, since 4 - 10 * 0.4 = 0. Mask bit 0x01 selects
    // the triangle test, 0x02 the display objects and 0x04 the ground.
    provide_segment_triangles({{1, 0.4f}});
    EXPECT_NE(nearest(seg, 0x05), 0u);
    EXPECT_EQ(record(result_).s32(isct::hit::kind), isct::hit_kind::triangle) << "the earlier test wins a tie";

    // 0xFFFF is also the answer for an unlisted object, and this fixture loads no models, so
    // object 5 is judged by its candidate table alone.
    object_models({{5, 0xFFFF}});
    objects_with_states({{5, 1}}, 0.7f);
    provide_segment_triangles({{2, 0.2f}});
    ram.write_u32(result_ + isct::hit::list, 0x80123456);
    // The triangle at 0.2 beats the object at 0.7, yet the return value is 1 and not the winner's
    // id 2. The winner has to be read from the record.
    EXPECT_EQ(nearest(seg, 0x03), 1u) << "the display-object test's result is passed on";
    // The record is a view of guest RAM, so the reads after the later probe see what that probe
    // left there.
    const game::kit::GuestRecord r = record(result_);
    EXPECT_EQ(r.s32(isct::hit::kind), isct::hit_kind::triangle);
    EXPECT_EQ(r.u32(isct::hit::id), 2u);
    EXPECT_EQ(r.f32(isct::hit::t), 0.2f);
    EXPECT_EQ(r.u32(isct::hit::item), seg);
    EXPECT_EQ(r.s32(isct::hit::item_kind), 0);
    EXPECT_EQ(r.u32(isct::hit::list), 0x80123456u) << "the result keeps its list";

    // An empty mask: nothing but the item.
    ram.write_u32(result_ + isct::hit::kind, 77);
    EXPECT_EQ(nearest(seg, 0), 0u);
    EXPECT_EQ(r.s32(isct::hit::kind), 77);
}

TEST_F(Probes, TheHiddenObjectStaysOutAndKeepsItsState) {
    const uint32_t seg = new_segment({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 2.0f});
    object_models({{5, 0xFFFF}});
    // Bit 1 is set in both states and bit 0 in just one. Restoring a fixed value, or always
    // setting bit 0 afterwards, would fail for one of them.
    for (const uint8_t state : {uint8_t{0x03}, uint8_t{0x02}}) {
        objects_with_states({{5, state}}, 0.5f);
        EXPECT_EQ(nearest(seg, 0x02, 5), 0u) << int{state};
        EXPECT_EQ(states_[5], state);
        // This second call shows that the miss above came from hiding: state 0x03 is hit, while
        // 0x02 is missed because its bit 0 was clear from the start.
        EXPECT_EQ(nearest(seg, 0x02), (state & 1u) != 0 ? 1u : 0u) << "seen when not hidden, " << int{state};
    }
}

TEST_F(Probes, NearestWithinTheLimit) {
    const uint32_t seg = new_segment({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -6.0f});
    // The case t = 1.0001 below must lie under the start value, or its t would not be copied and
    // the loop would test something else.
    ASSERT_GT(image_float(cell::nearest_within_start), 1.0001f);
    struct Case {
        float t;
        uint32_t result;
    };
    // The limit includes 1.0. At 1.0001 the probe returns 0 although the candidate's t has already
    // reached the result, so a caller must check the return value before using the record.
    for (const Case c : {Case{1.0f, 1}, Case{1.0001f, 0}, Case{0.3f, 1}}) {
        provide_segment_triangles({{1, c.t}});
        // Cleared on each pass, because the segment left by an earlier hit would hide whether a
        // rejected one writes the item.
        ram.write_u32(result_ + isct::hit::item, 0);
        EXPECT_EQ(within(seg, 0x01), c.result) << c.t;
        EXPECT_EQ(hit_t(result_), c.t) << "copied whenever below the start value, " << c.t;
        EXPECT_EQ(ram.read_u32(result_ + isct::hit::item), c.result != 0 ? seg : 0u) << c.t;
    }
    // The ground (t 0.4) beats the triangle at 0.5; the triangle test comes first.
    provide_segment_triangles({{1, 0.5f}});
    EXPECT_EQ(within(seg, 0x05), 1u);
    EXPECT_EQ(record(result_).s32(isct::hit::kind), isct::hit_kind::ground);

    // Keeping the nearer: equal t copies nothing.
    const uint32_t best = alloc(4), candidate = new_hit();
    // The best t lives in a cell of its own, apart from the result record. A strictly smaller
    // candidate updates both: 0.5 against 0.5 changes nothing, 0.25 against 0.5 copies the record
    // and lowers the cell to 0.25.
    ram.write_u32(best, bits(0.5f));
    ram.write_u32(candidate + isct::hit::t, bits(0.5f));
    ram.write_u32(candidate + isct::hit::id, 42);
    EXPECT_EQ(slot(isct::slot::hit_keep_nearer, {result_, best, candidate}).v0, 0u);
    EXPECT_NE(ram.read_u32(result_ + isct::hit::id), 42u);
    ram.write_u32(candidate + isct::hit::t, bits(0.25f));
    EXPECT_EQ(slot(isct::slot::hit_keep_nearer, {result_, best, candidate}).v0, 1u);
    EXPECT_EQ(ram.read_u32(result_ + isct::hit::id), 42u);
    EXPECT_EQ(float_at(best), 0.25f);
}

// Adds three output cells and a list of triangles under the point. The triangles have different
// normals, so the normal written shows which one was chosen.
class TerrainHeight : public Probes {
protected:
    void SetUp() override {
        // The base must run first: it loads the module and installs flat planes, and
        // surface_planes replaces the whole table, not single entries.
        Probes::SetUp();
        surface_out_ = alloc(4);
        height_out_ = alloc(4);
        normal_out_ = alloc(12);
        // Triangles 1 and 2 lie at heights 1 and 3; triangle 9 reports the image's no-height value.
        surface_planes({{1, {1.0f, 0.0f, 0.0f, {0.0f, 0.6f, 0.8f}}},
                        {2, {3.0f, 0.0f, 0.0f, {0.0f, -0.6f, 0.8f}}},
                        {9, {image_float(cell::no_height), 0.0f, 0.0f, up}}});
        // The triangle without a height comes first, so it is met before a usable one has been
        // found.
        under({9, 1, 2});
    }
    void under(std::vector<uint32_t> triangles) {
        // The spare word keeps the allocation from being empty when the list has no triangles.
        const uint32_t list = alloc(4 * static_cast<uint32_t>(triangles.size()) + 4);
        for (uint32_t i = 0; i < triangles.size(); ++i) {
            ram.write_u32(list + 4 * i, triangles[i]);
        }
        // Three triangles give 0x303, whose low byte is 3; read as a full word it would be 771
        // entries. An empty list gives 0x300, which must count as 0.
        const uint32_t n = static_cast<uint32_t>(triangles.size()) | 0x300; // the count is taken as a byte
        spy_behaviours()[{four_cc("TERR"), terr_slot::find_surfaces}] = [list, n](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(3)) = list;
            ctx->r2 = n;
        };
    }
    // The outputs are filled with marker values before each call, so a test can tell an untouched
    // output from one reset to 0 or to the up normal.
    uint32_t height(uint32_t mode, float z) {
        ram.write_u32(surface_out_, 0xEEEE);
        ram.write_u32(height_out_, bits(-5.0f));
        put_floats(normal_out_, {7.0f, 7.0f, 7.0f});
        return slot(isct::slot::terrain_height,
                    {surface_out_, height_out_, normal_out_, mode, new_point(0.5f, 0.25f, z), 3})
            .v0;
    }
    uint32_t surface_out_ = 0, height_out_ = 0, normal_out_ = 0;
};

TEST_F(TerrainHeight, ModesBelowAboveAndNearer) {
    struct Case {
        uint32_t mode;
        float z;
        uint32_t found;
        uint32_t surface;
        float height;
    };
    // Mode 0 takes the highest triangle at or below z, mode 1 the lowest at or above, and mode 2
    // the nearer of these two. At z = 1.9 the distances are 0.9 down to height 1 and 1.1 up to
    // height 3, so mode 2 picks triangle 1.
    const Case cases[] = {
        {0, 2.0f, 1, 1, 1.0f},       {1, 2.0f, 1, 2, 3.0f},
        {2, 2.0f, 1, 2, 3.0f}, // equal distances: above
        {2, 1.9f, 1, 1, 1.0f},       {0, 3.0f, 1, 2, 3.0f},
        {1, 3.0f, 1, 2, 3.0f}, // on a triangle: both
        {1, 3.5f, 0, 0xEEEE, -5.0f}, {7, 2.0f, 0, 0xEEEE, -5.0f},
        {1, -80000.0f, 1, 1, 1.0f}, // triangle 9 would be the lowest above, but reports no height
    };
    for (const Case& c : cases) {
        EXPECT_EQ(height(c.mode, c.z), c.found) << c.mode << " " << c.z;
        EXPECT_EQ(ram.read_u32(surface_out_), c.surface) << c.mode << " " << c.z;
        EXPECT_EQ(float_at(height_out_), c.height) << c.mode << " " << c.z;
    }
    EXPECT_EQ(height(0, 2.0f), 1u);
    EXPECT_EQ(floats_at(normal_out_, 3), (Floats{0.0f, 0.6f, 0.8f}));
    const SpyCall asked = calls_to(four_cc("TERR"), terr_slot::find_surfaces).back();
    // The last word is the module's own output pointer, so it is compared with itself; the z of
    // the point is not among the four words.
    EXPECT_EQ(asked.registers(), (std::array<uint32_t, 4>{3, bits(0.5f), bits(0.25f), asked.word(3)}));

    // Nothing below: the height and normal are reset, the surface is left.
    EXPECT_EQ(height(0, 0.5f), 0u);
    EXPECT_EQ(ram.read_u32(surface_out_), 0xEEEEu);
    // Mode 0 resets the height on a miss, unlike mode 1 in the table above, where z = 3.5 leaves
    // the marker -5.
    EXPECT_EQ(float_at(height_out_), 0.0f);
    EXPECT_EQ(floats_at(normal_out_, 3), (Floats{0.0f, 0.0f, 1.0f}));
    // No triangle under the point: nothing written.
    under({});
    EXPECT_EQ(height(0, 2.0f), 0u);
    EXPECT_EQ(float_at(height_out_), -5.0f);
}

TEST_F(TerrainHeight, GroundProbeWeighsObjectsAgainstTheTerrain) {
    const uint32_t p = new_point(0.5f, 0.25f, 10.0f);
    surface_planes({{1, {6.0f, 0.0f, 0.0f, {0.0f, 0.6f, 0.8f}}}});
    under({1});
    // The last word is the probe's length as float bits: from z = 10 it reaches down to z = 2, and
    // the terrain at height 6 lies at t = (10 - 6) / 8 = 0.5.
    const auto probe = [&](uint32_t mask) {
        ram.write_u32(surface_out_, 0xEEEE);
        slot(isct::slot::ground_probe, {surface_out_, height_out_, normal_out_, p, isct::no_dobj, 3, mask, bits(8.0f)});
    };
    probe(0x01);
    EXPECT_EQ(ram.read_u32(surface_out_), 1u);
    EXPECT_EQ(float_at(height_out_), 6.0f);
    EXPECT_EQ(floats_at(normal_out_, 3), (Floats{0.0f, 0.6f, 0.8f}));
    // hit_face_towards depends on a triangle's surface word, so the absence of such lookups shows
    // that the probe did not go through it.
    EXPECT_TRUE(calls_to(four_cc("TERR"), terr_slot::surface_word).empty()) << "no normal is turned";

    // A display object at t 0.25 of the 8-long probe is nearer than the terrain at t 0.5.
    object_models({{5, 0xFFFF}});
    objects_with_states({{5, 1}}, 0.25f);
    probe(0x03);
    EXPECT_EQ(ram.read_u32(surface_out_), 5u);
    // The object's height is 8, above the terrain's 6. The nearer surface from above is the higher
    // one.
    EXPECT_EQ(float_at(height_out_), 10.0f - 8.0f * 0.25f);
    EXPECT_EQ(floats_at(normal_out_, 3), (Floats{0.0f, 1.0f, 0.0f}));
    const SpyCall asked = calls_to(four_cc("DOBJ"), isct::dobj_slot::collide_segment).back();
    EXPECT_EQ(asked.word(2), bits(10.0f)) << "from the point";
    // Words 0 to 2 hold the start and 3 to 5 the end, so this is the end's x, equal to the point's
    // because the probe is vertical.
    EXPECT_EQ(asked.word(3), bits(0.5f));

    // The terrain nearer than the object.
    objects_with_states({{5, 1}}, 0.75f);
    probe(0x03);
    EXPECT_EQ(ram.read_u32(surface_out_), 1u);
    EXPECT_EQ(float_at(height_out_), 10.0f - 8.0f * 0.5f);

    // Nothing under the point.
    under({});
    objects_with_states({{5, 0}}, 0.25f);
    probe(0x0B);
    // Unlike terrain_height, which leaves the surface cell alone on a miss, the ground probe
    // overwrites the marker with 4.
    EXPECT_EQ(ram.read_u32(surface_out_), 4u);
    EXPECT_EQ(float_at(height_out_), 0.0f);
    EXPECT_EQ(floats_at(normal_out_, 3), (Floats{0.0f, 0.0f, 1.0f}));
}

// A normal is turned when it points away from the point. With the point at the origin and the
// contact at z = 2, the normal (0, 0, 1) points away and is negated, while (0, 0, -1) already
// faces the point.
TEST_F(Probes, TwoSidedContactsTurnTheirNormalTowardsThePoint) {
    const uint32_t p = new_point(0.0f, 0.0f, 0.0f);
    const uint32_t local_seg = new_segment({0, 0, 0}, {0, 0, 1}, 0x01);
    const uint32_t plain_seg = new_segment({0, 0, 0}, {0, 0, 1}, 0x00);
    // Taken from the image's own threshold, so the contact stays too near whatever positive value
    // the image holds.
    const float near = image_float(cell::face_turn_min_distance) / 2;
    // The low bits only tell the words apart; bits 0x80000 and 0x100000 each keep a triangle's
    // normal from being turned.
    surface_words({{1, 0x001}, {2, 0x080002}, {3, 0x100003}});
    struct Case {
        const char* name;
        int32_t kind;
        int32_t item_kind;
        uint32_t item;
        int32_t id;
        int32_t aux0;
        float point_z;
        Floats normal;
        uint32_t turned;
    };
    const Case cases[] = {
        {"a terrain triangle seen from behind", isct::hit_kind::triangle, 0, 0, 1, 0, 2.0f, {0, 0, 1}, 1},
        {"a terrain triangle facing the point", isct::hit_kind::triangle, 0, 0, 1, 0, 2.0f, {0, 0, -1}, 0},
        {"a triangle with bit 0x80000", isct::hit_kind::triangle, 0, 0, 2, 0, 2.0f, {0, 0, 1}, 0},
        {"a triangle with bit 0x100000", isct::hit_kind::triangle, 0, 0, 3, 0, 2.0f, {0, 0, 1}, 0},
        {"a sphere contact on a triangle", isct::hit_kind::triangle, 1, 0, 1, 0, 2.0f, {0, 0, 1}, 1},
        {"the ground plane", isct::hit_kind::ground, 0, 0, -1, 0, 2.0f, {0, 0, 1}, 0},
        {"an object met by a local segment", isct::hit_kind::object, 0, local_seg, 5, 0, 2.0f, {0, 0, 1}, 1},
        {"an object with aux0 bit 0x20", isct::hit_kind::object, 0, local_seg, 5, 0x20, 2.0f, {0, 0, 1}, 0},
        {"a placement met by a plain segment", isct::hit_kind::placement, 0, plain_seg, 5, 0, 2.0f, {0, 0, 1}, 0},
        {"a contact too near the point", isct::hit_kind::triangle, 0, 0, 1, 0, near, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        // A new record for each case, because the routine changes the normal and t in place.
        const uint32_t h = new_hit();
        const game::kit::GuestRecord r = record(h);
        r.set_s32(isct::hit::kind, c.kind);
        r.set_s32(isct::hit::item_kind, c.item_kind);
        r.set_u32(isct::hit::item, c.item);
        r.set_s32(isct::hit::id, c.id);
        r.set_s32(isct::hit::aux0, c.aux0);
        r.set_f32(isct::hit::t, 0.75f);
        put_floats(h + isct::hit::point, {0.0f, 0.0f, c.point_z});
        put_floats(h + isct::hit::normal, {c.normal[0], c.normal[1], c.normal[2]});
        EXPECT_EQ(slot(isct::slot::hit_face_towards, {h, p, 3}).v0, c.turned) << c.name;
        // Negating a zero component gives -0.0, which compares equal to 0.0, so the expected
        // vector holds for either sign of zero.
        const float sign = c.turned != 0 ? -1.0f : 1.0f;
        EXPECT_EQ(floats_at(h + isct::hit::normal, 3),
                  (Floats{sign * c.normal[0], sign * c.normal[1], sign * c.normal[2]}))
            << c.name;
        // A turned sphere contact (item_kind 1) has its t negated along with the normal, from 0.75
        // to -0.75; a turned segment contact keeps its t.
        EXPECT_EQ(r.f32(isct::hit::t), c.turned != 0 && c.item_kind == 1 ? -0.75f : 0.75f) << c.name;
    }
}

} // namespace
} // namespace collision_probes_test
} // namespace engine_test
