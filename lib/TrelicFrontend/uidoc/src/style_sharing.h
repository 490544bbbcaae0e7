#pragma once
// Computed values shared between elements that the cascade cannot tell apart: the same
// parent values, the same matching rules and the same inline declarations give the same
// values. A page of repeated rows then keeps one set of values per kind of element, not
// one per element. The sets are kept from one restyle to the next while an element still
// uses them, so a page that rebuilds its rows as they were builds no set again.
#include <array>
#include <cstddef>
#include <cstdint>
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

/// Lives with a document's rules and dp ratio (the document forgets it when either
/// changes): the rules are named by address, the inline declarations are copied.
class StyleSharing {
public:
    /// The values computed for the same inputs before, or null.
    std::shared_ptr<const ComputedValues> find(const CascadeInputs& inputs) const;
    void add(const CascadeInputs& inputs, std::shared_ptr<const ComputedValues> values);
    /// After a restyle: lets go of the sets no element uses any more, once enough of them
    /// may have piled up to be worth the look.
    void drop_unused();
    void clear();
    /// How many sets of values have been added (built by the cascade) so far.
    uint64_t built() const { return built_; }

private:
    struct Entry {
        // Holds the parent's values, so that no other values take their address meanwhile.
        std::shared_ptr<const ComputedValues> parent;
        std::vector<const StyleRule*> rules;
        PropertyMap inline_declarations;
        std::shared_ptr<const ComputedValues> values;
    };
    static size_t hash_of(const CascadeInputs& inputs);
    static bool same_inputs(const Entry& entry, const CascadeInputs& inputs);

    std::unordered_map<size_t, std::vector<Entry>> entries_;
    size_t count_ = 0;
    size_t count_after_drop_ = 0;
    uint64_t built_ = 0;
};

} // namespace uidoc
