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

/// Where the three queries differ.
struct SphereQueryMembers {
    bool counts_in_query;       // results counted in QERY's count, reset to 0 (else the query's own, from 0)
    bool resets_counter;        // QERY's counter word reset to 0 too
    bool cell_height_test;      // a cell, and a piece, whose top the sphere's bottom lies above is passed over
    bool placement_height_test; // likewise a placement
    bool marks_result_kinds;    // flag bit 1 for a part's result, bit 2 for a piece triangle's
    uint8_t part_test_models;   // the model flags that send a placement to the part walk
    bool moves_part_matrices;   // a part record in matrix form is brought to world coordinates by worldToCell
    bool moves_context_records; // and so are the context records the part walk added
};

/// By SphereQuery, in the order of its values: slots 17, 8 and 36.
inline constexpr SphereQueryMembers sphere_query_members[] = {
    {true, true, false, false, true, 0x76, true, true},
    {false, false, true, false, false, 0x00, false, false},
    {true, false, true, true, false, 0x06, false, false},
};

inline const SphereQueryMembers& members(SphereQuery query) {
    return sphere_query_members[static_cast<int>(query)];
}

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
