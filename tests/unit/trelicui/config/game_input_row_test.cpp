// The controls page's rows in a laid-out document at one dp a pixel: what a row builds,
// what its buttons report when really clicked, how pushed bindings relabel only the
// changed buttons, the active look and the margin kept when a focused row scrolls into
// view, and the section wrappers with and without a title.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../elements/element_test_support.h"
#include "trelicinput/game_input.h"
#include "trelicui/binding_button.h"
#include "trelicui/button.h"
#include "trelicui/game_input_row.h"
#include "trelicui/image.h"
#include "uidoc/keywords.h"

namespace game_input_row_test {
namespace {

using element_test_support::local;
using trelicinput::GameInput;
using trelicinput::InputField;
using trelicui::BindingButton;
using trelicui::Event;
using trelicui::EventType;
using trelicui::GameInputContext;
using trelicui::GameInputRow;
using trelicui::GameInputRowsWrapper;
using trelicui::theme::color;
using uidoc::PropertyId;

// Drives real input rows and section wrappers in a laid-out document and checks the tree they
// build, the callbacks they fire and the styles they end up with. Row tests get their rows from
// row(), whose callbacks append to the fixture's three record lists, and then provoke those
// callbacks with click() or send(). A click aims at the element's box, so a row must have been
// laid out before it can be clicked. The records grow during a test, so an exact comparison needs
// either a cleared list or no earlier presses.
constexpr uint32_t keyboard = static_cast<uint32_t>(trelicinput::InputType::Keyboard);
// SDL scancodes of A, B and of a key the glyph tables do not hold.
constexpr InputField key_a{keyboard, 4};
// Differs from key_a in the id alone, so replacing one by the other counts as a changed binding.
constexpr InputField key_b{keyboard, 5};
// Its label falls back to "UNKNOWN" and the button then shows its question icon, which the update
// test checks.
constexpr InputField key_without_glyph{keyboard, 1000};

// gtest builds a new fixture object for each test, so the record lists start empty. The callbacks
// given to the rows capture this object, so they may run only while it lives.
class GameInputRowTest : public ui_test::UiContextTest {
protected:
    // The base SetUp() comes first, because the steps below already use library, id and root(),
    // which this fixture does not declare itself.
    void SetUp() override {
        UiContextTest::SetUp();
        library.set_dimensions({1920, 1080});
        list = id.create_element<trelicui::Element>(root(), 0u, "div", false);
        // A fixed width that just holds a row: by the numbers checked below, 20 + 300 + 400 + 56 +
        // 16 is 792 of these 800 pixels.
        list->set_width(800.0f, trelicui::Unit::Px);
    }

    // Appends a row for one action to the list, taking its name, description and clearable flag
    // from the input tables. Rows stack in call order, and the positions in the scroll test depend
    // on that.
    GameInputRow* row(GameInput input, bool with_hover_callback = true) {
        const GameInputContext context{trelicinput::get_game_input_display_name(input),
                                       trelicinput::get_game_input_description(input), input,
                                       trelicinput::is_game_input_clearable(input)};
        GameInputRow::HoverCallback hover;
        // The action is captured by value, since the callback runs after row() has returned.
        // Without the flag, the row receives a default-constructed callback.
        if (with_hover_callback) hover = [this, input] { hovers.push_back(input); };
        GameInputRow* made = id.create_element<GameInputRow>(
            list, context, hover,
            [this](GameInput pressed, int binding) { binding_presses.emplace_back(pressed, binding); },
            [this](GameInput pressed, bool reset) { clear_presses.emplace_back(pressed, reset); });
        // Lays the new row out, so that click() finds a box and a position to aim at.
        frame();
        return made;
    }
    // Presses and releases button 0 at the element's centre through the library's mouse input, not
    // by a direct event. Anything lying on top would take the click instead, so these clicks also
    // show that the row's scroll buffer lets the pointer through.
    void click(trelicui::Element* e) {
        const uidoc::LayoutBox& box = e->get_rml_element()->box();
        // The cast cuts to whole pixels after half the size is added, so the point is less than
        // one pixel off the centre.
        library.process_mouse_move(static_cast<int>(e->get_absolute_left() + box.width / 2),
                                   static_cast<int>(e->get_absolute_top() + box.height / 2));
        library.process_mouse_button_down(0);
        library.process_mouse_button_up(0);
    }
    // Texts come in slot order, so comparing with a list checks the number of buttons as well as
    // which slot shows what.
    static std::vector<std::string> labels(GameInputRow* r) {
        std::vector<std::string> out;
        for (BindingButton* b : r->get_binding_buttons()) out.push_back(b->get_binding_text());
        return out;
    }
    static std::vector<bool> recording(GameInputRow* r) {
        std::vector<bool> out;
        for (BindingButton* b : r->get_binding_buttons()) out.push_back(b->is_recording());
        return out;
    }
    // Sets the state without a click, so a test can watch update_bindings() end it.
    static void start_recording(GameInputRow* r) {
        for (BindingButton* b : r->get_binding_buttons()) b->set_recording(true);
    }
    // Dispatches straight to the element, with no hit testing. The payload must fit the type:
    // Focus gets EventFocus and everything else EventHover, so pass only Focus or Hover.
    static void send(trelicui::Element* e, EventType type, bool active) {
        if (type == EventType::Focus) e->dispatch_event(Event{type, trelicui::EventFocus{active}});
        else e->dispatch_event(Event{type, trelicui::EventHover{active}});
    }

    trelicui::Element* list = nullptr;
    std::vector<GameInput> hovers;
    // The pressed action and its slot, 0 or 1, oldest press first.
    std::vector<std::pair<GameInput, int>> binding_presses;
    // The flag is true for a reset and false for a clear.
    std::vector<std::pair<GameInput, bool>> clear_presses;
};

TEST_F(GameInputRowTest, BuildsNameTwoBindingButtonsClearButtonAndScrollBufferLast) {
    GameInputRow* r = row(GameInput::C_UP);
    EXPECT_EQ(r->get_type_name(), "GameInputRow");
    EXPECT_EQ(r->get_debug_name(), "GameInputRow (C Up)");
    EXPECT_EQ(r->get_input(), GameInput::C_UP);
    EXPECT_FLOAT_EQ(local(r, PropertyId::height).number, 64.0f);
    EXPECT_FLOAT_EQ(local(r, PropertyId::padding_left).number, 20.0f);
    EXPECT_FLOAT_EQ(local(r, PropertyId::padding_right).number, 16.0f);
    EXPECT_EQ(local(r, PropertyId::background_color).colour, trelicui::theme::get_color(color::Transparent));

    const auto& children = r->get_children();
    // Must stop the test on a mismatch, because the lines below index up to children[3].
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->get_type_name(), "Label");
    EXPECT_FLOAT_EQ(local(children[0], PropertyId::flex_basis).number, 300.0f);
    EXPECT_FLOAT_EQ(local(children[0], PropertyId::font_size).number,
                    trelicui::theme::get_typography(trelicui::theme::Typography::LabelMD).font_size);
    trelicui::Element* holder = children[1];
    EXPECT_FLOAT_EQ(local(holder, PropertyId::flex_basis).number, 400.0f);
    EXPECT_FLOAT_EQ(local(holder, PropertyId::height).number, 56.0f);
    EXPECT_EQ(children[2], r->get_clear_button());
    EXPECT_EQ(children[3], r->get_scroll_buffer());

    const std::vector<BindingButton*>& buttons = r->get_binding_buttons();
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_EQ(holder->get_children().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holder->get_children()[i], buttons[i]);
        EXPECT_EQ(buttons[i]->get_debug_name(), "BindingButton (C Up Binding " + std::to_string(i) + ")");
        // Slot 0 alone is the primary focus; focus_first_binding() in the scroll test lands on
        // that same slot.
        EXPECT_EQ(buttons[i]->is_primary_focus(), i == 0);
        EXPECT_EQ(buttons[i]->get_binding_text(), "");
    }
    // Before the first push the row already holds two empty bindings, so a later push of {0, 0}
    // counts as unchanged.
    EXPECT_EQ(r->get_shown_bindings(), (std::vector<InputField>{{0, 0}, {0, 0}}));

    trelicui::ScrollBuffer* buffer = r->get_scroll_buffer();
    EXPECT_EQ(buffer->get_type_name(), "ScrollBuffer");
    // Negative offsets make the buffer larger than the row: 64 high becomes 16 + 64 + 16 = 96. It
    // therefore lies over the buttons too, and would take their clicks if it accepted pointer
    // events.
    for (PropertyId side : {PropertyId::top, PropertyId::right, PropertyId::bottom, PropertyId::left})
        EXPECT_FLOAT_EQ(local(buffer, side).number, -16.0f);
    EXPECT_EQ(local(buffer, PropertyId::pointer_events).keyword, uidoc::kw::none);
}

// Each case builds one row, clicks its clear button once and compares the icon, the style and the
// report. Menu actions are not all alike: ACCEPT_MENU resets while BACK_MENU clears.
TEST_F(GameInputRowTest, ClearButtonClearsOrResetsByTheActionsKind) {
    struct Case {
        GameInput input;
        const char* icon;
        trelicui::ButtonStyle style;
        std::pair<GameInput, bool> reported;
    };
    const Case cases[] = {
        {GameInput::A, "icons/Trash.svg", trelicui::ButtonStyle::Danger, {GameInput::A, false}},
        {GameInput::TOGGLE_MENU, "icons/Reset.svg", trelicui::ButtonStyle::Warning, {GameInput::TOGGLE_MENU, true}},
        {GameInput::ACCEPT_MENU, "icons/Reset.svg", trelicui::ButtonStyle::Warning, {GameInput::ACCEPT_MENU, true}},
        {GameInput::BACK_MENU, "icons/Trash.svg", trelicui::ButtonStyle::Danger, {GameInput::BACK_MENU, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        GameInputRow* r = row(c.input);
        // Icon, style and size are read through IconButton; a button of another type gives null
        // and stops the test at the next line.
        auto* clear = dynamic_cast<trelicui::IconButton*>(r->get_clear_button());
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(*clear->get_icon()->get_rml_element()->attribute("src"), c.icon);
        EXPECT_EQ(clear->get_style(), c.style);
        EXPECT_EQ(clear->get_size(), 56);
        // Drops the previous case's entry, so the comparison sees this click alone.
        clear_presses.clear();
        click(clear);
        EXPECT_EQ(clear_presses, (std::vector<std::pair<GameInput, bool>>{c.reported}));
        // Empties the list, so the next case's row takes the same place. Neither r nor clear is
        // used past this point.
        list->remove_child(r->get_resource_id(), true);
    }
    // "A" is action 4 and Toggle Menu 18 in the numbering the page keeps.
    EXPECT_EQ(trelicinput::to_index(GameInput::A), 4u);
    EXPECT_EQ(trelicinput::to_index(GameInput::TOGGLE_MENU), 18u);
    EXPECT_TRUE(binding_presses.empty());
}

// The second slot is clicked before the first, so a row that mixed up its slots or reported a
// fixed one would fail.
TEST_F(GameInputRowTest, BindingButtonsReportTheActionAndTheirSlotThenRecord) {
    GameInputRow* r = row(GameInput::C_UP);
    click(r->get_binding_buttons()[1]);
    click(r->get_binding_buttons()[0]);
    EXPECT_EQ(binding_presses, (std::vector<std::pair<GameInput, int>>{{GameInput::C_UP, 1}, {GameInput::C_UP, 0}}));
    // Both flags are set: a click starts recording, and starting the first slot does not end it in
    // the second.
    EXPECT_EQ(recording(r), (std::vector<bool>{true, true}));
    EXPECT_TRUE(clear_presses.empty());
}

TEST_F(GameInputRowTest, UpdateBindingsEndsRecordingAndRelabelsOnlyChangedBindings) {
    GameInputRow* r = row(GameInput::A);
    // The first push labels the bound slot; the empty one already shows as empty.
    start_recording(r);
    r->update_bindings({key_a, {0, 0}});
    EXPECT_EQ(labels(r), (std::vector<std::string>{key_a.to_string(), ""}));
    EXPECT_EQ(recording(r), (std::vector<bool>{false, false}));
    EXPECT_EQ(r->get_shown_bindings(), (std::vector<InputField>{key_a, {0, 0}}));

    // Marked by hand: a relabel would overwrite the marks.
    for (BindingButton* b : r->get_binding_buttons()) b->set_binding("mark");
    // Started again so the next push has something to end even though no binding changes.
    start_recording(r);
    r->update_bindings({key_a, {0, 0}});
    EXPECT_EQ(labels(r), (std::vector<std::string>{"mark", "mark"}));
    EXPECT_EQ(recording(r), (std::vector<bool>{false, false}));

    // One slot changed: only its button is relabelled, here with a binding without a glyph.
    r->update_bindings({key_a, key_without_glyph});
    // Slot 0 kept its mark because key_a was already shown; slot 1 went from {0, 0} to an id
    // without a glyph.
    EXPECT_EQ(labels(r), (std::vector<std::string>{"mark", "UNKNOWN"}));
    EXPECT_EQ(local(r->get_binding_buttons()[1]->get_question_icon(), PropertyId::display).keyword,
              uidoc::kw::display_block);
    // The same id as another kind is a change too.
    const InputField pad_button_a{static_cast<uint32_t>(trelicinput::InputType::ControllerButton), 4};
    // Slot 0 goes from keyboard id 4 to controller button id 4, so comparing ids alone would leave
    // the mark in place.
    r->update_bindings({pad_button_a, key_b});
    EXPECT_EQ(labels(r), (std::vector<std::string>{pad_button_a.to_string(), key_b.to_string()}));

    // Nothing to show: the buttons keep recording.
    start_recording(r);
    r->update_bindings({});
    EXPECT_EQ(recording(r), (std::vector<bool>{true, true}));
    // More bindings than buttons: the extra one has nowhere to go.
    r->update_bindings({key_b, key_a, key_b});
    EXPECT_EQ(labels(r), (std::vector<std::string>{key_b.to_string(), key_a.to_string()}));
    // The recording that the empty push left running ends with this one.
    EXPECT_EQ(recording(r), (std::vector<bool>{false, false}));
}

// The look follows the flag of either event, while the callback answers only to the event that
// turns the look on.
TEST_F(GameInputRowTest, FocusAndHoverShowTheActiveLookAndCallTheHoverCallback) {
    GameInputRow* r = row(GameInput::B);
    for (EventType type : {EventType::Focus, EventType::Hover}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Without this, the entry from the Focus round would still be there in the Hover round.
        hovers.clear();
        send(r, type, true);
        EXPECT_TRUE(r->is_style_enabled("cont_opt_active"));
        EXPECT_EQ(local(r, PropertyId::background_color).colour, trelicui::theme::get_color(color::ElevatedSoft));
        send(r, type, false);
        EXPECT_FALSE(r->is_style_enabled("cont_opt_active"));
        EXPECT_EQ(local(r, PropertyId::background_color).colour, trelicui::theme::get_color(color::Transparent));
        EXPECT_EQ(hovers, std::vector<GameInput>{GameInput::B});
    }
    // Without a hover callback the look still follows.
    GameInputRow* silent = row(GameInput::Z, false);
    send(silent, EventType::Focus, true);
    send(silent, EventType::Hover, true);
    EXPECT_TRUE(silent->is_style_enabled("cont_opt_active"));
}

// Rows are 64 high with a margin of 16, so showing row n at the bottom of the 200 high list takes
// a scroll of 64n + 16 - 200.
TEST_F(GameInputRowTest, FocusedRowScrollsIntoViewWithItsMargin) {
    // The document engine counts only a scroll container's own children as its content,
    // so the margin below the very last row comes from the list's padding.
    list->set_height(200.0f, trelicui::Unit::Px);
    // Without this padding the content would end at 6 * 64 = 384 and the scroll would stop at 184,
    // short of the 200 expected for the last row.
    list->set_padding_bottom(16.0f, trelicui::Unit::Px);
    list->set_overflow_y(trelicui::Overflow::Auto);
    std::vector<GameInputRow*> rows;
    for (GameInput input : {GameInput::A, GameInput::B, GameInput::Z, GameInput::L, GameInput::R, GameInput::START})
        rows.push_back(row(input));
    // Adding rows has not scrolled the list, so the offsets below come from the events.
    ASSERT_FLOAT_EQ(list->get_scroll_top(), 0.0f);
    // The third row ends at 192, inside the list's 200: only its margin scrolls, by 8.
    send(rows[2], EventType::Focus, true);
    EXPECT_FLOAT_EQ(list->get_scroll_top(), 3 * 64.0f + 16.0f - 200.0f);
    // Losing the focus scrolls too, and the last row's bottom plus 16 meets the list's bottom.
    send(rows.back(), EventType::Focus, false);
    EXPECT_FLOAT_EQ(list->get_scroll_top(), 6 * 64.0f + 16.0f - 200.0f);
    // Back at the first row: its margin reaches past the list's top, which stops the scroll at 0.
    send(rows.front(), EventType::Focus, true);
    EXPECT_FLOAT_EQ(list->get_scroll_top(), 0.0f);
    frame();

    rows[2]->focus_first_binding();
    EXPECT_TRUE(rows[2]->get_binding_buttons()[0]->is_style_enabled("focus"));
    EXPECT_FALSE(rows[2]->get_binding_buttons()[1]->is_style_enabled("focus"));
}

// An empty title makes no label at all, rather than a blank one: the wrapper has no children and
// get_title_label() returns null.
TEST_F(GameInputRowTest, WrapperTitleOnlyWhenGiven) {
    auto* gameplay = id.create_element<GameInputRowsWrapper>(list, "", false);
    EXPECT_EQ(gameplay->get_type_name(), "GameInputRowsWrapper");
    EXPECT_FALSE(gameplay->is_menu_section());
    EXPECT_EQ(gameplay->get_title_label(), nullptr);
    EXPECT_TRUE(gameplay->get_children().empty());
    EXPECT_EQ(local(gameplay, PropertyId::display).keyword, uidoc::kw::display_block);

    auto* menu = id.create_element<GameInputRowsWrapper>(list, "Menu Inputs", true);
    EXPECT_TRUE(menu->is_menu_section());
    trelicui::Element* title = menu->get_title_label();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(menu->get_children(), std::vector<trelicui::Element*>{title});
    frame();
    uidoc::Element* title_document = title->get_rml_element();
    // The text is held by a child node of the label's element, so one must exist before child(0)
    // is read.
    ASSERT_GT(title_document->child_count(), 0u);
    EXPECT_EQ(title_document->child(0)->text(), "Menu Inputs");
    EXPECT_FLOAT_EQ(local(title, PropertyId::font_size).number,
                    trelicui::theme::get_typography(trelicui::theme::Typography::LabelSM).font_size);
    EXPECT_FLOAT_EQ(local(title, PropertyId::margin_top).number, 24.0f);
    EXPECT_FLOAT_EQ(local(title, PropertyId::margin_left).number, 20.0f);
    EXPECT_FLOAT_EQ(local(title, PropertyId::margin_bottom).number, 8.0f);
    EXPECT_EQ(local(title, PropertyId::color).colour, trelicui::theme::get_color(color::PrimaryL));
}

} // namespace
} // namespace game_input_row_test
