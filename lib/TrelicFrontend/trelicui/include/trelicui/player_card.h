#pragma once
// One player slot: which device the player uses and, by where it stands, either the
// player's profile with a button to edit it (a page card, on the controls page) or the
// live state of the slot while players join (an assignment card, in the assign-players
// modal, refreshed every frame). A card reports choices through its owner's callbacks;
// the one thing it asks of the input library itself is removing a player in the modal.
#include <functional>
#include <string>
#include <string_view>

#include "trelicui/element.h"

namespace trelicui {

class Button;
class IconButton;
class Label;
class Select;
class Svg;

/// What a card's icon shows.
enum class PlayerDeviceState : int {
    NoDevice = 0,
    Keyboard = 1,
    Controller = 2,
    EmptySlot = 3,
    NextSlot = 4,
};

class PlayerCard : public Element {
public:
    PlayerCard(ResourceId id, Element* parent, int player_index, bool assignment_card);
    ~PlayerCard() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "PlayerCard"; }

    void update_device_icon();
    void update_active_highlight();
    /// The modal's per-frame refresh of an assignment card.
    void update_state();
    void select_profile(int profile);
    void edit_profile();

    void set_selected(bool selected) { selected_ = selected; }
    bool is_selected() const { return selected_; }
    /// Set by the controls page: at the next Update the card focuses its edit button.
    void set_focus_edit_pending(bool pending) { focus_edit_pending_ = pending; }
    bool is_focus_edit_pending() const { return focus_edit_pending_; }

    int get_player_index() const { return player_index_; }
    bool is_assignment_card() const { return assignment_card_; }
    PlayerDeviceState get_device_state() const { return device_state_; }
    bool is_device_active() const { return device_active_; }
    const std::string& get_status_text() const { return status_text_; }
    Element* get_icon_frame() const { return icon_frame_; }
    Svg* get_device_icon() const { return device_icon_; }
    Label* get_status_label() const { return status_label_; }
    IconButton* get_remove_button() const { return remove_button_; }
    /// Page cards only; null on assignment cards.
    Button* get_edit_button() const { return edit_button_; }
    Select* get_profile_select() const { return profile_select_; }

    std::function<void(int player, int profile)> on_profile_changed;
    std::function<void(int player)> on_click;
    std::function<void(int player)> on_edit_profile;

private:
    void build_profile_section();

    Element* icon_frame_ = nullptr;
    Svg* device_icon_ = nullptr;
    Label* status_label_ = nullptr;
    std::string status_text_;
    IconButton* remove_button_ = nullptr;
    bool skip_next_click_ = false;
    bool selected_ = false;
    Button* edit_button_ = nullptr;
    Select* profile_select_ = nullptr;
    int player_index_ = 0;
    bool assignment_card_ = false;
    PlayerDeviceState device_state_ = PlayerDeviceState::NoDevice;
    bool was_next_ = false;
    bool focus_edit_pending_ = false;
    bool suppress_smooth_scroll_ = false;
    bool device_active_ = false;
};

} // namespace trelicui
