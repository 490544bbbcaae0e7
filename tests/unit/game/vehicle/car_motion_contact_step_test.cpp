// The car's share of a dynamics step with udyn, isct, MODL, plyr and the car module standing
// in as spies: udyn's touching items and matrices from small tables, MODL's box answers
// scripted call by call. The touched objects held to eight, which bodies count as cars (and
// the player lookup only for an index the table has), a face code of 0 that takes no normal,
// the push and its halves, the blocked move, the wheel probes by surface and reach, the
// resting car's four contacts and the pose handed back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <map>

#include "car_motion_world.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/models.h"

namespace car_motion_contact_step_test {
namespace {

using namespace vehicle_test;
namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace modl_slot = game::engine::models::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace cara_slot = game::car::car::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace hit = game::engine::collision_queries::hit;

constexpr uint32_t modl_tag = four_cc("MODL");
constexpr uint32_t caud_tag = four_cc("caud");
constexpr uint32_t car_body = 0xCA0;
using Matrix = std::array<float, 16>;
// Matrices are four rows of four floats: rows 0 to 2 are the body's axes and elements 12 to 14 its
// position, which is how the pose helpers and the expected values index them.
constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// MODL's answer to one segment query.
struct Crossing {
    // The answer's return value goes back in r2 unchanged. The scripts use 1 for a segment
    // crossing one face, with t1 and face filled in, and 3 for a segment with both ends inside; 2
    // is the answer once the script has run out.
    uint32_t r;
    float t1 = 0.0f;
    float t2 = 0.0f;
    int16_t face = 0;
};

struct Tables {
    // The position in this list is the item number the step asks by. Kind 3 marks a body; the
    // tests use kind 2 for items that must be passed over.
    std::vector<std::pair<uint32_t, uint16_t>> items; // body, kind
    // Keyed by body and matrix number. The poses checked here are stored under number 6, and a
    // missing key reads as the identity matrix.
    std::map<std::pair<uint32_t, uint32_t>, Matrix> matrices;
    // Keyed by body and property number, reading 0 when missing. Property 13 holding -1 makes the
    // body a car, and property 27 is then its player index.
    std::map<std::pair<uint32_t, uint32_t>, float> properties;
    std::map<uint32_t, uint32_t> players;
    // Answers to successive point-in-box queries, used up one per call, so their order has to
    // match the order in which the step asks.
    std::deque<uint32_t> inside;
    std::deque<Crossing> crossings;
    int16_t nearest_side = 1;
};
Tables& tables() {
    static Tables t;
    return t;
}

void put_matrix(uint8_t* rdram, uint32_t at, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) {
        game::kit::guest_put_f32(rdram, at + 4 * i, m[i]);
    }
}

// Fixture holding one car at (10, 20, 3) with level axes. A test fills the tables with touched
// bodies and scripted box answers, runs step(), then reads the car from its own record and the
// obstacles from the matrix table.
class ContactStep : public CarMotionWorld {
protected:
    ContactStep() : CarMotionWorld({modl_tag}) {}

    void SetUp() override {
        // The tables are static and would otherwise carry bodies and half-used scripts over from
        // the previous test.
        tables() = Tables{};
        CarMotionWorld::SetUp();
        ram.write_u32(motn::neighbours::models, acquire(modl_tag));
        owner_ = new_owner();
        r_ = create_car(owner_);
        ram.write_u32(r_ + car::dynamics_body, car_body);
        pose({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1});
        // All zero, so the surface has no steep grip and impact sound 0 until a test writes those
        // fields.
        surface_ = zeroed(32);
        answer(cara_tag, cara_slot::get_surface, surface_);
        // The push tests depend on this answer: with 1 the normal of the crossed face is accepted.
        // No test here changes it.
        answer(isct_tag, isct_slot::quadrant_facing, 1);
        behave();
        // Cleared last, so that calls made while the car was being created do not enter the counts
        // the tests take.
        spy_calls().clear();
    }

    static void behave() {
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_part_entry_count}] = [](uint8_t*, trelic_context* ctx) {
            ctx->r2 = tables().items.size();
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_part_entry}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // The checked access throws if the step asks for an item past the count it was given,
            // so an overrun cannot pass unnoticed.
            const auto& item = tables().items.at(a.word(1));
            // The item's id differs from its index (item 2 gets 0x102), which keeps the two apart
            // in recorded calls.
            game::kit::guest_word(rdram, a.word(2)) = 0x100 + a.word(1);
            game::kit::guest_put_u16(rdram, a.word(3), item.second);
            game::kit::guest_word(rdram, a.word(4)) = item.first;
            ctx->r2 = 1;
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            const auto found = tables().matrices.find({a.word(0), a.word(1)});
            put_matrix(rdram, a.word(2), found == tables().matrices.end() ? identity : found->second);
        };
        // Stores into the same table that get_body_matrix reads, so a pushed pose is visible to
        // the assertions and is also the starting pose of a second step in the same test.
        spy_behaviours()[{udyn_tag, udyn_slot::set_body_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            Matrix& m = tables().matrices[{a.word(0), a.word(1)}];
            for (uint32_t i = 0; i < 16; ++i) {
                m[i] = game::kit::guest_f32(rdram, a.word(2) + 4 * i);
            }
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_float}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            const auto found = tables().properties.find({a.word(0), a.word(1)});
            ctx->f0.fl = found == tables().properties.end() ? 0.0f : found->second;
        };
        spy_behaviours()[{plyr_tag, plyr_slot::player_of_channel}] = [](uint8_t* rdram, trelic_context* ctx) {
            const auto found = tables().players.find(game::kit::Arguments(rdram, ctx).word(0));
            ctx->r2 = found == tables().players.end() ? 0 : found->second;
        };
        // Once the script is used up each point counts as outside. A test that scripts nothing
        // therefore gets no push from any touching body.
        spy_behaviours()[{modl_tag, modl_slot::box_contains_point}] = [](uint8_t*, trelic_context* ctx) {
            auto& q = tables().inside;
            ctx->r2 = q.empty() ? 0 : q.front();
            if (!q.empty()) {
                q.pop_front();
            }
        };
        spy_behaviours()[{modl_tag, modl_slot::box_intersect_segment}] = [](uint8_t* rdram, trelic_context* ctx) {
            auto& q = tables().crossings;
            // The front entry is copied before it is popped. With an empty queue the return value
            // is 2, and the two fractions and the face are still written, as zeros.
            const Crossing c = q.empty() ? Crossing{2} : q.front();
            if (!q.empty()) {
                q.pop_front();
            }
            const game::kit::Arguments a(rdram, ctx);
            game::kit::guest_put_f32(rdram, a.word(7), c.t1);
            game::kit::guest_put_f32(rdram, a.word(8), c.t2);
            game::kit::guest_put_u16(rdram, a.word(9), static_cast<uint16_t>(c.face));
            ctx->r2 = c.r;
        };
        spy_behaviours()[{isct_tag, isct_slot::nearest_rect_side}] = [](uint8_t*, trelic_context* ctx) {
            // Widened through a signed type so that a negative side keeps its sign in the
            // register: -2 becomes 0xFFFFFFFE, not 0x0000FFFE.
            ctx->r2 = static_cast<uint32_t>(static_cast<int32_t>(tables().nearest_side));
        };
    }

    void pose(const Matrix& m) { tables().matrices[{car_body, 6}] = m; }
    // Adds a touching body of kind 3. The default marker 7 is an ordinary object; other_car passes
    // -1 instead, which sends the step on to the player lookup.
    void object(uint32_t body, const Matrix& m, float marker = 7.0f) {
        tables().items.emplace_back(body, 3);
        tables().matrices[{body, 6}] = m;
        tables().properties[{body, 13}] = marker;
    }
    /// Another car's body, its player index and its CarMotion record.
    uint32_t other_car(uint32_t body, const Matrix& m, float index) {
        object(body, m, -1.0f);
        tables().properties[{body, 27}] = index;
        const uint32_t other = create_car(new_owner(), 0x10004);
        const uint32_t player = zeroed(0x80);
        // The first word of the player record leads to the car's record, and that is how the step
        // gets from a player index to the other car's flags.
        ram.write_u32(player, other);
        tables().players[static_cast<uint32_t>(index)] = player;
        // Deliberately not the body in the touching list. A move written through this handle would
        // land under body + 1, and object_position(body) would show no movement.
        ram.write_u32(other + car::dynamics_body, body + 1);
        return other;
    }
    void step() { routine(motn::motn_stepDynamicsContacts_offset, {r_}); }
    // Reads the position from the car's record rather than from the matrix table, so it shows the
    // step's own result and not what was handed to udyn.
    std::array<float, 3> position() {
        return {float_at(r_ + car::position), float_at(r_ + car::position + 4), float_at(r_ + car::position + 8)};
    }
    std::array<float, 3> object_position(uint32_t body) {
        const Matrix& m = tables().matrices.at({body, 6});
        return {m[12], m[13], m[14]};
    }

    uint32_t owner_ = 0, r_ = 0, surface_ = 0;
};

/// The first car point in the object's box crossing one face, then the depth queries.
void one_face_overlap(int16_t face, float depth_fraction) {
    // Ten answers: five for the car's points against the object's box, then five for the object's
    // points against the car's. Only the first car point is inside.
    tables().inside = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tables().crossings = {{1, 0.5f, 0.0f, face}};
    for (int i = 0; i < 8; ++i) {
        tables().crossings.push_back({1, depth_fraction});
    }
}

// The cases sit below, at and above the limit: 3 bodies give 3, 8 give 8, and 11 still give 8. No
// box answer is scripted, so nothing is pushed and only the gathering of bodies is seen.
TEST_F(ContactStep, OnlyTheFirstEightTouchingBodiesAreTakenAndOnlyBodies) {
    struct Case {
        uint32_t bodies;
        uint32_t other_items;
        size_t taken;
    };
    for (const Case c : {Case{0, 2, 0}, Case{3, 1, 3}, Case{8, 0, 8}, Case{11, 2, 8}}) {
        SCOPED_TRACE(c.bodies);
        tables().items.clear();
        // The other items go in first so that item numbers and body numbers differ. With two of
        // them, body 0 is item 2, and the hit query has to be made with 2.
        for (uint32_t k = 0; k < c.other_items; ++k) {
            tables().items.emplace_back(0x9000 + k, 2);
        }
        for (uint32_t j = 0; j < c.bodies; ++j) {
            object(0x2000 + 0x10 * j, identity);
        }
        // Written again for each case, because the ignore list is filled only in the moving state
        // and the call counts below rely on that.
        ram.write_u16(r_ + car::state, 1);
        spy_calls().clear();
        step();
        const auto data = calls_to(udyn_tag, udyn_slot::get_body_part_hit);
        ASSERT_EQ(data.size(), c.taken);
        std::vector<uint32_t> asked;
        for (const SpyCall& call : calls_to(udyn_tag, udyn_slot::get_body_float)) {
            asked.push_back(call.word(0));
        }
        ASSERT_EQ(asked.size(), c.taken) << "one kind test per object";
        for (size_t j = 0; j < c.taken; ++j) {
            EXPECT_EQ(data[j].word(1), c.other_items + j) << "the item's own number";
            EXPECT_EQ(asked[j], 0x2000 + 0x10 * j);
        }
        // The ids go to the probes' ignore list only while the car moves (state 1).
        const auto ignored = calls_to(isct_tag, isct_slot::set_dobj_exclusions);
        ASSERT_FALSE(ignored.empty());
        EXPECT_EQ(ignored.back().registers()[0], 0u) << "the list is cleared at the end";
        if (c.taken != 0) {
            // One call sets the list and one clears it. With no bodies taken only the clearing
            // call is certain, hence the looser check above.
            ASSERT_EQ(ignored.size(), 2u);
            EXPECT_EQ(ignored[0].word(0), c.taken);
        }
    }
}

// An index is used when it is below 4 and not below the car's own slot. An index equal to the own
// slot still counts, as the last case shows with 2 against 2.
TEST_F(ContactStep, ACarIsLookedUpOnlyByAnIndexThePlayerTableHas) {
    struct Case {
        float index;
        int32_t own_slot;
        bool looked_up;
    };
    const Case cases[] = {
        {2.0f, 0, true},   // a car of the table
        {3.9f, 0, true},   // truncated toward zero: player 3
        {-1.0f, 0, false}, // no player index: 0xFFFF
        {4.0f, 0, false},  // past the table
        {1.0f, 2, false},  // below the car's own slot: the other car handles the pair
        {2.0f, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.own_slot);
        tables().items.clear();
        tables().players.clear();
        ram.write_u32(car_object_ + game::car::car::car_record::table_slot, static_cast<uint32_t>(c.own_slot));
        // Marker -1 makes it a car, so the index in property 27 alone decides whether the player
        // table is asked.
        object(0x3000, identity, -1.0f);
        tables().properties[{0x3000, 27}] = c.index;
        for (uint32_t i = 0; i < 4; ++i) {
            tables().players[i] = 0; // an empty table: no record is read either way
        }
        spy_calls().clear();
        step();
        const auto lookups = calls_to(plyr_tag, plyr_slot::player_of_channel);
        EXPECT_EQ(lookups.size(), c.looked_up ? 1u : 0u);
        if (c.looked_up) {
            // The conversion drops the fraction, so 3.9 must arrive as 3. It runs only for the
            // cases with a lookup, so the negative index is never converted to unsigned.
            EXPECT_EQ(lookups[0].word(0), static_cast<uint32_t>(c.index));
        }
        EXPECT_TRUE(calls_to(udyn_tag, udyn_slot::set_body_matrix).size() == 1) << "only the car's pose goes back";
    }
}

TEST_F(ContactStep, AFaceCrossedPushesCarAndObstacleHalfEachAlongTheObjectsAxis) {
    // The object's axes turned a quarter about z: its row 0 is world y.
    object(0x4000, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 12, 25, 3, 1});
    // Face 1 selects the object's row 0, here (0, 1, 0). The car goes from y 20 to 20 + 1.25 and
    // the object from 25 to 25 - 1.25.
    one_face_overlap(1, 0.75f);
    step();
    // Depth 0.25, push (0, 2.5, 0): half of it each way, the obstacle the other way.
    const auto p = position();
    EXPECT_FLOAT_EQ(p[0], 10.0f);
    EXPECT_FLOAT_EQ(p[1], 21.25f);
    EXPECT_FLOAT_EQ(p[2], 3.0f);
    const auto o = object_position(0x4000);
    EXPECT_FLOAT_EQ(o[1], 23.75f);
    EXPECT_EQ(ram.read_u16(r_ + car::pushed_flag), 1);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 1) << "a pushed car leaves rest";
    // The face's normal was offered to isct's facing test with the car's pose and point.
    const auto facing = calls_to(isct_tag, isct_slot::quadrant_facing);
    ASSERT_EQ(facing.size(), 1u);
    EXPECT_EQ(facing[0].word(0), r_ + car::transform);
}

// When both ends of the segment lie in the box there is no crossed face, and the nearest side
// stands in for it. Side -2 gives the object's row 1 negated; side 0 gives no row, and the
// direction runs from the object's raised probe point to the car.
TEST_F(ContactStep, AFaceCodeOfZeroTakesNoNormalAndThePushFollowsTheLineBetweenThem) {
    struct Case {
        int16_t nearest;
        bool along_axis;
    };
    for (const Case c : {Case{0, false}, Case{-2, true}}) {
        SCOPED_TRACE(c.nearest);
        tables() = Tables{};
        behave();
        pose({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1});
        // The first case leaves this flag set, and a car that has already been pushed would take
        // no part of the second push.
        ram.write_u16(r_ + car::pushed_flag, 0);
        object(0x5000, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 13, 24, 3, 1});
        // Both ends inside the box: the nearest side names the face.
        tables().nearest_side = c.nearest;
        tables().inside = {1};
        // Return value 3 makes the step ask for the nearest side; the face in this entry stays 0.
        tables().crossings = {{3}};
        for (int i = 0; i < 8; ++i) {
            tables().crossings.push_back({1, 0.5f});
        }
        step();
        const auto p = position();
        const float h = image_float(motn_state::obstacle_probe_height);
        // Comes to (-3, -4, -h), with h read from the image, so the expected direction follows the
        // probe height instead of a number copied into the test.
        float n[3] = {10.0f - 13.0f, 20.0f - 24.0f, 3.0f - (3.0f + h)};
        if (c.along_axis) {
            n[0] = 0.0f, n[1] = -1.0f, n[2] = 0.0f; // row 1 of the object, negated
        }
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Depth 0.5, half of the push of 5 units along the normal.
        for (uint32_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k] - (k == 0 ? 10.0f : k == 1 ? 20.0f : 3.0f), 2.5f * n[k] / len, 1e-5f) << k;
        }
    }
}

// The push of 2.5 is shared by whoever can still move: two free cars take 1.25 each, a single free
// one takes all 2.5, and if both were pushed already neither moves.
TEST_F(ContactStep, WhoMovesByPushedFlagsSupportsAndTheWorldGeometry) {
    struct Case {
        const char* name;
        bool car_pushed;
        bool other_pushed;
        bool car_blocked;
        float car_moves;   // of the push's full length 2.5
        float other_moves; // against it
    };
    const Case cases[] = {
        {"both free", false, false, false, 1.25f, 1.25f},
        {"car pushed already", true, false, false, 0.0f, 2.5f},
        {"other pushed already", false, true, false, 2.5f, 0.0f},
        {"both pushed", true, true, false, 0.0f, 0.0f},
        {"car blocked", false, false, true, 0.0f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables() = Tables{};
        behave();
        pose({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1});
        // The other car's row 0 points along world y, so face 1 pushes purely along y and
        // comparing that one coordinate is enough.
        const uint32_t other = other_car(0x6000, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 24, 3, 1}, 1.0f);
        ram.write_u16(r_ + car::pushed_flag, c.car_pushed ? 1 : 0);
        ram.write_u16(other + car::pushed_flag, c.other_pushed ? 1 : 0);
        // Starts at rest, so that the change to state 1 can be put down to the push. A car that
        // takes no share has to stay at 0.
        ram.write_u16(other + car::state, 0);
        one_face_overlap(1, 0.75f);
        // The move test's segment query: only the car's own move (from its position) hits.
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest}] = [&c](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // The float at offset 16 is the y of the segment's second point. The exact comparison
            // with 20 holds only for the car, since the other car stands at 24.
            const bool own = game::kit::guest_f32(rdram, a.word(0) + 16) == 20.0f;
            if (own && c.car_blocked) {
                // Kind 2 blocks a move without any question about a texture, so this one field is
                // enough to stop the car.
                game::kit::guest_word(rdram, a.word(4) + hit::kind) = 2;
                ctx->r2 = 1;
            }
        };
        spy_calls().clear();
        step();
        EXPECT_NEAR(position()[1] - 20.0f, c.car_moves, 1e-5f);
        EXPECT_NEAR(24.0f - object_position(0x6000)[1], c.other_moves, 1e-5f);
        const bool other_moved = c.other_moves != 0.0f;
        // The flag is set by a move or stays set from before; a car that was neither moved nor
        // pushed earlier must still read 0.
        EXPECT_EQ(ram.read_u16(other + car::pushed_flag), other_moved || c.other_pushed ? 1 : 0);
        EXPECT_EQ(ram.read_u16(other + car::state), other_moved ? 1 : 0);
        if (c.car_blocked) {
            EXPECT_EQ(ram.read_u16(r_ + car::state), 1) << "a blocked car leaves rest all the same";
            EXPECT_EQ(ram.read_u16(r_ + car::pushed_flag), 0);
        }
    }
}

// The reverse check, made after the car's own points: five misses use up the car's half of the
// script, and the sixth answer is the object's first point. The axis comes from the car's pose,
// and the direction is turned round so that the car still moves away.
TEST_F(ContactStep, TheObjectsPointsInTheCarsBoxPushAlongTheCarsFaceTheOtherWay) {
    object(0x7000, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 23, 3, 1});
    // None of the car's points in the object; the object's first point in the car's box,
    // crossing the car's face +2 (its y axis).
    tables().inside = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    tables().crossings = {{1, 0.5f, 0.0f, 2}};
    for (int i = 0; i < 8; ++i) {
        tables().crossings.push_back({1, 0.75f});
    }
    step();
    // The normal is the car's row 1 negated: the car backs off along -y, half of 2.5.
    const auto p = position();
    EXPECT_FLOAT_EQ(p[1], 20.0f - 1.25f);
    EXPECT_FLOAT_EQ(object_position(0x7000)[1], 23.0f + 1.25f);
    // The facing test took the object's pose and its own point.
    const SpyCall facing = calls_to(isct_tag, isct_slot::quadrant_facing).at(0);
    EXPECT_NE(facing.word(0), r_ + car::transform);
}

TEST_F(ContactStep, ABlinkingCarAsksForANewBlinkInPlaceOfAPush) {
    object(0x7100, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 12, 25, 3, 1});
    one_face_overlap(1, 0.75f);
    // The overlap is the same one that moves an unblinking car by 1.25, so the unchanged positions
    // below come from the blink state alone.
    ram.write_u8(r_ + car::blink_state, 1);
    step();
    EXPECT_EQ(ram.read_u8(r_ + car::blink_state), 2);
    EXPECT_EQ(position(), (std::array<float, 3>{10.0f, 20.0f, 3.0f}));
    EXPECT_EQ(object_position(0x7100), (std::array<float, 3>{12.0f, 25.0f, 3.0f}));
    EXPECT_EQ(ram.read_u16(r_ + car::pushed_flag), 0);
}

TEST_F(ContactStep, AHeldCarAndAHeldObjectSlideAlongTheirPlanesOnly) {
    // The face's normal rises out of the ground plane: (0, 0.6, 0.8); the object's own third
    // row is straight up.
    object(0x7200, {0, 0.6f, 0.8f, 0, 1, 0, 0, 0, 0, 0, 1, 0, 12, 25, 3, 1});
    one_face_overlap(1, 0.75f);
    // Hold state 2 limits the car and the plane constraint limits the object. Without them each
    // would also shift 0.8 * 1.25 = 1 in z; with them only the y part, 0.6 * 1.25 = 0.75, is left.
    ram.write_u16(r_ + car::hold_state, 2);
    answer(udyn_tag, udyn_slot::get_body_plane_constraint, 1);
    step();
    // Half the push, 1.25 along the normal: the car and the object each keep only its part
    // across their up axes, (0, 0, 1) both.
    const auto p = position();
    EXPECT_NEAR(p[0], 10.0f, 1e-6f);
    EXPECT_NEAR(p[1], 20.0f + 0.6f * 1.25f, 1e-6f);
    EXPECT_NEAR(p[2], 3.0f, 1e-6f);
    const auto o = object_position(0x7200);
    EXPECT_NEAR(o[0], 12.0f, 1e-6f);
    EXPECT_NEAR(o[1], 25.0f - 0.6f * 1.25f, 1e-6f);
    EXPECT_NEAR(o[2], 3.0f, 1e-6f);
}

// Calls the move test directly. A hit of kind 1 blocks unless its face has the passable texture,
// kind 4 does not block, and kind 2 blocks whatever the texture answer is.
TEST_F(ContactStep, AMoveIsBlockedByAnythingButPassableTerrain) {
    const uint32_t segment = zeroed(28);
    struct Case {
        uint32_t found;
        int32_t kind;
        uint32_t passable_face;
        uint32_t blocked;
    };
    for (const Case c : {Case{0, 1, 0, 0}, Case{1, 1, 0, 1}, Case{1, 1, 1, 0}, Case{1, 4, 0, 0}, Case{1, 2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.found << " " << c.kind << " " << c.passable_face);
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest}] = [c](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // Filled in even when nothing is found, so the first case shows that the return value
            // decides and not the kind left in the record.
            game::kit::guest_word(rdram, a.word(4) + hit::kind) = static_cast<uint32_t>(c.kind);
            game::kit::guest_word(rdram, a.word(4) + hit::id) = 0x77;
            ctx->r2 = c.found;
        };
        answer(isct_tag, isct_slot::tri_has_texture_kind, c.passable_face);
        spy_calls().clear();
        EXPECT_EQ(routine(motn::motn_moveBlocked_offset, {segment}).v0, c.blocked);
        const SpyCall query = calls_to(isct_tag, isct_slot::segment_nearest).at(0);
        EXPECT_EQ(query.word(0), segment);
        EXPECT_EQ(query.word(1), 9u);
        const auto faces = calls_to(isct_tag, isct_slot::tri_has_texture_kind);
        // The texture question makes sense only for a terrain face, so it must not be asked for
        // another kind or after a miss.
        EXPECT_EQ(faces.size(), c.found == 1 && c.kind == 1 ? 1u : 0u);
        if (!faces.empty()) {
            EXPECT_EQ(faces[0].word(1), 0x77u);
            EXPECT_EQ(faces[0].word(2), 4u);
        }
    }
}

/// isct's wheel probe answering a hit of `kind` at `fraction` with `normal_z`.
void probe_hits(int32_t kind, float fraction, float normal_z) {
    // Captures by value because the behaviour is called during later steps, after this function
    // has returned.
    spy_behaviours()[{isct_tag, isct_slot::segment_nearest_within}] = [=](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t h = game::kit::Arguments(rdram, ctx).word(4);
        game::kit::guest_word(rdram, h + hit::kind) = static_cast<uint32_t>(kind);
        game::kit::guest_word(rdram, h + hit::id) = 0x55;
        game::kit::guest_put_f32(rdram, h + hit::t, fraction);
        game::kit::guest_put_f32(rdram, h + hit::normal, 0.0f);
        // Completes the normal to unit length inside the y-z plane: with normal_z 0.9 the y part
        // is sqrt(0.19), about 0.436.
        game::kit::guest_put_f32(rdram, h + hit::normal + 4, std::sqrt(1.0f - normal_z * normal_z));
        game::kit::guest_put_f32(rdram, h + hit::normal + 8, normal_z);
        ctx->r2 = 1;
    };
}

// Each case starts all four wheels in one state and expects one common result. Contact within
// reach gives state 4, or keeps 1 for a wheel in the ground list. Beyond reach only a wheel
// already in state 4 keeps its contact.
TEST_F(ContactStep, EachWheelsProbeGivesItsStateAndContactBySurfaceAndReach) {
    const float length = float_at(r_ + car::probe_length);
    const float reach = float_at(r_ + car::ride_height) +
                        (params_of(r_).f32(params::travel_positive) + params_of(r_).f32(params::rest_offset));
    struct Case {
        const char* name;
        bool found;
        int32_t kind;
        uint32_t surface;
        float height; // of the probe length
        // This state also decides which list is filled below: 1 fills the ground wheels, 3 fills
        // the body contacts, and the other values leave both empty.
        uint16_t before;
        uint16_t after;
        bool contact;
    };
    const float near = reach * 0.5f, far = reach + 0.25f;
    const Case cases[] = {
        {"nothing under it", false, 1, 0, 0, 0, 5, false},
        {"water", true, 1, 4, near, 1, 0, false},
        {"fall-out ground", true, 1, 20, near, 1, 0, false},
        {"ignored 26", true, 1, 26, near, 1, 0, false},
        {"ignored 29", true, 1, 29, near, 1, 0, false},
        {"a pass-through hit", true, 4, 0, near, 1, 0, false},
        {"landing", true, 1, 7, near, 0, 4, true},
        {"body contact within reach", true, 1, 7, near, 3, 4, true},
        {"ground list within reach", true, 1, 7, near, 1, 1, true},
        {"an object hit within reach", true, 2, 0, near, 5, 4, true},
        {"ground list out of reach", true, 1, 7, far, 1, 0, false},
        {"touching out of reach", true, 1, 7, far, 4, 4, true},
        {"no ground, out of reach", true, 1, 7, far, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Behaviours stay installed between cases, so a case without a hit has to remove the probe
        // answer of an earlier one.
        spy_behaviours().erase({isct_tag, isct_slot::segment_nearest_within});
        if (c.found) {
            probe_hits(c.kind, c.height / length, 1.0f);
        }
        answer(text_tag, text_slot::get_kind, c.surface);
        answer(caud_tag, caud_slot::play_collision, 0);
        ram.write_u16(r_ + car::ground_wheel_count, c.before == 1 ? 4 : 0);
        for (uint32_t k = 0; k < 4; ++k) {
            // Entries of the ground list are 16 bytes apart and begin with the wheel number; the
            // body contacts below are 40 bytes apart and begin with a 16-bit number.
            ram.write_u32(r_ + car::ground_wheels + 16 * k, k);
            ram.write_u16(wheel_at(r_, k) + wheel::contact_state, c.before);
        }
        ram.write_u16(r_ + car::body_contact_count, static_cast<uint16_t>(c.before == 3 ? 4 : 0));
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u16(r_ + car::body_contacts + 40 * k, static_cast<uint16_t>(k));
        }
        ram.write_u16(r_ + car::point_contact_count, 0);
        ram.write_u16(r_ + car::state, 1);
        spy_calls().clear();
        step();
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::contact_state), c.after) << k;
            EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::off_ground), c.contact ? 0 : 1) << k;
        }
        EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), c.contact ? 4 : 0);
        if (c.contact) {
            // Wheel contacts are added in wheel order, so with all four touching entry 2 belongs
            // to wheel 2. The number comes first and the normal follows, with its z at offset 12.
            EXPECT_EQ(ram.read_u32(r_ + car::wheel_contacts + 16 * 2), 2u);
            EXPECT_EQ(float_at(r_ + car::wheel_contacts + 16 * 2 + 12), 1.0f) << "the hit normal";
        }
        if (c.kind == 1 && c.found) {
            EXPECT_EQ(calls_to(terr_tag, terr_slot::surface_word).at(0).word(1), 0x55u);
            EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::surface_kind), c.surface);
        }
        if (!c.found) {
            // With nothing below it the wheel hangs at the end of its travel, below the rest
            // offset by the full travel_positive.
            const float expected = -params_of(r_).f32(params::rest_offset) - params_of(r_).f32(params::travel_positive);
            EXPECT_EQ(float_at(wheel_at(r_, 1) + wheel::extension), expected);
        }
    }
}

TEST_F(ContactStep, ALandingWheelPlaysTheSurfacesSoundOnceTheCoolDownHasRunOut) {
    const float length = float_at(r_ + car::probe_length);
    probe_hits(1, 0.05f / length, 1.0f);
    answer(text_tag, text_slot::get_kind, 7);
    // The field is 16 bits and signed: 0xFFF3 is -13 and has to reach the sound call
    // sign-extended, as 0xFFFFFFF3.
    ram.write_u16(surface_ + game::car::car::surface::impact_sound, 0xFFF3); // -13
    put_floats(r_ + car::body_velocity, {0.0f, 0.0f, -3.0f});
    for (const uint8_t cool_down : {uint8_t{0}, uint8_t{5}}) {
        SCOPED_TRACE(static_cast<int>(cool_down));
        for (uint32_t k = 0; k < 4; ++k) {
            // Back to state 0 so that the wheels land again; the first pass leaves them in
            // contact, and a wheel that already touches makes no landing.
            ram.write_u16(wheel_at(r_, k) + wheel::contact_state, 0);
        }
        cells().set_u8(motn_state::crash_sound_hold, cool_down);
        answer(caud_tag, caud_slot::play_collision, 1);
        spy_calls().clear();
        step();
        const auto sounds = calls_to(caud_tag, caud_slot::play_collision);
        if (cool_down != 0) {
            EXPECT_TRUE(sounds.empty());
            // The step itself does not count the hold down, so the value 5 has to come through
            // unchanged.
            EXPECT_EQ(cells().u8(motn_state::crash_sound_hold), cool_down);
            continue;
        }
        // The first wheel plays it and sets the cool-down; the others then keep quiet.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].word(0), 0xFFFFFFF3u);
        EXPECT_FLOAT_EQ(sounds[0].single_word(1), 6.0f) << "twice the speed into the ground";
        EXPECT_EQ(cells().u8(motn_state::crash_sound_hold), 20);
    }
}

// A normal at half the allowed z is too steep. Without grip the wheel goes to state 5 at its rest
// offset even though the hit is close; with grip the same hit counts as contact.
TEST_F(ContactStep, AWheelOnGroundTooSteepForTheSurfaceFindsNoGroundAndRunsTheTimer) {
    const float length = float_at(r_ + car::probe_length);
    const float steep = image_float(motn_state::least_wheel_normal_z) * 0.5f;
    answer(text_tag, text_slot::get_kind, 7);
    for (const uint8_t grip : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(grip));
        probe_hits(1, 0.05f / length, steep);
        ram.write_u8(surface_ + game::car::car::surface::steep_grip, grip);
        put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 0.0f});
        // Set for each pass, because the pass without grip raises it: four wheels add 2/30 each,
        // taking 0.5 to about 0.767.
        put_floats(r_ + car::countdown, {0.5f});
        step();
        const uint16_t state = ram.read_u16(wheel_at(r_, 0) + wheel::contact_state);
        if (grip == 0) {
            EXPECT_EQ(state, 5);
            EXPECT_EQ(float_at(wheel_at(r_, 0) + wheel::extension), -params_of(r_).f32(params::rest_offset));
            EXPECT_NEAR(float_at(r_ + car::countdown), 0.5f + 4.0f * 2.0f / 30.0f, 1e-5f) << "four wheels";
        } else {
            EXPECT_EQ(state, 4) << "a surface that grips holds the wheel";
            EXPECT_EQ(float_at(r_ + car::countdown), 0.5f);
        }
    }
}

// The hit normal and the car's ground normal have a dot product of 0.9, under the limit of 0.95.
// The wheel is then placed at its full reach, although the probe met the face at a quarter of it.
TEST_F(ContactStep, AWheelBelowTheCarsSlopeStandsAtItsReach) {
    const float length = float_at(r_ + car::probe_length);
    const float reach = float_at(r_ + car::ride_height) +
                        (params_of(r_).f32(params::travel_positive) + params_of(r_).f32(params::rest_offset));
    // The car's ground is level; the hit face leans away from it past the wall limit.
    put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
    put_floats(r_ + car::wall_cos_limit, {0.95f});
    probe_hits(1, 0.25f * reach / length, 0.9f);
    answer(text_tag, text_slot::get_kind, 7);
    // Grip keeps the rule for steep ground out of the way, so that only the comparison with the
    // car's slope is at work.
    ram.write_u8(surface_ + game::car::car::surface::steep_grip, 1);
    for (uint32_t k = 0; k < 4; ++k) {
        put_floats(wheel_at(r_, k) + wheel::extension, {-0.1f * reach});
    }
    step();
    const uint32_t w = wheel_at(r_, 3);
    EXPECT_FLOAT_EQ(float_at(w + wheel::height), reach);
    EXPECT_FLOAT_EQ(float_at(w + wheel::hit_fraction), reach / length);
    // The hit point moves to that fraction from the upper end of the probe to the lower.
    for (uint32_t j = 0; j < 3; ++j) {
        const float high = float_at(w + wheel::probe_high + 4 * j), low = float_at(w + wheel::probe_low + 4 * j);
        EXPECT_NEAR(float_at(w + wheel::hit + hit::point + 4 * j), high + (low - high) * (reach / length), 1e-5f);
    }
    // Ride height less reach is -(travel_positive + rest_offset), the same extension as a wheel
    // with nothing under it.
    EXPECT_FLOAT_EQ(float_at(w + wheel::extension), float_at(r_ + car::ride_height) - reach);
}

// No probe hit is scripted, so the contacts cannot come from the ground. They are made up, one per
// wheel with an upright normal, and the wheels are put in state 1 as if standing.
TEST_F(ContactStep, ARestingHeldCarWithoutContactsGetsFourUprightOnesAndTheLevelling) {
    ram.write_u16(r_ + car::state, 0);
    ram.write_u16(r_ + car::held_at_rest, 1);
    step();
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 4);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t e = r_ + car::wheel_contacts + 16 * k;
        EXPECT_EQ(ram.read_u32(e), k);
        EXPECT_EQ(floats_at(e + 4, 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::contact_state), 1);
        EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::off_ground), 0);
    }
}

TEST_F(ContactStep, ThePoseIsSquaredHandedBackAndReadAgainWhenTheBodyMovedIt) {
    // Rows a little out of square and long: row 1 is rebuilt from rows 2 and 0.
    pose({2, 0, 0, 0, 0.1f, 1, 0, 0, 0, 0.2f, 1, 0, 10, 20, 3, 1});
    for (const uint32_t moved : {0u, 1u}) {
        SCOPED_TRACE(moved);
        // The answer tells the step whether the body was moved. Only then is its matrix read a
        // second time, so that the car does not keep a stale pose.
        answer(udyn_tag, udyn_slot::clamp_to_gather_sphere, moved);
        spy_calls().clear();
        step();
        const Matrix handed = tables().matrices.at({car_body, 6});
        const auto reads = calls_to(udyn_tag, udyn_slot::get_body_matrix);
        ASSERT_EQ(reads.size(), moved != 0 ? 2u : 1u);
        if (moved != 0) {
            continue;
        }
        const auto row = [&](uint32_t i) {
            return std::array<float, 3>{handed[4 * i], handed[4 * i + 1], handed[4 * i + 2]};
        };
        for (uint32_t i = 0; i < 3; ++i) {
            const auto v = row(i);
            EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-5f) << i;
        }
        const auto r1 = row(1), r2 = row(2);
        EXPECT_NEAR(r1[0] * r2[0] + r1[1] * r2[1] + r1[2] * r2[2], 0.0f, 1e-6f);
        EXPECT_EQ(calls_to(isct_tag, isct_slot::set_local_mode).size(), 1u);
        // Put back the crooked pose for the next case.
        pose({2, 0, 0, 0, 0.1f, 1, 0, 0, 0, 0.2f, 1, 0, 10, 20, 3, 1});
    }
}

} // namespace
} // namespace car_motion_contact_step_test
