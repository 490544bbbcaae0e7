#pragma once
// World transforms by matrix-group id: ascending ids, equal ids in insertion order. A
// flat list: it is rebuilt for every matched frame and keeps its storage, where a tree
// would allocate at every insert.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vexo {

class TransformIdIndex {
public:
    using Entry = std::pair<uint32_t, uint32_t>; // id, world transform
    using const_iterator = std::vector<Entry>::const_iterator;

    /// Inserts after the entries of an equal id.
    void emplace(uint32_t id, uint32_t transform) {
        if (entries.empty() || entries.back().first <= id) {
            entries.emplace_back(id, transform);
            return;
        }
        const auto after = std::upper_bound(entries.begin(), entries.end(), id,
                                            [](uint32_t key, const Entry& e) { return key < e.first; });
        entries.insert(after, Entry{id, transform});
    }
    /// Replaces the entries by (id, transform) pairs listed in ascending transform order.
    template <typename Fill>
    void rebuildInTransformOrder(Fill fill) {
        entries.clear();
        fill([this](uint32_t id, uint32_t transform) { entries.emplace_back(id, transform); });
        // Transforms ascend within every id, so ordering by the pair keeps insertion order.
        std::sort(entries.begin(), entries.end());
    }
    void clear() { entries.clear(); }
    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};

} // namespace Vexo
