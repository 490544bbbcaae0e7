#pragma once
// What the terrain's three segment queries share between their walk over the cells and
// the two phases that test one cell: which query runs (its differences in one table)
// and the cell as the walk prepared it.
#include <cstdint>

#include "trelic/abi.h"

namespace game::engine::terrain::segment_query {

/// The three segment queries: slot 16 (placements and triangles, chosen by flags),
/// slot 37 (placements) and slot 11 (triangles).
enum class Member : uint8_t { all, placements, pieces };

/// Where the three queries differ, besides the tests each runs in a cell.
struct Variant {
    Member member;
    /// Module-data offsets of the point probe's end height (for a z of 0) and factor; 0:
    /// a point segment answers nothing.
    uint32_t probe_end_height;
    uint32_t probe_factor;
    /// Module-data offsets of the pull-in fractions of x0, x1, y0 and y1.
    uint32_t pull_in[4];
    /// Results from entry 0 at a counter of its own (8 bits), the QERY count left alone.
    bool own_counter;
    /// The cell rectangle tested before clipping; ends located in the cell with heights
    /// relative to it, in the chunk's stored units; an empty path mask skips the cell.
    bool cell_frame;
    /// Placements only when collidable, with a model, whose model is not excluded.
    bool collidable_placements;
    /// Results sorted by key before they are handed back.
    bool sorted;
    /// The flags table marks each result's kind.
    bool marks_kinds;
};

const Variant& variant_of(Member member);

/// One cell as the walk hands it to the phases.
struct CellWork {
    const Variant* variant;
    uint32_t cell; // QzTerrainCell
    uint32_t cell_index;
    uint32_t chunk; // QzTerrainChunk
    uint16_t path_mask;
    float min_z;
    float local[6];   // the sub-segment's cell-local ends (lx0, ly0, lz0, lx1, ly1, lz1)
    float sub[4];     // the sub-segment's world ends (x0s, y0s, x1s, y1s)
    float clipped[6]; // the clipped segment P0', P1' (world)
    // The caller's start and direction in X and Y, before any clipping.
    float x0;
    float y0;
    float dx;
    float dy;
};

/// The placements of the cell's chunk that the segment crosses (slots 16 and 37).
void placement_phase(uint8_t* rdram, trelic_context* ctx, const CellWork& work);
/// The collision triangles of the cell's chunk that the segment crosses (slots 16 and
/// 11); `counter` is slot 11's own result count.
void triangle_phase(uint8_t* rdram, trelic_context* ctx, const CellWork& work, uint32_t& counter);

} // namespace game::engine::terrain::segment_query
