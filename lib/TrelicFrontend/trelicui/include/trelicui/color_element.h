#pragma once
// "trelic-color": an inline span of markup text in one of five theme colours, chosen by
// an attribute (<trelic-color primary>, secondary, warning, danger, success).
#include <memory>
#include <string>
#include <vector>

#include "uidoc/context.h"
#include "uidoc/element.h"

namespace trelicui {

inline constexpr const char* color_element_tag = "trelic-color";

class ElementColor : public uidoc::Element {
public:
    ElementColor(uidoc::Document* owner, const std::string& tag);
    ~ElementColor() override;
    void on_attribute_change(const std::vector<std::string>& changed_names) override;
};

/// Makes the context build ElementColor for the tag "trelic-color".
void register_color_element(uidoc::Context& context);
/// The ElementColor instancer for "trelic-color", else null.
const uidoc::Context::Instancer* get_color_element_instancer(const std::string& tag);
/// A new ElementColor in the parent's document, with an empty attribute list applied;
/// null for another tag. The caller appends it where it belongs.
std::unique_ptr<uidoc::Element> instance_color_element(uidoc::Element& parent, const std::string& tag);

} // namespace trelicui
