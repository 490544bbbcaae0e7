/*
 * Turns a font's ligature substitutions into a map from first glyph to candidate ligatures, then
 * matches glyph runs against it. Reading walks from features through lookups, subtables and
 * ligature sets, appending candidates in the order they are read. Matching relies on that order,
 * since the first candidate that fits wins.
 */
#include "ligature_table.h"

#include <algorithm>

#include "opentype_layout.h"

namespace uidoc {
namespace {

constexpr uint16_t kLigatureSubstitution = 4;
constexpr uint16_t kExtension = 7;
// Bounds on what a font may make us keep: beyond this it is not a font we ship.
constexpr size_t kMaxLigatures = 1u << 16;

} // namespace

LigatureTable LigatureTable::read(std::span<const uint8_t> gsub) {
    LigatureTable table;
    opentype::TableReader r(gsub);
    size_t ligatures = 0;
    for (uint16_t lookup : opentype::feature_lookups(r, {"liga", "clig", "rlig"})) {
        for (size_t sub : opentype::lookup_subtables(r, lookup, kLigatureSubstitution, kExtension)) {
            if (r.u16(sub) != 1) {
                continue;
            }
            const std::vector<uint32_t> firsts = opentype::coverage_glyphs(r, sub + r.u16(sub + 2));
            const uint16_t set_count = r.u16(sub + 4);
            // Set k belongs to the k-th covered glyph, so the shorter of the two counts ends the
            // loop.
            for (size_t k = 0; k < set_count && k < firsts.size() && !r.bad(); ++k) {
                const size_t set = sub + r.u16(sub + 6 + 2 * k);
                const uint16_t count = r.u16(set);
                for (size_t l = 0; l < count && !r.bad() && ligatures < kMaxLigatures; ++l) {
                    const size_t lig = set + r.u16(set + 2 + 2 * l);
                    Ligature ligature;
                    ligature.glyph = r.u16(lig);
                    const uint16_t components = r.u16(lig + 2);
                    // The stored count includes the first glyph, which coverage supplies: a count
                    // of 3 leaves two to read, at lig + 4 and lig + 6.
                    for (size_t c = 1; c < components && !r.bad(); ++c) {
                        ligature.rest.push_back(r.u16(lig + 4 + 2 * (c - 1)));
                    }
                    // With fewer than two components the rest would be empty and match every run
                    // starting with that glyph.
                    if (components >= 2 && !r.bad()) {
                        table.by_first_[firsts[k]].push_back(std::move(ligature));
                        ++ligatures;
                    }
                }
            }
        }
    }
    // One bad read drops everything gathered, not just the ligature it hit.
    if (r.bad()) {
        return LigatureTable{};
    }
    return table;
}

LigatureTable::Match LigatureTable::match(std::span<const uint32_t> glyphs) const {
    if (glyphs.size() < 2) {
        return {};
    }
    const auto found = by_first_.find(glyphs[0]);
    if (found == by_first_.end()) {
        return {};
    }
    for (const Ligature& ligature : found->second) {
        // Strictly less leaves room for the first glyph: a rest of 1 needs a run of 2.
        if (ligature.rest.size() < glyphs.size() &&
            std::equal(ligature.rest.begin(), ligature.rest.end(), glyphs.begin() + 1)) {
            return {ligature.glyph, ligature.rest.size() + 1};
        }
    }
    return {};
}

} // namespace uidoc
