// Font files of any contents through the font asset type: the input is 'QZFT' id 0 of
// the synthetic image. A refused file leaves the heap's free list exactly as it was; an
// accepted one is a font the font module can draw with (characters for every glyph,
// every glyph's image one of the font's), and loading and freeing it leaves the free
// list as it was too.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/ui/font_asset.h"
#include "game/main_segment/engine_heap_layout.h"
#include "terrain_asset_stage.h"

namespace {

namespace qzft = game::engine::font_asset;

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(qzft::font_type);
    return *world;
}

std::vector<std::pair<uint32_t, uint32_t>> free_blocks(uint8_t* rdram) {
    namespace heap = game::main_segment::heap;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (uint32_t at = game::kit::guest_word(rdram, heap::free_head); at != 0;
         at = game::kit::guest_word(rdram, at + heap::node_next)) {
        blocks.emplace_back(at, game::kit::guest_word(rdram, at + heap::node_size));
    }
    return blocks;
}

void check_font(uint8_t* rdram, uint32_t font) {
    const game::kit::GuestRecord record(rdram, font);
    const int32_t images = record.s32(qzft::font::image_count);
    FUZZ_CHECK(images >= 0 && images <= static_cast<int32_t>(qzft::font::max_images));
    const uint32_t characters = record.u32(qzft::font::characters);
    uint32_t glyphs = 0;
    while (game::kit::guest_u8(rdram, characters + glyphs) != 0) {
        ++glyphs;
    }
    // At least glyph 0; a zero byte among the characters only shortens the string.
    FUZZ_CHECK(record.u32(qzft::font::bitmaps) != 0);
    const game::kit::GuestRecord glyph0(rdram, record.u32(qzft::font::bitmaps));
    const uint32_t image = glyph0.u32(qzft::bitmap::image);
    bool found = false;
    for (int32_t k = 0; k < images; ++k) {
        const uint32_t block = record.u32(qzft::font::images + 4 * static_cast<uint32_t>(k));
        FUZZ_CHECK(block % qzft::chunk::image_alignment == 0);
        found = found || block == image;
    }
    FUZZ_CHECK(found);
    for (uint32_t g = 1; g < glyphs; ++g) {
        const uint32_t at = record.u32(qzft::font::bitmaps) + g * qzft::bitmap::record_bytes;
        bool known = false;
        for (int32_t k = 0; k < images; ++k) {
            known = known || record.u32(qzft::font::images + 4 * static_cast<uint32_t>(k)) ==
                                 game::kit::guest_word(rdram, at + qzft::bitmap::image);
        }
        FUZZ_CHECK(known);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::terrain::Stage& world = stage();
    const auto before = free_blocks(world.rdram());
    world.run({data, size}, [](uint8_t* rdram, uint32_t font) { check_font(rdram, font); });
    FUZZ_CHECK(free_blocks(world.rdram()) == before);
    return 0;
}
