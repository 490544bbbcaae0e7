/*
 * Runs the controls page, which shows either a grid of player cards or the bindings of one
 * profile. A self-renewing chain of Update events drives it: each one picks up a finished input
 * scan, compares the players' devices with the last snapshot and renders if the generation counter
 * has moved. Button callbacks change state and call queue_rerender(), so that elements are not
 * rebuilt while their own callback runs. In render(), the profile is chosen first, and then
 * header, body and footer follow from multiplayer_, editing_player_ and keyboard_view_.
 */
#include "trelicui/config_page_controls.h"

#include <algorithm>
#include <utility>

#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/player_assignment.h"
#include "trelicinput/profile_templates.h"
#include "trelicui/assign_players_modal.h"
#include "trelicui/button.h"
#include "trelicui/config_modal.h"
#include "trelicui/label.h"
#include "trelicui/player_card.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

using trelicinput::InputDevice;

constexpr int header_button_size = 72;
constexpr int footer_button_size = 72;
constexpr int device_toggle_size = 1;
constexpr uint64_t players_per_row = 4;
constexpr float players_side_padding = 64.0f;
constexpr float players_card_gap = 64.0f;
// Rows overlap by the gap so that the cards' own margins set the vertical rhythm.
constexpr float players_row_overlap = -64.0f;
// Stands in for a card's width in the last row. If the two drift apart, that row's cards leave the
// columns of the rows above.
constexpr float players_filler_width = 256.0f;

// The device kinds as int, the form in which this page compares and passes them.
constexpr int device_controller = static_cast<int>(InputDevice::Controller);
constexpr int device_keyboard = static_cast<int>(InputDevice::Keyboard);
constexpr int device_none = static_cast<int>(InputDevice::None);

// The one page that exists. Set and cleared on the UI thread; the input library reads it
// from the main thread when an assignment ends.
std::atomic<ConfigPageControls*> live_page{nullptr};

// One callback for the whole process, built on first use, so it can be registered before any page
// exists.
std::function<void()>& auto_configure_callback() {
    static std::function<void()> callback;
    return callback;
}

int player_device_kind(int player) {
    return trelicinput::get_player_device_kind(player, false);
}

// A negative index means that the player has no profile for that device.
bool has_keyboard_profile(int player) {
    return trelicinput::get_player_profile_index(player, InputDevice::Keyboard) >= 0;
}

} // namespace

ConfigPageControls::ConfigPageControls(ResourceId id, Element* parent) : ConfigPage(id, parent, 0u) {
    live_page.store(this);
    multiplayer_ = !trelicinput::is_single_player_mode();
    // Single-player mode counts as editing from the start and has no cards to go back to.
    editing_player_ = !multiplayer_;
    player_count_ = multiplayer_ ? trelicinput::get_num_players() : 1;

    set_as_navigation_container(NavigationType::Vertical);
    set_debug_name("ConfigPageControls");
    render();
    // Every later render starts from an Update; the first one has to be asked for.
    queue_update();
}

ConfigPageControls::~ConfigPageControls() {
    ConfigPageControls* self = this;
    // Clears the pointer only if it still names this page, so destroying an old page after a new
    // one was built leaves the new one registered. The local `self` is needed because a failed
    // exchange overwrites it.
    live_page.compare_exchange_strong(self, nullptr);
}

// Only marks the page as out of date; the next Update renders it. Several calls before that Update
// cost a single render.
void ConfigPageControls::queue_rerender() {
    ++render_generation_;
}

// Tells which device's bindings are on show. In single-player mode the toggle alone decides;
// otherwise the player's device does, except that a controller player with a keyboard profile can
// switch to the keyboard view. It has to follow the same rule as update_selected_profile(), since
// edits combine this kind with selected_profile_.
int ConfigPageControls::get_effective_device_kind() const {
    if (!multiplayer_) {
        return keyboard_view_ ? device_keyboard : device_controller;
    }
    const int kind = player_device_kind(selected_player_);
    if (kind == device_controller && keyboard_view_ && has_keyboard_profile(selected_player_)) {
        return device_keyboard;
    }
    return kind;
}

void ConfigPageControls::update_selected_profile() {
    if (!multiplayer_) {
        selected_profile_ = keyboard_view_ ? trelicinput::get_default_keyboard_profile_index()
                                           : trelicinput::get_default_controller_profile_index();
        return;
    }
    // On the player cards no profile is being edited, so the last selection is left as it is.
    if (!editing_player_) {
        return;
    }
    int kind = player_device_kind(selected_player_);
    if (kind == device_none) {
        // The edited player lost its device: back to the cards.
        editing_player_ = false;
        selected_profile_ = -1;
        return;
    }
    // Looks at the keyboard profile only while the player still has one; otherwise the
    // controller's profile is shown even with keyboard_view_ set.
    if (kind == device_controller && keyboard_view_ && has_keyboard_profile(selected_player_)) {
        kind = device_keyboard;
    }
    selected_profile_ = trelicinput::get_player_profile_index(selected_player_, static_cast<InputDevice>(kind));
}

void ConfigPageControls::render() {
    ++render_count_;
    // Must run before the three parts: it can end the editing of a player who lost its device, and
    // a header drawn before that would not match the body drawn after it.
    update_selected_profile();
    render_header();
    render_body();
    render_footer();
}

void ConfigPageControls::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }

    // start_binding() sets scan_pending_. The first Update that finds the library no longer
    // scanning takes the scan as over, however it ended, and reads the bindings again.
    if (scan_pending_ && !trelicinput::is_scanning_input()) {
        scan_pending_ = false;
        refresh_bindings();
        // A menu input may now sit on another button, so the modal's action prompts are refreshed
        // too.
        if (scan_was_menu_input_ && config::has_modal()) {
            config::get_modal()->refresh_action_prompts();
        }
    }

    // Two entries per player: the device kind plus one, and the controller's address. The address
    // shows when one controller has replaced another of the same kind. A changed player count
    // shows as well, since two players give four entries and three give six.
    std::vector<uint64_t> snapshot;
    {
        // Held for the whole loop, so that the entries describe one state of the tables. The
        // enclosing block releases it before any rendering starts.
        const auto lock = trelicinput::lock_player_tables();
        // Capped at max_players, so the loop cannot ask for a player beyond the tables.
        const uint64_t players =
            std::min<uint64_t>(trelicinput::get_num_players(), static_cast<uint64_t>(trelicinput::max_players));
        snapshot.reserve(players * 2);
        for (uint64_t player = 0; player < players; ++player) {
            const int index = static_cast<int>(player);
            if (!trelicinput::player_has_device(index, false)) {
                // Two zeros keep the later players at their places in the snapshot. The plus one
                // below keeps a device whose kind is 0 distinct from this.
                snapshot.push_back(0);
                snapshot.push_back(0);
                continue;
            }
            snapshot.push_back(static_cast<uint64_t>(player_device_kind(index)) + 1);
            snapshot.push_back(reinterpret_cast<uintptr_t>(trelicinput::get_player_slot(index, false).controller));
        }
    }
    if (snapshot != device_snapshot_) {
        device_snapshot_ = std::move(snapshot);
        ++render_generation_;
    }

    // Read once and recorded before rendering, so a request made during render() is not lost. With
    // the counter at 5 and 4 rendered, 5 is recorded; if render() runs while the counter goes to
    // 6, the next Update renders again.
    const int generation = render_generation_.load();
    if (generation != rendered_generation_) {
        rendered_generation_ = generation;
        render();
    }

    // Keeps the chain going. Without it, the end of a scan, a device change or a queued render
    // would go unnoticed.
    queue_update();
}

// The strip's children are created once and then shown or hidden as the page switches between
// cards and editing, unlike the footer's, which are rebuilt on each render.
void ConfigPageControls::render_header() {
    if (!multiplayer_) {
        hide_header();
        return;
    }
    ConfigHeaderFooter* strip = show_header();
    strip->set_as_navigation_container(NavigationType::Horizontal);
    ContextId context = get_current_context();

    if (editing_player_) {
        // A player with a device is expected to have a profile of its kind; without one
        // the label names none rather than reading a profile that is not there.
        std::string text = "Editing: ";
        if (trelicinput::is_valid_profile(selected_profile_)) {
            text += trelicinput::get_profile_name(selected_profile_);
        }
        // The text is remembered in editing_label_text_, so a render that changes nothing leaves
        // the label alone.
        if (editing_label_ == nullptr) {
            editing_label_ = context.create_element<Label>(strip->left, text, LabelStyle::Large);
        } else if (editing_label_text_ != text) {
            editing_label_->set_text(text);
        }
        editing_label_text_ = std::move(text);
        editing_label_->show();

        if (go_back_button_ == nullptr) {
            go_back_button_ =
                context.create_element<Button>(strip->right, "Go back", ButtonStyle::Elevated, header_button_size);
            // Leaves selected_player_ as it is: render_body_players() uses it to give the focus
            // back to the card the user came from.
            go_back_button_->add_pressed_callback([this]() {
                editing_player_ = false;
                refocus_player_card_ = true;
                queue_rerender();
            });
            go_back_button_->set_as_primary_focus(true);
        }
        go_back_button_->show();

        if (assign_players_button_ != nullptr) {
            assign_players_button_->hide();
        }
        if (auto_configure_button_ != nullptr) {
            auto_configure_button_->hide();
        }
        return;
    }

    if (editing_label_ != nullptr) {
        editing_label_->hide();
    }
    if (assign_players_button_ == nullptr) {
        assign_players_button_ =
            context.create_element<Button>(strip->right, "Assign players", ButtonStyle::Primary, header_button_size);
        assign_players_button_->set_debug_name("AssignPlayersButton");
        assign_players_button_->add_pressed_callback([]() {
            trelicinput::edit_player_assignment();
            open_assign_players_modal();
        });
        assign_players_button_->set_as_primary_focus(true);

        // Checked only when the header for the cards is first built, so a callback has to be
        // registered by then for the button to exist.
        if (get_auto_configure_callback()) {
            auto_configure_button_ = context.create_element<Button>(strip->right, "Auto-configure",
                                                                    ButtonStyle::Secondary, header_button_size);
            auto_configure_button_->set_debug_name("AutoConfigureControllers");
            auto_configure_button_->add_pressed_callback([this]() {
                // A copy: the callback may register another one.
                const std::function<void()> callback = get_auto_configure_callback();
                // The callback may have been replaced by an empty one since the button was made.
                if (callback) {
                    callback();
                }
                queue_rerender();
            });
        }
    }
    if (go_back_button_ != nullptr) {
        go_back_button_->hide();
    }
    assign_players_button_->show();
    if (auto_configure_button_ != nullptr) {
        auto_configure_button_->show();
    }
}

void ConfigPageControls::render_body() {
    if (!multiplayer_ || editing_player_) {
        body->right->set_display(Display::Flex);
        render_body_bindings();
    } else {
        body->right->set_display(Display::None);
        render_body_players();
    }
}

// Rebuilds the right column on each call, while render_control_mappings() may keep the rows on the
// left.
void ConfigPageControls::render_body_bindings() {
    body->set_as_navigation_container(NavigationType::Horizontal);

    // Both point into the column that is about to be emptied. show_input_description() checks
    // description_element_ for null, so it must not keep the old address.
    description_element_ = nullptr;
    templates_block_ = nullptr;
    Element* column = body->right;
    column->clear_children();
    column->set_flex_direction(FlexDirection::Column);
    column->set_gap(12.0f, Unit::Dp);
    column->set_overflow_y(Overflow::Auto);
    column->set_height(100.0f, Unit::Percent);
    column->set_max_height(100.0f, Unit::Percent);
    column->set_as_navigation_container(NavigationType::Vertical);

    render_templates();

    description_element_ = get_current_context().create_element<Element>(column, 0u, "p", true);
    description_element_->set_text("");

    // Comes after the description element exists, because the rows' callbacks write their text
    // into it.
    render_control_mappings();
}

// Rebuilds the card grid from nothing. The left column is shared with the mappings list, so
// whichever of the two is drawn clears the other and its pointers.
void ConfigPageControls::render_body_players() {
    body->set_as_navigation_container(NavigationType::Horizontal);
    body->set_max_height(100.0f, Unit::Percent);

    Element* column = body->left;
    column->clear_children();
    // The mappings went with the column's children.
    player_cards_.clear();
    section_wrappers_.clear();
    // An empty rows_ also tells render_control_mappings() to build its list again instead of
    // keeping rows that are gone.
    rows_.clear();
    column->set_display(Display::Block);
    column->set_padding_top(0.0f, Unit::Dp);
    column->set_padding_bottom(0.0f, Unit::Dp);
    column->set_padding_right(players_side_padding, Unit::Dp);
    column->set_padding_left(players_side_padding, Unit::Dp);
    column->set_as_navigation_container(NavigationType::VerticalGrid);
    column->set_position(Position::Relative);
    column->set_height_auto();
    column->set_max_height(100.0f, Unit::Percent);
    column->set_overflow_y(Overflow::Auto);

    ContextId context = get_current_context();
    const uint64_t count = player_count_;
    Element* row = nullptr;
    // Six players give two rows, starting at 0 and 4; slots 6 and 7 of the second row become
    // fillers.
    for (uint64_t first = 0; first < count; first += players_per_row) {
        row = context.create_element<Element>(column, 0u, "div", false);
        row->set_as_navigation_container(NavigationType::HorizontalGrid);
        row->set_display(Display::Flex);
        row->set_flex_direction(FlexDirection::Row);
        row->set_justify_content(JustifyContent::Center);
        row->set_align_items(AlignItems::Center);
        row->set_width(100.0f, Unit::Percent);
        row->set_height_auto();
        row->set_gap(players_card_gap, Unit::Dp);
        row->set_margin_bottom(players_row_overlap, Unit::Dp);

        for (uint64_t slot = first; slot < first + players_per_row; ++slot) {
            // A single row ends with its last card and gets no fillers, so that three cards, for
            // example, are centred as a group.
            if (count <= players_per_row && slot >= count) {
                break;
            }
            if (slot >= count) {
                // Keeps the last row's cards in the columns of the rows above.
                Element* filler = context.create_element<Element>(row, 0u, "div", false);
                filler->set_width(players_filler_width, Unit::Dp);
                continue;
            }
            const int player = static_cast<int>(slot);
            PlayerCard* card = context.create_element<PlayerCard>(row, player, false);
            card->on_profile_changed = [this](int changed_player, int profile) {
                // The player may have lost its device since the card was drawn; then the choice is
                // dropped.
                if (player_device_kind(changed_player) != device_none) {
                    trelicinput::apply_profile_template(changed_player, profile);
                    queue_rerender();
                }
            };
            card->on_edit_profile = [this](int edited_player) { select_player(edited_player); };
            if (player == 0) {
                card->set_as_primary_focus(true);
            }
            // Cards are added in player order, so a card's position equals its player number. The
            // refocus below relies on that.
            player_cards_.push_back(card);
        }
    }
    // The last row has no row after it to overlap. `row` is still null when there are no players.
    if (row != nullptr) {
        row->set_margin_bottom(0.0f, Unit::Dp);
    }

    // Asked for by the "Go back" button and good for one render. The range check covers a
    // selection that has no card in this grid.
    if (refocus_player_card_) {
        refocus_player_card_ = false;
        if (selected_player_ >= 0 && static_cast<size_t>(selected_player_) < player_cards_.size()) {
            PlayerCard* card = player_cards_[static_cast<size_t>(selected_player_)];
            // Flags the new card and queues its Update; the focus is not moved during this render.
            card->set_focus_edit_pending(true);
            card->queue_update();
        }
    }
}

// Opens a player's bindings from its card, starting with the device the player holds and not the
// keyboard view left by an earlier edit. A player without a device stays on the cards.
void ConfigPageControls::select_player(int player) {
    selected_player_ = player;
    keyboard_view_ = false;
    const int kind = player_device_kind(player);
    if (kind == device_none) {
        return;
    }
    selected_profile_ = trelicinput::get_player_profile_index(player, static_cast<InputDevice>(kind));
    editing_player_ = true;
    // Stays set until focus_first_binding_if_asked() finds rows to focus, which happens in the
    // render queued below.
    focus_first_binding_ = true;
    queue_rerender();
}

void ConfigPageControls::render_footer() {
    if (multiplayer_ && !editing_player_) {
        hide_footer();
        return;
    }
    ConfigHeaderFooter* strip = show_footer();
    strip->set_as_navigation_container(NavigationType::Horizontal);
    ContextId context = get_current_context();

    // The footer's contents are made anew on each render. The pointer is reset because the toggle
    // is gone and may not be created again below.
    strip->left->clear_children();
    device_toggle_ = nullptr;
    const bool controller_with_keyboard =
        player_device_kind(selected_player_) == device_controller && has_keyboard_profile(selected_player_);
    // The toggle appears where there are two profiles to choose between: in single-player mode,
    // and for a controller player who also has a keyboard profile.
    if (!multiplayer_ || controller_with_keyboard) {
        device_toggle_ =
            context.create_element<IconToggle>(strip->left, "icons/Cont.svg", "icons/Keyboard.svg", device_toggle_size);
        // Set before the callback is added, so that restoring the state does not count as a press.
        device_toggle_->set_checked(keyboard_view_);
        device_toggle_->add_checked_callback([this](bool checked) {
            keyboard_view_ = checked;
            update_selected_profile();
            // The rows change to the other profile at once. The rest, such as the profile name in
            // the header, waits for the queued render, which also replaces this toggle and so must
            // not run inside its callback.
            refresh_bindings();
            queue_rerender();
        });
    }

    strip->right->clear_children();
    reset_to_defaults_button_ =
        context.create_element<Button>(strip->right, "Reset to defaults", ButtonStyle::Warning, footer_button_size);
    reset_to_defaults_button_->add_pressed_callback([this]() {
        // Nothing to reset for a player whose profile is not there.
        if (trelicinput::is_valid_profile(selected_profile_)) {
            trelicinput::reset_profile_bindings(selected_profile_,
                                                static_cast<InputDevice>(get_effective_device_kind()));
        }
        // Only the bindings have changed, so the rows are refreshed without a new render.
        refresh_bindings();
    });
}

// Replaces any earlier callback; an empty function removes it.
void register_auto_configure_callback(std::function<void()> callback) {
    auto_configure_callback() = std::move(callback);
}

// The reference follows later registrations. A caller that runs the callback should copy it first,
// since the callback may replace itself.
const std::function<void()>& get_auto_configure_callback() {
    return auto_configure_callback();
}

// Null while no page exists. The page is not owned by the caller, so the pointer must not be kept
// past the page's life.
ConfigPageControls* get_live_controls_page() {
    return live_page.load();
}

} // namespace trelicui
