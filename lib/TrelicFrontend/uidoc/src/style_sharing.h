#pragma once
// Computed values shared between elements that the cascade cannot tell apart: the same
// parent values, the same matching rules and the same inline declarations give the same
// values. A page of repeated rows then keeps one set of values per kind of element, not
// one per element, and builds each set once per restyle.
#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "uidoc/property.h"
#include "uidoc/property_map.h"
#include "uidoc/style_sheet.h"

namespace uidoc {

using ComputedValues = std::array<Property, property_count>;

/// What decides an element's computed values (with the sheet and the dp ratio, which
/// are fixed for one restyle).
struct CascadeInputs {
    std::shared_ptr<const ComputedValues> parent;
    std::vector<const StyleRule*> rules; // in the order they apply
    const PropertyMap* inline_declarations = nullptr;
};

/// Lives for one restyle of a document, which changes no element's declarations: the
/// inputs point at the elements' own.
class StyleSharing {
public:
    /// The values computed for the same inputs earlier in this restyle, or null.
    std::shared_ptr<const ComputedValues> find(const CascadeInputs& inputs) const;
    void add(CascadeInputs inputs, std::shared_ptr<const ComputedValues> values);

private:
    struct Entry {
        // Holds the parent's values, so that no other values take their address meanwhile.
        CascadeInputs inputs;
        std::shared_ptr<const ComputedValues> values;
    };
    static size_t hash_of(const CascadeInputs& inputs);
    static bool same_inputs(const Entry& entry, const CascadeInputs& inputs);

    std::unordered_map<size_t, std::vector<Entry>> entries_;
};

} // namespace uidoc
