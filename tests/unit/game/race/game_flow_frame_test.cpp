// The game module's frame: its call order (and the credits' draw order), the pause
// request for a missing controller, what a pause holds, the film-roll request, the
// profiling bracket and keys, the frame step and the frame-rate meter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/controller.h"
#include "game_flow_world.h"

namespace game_flow_frame_test {
namespace {

using namespace race_test;
using TagSlot = std::pair<uint32_t, uint32_t>;

class GameFlowFrame : public GameFlowWorld {
protected:
    // The state module is put straight into the game module's data, without entering a state, so a
    // frame has something to update and draw. The calls and the log are cleared after load(),
    // which leaves only what the frames do. With a minimum step of 0, small positive frame times
    // are not raised.
    void SetUp() override {
        GameFlowWorld::SetUp();
        load();
        state_module_ = acquire(four_cc("race"));
        ram.write_u32(cell(gf_state::state_module), state_module_);
        spy_calls().clear();
        flow_main_segment().log.clear();
        ram.write_f32(gf_globals::minimum_frame_step, 0.0f);
    }
    void frame() { game_call(gf::slot::frame); }
    // Filters the recorded calls by tag but keeps their order across modules, which is what the
    // order tests compare. Calls to tags not asked for drop out, so an expected list says nothing
    // about them.
    std::vector<TagSlot> calls_among(std::initializer_list<uint32_t> tags) {
        std::vector<TagSlot> out;
        for (const SpyCall& c : spy_calls()) {
            if (std::find(tags.begin(), tags.end(), c.tag) != tags.end()) {
                out.emplace_back(c.tag, c.slot);
            }
        }
        return out;
    }
    // Slot 13 of the graphics manager is where the frame gets its raw time in seconds. A second
    // call replaces the earlier answer, so a test can change the time between frames.
    void answer_frame_time(float seconds) {
        spy_behaviours()[{four_cc("GMGR"), 13}] = [seconds](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, seconds);
        };
    }
    uint32_t state_module_ = 0;
};

TEST_F(GameFlowFrame, UpdatesThenDrawsInTheFixedOrder) {
    // These two words belong to modules that depend on the running state, so load() does not fill
    // them. Without them the frame would have no module to call for the entries of "volt" and
    // "flag" below.
    ram.write_u32(gf_words::volume_tests, acquire(four_cc("volt")));
    ram.write_u32(gf_words::state_extra, acquire(four_cc("flag")));
    ram.write_f32(gf_globals::frame_time, 0.0f);
    answer_frame_time(0.02f);
    frame();
    const uint32_t race = four_cc("race");
    // The time is read first, since the updates need the step. The updates run down to slot 2 of
    // "ggui"; slot 1 of the graphics manager then opens the drawing, and its slots 7 and 8 come
    // around the last \"ggui\" call. Slot 1 of the state's module is its update and slot 2 its
    // draw.
    const std::vector<TagSlot> expected = {{four_cc("GMGR"), 13},
                                           {four_cc("rply"), 6},
                                           {four_cc("volt"), 2},
                                           {four_cc("scen"), 7},
                                           {four_cc("smak"), 2},
                                           {four_cc("piec"), 1},
                                           {four_cc("expl"), 2},
                                           {four_cc("UPFX"), 8},
                                           {four_cc("spla"), 2},
                                           {four_cc("ripl"), 1},
                                           {four_cc("flag"), 3},
                                           {four_cc("rumb"), 2},
                                           {race, 1},
                                           {four_cc("sndm"), 12},
                                           {four_cc("ggui"), 2},
                                           {four_cc("GMGR"), 1},
                                           {four_cc("scrn"), 3},
                                           {four_cc("scrn"), 4},
                                           {race, 2},
                                           {four_cc("GMGR"), 7},
                                           {four_cc("ggui"), 3},
                                           {four_cc("GMGR"), 8}};
    EXPECT_EQ(calls_among({four_cc("GMGR"), four_cc("rply"), four_cc("volt"), four_cc("scen"), four_cc("smak"),
                           four_cc("piec"), four_cc("expl"), four_cc("UPFX"), four_cc("spla"), four_cc("ripl"),
                           four_cc("flag"), four_cc("rumb"), race, four_cc("sndm"), four_cc("ggui"), four_cc("scrn")}),
              expected);
    // The step reaches the particle effects as a float argument, and the clock, at 0 before the
    // frame, moves on by the same 0.02 s.
    EXPECT_FLOAT_EQ(calls_to(four_cc("UPFX"), 8).at(0).f12, 0.02f);
    EXPECT_FLOAT_EQ(ram.read_f32(gf_globals::game_clock), 0.02f);
}

// In other states slots 3 and 4 of "scrn" run back to back before the state draws, as the fixed
// order above shows. In the credits the state's draw, slot 2, comes between them.
TEST_F(GameFlowFrame, TheCreditsDrawTheBordersAfterTheState) {
    ram.write_u32(gf_globals::current_game_state, static_cast<uint32_t>(gf::credits_state));
    frame();
    EXPECT_EQ(
        calls_among({four_cc("scrn"), four_cc("race")}),
        (std::vector<TagSlot>{{four_cc("race"), 1}, {four_cc("scrn"), 3}, {four_cc("race"), 2}, {four_cc("scrn"), 4}}));
}

TEST_F(GameFlowFrame, AMissingControllerAsksForThePauseFromTheSecondFrame) {
    ram.write_u32(gf_globals::players, 2);
    // Of the two players' controllers only number 1 is missing; number 0 answers as present.
    spy_behaviours()[{four_cc("CONT"), game::engine::controller::slot::is_present}] = [](uint8_t* rdram,
                                                                                         trelic_context* ctx) {
        game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 1 ? 0 : 1);
    };
    struct Case {
        int16_t phase;
        int32_t game_state;
        int16_t paused, replay;
        size_t requests;
    };
    // The first two cases ask for the pause: phase 3 in state 5 and phase 0 in state 6. Each of
    // the other four is turned down by one thing, in turn phase 1, state 3, a pause already on,
    // and a replay.
    for (const Case& c : {Case{3, 5, 0, 0, 1}, Case{0, 6, 0, 0, 1}, Case{1, 5, 0, 0, 0}, Case{3, 3, 0, 0, 0},
                          Case{3, 5, 1, 0, 0}, Case{3, 5, 0, 1, 0}}) {
        ram.write_u16(gf_globals::race_phase, static_cast<uint16_t>(c.phase));
        ram.write_u32(gf_globals::current_game_state, static_cast<uint32_t>(c.game_state));
        ram.write_u16(gf_globals::paused, static_cast<uint16_t>(c.paused));
        ram.write_u16(gf_globals::replay, static_cast<uint16_t>(c.replay));
        // Every case begins with a first frame again. Without this reset only the first case would
        // test that the check is skipped there.
        ram.write_u32(cell(gf_state::first_frame_done), 0);
        frame();
        EXPECT_TRUE(calls_to(four_cc("rply"), 3).empty()) << "the first frame checks no controller";
        frame();
        // The recorded calls are not cleared between the two frames. The first made no request, so
        // the count here belongs to the second frame alone.
        const auto requests = calls_to(four_cc("rply"), 3);
        ASSERT_EQ(requests.size(), c.requests) << c.phase << " " << c.game_state << " " << c.paused << " " << c.replay;
        if (!requests.empty()) {
            // The request carries the number of the missing controller.
            EXPECT_EQ(requests[0].word(0), 1u);
        }
        spy_calls().clear();
    }
}

// The clock is compared exactly because a held clock is not written or gets nothing added: it must
// still read 4. The scene and the particle effects get no update call, while the rumble gets its
// usual one.
TEST_F(GameFlowFrame, APauseHoldsTheClockAndTheWorldButNotTheRumble) {
    ram.write_u16(gf_globals::paused, 1);
    ram.write_f32(gf_globals::game_clock, 4.0f);
    frame();
    EXPECT_EQ(ram.read_f32(gf_globals::game_clock), 4.0f);
    EXPECT_TRUE(calls_to(four_cc("scen"), 7).empty());
    EXPECT_TRUE(calls_to(four_cc("UPFX"), 8).empty());
    EXPECT_EQ(calls_to(four_cc("rumb"), 2).size(), 1u);
}

// Zero is a real request, since the idle value is 0xFFFFFFFF. Within a single frame the film-roll
// module is loaded, started by slot 1 after the state's update, run by slot 2 after the state's
// draw, and shut down by slot 0 before the graphics manager ends the frame.
TEST_F(GameFlowFrame, AFilmRollRequestOfZeroSpansOneFrame) {
    ram.write_u32(cell(gf_state::film_roll_request), 0);
    frame();
    EXPECT_EQ(calls_among({four_cc("frol"), four_cc("GMGR"), four_cc("race")}),
              (std::vector<TagSlot>{{four_cc("GMGR"), 13},
                                    {four_cc("race"), 1},
                                    {four_cc("frol"), 1},
                                    {four_cc("GMGR"), 1},
                                    {four_cc("race"), 2},
                                    {four_cc("frol"), 2},
                                    {four_cc("frol"), 0},
                                    {four_cc("GMGR"), 7},
                                    {four_cc("GMGR"), 8}}));
    // The request's value is handed on as the first argument.
    EXPECT_EQ(calls_to(four_cc("frol"), 1).at(0).word(0), 0u);
    // The module must be gone, its address forgotten and the request back at its idle value. If
    // the request stayed at 0, the second frame below would load the film roll again.
    EXPECT_EQ(get(four_cc("frol")), 0u);
    EXPECT_EQ(ram.read_u32(cell(gf_state::film_roll_module)), 0u);
    EXPECT_EQ(ram.read_u32(cell(gf_state::film_roll_request)), 0xFFFFFFFFu);
    spy_calls().clear();
    frame();
    EXPECT_TRUE(calls_to(four_cc("frol")).empty());
}

TEST_F(GameFlowFrame, TheProfilingBracketAndKeys) {
    // Section handles are read from the module's data, where the set-up stored them, so the
    // expected log does not depend on how the sections are numbered.
    const auto handle = [&](uint32_t offset) { return std::to_string(ram.read_u32(cell(offset))); };
    namespace sec = gf::section;
    frame();
    // The sections nest: effects, state update, sound and menu update lie inside the update phase,
    // and the screen, state and overlay draws inside the draw phase. The frame and idle sections
    // are started but not stopped, as they run on into the next frame.
    const std::vector<std::string> first = {
        "start " + handle(sec::frame),       "start " + handle(sec::update_phase), "start " + handle(sec::effects),
        "stop " + handle(sec::effects),      "start " + handle(sec::state_update), "stop " + handle(sec::state_update),
        "start " + handle(sec::sound),       "stop " + handle(sec::sound),         "start " + handle(sec::menu_update),
        "stop " + handle(sec::menu_update),  "stop " + handle(sec::update_phase),  "start " + handle(sec::draw_phase),
        "start " + handle(sec::frame_begin), "stop " + handle(sec::frame_begin),   "start " + handle(sec::screen_draw),
        "stop " + handle(sec::screen_draw),  "start " + handle(sec::state_draw),   "stop " + handle(sec::state_draw),
        "start " + handle(sec::overlays),    "stop " + handle(sec::overlays),      "stop " + handle(sec::draw_phase),
        "start " + handle(sec::frame_end),   "stop " + handle(sec::frame_end),     "start " + handle(sec::idle)};
    EXPECT_EQ(flow_main_segment().log, first);

    flow_main_segment().log.clear();
    // Only controller 1 with button 0x0200 reads as pressed, the key that resets the profiler.
    spy_behaviours()[{four_cc("CONT"), game::engine::controller::slot::is_pressed}] = [](uint8_t* rdram,
                                                                                         trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::return_unsigned(ctx, args.word(0) == 1 && args.word(1) == 0x0200 ? 1 : 0);
    };
    frame();
    const std::vector<std::string>& log = flow_main_segment().log;
    ASSERT_GE(log.size(), 4u);
    // The second frame begins by closing the two sections the first one left running.
    EXPECT_EQ(log[0], "stop " + handle(sec::frame));
    EXPECT_EQ(log[1], "stop " + handle(sec::idle));
    // The reset comes at the frame's end, just before the idle section starts, so every other
    // section of that frame is already closed.
    EXPECT_EQ(log[log.size() - 2], "reset");
    EXPECT_EQ(log.back(), "start " + handle(sec::idle));
    // Calls were not cleared after the first frame, so both frames' key checks are here. The last
    // one asks controller 0 for button 0x0100.
    const auto keys = calls_to(four_cc("CONT"), game::engine::controller::slot::is_pressed);
    ASSERT_EQ(keys.size(), 4u); // two a frame
    EXPECT_EQ(keys[3].word(0), 0u);
    EXPECT_EQ(keys[3].word(1), 0x0100u);
}

TEST_F(GameFlowFrame, TheFrameStepTable) {
    ram.write_f32(gf_globals::minimum_frame_step, 0.01f);
    // With a ceiling of 0.1 s and a cap of 0.05 s, a case can hit the cap alone (0.07) or go over
    // both (0.25).
    ram.write_f32(cell(gf_state::frame_time_ceiling), 0.1f);
    ram.write_f32(cell(gf_state::frame_step_cap), 0.05f);
    // The fallback is read from the module's data, so the zero-millisecond case follows whatever
    // the file holds.
    const float fallback = ram.read_f32(cell(gf_state::default_frame_step));
    struct Case {
        float lowest, raw, step;
    };
    // Steps are cut to whole milliseconds and kept in a byte: 0.0234 s is 23 ms and gives 0.023,
    // 300 ms is 0x12C and leaves 0x2C = 44, and -1 leaves 0xFF = 255. The lowest step of -0.5 in
    // the fifth case is there so that -0.25 is not raised before it gets that far.
    const Case cases[] = {
        {0.01f, 0.0234f, 0.023f},       // whole milliseconds
        {0.01f, 0.07f, 0.05f},          // the cap, not cut
        {0.01f, 0.25f, 0.05f},          // the ceiling, then the cap
        {0.0f, 0.0004f, fallback},      // 0 ms
        {-0.5f, -0.25f, 0.255f},        // a negative step counts as -1 ms
        {0.3f, 0.2f, 0.044f},           // the lower limit of 0.3 s passes the cap test: 300 & 0xFF
        {0.01f, std::nanf(""), 0.255f}, // NaN falls through every test and truncates to the largest word
    };
    for (const Case& c : cases) {
        ram.write_f32(gf_globals::minimum_frame_step, c.lowest);
        answer_frame_time(c.raw);
        // The routine is run directly, not through a frame, so nothing else changes the step
        // between cases.
        routine(gf::game_updateFrameTime_offset);
        EXPECT_FLOAT_EQ(ram.read_f32(gf_globals::frame_time), c.step) << c.lowest << " " << c.raw;
    }
}

// The number shown is the highest rate in the ring, while the mark compares the newest sample with
// the one before. 0.02 s gives 50; 0.025 s is 40, so 50 stays with a minus; the same time again
// gives an equals sign; 0.01 s gives 100 and a plus.
TEST_F(GameFlowFrame, TheMeterShowsTheHighestOfItsRingWithTheTrendMark) {
    std::vector<std::string> shown;
    // Collects each text the font module is asked to draw and checks that it is drawn at 140, 200.
    spy_behaviours()[{four_cc("FONT"), 9}] = [&shown](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        EXPECT_EQ(args.word(0), 140u);
        EXPECT_EQ(args.word(1), 200u);
        shown.push_back(guest_text(rdram, args.word(2)));
    };
    // The strings module formats the meter's text into the buffer it is given.
    spy_behaviours()[{four_cc("STRG"), 4}] = [](uint8_t* rdram, trelic_context* ctx) {
        // The double fills argument words 2 and 3, so the mark's text comes in word 4. Word 0 is
        // the buffer to write to.
        const game::kit::Arguments args(rdram, ctx);
        const double value = std::bit_cast<double>(args.doubleword(2));
        const std::string text = std::to_string(static_cast<int>(std::lround(value))) + guest_text(rdram, args.word(4));
        // Runs one past the text's length so that the terminating zero is written as well.
        for (size_t i = 0; i <= text.size(); ++i) {
            game::kit::guest_put_u8(rdram, args.word(0) + static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
        }
    };
    const float times[] = {0.02f, 0.025f, 0.025f, 0.01f, 0.001f};
    for (const float t : times) {
        answer_frame_time(t);
        routine(gf::game_drawFrameRate_offset);
        // True for the first time only, as no later entry equals 0.02. From then on the previous
        // index follows the write index on its own.
        if (t == times[0]) {
            // The file's previous index (-1) does not trail its write index (27): make it.
            ram.write_u32(cell(gf_state::previous_sample), 27);
        }
    }
    // The first frame has no previous sample; the floor puts the last in at 64 per second.
    EXPECT_EQ(shown, (std::vector<std::string>{"50=", "50-", "50=", "100+", "100-"}));
    EXPECT_EQ(ram.read_u32(cell(gf_state::frame_rate_index)), 2u); // 27 + 5, wrapped at 30
    // The five samples go to places 27, 28, 29, 0 and 1, so the last one is in place 1. It is
    // stored as 64, not 1000, which is below the 100 before it and explains the final minus.
    EXPECT_FLOAT_EQ(ram.read_f32(cell(gf_state::frame_rates + 4 * 1)), 64.0f);
    const auto colours = calls_to(four_cc("FONT"), 3);
    ASSERT_FALSE(colours.empty());
    // The first colour set is black at full alpha.
    EXPECT_EQ(colours[0].registers(), (std::array<uint32_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(calls_to(four_cc("FONT"), 1).at(0).word(0), 3u);
    // One call to slot 10 for each meter drawn.
    EXPECT_EQ(calls_to(four_cc("FONT"), 10).size(), std::size(times));
}

} // namespace
} // namespace game_flow_frame_test
