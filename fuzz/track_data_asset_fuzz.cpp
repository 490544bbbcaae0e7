// Track files of any contents through the track data asset type: the input is 'QZTT'
// id 0 of the synthetic image. A file the loader takes gives a record whose arrays hold
// its counts and whose every section lies inside the segment array; every load, taken
// or refused, leaves the heap as it was once the asset is released.
#include <cstdint>

#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_asset.h"
#include "terrain_asset_stage.h"

namespace {

namespace qztt = game::tracks::track_data_asset;
namespace tdta = game::tracks::track_data;

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(qztt::asset_type);
    return *world;
}

void check_track(uint8_t* rdram, uint32_t address) {
    const game::kit::GuestRecord track(rdram, address);
    const uint32_t segments = track.u32(qztt::track_data::segment_count);
    const uint32_t sections = track.u32(qztt::track_data::section_count);
    FUZZ_CHECK((segments == 0) == (track.u32(qztt::track_data::segments) == 0));
    FUZZ_CHECK((sections == 0) == (track.u32(qztt::track_data::sections) == 0));
    FUZZ_CHECK(segments <= fuzz::terrain::max_input / qztt::segment_bytes);
    FUZZ_CHECK(sections <= fuzz::terrain::max_input / qztt::section_bytes);
    for (uint32_t s = 0; s < sections; ++s) {
        const game::kit::GuestRecord section(rdram, track.u32(qztt::track_data::sections) + s * tdta::section::size);
        FUZZ_CHECK(uint64_t{section.u32(tdta::section::first_segment)} + section.u32(tdta::section::segment_count) <=
                   segments);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage().run({data, size}, check_track);
    return 0;
}
