#pragma once
// From a matrix's physical address to its entries in the frame's group-index lists,
// in recording order. A flat list: it is filled at every recorded transform and
// keeps its storage across frames, where a tree would allocate at every insert;
// lookups happen only for the rare group edits by address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vexo {

class TransformAddressMap {
public:
    using Entry = std::pair<uint32_t, uint32_t>; // physical address, list index
    using const_iterator = std::vector<Entry>::const_iterator;

    void emplace(uint32_t address, uint32_t index) { entries.emplace_back(address, index); }
    void clear() { entries.clear(); }
    bool empty() const { return entries.empty(); }

    size_t count(uint32_t address) const {
        return static_cast<size_t>(
            std::count_if(entries.begin(), entries.end(), [address](const Entry& e) { return e.first == address; }));
    }

    /// The first entry of an address in recording order, end() when there is none.
    const_iterator find(uint32_t address) const {
        return std::find_if(entries.begin(), entries.end(), [address](const Entry& e) { return e.first == address; });
    }
    const_iterator end() const { return entries.end(); }

    /// Calls visit(index) for each entry of an address, in recording order.
    template <typename Visit>
    void forEach(uint32_t address, Visit&& visit) const {
        for (const Entry& entry : entries) {
            if (entry.first == address) {
                visit(entry.second);
            }
        }
    }

private:
    std::vector<Entry> entries;
};

} // namespace Vexo
