/*
 * Sets up, for each test, the emulated memory and neighbours that the intro code reads and calls.
 * SetUp() clears the shared call record, publishes the spies' handles in their slot words, links
 * the player's records and installs the answers the spies give. After that a test calls load(),
 * which stores the demo number and acquires intr, and then drives the module through intr_call()
 * or routine(). Results are read back from the spy calls, from intro_main_segment() and from
 * next_state(). The order matters: image(), intr_call() and routine() depend on the block_ that
 * load() fills in.
 */
#pragma once
// A world for the attract intro: the engine world with intr loaded from the synthetic
// image (its odd demo tables in its data) and every module it calls as a spy: plyr and
// motn, which it acquires, cara, which it looks up, and the rest in their words of the
// main data's module slot table. The player module's spy creates a player object with
// its vehicle, car and camera records; the timer, the asset acquisitions and the timer
// reset stand in at their main-segment addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/replay.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/attract_intro.h"
#include "game/front_end/attract_intro_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/clock.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"

namespace front_end_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace intr = game::front_end::attract_intro;
namespace intr_state = game::front_end::attract_intro::state;
namespace intr_globals = game::front_end::attract_intro::globals;
namespace intr_words = game::front_end::attract_intro::slot_words;

/// What the main-segment stand-ins saw and answer.
struct IntroMainSegment {
    // The first two argument words of each acquisition, in call order, so a test can check both
    // the assets and their sequence.
    std::vector<std::pair<uint32_t, uint32_t>> acquired_assets;
    std::vector<uint32_t> timer_resets;
    double elapsed = 0.0;
};

inline IntroMainSegment& intro_main_segment() {
    static IntroMainSegment calls;
    return calls;
}

// Records the request and answers 0 without loading anything.
inline void intro_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    intro_main_segment().acquired_assets.emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}
inline void intro_timer_reset(uint8_t* rdram, trelic_context* ctx) {
    intro_main_segment().timer_resets.push_back(game::kit::Arguments(rdram, ctx).word(0));
}
// A wrong timer address fails the test, but EXPECT_EQ lets the call go on, so the guest code still
// receives the elapsed value.
inline void intro_timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    EXPECT_EQ(game::kit::Arguments(rdram, ctx).word(0), intr::demo_timer);
    game::kit::return_double(ctx, intro_main_segment().elapsed);
}

class AttractIntroWorld : public engine_test::EngineWorld {
protected:
    static constexpr uint32_t overlay_width = 77;
    static constexpr uint32_t first_overlay_sprite = 12;
    static constexpr uint32_t default_track = 9;
    static constexpr uint32_t window_index = 3;

    AttractIntroWorld()
        : EngineWorld({four_cc("plyr"), four_cc("motn"), four_cc("cara"), four_cc("ggui"), four_cc("scrn"),
                       four_cc("rply"), four_cc("udyn"), four_cc("MODL"), four_cc("SPRT"), four_cc("sndm"),
                       four_cc("MIDI"), four_cc("AMGR"), four_cc("scen"), four_cc("ugui"), four_cc("aimd")}) {
        // Filled in the constructor, so the list is complete before EngineWorld::SetUp() runs.
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, intro_asset_acquire, true},
                                   {game::main_segment::qzTimerReset_address, intro_timer_reset, true},
                                   {game::main_segment::qzTimerElapsed_address, intro_timer_elapsed, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        intro_main_segment() = {};
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("ggui"), intr_words::developer_menu}, {four_cc("scrn"), intr_words::screen_layout},
            {four_cc("rply"), intr_words::replay},         {four_cc("udyn"), intr_words::dynamics},
            {four_cc("MODL"), intr_words::models},         {four_cc("SPRT"), intr_words::sprites},
            {four_cc("sndm"), intr_words::sound_manager},  {four_cc("MIDI"), intr_words::music_player},
            {four_cc("AMGR"), intr_words::audio_manager},  {four_cc("scen"), intr_words::scene},
            {four_cc("ugui"), intr_words::gui_toolkit}};
        // Spies for plyr, motn and aimd exist too but get no slot word here. A zero handle ends
        // SetUp() before it can be written into a word.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        car_module_ = acquire(four_cc("cara")); // loaded by the game; the intro only looks it up
        ASSERT_NE(car_module_, 0u);

        vehicle_ = alloc(0x200);
        car_ = alloc(0x410);
        camera_ = alloc(0x150);
        player_ = alloc(0x80);
        window_ = alloc(0x40);
        // The player record holds pointers to the other records: vehicle at 0x0, car at 0x4,
        // camera at 0xC.
        ram.write_u32(player_ + 0x0, vehicle_);
        ram.write_u32(player_ + 0x4, car_);
        ram.write_u32(player_ + 0xC, camera_);
        // Stored as 0xFFFFFFFF, which next_state() reads back as -1, so a state the intro requests
        // can be told from no request.
        ram.write_u32(intr_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(intr_globals::current_track, 4);

        auto& behave = spy_behaviours();
        behave[{four_cc("plyr"), game::vehicle::player::slot::create_player}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, player_);
        };
        // Each allocation gets a new number, counting up from 12: the first sprite is 12, the
        // second 13, the third 14.
        behave[{four_cc("SPRT"), game::engine::sprites::slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, first_overlay_sprite + sprites_made_++);
        };
        behave[{four_cc("SPRT"), game::engine::sprites::slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, overlay_width);
        };
        // The lambda captures this and reads buttons_ when called, so a test can change the
        // buttons between two intro calls.
        behave[{four_cc("rply"), game::car::replay::slot::buttons}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, buttons_);
        };
        behave[{four_cc("scen"), game::world::scene::slot::track_for_index}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, default_track);
        };
        // Allocation answers with the index 3, while the lookup below answers with the address of
        // window_, whatever index it is given.
        behave[{four_cc("ugui"), game::engine::gui_toolkit::slot::alloc_menu_strip}] =
            [](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, window_index); };
        behave[{four_cc("ugui"), game::engine::gui_toolkit::slot::get_menu_strip}] =
            [this](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, window_); };
    }

    /// Loads the intro for demo `demo` (the game module's state change).
    void load(uint32_t demo = 0) {
        // The demo number must be in memory before the acquire, because acquiring a module runs
        // its entry.
        ram.write_u32(intr_globals::demo_index, demo);
        block_ = acquire(intr::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(intr::module.tag(), block_); }
    game::kit::CallResult intr_call(uint32_t slot) { return call_slot(block_, slot); }
    // Calls a routine by its offset from the image's start, which reaches code that has no export
    // slot.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    int32_t next_state() { return static_cast<int32_t>(ram.read_u32(intr_globals::next_game_state)); }

    uint32_t block_ = 0;
    uint32_t car_module_ = 0;
    uint32_t vehicle_ = 0, car_ = 0, camera_ = 0, player_ = 0, window_ = 0;
    uint32_t buttons_ = 0;
    uint32_t sprites_made_ = 0;
};

} // namespace front_end_test
