// Buttons built in a context and drawn: sizes, the ButtonStyle colour routine, the state
// looks switched by real pointer and focus events, and the disabled state.
#include <gtest/gtest.h>

#include <fstream>

#include "element_test_support.h"
#include "temp_folder.h"
#include "trelicui/button.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/pseudo_border.h"

namespace button_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::local;
using element_test_support::over_black;
using element_test_support::with_alpha;
using trelicui::Button;
using trelicui::ButtonStyle;
using trelicui::IconButton;
using trelicui::theme::color;
using uidoc::PropertyId;

// The picture is 200 by 100 pixels and the button sits at its top left, so the tests use fixed
// points: (10, 36) is on the button and (199, 99) is clear of it.
class ButtonTest : public DrawnContextTest {
protected:
    Button* button(ButtonStyle style, int size = 72) {
        // The size defaults to 72, which gives 21.8 of side padding. That padding is what keeps x
        // = 10 to the left of the label, so a smaller default would put the probe point nearer the
        // text.
        return id.create_element<Button>(root(), "Go", style, size);
    }
    // Inside the button, clear of its label, once the document is laid out.
    void point_at_button() {
        // Layout has to come first, because the move is matched against the boxes the last frame
        // left. Without it a button made just before would not be found under the pointer.
        frame();
        library.process_mouse_move(10, 36);
    }
    // Every read runs a new frame and clears the picture to opaque black, so a state change made
    // just before is already in the pixel and nothing is blended over an older drawing.
    trelicui::Color button_pixel() { return draw().pixel(10, 36); }
};

TEST_F(ButtonTest, SizePicksTheLabelStyleSidePaddingAndHeight) {
    struct Case {
        int size;
        float font_size;
        float side_padding;
    };
    // 60 is not one of the sizes with a look of its own: it gets the same label size and padding
    // as 72, while its height still follows the number passed in.
    for (const Case& c : {Case{32, 18.0f, 9.8f}, Case{48, 20.0f, 9.8f}, Case{72, 28.0f, 21.8f}, Case{60, 28.0f, 21.8f}}) {
        SCOPED_TRACE(c.size);
        Button* b = button(ButtonStyle::Primary, c.size);
        EXPECT_EQ(b->get_type_name(), "Button");
        EXPECT_FLOAT_EQ(b->get_label()->properties().at(PropertyId::font_size).number, c.font_size);
        EXPECT_FLOAT_EQ(b->properties().at(PropertyId::padding_left).number, c.side_padding);
        EXPECT_FLOAT_EQ(b->properties().at(PropertyId::padding_right).number, c.side_padding);
        // The three heights are equal, which pins the box so that neither content nor container
        // can stretch or squeeze it. For size 72 each is 72 - 2.2 = 69.8.
        for (PropertyId p : {PropertyId::height, PropertyId::min_height, PropertyId::max_height})
            EXPECT_FLOAT_EQ(b->properties().at(p).number, static_cast<float>(c.size) - 2.2f);
        // The box read below is filled in by layout, so a frame must have run for this button
        // first.
        draw();
        // Borders are inside the box (border-box sizing): the outer height is the
        // size less the two borders.
        EXPECT_NEAR(b->get_rml_element()->box().height, static_cast<float>(c.size) - 2.2f, 0.01f);
        // Each button is removed before the next is made, so every size is laid out alone at the
        // same place.
        root()->remove_child(b->get_resource_id(), true);
    }
}

TEST_F(ButtonTest, EachStyleSetsItsColourAtTheRoutinesAlphas) {
    // Taken from the theme instead of written as a number, so the expected values for Elevated and
    // Borderless follow the theme's own alpha.
    const int elevated = trelicui::theme::get_color(color::Elevated).a;
    struct Case {
        ButtonStyle style;
        color theme_color;
        int rest_border, rest_background, active_border, active_background;
    };
    // The Elevated row borrows only the alphas of the related theme colours. The red, green and
    // blue still come from color::Elevated, because with_alpha replaces nothing but the alpha.
    const Case cases[] = {
        {ButtonStyle::Primary, color::Primary, 204, 13, 255, 77},
        {ButtonStyle::Secondary, color::Secondary, 204, 13, 255, 77},
        {ButtonStyle::Elevated, color::Elevated, trelicui::theme::get_color(color::ElevatedBorder).a,
         trelicui::theme::get_color(color::ElevatedSoft).a, trelicui::theme::get_color(color::ElevatedBorderHard).a,
         elevated},
        {ButtonStyle::Success, color::Success, 204, 13, 255, 77},
        {ButtonStyle::Warning, color::Warning, 204, 13, 255, 77},
        {ButtonStyle::Danger, color::Danger, 204, 13, 255, 77},
        {ButtonStyle::Borderless, color::Elevated, 0, 0, elevated, elevated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        Button* b = button(c.style);
        // Compares the element's own property values, not pixels. No frame runs in this test, so a
        // style switch must have written its colours by the time set_style_enabled returns.
        auto shows = [&](int border, int background) {
            EXPECT_EQ(local(b, PropertyId::border_top_color).colour, with_alpha(c.theme_color, border));
            EXPECT_EQ(local(b, PropertyId::border_left_color).colour, with_alpha(c.theme_color, border));
            EXPECT_EQ(local(b, PropertyId::background_color).colour, with_alpha(c.theme_color, background));
        };
        shows(c.rest_border, c.rest_background);
        // Focus stands for the active look here. The last step of the loop reaches the same alphas
        // through hover, at a quarter of their strength.
        b->set_style_enabled("focus", true);
        shows(c.active_border, c.active_background);
        b->set_style_enabled("focus", false);
        b->set_style_enabled("disabled", true);
        // Disabled divides the alphas by four with a shift, which rounds down: a border of 204
        // becomes 51 and a background of 13 becomes 3.
        shows(c.rest_border >> 2, c.rest_background >> 2);
        // Disabled is still on, so the two states combine: the active alphas are quartered, 255 to
        // 63 and 77 to 19, instead of one state replacing the other.
        b->set_style_enabled("hover", true);
        shows(c.active_border >> 2, c.active_background >> 2);
        root()->remove_child(b->get_resource_id(), true);
    }
}

// Hover and focus lead to the same drawn background, alpha 77 against 13 at rest, so each is
// switched on and off alone to show that either one is enough.
TEST_F(ButtonTest, PointerAndFocusSwitchTheDrawnLook) {
    Button* b = button(ButtonStyle::Primary);
    // The expected pixel is the theme colour blended over black with rounding. A channel of 200 at
    // alpha 13 gives (200 * 13 + 127) / 255 = 10, and at alpha 77 it gives 60.
    EXPECT_EQ(button_pixel(), over_black(color::Primary, 13));
    point_at_button();
    EXPECT_TRUE(b->is_style_enabled("hover"));
    EXPECT_EQ(button_pixel(), over_black(color::Primary, 77));
    // Both points are below the button, whose box is 69.8 high, so the hover look must be gone
    // before focus is tried on its own.
    library.process_mouse_move(150, 90);
    library.process_mouse_move(199, 99);
    EXPECT_FALSE(b->is_style_enabled("hover"));
    EXPECT_EQ(button_pixel(), over_black(color::Primary, 13));
    // The pointer is off the button by now, so the stronger background that follows can only come
    // from focus.
    ASSERT_TRUE(b->focus());
    EXPECT_TRUE(b->is_style_enabled("focus"));
    EXPECT_EQ(button_pixel(), over_black(color::Primary, 77));
    b->blur();
    EXPECT_EQ(button_pixel(), over_black(color::Primary, 13));
}

TEST_F(ButtonTest, BorderlessStyleDrawsNothingUntilHoveredOrFocused) {
    Button* b = button(ButtonStyle::Borderless);
    EXPECT_EQ(button_pixel(), (trelicui::Color{0, 0, 0, 255}));
    // x = 0 is the column of the left border, so this checks that the border is as invisible at
    // rest as the background.
    EXPECT_EQ(draw().pixel(0, 36), (trelicui::Color{0, 0, 0, 255}));
    ASSERT_TRUE(b->focus());
    const int elevated = trelicui::theme::get_color(color::Elevated).a;
    // Borderless uses the alpha that belongs to the Elevated colour when active, not the 77 of the
    // coloured styles.
    EXPECT_EQ(button_pixel(), over_black(color::Elevated, elevated));
}

TEST_F(ButtonTest, DisabledButtonIgnoresClicksAndHoverUntilEnabledAgain) {
    Button* b = button(ButtonStyle::Danger);
    std::vector<int> pressed;
    // Two callbacks are added to show that one click runs both, in the order they were added, and
    // that adding a second does not replace the first.
    b->add_pressed_callback([&] { pressed.push_back(1); });
    b->add_pressed_callback([&] { pressed.push_back(2); });
    point_at_button();
    // The button events carry no position: the click goes to whatever the last move left under the
    // pointer, which is why the pointer is placed first.
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2}));

    // Hovered while being disabled: the hover-disabled look.
    b->set_enabled(false);
    EXPECT_TRUE(b->is_style_enabled("disabled"));
    // Disabling takes the pointer cursor away, and enabling the button again further down brings
    // it back.
    EXPECT_EQ(local(b, PropertyId::cursor).text, "");
    EXPECT_EQ(b->get_navigability(), 2);
    // The hover state is kept when a button is disabled under the pointer, so the background is 77
    // >> 2 = 19 and not the resting 13 >> 2 = 3.
    EXPECT_EQ(button_pixel(), over_black(color::Danger, 77 >> 2));
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_EQ(pressed.size(), 2u);
    // The pointer has to leave and come back: leaving drops the hover that was kept, and entering
    // a disabled button does not set it again.
    library.process_mouse_move(199, 99);
    point_at_button();
    EXPECT_FALSE(b->is_style_enabled("hover"));
    EXPECT_EQ(button_pixel(), over_black(color::Danger, 13 >> 2));

    b->set_enabled(true);
    EXPECT_FALSE(b->is_style_enabled("disabled"));
    EXPECT_EQ(local(b, PropertyId::cursor).text, "pointer");
    frame();
    EXPECT_EQ(b->get_navigability(), 1);
    EXPECT_TRUE(b->focus());
    // No new move is needed, as the pointer is still where point_at_button left it. The result
    // also shows that both callbacks outlived the disabled spell.
    library.process_mouse_button_down(0);
    library.process_mouse_button_up(0);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ButtonTest, RestylingAFocusedButtonShowsTheNewFocusLookAtOnce) {
    Button* b = button(ButtonStyle::Success);
    ASSERT_TRUE(b->focus());
    EXPECT_EQ(button_pixel(), over_black(color::Success, 77));
    // The style changes while focus is held, so the new style must be applied together with the
    // active state. Drawing its resting look would give alpha 13 here instead of 77.
    b->set_style(ButtonStyle::Danger);
    EXPECT_EQ(b->get_style(), ButtonStyle::Danger);
    EXPECT_EQ(button_pixel(), over_black(color::Danger, 77));
    // Leaving focus must fall back to the resting look of the new style, not to anything kept from
    // Success.
    b->blur();
    EXPECT_EQ(button_pixel(), over_black(color::Danger, 13));
}

TEST_F(ButtonTest, ButtonTextGoesToItsLabel) {
    Button* b = button(ButtonStyle::Primary);
    // The angle brackets check that the text is not parsed as markup: the label ends up with one
    // text child holding the string unchanged.
    b->set_text("Quit <now>");
    frame();
    EXPECT_EQ(b->get_label()->get_rml_element()->child_count(), 1);
    EXPECT_EQ(b->get_label()->get_rml_element()->child(0)->text(), "Quit <now>");
    // The button holds its focus border and its label, nothing else.
    ASSERT_EQ(b->get_children().size(), 2u);
    // The order counts: the focus border is child 0 and is reached by that index, here and in the
    // icon button test.
    EXPECT_EQ(b->get_children()[0]->get_type_name(), "FocusBorder");
    EXPECT_FLOAT_EQ(b->get_children()[0]->properties().at(PropertyId::border_top_left_radius).number, 16.4f);
}

TEST_F(ButtonTest, IconButtonIsACircleWithAnIconSizedByTheButton) {
    struct Case {
        int size;
        float icon_width;
    };
    // 64 has no entry of its own and falls back to an icon of 32, the same as 48. The text button
    // differs, where an unlisted size takes the values of 72.
    for (const Case& c : {Case{20, 16.0f}, Case{32, 24.0f}, Case{48, 32.0f}, Case{72, 40.0f}, Case{64, 32.0f}}) {
        SCOPED_TRACE(c.size);
        IconButton* b = id.create_element<IconButton>(root(), "icons/Caret.svg", ButtonStyle::Secondary, c.size);
        EXPECT_EQ(b->get_type_name(), "IconButton");
        EXPECT_FLOAT_EQ(b->get_icon()->properties().at(PropertyId::width).number, c.icon_width);
        EXPECT_FLOAT_EQ(b->get_icon()->properties().at(PropertyId::height).number, c.icon_width);
        EXPECT_EQ(*b->get_icon()->get_rml_element()->attribute("src"), "icons/Caret.svg");
        // A radius of half the inner size makes the circle: for 48 the side is 45.8 and the radius
        // 22.9. The focus border's radius grows from the full size instead, 48 + 4.4 = 52.4.
        const float inner = static_cast<float>(c.size) - 2.2f;
        EXPECT_FLOAT_EQ(b->properties().at(PropertyId::width).number, inner);
        EXPECT_FLOAT_EQ(b->properties().at(PropertyId::border_bottom_right_radius).number, inner / 2.0f);
        EXPECT_FLOAT_EQ(b->get_children()[0]->properties().at(PropertyId::border_top_left_radius).number,
                        static_cast<float>(c.size) + 4.4f);
        root()->remove_child(b->get_resource_id(), true);
    }
}

TEST_F(ButtonTest, IconIsDrawnCentredInTheButton) {
    test::TempFolder folder("trelicui-icon-");
    const std::filesystem::path file = folder.path() / "square.svg";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the button is given its path.
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                        << R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
    library.set_render_interface(&picture);
    IconButton* b = id.create_element<IconButton>(root(), file.string(), ButtonStyle::Borderless, 48);
    b->set_position(trelicui::Position::Absolute);
    // Pinned to the top left corner, so that pixel coordinates in the picture are also coordinates
    // inside the button.
    b->set_left(0.0f, trelicui::Unit::Px);
    b->set_top(0.0f, trelicui::Unit::Px);
    draw();
    // A 32 dp icon in the middle of the 45.8 dp circle.
    EXPECT_EQ(picture.pixel(23, 23), (trelicui::Color{255, 0, 0, 255}));
    // The icon starts at (45.8 - 32) / 2 = 6.9, so x = 9 is already red while x = 5 is still the
    // button's transparent background.
    EXPECT_EQ(picture.pixel(9, 23), (trelicui::Color{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(5, 23), (trelicui::Color{0, 0, 0, 255}));
    // The picture is a member of the derived fixture and is destroyed before the base part, so the
    // library must not be left holding its address.
    library.set_render_interface(nullptr);
}

TEST_F(ButtonTest, IconColourFollowsFocusHoverAndEnable) {
    IconButton* b = id.create_element<IconButton>(root(), "icons/Caret.svg", ButtonStyle::Primary, 48);
    b->set_position(trelicui::Position::Absolute);
    b->set_left(0.0f, trelicui::Unit::Px);
    b->set_top(0.0f, trelicui::Unit::Px);
    trelicui::Element* icon = b->get_icon();
    // Reads the property again on each call, so one lambda can be used after every state change
    // below.
    auto icon_colour = [&] { return local(icon, PropertyId::color).colour; };
    const trelicui::Color text = trelicui::theme::get_color(color::Text);
    const trelicui::Color dim = trelicui::theme::get_color(color::TextDim);
    draw();
    EXPECT_EQ(icon_colour(), dim);
    ASSERT_TRUE(b->focus());
    EXPECT_EQ(icon_colour(), text);
    b->blur();
    EXPECT_EQ(icon_colour(), dim);
    // (4, 4) is inside the button's box but outside the drawn circle: about 26.7 from the centre
    // against a radius of 22.9. Hover therefore goes by the box, not by the rounded shape.
    library.process_mouse_move(4, 4);
    EXPECT_EQ(icon_colour(), text);
    library.process_mouse_move(150, 90);
    EXPECT_EQ(icon_colour(), dim);
    b->set_enabled(false);
    EXPECT_EQ(icon_colour(), dim);
    // No disabled colours: only the opacity and cursor change.
    EXPECT_EQ(local(b, PropertyId::background_color).colour, with_alpha(color::Primary, 13));
    EXPECT_FLOAT_EQ(local(b, PropertyId::opacity).number, 0.5f);
    // The pointer enters a disabled button here, so neither the hover state nor the brighter icon
    // colour may appear.
    library.process_mouse_move(4, 4);
    EXPECT_EQ(icon_colour(), dim);
    EXPECT_FALSE(b->is_style_enabled("hover"));
    b->set_enabled(true);
    EXPECT_FLOAT_EQ(local(b, PropertyId::opacity).number, 1.0f);
}

TEST_F(ButtonTest, TextCannotBeSetOnIconsAndImages) {
    IconButton* icon_button = id.create_element<IconButton>(root(), "a.svg", ButtonStyle::Primary, 32);
    trelicui::Svg* svg = id.create_element<trelicui::Svg>(root(), "b.svg");
    trelicui::Image* image = id.create_element<trelicui::Image>(root(), "queued-name");
    EXPECT_EQ(svg->get_type_name(), "Svg");
    EXPECT_EQ(image->get_type_name(), "ImageView");
    EXPECT_EQ(image->get_rml_element()->tag(), "img");
    EXPECT_EQ(*image->get_rml_element()->attribute("src"), "queued-name");
    // An icon button already has children of its own, so the count is taken before set_text and
    // compared afterwards, where the other two are expected to have none.
    const int icon_children = icon_button->get_rml_element()->child_count();
    for (trelicui::Element* e : {static_cast<trelicui::Element*>(icon_button), static_cast<trelicui::Element*>(svg),
                                 static_cast<trelicui::Element*>(image)})
        e->set_text("text");
    // Gives a text that was only queued the chance to reach the document. Without a frame the
    // counts could match simply because nothing had been applied yet.
    frame();
    EXPECT_EQ(icon_button->get_rml_element()->child_count(), icon_children);
    EXPECT_EQ(svg->get_rml_element()->child_count(), 0);
    EXPECT_EQ(image->get_rml_element()->child_count(), 0);
}

TEST_F(ButtonTest, LabelsTakeAStyleOrATypography) {
    using trelicui::Label;
    using trelicui::LabelStyle;
    struct Case {
        LabelStyle style;
        float font_size;
        float letter_spacing;
    };
    // The spacing scales with the font size: 18 * 0.14 = 2.52, 28 * 0.11 = 3.08 and 36 * 0.07 =
    // 2.52. These are products of floats, hence the small tolerance below.
    for (const Case& c : {Case{LabelStyle::Small, 18.0f, 2.52f}, Case{LabelStyle::Normal, 20.0f, 0.0f},
                          Case{LabelStyle::Large, 28.0f, 3.08f}, Case{LabelStyle::Header, 36.0f, 2.52f}}) {
        Label* label = id.create_element<Label>(root(), "x", c.style);
        EXPECT_FLOAT_EQ(label->properties().at(PropertyId::font_size).number, c.font_size);
        EXPECT_FLOAT_EQ(label->properties().at(PropertyId::line_height).number, c.font_size);
        EXPECT_NEAR(label->properties().at(PropertyId::letter_spacing).number, c.letter_spacing, 1e-4);
    }
    // A value outside the four styles tested above must leave the font size unset instead of
    // falling back to one of them.
    Label* none = id.create_element<Label>(root(), static_cast<LabelStyle>(7));
    EXPECT_FALSE(none->properties().contains(PropertyId::font_size));
    // The third argument picks the overload: a Typography takes its font size from the theme
    // table, where a LabelStyle has the fixed values listed above.
    Label* typed = id.create_element<Label>(root(), "<b>", trelicui::theme::Typography::Header1);
    EXPECT_EQ(typed->get_type_name(), "Label");
    EXPECT_FLOAT_EQ(typed->properties().at(PropertyId::font_size).number,
                    trelicui::theme::get_typography(trelicui::theme::Typography::Header1).font_size);
    frame();
    EXPECT_EQ(typed->get_rml_element()->child(0)->text(), "<b>");
}

} // namespace
} // namespace button_test
