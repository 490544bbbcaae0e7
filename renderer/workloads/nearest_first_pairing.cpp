#include "renderer/workloads/nearest_first_pairing.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace Vexo {

namespace {

constexpr uint64_t NoCandidate = ~uint64_t(0);

// Per-thread scratch, reused frame after frame: cleared before use, never shrunk.
struct PairingScratch {
    std::vector<uint64_t> keys;
    std::vector<uint64_t> nearest; // per index of the smaller side, its nearest key
    std::vector<uint8_t> currentTaken;
    std::vector<uint8_t> previousTaken;
};

PairingScratch& pairingScratch() {
    thread_local PairingScratch instance;
    return instance;
}

void clearTakenFlags(std::vector<uint8_t>& flags, size_t count) {
    flags.assign(count, 0);
}

// The distance a key was made with; -0 comes back as +0 and every NaN as one NaN.
float distanceOfKey(uint64_t key) {
    const auto bits = uint32_t(key >> 32);
    return std::bit_cast<float>((bits & 0x80000000u) != 0 ? bits & 0x7FFFFFFFu : ~bits);
}

// An index of the smaller side is paired at its own nearest candidate or later, so a
// walk that pairs them all reaches the farthest of those nearest candidates. `nearest`
// holds the nearest key per index of that side; none when an index has no candidate.
std::optional<uint64_t> surelyReached(const std::vector<uint64_t>& nearest) {
    const auto farthest = std::max_element(nearest.begin(), nearest.end());
    if (farthest == nearest.end() || *farthest == NoCandidate) {
        return std::nullopt;
    }
    return *farthest;
}

// Walks `keys` in ascending order, taking each candidate whose current and previous
// index are both still free, until the smaller side is used up. Only about what the
// walk reaches is put in order: first every key up to `reached` (a walk that pairs
// every index of the smaller side, as it does over a full grid, gets that far anyway),
// then rounds that sort the nearest batch of the keys still open, drop the keys the
// taken pairs closed, and double the batch.
template <typename CandidateAt>
void walkNearestFirst(std::vector<uint64_t>& keys, size_t currentCount, size_t previousCount,
                      CandidateAt candidateAt, std::optional<uint64_t> reached, std::vector<MatchCandidate>& pairs) {
    PairingScratch& s = pairingScratch();
    clearTakenFlags(s.currentTaken, currentCount);
    clearTakenFlags(s.previousTaken, previousCount);
    const auto closed = [&](const MatchCandidate& c) {
        return s.currentTaken[c.currentIndex] != 0 || s.previousTaken[c.previousIndex] != 0;
    };
    const size_t wanted = std::min(currentCount, previousCount);
    size_t pairCount = 0;
    size_t batch = std::max<size_t>(64, 2 * (currentCount + previousCount));
    auto open = keys.begin();
    auto end = keys.end();
    while (open != end && pairCount < wanted) {
        auto batchEnd = end;
        if (reached) {
            batchEnd = std::partition(open, end, [limit = *reached](uint64_t key) { return key <= limit; });
            reached.reset();
        } else if (size_t(end - open) > batch) {
            batchEnd = open + std::ptrdiff_t(batch);
            std::nth_element(open, batchEnd, end);
            batch *= 2;
        }
        std::sort(open, batchEnd);
        for (auto key = open; key != batchEnd && pairCount < wanted; ++key) {
            const MatchCandidate candidate = candidateAt(*key);
            if (closed(candidate)) {
                continue;
            }
            s.currentTaken[candidate.currentIndex] = 1;
            s.previousTaken[candidate.previousIndex] = 1;
            pairs.push_back(candidate);
            ++pairCount;
        }
        if (pairCount == wanted) {
            break;
        }
        end = std::remove_if(batchEnd, end, [&](uint64_t key) { return closed(candidateAt(key)); });
        open = batchEnd;
    }
}

} // namespace

uint64_t nearestFirstKey(float distance, uint32_t position) {
    // Adding +0 turns -0 into +0. Then negative values go below positive ones, each side
    // in the order of its magnitude.
    const auto bits = std::bit_cast<uint32_t>(distance + 0.0f);
    const uint32_t flip = uint32_t(int32_t(bits) >> 31) | 0x80000000u;
    // MENDED: a NaN distance goes last; the comparison sort had no order for it and left it wherever its merges did.
    const bool nan = (bits & 0x7FFFFFFFu) > 0x7F800000u;
    const uint32_t ordered = nan ? 0xFFFFFFFFu : bits ^ flip;
    return (uint64_t(ordered) << 32) | position;
}

void orderNearestFirst(const std::vector<MatchCandidate>& candidates, std::vector<uint64_t>& keys) {
    keys.resize(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k) {
        keys[k] = nearestFirstKey(candidates[k].distance, uint32_t(k));
    }
    std::sort(keys.begin(), keys.end());
}

void pairNearestFirst(const std::vector<MatchCandidate>& candidates, size_t currentCount, size_t previousCount,
                      std::vector<MatchCandidate>& pairs) {
    PairingScratch& s = pairingScratch();
    const bool byCurrent = currentCount <= previousCount;
    s.nearest.assign(byCurrent ? currentCount : previousCount, NoCandidate);
    s.keys.resize(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k) {
        const MatchCandidate& c = candidates[k];
        s.keys[k] = nearestFirstKey(c.distance, uint32_t(k));
        uint64_t& nearest = s.nearest[byCurrent ? c.currentIndex : c.previousIndex];
        nearest = std::min(nearest, s.keys[k]);
    }
    walkNearestFirst(
        s.keys, currentCount, previousCount, [&](uint64_t key) { return candidates[positionOfKey(key)]; },
        surelyReached(s.nearest), pairs);
}

void pairNearestFirstInGrid(std::vector<uint64_t>& keys, size_t currentCount, size_t previousCount,
                            std::vector<MatchCandidate>& pairs) {
    PairingScratch& s = pairingScratch();
    const bool byCurrent = currentCount <= previousCount;
    s.nearest.assign(byCurrent ? currentCount : previousCount, NoCandidate);
    for (size_t i = 0; i < currentCount; ++i) {
        const uint64_t* row = keys.data() + i * previousCount;
        if (byCurrent) {
            s.nearest[i] = *std::min_element(row, row + previousCount);
            continue;
        }
        for (size_t j = 0; j < previousCount; ++j) {
            s.nearest[j] = std::min(s.nearest[j], row[j]);
        }
    }
    walkNearestFirst(
        keys, currentCount, previousCount,
        [previousCount](uint64_t key) {
            const uint32_t position = positionOfKey(key);
            return MatchCandidate{uint32_t(position / previousCount), uint32_t(position % previousCount),
                                  distanceOfKey(key)};
        },
        surelyReached(s.nearest), pairs);
}

} // namespace Vexo
