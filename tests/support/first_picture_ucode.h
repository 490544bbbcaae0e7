#pragma once
// Makes the first picture's made-up microcode known to the renderer as F3DEX2: one
// text and one data entry holding the hashes of its two segments, added to the
// process's microcode database (test processes only; the program's own tables never
// know it). Call it before the renderer's interpreter is made.
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "first_picture_scene.h"
#include "renderer/interpreter/ucode_database.h"

namespace test::first_picture {

/// The variant the made-up microcode stands for.
inline const Vexo::GBIInstance& f3dex2_variant() {
    for (const Vexo::GBIInstance& variant : Vexo::builtInUCodeVariants()) {
        if (std::strcmp(variant.name, "F3DEX2.fifo 2.08") == 0) {
            return variant;
        }
    }
    throw std::logic_error("no F3DEX2.fifo 2.08 among the known microcodes");
}

/// The hash detection computes over a segment that emulated RAM holds as these words.
inline uint64_t segment_hash(const std::vector<uint32_t>& words) {
    return XXH3_64bits(words.data(), words.size() * sizeof(uint32_t));
}

inline void add_entries(Vexo::UCodeDatabase& database) {
    const Vexo::GBIInstance* variant = &f3dex2_variant();
    database.text.push_back({ucode_text_bytes, segment_hash(ucode_text()), {variant}});
    database.data.push_back({ucode_data_bytes, segment_hash(ucode_data()), {variant}});
    // Detection hashes the entries in ascending size; keep that order.
    const auto bySize = [](const Vexo::GBISegment& a, const Vexo::GBISegment& b) { return a.size < b.size; };
    std::stable_sort(database.text.begin(), database.text.end(), bySize);
    std::stable_sort(database.data.begin(), database.data.end(), bySize);
    database.sortedBySize = true;
}

/// Into the process-wide database that the renderer's interpreter uses.
inline void register_ucode() {
    add_entries(Vexo::builtInUCodeDatabase());
}

} // namespace test::first_picture
