// The victory ceremony on the engine world: the entry's staging per difficulty, the
// camera placed from the staging record, the platform turning at the image's rate and
// wrapped by its bounds and steps with the cars posed on it, the ceremony over a
// scripted clock (the phase, the confirmation, the fade values, the next-state request
// and the draw sequence), the sounds by difficulty and progress, the shutdown and the
// developer window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/engine/audio/emitters.h"
#include "game/engine/render_core/render_state.h"
#include "victory_ceremony_world.h"

namespace engine_test {
namespace victory_ceremony_test {

namespace {

namespace vict = game::tracks::victory_ceremony;
namespace st = game::tracks::victory_ceremony::state;
namespace sc = game::tracks::victory_ceremony::scene;
using Matrix = victory_ceremony_world::Matrix;

constexpr float tolerance = 2e-4f; // MATH's sine and cosine against the host's, relative past 1


/// A matrix as FMTX builds one: rotations and translations on the local side.
struct LocalMatrix {
    // Elements are stored row by row, with the translation in elements 12 to 14, which is byte
    // offset 0x30 in guest memory.
    Matrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int r, int c) { return m[4 * r + c]; }
    // The offset is measured along the matrix's own rows, so earlier rotations bend it: after
    // rotate_z by a quarter turn, translate(1, 0, 0) moves the origin along y. The order of calls
    // therefore matters in every expected matrix below.
    void translate(float x, float y, float z) {
        for (int c = 0; c < 4; ++c) {
            at(3, c) += at(0, c) * x + at(1, c) * y + at(2, c) * z;
        }
    }
    /// Rows a and b mixed: a' = a c + b s, b' = b c - a s.
    void mix(int a, int b, float angle) {
        const float s = std::sin(angle), c = std::cos(angle);
        for (int j = 0; j < 4; ++j) {
            // Both old values are kept first, because each new row needs the old value of the
            // other one.
            const float ra = at(a, j), rb = at(b, j);
            at(a, j) = ra * c + rb * s;
            at(b, j) = rb * c - ra * s;
        }
    }
    void rotate_x(float angle) { mix(1, 2, angle); }
    // The rows are given as 2, 0 and not 0, 2 to keep the cyclic order of the axes. Swapping them
    // would turn the matrix the other way.
    void rotate_y(float angle) { mix(2, 0, angle); }
    void rotate_z(float angle) { mix(0, 1, angle); }
};

// Gives the "tag.slot" form that call_names() returns, with the slot in decimal, so expected lists
// can be built from slot constants.
std::string name(const char* tag, uint32_t slot) {
    return std::string(tag) + "." + std::to_string(slot);
}

void expect_near_matrix(const Matrix& actual, const Matrix& expected) {
    for (int k = 0; k < 16; ++k) {
        // The margin is absolute up to magnitude 1 and relative above it: an expected 0 allows
        // 0.0002, an expected 10 allows 0.002.
        EXPECT_NEAR(actual[k], expected[k], tolerance * std::max(1.0f, std::fabs(expected[k]))) << "element " << k;
    }
}

class VictoryCeremony : public VictoryCeremonyWorld {
protected:
    /// The platform angle the turn of one frame leads to, the game's float steps.
    float turned(float angle, float frame_time) {
        angle = angle + frame_time * image_f32(st::turn_rate);
        while (angle > image_f32(st::angle_upper_bound)) {
            angle = angle - image_f32(st::wrap_step_down);
        }
        while (angle < image_f32(st::angle_lower_bound)) {
            angle = angle + image_f32(st::wrap_step_up);
        }
        return angle;
    }
    // Takes the log size noted before an action and returns a copy of the calls made since, so the
    // result stays valid while the log grows.
    std::vector<SpyCall> calls_from(size_t first) {
        return std::vector<SpyCall>(spy_calls().begin() + static_cast<std::ptrdiff_t>(first), spy_calls().end());
    }
};

TEST_F(VictoryCeremony, TheEntryStagesTheDifficultysSceneWithTwoCarsThePlatformAndTheCharacter) {
    // The option is stored as the halfword 0xFFFD. The car property is later expected to be the
    // full word for -3, which only a signed halfword read gives.
    ram.write_u16(settings(0x13A), static_cast<uint16_t>(-3));
    ram.write_u16(settings(0x138), 6);
    load(2, 1);
    EXPECT_EQ(cell(st::scene), vict::module.address_of(st::scenes + 2 * sc::bytes));
    // The order is part of the check. The four DOBJ.15 allocations yield first car, second car,
    // character and platform, and the handle numbers expected below depend on that sequence.
    EXPECT_EQ(call_names(), (std::vector<std::string>{
                                "camm.1", "scrn.1", "DOBJ.15", "cara.1", "cara.5", "DOBJ.15", "cara.1", "cara.5",
                                "DOBJ.15", "DOBJ.15", "DOBJ.5", "DOBJ.9", "DOBJ.5", "DOBJ.9", "JANM.4", "ggui.7",
                                "ggui.4", "sndm.51", "sndm.51"}));
    EXPECT_EQ(cell(st::camera), camera_);
    EXPECT_EQ(calls_to(four_cc("scrn"), 1).at(0).registers()[0], 1u);
    // The screen call receives the address of the module's camera cell, not the camera's handle.
    EXPECT_EQ(calls_to(four_cc("scrn"), 1).at(0).registers()[1], vict::module.address_of(st::camera));

    const auto creates = calls_to(four_cc("cara"), game::car::car::slot::create_car);
    const auto props = calls_to(four_cc("cara"), game::car::car::slot::set);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(creates.at(k).word(0), 0u);
        // Each car is created on the display object allocated just before it, so car k has handle
        // first_object + k.
        EXPECT_EQ(creates.at(k).word(1), first_object + k);
        EXPECT_EQ(creates.at(k).word(2), 0u);
        EXPECT_EQ(cell(st::cars + 4 * k), cars_[k]);
        const SpyCall& p = props.at(k);
        EXPECT_EQ(p.word(0), cars_[k]);
        // The property call is a list of key and value pairs: 9 with -3, 8 with 6, then the matrix
        // key with an address in word 6, and a 0 in word 7 that ends it. The matrix itself is
        // checked through car_matrices_, and it starts as the identity.
        EXPECT_EQ(p.word(1), 9u);
        EXPECT_EQ(p.word(2), static_cast<uint32_t>(-3)) << "the s16 option, sign-extended";
        EXPECT_EQ(p.word(3), 8u);
        EXPECT_EQ(p.word(4), 6u);
        EXPECT_EQ(p.word(5), vict::car_matrix_key);
        EXPECT_EQ(p.word(7), 0u);
        expect_near_matrix(car_matrices_.at(k).second, LocalMatrix{}.m);
    }

    const uint32_t character = first_object + 2, platform = first_object + 3;
    EXPECT_EQ(cell(st::character), character);
    EXPECT_EQ(cell(st::platform), platform);
    // Model 302 belongs to the character, 375 to the platform, and 213 is the character's
    // animation, as the set_model and pose calls below confirm.
    EXPECT_EQ(victory_ceremony_world::acquired_assets(),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {four_cc("QZMD"), 302}, {four_cc("QZMD"), 375}, {four_cc("QZAN"), 213}}));
    const auto models = calls_to(four_cc("DOBJ"), game::engine::display_objects::slot::set_model);
    // The platform gets its model and matrix before the character, although the character's object
    // was allocated first.
    EXPECT_EQ(models.at(0).word(0), platform);
    EXPECT_EQ(models.at(0).word(1), 375u);
    EXPECT_EQ(models.at(1).word(0), character);
    EXPECT_EQ(models.at(1).word(1), 302u);
    ASSERT_EQ(object_matrices_.size(), 2u);
    EXPECT_EQ(object_matrices_[0].first, platform);
    EXPECT_EQ(object_matrices_[1].first, character);
    const SpyCall pose = calls_to(four_cc("JANM"), 4).at(0);
    EXPECT_EQ(pose.word(0), character);
    EXPECT_EQ(pose.word(1), 213u);
    // The entry poses the character at phase 0, so it is already in its first pose before an
    // update has run.
    EXPECT_EQ(pose.single_word(2), 0.0f);
    EXPECT_EQ(calls_to(four_cc("ggui"), 7).at(0).word(0), vict::module.address_of(vict::vict_buildDebugMenu_offset));
    EXPECT_EQ(calls_to(four_cc("ggui"), 4).at(0).word(0), 0u);
    // Both handles are set up during the entry, which means the shutdown can stop them whether or
    // not a sound was ever played.
    const auto handles = calls_to(four_cc("sndm"), game::engine::sound_manager::slot::init_handle);
    EXPECT_EQ(handles.at(0).word(0), vict::module.address_of(st::announcement));
    EXPECT_EQ(handles.at(1).word(0), vict::module.address_of(st::fanfare));
}

TEST_F(VictoryCeremony, TheCameraIsPlacedFromTheStagingRecordWithItsPitchNegated) {
    // Two difficulties are tried because each has its own staging record. The release at the end
    // of a round lets the next load run the entry again with the other record.
    for (const uint32_t difficulty : {0u, 3u}) {
        SCOPED_TRACE(difficulty);
        load(difficulty);
        // Cleared so that the single matrix expected below is the one from the direct call to the
        // routine.
        camera_matrices_.clear();
        routine(vict::vict_placeCamera_offset);
        LocalMatrix expected;
        // The camera moves to the target, turns about z, y and x, then backs away along its own y
        // axis. With all turns at 0, a target of (1, 2, 3) and a distance of 5, it would end at
        // (1, -3, 3). Backing off before turning would leave it looking past the target.
        expected.translate(scene_f32(sc::target), scene_f32(sc::target + 4), scene_f32(sc::target + 8));
        expected.rotate_z(scene_f32(sc::z_turn));
        expected.rotate_y(scene_f32(sc::y_turn));
        expected.rotate_x(-scene_f32(sc::x_turn));
        expected.translate(0.0f, -scene_f32(sc::distance), 0.0f);
        ASSERT_EQ(camera_matrices_.size(), 1u);
        expect_near_matrix(camera_matrices_[0], expected.m);
        EXPECT_EQ(calls_to(four_cc("camm"), game::car::camera::slot::set_view_matrix).back().word(0), camera_);
        release(vict::module.tag());
    }
}

TEST_F(VictoryCeremony, ThePlatformTurnsAtTheImagesRateAndIsWrappedStepByStep) {
    load(0);
    struct Case {
        const char* what;
        float start, frame_time;
    };
    const Case cases[] = {
        {"a turn within the bounds", 0.5f, 0.25f},
        {"one step down past the upper bound", 3.0f, 0.5f},
        {"several steps down after a long frame", 0.0f, 30.0f},
        {"steps up from below the lower bound", -9.0f, 0.0f},
        {"a backward frame below the lower bound", -2.5f, -1.0f},
    };
    // All cases share one load, so the angle cell and the frame time are set anew each time and no
    // case depends on where the last one ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_cell_f32(st::platform_angle, c.start);
        set_frame_time(c.frame_time);
        object_matrices_.clear();
        routine(vict::vict_spinCar_offset);
        const float expected = turned(c.start, c.frame_time);
        // Exact equality is intended: the expected angle comes from the same constants and the
        // same order of float steps.
        EXPECT_EQ(cell_f32(st::platform_angle), expected);
        EXPECT_LE(cell_f32(st::platform_angle), image_f32(st::angle_upper_bound));
        EXPECT_GE(cell_f32(st::platform_angle), image_f32(st::angle_lower_bound));
        ASSERT_EQ(object_matrices_.size(), 1u);
        EXPECT_EQ(object_matrices_[0].first, cell(st::platform));
        // The platform's matrix is rebuilt from the angle in each call and not turned further from
        // the last one, so rounding does not pile up in the matrix.
        LocalMatrix platform;
        platform.rotate_z(expected);
        expect_near_matrix(object_matrices_[0].second, platform.m);
    }
}

TEST_F(VictoryCeremony, TheFirstCarTakesThePlatformsTurnTheSecondTheTiltBesidesAndBothAreRefreshed) {
    load(1);
    set_frame_time(0.5f);
    const size_t first = spy_calls().size();
    car_matrices_.clear();
    routine(vict::vict_spinCar_offset);
    // The platform is posed first, then both cars get their matrices, and only then are the two
    // cars refreshed.
    EXPECT_EQ(call_names(first), (std::vector<std::string>{"DOBJ.9", "cara.5", "cara.5", "cara.2", "cara.2"}));
    // A fresh load leaves the platform angle at 0, so one frame of half a second starts from
    // there.
    const float angle = turned(0.0f, 0.5f);
    LocalMatrix platform;
    platform.rotate_z(angle);
    // The tilt is applied to a copy of the platform's matrix after the turn, so it acts about the
    // turned y axis and the second car leans the same way relative to the platform at every angle.
    LocalMatrix tilted = platform;
    tilted.rotate_y(image_f32(st::second_car_tilt));
    ASSERT_EQ(car_matrices_.size(), 2u);
    EXPECT_EQ(car_matrices_[0].first, cars_[0]);
    expect_near_matrix(car_matrices_[0].second, platform.m);
    EXPECT_EQ(car_matrices_[1].first, cars_[1]);
    expect_near_matrix(car_matrices_[1].second, tilted.m);
    const auto props = calls_to(four_cc("cara"), game::car::car::slot::set);
    EXPECT_EQ(props.back().word(1), vict::car_matrix_key);
    EXPECT_EQ(props.back().word(3), 0u) << "the key list ends after the matrix";
    const auto refreshed = calls_to(four_cc("cara"), game::car::car::slot::update);
    EXPECT_EQ(refreshed.at(0).word(0), cars_[0]);
    EXPECT_EQ(refreshed.at(1).word(0), cars_[1]);
}

/// The calls of one drawn fade frame, with the fade as its alpha.
void expect_fade_drawn(const std::vector<SpyCall>& calls, float fade) {
    namespace stat = game::engine::render_state::slot;
    // A failed count leaves this helper at once, which keeps the fixed indices 0 to 6 below within
    // the list.
    ASSERT_EQ(calls.size(), 7u);
    const auto is = [&](size_t k, uint32_t tag, uint32_t slot) {
        EXPECT_EQ(calls[k].tag, tag) << k;
        EXPECT_EQ(calls[k].slot, slot) << k;
    };
    // The push here and the pop at the end enclose every state change of the fade, so whatever is
    // drawn afterwards finds its own state again.
    is(0, four_cc("STAT"), stat::push);
    is(1, four_cc("STAT"), stat::set_flags);
    EXPECT_EQ(calls[1].word(0), 0x04820FFFu);
    is(2, four_cc("STAT"), stat::clear_flags);
    EXPECT_EQ(calls[2].word(0), 0x9B7C0000u);
    is(3, four_cc("GEOM"), 3);
    // The first two floats arrive in registers f12 and f14 and the next two in argument words 2
    // and 3, so the four values are read from two places. The first three are 0 and the fourth is
    // the fade.
    EXPECT_EQ(calls[3].f12, 0.0f);
    EXPECT_EQ(calls[3].f14, 0.0f);
    EXPECT_EQ(calls[3].single_word(2), 0.0f);
    EXPECT_EQ(calls[3].single_word(3), fade);
    is(4, four_cc("STAT"), stat::set_texture_index);
    EXPECT_EQ(calls[4].word(0), 0xFFFu);
    is(5, four_cc("STAT"), stat::draw_rect);
    EXPECT_EQ((std::array<uint32_t, 4>{22, 297, 16, 223}), calls[5].registers());
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[5].single_word(4 + k), (k % 2 == 0 ? 0.0f : 2.0f)) << k;
    }
    is(6, four_cc("STAT"), stat::pop);
}

TEST_F(VictoryCeremony, OverAScriptedClockThePhaseRunsTheConfirmationStartsTheFadeAndTheNextStateIsAskedFor) {
    struct Case {
        uint32_t difficulty;
        int32_t next_state, argument;
    };
    // The two cases cover both outcomes: difficulty 1 asks for state 14 with argument 0,
    // difficulty 2 for state 4 with argument 2.
    for (const Case c : {Case{1, 14, 0}, Case{2, 4, 2}}) {
        SCOPED_TRACE(c.difficulty);
        load(c.difficulty);
        buttons_ = 0x8000; // held from the start: refused until the animation has run
        const float speed = scene_f32(sc::animation_speed);
        // The times are multiples of an eighth, so they are exact in binary. They add up to 5.375
        // seconds, which leaves room for the animation to finish and then for a fade that rises by
        // 0.5 a second.
        const float clock[] = {0.25f, 0.5f, 0.125f, 0.375f, 0.625f, 0.5f, 0.75f, 0.5f, 0.25f, 0.625f, 0.5f, 0.375f};
        float phase = 0.0f, fade = 0.0f;
        bool confirmed = false;
        int requests = 0;
        for (const float frame_time : clock) {
            set_frame_time(frame_time);
            update();
            phase = std::min(phase + frame_time * speed, 1.0f);
            EXPECT_EQ(cell_f32(st::phase), phase);
            EXPECT_EQ(calls_to(four_cc("JANM"), 4).back().single_word(2), phase);
            // The button is held throughout, so the confirmation has to appear in the very update
            // in which the phase reaches 1, neither earlier nor a frame later.
            EXPECT_EQ(cell(st::confirmed), phase >= 1.0f ? 1u : 0u) << "phase " << phase;

            // Noted between the update and the draw, so the comparison covers only the calls of
            // draw_fade.
            const size_t before = spy_calls().size();
            const int32_t state_before = static_cast<int32_t>(ram.read_u32(settings(0x08)));
            confirmed = cell(st::confirmed) != 0;
            draw_fade();
            if (!confirmed) {
                EXPECT_TRUE(calls_from(before).empty()) << "nothing drawn before the confirmation";
                EXPECT_EQ(cell_f32(st::fade), 0.0f);
                // Skipping the rest keeps the test's own fade at 0 until the confirmation, in step
                // with the module's.
                continue;
            }
            // The sum before the cut decides the request. From 0.75 a frame of 0.5 seconds raises
            // the fade to exactly 1.0 and asks for nothing; the next frame goes past 1.0, is cut
            // back to 1.0, and asks.
            const float raised = fade + frame_time * 0.5f;
            fade = raised > 1.0f ? 1.0f : raised;
            EXPECT_EQ(cell_f32(st::fade), fade);
            expect_fade_drawn(calls_from(before), fade);
            const int32_t next = static_cast<int32_t>(ram.read_u32(settings(0x08)));
            if (raised > 1.0f) {
                EXPECT_EQ(next, c.next_state);
                EXPECT_EQ(static_cast<int32_t>(ram.read_u32(settings(0x0C))), c.argument);
                ++requests;
                // Putting -1 back lets each later frame show whether it asks again. The fade stays
                // at 1.0, so every further frame with time in it does, and the count below is
                // therefore a minimum.
                ram.write_u32(settings(0x08), static_cast<uint32_t>(-1)); // the main segment takes it
            } else {
                EXPECT_EQ(next, -1) << "asked for only once the fade is complete";
                EXPECT_EQ(state_before, -1);
            }
        }
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(fade, 1.0f);
        EXPECT_GE(requests, 1) << "the fade took its two seconds within the clock";
        release(vict::module.tag());
        // The argument is reset so that the next case cannot pass on a value left by this one.
        ram.write_u32(settings(0x0C), 0);
    }
}

TEST_F(VictoryCeremony, WithoutAnimationSpeedThePhaseNeverEndsAndTheButtonsAreNeverRead) {
    load(0);
    // The speed is overwritten in the staging record of the loaded module, so each update adds 5.0
    // * 0 to the phase.
    put_floats(cell(st::scene) + sc::animation_speed, {0.0f});
    buttons_ = 0x1000;
    set_frame_time(5.0f);
    for (int frame = 0; frame < 4; ++frame) {
        update();
    }
    EXPECT_EQ(cell_f32(st::phase), 0.0f);
    // The buttons are asked for through rply, and no such call is logged at all, although a
    // confirming button is held. An unfinished phase stops the update before it reads any input.
    EXPECT_TRUE(calls_to(four_cc("rply")).empty());
    EXPECT_EQ(cell(st::confirmed), 0u);
}

TEST_F(VictoryCeremony, OnlyAOrStartConfirmsAndTheEnvironmentIsSwitchedFromTheThirdFrameOn) {
    load(1);
    set_frame_time(4.0f); // the phase is complete on the first frame
    // B, up and Z are held together, and A (0x8000) and Start (0x1000) are left out, so none of
    // the three can confirm alone or in combination.
    buttons_ = 0x4000 | 0x0800 | 0x2000;
    update();
    update();
    EXPECT_TRUE(calls_to(four_cc("UENV")).empty());
    EXPECT_EQ(cell(st::confirmed), 0u) << "B, up and Z do not confirm";
    // The buttons were read, since the phase is complete; they just did not confirm. That
    // separates this case from one where the input is not looked at.
    EXPECT_EQ(calls_to(four_cc("rply"), game::car::replay::slot::buttons).back().word(0), 0u);
    buttons_ = 0x1000;
    update();
    EXPECT_EQ(cell(st::confirmed), 1u);
    // Marks the start of the fourth frame, where the order of calls within a frame is checked.
    const size_t fourth = spy_calls().size();
    update();
    const auto switches = calls_to(four_cc("UENV"), 2);
    // Four updates have run and the first two made no switch, so two calls mean exactly one each
    // in the third and fourth frames.
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].registers(), (std::array<uint32_t, 4>{environment_id, 13, 0, 0}));
    EXPECT_EQ(call_names(fourth).front(), "UENV.2") << "the switch comes first in the frame";
}

TEST_F(VictoryCeremony, EachDifficultyStartsItsSoundsOnceWhenItsTriggerWordIsSet) {
    namespace sndm = game::engine::sound_manager::slot;
    const std::string scale_a_call = name("sndm", sndm::get_volume_scale_a), scale_b_call = name("sndm", sndm::get_volume_scale_b),
                      fanfare_call = name("sndm", sndm::play_handle_persistent), announce_call = name("sndm", sndm::play_handle),
                      one_shot_call = name("sndm", sndm::play_one_shot);
    struct Case {
        uint32_t difficulty;
        int32_t progress;
        std::vector<std::string> calls;
        uint32_t fanfare;
        uint32_t announcement; // 0 none
    };
    // The fanfare depends only on the difficulty's trigger word, the announcement also on
    // progress: difficulty 0 still announces at 2 but not at 3, difficulty 1 at 3 but not at 4.
    // Difficulty 3 adds two delayed one-shots, each preceded by its own query of scale B.
    const Case cases[] = {
        {0, 2, {scale_a_call, fanfare_call, scale_b_call, announce_call}, 0xF1, 0xDD},
        {0, 3, {scale_a_call, fanfare_call}, 0xF1, 0},
        {1, 3, {scale_a_call, fanfare_call, scale_b_call, announce_call}, 0xF1, 0xDC},
        {1, 4, {scale_a_call, fanfare_call}, 0xF1, 0},
        {2, 4, {}, 0, 0}, // its trigger word is clear in the image
        {3, 0, {scale_a_call, fanfare_call, scale_b_call, announce_call, scale_b_call, one_shot_call, scale_b_call, one_shot_call}, 0xF2, 0xA1},
        {4, 2, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", progress " << c.progress);
        ram.write_u32(vict::progress_level, static_cast<uint32_t>(c.progress));
        // Difficulty 4 is handed only to the sound routine; the load itself uses 0 for it, as the
        // staging does not matter here.
        load(c.difficulty > 3 ? 0 : c.difficulty);
        // The emitter numbers expected below start at first_emitter, so the counter of one-shots
        // has to start over with each case.
        one_shots_ = 0;
        const size_t first = spy_calls().size();
        routine(vict::vict_playDifficultySounds_offset, {c.difficulty});
        EXPECT_EQ(call_names(first), c.calls);
        const auto calls = calls_from(first);
        if (!c.calls.empty()) {
            // Call 0 is the query for scale A, so the fanfare is call 1. Its volume is the
            // difficulty's entry in the image's table times that scale.
            const SpyCall& fanfare = calls.at(1);
            EXPECT_EQ(fanfare.word(0), vict::module.address_of(st::fanfare));
            EXPECT_EQ(fanfare.word(1), c.fanfare);
            EXPECT_EQ(fanfare.word(2), 0x7FFFu);
            EXPECT_EQ(fanfare.single_word(3), image_f32(st::fanfare_volumes + 4 * c.difficulty) * scale_a);
            // The routine clears the word once it has started the sounds, and this is what keeps
            // the second call further down silent.
            EXPECT_EQ(cell(st::sound_triggers + 4 * c.difficulty), 0u);
        }
        if (c.announcement != 0) {
            const SpyCall& a = calls.at(3);
            EXPECT_EQ(a.word(0), vict::module.address_of(st::announcement));
            EXPECT_EQ(a.word(1), c.announcement);
            EXPECT_EQ(a.word(2), 0x7FFFu);
            EXPECT_EQ(a.single_word(3), scale_b);
            EXPECT_EQ(a.single_word(4), 0.5f);
        }
        if (c.difficulty == 3) {
            // The one-shots are calls 5 and 7, after the scale queries at 4 and 6. Their emitter
            // numbers are kept as single bytes in neighbouring cells, where the shutdown finds
            // them.
            const uint32_t sounds[] = {0xD0, 0xF9}, delays[] = {3650000, 5370000};
            for (uint32_t k = 0; k < 2; ++k) {
                const SpyCall& o = calls.at(5 + 2 * k);
                EXPECT_EQ(o.registers(), (std::array<uint32_t, 4>{sounds[k], 0x7FFF, bits(scale_b), delays[k]}));
                EXPECT_EQ(ram.read_u8(vict::module.address_of(st::delayed_emitters + k)), first_emitter + k);
            }
        }
        const size_t again = spy_calls().size();
        routine(vict::vict_playDifficultySounds_offset, {c.difficulty});
        EXPECT_EQ(spy_calls().size(), again) << "once a load";
        // The next load brings a new image with its trigger words as they were, so two cases can
        // use the same difficulty.
        release(vict::module.tag());
    }
    // The log has not been cleared between cases. Three of them announce: difficulty 0 at progress
    // 2, difficulty 1 at 3, and difficulty 3.
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm::play_handle).size() == 3);
}

TEST_F(VictoryCeremony, TheShutdownStopsTheTwoHandlesAndTheDelayedOneShotsOnly) {
    load(3);
    // One update is enough to start the sounds of difficulty 3, including the two delayed
    // one-shots whose emitters the shutdown has to stop.
    update();
    const size_t first = spy_calls().size();
    release(vict::module.tag());
    const std::string stop_handle = name("sndm", game::engine::sound_manager::slot::stop_handle);
    const std::string stop_emitter = name("EMIT", game::engine::emitters::slot::stop);
    // The whole list is compared, so an extra stop, for instance of an emitter the ceremony did
    // not start, would fail as well.
    EXPECT_EQ(call_names(first), (std::vector<std::string>{stop_handle, stop_handle, stop_emitter, stop_emitter}));
    const auto calls = calls_from(first);
    EXPECT_EQ(calls[0].word(0), vict::module.address_of(st::announcement));
    EXPECT_EQ(calls[1].word(0), vict::module.address_of(st::fanfare));
    EXPECT_EQ(calls[2].word(0), first_emitter);
    EXPECT_EQ(calls[3].word(0), first_emitter + 1);
}

TEST_F(VictoryCeremony, TheDeveloperWindowEditsTheCurrentStagingRecordAndThePlatformRate) {
    namespace ugui = game::engine::gui_toolkit::slot;
    const uint32_t window = alloc(0x60), page_a = alloc(0x170), page_b = alloc(0x170), menu_record = alloc(0x20);
    // Entry 10 of the developer menu's table has to point at real memory, because the new window
    // is added to the list at offset 0x10 of that record.
    ram.write_u32(ram.read_u32(vict::slot_words::developer_menu) + 4 * 10, menu_record);
    auto& behave = spy_behaviours();
    behave[{four_cc("ugui"), ugui::alloc_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 0xFFFF); // the halfword of -1, passed on sign-extended
    };
    behave[{four_cc("ugui"), ugui::get_menu_strip}] = [window](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, window);
    };
    // The first request for a menu gets page_a and later ones page_b, which lets the checks tell
    // which page an item was put on.
    uint32_t pages = 0;
    behave[{four_cc("ugui"), ugui::get_menu}] = [&](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, pages++ == 0 ? page_a : page_b);
    };
    load(2);
    const size_t first = spy_calls().size();
    routine(vict::vict_buildDebugMenu_offset);
    // Nine calls build the window and its first page, seven add that page's items, four build the
    // second page and two add its items. The item calls are thus numbers 9 to 15 and 20 to 21, the
    // indices used in the table below.
    std::vector<std::string> expected = {"ggui.5",  "ugui.28", "ugui.29", "ugui.30", "ugui.2",
                                         "ugui.37", "ugui.38", "ugui.39", "ugui.33"};
    expected.insert(expected.end(), 7, "misc.65");
    for (const char* name : {"ugui.37", "ugui.38", "ugui.39", "ugui.33", "misc.65", "misc.65"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(call_names(first), expected);
    const auto calls = calls_from(first);
    // The strip number came back as the halfword 0xFFFF and is passed on as the full word -1, so
    // the module treats it as signed.
    EXPECT_EQ(calls[2].word(0), 0xFFFFFFFFu);
    EXPECT_EQ(calls[3].word(1), vict::module.address_of(st::window_label));
    EXPECT_EQ(calls[4].word(0), menu_record + 0x10);
    EXPECT_EQ(calls[4].word(1), window);
    EXPECT_EQ(calls[7].word(1), vict::module.address_of(st::camera_page_label));
    EXPECT_EQ(calls[8].word(0), window);
    EXPECT_EQ(calls[8].word(1), page_a);

    // The record is looked up through the module's own cell after load(2), so the addresses below
    // belong to the scene in use and not to the start of the table.
    const uint32_t staging = cell(st::scene);
    struct Item {
        size_t call;
        uint32_t page, label;
        float minimum, maximum;
        uint32_t variable;
    };
    // Some limits are read from the image and others are plain numbers, as the routine passes
    // them. The turn rate is the one variable that lies outside the staging record, so editing it
    // affects every difficulty.
    const Item items[] = {
        {9, page_a, 0x10AC, 0.0f, image_f32(st::roll_maximum), staging + sc::z_turn},
        {10, page_a, 0x10B4, 0.0f, image_f32(st::pitch_maximum), staging + sc::x_turn},
        {11, page_a, 0x10BC, 0.0f, image_f32(st::yaw_maximum), staging + sc::y_turn},
        {12, page_a, 0x10C4, 0.0f, 15.0f, staging + sc::distance},
        {13, page_a, 0x10CC, -10.0f, 10.0f, staging + sc::target},
        {14, page_a, 0x10D4, -10.0f, 10.0f, staging + sc::target + 4},
        {15, page_a, 0x10DC, -10.0f, 10.0f, staging + sc::target + 8},
        {20, page_b, 0x10EC, -5.0f, 5.0f, vict::module.address_of(st::turn_rate)},
        {21, page_b, 0x10F4, 0.0f, 3.0f, staging + sc::animation_speed},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.call);
        const SpyCall& c = calls.at(item.call);
        EXPECT_EQ(c.word(0), item.page);
        EXPECT_EQ(c.word(1), vict::module.address_of(item.label));
        EXPECT_EQ(c.word(2), 0x11u);
        EXPECT_EQ(c.single_word(3), item.minimum);
        EXPECT_EQ(c.single_word(4), item.maximum);
        // Each item receives the address of the live value, so a change in the window acts on the
        // ceremony directly without being copied back.
        EXPECT_EQ(c.word(5), item.variable);
        EXPECT_EQ(c.word(6), 0u);
    }
    // Calls 18 and 19 are the label of the second page and its addition to the window, matching
    // calls 7 and 8 for the first.
    EXPECT_EQ(calls[18].word(1), vict::module.address_of(st::motion_page_label));
    EXPECT_EQ(calls[19].word(1), page_b);
}

} // namespace
} // namespace victory_ceremony_test
} // namespace engine_test
