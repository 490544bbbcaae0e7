// The set-ups of tk01, tk02, tk03, tk05 and tk06 on the engine world, each neighbour a
// spy: every call the set-up makes, in order, with its arguments as the synthetic
// image's values and the code's constants give them, against the track's golden trace;
// in the editor's state the same trace without the placement file. Then what each
// track's own steps leave: the lap copies raised in the image, tk06's second prop only
// for a single player, tk01's model hook, tk02's effect colour. tk07, the bare track, only
// names itself and reads the placement file, giving the track data back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/tracks/track_modules/track_01.h"
#include "game/tracks/track_modules/track_02.h"
#include "game/tracks/track_modules/track_03.h"
#include "game/tracks/track_modules/track_05.h"
#include "game/tracks/track_modules/track_06.h"
#include "game/tracks/track_modules/track_07.h"
#include "track_setup_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace track_setup_traces_test {

namespace {

namespace globals = game::main_segment::game_globals;

// One row of the parameter table. The tag serves three uses: the module's four-character tag, the
// stem of the golden file's name, and the suffix of the test's name.
struct Track {
    const char* tag;
    const game::kit::GuestModule* module;
};
const Track tracks[] = {{"tk01", &game::tracks::track_01::module},
                        {"tk02", &game::tracks::track_02::module},
                        {"tk03", &game::tracks::track_03::module},
                        {"tk05", &game::tracks::track_05::module},
                        {"tk06", &game::tracks::track_06::module}};

class TrackSetUpTrace : public TrackSetUpWorld, public ::testing::WithParamInterface<Track> {
protected:
    // GetParam() can be read here because gtest sets the parameter before it builds the fixture.
    TrackSetUpTrace() : TrackSetUpWorld(track_setup::tag_of(GetParam().tag), *GetParam().module) {}
};

TEST_P(TrackSetUpTrace, TheSetUpCallsItsNeighboursAsItsGoldenTraceSays) {
    load_track();
    // A copy, not a reference: the second load_track clears the shared trace, and both runs are
    // compared below.
    const std::vector<std::string> race = track_setup::trace();
    expect_golden(std::string(GetParam().tag) + "_setup.trace", race);
    // The spies do not write the scene record, so the 3 is the set-up's own work.
    EXPECT_EQ(ram.read_u8(scene_record_ + game::world::scene::scene_record::track_kind), 3);
    // Gives the module back so that the next acquire loads it afresh and its set-up runs again.
    release(track_setup::tag_of(GetParam().tag));

    // In the editor's state only the placement file is left out.
    set_global(globals::current_game_state, 10);
    load_track();
    std::vector<std::string> without = race;
    without.erase(std::remove(without.begin(), without.end(), std::string("tdta.9")), without.end());
    // The removal above would accept no such line or several, so this pins the placement file to
    // one read in the race state.
    EXPECT_EQ(std::count(race.begin(), race.end(), std::string("tdta.9")), 1);
    EXPECT_EQ(track_setup::trace(), without);
}

// The generator names each case by its tag, which is unique and alphanumeric as gtest demands.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackSetUpTrace, ::testing::ValuesIn(tracks),
                         [](const auto& info) { return std::string(info.param.tag); });

class Track02SetUp : public TrackSetUpWorld {
protected:
    Track02SetUp() : TrackSetUpWorld(four_cc("tk02"), game::tracks::track_02::module) {}
};

TEST_F(Track02SetUp, TheSecondSkipZoneLiesOneLapOnAndTheEffectColourIsPaleYellow) {
    namespace tk02 = game::tracks::track_02;
    load_track();
    // Covers the three floats at 0x0C, 0x10 and 0x14. On the first pass the word at +0x0C must
    // equal the image's bit for bit, while its twin in the next 28-byte record, at +0x28, must be
    // the image's value plus 5245.
    for (uint32_t field = 0x0C; field <= 0x14; field += 4) {
        EXPECT_EQ(cell(tk02::state::skip_zones + field), image_word(four_cc("tk02"), tk02::state::skip_zones + field));
        EXPECT_EQ(cell_f32(tk02::state::skip_zones + 28 + field),
                  image_f32(tk02::state::skip_zones + 28 + field) + 5245.0f);
    }
    EXPECT_EQ(cell(tk02::state::skip_zones), image_word(four_cc("tk02"), tk02::state::skip_zones)) << "x is kept";
    // Drops the set-up's own lines, so that what follows holds the hook's call alone.
    track_setup::trace().clear();
    call(LOOKUP_FUNC(tk02::module.address_of(tk02::tk02_effectColour_offset)), {123});
    // The third number is 0.8 as a float, which nine digits show as 0.800000012. The argument 123
    // does not appear in the line.
    EXPECT_EQ(track_setup::trace(), std::vector<std::string>{"GMGR.17 1 1 0.800000012 1"});
}

class Track06SetUp : public TrackSetUpWorld {
protected:
    Track06SetUp() : TrackSetUpWorld(four_cc("tk06"), game::tracks::track_06::module) {}
};

TEST_F(Track06SetUp, WarpRecordsOfLaterLapsAreRaisedByLapsAndTheMovingPropIsASinglePlayers) {
    namespace tk06 = game::tracks::track_06;
    // Must come before load_track, since the set-up reads the player count while it runs; the
    // world's default is 1.
    set_global(globals::players, 2);
    load_track();
    const auto& lines = track_setup::trace();
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("trig.4", 0) == 0; }));
    // The trailing space keeps slots such as 10 to 19 from counting as slot 1.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("trig.1 ", 0) == 0; }), 1);
    // An offset in the track's image and the amount the set-up must have added to the float there.
    struct Case {
        uint32_t at;
        float raise;
    };
    // Records on both sides of a change of lap. Zones are 28 bytes: 7 and 13 rise by one lap of
    // 8305, 14 by two (16610), while 3 and 21 stay. Boxes are 36 bytes: 2 rises by one lap and 5
    // by two, while 6, and the first word of 4, stay as the image has them.
    const Case cases[] = {
        {tk06::state::warp_zones + 28 * 3 + 0x0C, 0.0f},     {tk06::state::warp_zones + 28 * 7 + 0x0C, 8305.0f},
        {tk06::state::warp_zones + 28 * 13 + 0x14, 8305.0f}, {tk06::state::warp_zones + 28 * 14 + 0x10, 16610.0f},
        {tk06::state::warp_zones + 28 * 21 + 0x0C, 0.0f},    {tk06::state::warp_boxes + 36 * 2 + 0x18, 8305.0f},
        {tk06::state::warp_boxes + 36 * 5 + 0x20, 16610.0f}, {tk06::state::warp_boxes + 36 * 6 + 0x1C, 0.0f},
        {tk06::state::warp_boxes + 36 * 4 + 0x00, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(cell_f32(c.at), image_f32(c.at) + c.raise);
    }
    EXPECT_EQ(ram.read_u32(globals::record + game::tracks::track_module::track_settings::track_title),
              tk06::module.address_of(tk06::state::track_name));
}

class Track07SetUp : public TrackSetUpWorld {
protected:
    Track07SetUp() : TrackSetUpWorld(four_cc("tk07"), game::tracks::track_07::module) {}
};

TEST_F(Track07SetUp, TheBareTrackNamesItselfReadsThePlacementFileAndGivesTheTrackDataBack) {
    namespace tk07 = game::tracks::track_07;
    namespace words = game::tracks::track_module::module_words;
    for (const int32_t state : {5, 10}) {
        SCOPED_TRACE(state);
        set_global(globals::current_game_state, state);
        load_track();
        // The track data's shutdown shows its only reference given back.
        const std::vector<std::string> released = {"tdta.0"};
        const std::vector<std::string> with_file = {"tdta.9", "tdta.0"};
        // In state 10 the file is not read, so the shutdown line stands alone; in state 5 the read
        // must come before it.
        EXPECT_EQ(track_setup::trace(), state == 10 ? released : with_file);
        EXPECT_EQ(ram.read_u32(globals::record + game::tracks::track_module::track_settings::track_title),
                  tk07::module.address_of(tk07::state::track_name));
        EXPECT_EQ(ram.read_string(tk07::module.address_of(tk07::state::track_name)), "VANTOR SEVEN");
        // The module word must be cleared as well, so that no stale table address is left behind
        // once the track data is gone.
        EXPECT_EQ(ram.read_u32(words::track_data), 0u);
        EXPECT_EQ(get(four_cc("tdta")), 0u);
        EXPECT_EQ(ram.read_u8(scene_record_ + game::world::scene::scene_record::track_kind), 0);

        // Both exports return at once.
        call(LOOKUP_FUNC(game::kit::export_slot(rdram(), table_, tk07::slot::update)), {});
        call(LOOKUP_FUNC(game::kit::export_slot(rdram(), table_, tk07::slot::shutdown)), {});
        // The trace has not grown, which shows that neither export called a spied neighbour.
        EXPECT_EQ(track_setup::trace(), state == 10 ? released : with_file);
        // Without this the second state would find the module still loaded and its set-up would
        // not run again.
        release(four_cc("tk07"));
    }
}

class Track01SetUp : public TrackSetUpWorld {
protected:
    Track01SetUp() : TrackSetUpWorld(four_cc("tk01"), game::tracks::track_01::module) {}
};

TEST_F(Track01SetUp, TheModelHookHidesThePlacedObjectAndLetsTheHitGoOn) {
    namespace tk01 = game::tracks::track_01;
    load_track();
    // The display object spy hands out handles from 40 upwards and load_track restarts the count,
    // so 40 is the first object the set-up asked for.
    EXPECT_EQ(cell(tk01::state::placed_object), 40u);
    track_setup::trace().clear();
    // The answer 0 is what lets the hit go on. The handle 40 in the line below is the one stored
    // at load, not one of the arguments passed here.
    EXPECT_EQ(call(LOOKUP_FUNC(tk01::module.address_of(tk01::tk01_modelHook_offset)), {1, 2, 3, 4}), 0u);
    EXPECT_EQ(track_setup::trace(), std::vector<std::string>{"DOBJ.14 40 2"});
}

} // namespace
} // namespace track_setup_traces_test
} // namespace engine_test
