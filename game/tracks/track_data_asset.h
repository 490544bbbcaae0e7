#pragma once
// QZTT, the asset-type module of track data: it reads a track file's 'PNTS' chunk (the
// 56-byte segments of the centre line) and 'LNKS' chunk (the 8-byte sections that group
// them) into a TrackData record (slot 1) and frees it (slot 2). A file whose counts
// pass its chunks, or whose sections reach past its segments, is refused.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define TRACK_DATA_ASSET_ROUTINES(routine)                            \
    routine(qzTrackDataEntry, 0x000u)        /* func_QZTT_00400000 */ \
        routine(qzTrackDataShutdown, 0x048u) /* func_QZTT_00400048 */ \
        routine(qzTrackDataLoad, 0x050u)     /* func_QZTT_00400050 */ \
        routine(qzTrackDataUnload, 0x1E0u)   /* func_QZTT_004001E0 */
KIT_DECLARE_ROUTINES(TRACK_DATA_ASSET_ROUTINES)

namespace game::tracks::track_data_asset {

KIT_MODULE_ROUTINES(routines, TRACK_DATA_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x220;

extern const kit::GuestModule module;

/// Export slots (3), in slot order.
#define TRACK_DATA_ASSET_EXPORTS(slot)                                 \
    slot(shutdown, qzTrackDataShutdown)                                \
    slot(load, qzTrackDataLoad)     /* (ROM location) -> TrackData* */ \
    slot(unload, qzTrackDataUnload) /* (TrackData*) */
KIT_MODULE_EXPORTS(TRACK_DATA_ASSET_EXPORTS)

constexpr uint32_t asset_type = kit::four_cc("QZTT");
constexpr uint32_t segments_tag = kit::four_cc("PNTS");
constexpr uint32_t sections_tag = kit::four_cc("LNKS");

/// TrackData (16 bytes): the loaded asset.
namespace track_data {
constexpr uint32_t segment_count = 0x0; // u32: 0 until a 'PNTS' chunk is read
constexpr uint32_t section_count = 0x4; // u32: 0 until a 'LNKS' chunk is read
constexpr uint32_t segments = 0x8;      // u32: segment_count TrackSegments of 56 bytes
constexpr uint32_t sections = 0xC;      // u32: section_count TrackSections of 8 bytes
constexpr uint32_t size = 16;
} // namespace track_data

/// Each chunk: a u32 count, then count records copied byte for byte.
constexpr uint32_t count_bytes = 4;
constexpr uint32_t segment_bytes = 56;
constexpr uint32_t section_bytes = 8;

} // namespace game::tracks::track_data_asset
