#pragma once
// The drop-down list: a document "select" dressed in the theme, inside a wrapper with a
// pulsing focus border and a caret that turns over while the option box is open. Its
// entries are Option elements built from SelectOption records; a change of selection
// reports the chosen record and its index.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

/// One entry, copied by value; `tag` goes along with it unread.
struct SelectOption {
    std::string text;
    std::string value;
    int tag = 0;
};

class Option : public Element {
public:
    Option(ResourceId id, Element* parent, const SelectOption& option);
    ~Option() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Option"; }

    void set_active(bool active);
    bool is_active() const { return active_ != 0; }
    const SelectOption& get_option() const { return option_; }

private:
    SelectOption option_;
    Style hover_style_;
    Style focus_style_;
    Style disabled_style_;
    Style active_style_;
    int active_ = 0;
};

class Select : public Element {
public:
    Select(ResourceId id, Element* parent, std::vector<SelectOption> options, std::string initial_value);
    ~Select() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Select"; }

    void add_change_callback(std::function<void(SelectOption&, int)> callback);
    /// Builds one Option per entry again; the initial value picks the selected one.
    void rebuild_options();
    /// A non-owning handle on the first generated child of the document select with the
    /// tag; throws std::runtime_error when there is none.
    std::unique_ptr<Element> get_child_by_tag(const std::string& tag);

    int get_selected_index() const { return selected_index_; }
    const std::vector<SelectOption>& get_options() const { return options_; }
    const std::vector<Option*>& get_option_elements() const { return option_elements_; }
    Element* get_wrapper() const { return wrapper_; }
    Element* get_caret() const { return caret_; }

private:
    void on_value_changed(const std::string& value);
    void follow_option_box();

    int selected_index_ = -1;
    std::string initial_value_;
    Element* wrapper_ = nullptr;
    Element* caret_ = nullptr;
    std::vector<SelectOption> options_;
    std::vector<Option*> option_elements_;
    bool box_open_ = false;
    Style hover_style_;
    Style focus_style_;
    Style disabled_style_;
    Style hover_disabled_style_;
    Style wrapper_focus_style_;
    std::vector<std::function<void(SelectOption&, int)>> change_callbacks_;
};

} // namespace trelicui
