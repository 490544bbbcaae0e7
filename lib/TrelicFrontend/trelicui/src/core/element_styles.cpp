// Style names and conditional styles: a conditional style applies while every name it
// was added under is enabled on the element. Disabling a name takes nothing back: the
// own style, applied again, restores only what it sets itself.
#include "trelicui/element.h"

namespace trelicui {

void Element::apply_style(Style* style) {
    for (const auto& [id, property] : style->properties()) {
        // Equal values are not set again, so switching a name costs no document work
        // for the properties it leaves alone.
        const uidoc::Property* current = base_->local_property(id);
        if (current && current->unit == property.unit && current->specificity == property.specificity &&
            current->same_value(property)) {
            continue;
        }
        base_->set_property(id, property);
    }
}

void Element::apply_styles() {
    apply_style(this);
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (styles_missing_[i] == 0) apply_style(styles_[i]);
    }
}

// Elements add their hover, focus and disabled looks by one name each, hundreds to a page:
// no list of one is made for them.
void Element::add_style(Style* style, std::string_view name) {
    style_name_index_.emplace(name, static_cast<uint32_t>(styles_.size()));
    styles_.push_back(style);
    styles_missing_.push_back(enabled_styles_.contains(name) ? 0u : 1u);
}

void Element::add_style(Style* style, const std::vector<std::string_view>& names) {
    const auto index = static_cast<uint32_t>(styles_.size());
    uint32_t missing = static_cast<uint32_t>(names.size());
    for (std::string_view name : names) {
        style_name_index_.emplace(name, index);
        if (enabled_styles_.contains(name)) --missing;
    }
    styles_.push_back(style);
    styles_missing_.push_back(missing);
}

void Element::set_style_enabled(std::string_view name, bool enable) {
    if (enabled_styles_.contains(name) == enable) return;
    if (enable) {
        enabled_styles_.insert(name);
    } else {
        enabled_styles_.erase(name);
    }
    const auto [first, last] = style_name_index_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        if (enable) {
            --styles_missing_[it->second];
        } else {
            ++styles_missing_[it->second];
        }
    }
    apply_styles();
}

bool Element::is_style_enabled(std::string_view name) const { return enabled_styles_.contains(name); }

} // namespace trelicui
