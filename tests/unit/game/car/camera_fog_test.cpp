// The fog: one blend step by kinds, rate and a cut of the view, the cycling colours with
// their per-channel directions, the plain fog and the far plane it owns, the environment's
// key-10 colours, the reset request; and the per-frame update's mode dispatch, terrain
// hint and level-of-detail scale.
#include <gtest/gtest.h>

#include <vector>

#include "camera_world.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/world/environment_zones.h"

namespace camera_fog_test {

using namespace camera_world;
namespace fog = camm::fog;
namespace uenv_slot = game::engine::environment::slot;

// Host-side copy of one fog record in guest memory. The cases fill it by position, so the member
// order matters: kind, the three colour channels, the two ranges, far distance, rate.
struct Fog {
    int32_t kind;
    std::array<float, 3> colour;
    float range_a, range_b, far, rate;
};

// Fixture with one camera and one loose fog record. A test fills both records through put_fog,
// runs a routine on guest memory and reads the outcome back with fog_at, so the routines see
// nothing but plain addresses.
class CameraFog : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        cam_ = create();
        source_ = alloc(fog::size);
        // Every step size in these tests follows from this frame time: a rate of 0.5 moves a value
        // by 0.5 x 0.1 = 0.05 per call.
        set_frame_time(0.1f);
        // Starts without a cut: the channel's vector equals the view's forward axis until a case
        // turns it away.
        look({0, 1, 0});
    }
    void put_fog(uint32_t address, const Fog& f) {
        ram.write_u32(address + fog::kind, static_cast<uint32_t>(f.kind));
        // The seven floats go out as one run starting at the colour, so this relies on colour,
        // ranges, far and rate lying next to each other in that order. fog_at reads each field by
        // its own offset.
        put_floats(address + fog::colour, {f.colour[0], f.colour[1], f.colour[2], f.range_a, f.range_b, f.far, f.rate});
    }
    Fog fog_at(uint32_t address) {
        const game::kit::GuestRecord r = at(address);
        return {r.s32(fog::kind), {r.f32(fog::colour), r.f32(fog::colour + 4), r.f32(fog::colour + 8)},
                r.f32(fog::range_a), r.f32(fog::range_b), r.f32(fog::far), r.f32(fog::rate)};
    }
    /// The channel's vector; the view looks along +y.
    void look(std::array<float, 3> channel_vector) {
        // The angle between these two vectors is what the blend takes for a cut. {0, 1, 0} lies on
        // the view axis and blends, while {1, 0, 0} stands at a right angle to it and makes the
        // blend copy.
        put_floats(cam_ + rec::channel_vector, {channel_vector[0], channel_vector[1], channel_vector[2]});
        put_floats(cam_ + rec::view_forward, {0, 1, 0});
    }
    // The source is only an argument; the result lands in the camera's own fog_current record.
    void blend() { routine(camm::camm_blendFog_offset, {cam_, source_}); }

    uint32_t cam_ = 0;
    uint32_t source_ = 0;
};

// Floats are compared with a few units of tolerance because most expected values, such as 0.2 +
// 0.05, come out of float arithmetic in the routine.
void expect_fog(const Fog& got, const Fog& expected) {
    EXPECT_EQ(got.kind, expected.kind);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(got.colour[k], expected.colour[k]) << k;
    }
    EXPECT_FLOAT_EQ(got.range_a, expected.range_a);
    EXPECT_FLOAT_EQ(got.range_b, expected.range_b);
    EXPECT_FLOAT_EQ(got.far, expected.far);
    EXPECT_FLOAT_EQ(got.rate, expected.rate);
}

// Each case runs a single step. Colour and ranges move gradually, the far distance is taken over
// at once, and the rate stays the camera's own: the source's rate never reaches the result.
TEST_F(CameraFog, ABlendStepByKindsRateAndCut) {
    struct Case {
        const char* what;
        Fog current;
        Fog source;
        bool cut;
        Fog expected;
    };
    // Rate 0.5 over 0.1 s: steps of 0.05, snapping when closer.
    const Fog grey = {2, {0.2f, 0.2f, 0.2f}, 0.3f, 0.5f, 100.0f, 0.5f};
    // Against the grey fog this source shows all the moves at once. Red 0.2 is far from 0.8 and
    // steps to 0.25, green 0.2 is only 0.01 from 0.21 and snaps, blue steps down to 0.15. The
    // first range steps from 0.3 to 0.35, the second snaps from 0.5 to 0.52.
    const Fog red = {1, {0.8f, 0.21f, 0.0f}, 0.9f, 0.52f, 250.0f, 3.0f};
    // The last two cases pin the switch-off rule: a first range that lands on exactly 1 or 0 sets
    // kind 0. 0.98 is within 0.05 of 1.0 and snaps onto it; 0.02 snaps to 0.0, and the kind
    // becomes 0 although the source asks for kind 1.
    for (const Case& c : {
             Case{"both fogs on", grey, red, false, {1, {0.25f, 0.21f, 0.15f}, 0.35f, 0.52f, 250.0f, 0.5f}},
             Case{"a cut copies", grey, red, true, {1, {0.8f, 0.21f, 0.0f}, 0.9f, 0.52f, 250.0f, 0.5f}},
             Case{"no rate copies", {2, {0.2f, 0.2f, 0.2f}, 0.3f, 0.5f, 100.0f, 0.0f}, red, false,
                  {1, {0.8f, 0.21f, 0.0f}, 0.9f, 0.52f, 250.0f, 0.0f}},
             Case{"a fog switched off takes the colour", {0, {0.2f, 0.2f, 0.2f}, 0.3f, 0.5f, 100.0f, 0.5f}, red, false,
                  {1, {0.8f, 0.21f, 0.0f}, 0.35f, 0.52f, 250.0f, 0.5f}},
             Case{"a source without fog leaves the colour and kind", grey, {0, {0.9f, 0.9f, 0.9f}, 0.32f, 0.4f, 80.0f, 1.0f},
                  false, {2, {0.2f, 0.2f, 0.2f}, 0.32f, 0.45f, 80.0f, 0.5f}},
             Case{"a range landing on one switches the fog off", {2, {0.2f, 0.2f, 0.2f}, 0.98f, 0.5f, 100.0f, 0.5f},
                  {0, {0.9f, 0.9f, 0.9f}, 1.0f, 0.5f, 80.0f, 1.0f}, false, {0, {0.2f, 0.2f, 0.2f}, 1.0f, 0.5f, 80.0f, 0.5f}},
             Case{"a range landing on zero too", {1, {0.2f, 0.2f, 0.2f}, 0.02f, 0.5f, 100.0f, 0.5f},
                  {1, {0.2f, 0.2f, 0.2f}, 0.0f, 0.5f, 80.0f, 1.0f}, false, {0, {0.2f, 0.2f, 0.2f}, 0.0f, 0.5f, 80.0f, 0.5f}},
         }) {
        SCOPED_TRACE(c.what);
        // The blend changes the current record in place, so both records are written anew for each
        // case; otherwise one case's result would be the next one's start.
        put_fog(cam_ + rec::fog_current, c.current);
        put_fog(source_, c.source);
        // Set in both directions each time, since a cut left over from an earlier case would turn
        // the following blends into copies.
        look(c.cut ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{0, 1, 0});
        blend();
        expect_fog(fog_at(cam_ + rec::fog_current), c.expected);
    }
}

// Each colour channel runs up and down between 0 and 1 by itself, with its direction kept in a
// table outside the camera record. The test uses channel 2 to show that the table is indexed by
// channel as well as by colour component.
TEST_F(CameraFog, CyclingColoursTurnAtTheirEndsPerChannel) {
    create(); // channel 1: its own directions
    const uint32_t second = create();
    // The direction cells below are addressed with a fixed 4 * 2, so the test means nothing unless
    // this camera really has channel 2.
    ASSERT_EQ(at(second).s16(rec::channel), 2);
    scripted_random = 0.5f;
    // There is one table per colour component, fog_direction_table_bytes apart, and in each a
    // four-byte word per channel; 4 * 2 picks the word of channel 2.
    const auto direction = [this](uint32_t component) {
        return cells().s32(camm::state::fog_direction + camm::state::fog_direction_table_bytes * component + 4 * 2);
    };
    for (uint32_t k = 0; k < 3; ++k) {
        // Green starts falling and the other two rising, so that one call reaches the upper end,
        // the lower end and neither.
        cells().set_s32(camm::state::fog_direction + camm::state::fog_direction_table_bytes * k + 4 * 2, k == 1 ? -1 : 1);
    }
    // Read before the call, as the neighbour that must not change.
    const int32_t channel_0 = cells().s32(camm::state::fog_direction);
    // With a step of 0.05, red would reach 1.03 and is held at 1.0, turning to -1. Green would
    // reach -0.03, is held at 0.0 and turns to 1. Blue goes from 0.5 to 0.55 and keeps its
    // direction.
    put_floats(second + rec::fog_target + fog::colour, {0.98f, 0.02f, 0.5f});
    routine(camm::camm_cycleFogColour_offset, {second});
    const Fog target = fog_at(second + rec::fog_target);
    // Exact comparison works here: the two ends are stored as exactly 1 and 0, and the third value
    // repeats the same float sum.
    EXPECT_EQ(target.colour, (std::array<float, 3>{1.0f, 0.0f, 0.5f + 0.1f * 0.5f}));
    EXPECT_EQ(direction(0), -1);
    EXPECT_EQ(direction(1), 1);
    EXPECT_EQ(direction(2), 1);
    EXPECT_EQ(cells().s32(camm::state::fog_direction), channel_0) << "another channel's direction stays";
    EXPECT_EQ(target.kind, 2);
    EXPECT_FLOAT_EQ(target.range_a, constant(camm::state::cycling_fog_range));
    EXPECT_FLOAT_EQ(target.range_b, 1.0f);
    EXPECT_FLOAT_EQ(target.far, 300.0f);
    // The rate goes to the current record and not to the target, because the blend reads its speed
    // from the current one and ignores the source's.
    EXPECT_FLOAT_EQ(at(second).f32(rec::fog_current + fog::rate), 0.5f);
    // Exactly at an end keeps the direction.
    put_floats(second + rec::fog_target + fog::colour, {1.0f, 0.0f, 0.5f});
    // A random value of 0 makes the step 0, so the colours rest on their ends. Turning again there
    // would send both channels outward, against the directions the first call has just set.
    scripted_random = 0.0f;
    routine(camm::camm_cycleFogColour_offset, {second});
    EXPECT_EQ(direction(0), -1);
    EXPECT_EQ(direction(1), 1);
}

TEST_F(CameraFog, ACameraOutsideTheChannelTablesColoursNothingElse) {
    scripted_random = 0.5f;
    // The values just below and just above the table's channels 0 to 7.
    for (const int32_t channel : {-1, 8}) {
        SCOPED_TRACE(channel);
        next_channel_ = channel;
        const uint32_t cam = create();
        // Taken after the camera is made, so that a difference can only come from the cycling
        // routine itself.
        const std::vector<uint8_t> data =
            ram.read_bytes(camm::module.address_of(camm::state::switch_sound_played), camm::state::end - camm::state::switch_sound_played);
        put_floats(cam + rec::fog_target + fog::colour, {0.3f, 0.4f, 0.5f});
        routine(camm::camm_cycleFogColour_offset, {cam});
        EXPECT_EQ(ram.read_bytes(camm::module.address_of(camm::state::switch_sound_played),
                                 camm::state::end - camm::state::switch_sound_played),
                  data);
        const Fog target = fog_at(cam + rec::fog_target);
        // With no direction cell to read, the colour is not stepped at all, even though the random
        // value would give a step of 0.05.
        EXPECT_EQ(target.colour, (std::array<float, 3>{0.3f, 0.4f, 0.5f}));
        EXPECT_EQ(target.kind, 2) << "the cycling fog's record all the same";
    }
}

TEST_F(CameraFog, ThePlainFogOwnsTheFarPlaneAndTheEnvironmentTakesTheFog) {
    ram.write_u8(scene_ + camm::foreign::scene_environment, 1);
    ram.write_u8(camm::main_data::fog_option, 1);
    // Deliberately unlike the plain fog's 300, so the update has to change the far plane and
    // refresh the projection.
    at(cam_).set_f32(rec::far_plane, 200.0f);
    // Stands in for the environment's colours: it writes 0.2, 0.4 and 0.6 through the three
    // pointers in words 2 to 4. These are the values that come back unchanged in the second half.
    spy_behaviours()[{uenv_tag, uenv_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        for (uint32_t k = 0; k < 3; ++k) {
            game::kit::guest_put_f32(rdram, args.word(2 + k), 0.2f * static_cast<float>(k + 1));
        }
    };
    // Making the camera has already called the same modules; without this the counts below would
    // include those calls.
    spy_calls().clear();
    routine(camm::camm_updateFog_offset, {cam_});
    expect_fog(fog_at(cam_ + rec::fog_current), {2, {0, 0, 0}, constant(camm::state::plain_fog_range), 1.0f, 300.0f, 1.0f});
    EXPECT_FLOAT_EQ(at(cam_).f32(rec::far_plane), 300.0f);
    EXPECT_EQ(calls_to(chan_tag, chan_slot::set_viewport).size(), 1u) << "the projection refreshed in the same update";
    const auto sets = calls_to(uenv_tag, uenv_slot::set);
    // An update writes twice: first the colours under key 10, then the ranges under a key chosen
    // by the fog's kind.
    ASSERT_EQ(sets.size(), 2u);
    // A double argument fills two words with the high one first, so the indices move in twos: the
    // colours sit at words 2, 4 and 6.
    const auto double_at = [](const SpyCall& call, size_t word) {
        return std::bit_cast<double>((static_cast<uint64_t>(call.word(word)) << 32) | call.word(word + 1));
    };
    // The plain fog's range is above 0 with weight 1: the key-10 colours become the fog's.
    EXPECT_EQ(sets[0].word(0), 4u);
    EXPECT_EQ(sets[0].word(1), 10u);
    // Black is the plain fog's colour; a 0.2 here would mean that the environment's own colour had
    // passed through.
    EXPECT_EQ(double_at(sets[0], 2), 0.0);
    EXPECT_EQ(double_at(sets[0], 6), 0.0);
    EXPECT_EQ(sets[0].word(8), 7u);
    EXPECT_EQ(double_at(sets[0], 10), 300.0);
    EXPECT_EQ(sets[0].word(12), 1u);
    EXPECT_EQ(sets[1].word(1), 3u) << "kind 2: the range pair under key 3";
    EXPECT_FLOAT_EQ(static_cast<float>(double_at(sets[1], 2)), constant(camm::state::plain_fog_range));
    // Without a range the colours pass on unchanged, and kind 1 writes key 2.
    ram.write_u8(camm::main_data::fog_option, 0);
    at(cam_).set_s32(rec::fog_fixed, 1);
    // A far distance of 300 repeats what the first half left in the far plane, which is why no
    // viewport call is expected this time. The negative range keeps the fog's 0.9 out of the
    // key-10 colours.
    put_fog(scene_ + camm::foreign::scene_default_fog, {1, {0.9f, 0.9f, 0.9f}, -1.0f, 0.5f, 300.0f, 1.0f});
    spy_calls().clear();
    routine(camm::camm_updateFog_offset, {cam_});
    const auto plain = calls_to(uenv_tag, uenv_slot::set);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(double_at(plain[0], 2)), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(double_at(plain[0], 4)), 0.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(double_at(plain[0], 6)), 0.6f);
    EXPECT_EQ(plain[1].word(1), 2u);
    EXPECT_TRUE(calls_to(chan_tag, chan_slot::set_viewport).empty()) << "the far plane did not change";
}

TEST_F(CameraFog, ZoneFogsSetTheTargetAndTheRaceModeForcesThem) {
    namespace envm_slot = game::world::environment_zones::slot;
    // The stored option is 2, yet the zone is looked up: game mode 2 overrides the player's
    // option.
    ram.write_u8(camm::main_data::fog_option, 2);
    set_s32(camm::main_data::game_mode, 2);
    const Fog zone = {1, {0.1f, 0.2f, 0.3f}, 0.4f, 0.5f, 150.0f, 0.0f};
    // The zone module hands its fog back through the pointer in word 1 and reports a hit in r2.
    // The lambda holds the local zone by reference, so it must not be called after this test ends.
    spy_behaviours()[{envm_tag, envm_slot::find_zone}] = [&](uint8_t*, trelic_context* ctx) {
        put_fog(game::kit::Arguments(rdram(), ctx).word(1), zone);
        ctx->r2 = 1;
    };
    spy_behaviours()[{envm_tag, envm_slot::find_volume_value}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::guest_put_f32(rdram, game::kit::Arguments(rdram, ctx).word(1), 222.0f);
        ctx->r2 = 1;
    };
    routine(camm::camm_updateFog_offset, {cam_});
    const auto zone_calls = calls_to(envm_tag, envm_slot::find_zone);
    ASSERT_EQ(zone_calls.size(), 1u) << "option 0 in race mode 2";
    EXPECT_EQ(zone_calls[0].word(0), cam_ + rec::view_position);
    // The zone lookup receives the address of the camera's reset byte, the same byte reset_fog
    // tests further down.
    EXPECT_EQ(zone_calls[0].word(2), cam_ + rec::fog_reset);
    // The target keeps the zone's own far distance of 150. The 222 of the volume is put over the
    // current record only, after the blend.
    expect_fog(fog_at(cam_ + rec::fog_target), zone);
    // The rate 0 of the zone made the blend copy; the zone's far distance overrides.
    expect_fog(fog_at(cam_ + rec::fog_current), {1, {0.1f, 0.2f, 0.3f}, 0.4f, 0.5f, 222.0f, 0.0f});
    // A reset request puts both records back to the scene's default.
    put_fog(scene_ + camm::foreign::scene_default_fog, {2, {0.5f, 0.5f, 0.5f}, 0.1f, 0.2f, 280.0f, 1.0f});
    // The request byte is still 0, so this call must leave the target's 150 alone although the
    // scene's default now says 280.
    call_slot(module_, camm::slot::reset_fog, {cam_});
    EXPECT_EQ(fog_at(cam_ + rec::fog_target).far, 222.0f == 0 ? 0.0f : 150.0f) << "no request, nothing reset";
    // The request works once: reset_fog copies the default into both records and clears the byte.
    ram.write_u8(cam_ + rec::fog_reset, 1);
    call_slot(module_, camm::slot::reset_fog, {cam_});
    EXPECT_EQ(fog_at(cam_ + rec::fog_target).far, 280.0f);
    EXPECT_EQ(fog_at(cam_ + rec::fog_current).far, 280.0f);
    EXPECT_EQ(at(cam_).u8(rec::fog_reset), 0);
}

// Fixture for the whole per-frame update through the module's slot: a car, a camera chasing it,
// and a terrain spy whose last call tells which hint was given.
class CameraUpdate : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        car_ = new_car({60, 20, 0}, 0.1);
        cam_ = chase_camera(car_, 1);
        set_game_state(5);
        // Set after the camera is made, since creating one can clear this word depending on the
        // field-of-view option.
        set_s32(camm::main_data::fov_hint_enable, 1);
    }
    void update() { call_slot(module_, camm::slot::update, {cam_}); }
    // Reads the latest culling call. It needs at least one such call since the last clear, because
    // back() on an empty list is undefined.
    uint32_t hint() { return calls_to(terr_tag, game::engine::terrain::slot::set_sector_culling).back().word(0); }

    uint32_t car_ = 0;
    uint32_t cam_ = 0;
};

TEST_F(CameraUpdate, ModeDispatchAndTheTerrainHint) {
    struct Case {
        const char* what;
        int32_t mode;
        int32_t state;
        int16_t replay;
        bool moves;
        uint32_t hint;
    };
    double frame = 0;
    // Mode 0 holds still in state 5 but follows in state 6, and a replay value of 2 wins over the
    // chase of mode 3. The hint is 1 exactly in the cases where the camera moves.
    for (const Case& c : {Case{"mode 0 stays", 0, 5, 0, false, 0}, Case{"mode 0 in state 6 chases", 0, 6, 0, true, 1},
                          Case{"mode 3 chases", 3, 5, 0, true, 1}, Case{"mode 4 chases", 4, 5, 0, true, 1},
                          Case{"mode 5 orbits", 5, 5, 0, true, 1}, Case{"an ended replay orbits", 3, 5, 2, true, 1}}) {
        // Counted up before use, so the car stands at y = 25 in the first case, 30 in the second,
        // and never where the camera last saw it. An unchanged matrix therefore means the camera
        // did not follow.
        ++frame;
        SCOPED_TRACE(c.what);
        at(cam_).set_s32(rec::control_mode, c.mode);
        set_game_state(c.state);
        ram.write_u16(camm::main_data::replay, static_cast<uint16_t>(c.replay));
        place_car(car_, car_matrix({60, 20 + 5.0 * frame, 0}, 0.1)); // the car moves on every frame
        // 64 bytes are the sixteen floats of the view matrix.
        const std::vector<uint8_t> before = ram.read_bytes(cam_ + rec::view_matrix, 64);
        spy_calls().clear();
        update();
        EXPECT_EQ(ram.read_bytes(cam_ + rec::view_matrix, 64) != before, c.moves);
        EXPECT_EQ(hint(), c.hint);
        EXPECT_EQ(calls_to(rply_tag, rply_slot::update_camera).size(), c.replay == 2 ? 1u : 0u);
        const auto matrices = calls_to(chan_tag, chan_slot::set_camera);
        // The matrix is handed to the channel once per update, also when the camera stays where it
        // is.
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_EQ(matrices[0].word(1), cam_ + rec::view_matrix);
    }
    // A frozen camera, and a car whose motion record says so, give no hint either.
    at(cam_).set_s32(rec::control_mode, 3);
    ram.write_u16(camm::main_data::replay, 0);
    // Gives the car a chassis record whose value the test controls. 2.5 suppresses the hint and
    // 2.0 still allows it, with everything else left the same.
    const uint32_t chassis = alloc(0xA10);
    put_floats(chassis + camm::foreign::chassis_terrain_value, {2.5f});
    ram.write_u32(car_ + camm::car_visual::chassis, chassis);
    update();
    EXPECT_EQ(hint(), 0u);
    put_floats(chassis + camm::foreign::chassis_terrain_value, {2.0f});
    update();
    EXPECT_EQ(hint(), 1u);
}

TEST_F(CameraUpdate, TheLevelOfDetailFollowsTheVerticalFieldOfView) {
    const uint32_t fresh = create();
    // Guards the premise: the projection is still waiting to be derived, so the update must
    // compute fov_y before it divides by it.
    ASSERT_EQ(at(fresh).s32(rec::proj_dirty), 1);
    cells().set_f32(camm::state::lod_scale_global, 1.5f);
    at(fresh).set_f32(rec::near_scale, 2.0f);
    call_slot(module_, camm::slot::update, {fresh});
    const float fov_y = at(fresh).f32(rec::fov_y);
    EXPECT_GT(fov_y, 0.1f) << "derived before the division";
    // The brackets matter. The two module calls below are compared exactly, so the product must be
    // rounded in the same order as in the routine.
    const float lod = 2.0f * (1.5f * (constant(camm::state::lod_constant) / fov_y));
    EXPECT_FLOAT_EQ(at(fresh).f32(rec::lod_scale), lod);
    EXPECT_EQ(calls_to(terr_tag, game::engine::terrain::slot::set_lod_scale).back().single_word(1), lod);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), game::engine::display_objects::slot::set_distance_scale).back().single_word(1), lod);
}

} // namespace camera_fog_test
