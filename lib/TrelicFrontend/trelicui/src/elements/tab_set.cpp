/*
 * Draws a row of tabs and keeps one of them marked as active. A click on a tab runs the handler
 * its set gave it, which goes to set_active_tab(); that stores the index, repaints the tabs and,
 * if asked, reports the index to the change callback. The index is shared state: a tab's position
 * in tabs_ is its number for callers too, and -1 stands for no active tab. A focused tab animates
 * by asking for another Update each time it handles one.
 */
#include "trelicui/tab_set.h"

#include "trelicui/label.h"
#include "trelicui/pulse_color.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// Update is handled in process_event() without being listed here; the tab gets it by calling
// queue_update().
constexpr uint32_t tab_events = events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);
constexpr uint32_t tab_pulse_period_ms = 750;

} // namespace

Tab::Tab(ResourceId id, Element* parent, int index, std::string_view label, std::function<void(int)> on_click)
    : Element(id, parent, tab_events, "button", false), index_(index), on_click_(std::move(on_click)) {
    set_enabled(true);
    set_focusable(true);
    set_display(Display::Block);
    set_position(Position::Relative);
    set_margin(0.0f, Unit::Dp);
    set_padding_top(20.0f, Unit::Dp);
    set_padding_bottom(20.0f, Unit::Dp);
    set_padding_left(24.0f, Unit::Dp);
    set_padding_right(24.0f, Unit::Dp);
    set_focusable(true);
    set_tab_index_auto();
    set_cursor(Cursor::Pointer);
    set_color(theme::color::TextInactive);
    set_background_color(theme::color::Transparent);
    set_opacity(1.0f);

    hover_style_.set_color(theme::color::WhiteA80);
    checked_style_.set_color(theme::color::White);
    focus_style_.set_color(theme::color::WhiteA80);
    disabled_style_.set_cursor(Cursor::Default);
    disabled_style_.set_color(theme::color::TextDim);
    disabled_style_.set_opacity(0.5f);
    // The styles are registered by address, so they must live as long as the tab. Update relies on
    // this: it recolours focus_style_ in place and then calls apply_styles().
    add_style(&hover_style_, "hover");
    add_style(&checked_style_, "checked");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");

    ContextId context = get_current_context();
    label_ = context.create_element<Label>(this, label, theme::Typography::Header3);
    // The indicator is a thin strip stretched from the left to the right edge. It stays in place
    // all the time, and only its background switches between a colour and transparent.
    indicator_ = context.create_element<Element>(this, 0u);
    indicator_->set_display(Display::Block);
    indicator_->set_position(Position::Absolute);
    indicator_->set_height(2.0f, Unit::Dp);
    indicator_->set_bottom(2.0f, Unit::Dp);
    indicator_->set_left(0.0f, Unit::Dp);
    indicator_->set_right(0.0f, Unit::Dp);
    indicator_->set_background_color(theme::color::Transparent);
}

Tab::~Tab() = default;

// Keeps the flag, the primary focus, the "checked" style and the strip in step. TabSet calls this
// on its tabs, so that at most one has active_ set.
void Tab::set_active(bool active) {
    active_ = active;
    set_as_primary_focus(active);
    set_style_enabled("checked", active);
    indicator_->set_background_color(active ? theme::color::BorderSolid : theme::color::Transparent);
}

// A hidden tab is also disabled and unfocusable, and gives up the primary focus, so navigation
// cannot land on it. active_ is left alone here; choosing another active tab is the work of
// TabSet::set_tab_visible().
void Tab::set_visible(bool visible) {
    visible_ = visible;
    set_enabled(visible);
    set_focusable(visible);
    if (visible) {
        set_display(Display::Block);
    } else {
        set_display(Display::None);
        set_as_primary_focus(false);
    }
}

void Tab::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // MENDED: a tab made without a click handler ignores clicks instead of throwing
        // out of the event dispatch.
        if (on_click_) on_click_(index_);
        break;
    case EventType::Focus: {
        const bool focused = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", focused);
        if (focused) {
            // Starts the pulse: the Update case queues the next Update itself for as long as the
            // focus lasts.
            queue_update();
        } else {
            // The pulse stops with the focus: the strip shows the tab's state again
            // rather than the last pulse colour.
            indicator_->set_background_color(active_ && is_enabled() ? theme::color::BorderSolid
                                                                     : theme::color::Transparent);
        }
        break;
    }
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Enable: {
        const bool enabled = std::get<EventEnable>(event.variant).active;
        set_style_enabled("disabled", !enabled);
        indicator_->set_background_color(enabled && active_ ? theme::color::BorderSolid : theme::color::Transparent);
        break;
    }
    case EventType::Update: {
        // The "focus" style doubles as the loop's running flag. An Update that arrives after the
        // focus has gone ends here and queues nothing more.
        if (!is_style_enabled("focus")) break;
        const Color pulse = get_pulse_color(tab_pulse_period_ms);
        focus_style_.set_color(pulse);
        if (active_) {
            indicator_->set_background_color(pulse);
        } else {
            indicator_->set_background_color(theme::color::Transparent);
        }
        apply_styles();
        queue_update();
        break;
    }
    default: break;
    }
}

TabSet::TabSet(ResourceId id, Element* parent) : Element(id, parent, 0, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_justify_content(JustifyContent::FlexStart);
    set_align_items(AlignItems::Stretch);
    // Tabs that do not fit beside the header's buttons go on to another row: a label is
    // never cut by the window's edge nor drawn under the buttons.
    set_flex_wrap(FlexWrap::Wrap);
    set_gap(0.0f, Unit::Dp);
    set_as_navigation_container(NavigationType::Horizontal);
}

TabSet::~TabSet() = default;

int TabSet::add_tab(std::string_view label) {
    const int index = static_cast<int>(tabs_.size());
    // The click handler uses the captured index, which is the tab's position in tabs_. Tabs are
    // only appended, so the number keeps naming the same tab.
    Tab* tab = get_current_context().create_element<Tab>(this, index, label,
                                                          [this, index](int) { set_active_tab(index, true); });
    tabs_.push_back(tab);
    if (active_index_ < 0) {
        // MENDED: the new tab's own index, not 0: after every tab was deselected the
        // index named a tab that was not the one marked active.
        active_index_ = index;
        // The first tab becomes active without the change callback being run; an owner has to read
        // the active index for itself.
        tab->set_active(true);
    } else {
        tab->set_active(false);
    }
    return index;
}

void TabSet::set_change_callback(std::function<void(int)> callback) { change_callback_ = std::move(callback); }

// A negative index passes the check on purpose of the loop below: no position equals -1, so all
// tabs become inactive. The index already active is ignored, without a callback.
void TabSet::set_active_tab(int index, bool notify) {
    if (index >= static_cast<int>(tabs_.size()) || index == active_index_) return;
    active_index_ = index;
    for (size_t position = 0; position < tabs_.size(); ++position) {
        tabs_[position]->set_active(static_cast<int>(position) == index);
    }
    // Runs last, when the index and the tabs agree, so the callback may call back in. With tab 0
    // active and a click on tab 2, a callback that refuses can call set_active_tab(0, false) and
    // the row returns to tab 0.
    if (notify && change_callback_) change_callback_(index);
}

void TabSet::focus_active_tab() {
    if (active_index_ >= 0 && active_index_ < static_cast<int>(tabs_.size())) tabs_[active_index_]->focus();
}

// Walks from index in steps of delta and wraps at the ends. With three tabs, +1 from 2 gives
// position 3 and so 0, and -1 from 0 gives 2. If no other visible tab is met, the result is index
// itself when that is visible, otherwise -1.
int TabSet::find_next_visible(int index, int delta) {
    const int count = static_cast<int>(tabs_.size());
    if (count == 0) return -1;
    int position = index;
    // MENDED: the walk is bounded by the number of tabs, so a start outside the list,
    // a zero step or a longer one ends instead of circling forever.
    for (int step = 0; step < count; ++step) {
        position += delta;
        if (position < 0) {
            position = count - 1;
        } else if (position >= count) {
            position = 0;
        }
        if (position == index) break;
        if (tabs_[position]->is_visible()) return position;
    }
    const bool start_in_list = index >= 0 && index < count;
    return start_in_list && tabs_[index]->is_visible() ? index : -1;
}

void TabSet::set_tab_visible(int index, bool visible) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    tabs_[index]->set_visible(visible);
    // The tab is hidden before the search, so the search cannot return it. When no visible tab is
    // left, -1 is passed on: all tabs are deselected and the callback receives -1.
    if (!visible && index == active_index_) set_active_tab(find_next_visible(index, 1), true);
}

} // namespace trelicui
