/*
 * Builds a modal as a tree of elements in a UI context: the modal holds an overlay, the overlay a
 * padded wrapper, and the wrapper a box with a header and a body. Menu actions live in a map keyed
 * by the action's integer value. A MenuAction event looks its action up there and runs the
 * callback, and each change to the map rebuilds the hint strip at the overlay's bottom edge.
 * open() and close() switch both the element's display and the context, while open_ tells the
 * Update handler whether to follow changes of input source.
 */
#include "trelicui/modal.h"

#include <utility>

#include "trelicui/config_header_footer.h"
#include "trelicui/ui_state.h"

namespace trelicui {

namespace {

// Matches the 64 dp height of the hint strip, which lies at the bottom of the overlay. The strip
// therefore fits in the free frame under the box, and changing one without the other makes them
// overlap or drift apart.
constexpr float frame_padding = 64.0f;
constexpr float box_max_width = 1920.0f;
constexpr float box_radius = 16.0f;
constexpr float header_side_padding = 8.0f;

} // namespace

ModalOverlay::ModalOverlay(ResourceId id, Element* parent, Modal* modal)
    : Element(id, parent, events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable)),
      modal_(modal) {
    set_display(Display::Block);
    set_position(Position::Absolute);
    set_inset(0.0f, Unit::Dp);
    set_background_color(theme::color::BGOverlay);
}

// Leaves the click, focus, hover and enable events it is registered for without effect, so a click
// beside the box does not close the modal from here.
void ModalOverlay::process_event(const Event&) {}

Modal::Modal(ResourceId id, Element* parent, ContextId context, ModalType type)
    : Element(id, parent, events(EventType::MenuAction)), type_(type), context_(context) {
    // The modal starts hidden, and open() switches it to Block.
    set_display(Display::None);
    set_position(Position::Absolute);
    set_inset(0.0f, Unit::Dp);

    overlay_ = context_.create_element<ModalOverlay>(this, this);

    Element* wrapper = context_.create_element<Element>(overlay_);
    wrapper->set_display(Display::Flex);
    wrapper->set_position(Position::Absolute);
    wrapper->set_inset(0.0f, Unit::Dp);
    wrapper->set_padding(frame_padding, Unit::Dp);
    wrapper->set_align_items(AlignItems::Center);
    wrapper->set_justify_content(JustifyContent::Center);

    box_ = context_.create_element<Element>(wrapper);
    box_->set_display(Display::Flex);
    box_->set_position(Position::Relative);
    box_->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    box_->set_flex_direction(FlexDirection::Column);
    box_->set_width(100.0f, Unit::Percent);
    // On a wrapper 2560 dp wide the padding leaves 2432 dp. The box stops at 1920, and the auto
    // margins share the rest, about 256 dp on each side.
    box_->set_max_width(box_max_width, Unit::Dp);
    box_->set_height(100.0f, Unit::Percent);
    box_->set_margin_auto();
    box_->set_border_width(theme::border::width(), Unit::Dp);
    box_->set_border_radius(box_radius, Unit::Dp);
    box_->set_border_color(theme::color::Border);
    box_->set_background_color(theme::color::ModalOverlay);
    box_->set_as_navigation_container(NavigationType::Vertical);
    box_->set_nav_wrap(true);

    header_ = context_.create_element<ConfigHeaderFooter>(box_, true);
    header_->set_padding_top(0.0f, Unit::Dp);
    header_->set_padding_bottom(0.0f, Unit::Dp);
    header_->set_padding_left(header_side_padding, Unit::Dp);
    header_->set_padding_right(header_side_padding, Unit::Dp);
    // The top corners repeat the box's radius so that the header's own corners follow the rounded
    // outline.
    header_->set_border_top_left_radius(box_radius, Unit::Dp);
    header_->set_border_top_right_radius(box_radius, Unit::Dp);

    body_ = context_.create_element<Element>(box_);
    body_->set_display(Display::Flex);
    body_->set_position(Position::Relative);
    body_->set_flex_grow(1.0f);
    body_->set_flex_shrink(1.0f);
    body_->set_flex_basis_auto();
    // No taller than what the header leaves of the box: a page longer than that scrolls
    // inside it rather than running over the hint strip below the box.
    body_->set_min_height(0.0f, Unit::Dp);
    body_->set_flex_direction(FlexDirection::Row);
    body_->set_width(100.0f, Unit::Percent);

    // Must come after overlay_ is set, because registering an action builds the hint strip as a
    // child of the overlay.
    add_menu_action(
        MenuAction::Toggle, [this] { close(); }, "Close");
}

Modal::~Modal() = default;

Modal* Modal::create_in_new_context(ModalType type) {
    return create_modal_in_new_context<Modal>(type);
}

void Modal::open() {
    if (!is_context_shown(context_)) {
        show_context(context_);
    }
    open_ = true;
    set_display(Display::Block);
}

// Runs the close callback on each call, even when the context was already hidden. By then open_ is
// false, so the callback sees a closed modal and may open it again. The result is true in each
// case.
bool Modal::close() {
    // QUIRK: a modal whose context someone else already hid keeps its own display; the
    // next open sets it again, so nothing shows the difference.
    if (is_context_shown(context_)) {
        set_display(Display::None);
        hide_context(context_);
    }
    open_ = false;
    if (on_close_) {
        on_close_();
    }
    return true;
}

void Modal::set_on_close_callback(std::function<void()> callback) {
    on_close_ = std::move(callback);
}

// Registering an action a second time replaces both its callback and its label. An empty label
// keeps the action working but gives it no hint.
void Modal::add_menu_action(MenuAction action, std::function<void()> callback, std::string label) {
    actions_[static_cast<int>(action)] = ModalMenuAction{std::move(callback), std::move(label)};
    refresh_action_prompts();
}

void Modal::remove_menu_action(MenuAction action) {
    actions_.erase(static_cast<int>(action));
    refresh_action_prompts();
}

bool Modal::has_menu_action(MenuAction action) const {
    return actions_.contains(static_cast<int>(action));
}

void Modal::process_event(const Event& event) {
    switch (event.type) {
    case EventType::MenuAction: {
        const auto* menu = std::get_if<EventMenuAction>(&event.variant);
        if (menu == nullptr) {
            return;
        }
        const auto found = actions_.find(static_cast<int>(menu->action));
        // MENDED: an action registered without a callback is ignored rather than
        // throwing on the present thread.
        if (found == actions_.end() || !found->second.callback) {
            return;
        }
        // A copy: the callback may replace or remove its own entry.
        const std::function<void()> callback = found->second.callback;
        callback();
        return;
    }
    case EventType::Update: {
        if (open_) {
            // build_hint_strip records the source it was given, so a switch from keyboard to
            // controller rebuilds the strip once and later frames find nothing to do.
            const HintSource source = find_hint_source();
            if (source.device_kind != hint_device_kind_ || source.profile != hint_profile_) {
                build_hint_strip(source);
            }
        }
        // Once started the modal runs every frame, so that hints follow the input source.
        queue_update();
        return;
    }
    default: return;
    }
}

} // namespace trelicui
