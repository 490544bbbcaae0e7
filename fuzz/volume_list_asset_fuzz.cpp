// Volume files of any contents through the volume list asset type: the input is 'QZVL'
// id 0 of the synthetic image. A file the loader takes gives a list whose volumes each
// have a plane array exactly when they have planes, no more of either than the input
// could hold; every load, taken or refused, leaves the heap as it was once the asset
// is released.
#include <cstdint>

#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/tracks/volume_list_asset.h"
#include "terrain_asset_stage.h"

namespace {

namespace qzvl = game::tracks::volume_list_asset;

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(qzvl::asset_type);
    return *world;
}

void check_volumes(uint8_t* rdram, uint32_t address) {
    const game::kit::GuestRecord list(rdram, address);
    const auto count = static_cast<uint32_t>(list.s32(qzvl::volume_list::volume_count));
    FUZZ_CHECK((count == 0) == (list.u32(qzvl::volume_list::volumes) == 0));
    FUZZ_CHECK(count <= fuzz::terrain::max_input / (qzvl::chunk::count_bytes + qzvl::chunk::sphere_bytes));
    uint64_t planes = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const game::kit::GuestRecord v(rdram, list.u32(qzvl::volume_list::volumes) + k * qzvl::volume::size);
        const auto n = static_cast<uint32_t>(v.s32(qzvl::volume::plane_count));
        FUZZ_CHECK((n == 0) == (v.u32(qzvl::volume::planes) == 0));
        planes += n;
    }
    FUZZ_CHECK(planes <= fuzz::terrain::max_input / qzvl::plane::size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage().run({data, size}, check_volumes);
    return 0;
}
