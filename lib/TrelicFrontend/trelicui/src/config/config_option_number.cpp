/*
 * Shows a numeric option as a slider in the common option row. The option's data sets the slider's
 * type and limits once, at construction; after that update_value() brings in only the value, and
 * user changes leave through on_change as a double.
 */
#include "trelicui/config_option_element.h"
#include "trelicui/slider.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float slider_max_width = 512.0f;

} // namespace

ConfigOptionNumber::ConfigOptionNumber(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                                       const trelic::config::Config* config, OptionChangeHandler on_change,
                                       OptionFocusHandler on_focus)
    : ConfigOptionElement(id, parent, std::move(option_id), option_index, config, std::move(on_change),
                          std::move(on_focus)) {
    // std::get throws std::bad_variant_access unless the option carries number data.
    const auto& number = std::get<trelic::config::NumberOptionData>(get_option().data);
    // The percent flag selects only the slider's type; the limits and step below are passed on
    // unscaled.
    slider =
        get_current_context().create_element<Slider>(this, number.percent ? SliderType::Percent : SliderType::Double);
    slider->set_width(100.0f, Unit::Percent);
    slider->set_max_width(slider_max_width, Unit::Dp);
    // The limits go in before update_value(), so the stored value meets the option's own range.
    slider->set_min(number.min);
    slider->set_max(number.max);
    slider->set_step(number.step);
    slider->set_precision(number.precision);
    slider->add_value_changed_callback(
        [this](double value) { this->on_change(this->option_id, trelic::config::OptionValue{value}); });
    slider->set_focus_callback(focus_reporter());
    update_value();
    update_disabled();
}

ConfigOptionNumber::~ConfigOptionNumber() = default;

void ConfigOptionNumber::update_value() {
    slider->set_value(std::get<double>(get_value()));
}

// Acts on the whole row, where the bool and string rows disable just their inner control.
void ConfigOptionNumber::update_disabled() {
    set_enabled(!is_option_disabled());
}

} // namespace trelicui
