// Track 4's set-up on the engine world, every neighbour a spy: the golden trace of its
// calls in order (the asset acquisitions among them), the lap copies of its zones 8023
// apart written into its image and restored by a reload, the values it hands on from
// its image, the static emitters' variable lists, the colour callback, and what the game
// state and a missing race module change.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/car/replay.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/module_exports.h"
#include "game/race/race.h"
#include "game/world/environment_zones.h"
#include "game/world/scene_lights.h"
#include "track_04_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace track_04_setup_test {
namespace {

namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace upfx_key = game::effects::particle_effects::key;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace globals = game::main_segment::game_globals;
using track_04_world::tracker;

// One neighbour call reduced to the module's tag and the slot called. The defaulted equality is
// what first_difference, std::erase and std::find compare by, so two calls that differ just in
// their arguments count as the same here.
struct Call {
    uint32_t tag, slot;
    bool operator==(const Call&) const = default;
};
// Prints the tag's bytes from the most significant down, then the slot in decimal: tag 0x74647461
// with slot 5 reads "tdta 5". A failing trace can then be read without looking up numbers.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out << static_cast<char>(c.tag >> shift);
    }
    return out << " " << c.slot;
}

/// The first place where two traces part, for a readable failure.
std::string first_difference(const std::vector<Call>& got, const std::vector<Call>& want) {
    // Runs to the longer of the two lengths, so a trace that stops early or goes on too long is a
    // difference too. The side that has run out is left blank in the message.
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        if (i >= got.size() || i >= want.size() || !(got[i] == want[i])) {
            std::ostringstream out;
            out << "at call " << i << ": ";
            if (i < got.size()) {
                out << got[i];
            }
            out << " where the game calls ";
            if (i < want.size()) {
                out << want[i];
            }
            return out.str();
        }
    }
    // Empty means the traces are equal; the tests compare the result with "" so that a failure
    // prints the message.
    return "";
}

// Fixture for the set-up tests. A test calls load(), reads the recorded calls and the module's
// cells, and ends with unload(). Anything that should change what the set-up sees, such as the
// game state or a missing module, has to be arranged before load().
class Track04Setup : public Track04World {
protected:
    void SetUp() override {
        Track04World::SetUp();
        // Taken before the test's load(), so that the set-up finds the race module there; the test
        // for its absence releases it again first.
        race_ = acquire(four_cc("race"));
    }
    // Drops the arguments and keeps the order. The arguments are checked apart, through calls_to,
    // which picks the calls of one module's slot.
    std::vector<Call> trace() {
        std::vector<Call> calls;
        for (const SpyCall& c : spy_calls()) {
            calls.push_back({c.tag, c.slot});
        }
        return calls;
    }
    uint32_t race_ = 0;
};

/// The golden trace: what tk04's set-up calls, in order.
std::vector<Call> golden_trace() {
    const uint32_t tdta = four_cc("tdta"), volt = four_cc("volt"), envm = four_cc("envm"),
                   fmtx = four_cc("FMTX"), lght = four_cc("lght"), trig = four_cc("trig"), caud = four_cc("caud"),
                   esnd = four_cc("esnd"), sndm = four_cc("sndm"), emit = four_cc("EMIT"), upfx = four_cc("UPFX"),
                   dobj = four_cc("DOBJ"), udyn = four_cc("udyn"), janm = four_cc("JANM"), modl = four_cc("MODL"),
                   race = four_cc("race"), rply = four_cc("rply"), qzmd = four_cc("QZMD"), qzan = four_cc("QZAN");
    namespace emit_slot = game::engine::emitters::slot;
    namespace udyn_slot = game::engine::dynamics::slot;
    std::vector<Call> t;
    // Repeats the group as a whole: {a, b} with times 3 appends a b a b a b, not a a a b b b.
    // Calls the set-up makes in one pass of a loop therefore belong in one add, and separate loops
    // in separate ones.
    auto add = [&t](std::initializer_list<Call> calls, int times = 1) {
        for (int k = 0; k < times; ++k) {
            t.insert(t.end(), calls);
        }
    };
    add({{four_cc("QZTR"), 21}});
    // Ten volumes with the ids 31 to 40, then one with the id 7.
    add({{volt, volt_slot::add_volume}}, 11);
    add({{envm, game::world::environment_zones::slot::add_volume_kind}});
    // Three laps of eight zones.
    add({{tdta, tdta_slot::add_warp_zone}}, 24);
    add({{tdta, tdta_slot::load_track}, {fmtx, fmtx_slot::identity},
         {tdta, tdta_slot::set_warp_boxes}, {tdta, tdta_slot::add_skip_range}, {tdta, tdta_slot::load_placement_file}});
    add({{envm, game::world::environment_zones::slot::add_volume_value}}, 3);
    add({{lght, game::world::scene_lights::slot::add_zone_light}}, 6);
    add({{trig, trig_slot::create_timed_object}}, 2);
    add({{caud, game::car::car_audio::slot::add_ambient_source}, {esnd, game::car::environment_sound::slot::set_table},
         {fmtx, fmtx_slot::identity}, {sndm, sndm_slot::init_handle}, {sndm, sndm_slot::prepare_handle},
         {sndm, sndm_slot::set_handle_restart}, {emit, emit_slot::set_params}, {trig, trig_slot::create_object},
         {trig, trig_slot::set}, {four_cc("QZPX"), 4}, {four_cc("QZPX"), 15}});
    // One group for each of the 34 static emitters, 102 calls in all: an emitter is started, given
    // its properties and restarted before the next one is started.
    add({{upfx, upfx_slot::start}, {upfx, upfx_slot::set_params}, {upfx, upfx_slot::restart}}, 34);
    // The platform.
    add({{sndm, sndm_slot::init_handle}}, 3);
    // The three handles are initialised together above, then readied one after the other, so these
    // are two adds and not one group of six calls.
    add({{sndm, sndm_slot::prepare_handle}, {emit, emit_slot::set_params}, {sndm, sndm_slot::set_handle_pitch},
         {sndm, sndm_slot::get_volume_scale_a}, {sndm, sndm_slot::set_handle_volume}},
        3);
    // The place of the QZMD call relative to the alloc matters: 179 comes after it here, while
    // among the props 174 comes before its alloc and 197 after.
    add({{dobj, dobj_slot::alloc}, {qzmd, 179}, {fmtx, fmtx_slot::identity}, {dobj, dobj_slot::set_model},
         {dobj, dobj_slot::set_joint_matrix}, {sndm, sndm_slot::set_handle_matrix}, {udyn, udyn_slot::create_object},
         {udyn, udyn_slot::set_object_model}, {udyn, udyn_slot::set_object_float}});
    // The props.
    add({{qzan, 5}, {qzan, 6}, {qzmd, 174}, {dobj, dobj_slot::alloc}, {fmtx, fmtx_slot::identity},
         {dobj, dobj_slot::set_model}, {dobj, dobj_slot::set_joint_matrix}, {janm, game::engine::joint_animation::slot::play},
         {fmtx, fmtx_slot::identity}, {dobj, dobj_slot::alloc}, {qzmd, 197}, {dobj, dobj_slot::set_model},
         {dobj, dobj_slot::set_joint_matrix}, {modl, game::engine::models::slot::set_extra_value},
         {janm, game::engine::joint_animation::slot::play}});
    // The first targets, then the replay cameras (c) and points (p).
    add({{qzmd, 415}});
    // Three targets of three calls. With QZMD 415 before them and set_targets after, the block is
    // 1 + 9 + 1 = 11 calls long, the length that the test without the race module cuts out; change
    // both together.
    add({{dobj, dobj_slot::alloc}, {dobj, dobj_slot::set_model}, {dobj, dobj_slot::set_joint_matrix}}, 3);
    add({{race, game::race::race::slot::set_targets}});
    // The letters give the order of the 18 calls: 6 c's go to add_camera_point and 12 p's to
    // add_camera_zone. The replay test below relies on the same counts and positions; its
    // points[1], for instance, is the third letter.
    for (const char kind : std::string("cpppppppccppppccpc")) {
        add({{rply, kind == 'c' ? game::car::replay::slot::add_camera_point : game::car::replay::slot::add_camera_zone}});
    }
    return t;
}

// Compares the whole trace, then checks that the module kept what it acquired: acquiring a tag
// again must give the value the set-up stored.
TEST_F(Track04Setup, TheSetUpCallsItsNeighboursInTheGamesOrder) {
    load();
    EXPECT_EQ(first_difference(trace(), golden_trace()), "");
    EXPECT_EQ(word(game::tracks::track_module::module_words::track_data), acquire(four_cc("tdta")));
    EXPECT_EQ(word(game::tracks::track_module::module_words::volume_tests), acquire(four_cc("volt")));
    EXPECT_EQ(cell(tk04_state::trigger_module), acquire(four_cc("trig")));
    // Gives back the three references that the expectations above took, before the module itself
    // is unloaded.
    for (const uint32_t tag : {four_cc("tdta"), four_cc("trig"), four_cc("volt")}) {
        release(tag);
    }
    unload();
}

// The shift is made in place, on the records of the module's loaded copy. Had the second load
// started from the shifted records, lap 1 would lie 16046 from the image's values instead of 8023,
// so going through twice shows that the image is read afresh.
TEST_F(Track04Setup, TheZonesLapCopiesLie8023ApartAndAReloadStartsFromTheImageAgain) {
    std::vector<uint32_t> bases;
    for (int load_count = 0; load_count < 2; ++load_count) {
        SCOPED_TRACE(load_count);
        load();
        bases.push_back(tk04::module.base());
        // A lap's eight zones of 28 bytes take 224 bytes. Zone j = 7 of lap k = 2 is at 448 + 196
        // = 644 = 28 * 23, the last of 24 records in a row. Lap 0 keeps the image's positions, and
        // laps 1 and 2 are moved by 8023 and 16046.
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t j = 0; j < 8; ++j) {
                const uint32_t zone = tk04_state::square_zones + 224 * k + 28 * j;
                for (uint32_t f = 0; f < 3; ++f) {
                    EXPECT_EQ(cell_f32(zone + 0xC + 4 * f), image_f32(zone + 0xC + 4 * f) + 8023.0f * k);
                }
                EXPECT_EQ(cell(zone), image_word(track_04_world::tk04_tag, zone)) << "the other fields stay";
            }
            // Two boxes of 36 bytes a lap, with the three shifted floats at 0x18, 0x1C and 0x20.
            // Over three laps that makes the 6 boxes whose count is passed to set_warp_boxes.
            for (uint32_t j = 0; j < 2; ++j) {
                const uint32_t zone = tk04_state::box_zones + 72 * k + 36 * j;
                for (uint32_t f = 0; f < 3; ++f) {
                    EXPECT_EQ(cell_f32(zone + 0x18 + 4 * f), image_f32(zone + 0x18 + 4 * f) + 8023.0f * k);
                }
            }
        }
        const auto zones = calls_to(four_cc("tdta"), tdta_slot::add_warp_zone);
        // An assertion, since the loop below indexes 24 entries and would read past the end of a
        // shorter list.
        ASSERT_EQ(zones.size(), 24u);
        for (uint32_t j = 0; j < 24; ++j) {
            EXPECT_EQ(zones[j].word(0), tk04::module.address_of(tk04_state::square_zones + 28 * j));
        }
        const auto boxes = calls_to(four_cc("tdta"), tdta_slot::set_warp_boxes);
        EXPECT_EQ(boxes[0].word(0), 6u);
        EXPECT_EQ(boxes[0].word(1), tk04::module.address_of(tk04_state::box_zones));
        unload();
        alloc(0x5000); // takes the freed block: the next load lands elsewhere
    }
    // Checks the test's own premise: at an unchanged base, addresses left over from the first load
    // would still match and the second pass would prove less.
    EXPECT_NE(bases[0], bases[1]) << "the reload lands elsewhere";
}

TEST_F(Track04Setup, TheImagesValuesGoToTheSceneTheRaceAndTheNeighbours) {
    load();
    EXPECT_EQ(ram.read_u8(scene_record_ + 0x13), 3) << "three laps";
    // The steps are 8023.5 and 8022.75, so the values must be copied from the image: adding 8023
    // to the first would give 8143.25.
    EXPECT_EQ(floats_at(scene_record_ + 0x14, 3), (std::vector<float>{120.25f, 8143.75f, 16166.5f}));
    EXPECT_EQ(float_at(globals::record + 0xEC), 24069.125f);
    EXPECT_EQ(floats_at(globals::record + 0x124, 3), (std::vector<float>{-311.5f, 2027.25f, 44.125f}));
    EXPECT_EQ(float_at(globals::record + 0x134), 1.375f);
    const auto identity = calls_to(four_cc("FMTX"), fmtx_slot::identity);
    EXPECT_EQ(identity[0].word(0), globals::record + 0xF4);

    const auto range = calls_to(four_cc("tdta"), tdta_slot::add_skip_range);
    // Leading float arguments travel in f12 and f14 under the MIPS o32 convention. Once an integer
    // comes first, as in the calls below, floats are passed as raw bits in the argument words,
    // which single_word reads back.
    EXPECT_EQ(range[0].f12, 611.5f);
    EXPECT_EQ(range[0].f14, 1440.0f) << "the range always ends at 1440";
    EXPECT_EQ(calls_to(four_cc("tdta"), tdta_slot::load_track)[0].word(0), 2u);

    const auto volumes = calls_to(four_cc("volt"), volt_slot::add_volume);
    // The messages below number these volumes from 0, so volume n has the id 31 + n and shows up
    // later as tracker(31 + n): volume 2 is tracker(33) and volume 9 is tracker(40).
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(volumes[i].word(0), 31 + i) << "the image's ids";
    }
    EXPECT_EQ(volumes[10].word(0), 7u);
    EXPECT_EQ(cell(tk04_state::effect_volume), tracker(7));
    EXPECT_EQ(cell(tk04_state::terrain_switches), 21u);
    EXPECT_EQ(cell(tk04_state::terrain_switches + 4), tracker(33)) << "volume 2";
    const auto mode = calls_to(four_cc("envm"), game::world::environment_zones::slot::add_volume_kind);
    EXPECT_EQ(mode[0].word(0), tracker(40)) << "volume 9";
    EXPECT_EQ(mode[0].word(1), 2u);
    const auto distances = calls_to(four_cc("envm"), game::world::environment_zones::slot::add_volume_value);
    EXPECT_EQ(distances[2].word(0), tracker(38));
    EXPECT_EQ(distances[2].single_word(1), 545.0f);

    const auto lights = calls_to(four_cc("lght"), game::world::scene_lights::slot::add_zone_light);
    ASSERT_EQ(lights.size(), 6u);
    EXPECT_EQ(lights[1].word(0), tracker(32));
    EXPECT_EQ(lights[1].single_word(2), 0.3f);
    EXPECT_EQ(lights[5].word(0), tracker(36));
    std::vector<float> sixth;
    // Word 0 is the volume; the nine floats after it fill words 1 to 9, crossing from the
    // registers (words 0 to 3) to the stack.
    for (uint32_t n = 1; n < 10; ++n) {
        sixth.push_back(lights[5].single_word(n));
    }
    EXPECT_EQ(sixth, (std::vector<float>{0.76f, 0.62f, 0.52f, 0.4375f, 0.5625f, 0.6875f, 0.0f, 0.5f, 1.0f}));

    const auto timed = calls_to(four_cc("trig"), trig_slot::create_timed_object);
    EXPECT_EQ(timed[1].registers(), (std::array<uint32_t, 4>{tk04::module.address_of(tk04_state::timed_matrix_b),
                                                             tk04::module.address_of(tk04_state::timed_matrix_b),
                                                             bits(93.75f), 417}));
    // Word 4 is the fifth argument, the first one on the stack after the four registers.
    EXPECT_EQ(timed[1].word(4), 1u);
    const auto zone = calls_to(four_cc("caud"), game::car::car_audio::slot::add_ambient_source);
    EXPECT_EQ(zone[0].registers(), (std::array<uint32_t, 4>{tracker(39), 0, 1, 28}));
    EXPECT_EQ(zone[0].single_word(4), 0.0f);
    const auto sounds = calls_to(four_cc("esnd"), game::car::environment_sound::slot::set_table);
    EXPECT_EQ(sounds[0].word(0), 38u);
    EXPECT_EQ(sounds[0].word(1), tk04::module.address_of(tk04_state::environment_sounds));

    const auto created = calls_to(four_cc("trig"), trig_slot::create_object);
    // The third argument is compared with itself, which leaves it open while the other three
    // registers are pinned. The fourth register of set_targets is treated the same way below.
    EXPECT_EQ(created[0].registers(), (std::array<uint32_t, 4>{178, 4, created[0].word(2), bits(0.3f)}));
    EXPECT_EQ(created[0].word(4), 1u);
    EXPECT_EQ(created[0].word(5), tk04::module.address_of(tk04_state::trigger_circle));
    EXPECT_EQ(created[0].word(6), tk04::module.address_of(tk04_state::trigger_sound));
    const auto configured = calls_to(four_cc("trig"), trig_slot::set);
    EXPECT_EQ(std::vector<uint32_t>(configured[0].words.begin(), configured[0].words.begin() + 6),
              (std::vector<uint32_t>{track_04_world::trigger_object, 1, 0, 4, 1, 0}));

    const auto markers = calls_to(four_cc("race"), game::race::race::slot::set_targets);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].registers(), (std::array<uint32_t, 4>{3, tk04::module.address_of(tk04_state::targets_1_objects),
                                                               tk04::module.address_of(tk04_state::targets_1_flags),
                                                               markers[0].word(3)}));
    // The cells are 4 bytes apart, so this is the third target's object: the three must have been
    // stored in the order they were allocated, with consecutive numbers.
    EXPECT_EQ(cell(tk04_state::targets_1_objects + 8), cell(tk04_state::targets_1_objects) + 2);
    unload();
}

TEST_F(Track04Setup, TheReplayCamerasTakeTheImagesFloatsAndTheCodesConstantsWhereTheConventionPutsThem) {
    load();
    const auto cameras = calls_to(four_cc("rply"), game::car::replay::slot::add_camera_point);
    const auto points = calls_to(four_cc("rply"), game::car::replay::slot::add_camera_zone);
    // The counts of c's and p's in the golden trace; the indices below depend on them.
    ASSERT_EQ(cameras.size(), 6u);
    ASSERT_EQ(points.size(), 12u);
    // Camera 1: image 0x3AA8, 0x3AAC in f12 and f14, 91.12 and 220.67 in a2 and a3, then
    // 0x3AB0, 0x3AB4, 0.0 and 0x3AA4 on the stack.
    EXPECT_EQ(cameras[0].f12, 2004.0f);
    // The test image's floats here rise by 1 a byte from 2000 at 0x3AA4, so a value tells where it
    // was read: 2008 is 0x3AAC, and 2084 is 0x3AF8, 0x54 = 84 bytes on. A wrong offset shows as a
    // wrong number.
    EXPECT_EQ(cameras[0].f14, 2008.0f);
    // The third and fourth floats no longer fit f12 and f14 and go as raw bits: 0x42B63D71 is
    // 91.12f.
    EXPECT_EQ(cameras[0].word(2), 0x42B63D71u);
    EXPECT_EQ(cameras[0].word(3), 0x435CAB85u);
    EXPECT_EQ((std::vector<float>{cameras[0].single_word(4), cameras[0].single_word(5), cameras[0].single_word(6),
                                  cameras[0].single_word(7)}),
              (std::vector<float>{2012.0f, 2016.0f, 0.0f, 2000.0f}));
    // Camera 18 (the last): 1.0 as the third vector's, 0x3AF8 last.
    EXPECT_EQ(cameras[5].single_word(6), 1.0f);
    EXPECT_EQ(cameras[5].single_word(7), 2084.0f);
    EXPECT_EQ(points[1].f12, 2028.0f) << "point 3 at 0x3AC0";
    EXPECT_EQ(points[1].word(3), bits(120.0f));
    unload();
}

TEST_F(Track04Setup, TheStaticEmittersListTheirPropertiesAsAVariadicCallerDoes) {
    load();
    // An argument list is the effect, then keys with their values. A position takes words 1 to 7:
    // the key, then x in words 2 and 3, y in 4 and 5, z in 6 and 7.
    const auto params = calls_to(four_cc("UPFX"), upfx_slot::set_params);
    ASSERT_EQ(params.size(), 34u);
    const uint32_t colour = tk04::module.address_of(tk04::tk04_effectColour_offset);
    auto d = [](double v) { return std::bit_cast<uint64_t>(v); };
    auto words_of = [](const SpyCall& c, size_t from, size_t count) {
        return std::vector<uint32_t>(c.words.begin() + static_cast<long>(from), c.words.begin() + static_cast<long>(from + count));
    };
    // A double takes two words, the high one first as on the big-endian console: 1000.0 becomes
    // 0x408F4000, 0.
    auto pair = [&d](double v) {
        return std::vector<uint32_t>{static_cast<uint32_t>(d(v) >> 32), static_cast<uint32_t>(d(v))};
    };
    // Emitter 1: position from 0x3910 (the image's 1000, 1004, 1008), the callback, 4134.
    std::vector<uint32_t> first{100, upfx_key::position};
    for (const double v : {1000.0, 1004.0, 1008.0}) {
        const auto p = pair(v);
        first.insert(first.end(), p.begin(), p.end());
    }
    first.insert(first.end(), {upfx_key::draw_hook, colour, 0, upfx_key::primitive_depth, 1, 0});
    EXPECT_EQ(words_of(params[0], 0, first.size()), first);
    EXPECT_EQ(words_of(params[1], 2, 2), pair(-4321.0625)) << "emitter 2's x is the image's double";
    EXPECT_EQ(words_of(params[10], 6, 2), pair(45.0)) << "emitter 11's z is the code's";
    EXPECT_EQ(words_of(params[13], 6, 2), words_of(params[12], 6, 2)) << "emitter 14 shares 13's z";
    EXPECT_EQ(words_of(params[33], 6, 2), words_of(params[32], 6, 2)) << "emitter 34 shares 33's z";
    // Emitter 6: the triple after the position, each double at an even word.
    EXPECT_EQ(params[5].word(8), upfx_key::scale);
    // The scale key is word 8, so word 9 is skipped to bring the first double to an even word, and
    // the three fill words 10 to 15. For emitter 22 the key falls on word 11 and no gap is needed.
    EXPECT_EQ(words_of(params[5], 10, 6), ([&] {
                  std::vector<uint32_t> w;
                  for (const double v : {5.0, 5.0, 10.0}) {
                      const auto p = pair(v);
                      w.insert(w.end(), p.begin(), p.end());
                  }
                  return w;
              }()));
    EXPECT_EQ(params[5].word(16), upfx_key::draw_hook);
    // Emitter 22 names its callback before its triple too.
    EXPECT_EQ(words_of(params[21], 8, 4), (std::vector<uint32_t>{upfx_key::draw_hook, colour, 0, upfx_key::scale}));
    const auto created = calls_to(four_cc("UPFX"), upfx_slot::start);
    EXPECT_EQ(created[0].word(0), 15u);
    // The effects are numbered from 100, so the 34th is 133.
    EXPECT_EQ(calls_to(four_cc("UPFX"), upfx_slot::restart)[33].word(0), 133u);
    unload();
}

TEST_F(Track04Setup, TheColourCallbackUsesTheImagesAlphaForAnyNonZeroArgument) {
    load();
    // 0x80000000 is negative as a signed number and equals zero as a float, so a test for "greater
    // than zero" or a float comparison in the callback would fail on it.
    for (const uint32_t argument : {0u, 1u, 0x80000000u}) {
        SCOPED_TRACE(argument);
        // Without this the calls of the earlier arguments would still be listed and the count of
        // one would fail from the second pass on.
        spy_calls().clear();
        routine(tk04::tk04_effectColour_offset, {argument});
        const auto colour = calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::set_env_color_f);
        ASSERT_EQ(colour.size(), 1u);
        EXPECT_EQ(colour[0].f12, 1.0f);
        EXPECT_EQ(colour[0].f14, 1.0f);
        EXPECT_EQ(colour[0].single_word(2), 0.8f);
        EXPECT_EQ(colour[0].single_word(3), argument == 0 ? 1.0f : 0.40625f);
    }
    unload();
}

TEST_F(Track04Setup, InTheEditorsStateThePlacementFileIsSkippedAndWithoutTheRaceNoTargetsAreMade) {
    // Undoes the fixture's acquire; it has to come before load(), which is when the set-up looks
    // for the race module.
    release(four_cc("race"));
    set_global(globals::current_game_state, 10);
    load();
    std::vector<Call> expected = golden_trace();
    std::erase(expected, Call{four_cc("tdta"), tdta_slot::load_placement_file});
    const auto targets = std::find(expected.begin(), expected.end(), Call{four_cc("QZMD"), 415});
    // Cuts the 11 calls from QZMD 415 to set_targets. The replay cameras after them stay in the
    // expected trace, so they must be added even without a race.
    expected.erase(targets, targets + 11);
    EXPECT_EQ(first_difference(trace(), expected), "");
    EXPECT_EQ(cell(tk04_state::targets_1_objects), 0u);
    unload();
}

TEST_F(Track04Setup, TheExportSlotsHoldTheRoutinesWhereTheGamesImageHasThem) {
    // The game's data and the port's patches reach the two exports at these offsets.
    load();
    // Each slot is checked twice: the exported address must lie at its fixed offset from wherever
    // the module was loaded, and looking that address up must give the native routine.
    const struct {
        uint32_t slot, offset;
        trelic_func_t* routine;
    } exports[] = {{tk04::slot::shutdown, 0x23E4u, tk04_shutdown}, {tk04::slot::update, 0x24A8u, tk04_update}};
    for (const auto& e : exports) {
        SCOPED_TRACE(e.slot);
        const uint32_t address = game::kit::export_slot(rdram(), table_, e.slot);
        EXPECT_EQ(address, tk04::module.base() + e.offset);
        EXPECT_EQ(LOOKUP_FUNC(address), e.routine);
    }
    unload();
}

TEST_F(Track04Setup, TheShutdownStopsOnlyTheHandlesWithAVoiceInItsOrder) {
    load();
    // The voice is the byte at offset 4 of a handle, and 255 means it has none. Voice 0 is a real
    // voice, so return_sound must be stopped while departure_sound is passed over.
    for (const auto& [handle, voice] : {std::pair{tk04_state::trigger_sound, 3}, {tk04_state::departure_sound, 255},
                                        {tk04_state::return_sound, 0}, {tk04_state::arrival_sound, 7}}) {
        ram.write_u8(tk04::module.address_of(handle) + 4, static_cast<uint8_t>(voice));
    }
    // Leaves just the shutdown's own calls to be counted.
    spy_calls().clear();
    call_slot(table_, tk04::slot::shutdown);
    const auto stopped = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 3u);
    EXPECT_EQ(stopped[0].word(0), tk04::module.address_of(tk04_state::trigger_sound));
    EXPECT_EQ(stopped[1].word(0), tk04::module.address_of(tk04_state::return_sound));
    EXPECT_EQ(stopped[2].word(0), tk04::module.address_of(tk04_state::arrival_sound));
    unload();
}

} // namespace
} // namespace track_04_setup_test
} // namespace engine_test
