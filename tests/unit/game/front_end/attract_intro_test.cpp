// The attract intro from the synthetic image (its odd demo tables): its exports at two
// load addresses and the overlay flag put back by a reload; the entry's saves and its
// set-up of the car, camera, overlay images, replay and song for a demo; the frame's
// table of skip, overlay, end of demo, recording and the sixth demo; the shutdown that
// restores the demo's changes and resets the attract mode when it is left; and the two
// callbacks. The port's intro skip, on and off, runs in child processes, since the port
// reads its switch once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "attract_intro_world.h"
#include "child_process.h"
#include "game/ai/drivers.h"
#include "game/car/car.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/models.h"
#include "game/front_end/screen_layout.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/car_motion.h"

namespace front_end_test {
namespace attract_intro_test {
namespace {

namespace plyr_slot = game::vehicle::player::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace cara_slot = game::car::car::slot;
namespace rply_slot = game::car::replay::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace modl_slot = game::engine::models::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace amgr_slot = game::engine::audio_manager::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace selection = game::main_segment::selection;

constexpr uint32_t world = 0x80345670u; // the level's dynamics world, never dereferenced here

// Copies the first count argument words of a recorded call, so a comparison covers the arguments a
// test names and ignores what follows them. The count must not exceed the number of words
// recorded, since the iterator range is not checked.
std::vector<uint32_t> words(const SpyCall& call, size_t count) {
    return {call.words.begin(), call.words.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Seeds main data with values that differ from the ones a demo writes, so a test can tell a saved,
// a changed and a restored value apart.
class AttractIntro : public AttractIntroWorld {
protected:
    void SetUp() override {
        AttractIntroWorld::SetUp();
        // What the demo changes, as the selection screens and the options left it.
        ram.write_u32(intr_globals::opponent_count, 5);
        // The bytes run from 0x40 upwards across both presets. At the 36-byte stride of
        // preset_byte the second one starts at 0x64 and ends at 0x87, below the 0xC0 to 0xE3 that
        // a demo writes, so a stale byte cannot pass for a changed one.
        for (uint32_t i = 0; i < 2 * selection::preset_bytes; ++i) {
            ram.write_u8(selection::presets + i, static_cast<uint8_t>(0x40 + i));
        }
        ram.write_u32(selection::words, 0x1111);
        ram.write_u32(selection::words + 4, 0x2222);
        // The value only has to be non-zero: the entry and the frame leave the dynamics calls out
        // when this word is 0.
        ram.write_u32(intr_globals::dynamics_world, world);
        ram.write_u32(game::engine::sound_manager::settings::music_level, 6);
    }
    // Byte i of preset k in live main data; the copy the entry keeps has the same 36-byte stride
    // inside the image.
    uint8_t preset_byte(uint32_t k, uint32_t i) { return ram.read_u8(selection::presets + 36 * k + i); }
    // Takes the image address afresh on each call, because a reload may put the image somewhere
    // else.
    uint8_t image_byte(uint32_t offset) { return ram.read_u8(image() + offset); }
};

TEST_F(AttractIntro, TheEntrySavesTheSelectionAndSetsUpTheDemosCarOverlayReplayAndSong) {
    std::vector<uint32_t> listed_cameras; // the list lives on the entry's stack
    // The spy copies the list while set_layout is being called; once the entry has returned, its
    // stack frame may be reused and the address would no longer lead to the list. The second word
    // is read too, to show that a 0 follows the single camera.
    spy_behaviours()[{four_cc("scrn"), scrn_slot::set_layout}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t list = game::kit::Arguments(rdram, ctx).word(1);
        listed_cameras = {ram.read_u32(list), ram.read_u32(list + 4)};
    };
    load(2);
    const uint32_t game_offsets[] = {0x4F0, 0x5CC, 0x820};
    // An export word must hold the load address plus the routine's offset in the image, so this
    // fails if relocation is missed. The offset table has three entries, and slot::count must not
    // outgrow it.
    for (uint32_t slot = 0; slot < intr::slot::count; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]) << slot;
    }
    // The demo's changes to main data, with the old values kept.
    EXPECT_EQ(ram.read_u32(intr_globals::opponent_count), 0u);
    EXPECT_EQ(ram.read_u32(image() + intr_state::saved_opponents), 5u);
    // Both live presets now hold the same bytes while the saved copies still differ: for k = 1 and
    // i = 0 the live byte is 0xC0 and the saved one is 0x40 + 36 = 0x64. Swapped or overlapping
    // copies would therefore show.
    for (uint32_t k = 0; k < 2; ++k) {
        for (uint32_t i = 0; i < 36; ++i) {
            ASSERT_EQ(preset_byte(k, i), 0xC0 + i);
            ASSERT_EQ(image_byte(intr_state::saved_presets + 36 * k + i), 0x40 + 36 * k + i);
        }
        EXPECT_EQ(ram.read_u32(selection::words + 4 * k), 0u);
    }
    EXPECT_EQ(ram.read_u32(image() + intr_state::saved_words), 0x1111u);
    EXPECT_EQ(ram.read_u32(image() + intr_state::saved_words + 4), 0x2222u);

    // The neighbours: plyr and motn acquired, cara looked up.
    EXPECT_NE(ram.read_u32(image() + intr_state::player_module), 0u);
    EXPECT_NE(ram.read_u32(image() + intr_state::motion_module), 0u);
    EXPECT_EQ(ram.read_u32(image() + intr_state::car_module), car_module_);

    // The car, its camera and the layout of one view with it.
    const auto param = calls_to(four_cc("udyn"), udyn_slot::world_set_param);
    // Stops the test here if the count is wrong, since indexing an empty list below would be
    // undefined.
    ASSERT_EQ(param.size(), 1u);
    // Float arguments are recorded as raw words, so the expected value is the bit pattern of 1.0f.
    EXPECT_EQ(words(param[0], 3), (std::vector<uint32_t>{world, 0, bits(1.0f)}));
    // Here at(0) throws if the call was never made, which gtest reports as a failure, so no
    // separate size check is needed.
    EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::create_player).at(0).word(0), 0u);
    EXPECT_EQ(ram.read_u32(image() + intr_state::player), player_);
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 6u);
    EXPECT_EQ(listed_cameras, (std::vector<uint32_t>{camera_, 0}));
    EXPECT_EQ(ram.read_u32(camera_ + 0x140), 3u);
    EXPECT_EQ(ram.read_u32(car_ + 0x408), 0x13u);
    EXPECT_EQ(ram.read_u32(car_ + 0x404), 0x23u);
    EXPECT_EQ(ram.read_u32(vehicle_ + 0x118), 1u);
    EXPECT_EQ(calls_to(four_cc("motn"), motn_slot::set_up_vehicle).at(0).word(0), vehicle_);
    EXPECT_EQ(words(calls_to(four_cc("motn"), motn_slot::set_speed).at(0), 2),
              (std::vector<uint32_t>{vehicle_, bits(53.6448f)}));
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update).at(0).word(0), car_);
    EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_prepare).at(0).word(0), world);

    // The overlay images of demo 2, centred on the first one's width (77, halved to 38).
    EXPECT_EQ(intro_main_segment().acquired_assets,
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {four_cc("QZBT"), 521}, {four_cc("QZBT"), 522}, {four_cc("QZMD"), 278}}));
    const auto set = calls_to(four_cc("SPRT"), sprt_slot::set);
    // Two calls set up sprites 12 and 13 with the images 521 and 522 acquired above, then two
    // calls place them. The order matters because the position depends on the width read in
    // between.
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(words(set[0], 12), (std::vector<uint32_t>{12, 9, 521, 3, 1, 11, 1, 12, 0, 6, 0, 0}));
    EXPECT_EQ(words(set[1], 12), (std::vector<uint32_t>{13, 9, 522, 3, 1, 11, 1, 12, 0, 6, 0, 0}));
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::get_width).at(0).word(0), 12u);
    // 122 is 160 less 38, the halved width of sprite 12. Sprite 13 gets the same 122, so it lines
    // up with the first image's left edge and is not centred on its own width.
    EXPECT_EQ(words(set[2], 5), (std::vector<uint32_t>{12, 2, 122, 100, 0}));
    EXPECT_EQ(words(set[3], 5), (std::vector<uint32_t>{13, 2, 122, 100, 0}));

    // The callbacks, the replay played back and the song of demo 2.
    EXPECT_EQ(words(calls_to(four_cc("MODL"), modl_slot::set_extra_value).at(0), 2),
              (std::vector<uint32_t>{278, image() + 0x960}));
    // The callback is registered by its absolute address, so it is compared with the load address
    // plus its offset and holds wherever the image lands.
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback).at(0).word(0), image() + 0x87Cu);
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_menu_visible).at(0).word(0), 0u);
    EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::start_session).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::load_demo).at(0).word(0), intr_globals::replay_file);
    // 1 marks a replay being played back; a load with demo recording on leaves this halfword at 0.
    EXPECT_EQ(ram.read_u16(intr_globals::replay), 1u);
    EXPECT_EQ(intro_main_segment().timer_resets, std::vector<uint32_t>{1});
    // The level is the 6 that SetUp stored in the settings, so the entry passes on the player's
    // setting and not a constant.
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_level).at(0).word(0), 6u);
    EXPECT_EQ(calls_to(four_cc("MIDI"), midi_slot::stop).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_song).at(0).word(0), 23u);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::music_command).at(0).word(0), 0u);
}

TEST_F(AttractIntro, ARecordingLoadsNoReplayAndAWorldlessLevelSkipsTheDynamics) {
    // Both words are written before the load because the entry already acts on them while it runs.
    ram.write_u32(intr_globals::demo_recording, 1);
    ram.write_u32(intr_globals::dynamics_world, 0);
    load(0);
    EXPECT_TRUE(calls_to(four_cc("rply"), rply_slot::load_demo).empty());
    EXPECT_EQ(ram.read_u16(intr_globals::replay), 0u);
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    spy_calls().clear();
    intro_main_segment().elapsed = 1.0;
    intr_call(intr::slot::update);
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    // The vehicles are still stepped without a dynamics world; only the udyn calls drop out of the
    // frame.
    EXPECT_EQ(calls_to(four_cc("motn"), motn_slot::step_vehicles).size(), 1u);
}

TEST_F(AttractIntro, WithoutTheCarModuleLoadedTheCarsUpdateIsSkipped) {
    // The entry only looks this module up and does not load it, so once released it stays absent
    // and the stored handle is 0.
    release(four_cc("cara"));
    spy_calls().clear(); // its shutdown
    load(0);
    EXPECT_EQ(ram.read_u32(image() + intr_state::car_module), 0u);
    EXPECT_TRUE(calls_to(four_cc("cara")).empty());
    EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_prepare).size(), 1u); // the entry went on
}

TEST_F(AttractIntro, TheFrameSkipsShowsTheOverlayAndAdvancesAsTheTimeAndButtonsSay) {
    // Demo lengths 31.5 s (demo 0) and 35.125 s (demo 5); the overlay shows from 2.75 s before the end.
    struct Case {
        const char* what;
        uint32_t demo;
        uint32_t recording;
        uint32_t buttons;
        double elapsed;
        // -1 stands for no request: the loop writes it before each load, so any other value was
        // put there by the code under test.
        int32_t next_state;
        uint32_t demo_after;
        uint32_t track_after;
        // stepped expects either the whole sequence of six simulation calls or no call at all
        // outside the replay module. It is false while the overlay shows, so the car stands still
        // then.
        bool stepped, overlay, saved;
    };
    // Demo 0 shows its overlay from 31.5 - 2.75 = 28.75 s, hence the rows at 28.5 and 29.0, and is
    // over by 31.75. A recording runs two seconds longer, to 33.5 s, hence 33.0 and 33.75. A and
    // START win over the clock: at 40.0 s the A row still steps the car, requests state 14 and
    // leaves the demo index alone. While recording, START is ignored and no overlay appears.
    const Case cases[] = {
        {"running", 0, 0, 0, 10.0, -1, 0, 4, true, false, false},
        {"overlay time", 0, 0, 0, 29.0, -1, 0, 4, false, true, false},
        {"just before the overlay", 0, 0, 0, 28.5, -1, 0, 4, true, false, false},
        {"demo over", 0, 0, 0, 31.75, 2, 1, 3, false, false, false},
        {"sixth demo over", 5, 0, 0, 35.5, 14, 6, 4, false, false, false},
        {"START", 0, 0, 0x1000, 10.0, 14, 0, 4, true, false, false},
        {"A in the overlay time", 0, 0, 0x8000, 29.0, 14, 0, 4, true, false, false},
        {"A after the end", 0, 0, 0x8000 | 0x0020, 40.0, 14, 0, 4, true, false, false},
        {"other buttons", 0, 0, 0x2000 | 0x0800 | 0x0010, 10.0, -1, 0, 4, true, false, false},
        {"recording ignores START", 0, 1, 0x1000, 10.0, -1, 0, 4, true, false, false},
        {"recording past the end", 0, 1, 0, 33.0, -1, 0, 4, true, false, false},
        {"recording two seconds past", 0, 1, 0, 33.75, 2, 1, 3, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_u32(intr_globals::demo_recording, c.recording);
        ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(intr_globals::current_track, 4);
        load(c.demo);
        // Drops the calls made by the entry, so that the sequence compared below is that of the
        // one update.
        spy_calls().clear();
        buttons_ = c.buttons;
        intro_main_segment().elapsed = c.elapsed;
        ram.write_u32(intr_globals::frame_time, bits(0.03125f));
        intr_call(intr::slot::update);

        // The replay module is asked for the buttons in every row, even when recording makes the
        // frame ignore them.
        EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::buttons).at(0).word(0), 0u);
        EXPECT_EQ(next_state(), c.next_state);
        EXPECT_EQ(ram.read_u32(intr_globals::demo_index), c.demo_after);
        EXPECT_EQ(ram.read_u32(intr_globals::current_track), c.track_after);
        EXPECT_EQ(image_byte(intr_state::overlay_shown), c.overlay ? 1 : 0);
        const auto saved = calls_to(four_cc("rply"), rply_slot::save_demo);
        EXPECT_EQ(saved.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(saved[0].word(0), intr_globals::replay_file);
        }
        std::vector<std::pair<uint32_t, uint32_t>> step;
        for (const SpyCall& call : spy_calls()) {
            // The replay calls are left out because they vary with the row and are checked above;
            // the remaining calls must match in both number and order.
            if (call.tag != four_cc("rply")) {
                step.emplace_back(call.tag, call.slot);
            }
        }
        const std::vector<std::pair<uint32_t, uint32_t>> expected_step = {
            {four_cc("plyr"), plyr_slot::process_input}, {four_cc("AMGR"), amgr_slot::set_sfx_volume},
            {four_cc("udyn"), udyn_slot::set_time_step}, {four_cc("udyn"), udyn_slot::world_step},
            {four_cc("motn"), motn_slot::step_vehicles}, {four_cc("plyr"), plyr_slot::update_after_motion}};
        // For a row that is not stepped the expected list is empty, so a single stray call to
        // another module fails the case.
        EXPECT_EQ(step, c.stepped ? expected_step : decltype(step){});
        if (c.stepped) {
            EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::process_input)[0].word(0), player_);
            // The volume travels in the floating-point argument register f12, not among the
            // recorded integer words.
            EXPECT_EQ(calls_to(four_cc("AMGR"), amgr_slot::set_sfx_volume)[0].f12, 0.0f);
            // The frame time must arrive bit for bit; 0.03125 is 1/32 and exact in binary.
            EXPECT_EQ(words(calls_to(four_cc("udyn"), udyn_slot::set_time_step)[0], 2),
                      (std::vector<uint32_t>{0, bits(0.03125f)}));
            EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_step)[0].word(0), world);
        }
        // Each demo is a load of its own: the next case starts from the image again.
        ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(intr::attract_state));
        // With the attract state pending, the shutdown restores the saved selection but does not
        // reset the mode.
        release(intr::module.tag());
    }
}

TEST_F(AttractIntro, TheOverlayIsDrawnOnlyOnceItShowsAndAReloadHidesItAgain) {
    load(1);
    intr_call(intr::slot::draw);
    EXPECT_TRUE(calls_to(four_cc("SPRT"), sprt_slot::draw_one).empty());
    // Demo 1 shows its overlay from 29.25 - 2.75 = 26.5 s, so 27.0 lies inside the window and
    // before the end.
    intro_main_segment().elapsed = 27.0; // 2.25 s before the end of 29.25 s
    intr_call(intr::slot::update);
    ASSERT_EQ(image_byte(intr_state::overlay_shown), 1u);
    spy_calls().clear();
    intr_call(intr::slot::draw);
    const auto drawn = calls_to(four_cc("SPRT"), sprt_slot::draw_one);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].word(0), 12u);
    EXPECT_EQ(drawn[1].word(0), 13u);

    const uint32_t first_block = block_;
    ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(intr::attract_state));
    release(intr::module.tag());
    // Allocated after the release and larger than the image's extent, to occupy the room just
    // freed; otherwise the next load could return to the same address and prove nothing about
    // relocation.
    const uint32_t spacer = alloc(intr_state::bss_end + 16);
    load(1);
    EXPECT_NE(block_, first_block);
    // The flag was 1 when the image was released, so a 0 here shows that the reload starts from
    // fresh state.
    EXPECT_EQ(image_byte(intr_state::overlay_shown), 0u);
    EXPECT_EQ(ram.read_u32(block_ + 4 * intr::slot::update), image() + 0x5CCu);
    call(qzMemFree, {spacer});
}

TEST_F(AttractIntro, TheShutdownRestoresTheDemosChangesAndResetsTheAttractModeWhenLeft) {
    // One pass stays in the attract mode and two leave it, for different states. SetUp runs only
    // once, so each pass also relies on the previous shutdown having put the selection back before
    // the next entry saves it.
    for (const int32_t next : {intr::attract_state, 14, 7}) {
        SCOPED_TRACE(next);
        ram.write_u32(intr_globals::demo_recording, 0);
        load(3);
        // Index and track are changed after the load, so a staying shutdown must keep exactly 4
        // and 5, while a leaving one must return to 0 and the default track.
        ram.write_u32(intr_globals::demo_index, 4);
        ram.write_u32(intr_globals::current_track, 5);
        ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(next));
        release(intr::module.tag());
        const bool leaving = next != intr::attract_state;
        EXPECT_EQ(ram.read_u32(intr_globals::current_track), leaving ? default_track : 5u);
        EXPECT_EQ(ram.read_u32(intr_globals::demo_index), leaving ? 0u : 4u);
        // The load set this to 1 for playback, and only leaving the mode clears it.
        EXPECT_EQ(ram.read_u16(intr_globals::replay), leaving ? 0u : 1u);
        EXPECT_EQ(ram.read_u32(intr_globals::opponent_count), 5u);
        for (uint32_t i = 0; i < 2 * selection::preset_bytes; ++i) {
            ASSERT_EQ(ram.read_u8(selection::presets + i), 0x40 + i);
        }
        EXPECT_EQ(ram.read_u32(selection::words), 0x1111u);
        EXPECT_EQ(ram.read_u32(selection::words + 4), 0x2222u);
        if (leaving) {
            // The call log is not cleared between passes, so back() picks the latest look-up.
            // Index 0 is what the default track is derived from.
            EXPECT_EQ(calls_to(four_cc("scen"), game::world::scene::slot::track_for_index).back().word(0), 0u);
        }
    }
    // The recording switch too is put off on leaving.
    ram.write_u32(intr_globals::demo_recording, 1);
    load(0);
    // State 14 is not the attract state, so this shutdown takes the leaving path.
    ram.write_u32(intr_globals::next_game_state, 14);
    release(intr::module.tag());
    EXPECT_EQ(ram.read_u32(intr_globals::demo_recording), 0u);
}

TEST_F(AttractIntro, TheTuningWindowHangsUnderTheMenuWithTheReplaysItemsAndTheDriversHook) {
    load(0);
    const uint32_t ggui = ram.read_u32(intr_words::developer_menu);
    // A module's block is a table of words, so entry n lies at 4 * n; this one yields the address
    // of the menu state rather than a routine to call.
    const uint32_t menu = ram.read_u32(ggui + 4 * ggui_slot::menu_state);
    // The pass without drivers must come first, since the second pass loads the module.
    for (const bool drivers_loaded : {false, true}) {
        SCOPED_TRACE(drivers_loaded);
        // A zero handle tells the routine that the drivers are absent, and it must then skip their
        // hook.
        ram.write_u32(intr_words::drivers, drivers_loaded ? acquire(four_cc("aimd")) : 0);
        spy_calls().clear();
        // The routine is not reached through the export block, so it is called by its offset in
        // the image.
        routine(intr::intr_buildTuningWindow_offset, {});
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& call : spy_calls()) {
            order.emplace_back(call.tag, call.slot);
        }
        std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {four_cc("ggui"), ggui_slot::ensure_gui},     {four_cc("ugui"), ugui_slot::alloc_menu_strip},
            {four_cc("ugui"), ugui_slot::get_menu_strip}, {four_cc("ugui"), ugui_slot::set_menu_strip_name},
            {four_cc("ugui"), ugui_slot::add_strip},      {four_cc("rply"), rply_slot::add_tuning_items}};
        if (drivers_loaded) {
            expected.emplace_back(four_cc("aimd"), aimd_slot::tuning_hook);
            EXPECT_EQ(calls_to(four_cc("aimd"), aimd_slot::tuning_hook)[0].word(0), window_);
        }
        // The whole order is compared: the strip must be allocated, fetched and named before it is
        // hung in the menu, and items are added to it last.
        EXPECT_EQ(order, expected);
        EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::get_menu_strip)[0].word(0), window_index);
        const auto title = calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name)[0];
        EXPECT_EQ(title.word(0), window_);
        EXPECT_EQ(ram.read_string(title.word(1)), "INTRO 7");
        EXPECT_EQ(words(calls_to(four_cc("ugui"), ugui_slot::add_strip)[0], 2),
                  (std::vector<uint32_t>{menu + 0x10, window_}));
        EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::add_tuning_items)[0].word(0), window_);
    }
}

TEST_F(AttractIntro, TheModelCallbackBoostsTheCarOfModel278) {
    load(0);
    const uint32_t object = alloc(0x40);
    // The callback gets the address of a word that holds the vehicle, not the vehicle itself, so
    // it has to read through this cell to find what to boost.
    const uint32_t p = alloc(4);
    ram.write_u32(p, vehicle_);
    struct Case {
        uint32_t model;
        uint32_t pointer;
        uint32_t result;
        bool boosted;
    };
    // A null pointer yields 1 without a boost, even for model 278. With a pointer the result is 0
    // for both models, and only 278 starts a boost.
    for (const Case& c : {Case{278, 0, 1, false}, Case{278, p, 0, true}, Case{277, p, 0, false}}) {
        SCOPED_TRACE(c.model);
        ram.write_u32(object + 0x34, c.model);
        spy_calls().clear();
        // The second and third arguments are junk on purpose: the result must depend on the object
        // and the last pointer alone.
        EXPECT_EQ(routine(intr::intr_modelCallback_offset, {object, 0xDEAD, 0xBEEF, c.pointer}).v0, c.result);
        const auto boosts = calls_to(four_cc("motn"), motn_slot::start_boost);
        ASSERT_EQ(boosts.size(), c.boosted ? 1u : 0u);
        if (c.boosted) {
            EXPECT_EQ(boosts[0].word(0), vehicle_);
        }
    }
}

// B ends the attract mode only while the port's intro skip is on; A and START always.
// The port reads its switch once, so each setting runs in a child of its own.
TEST_F(AttractIntro, BEndsTheAttractModeOnlyWhileThePortsIntroSkipIsOn) {
    for (const bool skip_on : {true, false}) {
        SCOPED_TRACE(skip_on);
        // A gtest failure recorded inside the child would not reach the parent, so the child
        // reports its verdict through its exit code.
        const test::ChildResult result = test::run_in_child([&] {
            if (skip_on) {
                // Removes a value inherited from the shell, which would otherwise turn the skip
                // off in the pass that needs it on.
                unsetenv("QEV_NO_INTRO_SKIP");
            } else {
                setenv("QEV_NO_INTRO_SKIP", "1", 1);
            }
            // Runs one load, update and release with the given buttons at 10 s, well before the
            // demo ends, so a request for state 14 can only come from the buttons.
            const auto frame = [&](uint32_t buttons) {
                ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(-1));
                load(0);
                buttons_ = buttons;
                intro_main_segment().elapsed = 10.0;
                intr_call(intr::slot::update);
                // Read before the next line overwrites the request to make the shutdown stay in
                // the attract mode.
                const bool requested = next_state() == 14;
                ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(intr::attract_state));
                release(intr::module.tag());
                return requested;
            };
            // 0x4000 is B, and its result must equal the switch: with the skip off, no request is
            // the right answer. A, START and B together with A must request the exit under both
            // settings, and no buttons must not. The chain stops at the first wrong frame.
            const bool held_right =
                frame(0x4000) == skip_on && frame(0x8000) && frame(0x1000) && frame(0x4000 | 0x8000) && !frame(0);
            // Ends the child at once without running destructors or exit handlers, so it does not
            // carry on into the parent's remaining tests.
            std::_Exit(held_right ? 0 : 1);
        });
        EXPECT_TRUE(result.exited_with(0)) << result.describe();
    }
}

} // namespace
} // namespace attract_intro_test
} // namespace front_end_test
