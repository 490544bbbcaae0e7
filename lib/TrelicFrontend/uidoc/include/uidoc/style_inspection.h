#pragma once
// What a document debugger shows of an element's style: the rules that match it, in
// the order the cascade weighs them, the rule (or other source) each value comes from,
// and values and selectors written back as style-sheet text.
#include <string>
#include <vector>

#include "uidoc/element.h"
#include "uidoc/style_sheet.h"

namespace uidoc {

/// The rules of the element's context base sheet and its document's sheet that match it,
/// weakest first (specificity, then the base sheet's rules before the document's, then
/// source order). Empty for an element outside a document.
std::vector<const StyleRule*> matching_rules(Element& element);

/// Where the element's value of the property comes from: "inline", the selector of the
/// winning rule, "inherited" or "default".
std::string value_source(Element& element, PropertyId id);

/// Style-sheet text of a selector ("div.row > #name:hover").
std::string selector_text(const ComplexSelector& selector);
/// Style-sheet text of one property's value ("12px", "auto", "rgba(255, 0, 0, 255)").
std::string property_value_text(PropertyId id, const Property& value);

} // namespace uidoc
