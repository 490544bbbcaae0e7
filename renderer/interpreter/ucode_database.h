#pragma once
// The known RSP graphics microcodes: every variant with its family and flags, and
// the text and data databases that name the variants having a segment whose first
// `size` bytes hash to `hash`. A microcode is recognised when its text entry and its
// data entry name a variant in common.
#include "renderer/interpreter/gbi.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace Vexo {

/// One microcode variant.
struct GBIInstance {
    const char* name;
    GBIUCode ucode; // the family table it uses
    GBIFlags flags;
};

/// Marks an entry whose hash is not known yet: detection prints the hash it computed.
constexpr uint64_t placeholderSegmentHash = 0xFFFFFFFFFFFFFFFFull;

/// One database entry: the XXH3 64-bit hash (seed 0) of a segment's first `size`
/// bytes as emulated RAM stores them (32-bit words in host order).
struct GBISegment {
    uint32_t size;
    uint64_t hash;
    // In this order: among variants shared with the data entry, the last one wins.
    std::vector<const GBIInstance*> gbis;
};

/// The variant of a microcode whose segments match `text` and `data`: the last of the
/// text entry's variants that the data entry names too; null when they share none.
inline const GBIInstance* sharedVariant(const GBISegment& text, const GBISegment& data) {
    const GBIInstance* shared = nullptr;
    for (const GBIInstance* candidate : text.gbis) {
        if (std::find(data.gbis.begin(), data.gbis.end(), candidate) != data.gbis.end()) {
            shared = candidate;
        }
    }
    return shared;
}

/// The text and data databases detection looks microcodes up in.
struct UCodeDatabase {
    std::vector<GBISegment> text;
    std::vector<GBISegment> data;
    // Lookup hashes incrementally and needs both lists in ascending size; the first
    // manager to use the database sorts them once.
    bool sortedBySize = false;
};

/// The 110 known variants, in their order of definition.
std::span<const GBIInstance> builtInUCodeVariants();

/// The process-wide database of the known microcodes (94 text and 105 data entries,
/// in their order of definition until a manager sorts them).
UCodeDatabase& builtInUCodeDatabase();

} // namespace Vexo
