// Form controls fed through SDL events: typing into text and password fields, editing
// keys, max length, disabled fields, the clipboard; the select's generated children,
// opening with ":checked", choosing with change events; the SDL key table.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "support/recording_render_interface.h"
#include "uidoc/context.h"
#include "uidoc/form_controls.h"
#include "uidoc/sdl_input.h"

namespace form_controls_test {
using namespace uidoc;

// Records what a change event says together with what the element says at that moment. `values`
// grows by one per event, so its size counts the events, while `attribute_then` keeps just the
// latest reading.
class Changes : public EventListener {
public:
    void process_event(Event& e) override {
        values.push_back(e.parameter_string("value"));
        attribute_then = *e.target()->attribute("value");
    }
    std::vector<std::string> values;
    std::string attribute_then;
};

// SDL_Event is a union, so it is zeroed first and then only the member that matches its type is
// filled. strncpy ends the text with a zero only when there is room, so keep each piece shorter
// than the event's fixed array.
SDL_Event text_event(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text);
    return e;
}

SDL_Event key_event(SDL_Keycode key, uint16_t mods = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    return e;
}

// Fills the button member of the union, so the type has to be SDL_MOUSEBUTTONDOWN or
// SDL_MOUSEBUTTONUP; a click takes one of each at the same point.
SDL_Event mouse_event(uint32_t type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_.set_dimensions({400, 300});
        context_.set_base_style_sheet(StyleSheet::parse(
            "input, select, selectvalue, option { display: block; height: 20px; } selectbox { display: block; }"));
        context_.set_clipboard({[this] { return clipboard_; }, [this](const std::string& t) { clipboard_ = t; }});
        doc_ = context_.load_document_from_markup(
            R"(<input id="name" type="text"/><input id="pin" type="password" maxlength="4"/>
               <select id="pick"><option value="lo">Low</option><option value="hi">High</option></select>)");
        doc_->show();
        context_.update();
    }
    TextInputElement& input(const char* id) { return *dynamic_cast<TextInputElement*>(doc_->element_by_id(id)); }
    void send(const SDL_Event& e) { EXPECT_TRUE(process_sdl_event(context_, e)); }

    // Declared before context_, which is given its address: members are built in this order and
    // destroyed in reverse, so the font engine outlives the context.
    uidoc_test::FixedFontEngine fonts_;
    Context context_{"test", &fonts_};
    Document* doc_ = nullptr;
    std::string clipboard_;
};

TEST_F(FormTest, TypingThroughSdlTextInputGivesChangesWhoseValueReadsBack) {
    Changes changes;
    TextInputElement& name = input("name");
    name.add_event_listener("change", &changes);
    ASSERT_TRUE(name.focus());
    // Each piece goes in as one event and gives one change event carrying the whole text so far,
    // not just the piece.
    for (const char* piece : {"Ve", "xo", " ", "é!"}) send(text_event(piece));
    EXPECT_EQ(changes.values, (std::vector<std::string>{"Ve", "Vexo", "Vexo ", "Vexo é!"}));
    EXPECT_EQ(changes.attribute_then, "Vexo é!");
    EXPECT_EQ(*name.attribute("value"), "Vexo é!");
    // Editing at the caret: left over "!" and "é" (two bytes), backspace, home, delete.
    send(key_event(SDLK_LEFT));
    send(key_event(SDLK_LEFT));
    // The caret is a byte offset that moves by whole characters: the text is 8 bytes, left over
    // "!" gives 7 and left over "é" gives 5.
    EXPECT_EQ(name.caret(), 5u);
    // Backspace takes the space before the caret and "-" goes in there, giving "Vexo-é!"; Home and
    // Delete then take the "V".
    send(key_event(SDLK_BACKSPACE));
    send(text_event("-"));
    send(key_event(SDLK_HOME));
    send(key_event(SDLK_DELETE));
    EXPECT_EQ(name.value(), "exo-é!");
    send(key_event(SDLK_END));
    EXPECT_EQ(name.caret(), name.value().size());
    // Control characters and bad bytes never reach the value.
    send(text_event("\t\xff"));
    // The tab is dropped outright, while the lone 0xFF byte, which UTF-8 never uses, comes out as
    // U+FFFD, whose three bytes are EF BF BD.
    EXPECT_EQ(name.value(), "exo-é!\xEF\xBF\xBD");
    // The arrows edit, so they do not move the focus; Tab still does.
    send(key_event(SDLK_TAB));
    EXPECT_EQ(context_.focused_element(), &input("pin"));
}

TEST_F(FormTest, PasswordMaxLengthClipboardAndDisabled) {
    TextInputElement& pin = input("pin");
    TextInputElement& name = input("name");
    ASSERT_TRUE(pin.focus());
    // All five characters come in a single event, so the limit of 4 has to cut the text and keep
    // what fits, not refuse the piece.
    send(text_event("12345"));
    EXPECT_EQ(pin.value(), "1234");
    // The mask exists only in the generated text child, one star per character; value() still
    // gives the real digits.
    EXPECT_EQ(pin.child(0)->text(), "****"); // shown masked
    send(key_event(SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(clipboard_, ""); // never copied
    ASSERT_TRUE(name.focus());
    send(text_event("copy me"));
    send(key_event(SDLK_x, KMOD_LCTRL));
    EXPECT_EQ(clipboard_, "copy me");
    EXPECT_EQ(name.value(), "");
    send(key_event(SDLK_v, KMOD_RCTRL));
    send(key_event(SDLK_v, KMOD_RCTRL));
    EXPECT_EQ(name.value(), "copy mecopy me");
    send(key_event(SDLK_v)); // no ctrl: nothing here (the letter comes as text input)
    EXPECT_EQ(name.value(), "copy mecopy me");
    name.set_attribute("disabled", "");
    EXPECT_EQ(context_.focused_element(), nullptr);
    EXPECT_TRUE(name.is_pseudo_class_set("disabled"));
    // The field has lost the focus, so typing through the context would not reach it; handing it
    // the event directly shows that the control itself refuses the text.
    name.process_event(*std::make_unique<Event>("textinput", &name, EventParameters{{"text", std::string("x")}}));
    EXPECT_EQ(name.value(), "copy mecopy me");
}

TEST_F(FormTest, SelectOpensWithCheckedAndChoosesWithChange) {
    auto& pick = *dynamic_cast<SelectElement*>(doc_->element_by_id("pick"));
    ASSERT_EQ(pick.option_count(), 2);
    // The select builds its own children: child 0 shows the chosen option, child 1 holds the list.
    // With no option marked in the markup, the first one is chosen.
    EXPECT_EQ(pick.child(0)->tag(), "selectvalue");
    EXPECT_EQ(pick.child(1)->tag(), "selectbox");
    EXPECT_EQ(pick.child(0)->child(0)->text(), "Low");
    EXPECT_EQ(*pick.attribute("value"), "lo");
    Changes changes;
    pick.add_event_listener("change", &changes);

    // Click the shown value: the box opens with the chosen option checked.
    context_.update();
    // Bounds come from layout, so they are read after an update. The 2 px step inwards keeps the
    // point inside the box after the cast drops the fraction.
    const Rect shown = pick.child(0)->bounding_rect();
    send(mouse_event(SDL_MOUSEBUTTONDOWN, static_cast<int>(shown.x + 2), static_cast<int>(shown.y + 2)));
    send(mouse_event(SDL_MOUSEBUTTONUP, static_cast<int>(shown.x + 2), static_cast<int>(shown.y + 2)));
    EXPECT_TRUE(pick.is_open());
    // The class has two meanings here: on the shown value it says the box is open, on an option it
    // says this one is chosen.
    EXPECT_TRUE(pick.child(0)->is_pseudo_class_set("checked"));
    EXPECT_TRUE(pick.option(0)->is_pseudo_class_set("checked"));
    EXPECT_FALSE(pick.option(1)->is_pseudo_class_set("checked"));
    // Click the second option: chosen, closed, one change with its value.
    context_.update();
    const Rect high = pick.option(1)->bounding_rect();
    send(mouse_event(SDL_MOUSEBUTTONDOWN, static_cast<int>(high.x + 2), static_cast<int>(high.y + 2)));
    send(mouse_event(SDL_MOUSEBUTTONUP, static_cast<int>(high.x + 2), static_cast<int>(high.y + 2)));
    EXPECT_FALSE(pick.is_open());
    EXPECT_FALSE(pick.child(0)->is_pseudo_class_set("checked"));
    EXPECT_EQ(changes.values, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(*pick.attribute("value"), "hi");
    EXPECT_EQ(pick.child(0)->child(0)->text(), "High");

    // By keys: Return opens, Up marks, Return chooses.
    ASSERT_TRUE(pick.focus());
    send(key_event(SDLK_RETURN));
    EXPECT_TRUE(pick.option(1)->is_pseudo_class_set("checked"));
    send(key_event(SDLK_UP));
    EXPECT_TRUE(pick.option(0)->is_pseudo_class_set("checked"));
    EXPECT_EQ(context_.focused_element(), &pick); // the key did not navigate
    send(key_event(SDLK_RETURN));
    EXPECT_EQ(changes.values, (std::vector<std::string>{"hi", "lo"}));
    EXPECT_EQ(pick.value(), "lo");
    // Choosing in code sends nothing.
    pick.set_selection(1);
    EXPECT_EQ(pick.value(), "hi");
    EXPECT_EQ(changes.values.size(), 2u);
}

TEST_F(FormTest, SelectArrowAndTextNestedInOptions) {
    auto& pick = *dynamic_cast<SelectElement*>(doc_->element_by_id("pick"));
    EXPECT_EQ(pick.child(2)->tag(), "selectarrow");
    // An option whose text sits in a child, and arrives after the option joined.
    Element* added = pick.append_child(doc_->create_element("option"));
    added->set_attribute("value", "mid");
    Element* label = added->append_child(doc_->create_element("div"));
    // Appending to the select puts the element among its options: the markup gave indexes 0 and 1,
    // so this one is 2.
    pick.set_selection(2);
    EXPECT_EQ(pick.child(0)->child_count(), 0);
    // The change happens inside the chosen option, yet the shown value follows without a new
    // set_selection call. The markup is flattened on the way: one child with the text "Mid range".
    label->set_inner_markup("Mid <b>range</b>");
    ASSERT_EQ(pick.child(0)->child_count(), 1);
    EXPECT_EQ(pick.child(0)->child(0)->text(), "Mid range");
    EXPECT_EQ(pick.value(), "mid");
}

TEST(SdlInput, KeysButtonsAndModifiers) {
    // The casts follow one rule, function number plus 106: F15 gives 121, F17 gives 123, F24 gives
    // 130. SDL's own codes for F1 to F12 and for F13 to F24 form two separate runs, so keys from
    // both are tried.
    const std::pair<SDL_Keycode, KeyIdentifier> keys[] = {
        {SDLK_RETURN, key_return}, {SDLK_KP_ENTER, key_return}, {SDLK_ESCAPE, key_escape}, {SDLK_f, key_f},
        {SDLK_a, key_a},           {SDLK_0, key_0},             {SDLK_LEFT, key_left},     {SDLK_UP, key_up},
        {SDLK_RIGHT, key_right},   {SDLK_DOWN, key_down},       {SDLK_F1, key_f1},         {SDLK_F15, static_cast<KeyIdentifier>(121)},
        {SDLK_F17, static_cast<KeyIdentifier>(123)}, {SDLK_F24, static_cast<KeyIdentifier>(130)}, {SDLK_TAB, key_tab},
        {SDLK_CAPSLOCK, key_unknown}};
    for (const auto& [sdl, mine] : keys) EXPECT_EQ(convert_sdl_key(sdl), mine) << sdl;
    EXPECT_EQ(convert_sdl_modifiers(KMOD_RSHIFT | KMOD_LALT), modifier_shift | modifier_alt);
    // SDL numbers middle 2 and right 3, so subtracting one would swap them here: right has to be 1
    // and middle 2. A button with no counterpart gives -1.
    EXPECT_EQ(convert_sdl_mouse_button(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(convert_sdl_mouse_button(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(convert_sdl_mouse_button(9), -1);
    uidoc_test::FixedFontEngine fonts;
    Context c("sdl", &fonts);
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    EXPECT_FALSE(process_sdl_event(c, quit));
}

} // namespace form_controls_test

namespace form_controls_test {

// The 1-px bars of the caret colour among what a frame drew, as {x, top, height}.
std::vector<std::array<float, 3>> caret_bars(const uidoc_test::RecordingRenderInterface& r, Colour colour) {
    std::vector<std::array<float, 3>> bars;
    for (const auto& d : r.draws) {
        // The first vertex stands for the whole draw. Text in the same colour passes this test
        // too, so only the width check below parts glyphs from the caret.
        if (d.vertices.empty() || !(d.vertices[0].colour == colour)) continue;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const Vertex& v : d.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        // Width and height are taken before the translation, which moves the bar but cannot change
        // its size; adding it gives the place on screen.
        if (x1 - x0 == 1.0f) bars.push_back({x0 + d.translation.x, y0 + d.translation.y, y1 - y0});
    }
    return bars;
}

TEST(TextInputCaret, DrawnAtTheCaretOnlyWhileFocusedAndEnabled) {
    uidoc_test::FixedFontEngine fonts;
    Context context("caret", &fonts);
    context.set_dimensions({400, 300});
    context.set_base_style_sheet(StyleSheet::parse(
        "input { display: block; height: 30px; padding: 5px; font-size: 20px; line-height: 24px; color: #ff0000; }"));
    Document* doc = context.load_document_from_markup(R"(<input id="name" type="text" value="abc"/>
        <input id="pin" type="password" value="xyz"/>)");
    doc->show();
    context.update();
    auto& name = *dynamic_cast<TextInputElement*>(doc->element_by_id("name"));
    auto& pin = *dynamic_cast<TextInputElement*>(doc->element_by_id("pin"));
    const Colour red{255, 0, 0, 255};
    // One frame: the update brings focus and key changes into the geometry, and a fresh recorder
    // keeps draws of earlier frames out of the result.
    auto frame = [&] {
        context.update();
        uidoc_test::RecordingRenderInterface r;
        context.render(r);
        return caret_bars(r, red);
    };
    EXPECT_TRUE(frame().empty()) << "no focus, no caret";

    ASSERT_TRUE(name.focus());
    context.process_key_down(key_end, 0);
    context.process_key_down(key_left, 0); // between "ab" and "c": 2 glyphs of 10 px
    auto bars = frame();
    ASSERT_EQ(bars.size(), 1u);
    const float content_left = name.absolute_left() + 5.0f;
    EXPECT_FLOAT_EQ(bars[0][0], content_left + 20.0f);
    // The bar is as tall as the 24 px line, not the 30 px content box or the 20 px font, and it
    // starts at the content's top; centring it would add 3 px.
    EXPECT_FLOAT_EQ(bars[0][2], 24.0f);
    EXPECT_FLOAT_EQ(bars[0][1], name.absolute_top() + 5.0f);

    context.process_key_down(key_home, 0);
    bars = frame();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0][0], content_left);

    ASSERT_TRUE(pin.focus());
    context.process_key_down(key_end, 0);
    bars = frame();
    ASSERT_EQ(bars.size(), 1u) << "only the focused field shows a caret";
    EXPECT_FLOAT_EQ(bars[0][0], pin.absolute_left() + 5.0f + 30.0f);
    EXPECT_GT(bars[0][1], name.absolute_top() + 30.0f);

    pin.set_attribute("disabled", "");
    EXPECT_TRUE(frame().empty()) << "a disabled field shows no caret";
}

// A field's height comes from a line of its font whatever it holds: an empty one, which
// has no line of text, is as tall as a typed one; a height of its own still holds (the
// sized field: its 10 px of content and the padding).
TEST(TextFieldBox, AnEmptyFieldIsALineTallAsATypedOne) {
    uidoc_test::FixedFontEngine fonts;
    Context context{"field-box", &fonts};
    context.set_dimensions({400, 300});
    Document* doc = context.load_document_from_markup(
        R"(<body style="font-size: 16px; line-height: 20px;">
             <input id="empty" type="text" style="display: block; padding: 6px;"/>
             <input id="typed" type="text" value="abc" style="display: block; padding: 6px;"/>
             <input id="pin" type="password" style="display: block; padding: 6px;"/>
             <input id="sized" type="text" style="display: block; padding: 6px; height: 10px;"/>
           </body>)");
    doc->show();
    context.update();
    // The box height includes the padding: a 20 px line plus 6 above and 6 below gives 32, and a
    // set height of 10 gives 22.
    const struct {
        const char* id;
        float height;
    } cases[] = {{"empty", 32.0f}, {"typed", 32.0f}, {"pin", 32.0f}, {"sized", 22.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(doc->element_by_id(c.id)->box().height, c.height) << c.id;
    }
}

} // namespace form_controls_test
