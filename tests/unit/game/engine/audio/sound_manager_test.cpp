// The sound manager's spine from the synthetic image: its loads at two addresses and
// what the entry sets up and calls, the shutdown, the per-frame update with its
// replay, results and pause policies, the music commands, the effect presets and
// mono, and the menu cues with their latches; neighbours are spies in their slots.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/music_player.h"
#include "game/kit/module_exports.h"
#include "sound_world.h"

namespace engine_test {
namespace sound_manager_test {
namespace {

using namespace sound_world;
namespace slot = sndm::slot;
namespace es = sndm::emit_slot;
namespace field = sndm::emitter;
namespace amgr_slot = game::engine::audio_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace ear_slot = game::engine::ears::slot;

// Runs the manager's module-wide work: loading, shutdown, the per-frame update, music commands and
// menu cues. A test writes the game's settings or the input state into place, calls one slot, and
// reads the result from the module's state cells and from the calls its neighbours' spies
// recorded. The helpers here write the three volume levels and pick the volume calls out of the
// spy list in call order. State carries over between slot calls, so the order of steps inside a
// test matters; reload() starts the module afresh at another address.
class SoundManager : public SoundWorld {
protected:
    // Writes the levels to the game's globals, outside the module. The entry and the update read
    // them there, so they must be in place before the call under test.
    void levels(int32_t music, int32_t category0, int32_t category1) {
        ram.write_u32(sndm::settings::music_level, static_cast<uint32_t>(music));
        ram.write_u32(sndm::settings::category0_level, static_cast<uint32_t>(category0));
        ram.write_u32(sndm::settings::category1_level, static_cast<uint32_t>(category1));
    }
    /// The category factors that reached EMIT, in call order.
    std::vector<std::pair<uint32_t, float>> category_volumes() const {
        std::vector<std::pair<uint32_t, float>> out;
        // The factor follows an integer argument, so the calling convention passes it in a general
        // register and its bits have to be turned back into a float.
        for (const SpyCall& c : calls_to(emit_tag, es::set_category_volume)) {
            out.emplace_back(c.word(0), float_of(c.word(1)));
        }
        return out;
    }
    std::vector<float> music_volumes() const {
        std::vector<float> out;
        for (const SpyCall& c : calls_to(midi_tag, midi_slot::set_volume)) {
            // Here the float is the first argument and travels in f12, not in a general register.
            out.push_back(c.f12);
        }
        return out;
    }
};

TEST_F(SoundManager, LoadsAtTwoAddressesAndTheEntrySetsUpRecordsBanksLevelsAndCategories) {
    // Run after both loads, so it may hold only what is the same each time. Levels differ between
    // the loads and are checked outside it.
    const auto expect_fresh = [&] {
        EXPECT_EQ(sndm::module.base(), image());
        // Indexed by slot number: the order is the export order, and a new slot needs its offset
        // at the matching position. The offsets count from the image's start, which lets one table
        // serve both load addresses.
        const uint32_t offsets[] = {
            0x04F8, 0x05C8, 0x0750, 0x0854, 0x094C, 0x0A64, 0x0B0C, 0x0B54, 0x0E90, 0x0EA0, 0x0EB4, 0x0EC0, 0x1038,
            0x12F4, 0x1304, 0x13DC, 0x1434, 0x1474, 0x14B4, 0x14C4, 0x14D4, 0x1564, 0x1650, 0x1694, 0x1800, 0x1914,
            0x1A28, 0x1AA8, 0x1CDC, 0x1D14, 0x1D54, 0x1DA0, 0x1E08, 0x1E70, 0x1EB8, 0x1F48, 0x1FD8, 0x2020, 0x2084,
            0x20D0, 0x211C, 0x216C, 0x221C, 0x22D0, 0x231C, 0x2368, 0x2388, 0x23A8, 0x23D4, 0x23F4, 0x2424, 0x2504,
            0x252C, 0x25EC, 0x25FC, 0x260C, 0x264C, 0x2660, 0x27E8, 0x284C, 0x2B40, 0x2DC0, 0x2E1C};
        for (uint32_t s = 0; s < slot::count; ++s) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, s), image() + offsets[s]) << s;
        }
        for (uint32_t e = 1; e <= 39; ++e) {
            const uint32_t r = record(e);
            EXPECT_EQ(float_at(r + field::stamp), -1.0f) << e;
            EXPECT_EQ(ram.read_u32(r + field::flags), 24u) << e;
            EXPECT_EQ(ram.read_u8(r + field::follow), 1u) << e;
            EXPECT_EQ(ram.read_u8(r + field::restart), 1u) << e;
            EXPECT_EQ(float_at(r + field::volume), 1.0f) << e;
        }
        // This is why a zeroed handle counts as valid: its stamp 0.0 equals the one left in record
        // 0.
        EXPECT_EQ(ram.read_u32(record(0)), 0u) << "record 0 is never reset";
        // On the second pass these checks show that the candidate 9, the used stamp and the
        // suppressed cue 12 from before the reload are gone.
        EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 255u);
        EXPECT_EQ(ram.read_u32(cell(sndm::state::stamp_counter)), 0u);
        EXPECT_EQ(ram.read_u8(cell(sndm::state::cue_suppressed + 12)), 0u);
        EXPECT_EQ(ram.read_u32(cell(sndm::state::sound_table_pointer)), cell(sndm::state::sound_table));
        ASSERT_EQ(calls_to(fmtx_tag, sndm::matrix_identity).size(), 1u);
        EXPECT_EQ(calls_to(fmtx_tag, sndm::matrix_identity)[0].word(0), cell(sndm::state::listener_matrix));
        EXPECT_EQ(calls_to(emit_tag, es::load_bank).size(), 1u);
        EXPECT_EQ(calls_to(midi_tag, midi_slot::load_bank).size(), 1u);
    };
    expect_fresh();

    // Levels: music 0 at the first load, categories by the table; category 2 fixed at 1.0.
    EXPECT_EQ(music_volumes(), (std::vector<float>{0.0f}));
    EXPECT_EQ(calls_to(amgr_tag, amgr_slot::set_music_volume).at(0).f12, 0.0f);
    EXPECT_EQ(category_volumes(), (std::vector<std::pair<uint32_t, float>>{{0, 0.0f}, {1, 0.0f}, {2, 1.0f}}));

    // Categories in ascending id order: "V_" 1, "S_" 2, else 0; 11 and 175 by the fixed list.
    const std::vector<SpyCall> categories = calls_to(emit_tag, es::set_sound_category);
    // Asserted before the indexing below, which reaches up to id 249.
    ASSERT_EQ(categories.size(), 250u);
    const std::pair<uint32_t, uint32_t> expected[] = {{0, 2},  {1, 1},   {2, 0},   {3, 2},   {4, 0},   {11, 0},
                                                      {12, 0}, {134, 1}, {135, 0}, {175, 1}, {223, 1}, {249, 2}};
    for (uint32_t id = 0; id < 250; ++id) {
        EXPECT_EQ(categories[id].word(0), id);
    }
    for (const auto& [id, category] : expected) {
        EXPECT_EQ(categories[id].word(1), category) << id;
    }

    // State the next load must not see; the shutdown frees owned emitters only.
    emitters().free = {5};
    const uint32_t h = handle();
    // Emitter 5 becomes the only owned one, so the shutdown must send a single stop and free and
    // leave the other records' emitters alone.
    run(slot::allocate_emitter, {h, 1, 10, 0x30});
    run(slot::suppress_cue, {12});
    ram.write_u8(cell(sndm::state::steal_candidate), 9);
    spy_calls().clear();
    run(slot::shutdown);
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::stop, es::free}));
    EXPECT_EQ(calls_to(emit_tag, es::stop)[0].word(0), 5u);
    // The shutdown resets the stamp, unlike a plain release, which keeps it and leaves the old
    // handle valid.
    EXPECT_EQ(float_at(record(5) + field::stamp), -1.0f);
    // Set before the reload because the entry turns the levels into volumes while it loads.
    levels(4, 5, 6);
    const uint32_t first = block_;
    reload();
    EXPECT_NE(block_, first);
    expect_fresh();
    EXPECT_EQ(music_volumes(), (std::vector<float>{level(4)}));
    // Pins the helper to a number, so that the comparison above does not rest on level() alone.
    EXPECT_EQ(level(4), 0.48f);
    EXPECT_EQ(category_volumes(), (std::vector<std::pair<uint32_t, float>>{{0, 0.61f}, {1, 0.74f}, {2, 1.0f}}));
}

// One update with a follower, a placed emitter and a finished one, then a second after a reload
// with no views and a large priority.
TEST_F(SoundManager, UpdatePlacesFollowersKeepsTheCandidateQuirkAndFeedsTheEars) {
    const uint32_t view_a = alloc(0x1F0);
    const uint32_t view_b = alloc(0x1F0);
    // Stands in for the screen module: it fills the caller's array with three view pointers and
    // returns the count.
    spy_behaviours()[{scrn_tag, sndm::screen_get_views}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
        game::kit::guest_word(rdram, out) = view_a;
        game::kit::guest_word(rdram, out + 4) = 0; // a null view still counts
        game::kit::guest_word(rdram, out + 8) = view_b;
        game::kit::return_unsigned(ctx, 3);
    };
    emitters().free = {3, 4, 6};
    const uint32_t follower = handle();
    run(slot::allocate_emitter, {follower, 1, 200, 0x30});
    const uint32_t placed = handle();
    run(slot::allocate_emitter, {placed, 1, 2, 0x30});
    // Placing the emitter clears its follow byte, so the update must leave its position alone.
    run(slot::set_handle_position, {placed, alloc(12)});
    const uint32_t gone = handle();
    run(slot::allocate_emitter, {gone, 1, 7, 0x30});
    emitters().allocated.erase(6); // its sound ended in EMIT
    spy_calls().clear();
    run(slot::update);

    const std::vector<SpyCall> channel = calls_to(chan_tag, sndm::channels_get_props);
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].registers(), (std::array<uint32_t, 4>{0, 3, cell(sndm::state::listener_matrix), 0}));
    const std::vector<SpyCall> follow = calls_to(emit_tag, es::set_position_from_matrix);
    // Only the follower is moved: 4 was placed by hand, and 6 has ended.
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow[0].word(0), 3u);
    // Priority 200 < 255 makes 3 the candidate, then 2 < 3 makes it 4; the release of the
    // finished emitter 6 searches again and finds free record 1 (priority 0).
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 1u);
    EXPECT_EQ(run(slot::is_handle_valid, {gone}).v0, 1u) << "a finished emitter keeps its stamp";

    const std::vector<SpyCall> set = calls_to(ears_tag, ear_slot::set_from_matrix);
    ASSERT_EQ(set.size(), 2u);
    // The ear number is the view's position in the array, so view_b stays ear 2 although the view
    // before it is null. The matrix passed on lies 0x1A8 into the view.
    EXPECT_EQ(set[0].word(0), 0u);
    EXPECT_EQ(set[0].word(1), view_a + 0x1A8);
    EXPECT_EQ(set[1].word(0), 2u);
    EXPECT_EQ(set[1].word(1), view_b + 0x1A8);
    EXPECT_EQ(calls_to(ears_tag, ear_slot::update).size(), 2u);
    const std::vector<uint32_t> all = emit_slots();
    // EMIT's own update and voice pass come last, after the positions and releases of this frame
    // have been sent.
    const std::vector<uint32_t> tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{es::update, es::voice_pass}));
    EXPECT_EQ(calls_to(emit_tag, es::update)[0].word(0), 3u);

    // With only large priorities no candidate is set.
    reload();
    emitters().free = {8};
    // Priority 256 is not below the 255 the update starts from. The unowned records with priority
    // 0 do not count in this walk either; they are considered only when a release searches.
    run(slot::allocate_emitter, {handle(), 1, 256, 0x30});
    spy_behaviours().erase({scrn_tag, sndm::screen_get_views});
    spy_calls().clear();
    run(slot::update);
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 255u);
    EXPECT_EQ(calls_to(emit_tag, es::update)[0].word(0), 0u) << "no views: ear count 0";
    // The follower is still placed when there is no view.
    EXPECT_EQ(calls_to(emit_tag, es::set_position_from_matrix).size(), 1u);
}

// Each case sets the levels and all three state words anew, so no case depends on the one before
// it.
TEST_F(SoundManager, UpdateVolumePolicyForTheTwoFlagsAndTheResults) {
    struct Case {
        const char* name;
        int16_t flag_86; // the globals' paused
        int32_t results;
        int16_t flag_9c; // the globals' replay
        int32_t music_level;
        std::vector<float> music;                           // MIDI volumes set
        std::vector<std::pair<uint32_t, float>> categories; // category factors set
        bool cues;
    };
    const float l1 = 0.11f;
    // When paused, category factors drop to 0.0 and music above level 1 is lowered to level 1; at
    // level 1 no call is sent. Results leave the volumes alone. A replay differs from play only in
    // category 0, which it mutes. Level 3 gives 0.36, 5 gives 0.61 and 7 gives 0.87.
    const Case cases[] = {
        {"+0x86 set, music 1", 1, 0, 0, 1, {}, {{0, 0.0f}, {1, 0.0f}}, true},
        {"+0x86 set, music 5", 1, 0, 0, 5, {l1}, {{0, 0.0f}, {1, 0.0f}}, true},
        {"results", 0, 2, 0, 5, {}, {}, true},
        {"+0x9C set", 0, 0, 1, 5, {0.61f}, {{1, 0.87f}, {0, 0.0f}}, false},
        {"playing", 0, 0, 0, 5, {0.61f}, {{1, 0.87f}, {0, 0.36f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels(c.music_level, 3, 7);
        ram.write_u16(sndm::settings::paused, static_cast<uint16_t>(c.flag_86));
        ram.write_u32(sndm::settings::results_sequence, static_cast<uint32_t>(c.results));
        ram.write_u16(sndm::settings::replay, static_cast<uint16_t>(c.flag_9c));
        // A marker that the update has to replace with 0; a cell that was already 0 would prove
        // nothing.
        ram.write_u32(cell(sndm::state::selection_module), 0xDEAD);
        spy_calls().clear();
        run(slot::update);
        EXPECT_EQ(music_volumes(), c.music);
        EXPECT_EQ(category_volumes(), c.categories);
        // The cue pass asks the replay module about buttons, so such a call shows that the pass
        // ran.
        EXPECT_EQ(!calls_to(rply_tag, sndm::replay_any_buttons).empty(), c.cues);
        // The marker is checked only when neither pause nor results are set.
        if (c.flag_86 == 0 && c.results <= 0) {
            EXPECT_EQ(ram.read_u32(cell(sndm::state::selection_module)), 0u) << "slct is not loaded";
        }
    }
}

TEST_F(SoundManager, MusicCommandsPresetsAndMono) {
    struct Step {
        uint32_t command;
        std::vector<uint32_t> midi; // MIDI slots called
        uint8_t playing;
    };
    // The steps form one sequence and share the playing flag. A second command 1 sends nothing
    // because the first has cleared the flag, and command 3 stops before it starts again because
    // the flag is set.
    const std::vector<Step> steps = {
        {2, {}, 0},                                                      // nothing started: nothing stops
        {0x100, {midi_slot::set_song, midi_slot::play}, 1},              // the low byte: 0
        {3, {midi_slot::stop, midi_slot::set_song, midi_slot::play}, 1}, // restarts from the beginning
        {4, {}, 1},
        {1, {midi_slot::stop}, 0},
        {1, {}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        spy_calls().clear();
        run(slot::music_command, {s.command});
        std::vector<uint32_t> midi;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == midi_tag) {
                midi.push_back(c.slot);
            }
        }
        EXPECT_EQ(midi, s.midi);
        EXPECT_EQ(ram.read_u8(cell(sndm::state::music_playing)), s.playing);
        // Only steps that end in a start choose a song and load the effect preset.
        if (!s.midi.empty() && s.midi.back() == midi_slot::play) {
            EXPECT_EQ(calls_to(midi_tag, midi_slot::set_song)[0].word(0), 7u) << "the image's song";
            EXPECT_EQ(calls_to(amgr_tag, amgr_slot::set_fx_param).size(), 64u) << "preset A first";
        }
    }
    // Takes effect at the next start. The last step left the music stopped, so command 0 starts it
    // with the new number, sign-extended from 16 bits.
    run(slot::set_music_song, {0xFFFE});
    spy_calls().clear();
    run(slot::music_command, {0});
    EXPECT_EQ(calls_to(midi_tag, midi_slot::set_song)[0].word(0), 0xFFFFFFFEu) << "the song as an s16";

    // Presets: 64 calls, section outer, parameter inner; selector 1 is B, any other A.
    for (const int32_t selector : {1, 2, 0, -1}) {
        SCOPED_TRACE(selector);
        spy_calls().clear();
        run(slot::select_fx_preset, {static_cast<uint32_t>(selector)});
        const std::vector<SpyCall> fx = calls_to(amgr_tag, amgr_slot::set_fx_param);
        ASSERT_EQ(fx.size(), 64u);
        for (uint32_t k = 0; k < 64; ++k) {
            // The expected value encodes its place: k = 13 is section 1, parameter 5, so preset A
            // gives 1015 and preset B gives -2015. Swapping the two loops would show at once.
            const int32_t base = selector == 1 ? -(2000 + static_cast<int32_t>(10 * (k / 8) + k % 8))
                                               : 1000 + static_cast<int32_t>(10 * (k / 8) + k % 8);
            EXPECT_EQ(fx[k].word(0), k / 8);
            EXPECT_EQ(fx[k].word(1), k % 8);
            EXPECT_EQ(static_cast<int32_t>(fx[k].word(2)), base);
        }
        // The selector is stored as passed, even when it merely falls back to preset A.
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(sndm::state::preset_selector))), selector);
    }

    spy_calls().clear();
    run(slot::set_mono, {0x100});
    run(slot::set_mono, {1});
    const std::vector<SpyCall> modes = calls_to(amgr_tag, amgr_slot::set_output_mode);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].word(0), 2u) << "the low byte is 0: stereo";
    EXPECT_EQ(modes[1].word(0), 1u);

    // The table getters and the constant scales.
    EXPECT_EQ(run(slot::get_sound_rate, {0}).v0, 22050u);
    EXPECT_EQ(run(slot::get_sound_aux, {1}).f0, 0.75f);
    EXPECT_EQ(run(slot::get_sound_info, {3}).v0, 0x103u);
    EXPECT_EQ(run(slot::get_sound_no_restart, {3}).v0, 1u);
    // The id 0xFFFFFFFF has no name and gives 0 instead of an address.
    EXPECT_EQ(run(slot::get_sound_name, {0xFFFFFFFFu}).v0, 0u);
    EXPECT_EQ(run(slot::get_volume_scale_a).f0, 1.0f);
    EXPECT_EQ(run(slot::get_volume_scale_b).f0, 1.0f);
    run(slot::set_spare_word, {0x5EED});
    EXPECT_EQ(ram.read_u32(cell(sndm::state::spare_word)), 0x5EEDu);
}

// Follows the latches: a cue sounds when its input goes from released to held, and its latch stays
// 1 until the input is seen released.
TEST_F(SoundManager, MenuCuesFireOncePerPressWithLatchesSwitchesAndSuppression) {
    ASSERT_EQ(ram.read_u8(cell(sndm::state::cue_player_count)), 3u) << "the image's count";
    emitters().free.assign(64, 20); // every cue finds an emitter
    // One frame of cue polling, answering the ids that reached set_sound in order. Clearing first
    // keeps the sounds of earlier passes out of the result.
    const auto pass = [&] {
        spy_calls().clear();
        run(slot::update_menu_cues);
        std::vector<uint32_t> played;
        for (const SpyCall& c : calls_to(emit_tag, es::set_sound)) {
            played.push_back(c.word(1));
        }
        return played;
    };
    using Sounds = std::vector<uint32_t>;
    // Stick beyond the upper threshold (0.45) on player 2: the vertical cue once.
    input().sticks[{2, 1}] = 0.5f;
    EXPECT_EQ(pass(), (Sounds{12}));
    EXPECT_EQ(pass(), (Sounds{}));
    // Straight to below the lower threshold (-0.35): still held, no new cue.
    input().sticks[{2, 1}] = -0.4f;
    // From 0.5 to -0.4 the stick passes through the centre between two passes. The poll sees it
    // outside the zone both times, so to the latch it was not released.
    EXPECT_EQ(pass(), (Sounds{}));
    // Inside the dead zone (which is not symmetric) releases it.
    input().sticks[{2, 1}] = -0.3f;
    EXPECT_EQ(pass(), (Sounds{}));
    EXPECT_EQ(ram.read_u32(cell(sndm::state::cue_latches)), 0u);
    input().sticks[{2, 1}] = 0.0f;

    // Buttons: d-pad left for the horizontal cue, Start for confirm, B for back, in table order.
    input().buttons[1] = 0x0200 | 0x1000 | 0x4000;
    EXPECT_EQ(pass(), (Sounds{219, 171, 14}));
    EXPECT_EQ(ram.read_u32(cell(sndm::state::cue_latches + 12)), 1u);

    // A suppressed cue still latches, so allowing it while held does not sound it.
    input().buttons[1] = 0;
    pass();
    // Suppression is checked after the latch is set. That is why the press below leaves the latch
    // at 1 without a sound, and why the cue needs a release and a new press once it is allowed.
    run(slot::suppress_cue, {171});
    EXPECT_EQ(run(slot::is_cue_suppressed, {171}).v0, 1u);
    input().buttons[1] = 0x8000;
    EXPECT_EQ(pass(), (Sounds{}));
    EXPECT_EQ(ram.read_u32(cell(sndm::state::cue_latches + 8)), 1u);
    run(slot::allow_cue, {171});
    EXPECT_EQ(pass(), (Sounds{}));
    input().buttons[1] = 0;
    pass();
    input().buttons[1] = 0x8000;
    EXPECT_EQ(pass(), (Sounds{171}));

    // A switched-off player is skipped; player 3 lies past the polled count.
    input().buttons = {{0, 0x4000}, {3, 0x0400}};
    run(slot::disable_player_cues, {0});
    // This pass sees the confirm button released and clears its latch; the next one is checked.
    pass();
    EXPECT_EQ(pass(), (Sounds{}));
    run(slot::enable_player_cues, {0});
    // The button was held all along and sounds now, because a switched-off player sets no latch. A
    // suppressed cue does set it and stays silent here.
    EXPECT_EQ(pass(), (Sounds{14}));
    EXPECT_EQ(ram.read_u8(cell(sndm::state::player_cues_off)), 0u);

    // Count 0: nothing fires and every latch goes to 0.
    run(slot::set_cue_player_count, {0x100});
    EXPECT_EQ(pass(), (Sounds{}));
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_u32(cell(sndm::state::cue_latches + 4 * k)), 0u) << k;
    }
    run(slot::suppress_cue, {254});
    run(slot::suppress_cue, {5});
    // Clears suppression for the whole range at once, checked at a low and a high id.
    run(slot::allow_all_cues);
    EXPECT_EQ(run(slot::is_cue_suppressed, {254}).v0, 0u);
    EXPECT_EQ(run(slot::is_cue_suppressed, {5}).v0, 0u);
}

} // namespace
} // namespace sound_manager_test
} // namespace engine_test
