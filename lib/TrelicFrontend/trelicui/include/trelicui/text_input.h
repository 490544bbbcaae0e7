#pragma once
// The one-line text field, optionally a password field, that reports every edit.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class TextInput : public Element {
public:
    /// With `text_visible` false the field shows one mark per character.
    TextInput(ResourceId id, Element* parent, bool text_visible);
    ~TextInput() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "TextInput"; }
    /// Puts the text in the field without calling the change callbacks.
    void set_text(std::string_view text) override;

    void add_change_callback(std::function<void(const std::string&)> callback);
    void set_focus_callback(std::function<void(bool)> callback);
    const std::string& get_text() const { return text_; }

private:
    std::string text_;
    std::vector<std::function<void(const std::string&)>> change_callbacks_;
    std::function<void(bool)> focus_callback_;
    Style focus_style_;
};

} // namespace trelicui
