// The car's collision callbacks: the hit filter's decision table (surfaces, objects, ghost
// cars, smashable terrain objects and ground, the wheel rule and the settling body rule),
// the crossing handler, the impact report of another body (shake, crash mark, wreck, never
// in battle games) and the point-in-models filter through the real FMTX and MODL.
#include <gtest/gtest.h>

#include <map>

#include "car_motion_reactions_world.h"
#include "game/engine/dynamics/dynamics_contact_record.h"

namespace car_motion_collision_callbacks_test {
namespace {

using namespace vehicle_test;
namespace terr_slot = game::engine::terrain::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace camm_slot = game::car::camera::slot;
namespace filter_record = game::engine::dynamics::filter_record;
namespace dyn_contact = game::engine::dynamics::contact;
using game::kit::Arguments;

// Feeds hand-filled guest records to the car's collision callbacks and to the point filter, and
// checks what they write and whom they call. The fixture replaces the neighbouring modules'
// answers with values a test sets beforehand: the surface code, the smashable object found and
// whether a hit smashes it. Routines of the car's own module that are probed appear in the same
// call log under its tag, with their offset as the slot, so their order can be compared too. Cases
// share one car and one set of records, so the loops rewrite the fields that matter before each
// call.
constexpr uint32_t key = 0x05ABCDEFu; // node 5 of object 0xABCDEF
constexpr uint32_t object_id = 0xABCDEFu;
constexpr uint32_t smashable = 0x80345670u;
constexpr uint32_t player_index = 2;
// The hit normals used below have a cosine of 0.8 or 0.5 with the ground normal, one on each side
// of this limit.
constexpr float wall_limit = 0.75f;

class CollisionCallbacks : public ReactionsWorld {
protected:
    // Adds two routines to the probed ones, so that a call to either shows up in the log with its
    // arguments.
    CollisionCallbacks()
        : ReactionsWorld(probes_at<motn::motn_fallOutOfWorld_offset, motn::motn_carContactFilter_offset>()) {}

    void SetUp() override {
        ReactionsWorld::SetUp();
        // The 5 is the owner's terrain set, which must come back as the first argument when a
        // terrain face's material is looked up.
        owner_ = new_owner(5);
        ram.write_u32(owner_ + game::vehicle::player::record::index, player_index);
        r_ = create_car(owner_);
        // With the ground normal straight up, the cosine of a hit is simply the z of its normal.
        put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
        put_floats(r_ + car::wall_cos_limit, {wall_limit});
        hit_ = zeroed(0x58);
        filter_ = zeroed(filter_record::size);
        // The terrain gives the face's material; TEXT answers the low 12 bits it is given as the code.
        spy_behaviours()[{terr_tag, terr_slot::surface_word}] = [this](uint8_t*, trelic_context* ctx) {
            // The 0xA000 puts bits above the low twelve. Code 20 leaves here as 0xA014, and a case
            // for surface 20 holds only if those bits are masked off on the way.
            ctx->r2 = 0xA000u + material_code_;
        };
        spy_behaviours()[{text_tag, text_slot::get_kind}] = [](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = Arguments(rdram, ctx).word(0);
        };
        spy_behaviours()[{smak_tag, smak_slot::register_display_object}] = [this](uint8_t*, trelic_context* ctx) {
            // An answer of 0 means that nothing smashable was found, and then no hit may follow.
            ctx->r2 = object_;
        };
        spy_behaviours()[{smak_tag, smak_slot::register_terrain_object}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = object_;
        };
        spy_behaviours()[{smak_tag, smak_slot::hit}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = smashes_ ? 1 : 0;
        };
        // Writes a recognisable velocity into the buffer the caller passes as its second argument.
        // The same three numbers must later arrive at the smash module's hit call.
        probe_behaviours()[reactions::hit_point_velocity] = [this](uint8_t* rdram, trelic_context* ctx) {
            put_floats(Arguments(rdram, ctx).word(1), {1.5f, -2.5f, 3.5f});
        };
        spy_calls().clear();
    }

    uint32_t owner_ = 0, r_ = 0, hit_ = 0, filter_ = 0;
    uint32_t material_code_ = 0;
    uint32_t object_ = 0;
    bool smashes_ = false;
};

// The defaults describe a plain terrain hit by a wheel in contact, which is accepted without any
// routine being reached. A row therefore names only what differs from that, and a new field needs
// a default that keeps the existing rows true.
struct HitCase {
    const char* name;
    int32_t kind = 1;
    uint32_t code = 2; // the surface code, of the terrain face or of the hit's material word
    int32_t element = 0;
    uint16_t wheel_state = 5;
    // These two counts drive the settling rule. A hit is refused when three contacts were kept
    // before, fewer than three are kept now and its normal lies along the ground's. A previous
    // count of 2, a current count of 3 or a normal with cosine 0.5 lets it through.
    uint16_t previous_kept = 0;
    uint16_t kept = 0;
    bool along_ground = false; // the hit's normal close to the ground normal
    uint32_t object = 0;
    bool smashes = false;
    // State 0 is a car that has not touched anything yet; an object hit moves it to 1.
    uint16_t motion_state = 3;
    // Preloads the car's last smashed key with this hit's key, so a second hit on the same terrain
    // object is refused without a new lookup.
    bool same_as_last = false;
    // The value 1 says the hit point is already worked out, so the filter must not ask for it
    // again.
    uint16_t finished = 0;
    // What follows.
    bool accepted = true;
    std::vector<uint32_t> routines = {}; // probes reached, in order
    bool rumble = false;
    bool marked = false; // the key becomes the last one smashed
};

TEST_F(CollisionCallbacks, TheHitFilterDecidesByKindSurfaceObjectWheelAndSettling) {
    // The rows also fix which test comes first. The first-touch row has an object that would
    // smash, yet it is accepted, because state 0 ends the decision before the lookup. The trigger
    // row keeps the default code 2 and still enters water, so its kind alone decides. The last row
    // has code 20, but kind 16 does not fall out of the world.
    const HitCase cases[] = {
        {.name = "terrain: a fall-out surface",
         .code = 20,
         .accepted = false,
         .routines = {motn::motn_fallOutOfWorld_offset}},
        {.name = "terrain: ignored surface 26", .code = 26, .accepted = false},
        {.name = "terrain: ignored surface 29", .code = 29, .accepted = false},
        {.name = "terrain: water", .code = 4, .accepted = false, .routines = {reactions::enter_water}},
        {.name = "terrain: a wheel not in contact", .element = 1, .wheel_state = 3, .accepted = false},
        {.name = "terrain: a wheel in contact", .element = 3, .previous_kept = 3, .kept = 2, .along_ground = false},
        {.name = "terrain: a wheel in contact while settling",
         .element = 2,
         .previous_kept = 3,
         .kept = 2,
         .along_ground = true,
         .accepted = false},
        {.name = "body: settling from three kept contacts",
         .element = -1,
         .previous_kept = 3,
         .kept = 2,
         .along_ground = true,
         .accepted = false},
        {.name = "body: two kept before", .element = -1, .previous_kept = 2, .kept = 0, .along_ground = true},
        {.name = "body: still three kept", .element = -1, .previous_kept = 4, .kept = 3, .along_ground = true},
        {.name = "body: a normal away from the ground's", .element = -1, .previous_kept = 3, .kept = 1},
        {.name = "element 4 is no wheel", .element = 4, .wheel_state = 0},
        {.name = "object: the car's first touch",
         .kind = 2,
         .object = smashable,
         .smashes = true,
         .motion_state = 0,
         .routines = {motn::motn_carContactFilter_offset}},
        {.name = "object: smashed",
         .kind = 2,
         .object = smashable,
         .smashes = true,
         .accepted = false,
         .routines = {motn::motn_carContactFilter_offset, reactions::hit_point_velocity},
         .marked = true},
        {.name = "object: not smashed",
         .kind = 2,
         .element = -1,
         .object = smashable,
         .routines = {motn::motn_carContactFilter_offset, reactions::hit_point_velocity}},
        {.name = "object: not smashable", .kind = 2, .routines = {motn::motn_carContactFilter_offset}},
        {.name = "a trigger: water", .kind = 4, .accepted = false, .routines = {reactions::enter_water}},
        {.name = "terrain object: the one just smashed",
         .kind = 8,
         .code = 19,
         .object = smashable,
         .same_as_last = true,
         .accepted = false},
        {.name = "terrain object: smashable ground, smashed",
         .kind = 8,
         .code = 19,
         .object = smashable,
         .smashes = true,
         .accepted = false,
         .routines = {reactions::start_toppling, reactions::hit_point_velocity},
         .rumble = true,
         .marked = true},
        {.name = "terrain object: smashable ground, hit point finished",
         .kind = 8,
         .code = 19,
         .finished = 1,
         .accepted = false,
         .routines = {reactions::start_toppling},
         .rumble = true},
        {.name = "terrain object: another surface", .kind = 8, .code = 2},
        {.name = "ground object: smashable",
         .kind = 24,
         .code = 19,
         .object = smashable,
         .accepted = false,
         .routines = {reactions::smash_ground_object},
         .rumble = true},
        {.name = "ground object: another surface", .kind = 24, .code = 3},
        {.name = "another kind", .kind = 16, .code = 20},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        material_code_ = c.code;
        object_ = c.object;
        smashes_ = c.smashes;
        ram.write_u32(hit_ + 0x08, static_cast<uint32_t>(c.kind));
        // Terrain faces get their code through the terrain spy; the other kinds carry it in the
        // hit's own material word, written below with different high bits.
        ram.write_u32(hit_ + 0x0C, key);
        // Against the ground normal {0, 0, 1} the first normal gives 0.8, above the limit of 0.75,
        // and the second gives 0.5, below it.
        put_floats(hit_ + 0x34, c.along_ground ? std::initializer_list<float>{0.0f, 0.5f, 0.8f}
                                               : std::initializer_list<float>{0.0f, 0.8f, 0.5f});
        ram.write_u16(hit_ + 0x4C, c.finished);
        ram.write_u32(hit_ + 0x50, 0xB000u + c.code);
        ram.write_u32(filter_ + filter_record::hit, hit_);
        ram.write_u32(filter_ + filter_record::element, static_cast<uint32_t>(c.element));
        ram.write_u16(filter_ + filter_record::sub_index, 0);
        // The record starts out accepted, so a 0 afterwards was written by the filter, and a 1
        // means that it left the hit alone or confirmed it.
        ram.write_u16(filter_ + filter_record::accept, 1);
        // All four wheels get the same state, so a row can pick any wheel as its element without
        // setting that wheel apart.
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u16(wheel_at(r_, k) + wheel::contact_state, c.wheel_state);
        }
        ram.write_u16(r_ + car::previous_ground_wheel_count, c.previous_kept);
        ram.write_u16(r_ + car::ground_wheel_count, c.kept);
        ram.write_u16(r_ + car::state, c.motion_state);
        // 0x11 is a key that no hit here uses; finding it unchanged shows that nothing was marked
        // as smashed.
        ram.write_u32(r_ + car::last_smash_id, c.same_as_last ? key : 0x11);

        routine(motn::motn_filterCarHit_offset, {filter_, r_});

        EXPECT_EQ(ram.read_u16(filter_ + filter_record::accept), c.accepted ? 1 : 0);
        std::vector<uint32_t> routines;
        for (const SpyCall& call : calls_to(motn_tag)) {
            routines.push_back(call.slot);
        }
        // Compares the order as well as the set: smashable ground, for instance, must start
        // toppling before the hit point's velocity is taken.
        EXPECT_EQ(routines, c.routines);
        EXPECT_EQ(ram.read_u32(r_ + car::last_smash_id), c.marked || c.same_as_last ? key : 0x11u);
        // Only the first touch by an object changes the motion state, from 0 to 1; the other rows
        // must find it as they set it.
        EXPECT_EQ(ram.read_u16(r_ + car::state), c.motion_state == 0 && c.kind == 2 ? 1 : c.motion_state);

        const auto rumble = calls_to(rumb_tag, rumb_slot::request);
        ASSERT_EQ(rumble.size(), c.rumble ? 1u : 0u);
        if (c.rumble) {
            // The arguments are compared as raw register bits, so the two middle ones must match
            // exactly and not just nearly.
            EXPECT_EQ(rumble[0].registers(), (std::array<uint32_t, 4>{player_index, 0x3F000000u, 0x3E99999Au, 0}));
        }
        for (const SpyCall& call : calls_to(motn_tag)) {
            if (call.slot == motn::motn_fallOutOfWorld_offset || call.slot == reactions::enter_water ||
                call.slot == reactions::smash_ground_object) {
                EXPECT_EQ(call.word(0), r_);
                EXPECT_EQ(call.word(1), hit_);
            } else if (call.slot == motn::motn_carContactFilter_offset) {
                // The contact filter gets the object's id without the node byte, not the whole
                // key. Comparing the fourth register with itself leaves it unchecked, as the call
                // has three arguments.
                EXPECT_EQ(call.registers(), (std::array<uint32_t, 4>{r_, filter_, object_id, call.word(3)}));
            } else if (call.slot == reactions::start_toppling) {
                EXPECT_EQ(call.word(0), r_);
                // Toppling needs the node too, so it gets the full key where the contact filter
                // gets the bare id.
                EXPECT_EQ(call.word(1), key);
                EXPECT_EQ(call.word(2), hit_ + 0x20);
            } else if (call.slot == reactions::hit_point_velocity) {
                EXPECT_EQ(call.word(0), r_);
                EXPECT_EQ(call.word(2), filter_);
            }
        }
        const auto finish = calls_to(isct_tag, isct_slot::hit_finish);
        // The hit point is completed for surface 19 on a terrain object, unless it is already
        // finished or the object is the one just smashed. That last case returns before any of
        // this.
        const bool finishes = c.kind == 8 && c.code == 19 && c.finished != 1 && !c.same_as_last;
        ASSERT_EQ(finish.size(), finishes ? 1u : 0u);
        if (finishes) {
            EXPECT_EQ(finish[0].word(0), hit_);
            EXPECT_EQ(finish[0].word(1), r_ + car::inverse_transform);
        }
        // A terrain face's material comes from the owner's terrain set.
        const auto face = calls_to(terr_tag, terr_slot::surface_word);
        // Kinds other than 1 must not ask the terrain at all, since their material is in the hit.
        ASSERT_EQ(face.size(), c.kind == 1 ? 1u : 0u);
        if (c.kind == 1) {
            EXPECT_EQ(face[0].word(0), 5u);
            EXPECT_EQ(face[0].word(1), key);
        }
        const auto find = calls_to(smak_tag, c.kind == 2 ? smak_slot::register_display_object : smak_slot::register_terrain_object);
        // A terrain object is looked up before its surface is judged, so even the row with code 2
        // expects a lookup. A display object is not looked up on the car's first touch, and the
        // ground object of kind 24 goes through its own routine instead.
        const bool finds = (c.kind == 2 && c.motion_state != 0) || (c.kind == 8 && !c.same_as_last);
        ASSERT_EQ(find.size(), finds ? 1u : 0u);
        if (finds) {
            EXPECT_EQ(find[0].word(0), object_id);
        }
        const auto impact = calls_to(smak_tag, smak_slot::hit);
        ASSERT_EQ(impact.size(), finds && c.object != 0 ? 1u : 0u);
        if (!impact.empty()) {
            EXPECT_EQ(impact[0].word(0), smashable);
            // The velocity has to be the one the probe wrote, which shows that the buffer filled
            // there is the one handed on.
            EXPECT_EQ(floats_at(impact[0].word(1), 3), std::vector<float>({1.5f, -2.5f, 3.5f}));
            EXPECT_EQ(impact[0].word(2), owner_);
        }
    }
}

TEST_F(CollisionCallbacks, ACrossingSmashesObjectsAndTerrainObjectsOnly) {
    struct Case {
        uint16_t kind;
        uint32_t object;
        bool smashes;
        bool marked;
    };
    // Kinds 2 and 8 are looked up, each by its own call. An object that is hit but does not smash
    // leaves the last key alone, and so does a lookup that finds nothing, even when a hit would
    // have smashed.
    const Case cases[] = {{2, smashable, true, true}, {8, smashable, true, true},  {2, smashable, false, false},
                          {8, 0, true, false},        {1, smashable, true, false}, {4, smashable, true, false}};
    put_floats(r_ + car::world_velocity, {4.0f, 5.0f, 6.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " object " << c.object << " smashes " << c.smashes);
        spy_calls().clear();
        object_ = c.object;
        smashes_ = c.smashes;
        ram.write_u32(r_ + car::last_smash_id, 0x11);
        // A crossing is a short record: the key in its first word and the kind in the halfword
        // after it.
        const uint32_t crossing = zeroed(8);
        ram.write_u32(crossing, key);
        ram.write_u16(crossing + 4, c.kind);
        routine(motn::motn_onCarCrossing_offset, {crossing, r_});
        EXPECT_EQ(ram.read_u32(r_ + car::last_smash_id), c.marked ? key : 0x11u);
        const bool looks = c.kind == 2 || c.kind == 8;
        const auto find = calls_to(smak_tag, c.kind == 2 ? smak_slot::register_display_object : smak_slot::register_terrain_object);
        ASSERT_EQ(find.size(), looks ? 1u : 0u);
        if (looks) {
            EXPECT_EQ(find[0].word(0), object_id);
        }
        const auto impact = calls_to(smak_tag, smak_slot::hit);
        ASSERT_EQ(impact.size(), looks && c.object != 0 ? 1u : 0u);
        if (!impact.empty()) {
            EXPECT_EQ(impact[0].registers(),
                      (std::array<uint32_t, 4>{smashable, r_ + car::world_velocity, owner_, impact[0].word(3)}));
        }
    }
}

class ContactUpdate : public CollisionCallbacks {
protected:
    void SetUp() override {
        CollisionCallbacks::SetUp();
        contact_ = zeroed(dyn_contact::size);
        ram.write_u32(contact_ + dyn_contact::collider, 0x80456000u);
        put_floats(contact_ + dyn_contact::other_local_normal, {0.0f, -1.0f, 0.25f});
        put_floats(contact_ + dyn_contact::other_lever, {1.5f, 2.5f, -0.5f});
        // Fills the caller's matrix with 0 to 15, so a position read from it tells where it came
        // from: the three floats at +0x30 are elements 12, 13 and 14.
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = Arguments(rdram, ctx).word(2);
            for (uint32_t i = 0; i < 16; ++i) {
                put_floats(m + 4 * i, {static_cast<float>(i)});
            }
        };
        // A nonzero answer means that a body stands behind the other collider. Without one the
        // update does nothing, so the tests need this by default.
        answer(udyn_tag, udyn_slot::get_collider_body, 0x80457000u);
    }
    // The approach speed is negative when the bodies close in, so a harder impact is a smaller
    // number. The log is cleared first, so counts apply to this one update.
    void update(float approach) {
        spy_calls().clear();
        put_floats(contact_ + dyn_contact::normal_velocity, {approach});
        routine(motn::motn_onCarContactUpdate_offset, {contact_, r_});
    }
    uint32_t contact_ = 0;
};

TEST_F(ContactUpdate, AnotherBodysImpactShakesTheCameraAndKeepsItsNormalAndLever) {
    update(-3.0f);
    const auto body = calls_to(udyn_tag, udyn_slot::get_collider_body);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].word(0), 0x80456000u);
    const auto shake = calls_to(camm_tag, camm_slot::set_attributes);
    ASSERT_EQ(shake.size(), 1u);
    EXPECT_EQ(shake[0].word(0), ram.read_u32(owner_ + motn::owner::camera));
    EXPECT_EQ(shake[0].word(1), 18u);
    EXPECT_EQ(shake[0].word(2), 1u);
    // The f64 takes the next even pair of words; the list ends after it.
    EXPECT_EQ(std::bit_cast<double>((uint64_t{shake[0].word(4)} << 32) | shake[0].word(5)), -3.0);
    EXPECT_EQ(shake[0].word(6), 0u);
    EXPECT_EQ(floats_at(r_ + car::impact_normal, 3), std::vector<float>({0.0f, -1.0f, 0.25f}));
    EXPECT_EQ(floats_at(r_ + car::impact_lever, 3), std::vector<float>({1.5f, 2.5f, -0.5f}));
    EXPECT_EQ(ram.read_u16(r_ + car::hold_request), 1);

    // Without a body behind the other collider nothing happens.
    answer(udyn_tag, udyn_slot::get_collider_body, 0);
    ram.write_u16(r_ + car::hold_request, 0);
    // At -30 the impact is far past both thresholds, so the absent body alone keeps the camera
    // still and the hold request at 0.
    update(-30.0f);
    EXPECT_TRUE(calls_to(camm_tag).empty());
    EXPECT_EQ(ram.read_u16(r_ + car::hold_request), 0);
}

TEST_F(ContactUpdate, AHardImpactMarksACrashAndAHarderOneWrecksAHeldCarOutsideBattles) {
    // Thresholds: the crash mark below -(0.625 x 7.25), the wreck below -(1.375 x 7.25).
    ASSERT_EQ(float_at(r_ + car::crash_threshold_a), 7.25f);
    ASSERT_EQ(float_at(r_ + car::crash_threshold_b), 7.25f);
    struct Case {
        const char* name;
        int16_t arm;
        float approach;
        uint16_t hold;
        int32_t game_state;
        int16_t arm_after;
        bool wrecked;
    };
    // Both limits are strict. At -4.53125 nothing is marked and at -9.96875 a held car is marked
    // but not wrecked. A wreck also needs hold state 2 and a game state other than the battle's 6,
    // and it leaves the mark at 0 instead of 1.
    const Case cases[] = {
        {"never marked", -1, -40.0f, 2, 3, -1, false},
        {"at the mark's threshold", 0, -4.53125f, 2, 3, 0, false},
        {"past the mark's threshold", 0, -4.6f, 2, 3, 1, false},
        {"past the wreck's, not held", 0, -12.0f, 1, 3, 1, false},
        {"at the wreck's, held", 0, -9.96875f, 2, 3, 1, false},
        {"past the wreck's, held", 0, -10.0f, 2, 3, 0, true},
        {"past the wreck's, held, in a battle", 0, -10.0f, 2, 6, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ram.write_u16(r_ + car::crash_arm, static_cast<uint16_t>(c.arm));
        ram.write_u16(r_ + car::hold_state, c.hold);
        ram.write_u32(motn::globals::current_game_state, static_cast<uint32_t>(c.game_state));
        update(c.approach);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(r_ + car::crash_arm)), c.arm_after);
        const auto pose = calls_to(udyn_tag, udyn_slot::get_body_matrix);
        // The body's matrix is fetched once the mark's threshold is passed, before the wreck is
        // decided, so a merely marked impact expects it too. A mark of -1 skips all of this.
        const bool checked = c.arm != -1 && c.approach < -4.53125f;
        ASSERT_EQ(pose.size(), checked ? 1u : 0u);
        const auto wreck = probe_calls(reactions::wreck_car);
        ASSERT_EQ(wreck.size(), c.wrecked ? 1u : 0u);
        EXPECT_EQ(probe_calls(reactions::play_random_cue).size(), c.wrecked ? 1u : 0u);
        if (checked) {
            EXPECT_EQ(pose[0].word(0), ram.read_u32(r_ + car::dynamics_body));
            EXPECT_EQ(pose[0].word(1), 6u);
        }
        if (c.wrecked) {
            EXPECT_EQ(wreck[0].word(0), r_);
            // The wreck is placed at the translation row of the matrix just fetched, given as a
            // pointer into that buffer.
            EXPECT_EQ(wreck[0].word(1), pose[0].word(2) + 0x30);
            EXPECT_EQ(floats_at(wreck[0].word(1), 3), std::vector<float>({12.0f, 13.0f, 14.0f}));
            EXPECT_EQ(wreck[0].word(2), 0u);
        }
    }
}

TEST_F(CollisionCallbacks, TheCallbacksTheCarRegistersReachTheHooks) {
    // The world word must be set before the car is made, so that the body and collider exist and
    // callbacks are registered on them.
    ram.write_u32(motn::globals::dynamics_container, 0x80500000u); // a world to register with
    answer(udyn_tag, udyn_slot::create_body, 0x80501000u);
    answer(udyn_tag, udyn_slot::create_collider, 0x80502000u);
    spy_calls().clear();
    const uint32_t r = create_car(owner_);
    const uint32_t body = ram.read_u32(r + car::dynamics_body);
    const uint32_t collider = ram.read_u32(r + car::dynamics_collider);
    // The slot is part of the map's key because bodies and colliders number their callbacks
    // separately: both have a callback 3 here, with different functions.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> installed; // (udyn slot, callback slot) -> function
    for (const uint32_t s : {udyn_slot::set_body_callback, udyn_slot::collider_set_callback}) {
        for (const SpyCall& call : calls_to(udyn_tag, s)) {
            EXPECT_EQ(call.word(3), r);
            installed[{s, call.word(1)}] = call.word(2);
        }
    }
    // Calls the registered guest function by its address, the way the dynamics would. An id that
    // was never registered makes at() throw, which fails the test.
    const auto callback = [&](uint32_t s, uint32_t id, std::initializer_list<uint32_t> words) {
        spy_calls().clear();
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call(installed.at({s, id}));
    };

    // From here on a callback is recognised by an effect of the hook behind it: a probed call, a
    // cleared timer, or a field of the car that the hook changes.
    callback(udyn_slot::set_body_callback, 1, {body, r});
    EXPECT_EQ(probe_calls(reactions::sync_car_object).at(0).word(0), r);

    const uint32_t timer = owner_ + game::vehicle::player::record::blocked_time;
    put_floats(timer, {5.0f});
    callback(udyn_slot::set_body_callback, 3, {body, r});
    EXPECT_EQ(float_at(timer), 0.0f);
    EXPECT_EQ(calls_to(udyn_tag, udyn_slot::get_body_link_count).at(0).word(0), body);

    answer(udyn_tag, udyn_slot::get_collider_body, 0x80457000u);
    const uint32_t impact = zeroed(dyn_contact::size);
    callback(udyn_slot::set_body_callback, 8, {impact, r});
    // The contact record is all zeros, so the impact is too weak to mark a crash; the hold request
    // alone shows that the contact update ran.
    EXPECT_EQ(ram.read_u16(r + car::hold_request), 1);

    ram.write_u32(hit_ + 0x08, 2);
    ram.write_u32(filter_ + filter_record::hit, hit_);
    ram.write_u16(filter_ + filter_record::accept, 1);
    // With state 0 and an object of kind 2 the hit filter takes its first-touch path, and the
    // change to 1 proves that it was reached.
    ram.write_u16(r + car::state, 0);
    callback(udyn_slot::collider_set_callback, 3, {filter_, r, collider});
    EXPECT_EQ(ram.read_u16(r + car::state), 1);

    object_ = smashable;
    smashes_ = true;
    const uint32_t crossing = zeroed(8);
    ram.write_u32(crossing, key);
    ram.write_u16(crossing + 4, 8);
    callback(udyn_slot::collider_set_callback, 5, {crossing, r, collider, 0});
    EXPECT_EQ(ram.read_u32(r + car::last_smash_id), key);
}

TEST_F(CollisionCallbacks, ThePointInModelsFilterKeepsTheEntriesWhoseBoxHoldsThePoint) {
    // Boxes of side 2 about the origin of their own frames, each frame placed by its matrix.
    const auto entry = [&](float x, float y, float z) {
        const uint32_t e = zeroed(0x70);
        // The box is stored as its least corner followed by its greatest.
        put_floats(e, {-1, -1, -1, 1, 1, 1});
        // The matrix at +0x30 takes the world into the entry's frame.
        put_floats(e + 0x30, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1});
        return e;
    };
    const uint32_t point = new_floats({10.0f, 20.0f, 3.0f});
    const uint32_t words = new_floats({0, 0, 0, 0});
    const uint32_t entries = zeroed(16);
    const uint32_t kept = zeroed(16);
    const uint32_t holds_a = entry(10.5f, 20.0f, 3.0f);
    const uint32_t misses = entry(0.0f, 0.0f, 0.0f);
    // In this entry's frame the point is (1, -1, 1), a corner of the box, so the bounds count as
    // inside. In the first entry's frame it is (-0.5, 0, 0), well within.
    const uint32_t holds_b = entry(9.0f, 21.0f, 2.0f); // the point on its surface
    const uint32_t ids[4] = {0x101, 0x102, 0x103, 0x104};
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u32(words + 4 * i, ids[i]);
    }
    // The function returns the number kept in v0 and writes the kept ids to the last array.
    const auto collect = [&](int32_t n) {
        spy_calls().clear();
        game::kit::GuestCall call = caller();
        call.word(point).word(static_cast<uint32_t>(n)).word(words).word(entries).word(kept);
        return call.call(image() + motn::motn_collectPointInModels_offset).v0;
    };

    // The zero entry in the second place has to be skipped without being read as a box, and it
    // must not shift the ids after it.
    const uint32_t list[4] = {holds_a, 0, misses, holds_b};
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u32(entries + 4 * i, list[i]);
    }
    EXPECT_EQ(collect(4), 2u);
    EXPECT_EQ(ram.read_u32(kept), 0x101u);
    // The fourth entry's id follows the first one directly: kept ids are packed, and ids and
    // entries are paired by index.
    EXPECT_EQ(ram.read_u32(kept + 4), 0x104u);
    const auto handed = calls_to(isct_tag, isct_slot::set_dobj_exclusions);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].word(0), 2u);
    // The exclusion list is handed over as a pointer to the caller's array, not to a copy.
    EXPECT_EQ(handed[0].word(1), kept);

    // A count of zero or below ends with 0, and no empty list is handed on, although the entries
    // from before still hold the point.
    for (const int32_t n : {0, -3}) {
        EXPECT_EQ(collect(n), 0u);
        EXPECT_TRUE(calls_to(isct_tag, isct_slot::set_dobj_exclusions).empty());
    }
    // With both matching entries replaced, four are examined and none is kept; an empty result
    // must not set exclusions either.
    ram.write_u32(entries, misses);
    ram.write_u32(entries + 12, 0);
    EXPECT_EQ(collect(4), 0u);
    EXPECT_TRUE(calls_to(isct_tag, isct_slot::set_dobj_exclusions).empty());
}

} // namespace
} // namespace car_motion_collision_callbacks_test
