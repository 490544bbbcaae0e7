#pragma once
// A font's standard ligatures (its GSUB 'liga', 'clig' and 'rlig' features, as a
// browser applies them by default): runs of glyphs replaced by one glyph, e.g. f + i
// by "fi". Read once per font file; applied to glyph runs of that font.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace uidoc {

class LigatureTable {
public:
    /// The ligatures of a GSUB table's bytes; none when it is absent or malformed.
    static LigatureTable read(std::span<const uint8_t> gsub);

    bool empty() const { return by_first_.empty(); }

    /// The ligature starting at `glyphs[0]` whose components follow it, in the font's
    /// order of preference: the ligature glyph and how many glyphs it replaces, or
    /// {0, 0} for none.
    struct Match {
        uint32_t glyph = 0;
        size_t length = 0;
    };
    Match match(std::span<const uint32_t> glyphs) const;

private:
    struct Ligature {
        uint32_t glyph = 0;
        std::vector<uint32_t> rest; // the components after the first
    };
    std::unordered_map<uint32_t, std::vector<Ligature>> by_first_;
};

} // namespace uidoc
