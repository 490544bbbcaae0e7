#pragma once
// The dialog in which the user decides which device plays as which player. While it is
// open the input library runs a player assignment and fills its assignment table by
// itself (a pad's button press joins it as the next player); the modal shows one card
// per player slot, a line of instructions and five buttons, and every action it offers
// is a call into the input library. It lives in a UI context of its own, made at UI
// start; the input library closes it, on the main thread, once the assignment ends.
#include <string>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Button;
class Label;
class PlayerCard;

class AssignPlayersModal : public Element {
public:
    AssignPlayersModal(ResourceId id, Element* document);
    ~AssignPlayersModal() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "AssignPlayersModal"; }

    void create_player_elements();
    void update_message();
    void update_focus_anchor(bool waiting);
    void on_player_clicked(int player);
    void set_focus_anchor_enabled(bool enabled);
    void reset();

    bool is_open() const { return open_; }
    int get_selected_player() const { return selected_player_; }
    const std::string& get_message_text() const { return message_text_; }
    const std::vector<PlayerCard*>& get_cards() const { return cards_; }
    Element* get_cards_container() const { return cards_container_; }
    Element* get_focus_anchor() const { return focus_anchor_; }
    Button* get_start_over_button() const { return start_over_button_; }
    Button* get_undo_button() const { return undo_button_; }
    Button* get_cancel_button() const { return cancel_button_; }
    Button* get_add_keyboard_button() const { return add_keyboard_button_; }
    Button* get_confirm_button() const { return confirm_button_; }

private:
    friend void open_assign_players_modal();
    friend void close_assign_players_modal();

    bool open_ = false;
    Element* cards_container_ = nullptr;
    Element* focus_anchor_ = nullptr;
    std::vector<PlayerCard*> cards_;
    Label* message_label_ = nullptr;
    std::string message_text_;
    Button* start_over_button_ = nullptr;
    Button* undo_button_ = nullptr;
    Button* cancel_button_ = nullptr;
    Button* add_keyboard_button_ = nullptr;
    Button* confirm_button_ = nullptr;
    int selected_player_ = -1;
};

/// At UI start: the modal's own context and the modal in it.
void create_assign_players_modal();
/// From the controls page, right after it started the assignment. Nothing before UI start.
void open_assign_players_modal();
/// From the input library's event handling on the main thread, once the assignment ended.
void close_assign_players_modal();
/// The one modal; null before UI start and after its context went.
AssignPlayersModal* get_assign_players_modal();
ContextId get_assign_players_context();

} // namespace trelicui
