// Sliders built in a context and driven by real presses, drags and arrow keys: step
// rounding, the label formats, the range edges, input values and the enabled look; and
// the Clickable boxes they are made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_test_support.h"
#include "trelicui/clickable.h"
#include "trelicui/label.h"
#include "trelicui/slider.h"

namespace slider_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::local;
using trelicui::Clickable;
using trelicui::Slider;
using trelicui::SliderType;
using trelicui::theme::color;
using uidoc::PropertyId;

// Fixture for sliders with a track area of exactly 100 px, so that with the range 0 to 100 one
// pixel is one unit: a mouse at x stands for the value x - 80. Values announced by the callback
// collect in `reported`.
class SliderTest : public DrawnContextTest {
protected:
    // 180 px wide: the label takes 80 (60 and its margin), the track area the 100 px from x 80.
    Slider* slider(SliderType type = SliderType::Integer) {
        Slider* s = id.create_element<Slider>(root(), type);
        s->set_width(180.0f, trelicui::Unit::Px);
        s->add_value_changed_callback([this](double value) { reported.push_back(value); });
        frame();
        return s;
    }
    // Runs a frame first, so the label has taken up the latest value, then reads its text node. A
    // label without children gives an empty string.
    std::string label_text(Slider* s) {
        frame();
        uidoc::Element* label = s->get_value_label()->get_rml_element();
        return label->child_count() > 0 ? label->child(0)->text() : std::string();
    }
    // Reads the knob's own left property, a percentage of the track, so no frame is needed after a
    // change.
    static float knob_percent(Slider* s) { return local(s->get_knob(), PropertyId::left).number; }

    std::vector<double> reported;
};

TEST_F(SliderTest, PressAndDragRoundToTheStep) {
    Slider* s = slider();
    EXPECT_EQ(s->get_type_name(), "Slider");
    // Asserted, because every mouse position below is worked out from this left edge and width.
    ASSERT_FLOAT_EQ(s->get_track_area()->get_absolute_left(), 80.0f);
    ASSERT_FLOAT_EQ(s->get_track_area()->get_client_width(), 100.0f);
    s->set_step(5);
    library.process_mouse_move(142, 5);
    library.process_mouse_button_down(0);
    EXPECT_EQ(reported, std::vector<double>{60.0}); // lround(62 / 5) = 12
    EXPECT_FLOAT_EQ(knob_percent(s), 60.0f);
    // A press on the track area focuses the slider itself, which the arrow keys depend on.
    EXPECT_EQ(id.get_focused_element(), s);
    library.process_mouse_move(141, 5); // 61 rounds to 60 again
    // Values are compared after rounding, so a move that stays within the same step reports
    // nothing.
    EXPECT_EQ(reported, std::vector<double>{60.0});
    library.process_mouse_move(143, 5); // 63 rounds to 65
    EXPECT_EQ(reported, (std::vector<double>{60.0, 65.0}));
    library.process_mouse_move(400, 5); // past the end: the maximum
    library.process_mouse_button_up(0);
    // The pointer's offset of 320 is held at the end of the range, giving 100. Releasing the
    // button adds no further report.
    EXPECT_EQ(reported, (std::vector<double>{60.0, 65.0, 100.0}));
    EXPECT_EQ(label_text(s), "100");
    // Halves round away from zero.
    s->set_value(12.5);
    // 12.5 / 5 is 2.5, which rounds to 3 steps, so 15. The negative case below gives -3 steps and
    // -15.
    EXPECT_DOUBLE_EQ(s->get_value(), 15.0);
    s->set_value(-12.5);
    // `set_value` rounds to the step but does not hold the value to the range: -15 is kept
    // although the minimum is 0. Only the knob's position is limited, to 0 percent.
    EXPECT_DOUBLE_EQ(s->get_value(), -15.0);
    EXPECT_FLOAT_EQ(knob_percent(s), 0.0f);
}

TEST_F(SliderTest, LabelFormatsByType) {
    struct Case {
        SliderType type;
        int precision;
        double value;
        const char* shown;
    };
    // Double formats with the given precision and rounds, the tie 2.5 going to the even 2. Percent
    // and Integer cut the fraction off, so 99.9 shows as 99% and -0.5 as 0 without a sign. A type
    // outside the named ones is shown like Integer.
    const Case cases[] = {
        {SliderType::Double, 2, 0.5, "0.50"},
        {SliderType::Double, 0, 2.5, "2"},
        {SliderType::Percent, 0, 99.9, "99%"},
        {SliderType::Integer, 0, -0.5, "0"},
        {SliderType::Integer, 0, 42.99, "42"},
        {static_cast<SliderType>(7), 0, 3.7, "3"},
        // The label is cut at 31 characters.
        {SliderType::Double, 40, 1.0, "1.00000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // Adds the expected text to a failure message, which otherwise would not tell which row
        // failed.
        SCOPED_TRACE(c.shown);
        Slider* s = slider(c.type);
        s->set_precision(c.precision);
        s->set_value(c.value);
        EXPECT_EQ(label_text(s), c.shown);
        // Takes the slider out again before the next case builds its own, so the cases do not
        // share the page.
        root()->remove_child(s->get_resource_id(), true);
    }
    // The start value shows at once.
    EXPECT_EQ(label_text(slider(SliderType::Percent)), "50%");
}

TEST_F(SliderTest, ArrowKeysStepWithinTheRange) {
    Slider* s = slider();
    ASSERT_TRUE(s->focus());
    // Without a step the key changes nothing, and the check below shows that it does not move the
    // focus away either.
    library.process_key_down(uidoc::key_right); // no step: nothing
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(id.get_focused_element(), s);
    s->set_step(10);
    // Set from code, so it is not reported; the list stays empty until the first key.
    s->set_value(90);
    library.process_key_down(uidoc::key_right);
    library.process_key_down(uidoc::key_right); // at the maximum: nothing
    // Up adds no report either, with the value at the maximum. Of the three presses only the first
    // counts, taking 90 to 100.
    library.process_key_down(uidoc::key_up);
    EXPECT_EQ(reported, std::vector<double>{100.0});
    library.process_key_down(uidoc::key_left);
    EXPECT_EQ(reported, (std::vector<double>{100.0, 90.0}));
    EXPECT_FLOAT_EQ(knob_percent(s), 90.0f);
}

TEST_F(SliderTest, InputValuesRangeAndEmptyRange) {
    Slider* s = slider(SliderType::Double);
    EXPECT_DOUBLE_EQ(std::get<double>(s->get_input_value()), 50.0);
    // An input value may come as an integer or a float and is converted to double; the type of the
    // slider does not matter to the caller.
    s->set_input_value(uint32_t{20});
    EXPECT_DOUBLE_EQ(s->get_value(), 20.0);
    s->set_input_value(0.25f);
    EXPECT_DOUBLE_EQ(s->get_value(), 0.25);
    // An empty input value leaves the slider as it was, still at 0.25.
    s->set_input_value(std::monostate{});
    EXPECT_DOUBLE_EQ(s->get_value(), 0.25);
    EXPECT_TRUE(reported.empty());
    // The setters only store: the knob follows at the next change.
    s->set_min(10);
    s->set_max(30);
    // Still 0.25 percent, the place worked out from the old range of 0 to 100, although the value
    // now lies below the new minimum.
    EXPECT_FLOAT_EQ(knob_percent(s), 0.25f);
    s->set_value(25);
    // (25 - 10) / (30 - 10) is 0.75: this change is the first to use the new range.
    EXPECT_FLOAT_EQ(knob_percent(s), 75.0f);
    // Minimum and maximum are now both 30, so a position worked out as a share of the range would
    // divide by zero. The knob goes to 0 percent instead.
    s->set_min(30);
    s->set_value(30);
    EXPECT_FLOAT_EQ(knob_percent(s), 0.0f);
    // The value is already 30, so an ordinary set would have nothing to do; with both flags true
    // it is reported all the same.
    s->set_value_internal(30, true, true);
    EXPECT_EQ(reported, std::vector<double>{30.0});
}

TEST_F(SliderTest, DisabledKnobAndFocusPulse) {
    Slider* s = slider();
    std::vector<bool> focus;
    s->set_focus_callback([&](bool active) { focus.push_back(active); });
    ASSERT_TRUE(s->focus());
    EXPECT_TRUE(s->get_knob()->is_style_enabled("focus"));
    // The knob's colour while focused is applied by a frame, hence one after focusing and another
    // after the blur.
    frame();
    // Only the difference from the resting colour is checked, since no fixed clock is installed
    // here and the exact shade depends on the time.
    EXPECT_NE(local(s->get_knob(), PropertyId::background_color).colour, trelicui::theme::get_color(color::TextDim));
    s->blur();
    frame();
    EXPECT_EQ(local(s->get_knob(), PropertyId::background_color).colour, trelicui::theme::get_color(color::TextDim));
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
    s->set_enabled(false);
    // Disabling recolours the knob at once, without waiting for a frame.
    EXPECT_EQ(local(s->get_knob(), PropertyId::background_color).colour, trelicui::theme::get_color(color::BW25));
    EXPECT_TRUE(local(s, PropertyId::focus).is_keyword(uidoc::kw::none));
    frame();
    // The same press that gave 60 in the first slider test must now report nothing.
    library.process_mouse_move(142, 5);
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_TRUE(reported.empty());
}

class ClickableTest : public DrawnContextTest {};

TEST_F(ClickableTest, ReportsLeftPressesClicksAndDragsWhileEnabled) {
    auto* plain = id.create_element<Clickable>(root(), false);
    auto* draggable = id.create_element<Clickable>(root(), true);
    // Only the constructor's flag differs between the two boxes. Compared with the plain mask, the
    // draggable one gains 0x20 and lacks 0x01.
    EXPECT_EQ(plain->get_events_enabled(), 0x21bu);
    EXPECT_EQ(draggable->get_events_enabled(), 0x23au);
    // A plain box has no drag property of its own, while the draggable one sets it explicitly.
    EXPECT_EQ(local(plain, PropertyId::drag).unit, uidoc::Unit::none);
    EXPECT_TRUE(local(draggable, PropertyId::drag).is_keyword(uidoc::kw::drag_drag));
    for (Clickable* c : {plain, draggable}) {
        // Two 50 px boxes one below the other: y = 20 hits the plain one and y = 60 the draggable
        // one.
        c->set_width(50.0f, trelicui::Unit::Px);
        c->set_height(50.0f, trelicui::Unit::Px);
    }
    // All callbacks write to one list, so the order between press, click and drag is checked as
    // well.
    std::vector<std::string> seen;
    plain->add_pressed_callback(
        [&](float x, float y) { seen.push_back("press " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    plain->add_clicked_callback([&](float, float) { seen.push_back("click"); });
    draggable->add_dragged_callback([&](float x, float, trelicui::DragPhase phase) {
        seen.push_back("drag " + std::to_string(static_cast<int>(phase)) + " " + std::to_string(int(x)));
    });
    frame();
    library.process_mouse_move(10, 20);
    // Pressing and releasing button 1 over the box must leave the list empty: only button 0
    // counts.
    library.process_mouse_button_down(1);
    library.process_mouse_button_up(1);
    EXPECT_TRUE(seen.empty());
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 10,20", "click"}));
    EXPECT_TRUE(plain->is_style_enabled("hover"));

    seen.clear();
    library.process_mouse_move(10, 60);
    library.process_mouse_button_down(0);
    // The press alone starts no drag; the first entry comes with this move and so carries x = 12,
    // not the 10 where the button went down.
    library.process_mouse_move(12, 62);
    library.process_mouse_button_up(0);
    // Guards the two lookups below and leaves room for further drag entries, which the test does
    // not check.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "drag 1 12");
    EXPECT_EQ(seen[1], "drag 2 12");

    seen.clear();
    plain->set_enabled(false);
    EXPECT_TRUE(plain->is_style_enabled("disabled"));
    EXPECT_EQ(local(plain, PropertyId::cursor).text, "");
    // Back to the point that gave hover, press and click before, so the silence comes from the
    // disabled state and not from missing the box.
    library.process_mouse_move(10, 20);
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(plain->is_style_enabled("hover"));
}

} // namespace
} // namespace slider_test
