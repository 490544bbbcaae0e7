#pragma once
// The mod manager page of the "mods" tab: the game's opened mods in load order on the
// left, the selected mod's details and switch on the right. It reads and changes mods
// only through the runtime's mod queries, keeping copies of their details.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "trelic/mods/mod_context.h"
#include "trelicui/element.h"

namespace trelicui {

class Button;
class Container;
class ModDetailsPanel;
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
    void mod_toggled(bool enabled);

    int32_t get_active_mod_index() const { return active_mod_index; }
    const std::vector<trelic::mods::ModDetails>& get_listed_mods() const { return mod_details; }
    const std::vector<Button*>& get_mod_entry_buttons() const { return mod_entry_buttons; }
    ModDetailsPanel* get_details_panel() const { return mod_details_panel; }
    Container* get_body_container() const { return body_container; }
    Container* get_body_empty_container() const { return body_empty_container; }

private:
    bool toggle_locked(const trelic::mods::ModDetails& mod) const;
    void show_entry_state(size_t index);

    Container* body_container = nullptr;
    Container* list_container = nullptr;
    ScrollContainer* list_scroll_container = nullptr;
    ModDetailsPanel* mod_details_panel = nullptr;
    Container* body_empty_container = nullptr;
    int32_t active_mod_index = -1;
    std::vector<Button*> mod_entry_buttons;
    std::vector<trelic::mods::ModDetails> mod_details;
    std::unordered_set<std::string> loaded_thumbnails;
    std::string game_mod_id;
    ContextId context;
    bool refresh_requested = false;
    bool refresh_scan = false;
};

/// The name under which a mod's thumbnail is queued and shown: "?/mods/<id>/thumb".
std::string get_mod_thumbnail_src(const std::string& mod_id);

} // namespace trelicui
