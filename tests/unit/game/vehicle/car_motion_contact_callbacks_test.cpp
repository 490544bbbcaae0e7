// The body contact recorder (its entries reused once the solver ran, its 26 entries held,
// the parties it classifies and the feedback and crash it starts), the overlap callbacks'
// table of party, surface, probe point and track, and the ground settle callbacks.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "car_motion_reactions_world.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/engine/dynamics/dynamics_contact_record.h"

namespace car_motion_contact_callbacks_test {
namespace {

using namespace vehicle_test;
namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace cara_slot = game::car::car::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace camm_slot = game::car::camera::slot;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace filter_record = game::engine::dynamics::filter_record;
namespace dyn_contact = game::engine::dynamics::contact;
using game::kit::Arguments;

/// The motion world with the camera, knockable-object, battle and rumble modules as spies,
/// and the routines these callbacks hand on to standing as probes at their offsets.
class ContactCallbacks : public CarMotionWorld {
protected:
    ContactCallbacks() : CarMotionWorld({camm_tag, smak_tag, batl_tag, rumb_tag}) {
        for (const auto& probe :
             probes_at<motn::motn_fallOutOfWorld_offset, motn::motn_carContactFilter_offset,
                       motn::motn_enterWater_offset, motn::motn_wreckCar_offset, motn::motn_playRandomCue_offset,
                       reactions::start_toppling, motn::motn_levelBody_offset>()) {
            module_stand_ins_.push_back(probe);
        }
    }

    void SetUp() override {
        // Behaviours are cleared before the base set-up and again in TearDown, so an answer
        // installed by one test cannot carry over into the next.
        probe_behaviours().clear();
        CarMotionWorld::SetUp();
        // Each of these words holds the neighbour's acquired interface. A zero word stands for an
        // absent module, which the party test uses to take the AI drivers away for one case.
        for (const auto& [tag, word] : {std::pair<uint32_t, uint32_t>{camm_tag, motn::neighbours::cameras},
                                        {smak_tag, motn::neighbours::knockable_objects},
                                        {rumb_tag, motn::neighbours::rumble},
                                        {aimd_tag, motn::neighbours::ai_drivers}}) {
            ram.write_u32(word, acquire(tag));
        }
        owner_ = new_owner(5);
        // The index 3 differs from the 5 given to new_owner. The feedback test expects 3 as the
        // first word of the rumble request, so a mix-up of the two numbers would show.
        ram.write_u32(owner_ + game::vehicle::player::record::index, 3);
        r_ = create_car(owner_);
        party_ = zeroed(0x58);
        contact_ = zeroed(dyn_contact::size);
        surface_ = zeroed(0x18);
        ram.write_u32(contact_ + dyn_contact::hit, party_);
        // The code sits under extra high bits: code 4 arrives as 0xA004. The overlap expectations
        // hold only if the routine still recognises the low part as 4. The lambda reads code_ at
        // call time, so a test can change the surface between calls without installing a new spy.
        spy_behaviours()[{terr_tag, terr_slot::surface_word}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = 0xA000u + code_;
        };
        // Echoing the first argument makes the kind equal to the word asked about, so the surface
        // code chosen by the test passes through this lookup unchanged.
        spy_behaviours()[{text_tag, text_slot::get_kind}] = [](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = Arguments(rdram, ctx).word(0);
        };
        spy_behaviours()[{cara_tag, cara_slot::get_surface}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = surface_;
        };
        // With player_ and driver_ both at their default of -1, neither lookup finds an owner and
        // a touched car counts as belonging to nobody.
        spy_behaviours()[{plyr_tag, plyr_slot::find_by_display_object}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(player_);
        };
        spy_behaviours()[{aimd_tag, aimd_slot::find_driver_by_object}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = static_cast<uint32_t>(driver_);
        };
        spy_behaviours()[{four_cc("caud"), caud_slot::play_collision}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = sound_plays_ ? 1 : 0;
        };
        // The sound hold starts at zero so that the first hit may play its sound. Clearing the
        // recorded calls afterwards drops whatever the set-up itself caused, which lets tests
        // compare exact call counts.
        cells().set_u8(motn_state::crash_sound_hold, 0);
        spy_calls().clear();
    }
    void TearDown() override {
        probe_behaviours().clear();
        CarMotionWorld::TearDown();
    }

    /// One contact report: kind, id, the party's class and the approach speed.
    void report(int32_t kind, uint16_t id, int32_t party_class = 1, float approach = -1.0f) {
        // The contact record and the party record are shared by all reports and rewritten here, so
        // the table entries are the lasting trace of an earlier report. Fields not set here, such
        // as the party's 0x3C or the contact's 0x6C, keep what the test wrote before.
        ram.write_u32(contact_ + dyn_contact::element, static_cast<uint32_t>(kind));
        ram.write_u16(contact_ + dyn_contact::end_point, id);
        ram.write_u32(party_ + 0x08, static_cast<uint32_t>(party_class));
        // The top byte is there to be stripped: the party test expects 0x03ABCDEF to reach the
        // placement lookup as 0xABCDEF.
        ram.write_u32(party_ + 0x0C, 0x03ABCDEFu);
        put_floats(contact_ + dyn_contact::normal_velocity, {approach});
        // Restitution goes back to 0.75 before each call because the recorder may overwrite it in
        // place. Reading 0.75 afterwards therefore means the contact kept its bounce, and any
        // other value was written by that one report.
        put_floats(contact_ + dyn_contact::restitution, {0.75f});
        put_floats(contact_ + dyn_contact::normal, {0.0f, -1.0f, 0.0f});
        routine(motn::motn_recordBodyContact_offset, {contact_, r_});
    }
    // Computes an address without a bounds check; the table has room for indices 0 to 25.
    uint32_t entry(uint32_t i) const { return r_ + car::body_contacts + body_contact::size * i; }
    // The counter is a 16-bit word read as signed, so a stored 0xFFFF comes back as -1 and not as
    // 65535.
    int16_t count() { return static_cast<int16_t>(ram.read_u16(r_ + car::body_contact_count)); }
    float restitution() { return float_at(contact_ + dyn_contact::restitution); }

    uint32_t owner_ = 0, r_ = 0, party_ = 0, contact_ = 0, surface_ = 0;
    uint32_t code_ = 2;
    int32_t player_ = -1, driver_ = -1;
    bool sound_plays_ = false;
};

TEST_F(ContactCallbacks, TheRecorderReusesAnEntryOnlyOnceTheSolverRan) {
    ram.write_u16(r_ + car::body_contact_count, 0);
    // 0xFFFF is -1 as a signed 16-bit count and marks that the solver has not run yet. Any count
    // from zero up, as written further down, means it has, and from then on matching entries may
    // be reused.
    ram.write_u16(r_ + car::point_contact_count, 0xFFFF);
    report(6, 40);
    report(6, 40);
    EXPECT_EQ(count(), 2) << "before the solver every report takes a new entry";
    ram.write_u16(r_ + car::point_contact_count, 0);
    // Kind 6 with id 40 is now held by entries 0 and 1. The new speed of -2.5 shows which of them
    // was taken over, and the count stays at 2.
    report(6, 40, 1, -2.5f);
    // Kind and id must both match for reuse. The pair (7, 40) differs in kind and becomes entry 2,
    // and (6, 41) differs in id and becomes entry 3, which gives the final count of 4.
    report(7, 40);
    report(6, 41);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(float_at(entry(0) + body_contact::impact), -2.5f) << "the first match takes it over";
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(entry(2) + body_contact::kind)), 7);
    EXPECT_EQ(ram.read_u16(entry(3) + body_contact::id), 41u);
    EXPECT_EQ(ram.read_u32(entry(3) + body_contact::party), 1u);
    // The vector is the contact normal (0, -1, 0) copied from the report, so its second float, 4
    // bytes in, is -1.
    EXPECT_EQ(float_at(entry(3) + body_contact::vector + 4), -1.0f);
}

TEST_F(ContactCallbacks, TheRecorderHoldsItsTwentySixEntries) {
    ram.write_u16(r_ + car::body_contact_count, 0);
    ram.write_u16(r_ + car::point_contact_count, 0xFFFF);
    // This value does two jobs: -1 switches the crash check off while the fast reports come in,
    // and it is a known pattern that a write beyond the table could disturb.
    ram.write_u16(r_ + car::crash_arm, 0xFFFF);
    // The ids all differ, so no report can match an older entry, and kind 12 starts no feedback.
    // Reports 0 to 24 fill their own entries, while 25 to 29 land one after another in entry 25,
    // leaving id 29 with speed -1 - 29 = -30.
    for (uint16_t i = 0; i < 30; ++i) {
        report(12, i, 1, -1.0f - i);
    }
    EXPECT_EQ(count(), 26);
    EXPECT_EQ(ram.read_u16(entry(24) + body_contact::id), 24u);
    EXPECT_EQ(ram.read_u16(entry(25) + body_contact::id), 29u) << "the last entry holds the newest";
    EXPECT_EQ(float_at(entry(25) + body_contact::impact), -30.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::crash_arm), 0xFFFFu) << "nothing written past the table";
    EXPECT_EQ(ram.read_u16(r_ + car::point_contact_count), 0xFFFFu);
}

// One row of the party table. Player and driver are the answers of the two lookups, with -1 for
// not found. The expected car class is 1 for a human player's car, 2 for an AI car, 3 for a car of
// neither and 0 for a party that is no car. The index is the player or driver number, -1 for a car
// of neither. Designated initialisers must follow the order of declaration, so moving a field
// means reordering the rows.
struct PartyCase {
    const char* name;
    int32_t party_class;
    int32_t player = -1;
    int32_t driver = -1;
    bool ai_module = true;
    uint16_t car_class = 0;
    int16_t index = 0;
    float restitution = 0.75f;
    uint16_t state_after = 3;
};

TEST_F(ContactCallbacks, TheRecorderClassifiesTheOtherParty) {
    // The reports below come in at 4.0, twice this limit. For the last class the expected
    // restitution is 0.75 x 2.0 / 4.0 = 0.375, so the bounce shrinks by the ratio of limit to
    // speed.
    put_floats(r_ + car::response_limit, {2.0f});
    const PartyCase cases[] = {
        {.name = "a human player's car",
         .party_class = 2,
         .player = 1,
         .car_class = 1,
         .index = 1,
         .restitution = 0.0f},
        {.name = "an AI car", .party_class = 2, .driver = 4, .car_class = 2, .index = 4, .restitution = 0.0f},
        {.name = "a car of neither", .party_class = 2, .car_class = 3, .index = -1},
        {.name = "a car without AI drivers",
         .party_class = 2,
         .driver = 4,
         .ai_module = false,
         .car_class = 3,
         .index = -1},
        {.name = "terrain", .party_class = 1},
        {.name = "an object", .party_class = 8},
        {.name = "water", .party_class = 4, .restitution = -0.5f},
        {.name = "anything else, faster than the response limit", .party_class = 16, .restitution = 0.375f},
    };
    for (const PartyCase& c : cases) {
        SCOPED_TRACE(c.name);
        player_ = c.player;
        driver_ = c.driver;
        // The driver lookup would still answer 4 in this case, so a result of class 3 with index
        // -1 shows that a missing AI module takes precedence over that answer.
        if (!c.ai_module) {
            ram.write_u32(motn::neighbours::ai_drivers, 0);
        }
        // Starting from an empty table puts the report of each case into entry 0, which is the one
        // examined below.
        ram.write_u16(r_ + car::body_contact_count, 0);
        ram.write_u16(r_ + car::state, 3);
        spy_calls().clear();
        report(9, 1, c.party_class, -4.0f);
        EXPECT_EQ(ram.read_u16(entry(0) + body_contact::car_class), c.car_class);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(entry(0) + body_contact::car_index)), c.index);
        EXPECT_EQ(restitution(), c.restitution);
        // The presentation surface is fetched once for each party class except water, where it is
        // not asked for at all.
        EXPECT_EQ(calls_to(cara_tag, cara_slot::get_surface).size(), c.party_class == 4 ? 0u : 1u);
        if (c.party_class == 8) {
            ASSERT_EQ(calls_to(terr_tag, terr_slot::get_placement_props).size(), 1u);
            EXPECT_EQ(calls_to(terr_tag, terr_slot::get_placement_props)[0].word(0), 0xABCDEFu);
        }
        // Puts the module word back, since the next case would otherwise also run without AI
        // drivers.
        ram.write_u32(motn::neighbours::ai_drivers, acquire(aimd_tag));
    }
    // The first touch of another car takes a resting car out of rest.
    ram.write_u16(r_ + car::state, 0);
    // The last row left player_ and driver_ at -1, so this car belongs to neither a player nor an
    // AI driver, and its touch is still enough to move the state from 0 to 1.
    report(9, 1, 2);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 1u);
}

TEST_F(ContactCallbacks, FeedbackFollowsTheKindAndTheSoundHold) {
    game::kit::guest_put_u16(rdram(), surface_ + 0x0C, 1);
    // 0xFFF5 is -11 as a signed halfword. The sound call below must receive it sign-extended as
    // 0xFFFFFFF5; a zero-extended read would give 0x0000FFF5.
    game::kit::guest_put_u16(rdram(), surface_ + 0x12, 0xFFF5);
    // With the arm at -1 the crash check is skipped, so these hits at speed 4.0 exercise the
    // feedback alone.
    ram.write_u16(r_ + car::crash_arm, 0xFFFF);
    sound_plays_ = true;
    // A wheel on the ground: nothing; off the ground: the sound and a rumble.
    ram.write_u16(wheel_at(r_, 2) + wheel::off_ground, 0);
    report(2, 1, 1, -4.0f);
    EXPECT_TRUE(calls_to(four_cc("caud")).empty());
    EXPECT_TRUE(calls_to(rumb_tag).empty());
    ram.write_u16(wheel_at(r_, 2) + wheel::off_ground, 1);
    report(2, 1, 1, -4.0f);
    ASSERT_EQ(calls_to(four_cc("caud"), caud_slot::play_collision).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("caud"), caud_slot::play_collision)[0].word(0), 0xFFFFFFF5u);
    // An approach speed of 4.0 reaches the sound call as 8.0, positive and doubled.
    EXPECT_EQ(calls_to(four_cc("caud"), caud_slot::play_collision)[0].single_word(1), 8.0f);
    // The played sound raises the hold from 0 to 20. The next block relies on this value still
    // being there to silence its own hit.
    EXPECT_EQ(cells().u8(motn_state::crash_sound_hold), 20u);
    ASSERT_EQ(calls_to(rumb_tag, rumb_slot::request).size(), 1u);
    EXPECT_EQ(calls_to(rumb_tag, rumb_slot::request)[0].word(0), 3u);
    EXPECT_EQ(calls_to(rumb_tag, rumb_slot::request)[0].single_word(1), -0.1f);

    // A body hit while the sound is held: the camera shake, the presentation's spark and rumble.
    spy_calls().clear();
    report(5, 2, 1, -4.0f);
    ASSERT_EQ(calls_to(camm_tag, camm_slot::set_attributes).size(), 1u);
    const SpyCall shake = calls_to(camm_tag, camm_slot::set_attributes)[0];
    EXPECT_EQ(shake.word(1), 18u);
    EXPECT_EQ(shake.word(3), surface_);
    // The speed travels as a double split over two argument words, high half first, so the halves
    // are joined before the comparison. Reading either word as a float would give a meaningless
    // number.
    EXPECT_EQ(std::bit_cast<double>((uint64_t{shake.word(4)} << 32) | shake.word(5)), -4.0);
    ASSERT_EQ(calls_to(cara_tag, cara_slot::add_spark).size(), 1u);
    // The spark receives an address inside the party record, so the test compares pointers and not
    // coordinates.
    EXPECT_EQ(calls_to(cara_tag, cara_slot::add_spark)[0].word(1), party_ + 0x14);
    EXPECT_TRUE(calls_to(four_cc("caud")).empty());
    ASSERT_EQ(calls_to(rumb_tag, rumb_slot::request).size(), 1u);
    EXPECT_EQ(calls_to(rumb_tag, rumb_slot::request)[0].single_word(1), 0.4f);

    // The hold over, the sound plays and its rumble follows the approach speed.
    cells().set_u8(motn_state::crash_sound_hold, 0);
    spy_calls().clear();
    report(5, 2, 1, -4.0f);
    // Two rumbles are expected now: the body hit's own request, as in the block before, and after
    // it the one that belongs to the sound. Index 1 below is therefore the sound's request.
    ASSERT_EQ(calls_to(rumb_tag, rumb_slot::request).size(), 2u);
    // The factor is read from the image, so the expectation follows the data and no copy of the
    // number has to be kept here.
    EXPECT_EQ(calls_to(rumb_tag, rumb_slot::request)[1].single_word(1),
              image_float(motn_state::contact_rumble_factor) * 4.0f);
    EXPECT_EQ(cells().u8(motn_state::crash_sound_hold), 20u);

    // Kinds of 12 and above are only recorded.
    spy_calls().clear();
    report(12, 3, 1, -4.0f);
    EXPECT_TRUE(calls_to(camm_tag).empty());
    // Even a contact that is merely recorded asks for the party's surface once; what it lacks is
    // the camera, sound and rumble.
    EXPECT_EQ(calls_to(cara_tag, cara_slot::get_surface).size(), 1u);
}

// One row of the crash table. The defaults describe terrain hit outside battle and a check that
// arms without wrecking: the arm goes from 0 to 1 and restitution drops to 0. Approach has no
// default and has to be given in each row. An arm of -1 means no crash check, a hold state of 2
// means the car is held, and game state 6 is a battle.
struct CrashCase {
    const char* name;
    int32_t party_class = 1;
    int32_t player = -1;
    float approach;
    uint16_t hold_state = 2;
    int32_t game_state = 3;
    float party_crash = 0.0f;
    uint8_t no_crash = 0;
    int16_t arm = 0;
    // What follows.
    bool wrecked = false;
    int16_t arm_after = 1;
    float restitution = 0.0f;
};

TEST_F(ContactCallbacks, ACrashWrecksOrArmsByThePartyAndTheThresholds) {
    // Check at 0.6875 x 4 = 2.75; the wreck threshold is 1.1875 (8 + 2 sqrt(1 - 0.36)) = 11.4.
    put_floats(r_ + car::crash_threshold_a, {4.0f, 8.0f, 2.0f});
    // With 0.6 here the root is sqrt(0.64) = 0.8, so the wreck threshold is 1.1875 x (8 + 1.6) =
    // 11.4. The rows at 12 and 11 lie on either side of it, and the row at 2.5 stays under the
    // check speed of 2.75.
    put_floats(contact_ + 0x6C, {0.6f});
    // The row for the heavy object uses exactly this limit, which pins the boundary: a value equal
    // to the limit already prevents the wreck, and the hit arms instead.
    const float limit = image_float(motn_state::object_crash_limit);
    // A terrain wreck leaves restitution at 0.75, while the car wreck expects 0. The difference
    // comes from the party: touching a player's car sets restitution to zero, as the party table
    // shows. Player 0 in those rows is a real player, since -1 is the value for none.
    const CrashCase cases[] = {
        {.name = "too slow to check", .approach = -2.5f, .arm_after = 0, .restitution = 0.75f},
        {.name = "no crash check", .approach = -20.0f, .arm = -1, .arm_after = -1, .restitution = 0.75f},
        {.name = "terrain, fast: wrecks", .approach = -12.0f, .wrecked = true, .arm_after = 0, .restitution = 0.75f},
        {.name = "terrain, checked but below the wreck", .approach = -11.0f},
        {.name = "terrain, in battle", .approach = -20.0f, .game_state = 6},
        {.name = "an object too heavy", .party_class = 8, .approach = -20.0f, .party_crash = limit},
        {.name = "a surface that never crashes", .approach = -20.0f, .no_crash = 1},
        {.name = "a car, held: wrecks",
         .party_class = 2,
         .player = 0,
         .approach = -12.0f,
         .wrecked = true,
         .arm_after = 0},
        {.name = "a car, not held", .party_class = 2, .player = 0, .approach = -12.0f, .hold_state = 1},
        {.name = "a car, in battle", .party_class = 2, .player = 0, .approach = -12.0f, .game_state = 6},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        player_ = c.player;
        ram.write_u16(r_ + car::hold_state, c.hold_state);
        ram.write_u32(motn::globals::current_game_state, static_cast<uint32_t>(c.game_state));
        put_floats(party_ + 0x3C, {c.party_crash});
        game::kit::guest_put_u8(rdram(), surface_ + 0x15, c.no_crash);
        ram.write_u16(r_ + car::crash_arm, static_cast<uint16_t>(c.arm));
        ram.write_u16(r_ + car::body_contact_count, 0);
        spy_calls().clear();
        // Kind 8 is a body contact, not a wheel, so no wheel's ground flag has a say in the
        // outcome.
        report(8, 1, c.party_class, c.approach);
        EXPECT_EQ(probe_calls(motn::motn_wreckCar_offset).size(), c.wrecked ? 1u : 0u);
        // The cue is tied to the wreck: hits that only arm the car, or are not checked, must not
        // play it.
        EXPECT_EQ(probe_calls(motn::motn_playRandomCue_offset).size(), c.wrecked ? 1u : 0u);
        if (c.wrecked) {
            EXPECT_EQ(probe_calls(motn::motn_wreckCar_offset)[0].word(2), 0u);
            // A wreck also reads the body matrix from the dynamics once. The count is compared
            // inside the branch, so the other rows make no statement about it.
            EXPECT_EQ(calls_to(udyn_tag, udyn_slot::get_body_matrix).size(), 1u);
        }
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(r_ + car::crash_arm)), c.arm_after);
        EXPECT_EQ(restitution(), c.restitution);
    }
}

// The overlap callbacks.
struct OverlapCase {
    const char* name;
    int32_t party_class;
    uint32_t code = 2;
    // Points 0 to 3 belong to the wheels and are normally not solid; from 4 up they are body
    // points that follow the party rules.
    int32_t point = 7; // probe point index; -1 for the body callback
    // Kind 0 offers point A, kind 1 point B, and kind 2 both. With both, the hit fraction decides:
    // 0.25 selects B and the default 0.75 selects A.
    uint16_t probe_kind = 0;
    float fraction = 0.75f;
    // This is the answer of the knockable registration, where 0 means the party cannot be knocked
    // over and no hit call may follow.
    uint32_t knockable = 0;
    bool breaks = false;
    bool same_as_last = false;
    uint16_t broken = 0;
    int32_t track = 3;
    float progress = 0.0f;
    // What follows.
    uint16_t solid = 1;
    // The routines reached, in order. The comparison is exact, so an empty list also asserts that
    // none of the probed routines ran.
    std::vector<uint32_t> routines = {};
    int16_t point_select = 0;
    bool velocity = false;
    bool marked = false;
    bool toppling = false;
    bool finished = false;
};

TEST_F(ContactCallbacks, TheOverlapTableByPartySurfacePointAndTrack) {
    // The window bounds come from the image. Two rows sit one unit inside a bound, above the first
    // window's low end and below the second's high end. The third row sits exactly on a low end
    // and expects no contact, so that bound does not belong to its window.
    const float w1 = image_float(motn_state::solid_window_1_low);
    const float w2 = image_float(motn_state::solid_window_2_high);
    const float w3 = image_float(motn_state::solid_window_3_low);
    // The rows for track 8 show how the exception layers over the normal rules. Inside a window a
    // wheel point becomes solid even where water was entered, yet the object just broken stays
    // open, and a body point keeps the answer it would have on any other track.
    const OverlapCase cases[] = {
        {.name = "terrain: fall-out",
         .party_class = 1,
         .code = 20,
         .solid = 0,
         .routines = {motn::motn_fallOutOfWorld_offset}},
        {.name = "terrain: ignored 26", .party_class = 1, .code = 26, .solid = 0},
        {.name = "terrain: ignored 29", .party_class = 1, .code = 29, .solid = 0},
        {.name = "terrain: water", .party_class = 1, .code = 4, .solid = 0, .routines = {motn::motn_enterWater_offset}},
        {.name = "terrain: other", .party_class = 1},
        {.name = "terrain, body: other", .party_class = 1, .point = -1},
        {.name = "terrain, body: water",
         .party_class = 1,
         .code = 4,
         .point = -1,
         .solid = 0,
         .routines = {motn::motn_enterWater_offset}},
        {.name = "water body", .party_class = 4, .solid = 0, .routines = {motn::motn_enterWater_offset}},
        {.name = "car: filtered, nothing knockable",
         .party_class = 2,
         .routines = {motn::motn_carContactFilter_offset}},
        {.name = "car: knockable, point A",
         .party_class = 2,
         .knockable = 0x80111110u,
         .breaks = true,
         .solid = 0,
         .routines = {motn::motn_carContactFilter_offset},
         .velocity = true,
         .marked = true},
        {.name = "object: the one just broken", .party_class = 8, .code = 19, .same_as_last = true, .solid = 0},
        {.name = "object: knockable, not broken, point B",
         .party_class = 8,
         .probe_kind = 1,
         .knockable = 0x80111110u,
         .point_select = 1,
         .velocity = true},
        {.name = "object: both points, near end",
         .party_class = 8,
         .probe_kind = 2,
         .fraction = 0.25f,
         .knockable = 0x80111110u,
         .point_select = 1,
         .velocity = true},
        {.name = "object: both points, far end",
         .party_class = 8,
         .probe_kind = 2,
         .knockable = 0x80111110u,
         .point_select = 0,
         .velocity = true},
        {.name = "object: toppling", .party_class = 8, .code = 19, .solid = 0, .toppling = true, .finished = true},
        {.name = "object: toppling, already broken",
         .party_class = 8,
         .code = 19,
         .broken = 1,
         .solid = 0,
         .toppling = true},
        {.name = "object, body: knockable",
         .party_class = 8,
         .point = -1,
         .knockable = 0x80111110u,
         .breaks = true,
         .solid = 0,
         .marked = true},
        {.name = "another class", .party_class = 16},
        {.name = "a wheel point", .party_class = 1, .point = 3, .solid = 0},
        {.name = "a wheel point on track 8 outside",
         .party_class = 1,
         .point = 0,
         .track = 8,
         .progress = 4960.0f,
         .solid = 0},
        {.name = "a wheel point on track 8, first window",
         .party_class = 1,
         .point = 0,
         .track = 8,
         .progress = w1 + 1.0f},
        {.name = "a wheel point on track 8, second window, water",
         .party_class = 1,
         .code = 4,
         .point = 2,
         .track = 8,
         .progress = w2 - 1.0f,
         .routines = {motn::motn_enterWater_offset}},
        {.name = "a wheel point on track 8, third window's end",
         .party_class = 1,
         .point = 1,
         .track = 8,
         .progress = w3,
         .solid = 0},
        {.name = "a wheel point on track 8: the object just broken stays open",
         .party_class = 8,
         .point = 1,
         .same_as_last = true,
         .track = 8,
         .progress = w1 + 1.0f,
         .solid = 0},
        {.name = "a body point on track 8 keeps its answer",
         .party_class = 1,
         .code = 26,
         .point = 4,
         .track = 8,
         .progress = w1 + 1.0f,
         .solid = 0},
    };
    const uint32_t q = zeroed(filter_record::size);
    // The spies below capture these locals by reference, so assigning them in the loop changes the
    // answers for each row without installing the spies again.
    uint32_t knockable = 0;
    bool breaks = false;
    spy_behaviours()[{smak_tag, smak_slot::register_display_object}] = [&](uint8_t*, trelic_context* ctx) {
        ctx->r2 = knockable;
    };
    spy_behaviours()[{smak_tag, smak_slot::register_terrain_object}] = [&](uint8_t*, trelic_context* ctx) {
        ctx->r2 = knockable;
    };
    spy_behaviours()[{smak_tag, smak_slot::hit}] = [&](uint8_t*, trelic_context* ctx) { ctx->r2 = breaks ? 1 : 0; };
    // Without spin each point of the car moves at the body velocity, so the velocity handed over
    // does not depend on which probe point was selected.
    put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.0f});
    put_floats(r_ + car::body_velocity, {1.0f, 2.0f, 3.0f});
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        code_ = c.code;
        knockable = c.knockable;
        breaks = c.breaks;
        ram.write_u32(party_ + 0x08, static_cast<uint32_t>(c.party_class));
        ram.write_u32(party_ + 0x0C, 0x02345678u);
        // The code is offered in the hit record as well as through the surface spy, again under
        // unrelated high bits, so object and terrain rows can use the same field.
        ram.write_u32(party_ + 0x50, 0xB000u + c.code);
        ram.write_u16(party_ + 0x4C, c.broken);
        put_floats(party_ + 0x2C, {c.fraction});
        // 0x11 matches no party here. It stands for some earlier object and must survive unless
        // the row breaks a new one.
        ram.write_u32(r_ + car::last_smash_id, c.same_as_last ? 0x02345678u : 0x11u);
        ram.write_u32(motn::globals::current_track, static_cast<uint32_t>(c.track));
        put_floats(r_ + car::track_distance, {c.progress});
        // The body callback has no probe point. Its -1 turned into an unsigned index would wrap
        // and write in front of the table.
        if (c.point >= 0) {
            ram.write_u16(r_ + car::probe_kinds + 2 * static_cast<uint32_t>(c.point), c.probe_kind);
        }
        ram.write_u32(q + filter_record::hit, party_);
        ram.write_u32(q + filter_record::element, static_cast<uint32_t>(c.point));
        // 7 is neither of the two valid selections, so finding 0 or 1 afterwards proves that the
        // callback stored its choice.
        ram.write_u16(q + filter_record::sub_index, 7);
        ram.write_u16(q + filter_record::accept, 1);
        spy_calls().clear();
        routine(c.point >= 0 ? motn::motn_probePointOverlap_offset : motn::motn_bodyOverlap_offset, {q, r_});

        EXPECT_EQ(ram.read_u16(q + filter_record::accept), c.solid);
        // The probes are recorded in the same list as the module spies, so filtering by the motion
        // tag leaves just the routines handed on to, in call order.
        std::vector<uint32_t> reached;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == motn_tag) {
                reached.push_back(call.slot);
            }
        }
        std::vector<uint32_t> expected = c.routines;
        if (c.toppling) {
            expected.push_back(reactions::start_toppling);
        }
        EXPECT_EQ(reached, expected);
        const std::vector<SpyCall> hits = calls_to(smak_tag, smak_slot::hit);
        // This has to be an ASSERT: the lines below index into the list and would read past its
        // end if the hit were missing.
        ASSERT_EQ(hits.size(), c.knockable != 0 ? 1u : 0u);
        if (c.knockable != 0) {
            EXPECT_EQ(hits[0].word(0), c.knockable);
            EXPECT_EQ(hits[0].word(2), owner_);
            if (c.point >= 0) {
                EXPECT_EQ(static_cast<int16_t>(ram.read_u16(q + filter_record::sub_index)), c.point_select);
            }
            // The velocity handed over: the car's own, turned into world axes (the spin is zero).
            EXPECT_EQ(float_at(hits[0].word(1) + 8), 3.0f);
        }
        // The remembered id changes to the party's only when the object really broke. A knockable
        // that withstood the hit leaves the former id in place.
        EXPECT_EQ(ram.read_u32(r_ + car::last_smash_id),
                  c.marked ? 0x02345678u : (c.same_as_last ? 0x02345678u : 0x11u));
        // Finishing the hit is limited to an object that is not yet broken, while the rumble comes
        // with toppling in either case.
        EXPECT_EQ(calls_to(isct_tag, isct_slot::hit_finish).size(), c.finished ? 1u : 0u);
        EXPECT_EQ(calls_to(rumb_tag, rumb_slot::request).size(), c.toppling ? 1u : 0u);
    }
}

TEST_F(ContactCallbacks, TheHitPointVelocityTurnsThePointsVelocityIntoTheWorld) {
    const uint32_t q = zeroed(filter_record::size);
    // The six floats are the two ends of probe point 5: A = (1, 0, 0) and B = (0, 2, 0), in body
    // axes.
    put_floats(r_ + car::probe_points + motn::probe_point::size * 5, {1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f});
    put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 1.0f});
    put_floats(r_ + car::body_velocity, {0.0f, 3.0f, 0.0f});
    // A car turned a quarter about z: body x is world y.
    put_floats(r_ + car::transform, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    const uint32_t out = zeroed(12);
    ram.write_u32(q + filter_record::element, 5);
    // For A the spin adds (0, 0, 1) x (1, 0, 0) = (0, 1, 0), giving (0, 4, 0) in the body and (-4,
    // 0, 0) in the world. For B it adds (-2, 0, 0), giving (-2, 3, 0) and then (-3, -2, 0).
    for (const auto& [select, expected] : {std::pair<int16_t, std::array<float, 3>>{0, {-4.0f, 0.0f, 0.0f}},
                                           std::pair<int16_t, std::array<float, 3>>{1, {-3.0f, -2.0f, 0.0f}}}) {
        ram.write_u16(q + filter_record::sub_index, static_cast<uint16_t>(select));
        routine(motn::motn_hitPointVelocity_offset, {r_, out, q});
        // The arrays compare with plain float equality, which the whole-number inputs allow. A
        // result of -0.0 still equals the expected 0.0.
        EXPECT_EQ((std::array<float, 3>{float_at(out), float_at(out + 4), float_at(out + 8)}), expected) << select;
    }
}

/// The ground settle: the segment queries answer from a list, one answer per call.
struct Cast {
    bool hit = false;
    int32_t kind = 1;
    uint32_t code = 2;
    float fraction = 0.5f;
    std::array<float, 3> normal = {0.0f, 0.0f, 1.0f};
};

// Builds on the contact fixture and replaces some of its spies, so the base SetUp has to run
// first; in the other order its surface answer would overwrite the one installed here.
class GroundSettle : public ContactCallbacks {
protected:
    void SetUp() override {
        ContactCallbacks::SetUp();
        // The settle leaves a car in state 0 alone, so it has to be out of rest before any cast
        // can happen.
        ram.write_u16(r_ + car::state, 1);
        put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
        // Normals are held against this limit by their cosine to the ground normal. In these tests
        // (0, 0.6, 0.8) gives 0.8 and passes, while (0, 0.8, 0.6) gives 0.6 and counts as too
        // steep.
        put_floats(r_ + car::wall_cos_limit, {0.75f});
        put_floats(r_ + car::slope_ratio, {0.5f});
        const game::kit::GuestRecord p = params_of(r_);
        // P10 in the comments below is this rest offset of 0.25, and P70 is the positive travel of
        // 0.375. All three values are exact binary fractions, so most results can be compared
        // without a tolerance.
        p.set_f32(params::rest_offset, 0.25f);
        p.set_f32(params::travel_negative, 0.125f);
        p.set_f32(params::travel_positive, 0.375f);
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest_within}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // The query is stored before its answer is looked up, so the number of stored queries
            // is also the position in casts_. Both lists must be restarted together, and calls
            // beyond the end of the script are misses.
            queries_.push_back({});
            for (uint32_t i = 0; i < 6; ++i) {
                // The first three floats are the start of the segment and the last three its end.
                queries_.back()[i] = float_at(args.word(0) + 4 * i);
            }
            const Cast c = casts_.size() >= queries_.size() ? casts_[queries_.size() - 1] : Cast{};
            if (!c.hit) {
                return;
            }
            const uint32_t h = args.word(4);
            ram.write_u32(h + 0x08, static_cast<uint32_t>(c.kind));
            ram.write_u32(h + 0x0C, c.code);
            put_floats(h + 0x2C, {c.fraction});
            put_floats(h + 0x34, {c.normal[0], c.normal[1], c.normal[2]});
            ctx->r2 = 1;
        };
        // The face's material is its code.
        spy_behaviours()[{terr_tag, terr_slot::surface_word}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Unlike the base fixture this returns the code without extra high bits, so a cast
            // with code 4 is water as it stands.
            ctx->r2 = Arguments(rdram, ctx).word(1);
        };
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            put_floats(Arguments(rdram, ctx).word(2), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 50, 6, 1});
        };
        for (uint32_t k = 0; k < 4; ++k) {
            // -9 lies outside the range a settle can produce here, so finding it afterwards means
            // the wheel's extension was not touched.
            put_floats(wheel_at(r_, k) + wheel::extension, {-9.0f});
        }
        spy_calls().clear();
    }

    std::vector<std::array<float, 6>> queries_;
    std::vector<Cast> casts_;
};

TEST_F(GroundSettle, LateSettleCastsFromTheBodyMatrixAndLevelsTheCar) {
    ram.write_u16(r_ + car::body_contact_count, 2);
    put_floats(r_ + car::body_contacts + body_contact::vector, {0.0f, 0.0f, 1.0f});
    put_floats(r_ + car::body_contacts + body_contact::size + body_contact::vector, {0.0f, 0.6f, 0.8f});
    // One answer per wheel, in order: a plain hit, a hit at the very end of the segment, water,
    // and an object with a tilted normal. The second and third must not count as ground.
    casts_ = {Cast{.hit = true, .fraction = 0.5f}, Cast{.hit = true, .fraction = 1.0f},
              Cast{.hit = true, .code = 4, .fraction = 0.25f},
              Cast{.hit = true, .kind = 8, .fraction = 0.125f, .normal = {0.0f, 0.6f, 0.8f}}};
    routine(motn::motn_settleOnContacts_offset, {0x5EED, r_});

    // Each segment runs from 5 P10 + P70 = 1.625 below the probe point lifted by 2 P10 up to it.
    ASSERT_EQ(queries_.size(), 4u);
    const uint32_t b0 = r_ + car::probe_points + motn::probe_point::b;
    EXPECT_EQ(queries_[0][3], 40.0f + float_at(b0));
    EXPECT_EQ(queries_[0][5], 6.0f + float_at(b0 + 8) + 0.5f);
    // The start lies below the end, so the segment runs upwards and a small fraction means ground
    // far down.
    EXPECT_EQ(queries_[0][2], -1.625f + queries_[0][5]);
    // Wheels 0 and 3 enter: 1 hit at the end, 2 in water.
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 2u);
    EXPECT_EQ(ram.read_u32(r_ + car::wheel_contacts), 0u);
    // The entries are packed: wheel 3 takes the second place, and its own number is stored in the
    // first word so that the place need not match the wheel.
    EXPECT_EQ(ram.read_u32(r_ + car::wheel_contacts + motn::wheel_entry::size), 3u);
    EXPECT_EQ(float_at(r_ + car::wheel_contacts + motn::wheel_entry::size + 8), 0.6f);
    EXPECT_EQ(float_at(wheel_at(r_, 0) + wheel::height), 1.625f * 0.5f - 0.5f);
    // The extension is the negated height: 1.625 x 0.5 - 0.5 = 0.3125 gives -0.3125. Wheel 3 has a
    // height of -0.296875, which would give a positive extension, so it is held at -0.25.
    EXPECT_EQ(float_at(wheel_at(r_, 0) + wheel::extension), -0.3125f);
    EXPECT_EQ(float_at(wheel_at(r_, 3) + wheel::height), 1.625f * 0.125f - 0.5f);
    EXPECT_EQ(float_at(wheel_at(r_, 3) + wheel::extension), -0.25f) << "held at -P10";
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::off_ground), 0u);
    EXPECT_EQ(ram.read_u16(wheel_at(r_, 1) + wheel::off_ground), 1u);
    EXPECT_EQ(float_at(wheel_at(r_, 1) + wheel::extension), -9.0f);
    // The body matrix becomes the transform, levelled, and goes back to the dynamics.
    ASSERT_EQ(probe_calls(motn::motn_levelBody_offset).size(), 1u);
    EXPECT_EQ(probe_calls(motn::motn_levelBody_offset)[0].word(1), 1u);
    EXPECT_EQ(float_at(r_ + car::position), 40.0f);
    const std::vector<SpyCall> set = calls_to(udyn_tag, udyn_slot::set_body_matrix);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].words[1], 6u);
    EXPECT_EQ(set[0].words[2], r_ + car::transform);
    const std::vector<SpyCall> ignores = calls_to(isct_tag, isct_slot::set_dobj_exclusions);
    ASSERT_FALSE(ignores.empty());
    // Words 2 and 3 are compared with themselves, so only the first two count: the last call must
    // pass a count of 0 and no list, which ends the exclusions set up for the casts.
    EXPECT_EQ(ignores.back().registers(),
              (std::array<uint32_t, 4>{0, 0, ignores.back().word(2), ignores.back().word(3)}));
}

TEST_F(GroundSettle, LateSettleLeavesASteepContactOrARestingCarAlone) {
    ram.write_u16(r_ + car::body_contact_count, 2);
    // One steep contact is enough to call the settle off, even though the other one points
    // straight up.
    put_floats(r_ + car::body_contacts + body_contact::size + body_contact::vector, {0.0f, 0.8f, 0.6f});
    put_floats(r_ + car::body_contacts + body_contact::vector, {0.0f, 0.0f, 1.0f});
    routine(motn::motn_settleOnContacts_offset, {0x5EED, r_});
    // The count of 1 leaves just the upright contact, so in the second call the resting state is
    // the sole reason to do nothing. The call list is checked once for both and must hold no query
    // at all.
    ram.write_u16(r_ + car::body_contact_count, 1);
    ram.write_u16(r_ + car::state, 0);
    routine(motn::motn_settleOnContacts_offset, {0x5EED, r_});
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(GroundSettle, EarlySettleTestsTheFloorThenCastsFartherTheFartherTheCarMoved) {
    // The car moved 3.0 since the last step: L = 0.125 + 0.5 x 3 + 0.375 = 2.0 > P10 + P70.
    put_floats(r_ + car::step_position, {10.0f, 17.0f, 3.0f});
    // The first four answers serve the floor test, one per wheel, and the last four the longer
    // casts. A single good floor hit, here from wheel 0, is enough to go on to the second round.
    casts_ = {Cast{.hit = true},
              Cast{},
              Cast{.hit = true, .code = 4},
              Cast{},
              Cast{.hit = true, .fraction = 1.25f},
              Cast{.hit = true, .fraction = 0.25f},
              Cast{.hit = true, .fraction = 0.75f},
              Cast{}};
    routine(motn::motn_settleOnMove_offset, {0x5EED, r_});
    ASSERT_EQ(queries_.size(), 8u);
    // The lift is L - P10 - P70 = 2.0 - 0.25 - 0.375 = 1.375, and it is what separates a distance
    // along the cast from a wheel height.
    const float lift = (2.0f - 0.25f) - 0.375f;
    for (uint32_t k = 4; k < 8; ++k) {
        EXPECT_EQ(queries_[k][5] - queries_[k][2], 2.0f) << k;
    }
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 3u);
    // A fraction of 1.25 is beyond the segment and is still accepted, whereas the late settle
    // rejects a hit at 1.0. The height is 2.5 - 1.375 = 1.125, so the extension would be -1.125
    // and is held at the lower limit of -0.625.
    EXPECT_EQ(float_at(wheel_at(r_, 0) + wheel::height), 1.25f * 2.0f - lift) << "any reported hit counts";
    EXPECT_EQ(float_at(wheel_at(r_, 0) + wheel::extension), -0.625f) << "passed the floor test: held at -P10 - P70";
    // The height here is 0.5 - 1.375 = -0.875, so the negated value lies above the upper limit and
    // is held at -P10.
    EXPECT_EQ(float_at(wheel_at(r_, 1) + wheel::extension), -0.25f) << "set from the module's initial flags";
    EXPECT_EQ(float_at(wheel_at(r_, 2) + wheel::height), 0.75f * 2.0f - lift);
    EXPECT_EQ(float_at(wheel_at(r_, 2) + wheel::extension), -9.0f) << "water in the floor test: no extension";
    EXPECT_EQ(probe_calls(motn::motn_levelBody_offset).size(), 1u);
    EXPECT_EQ(calls_to(udyn_tag, udyn_slot::set_body_matrix).size(), 1u);
    EXPECT_EQ(calls_to(isct_tag, isct_slot::set_dobj_exclusions).back().word(0), 0u);
}

TEST_F(GroundSettle, EarlySettleDoesNothingWithoutFloorOrOnASteepOne) {
    // Three floors that must stop the settle: no hit at all, water alone, and a good hit followed
    // by a steep one. In the last, the normal's cosine of 0.6 is under the limit of 0.75, and the
    // good hit before it does not outweigh that.
    for (const std::vector<Cast>& floor :
         {std::vector<Cast>{}, std::vector<Cast>{Cast{.hit = true, .code = 4}},
          std::vector<Cast>{Cast{.hit = true}, Cast{.hit = true, .normal = {0.0f, 0.8f, 0.6f}}}}) {
        casts_ = floor;
        queries_.clear();
        spy_calls().clear();
        // A count of 4 is planted so that leaving it alone can be told apart from resetting it to
        // zero.
        ram.write_u16(r_ + car::wheel_contact_count, 4);
        routine(motn::motn_settleOnMove_offset, {0x5EED, r_});
        // Four queries at most means the settle never got beyond the floor test.
        EXPECT_LE(queries_.size(), 4u);
        EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 4u);
        EXPECT_TRUE(calls_to(udyn_tag, udyn_slot::set_body_matrix).empty());
        ASSERT_FALSE(calls_to(isct_tag, isct_slot::set_dobj_exclusions).empty());
        // Leaving early must still drop the exclusion list; otherwise later queries would go on
        // ignoring the touched objects.
        EXPECT_EQ(calls_to(isct_tag, isct_slot::set_dobj_exclusions).back().word(1), 0u);
    }
}

TEST_F(GroundSettle, TheTouchingObjectsListedAndIgnored) {
    // Only entries of kind 3 belong in the list, so the middle one is skipped and the two results
    // come from entries 0 and 2.
    const uint32_t kinds[] = {3, 2, 3};
    spy_behaviours()[{udyn_tag, udyn_slot::get_body_part_entry_count}] = [](uint8_t*, trelic_context* ctx) {
        ctx->r2 = 3;
    };
    spy_behaviours()[{udyn_tag, udyn_slot::get_body_part_entry}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        ram.write_u32(args.word(2), 0x100 + args.word(1));
        ram.write_u16(args.word(3), static_cast<uint16_t>(kinds[args.word(1)]));
        ctx->r2 = 1;
    };
    spy_behaviours()[{udyn_tag, udyn_slot::get_body_part_hit}] = [](uint8_t* rdram, trelic_context* ctx) {
        ctx->r2 = 0x80200000u + Arguments(rdram, ctx).word(1);
    };
    const uint32_t ids = zeroed(16), values = zeroed(16);
    EXPECT_EQ(routine(motn::motn_listTouchingObjects_offset, {r_, ids, values}).v0, 2u);
    EXPECT_EQ(ram.read_u32(ids), 0x100u);
    EXPECT_EQ(ram.read_u32(ids + 4), 0x102u);
    // The second value belongs to entry 2, not to list position 1: the hit is looked up with the
    // entry's own index even after an entry was skipped.
    EXPECT_EQ(ram.read_u32(values + 4), 0x80200002u);
    EXPECT_TRUE(calls_to(isct_tag, isct_slot::set_dobj_exclusions).empty());
    // A null values pointer selects the other use of the routine. The ids are still written and
    // counted, and the list is then handed to the collision queries as objects to ignore, which
    // the call with a values array did not do.
    EXPECT_EQ(routine(motn::motn_listTouchingObjects_offset, {r_, ids, 0}).v0, 2u);
    ASSERT_EQ(calls_to(isct_tag, isct_slot::set_dobj_exclusions).size(), 1u);
    EXPECT_EQ(calls_to(isct_tag, isct_slot::set_dobj_exclusions)[0].word(0), 2u);
    EXPECT_EQ(calls_to(isct_tag, isct_slot::set_dobj_exclusions)[0].word(1), ids);
}

} // namespace
} // namespace car_motion_contact_callbacks_test
