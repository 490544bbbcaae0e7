#pragma once
// Declarations by property: a handful for each element or style, set by the dozen as
// the UI builds a page, so kept in one block in the order they were first set (a look
// through a dozen ids costs less than keeping them sorted) rather than a node for each.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "uidoc/property.h"

namespace uidoc {

class PropertyMap {
public:
    using value_type = std::pair<PropertyId, Property>;
    using const_iterator = std::vector<value_type>::const_iterator;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(PropertyId id) const {
        return std::find_if(entries_.begin(), entries_.end(), [id](const value_type& entry) { return entry.first == id; });
    }
    const Property* get(PropertyId id) const {
        const auto at = find(id);
        return at == entries_.end() ? nullptr : &at->second;
    }
    bool contains(PropertyId id) const { return find(id) != entries_.end(); }
    size_t count(PropertyId id) const { return contains(id) ? 1u : 0u; }
    const Property& at(PropertyId id) const {
        if (const Property* found = get(id)) return *found;
        throw std::out_of_range("uidoc::PropertyMap::at");
    }

    /// Stores the value; false (and nothing stored) when the same value with the same
    /// specificity is there already.
    bool set_if_changed(PropertyId id, const Property& value) {
        Property* held = find_mutable(id);
        if (held && held->same_value(value) && held->specificity == value.specificity) return false;
        store(held, id, value);
        return true;
    }
    void set(PropertyId id, const Property& value) { store(find_mutable(id), id, value); }
    bool erase(PropertyId id) {
        const auto at = find(id);
        if (at == entries_.end()) return false;
        entries_.erase(at);
        return true;
    }

private:
    Property* find_mutable(PropertyId id) {
        for (value_type& entry : entries_) {
            if (entry.first == id) return &entry.second;
        }
        return nullptr;
    }
    void store(Property* held, PropertyId id, const Property& value) {
        if (held) {
            assign(*held, value);
            return;
        }
        // Room for the usual dozen at once (a UI element sets about that many as it is
        // built), not a copy of them all at every doubling; a dozen still fits the
        // allocator's small blocks, which come and go much faster than larger ones.
        if (entries_.empty()) entries_.reserve(first_capacity);
        entries_.emplace_back(id, value);
    }

    // Most values are numbers, keywords or colours: their text and transform stay
    // untouched when neither side has one.
    static void assign(Property& to, const Property& from) {
        to.unit = from.unit;
        to.number = from.number;
        to.keyword = from.keyword;
        to.colour = from.colour;
        to.specificity = from.specificity;
        if (!to.text.empty() || !from.text.empty()) to.text = from.text;
        if (to.transform || from.transform) to.transform = from.transform;
    }

    static constexpr size_t first_capacity = 12;
    std::vector<value_type> entries_;
};

} // namespace uidoc
