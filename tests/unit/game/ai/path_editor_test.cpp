// The AI path editor loaded from the synthetic image, every neighbour as a spy (the
// free-camera view hands out records of the test's, the controller answers the test's
// buttons and stick): the entry's views, drawing and menu registration; the orbit view's
// controls with the selection's and the span's clamps by tables; the frame's choice
// between the free camera and the orbit view and its adjustment; the line's drawing and
// the developer menu's pages and actions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

#include "engine_world.h"
#include "game/ai/path_editor.h"
#include "game/car/camera.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"

namespace engine_test {
namespace path_editor_test {
namespace {

namespace aied = game::ai::path_editor;
namespace ufov = game::dev_tools::free_camera_view;
namespace cont_slot = game::engine::controller::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace tdta_slot = game::tracks::track_data::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace camm_slot = game::car::camera::slot;

// Tags of the neighbours. The spies' behaviours and the log of calls are both keyed by them,
// together with a slot number.
constexpr uint32_t ufov_tag = four_cc("ufov"), cont_tag = four_cc("CONT"), camm_tag = four_cc("camm"),
                   uenv_tag = four_cc("UENV"), fmtx_tag = four_cc("FMTX"), ggui_tag = four_cc("ggui"),
                   ugui_tag = four_cc("ugui"), misc_tag = four_cc("misc"), scrn_tag = four_cc("scrn"),
                   chan_tag = four_cc("CHAN"), cbck_tag = four_cc("CBCK"), tdta_tag = four_cc("tdta");

// A test sets buttons, stick and menu state in the fixture's members, runs a frame with `update`,
// then looks at two places: the editor's edit record in guest memory and the calls the spies
// logged.
class PathEditor : public EngineWorld {
protected:
    PathEditor()
        : EngineWorld({ufov_tag, cont_tag, camm_tag, uenv_tag, ggui_tag, ugui_tag, misc_tag, scrn_tag, chan_tag,
                       cbck_tag, tdta_tag}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        // The first pair fixes the element type, which lets the rest be written as bare braces. A
        // word of 0 marks a module that has no word to fill.
        for (const auto& [tag, word] : {std::pair{ufov_tag, 0u},
                                        {cont_tag, aied::module_words::controller},
                                        {camm_tag, aied::module_words::camera},
                                        {uenv_tag, aied::module_words::environment},
                                        {fmtx_tag, aied::module_words::float_matrices},
                                        {ggui_tag, aied::module_words::developer_menu},
                                        {ugui_tag, aied::module_words::gui_toolkit},
                                        {misc_tag, aied::module_words::utility},
                                        {scrn_tag, aied::module_words::screen},
                                        {chan_tag, aied::module_words::channels},
                                        {cbck_tag, aied::module_words::callback_lists},
                                        {tdta_tag, aied::module_words::track_data}}) {
            // The free-camera view is left out here: the editor keeps that module's address in its
            // own state, which the entry test checks.
            if (word != 0) {
                const uint32_t table = acquire(tag);
                ASSERT_NE(table, 0u);
                ram.write_u32(word, table);
            }
        }
        ram.write_f32(aied::game_settings::frame_time, 0.05f);
        // The behaviours are set before any test loads the editor, because its entry already asks
        // for cameras and for the number of segments.
        behave_as_neighbours();
    }

    // Player and segment counts are stored before the acquire, as the entry reads them. A test
    // that loads twice releases the editor in between, so that the entry runs again.
    void load(int32_t players, int32_t segments) {
        segments_ = segments;
        ram.write_u32(aied::game_settings::players, static_cast<uint32_t>(players));
        editor_ = acquire(four_cc("aied"));
        ASSERT_NE(editor_, 0u);
    }

    // Address of a field in the editor's one edit record, which holds the selection, the span, the
    // gains and the orbit views.
    uint32_t edit(uint32_t field) const { return aied::module.address_of(aied::state::edit) + field; }
    // The views lie one after another inside the edit record. `i` is not checked against the
    // number of players.
    uint32_t view(uint32_t i, uint32_t field) const { return edit(aied::edit::views + aied::view::size * i + field); }
    // The selection is a float so that the stick can move it by parts of a segment; its users cut
    // it to a whole index.
    float selected() { return float_at(edit(aied::edit::selected)); }
    int32_t span() { return static_cast<int32_t>(ram.read_u32(edit(aied::edit::span))); }
    void update() { call_slot(editor_, aied::slot::update); }

    /// Player i's free camera: its position (10i, 20, 30) and a camera whose channel is 5 + i.
    uint32_t free_camera(uint32_t i) {
        // Made on first use and then kept, so the record the spy hands to the editor is the same
        // one a test compares against later. The channel is the halfword at the camera's start.
        if (free_cameras_.count(i) == 0) {
            const uint32_t record = alloc(0x40);
            const uint32_t camera = alloc(0x10);
            ram.write_u16(camera, static_cast<uint16_t>(5 + i));
            put_floats(record + ufov::record::position, {10.0f * static_cast<float>(i), 20.0f, 30.0f});
            ram.write_u32(record + ufov::record::camera, camera);
            free_cameras_[i] = record;
        }
        return free_cameras_[i];
    }

    uint32_t editor_ = 0;
    int32_t segments_ = 10;
    // Separate masks, so a button given as held does not also count as newly pressed.
    uint32_t pressed_ = 0, held_ = 0;
    // Index 0 is the sideways axis and 1 the upright one, the same numbers the editor passes when
    // it asks for an axis.
    float stick_[2] = {0.0f, 0.0f};
    bool menu_open_ = false;
    std::map<uint32_t, uint32_t> free_cameras_;

private:
    void behave_as_neighbours() {
        // The lambdas read the fixture's members when they are called, so a test can change
        // buttons, stick or menu between frames without setting the behaviours again.
        auto& b = spy_behaviours();
        b[{ufov_tag, ufov::slot::create_camera}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, free_camera(game::kit::Arguments(rdram, ctx).word(0)));
        };
        b[{tdta_tag, tdta_slot::segment_total}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, segments_);
        };
        b[{cont_tag, cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The second argument is a mask, and one shared bit is enough for a yes. The first
            // argument is not looked at.
            game::kit::return_unsigned(ctx, (game::kit::Arguments(rdram, ctx).word(1) & pressed_) != 0 ? 1 : 0);
        };
        b[{cont_tag, cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, (game::kit::Arguments(rdram, ctx).word(1) & held_) != 0 ? 1 : 0);
        };
        b[{cont_tag, cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The editor's axis number indexes the array directly, so only 0 and 1 are valid.
            game::kit::return_single(ctx, stick_[game::kit::Arguments(rdram, ctx).word(1)]);
        };
        b[{ggui_tag, ggui_slot::is_menu_visible}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, menu_open_ ? 1 : 0);
        };
        b[{misc_tag, misc_slot::wrap_angle}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Hands the angle back unwrapped, so the view tests can compare yaw with the plain sum
            // of its steps.
            game::kit::return_single(ctx, game::kit::Arguments(rdram, ctx).single(0));
        };
    }
};

TEST_F(PathEditor, TheEntryGivesEachPlayerAnOrbitViewAndDrawsTheLineInIt) {
    // The channel's callback list: 0x7000 plus the channel.
    spy_behaviours()[{chan_tag, game::engine::view_channels::slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
        // The result goes to the address in the third argument and not into a return register.
        // Channel 5 gives 0x7005, which the checks below expect as the list the drawing was added
        // to.
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_word(rdram, args.word(2)) = 0x7000 + args.word(0);
    };
    load(2, 12);
    const auto creations = calls_to(ufov_tag, ufov::slot::create_camera);
    ASSERT_EQ(creations.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(creations[i].word(0), i);
        EXPECT_EQ(floats_at(creations[i].word(1), 3), (std::vector<float>{125.5f, -37.25f, 62.75f}));
        EXPECT_EQ(word(edit(aied::edit::free_cameras + 4 * i)), free_camera(i));
        EXPECT_EQ(word(view(i, aied::view::port)), i);
        // The focus comes from the record the free camera gave back and not from the start
        // position passed in; the two sets of numbers differ so that a mix-up shows.
        EXPECT_EQ(floats_at(view(i, aied::view::focus), 3),
                  (std::vector<float>{10.0f * static_cast<float>(i), 20, 30}));
        EXPECT_EQ(floats_at(view(i, aied::view::distance), 3), (std::vector<float>{100.0f, 0.0f, 0.0f}));
        EXPECT_EQ(word(view(i, aied::view::camera)), word(free_camera(i) + ufov::record::camera));
    }
    const auto channels = calls_to(chan_tag, game::engine::view_channels::slot::get);
    const auto adds = calls_to(cbck_tag, game::engine::callback_lists::slot::add);
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_EQ(adds.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // The channel asked for is the number stored in that player's camera, 5 or 6, and not the
        // player's index.
        EXPECT_EQ(channels[i].word(0), 5 + i);
        EXPECT_EQ(channels[i].word(1), 6u);
        EXPECT_EQ(channels[i].word(3), 0u);
        // The drawing routine is registered by its address in the loaded module, once in each
        // player's list.
        EXPECT_EQ(adds[i].registers(),
                  (std::array<uint32_t, 4>{0x7005 + i, aied::module.address_of(aied::aied_drawPath_offset), 0, 200}));
    }
    const auto layout = calls_to(scrn_tag, game::front_end::screen_layout::slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 2u);
    // The layout takes the address of an array of camera addresses, one word for each view.
    EXPECT_EQ(word(layout[0].word(1)), word(view(0, aied::view::camera)));
    EXPECT_EQ(word(layout[0].word(1) + 4), word(view(1, aied::view::camera)));

    EXPECT_EQ(word(edit(aied::edit::view_count)), 2u);
    EXPECT_EQ(word(edit(aied::edit::mode)), 0u);
    EXPECT_EQ(word(edit(aied::edit::segment_count)), 12u);
    EXPECT_EQ(span(), 4);
    // The 10 and the 50 come back as the stick's rates for the adjustment and the selection, and
    // the 500 as the far distance of the orbit view.
    EXPECT_EQ(floats_at(edit(aied::edit::adjustment_gain), 4), (std::vector<float>{10.0f, 50.0f, 0.0f, 500.0f}));
    EXPECT_EQ(selected(), 1.0f);
    const auto builder = calls_to(ggui_tag, ggui_slot::set_tuning_callback);
    ASSERT_EQ(builder.size(), 1u);
    EXPECT_EQ(builder[0].word(0), aied::module.address_of(aied::aied_buildDebugMenu_offset));
    const auto visible = calls_to(ggui_tag, ggui_slot::set_menu_visible);
    ASSERT_EQ(visible.size(), 1u);
    // The entry hides the developer menu; while it is open the stick would do nothing in the
    // editor.
    EXPECT_EQ(visible[0].word(0), 0u);
    EXPECT_EQ(word(aied::module.address_of(aied::state::free_camera_module)), acquire(ufov_tag));
}

TEST_F(PathEditor, TheSpanAtTheEntryIsTheSegmentCountUpToFour) {
    // Four is a ceiling and not a fixed start: 2 segments give a span of 2, and 300 still give 4.
    for (const auto& [segments, expected] : {std::pair{2, 2}, {4, 4}, {5, 4}, {300, 4}}) {
        SCOPED_TRACE(segments);
        if (editor_ != 0) {
            // The span is worked out in the entry, so the editor has to be released and acquired
            // anew for each count. On the first pass there is nothing to release.
            release(four_cc("aied"));
        }
        load(1, segments);
        EXPECT_EQ(span(), expected);
    }
}

TEST_F(PathEditor, TheSelectedSegmentStaysBetweenOneAndTheCountLessTwo) {
    struct Case {
        const char* what;
        int32_t segments;
        float start;
        uint32_t pressed;
        float stick_y;
        float result;
    };
    const float dt = 0.05f;
    // With 10 segments the top is 8, so C up from 8 stays there. Half stick moves 50 * 0.5 * 0.05
    // * 0.5 = 0.625 and keeps its sign, from 3 to 3.625 or 2.375. With 2 segments the top is 0,
    // below the bottom of 1: a value under 1 is raised to 1 and not tested against the top, while
    // 1 itself is lowered to 0.
    const Case cases[] = {
        {"C up", 10, 3.0f, aied::button::c_up, 0.0f, 4.0f},
        {"C down", 10, 3.0f, aied::button::c_down, 0.0f, 2.0f},
        {"both", 10, 3.0f, aied::button::c_up | aied::button::c_down, 0.0f, 3.0f},
        {"down past the first", 10, 1.0f, aied::button::c_down, 0.0f, 1.0f},
        {"up past the last", 10, 8.0f, aied::button::c_up, 0.0f, 8.0f},
        {"the stick, squared", 10, 3.0f, 0, 0.5f, 3.0f + 50.0f * (0.5f * dt * 0.5f)},
        {"the stick backwards", 10, 3.0f, 0, -0.5f, 3.0f - 50.0f * (0.5f * dt * 0.5f)},
        {"two segments: below one ends at one", 2, 0.5f, 0, 0.0f, 1.0f},
        {"two segments: one ends at none", 2, 1.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (editor_ != 0) {
            release(four_cc("aied"));
        }
        load(1, c.segments);
        // Written after loading, since the entry sets the selection to 1.
        ram.write_f32(edit(aied::edit::selected), c.start);
        pressed_ = c.pressed;
        stick_[1] = c.stick_y;
        update();
        EXPECT_FLOAT_EQ(selected(), c.result);
    }
}

TEST_F(PathEditor, TheStickMovesTheLineOrTheSelectionByItsDominantAxis) {
    load(1, 20);
    const float dt = 0.05f;
    struct Case {
        const char* what;
        float x, y;
        bool menu_open;
        float adjustment, moved;
    };
    // Only the axis pushed further acts. Fully right gives an adjustment of 10 * 0.05 = 0.5, fully
    // up moves the selection by 50 * 0.05 = 2.5, and -0.8 sideways gives 10 * 0.05 * 0.8 * -0.8 =
    // -0.32.
    const Case cases[] = {
        {"fully right, half up: the adjustment alone", 1.0f, 0.5f, false, 10.0f * dt, 0.0f},
        {"up twice as much: the selection alone", 0.5f, 1.0f, false, 0.0f, 50.0f * dt},
        {"left", -0.8f, 0.0f, false, 10.0f * (dt * 0.8f * -0.8f), 0.0f},
        {"the menu open: nothing", 1.0f, 0.0f, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ram.write_f32(edit(aied::edit::selected), 5.0f);
        stick_[0] = c.x;
        stick_[1] = c.y;
        menu_open_ = c.menu_open;
        // The log is emptied for each case, so the count of adjustments below belongs to this
        // frame alone.
        spy_calls().clear();
        update();
        // The second case expects 0 right after one that left 0.5, so the adjustment is set anew
        // in each frame and does not build up.
        EXPECT_FLOAT_EQ(float_at(edit(aied::edit::adjustment)), c.adjustment);
        EXPECT_FLOAT_EQ(selected(), 5.0f + c.moved);
        const auto adjusted = calls_to(tdta_tag, tdta_slot::adjust_path_node);
        // The track data is called only for an adjustment other than zero, so an idle stick leaves
        // the path alone.
        ASSERT_EQ(adjusted.size(), c.adjustment != 0.0f ? 1u : 0u);
        if (!adjusted.empty()) {
            // The node is the selection with its fraction cut off.
            EXPECT_EQ(adjusted[0].word(0), static_cast<uint32_t>(static_cast<int32_t>(selected())));
            EXPECT_EQ(adjusted[0].word(1), static_cast<uint32_t>(span()));
            EXPECT_FLOAT_EQ(adjusted[0].single_word(2), c.adjustment);
        }
    }
    // The C buttons act while the menu is open.
    pressed_ = aied::button::c_up | aied::button::c_right;
    // The last case left the menu open and the stick fully right. The selection still goes from 5
    // to 6 and the span from 4 to 5.
    update();
    EXPECT_FLOAT_EQ(selected(), 6.0f);
    EXPECT_EQ(span(), 5);
}

TEST_F(PathEditor, WithRHeldTheStickTurnsTheViewAndItsPitchStaysAtOrBelowLevel) {
    load(1, 20);
    const float dt = 0.05f;
    held_ = aied::button::r;
    stick_[0] = 1.0f;
    stick_[1] = -1.0f;
    update();
    // Full stick turns the view by 1 per second, so one frame gives 0.05.
    EXPECT_FLOAT_EQ(float_at(view(0, aied::view::yaw)), dt);
    EXPECT_FLOAT_EQ(float_at(view(0, aied::view::pitch)), -dt);
    // While R is held the stick belongs to the view: neither the path nor the selection moves,
    // although both axes are at full.
    EXPECT_EQ(float_at(edit(aied::edit::adjustment)), 0.0f);
    EXPECT_EQ(selected(), 1.0f);
    stick_[1] = 1.0f;
    update();
    // The first of the two frames brings the pitch from -0.05 back to 0; the second would lift it
    // to 0.05 and meets the limit.
    update();
    EXPECT_EQ(float_at(view(0, aied::view::pitch)), 0.0f) << "never above level";
}

TEST_F(PathEditor, TheSpanStaysFromTwoToForty) {
    load(1, 100);
    struct Case {
        int32_t start;
        uint32_t pressed;
        int32_t result;
    };
    // The last two cases press nothing and start outside the range, which shows that the limits
    // are applied in each frame and not only when a C button changes the span.
    const Case cases[] = {{4, aied::button::c_right, 5},
                          {4, aied::button::c_left, 3},
                          {40, aied::button::c_right, 40},
                          {2, aied::button::c_left, 2},
                          {0, 0, 2},
                          {77, 0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.pressed);
        ram.write_u32(edit(aied::edit::span), static_cast<uint32_t>(c.start));
        pressed_ = c.pressed;
        update();
        EXPECT_EQ(span(), c.result);
    }
}

TEST_F(PathEditor, EachOrbitViewPlacesItsCameraButOnlyViewZerosTakesTheFarDistance) {
    load(2, 20);
    held_ = aied::button::b;
    // View 1 gets angles of its own, both exact in binary, so its matrix can be told from view 0's
    // and compared without a tolerance.
    ram.write_f32(view(1, aied::view::yaw), 0.25f);
    ram.write_f32(view(1, aied::view::pitch), -0.125f);
    spy_calls().clear();
    update();
    const auto far = calls_to(camm_tag, camm_slot::set_attributes);
    ASSERT_EQ(far.size(), 2u);
    for (const auto& c : far) {
        EXPECT_EQ(c.word(0), word(view(0, aied::view::camera)));
        EXPECT_EQ(c.word(1), 7u);
        // A double takes two argument words, high half first: 500.0 is 0x407F4000 and 0. The first
        // word is widened before the shift, because shifting 32 bits by 32 is undefined.
        EXPECT_EQ(std::bit_cast<double>(uint64_t{c.word(2)} << 32 | c.word(3)), 500.0);
    }
    const auto env = calls_to(uenv_tag, game::engine::environment::slot::set);
    ASSERT_EQ(env.size(), 2u);
    EXPECT_EQ(env[0].word(1), 7u);
    EXPECT_EQ(std::bit_cast<double>(uint64_t{env[0].word(2)} << 32 | env[0].word(3)), 500.0);
    const auto points = calls_to(tdta_tag, tdta_slot::point_at_index);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].word(0), view(1, aied::view::focus));
    EXPECT_EQ(points[1].word(1), 1u);
    // Holding B backs the view away by 30 per second: 100 + 0.05 * 30 = 101.5 after this frame.
    EXPECT_FLOAT_EQ(float_at(view(1, aied::view::distance)), 100.0f + 0.05f * 30.0f);

    // View 1's matrix: turned down a quarter, by its yaw and pitch, moved back by its distance.
    std::vector<SpyCall> matrix_calls;
    for (const auto& c : spy_calls()) {
        // Picks out the matrix calls by the address of the matrix that was finally handed to the
        // camera.
        if (c.tag == fmtx_tag && c.words[0] == calls_to(camm_tag, camm_slot::set_view_matrix)[1].word(1)) {
            matrix_calls.push_back(c);
        }
    }
    // Both views build theirs in the same place: view 1's are the last five.
    ASSERT_EQ(matrix_calls.size(), 10u);
    // A view takes five calls: one identity, three turns and one move. Dropping the first five
    // leaves those of view 1.
    matrix_calls.erase(matrix_calls.begin(), matrix_calls.begin() + 5);
    EXPECT_EQ(matrix_calls[0].slot, fmtx_slot::identity);
    // Yaw and pitch go in with their signs turned: 0.25 becomes -0.25 about y, and -0.125 becomes
    // 0.125 about x. The order matters, since turns about different axes do not commute.
    const std::pair<float, uint32_t> turns[] = {{-1.5707963f, 'x'}, {-0.25f, 'y'}, {0.125f, 'x'}};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(matrix_calls[1 + k].slot, fmtx_slot::rotate);
        EXPECT_EQ(matrix_calls[1 + k].single_word(1), turns[k].first);
        EXPECT_EQ(matrix_calls[1 + k].word(2), turns[k].second);
    }
    // Pins the exact bits: 1.5707963 rounds to this pattern, one step smaller in size than the
    // float nearest to half pi, which ends in DB.
    EXPECT_EQ(matrix_calls[1].word(1), 0xBFC90FDAu);
    EXPECT_EQ(matrix_calls[4].slot, fmtx_slot::translate);
    // The distance is read after the frame, so the move uses the value B has just lengthened,
    // -101.5.
    EXPECT_EQ(matrix_calls[4].single_word(2), -float_at(view(1, aied::view::distance)));
    const auto placed = calls_to(camm_tag, camm_slot::set_view_matrix);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].word(0), word(view(1, aied::view::camera)));
}

TEST_F(PathEditor, TheFreeCameraModeFliesEachPlayersCamera) {
    load(2, 20);
    ram.write_u32(edit(aied::edit::mode), 1);
    // Minus zero equals zero as a float but has its sign bit set, so a test of the raw word would
    // wrongly see an adjustment.
    ram.write_f32(edit(aied::edit::adjustment), -0.0f);
    // Drops what the entry logged, including its camera creations, so that only this frame's calls
    // are counted.
    spy_calls().clear();
    update();
    const auto flights = calls_to(ufov_tag, ufov::slot::update);
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0].word(0), free_camera(0));
    EXPECT_EQ(flights[1].word(0), free_camera(1));
    // No call to the camera module means that the orbit view's placing was skipped altogether in
    // this mode.
    EXPECT_TRUE(calls_to(camm_tag).empty());
    EXPECT_TRUE(calls_to(tdta_tag, tdta_slot::adjust_path_node).empty()) << "minus zero is no adjustment";
    // A left-over adjustment goes to the track data, unless there is none.
    ram.write_f32(edit(aied::edit::adjustment), 0.5f);
    update();
    EXPECT_EQ(calls_to(tdta_tag, tdta_slot::adjust_path_node).size(), 1u);
    // With no track data module the frame must pass over the adjustment. The 0.5 is still stored,
    // and the count of calls stays at 1.
    ram.write_u32(aied::module_words::track_data, 0);
    update();
    EXPECT_EQ(calls_to(tdta_tag, tdta_slot::adjust_path_node).size(), 1u);
}

TEST_F(PathEditor, TheLineIsDrawnAroundTheSelectedSegment) {
    load(1, 20);
    // The fraction is above a half on purpose: 7.75 has to be drawn from segment 7, so the index
    // is cut and not rounded.
    ram.write_f32(edit(aied::edit::selected), 7.75f);
    ram.write_u32(edit(aied::edit::span), 9);
    const uint32_t draw = aied::module.address_of(aied::aied_drawPath_offset);
    // The argument stands for whatever the callback list passes in; the routine hands it on
    // unchanged as the first word of the draw call.
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, draw, {0x1234});
    const auto drawn = calls_to(tdta_tag, tdta_slot::draw_track_debug);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].word(0), 0x1234u);
    EXPECT_EQ(drawn[0].word(1), 7u);
    EXPECT_EQ(drawn[0].word(2), 9u);
    // The log is not emptied here, so a size that stays at 1 shows that the second draw made no
    // call.
    ram.write_u32(aied::module_words::track_data, 0);
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, draw, {0x1234});
    EXPECT_EQ(calls_to(tdta_tag, tdta_slot::draw_track_debug).size(), 1u);
}

TEST_F(PathEditor, TheMenuOffersTheViewPageAndWithATrackThePathPage) {
    namespace ugui_slot = game::engine::gui_toolkit::slot;
    const uint32_t menu_record = alloc(0x20);
    load(1, 30);
    // The developer menu's record, as its export 10 holds it.
    ram.write_u32(word(aied::module_words::developer_menu) + 4 * ggui_slot::menu_state, menu_record);
    const uint32_t build = aied::module.address_of(aied::aied_buildDebugMenu_offset);
    const auto items = [] { return calls_to(misc_tag, misc_slot::add_value_item); };
    // The type goes with the kind of variable: 0x12 for the whole numbers, mode and span, and 0x11
    // for floats such as the selection.
    struct Item {
        uint32_t label, type;
        float minimum, maximum;
        uint32_t variable;
    };
    const float far_bound = std::bit_cast<float>(image_word(four_cc("aied"), aied::state::view_distance_maximum));
    // With 30 segments the segment item ends at 28, the count less two, the same limit the frame's
    // update keeps. The span item ends at 29, the count less one.
    const std::vector<Item> expected = {
        {aied::state::mode_label, 0x12, 0.0f, 1.0f, edit(aied::edit::mode)},
        {aied::state::view_distance_label, 0x11, 0.0f, far_bound, edit(aied::edit::view_distance)},
        {aied::state::segment_label, 0x11, 1.0f, 28.0f, edit(aied::edit::selected)},
        {aied::state::span_label, 0x12, 2.0f, 29.0f, edit(aied::edit::span)},
        {aied::state::adjustment_gain_label, 0x11, 0.01f, 100.0f, edit(aied::edit::adjustment_gain)},
        {aied::state::segment_speed_label, 0x11, 1.0f, 1000.0f, edit(aied::edit::segment_speed)},
    };
    spy_calls().clear();
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, build, {});
    const std::vector<SpyCall> made = items();
    // Stops the test on a wrong number of items, as the loop below indexes both lists together.
    ASSERT_EQ(made.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const SpyCall& c = made[k];
        EXPECT_EQ(c.word(1), aied::module.address_of(expected[k].label));
        EXPECT_EQ(c.word(2), expected[k].type);
        EXPECT_EQ(c.single_word(3), expected[k].minimum);
        EXPECT_EQ(c.single_word(4), expected[k].maximum);
        // The items point straight at the edit record, so a change made in the menu is what the
        // next frame works with.
        EXPECT_EQ(c.word(5), expected[k].variable);
        EXPECT_NE(c.word(6), 0u) << "a word for the item made";
    }
    // Fixes the bits of the table's own 0.01, and through the exact comparison above those of the
    // bound the menu was given.
    EXPECT_EQ(std::bit_cast<uint32_t>(expected[4].minimum), 0x3C23D70Au);
    EXPECT_EQ(calls_to(ugui_tag, ugui_slot::add_menu).size(), 2u);
    const auto strip = calls_to(ugui_tag, ugui_slot::add_strip);
    ASSERT_EQ(strip.size(), 1u);
    // The strip is given the address of the record's top-menu field, not the value stored in it.
    EXPECT_EQ(strip[0].word(0), menu_record + game::race::developer_menu::menu_record::top_menu);
    const auto actions = calls_to(misc_tag, misc_slot::add_button_item);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].word(2), aied::module.address_of(aied::aied_menuAction1_offset));
    EXPECT_EQ(actions[1].word(2), aied::module.address_of(aied::aied_menuAction2_offset));

    // The actions pass their argument on.
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, actions[0].word(2), {0xAB});
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, actions[1].word(2), {0xCD});
    // `at` throws if the call was not made, where plain indexing would read past an empty list.
    EXPECT_EQ(calls_to(tdta_tag, tdta_slot::path_menu_action_a).at(0).word(0), 0xABu);
    EXPECT_EQ(calls_to(tdta_tag, tdta_slot::path_menu_action_b).at(0).word(0), 0xCDu);

    // With forty segments and more the span item stops at 40; without a track, one page.
    ram.write_u32(edit(aied::edit::segment_count), 90);
    spy_calls().clear();
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, build, {});
    // The limit is the smaller of the count less one and 40: 90 segments would give 89, so 40
    // holds.
    EXPECT_EQ(items().at(3).single_word(4), 40.0f);
    ram.write_u32(aied::module_words::track_data, 0);
    spy_calls().clear();
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, build, {});
    // Only the mode and the view distance are left, as the other four items and both buttons work
    // on the path.
    EXPECT_EQ(items().size(), 2u);
    EXPECT_TRUE(calls_to(misc_tag, misc_slot::add_button_item).empty());
}

} // namespace
} // namespace path_editor_test
} // namespace engine_test
