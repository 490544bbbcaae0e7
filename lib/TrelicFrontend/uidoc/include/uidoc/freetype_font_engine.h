#pragma once
// The font engine over FreeType: font files loaded whole into memory, faces at any
// pixel size, per-glyph fallback to the faces loaded as fallbacks, the font's kerning
// pairs and standard ligatures (unspaced text only, as browsers), and one glyph atlas
// texture per sized face.
//
// Layout follows a browser on Linux with subpixel positioning: advances are the
// font's unhinted design advances scaled to the size, kept fractional (or rounded to
// whole pixels when asked), and glyphs are drawn unhinted, placed at a quarter of a
// pixel horizontally and on whole pixels vertically. Ascent and descent are the
// font's, exact; the "normal" line height is, as in the browser, the sum of the
// ascent, the descent and the line gap, each rounded to whole pixels.
//
// Text geometry names the atlas texture of the moment: when a string needs glyphs
// not yet in the atlas, the texture is made again (the old one released) and the
// face's version changes, so geometry made before must be made again before drawing;
// the meshes already in the `out` list of that call are moved to the new texture.
// Not thread-safe.
#include <memory>

#include "uidoc/font_engine.h"

namespace uidoc {

class FreeTypeFontEngine final : public FontEngine {
public:
    enum class Advances { subpixel, whole_pixels };
    /// Horizontal glyph positions: a pixel is split into this many.
    static constexpr int kSubpixelPositions = 4;

    explicit FreeTypeFontEngine(Advances advances = Advances::subpixel);
    ~FreeTypeFontEngine() override;
    FreeTypeFontEngine(const FreeTypeFontEngine&) = delete;
    FreeTypeFontEngine& operator=(const FreeTypeFontEngine&) = delete;

    using FontEngine::load_font_face;
    bool load_font_face(const std::filesystem::path& file, bool fallback, std::string_view family,
                        std::string& problem) override;
    FontFaceHandle face(std::string_view family, FontWeight weight, float size_px) override;
    const FontMetrics& metrics(FontFaceHandle face) override;
    float string_width(FontFaceHandle face, std::string_view utf8, float letter_spacing) override;
    float generate_string(FontFaceHandle face, std::string_view utf8, Vector2f baseline_origin, Colour colour,
                          float letter_spacing, RenderInterface& render, std::vector<Mesh>& out) override;
    int version(FontFaceHandle face) override;
    void release_textures(RenderInterface& render) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace uidoc
