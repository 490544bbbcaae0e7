// Pausing a race with the real race and pause modules side by side: Start on the first
// controller opens the race's pause page, the D-pad moves its cursor, "continue" resumes
// with the race clock where it stood, and "quit" asks for the game's first state. The
// other modules are spies as in the race world; the replay's spy reports the scripted
// Start and keeps the pause request, which each frame applies first as the game's frame
// has the replay do before the state's update, and the menu's spy moves the cursor to the
// next selectable item on a scripted D-pad press and answers the scripted input code.
#include "race_module_world.h"

#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/race/pause.h"

namespace pause_in_race_test {

using namespace race_test;
namespace paus = game::race::pause;
namespace paus_state = game::race::pause::state;
namespace paus_globals = game::race::pause::globals;
namespace paus_words = game::race::pause::slot_words;
namespace menu_slot = game::front_end::menu::slot;
namespace rply_slot = game::car::replay::slot;
namespace cont_slot = game::engine::controller::slot;

/// What the scripted controller does this frame.
struct Pad {
    // Seen by the race only through the replay's spy, which reports it for controller 0 and for a
    // button mask that contains Start.
    bool start = false;
    bool down = false;
    bool up = false;
    uint32_t menu_code = 0; // the menu's confirm-or-back answer
};
// One static object, shared because the spies' handlers reach the input without a pointer to the
// fixture. It outlives a test, so SetUp clears it, and frame() replaces it whole, so no button
// stays held unless it is passed again.
inline Pad& pad() {
    static Pad p;
    return p;
}
/// The pause the race or the pause module last asked the replay for, -1 none since applied.
inline int32_t& pause_request() {
    // Both 0 (resume) and 1 (pause) are real requests, so "none" needs a value outside them;
    // frame() tests for >= 0.
    static int32_t request = -1;
    return request;
}

// Closes the loop between the two real modules. frame() sets the pad, the spies hand it to the
// modules during update, a module's answer lands in pause_request(), and the next frame() copies
// that into the race's paused word. What a press causes therefore shows in paused() one frame
// after the press.
class PauseInRaceWorld : public engine_test::EngineWorld {
protected:
    // Static because the constructor passes its result to the base class before this object's own
    // part exists. Taking "paus" out of the race world's set is what lets the real pause module
    // load.
    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = RaceWorld::spied();
        tags.erase(four_cc("paus"));
        tags.insert(four_cc("TEXT"));
        tags.insert(four_cc("STRG"));
        return tags;
    }
    PauseInRaceWorld() : EngineWorld(spied()) {
        namespace ms = game::main_segment;
        // Filled in the constructor so that the table is in place before SetUp runs.
        main_segment_stand_ins_ = {{ms::qzProfAdd_address, race_prof_add, true},
                                   {ms::qzProfStart_address, race_nothing, true},
                                   {ms::qzProfStop_address, race_nothing, true},
                                   {ms::qzAssetAcquire_address, race_asset_acquire, true},
                                   {ms::qzAssetRelease_address, race_asset_release, true}};
    }

    void SetUp() override {
        // The base comes first: everything below acquires modules or writes to the memory it
        // prepares.
        EngineWorld::SetUp();
        race_main_segment() = {};
        pad() = {};
        pause_request() = -1;
        // Which word receives which module's handle. Tags such as CONT, FONT and rply stand twice
        // because the race's words and the pause module's words are filled separately; a module
        // new to both needs a row for each.
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("MIDI"), rc_words::music_player},
                                                           {four_cc("CONT"), rc_words::controller},
                                                           {four_cc("EMIT"), rc_words::emitters},
                                                           {four_cc("FMTX"), rc_words::matrices},
                                                           {four_cc("FONT"), rc_words::font},
                                                           {four_cc("GMGR"), rc_words::graphics},
                                                           {four_cc("MODL"), rc_words::models},
                                                           {four_cc("SPRT"), rc_words::sprites},
                                                           {four_cc("STRG"), rc_words::strings},
                                                           {four_cc("MATH"), rc_words::scalar_math},
                                                           {four_cc("STAT"), rc_words::render_state},
                                                           {four_cc("udyn"), rc_words::dynamics},
                                                           {four_cc("ugui"), rc_words::gui_toolkit},
                                                           {four_cc("ggui"), rc_words::developer_menu},
                                                           {four_cc("sndm"), rc_words::sound_manager},
                                                           {four_cc("camm"), rc_words::camera},
                                                           {four_cc("misc"), rc_words::utility},
                                                           {four_cc("scen"), rc_words::scene},
                                                           {four_cc("scrn"), rc_words::screen_layout},
                                                           {four_cc("rply"), rc_words::replay},
                                                           {four_cc("caud"), rc_words::car_audio},
                                                           {four_cc("CONT"), paus_words::controller},
                                                           {four_cc("FONT"), paus_words::font},
                                                           {four_cc("GMGR"), paus_words::graphics_manager},
                                                           {four_cc("STRG"), paus_words::strings},
                                                           {four_cc("TEXT"), paus_words::texture_binding},
                                                           {four_cc("MATH"), paus_words::scalar_math},
                                                           {four_cc("STAT"), paus_words::render_state},
                                                           {four_cc("sndm"), paus_words::sound_manager},
                                                           {four_cc("scen"), paus_words::scene},
                                                           {four_cc("rply"), paus_words::replay}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            // A fatal assertion leaves SetUp at once, so no word is ever given a zero handle.
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        for (const uint32_t loader : RaceWorld::asset_loaders()) {
            ASSERT_NE(acquire(loader), 0u);
        }
        // Four player records, though the race below has one player. The blocks behind motion, car
        // and view are zeroed, so a read through them finds zeros and not leftovers.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t record = zeroed(0x80);
            ram.write_u32(record + rc::player_record::motion, zeroed(0x700));
            ram.write_u32(record + rc::player_record::car, zeroed(0x410));
            ram.write_u32(record + rc::player_record::view, zeroed(0x200));
            players_.push_back(record);
        }
        ram.write_u32(rc_globals::players, 1);
        ram.write_u32(rc_globals::current_track, 17);
        ram.write_u32(rc_globals::race_kind, 0);
        ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(paus::game_state::race));
        // -1 means that no state change is asked for. The tests rely on it: "continue" must leave
        // it at -1 and "quit" must replace it.
        ram.write_u32(paus_globals::next_game_state, static_cast<uint32_t>(-1));
        put_floats(rc_globals::frame_time, {0.25f});

        auto& behave = spy_behaviours();
        // Wraps a callable, not a plain value, and calls it at each spy call. The menu code below
        // depends on this: it is read from the pad of the current frame, not fixed at SetUp.
        const auto answer = [](auto value) {
            return [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value()); };
        };
        // Fixed measures: a line is 8 high and a text 40 wide whatever the string, so no font data
        // is needed.
        behave[{four_cc("FONT"), game::engine::font::slot::get_line_height}] = answer([] { return 8u; });
        behave[{four_cc("FONT"), game::engine::font::slot::get_text_width}] = answer([] { return 40u; });
        behave[{four_cc("CONT"), cont_slot::is_present}] = answer([] { return 1u; });
        behave[{four_cc("scen"), game::world::scene::slot::index_of_track}] = answer([] { return 3u; });
        // Has to follow the loop that publishes the handles, since the next write finds the
        // scene's export table through rc_words::scene.
        scene_record_ = zeroed(0x100);
        // The scene's export holds its record's address.
        ram.write_u32(ram.read_u32(rc_words::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        // The first argument picks the record. at() throws for an index of 4 or more, so a wrong
        // player number fails the test instead of reading past the vector.
        behave[{four_cc("plyr"), game::vehicle::player::slot::create_player}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            game::kit::return_unsigned(ctx, players_.at(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{four_cc("rply"), rply_slot::button_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // A query for controller 1, or with a mask lacking Start, gets 0 even while the
            // scripted Start is down.
            const bool start = pad().start && args.word(0) == 0 && (args.word(1) & rc::button_start) != 0;
            game::kit::return_unsigned(ctx, start ? 1u : 0u);
        };
        behave[{four_cc("rply"), rply_slot::request_pause}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Only noted here; the paused word changes when the next frame() begins. A second
            // request in the same frame replaces the first.
            pause_request() = static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(0));
        };
        behave[{four_cc("menu"), menu_slot::confirm_or_back}] = answer([] { return pad().menu_code; });
        // Works on the list in guest memory, whose address is the third argument, so the pause
        // module sees the moved cursor itself. With four items, the cursor on 0 and item 1 not
        // selectable, down skips to 2. There is no wrap: down on item 3 starts at 4, the loop ends
        // at once and the cursor stays.
        behave[{four_cc("menu"), menu_slot::navigate_vertical}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(2);
            // Neither button, or both together, means no movement.
            if (pad().down == pad().up) {
                return;
            }
            const int16_t step = pad().down ? 1 : -1;
            const int16_t count = game::kit::guest_s16(rdram, list + paus::list::item_count);
            const uint32_t items = game::kit::guest_word(rdram, list + paus::list::items);
            // The index is signed so that a walk upwards can reach -1 and stop.
            for (int16_t i = static_cast<int16_t>(game::kit::guest_s16(rdram, list + paus::list::cursor) + step);
                 i >= 0 && i < count; i = static_cast<int16_t>(i + step)) {
                if (game::kit::guest_s16(rdram, items + paus::item::bytes * static_cast<uint32_t>(i) +
                                                    paus::item::state) == paus::item_state::selectable) {
                    game::kit::guest_put_u16(rdram, list + paus::list::cursor, static_cast<uint16_t>(i));
                    return;
                }
            }
        };
    }

    // Clears whole words, so the size is to be a multiple of four.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t k = 0; k < bytes; k += 4) {
            ram.write_u32(block + k, 0);
        }
        return block;
    }

    /// Loads the race (which takes the pause module) and puts it in its racing phase.
    void race_in_progress() {
        // Comes before the writes below, because the phase lies inside the loaded module's image
        // and is found through this handle.
        race_ = acquire(rc::module.tag());
        ASSERT_NE(race_, 0u);
        ram.write_u32(image_of(rc::module.tag(), race_) + rc_state::phase, static_cast<uint32_t>(rc::phase::racing));
        ram.write_u16(rc_globals::race_phase, 0);
        put_floats(rc_globals::race_clock, {12.5f});
    }
    /// One game frame: the pause request applied, then the race's update and draw.
    void frame(Pad input = {}) {
        pad() = input;
        // Applied before the update, so a Start given in frame 1 leaves paused at 0 there, and
        // frame 2 is the first whose update sees 1. Resetting to -1 keeps a request from being
        // applied twice and lets a test see whether this frame made a new one.
        if (pause_request() >= 0) {
            ram.write_u16(rc_globals::paused, static_cast<uint16_t>(pause_request()));
            pause_request() = -1;
        }
        call_slot(race_, rc::slot::update, {0});
        call_slot(race_, rc::slot::draw);
    }
    bool paused() { return ram.read_u16(rc_globals::paused) != 0; }
    float clock() { return float_at(rc_globals::race_clock); }
    // Follows the current page to its first list. It needs an open page, and so do cursor(),
    // item_running() and move_to(), which go through it.
    uint32_t pause_list() {
        return ram.read_u32(ram.read_u32(pause_cell(paus_state::current_page)) + paus::page::lists);
    }
    // Turns an offset in the pause module into a guest address; the module must be loaded, which
    // race_in_progress() brings about.
    uint32_t pause_cell(uint32_t offset) { return paus::module.address_of(offset); }
    int16_t cursor() { return static_cast<int16_t>(ram.read_u16(pause_list() + paus::list::cursor)); }
    /// The index in the open page of the item whose handler is the routine at `offset`.
    int16_t item_running(uint32_t offset) {
        const uint32_t items = ram.read_u32(pause_list() + paus::list::items);
        const int16_t count = static_cast<int16_t>(ram.read_u16(pause_list() + paus::list::item_count));
        for (int16_t i = 0; i < count; ++i) {
            const uint32_t handler =
                ram.read_u16(items + paus::item::bytes * static_cast<uint32_t>(i) + paus::item::handler);
            if (ram.read_u32(pause_cell(paus_state::handlers + 4 * handler)) == paus::module.address_of(offset)) {
                return i;
            }
        }
        return -1;
    }
    /// Steps the cursor to the item at `index` with the D-pad, a press and a release each.
    void move_to(int16_t index) {
        // The guard ends the loop when the item cannot be reached: if it is not selectable, the
        // cursor jumps over it and back. Callers therefore check the cursor afterwards.
        for (int guard = 0; cursor() != index && guard < 8; ++guard) {
            frame({.down = cursor() < index, .up = cursor() > index});
            frame();
        }
    }

    uint32_t race_ = 0;
    uint32_t scene_record_ = 0;
    std::vector<uint32_t> players_;
};

TEST_F(PauseInRaceWorld, StartOpensThePausePageAndContinueResumesWithTheClockKept) {
    race_in_progress();
    frame();
    ASSERT_FALSE(paused());
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::draw_page).empty()) << "no menu over a running race";
    const float before = clock();
    EXPECT_GT(before, 12.5f) << "the race clock runs while racing";

    frame({.start = true});
    ASSERT_EQ(pause_request(), 1) << "Start asks for the pause";
    // Read after the Start frame, because the pause is not yet in force during that frame and the
    // clock may still move in it.
    const float paused_at = clock();
    frame();
    EXPECT_TRUE(paused());
    EXPECT_EQ(ram.read_u32(pause_cell(paus_state::current_page)), pause_cell(paus_state::race_pause_page));
    const std::vector<SpyCall> drawn = calls_to(four_cc("menu"), menu_slot::draw_page);
    ASSERT_FALSE(drawn.empty()) << "the pause page is drawn over the race";
    EXPECT_EQ(drawn.back().word(0), pause_cell(paus_state::race_pause_page));
    // Exact comparison of floats is right here: the same word is read twice and must not have been
    // written with another value.
    EXPECT_EQ(clock(), paused_at) << "a paused frame does not run the race";

    const int16_t opened_on = cursor();
    frame({.down = true});
    frame();
    // Greater, not one more, since items that are not selectable are skipped.
    EXPECT_GT(cursor(), opened_on) << "the D-pad moves the page's cursor";

    // Found by its routine and not by a fixed position, so the order of the page's items may
    // change.
    const int16_t resume = item_running(paus::paus_resume_offset);
    ASSERT_GE(resume, 0);
    move_to(resume);
    ASSERT_EQ(cursor(), resume);
    // The request to resume is still pending when this frame ends, so the clock must equal
    // paused_at here and may pass it only after the next frame().
    frame({.menu_code = paus::input_code::confirm});
    EXPECT_EQ(pause_request(), 0) << "continue asks for the pause to end";
    EXPECT_EQ(clock(), paused_at) << "no pause frame advanced the race clock";
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(paus_globals::next_game_state)), -1);

    frame();
    EXPECT_FALSE(paused());
    EXPECT_GT(clock(), paused_at) << "the race runs again";
}

TEST_F(PauseInRaceWorld, QuitFromThePausePageRequestsTheFirstGameState) {
    race_in_progress();
    frame({.start = true});
    frame();
    ASSERT_TRUE(paused());
    // Taken once the pause is in force; the cursor steps and the confirm that follow are all
    // paused frames, so the clock must still hold this value at the end.
    const float before = clock();
    const int16_t quit = item_running(paus::paus_quitRace_offset);
    // Also catches a missing item, as -1 is never greater than a cursor on the page.
    ASSERT_GT(quit, cursor()) << "quit lies below where the page opens";
    move_to(quit);
    ASSERT_EQ(cursor(), quit);
    frame({.menu_code = paus::input_code::confirm});
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(paus_globals::next_game_state)), 14);
    EXPECT_TRUE(paused()) << "quitting leaves the race to the game's state change";
    EXPECT_EQ(clock(), before);
}

} // namespace pause_in_race_test
