#pragma once
// The push buttons: Button shows a text label, IconButton a round SVG icon. A ButtonStyle
// picks the theme colour of border and background; conditional styles under "hover",
// "focus" and "disabled" give the state looks, switched by the buttons' own events.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Label;
class Svg;

enum class ButtonStyle : uint32_t {
    Primary = 0,
    Secondary = 1,
    Elevated = 2,
    Success = 3,
    Warning = 4,
    Danger = 5,
    /// Elevated, transparent until hovered or focused.
    Borderless = 6,
};

/// What both push buttons keep: the state styles switched by their events, and the
/// callbacks a click runs.
struct ButtonStates {
    Style hover;
    Style focus;
    Style disabled;
    Style hover_disabled;
    bool registered = false;
    std::vector<std::function<void()>> pressed_callbacks;
};

class Button : public Element {
public:
    /// `size` is the outer height in dp (32, 48 and 72 in use).
    Button(ResourceId id, Element* parent, std::string_view text, ButtonStyle style, int size);
    ~Button() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Button"; }
    /// Goes to the label.
    void set_text(std::string_view text) override;

    void add_pressed_callback(std::function<void()> callback);
    void set_style(ButtonStyle style);
    ButtonStyle get_style() const { return style_; }
    int get_size() const { return size_; }
    Label* get_label() const { return label_; }

private:
    ButtonStyle style_;
    int size_;
    ButtonStates states_;
    Label* label_ = nullptr;
};

class IconButton : public Element {
public:
    /// `size` is the outer width and height in dp (20, 32, 48 and 72 in use).
    IconButton(ResourceId id, Element* parent, std::string_view source, ButtonStyle style, int size);
    ~IconButton() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "IconButton"; }

    void add_pressed_callback(std::function<void()> callback);
    void set_style(ButtonStyle style);
    ButtonStyle get_style() const { return style_; }
    int get_size() const { return size_; }
    Svg* get_icon() const { return icon_; }

private:
    ButtonStyle style_;
    int size_;
    ButtonStates states_;
    Svg* icon_ = nullptr;
};

} // namespace trelicui
