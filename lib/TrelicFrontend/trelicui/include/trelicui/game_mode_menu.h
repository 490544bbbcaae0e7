#pragma once
// The choice of a game mode, over the launcher: one row for the base game, then one per
// enabled mod that is a game mode, each with a thumbnail. Choosing a row starts the game
// in that mode; "Go back", Back and Close return to the launcher's column. The row of the
// mode started last has focus when the menu opens.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "trelicui/element.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/style.h"

namespace trelicui {

class Image;
class Label;

/// One row: a game mode's thumbnail and title.
class GameModeOption : public Element {
public:
    GameModeOption(ResourceId id, Element* parent, std::function<void(const std::string&)> on_select,
                   std::string mode_id, std::string title, std::string thumbnail_image_name);
    ~GameModeOption() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "GameModeOption"; }

    /// Empty for the base game, else the mod id.
    const std::string& get_mode_id() const { return mode_id; }
    Image* get_thumbnail_image() const { return thumbnail_image; }
    Label* get_title_label() const { return title_label; }
    /// The next Focus event scrolls the row into view without animation.
    void set_initial_focus(bool initial) { initial_focus = initial; }
    bool has_initial_focus() const { return initial_focus; }

private:
    std::string mode_id;
    std::function<void(const std::string&)> on_select;
    Image* thumbnail_image = nullptr;
    Element* text_column = nullptr;
    Label* title_label = nullptr;
    Style hover_style;
    Style focus_style;
    bool initial_focus = false;
};

/// The dimmed full-window layer with the rows; made once by the launcher and kept.
class GameModeMenu : public Element {
public:
    GameModeMenu(ResourceId id, Element* parent);
    ~GameModeMenu() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "GameModeMenu"; }

    /// Shows the menu for the game; its rows are built at the next Update.
    void set_game(std::string game_id, std::string display_name, ThumbnailBytes thumbnail);
    /// Builds the rows from the opened mods as they are now.
    void make_options();
    /// Goes back to the launcher, then starts the game in the selected mode.
    void start_game_mode();
    /// Releases every thumbnail image this menu queued.
    void release_images();

    const std::vector<GameModeOption*>& get_options() const { return options; }
    const std::string& get_selected_mode_id() const { return selected_mode_id; }
    const std::unordered_set<std::string>& get_loaded_images() const { return loaded_images; }
    Element* get_list_container() const { return list_container; }

private:
    Element* content = nullptr;
    Element* list_container = nullptr;
    std::vector<GameModeOption*> options;
    bool needs_rebuild = false;
    int scroll_countdown = 0;
    std::string game_id;
    std::string display_name;
    ThumbnailBytes thumbnail;
    std::string selected_mode_id;
    std::unordered_set<std::string> loaded_images;
};

} // namespace trelicui
