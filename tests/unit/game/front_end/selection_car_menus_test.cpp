// The menu pages over the preview car scenes: the three cue handlers (their cue on a cursor
// move only, their camera pivot and pitch, the first `players` cars refreshed after the aim),
// the showroom menu's car visibility by item, and the camera hold. The page's menu runs for
// real; the menu spy's cursor move is the test's, and the camera aim stands in as a probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/kit/guest_call.h"
#include "selection_world.h"

namespace selection_car_menus_test {
namespace {

using namespace selection_test;
namespace cara_tag = game::car::car::tag;

constexpr uint32_t first_car = 0x700; // preview car i is the handle first_car + i
// The cue handlers run over the showroom page: its menu has three plain items.
constexpr uint32_t menu_page = slct_state::page_1fc80;

struct Aim {
    float x, z, pitch;
    size_t spy_calls_before; // the spy log's length when the aim ran
};
std::vector<Aim> aims;
int16_t cursor_after_move = 0; // where the menu's vertical navigation puts player 1's cursor

void aim_probe(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    aims.push_back({a.single(0), a.single(1), std::bit_cast<float>(a.word(2)), spy_calls().size()});
}

class SelectionCarMenus : public SelectionWorld {
protected:
    SelectionCarMenus() { module_stand_ins_ = {{slct::module.tag(), slct::slct_aimCamera_offset, aim_probe}}; }
    void SetUp() override {
        aims.clear();
        cursor_after_move = 0;
        SelectionWorld::SetUp();
        spy_behaviours()[{four_cc("menu"), menu_slot::navigate_vertical}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::guest_put_u16(rdram, a.word(2) + slct::entry::current_item,
                                     static_cast<uint16_t>(cursor_after_move));
            game::kit::return_unsigned(ctx, 0);
        };
        load();
        if (ram.read_u32(cell(slct_state::car_module)) == 0) {
            ram.write_u32(cell(slct_state::car_module), acquire(four_cc("cara")));
        }
        for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
            ram.write_u32(cell(slct_state::preview_cars + 4 * i), first_car + i);
        }
        for (uint32_t k = 0; k < slct::cue_count; ++k) {
            ram.write_u32(cell(slct_state::cue_words + 4 * k), 0);
        }
        free_latches();
        spy_calls().clear();
        aims.clear();
    }
    void TearDown() override {
        SelectionWorld::TearDown();
        aims.clear();
    }

    /// Page `page_offset` current with player 1's cursor on `from`; the menu moves it to `to`.
    void cursor(uint32_t page_offset, int16_t from, int16_t to) {
        show(page_offset);
        set_current_item(page_offset, from);
        cursor_after_move = to;
    }
    void run_handler(int16_t index) { game::kit::GuestCall::call_with_words(rdram(), &ctx_, handler(index), {}); }
    void set_players(int32_t players) { ram.write_u32(slct_globals::players, static_cast<uint32_t>(players)); }
    std::vector<uint32_t> armed_cues() {
        std::vector<uint32_t> armed;
        for (uint32_t k = 0; k < slct::cue_count; ++k) {
            if (ram.read_u32(cell(slct_state::cue_words + 4 * k)) != 0) {
                armed.push_back(k);
            }
        }
        return armed;
    }
    /// The cars the car module was asked to update, in order.
    std::vector<uint32_t> updated_cars() { return calls_words(four_cc("cara"), cara_slot::update, 0); }
    /// Each car-module set call's car and value, for the shown tag.
    std::vector<std::pair<uint32_t, uint32_t>> visibility_sets() {
        std::vector<std::pair<uint32_t, uint32_t>> sets;
        for (const SpyCall& call : calls_to(four_cc("cara"), cara_slot::set)) {
            EXPECT_EQ(call.word(1), static_cast<uint32_t>(cara_tag::shown));
            sets.push_back({call.word(0), call.word(2)});
        }
        return sets;
    }
};

struct CueCase {
    const char* name;
    int16_t handler;
    uint32_t cue;
    bool pivot_from_image; // the camera pivot cells, else (0, 0)
    float pitch;
};
void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.name;
}
const CueCase cue_cases[] = {
    {"Cue6", fixture_handler::update_car_menu_cue6, 6, false, -20.0f},
    {"Cue5", fixture_handler::update_car_menu_cue5, 5, true, -10.0f},
    {"Cue10", fixture_handler::update_car_menu_cue10, 10, false, -10.0f},
};
class SelectionCarMenuCue : public SelectionCarMenus, public ::testing::WithParamInterface<CueCase> {};

TEST_P(SelectionCarMenuCue, ACursorMoveArmsItsCueThenTheCameraIsAimedAndThePlayersCarsRefreshed) {
    const CueCase& c = GetParam();
    put_floats(cell(slct_state::camera_pivot_x), {-7.25f, 2.5f});
    set_players(3);
    cursor(menu_page, 0, 2);
    run_handler(c.handler);

    EXPECT_EQ(armed_cues(), std::vector<uint32_t>{c.cue});
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::confirm_or_back).size(), 1u) << "the page's menu ran once";
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0].x, c.pivot_from_image ? -7.25f : 0.0f);
    EXPECT_EQ(aims[0].z, c.pivot_from_image ? 2.5f : 0.0f);
    EXPECT_EQ(aims[0].pitch, c.pitch);
    EXPECT_EQ(updated_cars(), (std::vector<uint32_t>{first_car, first_car + 1, first_car + 2}));
    // In the spy log the menu's calls come before the aim, the car module's after it.
    const auto all = spy_calls();
    const auto last_menu = std::find_if(all.rbegin(), all.rend(), [](const SpyCall& s) { return s.tag == four_cc("menu"); });
    const auto first_car_call =
        std::find_if(all.begin(), all.end(), [](const SpyCall& s) { return s.tag == four_cc("cara"); });
    ASSERT_NE(last_menu, all.rend());
    EXPECT_LE(static_cast<size_t>(all.rend() - last_menu), aims[0].spy_calls_before);
    EXPECT_GE(static_cast<size_t>(first_car_call - all.begin()), aims[0].spy_calls_before);
}

TEST_P(SelectionCarMenuCue, AFrameOnTheSameItemArmsNoCueAlsoWhenAOrBIsPressed) {
    const CueCase& c = GetParam();
    set_players(1);
    for (const uint32_t action : {slct::action::none, slct::action::select, slct::action::back}) {
        SCOPED_TRACE(action);
        answers().action = action;
        free_latches();
        cursor(menu_page, 0, 0);
        run_handler(c.handler);
        EXPECT_EQ(armed_cues(), std::vector<uint32_t>{});
    }
    EXPECT_EQ(aims.size(), 3u) << "the camera is aimed every frame";
}

TEST_P(SelectionCarMenuCue, OnlyTheFirstPlayersCarsAreRefreshedAndTheCountIsReadAfterEachCar) {
    const CueCase& c = GetParam();
    cursor(menu_page, 0, 0);
    for (const int32_t players : {0, -1}) {
        set_players(players);
        run_handler(c.handler);
        EXPECT_EQ(updated_cars(), std::vector<uint32_t>{}) << players << " players";
    }
    // A car update that lowers the count ends the loop after it.
    set_players(4);
    spy_behaviours()[{four_cc("cara"), cara_slot::update}] = [](uint8_t* rdram, trelic_context*) {
        game::kit::guest_word(rdram, slct_globals::players) = 2;
    };
    run_handler(c.handler);
    EXPECT_EQ(updated_cars(), (std::vector<uint32_t>{first_car, first_car + 1}));
}

INSTANTIATE_TEST_SUITE_P(Handlers, SelectionCarMenuCue, ::testing::ValuesIn(cue_cases),
                         [](const ::testing::TestParamInfo<CueCase>& info) { return std::string(info.param.name); });

struct ShowroomCase {
    int16_t item;
    uint32_t shown; // cars 0..shown-1 shown, the others hidden
};
void PrintTo(const ShowroomCase& c, std::ostream* os) {
    *os << "item " << c.item;
}
class SelectionShowroom : public SelectionCarMenus, public ::testing::WithParamInterface<ShowroomCase> {};

TEST_P(SelectionShowroom, TheItemChoosesHowManyCarsShowAndEveryCarIsSetInOrderEachFrame) {
    const ShowroomCase& c = GetParam();
    cursor(slct_state::page_1fc80, c.item, c.item);
    for (int frame = 0; frame < 2; ++frame) {
        spy_calls().clear();
        run_handler(fixture_handler::update_showroom_menu);
        std::vector<std::pair<uint32_t, uint32_t>> expected;
        for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
            expected.push_back({first_car + i, i < c.shown ? 1u : 0u});
        }
        EXPECT_EQ(visibility_sets(), expected) << "frame " << frame;
        EXPECT_EQ(updated_cars().size(), slct::preview_car_count) << "each car refreshed after its set";
    }
    EXPECT_EQ(armed_cues(), std::vector<uint32_t>{});
    EXPECT_TRUE(aims.empty()) << "the showroom leaves the camera alone";
}

INSTANTIATE_TEST_SUITE_P(Items, SelectionShowroom,
                         ::testing::Values(ShowroomCase{0, 8}, ShowroomCase{1, 2}, ShowroomCase{2, 1}));

TEST_F(SelectionCarMenus, ShowroomArmsCue8OnAMoveAndPastItem2LeavesTheCarsAsTheyWere) {
    cursor(slct_state::page_1fc80, 1, 2);
    run_handler(fixture_handler::update_showroom_menu);
    EXPECT_EQ(armed_cues(), std::vector<uint32_t>{8});
    EXPECT_EQ(visibility_sets().size(), slct::preview_car_count) << "item 2's cars, read after the move";
    EXPECT_EQ(visibility_sets()[1], (std::pair<uint32_t, uint32_t>{first_car + 1, 0}));

    for (const int16_t item : {3, 7, -1}) {
        ram.write_u32(cell(slct_state::cue_words + 4 * 8), 0);
        spy_calls().clear();
        cursor(slct_state::page_1fc80, item, item);
        run_handler(fixture_handler::update_showroom_menu);
        EXPECT_TRUE(calls_to(four_cc("cara")).empty()) << "item " << item;
        EXPECT_EQ(armed_cues(), std::vector<uint32_t>{});
    }
}

TEST_F(SelectionCarMenus, HoldCameraOnlyAimsAndTheEmptyHandlersDoNothing) {
    show(slct_state::page_1ff2c);
    run_handler(fixture_handler::hold_camera);
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0].x, 0.0f);
    EXPECT_EQ(aims[0].z, 0.0f);
    EXPECT_EQ(aims[0].pitch, -10.0f);
    run_handler(fixture_handler::empty_b13c);
    run_handler(fixture_handler::empty_b52c);
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(aims.size(), 1u);
    EXPECT_EQ(armed_cues(), std::vector<uint32_t>{});
    EXPECT_EQ(handler(fixture_handler::empty_b13c), cell(slct::slct_emptyHandlerB13C_offset));
    EXPECT_EQ(handler(fixture_handler::empty_b52c), cell(slct::slct_emptyHandlerB52C_offset));
}

} // namespace
} // namespace selection_car_menus_test
