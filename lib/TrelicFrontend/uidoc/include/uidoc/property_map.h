#pragma once
// Declarations by property: a handful for each element or style, set by the dozen as
// the UI builds a page, so kept in one block in the order they were first set rather than
// a node for each, with each id's place in the block beside it: a button sets some thirty
// properties on itself, each set twice (its document element and its own style), and a
// look through the block for each of them cost more than the set.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "uidoc/property.h"

namespace uidoc {

class PropertyMap {
public:
    using value_type = std::pair<PropertyId, Property>;
    using const_iterator = std::vector<value_type>::const_iterator;

    PropertyMap() = default;
    PropertyMap(const PropertyMap&) = default;
    PropertyMap& operator=(const PropertyMap&) = default;
    // A map moved from is left empty, its places with it.
    PropertyMap(PropertyMap&& other) noexcept : entries_(std::move(other.entries_)), places_(other.places_) {
        other.forget_places();
    }
    PropertyMap& operator=(PropertyMap&& other) noexcept {
        entries_ = std::move(other.entries_);
        places_ = other.places_;
        other.forget_places();
        return *this;
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(PropertyId id) const {
        const uint8_t at = place(id);
        return at == absent ? entries_.end() : entries_.begin() + at;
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
        const uint8_t at = place(id);
        if (at == absent) return false;
        entries_.erase(entries_.begin() + at);
        if (static_cast<size_t>(id) < places_.size()) places_[static_cast<size_t>(id)] = absent;
        // The ones after it moved down one.
        for (size_t i = at; i < entries_.size(); ++i) {
            const auto moved = static_cast<size_t>(entries_[i].first);
            if (moved < places_.size()) places_[moved] = static_cast<uint8_t>(i);
        }
        return true;
    }

private:
    static constexpr uint8_t absent = 0xFF;
    static_assert(property_count < absent, "a place in the block must fit a byte");

    // Ids past the known properties are kept too (as the block did), found by a look.
    uint8_t place(PropertyId id) const {
        const auto index = static_cast<size_t>(id);
        if (index < places_.size()) return places_[index];
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == id) return static_cast<uint8_t>(i);
        }
        return absent;
    }
    Property* find_mutable(PropertyId id) {
        const uint8_t at = place(id);
        return at == absent ? nullptr : &entries_[at].second;
    }
    void store(Property* held, PropertyId id, const Property& value) {
        if (held) {
            assign(*held, value);
            return;
        }
        // Room for the usual dozen at once (a UI element sets about that many as it is
        // built), not a copy of them all at every doubling; a dozen still fits the
        // allocator's small blocks, which come and go much faster than larger ones. A
        // block that outgrows it takes room for most elements' whole set in one step.
        if (entries_.empty()) {
            entries_.reserve(first_capacity);
        } else if (entries_.size() == first_capacity && entries_.capacity() == first_capacity) {
            entries_.reserve(second_capacity);
        }
        const auto index = static_cast<size_t>(id);
        if (index < places_.size()) places_[index] = static_cast<uint8_t>(entries_.size());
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
    static constexpr size_t second_capacity = 36;
    std::vector<value_type> entries_;
    std::array<uint8_t, property_count> places_ = filled_places();

    void forget_places() {
        entries_.clear();
        places_ = filled_places();
    }
    static constexpr std::array<uint8_t, property_count> filled_places() {
        std::array<uint8_t, property_count> places{};
        places.fill(absent);
        return places;
    }
};

} // namespace uidoc
