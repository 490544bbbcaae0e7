// The selection module's frame: the order in which an update runs requests, slides, fades and
// the idle page's handler; the fade's steps; the draw of the page and the shared frame by page;
// the view callback by clear mode and its attachment; and entering, leaving and going back to
// the parent page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_memory.h"
#include "selection_world.h"

namespace selection_frame_test {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace font_slot = game::engine::font::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;

// What ran, in order: the stand-in handlers and the spied calls the tests follow.
std::vector<std::string>& events() {
    // The handlers below are free functions with no fixture to write to, so they share this one
    // log. It lives for the whole process, which is why SetUp and the table loops clear it: an
    // entry left by one case would count in the next comparison.
    static std::vector<std::string> log;
    return log;
}
// Address at which the module is loaded, copied from the fixture by SetUp. The handlers need it
// because they cannot reach the fixture's cell().
uint32_t image_base = 0;
// Reads the word at the moment a handler runs, so a logged page shows what was current during the
// call and not what is current once the whole routine has returned.
uint32_t current_page_now(uint8_t* rdram) {
    return game::kit::guest_word(rdram, image_base + slct_state::current_page);
}

// Stand-ins at offsets of routines of the module this test does not follow.
constexpr uint32_t action_offset = slct::slct_chooseVariant0_offset;
constexpr uint32_t update_offset = slct::slct_chooseVariant1_offset;
constexpr uint32_t enter_offset = slct::slct_chooseVariant2_offset;
constexpr uint32_t leave_offset = slct::slct_chooseVariant3_offset;
constexpr uint32_t page_draw_offset = slct::slct_openVariantNext_offset;
// Unlike the handlers above, this offset and the next are written into no table or state word. The
// module's own code reaches them, from the draw on the splash page and from the view callback in
// clear mode 4, so the values have to match the image.
constexpr uint32_t splash_offset = 0x1A244;
constexpr uint32_t page_sprite_offset = 0x626C;
// Their entries in the handler table.
constexpr int16_t update_index = 150;
constexpr int16_t enter_index = 151;
constexpr int16_t leave_index = 152;
constexpr int16_t page_draw_index = 153;

// A page the draw handler switches to, 0 for none.
uint32_t switch_to_on_draw = 0;

// The roll direction the action sets, -1 for none.
int32_t action_sets_roll = -1;
// The roll direction is written from inside the action, so a test can tell whether the update
// reads that word before or after the action has run.
void logged_action(uint8_t* rdram, trelic_context*) {
    events().push_back("action");
    // 0 and 1 are both real directions, so a negative value stands for leaving the word alone.
    if (action_sets_roll >= 0) {
        game::kit::guest_word(rdram, image_base + slct_state::roll_direction) = static_cast<uint32_t>(action_sets_roll);
    }
}
void logged_update(uint8_t*, trelic_context*) { events().push_back("update"); }
// Logs the page as its offset in the image, the same text page_name gives, so the expected events
// do not depend on the load address. The entry also shows that the new page is already current
// when its enter handler runs.
void logged_enter(uint8_t* rdram, trelic_context*) {
    events().push_back("enter " + std::to_string(current_page_now(rdram) - image_base));
}
void logged_leave(uint8_t* rdram, trelic_context*) {
    events().push_back("leave " + std::to_string(current_page_now(rdram) - image_base));
}
// Can change the current page in the middle of a draw. What the draw calls afterwards then shows
// whether it reads the page again or goes on with the one it started from.
void logged_page_draw(uint8_t* rdram, trelic_context*) {
    events().push_back("page draw");
    if (switch_to_on_draw != 0) {
        game::kit::guest_word(rdram, image_base + slct_state::current_page) = image_base + switch_to_on_draw;
    }
}
void logged_frame(uint8_t*, trelic_context*) { events().push_back("frame"); }
void logged_splash(uint8_t*, trelic_context*) { events().push_back("splash"); }
void logged_banner(uint8_t*, trelic_context*) { events().push_back("banner"); }
void logged_stats(uint8_t*, trelic_context*) { events().push_back("stats"); }
void logged_tracks(uint8_t*, trelic_context*) { events().push_back("tracks"); }
void logged_page_sprite(uint8_t*, trelic_context*) { events().push_back("page sprite"); }

std::string page_name(uint32_t offset) {
    return std::to_string(offset);
}

class SelectionFrame : public SelectionWorld {
protected:
    // The list is filled in the constructor, which runs before SetUp, so it is complete by the
    // time SetUp loads the module.
    SelectionFrame() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, action_offset, logged_action},
                             {tag, update_offset, logged_update},
                             {tag, enter_offset, logged_enter},
                             {tag, leave_offset, logged_leave},
                             {tag, page_draw_offset, logged_page_draw},
                             {tag, slct::slct_drawScreenFrame_offset, logged_frame},
                             {tag, splash_offset, logged_splash},
                             {tag, slct::slct_drawPageBanner_offset, logged_banner},
                             {tag, slct::slct_drawCarStatPanels_offset, logged_stats},
                             {tag, slct::slct_drawTrackPictures_offset, logged_tracks},
                             {tag, page_sprite_offset, logged_page_sprite}};
    }

    void SetUp() override {
        SelectionWorld::SetUp();
        // These globals outlive the fixture object, so a page switch or a roll direction set by
        // one test would still be in force in the next without the reset.
        events().clear();
        switch_to_on_draw = 0;
        action_sets_roll = -1;
        auto& behave = spy_behaviours();
        // Captures the name by value because the returned handler is stored and called long after
        // this helper has returned.
        const auto logging = [](std::string name) {
            return [name](uint8_t*, trelic_context*) { events().push_back(name); };
        };
        behave[{four_cc("GMGR"), gmgr_slot::sync}] = logging("wait graphics");
        behave[{four_cc("TANM"), tanm_slot::clear}] = logging("free buffer");
        behave[{four_cc("FONT"), font_slot::flush}] = logging("font flush");
        // Logs the page handed to the menu, taken from the first argument, so a page changed by
        // the draw handler shows up here as the new page's offset.
        behave[{four_cc("menu"), menu_slot::draw_page}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back("menu " + std::to_string(game::kit::Arguments(rdram, ctx).word(0) - image_base));
        };
        // The first argument is the number of the sound, logged so that both the sounds and their
        // order can be compared.
        behave[{four_cc("sndm"), sndm_slot::suppress_cue}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back("flag " + std::to_string(game::kit::Arguments(rdram, ctx).word(0)));
        };
        load();
        image_base = image_;
        // The load entered the first page; these tests start with none current and put the
        // page each one needs.
        ram.write_u32(cell(slct_state::current_page), 0);
        for (const auto& [index, offset] : {std::pair{update_index, update_offset}, std::pair{enter_index, enter_offset},
                                            std::pair{leave_index, leave_offset},
                                            std::pair{page_draw_index, page_draw_offset}}) {
            // The table holds one 32-bit address for each index, so index 150 is the word at byte
            // 600 and index 153 the one at byte 612. The page records name their handlers by these
            // indices, not by address.
            ram.write_u32(cell(slct_state::page_handlers + 4 * static_cast<uint32_t>(index)), cell(offset));
        }
        // The pages are prepared together because a test can end on another page than it began
        // with: going back enters the parent, and the draw handler can switch the page.
        for (const uint32_t page : all_pages) {
            give_logged_handlers(page);
        }
        // Drops what the load and the preparation above have logged, so that both logs hold
        // nothing but the test's own calls.
        events().clear();
        spy_calls().clear();
    }

    void give_logged_handlers(uint32_t page_offset) {
        ram.write_u16(cell(page_offset) + slct::page::update_handler, update_index);
        ram.write_u16(cell(page_offset) + slct::page::draw_handler, page_draw_index);
        ram.write_u16(cell(page_offset) + slct::page::enter_handler, enter_index);
        ram.write_u16(cell(page_offset) + slct::page::leave_handler, leave_index);
    }
    void set_s32(uint32_t offset, int32_t value) { ram.write_u32(cell(offset), static_cast<uint32_t>(value)); }
    // Guest memory is read as unsigned words, while the slide positions go below zero: -14 is
    // stored as 0xFFFFFFF2 and has to be cast back before it is compared.
    int32_t s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    int16_t alpha() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::fade_alpha))); }
    uint8_t fade() { return ram.read_u8(cell(slct_state::fade_state)); }
    float yaw() { return ram.read_f32(cell(slct_state::camera_yaw)); }
    void update() { slct_call(slct::slot::update); }

    // A page that a test makes current has to be listed here. One that is missing would keep the
    // handlers named in the image, and its events would not appear in the log.
    static constexpr uint32_t all_pages[] = {
        slct_state::page_1fc38,  slct_state::main_page,   slct_state::splash_page, slct_state::page_1fe60,
        slct_state::setup_page,  slct_state::page_1fe04,  slct_state::title_sequence_page,
        slct_state::page_1f5b4,  slct_state::page_1f728,  slct_state::page_20160,  slct_state::page_201bc,
        slct_state::page_20218,  slct_state::new_save_page};
};

// One frame: the state written before a single update, followed by what is expected after it.
struct UpdateCase {
    const char* name;
    bool page;
    // Both requests run the pending action. The action request also hands the roll direction to
    // the game module, so film_roll is 0 in its cases and stays -1 in those with a call request
    // alone.
    int32_t call_request;
    int32_t action_request;
    bool pending;
    int32_t slide_state;
    // Separate from slide_state: with this byte set and slide_state 0 the page's update is held
    // back, yet the camera goes on turning.
    uint8_t sliding;
    // 0 is no fade and 2 a rising one. 1 falls back, and so does 7, which keeps its value while
    // the alpha is still above 0.
    uint8_t fade_state;
    int16_t alpha;
    // What the frame did.
    std::vector<std::string> events;
    uint8_t fade_after;
    int16_t alpha_after;
    bool yaw_turned;
    int32_t film_roll; // -1: the game module's word untouched
};

TEST_F(SelectionFrame, AnUpdateRunsTheRequestsThenASlideOrAFadeAndOnlyOnAnIdleFrameThePage) {
    // The requests come first and do not use up the frame. A slide then takes precedence over a
    // fade, so with slide_state 3 the alpha stays at 100. At alpha 240 a rising step gives 260,
    // held at 255, where the action runs again and the state turns to 1; hence two actions in that
    // case. A fade that reaches 0 still takes its whole frame: neither the page's update nor the
    // camera runs until the next one.
    const UpdateCase cases[] = {
        {"idle page", true, 0, 0, true, 0, 0, 0, 0, {"update"}, 0, 0, true, -1},
        {"call request", true, 1, 0, true, 0, 0, 0, 0, {"action", "update"}, 0, 0, true, -1},
        {"action request", true, 0, 1, true, 0, 0, 0, 0, {"action", "update"}, 0, 0, true, 0},
        {"action request, nothing pending", true, 0, 1, false, 0, 0, 0, 0, {"update"}, 0, 0, true, 0},
        {"both requests", true, 1, 1, true, 0, 0, 0, 0, {"action", "action", "update"}, 0, 0, true, 0},
        {"a request and a fade in the same frame", true, 0, 1, true, 0, 0, 2, 0, {"action"}, 2, 20, false, 0},
        {"a request and full black", true, 1, 0, true, 0, 0, 2, 240, {"action", "action"}, 1, 255, false, -1},
        {"a request and a slide", true, 1, 0, true, 3, 0, 2, 100, {"action"}, 2, 100, false, -1},
        {"fading back", true, 0, 0, true, 0, 0, 1, 30, {}, 1, 10, false, -1},
        {"fading back to 0", true, 0, 0, true, 0, 0, 1, 20, {}, 0, 0, false, -1},
        {"fade state 7 fades back", true, 0, 0, true, 0, 0, 7, 100, {}, 7, 80, false, -1},
        {"a slide still running", true, 0, 0, true, 0, 1, 0, 0, {}, 0, 0, true, -1},
        {"no page", false, 0, 0, true, 0, 0, 0, 0, {}, 0, 0, true, -1},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        // The directions in use are 0 and 1, so a word that still holds -1 afterwards was not
        // written.
        ram.write_u32(film_roll_word_, static_cast<uint32_t>(-1));
        // The cases share one loaded module, so the state words are written afresh each time.
        // Otherwise a slide or a fade left under way by one case would decide what the next one
        // does.
        ram.write_u32(cell(slct_state::current_page), c.page ? cell(slct_state::page_1fc38) : 0);
        set_s32(slct_state::call_request, c.call_request);
        set_s32(slct_state::action_request, c.action_request);
        set_s32(slct_state::roll_direction, 0);
        ram.write_u32(cell(slct_state::pending_action), c.pending ? cell(action_offset) : 0);
        set_s32(slct_state::slide_state, c.slide_state);
        ram.write_u8(cell(slct_state::sliding), c.sliding);
        ram.write_u8(cell(slct_state::fade_state), c.fade_state);
        ram.write_u16(cell(slct_state::fade_alpha), static_cast<uint16_t>(c.alpha));
        // With a frame time of 0.5 a turn adds 10 x 0.5 = 5 degrees. 105 is exact in a float, so
        // plain equality can be used below.
        ram.write_f32(cell(slct_state::camera_yaw), 100.0f);
        ram.write_f32(slct_globals::frame_time, 0.5f);

        update();

        EXPECT_EQ(events(), c.events);
        // A request is good for one frame and is cleared even when no action was pending. The
        // action's address stays, which is what allows a request and full black to run it twice in
        // the same frame.
        EXPECT_EQ(s32(slct_state::call_request), 0);
        EXPECT_EQ(s32(slct_state::action_request), 0);
        EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), c.pending ? cell(action_offset) : 0)
            << "the requests leave the pending action";
        EXPECT_EQ(fade(), c.fade_after);
        EXPECT_EQ(alpha(), c.alpha_after);
        EXPECT_EQ(yaw(), c.yaw_turned ? 105.0f : 100.0f);
        EXPECT_EQ(film_roll_word(), c.film_roll);
        // The game module is looked up for an action request, the one that passes the roll
        // direction on, and its address is kept in the module's state.
        if (c.action_request != 0) {
            EXPECT_EQ(ram.read_u32(cell(slct_state::game_module)), get(four_cc("game")));
        }
    }
}

// No page is current in this test, so it also shows that a request is carried out without one.
TEST_F(SelectionFrame, TheRollDirectionIsReadAfterTheActionRan) {
    for (const int32_t set_by_action : {0, 1}) {
        SCOPED_TRACE(set_by_action);
        ram.write_u32(film_roll_word_, static_cast<uint32_t>(-1));
        ram.write_u32(cell(slct_state::pending_action), cell(action_offset));
        set_s32(slct_state::action_request, 1);
        // The word starts with the opposite of what the action will write. With set_by_action 1 it
        // holds 0 before the action, so a read made too early would hand over 0 and fail the
        // comparison.
        set_s32(slct_state::roll_direction, 1 - set_by_action);
        action_sets_roll = set_by_action;
        update();
        EXPECT_EQ(film_roll_word(), set_by_action);
    }
}

// Follows one whole fade frame by frame, up and down again, with a pending action but no request,
// so that reaching full black is the only thing that can run the action.
TEST_F(SelectionFrame, AFadeRisesByTwentyToFullBlackRunsTheActionThereAndFallsBack) {
    show(slct_state::page_1fc38);
    ram.write_u8(cell(slct_state::fade_state), 2);
    ram.write_u16(cell(slct_state::fade_alpha), 0);
    ram.write_u32(cell(slct_state::pending_action), cell(action_offset));

    std::vector<int16_t> rising;
    std::vector<size_t> actions_seen;
    // The rise takes 13 frames. The bound of 20 turns a fade that never ends into a failed
    // comparison and not an endless loop.
    while (fade() == 2 && rising.size() < 20) {
        update();
        rising.push_back(alpha());
        // The number of events so far, not those of this frame: it steps from 0 to 1 in the frame
        // in which the action runs and would go to 2 if it ran again.
        actions_seen.push_back(events().size());
    }
    // Twelve steps of 20 reach 240. The thirteenth would give 260 and is held at 255.
    const std::vector<int16_t> expected_rise = {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255};
    EXPECT_EQ(rising, expected_rise);
    const std::vector<size_t> action_at_black = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(actions_seen, action_at_black) << "the action runs once, in the frame that reaches 255";
    EXPECT_EQ(fade(), 1);

    std::vector<int16_t> falling;
    while (fade() == 1 && falling.size() < 20) {
        update();
        falling.push_back(alpha());
    }
    // The fall starts from 255, not from 260, so the values end in 5 and 15: 255 - 12 x 20 = 15,
    // and the thirteenth step, which would give -5, is held at 0.
    const std::vector<int16_t> expected_fall = {235, 215, 195, 175, 155, 135, 115, 95, 75, 55, 35, 15, 0};
    EXPECT_EQ(falling, expected_fall);
    EXPECT_EQ(fade(), 0);
    EXPECT_EQ(events(), std::vector<std::string>{"action"}) << "no page update while the fade ran";
    // The frame that brought the alpha to 0 still belonged to the fade, so it takes one more
    // update for the page to run again.
    update();
    EXPECT_EQ(events(), (std::vector<std::string>{"action", "update"}));
}

// One slide: the positions of both pages after its first frame, where the outgoing page ends, and
// the cursor of the incoming page.
struct SlideCase {
    const char* name;
    int32_t state;
    uint32_t page;
    int32_t in_first, out_first;
    int32_t out_last;
    int16_t cursor_after;
};

// In state 3 the incoming page starts at 320 and the outgoing one at 0, and both move by -14,
// which gives 306 and -14 after one frame. State 4 is the mirror image.
TEST_F(SelectionFrame, ASlideMovesBothPagesFourteenAFrameUntilTheIncomingOneIsIn) {
    const SlideCase cases[] = {
        {"left", 3, slct_state::page_1fc38, 306, -14, -320, 0},
        {"right", 4, slct_state::page_1fc38, -306, 14, 320, 0},
        {"left onto the main page, which keeps its cursor", 3, slct_state::main_page, 306, -14, -320, 2},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        show(c.page);
        // The cursor is put on an item other than 0 so that its reset at the start of the slide
        // can be seen. The main page has to come out with 2 unchanged.
        set_current_item(c.page, 2);
        // Only the state is set, not the positions, which still hold the ends of the case before.
        // The first frame has to give both pages their starting places itself.
        set_s32(slct_state::slide_state, c.state);
        update();
        EXPECT_EQ(current_item(c.page), c.cursor_after);
        EXPECT_EQ(ram.read_u8(cell(slct_state::sliding)), 1);
        EXPECT_EQ(s32(slct_state::slide_in_x), c.in_first);
        EXPECT_EQ(s32(slct_state::slide_out_x), c.out_first);
        // Counts from 1 because the update above was already the first step of the slide.
        int frames = 1;
        while (s32(slct_state::slide_state) != 0 && frames < 40) {
            update();
            ++frames;
        }
        // 320 / 14: the 23rd step passes 0 and is held there.
        EXPECT_EQ(frames, 23);
        // After 22 steps the incoming page stands at 320 - 308 = 12 and the next step would take
        // it to -2. The outgoing page would go to -322 in the same way and ends at 320 from the
        // centre.
        EXPECT_EQ(s32(slct_state::slide_in_x), 0);
        EXPECT_EQ(s32(slct_state::slide_out_x), c.out_last);
        EXPECT_EQ(ram.read_u8(cell(slct_state::sliding)), 0);
        EXPECT_TRUE(events().empty()) << "no page update while the slide ran";
        update();
        EXPECT_EQ(events(), std::vector<std::string>{"update"});
    }
}

TEST_F(SelectionFrame, TheCameraYawTurnsTenDegreesASecondAndWrapsOnceAt360) {
    // The second case passes 360 and wraps: 359 + 2.5 - 360 = 1.5. The third lands on 360 exactly,
    // which already counts as a wrap and gives 0. The last shows that 360 is taken off a single
    // time: 350 + 1000 = 1350 becomes 990, not a value below 360.
    const struct {
        float yaw, frame_time, after;
    } cases[] = {{0.0f, 0.1f, 1.0f}, {359.0f, 0.25f, 1.5f}, {355.0f, 0.5f, 0.0f}, {350.0f, 100.0f, 990.0f}};
    for (const auto& c : cases) {
        ram.write_f32(cell(slct_state::camera_yaw), c.yaw);
        ram.write_f32(slct_globals::frame_time, c.frame_time);
        update();
        EXPECT_FLOAT_EQ(yaw(), c.after) << c.yaw << " + 10 x " << c.frame_time;
    }
}

// One page and the calls its draw makes, in order. A page of 0 means that none is current.
struct DrawCase {
    const char* name;
    uint32_t page;
    std::vector<std::string> events;
};

TEST_F(SelectionFrame, TheDrawRunsThePageMenuAndTheSharedFrameByPageThenFlushesTheText) {
    const auto menu = [](uint32_t page) { return "menu " + page_name(page); };
    // The cases fall into three groups. Most pages with the shared frame add the banner, the
    // splash page has its own overlay in place of it, and the pages from the title sequence on
    // draw no frame at all. The text is flushed last in each case, even with no page.
    const DrawCase cases[] = {
        {"an ordinary page", slct_state::page_1fc38,
         {"page draw", menu(slct_state::page_1fc38), "frame", "banner", "font flush"}},
        {"the splash page", slct_state::splash_page,
         {"page draw", menu(slct_state::splash_page), "frame", "splash", "font flush"}},
        {"the car selection", slct_state::page_1fe60,
         {"page draw", menu(slct_state::page_1fe60), "frame", "banner", "stats", "font flush"}},
        {"the set-up page", slct_state::setup_page,
         {"page draw", menu(slct_state::setup_page), "frame", "banner", "tracks", "font flush"}},
        {"page 1FE04", slct_state::page_1fe04,
         {"page draw", menu(slct_state::page_1fe04), "frame", "banner", "tracks", "font flush"}},
        {"the title sequence", slct_state::title_sequence_page,
         {"page draw", menu(slct_state::title_sequence_page), "font flush"}},
        {"page 1F5B4", slct_state::page_1f5b4, {"page draw", menu(slct_state::page_1f5b4), "font flush"}},
        {"page 1F728", slct_state::page_1f728, {"page draw", menu(slct_state::page_1f728), "font flush"}},
        {"page 20160", slct_state::page_20160, {"page draw", menu(slct_state::page_20160), "font flush"}},
        {"page 201BC", slct_state::page_201bc, {"page draw", menu(slct_state::page_201bc), "font flush"}},
        {"page 20218", slct_state::page_20218, {"page draw", menu(slct_state::page_20218), "font flush"}},
        {"the new-save page", slct_state::new_save_page,
         {"page draw", menu(slct_state::new_save_page), "font flush"}},
        {"no page", 0, {"font flush"}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        spy_calls().clear();
        // Zero has to be written as it is: cell(0) would be the address of the image itself and
        // would pass for a page.
        ram.write_u32(cell(slct_state::current_page), c.page == 0 ? 0 : cell(c.page));
        slct_call(slct::slot::draw);
        EXPECT_EQ(events(), c.events);
        // The event holds just the first argument of the menu call, so the second, which has to be
        // 1, is checked on the spied call.
        const auto menu_pages = calls_to(four_cc("menu"), menu_slot::draw_page);
        if (c.page != 0) {
            ASSERT_EQ(menu_pages.size(), 1u);
            EXPECT_EQ(menu_pages[0].word(1), 1u);
        }
        EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::fill_rect).empty()) << "no fade, no rectangle";
    }
}

TEST_F(SelectionFrame, TheDrawReadsThePageAgainAfterEveryCall) {
    // The page's draw handler changes the page: the menu and the overlays are those of the new one.
    show(slct_state::page_1fc38);
    // The car selection is chosen because its stat panels are not drawn for page_1fc38: they can
    // appear here only if the page is read again after the draw handler.
    switch_to_on_draw = slct_state::page_1fe60;
    slct_call(slct::slot::draw);
    EXPECT_EQ(events(), (std::vector<std::string>{"page draw", "menu " + page_name(slct_state::page_1fe60), "frame",
                                                  "banner", "stats", "font flush"}));
    events().clear();
    // The first draw left the car selection current, so the starting page has to be put back
    // before the second switch is tried.
    show(slct_state::page_1fc38);
    switch_to_on_draw = slct_state::splash_page;
    slct_call(slct::slot::draw);
    EXPECT_EQ(events(), (std::vector<std::string>{"page draw", "menu " + page_name(slct_state::splash_page), "frame",
                                                  "splash", "font flush"}));
}

// The rectangle belongs to the fade and not to the page, so it has to appear with no page current
// as well.
TEST_F(SelectionFrame, AFadeDrawsTheBlackRectangleAfterTheTextWithOrWithoutAPage) {
    for (const bool page : {true, false}) {
        SCOPED_TRACE(page ? "a page" : "no page");
        spy_calls().clear();
        ram.write_u32(cell(slct_state::current_page), page ? cell(slct_state::page_1fc38) : 0);
        ram.write_u8(cell(slct_state::fade_state), 1);
        ram.write_u16(cell(slct_state::fade_alpha), 140);
        slct_call(slct::slot::draw);
        const auto rects = calls_to(four_cc("menu"), menu_slot::fill_rect);
        ASSERT_EQ(rects.size(), 1u);
        const std::vector<uint32_t> words(rects[0].words.begin(), rects[0].words.begin() + 8);
        // The edges of the 320 x 240 screen, three zeros for black, then the alpha. It is 140 as
        // written above: the draw shows the fade and leaves stepping it to the update.
        EXPECT_EQ(words, (std::vector<uint32_t>{0, 240, 320, 0, 0, 0, 0, 140}));
        // The rectangle has to be the very last call, directly after the text flush, or text drawn
        // later would stand out on the black.
        const auto& all = spy_calls();
        EXPECT_EQ(all.back().tag, four_cc("menu"));
        EXPECT_EQ(all.back().slot, menu_slot::fill_rect);
        EXPECT_EQ(all[all.size() - 2].slot, font_slot::flush);
    }
}

// One clear mode and the paint it produces. The page sprite is seen in the event log, the fills
// and the texture through the spied calls, so a case checks three places.
struct ClearCase {
    uint16_t mode;
    std::vector<std::string> events;
    std::vector<std::vector<uint32_t>> fills; // GMGR fill_viewport colours
    bool texture;
};

TEST_F(SelectionFrame, TheViewCallbackPaintsTheBackgroundByClearModeAndBlackAboveFour) {
    // Mode 0 paints nothing. 0xFFFF has to give black like 5 and 7, which shows that the mode is
    // compared as an unsigned number: read as -1 it would not be above four.
    const ClearCase cases[] = {
        {0, {}, {}, false},
        {1, {}, {{0, 0, 0}}, false},
        {2, {}, {}, true},
        {3, {}, {{255, 255, 255}}, false},
        {4, {"page sprite"}, {}, false},
        {5, {}, {{0, 0, 0}}, false},
        {7, {}, {{0, 0, 0}}, false},
        {0xFFFF, {}, {{0, 0, 0}}, false},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.mode);
        events().clear();
        spy_calls().clear();
        ram.write_u16(cell(slct_state::clear_mode), c.mode);
        // The callback is run directly by its offset, without a view or a list that would normally
        // lead to it.
        run(slct::func_selection_004015D4_offset);
        EXPECT_EQ(events(), c.events);
        std::vector<std::vector<uint32_t>> fills;
        // Collects each fill and not just the first, so painting the view twice would fail as
        // well.
        for (const SpyCall& call : calls_to(four_cc("GMGR"), gmgr_slot::fill_viewport)) {
            fills.push_back({call.word(0), call.word(1), call.word(2)});
        }
        EXPECT_EQ(fills, c.fills);
        const auto textures = calls_to(four_cc("STAT"), stat_slot::set_texture_index);
        const auto rects = calls_to(four_cc("STAT"), stat_slot::draw_rect);
        if (c.texture) {
            ASSERT_EQ(textures.size(), 1u);
            EXPECT_EQ(textures[0].word(0), 4u);
            ASSERT_EQ(rects.size(), 1u);
            const std::vector<uint32_t> words(rects[0].words.begin(), rects[0].words.begin() + 8);
            // The whole 320 x 240 screen, then the texture from 0 to 1 in both directions. The
            // last four are floats, compared by their bit patterns because the spy keeps plain
            // words.
            EXPECT_EQ(words, (std::vector<uint32_t>{0, 320, 0, 240, bits(0.0f), bits(1.0f), bits(0.0f), bits(1.0f)}));
        } else {
            EXPECT_TRUE(textures.empty());
            EXPECT_TRUE(rects.empty());
        }
    }
}

TEST_F(SelectionFrame, AttachingAViewAddsTheCallbackToItsListWhenItHasOne) {
    // An address that serves only to be recognised when it is handed on to the callback module.
    constexpr uint32_t list = 0x80123450;
    constexpr uint32_t known_view = 3;
    // The channel module answers key 6 of view 3 with its list; other views it does not know.
    spy_behaviours()[{four_cc("CHAN"), chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        if (a.word(0) == known_view && a.word(1) == game::engine::view_channels::key::callbacks) {
            // The third argument is the address of the result word. For another view nothing is
            // written there, so the caller is left with whatever the word held before.
            game::kit::guest_word(rdram, a.word(2)) = list;
        }
    };
    slct_call(slct::slot::add_channel, {known_view});
    const auto gets = calls_to(four_cc("CHAN"), chan_slot::get);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].word(0), known_view);
    EXPECT_EQ(gets[0].word(1), 6u);
    EXPECT_EQ(gets[0].word(3), 0u) << "the key list ends";
    const auto adds = calls_to(four_cc("CBCK"), cbck_slot::add);
    ASSERT_EQ(adds.size(), 1u);
    // The list found for the view, the address of the view callback, then 0 and 5.
    EXPECT_EQ(adds[0].registers(), (std::array<uint32_t, 4>{list, cell(slct::func_selection_004015D4_offset), 0, 5}));

    spy_calls().clear();
    // Stack garbage where the result word will be must not pass for a list.
    for (uint32_t k = 0; k < 64; ++k) {
        // Fills the 64 words just below the stack pointer, where the frames of the coming call
        // will lie, with a value that looks like a valid list. If the result word were not cleared
        // before the lookup, the callback would be added to it.
        ram.write_u32(static_cast<uint32_t>(ctx_.r29) - 4 * (k + 1), list);
    }
    slct_call(slct::slot::add_channel, {known_view + 1});
    EXPECT_EQ(calls_to(four_cc("CHAN"), chan_slot::get).size(), 1u);
    EXPECT_TRUE(calls_to(four_cc("CBCK"), cbck_slot::add).empty()) << "a view without a list";
}

TEST_F(SelectionFrame, EnteringAPageKeepsThePreviousOneAndFlagsTheMainPagesSoundsBeforeItsEnterHandler) {
    // The address of none of the pages, so an entry that overwrote the previous page would be
    // noticed even if it wrote 0.
    constexpr uint32_t marker = 0x80001234;
    ram.write_u32(cell(slct_state::previous_page), marker);
    run(slct::slct_enterPage_offset, {cell(slct_state::page_1fc38)});
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), marker) << "no page was current";
    EXPECT_EQ(current_page(), cell(slct_state::page_1fc38));
    EXPECT_EQ(events(), std::vector<std::string>{"enter " + page_name(slct_state::page_1fc38)});

    // Entering the main page a second time flags both sounds again, and the main page then becomes
    // its own previous page, which the check after the loop relies on.
    for (int time = 0; time < 2; ++time) {
        events().clear();
        run(slct::slct_enterPage_offset, {cell(slct_state::main_page)});
        EXPECT_EQ(events(), (std::vector<std::string>{"flag 14", "flag 219", "enter " + page_name(slct_state::main_page)}))
            << "entered " << time + 1 << " times";
    }
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::main_page));
    EXPECT_EQ(current_page(), cell(slct_state::main_page));

    events().clear();
    // A page other than the main one flags no sounds, so its enter handler is the single event.
    run(slct::slct_enterPage_offset, {cell(slct_state::splash_page)});
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::main_page));
    EXPECT_EQ(events(), std::vector<std::string>{"enter " + page_name(slct_state::splash_page)});
}

TEST_F(SelectionFrame, LeavingAPageWaitsForTheGraphicsThenRunsItsLeaveHandlerAndKeepsItCurrent) {
    show(slct_state::page_1fc38);
    run(slct::slct_leavePage_offset);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"wait graphics", "free buffer", "leave " + page_name(slct_state::page_1fc38)}));
    // Leaving does not clear the current page, so the leave handler can still read which page it
    // is leaving, and so can whatever runs afterwards.
    EXPECT_EQ(current_page(), cell(slct_state::page_1fc38));
}

TEST_F(SelectionFrame, GoingBackLeavesForTheParentWithoutTheMainPagesSoundsAndNotAtAllWithoutOne) {
    // page_1fc38's parent in the image is the main page.
    ASSERT_EQ(parent_of(slct_state::page_1fc38), cell(slct_state::main_page));
    show(slct_state::page_1fc38);
    // Cleared first, so the check for page_1fc38 below can pass only if going back has written the
    // word.
    ram.write_u32(cell(slct_state::previous_page), 0);
    run(slct::slct_backToParentPage_offset);
    // The order differs from slct_leavePage: here the leave handler runs before the wait and the
    // freeing of the buffer, and the parent is entered last. No sounds are flagged although the
    // parent is the main page.
    EXPECT_EQ(events(), (std::vector<std::string>{"leave " + page_name(slct_state::page_1fc38), "wait graphics",
                                                  "free buffer", "enter " + page_name(slct_state::main_page)}));
    EXPECT_EQ(current_page(), cell(slct_state::main_page));
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::page_1fc38));

    events().clear();
    spy_calls().clear();
    // Takes the parent away from the page that is now current. Going back then has to do nothing:
    // no handler, no call to another module, and both page words as before.
    ram.write_u32(cell(slct_state::main_page) + slct::page::parent, 0);
    run(slct::slct_backToParentPage_offset);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(current_page(), cell(slct_state::main_page));
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::page_1fc38));
}

} // namespace selection_frame_test
