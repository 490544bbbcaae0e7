// The assign-players modal: its tree, the program's one instance, and the rules that turn
// clicks into calls on the input library's player assignment.
#include "trelicui/assign_players_modal.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "trelicinput/player_assignment.h"
#include "trelicui/button.h"
#include "trelicui/container.h"
#include "trelicui/document.h"
#include "trelicui/input_routing.h"
#include "trelicui/label.h"
#include "trelicui/player_card.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {
namespace {

using theme::color;

// The main thread closes the modal while the UI thread runs it: both ends read these
// without the UI's lock first.
std::atomic<AssignPlayersModal*> assign_modal_instance{nullptr};
// Holds the handle itself, a small trivially copyable struct, so it can be atomic. It is stored
// after the modal has been built and its context closed, and goes back to the null handle when the
// current instance is destroyed.
std::atomic<ContextId> assign_modal_context{null_context_id};

constexpr float assign_dialog_gap = 20.0f;
constexpr float assign_dialog_max_width = 700.0f;
constexpr float assign_dialog_radius = 16.0f;
constexpr float assign_dialog_padding = 20.0f;
constexpr float assign_header_padding_top = 16.0f;
constexpr float assign_message_margin_top = 8.0f;
constexpr float assign_button_group_gap = 12.0f;
constexpr int assign_footer_button_size = 72;

// Unsigned 64-bit like the player count, so the row, modulo and filler arithmetic below mixes no
// signed values.
constexpr uint64_t assign_cards_per_row = 4;
constexpr float assign_card_row_gap = 12.0f;
constexpr float assign_card_padding = 20.0f;
constexpr float assign_filler_width = 128.0f;
// From this many players the cards scroll in a bordered box.
constexpr uint64_t assign_scrolling_player_count = 13;
constexpr float assign_scrolling_max_height = 528.0f;
constexpr float assign_unbounded_max_height = 1080.0f;

// Needs a context open on the calling thread. That context owns the button, so the returned
// pointer is only borrowed and must not be deleted.
Button* assign_footer_button(Element* group, const char* text, ButtonStyle style, const char* name) {
    Button* button = get_current_context().create_element<Button>(group, text, style, assign_footer_button_size);
    button->set_debug_name(name);
    return button;
}

// Sized to its content in both directions, so that the footer's SpaceBetween has free room to push
// one group to the left end and the other to the right.
Container* assign_footer_group(Element* footer, JustifyContent justify) {
    Container* group = get_current_context().create_element<Container>(footer, FlexDirection::Row, justify, 0u);
    group->set_align_items(AlignItems::Center);
    group->set_width_auto();
    group->set_height_auto();
    group->set_flex_basis_auto();
    group->set_gap(assign_button_group_gap, Unit::Dp);
    return group;
}

// Players are indexed from 0 inside the program and shown from 1: index 0 reads "1".
std::string assign_player_number(int player) {
    return std::to_string(player + 1);
}

} // namespace

// Must run with the modal's context open, since each child is made through it and owned by it; the
// member pointers set here are plain references into that context. The element subscribes to
// MenuAction alone, while Update events reach it through the context's update queue.
AssignPlayersModal::AssignPlayersModal(ResourceId id, Element* document)
    : Element(id, document, events(EventType::MenuAction)) {
    // Publishes the instance from inside the constructor, so creating the element is enough to
    // register it; a later instance takes the place of an earlier one.
    assign_modal_instance.store(this);
    ContextId context = get_current_context();
    const float g = theme::border::width();

    // Hidden until opened; opening shows it as a block, over its absolutely placed children.
    set_flex_direction(FlexDirection::Column);
    set_background_color(color::Transparent);
    set_display(Display::None);
    set_as_navigation_container(NavigationType::Spatial);
    set_debug_name("AssignPlayersModal");

    // The dimming layer and the centring layer both cover the whole modal. The dimming one is
    // created first, so it comes before the dialog in tree order and lies behind it.
    Element* overlay = context.create_element<Element>(this);
    overlay->set_background_color(color::BGOverlay);
    overlay->set_position(Position::Absolute);
    overlay->set_inset(0.0f, Unit::Dp);

    Element* centring = context.create_element<Element>(this);
    centring->set_display(Display::Flex);
    centring->set_position(Position::Absolute);
    centring->set_inset(0.0f, Unit::Dp);
    centring->set_align_items(AlignItems::Center);
    centring->set_justify_content(JustifyContent::Center);

    Element* dialog = context.create_element<Element>(centring);
    dialog->set_display(Display::Flex);
    dialog->set_position(Position::Relative);
    dialog->set_flex_grow(1.0f);
    dialog->set_flex_shrink(1.0f);
    dialog->set_flex_basis(100.0f, Unit::Percent);
    dialog->set_flex_direction(FlexDirection::Column);
    // Full width together with the maximum below lets the dialog shrink with a narrow window and
    // stop growing at 700 dp in a wide one.
    dialog->set_width(100.0f, Unit::Percent);
    dialog->set_gap(assign_dialog_gap, Unit::Dp);
    dialog->set_max_width(assign_dialog_max_width, Unit::Dp);
    dialog->set_height_auto();
    dialog->set_margin_auto();
    dialog->set_border_width(g, Unit::Dp);
    dialog->set_border_radius(assign_dialog_radius, Unit::Dp);
    dialog->set_border_color(color::Border);
    dialog->set_background_color(color::ModalOverlay);

    // Holds the focus, unseen, while players are awaited: a pad's first press then joins
    // it instead of pressing whichever button had the focus.
    focus_anchor_ = context.create_element<Element>(dialog, 0u, "button", false);
    // Absolute placement keeps the anchor out of the column, so it takes no room there. It is made
    // unseen by zero size and zero opacity instead of Display::None, because a hidden element is
    // not a tab stop.
    focus_anchor_->set_position(Position::Absolute);
    focus_anchor_->set_width(0.0f, Unit::Dp);
    focus_anchor_->set_height(0.0f, Unit::Dp);
    focus_anchor_->set_opacity(0.0f);
    focus_anchor_->set_focusable(true);

    Element* header = context.create_element<Element>(dialog);
    header->set_display(Display::Block);
    header->set_width(100.0f, Unit::Percent);
    header->set_height_auto();
    header->set_padding_top(assign_header_padding_top, Unit::Dp);
    header->set_padding_left(assign_dialog_padding, Unit::Dp);
    header->set_padding_right(assign_dialog_padding, Unit::Dp);
    context.create_element<Label>(header, "Assign Players", theme::Typography::Header3);
    // Starts empty; update_message fills it in when the modal opens and again whenever the state
    // calls for another text.
    message_label_ = context.create_element<Label>(header, "", LabelStyle::Normal);
    message_label_->set_margin_top(assign_message_margin_top, Unit::Dp);
    message_label_->set_color(color::TextDim);

    cards_container_ = context.create_element<Element>(dialog);
    cards_container_->set_width(100.0f, Unit::Percent);
    cards_container_->set_padding_left(assign_dialog_padding, Unit::Dp);
    cards_container_->set_padding_right(assign_dialog_padding, Unit::Dp);
    cards_container_->set_padding_top(0.0f, Unit::Dp);
    cards_container_->set_padding_bottom(0.0f, Unit::Dp);

    Element* footer = context.create_element<Element>(dialog);
    footer->set_display(Display::Flex);
    footer->set_position(Position::Relative);
    footer->set_flex_direction(FlexDirection::Row);
    footer->set_as_navigation_container(NavigationType::Horizontal);
    footer->set_align_items(AlignItems::Center);
    footer->set_justify_content(JustifyContent::SpaceBetween);
    footer->set_width(100.0f, Unit::Percent);
    footer->set_height_auto();
    footer->set_padding_top(0.0f, Unit::Dp);
    footer->set_padding_bottom(assign_dialog_padding, Unit::Dp);
    footer->set_padding_left(assign_dialog_padding, Unit::Dp);
    footer->set_padding_right(assign_dialog_padding, Unit::Dp);

    Container* left = assign_footer_group(footer, JustifyContent::FlexStart);
    start_over_button_ =
        assign_footer_button(left, "Start over", ButtonStyle::Elevated, "StartOverPlayerAssignmentButton");
    // Capturing this is fine because the button belongs to the same context as the modal. The
    // selection is dropped since the assignment it pointed into has just changed; the labels and
    // enabled states follow at the next Update.
    start_over_button_->add_pressed_callback([this] {
        trelicinput::start_player_assignment();
        selected_player_ = -1;
    });
    undo_button_ = assign_footer_button(left, "Undo", ButtonStyle::Elevated, "UndoPlayerJoinButton");
    undo_button_->add_pressed_callback([this] {
        trelicinput::undo_player_assignment();
        selected_player_ = -1;
    });

    Container* right = assign_footer_group(footer, JustifyContent::FlexEnd);
    cancel_button_ = assign_footer_button(right, "Cancel", ButtonStyle::Elevated, "CancelPlayerAssignmentButton");
    // Cancel, Add keyboard and Confirm only tell the input library what was chosen. Nothing in
    // this class hides the modal; that is the work of close_assign_players_modal.
    cancel_button_->add_pressed_callback([] { trelicinput::stop_player_assignment(); });
    add_keyboard_button_ =
        assign_footer_button(right, "Add keyboard", ButtonStyle::Secondary, "AddKeyboardPlayerButton");
    add_keyboard_button_->add_pressed_callback([] { trelicinput::assign_keyboard_to_next_player(); });
    confirm_button_ = assign_footer_button(right, "Confirm", ButtonStyle::Primary, "ConfirmPlayerAssignmentButton");
    // Stays disabled until update_message finds an assignment running with all players assigned.
    confirm_button_->set_enabled(false);
    confirm_button_->add_pressed_callback([] { trelicinput::commit_player_assignment(); });
}

// Clears the globals only if they still belong to this object. If modal B was built after modal A,
// the instance is B, the exchange fails and destroying A leaves both globals alone. The local copy
// is needed because compare_exchange_strong takes its expected value by reference and overwrites
// it on failure.
AssignPlayersModal::~AssignPlayersModal() {
    AssignPlayersModal* self = this;
    if (assign_modal_instance.compare_exchange_strong(self, nullptr))
        assign_modal_context.store(null_context_id);
}

// Rebuilds all the cards from the library's current player count. Needs the modal's context open.
// The pointers in cards_ are cleared along with the children they refer to, so that no later
// Update reaches an old card.
void AssignPlayersModal::create_player_elements() {
    cards_container_->clear_children();
    cards_.clear();
    ContextId context = get_current_context();
    const uint64_t n = trelicinput::get_num_players();
    // 12 players fill three rows and are shown without a scrolling box; 13 would start a fourth
    // row and switch to it.
    const bool scrolling = n >= assign_scrolling_player_count;
    const float g = theme::border::width();

    cards_container_->set_overflow_y(Overflow::Auto);
    if (scrolling) {
        cards_container_->set_max_height(assign_scrolling_max_height, Unit::Dp);
        cards_container_->set_padding_top(assign_card_padding, Unit::Dp);
        cards_container_->set_padding_bottom(assign_card_padding, Unit::Dp);
        cards_container_->set_border_top_width(g, Unit::Dp);
        cards_container_->set_border_bottom_width(g, Unit::Dp);
        cards_container_->set_border_color(color::Border);
    } else {
        // The container outlives each rebuild, so this branch has to undo every property the
        // scrolling branch sets; otherwise going from 13 players to 8 would leave the border and
        // padding behind.
        cards_container_->set_max_height(assign_unbounded_max_height, Unit::Dp);
        cards_container_->set_padding_top(0.0f, Unit::Dp);
        cards_container_->set_padding_bottom(0.0f, Unit::Dp);
        cards_container_->set_border_top_width(0.0f, Unit::Dp);
        cards_container_->set_border_bottom_width(0.0f, Unit::Dp);
        cards_container_->set_border_color(color::Transparent);
    }

    Element* row = nullptr;
    for (uint64_t i = 0; i < n; ++i) {
        // A new row starts at indices 0, 4, 8 and so on; index 5 therefore lands in row 1, second
        // column. After the loop, row still points at the last row, which the fillers below rely
        // on.
        if (i % assign_cards_per_row == 0) {
            row = context.create_element<Element>(cards_container_);
            row->set_display(Display::Flex);
            row->set_flex_direction(FlexDirection::Row);
            row->set_justify_content(JustifyContent::SpaceBetween);
            row->set_align_items(AlignItems::Center);
            row->set_width(100.0f, Unit::Percent);
            row->set_gap(assign_card_row_gap, Unit::Dp);
            row->set_as_navigation_container(NavigationType::Horizontal);
            row->set_debug_name("PlayerCardRowWrapper" + std::to_string(i / assign_cards_per_row));
        }
        const int player = static_cast<int>(i);
        PlayerCard* card = context.create_element<PlayerCard>(row, player, true);
        // The card hands back its player index, so one handler serves all cards.
        card->on_click = [this](int clicked) { on_player_clicked(clicked); };
        if (scrolling) {
            // In the scrolling box each card carries its own space, so that one scrolled into
            // view keeps a margin; the negative margin keeps the rows as close as before.
            card->set_margin_top(-assign_card_padding, Unit::Dp);
            card->set_padding_top(assign_card_padding, Unit::Dp);
            card->set_padding_bottom(assign_card_padding, Unit::Dp);
        } else if (i + assign_cards_per_row < n) {
            // Adds space beneath a card only when another card sits four places on, directly below
            // it. With 8 players cards 0 to 3 get it (3 + 4 < 8) and cards 4 to 7 do not, so the
            // last row adds no space at the bottom.
            card->set_padding_bottom(assign_card_padding, Unit::Dp);
        }
        cards_.push_back(card);
    }

    // Fillers keep the last row's cards in the columns of the rows above.
    if (n > assign_cards_per_row && n % assign_cards_per_row != 0) {
        // With 6 players the remainder is 2, so two fillers are added; with 13 it is 1, so three.
        // A full last row is excluded by the condition above, as the formula would otherwise give
        // four. Up to four players make a single row with no columns above to match, and the cards
        // simply spread out.
        for (uint64_t k = 0; k < assign_cards_per_row - n % assign_cards_per_row; ++k) {
            Element* filler = context.create_element<Element>(row);
            filler->set_width(assign_filler_width, Unit::Dp);
        }
    }
}

// Derives the message and the footer's enabled states afresh from the library and the current
// selection, so it can be called at any time the modal's context is open and needs no knowledge of
// what changed.
void AssignPlayersModal::update_message() {
    const bool assigning = trelicinput::is_assigning_players();
    const int32_t next = trelicinput::next_player_to_assign();

    std::string text;
    // A selected player can lose its device between updates, for example through Undo or removal.
    // This check comes before the text is chosen, so that the message does not speak of moving an
    // empty slot.
    if (selected_player_ >= 0 && !trelicinput::player_has_device(selected_player_, true))
        selected_player_ = -1;
    if (selected_player_ >= 0) {
        text = "Moving player " + assign_player_number(selected_player_) +
               ": select another slot to swap with it, or an empty slot to move it there. Select it again to cancel.";
    } else if (next == -1) {
        text = "All slots are filled. Select a player to swap them with another, then Confirm.";
    } else {
        text = "Player " + assign_player_number(next) +
               ": press any button on a controller to join, or choose Add keyboard.";
        if (trelicinput::count_assigned_players() != 0) {
            text += " Select a player to move them, or \u00D7 to remove them.";
        }
    }
    // Runs on each Update, so the label is touched only when the wording differs. No branch above
    // yields an empty text, which is why clearing message_text_ is enough to force the label to be
    // set again.
    if (text != message_text_) {
        message_text_ = std::move(text);
        message_label_->set_text(message_text_);
    }

    // Start over needs somebody to remove, Add keyboard needs a free slot and a keyboard not yet
    // in use, and Confirm needs all slots filled. Undo depends on the library's answer alone.
    start_over_button_->set_enabled(assigning && trelicinput::count_assigned_players() != 0);
    undo_button_->set_enabled(trelicinput::can_undo_player_assignment());
    add_keyboard_button_->set_enabled(assigning && next != -1 && !trelicinput::is_keyboard_assigned());
    confirm_button_->set_enabled(assigning && trelicinput::all_players_assigned());
}

// Moves a player in two clicks. Clicking card 0 while it has a device sets selected_player_ to 0;
// clicking card 2 then calls the swap with 0 and 2 and clears the selection. Clicks are ignored
// when no assignment is running.
void AssignPlayersModal::on_player_clicked(int player) {
    if (!trelicinput::is_assigning_players())
        return;
    if (selected_player_ >= 0) {
        // Clicking the selected card again only cancels; an empty target receives the player.
        if (player != selected_player_)
            trelicinput::swap_player_assignments(selected_player_, player);
        selected_player_ = -1;
        return;
    }
    // An empty slot can be the target of a move but not its start: clicking one first leaves the
    // selection at -1.
    if (trelicinput::player_has_device(player, true))
        selected_player_ = player;
}

// Changes the enabled flag alone; callers set the focusable flag to match it.
void AssignPlayersModal::set_focus_anchor_enabled(bool enabled) {
    focus_anchor_->set_enabled(enabled);
}

// Called on each Update. While players are awaited it takes the focus back every time, so focus
// that has moved to a button does not stay there. It also brings the anchor back when Undo frees a
// slot after all were filled.
void AssignPlayersModal::update_focus_anchor(bool waiting) {
    if (waiting) {
        if (!focus_anchor_->is_enabled()) {
            set_focus_anchor_enabled(true);
            focus_anchor_->set_focusable(true);
        }
        focus_anchor_->focus();
        return;
    }
    // Once players are in, the anchor leaves the tab order, but not from under the focus.
    if (focus_anchor_->is_enabled() && get_current_context().get_focused_element() != focus_anchor_) {
        // If the anchor still has the focus this step is skipped and tried again at the next
        // Update, once the focus may have moved on.
        set_focus_anchor_enabled(false);
        focus_anchor_->set_focusable(false);
    }
}

// Returns an already built modal to its opening state. The stored text is cleared before
// update_message so that the label is written again, and the modal's context must be open for the
// focus change.
void AssignPlayersModal::reset() {
    selected_player_ = -1;
    message_text_.clear();
    update_message();
    set_focus_anchor_enabled(true);
    focus_anchor_->set_focusable(true);
    focus_anchor_->focus();
}

// A closed modal ignores all events. That also ends its chain of updates, because the Update case
// is what queues the next one.
void AssignPlayersModal::process_event(const Event& event) {
    if (!open_)
        return;
    switch (event.type) {
    case EventType::Update: {
        const uint64_t players = trelicinput::get_num_players();
        // Catches a player count that changes while the modal is open; the cards must match it
        // before the loop below indexes them.
        if (cards_.empty() || cards_.size() != players)
            create_player_elements();
        update_message();
        for (size_t i = 0; i < cards_.size(); ++i) {
            // Comes after update_message, which may have dropped the selection, so a card is not
            // highlighted for a player no longer selected.
            cards_[i]->set_selected(static_cast<int>(i) == selected_player_);
            cards_[i]->update_state();
        }
        update_focus_anchor(trelicinput::is_assigning_players() && !trelicinput::all_players_assigned());
        // Asks for another Update, so the modal polls the library for as long as it is open
        // instead of being told of joins and removals.
        queue_update();
        break;
    }
    case EventType::MenuAction: {
        // While players are awaited any controller button may be a joining press, so a Back action
        // must not cancel the assignment.
        if (trelicinput::is_waiting_for_players())
            return;
        if (std::get<EventMenuAction>(event.variant).action != MenuAction::Back)
            return;
        // Back undoes one step at a time: the first press drops a selected player, and the next
        // one, with nothing selected, stops the assignment.
        if (selected_player_ >= 0) {
            selected_player_ = -1;
        } else {
            trelicinput::stop_player_assignment();
        }
        break;
    }
    default: break;
    }
}

// Builds the modal hidden in a context of its own. The context has to be open while the element is
// created; the constructor publishes the instance, so the returned pointer is not kept.
void create_assign_players_modal() {
    ContextId context = create_context();
    context.open();
    context.create_element<AssignPlayersModal>(context.get_document());
    context.close();
    assign_modal_context.store(context);
}

// Does nothing before the modal has been created. Calling it while the modal is already open
// rebuilds the cards and drops the selection.
void open_assign_players_modal() {
    AssignPlayersModal* modal = assign_modal_instance.load();
    if (modal == nullptr)
        return;
    set_last_input_controller(false);
    activate_mouse_mode();

    // The UI's lock is taken with no context open and before the modal's: the order the
    // frame takes them in.
    ContextId suspended = try_close_current_context();
    {
        std::lock_guard lock(ui_state_mutex());
        ContextId context = assign_modal_context.load();
        if (!is_context_shown(context))
            show_context(context);
        context.open();
        // Set before the Update queued below can be handled; with open_ still false process_event
        // would return early and the polling would not start.
        modal->open_ = true;
        modal->set_display(Display::Block);
        // Built here and not left to the first Update, so the cards and message are in place
        // before the UI lock is released.
        modal->create_player_elements();
        modal->selected_player_ = -1;
        modal->message_text_.clear();
        modal->update_message();
        modal->set_focus_anchor_enabled(true);
        modal->focus_anchor_->set_focusable(true);
        modal->focus_anchor_->focus();
        modal->queue_update();
        context.close();
    }
    // A thread may have just one context open, so the caller's own was closed above and is opened
    // again once the modal's is closed and the UI lock released.
    if (suspended != null_context_id)
        suspended.open();
}

// Runs on the main thread while the UI thread may be handling or drawing the modal: the
// UI's lock, which the UI thread holds for the whole of its frame, covers all three changes.
void close_assign_players_modal() {
    ContextId suspended = try_close_current_context();
    {
        std::lock_guard lock(ui_state_mutex());
        AssignPlayersModal* modal = assign_modal_instance.load();
        if (modal != nullptr) {
            const ContextId context = assign_modal_context.load();
            // A context that is not shown is left alone, so a second close changes nothing.
            if (is_context_shown(context)) {
                modal->set_display(Display::None);
                hide_context(context);
            }
            // The Update still in the queue then returns without queuing another, which stops the
            // polling until the modal is opened again.
            modal->open_ = false;
        }
    }
    if (suspended != null_context_id)
        suspended.open();
}

// Null until the modal is created and after it is destroyed. The pointer does not keep the modal
// alive, and using it needs the same locking as the functions above.
AssignPlayersModal* get_assign_players_modal() {
    return assign_modal_instance.load();
}

ContextId get_assign_players_context() {
    return assign_modal_context.load();
}

} // namespace trelicui
