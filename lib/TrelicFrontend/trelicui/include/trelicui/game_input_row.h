#pragma once
// The rows of the controls page's mappings list: one GameInputRow per input action (its
// name, two binding buttons and a clear or reset button), grouped per section in a
// GameInputRowsWrapper, each row carrying an invisible ScrollBuffer that keeps a margin
// around it when it scrolls into view. A row knows no profiles: it reports presses
// through the page's callbacks, and the page pushes bindings in with update_bindings.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelicinput/game_input.h"
#include "trelicui/element.h"

namespace trelicui {

class BindingButton;

/// What the page knows of one row.
struct GameInputContext {
    std::string name;
    /// Shown while the row has the focus or the pointer; empty for the gameplay actions.
    std::string description;
    trelicinput::GameInput input;
    /// A trash button when true, else a reset button.
    bool clearable = true;

    bool operator==(const GameInputContext&) const = default;
};

class ScrollBuffer : public Element {
public:
    ScrollBuffer(ResourceId id, Element* parent, float margin);
    ~ScrollBuffer() override;
    std::string_view get_type_name() const override { return "ScrollBuffer"; }
};

class GameInputRow : public Element {
public:
    using HoverCallback = std::function<void()>;
    using BindingCallback = std::function<void(trelicinput::GameInput, int)>;
    using ClearOrResetCallback = std::function<void(trelicinput::GameInput, bool)>;

    GameInputRow(ResourceId id, Element* parent, const GameInputContext& context, HoverCallback hover_callback,
                 BindingCallback binding_callback, ClearOrResetCallback clear_or_reset_callback);
    ~GameInputRow() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "GameInputRow"; }

    /// One binding per button; ends every button's recording and relabels the changed ones.
    void update_bindings(const std::vector<trelicinput::InputField>& bindings);
    void focus_first_binding();

    trelicinput::GameInput get_input() const { return input_; }
    const std::vector<BindingButton*>& get_binding_buttons() const { return binding_buttons_; }
    const std::vector<trelicinput::InputField>& get_shown_bindings() const { return shown_bindings_; }
    ScrollBuffer* get_scroll_buffer() const { return scroll_buffer_; }
    /// The trash or reset button after the bindings.
    Element* get_clear_button() const { return clear_button_; }

private:
    trelicinput::GameInput input_;
    std::vector<trelicinput::InputField> shown_bindings_;
    ScrollBuffer* scroll_buffer_ = nullptr;
    std::vector<BindingButton*> binding_buttons_;
    Element* clear_button_ = nullptr;
    Style active_style_;
    HoverCallback hover_callback_;
};

class GameInputRowsWrapper : public Element {
public:
    GameInputRowsWrapper(ResourceId id, Element* parent, std::string title, bool menu_section);
    ~GameInputRowsWrapper() override;
    std::string_view get_type_name() const override { return "GameInputRowsWrapper"; }

    bool is_menu_section() const { return menu_section_; }
    /// Null for a section without a title.
    Element* get_title_label() const { return title_label_; }

private:
    bool menu_section_ = false;
    Element* title_label_ = nullptr;
};

} // namespace trelicui
