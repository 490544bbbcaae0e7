#include "ligature_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace uidoc {
namespace {

constexpr uint16_t kLigatureSubstitution = 4;
constexpr uint16_t kExtension = 7;
// Bounds on what a font may make us walk: beyond these it is not a font we ship.
constexpr size_t kMaxLookups = 4096;
constexpr size_t kMaxLigatures = 1u << 16;

/// Big-endian reads that give 0 and mark the table bad past its end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint16_t u16(size_t at) {
        if (at + 2 > bytes_.size() || at + 2 < at) {
            bad_ = true;
            return 0;
        }
        return static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    uint32_t u32(size_t at) { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }
    bool tag_is(size_t at, const char* tag) {
        if (at + 4 > bytes_.size()) {
            bad_ = true;
            return false;
        }
        return std::memcmp(bytes_.data() + at, tag, 4) == 0;
    }
    bool bad() const { return bad_; }

private:
    std::span<const uint8_t> bytes_;
    bool bad_ = false;
};

/// The glyphs a coverage table lists, by coverage index.
std::vector<uint32_t> coverage_glyphs(Reader& r, size_t at) {
    std::vector<uint32_t> glyphs;
    const uint16_t format = r.u16(at);
    const uint16_t count = r.u16(at + 2);
    if (format == 1) {
        for (size_t i = 0; i < count && !r.bad(); ++i) {
            glyphs.push_back(r.u16(at + 4 + 2 * i));
        }
    } else if (format == 2) {
        for (size_t i = 0; i < count && !r.bad(); ++i) {
            const size_t range = at + 4 + 6 * i;
            const uint16_t first = r.u16(range);
            const uint16_t last = r.u16(range + 2);
            const uint16_t start_index = r.u16(range + 4);
            for (uint32_t g = first; g <= last && !r.bad(); ++g) {
                const size_t index = start_index + (g - first);
                if (glyphs.size() <= index) {
                    glyphs.resize(index + 1, 0);
                }
                glyphs[index] = g;
            }
        }
    }
    return glyphs;
}

} // namespace

LigatureTable LigatureTable::read(std::span<const uint8_t> gsub) {
    LigatureTable table;
    Reader r(gsub);
    if (r.u16(0) != 1) {
        return table;
    }
    const size_t scripts = r.u16(4);
    const size_t features = r.u16(6);
    const size_t lookups = r.u16(8);

    // The features the default language of the default and Latin scripts turn on.
    std::vector<uint16_t> feature_indices;
    const uint16_t script_count = r.u16(scripts);
    for (size_t i = 0; i < script_count && !r.bad(); ++i) {
        const size_t record = scripts + 2 + 6 * i;
        if (!r.tag_is(record, "DFLT") && !r.tag_is(record, "latn")) {
            continue;
        }
        const size_t script = scripts + r.u16(record + 4);
        const uint16_t lang_offset = r.u16(script);
        if (lang_offset == 0) {
            continue;
        }
        const size_t lang = script + lang_offset;
        const uint16_t count = r.u16(lang + 4);
        for (size_t k = 0; k < count && !r.bad(); ++k) {
            feature_indices.push_back(r.u16(lang + 6 + 2 * k));
        }
    }
    std::vector<uint16_t> lookup_indices;
    const uint16_t feature_count = r.u16(features);
    for (uint16_t index : feature_indices) {
        if (index >= feature_count) {
            continue;
        }
        const size_t record = features + 2 + 6 * static_cast<size_t>(index);
        if (!r.tag_is(record, "liga") && !r.tag_is(record, "clig") && !r.tag_is(record, "rlig")) {
            continue;
        }
        const size_t feature = features + r.u16(record + 4);
        const uint16_t count = r.u16(feature + 2);
        for (size_t k = 0; k < count && !r.bad(); ++k) {
            lookup_indices.push_back(r.u16(feature + 4 + 2 * k));
        }
    }
    // Lookups apply in the font's lookup order.
    std::sort(lookup_indices.begin(), lookup_indices.end());
    lookup_indices.erase(std::unique(lookup_indices.begin(), lookup_indices.end()), lookup_indices.end());

    size_t ligatures = 0;
    const uint16_t lookup_count = r.u16(lookups);
    for (uint16_t index : lookup_indices) {
        if (index >= lookup_count || index >= kMaxLookups || r.bad()) {
            continue;
        }
        const size_t lookup = lookups + r.u16(lookups + 2 + 2 * static_cast<size_t>(index));
        const uint16_t type = r.u16(lookup);
        const uint16_t subtables = r.u16(lookup + 4);
        for (size_t s = 0; s < subtables && !r.bad(); ++s) {
            size_t sub = lookup + r.u16(lookup + 6 + 2 * s);
            if (type == kExtension) {
                if (r.u16(sub + 2) != kLigatureSubstitution) {
                    continue;
                }
                sub += r.u32(sub + 4);
            } else if (type != kLigatureSubstitution) {
                continue;
            }
            if (r.u16(sub) != 1) {
                continue;
            }
            const std::vector<uint32_t> firsts = coverage_glyphs(r, sub + r.u16(sub + 2));
            const uint16_t set_count = r.u16(sub + 4);
            for (size_t k = 0; k < set_count && k < firsts.size() && !r.bad(); ++k) {
                const size_t set = sub + r.u16(sub + 6 + 2 * k);
                const uint16_t count = r.u16(set);
                for (size_t l = 0; l < count && !r.bad() && ligatures < kMaxLigatures; ++l) {
                    const size_t lig = set + r.u16(set + 2 + 2 * l);
                    Ligature ligature;
                    ligature.glyph = r.u16(lig);
                    const uint16_t components = r.u16(lig + 2);
                    for (size_t c = 1; c < components && !r.bad(); ++c) {
                        ligature.rest.push_back(r.u16(lig + 4 + 2 * (c - 1)));
                    }
                    if (components >= 2 && !r.bad()) {
                        table.by_first_[firsts[k]].push_back(std::move(ligature));
                        ++ligatures;
                    }
                }
            }
        }
    }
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
        if (ligature.rest.size() < glyphs.size() &&
            std::equal(ligature.rest.begin(), ligature.rest.end(), glyphs.begin() + 1)) {
            return {ligature.glyph, ligature.rest.size() + 1};
        }
    }
    return {};
}

} // namespace uidoc
