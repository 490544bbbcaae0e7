// The race module's entry and shutdown from the synthetic image: the set-up of a new race
// (the intro's turntable and images) and of a playback (its music by level, the countdown
// at once), the players' cars, the bounds of the player getter, a reload that starts the
// module's data afresh, and the shutdown's silence.
#include <gtest/gtest.h>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/models.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/screen_layout.h"
#include "game/vehicle/car_motion.h"
#include "race_module_world.h"

namespace race_test {
namespace race_module_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace modl_slot = game::engine::models::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace motn_slot = game::vehicle::car_motion::slot;

using RaceModule = RaceWorld;

TEST_F(RaceModule, ANewRaceStartsTheIntroWithTheTurntableAndTheTracksImages) {
    // A non-zero value planted before the load, so that the zero expected afterwards can only come
    // from the entry clearing it.
    ram.write_u32(rc_globals::flags_expected, 9);
    // Set before the load because the entry itself reads the angle: the same 0.75 has to come back
    // as the second argument of the matrix rotation.
    put_floats(rc_globals::intro_angle, {0.75f});
    load(1);

    EXPECT_EQ(phase(), rc::phase::intro);
    EXPECT_FLOAT_EQ(timer(), 8.0f);
    // The global phase is a signed halfword, while each view keeps its camera phase as a full
    // word; both must say 1 during the intro.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(rc_globals::race_phase)), 1);
    EXPECT_EQ(ram.read_u32(players_[0].view + rc::player_view::camera_phase), 1u);
    EXPECT_EQ(ram.read_u32(rc_globals::flags_expected), 0u);
    // Four bytes of 1 read as one word: all four are set even though a single player was loaded.
    EXPECT_EQ(ram.read_u32(rc_globals::cars), 0x01010101u);
    EXPECT_EQ(race_main_segment().profile_names,
              (std::vector<std::string>{"PDR", "PDRV2", "PINPUT", "PWORLD", "PAFTER"}));
    EXPECT_EQ(ram.read_u32(cell(rc_state::section_drivers)), 21u);
    EXPECT_EQ(ram.read_u32(cell(rc_state::section_drivers_after)), 22u);
    EXPECT_EQ(ram.read_u32(cell(rc_state::section_input)), 23u);

    const auto turn = calls_to(four_cc("FMTX"), fmtx_slot::rotate);
    ASSERT_EQ(turn.size(), 1u);
    EXPECT_EQ(turn[0].word(0), players_[0].view + rc::player_view::matrix);
    EXPECT_FLOAT_EQ(turn[0].single_word(1), 0.75f);
    EXPECT_EQ(turn[0].word(2), 122u);
    // Track slot 3's images: the fourth of each table, placed centred on x 160 at y 138.
    const std::vector<std::pair<uint32_t, uint32_t>> images = {{four_cc("QZBT"), 53}, {four_cc("QZBT"), 79}};
    const auto& assets = race_main_segment().acquired_assets;
    // Only the first two acquisitions are compared, in order; whatever is acquired after them is
    // left open.
    EXPECT_EQ(std::vector(assets.begin(), assets.begin() + 2), images);
    // The first two calls carry the image numbers in the order they were acquired; the third
    // carries a position, x in word 2 and y in word 3.
    const auto places = calls_to(four_cc("SPRT"), sprt_slot::set);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].word(2), 53u);
    EXPECT_EQ(places[1].word(2), 79u);
    EXPECT_EQ(places[2].word(1), 2u);
    EXPECT_EQ(places[2].word(2), 160u);
    EXPECT_EQ(places[2].word(3), 138u);
    // One view during the intro; the five target models get the race's callback.
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 1u);
    // The second argument is the address of a list of views in guest memory, so the first view is
    // read through it.
    EXPECT_EQ(ram.read_u32(layout[0].word(1)), players_[0].view);
    const auto models = calls_to(four_cc("MODL"), modl_slot::set_extra_value);
    ASSERT_EQ(models.size(), 5u);
    EXPECT_EQ(models[1].word(0), 278u);
    // The callback is a guest address inside the loaded module, so it is the image's present base
    // plus the routine's offset and changes with each place of loading.
    EXPECT_EQ(models[1].word(1), image() + rc::race_onTargetModel_offset);
}

TEST_F(RaceModule, APlaybackStartsAtTheCountdownWithNoImagesAndKeepsTheExpectedFlags) {
    ram.write_u32(rc_globals::flags_expected, 9);
    ram.write_u32(rc_globals::music_level, 4);
    load(2, true);

    EXPECT_EQ(phase(), rc::phase::countdown);
    EXPECT_FLOAT_EQ(timer(), 5.0f);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(rc_globals::race_phase)), 3);
    EXPECT_EQ(ram.read_u32(players_[1].view + rc::player_view::camera_phase), 3u);
    // The 9 written before the load survives, where a new race clears it to 0.
    EXPECT_EQ(ram.read_u32(rc_globals::flags_expected), 9u);
    EXPECT_TRUE(calls_to(four_cc("FMTX"), fmtx_slot::rotate).empty());
    EXPECT_TRUE(calls_to(four_cc("SPRT")).empty());
    EXPECT_EQ(ram.read_u32(cell(rc_state::ready_cue_armed)), 1u); // armed as the race goes live
}

TEST_F(RaceModule, PlaybackMusicFollowsTheMusicLevel) {
    struct Case {
        int32_t level;
        bool plays;
        float volume;
    };
    // Levels 0 and 1 set no volume at all. From 2 to 6 the volume is (level - 1) / 8, so level 4
    // gives 0.375. Level 7 leaves that line, at 0.8125 instead of 0.75, and 12 shows that higher
    // levels stay at that top value.
    const Case cases[] = {{0, false, 0}, {1, false, 0},     {2, true, 0.125f}, {3, true, 0.25f}, {4, true, 0.375f},
                          {5, true, 0.5f}, {6, true, 0.625f}, {7, true, 0.8125f}, {12, true, 0.8125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Calls pile up across loads, so they are cleared on each pass to let the count below
        // speak for this level alone.
        spy_calls().clear();
        ram.write_u32(rc_globals::music_level, static_cast<uint32_t>(c.level));
        load(1, true);
        const auto volume = calls_to(four_cc("MIDI"), midi_slot::set_volume);
        ASSERT_EQ(volume.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            // The volume is a float argument, so it is read from register f12 and not from the
            // integer words.
            EXPECT_FLOAT_EQ(volume[0].f12, c.volume);
        }
        // The entry picks the music, so the module has to go before the next level can be tried
        // with a new load.
        unload();
    }
}

TEST_F(RaceModule, EachPlayersCarTakesItsSelectionAndTheMotionItsSetupByte) {
    for (uint32_t i = 0; i < 2; ++i) {
        // Each player's selection takes 6 bytes: a halfword at 0, a signed halfword at 2 and a
        // byte at 4. Player 0 gets 4, -2 and 0x90, player 1 gets 5, -3 and 0x91, so reading the
        // wrong entry shows up.
        const uint32_t setup = rc_globals::player_setup + 6 * i;
        ram.write_u16(setup, static_cast<uint16_t>(4 + i));
        ram.write_u16(setup + 2, static_cast<uint16_t>(-2 - static_cast<int32_t>(i)));
        ram.write_u8(setup + 4, static_cast<uint8_t>(0x90 + i));
    }
    load(2);
    // Player 1's car gets the halfwords at 0x80025E2E and 0x80025E30.
    EXPECT_EQ(ram.read_u32(players_[1].car + rc::car_object::model), 5u);
    // The halfword 0xFFFD must be sign-extended into the car's word to read as -3.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(players_[1].car + rc::car_object::look)), -3);
    // The byte has its top bit set and must be widened without sign: 0x91, not 0xFFFFFF91.
    EXPECT_EQ(ram.read_u32(players_[1].motion + rc::motion_record::setup_byte), 0x91u);
    const auto vehicles = calls_to(four_cc("motn"), motn_slot::set_up_vehicle);
    ASSERT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles[1].registers()[0], players_[1].motion);
    EXPECT_EQ(vehicles[1].word(1), 4u); // the selection's first halfword less one
    const auto refreshed = calls_to(four_cc("cara"), cara_slot::update);
    ASSERT_EQ(refreshed.size(), 2u);
    EXPECT_EQ(refreshed[1].word(0), players_[1].car);
}

TEST_F(RaceModule, MorePlayersThanTheTableHoldsStopAtFour) {
    // The world has four player records, and its player spy looks them up with a checked index, so
    // asking for a fifth would throw.
    load(6);
    // The stored count is the limited 4, not the 6 asked for, so code that loops over it stays
    // inside the table.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(rc_state::player_table + rc::player_table::count))), 4);
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update).size(), 4u);
    EXPECT_NE(ram.read_u32(cell(rc_state::player_module)), 0u); // the handles after the table are intact
}

TEST_F(RaceModule, ThePlayerGetterAnswersOnlyInsideThePlayerCount) {
    load(2);
    EXPECT_EQ(race_call(rc::slot::get_player, {0}).v0, players_[0].record);
    EXPECT_EQ(race_call(rc::slot::get_player, {1}).v0, players_[1].record);
    // Index 2 equals the count and is the first one refused, with a null address.
    EXPECT_EQ(race_call(rc::slot::get_player, {2}).v0, 0u);
    // Passed as 0xFFFFFFFF, this must be refused as well; a signed test against the count alone
    // would let -1 through to the word before the table.
    EXPECT_EQ(race_call(rc::slot::get_player, {static_cast<uint32_t>(-1)}).v0, 0u);
}

TEST_F(RaceModule, AReloadStartsTheDataAfreshAtANewAddress) {
    load(1);
    // Kept now because image() follows the current block and will give the new address after the
    // reload.
    const uint32_t first = image();
    // Both cells are set to the opposite of their starting values, 1 and 0, so data carried over
    // from the first load would fail the checks below.
    ram.write_u32(cell(rc_state::start_cue_armed), 0);
    ram.write_u32(cell(rc_state::targets_awarded), 1);
    unload();
    const uint32_t spacer = alloc(0x40); // the next load lands elsewhere
    ASSERT_NE(spacer, 0u);
    load(1);
    EXPECT_NE(image(), first);
    EXPECT_EQ(ram.read_u32(cell(rc_state::start_cue_armed)), 1u);
    EXPECT_EQ(ram.read_u32(cell(rc_state::targets_awarded)), 0u);
    // A starting value that is not zero, so merely clearing the new data would not be enough.
    EXPECT_FLOAT_EQ(float_at(cell(rc_state::clock_cap)), 5999.5f);
}

TEST_F(RaceModule, TheShutdownStopsEveryHandleAndClearsTheCars) {
    load(1);
    // Drops the calls made while loading, so that only the shutdown's own stops are counted.
    spy_calls().clear();
    // Calls the shutdown slot directly instead of unloading, which keeps the module's image in
    // place for the cell addresses compared below.
    race_call(rc::slot::shutdown);
    const auto stopped = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 14u);
    for (uint32_t k = 0; k < 14; ++k) {
        // What is passed is the address of each handle's cell, not the handle in it. The cells lie
        // 8 bytes apart and are stopped in order, the last at offset 104.
        EXPECT_EQ(stopped[k].word(0), cell(rc_state::sound_handles + 8 * k));
    }
    // The load had set this word to 0x01010101, so the zero is the shutdown's work.
    EXPECT_EQ(ram.read_u32(rc_globals::cars), 0u);
}

} // namespace
} // namespace race_module_test
} // namespace race_test
