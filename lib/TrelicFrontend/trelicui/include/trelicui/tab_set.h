#pragma once
// The tab row: a TabSet of Tab headers, one of them active (checked, with its indicator
// strip shown), moved between by left and right.
#include <functional>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Label;

class Tab : public Element {
public:
    Tab(ResourceId id, Element* parent, int index, std::string_view label, std::function<void(int)> on_click);
    ~Tab() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Tab"; }

    void set_visible(bool visible);
    void set_active(bool active);

    int get_index() const { return index_; }
    bool is_active() const { return active_; }
    bool is_visible() const { return visible_; }
    Element* get_label() const { return label_; }
    Element* get_indicator() const { return indicator_; }

private:
    Style hover_style_;
    Style checked_style_;
    Style focus_style_;
    Style disabled_style_;
    int index_;
    bool active_ = false;
    std::function<void(int)> on_click_;
    Element* label_ = nullptr;
    Element* indicator_ = nullptr;
    bool visible_ = true;
};

class TabSet : public Element {
public:
    TabSet(ResourceId id, Element* parent);
    ~TabSet() override;

    std::string_view get_type_name() const override { return "TabSet"; }

    /// The new tab's index; the first tab added becomes active without a notification.
    int add_tab(std::string_view label);
    void set_change_callback(std::function<void(int)> callback);
    /// Indices at or past the end are ignored; a negative one leaves no tab active.
    void set_active_tab(int index, bool notify);
    void focus_active_tab();
    /// The first visible tab stepping by `delta` from `index` with wrap-around; -1 when
    /// none is visible.
    int find_next_visible(int index, int delta);
    void set_tab_visible(int index, bool visible);

    int get_active_index() const { return active_index_; }
    const std::vector<Tab*>& get_tabs() const { return tabs_; }

private:
    std::vector<Tab*> tabs_;
    std::function<void(int)> change_callback_;
    int active_index_ = -1;
};

} // namespace trelicui
