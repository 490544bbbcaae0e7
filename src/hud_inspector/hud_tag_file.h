#pragma once
// hud.json: HUD class tags by element identity, one array of identities per class
// name, beside a help text and any keys of the user's own. Read leniently about what
// follows the first JSON value; written with four-space indents, sorted keys and a
// final newline, keeping what it does not own.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace qev {

/// The classes numbered 0 "center" to 6 "sides": one array each in the file.
inline constexpr int32_t HudClassCount = 7;

/// Identity (tex:0x..., dl:0x..., fill:0x..., ortho#...) to HUD class.
using HudTags = std::unordered_map<std::string, int32_t>;

/// Written into "help" on every save.
inline constexpr const char* hud_tag_file_help =
    "Press F1 in game for the HUD inspector: it lists every 2D element of the current frame with its identity "
    "(tex:0x... or dl:0x...), outlines one when you hover it, and changes its class from a dropdown. Put an "
    "identity in one of the lists below to tag it by hand. See docs/HUD-INSPECTOR.md.";

struct HudTagFileReading {
    enum class Outcome { missing, malformed, parsed };
    Outcome outcome = Outcome::missing;
    nlohmann::json document; // parsed: the file's first JSON value
    std::string error;       // malformed: the JSON library's text, printable, its quote of the file bounded
};

/// The first JSON value of `text`; whatever follows it is ignored, comments are errors.
HudTagFileReading parse_hud_tag_file(std::istream& text);
/// The file at `path`; missing when it cannot be opened (or is no regular file).
HudTagFileReading read_hud_tag_file(const std::filesystem::path& path);

/// The tags of a document: for each class in class order, every string of the array
/// under its name; a tag listed under several classes keeps the last. A root that
/// is not an object, keys that are not arrays and elements that are not strings
/// give nothing.
HudTags hud_tags_from_document(const nlohmann::json& document);

/// The document a save writes: `document` (an empty object when it is not one) with
/// "help" set, every class key an array, and each override's identity moved into the
/// array of its class (removed from the others); other keys and elements keep their
/// place. Overrides are applied in identity order, so a save is reproducible.
nlohmann::json merge_hud_overrides(nlohmann::json document, const HudTags& overrides);

/// The file's text for `document`: four-space indents and a final newline; text that
/// is not UTF-8 is replaced rather than thrown on.
std::string hud_tag_file_text(const nlohmann::json& document);

} // namespace qev
