#pragma once
// The rows of an options page: one per option of a store, showing its name and a control
// for its value. Rows never write to the store: they report edits through on_change and
// re-read the store when the page calls their update operations.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "trelic/config/config.h"
#include "trelicui/element.h"

namespace trelicui {

class Label;
class Radio;
class Slider;
class TextInput;
class Toggle;

using OptionChangeHandler = std::function<void(const std::string& option_id, trelic::config::OptionValue value)>;
using OptionFocusHandler = std::function<void(const std::string& option_id)>;

class ConfigOptionElement : public Element {
public:
    ConfigOptionElement(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                        const trelic::config::Config* config, OptionChangeHandler on_change,
                        OptionFocusHandler on_focus);
    ~ConfigOptionElement() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ConfigOptionElement"; }

    /// Shows the option's current value.
    virtual void update_value() = 0;
    /// Applies the option's disabled state.
    virtual void update_disabled() = 0;
    /// Applies the option's hidden state: a hidden row is also disabled.
    void update_hidden();

    const std::string& get_option_id() const { return option_id; }
    size_t get_option_index() const { return option_index; }
    Label* get_name_label() const { return name_label; }

protected:
    /// The pending value on a store that confirms, so unapplied edits stay on screen;
    /// the applied value otherwise.
    trelic::config::OptionValue get_value() const;
    bool is_option_disabled() const;
    bool is_option_hidden() const;
    const trelic::config::ConfigOption& get_option() const;
    /// A control's focus callback: gaining focus reports the option, without scrolling.
    std::function<void(bool)> focus_reporter();

    /// The name label's gap above the enum, string and bool controls.
    static constexpr float compact_name_gap = 4.0f;

    std::string option_id;
    size_t option_index;
    const trelic::config::Config* config;
    OptionChangeHandler on_change;
    OptionFocusHandler on_focus;
    Label* name_label = nullptr;
};

class ConfigOptionEnum : public ConfigOptionElement {
public:
    ConfigOptionEnum(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                     const trelic::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    ~ConfigOptionEnum() override;
    std::string_view get_type_name() const override { return "ConfigOptionEnum"; }

    void update_value() override;
    void update_disabled() override { update_enum_disabled(); }
    void update_note();
    void update_enum_disabled();

    Radio* get_radio() const { return radio; }
    Label* get_note_label() const { return note_label; }

private:
    Radio* radio = nullptr;
    Label* note_label = nullptr;
};

class ConfigOptionNumber : public ConfigOptionElement {
public:
    ConfigOptionNumber(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                       const trelic::config::Config* config, OptionChangeHandler on_change,
                       OptionFocusHandler on_focus);
    ~ConfigOptionNumber() override;
    std::string_view get_type_name() const override { return "ConfigOptionNumber"; }

    void update_value() override;
    /// The whole row, so the name greys with the slider.
    void update_disabled() override;

    Slider* get_slider() const { return slider; }

private:
    Slider* slider = nullptr;
};

class ConfigOptionString : public ConfigOptionElement {
public:
    ConfigOptionString(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                       const trelic::config::Config* config, OptionChangeHandler on_change,
                       OptionFocusHandler on_focus);
    ~ConfigOptionString() override;
    std::string_view get_type_name() const override { return "ConfigOptionString"; }

    void update_value() override;
    void update_disabled() override;

    TextInput* get_text_input() const { return text_input; }

private:
    TextInput* text_input = nullptr;
};

class ConfigOptionBool : public ConfigOptionElement {
public:
    ConfigOptionBool(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                     const trelic::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    ~ConfigOptionBool() override;
    std::string_view get_type_name() const override { return "ConfigOptionBool"; }

    void update_value() override;
    void update_disabled() override;

    Toggle* get_toggle() const { return toggle; }

private:
    Toggle* toggle = nullptr;
};

} // namespace trelicui
