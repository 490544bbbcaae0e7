/*
 * Provides an inline element whose text colour is picked by the name of an attribute, such as
 * primary or danger. A context can create it through the registered instancer, or code can make
 * one directly for a parent's document; both routes use the same instancer. The colour is applied
 * when the element is told that its attributes changed.
 */
#include "trelicui/color_element.h"

#include <array>
#include <utility>

#include "trelicui/theme.h"
#include "uidoc/document.h"
#include "uidoc/keywords.h"

namespace trelicui {
namespace {

// Only the attribute's name counts; its value is never read.
constexpr std::array<std::pair<const char*, theme::color>, 5> attribute_colors = {{
    {"primary", theme::color::Primary},
    {"secondary", theme::color::Secondary},
    {"warning", theme::color::Warning},
    {"danger", theme::color::Danger},
    {"success", theme::color::Success},
}};

// Static, so the pointer that get_color_element_instancer() gives out stays valid after the call.
const uidoc::Context::Instancer& color_instancer() {
    static const uidoc::Context::Instancer instancer = [](uidoc::Document& document, const std::string& tag) {
        return std::unique_ptr<uidoc::Element>(new ElementColor(&document, tag));
    };
    return instancer;
}

} // namespace

ElementColor::ElementColor(uidoc::Document* owner, const std::string& tag) : uidoc::Element(owner, tag) {
    set_property(uidoc::PropertyId::display, uidoc::Property::make_keyword(uidoc::kw::display_inline));
}

ElementColor::~ElementColor() = default;

void ElementColor::on_attribute_change(const std::vector<std::string>& changed_names) {
    uidoc::Element::on_attribute_change(changed_names);
    for (const std::string& name : changed_names) {
        // A removed attribute leaves the colour it gave.
        if (!has_attribute(name)) continue;
        // With several colour attributes in one change, the last in changed_names wins, as each
        // match overwrites the property.
        for (const auto& [attribute, index] : attribute_colors) {
            if (name != attribute) continue;
            set_property(uidoc::PropertyId::color, uidoc::Property::make_colour(theme::get_color(index)));
        }
    }
}

void register_color_element(uidoc::Context& context) { context.register_instancer(color_element_tag, color_instancer()); }

const uidoc::Context::Instancer* get_color_element_instancer(const std::string& tag) {
    return tag == color_element_tag ? &color_instancer() : nullptr;
}

// Returns null for a foreign tag. The new element belongs to the caller and is not attached to the
// parent here.
std::unique_ptr<uidoc::Element> instance_color_element(uidoc::Element& parent, const std::string& tag) {
    const uidoc::Context::Instancer* instancer = get_color_element_instancer(tag);
    if (!instancer) return nullptr;
    std::unique_ptr<uidoc::Element> element = (*instancer)(*parent.owner_document(), tag);
    // The empty list runs the base class's handling but sets no colour.
    element->on_attribute_change({});
    return element;
}

} // namespace trelicui
