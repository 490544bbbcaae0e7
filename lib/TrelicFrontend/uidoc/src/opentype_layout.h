#pragma once
// What the OpenType layout tables (GSUB, GPOS) share: bounds-checked big-endian
// reads, the lookups a feature turns on, lookup subtables behind extensions,
// coverage and class tables.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace uidoc::opentype {

/// Reads that give 0 and mark the table bad past its end.
class TableReader {
public:
    explicit TableReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint16_t u16(size_t at);
    int16_t s16(size_t at) { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at) { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }
    bool tag_is(size_t at, const char* tag);
    bool bad() const { return bad_; }

private:
    std::span<const uint8_t> bytes_;
    bool bad_ = false;
};

/// The lookups, in the font's order, of the features named `tags` that the default
/// language of the default and Latin scripts turns on.
std::vector<uint16_t> feature_lookups(TableReader& r, std::initializer_list<const char*> tags);

/// The offsets of lookup `index`'s subtables of `type`, seen through extension
/// subtables (`extension_type`) too.
std::vector<size_t> lookup_subtables(TableReader& r, uint16_t index, uint16_t type, uint16_t extension_type);

/// The glyph's index in a coverage table, or -1.
int coverage_index(TableReader& r, size_t at, uint32_t glyph);
/// The glyphs a coverage table lists, by coverage index.
std::vector<uint32_t> coverage_glyphs(TableReader& r, size_t at);
/// The glyph's class in a class definition table (0 when unlisted).
uint16_t glyph_class(TableReader& r, size_t at, uint32_t glyph);

} // namespace uidoc::opentype
