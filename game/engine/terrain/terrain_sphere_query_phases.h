#pragma once
// The work the terrain's sphere queries do inside one visited cell: the piece-triangle
// phase and the placement phase. The three query slots share them and differ only in
// the points their members table names (counter, height tests, flag bits, records).
#include <cstdint>

#include "trelic/abi.h"

namespace game::engine::terrain {

/// The three sphere queries.
enum class SphereQuery {
    all,        // slot 17: pieces and placements by flag bits, results counted in QERY
    pieces,     // slot 8: piece triangles, counted by the query itself
    placements, // slot 36: model placements
};

/// What a query carries from cell to cell.
struct SphereQueryRun {
    SphereQuery query;
    float x, y, z, r;      // the sphere in world units
    int32_t parameter = 0; // QERY's query parameter, once read
    bool parameter_read = false;
    int32_t own_count = 0; // slot 8's results
};

/// One visited cell, with the sphere in its coordinates and the sub-cells it touches.
struct SphereQueryCell {
    uint32_t cell;  // QzTerrainCell
    uint32_t index; // its cell index
    uint32_t chunk; // QzTerrainChunk, not 0
    float lx, ly, lz;
    uint16_t mask;
};

/// Records every piece triangle of the cell that the sphere touches.
void sphere_piece_phase(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, const SphereQueryCell& cell);
/// Records every placement of the cell that the sphere touches; true when the buffer is
/// full afterwards, which ends the walk.
bool sphere_placement_phase(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, const SphereQueryCell& cell);

/// QERY's query parameter, read once per query.
int32_t query_parameter(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run);

} // namespace game::engine::terrain
