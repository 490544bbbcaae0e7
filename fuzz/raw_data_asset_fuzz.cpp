// Raw data files of any contents through the raw data asset type: the input is 'QZRW'
// id 0 of the synthetic image, which is also the companion data of its small terrain,
// so the terrain's slice hand-out reads the copy too. The data the loader gives is a
// heap block no larger than the input; every load leaves the heap as it was.
#include <cstdint>

#include "terrain_asset_stage.h"

namespace {

fuzz::terrain::Stage& stage() {
    static fuzz::terrain::Stage* const world = new fuzz::terrain::Stage(fuzz::terrain::four_cc("QZRW"));
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::terrain::Stage& world = stage();
    world.run({data, size}, [](uint8_t*, uint32_t raw) { FUZZ_CHECK(raw >= 0x80000000u); });
    // The terrain that takes this data as its companion.
    const uint32_t free_before = world.call(qzMemFreeTotal, {});
    if (world.call(qzAssetAcquire, {fuzz::terrain::four_cc("QZTR"), 0}) != 0) {
        world.call(qzAssetRelease, {fuzz::terrain::four_cc("QZTR"), 0});
    }
    FUZZ_CHECK(world.call(qzMemFreeTotal, {}) == free_before);
    return 0;
}
