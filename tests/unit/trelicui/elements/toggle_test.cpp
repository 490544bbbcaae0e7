// Toggles built in a context and driven by real clicks, focus and enable changes, with the
// knob animation timed by a hand-stepped clock.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.h"
#include "trelicui/image.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/toggle.h"

namespace toggle_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::local;
using element_test_support::with_alpha;
using trelicui::IconToggle;
using trelicui::Toggle;
using trelicui::theme::color;
using uidoc::PropertyId;

// Time in nanoseconds. It lives outside the fixture because set_toggle_clock() takes a plain
// function, which cannot capture the fixture object.
int64_t clock_ns = 0;
int64_t test_clock() {
    return clock_ns;
}

// Every toggle made here reports to one shared list, and time passes only through advance_ms(), so
// knob positions can be worked out exactly.
class ToggleTest : public DrawnContextTest {
protected:
    void SetUp() override {
        DrawnContextTest::SetUp();
        // Reset for each test, so that no test starts from the time where another one stopped.
        clock_ns = 1'000'000'000;
        trelicui::set_toggle_clock(&test_clock);
    }
    void TearDown() override {
        // The clock hook outlives the fixture, so it is taken out here and later tests do not run
        // on this stopped clock.
        trelicui::set_toggle_clock(nullptr);
        DrawnContextTest::TearDown();
    }
    // large picks the size: 0 for the small toggle and 1 for the large one. The callback is added
    // before the first frame, and the frame is run so that a click right after this call finds the
    // toggle laid out.
    Toggle* toggle(int large = 0) {
        Toggle* t = id.create_element<Toggle>(root(), large);
        t->add_checked_callback([this](bool checked) { reported.push_back(checked); });
        frame();
        return t;
    }
    // The tests click at (20, 18), which lies inside both sizes, the small one being 64 by 36 and
    // the large one 144 by 72.
    void click_at(int x, int y) {
        library.process_mouse_move(x, y);
        library.process_mouse_button_down(0);
        library.process_mouse_button_up(0);
    }
    // One millisecond is 1e6 ns, so 0.5 becomes 500000. A negative value turns the clock back.
    void advance_ms(double ms) { clock_ns += static_cast<int64_t>(ms * 1e6); }
    static float knob_left(Toggle* t) { return local(t->get_knob(), PropertyId::left).number; }
    // The checked style has to reach the knob and the inner border as well as the toggle. A false
    // result means that at least one of the three lacks it.
    static bool checked_on_parts(Toggle* t) {
        return t->is_style_enabled("checked") && t->get_knob()->is_style_enabled("checked") &&
               t->get_inner_border()->is_style_enabled("checked");
    }

    std::vector<bool> reported;
};

TEST_F(ToggleTest, SetCheckedPlacesTheKnobAtOnceWithoutCallbacks) {
    struct Case {
        int large;
        float width, height, off, on;
    };
    // The knob travels 28 dp in the small toggle, from 6 to 34, and 72 dp in the large one, from 8
    // to 80. The corner radius is half the height, 18 or 36, which rounds the ends into a pill.
    for (const Case& c : {Case{0, 64, 36, 6, 34}, Case{1, 144, 72, 8, 80}}) {
        SCOPED_TRACE(c.large);
        Toggle* t = toggle(c.large);
        EXPECT_EQ(t->get_type_name(), "Toggle");
        EXPECT_FLOAT_EQ(t->properties().at(PropertyId::width).number, c.width);
        EXPECT_FLOAT_EQ(t->properties().at(PropertyId::border_top_left_radius).number, c.height / 2);
        EXPECT_FLOAT_EQ(knob_left(t), c.off);
        EXPECT_FALSE(checked_on_parts(t));
        t->set_checked(true);
        EXPECT_TRUE(t->is_checked());
        // No time has passed and no frame has run since set_checked(), so the knob was placed
        // directly and not by the animation.
        EXPECT_FLOAT_EQ(knob_left(t), c.on);
        EXPECT_FLOAT_EQ(t->get_target_position(), c.on);
        EXPECT_TRUE(checked_on_parts(t));
        t->set_checked(false);
        EXPECT_FLOAT_EQ(knob_left(t), c.off);
        EXPECT_FALSE(checked_on_parts(t));
        // The toggle is removed so that the next size starts with an empty root.
        root()->remove_child(t->get_resource_id(), true);
    }
    // Four set_checked() calls have been made by now, two for each size, and none may have reached
    // the callback.
    EXPECT_TRUE(reported.empty());
}

TEST_F(ToggleTest, ClickAnimatesTheKnobAtItsSpeedAndReportsOnce) {
    Toggle* t = toggle();
    click_at(20, 18);
    // The state, the styles and the report change at the click itself. Only the knob takes time to
    // follow.
    ASSERT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(checked_on_parts(t));
    EXPECT_FLOAT_EQ(knob_left(t), 6.0f); // starts from where it was
    advance_ms(10);
    frame();
    // The knob moves 740 dp a second, so 10 ms bring it 7.4 dp further, to 13.4.
    EXPECT_NEAR(t->get_knob_position(), 6.0f + 7.4f, 1e-3f);
    // The whole trip of 28 dp takes 28 / 740 s: just short of it the knob is still moving.
    advance_ms(28.0 / 740.0 * 1000.0 - 10.0 - 0.5);
    frame();
    // Half a millisecond before the end 0.37 dp are left, so the knob stands near 33.63.
    EXPECT_LT(t->get_knob_position(), 34.0f);
    EXPECT_GT(t->get_knob_position(), 33.0f);
    // This goes half a millisecond past the end of the trip. Unlimited movement would give about
    // 34.37, so an exact 34 shows that the knob stops at its target.
    advance_ms(1.0);
    frame();
    EXPECT_FLOAT_EQ(t->get_knob_position(), 34.0f);
    EXPECT_FLOAT_EQ(knob_left(t), 34.0f);
    // Settled: later frames move nothing and report nothing.
    advance_ms(500);
    frame();
    EXPECT_FLOAT_EQ(t->get_knob_position(), 34.0f);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ToggleTest, ClickDuringTheAnimationReversesFromTheCurrentPosition) {
    Toggle* t = toggle();
    click_at(20, 18);
    advance_ms(20);
    frame();
    const float midway = t->get_knob_position();
    // 20 ms at 740 dp a second are 14.8 dp, which puts the knob at 20.8 on its way to 34.
    EXPECT_NEAR(midway, 6.0f + 14.8f, 1e-3f);
    // Setting the state it already has changes nothing, not even the knob.
    t->set_checked(true);
    EXPECT_FLOAT_EQ(t->get_knob_position(), midway);
    // The state was already true during the trip, so this click turns it to false and reports that
    // at once, though the knob never arrived.
    click_at(20, 18);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(checked_on_parts(t));
    advance_ms(10);
    frame();
    // The way back starts at 20.8, not at 34, and runs at the same speed: 10 ms later the knob is
    // at 13.4.
    EXPECT_NEAR(t->get_knob_position(), midway - 7.4f, 1e-3f);
    // One second would cover 740 dp, far more than is left, so the knob must stop at its off
    // position of 6.
    advance_ms(1000);
    frame();
    EXPECT_FLOAT_EQ(t->get_knob_position(), 6.0f);
}

TEST_F(ToggleTest, LongFirstIntervalMovesTheKnobStraightToItsTargetAndClockBackwardsHoldsIt) {
    Toggle* t = toggle(1);
    click_at(20, 18);
    // Used as it is, a step of -5 ms would push the knob 3.7 dp below its start at 8.
    advance_ms(-5); // a clock that went back gives no negative step
    frame();
    EXPECT_FLOAT_EQ(t->get_knob_position(), 8.0f);
    // 5000 ms would allow 3700 dp against a trip of 72, so one frame ends it at exactly 80.
    advance_ms(5000);
    frame();
    EXPECT_FLOAT_EQ(t->get_knob_position(), 80.0f);
}

TEST_F(ToggleTest, ColoursFollowTheStateAndDisabledLook) {
    Toggle* t = toggle();
    EXPECT_EQ(local(t, PropertyId::border_top_color).colour, trelicui::theme::get_color(color::BW50));
    EXPECT_EQ(local(t->get_knob(), PropertyId::background_color).colour, trelicui::theme::get_color(color::TextDim));
    t->set_checked(true);
    EXPECT_EQ(local(t, PropertyId::border_top_color).colour, trelicui::theme::get_color(color::Primary));
    EXPECT_EQ(local(t->get_knob(), PropertyId::background_color).colour, trelicui::theme::get_color(color::Primary));
    EXPECT_EQ(local(t->get_inner_border(), PropertyId::border_top_color).colour,
              trelicui::theme::get_color(color::Primary));
    // set_checked() was called after the last frame, so another one runs before the mouse moves
    // over the toggle.
    frame();
    library.process_mouse_move(20, 18);
    EXPECT_TRUE(t->is_style_enabled("hover"));
    EXPECT_EQ(local(t, PropertyId::background_color).colour, trelicui::theme::get_color(color::PrimaryA30));
    // The toggle is still checked and under the mouse. The disabled colours must win over both,
    // while keeping the checked state's Primary shades at an alpha of 128.
    t->set_enabled(false);
    EXPECT_EQ(local(t->get_knob(), PropertyId::background_color).colour, with_alpha(color::PrimaryD, 128));
    EXPECT_EQ(local(t, PropertyId::border_top_color).colour, with_alpha(color::Primary, 128));
}

TEST_F(ToggleTest, DisabledToggleIgnoresClicksAndLosesFocusability) {
    Toggle* t = toggle();
    // The toggle is focused before it is disabled, which also shows that focus is passed on to the
    // knob.
    ASSERT_TRUE(t->focus());
    EXPECT_TRUE(t->get_knob()->is_style_enabled("focus"));
    t->set_enabled(false);
    EXPECT_EQ(local(t, PropertyId::focus).keyword, uidoc::kw::none);
    EXPECT_EQ(local(t, PropertyId::cursor).text, "");
    EXPECT_TRUE(t->get_inner_border()->is_style_enabled("disabled"));
    click_at(20, 18);
    // The click is the same one that switches an enabled toggle in the other tests, so an empty
    // list and an unchanged state come from the toggle being disabled.
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(t->is_checked());
    // Enabling must bring back what disabling took away, both the focusability and the pointer
    // cursor.
    t->set_enabled(true);
    EXPECT_EQ(local(t, PropertyId::focus).keyword, uidoc::kw::auto_on);
    EXPECT_EQ(local(t, PropertyId::cursor).text, "pointer");
}

TEST_F(ToggleTest, DrawnKnobSitsAtTheStatesEnd) {
    Toggle* t = toggle();
    // The sum of the three channels is enough to tell the knob from the bare track, whatever their
    // hues.
    auto brightness = [](trelicui::Color c) { return c.r + c.g + c.b; };
    // The knob's centre when off (6 + 12 dp) and when on (34 + 12 dp), on the pill's middle row.
    const int off_x = 18, on_x = 46, y = 18;
    uidoc::SoftwareRenderer& off = draw();
    // Both values are copied before the second draw. draw() returns a reference, so the comparison
    // does not rely on the first picture still being there afterwards.
    const int off_at_off = brightness(off.pixel(off_x, y)), on_at_off = brightness(off.pixel(on_x, y));
    // The margin of 100 keeps small shading differences from passing as a knob.
    EXPECT_GT(off_at_off, on_at_off + 100);
    t->set_checked(true);
    uidoc::SoftwareRenderer& on = draw();
    EXPECT_GT(brightness(on.pixel(on_x, y)), brightness(on.pixel(off_x, y)) + 100);
}

TEST_F(ToggleTest, IconToggleShowsTheActiveSidesIconOpaque) {
    for (int large : {0, 1}) {
        SCOPED_TRACE(large);
        auto* t = id.create_element<IconToggle>(root(), "icons/Cont.svg", "icons/Keys.svg", large);
        EXPECT_EQ(t->get_type_name(), "IconToggle");
        // An unchecked icon toggle has a Secondary border where the plain toggle has BW50.
        // Checked, both use Primary.
        EXPECT_EQ(local(t, PropertyId::border_top_color).colour, trelicui::theme::get_color(color::Secondary));
        // Off belongs to the first icon and on to the second. The active side has an opacity of 1
        // and the other 0.5, and set_checked() swaps them.
        EXPECT_FLOAT_EQ(local(t->get_first_icon(), PropertyId::opacity).number, 1.0f);
        EXPECT_FLOAT_EQ(local(t->get_second_icon(), PropertyId::opacity).number, 0.5f);
        // The small toggle has 12 dp icons set 12 dp in from the ends, the large one 40 dp icons
        // set 16 dp in. The second icon mirrors the first, so its inset is read from the right.
        const float icon = large ? 40.0f : 12.0f;
        EXPECT_FLOAT_EQ(local(t->get_first_icon(), PropertyId::width).number, icon);
        EXPECT_FLOAT_EQ(local(t->get_first_icon(), PropertyId::left).number, large ? 16.0f : 12.0f);
        EXPECT_FLOAT_EQ(local(t->get_second_icon(), PropertyId::right).number, large ? 16.0f : 12.0f);
        t->set_checked(true);
        EXPECT_FLOAT_EQ(local(t->get_first_icon(), PropertyId::opacity).number, 0.5f);
        EXPECT_FLOAT_EQ(local(t->get_second_icon(), PropertyId::opacity).number, 1.0f);
        EXPECT_EQ(local(t, PropertyId::border_top_color).colour, trelicui::theme::get_color(color::Primary));
        root()->remove_child(t->get_resource_id(), true);
    }
}

} // namespace
} // namespace toggle_test
