#pragma once
// The texture sets a change of text variant gives back and takes: the pictures with words on
// them (banners and captions) in each variant's language, in the order they are released and
// acquired. Texture 68 is in every set, so a change releases it and takes it again. The
// module's set-up takes a longer list of its own (selection_init.cpp): it acquires texture
// 63 too, and 68 at another place.
#include <array>
#include <cstdint>
#include <span>

#include "game/front_end/selection.h"

namespace game::front_end::selection::text_variant_textures {

constexpr uint32_t set_size = 13;
constexpr std::array<std::array<uint32_t, set_size>, text_variants> sets{{
    {49, 74, 6, 60, 20, 75, 28, 65, 63, 68, 21, 24, 1391},
    {1404, 1441, 1421, 1433, 1423, 1443, 1429, 1439, 1425, 1427, 1431, 1437, 68},
    {1403, 1440, 1420, 1432, 1422, 1442, 1428, 1438, 1424, 1426, 1430, 1436, 68},
}};

/// The set of `variant`; none for a variant outside 0..2.
constexpr std::span<const uint32_t> set_of(int32_t variant) {
    if (variant < 0 || variant >= static_cast<int32_t>(text_variants)) {
        return {};
    }
    return sets[static_cast<uint32_t>(variant)];
}

} // namespace game::front_end::selection::text_variant_textures
