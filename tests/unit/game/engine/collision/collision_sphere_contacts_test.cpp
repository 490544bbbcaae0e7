// The sphere contacts of the collision-query module: the acceptance test's decisions on a
// hit list as a table (with the image's tolerance), the ground plane's depths, the
// providers' candidates turned into contacts (the terrain's skipped and pass-code
// triangles left out), a hit list that fills at 40, and the whole-hit copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_provider_world.h"

namespace engine_test {
namespace collision_sphere_contacts_test {
namespace {

namespace cell = isct::state;
using Floats = std::vector<float>;

/// A contact already in the list: normal, depth, spread.
struct Listed {
    // Needs at least three components, because fill() indexes 0, 1 and 2 without a check.
    Floats normal;
    float depth;
    float spread;
};

// Fixture around one hit list and one sphere record. The collision routines are given entry_ and
// the sphere's world centre, and the tests then read the list back from guest memory.
class SphereContacts : public ProviderWorld {
protected:
    void SetUp() override {
        ProviderWorld::SetUp();
        // The list is a field inside a real collider, so subtracting the same offset gives the
        // collider's address again. The forty-contact test compares the list's owner word with
        // that.
        list_ = new_collider() + isct::collider::hits;
        // Seven floats of four bytes, which is exactly what sphere() writes.
        sphere_ = alloc(28);
        entry_ = isct::hit_list::entry(list_, 0);
        // The back pointers are written into entry 0 only. The provider test later expects the
        // same item and list in entry 1, so the routine has to carry them along when it adds
        // further contacts.
        ram.write_u32(entry_ + isct::hit::item, sphere_);
        ram.write_u32(entry_ + isct::hit::list, list_);
    }

    /// The sphere data as a shape holds it: local centre, radius, world centre.
    void sphere(float x, float y, float z, float r) { put_floats(sphere_, {99.0f, 99.0f, 99.0f, r, x, y, z}); }
    // The world centre follows three local coordinates and the radius, four floats or 0x10 bytes.
    // The local centre is filled with 99 so that a routine reading it by mistake gives visibly
    // wrong contacts.
    uint32_t centre() { return sphere_ + 0x10; }
    // Sets the count and writes normal, depth, spread and id of the listed contacts, leaving item
    // and list alone. With an empty vector only the count changes; old entry contents stay in
    // memory but no longer count.
    void fill(const std::vector<Listed>& listed) {
        ram.write_u32(list_ + isct::hit_list::count, static_cast<uint32_t>(listed.size()));
        for (uint32_t j = 0; j < listed.size(); ++j) {
            const uint32_t h = isct::hit_list::entry(list_, j);
            put_floats(h + isct::hit::normal, {listed[j].normal[0], listed[j].normal[1], listed[j].normal[2]});
            ram.write_u32(h + isct::hit::t, bits(listed[j].depth));
            ram.write_u32(h + isct::hit::spread, bits(listed[j].spread));
            // The id records the starting position, 100 for the first contact, so a later read of
            // the ids shows which contacts survived and in what order.
            ram.write_u32(h + isct::hit::id, 100 + j);
        }
    }
    uint32_t count() { return ram.read_u32(list_ + isct::hit_list::count); }
    // Walks the list up to its current count, so it sees the list after removals and keeps its
    // order.
    std::vector<uint32_t> listed_ids() {
        std::vector<uint32_t> ids;
        for (uint32_t j = 0; j < count(); ++j) {
            ids.push_back(ram.read_u32(isct::hit_list::entry(list_, j) + isct::hit::id));
        }
        return ids;
    }
    // Asks only for the decision. The routine may remove listed contacts but does not add the new
    // one, which is why an accepted contact on an empty list still leaves the list empty in the
    // table below.
    uint32_t accept(float spread, const Floats& n, float depth) {
        return routine(isct::qzIsectContactAccept_offset,
                       {list_, bits(spread), new_point(n[0], n[1], n[2]), bits(depth)})
            .v0;
    }

    uint32_t list_ = 0;
    uint32_t sphere_ = 0;
    uint32_t entry_ = 0;
};

TEST_F(SphereContacts, AcceptanceDecisions) {
    // The tolerance is read from the image and the case values are built from it, so the duplicate
    // and the tilted case stay just inside and just outside whatever tolerance the image carries.
    const float eps = image_float(cell::accept_tolerance);
    const Floats up = {0.0f, 0.0f, 1.0f}, side = {1.0f, 0.0f, 0.0f}, down = {0.0f, 0.0f, -1.0f};
    // Its dot products are -0.8 with up and -0.6 with side, so it points away from both. It is
    // accepted with depth 0 although both listed contacts have depth 0.9.
    const Floats away = {-0.6f, 0.0f, -0.8f};
    // Tilted from `up` by more than the tolerance allows for a duplicate.
    const float c = 1.0f - 2.0f * eps;
    // The first component is chosen to keep the vector at unit length, so its dot product with up
    // is exactly the cosine c.
    const Floats tilted = {std::sqrt(1.0f - c * c), 0.0f, c};
    struct Case {
        const char* name;
        std::vector<Listed> listed;
        float spread;
        Floats normal;
        float depth;
        uint32_t accepted;
        // Ids still listed after the call. The accepted contact is not among them, since adding it
        // is left to the caller.
        std::vector<uint32_t> left;
    };
    // In the removal case the new depth 0.9 beats ids 100 and 102, which share its normal, while
    // 101 and 103 stay in order. In the last case id 100 at 0.1 is removed first, and after that
    // id 101 at 0.95 no longer turns away the new 0.5.
    const Case cases[] = {
        {"an empty list", {}, 0.5f, up, 0.3f, 1, {}},
        {"a deeper contact with the same normal rejects a shallower", {{up, 0.9f, 0.4f}}, 0.9f, up, 0.1f, 0, {100}},
        {"a deeper new contact removes the shallower", {{up, 0.1f, 0.9f}}, 0.4f, up, 0.9f, 1, {}},
        {"a duplicate within the tolerance", {{up, 0.5f, 0.8f}}, 0.8f, up, 0.5f + eps / 2, 0, {100}},
        {"equal depths, normals apart", {{up, 0.5f, 0.8f}}, 0.8f, tilted, 0.5f, 1, {100}},
        {"more than 90 degrees from every contact",
         {{up, 0.9f, 0.1f}, {side, 0.9f, 0.1f}},
         0.0f,
         away,
         0.0f,
         1,
         {100, 101}},
        {"removals keep the order of the rest",
         {{up, 0.1f, 0.0f}, {down, 0.1f, 0.0f}, {up, 0.2f, 0.0f}, {side, 0.3f, 1.0f}},
         0.0f,
         up,
         0.9f,
         1,
         {101, 103}},
        {"once a removal is due, a deeper contact no longer rejects",
         {{up, 0.1f, 0.0f}, {up, 0.95f, 0.0f}},
         0.0f,
         up,
         0.5f,
         1,
         {101}},
    };
    for (const Case& k : cases) {
        // The list is rebuilt for each case because the previous call may have removed entries.
        fill(k.listed);
        EXPECT_EQ(accept(k.spread, k.normal, k.depth), k.accepted) << k.name;
        EXPECT_EQ(listed_ids(), k.left) << k.name;
    }
}

TEST_F(SphereContacts, GroundPlaneDepths) {
    struct Case {
        float height;
        uint32_t result;
        float depth;
    };
    // The depth is minus the height over the radius of 2: height 1 gives -0.5 and height -1, below
    // the plane, gives 0.5. Height 2 just touches and counts, while 2.0001 is already a miss.
    const Case cases[] = {{1.0f, 1, -0.5f}, {2.0f, 1, -1.0f}, {2.0001f, 0, 0.0f}, {-1.0f, 1, 0.5f}};
    for (const Case& c : cases) {
        fill({});
        sphere(3.0f, 4.0f, c.height, 2.0f);
        EXPECT_EQ(routine(isct::qzIsectSphereGround_offset, {entry_, centre()}).v0, c.result) << c.height;
        // An ASSERT, because the record read below is only meaningful when the contact was added.
        ASSERT_EQ(count(), c.result) << c.height;
        if (c.result == 0) {
            continue;
        }
        const game::kit::GuestRecord h = record(entry_);
        EXPECT_EQ(h.s32(isct::hit::kind), isct::hit_kind::ground);
        EXPECT_EQ(h.s32(isct::hit::id), -1);
        EXPECT_EQ(h.s32(isct::hit::aux0), 1);
        EXPECT_EQ(h.u32(isct::hit::item), sphere_);
        EXPECT_EQ(h.s32(isct::hit::item_kind), 1);
        EXPECT_EQ(h.u32(isct::hit::list), list_);
        EXPECT_EQ(h.f32(isct::hit::t), c.depth) << c.height;
        // The spread completes the depth to a unit circle: depth -0.5 gives the root of 0.75,
        // about 0.866, and depth -1 gives 0.
        EXPECT_FLOAT_EQ(h.f32(isct::hit::spread), std::sqrt(1.0f - c.depth * c.depth)) << c.height;
        EXPECT_EQ(floats_at(entry_ + isct::hit::point, 3), (Floats{0.0f, 0.0f, 0.0f})) << "the origin";
        EXPECT_EQ(floats_at(entry_ + isct::hit::normal, 3), (Floats{0.0f, 0.0f, 1.0f}));
    }
    // A rejected ground contact still reports that the sphere reaches the ground.
    fill({{{0.0f, 0.0f, 1.0f}, 0.9f, 0.0f}});
    // Height 1 with radius 2 gives depth -0.5, shallower than the listed 0.9 with the same normal,
    // so the contact is rejected and the count stays at 1.
    sphere(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(routine(isct::qzIsectSphereGround_offset, {entry_, centre()}).v0, 1u);
    EXPECT_EQ(count(), 1u);
}

TEST_F(SphereContacts, ProvidersCandidatesBecomeContacts) {
    sphere(1.0f, 2.0f, 3.0f, 4.0f);
    provide_sphere(four_cc("DOBJ"), isct::dobj_slot::collide_sphere,
                   {{0x0500000A, -0.25f, {0.0f, 0.0f, 1.0f}, 0x41}, {0x0B, 0.5f, {1.0f, 0.0f, 0.0f}, 0x42}}, 4);
    fill({});
    EXPECT_EQ(routine(isct::qzIsectSphereObjects_offset, {entry_, centre()}).v0, 2u);
    // The first two coordinates arrive in float registers, the third and the radius as raw bits in
    // integer words 2 and 3.
    const SpyCall asked = calls_to(four_cc("DOBJ"), isct::dobj_slot::collide_sphere).back();
    EXPECT_EQ(asked.f12, 1.0f);
    EXPECT_EQ(asked.f14, 2.0f);
    EXPECT_EQ(asked.word(2), bits(3.0f));
    EXPECT_EQ(asked.word(3), bits(4.0f));
    ASSERT_EQ(count(), 2u);
    const game::kit::GuestRecord first = record(isct::hit_list::entry(list_, 0));
    const game::kit::GuestRecord second = record(isct::hit_list::entry(list_, 1));
    EXPECT_EQ(first.u32(isct::hit::id), 0x0500000Au);
    EXPECT_EQ(first.s32(isct::hit::kind), isct::hit_kind::object);
    EXPECT_EQ(first.s32(isct::hit::aux0), 0x41);
    EXPECT_EQ(first.f32(isct::hit::t), -0.25f);
    // The candidate's -0.25 squared is 0.0625, which leaves the root of 0.9375.
    EXPECT_FLOAT_EQ(first.f32(isct::hit::spread), std::sqrt(static_cast<float>(1.0 - 0.0625)));
    // The contact point is the centre moved along the normal by t times the radius: 3 + 1 * (-0.25
    // * 4) = 2 on the z axis.
    EXPECT_EQ(floats_at(first.address() + isct::hit::point, 3), (Floats{1.0f, 2.0f, 3.0f + 1.0f * (-0.25f * 4.0f)}));
    EXPECT_EQ(second.s32(isct::hit::aux0), 0x42);
    EXPECT_EQ(second.u32(isct::hit::list), list_);
    EXPECT_EQ(second.u32(isct::hit::item), sphere_);
    // Here the move is 0.5 * 4 = 2 along x, from 1 to 3.
    EXPECT_EQ(floats_at(second.address() + isct::hit::point, 3), (Floats{1.0f + 0.5f * 4.0f, 2.0f, 3.0f}));

    // Placements and triangles ask TERR with the terrain id first; triangles flagged 0x02
    // or with a pass code are left out.
    provide_sphere(four_cc("TERR"), terr_slot::query_sphere_placements, {{0x301002, 0.0f, {0.0f, 1.0f, 0.0f}}}, 5);
    // The list still holds the two objects, so the placement lands in entry 2 even though entry_
    // is passed again. The returned 1 counts this call's contact, not the whole list.
    EXPECT_EQ(routine(isct::qzIsectSpherePlacements_offset, {entry_, centre(), 6}).v0, 1u);
    EXPECT_EQ(record(isct::hit_list::entry(list_, 2)).s32(isct::hit::kind), isct::hit_kind::placement);
    // With an integer as first argument the calling convention passes the following floats in
    // integer registers, so the coordinates are compared as bits.
    EXPECT_EQ(calls_to(four_cc("TERR"), terr_slot::query_sphere_placements).back().registers(),
              (std::array<uint32_t, 4>{6, bits(1.0f), bits(2.0f), bits(3.0f)}));

    fill({});
    // Triangle 1 drops out by its flag 0x02 alone and triangle 2 because its surface word 0x222 is
    // registered as a pass code. Triangle 3 has neither: 0x05 does not contain the bit 0x02.
    surface_words({{1, 0x111}, {2, 0x222}, {3, 0x333}});
    pass_codes({0x222});
    provide_sphere(four_cc("TERR"), terr_slot::query_sphere_pieces,
                   {{1, 0.1f, {0.0f, 0.0f, 1.0f}, 0x02}, {2, 0.2f}, {3, 0.3f, {0.0f, 1.0f, 0.0f}, 0x05}}, 5);
    EXPECT_EQ(routine(isct::qzIsectSphereTerrain_offset, {entry_, centre(), 6}).v0, 1u);
    EXPECT_EQ(listed_ids(), std::vector<uint32_t>{3});
    EXPECT_EQ(record(entry_).s32(isct::hit::kind), isct::hit_kind::triangle);
    EXPECT_EQ(record(entry_).s32(isct::hit::aux0), 0x05);
}

TEST_F(SphereContacts, TheHitListTakesFortyContacts) {
    // 45 directions well apart at equal depths: every one adds something.
    std::vector<Candidate> candidates;
    for (int i = 0; i < 45; ++i) {
        // The heights run from 44/45 down to -44/45 in steps of 2/45, and the angle advances by
        // the golden angle in radians. This spreads the unit normals evenly over the sphere.
        const float z = 1.0f - (2.0f * static_cast<float>(i) + 1.0f) / 45.0f;
        const float r = std::sqrt(1.0f - z * z), a = 2.39996f * static_cast<float>(i);
        // The depth is 0 for all of them, so no candidate can push out another by being deeper.
        candidates.push_back({i, 0.0f, {r * std::cos(a), r * std::sin(a), z}});
    }
    sphere(0.0f, 0.0f, 10.0f, 1.0f);
    fill({});
    provide_sphere(four_cc("DOBJ"), isct::dobj_slot::collide_sphere, candidates, 4);
    // Of the 45 candidates the last five find the list full and are not counted.
    EXPECT_EQ(routine(isct::qzIsectSphereObjects_offset, {entry_, centre()}).v0, 40u);
    EXPECT_EQ(count(), 40u);
    EXPECT_EQ(ram.read_u32(list_ + isct::hit_list::owner), list_ - isct::collider::hits) << "nothing past the list";
}

TEST_F(SphereContacts, HitCopyTakesAllEightyEightBytes) {
    const uint32_t from = new_hit(), to = new_hit();
    for (uint32_t k = 0; k < isct::hit::size; k += 4) {
        // Each word repeats one byte taken from its offset, from 0x01 for the first to 0x55 for
        // the last at offset 84. A word that is missed or copied to the wrong place therefore
        // shows up.
        ram.write_u32(from + k, 0x01010101u * (k + 1));
    }
    slot(isct::slot::hit_copy, {to, from});
    for (uint32_t k = 0; k < isct::hit::size; k += 4) {
        EXPECT_EQ(ram.read_u32(to + k), 0x01010101u * (k + 1)) << k;
    }
}

} // namespace
} // namespace collision_sphere_contacts_test
} // namespace engine_test
