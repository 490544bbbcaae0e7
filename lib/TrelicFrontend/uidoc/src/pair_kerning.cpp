/*
 * Answers kerning queries from a font's GPOS bytes. PairKerning::read finds the pair subtables
 * once and keeps their offsets with a copy of the table; adjustment then tries them through apply
 * and remembers each total, zeros included. That memory is written from a const method, so threads
 * sharing one object must take turns.
 */
#include "pair_kerning.h"

#include <bit>

#include "opentype_layout.h"

namespace uidoc {
namespace {

constexpr uint16_t kPairAdjustment = 2;
constexpr uint16_t kExtension = 9;
constexpr uint16_t kXAdvance = 0x0004;
// Pairs remembered before the memory is cleared.
constexpr size_t kMaxKnownPairs = 1u << 16;

/// Bytes in a value record of `format`: two for each field it has.
size_t value_size(uint16_t format) {
    // Format 0x0005 has two fields, so its record takes 4 bytes; format 0 takes none.
    return 2 * static_cast<size_t>(std::popcount(format & 0xFFu));
}

int x_advance(opentype::TableReader& r, size_t record, uint16_t format) {
    if ((format & kXAdvance) == 0) {
        return 0;
    }
    // XPlacement and YPlacement come first when present.
    return r.s16(record + 2 * static_cast<size_t>(std::popcount(format & 0x3u)));
}

} // namespace

PairKerning PairKerning::read(std::span<const uint8_t> gpos) {
    PairKerning kerning;
    opentype::TableReader r(gpos);
    for (uint16_t lookup : opentype::feature_lookups(r, {"kern"})) {
        std::vector<size_t> subtables = opentype::lookup_subtables(r, lookup, kPairAdjustment, kExtension);
        if (!subtables.empty()) {
            kerning.lookups_.push_back(std::move(subtables));
        }
    }
    // One failed read during the walk discards everything, so offsets gathered from zeros are not
    // kept.
    if (r.bad()) {
        return PairKerning{};
    }
    // The subtable offsets count from the start of the table, so the whole of it is copied, and
    // the caller's span need not last.
    kerning.bytes_.assign(gpos.begin(), gpos.end());
    return kerning;
}

bool PairKerning::apply(size_t sub, uint32_t left, uint32_t right, int& adjustment) const {
    // A fresh reader on each call starts with its bad flag clear, so a broken subtable does not
    // spoil the queries after it.
    opentype::TableReader r(bytes_);
    const uint16_t format = r.u16(sub);
    const int covered = opentype::coverage_index(r, sub + r.u16(sub + 2), left);
    if (covered < 0) {
        return false;
    }
    const uint16_t format1 = r.u16(sub + 4);
    const uint16_t format2 = r.u16(sub + 6);
    if (format == 1) {
        if (static_cast<size_t>(covered) >= r.u16(sub + 8)) {
            return false;
        }
        const size_t set = sub + r.u16(sub + 10 + 2 * static_cast<size_t>(covered));
        // The second glyph's value is not used, but its size is needed to step from record to
        // record.
        const size_t record_size = 2 + value_size(format1) + value_size(format2);
        size_t lo = 0;
        size_t hi = r.u16(set);
        while (lo < hi && !r.bad()) { // sorted by the second glyph
            const size_t mid = (lo + hi) / 2;
            const size_t record = set + 2 + mid * record_size;
            const uint16_t second = r.u16(record);
            if (second == right) {
                adjustment = x_advance(r, record + 2, format1);
                // A failed read may have left 0 in `adjustment`; returning false makes the caller
                // ignore it.
                return !r.bad();
            }
            if (second < right) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return false;
    }
    if (format == 2) {
        const uint16_t class1 = opentype::glyph_class(r, sub + r.u16(sub + 8), left);
        const uint16_t class2 = opentype::glyph_class(r, sub + r.u16(sub + 10), right);
        const uint16_t class1_count = r.u16(sub + 12);
        const uint16_t class2_count = r.u16(sub + 14);
        if (class1 >= class1_count || class2 >= class2_count) {
            return false;
        }
        const size_t record_size = value_size(format1) + value_size(format2);
        // Records form a grid with a row for each first class. Classes 2 and 3 with 5 second
        // classes and 2-byte records give 16 + (2 * 5 + 3) * 2 = 42 bytes from the subtable.
        const size_t record = sub + 16 + (static_cast<size_t>(class1) * class2_count + class2) * record_size;
        adjustment = x_advance(r, record, format1);
        return !r.bad();
    }
    return false;
}

int PairKerning::adjustment(uint32_t left, uint32_t right) const {
    // Each glyph has its own 32 bits, so a pair and its reverse are separate keys.
    const uint64_t key = static_cast<uint64_t>(left) << 32 | right;
    const auto known = known_.find(key);
    if (known != known_.end()) {
        return known->second;
    }
    // Each lookup adds the adjustment of its first subtable that applies.
    int total = 0;
    for (const auto& subtables : lookups_) {
        for (size_t sub : subtables) {
            int adjustment = 0;
            // A subtable that applies with an adjustment of 0 also ends the lookup, so a pair can
            // be exempted from a class rule further on.
            if (apply(sub, left, right, adjustment)) {
                total += adjustment;
                break;
            }
        }
    }
    if (known_.size() >= kMaxKnownPairs) {
        known_.clear();
    }
    known_.emplace(key, total);
    return total;
}

} // namespace uidoc
