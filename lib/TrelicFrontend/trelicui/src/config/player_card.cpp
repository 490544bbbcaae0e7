// One player slot on the controls page or in the assign-players modal.
#include "trelicui/player_card.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pallix/time.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicinput/profile_templates.h"
#include "trelicui/button.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/select.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

// process_event() handles exactly these three types; a new case there needs its event added here.
constexpr uint32_t player_card_events = events(EventType::Click, EventType::Focus, EventType::Update);

// Card width and device-icon size: the page card is twice the assignment card.
constexpr float page_card_width = 256.0f;
// Half the card's width, as on the assignment card (64 of 128), so the icon has the same
// proportion in both.
constexpr float page_icon_size = 128.0f;
constexpr float assignment_card_width = 128.0f;
constexpr float assignment_icon_size = 64.0f;

constexpr float player_card_gap = 8.0f;
constexpr float page_card_vertical_padding = 64.0f;
constexpr float card_player_label_inset = 8.0f;
constexpr float card_remove_button_inset = 6.0f;
constexpr int card_remove_button_size = 20;
constexpr int card_edit_button_size = 48;
constexpr float card_profile_caption_margin = 8.0f;
// The select's option tag the card's entries carry.
constexpr int card_profile_option_tag = 2;

// Half a turn a second.
constexpr double card_spinner_degrees_per_ms = 0.001 * 360.0 * 0.5;
// A press flashes the icon for a quarter of a second.
constexpr double card_flash_seconds = 0.25;
// The icon starts a flash at up to 1.15 times its size and shrinks back to 1.
constexpr float card_flash_scale_gain = 0.15f;
constexpr int card_icon_rest_alpha = 200;
// Added to the rest alpha of 200, this peaks at 255, the top of the range. Raise one and the other
// must come down.
constexpr int card_flash_alpha_gain = 55;
constexpr float card_next_slot_icon_scale = 1.1f;
constexpr int card_next_slot_background_alpha = 51;

// Slots count from 0 and players from 1, so index 0 is shown as "1".
std::string card_player_number(int player_index) {
    return std::to_string(player_index + 1);
}

// Integer division drops the started millisecond: 1999999 ns gives 1.
int64_t card_whole_ms(uint64_t ns) {
    return static_cast<int64_t>(ns / 1000000u);
}

// A copy taken under the tables' lock: the main thread fills slots while players join.
trelicinput::PlayerSlot card_slot(int player, bool assignment) {
    // An index outside the table gives an empty slot without touching the tables. Callers see a
    // null controller.
    if (player < 0 || player >= trelicinput::max_players)
        return {};
    // The lock lasts until the return value has been built, so the copy is complete before another
    // thread can change the slot.
    const auto lock = trelicinput::lock_player_tables();
    return trelicinput::get_player_slot(player, assignment);
}

// The option's value is the profile index as decimal text; the select's change callback turns it
// back into a number.
SelectOption card_profile_option(int profile) {
    return SelectOption{trelicinput::get_profile_name(profile), std::to_string(profile), card_profile_option_tag};
}

// Builds texts such as "Pad 2" or "Pad 2 + keys". A controller without a number of 1 or more is
// called just "Controller", and a slot with no device reads "Press a button" when it is the next
// to fill, otherwise "Empty".
std::string card_status_text(int player, bool assignment, bool has_device, bool next) {
    if (!has_device)
        return next ? "Press a button" : "Empty";
    const trelicinput::PlayerSlot slot = card_slot(player, assignment);
    // The caller has already found a device, so a slot without a controller must be played from
    // the keyboard.
    if (slot.controller == nullptr)
        return "Keyboard";
    const int32_t number = trelicinput::get_controller_number(slot.controller);
    std::string text = number >= 1 ? "Pad " + std::to_string(number) : "Controller";
    if (slot.keyboard)
        text += " + keys";
    return text;
}

} // namespace

// Builds one of two layouts. The page card gets a title, an icon and the profile controls; the
// assignment card is itself a button with a player number, a remove button and a status line.
// Parts of the other layout are not created, which is why later code tests remove_button_,
// status_label_ and edit_button_ for null.
PlayerCard::PlayerCard(ResourceId id, Element* parent, int player_index, bool assignment_card)
    : Element(id, parent, player_card_events, assignment_card ? "button" : "div", false), player_index_(player_index),
      assignment_card_(assignment_card) {
    const float width = assignment_card_ ? assignment_card_width : page_card_width;
    const float icon_size = assignment_card_ ? assignment_icon_size : page_icon_size;
    ContextId context = get_current_context();

    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::FlexStart);
    set_justify_content(JustifyContent::FlexStart);
    set_width(width, Unit::Dp);
    set_height_auto();
    set_gap(player_card_gap, Unit::Dp);
    if (!assignment_card_) {
        // The page card is a container, because focus goes to the controls inside it. The
        // assignment card takes the focus itself further down.
        set_as_navigation_container(NavigationType::VerticalGrid);
        set_padding_top(page_card_vertical_padding, Unit::Dp);
        set_padding_bottom(page_card_vertical_padding, Unit::Dp);
        context.create_element<Label>(this, "Player " + card_player_number(player_index_), LabelStyle::Normal);
    }

    icon_frame_ = context.create_element<Element>(this);
    icon_frame_->set_display(Display::Flex);
    icon_frame_->set_position(Position::Relative);
    icon_frame_->set_flex_direction(FlexDirection::Column);
    icon_frame_->set_align_items(AlignItems::Center);
    icon_frame_->set_justify_content(JustifyContent::Center);
    icon_frame_->set_width(width, Unit::Dp);
    icon_frame_->set_height(width, Unit::Dp);
    icon_frame_->set_border_color(color::BorderSoft);
    icon_frame_->set_border_width(theme::border::width(), Unit::Dp);
    icon_frame_->set_border_radius(theme::border::radius_sm(), Unit::Dp);
    icon_frame_->set_background_color(color::Transparent);

    if (assignment_card_) {
        enable_focus();
        set_cursor(Cursor::Pointer);
        Label* player_label =
            context.create_element<Label>(icon_frame_, "P" + card_player_number(player_index_), LabelStyle::Small);
        player_label->set_position(Position::Absolute);
        player_label->set_top(card_player_label_inset, Unit::Dp);
        player_label->set_left(card_player_label_inset, Unit::Dp);
        player_label->set_color(color::TextDim);

        remove_button_ = context.create_element<IconButton>(icon_frame_, "icons/X.svg", ButtonStyle::Elevated,
                                                            card_remove_button_size);
        remove_button_->set_position(Position::Absolute);
        remove_button_->set_top(card_remove_button_inset, Unit::Dp);
        remove_button_->set_right(card_remove_button_inset, Unit::Dp);
        // Stays hidden until update_state() finds a device in the slot during an assignment.
        remove_button_->set_display(Display::None);
        remove_button_->set_debug_name("RemovePlayer" + card_player_number(player_index_));
        // The button's click bubbles on to the card, which must not take it as a pick.
        remove_button_->add_pressed_callback([this] {
            // Set in the button's own callback, before the click reaches the card; process_event()
            // then drops that one click.
            skip_next_click_ = true;
            trelicinput::unassign_player(player_index_);
        });
    }

    device_icon_ = context.create_element<Svg>(icon_frame_, "icons/RecordBorder.svg");
    device_icon_->set_width(icon_size, Unit::Dp);
    device_icon_->set_height(icon_size, Unit::Dp);
    device_icon_->set_image_color(color::TextDim);
    // The icon needs a source chosen by update_device_icon() before it can show anything.
    device_icon_->set_display(Display::None);

    if (assignment_card_) {
        status_label_ = context.create_element<Label>(this, "", LabelStyle::Normal);
        status_label_->set_width(100.0f, Unit::Percent);
        status_label_->set_text_align(TextAlign::Center);
        status_label_->set_color(color::TextDim);
    } else {
        // The page card's own Update event refreshes the highlight only, so the icon and profile
        // section chosen here stay as they are until update_state() runs or the card is rebuilt.
        update_device_icon();
        build_profile_section();
    }
}

PlayerCard::~PlayerCard() = default;

// Fills the profile list for the kind of device in the slot: first the controller's or keyboard
// player's own profile, then the default one, then the profiles listed for that kind. The device
// is looked at once, so a change of device needs a new card.
void PlayerCard::build_profile_section() {
    SDL_GameController* controller = card_slot(player_index_, false).controller;
    // The false picks the table the game plays with, not an assignment in progress.
    const bool has_device = trelicinput::player_has_device(player_index_, false);
    // A slot without a device offers the keyboard's profiles, disabled.
    const trelicinput::InputDevice kind = trelicinput::get_player_device_kind(player_index_, false) == 0
                                              ? trelicinput::InputDevice::Controller
                                              : trelicinput::InputDevice::Keyboard;

    std::vector<SelectOption> options;
    if (kind == trelicinput::InputDevice::Controller) {
        // A negative index means this controller has no profile of its own, so the list starts
        // with the default.
        const int32_t own = trelicinput::get_controller_profile_index(controller);
        if (own >= 0)
            options.push_back(card_profile_option(own));
        options.push_back(card_profile_option(trelicinput::get_default_controller_profile_index()));
    } else {
        options.push_back(card_profile_option(trelicinput::get_keyboard_player_profile(player_index_)));
        options.push_back(card_profile_option(trelicinput::get_default_keyboard_profile_index()));
    }
    for (int32_t profile : trelicinput::get_profile_indices(kind))
        options.push_back(card_profile_option(profile));

    ContextId context = get_current_context();
    Label* caption = context.create_element<Label>(this, "Profile", LabelStyle::Normal);
    caption->set_margin_top(card_profile_caption_margin, Unit::Dp);

    // Written the same way as the option values, so the select can find the current profile by
    // comparing texts.
    const std::string current = std::to_string(trelicinput::get_player_profile_index(player_index_, kind));
    profile_select_ = context.create_element<Select>(this, std::move(options), current);
    profile_select_->set_width(100.0f, Unit::Percent);
    profile_select_->set_enabled(has_device);
    // The values are decimal texts written above, so the parse cannot fail.
    profile_select_->add_change_callback(
        [this](SelectOption& option, int) { select_profile(std::stoi(option.value)); });

    edit_button_ = context.create_element<Button>(this, "Edit Profile", ButtonStyle::Secondary, card_edit_button_size);
    edit_button_->set_width(100.0f, Unit::Percent);
    // Without a device there is no profile in use to edit, so the button is disabled together with
    // the select.
    edit_button_->set_enabled(has_device);
    edit_button_->add_pressed_callback([this] { edit_profile(); });
}

// A modal's card reads the assignment being edited; everything else reads the table the
// game plays with.
void PlayerCard::update_device_icon() {
    const bool assignment = assignment_card_ && trelicinput::is_assigning_players();
    const char* source = nullptr;
    // Kind 0 is a controller and 1 the keyboard; anything else counts as no device.
    switch (trelicinput::get_player_device_kind(player_index_, assignment)) {
    case 0:
        device_state_ = PlayerDeviceState::Controller;
        source = "icons/Cont.svg";
        break;
    case 1:
        device_state_ = PlayerDeviceState::Keyboard;
        source = "icons/Keyboard.svg";
        break;
    default:
        // An empty page slot leaves source null, so its icon is hidden below. An empty slot in the
        // modal still gets an icon: the spinner if it is next, the plain ring otherwise.
        if (!assignment_card_) {
            device_state_ = PlayerDeviceState::NoDevice;
        } else if (trelicinput::is_next_player_to_assign(player_index_)) {
            device_state_ = PlayerDeviceState::NextSlot;
            source = "icons/RecordSpinner.svg";
        } else {
            device_state_ = PlayerDeviceState::EmptySlot;
            source = "icons/RecordBorder.svg";
        }
        break;
    }
    // device_state_ has been set by now even though nothing is drawn, so update_state() can rely
    // on it.
    if (source == nullptr) {
        device_icon_->set_display(Display::None);
        return;
    }
    device_icon_->set_src(source);
    device_icon_->set_display(Display::Block);
}

// Marks the slot while its controller is in use. Page cards are coloured here; for the modal's
// cards only device_active_ is updated.
void PlayerCard::update_active_highlight() {
    const bool assignment = assignment_card_ && trelicinput::is_assigning_players();
    bool active = false;
    if (trelicinput::player_has_device(player_index_, assignment)) {
        // A keyboard-only slot has no controller and so is never active.
        active = trelicinput::is_controller_active(card_slot(player_index_, assignment).controller);
    }
    // Page cards come here on each Update event, so the colours are touched only when the state
    // changes.
    if (active == device_active_)
        return;
    device_active_ = active;
    if (assignment_card_)
        return; // update_state colours the modal's cards
    icon_frame_->set_border_color(active ? color::SuccessL : color::BorderSoft);
    icon_frame_->set_background_color(active ? color::SuccessA30 : color::Transparent);
}

// Refreshes the whole look of the card from the player tables. process_event() does not call this,
// so the card's owner has to. The first two calls must come first: they set device_state_ and
// device_active_, which the rest reads.
void PlayerCard::update_state() {
    update_device_icon();
    update_active_highlight();

    if (device_state_ == PlayerDeviceState::NextSlot) {
        // The angle is derived from the running time and not added up, so irregular updates do not
        // change the speed. One degree step is 0.18 per ms: 1000 ms gives 180 degrees and 2000 ms
        // a full turn.
        const int64_t ms = card_whole_ms(static_cast<uint64_t>(pallix::time_since_start()));
        device_icon_->set_rotation(static_cast<float>(static_cast<double>(ms) * card_spinner_degrees_per_ms));
    } else {
        // Without this reset, an icon that replaces the spinner would keep its last angle and
        // stand tilted.
        device_icon_->set_rotation(0.0f);
    }

    // Scrolls only when the slot becomes the next one. Scrolling on each update while it is next
    // would pull the view back whenever the user moves it.
    const bool next = trelicinput::is_next_player_to_assign(player_index_);
    if (next && !was_next_)
        scroll_into_view(true);
    was_next_ = next;

    const bool assigning = assignment_card_ && trelicinput::is_assigning_players();
    const bool has = trelicinput::player_has_device(player_index_, assigning);

    std::string text = card_status_text(player_index_, assigning, has, next);
    // The label is touched only when its text really changes, although this runs on each refresh.
    if (text != status_text_) {
        status_text_ = std::move(text);
        if (status_label_ != nullptr)
            status_label_->set_text(status_text_);
    }

    if (remove_button_ != nullptr) {
        // Removing makes sense only for a filled slot of a running assignment; in any other state
        // the button is hidden again.
        remove_button_->set_display(has && assigning ? Display::Block : Display::None);
    }

    // The first match wins: selected, then a device in use, then the next slot to fill, then the
    // resting look. A selected card keeps its selection colours even while its controller is
    // pressed.
    if (selected_) {
        icon_frame_->set_border_color(color::SecondaryL);
        icon_frame_->set_background_color(color::SecondaryA30);
    } else if (device_active_) {
        icon_frame_->set_border_color(color::SuccessL);
        icon_frame_->set_background_color(color::SuccessA30);
    } else if (next) {
        icon_frame_->set_border_color(color::PrimaryL);
        icon_frame_->set_background_color(color::PrimaryL, card_next_slot_background_alpha);
    } else {
        icon_frame_->set_border_color(color::BorderSoft);
        icon_frame_->set_background_color(has ? color::PrimaryA20 : color::Transparent);
    }

    if (has) {
        // Seconds since the slot got its device, in steps of whole milliseconds.
        const double u =
            static_cast<double>(card_whole_ms(trelicinput::get_time_since_assigned(player_index_))) / 1000.0;
        // The flash fades linearly. At 125 ms, u is 0.125 and w is 0.5, so the scale is 1.075 and
        // the alpha 27 + 200 = 227. From 250 ms on, and at a time of exactly 0, the icon is drawn
        // at rest.
        if (u > 0.0 && u < card_flash_seconds) {
            const float w = static_cast<float>(1.0 - u / card_flash_seconds);
            const float scale = 1.0f + card_flash_scale_gain * w;
            device_icon_->set_scale_2d(scale, scale);
            device_icon_->set_image_color(color::Text,
                                          static_cast<int>(w * card_flash_alpha_gain) + card_icon_rest_alpha);
        } else {
            device_icon_->set_scale_2d(1.0f, 1.0f);
            device_icon_->set_image_color(color::Text, card_icon_rest_alpha);
        }
    } else if (next) {
        device_icon_->set_scale_2d(card_next_slot_icon_scale, card_next_slot_icon_scale);
        device_icon_->set_image_color(color::PrimaryL);
    } else {
        // Scale and colour persist between updates, so each branch sets both; otherwise an emptied
        // slot would keep the look of its last state.
        device_icon_->set_scale_2d(1.0f, 1.0f);
        device_icon_->set_image_color(color::TextDim);
    }
}

// The card does not switch the profile itself; it reports the choice to its owner. With no
// callback set, the choice goes no further.
void PlayerCard::select_profile(int profile) {
    if (on_profile_changed)
        on_profile_changed(player_index_, profile);
}

// Passes on the player index only, so the owner has to work out which profile that player uses.
void PlayerCard::edit_profile() {
    if (on_edit_profile)
        on_edit_profile(player_index_);
}

void PlayerCard::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // The flag swallows a single click, the one bubbling up from the remove button, and is
        // cleared so that the next click counts again.
        if (skip_next_click_) {
            skip_next_click_ = false;
            return;
        }
        if (assignment_card_ && on_click)
            on_click(player_index_);
        break;
    case EventType::Focus:
        // Brings a page card into view when it gains the focus; losing it does nothing. The scroll
        // is smooth unless the focus was set by the Update case below, which asks for an immediate
        // jump once.
        if (!assignment_card_ && std::get<EventFocus>(event.variant).active) {
            scroll_into_view(!suppress_smooth_scroll_);
            suppress_smooth_scroll_ = false;
        }
        break;
    case EventType::Update:
        // The request is carried out on an Update event and cleared first, so it runs once.
        if (focus_edit_pending_) {
            focus_edit_pending_ = false;
            if (edit_button_ != nullptr) {
                // Must be set before focus(), because the Focus case reads the flag to choose
                // between a jump and a smooth scroll.
                suppress_smooth_scroll_ = true;
                edit_button_->focus();
            }
        }
        if (!assignment_card_) {
            update_active_highlight();
            // Asks for the next Update, which keeps the highlight following the controller.
            // Without it the page card would stop checking after this event.
            queue_update();
        }
        break;
    default: break;
    }
}

} // namespace trelicui
