#include "synthetic_rom/image_microcode.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "synthetic_rom/initialised_data.h"

namespace synthetic_rom {

namespace {

/// The hash detection computes over a segment that emulated RAM holds as these words
/// (host order, as RDRAM keeps its words).
uint64_t segment_hash(const std::vector<uint32_t>& words) {
    return XXH3_64bits(words.data(), words.size() * sizeof(uint32_t));
}

} // namespace

const Vexo::GBIInstance& image_microcode_variant() {
    for (const Vexo::GBIInstance& variant : Vexo::builtInUCodeVariants()) {
        if (std::strcmp(variant.name, "F3DEX2.fifo 2.08") == 0) {
            return variant;
        }
    }
    throw std::logic_error("no F3DEX2.fifo 2.08 among the known microcodes");
}

void add_image_microcode(Vexo::UCodeDatabase& database) {
    namespace init = init_data;
    const Vexo::GBIInstance* variant = &image_microcode_variant();
    database.text.push_back({init::graphics_microcode_bytes, segment_hash(init::graphics_microcode_text()), {variant}});
    database.data.push_back({init::graphics_microcode_bytes, segment_hash(init::graphics_microcode_data()), {variant}});
    // Detection hashes the entries in ascending size.
    const auto by_size = [](const Vexo::GBISegment& a, const Vexo::GBISegment& b) { return a.size < b.size; };
    std::stable_sort(database.text.begin(), database.text.end(), by_size);
    std::stable_sort(database.data.begin(), database.data.end(), by_size);
    database.sortedBySize = true;
}

void register_image_microcode() {
    add_image_microcode(Vexo::builtInUCodeDatabase());
}

} // namespace synthetic_rom
