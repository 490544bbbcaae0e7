#pragma once
// A row of labelled choices of which one is selected; it reports the selected index and
// exposes it as the element's input value.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/container.h"

namespace trelicui {

class RadioOption : public Element {
public:
    RadioOption(ResourceId id, Element* parent, std::string_view label, int index);
    ~RadioOption() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "LabelRadioOption"; }

    void set_on_select(std::function<void(uint32_t)> callback);
    void set_on_focus(std::function<void(bool)> callback);
    /// The style name "checked" and the primary-focus flag together.
    void set_selected(bool selected);
    int get_index() const { return index_; }

private:
    Style hover_style_;
    Style checked_style_;
    Style focus_style_;
    Style disabled_style_;
    std::function<void(uint32_t)> on_select_;
    std::function<void(bool)> on_focus_;
    int index_;
};

class Radio : public Container {
public:
    Radio(ResourceId id, Element* parent);
    ~Radio() override;

    // Applied to the radio and passed on: up and down to every option, right to the
    // last, left to the first.
    void set_nav_auto(NavDirection direction) override;
    void set_nav_none(NavDirection direction) override;
    void set_nav(NavDirection direction, Element* target) override;
    void set_nav_manual(NavDirection direction, const std::string& selector) override;

    void process_event(const Event& event) override;
    /// The selected index as a uint32.
    ElementValue get_input_value() override;
    /// A uint32, or a float or double truncated; nothing is ignored. No callbacks.
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() const override { return "LabelRadio"; }

    void add_option(std::string_view label);
    /// An index outside the options is stored but marks none.
    void set_index_internal(uint32_t index, bool force, bool notify);
    void set_index(uint32_t index) { set_index_internal(index, false, false); }
    void select_and_notify(uint32_t index) { set_index_internal(index, false, true); }
    uint32_t get_index() const { return selected_index_; }
    void add_index_changed_callback(std::function<void(uint32_t)> callback);
    void set_focus_callback(std::function<void(bool)> callback);
    const std::vector<RadioOption*>& get_options() const { return options_; }

private:
    template <typename Apply>
    void pass_on_nav(NavDirection direction, Apply&& apply);

    std::vector<RadioOption*> options_;
    uint32_t selected_index_ = 0;
    std::vector<std::function<void(uint32_t)>> index_changed_callbacks_;
    std::function<void(bool)> focus_callback_;
};

} // namespace trelicui
