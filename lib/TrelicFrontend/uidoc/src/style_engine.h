#pragma once
// The cascade: which rules match an element, and the values it uses.
#include <array>
#include <memory>

#include "style_sharing.h"
#include "uidoc/element.h"

namespace uidoc {

class StyleEngine {
public:
    static bool matches(const ComplexSelector& selector, const Element& element);
    /// Restyles the dirty elements under root (all when `all`), taking the values sets
    /// that `sharing` kept for the same inputs; true when a value that layout reads changed.
    static bool update(Element& root, const StyleSheet& sheet, float dp_ratio, bool all, StyleSharing& sharing);
    /// A length in px: dp through the ratio, percentages of `percent_base`.
    static float resolve(const Property& p, float percent_base, float dp_ratio);

private:
    static void cascade(Element& e, const StyleSheet& sheet, float dp_ratio, StyleSharing& sharing,
                        bool& layout_changed);
    static std::shared_ptr<const ComputedValues> compute_values(const std::array<const Property*, property_count>& local,
                                                                const ComputedValues* parent_computed, float dp_ratio);
    static void walk(Element& e, const StyleSheet& sheet, float dp_ratio, bool force, StyleSharing& sharing,
                     bool& layout_changed);
    static void style_scrollbar(std::unique_ptr<Element>& bar, Element& owner, const char* tag,
                                const StyleSheet& sheet, float dp_ratio, StyleSharing& sharing, bool& layout_changed);
};

} // namespace uidoc
