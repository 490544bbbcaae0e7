// Selects and text inputs built in a context over the document's form controls and
// driven by real keys and typed text: the initial value, change events with duplicate
// values, the caret following the option box, the disabled look; password fields and
// the text callbacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "element_test_support.h"
#include "trelicui/select.h"
#include "trelicui/text_input.h"
#include "uidoc/form_controls.h"

namespace select_test {
namespace {

using element_test_support::DrawnContextTest;
using element_test_support::local;
using element_test_support::with_alpha;
using trelicui::Option;
using trelicui::Select;
using trelicui::SelectOption;
using trelicui::TextInput;
using trelicui::theme::color;
using uidoc::PropertyId;

// Fixture for selects whose choices are made through the document's own form control, while the
// tests compare that control with the wrapping Select. Each change is logged in `changes` as value
// and index, in order. The text input test at the end shares only the context.
class SelectTest : public DrawnContextTest {
protected:
    Select* select(std::vector<SelectOption> options, std::string initial) {
        Select* s = id.create_element<Select>(root(), std::move(options), std::move(initial));
        // The callback is added before the frame, so a change announced during the first update
        // would be logged too.
        s->add_change_callback([this](SelectOption& option, int index) { changes.emplace_back(option.value, index); });
        frame();
        return s;
    }
    // Gives the form control behind the Select, to compare its state with the wrapper's.
    // Precondition: the element really is a `SelectElement`, as the cast yields null for anything
    // else.
    static uidoc::SelectElement& document_select(Select* s) {
        return *dynamic_cast<uidoc::SelectElement*>(s->get_rml_element());
    }
    // An entry counts as active only if its flag and its "active" style agree; a mismatch shows up
    // as false and fails the comparison.
    static std::vector<bool> active(Select* s) {
        std::vector<bool> out;
        for (Option* o : s->get_option_elements())
            out.push_back(o->is_active() && o->is_style_enabled("active"));
        return out;
    }
    // Opens the focused select, moves the mark down `steps` and chooses.
    void choose_by_keys(int steps) {
        // Return does two jobs here: the first press opens the box, the last one takes the marked
        // entry. The select must already have focus, because keys go to the focused element.
        library.process_key_down(uidoc::key_return);
        for (int i = 0; i < steps; ++i)
            library.process_key_down(uidoc::key_down);
        library.process_key_down(uidoc::key_return);
    }
    // Finds the first rotate step in the caret's transform and returns its angle. The result -1
    // means there is none, which cannot be mistaken for the 0 of a closed box.
    static float caret_rotation(Select* s) {
        const auto& list = *s->get_caret()->properties().at(PropertyId::transform).transform;
        for (const uidoc::TransformPrimitive& p : list) {
            if (p.kind == uidoc::TransformPrimitive::Kind::rotate)
                return p.x;
        }
        return -1.0f;
    }

    // In each entry the first text is what is shown and the second is the value that selection
    // works with.
    const std::vector<SelectOption> three{{"Low", "lo", 0}, {"Mid", "mid", 1}, {"High", "hi", 2}};
    std::vector<std::pair<std::string, int>> changes;
};

TEST_F(SelectTest, InitialValuePicksTheSelectedEntry) {
    Select* s = select(three, "hi");
    EXPECT_EQ(s->get_type_name(), "Select");
    // "hi" is matched against the values, not the shown texts, and is found in the third entry.
    EXPECT_EQ(s->get_selected_index(), 2);
    EXPECT_EQ(active(s), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(document_select(s).value(), "hi");
    // The control's first child holds the text on display, so the value "hi" appears there as
    // "High". The count is asserted first because the next line reads that child.
    ASSERT_EQ(document_select(s).child(0)->child_count(), 1);
    EXPECT_EQ(document_select(s).child(0)->child(0)->text(), "High");
    // The select sits in its wrapper with the focus border and the caret.
    EXPECT_EQ(s->get_parent(), s->get_wrapper());
    EXPECT_EQ(s->get_wrapper()->get_parent(), root());
    EXPECT_EQ(s->get_option_elements().size(), 3u);
    // An option's input text is its value, "mid", not the shown "Mid".
    EXPECT_EQ(s->get_option_elements()[1]->get_input_text(), "mid");
    // An initial value that no entry carries leaves the index at -1 and every entry inactive;
    // there is no fallback to the first entry.
    for (const char* initial : {"", "none"}) {
        Select* other = select(three, initial);
        EXPECT_EQ(other->get_selected_index(), -1) << initial;
        EXPECT_EQ(active(other), (std::vector<bool>{false, false, false}));
    }
    // Covers all three selects built above: showing an initial selection is not a change.
    EXPECT_TRUE(changes.empty());
    EXPECT_THROW(
        {
            try {
                s->get_child_by_tag("nothing");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Select element has no child with the specified tag name");
                // `EXPECT_THROW` checks only the type, so the message is compared in the inner
                // handler and the exception thrown on for the outer check.
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(SelectTest, ChangeMarksEveryEntryOfTheValueAndReportsTheLastIndex) {
    // Two entries share the value "dup", which makes the value alone ambiguous.
    Select* s = select({{"One", "a", 0}, {"Two", "dup", 0}, {"Three", "dup", 0}, {"Four", "b", 0}}, "a");
    ASSERT_TRUE(s->focus());
    // One step down from "a" lands on entry 1, yet index 2 is reported: the change is matched by
    // value, entries 1 and 2 both become active, and the last match gives the index.
    choose_by_keys(1);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"dup", 2}}));
    EXPECT_EQ(s->get_selected_index(), 2);
    EXPECT_EQ(active(s), (std::vector<bool>{false, true, true, false}));
    // Two steps from entry 1, where the first choice landed, reach "b" at entry 3. Both "dup"
    // entries must then lose their mark.
    choose_by_keys(2);
    EXPECT_EQ(changes.back(), (std::pair<std::string, int>{"b", 3}));
    EXPECT_EQ(active(s), (std::vector<bool>{false, false, false, true}));
}

TEST_F(SelectTest, CaretTurnsOverWhileTheOptionBoxIsOpen) {
    Select* s = select(three, "lo");
    // Needed before any key is sent, and also gives the wrapper its focus look.
    ASSERT_TRUE(s->focus());
    EXPECT_TRUE(s->get_wrapper()->is_style_enabled("focus"));
    library.process_key_down(uidoc::key_return);
    ASSERT_TRUE(document_select(s).is_open());
    // The caret is turned by polling the box's state, so a frame has to pass between opening or
    // closing and reading the angle.
    frame();
    EXPECT_FLOAT_EQ(caret_rotation(s), 180.0f);
    // With the box open, Return takes the marked entry and closes it, which must bring the caret
    // back to 0.
    library.process_key_down(uidoc::key_return);
    frame();
    EXPECT_FLOAT_EQ(caret_rotation(s), 0.0f);
    // Still polling: the next opening is seen too.
    library.process_key_down(uidoc::key_return);
    frame();
    EXPECT_FLOAT_EQ(caret_rotation(s), 180.0f);
}

TEST_F(SelectTest, DisabledSelectTakesNoFocusAndShowsTheDimLook) {
    Select* s = select(three, "lo");
    s->set_enabled(false);
    EXPECT_EQ(local(s, PropertyId::focus).keyword, uidoc::kw::none);
    EXPECT_EQ(local(s, PropertyId::color).colour, with_alpha(color::TextDim, 128));
    // Lets the disabled properties take effect before focus is tried.
    frame();
    EXPECT_FALSE(s->focus());
    // A real mouse move must not bring the hover style or a highlighted background back to a
    // disabled select.
    library.process_mouse_move(20, 20);
    EXPECT_FALSE(s->is_style_enabled("hover"));
    EXPECT_EQ(local(s, PropertyId::background_color).colour, trelicui::theme::get_color(color::Transparent));
    // Enabling has to undo what disabling set: focus is allowed again and the pointer cursor
    // returns.
    s->set_enabled(true);
    EXPECT_EQ(local(s, PropertyId::focus).keyword, uidoc::kw::auto_on);
    EXPECT_EQ(local(s, PropertyId::cursor).text, "pointer");
}

TEST_F(SelectTest, TextInputReportsTypingButNotSetText) {
    // The flag decides whether the text is shown: true leaves the control without a "type"
    // attribute, false makes it a password field.
    auto* field = id.create_element<TextInput>(root(), true);
    auto* pin = id.create_element<TextInput>(root(), false);
    EXPECT_EQ(field->get_type_name(), "TextInput");
    EXPECT_EQ(field->get_rml_element()->attribute("type"), nullptr);
    ASSERT_NE(pin->get_rml_element()->attribute("type"), nullptr);
    EXPECT_EQ(*pin->get_rml_element()->attribute("type"), "password");

    std::vector<std::string> typed;
    std::vector<bool> focused;
    field->add_change_callback([&](const std::string& text) { typed.push_back(text); });
    field->set_focus_callback([&](bool active) { focused.push_back(active); });
    // Setting the text from code updates both the wrapper and the document's control, but the
    // change callback stays silent; it speaks only for typing.
    field->set_text("abc");
    EXPECT_EQ(field->get_text(), "abc");
    EXPECT_EQ(dynamic_cast<uidoc::TextInputElement*>(field->get_rml_element())->value(), "abc");
    EXPECT_TRUE(typed.empty());

    frame();
    ASSERT_TRUE(field->focus());
    EXPECT_TRUE(field->is_style_enabled("focus"));
    EXPECT_EQ(local(field, PropertyId::border_top_color).colour, trelicui::theme::get_color(color::Primary));
    // Moves the caret behind "abc", so the typed letters are appended wherever focus had placed
    // it.
    library.process_key_down(uidoc::key_end);
    library.process_text_input("d");
    library.process_text_input("e");
    // Each piece of typed text gives one report, and it carries the whole new text rather than the
    // letter.
    EXPECT_EQ(typed, (std::vector<std::string>{"abcd", "abcde"}));
    EXPECT_EQ(field->get_text(), "abcde");
    // Focusing the second field takes the focus from the first, whose callback gets false. The
    // password field has no callback, so it adds nothing to `focused`.
    ASSERT_TRUE(pin->focus());
    EXPECT_EQ(focused, (std::vector<bool>{true, false}));
    EXPECT_FALSE(field->is_style_enabled("focus"));
}

} // namespace
} // namespace select_test
