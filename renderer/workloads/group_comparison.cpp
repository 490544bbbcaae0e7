/*
 * Measures how far one pair of view and projection matrices lies from many stored pairs in a
 * single pass. The table is used in a fixed order: reset sizes it, set stores each group and
 * tracks which elements all groups share, and distancesFrom skips the shared elements and sums the
 * others. The probe keeps just a view translation and a finiteness flag, for a cheap test before
 * the full sum.
 */
#include "renderer/workloads/group_comparison.h"

#include <cmath>

namespace Vexo {

namespace {

bool isFiniteMatrix(const float4x4& m) {
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            if (!std::isfinite(m[r][c])) {
                return false;
            }
        }
    }
    return true;
}

// Four lanes' running sums of absolute differences.
struct QuadSums {
    float lane[4] = {};

    void add(float value, const float* stored) {
        lane[0] += std::fabs(value - stored[0]);
        lane[1] += std::fabs(value - stored[1]);
        lane[2] += std::fabs(value - stored[2]);
        lane[3] += std::fabs(value - stored[3]);
    }
    void store(float* out) const {
        for (size_t l = 0; l < 4; ++l) {
            out[l] = lane[l];
        }
    }
};

} // namespace

GroupProbe GroupProbe::of(const float4x4& view, const float4x4& projection) {
    GroupProbe probe;
    // Row 3 of the view holds its translation, as the matrices act on row vectors.
    for (size_t c = 0; c < 3; ++c) {
        probe.translation[c] = view[3][c];
    }
    probe.finite = isFiniteMatrix(view) && isFiniteMatrix(projection);
    return probe;
}

void GroupDistanceTable::reset(size_t count) {
    // Rounds up to whole blocks of 16: 17 groups give 32 lanes, 16 give 16 and 0 give 0. The spare
    // lanes are summed too, but belong to no group.
    lanes = (count + Lanes - 1) / Lanes * Lanes;
    groupsSet = 0;
    elements.assign(Elements * lanes, 0.0f);
    distances.resize(lanes);
    viewSums.resize(lanes);
}

void GroupDistanceTable::set(size_t group, const float4x4& view, const float4x4& projection) {
    for (size_t e = 0; e < Elements; ++e) {
        const float value = e < 16 ? view[e / 4][e % 4] : projection[(e - 16) / 4][e % 4];
        // With 32 lanes, element 5 of group 3 lands at 5 * 32 + 3 = 163.
        elements[e * lanes + group] = value;
        if (groupsSet == 0) {
            // An infinity is never shared, since infinity minus infinity is NaN rather than a zero
            // term.
            shared[e] = std::isfinite(value);
            sharedValue[e] = value;
        } else {
            shared[e] = shared[e] && value == sharedValue[e];
        }
    }
    ++groupsSet;
}

void GroupDistanceTable::addTerms(const float* current, const uint8_t* listed, size_t count, float* sums) const {
    // Sixteen groups at a time in four named quads, so that the compiler holds each in a
    // vector register and their additions overlap. Each lane still adds its terms one by
    // one, in element order.
    for (size_t block = 0; block < lanes; block += Lanes) {
        // The sums start at zero in each block and are stored over the old results, so an empty
        // element list yields zeros.
        QuadSums sum0, sum1, sum2, sum3;
        for (size_t k = 0; k < count; ++k) {
            const size_t e = listed[k];
            const float* stored = &elements[e * lanes + block];
            sum0.add(current[e], stored);
            sum1.add(current[e], stored + 4);
            sum2.add(current[e], stored + 8);
            sum3.add(current[e], stored + 12);
        }
        sum0.store(sums + block);
        sum1.store(sums + block + 4);
        sum2.store(sums + block + 8);
        sum3.store(sums + block + 12);
    }
}

const float* GroupDistanceTable::distancesFrom(const float4x4& view, const float4x4& projection) {
    float current[Elements];
    uint8_t viewElements[16];
    uint8_t projectionElements[16];
    size_t viewCount = 0;
    size_t projectionCount = 0;
    for (size_t e = 0; e < Elements; ++e) {
        current[e] = e < 16 ? view[e / 4][e % 4] : projection[(e - 16) / 4][e % 4];
        if (shared[e] && current[e] == sharedValue[e]) {
            continue; // a zero term for every group
        }
        if (e < 16) {
            viewElements[viewCount++] = uint8_t(e);
        } else {
            projectionElements[projectionCount++] = uint8_t(e);
        }
    }
    // View and projection are summed apart and added last. One running sum over both could round
    // differently from adding two separate matrix differences.
    addTerms(current, viewElements, viewCount, viewSums.data());
    addTerms(current, projectionElements, projectionCount, distances.data());
    for (size_t j = 0; j < lanes; ++j) {
        distances[j] = viewSums[j] + distances[j];
    }
    return distances.data();
}

} // namespace Vexo
