#pragma once
// Comparing the view and projection matrices of transform groups' first members fast:
// a probe that rules a group out before the full comparison, and a table of the
// previous frame's groups laid out element by element, so that one current group's
// differences to all of them run over neighbouring lanes. Both give exactly what
// matrixDifference gives: the same terms, summed in the same order.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderer/common/vector_types.h"

namespace Vexo {

/// The view translation of a group's first member, and whether its two matrices are finite.
struct GroupProbe {
    float translation[3] = {};
    bool finite = false;

    static GroupProbe of(const float4x4& view, const float4x4& projection);
    /// The two views lie further apart than `tolerance` in one translation element. With
    /// both sides finite the summed difference is then larger too; a non-finite side may
    /// sum to NaN, which passes the tolerance, so it never rules out.
    bool rulesOut(const GroupProbe& other, float tolerance) const {
        return finite && other.finite &&
               (std::fabs(translation[0] - other.translation[0]) > tolerance ||
                std::fabs(translation[1] - other.translation[1]) > tolerance ||
                std::fabs(translation[2] - other.translation[2]) > tolerance);
    }
};

/// Per stored group, the summed view and projection differences to a given pair of matrices.
class GroupDistanceTable {
public:
    /// Makes room for `count` groups.
    void reset(size_t count);
    void set(size_t group, const float4x4& view, const float4x4& projection);
    /// matrixDifference(view, stored view) + matrixDifference(projection, stored
    /// projection) per stored group, in order; valid until the next call.
    const float* distancesFrom(const float4x4& view, const float4x4& projection);

private:
    static constexpr size_t Elements = 32; // view, then projection, row by row
    static constexpr size_t Lanes = 16;

    /// Adds, per lane of every block, the terms of the listed elements in their order.
    void addTerms(const float* current, const uint8_t* listed, size_t count, float* sums) const;

    size_t lanes = 0; // groups rounded up to whole blocks of lanes
    size_t groupsSet = 0;
    std::vector<float> elements; // element e of group j at [e * lanes + j]
    std::vector<float> distances;
    std::vector<float> viewSums;
    // Elements every stored group holds with the same finite value: where the given
    // matrix holds it too, each term is +0, and adding +0 changes no sum.
    std::array<bool, Elements> shared{};
    std::array<float, Elements> sharedValue{};
};

} // namespace Vexo
