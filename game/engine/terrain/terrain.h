#pragma once
// TERR, the terrain module: which terrain each render channel shows, the per-frame
// view footprint and visible-cell pass that find the cells a channel sees, the
// terrain's four sort lists, the placement search, and the drawing passes that draw
// the visible cells' pieces and placed models. Its neighbours are reached
// through their export tables, kept in its cells from the entry on; its constants
// (profiling names, search seeds, the chord-mask table) are read from its data.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define TERRAIN_ROUTINES(routine)                                             \
    routine(qzTerrModuleInit, 0x0000u)              /* chosen */             \
        routine(qzTerrCreateSortLists, 0x0400u)     /* chosen */             \
        routine(qzTerrAllocViews, 0x0480u)          /* chosen */             \
        routine(qzTerrShutdown, 0x0500u)            /* chosen */             \
        routine(qzTerrAttachChannel, 0x0600u)       /* chosen */             \
        routine(qzTerrSetChannelTerrain, 0x06E0u)   /* func_TERR_004006E0 */ \
        routine(qzTerrGetChannelTerrain, 0x0780u)   /* chosen */             \
        routine(qzTerrGetTerrain, 0x07A0u)          /* chosen */             \
        routine(qzTerrFindVisibleCells, 0x1400u)    /* chosen */             \
        routine(qzTerrLineCellCrossing, 0x1C00u)    /* chosen */             \
        routine(qzTerrChordMask, 0x2200u)           /* chosen */             \
        routine(qzTerrBuildFootprint, 0x2400u)      /* chosen */             \
        routine(qzTerrFootprintBounds, 0x2700u)     /* chosen */             \
        routine(qzTerrLowestFarCorner, 0x2800u)     /* chosen */             \
        routine(qzTerrClampFarCorners, 0x2880u)     /* chosen */             \
        routine(qzTerrMoveToHeight, 0x2A00u)        /* chosen */             \
        routine(qzTerrConvexHull2d, 0x2A80u)        /* chosen */             \
        routine(qzTerrTestPartsPoint, 0x4800u)      /* chosen */             \
        routine(qzTerrTestPartsSegment, 0x4980u)    /* chosen */             \
        routine(qzTerrTestPartsSphere, 0x4B00u)     /* chosen */             \
        routine(qzTerrGetSubCellMask, 0x4C80u)      /* chosen */             \
        routine(qzTerrQuerySphere, 0x4E00u)         /* chosen */             \
        routine(qzTerrQuerySpherePieces, 0x5000u)   /* chosen */             \
        routine(qzTerrQuerySpherePlacements, 0x5100u) /* chosen */           \
        routine(qzTerrLocateCell, 0x0D84u)          /* chosen */             \
        routine(qzTerrSetPartMatrix, 0x8300u)       /* func_TERR_00408300 */ \
        routine(qzTerrSetPlacementProps, 0x8534u)   /* func_TERR_00408534 */ \
        routine(qzTerrGetPartMatrix, 0x8614u)       /* func_TERR_00408614 */ \
        routine(qzTerrGetPlacementProps, 0xAB14u)   /* func_TERR_0040AB14 */ \
        routine(qzTerrSetCollidable, 0xABB4u)       /* func_TERR_0040ABB4 */ \
        routine(qzTerrGetCollidable, 0xABE0u)       /* func_TERR_0040ABE0 */ \
        routine(qzTerrGetPlacement, 0xAC04u)        /* chosen */             \
        routine(qzTerrGetPlacementModel, 0xAC44u)   /* chosen */             \
        routine(qzTerrSetPlacementModel, 0xAC84u)   /* chosen */             \
        routine(qzTerrSurfaceHeight, 0x0E24u)       /* chosen */             \
        routine(qzTerrSurfaceNormal, 0x0F04u)       /* chosen */             \
        routine(qzTerrSurfaceWord, 0x11A4u)         /* func_TERR_004011A4 */ \
        routine(qzTerrSurfaceColor, 0x1244u)        /* chosen */             \
        routine(qzTerrSurfaceVertices, 0x1304u)     /* chosen */             \
        routine(qzTerrSurfaceCellCentre, 0x13A4u)   /* chosen */             \
        routine(qzTerrSurfaceTexture, 0x60A4u)      /* func_TERR_004060A4 */ \
        routine(qzTerrSurfaceColorAt, 0x6124u)      /* chosen */             \
        routine(qzTerrSurfaceTexelAt, 0x6204u)      /* chosen */             \
        routine(qzTerrTriangleWeights, 0x6404u)     /* chosen */             \
        routine(qzTerrFindSurfaces, 0x6604u)        /* chosen */             \
        routine(qzTerrFindSurfacesByTexture, 0x6824u) /* chosen */           \
        routine(qzTerrGroundHeights, 0x6944u)       /* chosen */             \
        routine(qzTerrSnapToCell, 0x6A64u)          /* chosen */             \
        routine(qzTerrLineCellMask, 0x7000u)        /* chosen */             \
        routine(qzTerrSegmentCellMask, 0x7140u)     /* chosen */             \
        routine(qzTerrFindPlacementAt, 0x7300u)     /* chosen */             \
        routine(qzTerrQuerySegment, 0x7480u)        /* chosen */             \
        routine(qzTerrQuerySegmentPlacements, 0x7A00u) /* chosen */          \
        routine(qzTerrQuerySegmentPieces, 0x7D00u)  /* chosen */             \
        routine(qzTerrFindModelPlacements, 0x8000u) /* chosen */             \
        routine(qzTerrSetLodScale, 0x8100u)         /* chosen */             \
        routine(qzTerrReturnZero, 0x8140u)          /* chosen */             \
        routine(qzTerrCellInFarPass, 0x8150u)       /* chosen */             \
        routine(qzTerrDrawFarPass, 0xB000u)         /* chosen */             \
        routine(qzTerrDrawNearPass, 0xB100u)        /* chosen */             \
        routine(qzTerrDrawCell, 0xB200u)            /* chosen */             \
        routine(qzTerrSetSectorCulling, 0xB280u)    /* chosen */             \
        routine(qzTerrGetSectorCulling, 0xB290u)    /* chosen */             \
        routine(qzTerrSetSoloSelected, 0xB2A0u)     /* chosen */             \
        routine(qzTerrGetSoloSelected, 0xB2B0u)     /* chosen */             \
        routine(qzTerrDrawCellPieces, 0xB300u)      /* chosen */             \
        routine(qzTerrDrawCellPlacements, 0xB400u)  /* chosen */             \
        routine(qzTerrSectorVisible, 0xB600u)       /* chosen */             \
        routine(qzTerrGetPacked5, 0xB680u)          /* chosen */             \
        routine(qzTerrDrawPlacementModel, 0xB700u)  /* chosen */             \
        routine(qzTerrDrawPlacementBillboard, 0xB900u) /* chosen */          \
        routine(qzTerrDeferredDrawModel, 0xBB00u)   /* chosen */             \
        routine(qzTerrDeferredDrawBillboard, 0xBB80u) /* chosen */           \
        routine(qzTerrDeferDraw, 0xBC00u)           /* chosen */
KIT_DECLARE_ROUTINES(TERRAIN_ROUTINES)

namespace game::engine::terrain {

KIT_MODULE_ROUTINES(routines, TERRAIN_ROUTINES)
constexpr uint32_t code_bytes = 0xD350;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;


/// The module's cells, as offsets in its image: initialised data from 0xD350,
/// zero-initialised data from 0xF740.
namespace state {
constexpr uint32_t profile_names = 0xD350; // four strings of 16 bytes
constexpr uint32_t profile_name_bytes = 0x10;
constexpr uint32_t vertical_marker = 0xD6A8;          // f32: the slope the pass gives a vertical edge
// f32 each: how far inside the terrain's upper edges the segment queries move an end
// that lies on one (a fraction of the cell size), and the end height of the vertical
// probe that stands in for a point: added to a z of 0, else a factor of z.
constexpr uint32_t pieces_segment_pull_in_x0 = 0xD6AC;
constexpr uint32_t pieces_segment_pull_in = 0xD6B0; // x1, y0 and y1
constexpr uint32_t segment_probe_factor = 0xD6B4;
constexpr uint32_t segment_probe_end_height = 0xD6B8;
constexpr uint32_t segment_pull_in_x0 = 0xD6BC;
constexpr uint32_t segment_pull_in_x1 = 0xD6C0;
constexpr uint32_t segment_pull_in_y0 = 0xD6C4;
constexpr uint32_t segment_pull_in_y1 = 0xD6C8;
constexpr uint32_t triangle_weight_start = 0xD6CC;    // f32: the weights before the triangle's are found
constexpr uint32_t walkable_normal_z = 0xD6D0;        // f32: the least normal z of a walkable triangle
constexpr uint32_t placements_segment_probe_factor = 0xD6D8;
constexpr uint32_t placements_segment_probe_end_height = 0xD6DC;
constexpr uint32_t placements_segment_pull_in = 0xD6E0; // every end
constexpr uint32_t vertical_marker_crossing = 0xD6E4; // f32: the slope the crossing takes as vertical
constexpr uint32_t vertical_marker_segment = 0xD6E8;  // f32: the slope the segment mask gives a vertical segment
constexpr uint32_t box_min_seed = 0xD6EC;             // f32
constexpr uint32_t box_max_seed = 0xD6F0;             // f32
constexpr uint32_t level_view_threshold = 0xD6F4;     // f32
constexpr uint32_t lowest_corner_seed = 0xD6F8;       // f32
constexpr uint32_t leftmost_seed = 0xD6FC;            // f32
constexpr uint32_t best_direction_seed = 0xD700;      // f32
constexpr uint32_t sector_angle_offset = 0xD704;      // f32: moves the arctangent's range to start at 0
constexpr uint32_t sector_angle_scale = 0xD708;       // f32: radians to degrees
constexpr uint32_t split_key = 0xD710;                // f32: the near split less the cell height, per far pass
constexpr uint32_t chord_masks = 0xD718;              // 64 x 64 u16, row-major
constexpr uint32_t data_end = 0xF740;

constexpr uint32_t visible_count = 0xF740;
constexpr uint32_t fmtx_module = 0xF744;
constexpr uint32_t fvec_module = 0xF748;
constexpr uint32_t imtx_module = 0xF74C;
constexpr uint32_t stat_module = 0xF750;
constexpr uint32_t gmgr_module = 0xF754;
constexpr uint32_t modl_module = 0xF758;
constexpr uint32_t math_module = 0xF75C;
constexpr uint32_t chan_module = 0xF760;
constexpr uint32_t cbck_module = 0xF764;
constexpr uint32_t isct_module = 0xF768;
constexpr uint32_t qery_module = 0xF76C;
constexpr uint32_t sort_module = 0xF770;
constexpr uint32_t views = 0xF774;            // channel_count QzTerrainView records
constexpr uint32_t channel_count = 0xF778;
constexpr uint32_t channel_terrains = 0xF77C; // channel_count u32 'QZTR' ids, 0xFFFF = none
constexpr uint32_t query_keys = 0xF780;
constexpr uint32_t query_ids = 0xF784;
constexpr uint32_t query_vectors = 0xF788;
constexpr uint32_t query_tag_word = 0xF78C;
constexpr uint32_t query_count_word = 0xF790;
constexpr uint32_t query_flags = 0xF794;
constexpr uint32_t query_counter_word = 0xF798;
constexpr uint32_t cell_in_far_pass = 0xF7A0; // one byte per cell index
constexpr uint32_t cell_in_far_pass_bytes = 1028;
constexpr uint32_t lod_scale = 0xFBA4;        // address of channel_count f32
constexpr uint32_t near_split_distance = 0xFBA8; // f32: cells nearer than it are the near pass's
constexpr uint32_t near_projection = 0xFBAC;     // 3 x u32, then 3 x f32: the near pass's frustum
constexpr uint32_t near_pass_setup = 0xFBC4;     // nonzero: the next near pass clears depth first
constexpr uint32_t far_sort_list_a = 0xFBC8;  // key 85
constexpr uint32_t far_sort_list_b = 0xFBCC;  // key 80
constexpr uint32_t near_sort_list_a = 0xFBD0; // key 115
constexpr uint32_t near_sort_list_b = 0xFBD4; // key 110
constexpr uint32_t skip_placements = 0xFBD8;
constexpr uint32_t skip_pieces = 0xFBDC;
constexpr uint32_t hide_flagged_models = 0xFBE0;
constexpr uint32_t visible_capacity = 0xFBE4;
constexpr uint32_t visible_cells = 0xFBE8;
constexpr uint32_t scan_order = 0xFBEC;
constexpr uint32_t sector_culling = 0xFBF0;
constexpr uint32_t solo_selected = 0xFBF4;
constexpr uint32_t profile_slots = 0xFBF8; // 4 x s32
constexpr uint32_t placement_handles = 0xFC08; // 128 x u32
constexpr uint32_t bss_end = 0xFE08;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define TERRAIN_EXPORTS(slot, cell)                                          \
    slot(shutdown, qzTerrShutdown)                                           \
    slot(attach_channel, qzTerrAttachChannel)                                \
    slot(set_channel_terrain, qzTerrSetChannelTerrain)                       \
    slot(get_channel_terrain, qzTerrGetChannelTerrain)                       \
    slot(find_visible_cells, qzTerrFindVisibleCells)                         \
    slot(surface_height, qzTerrSurfaceHeight)                                \
    slot(surface_normal, qzTerrSurfaceNormal)                                \
    slot(surface_word, qzTerrSurfaceWord)                                    \
    slot(query_sphere_pieces, qzTerrQuerySpherePieces)                       \
    slot(get_terrain, qzTerrGetTerrain)                                      \
    slot(find_surfaces, qzTerrFindSurfaces)                                  \
    slot(query_segment_pieces, qzTerrQuerySegmentPieces)                     \
    slot(surface_color, qzTerrSurfaceColor)                                  \
    slot(surface_vertices, qzTerrSurfaceVertices)                            \
    slot(snap_to_cell, qzTerrSnapToCell)                                     \
    slot(surface_cell_centre, qzTerrSurfaceCellCentre)                       \
    slot(query_segment, qzTerrQuerySegment)                                  \
    slot(query_sphere, qzTerrQuerySphere)                                    \
    slot(surface_texture, qzTerrSurfaceTexture)                              \
    slot(find_surfaces_by_texture, qzTerrFindSurfacesByTexture)              \
    slot(surface_color_at, qzTerrSurfaceColorAt)                             \
    slot(surface_texel_at, qzTerrSurfaceTexelAt)                             \
    slot(ground_heights, qzTerrGroundHeights)                                \
    slot(set_sector_culling, qzTerrSetSectorCulling)                         \
    slot(get_sector_culling, qzTerrGetSectorCulling)                         \
    slot(set_solo_selected, qzTerrSetSoloSelected)                           \
    slot(get_solo_selected, qzTerrGetSoloSelected)                           \
    slot(find_model_placements, qzTerrFindModelPlacements)                   \
    slot(set_lod_scale, qzTerrSetLodScale)                                   \
    slot(return_zero, qzTerrReturnZero)                                      \
    slot(set_part_matrix, qzTerrSetPartMatrix)                               \
    slot(set_placement_props, qzTerrSetPlacementProps)                       \
    slot(get_part_matrix, qzTerrGetPartMatrix)                               \
    slot(get_placement_model, qzTerrGetPlacementModel)                       \
    slot(set_placement_model, qzTerrSetPlacementModel)                       \
    slot(find_placement_at, qzTerrFindPlacementAt)                           \
    slot(query_sphere_placements, qzTerrQuerySpherePlacements)               \
    slot(query_segment_placements, qzTerrQuerySegmentPlacements)             \
    slot(get_placement_props, qzTerrGetPlacementProps)                       \
    slot(set_collidable, qzTerrSetCollidable)                                \
    slot(get_collidable, qzTerrGetCollidable)                                \
    slot(get_placement, qzTerrGetPlacement)                                  \
    slot(cell_in_far_pass, qzTerrCellInFarPass)                              \
    slot(defer_draw, qzTerrDeferDraw)                                        \
    /* data slots: the addresses of three switch words that callers write */ \
    cell(skip_placements, state::skip_placements)                            \
    cell(skip_pieces, state::skip_pieces)                                    \
    cell(hide_flagged_models, state::hide_flagged_models)
KIT_MODULE_EXPORTS_WITH_CELLS(TERRAIN_EXPORTS)

constexpr uint32_t profile_section_count = 4;
constexpr uint32_t chord_positions = 64;
constexpr uint32_t placement_handle_capacity = 128;
/// 'QZTR' id of a channel that shows no terrain.
constexpr uint32_t no_terrain = 0xFFFF;

/// The engine parameter of the module's configuration block (visible capacity, scan order).
constexpr int32_t configuration_parameter = 17;
constexpr uint32_t default_visible_capacity = 64;

/// Keys of the channel record that the module reads.
namespace channel_key {
constexpr uint32_t camera_matrix = 2;
constexpr uint32_t callback_list = 6;
constexpr uint32_t eye = 7;
constexpr uint32_t direction = 8;
constexpr uint32_t view_volume = 10;
constexpr uint32_t channel_count = 13;
} // namespace channel_key

/// The per-frame callbacks' orders on a channel's list.
namespace callback_order {
constexpr uint32_t visible_cells = 40;
constexpr uint32_t far_pass = 45;
constexpr uint32_t near_pass = 100;
} // namespace callback_order

/// Keys of the four sort lists, in the order they are created.
namespace sort_key {
constexpr uint32_t far_b = 80;
constexpr uint32_t far_a = 85;
constexpr uint32_t near_b = 110;
constexpr uint32_t near_a = 115;
} // namespace sort_key

} // namespace game::engine::terrain
