#pragma once
// Nearest-first pairing: candidates taken in ascending distance, equal distances in the
// order they were appended, each current and each previous index at most once. The
// order is one 64-bit key per candidate, so any sort or selection gives it exactly, and
// only as much of it is put in order as the pairing still needs.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexo {

struct MatchCandidate {
    uint32_t currentIndex = 0;
    uint32_t previousIndex = 0;
    float distance = 0.0f;
};

/// Orders like `distance` (-0 equal to +0, NaN after everything), then like `position`.
uint64_t nearestFirstKey(float distance, uint32_t position);
/// The position a key was made with.
inline uint32_t positionOfKey(uint64_t key) {
    return static_cast<uint32_t>(key);
}

/// The keys of all candidates, ascending: a stable sort by distance without moving them.
void orderNearestFirst(const std::vector<MatchCandidate>& candidates, std::vector<uint64_t>& keys);

/// Takes the candidates in that order, each current and each previous index at most once,
/// and appends the taken pairs to `pairs`. There is no distance limit. The candidates
/// are left as they are.
void pairNearestFirst(const std::vector<MatchCandidate>& candidates, size_t currentCount, size_t previousCount,
                      std::vector<MatchCandidate>& pairs);
/// The same for every (current, previous) pair, given only as keys: the key of (i, j)
/// made with position i x previousCount + j, the place it has when appended row by row.
/// The keys are reordered.
void pairNearestFirstInGrid(std::vector<uint64_t>& keys, size_t currentCount, size_t previousCount,
                            std::vector<MatchCandidate>& pairs);

} // namespace Vexo
