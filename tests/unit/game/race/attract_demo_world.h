#pragma once
// A world for the attract demo: the engine world with demo loaded from the synthetic
// image (its credits, language tables and time limit) and every module it calls as a
// spy in its word of the main data's module slot table; the car module is loaded but
// only looked up, the AI drivers are left for the demo to load. The attract step, which
// is written beside the game module, stands in at its offset: it ends the race after the
// time limit or on A or START and adds the frame's time to the elapsed time. The font's
// spy answers a line height of 11 and a width of 77; the asset acquisitions stand in at
// their main-segment address.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/replay.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/race/attract_demo.h"
#include "game/world/scene.h"

namespace race_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace demo = game::race::attract_demo;
namespace demo_state = game::race::attract_demo::state;
namespace demo_globals = game::race::attract_demo::globals;
namespace demo_words = game::race::attract_demo::slot_words;

/// What the main-segment stand-ins saw.
inline std::vector<std::pair<uint32_t, uint32_t>>& demo_acquired_assets() {
    static std::vector<std::pair<uint32_t, uint32_t>> acquired;
    return acquired;
}
inline void demo_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    demo_acquired_assets().emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}

/// The attract step's offset in the module (its routine is the game module's side's).
constexpr uint32_t attract_step_offset = 0x290;
class AttractDemoWorld : public engine_test::EngineWorld {
public:
    /// The modules that stand in as spies.
    static std::set<uint32_t> spied() {
        return {four_cc("FONT"), four_cc("STAT"), four_cc("GEOM"), four_cc("sndm"), four_cc("MIDI"),
                four_cc("scen"), four_cc("camm"), four_cc("scrn"), four_cc("udyn"), four_cc("ggui"),
                four_cc("ugui"), four_cc("misc"), four_cc("rply"), four_cc("aimd"), four_cc("cara")};
    }

protected:
    static constexpr uint32_t line_height = 11;
    static constexpr uint32_t text_width = 77;

    AttractDemoWorld() : AttractDemoWorld(spied()) {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, demo_asset_acquire, true}};
    }
    /// With other spies, and the asset directory answering for real.
    explicit AttractDemoWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {
        module_stand_ins_ = {{demo::module.tag(), attract_step_offset, attract_step}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        demo_acquired_assets().clear();
        buttons() = 0;
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("FONT"), demo_words::font},         {four_cc("STAT"), demo_words::render_state},
            {four_cc("GEOM"), demo_words::geometry},     {four_cc("sndm"), demo_words::sound_manager},
            {four_cc("MIDI"), demo_words::music_player}, {four_cc("scen"), demo_words::scene},
            {four_cc("camm"), demo_words::camera},       {four_cc("scrn"), demo_words::screen_layout},
            {four_cc("udyn"), demo_words::dynamics},     {four_cc("ggui"), demo_words::developer_menu},
            {four_cc("ugui"), demo_words::gui_toolkit},  {four_cc("misc"), demo_words::utility},
            {four_cc("rply"), demo_words::replay}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        car_module_ = acquire(four_cc("cara"));
        scene_record_ = alloc(0x40);
        camera_ = alloc(0x200);
        ram.write_u32(demo_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(demo_globals::current_track, 4);
        ram.write_u32(demo_globals::current_game_state, 3);

        namespace font_slot = game::engine::font::slot;
        auto& behave = spy_behaviours();
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, text_width);
        };
        // The scene's export holds its record's address.
        ram.write_u32(ram.read_u32(demo_words::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        behave[{four_cc("camm"), game::car::camera::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, camera_);
        };
        behave[{four_cc("rply"), game::car::replay::slot::buttons}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, buttons());
        };
    }

    /// The attract step as far as the cycle needs it: outside the credits it ends the race
    /// after the time limit or on A or START (port 0's buttons from the replay module); it
    /// adds the frame's time to the elapsed time.
    static void attract_step(uint8_t* rdram, trelic_context* ctx);
    static uint32_t& buttons() {
        static uint32_t held = 0;
        return held;
    }

    /// Loads the demo for `state` (the game module's state change).
    void load(int32_t state) {
        ram.write_u32(demo_globals::current_game_state, static_cast<uint32_t>(state));
        block_ = acquire(demo::module.tag());
        ASSERT_NE(block_, 0u);
    }
    void unload() { release(demo::module.tag()); }
    uint32_t image() const { return image_of(demo::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    game::kit::CallResult demo_call(uint32_t slot) { return call_slot(block_, slot); }
    /// One frame of the state as the game module runs it: the update, then the draw.
    void frame(float frame_time) {
        ram.write_u32(demo_globals::frame_time, bits(frame_time));
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + attract_step_offset, {});
        demo_call(demo::slot::draw);
    }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    int32_t next_state() { return static_cast<int32_t>(ram.read_u32(demo_globals::next_game_state)); }

    uint32_t block_ = 0;
    uint32_t car_module_ = 0;
    uint32_t scene_record_ = 0;
    uint32_t camera_ = 0;
};

inline void AttractDemoWorld::attract_step(uint8_t* rdram, trelic_context* ctx) {
    namespace rply_slot = game::car::replay::slot;
    const uint32_t buttons_held =
        game::kit::call_module_slot(rdram, ctx, demo_words::replay, rply_slot::buttons, {0}).v0;
    const uint32_t image = demo::module.address_of(0);
    const float elapsed = game::kit::guest_f32(rdram, image + demo_state::elapsed);
    if (game::kit::guest_s32(rdram, demo_globals::current_game_state) != demo::credits_state &&
        (game::kit::guest_f32(rdram, image + demo_state::time_limit) < elapsed || (buttons_held & 0x9000) != 0)) {
        game::kit::guest_word(rdram, demo_globals::next_game_state) = static_cast<uint32_t>(demo::start_state);
    }
    game::kit::guest_put_f32(rdram, image + demo_state::elapsed,
                             game::kit::guest_f32(rdram, demo_globals::frame_time) + elapsed);
}

} // namespace race_test
