#pragma once
// The on/off switch: a pill with a round knob that slides right when checked, animated
// at a fixed speed and timed by a replaceable clock. IconToggle is the same switch in the
// secondary colour with an icon at each end, the active side's opaque.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "trelicui/element.h"
#include "trelicui/pulse_color.h"

namespace trelicui {

class FocusBorder;
class PseudoBorder;
class Svg;

/// The theme colours of one state.
struct ToggleColors {
    theme::color border;
    theme::color highlight_background;
    theme::color knob;
    theme::color disabled_knob;
};

/// Replaces the knob animation's time source (tests step it by hand); null restores the
/// runtime's clock.
void set_toggle_clock(PulseClock clock);

class Toggle : public Element {
public:
    /// Knob speed in dp per second.
    static constexpr float knob_speed = 740.0f;

    /// Non-zero `large` selects the large size.
    Toggle(ResourceId id, Element* parent, int large);
    ~Toggle() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Toggle"; }
    virtual const ToggleColors& get_unchecked_colors() const;
    virtual const ToggleColors& get_checked_colors() const;
    virtual void set_checked_internal(bool checked, bool animate, bool force, bool call_callbacks);

    /// Without animation or callbacks.
    void set_checked(bool checked);
    void add_checked_callback(std::function<void(bool)> callback);
    bool is_checked() const { return checked_; }
    /// The knob's left in dp for the current state.
    float get_target_position() const;
    float get_knob_position() const { return knob_position_; }
    /// On the toggle, its inner border and its knob.
    void set_parts_style_enabled(std::string_view name, bool enable);
    void apply_colors(bool checked);

    Element* get_knob() const { return knob_; }
    PseudoBorder* get_inner_border() const { return inner_border_; }
    FocusBorder* get_focus_border() const { return focus_border_; }
    bool is_large() const { return large_ != 0; }

private:
    Element* knob_ = nullptr;
    PseudoBorder* inner_border_ = nullptr;
    FocusBorder* focus_border_ = nullptr;
    float knob_position_ = 0.0f;
    int64_t animation_time_ = 0;
    std::vector<std::function<void(bool)>> checked_callbacks_;
    // Index: checked * 12 + part * 4 + state; part 0 toggle, 1 knob, 2 inner border;
    // state 0 base, 1 hover, 2 focus, 3 disabled.
    std::array<Style, 24> styles_;
    bool checked_ = false;
    int large_ = 0;
};

class IconToggle : public Toggle {
public:
    IconToggle(ResourceId id, Element* parent, std::string_view first_icon, std::string_view second_icon, int large);
    ~IconToggle() override;

    std::string_view get_type_name() const override { return "IconToggle"; }
    const ToggleColors& get_unchecked_colors() const override;
    void set_checked_internal(bool checked, bool animate, bool force, bool call_callbacks) override;

    Svg* get_first_icon() const { return first_icon_; }
    Svg* get_second_icon() const { return second_icon_; }

private:
    void show_icon_opacities();

    Svg* first_icon_ = nullptr;
    Svg* second_icon_ = nullptr;
};

} // namespace trelicui
