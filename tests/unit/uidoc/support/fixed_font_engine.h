/*
 * Answers layout queries by arithmetic on the byte count alone, so expected widths can be worked
 * out by hand. The handle face() returns is the address of a FontMetrics held in faces_, and the
 * measuring and drawing calls read the size and ascent back through it. Handles therefore work
 * only while the engine that issued them is alive.
 */
#pragma once
// A font engine without font files for layout tests and benchmarks: every byte
// advances half the size (plus the letter spacing), ascent 0.8 and descent 0.2 of the
// size; glyphs are one untextured quad per byte.
#include <map>
#include <string_view>
#include <vector>

#include "uidoc/font_engine.h"

namespace uidoc_test {

class FixedFontEngine final : public uidoc::FontEngine {
public:
    using uidoc::FontEngine::load_font_face;
    bool load_font_face(const std::filesystem::path&, bool, std::string_view, std::string&) override { return true; }
    uidoc::FontFaceHandle face(std::string_view, uidoc::FontWeight weight, float size_px) override {
        // The size is cut to 1/64 pixel and doubled to leave the lowest bit for the weight: 16 px
        // bold gives 1024 * 2 + 1 = 2049. Sizes that fall in the same 1/64 share an entry, which
        // keeps the size first asked for.
        const int key = static_cast<int>(size_px * 64.0f) * 2 + (weight == uidoc::FontWeight::bold ? 1 : 0);
        // A map's nodes stay put when others are inserted, so handles already given out remain
        // valid; a container that moves its elements would break them.
        auto [it, fresh] = faces_.try_emplace(key);
        if (fresh) {
            it->second.size = size_px;
            it->second.ascent = size_px * 0.8f;
            it->second.descent = size_px * 0.2f;
            it->second.line_height = size_px * 1.2f;
        }
        return reinterpret_cast<uidoc::FontFaceHandle>(&it->second);
    }
    const uidoc::FontMetrics& metrics(uidoc::FontFaceHandle face) override {
        return *reinterpret_cast<const uidoc::FontMetrics*>(face);
    }
    float string_width(uidoc::FontFaceHandle face, std::string_view utf8, float letter_spacing) override {
        return static_cast<float>(utf8.size()) * (metrics(face).size * 0.5f + letter_spacing);
    }
    float generate_string(uidoc::FontFaceHandle face, std::string_view utf8, uidoc::Vector2f origin,
                          uidoc::Colour colour, float letter_spacing, uidoc::RenderInterface&,
                          std::vector<uidoc::Mesh>& out) override {
        const uidoc::FontMetrics& m = metrics(face);
        // Text joins the last mesh if there is one, so several strings can share a mesh; base then
        // offsets the indices past the vertices already there.
        if (out.empty()) out.emplace_back();
        uidoc::Mesh& mesh = out.back();
        float x = origin.x;
        for (char c : utf8) {
            // A space moves the pen but adds no quad.
            if (c != ' ') {
                const int base = static_cast<int>(mesh.vertices.size());
                const float w = m.size * 0.5f;
                // Corners run round the quad from the top left, with origin.y as the baseline: at
                // size 10 a quad is 5 wide and spans y - 8 to y + 2. The two triangles below share
                // the diagonal from corner 0 to corner 2.
                for (auto [dx, dy] : {std::pair{0.0f, -m.ascent}, {w, -m.ascent}, {w, m.descent}, {0.0f, m.descent}}) {
                    mesh.vertices.push_back({{x + dx, origin.y + dy}, colour, {0.0f, 0.0f}});
                }
                for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + i);
            }
            x += m.size * 0.5f + letter_spacing;
        }
        return x - origin.x;
    }
    int version(uidoc::FontFaceHandle) override { return 1; }
    void release_textures(uidoc::RenderInterface&) override {}

private:
    std::map<int, uidoc::FontMetrics> faces_;
};

} // namespace uidoc_test
