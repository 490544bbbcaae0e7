/*
 * Walks the tables GSUB and GPOS share, using offsets into the bytes a TableReader holds. A caller
 * takes lookup indices from feature_lookups, turns each into subtable offsets with
 * lookup_subtables, then queries the coverage and class tables those subtables point at. A read
 * past the end gives 0 and sets the reader's bad flag, so a walk carries on with zeros until a
 * loop sees the flag. Results therefore count only if bad() is still false afterwards.
 */
#include "opentype_layout.h"

#include <algorithm>
#include <cstring>

namespace uidoc::opentype {
namespace {

// Bounds on what a font may make us walk: beyond these it is not a font we ship.
constexpr size_t kMaxCoverage = 1u << 16;

} // namespace

// The flag is set here and not cleared again, so one failed read marks the reader for good. With
// 10 bytes, offset 8 reads the last two and offset 9 fails.
uint16_t TableReader::u16(size_t at) {
    // The second test catches an offset so large that adding 2 wraps round to a small number and
    // passes the first.
    if (at + 2 > bytes_.size() || at + 2 < at) {
        bad_ = true;
        return 0;
    }
    // The high byte comes first: 0x01 then 0x2C gives 300.
    return static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
}

// `tag` must have at least four characters, since exactly four bytes are compared and no
// terminator is looked for.
bool TableReader::tag_is(size_t at, const char* tag) {
    if (at + 4 > bytes_.size() || at + 4 < at) {
        bad_ = true;
        return false;
    }
    return std::memcmp(bytes_.data() + at, tag, 4) == 0;
}

std::vector<uint16_t> feature_lookups(TableReader& r, std::initializer_list<const char*> tags) {
    std::vector<uint16_t> lookups;
    // Only major version 1 is walked. An empty table also ends here, as its version reads as 0.
    if (r.u16(0) != 1) {
        return lookups;
    }
    const size_t scripts = r.u16(4);
    const size_t features = r.u16(6);
    std::vector<uint16_t> feature_indices;
    const uint16_t script_count = r.u16(scripts);
    for (size_t i = 0; i < script_count && !r.bad(); ++i) {
        // A script record is a four-byte tag and a two-byte offset counted from the script list,
        // after a two-byte count: record 2 starts at scripts + 14.
        const size_t record = scripts + 2 + 6 * i;
        if (!r.tag_is(record, "DFLT") && !r.tag_is(record, "latn")) {
            continue;
        }
        const size_t script = scripts + r.u16(record + 4);
        const uint16_t lang_offset = r.u16(script);
        // Offset 0 means the script has no default language; following it would read the script
        // table itself as a language.
        if (lang_offset == 0) {
            continue;
        }
        const size_t lang = script + lang_offset;
        const uint16_t count = r.u16(lang + 4);
        for (size_t k = 0; k < count && !r.bad(); ++k) {
            feature_indices.push_back(r.u16(lang + 6 + 2 * k));
        }
    }
    const uint16_t feature_count = r.u16(features);
    for (uint16_t index : feature_indices) {
        // A feature index past the list is skipped without marking the table bad.
        if (index >= feature_count) {
            continue;
        }
        const size_t record = features + 2 + 6 * static_cast<size_t>(index);
        if (std::none_of(tags.begin(), tags.end(), [&](const char* tag) { return r.tag_is(record, tag); })) {
            continue;
        }
        const size_t feature = features + r.u16(record + 4);
        const uint16_t count = r.u16(feature + 2);
        for (size_t k = 0; k < count && !r.bad(); ++k) {
            lookups.push_back(r.u16(feature + 4 + 2 * k));
        }
    }
    // Both scripts often name the same features, so a lookup can turn up twice and would then be
    // applied twice. {4, 1, 4} becomes {1, 4}, and ascending index is the order in which lookups
    // apply.
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return lookups;
}

std::vector<size_t> lookup_subtables(TableReader& r, uint16_t index, uint16_t type, uint16_t extension_type) {
    std::vector<size_t> out;
    const size_t lookups = r.u16(8);
    if (index >= r.u16(lookups)) {
        return out;
    }
    const size_t lookup = lookups + r.u16(lookups + 2 + 2 * static_cast<size_t>(index));
    const uint16_t lookup_type = r.u16(lookup);
    const uint16_t count = r.u16(lookup + 4);
    for (size_t s = 0; s < count && !r.bad(); ++s) {
        const size_t sub = lookup + r.u16(lookup + 6 + 2 * s);
        // An extension subtable holds the real type at +2 and a 32-bit offset at +4, counted from
        // the extension subtable itself, so the subtable returned can lie further off than a
        // 16-bit offset reaches.
        if (lookup_type == extension_type) {
            if (r.u16(sub + 2) == type) {
                out.push_back(sub + r.u32(sub + 4));
            }
        } else if (lookup_type == type) {
            out.push_back(sub);
        }
    }
    return out;
}

// Format 1 lists single glyphs and the index is the position in the list; format 2 lists ranges as
// first glyph, last glyph and index of the first. An unknown format gives -1.
int coverage_index(TableReader& r, size_t at, uint32_t glyph) {
    const uint16_t format = r.u16(at);
    const uint16_t count = r.u16(at + 2);
    // Glyphs and ranges are sorted: search by halves.
    size_t lo = 0;
    size_t hi = count;
    // The answer, if there is one, stays within lo up to but not including hi, so an empty table
    // ends at once.
    while (lo < hi && !r.bad()) {
        const size_t mid = (lo + hi) / 2;
        if (format == 1) {
            const uint16_t g = r.u16(at + 4 + 2 * mid);
            if (g == glyph) {
                return static_cast<int>(mid);
            }
            if (g < glyph) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        } else if (format == 2) {
            const size_t range = at + 4 + 6 * mid;
            const uint16_t first = r.u16(range);
            const uint16_t last = r.u16(range + 2);
            if (glyph >= first && glyph <= last) {
                // A range of glyphs 10 to 14 whose first index is 3 gives glyph 12 the index 5.
                return static_cast<int>(r.u16(range + 4) + (glyph - first));
            }
            if (last < glyph) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        } else {
            break;
        }
    }
    return -1;
}

// Format 2 places glyphs by the index each range states, not by the order of ranges, so indices no
// range covers are left as 0.
std::vector<uint32_t> coverage_glyphs(TableReader& r, size_t at) {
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
            // The counter is wider than 16 bits so that a range ending at glyph 65535 can end; a
            // uint16_t would wrap to 0 and go on.
            for (uint32_t g = first; g <= last && !r.bad(); ++g) {
                const size_t index = start_index + (g - first);
                // A start index plus a long range can pass 65535; the rest of such a range is
                // dropped, which bounds the size of the list.
                if (index >= kMaxCoverage) {
                    break;
                }
                if (glyphs.size() <= index) {
                    glyphs.resize(index + 1, 0);
                }
                glyphs[index] = g;
            }
        }
    }
    return glyphs;
}

uint16_t glyph_class(TableReader& r, size_t at, uint32_t glyph) {
    const uint16_t format = r.u16(at);
    if (format == 1) {
        const uint16_t start = r.u16(at + 2);
        const uint16_t count = r.u16(at + 4);
        // The first test guards the subtraction, which is unsigned and would wrap for a glyph
        // below start. With start 20 and count 5, glyph 23 reads the fourth entry and glyph 25 is
        // class 0.
        return glyph >= start && glyph - start < count ? r.u16(at + 6 + 2 * static_cast<size_t>(glyph - start)) : 0;
    }
    if (format == 2) {
        const uint16_t count = r.u16(at + 2);
        size_t lo = 0;
        size_t hi = count;
        while (lo < hi && !r.bad()) {
            const size_t mid = (lo + hi) / 2;
            const size_t range = at + 4 + 6 * mid;
            const uint16_t first = r.u16(range);
            const uint16_t last = r.u16(range + 2);
            if (glyph >= first && glyph <= last) {
                return r.u16(range + 4);
            }
            if (last < glyph) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
    }
    return 0;
}

} // namespace uidoc::opentype
