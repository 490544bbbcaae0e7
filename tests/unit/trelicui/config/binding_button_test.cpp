// Binding buttons in a laid-out document at one dp a pixel, driven by real pointer and
// focus events: the glyph or question mark they show, the recording state a click flips,
// the disabled state, the breathing record dot and the pulsing focus colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../elements/element_test_support.h"
#include "pallix/time.h"
#include "trelicui/binding_button.h"
#include "trelicui/image.h"
#include "trelicui/pulse_color.h"
#include "uidoc/keywords.h"

namespace binding_button_test {
namespace {

using element_test_support::local;
using element_test_support::PulseClockTest;
using trelicui::BindingButton;
using trelicui::theme::color;
using uidoc::PropertyId;

const trelicui::Color& theme_color(color c) { return trelicui::theme::get_color(c); }

// Puts each button into one holder of fixed width and records its callbacks in one list, so a test
// can check both their order and their number.
class BindingButtonTest : public PulseClockTest {
protected:
    void SetUp() override {
        PulseClockTest::SetUp();
        // 1080 high: one dp a pixel.
        library.set_dimensions({400, 1080});
        holder = id.create_element<trelicui::Element>(root(), 0u, "div", false);
        holder->set_width(200.0f, trelicui::Unit::Px);
    }

    // Both callbacks write to the shared presses list, whichever button was clicked. The frame
    // lays the button out, which point_at() needs for its position and size.
    BindingButton* button(const std::string& text = "") {
        BindingButton* b = id.create_element<BindingButton>(holder, text);
        b->add_pressed_callback([this] { presses.push_back("first"); });
        b->add_pressed_callback([this] { presses.push_back("second"); });
        frame();
        return b;
    }
    /// The middle, where the glyph and the record indicator lie over the button.
    void point_at(BindingButton* b) {
        const uidoc::LayoutBox& box = b->get_rml_element()->box();
        library.process_mouse_move(static_cast<int>(b->get_absolute_left() + box.width / 2),
                                   static_cast<int>(b->get_absolute_top() + box.height / 2));
    }
    // A point near the bottom right corner, still inside the 400 by 1080 document, so the move is
    // an ordinary pointer event away from the button.
    void point_away() { library.process_mouse_move(390, 1000); }
    // The move comes first because press and release act on whatever lies under the pointer. The
    // pointer stays on the button afterwards, which matters to the hover checks.
    void click(BindingButton* b) {
        point_at(b);
        library.process_mouse_button_down(0);
        library.process_mouse_button_up(0);
    }
    /// The glyph label's shown text, once the queued text is applied.
    std::string glyph_text(BindingButton* b) {
        // Without this frame the label could still show the text from before the last change. A
        // label without a text child counts as empty.
        frame();
        uidoc::Element* label = b->get_glyph_label()->get_rml_element();
        return label->child_count() > 0 ? label->child(0)->text() : std::string();
    }
    static int display(trelicui::Element* e) { return local(e, PropertyId::display).keyword; }
    static float opacity(trelicui::Element* e) { return local(e, PropertyId::opacity).number; }
    /// The record dot's scale, or a negative value when it has none.
    static float dot_scale(BindingButton* b) {
        const uidoc::Property& transform = local(b->get_record_dot(), PropertyId::transform);
        // An unset transform is reported as -1, which cannot be mistaken for a real scale, since
        // the pulse stays between 0.775 and 0.925.
        if (!transform.transform) return -1.0f;
        for (const uidoc::TransformPrimitive& p : *transform.transform) {
            if (p.kind == uidoc::TransformPrimitive::Kind::scale) {
                EXPECT_FLOAT_EQ(p.x, p.y);
                return p.x;
            }
        }
        return -1.0f;
    }

    trelicui::Element* holder = nullptr;
    std::vector<std::string> presses;
};

TEST_F(BindingButtonTest, BuildsItsLookFromTheThemeLengths) {
    for (float border_width : {1.1f, 2.0f}) {
        SCOPED_TRACE(border_width);
        // The theme's width is shared state. It is put back right after the build, so the checks
        // below also show that the button keeps the width it was built with.
        trelicui::theme::border::set_width(border_width);
        BindingButton* b = button();
        trelicui::theme::border::set_width(1.1f);
        EXPECT_EQ(b->get_type_name(), "BindingButton");
        EXPECT_EQ(b->get_rml_element()->tag(), "button");
        EXPECT_FALSE(b->is_recording());
        // The borders are taken off the height so the outer size stays 56: a width of 1.1 leaves
        // 53.8 and a width of 2 leaves 52.
        EXPECT_FLOAT_EQ(local(b, PropertyId::height).number, 56.0f - 2.0f * border_width);
        EXPECT_FLOAT_EQ(local(b, PropertyId::border_top_width).number, border_width);
        EXPECT_FLOAT_EQ(local(b, PropertyId::border_top_left_radius).number, trelicui::theme::border::radius_sm());
        EXPECT_EQ(local(b, PropertyId::border_top_color).colour, theme_color(color::ElevatedSoft));
        EXPECT_EQ(local(b, PropertyId::background_color).colour, theme_color(color::ElevatedSoft));
        EXPECT_EQ(local(b, PropertyId::color).colour, theme_color(color::TextDim));
        EXPECT_EQ(local(b, PropertyId::cursor).text, "pointer");
        EXPECT_EQ(local(b, PropertyId::focus).keyword, uidoc::kw::auto_on);

        // Glyph label, question icon, then the indicator holding the dot and the ring.
        ASSERT_EQ(b->get_children().size(), 3u);
        EXPECT_EQ(b->get_children()[0], b->get_glyph_label());
        EXPECT_EQ(b->get_children()[1], b->get_question_icon());
        EXPECT_EQ(b->get_children()[2], b->get_record_indicator());
        EXPECT_EQ(local(b->get_glyph_label(), PropertyId::font_family).text, "promptfont");
        EXPECT_FLOAT_EQ(local(b->get_glyph_label(), PropertyId::font_size).number, 32.0f);
        EXPECT_EQ(*b->get_question_icon()->get_rml_element()->attribute("src"), "icons/Question.svg");
        EXPECT_FLOAT_EQ(opacity(b->get_record_indicator()), 0.0f);
        const auto& indicator_children = b->get_record_indicator()->get_children();
        ASSERT_EQ(indicator_children.size(), 2u);
        EXPECT_EQ(indicator_children[0], b->get_record_dot());
        EXPECT_EQ(local(b->get_record_dot(), PropertyId::background_color).colour, theme_color(color::Danger));
        // The ring sits one level deeper than the dot, inside a wrapper, so the wrapper's child
        // count is asserted before it is indexed.
        ASSERT_EQ(indicator_children[1]->get_children().size(), 1u);
        trelicui::Element* ring = indicator_children[1]->get_children()[0];
        EXPECT_EQ(ring->get_type_name(), "Svg");
        EXPECT_EQ(*ring->get_rml_element()->attribute("src"), "icons/RecordBorder.svg");
        EXPECT_EQ(local(ring, PropertyId::image_color).colour, theme_color(color::Danger));
        // Empties the holder for the next width. The button is not used past this point.
        holder->remove_child(b->get_resource_id(), true);
    }
}

TEST_F(BindingButtonTest, OnlyTheExactUnknownTextShowsTheQuestionMark) {
    struct Case {
        std::string text;
        bool question_mark;
    };
    BindingButton* b = button("\xEE\x80\x80");
    EXPECT_EQ(glyph_text(b), "\xEE\x80\x80");
    // The near misses differ from the unknown text by case or by one trailing space, and "<A>"
    // must come out as plain text rather than be read as markup.
    for (const Case& c : {Case{"UNKNOWN", true}, Case{"unknown", false}, Case{"UNKNOWN ", false}, Case{"", false},
                          Case{"<A>", false}}) {
        SCOPED_TRACE(c.text);
        b->set_binding(c.text);
        EXPECT_EQ(b->get_binding_text(), c.text);
        // With the question mark showing, the glyph label is emptied as well as hidden, while
        // get_binding_text() still returns the text that was set.
        EXPECT_EQ(glyph_text(b), c.question_mark ? "" : c.text);
        EXPECT_EQ(display(b->get_glyph_label()), c.question_mark ? uidoc::kw::display_none : uidoc::kw::display_block);
        EXPECT_EQ(display(b->get_question_icon()), c.question_mark ? uidoc::kw::display_block : uidoc::kw::display_none);
    }
    // Built with the unknown text, a button starts on the question mark; with none, on an empty glyph.
    BindingButton* unknown = button("UNKNOWN");
    EXPECT_EQ(display(unknown->get_question_icon()), uidoc::kw::display_block);
    BindingButton* empty = button();
    EXPECT_EQ(glyph_text(empty), "");
    EXPECT_EQ(display(empty->get_question_icon()), uidoc::kw::display_none);
}

TEST_F(BindingButtonTest, EachClickRunsTheCallbacksOnceThenFlipsRecording) {
    BindingButton* b = button("x");
    click(b);
    EXPECT_EQ(presses, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(b->is_recording());
    // Recording works through opacity and the binding through display, so neither overwrites the
    // other. When the question icon's opacity returns to 1 below, its display still keeps it
    // hidden for an ordinary glyph.
    EXPECT_FLOAT_EQ(opacity(b->get_record_indicator()), 1.0f);
    EXPECT_FLOAT_EQ(opacity(b->get_glyph_label()), 0.0f);
    EXPECT_FLOAT_EQ(opacity(b->get_question_icon()), 0.0f);
    click(b);
    EXPECT_EQ(presses, (std::vector<std::string>{"first", "second", "first", "second"}));
    EXPECT_FALSE(b->is_recording());
    EXPECT_FLOAT_EQ(opacity(b->get_record_indicator()), 0.0f);
    EXPECT_FLOAT_EQ(opacity(b->get_glyph_label()), 1.0f);
    EXPECT_FLOAT_EQ(opacity(b->get_question_icon()), 1.0f);
}

TEST_F(BindingButtonTest, DisabledButtonIgnoresClicksAndHover) {
    BindingButton* b = button("x");
    b->set_enabled(false);
    EXPECT_TRUE(b->is_style_enabled("disabled"));
    EXPECT_EQ(local(b, PropertyId::focus).keyword, uidoc::kw::none);
    EXPECT_EQ(local(b, PropertyId::cursor).text, "");
    EXPECT_FLOAT_EQ(opacity(b), 0.5f);
    // This also moves the pointer onto the disabled button and leaves it there, which sets up the
    // check after enabling.
    click(b);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(b->is_recording());
    EXPECT_FALSE(b->is_style_enabled("hover"));
    // Enabled again under a pointer that stays: hover waits for the next Hover event.
    b->set_enabled(true);
    EXPECT_FALSE(b->is_style_enabled("disabled"));
    EXPECT_EQ(local(b, PropertyId::cursor).text, "pointer");
    EXPECT_EQ(local(b, PropertyId::focus).keyword, uidoc::kw::auto_on);
    EXPECT_FALSE(b->is_style_enabled("hover"));
    // A resting pointer sends no new Hover event, so it has to leave and come back before the
    // hover style can appear.
    point_away();
    point_at(b);
    EXPECT_TRUE(b->is_style_enabled("hover"));
    EXPECT_EQ(local(b, PropertyId::background_color).colour, theme_color(color::Elevated));
    EXPECT_EQ(local(b, PropertyId::border_top_color).colour, theme_color(color::ElevatedBorder));
    point_away();
    EXPECT_FALSE(b->is_style_enabled("hover"));
}

TEST_F(BindingButtonTest, RecordDotBreathesUntilRecordingEnds) {
    BindingButton* b = button("x");
    frame();
    EXPECT_LT(dot_scale(b), 0.0f);
    b->set_recording(true);
    for (int i = 0; i < 3; ++i) {
        // The frame reads its time somewhere between these two readings, so each whole millisecond
        // from one to the other is a candidate for the scale.
        const int64_t before_ms = pallix::time_since_start() / 1000000;
        frame();
        const int64_t after_ms = pallix::time_since_start() / 1000000;
        const float scale = dot_scale(b);
        // The sine swings the scale by 0.15 * 0.5 = 0.075 around 1 - 0.15 = 0.85, which gives
        // 0.775 to 0.925.
        EXPECT_GE(scale, 0.775f - 1e-6f);
        EXPECT_LE(scale, 0.925f + 1e-6f);
        // The scale of one whole millisecond of the frame's.
        bool matches = false;
        for (int64_t t = before_ms; t <= after_ms; ++t) {
            // One breath takes 1500 ms: 375 ms is the peak near 0.925, 1125 ms the low near 0.775.
            // The result is compared with ==, so regrouping these float operations could change
            // the last bit and fail the match.
            const float s = std::sin(static_cast<float>(t) / 1500.0f * 2.0f * 3.14159f) * 0.15f * 0.5f - 0.15f + 1.0f;
            matches = matches || s == scale;
        }
        EXPECT_TRUE(matches) << scale;
        // Cleared here, set again by the next frame's Update: the pulse keeps queuing itself.
        b->get_record_dot()->unset_transform();
    }
    // The loop ended with the transform removed; this frame sets it once more, which gives a last
    // scale to compare with.
    frame();
    const float last = dot_scale(b);
    EXPECT_GT(last, 0.0f);
    b->set_recording(false);
    frame();
    // Ending the recording freezes the dot at its last scale instead of resetting it.
    EXPECT_FLOAT_EQ(dot_scale(b), last);
    // An equal scale alone could come from a pulse that is still running. With the transform
    // removed, two further frames must not bring it back.
    b->get_record_dot()->unset_transform();
    frame();
    frame();
    EXPECT_LT(dot_scale(b), 0.0f);
}

TEST_F(BindingButtonTest, FocusedButtonPulsesItsTextAndBorderUntilBlurred) {
    BindingButton* b = button("x");
    ASSERT_TRUE(b->focus());
    EXPECT_TRUE(b->is_style_enabled("focus"));
    EXPECT_EQ(local(b, PropertyId::background_color).colour, theme_color(color::Elevated));
    // The pulse repeats every 750 ms: 0 is its start, 375 its middle, and 1125 is the middle of
    // the second round, so it must give the same colour as 375.
    for (int64_t ms : {0, 375, 750 + 375}) {
        SCOPED_TRACE(ms);
        set_clock_ms(ms);
        frame();
        const trelicui::Color expected = trelicui::get_pulse_color(750);
        // Pins the helper's colour to the theme first, so the two checks below do not merely
        // compare the pulse with itself.
        EXPECT_EQ(expected, theme_color(ms == 0 ? color::SecondaryL : color::Secondary));
        EXPECT_EQ(local(b, PropertyId::color).colour, expected);
        EXPECT_EQ(local(b, PropertyId::border_top_color).colour, expected);
    }
    b->blur();
    EXPECT_FALSE(b->is_style_enabled("focus"));
    // A frame after the blur shows that no pulse update is left to paint over the restored
    // colours.
    frame();
    EXPECT_EQ(local(b, PropertyId::border_top_color).colour, theme_color(color::ElevatedSoft));
    EXPECT_EQ(local(b, PropertyId::color).colour, theme_color(color::TextDim));
}

} // namespace
} // namespace binding_button_test
