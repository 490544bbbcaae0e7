#pragma once
// Finds a line of text in a screenshot by its glyphs: the picture's lines of ink are found
// where its contrast is, each line is cut into glyphs at the columns without ink, and a
// line is the text when it has one glyph per character (spaces aside) and each glyph's
// ink, scaled to the glyph's box, matches FreeType's own image of that character in the
// given font file. It tells a text drawn in that font from no text, from boxes of a
// substitute font and from other words, whatever the letter spacing and the colours.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drawn_text {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
};

/// An RGB picture, rows packed, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool loaded() const { return width > 0 && height > 0; }
};
Picture load_png(const std::filesystem::path& file);

class TextFinder {
public:
    explicit TextFinder(std::filesystem::path font_file);
    /// The box of the line that shows `text`, if one does.
    std::optional<Box> find(const Picture& picture, const std::string& text) const;
    /// The lines found in the picture, for failure messages.
    std::string describe_lines(const Picture& picture) const;

private:
    std::filesystem::path font_file_;
};

} // namespace drawn_text
