// The front scene behind the main menu: the sound set-up with the music started again only
// when asked, the world it loads and shows with the image's fog, the camera and the car placed
// from the image's origin and factors, the title items that need a second controller, and the
// leave that hides the car and gives the world back after the graphics task.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_front_scene_test {
namespace {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace camera_record = game::car::camera::record;
namespace cara_tag = game::car::car::tag;

constexpr uint32_t camera_view = 3;
// A value given to the first preview car so that it can be recognised in the calls to the car
// module.
constexpr uint32_t front_car = 0x5A0;

// A double is passed as two 32-bit words with the high one first. For 10.0, whose bits are
// 0x4024000000000000, this gives 0x40240000 and low() gives 0.
uint32_t high(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32);
}
uint32_t low(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value));
}

// Runs the enter and the leave of the front scene directly on a loaded module. Calls to the other
// modules are checked through the spy log, while the references to the terrain and the environment
// are asked of the asset directory itself.
class SelectionFrontScene : public SelectionWorld {
protected:
    /// Directory entries, without files, for the terrains and environments up to id 19, so
    /// that their references are counted.
    std::vector<module_test::AssetFiles> asset_types() const override {
        // Twenty slots cover the ids 0 to 19, and so terrain 10 and environment 11, which the
        // scene takes.
        return {{four_cc("QZTR"), std::vector<module_test::ModuleSlot>(20)},
                {four_cc("QZEN"), std::vector<module_test::ModuleSlot>(20)}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // Two reads, because the slot holds the address of a word that in turn holds the camera's
        // address.
        camera_ = ram.read_u32(ram.read_u32(cell(slct_state::camera_slot)));
        // A fatal failure here keeps the writes below from going to a null camera, and the test
        // body is then not run.
        ASSERT_NE(camera_, 0u);
        ram.write_u16(camera_ + camera_record::channel, camera_view);
        ram.write_u32(cell(slct_state::preview_cars), front_car);
        // The load makes calls of its own, which would otherwise shift the counts and positions
        // the tests look at.
        spy_calls().clear();
    }
    void enter() { run(slct::slct_enterFrontScene_offset); }
    void leave() { run(slct::slct_leaveFrontScene_offset); }
    // The expected values are read from the image and not repeated in the test, so they follow the
    // image's data.
    float image_float(uint32_t offset) { return float_at(cell(offset)); }
    double image_double(uint32_t offset) {
        // The high word lies at the lower address. It is widened to 64 bits before the shift,
        // since a 32-bit value cannot be shifted by 32.
        return std::bit_cast<double>((uint64_t{ram.read_u32(cell(offset))} << 32) | ram.read_u32(cell(offset) + 4));
    }
    // Tests compare this count before and after, not with a fixed number, because the load may
    // already have taken references.
    uint32_t references(uint32_t type, uint32_t id) { return call(qzAssetGetRefCount, {type, id}); }
    /// The index in the whole log of the first call to (tag, slot) from `from` on.
    size_t position(uint32_t tag, uint32_t slot, size_t from = 0) {
        const auto& log = spy_calls();
        for (size_t k = from; k < log.size(); ++k) {
            if (log[k].tag == tag && log[k].slot == slot) {
                return k;
            }
        }
        // The size of the log means not found and is greater than any real index. A test that
        // needs the call to have happened therefore compares the result with the size.
        return log.size();
    }

    uint32_t camera_ = 0;
};

TEST_F(SelectionFrontScene, EnterSetsSoundAndStateAndLoadsTheWorldWithTheImagesFog) {
    // No music restart is asked for here. The words below get values that differ from the expected
    // ones, so the checks after the enter show that it has written them.
    ram.write_u32(cell(slct_state::music_reset), 0);
    ram.write_u8(slct_globals::front_scene_byte, 6);
    ram.write_u32(cell(slct_state::banner_index), 9);
    ram.write_u16(cell(slct_state::select_action), 4);
    ram.write_u16(cell(slct_state::clear_mode), 0);
    const uint32_t terrain_before = references(four_cc("QZTR"), 10),
                   environment_before = references(four_cc("QZEN"), 11);
    enter();

    EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), 254.0f);
    EXPECT_EQ(ram.read_u8(slct_globals::front_scene_byte), 0u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 0u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1u);
    // The sound options first (they clear every flag), then the two sounds kept quiet.
    EXPECT_LT(position(four_cc("sndm"), sndm_slot::allow_all_cues), position(four_cc("sndm"), sndm_slot::suppress_cue));
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{14, 219}));

    EXPECT_EQ(references(four_cc("QZTR"), 10), terrain_before + 1);
    EXPECT_EQ(references(four_cc("QZEN"), 11), environment_before + 1);
    // The camera keeps the id of its environment, which the leave later sets to -1.
    EXPECT_EQ(ram.read_u32(camera_ + camera_record::env_id), 11u);
    const auto terrain = calls_to(four_cc("TERR"), terr_slot::set_channel_terrain);
    ASSERT_EQ(terrain.size(), 1u);
    EXPECT_EQ(terrain[0].word(0), camera_view);
    EXPECT_EQ(terrain[0].word(1), 10u);
    const auto shown = calls_to(four_cc("UENV"), uenv_slot::set_channel_env);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].word(0), camera_view);
    EXPECT_EQ(shown[0].word(1), 11u);

    // Environment 11's table fog and fog colour, each double on an even word.
    const auto fog = calls_to(four_cc("UENV"), uenv_slot::set);
    ASSERT_EQ(fog.size(), 1u);
    // The range is two doubles one after the other, 8 bytes apart, and the colour three.
    const double range0 = image_double(slct_state::front_fog_range),
                 range1 = image_double(slct_state::front_fog_range + 8);
    const double c0 = image_double(slct_state::front_fog_colour), c1 = image_double(slct_state::front_fog_colour + 8),
                 c2 = image_double(slct_state::front_fog_colour + 16);
    // Keys 3 and 1 with their doubles, ended by 0. After key 1 in word 6 the next double would
    // start on word 7, an odd one, so it moves to word 8. Word 7 is padding with no defined value,
    // and the list takes it from the call itself so that it always matches.
    const std::vector<uint32_t> expected = {11,          3,       high(range0),   low(range0), high(range1),
                                            low(range1), 1,       fog[0].word(7), high(c0),    low(c0),
                                            high(c1),    low(c1), high(c2),       low(c2),     0};
    EXPECT_EQ(std::vector<uint32_t>(fog[0].words.begin(), fog[0].words.begin() + 15), expected);
    EXPECT_GT(position(four_cc("UENV"), uenv_slot::set), position(four_cc("UENV"), uenv_slot::set_channel_env));
}

TEST_F(SelectionFrontScene, EnterPlacesCameraAndCarFromTheOriginAndTurnsTheCamera) {
    enter();
    const float x = image_float(slct_state::front_scene_origin), y = image_float(slct_state::front_scene_origin + 4),
                z = image_float(slct_state::front_scene_origin + 8);
    const auto fmtx = calls_to(four_cc("FMTX"));
    // Makes sure the calls indexed below exist before they are read.
    ASSERT_GE(fmtx.size(), 8u);
    // The matrices are temporaries whose addresses are not known beforehand, so they are taken
    // from the calls that first set them to identity, the first and the fourth, and then expected
    // in the others.
    const uint32_t view = fmtx[0].word(0);
    const uint32_t stand = fmtx[3].word(0);
    EXPECT_NE(view, stand);
    using Call = std::pair<uint32_t, std::vector<uint32_t>>;
    // Cuts a recorded call down to the words its function takes: four for a translation, three for
    // a rotation, two for a copy and one for the rest. The words after those are not arguments and
    // may hold anything.
    const auto shape = [](const engine_test::SpyCall& c) {
        const size_t taken = c.slot == fmtx_slot::translate ? 4
                             : c.slot == fmtx_slot::rotate  ? 3
                             : c.slot == fmtx_slot::copy    ? 2
                                                            : 1;
        return Call{c.slot, std::vector<uint32_t>(c.words.begin(), c.words.begin() + taken)};
    };
    // The camera stands at the origin moved by (1.5, -8.5, 0), the car at the origin raised by its
    // height. Floats are compared as bit patterns, so the sums and products here have to round
    // just as the module's do.
    const std::vector<Call> expected = {
        {fmtx_slot::identity, {view}},
        {fmtx_slot::translate, {view, bits(x + 1.5f), bits(y - 8.5f), bits(z)}},
        {fmtx_slot::copy, {camera_ + camera_record::work_matrix, camera_ + camera_record::view_matrix}},
        {fmtx_slot::identity, {stand}},
        {fmtx_slot::translate, {stand, bits(x), bits(y), bits(z + image_float(slct_state::front_car_height))}},
        {fmtx_slot::rotate, {stand, bits(image_float(slct_state::front_car_turn_z) * 76.0f), 'z'}},
        {fmtx_slot::rotate, {stand, bits(image_float(slct_state::front_car_turn_x) * 13.0f), 'x'}}};
    std::vector<Call> seen;
    for (size_t k = 0; k < expected.size(); ++k) {
        seen.push_back(shape(fmtx[k]));
    }
    EXPECT_EQ(seen, expected);

    // The camera module takes the view between its translation and the copy.
    const auto placed = calls_to(four_cc("camm"), camm_slot::set_view_matrix);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].word(0), camera_);
    EXPECT_EQ(placed[0].word(1), view);
    EXPECT_GT(position(four_cc("camm"), camm_slot::set_view_matrix), position(four_cc("FMTX"), fmtx_slot::translate));
    EXPECT_LT(position(four_cc("camm"), camm_slot::set_view_matrix), position(four_cc("FMTX"), fmtx_slot::copy));

    // The turn about (1.5, pivot -8.5, 0.0) with the pitch -17.5.
    EXPECT_EQ(float_at(camera_ + camera_record::pivot_height), -8.5f);
    // Seven calls for the placing, then five for turning the camera, and no others.
    ASSERT_EQ(fmtx.size(), expected.size() + 5);
    // The turn starts by moving the pivot to zero, hence the negated coordinates. The third has to
    // be -0.0f: its bit pattern differs from that of 0.0f although the two compare equal as
    // floats.
    EXPECT_EQ(shape(fmtx[7]), (Call{fmtx_slot::translate,
                                    {camera_ + camera_record::work_matrix, bits(-1.5f), bits(8.5f), bits(-0.0f)}}));
    EXPECT_EQ(fmtx[9].single_word(1), image_float(slct_state::turn_pitch_factor) * -17.5f);

    // Car 0 posed on the stand as type 1, variant 0, then shown.
    const auto car = calls_to(four_cc("cara"));
    ASSERT_EQ(car.size(), 3u);
    EXPECT_EQ(car[0].slot, cara_slot::set);
    // The car, then keys each followed by a value, ended by 0. The 10.0 after key 14 takes two
    // words; it begins on word 8, which is even, so no padding is needed here.
    const std::vector<uint32_t> pose = {front_car, 2, 0, 5,  0,     6, 0, 14, high(10.0),
                                        low(10.0), 9, 1, 15, stand, 8, 0, 0};
    EXPECT_EQ(std::vector<uint32_t>(car[0].words.begin(), car[0].words.begin() + 17), pose);
    EXPECT_EQ(car[1].registers(), (std::array<uint32_t, 4>{front_car, cara_tag::shown, 1, 0}));
    // The update comes last, once both the pose and the shown flag have been set.
    EXPECT_EQ(car[2].slot, cara_slot::update);
}

TEST_F(SelectionFrontScene, TheMusicStartsAgainOnlyWhenAskedWithTheLevelItCanTake) {
    struct Case {
        uint32_t reset;
        int32_t level;
        uint32_t handed;
    };
    // Any value but 0 asks for the music, as 1 and 5 show. Level 3 is handed on unchanged and 12
    // is held at 8.
    for (const Case c : {Case{1, 3, 3}, Case{5, 12, 8}, Case{0, 3, 0}}) {
        ram.write_u32(cell(slct_state::music_reset), c.reset);
        ram.write_u32(slct_globals::music_level, static_cast<uint32_t>(c.level));
        spy_calls().clear();
        enter();
        EXPECT_EQ(ram.read_u32(cell(slct_state::music_reset)), 0u);
        // The sound options set the music level too; the music's own set-up follows them.
        const size_t after_options = position(four_cc("sndm"), sndm_slot::allow_all_cues);
        // The search starts after the sound options because they set a level too, and theirs would
        // otherwise be found first.
        const size_t level = position(four_cc("sndm"), sndm_slot::set_music_level, after_options);
        if (c.reset == 0) {
            EXPECT_EQ(level, spy_calls().size()) << "no music set-up";
            EXPECT_TRUE(calls_to(four_cc("MIDI"), midi_slot::stop).empty());
            EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::set_music_song).empty());
            EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::music_command).empty());
            continue;
        }
        ASSERT_LT(level, spy_calls().size());
        EXPECT_EQ(spy_calls()[level].word(0), c.handed) << "level " << c.level;
        // Each search starts where the one before ended, which is what checks the order. A call
        // that is missing gives the size of the log, and so do the searches after it, so testing
        // the last index covers the whole chain.
        const size_t stop = position(four_cc("MIDI"), midi_slot::stop, level);
        const size_t song = position(four_cc("sndm"), sndm_slot::set_music_song, stop);
        const size_t command = position(four_cc("sndm"), sndm_slot::music_command, song);
        ASSERT_LT(command, spy_calls().size()) << "level, stop, song, command in that order";
        EXPECT_EQ(spy_calls()[song].word(0), 0u);
        EXPECT_EQ(spy_calls()[command].word(0), 0u);

        // Once done it is not done again.
        spy_calls().clear();
        // The first enter has cleared the request, so a second one has to leave the music playing.
        enter();
        EXPECT_TRUE(calls_to(four_cc("MIDI"), midi_slot::stop).empty());
    }
}

TEST_F(SelectionFrontScene, WithOneControllerTheTwoPlayerTitleItemsAreHiddenEveryTime) {
    struct Case {
        uint32_t ports;
        int16_t item_state; // of items 1 and 2 after the enter
    };
    // Each bit is one port, and what counts is how many are set: 0x2 is a single controller
    // although it is not in the first port, while 0x3 is the smallest set that leaves the items as
    // they were.
    for (const Case c : {Case{0x1, 0}, Case{0x0, 0}, Case{0x2, 0}, Case{0x3, 2}, Case{0xF, 2}}) {
        answers().present_ports = c.ports;
        // The second round puts the items back to 2 and enters again, so hiding them just on the
        // first enter would fail.
        for (int round = 0; round < 2; ++round) {
            // Shown, skipped: whatever they are, more than one controller leaves them so.
            for (int32_t index : {1, 2}) {
                ram.write_u16(item(slct_state::main_page, index) + slct::item::state, 2);
            }
            // The items on either side get a state of their own, which shows that the enter
            // touches none but items 1 and 2.
            ram.write_u16(item(slct_state::main_page, 0) + slct::item::state, 1);
            ram.write_u16(item(slct_state::main_page, 3) + slct::item::state, 1);
            enter();
            EXPECT_EQ(item_state(slct_state::main_page, 1), c.item_state) << "ports " << c.ports << " round " << round;
            EXPECT_EQ(item_state(slct_state::main_page, 2), c.item_state) << "ports " << c.ports << " round " << round;
            EXPECT_EQ(item_state(slct_state::main_page, 0), 1);
            EXPECT_EQ(item_state(slct_state::main_page, 3), 1);
        }
    }
}

TEST_F(SelectionFrontScene, LeaveHidesTheCarWaitsThenClearsTheViewAndGivesTheWorldBack) {
    // Counted before the enter, so the checks after the leave show that the pair takes and gives
    // back the same number of references.
    const uint32_t terrain_before = references(four_cc("QZTR"), 10),
                   environment_before = references(four_cc("QZEN"), 11);
    enter();
    // From here the log holds the calls of the leave alone, so the positions below cannot pick up
    // those of the enter.
    spy_calls().clear();
    leave();
    EXPECT_EQ(references(four_cc("QZTR"), 10), terrain_before);
    EXPECT_EQ(references(four_cc("QZEN"), 11), environment_before);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)), -1);

    const auto car = calls_to(four_cc("cara"));
    ASSERT_EQ(car.size(), 2u);
    // The car is hidden through the same tag that showed it, now with 0, and the update that
    // follows is what the order below is measured from.
    EXPECT_EQ(car[0].registers(), (std::array<uint32_t, 4>{front_car, cara_tag::shown, 0, 0}));
    const size_t hidden = position(four_cc("cara"), cara_slot::update);
    const size_t synced = position(four_cc("GMGR"), gmgr_slot::sync);
    const size_t freed = position(four_cc("TANM"), tanm_slot::clear);
    const size_t terrain = position(four_cc("TERR"), terr_slot::set_channel_terrain);
    const size_t environment = position(four_cc("UENV"), uenv_slot::set_channel_env);
    // The car is hidden before the wait for the graphics, and the buffer, the terrain and the
    // environment are given up only after it, when no running graphics task can still be using
    // them.
    EXPECT_LT(hidden, synced);
    EXPECT_LT(synced, freed);
    EXPECT_LT(freed, terrain);
    EXPECT_LT(terrain, environment);
    // Makes sure the calls were found before the log is indexed. With the increasing order above,
    // an environment index inside the log means the earlier ones are inside it too.
    ASSERT_LT(environment, spy_calls().size());
    EXPECT_EQ(spy_calls()[terrain].registers()[0], camera_view);
    // An id of -1 leaves the camera's view without a terrain, and the same goes for the
    // environment.
    EXPECT_EQ(static_cast<int32_t>(spy_calls()[terrain].word(1)), -1);
    EXPECT_EQ(static_cast<int32_t>(spy_calls()[environment].word(1)), -1);
}

} // namespace
} // namespace selection_front_scene_test
