// Terrain files of any contents through the terrain asset type: the input is 'QZTR' id 0
// of the synthetic image, whose other terrain files, chunks and companion data stay
// as the image has them. A file the loader takes gives a grid whose every present
// cell points at a chunk of the image or at none, and whose companion slices lie in
// the companion buffer; every load, taken or refused, leaves the heap as it was.
#include <cstdint>

#include "game/engine/terrain/terrain_records.h"
#include "terrain_asset_stage.h"

namespace {

namespace t = game::engine::terrain;

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(fuzz::terrain::four_cc("QZTR"));
    return *world;
}

void check_terrain(uint8_t* rdram, uint32_t terrain_address) {
    const game::kit::GuestRecord terrain(rdram, terrain_address);
    const uint32_t cells = terrain.u32(t::terrain_record::cells);
    const uint32_t count = uint32_t{terrain.u8(t::terrain_record::cells_x)} * terrain.u8(t::terrain_record::cells_y);
    FUZZ_CHECK(count == 0 || cells != 0);
    const uint32_t buffer = terrain.u32(t::terrain_record::raw_buffer);
    for (uint32_t index = 0; index < count; ++index) {
        const game::kit::GuestRecord cell(rdram, cells + index * t::terrain_cell::bytes);
        const uint32_t chunk = cell.u32(t::terrain_cell::chunk);
        if (chunk == 0) {
            continue;
        }
        const game::kit::GuestRecord c(rdram, chunk);
        for (uint32_t k = 0; k < c.u16(t::terrain_chunk::piece_count); ++k) {
            const uint32_t raw = game::kit::guest_word(
                rdram, c.u32(t::terrain_chunk::pieces) + k * t::terrain_piece::bytes + t::terrain_piece::raw);
            FUZZ_CHECK(raw == 0 || (buffer != 0 && raw >= buffer));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage().run({data, size}, check_terrain);
    return 0;
}
