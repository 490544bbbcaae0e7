/*
 * Picks one of three fixed position tables by sample count and copies it into a multisampling
 * description. Support is tested before the count, so without custom positions the
 * default-constructed description comes back whatever count was asked for, and a count below 2 is
 * stored without turning custom positions on.
 */
#include "renderer/workloads/multisampling_pattern.h"

#include <cstddef>

namespace Vexo {

namespace {

// Positions in sixteenths of a pixel; the eight-sample pattern has one sample in each
// row and column of an 8 by 8 grid.
constexpr pravik::RenderSampleLocation twoSamples[] = {{2, 2}, {6, 6}};
constexpr pravik::RenderSampleLocation fourSamples[] = {{3, 1}, {7, 3}, {1, 5}, {5, 7}};
constexpr pravik::RenderSampleLocation eightSamples[] = {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}};

// N is deduced from the table itself, so the loop bound always matches the table, and
// sampleLocations needs room for the longest one, eight entries.
template <size_t N>
void copyLocations(pravik::RenderMultisampling& multisampling, const pravik::RenderSampleLocation (&locations)[N]) {
    for (size_t i = 0; i < N; ++i) {
        multisampling.sampleLocations[i] = locations[i];
    }
}

} // namespace

pravik::RenderMultisampling generateMultisamplingPattern(uint32_t sampleCount, bool sampleLocationsSupported) {
    pravik::RenderMultisampling multisampling;
    if (!sampleLocationsSupported) {
        return multisampling;
    }
    multisampling.sampleCount = sampleCount;
    if (sampleCount < 2) {
        return multisampling;
    }
    multisampling.sampleLocationsEnabled = true;
    switch (sampleCount) {
    case 2:
        copyLocations(multisampling, twoSamples);
        break;
    case 4:
        copyLocations(multisampling, fourSamples);
        break;
    case 8:
        copyLocations(multisampling, eightSamples);
        break;
    default:
        break;
    }
    return multisampling;
}

} // namespace Vexo
