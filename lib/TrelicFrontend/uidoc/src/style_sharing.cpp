#include "style_sharing.h"

#include <bit>
#include <functional>
#include <iterator>

namespace uidoc {

namespace {

void mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

// Every field, not only the value the cascade compares: the copy an element gets must
// be the one its own declarations would have given. Transforms are read for their
// primitives only, so equal lists built apart count as the same.
bool identical(const Property& a, const Property& b) {
    const bool same_transform = a.transform == b.transform || (a.transform && b.transform && *a.transform == *b.transform);
    return a.unit == b.unit && std::bit_cast<uint32_t>(a.number) == std::bit_cast<uint32_t>(b.number) &&
           a.keyword == b.keyword && a.colour == b.colour && a.text == b.text && same_transform &&
           a.specificity == b.specificity;
}

bool identical(const PropertyMap& a, const PropertyMap& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !identical(ia->second, ib->second)) return false;
    }
    return true;
}

} // namespace

size_t StyleSharing::hash_of(const CascadeInputs& inputs) {
    size_t seed = std::hash<const void*>{}(inputs.parent.get());
    for (const StyleRule* rule : inputs.rules) mix(seed, std::hash<const void*>{}(rule));
    if (inputs.inline_declarations) {
        for (const auto& [id, value] : *inputs.inline_declarations) {
            mix(seed, static_cast<size_t>(id));
            mix(seed, static_cast<size_t>(value.unit));
            mix(seed, std::bit_cast<uint32_t>(value.number));
            mix(seed, static_cast<size_t>(value.keyword));
        }
    }
    return seed;
}

bool StyleSharing::same_inputs(const Entry& entry, const CascadeInputs& inputs) {
    static const PropertyMap none;
    return entry.parent == inputs.parent && entry.rules == inputs.rules &&
           identical(entry.inline_declarations, inputs.inline_declarations ? *inputs.inline_declarations : none);
}

std::shared_ptr<const ComputedValues> StyleSharing::find(const CascadeInputs& inputs) const {
    const auto found = entries_.find(hash_of(inputs));
    if (found == entries_.end()) return nullptr;
    for (const Entry& entry : found->second) {
        if (same_inputs(entry, inputs)) return entry.values;
    }
    return nullptr;
}

void StyleSharing::add(const CascadeInputs& inputs, std::shared_ptr<const ComputedValues> values) {
    const size_t hash = hash_of(inputs);
    entries_[hash].push_back(Entry{inputs.parent, inputs.rules,
                                   inputs.inline_declarations ? *inputs.inline_declarations : PropertyMap{},
                                   std::move(values)});
    ++count_;
    ++built_;
}

void StyleSharing::drop_unused() {
    if (count_ < 2 * count_after_drop_ + 64) return;
    // A set is in use when something besides this table holds it: the table holds each
    // set once as an entry's values and once more for every entry it is the parent of.
    std::unordered_map<const ComputedValues*, long> held_here;
    for (const auto& [hash, bucket] : entries_) {
        for (const Entry& entry : bucket) {
            ++held_here[entry.values.get()];
            if (entry.parent) ++held_here[entry.parent.get()];
        }
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        std::vector<Entry>& bucket = it->second;
        std::erase_if(bucket, [&](const Entry& entry) {
            return entry.values.use_count() <= held_here[entry.values.get()];
        });
        it = bucket.empty() ? entries_.erase(it) : std::next(it);
    }
    count_ = 0;
    for (const auto& [hash, bucket] : entries_) count_ += bucket.size();
    count_after_drop_ = count_;
}

void StyleSharing::clear() {
    entries_.clear();
    count_ = 0;
    count_after_drop_ = 0;
}

} // namespace uidoc
