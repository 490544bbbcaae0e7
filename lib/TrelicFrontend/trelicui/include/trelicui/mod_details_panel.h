#pragma once
// The right-hand side of the mod manager: the selected mod's thumbnail, name, version,
// authors and description, its enable switch with the line saying why it cannot be
// switched, and "Configure". The mod menu fills it and hears the switch and the button
// through two callbacks.
#include <functional>
#include <string>
#include <string_view>

#include "trelic/mods/mod_context.h"
#include "trelicui/element.h"

namespace trelicui {

class Button;
class Container;
class Image;
class Label;
class ScrollContainer;
class Toggle;

class ModDetailsPanel : public Element {
public:
    ModDetailsPanel(ResourceId id, Element* parent);
    ~ModDetailsPanel() override;
    std::string_view get_type_name() const override { return "ModDetailsPanel"; }

    /// Shows one mod. The switch is set without calling the toggled callback. The reason
    /// line shows, with `show_reason`, the incompatibility text of a non-zero `reason` or
    /// the auto-enabled note for 0.
    void set_mod_details(const trelic::mods::ModDetails& details, const std::string& thumbnail_name, bool checked,
                         bool toggle_enabled, bool show_reason, bool configure_enabled, int reason);
    void disable_toggle();
    void set_mod_toggled_callback(std::function<void(bool)> callback);
    void set_mod_configure_pressed_callback(std::function<void()> callback);

    const trelic::mods::ModDetails& get_mod_details() const { return mod_details; }
    Image* get_thumbnail_image() const { return thumbnail_image; }
    Label* get_name_label() const { return name_label; }
    Label* get_version_label() const { return version_label; }
    Label* get_authors_label() const { return authors_label; }
    Label* get_description_label() const { return description_label; }
    Toggle* get_enable_toggle() const { return enable_toggle; }
    Label* get_reason_label() const { return reason_label; }
    Button* get_configure_button() const { return configure_button; }

private:
    trelic::mods::ModDetails mod_details;
    std::function<void(bool)> on_mod_toggled;
    std::function<void()> on_configure_pressed;
    Container* header = nullptr;
    Image* thumbnail_image = nullptr;
    Label* name_label = nullptr;
    Label* version_label = nullptr;
    ScrollContainer* body = nullptr;
    Label* authors_label = nullptr;
    Label* description_label = nullptr;
    Container* footer = nullptr;
    Toggle* enable_toggle = nullptr;
    Label* reason_label = nullptr;
    Button* configure_button = nullptr;
};

/// "Authors:" followed by the names, the first after a space and the others after ", ".
std::string mod_authors_text(const std::vector<std::string>& authors);

} // namespace trelicui
