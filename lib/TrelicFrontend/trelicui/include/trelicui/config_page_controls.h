#pragma once
// The controls page: the players, their bindings and the binding templates, shown by
// the "controls" tab of the configuration modal. With more than one player it first
// shows a card per player, from which one is picked for editing; the bindings view has
// the templates, a row per input action, a device toggle and "Reset to defaults".
//
// The page renders once when built and again only in the frame after its render
// generation moved: every action that changes what it shows moves it, and its Update
// compares it each frame (besides noticing new player devices and the end of a scan).
// The rendering itself is split over three files: the frame and players here, the
// mappings list (config_page_controls_mappings.cpp) and the templates
// (config_page_controls_templates.cpp).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelicinput/game_input.h"
#include "trelicui/config_page.h"
#include "trelicui/game_input_row.h"

namespace trelicui {

class Button;
class IconToggle;
class Label;
class PlayerCard;

class ConfigPageControls : public ConfigPage {
public:
    /// A titled group of rows of the mappings list.
    struct Section {
        std::string title;
        std::vector<GameInputContext> contexts;

        bool operator==(const Section&) const = default;
    };

    ConfigPageControls(ResourceId id, Element* parent);
    ~ConfigPageControls() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ConfigPageControls"; }

    /// Any thread: the page renders in the frame after.
    void queue_rerender();

    /// 0 controller, 1 keyboard, 2 no device: whose bindings and templates are shown.
    int get_effective_device_kind() const;

    // What tests and the benchmark read of the page.
    int get_selected_player() const { return selected_player_; }
    int get_selected_profile() const { return selected_profile_; }
    bool is_multiplayer() const { return multiplayer_; }
    bool is_editing_player() const { return editing_player_; }
    bool is_keyboard_view() const { return keyboard_view_; }
    bool is_scan_pending() const { return scan_pending_; }
    /// How many times the page has rendered since it was built.
    uint64_t get_render_count() const { return render_count_; }
    const std::vector<PlayerCard*>& get_player_cards() const { return player_cards_; }
    const std::vector<GameInputRowsWrapper*>& get_section_wrappers() const { return section_wrappers_; }
    const std::vector<GameInputRow*>& get_rows() const { return rows_; }
    IconToggle* get_device_toggle() const { return device_toggle_; }
    Element* get_description_element() const { return description_element_; }
    Label* get_editing_label() const { return editing_label_; }
    Button* get_go_back_button() const { return go_back_button_; }
    Button* get_assign_players_button() const { return assign_players_button_; }
    Button* get_auto_configure_button() const { return auto_configure_button_; }
    Button* get_reset_to_defaults_button() const { return reset_to_defaults_button_; }
    Element* get_templates_block() const { return templates_block_; }
    const std::string& get_template_name() const { return template_name_; }
    const std::string& get_template_status() const { return template_status_; }
    int get_selected_template() const { return selected_template_; }
    bool is_confirm_delete() const { return confirm_delete_; }
    bool is_showing_template_actions() const { return show_template_actions_; }

    // The page's own steps; public so that the tests can drive one at a time.
    void render();
    void update_selected_profile();
    void render_header();
    void render_body();
    void render_body_bindings();
    void render_body_players();
    void render_footer();
    /// Edits the player's profile (a card's "Edit Profile").
    void select_player(int player);

    // The mappings list (config_page_controls_mappings.cpp).
    void render_control_mappings();
    void collect_game_inputs();
    std::vector<GameInputContext*> collect_input_contexts();
    GameInputContext* find_input_context(trelicinput::GameInput input);
    void refresh_bindings();
    void show_input_description(trelicinput::GameInput input);
    void start_binding(trelicinput::GameInput input, int binding_index);
    void clear_or_reset_binding(trelicinput::GameInput input, bool reset);

    // The binding templates (config_page_controls_templates.cpp).
    void render_templates();
    void finish_template_action(bool changed, const std::string& message);
    void select_template_entry(int value);
    void set_template_name_text(const std::string& text);
    void toggle_template_actions();
    void apply_template();
    void save_new_template();
    void replace_template();
    void rename_template();
    void delete_template();

private:
    /// The sections in the order the page walks them: game, menu, then the extra ones.
    std::vector<Section*> sections_in_order();
    /// A copy of the sections as collected last.
    std::vector<Section> sections_now();
    /// After a mappings build: the first binding button takes the focus when that was asked.
    void focus_first_binding_if_asked();

    int rendered_generation_ = 0;
    std::atomic<int> render_generation_{0};
    std::vector<uint64_t> device_snapshot_;
    int selected_player_ = 0;
    int selected_profile_ = -1;
    uint64_t player_count_ = 0;
    bool multiplayer_ = false;
    bool editing_player_ = false;
    bool keyboard_view_ = false;
    bool scan_pending_ = false;
    bool scan_was_menu_input_ = false;
    bool focus_first_binding_ = false;
    bool refocus_player_card_ = false;
    Section game_section_;
    Section menu_section_{"Menu Inputs", {}};
    std::vector<Section> extra_sections_;
    /// The sections, in order, that the rows now in the list were built from.
    std::vector<Section> built_sections_;
    std::vector<PlayerCard*> player_cards_;
    std::vector<GameInputRowsWrapper*> section_wrappers_;
    std::vector<GameInputRow*> rows_;
    IconToggle* device_toggle_ = nullptr;
    Element* description_element_ = nullptr;
    Button* reset_to_defaults_button_ = nullptr;

    // Template state; it survives re-renders and starts again with a new page.
    int selected_template_ = -1;
    int template_device_kind_ = -1;
    /// What takes the focus after the next templates build: 0 nothing, 1 the selector,
    /// 2 the manage button, 3 the delete button.
    int focus_target_ = 0;
    bool confirm_delete_ = false;
    bool show_template_actions_ = false;
    std::string template_name_;
    std::string template_status_;
    Element* templates_block_ = nullptr;
    /// The block's delete button while it is built; typing turns its confirmation back.
    Button* delete_template_button_ = nullptr;

    Label* editing_label_ = nullptr;
    std::string editing_label_text_;
    Button* go_back_button_ = nullptr;
    Button* assign_players_button_ = nullptr;
    Button* auto_configure_button_ = nullptr;

    uint64_t render_count_ = 0;
};

/// What the page's "Auto-configure" action asks of the program; empty does nothing. The
/// button exists only when a callback is stored before the page first builds its header.
void register_auto_configure_callback(std::function<void()> callback);
/// The callback stored last; empty until one is.
const std::function<void()>& get_auto_configure_callback();
/// The page that exists now; null while there is none. The input library reaches it from
/// the main thread when an assignment ends.
ConfigPageControls* get_live_controls_page();

} // namespace trelicui
