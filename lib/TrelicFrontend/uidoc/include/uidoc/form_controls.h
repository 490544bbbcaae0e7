#pragma once
// The form controls documents make for "input" (type "text" or "password") and
// "select": they handle their own events and report edits and choices with "change"
// events carrying "value", and keep the "value" attribute equal to what they hold.
#include <string>

#include "uidoc/element.h"

namespace uidoc {

/// A one-line text field: typed text goes in at the caret (up to "maxlength" code
/// points), Backspace, Delete, Left, Right, Home and End edit and move it, Ctrl+C, X and
/// V go through the context's clipboard; with "disabled" it takes no focus or edits.
/// A password field shows one '*' per code point and copies nothing.
class TextInputElement : public Element, public EventListener {
public:
    TextInputElement(Document* owner, const std::string& tag);
    ~TextInputElement() override;

    std::string value() const;
    /// The caret as a byte offset into the value, always at a code point's start.
    size_t caret() const { return caret_; }
    bool is_password() const;
    /// What the field shows of its value ahead of the caret ('*'s for a password).
    std::string shown_before_caret() const;
    /// The text node the field shows its value in.
    Element& shown_text() const { return *shown_text_; }
    /// The caret is drawn while the field has focus and is not disabled.
    bool shows_caret() const;

    void process_event(Event& event) override;
    void on_attribute_change(const std::vector<std::string>& changed_names) override;

private:
    void insert(std::string_view text);
    void replace_value(std::string value, size_t caret);
    void show_value();
    Element* shown_text_ = nullptr;
    size_t caret_ = 0;
};

/// An option of a select: its "value" attribute and text, which its select shows when
/// it is the chosen one.
class OptionElement : public Element {
public:
    using Element::Element;
    void on_attribute_change(const std::vector<std::string>& changed_names) override;

protected:
    void on_child_added(Element& child) override;
    void on_descendant_added(Element& descendant) override;

private:
    void tell_select();
};

/// A drop-down choice among "option" children (each with a "value" attribute and text).
/// It makes three children of its own: "selectvalue", showing the chosen option's text
/// (all of its text, nested elements' too), "selectbox", which holds the options and is
/// shown while the select is open, and "selectarrow", a box for the style sheet to draw a
/// button in. Opening marks "selectvalue" and the chosen option ":checked"; Up and Down
/// move the mark while open; clicking an option, or the select itself while open, chooses
/// the marked one and closes.
class SelectElement : public Element, public EventListener {
public:
    SelectElement(Document* owner, const std::string& tag);
    ~SelectElement() override;

    int option_count();
    Element* option(int index);
    /// The chosen option's index, -1 for none.
    int selection() const { return selection_; }
    /// Chooses the option without a change event (out of range: none).
    void set_selection(int index);
    std::string value();
    bool is_open() const { return open_; }
    void set_open(bool open);

    void process_event(Event& event) override;

protected:
    void on_child_added(Element& child) override;

private:
    friend class OptionElement;
    void choose(int index, bool send_change);
    Element* value_box_ = nullptr;
    Element* options_box_ = nullptr;
    Element* arrow_ = nullptr;
    int selection_ = -1;
    int marked_ = -1;
    bool open_ = false;
};

} // namespace uidoc
