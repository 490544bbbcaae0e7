// smak's knockable objects: the pool's size, placement at the longest axis's scale, the
// model-id table, records taken, kept and taken over, terrain objects knocked loose,
// the outcomes of a hit (too slow, repeats, guards, the model's handler, the rumble,
// knock or shatter, solid answers), the shatter's effect, explosion and debris, and the
// flight: moves, bounces off walls and floors, and the rest on a slow landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "car_effects_world.h"
#include "game/car/car_audio.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/float_matrices.h"
#include "game/world/debris.h"
#include "game/world/explosions.h"

namespace engine_test {
namespace knockable_objects_test {
namespace {

namespace smak = game::effects::knockable_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace piec_slot = game::world::debris::slot;
namespace expl_slot = game::world::explosions::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace kit = game::kit;

// The fixture installs hit_handler at this offset, and a test gives a model the matching address
// through address_of(handler_offset), so both must use the same value.
constexpr uint32_t handler_offset = 0x1500; // a free place in the module's code
constexpr uint32_t plain_model = 301;       // type 2
constexpr uint32_t solid_model = 77;        // type 3
constexpr uint32_t hard_model = 128;        // type 0, guarded
// Loaded with its first field false, so registering an object of this model answers 0 even though
// the model has full parameters.
constexpr uint32_t inert_model = 12;

// The impact parameters of a model, with defaults the tests compute their expected numbers from. A
// changed default shifts those numbers: the knock at 10.0 and the shatter at 12.0 both depend on
// shatter_speed.
struct Params {
    float min_speed = 2.0f, shatter_speed = 10.0f, debris_speed_scale = 0.5f, debris_lift = 3.0f;
    float debris_a = 1.0f, debris_a_per_speed = 0.25f, debris_b = 2.0f, debris_b_per_speed = 0.125f;
    float cooldown = 0.75f, effect_scale = 1.5f;
    uint8_t explode = 0;
    int32_t debris_kind = 4, solid = 0, effect_id = -1;
    uint32_t on_hit = 0;
    // The order here is the layout the module reads: ten floats, then explode, three integers and
    // the handler's address, fifteen words in all. A new field must go in at its place in the
    // record, not simply at the end.
    std::vector<uint32_t> words() const {
        // The shift puts explode in the top byte of its word and leaves the other three bytes
        // zero, so 1 becomes 0x01000000.
        return {bits(min_speed), bits(shatter_speed), bits(debris_speed_scale),
                bits(debris_lift), bits(debris_a), bits(debris_a_per_speed), bits(debris_b), bits(debris_b_per_speed),
                bits(cooldown), bits(effect_scale), uint32_t{explode} << 24, static_cast<uint32_t>(debris_kind),
                static_cast<uint32_t>(solid), static_cast<uint32_t>(effect_id), on_hit};
    }
};

/// The model's hit handler: logs its arguments and answers what the test sets.
std::vector<std::array<uint32_t, 4>> handler_calls;
// Nonzero makes the module treat the hit as dealt with; 0, the value SetUp restores, does not
// claim it.
uint32_t handler_answer = 0;
// A plain function rather than a lambda with captures, so it reaches the test only through the two
// variables above.
void hit_handler(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments a(rdram, ctx);
    handler_calls.push_back({a.word(0), a.word(1), a.word(2), a.word(3)});
    kit::return_unsigned(ctx, handler_answer);
}

// Loads the module with five models ready and answers its neighbours' calls from the fields below.
// A test shapes the world by changing those fields between calls, since the spies read them at the
// moment of the call.
class KnockableObjects : public CarEffectsWorld {
protected:
    explicit KnockableObjects(bool program_matrices = false) : CarEffectsWorld(program_matrices) {
        // Set in the constructor so that the handler is in place before SetUp acquires the module.
        module_stand_ins_ = {{smak::tag, handler_offset, hit_handler}};
    }
    void SetUp() override {
        // The log and the answer live outside the fixture and would otherwise carry over from one
        // test to the next.
        handler_calls.clear();
        handler_answer = 0;
        CarEffectsWorld::SetUp();
        // The flight tests' 0.03 factors come from this frame time.
        set_frame_time(0.03f);
        models_[plain_model] = {true, Params{}.words()};
        Params solid;
        solid.solid = 1;
        models_[solid_model] = {true, solid.words()};
        models_[hard_model] = {true, Params{}.words()};
        models_[inert_model] = {false, Params{}.words()};
        // Knockable but without any parameter words. Type 1 places this model, and the module
        // keeps a separate repeat guard for it.
        models_[246] = {true, {}};
        for (const uint32_t id : {plain_model, solid_model, hard_model, inert_model, 246u}) {
            load_model(id);
        }
        smak_ = acquire(smak::tag);
        ASSERT_NE(smak_, 0u);
        auto& b = spy_behaviours();
        // Stands in for the collision query: words 0 and 1 point to the segment's start and end,
        // word 6 to the hit record. A miss returns early, leaving the record unwritten and no
        // answer set.
        b[{four_cc("isct"), isct_slot::sweep_nearest}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const float z0 = kit::guest_f32(rdram, a.word(0) + 8), z1 = kit::guest_f32(rdram, a.word(1) + 8);
            // The floor counts only when crossed downwards, from on or above it to strictly below.
            // A segment lying on the floor or rising from it misses, so an object can start at z 0
            // and take off. The test also guarantees z0 > z1 where the division below is used.
            if (!(wall_ || (z0 >= floor_z_ && z1 < floor_z_))) {
                return;
            }
            // The nearest hit: on the floor where the segment crosses it, at the start on a wall.
            const float f = wall_ ? 0.0f : (z0 - floor_z_) / (z0 - z1);
            for (uint32_t c = 0; c < 3; ++c) {
                const float s = kit::guest_f32(rdram, a.word(0) + 4 * c), e = kit::guest_f32(rdram, a.word(1) + 4 * c);
                // The hit record takes the point at 0x14 and the normal at 0x34. With z from 0.05
                // to -0.07 and the floor at 0, f is 0.05 / 0.12, so the point lies about 42% along
                // the segment.
                kit::guest_put_f32(rdram, a.word(6) + 0x14 + 4 * c, s + (e - s) * f);
                kit::guest_put_f32(rdram, a.word(6) + 0x34 + 4 * c, normal_[c]);
            }
            kit::return_signed(ctx, 1);
        };
        // Answers the same model for whichever placement is asked about, so the terrain ids in the
        // tests are free numbers.
        b[{four_cc("TERR"), terr_slot::get_placement_model}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_signed(ctx, static_cast<int32_t>(terrain_model_));
        };
        // Reads the field at each call, so a test can set it to 0 to play a placement that has no
        // entry.
        b[{four_cc("TERR"), terr_slot::get_placement}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, terrain_entry_);
        };
        // Every terrain object stands at (7, 8, 9). The three different coordinates show whether
        // the module read the right part of the matrix.
        b[{four_cc("TERR"), terr_slot::get_part_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const std::array<float, 16> m = placed(7.0f, 8.0f, 9.0f);
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * k, m[k]);
            }
        };
        terrain_entry_ = alloc(76);
        // A fill pattern that is neither 0 nor -1, so that the words the module writes when it
        // knocks the object loose can be told from words it left alone.
        for (uint32_t k = 0; k < 76; k += 4) {
            ram.write_u32(terrain_entry_ + k, 0x11111111u);
        }
        ram.write_u32(terrain_entry_ + 0x14, bits(2.0f));
    }
    /// A display object of the model at a position, as the track's placement leaves it.
    uint32_t object(uint32_t model, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        // Each call takes a fresh handle, so two objects of one model never share a record by
        // accident.
        const uint32_t h = next_object_++;
        object_models_[h] = model;
        parts_[{h, 0}] = placed(x, y, z);
        return h;
    }
    uint32_t register_object(uint32_t h) { return call_slot(smak_, smak::slot::register_display_object, {h}).v0; }
    // Answers what the module's hit returns: in these tests 0 for nothing, 1 for a knock, 2 for a
    // solid display object and 3 for a solid terrain object. Owner 0 means that no player is
    // named.
    uint32_t hit(uint32_t rec, std::array<float, 3> v, uint32_t owner = 0) {
        return call_slot(smak_, smak::slot::hit, {rec, vec3(v[0], v[1], v[2]), owner}).v0;
    }
    void update() { call_slot(smak_, smak::slot::update); }
    kit::GuestRecord rec(uint32_t address) { return record(address); }
    std::array<float, 3> vec_at(uint32_t address) { return {float_at(address), float_at(address + 4), float_at(address + 8)}; }
    uint32_t smak_ = 0;
    // Far below every object, so nothing lands until a test raises the floor.
    float floor_z_ = -1000.0f;
    // While true, every segment hits at its own start, whatever its direction, with normal_ as the
    // surface.
    bool wall_ = false;
    std::array<float, 3> normal_ = {0.0f, 0.0f, 1.0f};
    uint32_t terrain_model_ = plain_model;
    uint32_t terrain_entry_ = 0;
};

TEST_F(KnockableObjects, OneToFourPlayersGiveEightRecords) {
    for (const int32_t players : {1, 4, 6}) {
        // The count is checked on a newly loaded module, so the one SetUp acquired has to go
        // before the number of players changes.
        call(qzModuleRelease, {smak::tag});
        set_players(players);
        ASSERT_NE(acquire(smak::tag), 0u);
        EXPECT_EQ(smak::module.cells(rdram()).s32(smak::state::record_count), 8) << players;
    }
}

TEST_F(KnockableObjects, PlacementUsesTheTypesModelAndTheLongestAxis) {
    // 0x103 keeps 0x03 as its type, and type 3 is the solid model.
    EXPECT_EQ(call_slot(smak_, smak::slot::get_model_id, {0x103}).v0, solid_model) << "only the low byte counts";
    // The types run from 0 to 3; 4 is the first one outside and answers 0, which place below must
    // turn into a refusal before it allocates a display object.
    EXPECT_EQ(call_slot(smak_, smak::slot::get_model_id, {4}).v0, 0u);
    EXPECT_EQ(call_slot(smak_, smak::slot::place, {4, matrix(identity())}).v0, 0u);
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::alloc).empty()) << "no display object lost to a bad type";

    // The three rows have lengths 1, 2 and 2, and the last row is the position (5, 6, 7). Unequal
    // rows show that the longest decides the scale, not the first.
    const uint32_t m = matrix({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1});
    const uint32_t h = call_slot(smak_, smak::slot::place, {0x101, m}).v0;
    ASSERT_NE(h, 0u);
    EXPECT_EQ(object_models_[h], 246u);
    EXPECT_EQ((parts_[{h, 0}][12]), 5.0f);
    const auto set = calls(four_cc("DOBJ"), dobj_slot::set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].word(1), 1u);
    // The setter is variadic, so the float travels as a double in two words, high word first.
    EXPECT_EQ(std::bit_cast<double>(uint64_t{set[0].word(2)} << 32 | set[0].word(3)), 2.0) << "rows 1, 2, 2: scale 2";
    // One reference comes from load_model in SetUp and the second from the placement.
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZMD"), 246}), 2u) << "the placement holds the model";
    // With no display object to be had, even a valid type answers 0.
    free_objects_ = 0;
    EXPECT_EQ(call_slot(smak_, smak::slot::place, {0, m}).v0, 0u);
}

TEST_F(KnockableObjects, RecordsAreKeptByHandleAndTheEarliestIsTakenOver) {
    // Neither refusal may use up a record: the loop below expects its first object at the very
    // start of the pool.
    EXPECT_EQ(register_object(object(inert_model)), 0u) << "a model that cannot be knocked";
    EXPECT_EQ(register_object(object(999)), 0u) << "a model that is not loaded";
    std::vector<uint32_t> handles, records;
    for (int i = 0; i < 8; ++i) {
        // Records 2 and 5 are registered with the short frame time and tie for the smallest stamp,
        // while the other six get a larger one. The tie is what tests the rule for equals.
        set_frame_time(i == 2 || i == 5 ? 0.01f : 0.03f);
        handles.push_back(object(plain_model, static_cast<float>(i)));
        records.push_back(register_object(handles.back()));
        // Free records are taken in order from the pool's start, 60 bytes apart, so the fourth one
        // lies at offset 180.
        ASSERT_EQ(records.back(), smak::module.address_of(smak::state::pool) + static_cast<uint32_t>(i) * 60);
    }
    EXPECT_EQ(rec(records[3]).u32(smak::object::display), handles[3]);
    EXPECT_EQ(rec(records[3]).f32(smak::object::position), 3.0f);
    // Asked while the pool is full, where a failed lookup by handle would take over record 2
    // instead.
    EXPECT_EQ(register_object(handles[6]), records[6]) << "the same handle keeps its record";
    const uint32_t ninth = object(plain_model);
    EXPECT_EQ(register_object(ninth), records[2]) << "the smallest stamp, the lowest index among equals";
    EXPECT_EQ(rec(records[2]).s32(smak::object::key), static_cast<int32_t>(ninth));
}

TEST_F(KnockableObjects, ATerrainObjectWhoseModelCanBeKnockedBecomesADisplayObject) {
    // The spies supply the model, the entry and the matrix, and the module has to turn them into a
    // display object with a record of its own.
    const uint32_t r = call_slot(smak_, smak::slot::register_terrain_object, {0x5007}).v0;
    ASSERT_NE(r, 0u);
    EXPECT_EQ(rec(r).u8(smak::object::is_display), 1u);
    const uint32_t d = rec(r).u32(smak::object::display);
    EXPECT_EQ(object_models_[d], plain_model);
    EXPECT_EQ(rec(r).f32(smak::object::position + 4), 8.0f) << "from the terrain object's matrix";
    // Both words held the fill pattern before, so these values are the module's own writes to the
    // terrain entry of an object that has been knocked loose.
    EXPECT_EQ(ram.read_u32(terrain_entry_ + 0x1C), 0xFFFFFFFFu);
    EXPECT_EQ(ram.read_u32(terrain_entry_ + 0x40), 0u);

    // The model may be knocked but has no parameter words, which separates the two conditions: it
    // gets a record, yet no display object, and a hit on it answers 0.
    models_[40] = {true, {}};
    load_model(40);
    terrain_model_ = 40;
    const uint32_t t = call_slot(smak_, smak::slot::register_terrain_object, {0x5008}).v0;
    ASSERT_NE(t, 0u);
    EXPECT_EQ(rec(t).u8(smak::object::is_display), 0u) << "no impact parameters: it stays with the terrain";
    EXPECT_EQ(hit(t, {5, 0, 0}), 0u);
}

TEST_F(KnockableObjects, ATerrainObjectWithoutItsEntryIsStillKnockedLoose) {
    terrain_entry_ = 0; // its contour asset is not loaded
    const uint32_t r = call_slot(smak_, smak::slot::register_terrain_object, {0x7001}).v0;
    // The record must come out as in the ordinary case; only the writes to the terrain entry have
    // nowhere to go.
    ASSERT_NE(r, 0u);
    EXPECT_EQ(rec(r).u8(smak::object::is_display), 1u);
    EXPECT_EQ(object_models_[rec(r).u32(smak::object::display)], plain_model);
}

TEST_F(KnockableObjects, AHitsOutcomeFollowsItsSpeedAndTheModel) {
    // Too slow a touch: nothing, and the record goes at the next update.
    const uint32_t slow = register_object(object(plain_model));
    // The speed is the vector's length, about 1.41 here, and stays below min_speed 2.0.
    EXPECT_EQ(hit(slow, {1.0f, 1.0f, 0.0f}), 0u);
    EXPECT_EQ(rec(slow).u8(smak::object::release_pending), 1u);
    // The hit only marks the record. The update frees it and sets its display handle to -1.
    update();
    EXPECT_EQ(rec(slow).u8(smak::object::active), 0u);
    EXPECT_EQ(rec(slow).s32(smak::object::display), -1);
    EXPECT_TRUE(calls(four_cc("caud"), caud_slot::play_object_hit).empty());

    // A knock at exactly the shatter speed, with the hitting player's rumble.
    const uint32_t owner = alloc(0x20);
    // The word at 0x14 of the owner comes back as the first argument of the rumble request below,
    // which shows that the module reads the player from there.
    ram.write_u32(owner + 0x14, 2);
    const uint32_t knocked = register_object(object(plain_model, 1, 2, 3));
    // The length of (6, 8, 0) is exactly 10.0, equal to shatter_speed. A shatter needs more than
    // that, so the object is knocked and the answer is 1.
    EXPECT_EQ(hit(knocked, {6.0f, 8.0f, 0.0f}, owner), 1u);
    const auto sounds = calls(four_cc("caud"), caud_slot::play_object_hit);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ((std::array<uint32_t, 3>{sounds[0].word(0), sounds[0].word(1), sounds[0].word(2)}),
              (std::array<uint32_t, 3>{plain_model, bits(10.0f), knocked + smak::object::position}));
    const auto rumble = calls(four_cc("rumb"), rumb_slot::request);
    ASSERT_EQ(rumble.size(), 1u);
    EXPECT_EQ(rumble[0].registers(), (std::array<uint32_t, 4>{2, bits(0.5f), bits(0.3f), bits(0.0f)}));
    // A knock multiplies the horizontal velocity by 1.5, giving 9 and 12, and lifts by 0.375 of
    // the speed, giving 3.75.
    EXPECT_EQ(vec_at(knocked + smak::object::velocity), (std::array<float, 3>{9.0f, 12.0f, 10.0f * 0.375f}));
    EXPECT_NE(rec(knocked).f32(smak::object::spin), 0.0f) << "above 8: it tumbles about x and y too";
    EXPECT_NE(rec(knocked).f32(smak::object::spin + 8), 0.0f);
    EXPECT_TRUE(calls(four_cc("piec"), piec_slot::set_params).empty());
    EXPECT_EQ(hit(knocked, {6.0f, 8.0f, 0.0f}), 1u) << "already hit";
    EXPECT_EQ(calls(four_cc("caud"), caud_slot::play_object_hit).size(), 1u) << "and silent";
    const uint32_t gentle = register_object(object(plain_model));
    // The speed is 5.0, above min_speed and below the 8 from which an upright object also tumbles
    // about x and y.
    hit(gentle, {3.0f, 4.0f, 0.0f});
    EXPECT_EQ(rec(gentle).f32(smak::object::spin), 0.0f) << "upright and not above 8: only about z";
    EXPECT_NE(rec(gentle).f32(smak::object::spin + 8), 0.0f);

    // Solid models answer 2 for a display object, 3 for a terrain object.
    EXPECT_EQ(hit(register_object(object(solid_model)), {3, 0, 0}), 2u);
    terrain_model_ = solid_model;
    // Registering still succeeds without a free display object, but the record stays with the
    // terrain, which is the case that answers 3.
    free_objects_ = 0; // no display object to knock it loose
    const uint32_t terrain = call_slot(smak_, smak::slot::register_terrain_object, {0x6001}).v0;
    EXPECT_EQ(hit(terrain, {3, 0, 0}), 3u);
}

TEST_F(KnockableObjects, TheRepeatGuardOfModel128RefusesHitsUntilItRunsOut) {
    const auto sounds = [&] { return calls(four_cc("caud"), caud_slot::play_object_hit).size(); };
    // This speed passes the model's own min_speed of 2.0, so only the extra limit for model 128
    // can refuse it. The refusal still answers 1, and the missing sound is what tells it from a
    // knock.
    EXPECT_EQ(hit(register_object(object(hard_model)), {3.0f, 0, 0}), 1u) << "below the image's least speed 3.5";
    EXPECT_EQ(sounds(), 0u);
    // Each hit uses a newly registered object, so a silent answer cannot come from the record's
    // own mark of an earlier hit.
    EXPECT_EQ(hit(register_object(object(hard_model)), {4.0f, 0, 0}), 1u);
    EXPECT_EQ(sounds(), 1u);
    const auto s = smak::module.cells(rdram());
    EXPECT_EQ(s.f32(smak::state::guard_128), 0.75f) << "armed with the model's cooldown";
    EXPECT_EQ(hit(register_object(object(hard_model)), {4.0f, 0, 0}), 1u);
    EXPECT_EQ(sounds(), 1u) << "refused while the guard is positive";
    set_frame_time(0.5f);
    // Two updates of 0.5 take 1.0 off each guard: 0.75 falls to -0.25, and the guard of model 246,
    // never armed, falls from 0 to -1.0.
    update();
    update();
    EXPECT_EQ(s.f32(smak::state::guard_128), -0.25f) << "the guard keeps falling below 0";
    EXPECT_EQ(s.f32(smak::state::guard_246), -1.0f);
    EXPECT_EQ(hit(register_object(object(hard_model)), {4.0f, 0, 0}), 1u);
    EXPECT_EQ(sounds(), 2u);
}

TEST_F(KnockableObjects, TheModelsHandlerMayTakeTheHitOver) {
    Params p;
    p.on_hit = smak::module.address_of(handler_offset);
    models_[55] = {true, p.words()};
    load_model(55);
    const uint32_t owner = alloc(0x20);
    const uint32_t r = register_object(object(55));
    handler_answer = 1;
    EXPECT_EQ(hit(r, {0, 4.0f, 0}, owner), 1u);
    ASSERT_EQ(handler_calls.size(), 1u);
    EXPECT_EQ(handler_calls[0][0], r);
    EXPECT_EQ(handler_calls[0][1], bits(4.0f));
    EXPECT_EQ(handler_calls[0][3], owner);
    // A hit taken over by the handler gives the record up for release but leaves it unmarked as
    // hit, so none of the knock's own steps have run.
    EXPECT_EQ(rec(r).u8(smak::object::release_pending), 1u);
    EXPECT_TRUE(calls(four_cc("rumb"), rumb_slot::request).empty()) << "taken over before the rumble";
    EXPECT_EQ(rec(r).u8(smak::object::hit), 0u);
}

TEST_F(KnockableObjects, AShatterStartsTheEffectTheExplosionAndTheDebris) {
    Params p;
    p.explode = 1;
    // The spy below answers 3 for the started effect. That 3, not this 9, must then appear as the
    // first argument of set_params.
    p.effect_id = 9;
    p.solid = 1;
    models_[56] = {true, p.words()};
    load_model(56);
    spy_behaviours()[{four_cc("UPFX"), upfx_slot::start}] = [](uint8_t*, trelic_context* ctx) {
        kit::return_signed(ctx, 3);
    };
    // Multiplied by the default effect_scale of 1.5, this gives the 3.0 that the effect's scale
    // key receives.
    object_scale_ = 2.0f;
    const uint32_t h = object(56, 4, 5, 6);
    const uint32_t r = register_object(h);
    // 12.0 lies above 10.0, so the object shatters. The answer is 2 because the model is solid and
    // the record is a display object's.
    EXPECT_EQ(hit(r, {12.0f, 0.0f, 0.0f}), 2u) << "above the shatter speed";
    EXPECT_EQ(rec(r).u8(smak::object::release_pending), 1u);
    const auto params = calls(four_cc("UPFX"), upfx_slot::set_params);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].word(0), 3u);
    EXPECT_EQ(params[0].word(1), 0x1003u);
    EXPECT_EQ(std::bit_cast<double>(uint64_t{params[0].word(2)} << 32 | params[0].word(3)), 3.0) << "scale 2 x 1.5";
    EXPECT_EQ(calls(four_cc("UPFX"), upfx_slot::restart).size(), 1u);
    const auto blast = calls(four_cc("expl"), expl_slot::spawn);
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_EQ(vec_at(blast[0].word(0)), (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(blast[0].single_word(1), 3.0f);
    const auto settings = calls(four_cc("piec"), piec_slot::set_params);
    ASSERT_EQ(settings.size(), 1u);
    // Words 2 and 3 are the two halves of one double, so they are joined here and left out of the
    // list of plain words below.
    const double cooldown = std::bit_cast<double>(uint64_t{settings[0].word(2)} << 32 | settings[0].word(3));
    EXPECT_EQ(cooldown, 0.75);
    EXPECT_EQ((std::vector<uint32_t>{settings[0].word(0), settings[0].word(1), settings[0].word(4), settings[0].word(5),
                                     settings[0].word(6), settings[0].word(7), settings[0].word(8), settings[0].word(9)}),
              (std::vector<uint32_t>{0, 3, 1, 0, 5, 3, 2, 0}));
    const auto spawn = calls(four_cc("piec"), piec_slot::shatter_object);
    ASSERT_EQ(spawn.size(), 1u);
    EXPECT_EQ(spawn[0].word(0), h);
    EXPECT_EQ(spawn[0].word(1), 4u);
    // The debris takes the hit's velocity times 0.5, so 12 becomes 6, and its z is the model's
    // debris_lift of 3.0.
    EXPECT_EQ(vec_at(spawn[0].word(2)), (std::array<float, 3>{6.0f, 0.0f, 3.0f}));
    // Both debris values grow with the speed: 1 + 0.25 x 12 is 4.0, and 2 + 0.125 x 12 is 3.5.
    EXPECT_EQ(spawn[0].single_word(3), 1.0f + 0.25f * 12.0f);
    EXPECT_EQ(spawn[0].single_word(4), 2.0f + 0.125f * 12.0f);
    EXPECT_EQ(spawn[0].word(5), 1u);
    update();
    EXPECT_EQ(rec(r).u8(smak::object::active), 0u);
}

TEST_F(KnockableObjects, AFlyingObjectMovesBouncesOffWallsAndRestsOnASlowLanding) {
    const uint32_t h = object(plain_model, 0, 0, 10);
    const uint32_t r = register_object(h);
    hit(r, {3.0f, 0.0f, 0.0f});
    // Read back rather than written out. The knock has turned 3.0 into 4.5 along x and 1.125
    // upwards.
    const auto v = vec_at(r + smak::object::velocity);
    update();
    EXPECT_FLOAT_EQ((parts_[{h, 0}][12]), 0.03f * v[0]);
    EXPECT_FLOAT_EQ((parts_[{h, 0}][14]), 10.0f + 0.03f * v[2]);
    EXPECT_EQ(vec_at(r + smak::object::position), (std::array<float, 3>{0, 0, 10})) << "where the frame started";
    // The move uses the velocity from before this frame's gravity. The object rises by 0.03 x
    // 1.125 first, and only then does its upward speed drop by 0.285 to 0.84.
    EXPECT_FLOAT_EQ(rec(r).f32(smak::object::velocity + 8), v[2] + -9.5f * 0.03f);
    const auto turns = calls(four_cc("FMTX"), fmtx_slot::rotate);
    // All three axes are turned in a fixed order, although a slow hit gives no spin about x and y.
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ((std::array<uint32_t, 3>{turns[0].word(2), turns[1].word(2), turns[2].word(2)}),
              (std::array<uint32_t, 3>{'x', 'y', 'z'}));
    EXPECT_EQ(turns[2].single_word(1), rec(r).f32(smak::object::spin + 8) * 0.03f);

    // A wall always bounces: 0.4 of the speed, mirrored, and back where the frame began.
    wall_ = true;
    normal_ = {-1.0f, 0.0f, 0.0f};
    const float spin_z = rec(r).f32(smak::object::spin + 8);
    // The matrix, the spin and the velocity must be saved before the update, because the bounce
    // changes the last two and is expected to restore the first.
    const auto before = parts_[{h, 0}];
    const auto w = vec_at(r + smak::object::velocity);
    update();
    EXPECT_EQ(rec(r).u8(smak::object::active), 1u);
    EXPECT_EQ((parts_[{h, 0}][12]), before[12]);
    EXPECT_FLOAT_EQ(rec(r).f32(smak::object::velocity), -0.4f * w[0]);
    // The bounce reverses the spin and halves it.
    EXPECT_FLOAT_EQ(rec(r).f32(smak::object::spin + 8), spin_z * -0.5f);

    // On a floor: a horizontal speed squared of 0.61 bounces, 0.41 rests at the hit point.
    struct Case {
        float vx, vy;
        bool rests;
    };
    // The squares are 0.36 + 0.25 = 0.61 and 0.25 + 0.16 = 0.41, one on each side of the limit for
    // coming to rest. Only the horizontal part differs; both fall at the same speed.
    for (const Case c : {Case{0.6f, 0.5f, false}, Case{0.5f, 0.4f, true}}) {
        SCOPED_TRACE(c.vx);
        wall_ = false;
        normal_ = {0.0f, 0.0f, 1.0f};
        floor_z_ = 0.0f;
        const uint32_t g = object(plain_model, 0, 0, 0.05f);
        const uint32_t q = register_object(g);
        hit(q, {3.0f, 0.0f, 0.0f});
        // Written over the knock's own velocity to set the landing exactly. At -4.0 the object
        // drops 0.12 in the frame, from 0.05 to -0.07, and so crosses the floor.
        put_floats(q + smak::object::velocity, {c.vx, c.vy, -4.0f});
        update();
        EXPECT_EQ(rec(q).u8(smak::object::active), c.rests ? 0u : 1u);
        if (c.rests) {
            EXPECT_NEAR((parts_[{g, 0}][14]), 0.0f, 1e-6f) << "on the floor";
            // The object stops at the crossing, 0.05 / 0.12 of the way through the frame, so x
            // reaches only 0.00625 of the full 0.015.
            EXPECT_FLOAT_EQ((parts_[{g, 0}][12]), 0.05f / 0.12f * 0.03f * c.vx);
        } else {
            EXPECT_EQ((parts_[{g, 0}][14]), 0.05f) << "back at the frame's start";
        }
    }
}

TEST_F(KnockableObjects, TerrainRecordsNeverMoveAndAStillFrameStillQueries) {
    // Forces the record to stay with the terrain, as a display record would fly and send a query.
    free_objects_ = 0;
    const uint32_t t = call_slot(smak_, smak::slot::register_terrain_object, {0x5009}).v0;
    ASSERT_EQ(rec(t).u8(smak::object::is_display), 0u);
    hit(t, {5, 0, 0});
    update();
    EXPECT_TRUE(calls(four_cc("isct"), isct_slot::sweep_nearest).empty());

    free_objects_ = 10;
    const uint32_t h = object(plain_model, 1, 2, 3);
    hit(register_object(h), {5, 0, 0});
    // With no time passing the object cannot move, yet the update must still ask once, with both
    // ends of the segment at the same point.
    set_frame_time(0.0f);
    update();
    const auto queries = calls(four_cc("isct"), isct_slot::sweep_nearest);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(vec_at(queries[0].word(0)), vec_at(queries[0].word(1))) << "a zero-length segment";
    EXPECT_EQ((std::array<uint32_t, 3>{queries[0].word(3), queries[0].word(4), queries[0].word(5)}),
              (std::array<uint32_t, 3>{9, h, 0}));
    EXPECT_EQ((parts_[{h, 0}]), placed(1, 2, 3));
}

/// The same on the program's matrices: an object hit by a car tumbles, falls, bounces
/// on the floor and comes to rest there.
class KnockedFlight : public KnockableObjects {
protected:
    // The true makes the base world use the program's matrix module, so the rotations really
    // change the object's matrix instead of only being recorded.
    KnockedFlight() : KnockableObjects(true) {}
};

TEST_F(KnockedFlight, AnObjectHitByACarFliesAndComesToRestOnTheFloor) {
    // The object starts exactly on the floor. Its first segment rises, so it does not count as a
    // landing.
    floor_z_ = 0.0f;
    const uint32_t h = object(plain_model, 10.0f, 0.0f, 0.0f);
    const uint32_t r = register_object(h);
    // The car at 9 units a frame, its collision naming the object.
    ASSERT_EQ(hit(r, {9.0f, 0.0f, 0.0f}), 1u);
    int frames = 0;
    float highest = 0.0f;
    // The limit ends the loop if the object never rests; the check on active after it then fails
    // with the number of frames.
    while (rec(r).u8(smak::object::active) != 0 && frames < 2000) {
        update();
        highest = std::max(highest, parts_[{h, 0}][14]);
        ++frames;
    }
    EXPECT_EQ(rec(r).u8(smak::object::active), 0u) << "at rest after " << frames << " frames";
    // The knock lifts at 9 x 0.375 = 3.375, which against a gravity of 9.5 reaches about 0.6, a
    // little above this bound.
    EXPECT_GT(highest, 0.5f) << "it flew";
    const auto rest = parts_[{h, 0}];
    EXPECT_NEAR(rest[14], 0.0f, 1e-5f) << "on the floor";
    EXPECT_GT(rest[12], 10.0f) << "carried on the car's way";
    EXPECT_NE((std::array<float, 3>{rest[0], rest[1], rest[2]}), (std::array<float, 3>{1, 0, 0})) << "it tumbled";
    // The record is free by now, so another update must not touch the matrix the object came to
    // rest with.
    update();
    EXPECT_EQ((parts_[{h, 0}]), rest) << "a released record stays";
}

} // namespace
} // namespace knockable_objects_test
} // namespace engine_test
