/*
 * Lays out one game input as a row: its name, a button for each binding slot, and a button that
 * clears or resets it. The row changes no binding itself: a press is reported through the
 * callbacks given at construction, and new bindings come in through update_bindings(), which
 * rewrites only the slots that differ from what is shown. Focus and hover both switch on one
 * highlight style and report the row through the hover callback. GameInputRowsWrapper is a plain
 * block with an optional title above its contents.
 */
#include "trelicui/game_input_row.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "trelicui/binding_button.h"
#include "trelicui/button.h"
#include "trelicui/label.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

constexpr uint32_t game_input_row_events = events(EventType::Focus, EventType::Hover);
// The 56 of the binding holder plus 4 of padding above and below make up these 64, so the three
// values should change together.
constexpr float game_input_row_height = 64.0f;
constexpr float binding_holder_height = 56.0f;
constexpr int clear_button_size = 56;
// Room kept around a focused row when it scrolls into view.
constexpr float row_scroll_margin = 16.0f;

} // namespace

// An invisible box that reaches margin beyond its parent on all four sides, by means of negative
// offsets. With a margin of 16, a row 64 high gets a box 96 high, and scrolling that box into view
// keeps 16 free above and below the row. The parent must be positioned, since the offsets are
// measured from it.
ScrollBuffer::ScrollBuffer(ResourceId id, Element* parent, float margin) : Element(id, parent, 0u, "div", false) {
    set_position(Position::Absolute);
    set_top(-margin, Unit::Dp);
    set_right(-margin, Unit::Dp);
    set_bottom(-margin, Unit::Dp);
    set_left(-margin, Unit::Dp);
    // The box covers the row's own buttons and the edges of its neighbours, so it must let the
    // pointer through or it would take their hover and clicks.
    set_pointer_events(PointerEvents::None);
}

ScrollBuffer::~ScrollBuffer() = default;

GameInputRow::GameInputRow(ResourceId id, Element* parent, const GameInputContext& context,
                           HoverCallback hover_callback, BindingCallback binding_callback,
                           ClearOrResetCallback clear_or_reset_callback)
    : Element(id, parent, game_input_row_events, "div", false), input_(context.input),
      hover_callback_(std::move(hover_callback)) {
    set_display(Display::Flex);
    // Makes the row the reference for the absolutely positioned ScrollBuffer added at the end.
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Row);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height(game_input_row_height, Unit::Dp);
    set_padding_top(4.0f, Unit::Dp);
    set_padding_right(16.0f, Unit::Dp);
    set_padding_bottom(4.0f, Unit::Dp);
    set_padding_left(20.0f, Unit::Dp);
    set_border_radius(theme::border::radius_sm(), Unit::Dp);
    set_background_color(color::Transparent);
    active_style_.set_background_color(color::ElevatedSoft);
    // The style is passed by address, so it is a member that lives as long as the row. It takes
    // effect only while process_event() has this same name enabled.
    add_style(&active_style_, "cont_opt_active");

    set_debug_name("GameInputRow (" + context.name + ")");

    ContextId ui_context = get_current_context();
    Label* name_label = ui_context.create_element<Label>(this, context.name, theme::Typography::LabelMD);
    name_label->set_flex_grow(2.0f);
    name_label->set_flex_shrink(1.0f);
    // This basis and the holder's 400 percent add up to far more than the row, so both shrink in
    // proportion to them, which shares the width at roughly 3 to 4 between name and buttons.
    name_label->set_flex_basis(300.0f, Unit::Percent);
    name_label->set_height_auto();

    Element* binding_holder = ui_context.create_element<Element>(this, 0u, "div", false);
    binding_holder->set_display(Display::Flex);
    binding_holder->set_position(Position::Relative);
    binding_holder->set_flex_grow(2.0f);
    binding_holder->set_flex_shrink(1.0f);
    binding_holder->set_flex_basis(400.0f, Unit::Percent);
    binding_holder->set_flex_direction(FlexDirection::Row);
    binding_holder->set_align_items(AlignItems::Center);
    binding_holder->set_justify_content(JustifyContent::SpaceBetween);
    binding_holder->set_width(100.0f, Unit::Percent);
    binding_holder->set_height(binding_holder_height, Unit::Dp);
    binding_holder->set_padding_right(12.0f, Unit::Dp);
    binding_holder->set_padding_left(4.0f, Unit::Dp);
    binding_holder->set_gap(4.0f, Unit::Dp);

    for (int binding_index = 0; binding_index < static_cast<int>(trelicinput::bindings_per_input); ++binding_index) {
        BindingButton* button = ui_context.create_element<BindingButton>(binding_holder, std::string{});
        // The press comes long after the constructor has returned, so the callback captures copies
        // and not context, which is only a reference.
        const trelicinput::GameInput input = input_;
        button->add_pressed_callback([binding_callback, input, binding_index] {
            if (binding_callback) binding_callback(input, binding_index);
        });
        button->set_debug_name("BindingButton (" + context.name + " Binding " + std::to_string(binding_index) + ")");
        binding_buttons_.push_back(button);
    }
    // Needs at least one button, so bindings_per_input must not be zero.
    binding_buttons_.front()->set_as_primary_focus(true);

    // The menu's own toggle and accept must stay bound: their rows offer a reset in place of a clear.
    const bool reset = !context.clearable;
    IconButton* clear_button = ui_context.create_element<IconButton>(
        this, reset ? "icons/Reset.svg" : "icons/Trash.svg", reset ? ButtonStyle::Warning : ButtonStyle::Danger,
        clear_button_size);
    // The callback can be moved here because only this one button uses it, whereas
    // binding_callback is copied into each slot's button. The reset flag passed on is the one that
    // chose the icon, so the action matches what the user sees.
    clear_button->add_pressed_callback([clear_or_reset_callback = std::move(clear_or_reset_callback), input = input_,
                                        reset] {
        if (clear_or_reset_callback) clear_or_reset_callback(input, reset);
    });
    clear_button_ = clear_button;

    // Remembers what each button shows. It must have as many entries as there are buttons, because
    // update_bindings() indexes both with the same number. A slot whose first binding equals this
    // start value keeps the empty text its button was created with.
    shown_bindings_.assign(trelicinput::bindings_per_input, trelicinput::InputField{0, 0});

    scroll_buffer_ = ui_context.create_element<ScrollBuffer>(this, row_scroll_margin);
}

GameInputRow::~GameInputRow() = default;

// Both events switch the same style, so the latest one decides whether the row is highlighted. The
// hover callback runs only on entering, not on leaving.
void GameInputRow::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool focused = std::get<EventFocus>(event.variant).active;
        set_style_enabled("cont_opt_active", focused);
        if (focused && hover_callback_) hover_callback_();
        scroll_buffer_->scroll_into_view(false);
        break;
    }
    case EventType::Hover: {
        const bool hovered = std::get<EventHover>(event.variant).active;
        set_style_enabled("cont_opt_active", hovered);
        if (hovered && hover_callback_) hover_callback_();
        break;
    }
    default: break;
    }
}

// Matches bindings to buttons by position: the first entry goes to slot 0. Slots beyond the end of
// a shorter list are not touched, and an empty list does nothing.
void GameInputRow::update_bindings(const std::vector<trelicinput::InputField>& bindings) {
    // MENDED: a list longer than the row's buttons would index past them; the extra
    // bindings have no button to show on and are left out.
    const size_t count = std::min(bindings.size(), binding_buttons_.size());
    for (size_t i = 0; i < count; ++i) {
        BindingButton* button = binding_buttons_[i];
        // Comes before the comparison so that recording also ends when the binding turns out to be
        // the same as before.
        button->set_recording(false);
        if (bindings[i] != shown_bindings_[i]) {
            button->set_binding(bindings[i].to_string());
            shown_bindings_[i] = bindings[i];
        }
    }
}

void GameInputRow::focus_first_binding() {
    if (!binding_buttons_.empty()) binding_buttons_.front()->focus();
}

GameInputRowsWrapper::GameInputRowsWrapper(ResourceId id, Element* parent, std::string title, bool menu_section)
    : Element(id, parent, 0u, "div", false), menu_section_(menu_section) {
    set_display(Display::Block);
    // An untitled group ends here as a bare block, without a label or its margins.
    if (title.empty()) return;
    title_label_ = get_current_context().create_element<Label>(this, title, theme::Typography::LabelSM);
    title_label_->set_margin_top(24.0f, Unit::Dp);
    title_label_->set_margin_left(20.0f, Unit::Dp);
    title_label_->set_margin_bottom(8.0f, Unit::Dp);
    title_label_->set_color(color::PrimaryL);
}

GameInputRowsWrapper::~GameInputRowsWrapper() = default;

} // namespace trelicui
