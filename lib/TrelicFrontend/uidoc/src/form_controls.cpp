/*
 * Implements a text field and a drop-down select on Element, both driven by events they subscribe
 * themselves to when constructed. In the text field, typing, pasting and deleting end in
 * replace_value, which moves the caret, stores the "value" attribute and sends "change";
 * on_attribute_change brings the shown text node into line with the attribute. The select moves
 * added options into its own box, and each pick goes through choose, which copies the option's
 * text into the value box. Options call back through tell_select, so that copy follows their later
 * edits. Both controls ignore events while disabled.
 */
#include "uidoc/form_controls.h"

#include <charconv>

#include "uidoc/context.h"
#include "uidoc/keywords.h"
#include "uidoc/utf8.h"

namespace uidoc {

namespace {

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) next_code_point(s, pos);
    return n;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. In "aé", bytes 61 C3 A9,
// position 3 gives 1. At 0 it stays at 0, so backspace at the start of a value removes nothing.
size_t previous_start(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}

const Property& display_none() {
    static const Property p = Property::make_keyword(kw::display_none);
    return p;
}

const Property& display_block() {
    static const Property p = Property::make_keyword(kw::display_block);
    return p;
}

// The text nodes under the element in tree order, as one string.
void append_subtree_text(Element& e, std::string& out) {
    for (int i = 0; i < e.child_count(); ++i) {
        Element* c = e.child(i);
        if (c->is_text()) {
            out += c->text();
        } else {
            append_subtree_text(*c, out);
        }
    }
}

Context* context_of(Element& e) {
    return e.owner_document() ? e.owner_document()->context() : nullptr;
}

} // namespace

TextInputElement::TextInputElement(Document* owner, const std::string& tag) : Element(owner, tag) {
    set_property(PropertyId::tab_index, Property::make_keyword(kw::auto_on));
    for (const char* type : {"textinput", "keydown"}) add_event_listener(type, this);
    shown_text_ = append_child(owner->create_text_node(""));
}

TextInputElement::~TextInputElement() = default;

std::string TextInputElement::value() const {
    const std::string* v = attribute("value");
    return v ? *v : std::string{};
}

bool TextInputElement::is_password() const {
    const std::string* type = attribute("type");
    return type && *type == "password";
}

// The caret is a byte offset into the real value, while a password shows one star per code point.
// With "é" before the caret, two bytes become one star, matching what show_value displays.
std::string TextInputElement::shown_before_caret() const {
    const std::string before = value().substr(0, caret_);
    return is_password() ? std::string(code_points(before), '*') : before;
}

bool TextInputElement::shows_caret() const {
    return is_pseudo_class_set(pseudo_focus) && !has_attribute("disabled");
}

void TextInputElement::on_attribute_change(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (n == "value" || n == "type") show_value();
        // A shorter value can leave the caret past its end, and substr in insert would then throw.
        if (n == "value" && caret_ > value().size()) caret_ = value().size();
        if (n == "disabled") {
            set_pseudo_class(pseudo_disabled, has_attribute("disabled"));
            if (has_attribute("disabled")) blur();
        }
    }
}

void TextInputElement::show_value() {
    if (!shown_text_) return;
    const std::string v = value();
    shown_text_->set_text(is_password() ? std::string(code_points(v), '*') : v);
}

// The caret moves even when the text stays the same, but "change" goes out only for a real
// difference: delete at the end of the value sends nothing. The caret is set before the attribute
// so that it already fits the new text when listeners run.
void TextInputElement::replace_value(std::string v, size_t caret) {
    caret_ = caret;
    if (v == value()) return;
    set_attribute("value", v);
    dispatch_event("change", {{"value", v}});
}

void TextInputElement::insert(std::string_view typed) {
    // Only printable text, re-encoded: bad bytes become U+FFFD, control characters go.
    std::string clean;
    for (size_t pos = 0; pos < typed.size();) {
        const char32_t c = next_code_point(typed, pos);
        if (c >= 0x20 && c != 0x7F) append_utf8(clean, c);
    }
    const std::string v = value();
    long limit = -1;
    if (const std::string* m = attribute("maxlength")) {
        // The whole attribute must be a non-negative number. "12px" and "-3" mean no limit, while
        // "0" lets nothing in.
        const auto [end, ec] = std::from_chars(m->data(), m->data() + m->size(), limit);
        if (ec != std::errc{} || end != m->data() + m->size() || limit < 0) limit = -1;
    }
    if (limit >= 0) {
        // The limit counts code points, not bytes. With a limit of 5 and 3 already there, room is
        // 2 and "abc" is cut to "ab". A value already over the limit leaves room at 0 and is not
        // shortened.
        const size_t room = static_cast<size_t>(limit) > code_points(v) ? static_cast<size_t>(limit) - code_points(v) : 0;
        size_t cut = 0;
        for (size_t n = 0; cut < clean.size() && n < room; ++n) next_code_point(clean, cut);
        clean.resize(cut);
    }
    if (clean.empty()) return;
    replace_value(v.substr(0, caret_) + clean + v.substr(caret_), caret_ + clean.size());
}

void TextInputElement::process_event(Event& event) {
    // Returning without stopping the event, here and for keys not handled below, leaves it to
    // other listeners.
    if (event.target() != this || has_attribute("disabled")) return;
    if (event.type() == "textinput") {
        insert(event.parameter_string("text"));
        return;
    }
    const std::string v = value();
    const int key = event.parameter_int("key_identifier");
    const bool ctrl = event.parameter_int("ctrl_key") != 0;
    Context* context = context_of(*this);
    size_t next = caret_;
    switch (key) {
    case key_left: caret_ = previous_start(v, caret_); break;
    case key_right:
        if (caret_ < v.size()) next_code_point(v, caret_);
        break;
    case key_home: caret_ = 0; break;
    case key_end: caret_ = v.size(); break;
    case key_backspace: {
        const size_t from = previous_start(v, caret_);
        replace_value(v.substr(0, from) + v.substr(caret_), from);
        break;
    }
    // Works on the copy in next, since the caret stays where it is and only the code point after
    // it goes.
    case key_delete:
        if (next < v.size()) next_code_point(v, next);
        replace_value(v.substr(0, caret_) + v.substr(next), caret_);
        break;
    case key_a + ('c' - 'a'):
    case key_a + ('x' - 'a'):
        // Without ctrl this is an ordinary letter, whose text arrives separately as "textinput".
        if (!ctrl) return;
        // A password never leaves the field.
        if (context && !is_password()) {
            context->set_clipboard_text(v);
            if (key == key_a + ('x' - 'a')) replace_value("", 0);
        }
        break;
    case key_a + ('v' - 'a'):
        if (!ctrl) return;
        // Pasted text takes the same path as typed text, so control characters such as newlines
        // are dropped and the length limit holds.
        if (context) insert(context->clipboard_text());
        break;
    default: return;
    }
    // The field used the key: no navigation or click follows.
    event.stop_propagation();
}

void OptionElement::on_attribute_change(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (n == "value") tell_select();
    }
}

void OptionElement::on_child_added(Element&) { tell_select(); }

void OptionElement::on_descendant_added(Element&) { tell_select(); }

void OptionElement::tell_select() {
    // Options live in the select's box: the select is the grandparent.
    Element* box = parent();
    auto* select = box ? dynamic_cast<SelectElement*>(box->parent()) : nullptr;
    // Choosing the current selection again recopies its text and value without sending "change".
    // Options that are not selected need no update.
    if (select && select->option(select->selection()) == this) select->choose(select->selection(), false);
}

SelectElement::SelectElement(Document* owner, const std::string& tag) : Element(owner, tag) {
    set_property(PropertyId::tab_index, Property::make_keyword(kw::auto_on));
    value_box_ = append_child(owner->create_element("selectvalue"));
    options_box_ = append_child(owner->create_element("selectbox"));
    options_box_->set_property(PropertyId::display, display_none());
    arrow_ = append_child(owner->create_element("selectarrow"));
    for (const char* type : {"click", "keydown"}) add_event_listener(type, this);
}

SelectElement::~SelectElement() = default;

void SelectElement::on_child_added(Element& child) {
    // The select's own parts pass through untouched; only options are moved.
    if (!options_box_ || child.tag() != "option") return;
    options_box_->append_child(remove_child(&child));
    // The first option added becomes the selection, silently, as nobody picked it.
    if (selection_ < 0) choose(0, false);
}

int SelectElement::option_count() { return options_box_ ? options_box_->child_count() : 0; }

Element* SelectElement::option(int index) { return options_box_ ? options_box_->child(index) : nullptr; }

std::string SelectElement::value() {
    Element* o = option(selection_);
    const std::string* v = o ? o->attribute("value") : nullptr;
    return v ? *v : std::string{};
}

void SelectElement::set_selection(int index) { choose(index, false); }

// An index out of range, such as 3 with three options, becomes -1: no selection, an empty value
// and an empty value box. The text and attribute are rewritten even when the index is unchanged,
// because tell_select relies on that after an option's content changes.
void SelectElement::choose(int index, bool send_change) {
    if (index < 0 || index >= option_count()) index = -1;
    const bool changed = index != selection_;
    selection_ = index;
    Element* o = option(index);
    // The shown value copies the option's text.
    while (value_box_->child_count() > 0) value_box_->remove_child(value_box_->child(0));
    if (o) {
        std::string shown;
        append_subtree_text(*o, shown);
        if (!shown.empty()) value_box_->append_child(owner_document()->create_text_node(shown));
    }
    const std::string v = value();
    set_attribute("value", v);
    if (changed && send_change) dispatch_event("change", {{"value", v}});
}

// While open, marked_ is the highlighted option and can differ from selection_ until a click
// settles it. It starts at the selection and returns to -1 on closing.
void SelectElement::set_open(bool open) {
    if (open == open_) return;
    open_ = open;
    options_box_->set_property(PropertyId::display, open ? display_block() : display_none());
    value_box_->set_pseudo_class(pseudo_checked, open);
    for (int i = 0; i < option_count(); ++i) option(i)->set_pseudo_class(pseudo_checked, open && i == selection_);
    marked_ = open ? selection_ : -1;
}

void SelectElement::process_event(Event& event) {
    if (has_attribute("disabled")) return;
    if (event.type() == "keydown") {
        const int key = event.parameter_int("key_identifier");
        if (!open_ || event.target() != this || (key != key_up && key != key_down)) return;
        // The mark stops at both ends instead of wrapping. With nothing marked (-1), down goes to
        // option 0 and up gives -2, which is ignored.
        const int next = marked_ + (key == key_down ? 1 : -1);
        if (next >= 0 && next < option_count()) {
            if (Element* old = option(marked_)) old->set_pseudo_class(pseudo_checked, false);
            marked_ = next;
            option(marked_)->set_pseudo_class(pseudo_checked, true);
        }
        event.stop_propagation(); // the marked option moved, not the focus
        return;
    }
    // A click on an option, or on the select while open, chooses; else it opens.
    int clicked = -1;
    // The click may land on something nested inside an option, so this climbs until it finds the
    // direct child of the options box.
    for (Element* e = event.target(); e && e != this; e = e->parent()) {
        if (e->parent() == options_box_) {
            for (int i = 0; i < option_count(); ++i) {
                if (option(i) == e) clicked = i;
            }
        }
    }
    if (clicked >= 0 || open_) {
        // Read the mark before closing, because set_open(false) resets marked_ to -1 and the pick
        // would be lost.
        const int pick = clicked >= 0 ? clicked : marked_;
        set_open(false);
        choose(pick, true);
    } else {
        set_open(true);
    }
}

} // namespace uidoc
