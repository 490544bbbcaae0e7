#pragma once
// Fonts for the document engine: faces by family, weight and pixel size, metrics for
// layout, and glyph quads from glyph atlases for painting.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "uidoc/mesh.h"

namespace uidoc {

enum class FontWeight : uint16_t { normal = 400, bold = 700 };

struct FontMetrics {
    float size = 0.0f;        // the em size in px
    float ascent = 0.0f;      // above the baseline, positive
    float descent = 0.0f;     // below the baseline, positive
    float line_height = 0.0f; // the face's own ("normal") line height
    float x_height = 0.0f;
    float underline_position = 0.0f; // below the baseline, positive
    float underline_thickness = 0.0f;
};

/// 0 is no face.
using FontFaceHandle = std::uintptr_t;

class FontEngine {
public:
    virtual ~FontEngine() = default;

    /// Adds a font file; a fallback face supplies glyphs that the chosen face lacks.
    /// The weight comes from the file itself, the family too unless `family` names it
    /// (a program that registers a font under its own family name). When the file is not
    /// added, `problem` says why ("no such file", ...).
    virtual bool load_font_face(const std::filesystem::path& file, bool fallback, std::string_view family,
                                std::string& problem) = 0;
    /// The same under the file's own family, the reason dropped.
    bool load_font_face(const std::filesystem::path& file, bool fallback) {
        std::string problem;
        return load_font_face(file, fallback, {}, problem);
    }

    /// The face of the family nearest `weight` at `size_px`; an unknown family takes
    /// the first face loaded. 0 when no face is loaded.
    virtual FontFaceHandle face(std::string_view family, FontWeight weight, float size_px) = 0;
    virtual const FontMetrics& metrics(FontFaceHandle face) = 0;

    /// The advance of UTF-8 text (kerning included, letter spacing after each glyph),
    /// exactly what generate_string moves the pen by.
    virtual float string_width(FontFaceHandle face, std::string_view utf8, float letter_spacing) = 0;

    /// Appends the text's glyph quads, the pen starting at `baseline_origin`; one mesh
    /// per atlas texture, created or refreshed through `render`. Returns the advance.
    virtual float generate_string(FontFaceHandle face, std::string_view utf8, Vector2f baseline_origin,
                                  Colour colour, float letter_spacing, RenderInterface& render,
                                  std::vector<Mesh>& out) = 0;

    /// Changes whenever the face's atlas textures are rebuilt: text geometry made before
    /// must be made again.
    virtual int version(FontFaceHandle face) = 0;

    /// Releases every atlas texture made through `render` (before it goes).
    virtual void release_textures(RenderInterface& render) = 0;
};

} // namespace uidoc
