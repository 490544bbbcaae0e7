// Terrain chunk files of any contents through the chunk asset type: the input is
// 'QZCT' id 0 of the synthetic image. A chunk the loader takes has pieces whose
// vertices lie in its vertex array, whose triangles lie in its triangle array and
// whose display lists end in G_ENDDL after vertex loads that stay in the array; every
// load, taken or refused, leaves the heap as it was.
#include <cstdint>

#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/terrain_records.h"
#include "terrain_asset_stage.h"

namespace {

namespace t = game::engine::terrain;
namespace qzct = game::engine::chunk_asset;

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(fuzz::terrain::four_cc("QZCT"));
    return *world;
}

void check_chunk(uint8_t* rdram, uint32_t chunk_address) {
    const game::kit::GuestRecord chunk(rdram, chunk_address);
    const uint32_t vertices = chunk.u32(t::terrain_chunk::vertices);
    const uint32_t vertices_end = vertices + chunk.u16(t::terrain_chunk::vertex_count) * t::vertex_bytes;
    const uint32_t pieces = chunk.u32(t::terrain_chunk::pieces);
    const uint32_t piece_count = chunk.u16(t::terrain_chunk::piece_count);
    const uint32_t triangles =
        piece_count == 0 ? 0 : game::kit::GuestRecord(rdram, pieces).u32(t::terrain_piece::triangles);
    for (uint32_t k = 0; k < piece_count; ++k) {
        const game::kit::GuestRecord piece(rdram, pieces + k * t::terrain_piece::bytes);
        const uint32_t first = piece.u32(t::terrain_piece::first_vertex);
        FUZZ_CHECK(first >= vertices && first + piece.u16(t::terrain_piece::vertex_count) * t::vertex_bytes <= vertices_end);
        FUZZ_CHECK(piece.u32(t::terrain_piece::triangles) >= triangles);
        bool ended = false;
        for (uint32_t at = piece.u32(t::terrain_piece::display_list); !ended; at += qzct::command_bytes) {
            const uint32_t w0 = game::kit::guest_word(rdram, at);
            const uint32_t w1 = game::kit::guest_word(rdram, at + 4);
            ended = w0 == qzct::g_enddl;
            if ((w0 >> 24) == 1) {
                const uint32_t n = (w0 >> 12) & 0xFF;
                FUZZ_CHECK((w1 | 0x80000000u) >= vertices && (w1 | 0x80000000u) + n * t::vertex_bytes <= vertices_end);
            } else {
                FUZZ_CHECK(ended || (w0 >> 24) == 5 || (w0 >> 24) == 6);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage().run({data, size}, check_chunk);
    return 0;
}
