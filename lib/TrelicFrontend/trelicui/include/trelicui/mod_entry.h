#pragma once
// The rows of the mod menu's list: ModEntryButton is one focusable, draggable row per mod
// that reports focus and drags to the menu with its mod index; ModEntryView is the row's
// look (thumbnail, name, short description, and its selected, hovered and focused
// styles), also used alone as the copy that follows the pointer while a row is dragged;
// ModEntrySpacer is the gap before a row, opened to 128 dp where a dragged row would land.
#include <cstdint>
#include <functional>
#include <string_view>

#include "trelic/mods/mod_context.h"
#include "trelicui/element.h"

namespace trelicui {

class Image;
class Label;

class ModEntryView : public Element {
public:
    ModEntryView(ResourceId id, Element* parent);
    ~ModEntryView() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntryView"; }

    void set_mod_details(const trelic::mods::ModDetails& details);
    void set_mod_thumbnail(std::string_view src);
    /// Opacity 1, or 0.5 for a mod that is not in the game.
    void set_mod_enabled(bool enabled);
    void set_selected(bool selected);
    void set_focused(bool focused);

    Image* get_thumbnail_image() const { return thumbnail_image; }
    Label* get_name_label() const { return name_label; }
    Label* get_description_label() const { return description_label; }

private:
    Image* thumbnail_image = nullptr;
    Element* text_container = nullptr;
    Label* name_label = nullptr;
    Label* description_label = nullptr;
    Style checked_style;
    Style hover_style;
    Style checked_hover_style;
    Style focus_style;
};

class ModEntryButton : public Element {
public:
    ModEntryButton(ResourceId id, Element* parent, uint32_t mod_index);
    ~ModEntryButton() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntryButton"; }

    /// Called with the mod index on every Focus event, gained or lost.
    void set_mod_selected_callback(std::function<void(uint32_t)> callback);
    void set_mod_drag_callback(std::function<void(uint32_t, EventDrag)> callback);
    void set_mod_details(const trelic::mods::ModDetails& details);
    void set_mod_thumbnail(std::string_view src);
    void set_mod_enabled(bool enabled);
    /// The view's "checked" look, and the list's primary focus.
    void set_selected(bool selected);
    void set_focused(bool focused);

    uint32_t get_mod_index() const { return mod_index; }
    ModEntryView* get_view() const { return view; }

private:
    uint32_t mod_index;
    ModEntryView* view = nullptr;
    std::function<void(uint32_t)> selected_callback;
    std::function<void(uint32_t, EventDrag)> drag_callback;
};

class ModEntrySpacer : public Element {
public:
    ModEntrySpacer(ResourceId id, Element* parent);
    ~ModEntrySpacer() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntrySpacer"; }

    /// In dp; with `animate` the height moves there at 1000 dp per second through Update
    /// events, else at once.
    void set_target_height(float target, bool animate);
    /// Snaps to the target once within 0.01 dp of it; else asks for another Update.
    void check_height_distance();
    /// The drop-target look.
    void set_highlighted(bool highlighted);

    float get_height() const { return height; }
    float get_target_height() const { return target_height; }
    bool is_highlighted() const { return highlighted; }

private:
    float height = 0.0f;
    float target_height = 0.0f;
    bool highlighted = false;
    uint64_t last_time = 0;
};

} // namespace trelicui
