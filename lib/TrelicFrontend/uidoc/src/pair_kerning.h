#pragma once
// A font's kerning as its GPOS table gives it (the 'kern' feature's pair adjustments,
// by glyph pairs or by glyph classes), which is how current fonts kern and what
// browsers apply in place of the older kern table.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace uidoc {

class PairKerning {
public:
    /// The kerning of a GPOS table's bytes; none when it is absent or malformed.
    static PairKerning read(std::span<const uint8_t> gpos);

    bool empty() const { return lookups_.empty(); }
    /// The change to the left glyph's advance before the right one, in font units.
    int adjustment(uint32_t left, uint32_t right) const;

private:
    /// The subtable's adjustment, or false when it does not apply to the pair.
    bool apply(size_t subtable, uint32_t left, uint32_t right, int& adjustment) const;

    std::vector<uint8_t> bytes_;
    std::vector<std::vector<size_t>> lookups_; // each lookup's pair subtables
    mutable std::unordered_map<uint64_t, int> known_;
};

} // namespace uidoc
