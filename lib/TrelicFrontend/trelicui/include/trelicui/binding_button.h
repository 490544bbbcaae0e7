#pragma once
// One binding of one input action on the controls page: the binding's glyph in the
// prompt font (a question mark when it has none), and a pulsing red record indicator
// while the next physical input is being recorded into it. A click runs the row's
// callbacks, which start the recording, and flips the button's own recording state.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Svg;

class BindingButton : public Element {
public:
    BindingButton(ResourceId id, Element* parent, const std::string& binding_text);
    ~BindingButton() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "BindingButton"; }

    /// "UNKNOWN" shows the question-mark icon in place of a glyph.
    void set_binding(const std::string& text);
    void set_recording(bool recording);
    void add_pressed_callback(std::function<void()> callback);

    bool is_recording() const { return recording_; }
    const std::string& get_binding_text() const { return binding_text_; }
    Element* get_glyph_label() const { return glyph_label_; }
    Svg* get_question_icon() const { return question_icon_; }
    Element* get_record_indicator() const { return record_indicator_; }
    Element* get_record_dot() const { return record_dot_; }

private:
    bool recording_ = false;
    std::string binding_text_;
    Element* glyph_label_ = nullptr;
    Svg* question_icon_ = nullptr;
    Element* record_indicator_ = nullptr;
    Element* record_dot_ = nullptr;
    Element* ring_holder_ = nullptr;
    Svg* record_ring_ = nullptr;
    Style hover_style_;
    Style focus_style_;
    Style disabled_style_;
    std::vector<std::function<void()>> pressed_callbacks_;
};

} // namespace trelicui
