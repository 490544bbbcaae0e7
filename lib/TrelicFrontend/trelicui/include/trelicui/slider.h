#pragma once
// A horizontal slider over a numeric range with an optional step, a value label in one of
// three formats, and pointer, drag and arrow-key control; it reports a double and exposes
// it as the element's input value.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Clickable;

/// The label's format; values past Integer format as Integer.
enum class SliderType : uint32_t {
    Double = 0,  // the value with `precision` decimals
    Percent = 1, // the value truncated, with "%"
    Integer = 2, // the value truncated
};

class Slider : public Element {
public:
    Slider(ResourceId id, Element* parent, SliderType type);
    ~Slider() override;

    void process_event(const Event& event) override;
    /// The value as a double.
    ElementValue get_input_value() override;
    /// A uint32, float or double sets the value without callbacks; nothing is ignored.
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() const override { return "Slider"; }

    /// Without callbacks.
    void set_value(double value);
    /// Rounds to the step, then (unless forced) stops when the value is unchanged.
    void set_value_internal(double value, bool force, bool notify);
    double get_value() const { return value_; }
    // The setters only store: knob and label follow at the next value change.
    void set_min(double min) { min_ = min; }
    double get_min() const { return min_; }
    void set_max(double max) { max_ = max; }
    double get_max() const { return max_; }
    void set_step(double step) { step_ = step; }
    double get_step() const { return step_; }
    void set_precision(int precision) { precision_ = precision; }
    int get_precision() const { return precision_; }

    void add_value_changed_callback(std::function<void(double)> callback);
    void set_focus_callback(std::function<void(bool)> callback);

    void update_label();
    void update_knob();
    /// One step up or down, kept in the range, with callbacks.
    void step(bool up);
    /// The value at a pointer x over the track area, with callbacks.
    void set_value_from_position(float x);

    Element* get_value_label() const { return value_label_; }
    Clickable* get_track_area() const { return track_area_; }
    Clickable* get_track() const { return track_; }
    Clickable* get_knob() const { return knob_; }

private:
    double round_to_step(double value) const;

    SliderType type_;
    Element* value_label_ = nullptr;
    Clickable* track_area_ = nullptr;
    Clickable* track_ = nullptr;
    Clickable* knob_ = nullptr;
    double value_ = 50.0;
    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 0.0;
    int precision_ = 0;
    std::vector<std::function<void(double)>> value_callbacks_;
    std::function<void(bool)> focus_callback_;
};

} // namespace trelicui
