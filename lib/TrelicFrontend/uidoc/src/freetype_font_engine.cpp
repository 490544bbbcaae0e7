/*
 * Loads fonts through FreeType, measures text and turns it into textured quads. load_font_face
 * adds files, face picks one by family and weight and returns a handle for it at a pixel size, and
 * the other calls take that handle. Measuring and drawing share Impl::place, which resolves code
 * points to glyphs, applies ligatures and kerning and yields pen positions, so both agree on
 * widths. Drawing then renders missing glyph images into the face's atlas, refreshes its texture
 * and only then writes vertices, since texture coordinates depend on the final atlas size. Glyphs,
 * images and textures are cached per sized face, and the shared run_ buffer means calls on one
 * engine must not overlap.
 */
#include "uidoc/freetype_font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>
#include <bitset>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "glyph_atlas.h"
#include "ligature_table.h"
#include "pair_kerning.h"
#include "uidoc/asset_problems.h"
#include "uidoc/image_file.h"
#include "uidoc/utf8.h"

namespace uidoc {
namespace {

// Sizes outside this range (px) give no face.
constexpr float kMaxSizePx = 1024.0f;
// Hinting would pull outlines onto the pixel grid and undo the quarter-pixel shifts made in image.
// Embedded bitmaps are refused because only outlines can be shifted that way.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
// The longest ligature looked for, in glyphs.
constexpr size_t kMaxLigatureLength = 8;

/// A font table's bytes; empty when the font has none.
std::vector<uint8_t> sfnt_table(FT_Face face, FT_ULong tag) {
    // A null buffer with length 0 asks FreeType for the table's size alone; the second call
    // fetches the bytes.
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) {
        return {};
    }
    std::vector<uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) != 0) {
        return {};
    }
    return bytes;
}

// Makes names comparable: outer spaces and quotes go and ASCII letters become lower case, so
// "'Open Sans' " gives "open sans". Bytes outside A to Z are left alone, which keeps UTF-8 names
// intact.
std::string family_key(std::string_view family) {
    while (!family.empty() && (family.front() == ' ' || family.front() == '"' || family.front() == '\'')) {
        family.remove_prefix(1);
    }
    while (!family.empty() && (family.back() == ' ' || family.back() == '"' || family.back() == '\'')) {
        family.remove_suffix(1);
    }
    std::string key(family);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

/// How well a face of weight `w` serves a request for `wanted`: smaller is better, in
/// the order CSS font matching tries weights.
std::pair<int, int> weight_rank(int wanted, int w) {
    // The first number is the group, the second the distance within it. For 450, a face of 500
    // ranks {0, 50}, 400 ranks {1, 50} and 600 ranks {2, 150}, so heavier faces up to 500 come
    // first, then lighter ones, then the rest.
    if (wanted >= 400 && wanted <= 500) {
        if (w >= wanted && w <= 500) {
            return {0, w - wanted};
        }
        return w < wanted ? std::pair{1, wanted - w} : std::pair{2, w - wanted};
    }
    if (wanted < 400) {
        return w <= wanted ? std::pair{0, wanted - w} : std::pair{1, w - wanted};
    }
    return w >= wanted ? std::pair{0, w - wanted} : std::pair{1, wanted - w};
}

struct FontFile {
    // FreeType reads a memory face from this buffer without copying it, so the bytes must stay put
    // and outlive the face here and the renderers opened on them.
    std::vector<FT_Byte> bytes;
    FT_Face face = nullptr; // unsized: code points, design advances, kerning pairs, metrics
    std::string family;
    std::string key;
    int weight = 400;
    bool fallback = false;
    double units_per_em = 1.0;
    // Whether FreeType offers kerning from the kern table; looked at only when pair_kerning is
    // empty.
    bool kerning = false;
    LigatureTable ligatures;
    PairKerning pair_kerning; // from GPOS; the kern table serves fonts without it
};

struct Glyph {
    // An index into Impl::files, which may differ from the sized face's own file when a fallback
    // font supplied the glyph. Glyph indices mean something only together with their file.
    size_t file = 0;
    FT_UInt index = 0;
    double advance = 0.0; // px
};

struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0; // from the pen to the bitmap's left column
    int top = 0;  // from the baseline up to the bitmap's top row
    Vector2i at;  // in the atlas
};

// One font file at one pixel size, with what has been worked out for it so far. Faces are held by
// pointer and stay until the engine goes, so references to their metrics and images remain valid
// while others are added.
struct SizedFace {
    size_t file = 0;
    float size = 0.0f;
    FontMetrics metrics;
    // Code points resolved: most UI text is ASCII, looked up directly.
    std::array<Glyph, 128> ascii{};
    // A separate flag is needed because glyph index 0 is also a real cached answer: no font has
    // the character.
    std::bitset<128> ascii_known;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, double> ligature_advances; // by font file and glyph
    std::unordered_map<uint64_t, GlyphImage> images;
    std::map<size_t, FT_Face> renderers; // per font file, at this size
    GlyphAtlas atlas;
    bool atlas_changed = false;
    TextureHandle texture = 0;
    Vector2i texture_size; // the atlas's size when the texture was made
    // Goes up whenever the texture is remade or released, so a caller holding older meshes can
    // tell that their texture is out of date.
    int version = 0;
};

struct PlacedGlyph {
    Glyph glyph;
    double pen = 0.0;
};

} // namespace

struct FreeTypeFontEngine::Impl {
    Advances advances = Advances::subpixel;
    FT_Library library = nullptr;
    // Files are only ever appended, and their positions serve as identifiers in glyphs, caches and
    // face_cache.
    std::vector<std::unique_ptr<FontFile>> files;
    std::vector<std::unique_ptr<SizedFace>> faces;
    // Keyed by file index and the bit pattern of the size, so sizes match exactly or not at all.
    std::map<std::pair<size_t, uint32_t>, FontFaceHandle> face_cache;
    std::vector<Glyph> run_; // the glyphs of the string being placed

    // Faces are closed before the library that owns them. The font bytes are members and are freed
    // after this body has run, so they are still there while FreeType closes its faces.
    ~Impl() {
        for (auto& face : faces) {
            for (auto& [file, renderer] : face->renderers) {
                FT_Done_Face(renderer);
            }
        }
        for (auto& file : files) {
            FT_Done_Face(file->face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    SizedFace* sized(FontFaceHandle handle) {
        // Handles are positions in faces plus one, which leaves 0 to mean no face.
        return handle == 0 || handle > faces.size() ? nullptr : faces[handle - 1].get();
    }

    // Converts font units to pixels: 600 units at 16 px with 1000 units per em is 9.6 px, or 10
    // when advances are whole pixels. Kerning passes through here too, so it is rounded in the
    // same mode.
    double scaled(const FontFile& file, double design_units, float size) const {
        const double px = design_units * size / file.units_per_em;
        return advances == Advances::whole_pixels ? std::round(px) : px;
    }

    // Looks in the face's own file first, then in the fallback files in the order they were
    // loaded. The answer is cached, including a failed search, so a missing character is not
    // looked up in every font again.
    Glyph resolve(SizedFace& face, char32_t cp) {
        if (cp < face.ascii.size() && face.ascii_known[cp]) {
            return face.ascii[cp];
        }
        const auto found = face.glyphs.find(cp);
        if (found != face.glyphs.end()) {
            return found->second;
        }
        Glyph glyph{face.file, FT_Get_Char_Index(files[face.file]->face, cp), 0.0};
        for (size_t f = 0; glyph.index == 0 && f < files.size(); ++f) {
            if (f != face.file && files[f]->fallback) {
                const FT_UInt index = FT_Get_Char_Index(files[f]->face, cp);
                if (index != 0) {
                    glyph = {f, index, 0.0};
                }
            }
        }
        // A glyph found nowhere draws the chosen face's missing-glyph box.
        if (glyph.index == 0) {
            glyph.file = face.file;
        }
        glyph.advance = advance(face, glyph.file, glyph.index);
        if (cp < face.ascii.size()) {
            face.ascii[cp] = glyph;
            face.ascii_known[cp] = true;
        } else {
            face.glyphs.emplace(cp, glyph);
        }
        return glyph;
    }

    // Pairs from two different fonts get no kerning, since neither font knows the other's glyphs.
    // A font with GPOS pairs uses those alone; the kern table is not added on top.
    double kerning(const SizedFace& face, const Glyph& left, const Glyph& right) const {
        const FontFile& file = *files[right.file];
        if (left.file != right.file) {
            return 0.0;
        }
        if (!file.pair_kerning.empty()) {
            return scaled(file, file.pair_kerning.adjustment(left.index, right.index), face.size);
        }
        if (!file.kerning) {
            return 0.0;
        }
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(file.face, left.index, right.index, FT_KERNING_UNSCALED, &delta) != 0) {
            return 0.0;
        }
        return scaled(file, static_cast<double>(delta.x), face.size);
    }

    /// The pen position before each glyph, and the advance of the whole.
    double advance(const SizedFace& face, size_t file, FT_UInt index) const {
        FT_Fixed design = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, so the unsized face serves every pixel
        // size and scaled does the conversion.
        if (FT_Get_Advance(files[file]->face, index, FT_LOAD_NO_SCALE, &design) != 0) {
            return 0.0;
        }
        return scaled(*files[file], static_cast<double>(design), face.size);
    }

    /// Replaces runs of one font's glyphs by that font's ligatures, longest first as
    /// the font orders them.
    void substitute_ligatures(SizedFace& face, std::vector<Glyph>& run) {
        std::vector<uint32_t> window;
        for (size_t i = 0; i + 1 < run.size(); ++i) {
            const LigatureTable& table = files[run[i].file]->ligatures;
            if (table.empty()) {
                continue;
            }
            window.clear();
            // The window stops where the font changes, because a ligature table knows only its own
            // font's glyph indices.
            for (size_t k = i; k < run.size() && k < i + kMaxLigatureLength && run[k].file == run[i].file; ++k) {
                window.push_back(run[k].index);
            }
            const LigatureTable::Match m = table.match(window);
            if (m.length < 2) {
                continue;
            }
            // The font file sits in the upper 32 bits and the glyph in the lower, so equal glyph
            // indices in two fonts do not share an advance.
            const uint64_t key = (static_cast<uint64_t>(run[i].file) << 32) | m.glyph;
            auto known = face.ligature_advances.find(key);
            if (known == face.ligature_advances.end()) {
                known = face.ligature_advances.emplace(key, advance(face, run[i].file, m.glyph)).first;
            }
            // The first glyph turns into the ligature and the others it covers are removed: for
            // "ffi" matched with length 3, two entries go. The loop then moves past it, so a
            // ligature does not start another match in the same pass.
            run[i].index = m.glyph;
            run[i].advance = known->second;
            run.erase(run.begin() + static_cast<ptrdiff_t>(i + 1), run.begin() + static_cast<ptrdiff_t>(i + m.length));
        }
    }

    /// The pen position before each glyph, and the advance of the whole. Ligatures
    /// apply to unspaced text only, as browsers leave spaced-out letters apart.
    double place(SizedFace& face, std::string_view utf8, float letter_spacing, std::vector<PlacedGlyph>* placed) {
        run_.clear();
        for (size_t pos = 0; pos < utf8.size();) {
            run_.push_back(resolve(face, next_code_point(utf8, pos)));
        }
        // This must come before the pen loop, so that kerning and advances are taken from the
        // ligature and not from the letters it replaced.
        if (letter_spacing == 0.0f) {
            substitute_ligatures(face, run_);
        }
        double pen = 0.0;
        for (size_t i = 0; i < run_.size(); ++i) {
            if (i > 0) {
                pen += kerning(face, run_[i - 1], run_[i]);
            }
            if (placed != nullptr) {
                placed->push_back({run_[i], pen});
            }
            // Spacing follows the last glyph too. With advances 10 and 9, kerning -1 and spacing
            // 2, the pens are 0 and 11 and the result is 22. Empty text gives 0.
            pen += run_[i].advance + letter_spacing;
        }
        return pen;
    }

    // A FreeType face carries its current size, so each file gets a separate face here for each
    // sized face, leaving the unsized one alone.
    FT_Face renderer(SizedFace& face, size_t file) {
        const auto found = face.renderers.find(file);
        if (found != face.renderers.end()) {
            return found->second;
        }
        FT_Face ft = nullptr;
        const auto& bytes = files[file]->bytes;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &ft) != 0) {
            // At 72 dpi a point equals a pixel, and the size is passed in 64ths: 12.5 px becomes
            // 800.
            ft = nullptr;
        } else if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(face.size * 64.0f)), 72, 72) != 0) {
            FT_Done_Face(ft);
            ft = nullptr;
        }
        // A failure is stored as null as well, so opening is not tried again for each glyph.
        face.renderers.emplace(file, ft);
        return ft;
    }

    /// The glyph's coverage drawn `phase` quarters of a pixel right of a whole pixel,
    /// added to the atlas the first time.
    const GlyphImage& image(SizedFace& face, const Glyph& glyph, int phase) {
        // The phase takes the low 8 bits, the glyph index the next 32 and the file the bits above,
        // so the three cannot overlap.
        const uint64_t key = (static_cast<uint64_t>(glyph.file) << 40) | (static_cast<uint64_t>(glyph.index) << 8) |
                             static_cast<uint64_t>(phase);
        const auto found = face.images.find(key);
        if (found != face.images.end()) {
            return found->second;
        }
        GlyphImage img;
        FT_Face ft = renderer(face, glyph.file);
        if (ft != nullptr && FT_Load_Glyph(ft, glyph.index, kGlyphLoadFlags) == 0 &&
            ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Outline coordinates at this point are 64ths of a pixel, so with four positions phase
            // 1 moves the shape 16 units, a quarter pixel to the right.
            FT_Outline_Translate(&ft->glyph->outline, phase * 64 / kSubpixelPositions, 0);
            if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = ft->glyph->bitmap;
                img.width = static_cast<int>(bitmap.width);
                img.height = static_cast<int>(bitmap.rows);
                img.left = ft->glyph->bitmap_left;
                img.top = ft->glyph->bitmap_top;
                const uint8_t* first_row = bitmap.buffer;
                if (bitmap.pitch < 0) { // rows stored bottom-up
                    // The pitch is negative here, so subtracting moves forward to the top row:
                    // with pitch -8 and 5 rows, by 32 bytes. The atlas then receives the same
                    // negative pitch to walk down from there.
                    first_row -= static_cast<ptrdiff_t>(bitmap.pitch) * (img.height - 1);
                }
                if (img.width > 0 && img.height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
                    face.atlas.add(first_row, img.width, img.height, bitmap.pitch, img.at)) {
                    face.atlas_changed = true;
                } else {
                    img.width = img.height = 0; // nothing to draw, or no room left for it
                }
            }
        }
        // Glyphs with nothing to draw, such as spaces, are cached with zero size as well, and
        // generate_string skips them. References into the map survive later insertions, which
        // generate_string needs while it gathers pointers to several images.
        return face.images.emplace(key, img).first->second;
    }

    /// Remakes the texture when the atlas changed. Meshes in `out` made on the old
    /// texture move to the new one: glyphs keep their atlas places as it grows, so
    /// only their texture coordinates shrink with it.
    void refresh_texture(SizedFace& face, RenderInterface& render, std::vector<Mesh>& out) {
        // A missing texture is remade even when the atlas is unchanged; that is how drawing
        // resumes after release_textures. An atlas with no width yet has nothing to upload.
        if ((!face.atlas_changed && face.texture != 0) || face.atlas.width() == 0) {
            return;
        }
        const TextureHandle old = face.texture;
        const Vector2i old_size = face.texture_size;
        if (old != 0) {
            render.release_texture(old);
            face.texture = 0;
        }
        const Vector2i size{face.atlas.width(), face.atlas.height()};
        TextureHandle handle = 0;
        if (render.generate_texture(handle, face.atlas.rgba().data(), size)) {
            face.texture = handle;
            face.texture_size = size;
        }
        face.atlas_changed = false;
        ++face.version;
        if (old == 0 || face.texture == 0) {
            return;
        }
        // A glyph 128 px into a 256 px wide atlas has u = 0.5; once the atlas is 512 wide the
        // factor is 0.5 and u becomes 0.25.
        const float su = static_cast<float>(old_size.x) / static_cast<float>(size.x);
        const float sv = static_cast<float>(old_size.y) / static_cast<float>(size.y);
        for (Mesh& mesh : out) {
            if (mesh.texture != old) {
                continue;
            }
            mesh.texture = face.texture;
            for (Vertex& v : mesh.vertices) {
                v.tex_coord = {v.tex_coord.x * su, v.tex_coord.y * sv};
            }
        }
    }

    FontMetrics compute_metrics(const FontFile& file, float size) const {
        const FT_Face ft = file.face;
        const double scale = size / file.units_per_em;
        FontMetrics m;
        m.size = size;
        m.ascent = static_cast<float>(ft->ascender * scale);
        m.descent = static_cast<float>(-ft->descender * scale);
        // "normal" line height as browsers give it: whole-pixel ascent, descent and gap.
        const double gap = (ft->height - ft->ascender + ft->descender) * scale;
        m.line_height = std::round(m.ascent) + std::round(m.descent) + static_cast<float>(std::round(gap));
        m.underline_position = static_cast<float>(-ft->underline_position * scale);
        m.underline_thickness = static_cast<float>(ft->underline_thickness * scale);
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // The x-height field exists from version 2 of the OS/2 table, and FreeType marks a missing
        // table with 0xFFFF. Without a usable value, the top of the letter x is measured instead.
        if (os2 != nullptr && os2->version >= 2 && os2->version != 0xFFFF && os2->sxHeight > 0) {
            m.x_height = static_cast<float>(os2->sxHeight * scale);
        } else {
            const FT_UInt x = FT_Get_Char_Index(ft, 'x');
            if (x != 0 && FT_Load_Glyph(ft, x, FT_LOAD_NO_SCALE) == 0) {
                m.x_height = static_cast<float>(static_cast<double>(ft->glyph->metrics.horiBearingY) * scale);
            }
        }
        return m;
    }
};

FreeTypeFontEngine::FreeTypeFontEngine(Advances advances) : impl_(std::make_unique<Impl>()) {
    impl_->advances = advances;
    // A failed start is not reported here: load_font_face gives the problem, and with no files
    // loaded face returns 0.
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
    }
}

FreeTypeFontEngine::~FreeTypeFontEngine() = default;

bool FreeTypeFontEngine::load_font_face(const std::filesystem::path& path, bool fallback, std::string_view family,
                                        std::string& problem) {
    if (impl_->library == nullptr) {
        problem = "FreeType did not start";
        return false;
    }
    auto file = std::make_unique<FontFile>();
    std::optional<std::vector<uint8_t>> bytes = read_file_bytes(path);
    if (!bytes) {
        problem = file_problem(path);
        return false;
    }
    // The bytes move to their final place before FreeType opens them. Handing over the FontFile
    // pointer later does not move the buffer.
    file->bytes = std::move(*bytes);
    if (file->bytes.empty()) {
        problem = "the file is empty";
        return false;
    }
    if (FT_New_Memory_Face(impl_->library, file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), 0,
                           &file->face) != 0) {
        problem = "FreeType does not read it as a font";
        return false;
    }
    FT_Face ft = file->face;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0 || ft->family_name == nullptr) {
        // FontFile does not close its face itself, so a font rejected after opening must be closed
        // here. Those accepted into files are closed by Impl.
        FT_Done_Face(ft);
        problem = "it has no scalable outlines or no family name";
        return false;
    }
    file->family = family.empty() ? std::string(ft->family_name) : std::string(family);
    file->key = family_key(file->family);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // Weights outside 1 to 1000 are not believed; the bold flag then decides between 700 and 400.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
        file->weight = os2->usWeightClass;
    } else {
        file->weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
    }
    file->fallback = fallback;
    file->units_per_em = ft->units_per_EM;
    file->kerning = FT_HAS_KERNING(ft);
    file->ligatures = LigatureTable::read(sfnt_table(ft, TTAG_GSUB));
    file->pair_kerning = PairKerning::read(sfnt_table(ft, TTAG_GPOS));
    impl_->files.push_back(std::move(file));
    return true;
}

FontFaceHandle FreeTypeFontEngine::face(std::string_view family, FontWeight weight, float size_px) {
    auto& files = impl_->files;
    // Written with negations so that a NaN size fails both comparisons and is refused.
    if (files.empty() || !(size_px > 0.0f) || !(size_px <= kMaxSizePx)) {
        return 0;
    }
    std::string key = family_key(family);
    const bool known = std::any_of(files.begin(), files.end(), [&](const auto& f) { return f->key == key; });
    if (!known) {
        // An unknown family falls back to that of the first font loaded, so with a valid size and
        // at least one font there is always a face.
        key = files.front()->key;
    }
    const int wanted = static_cast<int>(weight);
    size_t best = files.size();
    for (size_t i = 0; i < files.size(); ++i) {
        // The comparison is strict, so among equally good weights the font loaded first wins.
        if (files[i]->key == key && (best == files.size() || weight_rank(wanted, files[i]->weight) <
                                                                 weight_rank(wanted, files[best]->weight))) {
            best = i;
        }
    }
    const auto cache_key = std::pair{best, std::bit_cast<uint32_t>(size_px)};
    const auto cached = impl_->face_cache.find(cache_key);
    if (cached != impl_->face_cache.end()) {
        return cached->second;
    }
    auto sized = std::make_unique<SizedFace>();
    sized->file = best;
    sized->size = size_px;
    sized->metrics = impl_->compute_metrics(*files[best], size_px);
    impl_->faces.push_back(std::move(sized));
    // Taken after the push, so the first face gets handle 1.
    const FontFaceHandle handle = impl_->faces.size();
    impl_->face_cache.emplace(cache_key, handle);
    return handle;
}

const FontMetrics& FreeTypeFontEngine::metrics(FontFaceHandle handle) {
    // An invalid handle gets default metrics, which spares callers a null check.
    static const FontMetrics none;
    const SizedFace* face = impl_->sized(handle);
    return face == nullptr ? none : face->metrics;
}

float FreeTypeFontEngine::string_width(FontFaceHandle handle, std::string_view utf8, float letter_spacing) {
    SizedFace* face = impl_->sized(handle);
    return face == nullptr ? 0.0f : static_cast<float>(impl_->place(*face, utf8, letter_spacing, nullptr));
}

float FreeTypeFontEngine::generate_string(FontFaceHandle handle, std::string_view utf8, Vector2f baseline_origin,
                                          Colour colour, float letter_spacing, RenderInterface& render,
                                          std::vector<Mesh>& out) {
    SizedFace* face = impl_->sized(handle);
    if (face == nullptr) {
        return 0.0f;
    }
    std::vector<PlacedGlyph> placed;
    const double advance = impl_->place(*face, utf8, letter_spacing, &placed);

    struct Quad {
        const GlyphImage* image;
        double x;
    };
    std::vector<Quad> quads;
    quads.reserve(placed.size());
    for (const PlacedGlyph& p : placed) {
        // Horizontally to the nearest quarter pixel, through the glyph image drawn at
        // that offset; the image itself lands on whole pixels.
        const double x = baseline_origin.x + p.pen;
        double whole = std::floor(x);
        int phase = static_cast<int>(std::lround((x - whole) * kSubpixelPositions));
        if (phase == kSubpixelPositions) {
            whole += 1.0;
            phase = 0;
        }
        const GlyphImage& img = impl_->image(*face, p.glyph, phase);
        if (img.width > 0) {
            quads.push_back({&img, whole});
        }
    }
    // This waits until each glyph has its image, since adding one can change the atlas. The
    // coordinates computed below then match the uploaded texture.
    impl_->refresh_texture(*face, render, out);
    if (quads.empty() || face->texture == 0) {
        // The advance is returned even when nothing is drawn, so text of spaces still moves the
        // following content along.
        return static_cast<float>(advance);
    }

    // Text already in out with the same texture is extended, which lets several strings share one
    // mesh.
    auto mesh = std::find_if(out.begin(), out.end(), [&](const Mesh& m) { return m.texture == face->texture; });
    if (mesh == out.end()) {
        out.emplace_back();
        mesh = out.end() - 1;
        mesh->texture = face->texture;
    }
    // The baseline is rounded to a whole pixel, so glyph rows line up with pixel rows; only the
    // horizontal position has quarter steps.
    const float baseline = std::floor(baseline_origin.y + 0.5f);
    const auto aw = static_cast<float>(face->atlas.width());
    const auto ah = static_cast<float>(face->atlas.height());
    for (const Quad& q : quads) {
        const GlyphImage& img = *q.image;
        const float x0 = static_cast<float>(q.x) + static_cast<float>(img.left);
        // Y grows downwards: with the baseline at 20, top 9 and height 11, the glyph covers rows
        // 11 to 22.
        const float y0 = baseline - static_cast<float>(img.top);
        const float x1 = x0 + static_cast<float>(img.width);
        const float y1 = y0 + static_cast<float>(img.height);
        const float u0 = static_cast<float>(img.at.x) / aw;
        const float v0 = static_cast<float>(img.at.y) / ah;
        const float u1 = static_cast<float>(img.at.x + img.width) / aw;
        const float v1 = static_cast<float>(img.at.y + img.height) / ah;
        // Indices count from the vertices already in the mesh, as it may hold earlier glyphs. The
        // two triangles share the diagonal from top left to bottom right.
        const int base = static_cast<int>(mesh->vertices.size());
        mesh->vertices.push_back({{x0, y0}, colour, {u0, v0}});
        mesh->vertices.push_back({{x1, y0}, colour, {u1, v0}});
        mesh->vertices.push_back({{x1, y1}, colour, {u1, v1}});
        mesh->vertices.push_back({{x0, y1}, colour, {u0, v1}});
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return static_cast<float>(advance);
}

int FreeTypeFontEngine::version(FontFaceHandle handle) {
    const SizedFace* face = impl_->sized(handle);
    return face == nullptr ? 0 : face->version;
}

// Drops the textures but keeps the atlases and glyph images, so the next generate_string that uses
// a face uploads its atlas again without rendering the glyphs anew. Raising the version marks
// meshes made earlier as stale.
void FreeTypeFontEngine::release_textures(RenderInterface& render) {
    for (auto& face : impl_->faces) {
        if (face->texture != 0) {
            render.release_texture(face->texture);
            face->texture = 0;
            ++face->version;
        }
    }
}

} // namespace uidoc
