// Loading the track: the 'QZTT' asset through the asset directory, the number of its
// segments, and the table of the distance from the start at which each segment
// begins, built by walking the keys in track order. A load replaces the module's
// track without giving the previous one back (one load per load of the module).
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace track_data_loading_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;

namespace {

/// The segments of all sections of the loaded track.
int32_t summed_segments(uint8_t* rdram) {
    const TrackSections sections = loaded_sections(rdram);
    int32_t total = 0;
    for (uint32_t s = 0; s < sections.count(); ++s) {
        total += static_cast<int32_t>(sections.segment_count(static_cast<int32_t>(s)));
    }
    return total;
}

} // namespace

TRELIC_FUNC void tdta_loadTrack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::track_data, kit::engine_asset_acquire(rdram, ctx, track_data_type, id));
    const int32_t total = summed_segments(rdram);
    s.set_s32(state::segment_total, total);
    const uint32_t table = total > 0 ? kit::engine_heap_allocate(rdram, ctx, 4 * static_cast<uint32_t>(total)) : 0;
    s.set_u32(state::start_distances, table);
    // MENDED: a full heap's null table was written through; the track then has no segments.
    if (total > 0 && table == 0) {
        s.set_s32(state::segment_total, 0);
        return;
    }
    module.call(rdram, ctx, tdta_buildStartDistances_offset);
}

TRELIC_FUNC void tdta_buildStartDistances(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t table = s.u32(state::start_distances);
    uint32_t key = track_key::make(0, 0);
    float distance = 0.0f;
    for (int32_t i = 0; i < s.s32(state::segment_total); ++i) {
        kit::guest_put_f32(rdram, table + 4 * static_cast<uint32_t>(i), distance);
        const uint32_t seg = segment_of(rdram, ctx, key);
        // A key that names no segment (keys stop at an empty section) adds no length.
        if (seg != 0) {
            distance += kit::guest_f32(rdram, seg + segment::length);
        }
        key = next_key(rdram, ctx, key);
    }
}

TRELIC_FUNC void tdta_getSegmentTotal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, summed_segments(rdram));
}

} // namespace track_data_loading_cpp
