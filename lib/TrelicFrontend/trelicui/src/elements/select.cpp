/*
 * Wraps the document's select element in a styled drop-down with its own caret and focus outline.
 * The constructor puts the select, the outline and the caret side by side in a wrapper, and
 * rebuild_options turns options_ into Option elements. When the document reports a new value as a
 * Text event, on_value_changed finds the option with that value, marks it active, stores its index
 * and runs the change callbacks. options_ and option_elements_ run in parallel, so an index means
 * the same entry in both. Opening and closing of the option box is found by polling on Update.
 */
#include "trelicui/select.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "control_states.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

constexpr uint32_t select_events =
    events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable, EventType::Text);
constexpr uint32_t option_events = events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);

constexpr float select_height = 48.0f;
constexpr float select_side_padding = 16.0f;
constexpr float caret_size = 24.0f;
constexpr int disabled_text_alpha = 128;

} // namespace

Option::Option(ResourceId id, Element* parent, const SelectOption& option)
    : Element(id, parent, option_events, "option", false), option_(option) {
    // The element carries the option's value, which is what Select compares, while the label child
    // shows its text.
    set_input_text(option_.value);
    set_position(Position::Relative);
    Label* label = get_current_context().create_element<Label>(this, option_.text, theme::Typography::LabelXS);
    label->set_padding_left(8.0f, Unit::Dp);

    set_border_left_width(4.0f, Unit::Dp);
    // The transparent edge keeps 4 dp free, so the hover, focus and active styles can colour it
    // without shifting the label.
    set_border_left_color(color::Transparent);
    set_color(color::TextDim);
    set_padding(12.0f, Unit::Dp);
    set_height_auto();
    set_width_auto();
    set_overflow(Overflow::Hidden);
    set_min_width(128.0f, Unit::Dp);
    set_typography(theme::Typography::LabelXS);
    set_background_color(color::Transparent);
    set_cursor(Cursor::Pointer);

    for (Style* style : {&hover_style_, &focus_style_}) {
        style->set_color(color::TextActive);
        style->set_background_color(color::Elevated);
        style->set_border_left_color(color::Elevated);
    }
    disabled_style_.set_color(color::TextDim, disabled_text_alpha);
    disabled_style_.set_background_color(color::Transparent);
    disabled_style_.set_border_left_color(color::Transparent);
    disabled_style_.set_cursor(Cursor::Default);
    active_style_.set_border_left_color(color::PrimaryL);
    active_style_.set_color(color::PrimaryL);
    add_style(&hover_style_, "hover");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");
    add_style(&active_style_, "active");
}

Option::~Option() = default;

void Option::set_active(bool active) {
    active_ = active ? 1 : 0;
    set_style_enabled("active", active);
}

void Option::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: set_style_enabled("focus", std::get<EventFocus>(event.variant).active); break;
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Hover:
        // QUIRK: hovering an option prints its text, as the console build does.
        std::printf("Option hovered: %s\n", option_.text.c_str());
        control_states::show_hovered(*this, std::get<EventHover>(event.variant).active);
        break;
    default: break;
    }
}

Select::Select(ResourceId id, Element* parent, std::vector<SelectOption> options, std::string initial_value)
    : Element(id, parent, select_events, "select", false), initial_value_(std::move(initial_value)),
      options_(std::move(options)) {
    const float g = theme::border::width();
    ContextId context = get_current_context();
    // The wrapper has to exist first, as the select is then moved into it. The outline and the
    // caret become the select's siblings, outside the children that rebuild_options clears.
    wrapper_ = context.create_element<Element>(parent, 0u, "div", false);
    set_parent(wrapper_);
    wrapper_->set_display(Display::Block);
    wrapper_->set_height(select_height, Unit::Dp);
    wrapper_->set_width(100.0f, Unit::Percent);
    wrapper_->set_position(Position::Relative);
    FocusBorder* focus_border = context.create_element<FocusBorder>(wrapper_, true);
    // The wide outline stands off by four border widths, so the same amount is added to the
    // select's own radius to keep the two curves parallel. With a border of 1 and a radius of 8,
    // the outline gets 12.
    focus_border->set_border_radius(4.0f * g + theme::border::radius_md(), Unit::Dp);

    set_display(Display::Block);
    set_text_align(TextAlign::Left);
    set_position(Position::Relative);
    set_padding_left(select_side_padding, Unit::Dp);
    set_padding_right(select_side_padding, Unit::Dp);
    set_height(select_height, Unit::Dp);
    set_width(100.0f, Unit::Percent);
    set_min_width(192.0f, Unit::Dp);
    set_border_width(g, Unit::Dp);
    set_border_radius(theme::border::radius_md(), Unit::Dp);
    set_border_color(color::ElevatedBorder);
    set_typography(theme::Typography::Body);
    set_focusable(true);
    set_color(color::Text);
    set_background_color(color::Transparent);
    set_cursor(Cursor::Pointer);
    for (NavDirection direction : {NavDirection::Up, NavDirection::Right, NavDirection::Down, NavDirection::Left})
        set_nav_auto(direction);

    hover_style_.set_color(color::TextActive);
    hover_style_.set_background_color(color::Elevated);
    hover_style_.set_border_color(color::ElevatedBorder);
    focus_style_.set_color(color::TextActive);
    focus_style_.set_background_color(color::Elevated);
    focus_style_.set_border_color(color::ElevatedBorderHard);
    // The combined hover and disabled style has the same look as the disabled one, so a disabled
    // select does not light up under the pointer.
    for (Style* style : {&disabled_style_, &hover_disabled_style_}) {
        style->set_color(color::TextDim, disabled_text_alpha);
        style->set_background_color(color::Transparent);
        // Shifting right by two quarters the alpha, for example from 255 to 63.
        style->set_border_color(color::ElevatedBorder, theme::get_color(color::ElevatedBorder).a >> 2);
        style->set_cursor(Cursor::Default);
    }

    // These children belong to the document's select element. The handles are temporary and end
    // with the constructor, and a missing child makes the lookup throw, so no null check follows.
    std::unique_ptr<Element> box = get_child_by_tag("selectbox");
    box->set_margin_top(4.0f, Unit::Dp);
    box->set_width_auto();
    box->set_padding_top(8.0f, Unit::Dp);
    box->set_padding_bottom(8.0f, Unit::Dp);
    box->set_background_color(color::Background3);
    box->set_border_width(g, Unit::Dp);
    box->set_border_radius(theme::border::radius_sm(), Unit::Dp);
    box->set_border_color(color::BorderSoft);
    std::unique_ptr<Element> value = get_child_by_tag("selectvalue");
    value->set_display(Display::Block);
    value->set_position(Position::Absolute);
    value->set_top(50.0f, Unit::Percent);
    value->set_left(select_side_padding, Unit::Dp);
    value->set_width_auto();
    value->set_height_auto();
    value->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    // Hidden because caret_ is drawn in its place.
    get_child_by_tag("selectarrow")->set_display(Display::None);

    rebuild_options();

    caret_ = context.create_element<Svg>(wrapper_, "icons/Caret.svg");
    caret_->set_display(Display::Block);
    caret_->set_position(Position::Absolute);
    // Top at half the parent's height, then a shift up by half its own height, centres the caret.
    // In the 48 dp wrapper the 24 dp caret starts at 24, moves up 12 and so covers 12 to 36.
    caret_->set_top(50.0f, Unit::Percent);
    caret_->set_right(select_side_padding, Unit::Dp);
    caret_->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    caret_->set_width(caret_size, Unit::Dp);
    caret_->set_height(caret_size, Unit::Dp);
    caret_->set_color(color::TextDim);
    // Clicks on the caret fall through to the select beneath it, so the icon does not block
    // opening the box.
    caret_->set_pointer_events(PointerEvents::None);

    add_style(&hover_style_, "hover");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");
    add_style(&hover_disabled_style_, {"hover", "disabled"});
    // FocusBorder reads the "focus" style from its parent, which is the wrapper and not the
    // select. The Focus event therefore has to switch the style on both.
    wrapper_->add_style(&wrapper_focus_style_, "focus");
}

Select::~Select() = default;

void Select::add_change_callback(std::function<void(SelectOption&, int)> callback) {
    change_callbacks_.push_back(std::move(callback));
}

// Looks through the direct children and returns the first with this tag in a new handle owned by
// the caller. It throws when there is none, so the result is never null.
std::unique_ptr<Element> Select::get_child_by_tag(const std::string& tag) {
    uidoc::Element* select = get_rml_element();
    for (int i = 0; i < select->child_count(); ++i) {
        uidoc::Element* child = select->child(i);
        if (child->tag() == tag)
            return std::make_unique<Element>(ResourceId{}, child);
    }
    throw std::runtime_error("Select element has no child with the specified tag name");
}

void Select::rebuild_options() {
    clear_children();
    // The pointers are dropped together with the children they refer to. Keeping them would break
    // the match between option_elements_ and options_.
    option_elements_.clear();
    ContextId context = get_current_context();
    for (size_t i = 0; i < options_.size(); ++i) {
        Option* option = context.create_element<Option>(this, options_[i]);
        option_elements_.push_back(option);
        // An empty initial value selects nothing, even if an option's value is empty too. If
        // several options share the value, each is marked and the last one gives the index.
        if (!initial_value_.empty() && initial_value_ == options_[i].value) {
            set_select_value(options_[i].value);
            selected_index_ = static_cast<int>(i);
            option->set_active(true);
        }
    }
}

void Select::on_value_changed(const std::string& value) {
    // Taking the shorter length keeps both lookups in range should the two lists differ in size.
    const size_t count = std::min(options_.size(), option_elements_.size());
    int matched = -1;
    for (size_t i = 0; i < count; ++i) {
        const bool match = options_[i].value == value;
        option_elements_[i]->set_active(match);
        if (match)
            matched = static_cast<int>(i);
    }
    // An unknown value has by now cleared the active marks, but the index stays as it was and no
    // callback runs.
    if (matched < 0)
        return;
    // Stored before the callbacks, which also run when the same value is reported again. They
    // receive the stored option by reference, so a change they make to it stays in options_.
    selected_index_ = matched;
    for (const auto& callback : change_callbacks_)
        callback(options_[static_cast<size_t>(matched)], matched);
}

void Select::follow_option_box() {
    // The document marks the shown value "checked" while the option box is open.
    const bool open = get_child_by_tag("selectvalue")->is_pseudo_class_set("checked");
    // The caret is turned just when the state changes, although the check itself runs on each
    // update and queues the next.
    if (open != box_open_) {
        box_open_ = open;
        caret_->set_rotation(open ? 180.0f : 0.0f);
    }
    queue_update();
}

void Select::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        wrapper_->set_style_enabled("focus", active);
        break;
    }
    case EventType::Hover:
        control_states::show_hovered(*this, std::get<EventHover>(event.variant).active);
        break;
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Text: on_value_changed(std::get<EventText>(event.variant).text); break;
    case EventType::Update: follow_option_box(); break;
    default: break;
    }
}

} // namespace trelicui
