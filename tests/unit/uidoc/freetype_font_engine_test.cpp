/*
 * Checks the FreeType font engine against FreeType itself. DirectFace opens the same font file at
 * the same size and gives advances, kerning and glyph bitmaps, from which the tests work out the
 * widths and pixels that the engine and the software renderer must reproduce. To use the engine, a
 * test loads faces, asks for a handle by family, weight and size, then measures text or builds
 * meshes with that handle. Other tests cover face matching, load errors, fallback glyphs,
 * ligatures, and the glyph texture with its version number.
 */
#include "uidoc/freetype_font_engine.h"
#include "uidoc/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dejavu_fonts.h"
#include "uidoc/software_renderer.h"

namespace freetype_font_engine_test {
using namespace uidoc;

const std::filesystem::path& kFontDir = uidoc_test::kDejaVuDir;
const std::filesystem::path& kSans = uidoc_test::kDejaVuSans;
const std::filesystem::path& kSansBold = uidoc_test::kDejaVuSansBold;
const std::filesystem::path& kMono = uidoc_test::kDejaVuSansMono;

std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) uidoc::append_utf8(out, c);
    return out;
}

/// FreeType used directly, as the oracle: one face of one file at one size.
class DirectFace {
public:
    // FreeType takes the size in 1/64 points, and at 72 dpi a point is a pixel, so 20 px goes in
    // as 1280. A constructor cannot use ASSERT, so a failed call is recorded and construction goes
    // on.
    DirectFace(const std::filesystem::path& file, float size) : size_(size) {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, file.c_str(), 0, &face_), 0);
        EXPECT_EQ(FT_Set_Char_Size(face_, 0, std::lround(size * 64), 72, 72), 0);
    }
    // The face goes first: closing the library also destroys the faces opened from it, so the
    // other order would release the face twice.
    ~DirectFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_Face face() const { return face_; }
    FT_UInt index(char32_t c) const { return FT_Get_Char_Index(face_, c); }

    /// The unhinted advance FreeType reports when it loads the glyph (16.16 px).
    double linear_advance(FT_UInt glyph) const {
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        return static_cast<double>(face_->glyph->linearHoriAdvance) / 65536.0;
    }
    // Asks for font units and scales them here, which avoids rounding to FreeType's 1/64 px grid.
    // With 2048 units per EM, a pair of -100 at 20 px gives -0.98 px.
    double kerning(FT_UInt left, FT_UInt right) const {
        FT_Vector k{0, 0};
        FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &k);
        return static_cast<double>(k.x) * size_ / face_->units_per_EM;
    }
    /// The glyph's coverage rendered unhinted, shifted right by `shift` px.
    FT_GlyphSlot render(FT_UInt glyph, double shift) const {
        // The slot belongs to the face and the next load overwrites it, so read the returned
        // bitmap before calling render or linear_advance again.
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        // The outline moves in 1/64 px, so a quarter pixel is 16 units, and it has to move before
        // rendering turns it into coverage.
        FT_Outline_Translate(&face_->glyph->outline, std::lround(shift * 64), 0);
        EXPECT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), 0);
        return face_->glyph;
    }

private:
    float size_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

uint8_t round8(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

TEST(FreeTypeFontEngine, TextIsFreeTypesGlyphBitmapsAtTheirPenPositions) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    constexpr float size = 20.0f;
    // A non-zero spacing also keeps the engine from joining letters into ligatures, which lets the
    // loop below map each character to one glyph.
    constexpr float spacing = 0.7f;
    const Vector2f origin{3.3f, 24.6f};
    const std::u32string text = U"AVAWAY Vantor T\u00e9 \u0416\u20ac";

    FreeTypeFontEngine engine;
    ASSERT_TRUE(engine.load_font_face(kSans, false));
    const FontFaceHandle face = engine.face("DejaVu Sans", FontWeight::normal, size);
    ASSERT_NE(face, 0u);
    SoftwareRenderer r(300, 36);
    std::vector<Mesh> meshes;
    const float advance = engine.generate_string(face, utf8(text), origin, {255, 255, 255, 255}, spacing, r, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    for (const Mesh& m : meshes) {
        m.draw(r, {0, 0});
    }

    // The oracle: pen positions from FreeType's own advances and kerning pairs, each
    // glyph rendered unhinted at its quarter-pixel phase and composited source-over.
    DirectFace direct(kSans, size);
    std::vector<uint8_t> alpha(static_cast<size_t>(r.width() * r.height()), 0);
    double pen = 0.0;
    double kerned = 0.0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        const FT_UInt glyph = direct.index(c);
        ASSERT_NE(glyph, 0u);
        if (previous != 0) {
            pen += direct.kerning(previous, glyph);
            kerned += std::abs(direct.kerning(previous, glyph));
        }
        const double x = origin.x + pen;
        double whole = std::floor(x);
        // The fraction goes to the nearest quarter: x = 3.3 gives 1.2 quarters, so phase 0.25. A
        // fraction of 0.9 rounds to 1.0, which is carried into the next whole pixel with phase 0.
        double phase = std::round((x - whole) * 4) / 4;
        if (phase == 1.0) {
            whole += 1;
            phase = 0;
        }
        // Read before render, because both load into the same slot and this call would replace the
        // bitmap.
        const double advance_px = direct.linear_advance(glyph);
        const FT_GlyphSlot slot = direct.render(glyph, phase);
        const int left = static_cast<int>(whole) + slot->bitmap_left;
        // Vertically there is no phase: the baseline snaps to a whole pixel, 24.6 to 25, and
        // bitmap_top counts upwards from it, hence the minus.
        const int top = static_cast<int>(std::floor(origin.y + 0.5)) - slot->bitmap_top;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
            for (unsigned col = 0; col < slot->bitmap.width; ++col) {
                const int px = left + static_cast<int>(col);
                const int py = top + static_cast<int>(row);
                ASSERT_TRUE(px >= 0 && py >= 0 && px < r.width() && py < r.height());
                const double sa = slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col] / 255.0;
                uint8_t& da = alpha[static_cast<size_t>(py * r.width() + px)];
                // White opaque text leaves coverage as the source alpha, so half over half gives
                // 0.5 + 0.5 * 0.5 = 0.75. Rounding after each glyph matches an 8-bit target, where
                // overlapping neighbours are blended one at a time.
                da = round8(sa + da / 255.0 * (1 - sa));
            }
        }
        pen += advance_px + spacing;
        previous = glyph;
    }
    ASSERT_GT(kerned, 1.0) << "the text should exercise kerning pairs";
    EXPECT_NEAR(advance, pen, 1e-3);
    EXPECT_FLOAT_EQ(engine.string_width(face, utf8(text), spacing), advance);

    int differing = 0;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            // Interpolated texture coordinates may miss a texel centre by a rounding
            // error: one step of 8 bits at most.
            const int expected = alpha[static_cast<size_t>(y * r.width() + x)];
            const int drawn = r.pixel(x, y).a;
            if (std::abs(expected - drawn) > 1) {
                ++differing;
                ADD_FAILURE() << x << "," << y << ": " << drawn << " expected " << expected;
                if (differing > 10) {
                    return;
                }
            }
        }
    }
}

TEST(FreeTypeFontEngine, PicksFamilyAndNearestWeightFromTheFilesThemselves) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    FreeTypeFontEngine engine;
    EXPECT_EQ(engine.face("DejaVu Sans", FontWeight::normal, 16), 0u) << "no face loaded yet";
    EXPECT_FALSE(engine.load_font_face(kFontDir / "no-such-font.ttf", false));
    const auto not_a_font = std::filesystem::temp_directory_path() / "uidoc_not_a_font.ttf";
    std::ofstream(not_a_font) << "not a font";
    EXPECT_FALSE(engine.load_font_face(not_a_font, false));
    std::filesystem::remove(not_a_font);

    ASSERT_TRUE(engine.load_font_face(kSans, false));
    const FontFaceHandle regular = engine.face("DejaVu Sans", FontWeight::normal, 16);
    EXPECT_EQ(engine.face("DejaVu Sans", FontWeight::bold, 16), regular) << "the only weight is the nearest";
    ASSERT_TRUE(engine.load_font_face(kSansBold, false));
    // The same request gave the regular face before the bold file was loaded, so a weight match
    // must not be remembered across loads.
    const FontFaceHandle bold = engine.face("DejaVu Sans", FontWeight::bold, 16);
    EXPECT_NE(bold, regular);
    EXPECT_EQ(engine.face("dejavu sans", FontWeight::normal, 16), regular);
    EXPECT_EQ(engine.face("LatoLatin", FontWeight::normal, 16), regular) << "an unknown family takes the first face";
    EXPECT_EQ(engine.face("LatoLatin", FontWeight::bold, 16), bold);
    EXPECT_NE(engine.face("DejaVu Sans", FontWeight::normal, 17), regular);
    EXPECT_EQ(engine.face("DejaVu Sans", FontWeight::normal, 0), 0u);
    // NaN fails every ordered comparison, so a plain size <= 0 test would let it through.
    EXPECT_EQ(engine.face("DejaVu Sans", FontWeight::normal, NAN), 0u);
    EXPECT_GT(engine.string_width(bold, "Hello", 0), engine.string_width(regular, "Hello", 0));

    // Metrics scale the font's own; the normal line height adds whole pixels as the
    // browser does (DejaVu has no line gap): 14.85 + 3.77 give 15 + 4.
    DirectFace direct(kSans, 16);
    const FontMetrics& m = engine.metrics(regular);
    const double scale = 16.0 / direct.face()->units_per_EM;
    EXPECT_FLOAT_EQ(m.size, 16.0f);
    EXPECT_FLOAT_EQ(m.ascent, static_cast<float>(direct.face()->ascender * scale));
    // FreeType's descender is negative below the baseline; the engine reports the distance as a
    // positive number.
    EXPECT_FLOAT_EQ(m.descent, static_cast<float>(-direct.face()->descender * scale));
    EXPECT_FLOAT_EQ(m.line_height, 19.0f);
    EXPECT_GT(m.x_height, 0.4f * 16);
    EXPECT_LT(m.x_height, 0.6f * 16);
    EXPECT_GT(m.underline_position, 0.0f);
    EXPECT_GT(m.underline_thickness, 0.0f);
    // Handle 0 is what a failed lookup returns, so both calls must take it and give zeros.
    EXPECT_EQ(engine.metrics(0).size, 0.0f);
    EXPECT_EQ(engine.string_width(0, "x", 0), 0.0f);
}

// A file the engine refuses says why, in words the log can carry; a family given at load
// time names the face in place of the file's own.
TEST(FreeTypeFontEngine, SaysWhyAFileIsRefusedAndTakesAGivenFamily) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    // The folder itself is one of the cases: it exists but cannot be read as a file, which must be
    // told apart from an absent one.
    const auto folder = std::filesystem::temp_directory_path() / "uidoc_font_problems";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "junk.ttf") << "not a font";
    std::ofstream(folder / "empty.ttf").flush();
    const struct {
        std::filesystem::path file;
        const char* problem;
    } refused[] = {
        {folder / "absent.ttf", "no such file"},
        {folder, "the file cannot be read"},
        {folder / "empty.ttf", "the file is empty"},
        {folder / "junk.ttf", "FreeType does not read it as a font"},
    };
    FreeTypeFontEngine engine;
    for (const auto& entry : refused) {
        std::string problem;
        EXPECT_FALSE(engine.load_font_face(entry.file, false, {}, problem)) << entry.file;
        EXPECT_EQ(problem, entry.problem) << entry.file;
    }
    std::filesystem::remove_all(folder);

    std::string problem;
    // Mono goes in first so that it is the face unknown families fall back to; a lookup that
    // misses then shows up as mono.
    ASSERT_TRUE(engine.load_font_face(kMono, false, {}, problem));
    ASSERT_TRUE(engine.load_font_face(kSans, false, "LatoLatin", problem)) << problem;
    const FontFaceHandle mono = engine.face("DejaVu Sans Mono", FontWeight::normal, 16);
    const FontFaceHandle renamed = engine.face("LatoLatin", FontWeight::normal, 16);
    EXPECT_NE(renamed, mono) << "the given family finds the face, not the first-loaded stand-in";
    EXPECT_EQ(engine.face("DejaVu Sans", FontWeight::normal, 16), mono) << "the file's own family is not known";
}

TEST(FreeTypeFontEngine, MissingGlyphsComeFromFallbackFacesOneByOne) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    FreeTypeFontEngine engine;
    ASSERT_TRUE(engine.load_font_face(kMono, false));
    ASSERT_TRUE(engine.load_font_face(kSans, true));
    const FontFaceHandle mono = engine.face("DejaVu Sans Mono", FontWeight::normal, 20);
    DirectFace direct_mono(kMono, 20);
    DirectFace direct_sans(kSans, 20);
    ASSERT_EQ(direct_mono.index(0x0500), 0u) << "the fixture needs a glyph only the fallback has";
    ASSERT_EQ(direct_sans.index(0x4E00), 0u) << "and one that no face has";

    const double a = direct_mono.linear_advance(direct_mono.index('a'));
    const double komi = direct_sans.linear_advance(direct_sans.index(0x0500));
    // Glyph 0 of the requested face, not of the fallback: when no face has the character, the
    // requested face's missing-glyph image gives the width.
    const double missing = direct_mono.linear_advance(0);
    // Only the middle character comes from the other face, so the width is two mono advances plus
    // one from Sans, with no kerning across the change of face.
    EXPECT_NEAR(engine.string_width(mono, utf8(U"a\u0500a"), 0), 2 * a + komi, 1e-3);
    EXPECT_NEAR(engine.string_width(mono, utf8(U"\u4e00"), 0), missing, 1e-3);
    // Bad bytes measure as the replacement character.
    EXPECT_FLOAT_EQ(engine.string_width(mono, "\xC0", 0), engine.string_width(mono, utf8(U"\ufffd"), 0));

    // The fallback glyph is drawn from the fallback face's outline.
    SoftwareRenderer r(32, 32);
    std::vector<Mesh> meshes;
    // A whole-pixel origin gives phase 0, so the quad must match the bitmap rendered with no
    // shift. Vertices 0 and 2 are opposite corners of that quad.
    engine.generate_string(mono, utf8(U"\u0500"), {4, 24}, {255, 255, 255, 255}, 0, r, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_EQ(meshes[0].vertices.size(), 4u);
    const FT_GlyphSlot slot = direct_sans.render(direct_sans.index(0x0500), 0);
    EXPECT_FLOAT_EQ(meshes[0].vertices[2].position.x - meshes[0].vertices[0].position.x,
                    static_cast<float>(slot->bitmap.width));
    EXPECT_FLOAT_EQ(meshes[0].vertices[2].position.y - meshes[0].vertices[0].position.y,
                    static_cast<float>(slot->bitmap.rows));
}

TEST(FreeTypeFontEngine, AdvancesAreFractionalOrWholePixelsAndLetterSpacingFollowsEachGlyph) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    FreeTypeFontEngine subpixel;
    FreeTypeFontEngine whole(FreeTypeFontEngine::Advances::whole_pixels);
    ASSERT_TRUE(subpixel.load_font_face(kSans, false));
    ASSERT_TRUE(whole.load_font_face(kSans, false));
    const FontFaceHandle a = subpixel.face("DejaVu Sans", FontWeight::normal, 13);
    const FontFaceHandle b = whole.face("DejaVu Sans", FontWeight::normal, 13);
    DirectFace direct(kSans, 13);
    double exact = 0.0;
    double rounded = 0.0;
    for (char c : std::string("mil")) {
        const double adv = direct.linear_advance(direct.index(static_cast<char32_t>(c)));
        // Whole-pixel mode rounds each glyph and not the sum, so the differences add up. No
        // kerning is added here, so the word must be one without kerned pairs.
        exact += adv;
        rounded += std::round(adv);
    }
    ASSERT_NE(exact, rounded);
    EXPECT_NEAR(subpixel.string_width(a, "mil", 0), exact, 1e-3);
    EXPECT_NEAR(whole.string_width(b, "mil", 0), rounded, 1e-3);
    // Three glyphs get three spacings, 4.5 px, the last one included; the empty string below gets
    // none.
    EXPECT_NEAR(subpixel.string_width(a, "mil", 1.5f), exact + 3 * 1.5, 1e-3);
    EXPECT_EQ(subpixel.string_width(a, "", 4.0f), 0.0f);
}

TEST(FreeTypeFontEngine, UnspacedTextTakesTheFontsLigatures) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    FreeTypeFontEngine engine;
    ASSERT_TRUE(engine.load_font_face(kSans, false));
    const FontFaceHandle face = engine.face("DejaVu Sans", FontWeight::normal, 20);
    DirectFace direct(kSans, 20);
    const FT_UInt f = direct.index('f');
    const FT_UInt ff = direct.index(0xFB00); // the ligature glyph, also mapped on its own
    const FT_UInt x = direct.index('x');
    ASSERT_NE(ff, 0u);
    // The width if the letters stayed separate glyphs. It must differ from the ligature's by more
    // than the tolerance, or the checks below could not tell the two apart.
    const double apart = 2 * direct.linear_advance(f) + direct.kerning(f, f);
    ASSERT_GT(std::abs(apart - direct.linear_advance(ff)), 0.1) << "the fixture needs a ligature that measures apart";
    EXPECT_NEAR(engine.string_width(face, "ff", 0), direct.linear_advance(ff), 1e-3);
    // Kerning applies to glyphs after substitution: the pair is x with the ligature, not x with f.
    EXPECT_NEAR(engine.string_width(face, "xff", 0),
                direct.linear_advance(x) + direct.kerning(x, ff) + direct.linear_advance(ff), 1e-3);
    // Letter spacing keeps the letters apart.
    EXPECT_NEAR(engine.string_width(face, "ff", 1.0f), apart + 2.0, 1e-3);

    SoftwareRenderer r(32, 32);
    std::vector<Mesh> meshes;
    engine.generate_string(face, "ff", {4, 24}, {255, 255, 255, 255}, 0, r, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_EQ(meshes[0].vertices.size(), 4u) << "one glyph";
    const FT_GlyphSlot slot = direct.render(ff, 0);
    EXPECT_FLOAT_EQ(meshes[0].vertices[2].position.x - meshes[0].vertices[0].position.x,
                    static_cast<float>(slot->bitmap.width));
}

TEST(FreeTypeFontEngine, AtlasGrowsWithNewGlyphsAndTextureLifeFollowsTheVersion) {
    UIDOC_REQUIRE_DEJAVU_FONTS();
    FreeTypeFontEngine engine;
    ASSERT_TRUE(engine.load_font_face(kSans, false));
    const FontFaceHandle face = engine.face("DejaVu Sans", FontWeight::normal, 40);
    SoftwareRenderer r(160, 60);
    // Builds the mesh anew on every call, so the pixels show what the engine gives with its
    // current atlas.
    const auto draw = [&](std::string_view text) {
        std::vector<Mesh> meshes;
        r.clear({0, 0, 0, 0});
        engine.generate_string(face, text, {2, 45}, {255, 255, 255, 255}, 0, r, meshes);
        for (const Mesh& m : meshes) {
            m.draw(r, {0, 0});
        }
        return r.pixels();
    };
    // Asking for a face leaves the version at 0; it first moves when glyphs are drawn.
    EXPECT_EQ(engine.version(face), 0);
    const auto before = draw("Rally");
    const int first = engine.version(face);
    EXPECT_GT(first, 0);
    EXPECT_EQ(r.live_texture_count(), 1u);
    draw("Rally");
    EXPECT_EQ(engine.version(face), first) << "known glyphs keep the texture";

    // Enough large glyphs to outgrow the first atlas several times.
    std::u32string many;
    for (char32_t c = 0x21; c < 0x17F; ++c) {
        many += c;
    }
    // Text already in the list the growing call adds to moves to the new texture.
    std::vector<Mesh> meshes;
    engine.generate_string(face, "Rally", {2, 45}, {255, 255, 255, 255}, 0, r, meshes);
    // Both strings go into one list, so the second call has to rework the "Rally" entry already
    // there. Placed a thousand pixels above the 60 px canvas, the 350 further characters grow the
    // atlas without marking the picture compared below.
    engine.generate_string(face, utf8(many), {0, -1000}, {255, 255, 255, 255}, 0, r, meshes);
    EXPECT_GT(engine.version(face), first);
    EXPECT_EQ(r.live_texture_count(), 1u) << "the replaced texture is released";
    ASSERT_EQ(meshes.size(), 1u);
    r.clear({0, 0, 0, 0});
    meshes[0].draw(r, {0, 0});
    EXPECT_EQ(r.pixels(), before);
    EXPECT_EQ(draw("Rally"), before) << "glyphs keep their images when the atlas grows";

    const int grown = engine.version(face);
    engine.release_textures(r);
    EXPECT_EQ(r.live_texture_count(), 0u);
    // The changed version tells holders of older meshes that their texture is gone; the next draw
    // makes it again without loading the font anew.
    EXPECT_NE(engine.version(face), grown);
    EXPECT_EQ(draw("Rally"), before);
    EXPECT_EQ(r.live_texture_count(), 1u);
}

} // namespace freetype_font_engine_test
