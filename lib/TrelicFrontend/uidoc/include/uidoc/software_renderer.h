#pragma once
// The render interface drawn on the CPU into an RGBA8 image, for tests and golden
// pictures: the same inputs always give the same pixels.
//
// - Coverage: a pixel is drawn when its centre (x + 0.5, y + 0.5) lies inside a
//   triangle; centres exactly on an edge belong to the triangle whose edge is a top or
//   a left edge, so triangles sharing an edge draw each pixel once. Positions are
//   snapped to 1/256 px first, as GPUs do.
// - Colours and texture coordinates are interpolated linearly (barycentric weights at
//   the pixel centre); colour = vertex colour × texel.
// - Textures are sampled bilinearly around texel centres, clamped to the edge: a
//   texel-aligned quad reproduces its texels exactly.
// - Blending is straight-alpha source-over, as the UI's GPU path blends:
//   colour = src × src.a + dst × (1 − src.a), alpha = src.a + dst.a × (1 − src.a),
//   each rounded to the nearest 8-bit value.
// - The scissor rectangle is in target pixels and not transformed; a point goes
//   through `translation` first, then the transform.
// - load_texture finds sources added with add_texture_source first, then image files
//   (PNG and what else stb decodes) by that path; any other name fails (false),
//   drawing nothing with it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "uidoc/matrix.h"
#include "uidoc/render_interface.h"

namespace uidoc {

class SoftwareRenderer final : public RenderInterface {
public:
    SoftwareRenderer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    void clear(Colour colour);
    /// The pixel at (x, y); transparent black outside the target.
    Colour pixel(int x, int y) const;
    /// Rows packed, top row first, R8G8B8A8.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    /// Makes `name` loadable by load_texture: R8G8B8A8 pixels, rows packed.
    void add_texture_source(const std::string& name, std::vector<uint8_t> rgba, Vector2i dimensions);
    /// Textures handed out and not yet released.
    size_t live_texture_count() const { return textures_.size(); }
    /// The pixels of a live texture (empty for an unknown handle).
    const std::vector<uint8_t>& texture_pixels(TextureHandle handle) const;

    void render_geometry(const Vertex* vertices, int vertex_count, const int* indices, int index_count,
                         TextureHandle texture, Vector2f translation) override;
    void enable_scissor_region(bool enable) override;
    void set_scissor_region(int x, int y, int width, int height) override;
    bool load_texture(TextureHandle& handle, Vector2i& dimensions, const std::string& source) override;
    bool generate_texture(TextureHandle& handle, const uint8_t* rgba, Vector2i dimensions) override;
    void release_texture(TextureHandle handle) override;
    void set_transform(const float* matrix) override;

private:
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    struct ShadedVertex {
        int64_t x = 0; // 1/256 px
        int64_t y = 0;
        float colour[4] = {};
        float u = 0.0f;
        float v = 0.0f;
    };

    TextureHandle add_texture(Texture texture);
    void draw_triangle(const ShadedVertex& a, const ShadedVertex& b, const ShadedVertex& c, const Texture* texture);
    void sample(const Texture& texture, float u, float v, float out[4]) const;
    void blend(int x, int y, const float src[4]);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    Matrix4 transform_;
    bool scissor_enabled_ = false;
    int scissor_x0_ = 0;
    int scissor_y0_ = 0;
    int scissor_x1_ = 0;
    int scissor_y1_ = 0;
    std::map<TextureHandle, Texture> textures_;
    TextureHandle next_handle_ = 1;
    std::map<std::string, Texture> sources_;
};

} // namespace uidoc
