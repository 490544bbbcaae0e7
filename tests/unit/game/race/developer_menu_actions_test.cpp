// What the developer menu's rows run: the race set-up's starts, the replay switch, the
// audio stops, the music test and the sound test (one emitter at the sound's natural
// pitch, kept between the image's floor and 2.0); and the render callback a view gets:
// its exact display-list words, the render-state bits and the video features it sets.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "developer_menu_world.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/gui_toolkit.h"
#include "pallix/events.h"
#include "pallix/vi.h"

namespace race_test {
namespace developer_menu_actions_test {
namespace {

namespace emit_slot = game::engine::emitters::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace amgr_slot = game::engine::audio_manager::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// Runs the menu's row routines one at a time and checks them by the calls the spies recorded and
// the words left in memory. A test steers a routine through next_emitter_, rate_ and the image's
// cells, which the spies and the routine read at the time of the call. Recorded calls add up over
// a test, so a test clears them before a further run whose calls it checks by count or by
// position.
class DeveloperMenuActions : public DeveloperMenuWorld {
protected:
    // The cells lie at the image's base plus an offset, so the sound item can be hung on its cell
    // only after load(). The item has to exist because the sound test reads its state halfword at
    // 0xC to tell a stop from a play.
    void SetUp() override {
        DeveloperMenuWorld::SetUp();
        ram.write_u32(ggui_words::gui_toolkit, acquire(four_cc("ugui")));
        load();
        sound_item_ = alloc(0x34);
        ram.write_u32(cell(ggui_state::sound_item), sound_item_);
        ram.write_u16(sound_item_ + 0xC, 2); // hovered: any state but the stop
        auto& behave = spy_behaviours();
        // The lambda reads the member when it is called, so a test can change the answer between
        // two runs; -1 plays the part of no emitter being free.
        behave[{four_cc("EMIT"), emit_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(next_emitter_));
        };
        behave[{four_cc("sndm"), sndm_slot::get_sound_rate}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, rate_);
        };
        // The made-up address carries the sound's number, so sound 12 is named at 0x8044000C and a
        // check of the address shows which number was asked for.
        behave[{four_cc("sndm"), sndm_slot::get_sound_name}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x80440000u + game::kit::Arguments(rdram, ctx).word(0));
        };
    }
    // Enters a routine by its offset in the image, the same address that the pages give a row as
    // its handler.
    game::kit::CallResult run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return routine(image() + offset, words);
    }
    // The emitter and last-sound cells use -1 for none, so they are compared as signed words.
    int32_t cell_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }

    uint32_t sound_item_ = 0;
    int32_t next_emitter_ = 4;
    // Divided by the image's 16000 this gives a pitch of 1.5, which lies inside the limits and
    // shows the plain ratio.
    uint32_t rate_ = 24000;
};

// The single start drops the opponents when there is more than one player, and the multiplayer
// start raises the players to at least two but leaves the opponents as they were. The two request
// different states, 5 and 6.
TEST_F(DeveloperMenuActions, TheRaceSetUpStartsSetThePlayersAndOpponentsFirst) {
    namespace g = ggui_globals;
    struct Case {
        uint32_t routine;
        uint32_t players, opponents;
        uint32_t players_after, opponents_after;
        int32_t state;
    };
    // Two players with five opponents become two with none, while one player keeps all five. For
    // the multiplayer start, 1 and 0 players both become 2, and 3 stays 3.
    const Case cases[] = {{ggui::ggui_startRace_offset, 2, 5, 2, 0, 5},
                          {ggui::ggui_startRace_offset, 1, 5, 1, 5, 5},
                          {ggui::ggui_startMultiRace_offset, 1, 5, 2, 5, 6},
                          {ggui::ggui_startMultiRace_offset, 0, 5, 2, 5, 6},
                          {ggui::ggui_startMultiRace_offset, 3, 5, 3, 5, 6}};
    for (const Case& c : cases) {
        // Both words are written anew in each pass, since the routine under test changes them.
        ram.write_u32(g::players, c.players);
        ram.write_u32(g::opponent_count, c.opponents);
        run(c.routine, {item_record(1)});
        EXPECT_EQ(ram.read_u32(g::players), c.players_after);
        EXPECT_EQ(ram.read_u32(g::opponent_count), c.opponents_after);
        EXPECT_EQ(next_state(), c.state);
    }
}

// The routine flips the halfword: from 0 to 1 it also requests the state that is running, here 5,
// so that the state starts over; from 1 to 0 it leaves the request word alone.
TEST_F(DeveloperMenuActions, ReplayOnRestartsTheRunningStateAndReplayOffOnlyClearsIt) {
    ram.write_u32(ggui_globals::current_game_state, 5);
    run(ggui::ggui_toggleReplay_offset, {item_record(1)});
    EXPECT_EQ(ram.read_u16(ggui_globals::replay), 1);
    EXPECT_EQ(next_state(), 5);
    // With the first run's request wiped to -1, a request made by the second run would show.
    ram.write_u32(ggui_globals::next_game_state, static_cast<uint32_t>(-1));
    run(ggui::ggui_toggleReplay_offset, {item_record(1)});
    EXPECT_EQ(ram.read_u16(ggui_globals::replay), 0);
    EXPECT_EQ(next_state(), -1);
}

TEST_F(DeveloperMenuActions, TheAudioStopsPassTheirItemOn) {
    const uint32_t item = item_record(7);
    run(ggui::ggui_midiAction_offset, {item});
    run(ggui::ggui_stopEmitterVoices_offset, {item});
    run(ggui::ggui_audioAction_offset, {item});
    // One call from each of the three routines and nothing besides, so no stop reaches into
    // another's module.
    ASSERT_EQ(spy_calls().size(), 3u);
    EXPECT_EQ(calls_to(four_cc("MIDI"), midi_slot::stop).at(0).word(0), item);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::silence_all).at(0).word(0), item);
    EXPECT_EQ(calls_to(four_cc("AMGR"), amgr_slot::halt).at(0).word(0), item);
}

// The routine gets the item, follows the pointer at 0x28 to the value record and looks at the
// halfword at 0x1E there. A 1 means closed and ends the routine before any call; the 2 used
// afterwards lets it play.
TEST_F(DeveloperMenuActions, TheMusicTestPlaysTheSongsLowHalfUnlessItsValueIsClosed) {
    const uint32_t item = alloc(0x34);
    const uint32_t value = alloc(0x48);
    ram.write_u32(item + 0x28, value);
    // The high half holds a 3 that must not reach the sound manager: 0x00030009 has to arrive as
    // song 9.
    ram.write_u32(cell(ggui_state::song_number), 0x00030009u);
    ram.write_u16(value + 0x1E, 1);
    run(ggui::ggui_musicTest_offset, {item});
    EXPECT_TRUE(spy_calls().empty());
    ram.write_u16(value + 0x1E, 2);
    run(ggui::ggui_musicTest_offset, {item});
    ASSERT_EQ(spy_calls().size(), 2u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_song).at(0).word(0), 9u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::music_command).at(0).word(0), 0u);
}

// This routine is handed the slider's value record, not the item; the item it needs for the stop
// state comes from the sound_item cell. A change of selection is found by comparing sound_number
// with last_sound, and both cells are updated as a sound starts.
TEST_F(DeveloperMenuActions, TheSoundTestPlaysTheSelectionOnOneEmitterAtItsNaturalPitch) {
    ram.write_u32(cell(ggui_state::sound_number), 12);
    const uint32_t value = value_record(3);
    run(ggui::ggui_soundTest_offset, {value});
    // Nothing was playing: the name on the value, a new emitter with the sound, its mode,
    // its pitch (24000 / 16000) and the play.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    // Reducing the calls to module and slot lets one comparison catch a missing, an extra and a
    // misplaced call alike.
    for (const SpyCall& call : spy_calls()) {
        order.emplace_back(call.tag, call.slot);
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("sndm"), sndm_slot::get_sound_name},
                                                                 {four_cc("ugui"), ugui_slot::set_slider_name},
                                                                 {four_cc("EMIT"), emit_slot::alloc},
                                                                 {four_cc("EMIT"), emit_slot::set_sound},
                                                                 {four_cc("EMIT"), emit_slot::set_params},
                                                                 {four_cc("sndm"), sndm_slot::get_sound_rate},
                                                                 {four_cc("EMIT"), emit_slot::set_pitch},
                                                                 {four_cc("EMIT"), emit_slot::play}}));
    const SpyCall name = calls_to(four_cc("ugui"), ugui_slot::set_slider_name).at(0);
    EXPECT_EQ(name.word(0), value);
    EXPECT_EQ(name.word(1), 0x80440000u + 12);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_sound).at(0).registers()[1], 12u);
    const SpyCall params = calls_to(four_cc("EMIT"), emit_slot::set_params).at(0);
    // The first word is the emitter that the allocation handed out; the other three are the fixed
    // mode.
    EXPECT_EQ((std::vector<uint32_t>{params.word(0), params.word(1), params.word(2), params.word(3)}),
              (std::vector<uint32_t>{4, 5, 0, 0}));
    // 1.5 has an exact float form, so plain equality is enough here, as it is for the limits 2.0
    // and 0.375 below.
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_pitch).at(0).single_word(1), 1.5f);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::play).at(0).word(0), 4u);
    EXPECT_EQ(cell_s32(ggui_state::sound_emitter), 4);
    EXPECT_EQ(cell_s32(ggui_state::last_sound), 12);

    // The same selection again starts nothing.
    spy_calls().clear();
    // last_sound still equals sound_number at 12, and the routine returns before it even asks for
    // the name.
    run(ggui::ggui_soundTest_offset, {value});
    EXPECT_TRUE(spy_calls().empty());

    // Another stops the playing one first; the ratio stays within the floor and 2.0.
    struct Case {
        uint32_t rate;
        float pitch;
    };
    // 48000 / 16000 is 3.0 and is cut to 2.0, and 1000 / 16000 is 0.0625 and is raised to 0.375.
    // The other two land on the limits themselves: 32000 gives 2.0 and 6000 gives 0.375.
    const Case cases[] = {{48000, 2.0f}, {1000, 0.375f}, {32000, 2.0f}, {6000, 0.375f}};
    // Starts past 12 and grows with each pass, because a repeated number would count as the same
    // selection and start nothing.
    uint32_t sound = 13;
    for (const Case& c : cases) {
        rate_ = c.rate;
        ram.write_u32(cell(ggui_state::sound_number), sound);
        spy_calls().clear();
        run(ggui::ggui_soundTest_offset, {value});
        // The spy hands out 4 each time, so the emitter freed here is the one the run before had
        // started.
        EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::free).at(0).word(0), 4u);
        EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::set_pitch).at(0).single_word(1), c.pitch) << c.rate;
        EXPECT_EQ(cell_s32(ggui_state::last_sound), static_cast<int32_t>(sound));
        ++sound;
    }
}

// State 3 on the sound item means stop. The routine then frees the emitter it holds, if it holds
// one, and sets both cells to -1, so that the sound last played can be chosen again.
TEST_F(DeveloperMenuActions, TheSoundTestStopsOnItsItemsStopStateAndKeepsNoEmitterItCouldNotGet) {
    ram.write_u32(cell(ggui_state::sound_emitter), 6);
    ram.write_u32(cell(ggui_state::last_sound), 3);
    ram.write_u16(sound_item_ + 0xC, 3);
    run(ggui::ggui_soundTest_offset, {value_record(1)});
    // The release is the sole call, so a stop neither looks up a name nor allocates an emitter,
    // whatever the selection is.
    ASSERT_EQ(spy_calls().size(), 1u);
    EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::free).at(0).word(0), 6u);
    EXPECT_EQ(cell_s32(ggui_state::sound_emitter), -1);
    EXPECT_EQ(cell_s32(ggui_state::last_sound), -1);
    // Stopped again: nothing to free.
    spy_calls().clear();
    // The emitter cell is -1 by now, and that value must not be passed to the release.
    run(ggui::ggui_soundTest_offset, {value_record(1)});
    EXPECT_TRUE(spy_calls().empty());

    // No emitter free: the test keeps none and starts the same sound at the next call.
    ram.write_u16(sound_item_ + 0xC, 1);
    ram.write_u32(cell(ggui_state::sound_number), 8);
    next_emitter_ = -1;
    run(ggui::ggui_soundTest_offset, {value_record(1)});
    EXPECT_EQ(cell_s32(ggui_state::sound_emitter), -1);
    // Had the cell taken the 8, the next call would see an unchanged selection and the sound would
    // stay silent even with an emitter free again.
    EXPECT_EQ(cell_s32(ggui_state::last_sound), -1);
    EXPECT_TRUE(calls_to(four_cc("EMIT"), emit_slot::set_sound).empty());
}

/// The VI's control word after a tick, from a mode whose control word has every switch on.
class DeveloperMenuRenderSettings : public DeveloperMenuActions {
protected:
    static constexpr uint32_t mode_control = 0x331E; // gamma, gamma dither, divot and anti-alias bits

    // The list module answers with the address of a word that holds the cursor, not with the
    // cursor itself. The callback can therefore move the cursor on in place, and the tests read
    // its new position from list_word_.
    void SetUp() override {
        DeveloperMenuActions::SetUp();
        mode_ = alloc(0x50);
        ram.write_u32(mode_ + 0x04, mode_control);
        list_word_ = alloc(4);
        list_ = alloc(0x40);
        ram.write_u32(list_word_, list_);
        spy_behaviours()[{four_cc("GMGR"), gmgr_slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, list_word_);
        };
    }
    // Sets the mode, runs the callback on top of it and takes one tick, so the result is the
    // mode's control word as changed by the video features. The mode goes first so that the
    // callback's changes apply to it.
    uint32_t control_after_callback() {
        pallix::vi_set_mode(rdram(), mode_);
        // The four words are marks without meaning; none of the expected results depends on them.
        run(ggui::ggui_applyRenderSettings_offset, {0x11, 0x22, 0x33, 0x44});
        // Held over both the update and the snapshot, so the status read belongs to this tick.
        std::lock_guard lock(pallix::events_mutex());
        pallix::update_vi_state();
        return pallix::vi_snapshot_locked().status;
    }
    void switches(uint32_t on) {
        for (const uint32_t word : {ggui_globals::video_gamma, ggui_globals::gamma_dither, ggui_globals::divot_filter,
                                    ggui_globals::dither_filter}) {
            ram.write_u32(word, on);
        }
    }

    uint32_t mode_ = 0, list_word_ = 0, list_ = 0;
};

TEST_F(DeveloperMenuRenderSettings, TheCallbackAppendsTheDitherModesAndSetsTheRenderBits) {
    ram.write_u32(ggui_globals::colour_dither_index, 2);
    ram.write_u32(ggui_globals::alpha_dither_index, 1);
    control_after_callback();
    // A pipe sync, then the image's tables' entries 2 and 1.
    const uint32_t expected[] = {0xE7000000u, 0, 0xE3001801u, 0xC0, 0xE3001A01u, 0x10};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ram.read_u32(list_ + 4 * i), expected[i]) << i;
    }
    // Three commands of two words each were written, so the cursor moved by 24 bytes.
    EXPECT_EQ(ram.read_u32(list_word_), list_ + 24);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_user_word_a).at(0).word(0), 0xFFFFFFFFu);
    // This second call is made because the row's switch is off; with it on, the check further down
    // finds none.
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_user_word_b).at(0).word(0), 0x400000u);
    // With the row's switch on, the extra bit stays; an index past 3 wraps into the table.
    ram.write_u32(ggui_globals::keep_dither_bit, 1);
    // Only the low two bits count: 7 & 3 is 3, whose table entry is 0x40.
    ram.write_u32(ggui_globals::colour_dither_index, 7);
    spy_calls().clear();
    control_after_callback();
    EXPECT_TRUE(calls_to(four_cc("STAT"), stat_slot::set_user_word_b).empty());
    // The cursor was not set back, so the second run's commands begin 24 bytes in, and the colour
    // dither's value is the fourth word of them, at 12.
    EXPECT_EQ(ram.read_u32(list_ + 24 + 12), 0x40u);
}

TEST_F(DeveloperMenuRenderSettings, TheFourSwitchesSetOneVideoFeatureOfEachPair) {
    switches(0); // 0xAA: gamma, gamma dither, divot and dither filter off
    // 0x331E loses the bits 0x1C for gamma, gamma dither and divot and becomes 0x3302; the
    // anti-alias bits 0x300 stay.
    EXPECT_EQ(control_after_callback(), 0x3302u);
    switches(1); // 0x55: all on; the dither filter drops the anti-alias bits
    // The three features remain, 0x300 is cleared and the dither filter's 0x10000 is added: 0x331E
    // becomes 0x301E and then 0x1301E.
    EXPECT_EQ(control_after_callback(), 0x1301Eu);
}

TEST_F(DeveloperMenuRenderSettings, AViewGetsTheCallbackInItsListWithKey33) {
    spy_behaviours()[{four_cc("CHAN"), chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // The lookup hands its result back through the pointer in its third argument, so the spy
        // has to write to memory instead of returning a value.
        ram.write_u32(game::kit::Arguments(rdram, ctx).word(2), 0x80345000u);
    };
    ggui_call(ggui::slot::add_channel, {0x80123400u});
    const SpyCall get = calls_to(four_cc("CHAN"), chan_slot::get).at(0);
    EXPECT_EQ(get.word(0), 0x80123400u);
    EXPECT_EQ(get.word(1), 6u);
    EXPECT_EQ(get.word(3), 0u);
    const SpyCall add = calls_to(four_cc("CBCK"), cbck_slot::add).at(0);
    // The first register must hold the list that the lookup wrote, not the address of the variable
    // it was written to.
    EXPECT_EQ(add.registers(),
              (std::array<uint32_t, 4>{0x80345000u, image() + ggui::ggui_applyRenderSettings_offset, 0, 33}));
}

} // namespace
} // namespace developer_menu_actions_test
} // namespace race_test
