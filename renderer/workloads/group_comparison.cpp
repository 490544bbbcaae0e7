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
    // These sums plus `other`'s, lane by lane.
    void store(const QuadSums& other, float* out) const {
        for (size_t l = 0; l < 4; ++l) {
            out[l] = lane[l] + other.lane[l];
        }
    }
};

} // namespace

GroupProbe GroupProbe::of(const float4x4& view, const float4x4& projection) {
    GroupProbe probe;
    for (size_t c = 0; c < 3; ++c) {
        probe.translation[c] = view[3][c];
    }
    probe.finite = isFiniteMatrix(view) && isFiniteMatrix(projection);
    return probe;
}

void GroupDistanceTable::reset(size_t count) {
    lanes = (count + Lanes - 1) / Lanes * Lanes;
    elements.assign(Elements * lanes, 0.0f);
    distances.resize(lanes);
}

void GroupDistanceTable::set(size_t group, const float4x4& view, const float4x4& projection) {
    for (size_t e = 0; e < 16; ++e) {
        elements[e * lanes + group] = view[e / 4][e % 4];
        elements[(16 + e) * lanes + group] = projection[e / 4][e % 4];
    }
}

const float* GroupDistanceTable::distancesFrom(const float4x4& view, const float4x4& projection) {
    float current[Elements];
    for (size_t e = 0; e < 16; ++e) {
        current[e] = view[e / 4][e % 4];
        current[16 + e] = projection[e / 4][e % 4];
    }
    // Sixteen groups at a time, their view and projection sums side by side in eight
    // named quads, so that the compiler holds each in a vector register and the
    // additions of one element overlap. Each lane still adds its terms one by one, from
    // the first element on.
    for (size_t block = 0; block < lanes; block += Lanes) {
        QuadSums view0, view1, view2, view3, projection0, projection1, projection2, projection3;
        for (size_t e = 0; e < 16; ++e) {
            const float* v = &elements[e * lanes + block];
            const float* p = &elements[(16 + e) * lanes + block];
            view0.add(current[e], v);
            view1.add(current[e], v + 4);
            view2.add(current[e], v + 8);
            view3.add(current[e], v + 12);
            projection0.add(current[16 + e], p);
            projection1.add(current[16 + e], p + 4);
            projection2.add(current[16 + e], p + 8);
            projection3.add(current[16 + e], p + 12);
        }
        float* out = &distances[block];
        view0.store(projection0, out);
        view1.store(projection1, out + 4);
        view2.store(projection2, out + 8);
        view3.store(projection3, out + 12);
    }
    return distances.data();
}

} // namespace Vexo
