#pragma once
// The mod manager page of the "mods" tab: the game's opened mods in load order on the
// left, reordered by dragging a row; the selected mod's details, switch and "Configure"
// (a modal with the mod's options) on the right; and a footer to install mods from a
// file dialog, rescan the mods folder and show it in the file browser. It reads and
// changes mods only through the runtime's mod queries, keeping copies of their details.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "trelic/config/option_schema.h"
#include "trelic/mods/mod_context.h"
#include "trelicui/element.h"

namespace trelicui {

class Button;
class Container;
class IconButton;
class Modal;
class ModDetailsPanel;
class ModEntryButton;
class ModEntrySpacer;
class ModEntryView;
class ScrollContainer;

class ModMenu : public Element {
public:
    /// Throws std::runtime_error when no game mod id was set (update_game_mod_id).
    ModMenu(ResourceId id, Element* parent);
    ~ModMenu() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModMenu"; }

    /// Reads the mods again (after a rescan of the mods folder when `scan` is set and no
    /// game has started) and rebuilds the list.
    void refresh_mods(bool scan);
    void create_mod_list();
    /// Selects the entry and shows its mod in the details panel; -1 selects none.
    void set_active_mod(int32_t index);
    /// A row's drag: the floating copy follows the pointer, the gap where it would land
    /// opens, and the drop stores the new load order.
    void mod_dragged(uint32_t index, EventDrag drag);
    void mod_toggled(bool enabled);
    /// Opens the modal with the active mod's options.
    void mod_configure_requested();
    void open_install_dialog();
    void open_mods_folder();
    /// For the texture-pack switch among the mod's options: switches the active mod's
    /// secondary pack by the value and returns true; false for any other option.
    bool apply_texture_pack_option(const trelic::config::ConfigOption& option,
                                   const trelic::config::OptionValue& value);
    void set_texture_pack_enabled(bool enabled);
    void mod_enum_option_changed(const std::string& option_id, uint32_t value);
    void mod_number_option_changed(const std::string& option_id, double value);
    void mod_string_option_changed(const std::string& option_id, std::string value);

    /// The context the menu was built in.
    ContextId get_menu_context() const { return context; }
    int32_t get_active_mod_index() const { return active_mod_index; }
    const std::vector<trelic::mods::ModDetails>& get_listed_mods() const { return mod_details; }
    const std::vector<ModEntryButton*>& get_mod_entry_buttons() const { return mod_entry_buttons; }
    const std::vector<ModEntrySpacer*>& get_mod_entry_spacers() const { return mod_entry_spacers; }
    ModEntryView* get_floating_view() const { return mod_entry_floating_view; }
    uint32_t get_drag_target_index() const { return mod_drag_target_index; }
    ModDetailsPanel* get_details_panel() const { return mod_details_panel; }
    Container* get_body_container() const { return body_container; }
    Container* get_body_empty_container() const { return body_empty_container; }
    ScrollContainer* get_list_scroll_container() const { return list_scroll_container; }
    Button* get_install_mods_button() const { return install_mods_button; }
    IconButton* get_refresh_button() const { return refresh_button; }
    Button* get_mods_folder_button() const { return mods_folder_button; }

private:
    /// The spacer that marks drop position `target` for the dragged entry `dragged`.
    ModEntrySpacer* drop_spacer(uint32_t target, uint32_t dragged) const;
    void show_entry(size_t index);
    void on_config_modal_closed();

    Container* body_container = nullptr;
    Container* list_container = nullptr;
    ScrollContainer* list_scroll_container = nullptr;
    ModDetailsPanel* mod_details_panel = nullptr;
    Container* body_empty_container = nullptr;
    Container* footer_container = nullptr;
    Button* install_mods_button = nullptr;
    IconButton* refresh_button = nullptr;
    Button* mods_folder_button = nullptr;
    int32_t active_mod_index = -1;
    std::vector<ModEntryButton*> mod_entry_buttons;
    std::vector<ModEntrySpacer*> mod_entry_spacers;
    std::vector<float> mod_entry_offsets;
    ModEntryView* mod_entry_floating_view = nullptr;
    float mod_drag_start_x = 0.0f;
    float mod_drag_start_y = 0.0f;
    float mod_drag_entry_left = 0.0f;
    float mod_drag_entry_top = 0.0f;
    uint32_t mod_drag_target_index = 0;
    std::vector<trelic::mods::ModDetails> mod_details;
    std::unordered_set<std::string> loaded_thumbnails;
    std::string game_mod_id;
    ContextId context;
    bool refresh_requested = false;
    bool refresh_scan = false;
};

/// The name under which a mod's thumbnail is queued and shown: "?/mods/<id>/thumb".
std::string get_mod_thumbnail_src(const std::string& mod_id);
/// The menu that exists, or null.
ModMenu* get_current_mod_menu();
/// The modal that shows one mod's options; null until the first menu made it.
Modal* get_mod_config_modal();
/// Forgets the options modal, as before the first menu; the program keeps it for good, a
/// test that destroyed every context begins from none.
void forget_mod_config_modal();
/// Queues an Update for the menu, with its context open; nothing without a menu.
void request_mod_menu_update();
/// Gives the details panel's "Configure" keyboard focus; nothing without a menu.
void focus_mod_configure_button();

} // namespace trelicui
