/*
 * Draws coloured and textured triangles on the CPU into an RGBA byte buffer. render_geometry
 * transforms the vertices and snaps them to a fine integer grid, draw_triangle tests the pixel
 * centres in the clipped bounding box, and sample and blend work out and store each covered pixel.
 * Textures are found by handle in textures_, while sources_ holds named pixels that load_texture
 * copies from. The transform and scissor settings stay in force until changed, so they must be set
 * before the geometry they are meant for.
 */
#include "uidoc/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "uidoc/image_file.h"

namespace uidoc {
namespace {

// One pixel is 256 units, so 2.5 px is stored as 640.
constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixelOne = int64_t{1} << kSubpixelBits;
// Positions beyond this (px) are clamped: edge products stay well inside 64 bits.
constexpr float kMaxCoordinate = 1 << 20;

// NaN and infinities become 0, as they have no integer value. The limit of 2^20 px is 2^28 units,
// so two vertices differ by at most 2^29 and a product in edge() stays within 2^58.
int64_t snap(float v) {
    const float clamped = std::clamp(std::isfinite(v) ? v : 0.0f, -kMaxCoordinate, kMaxCoordinate);
    return std::llround(static_cast<double>(clamped) * kSubpixelOne);
}

/// Twice the signed area of (a, b, p); positive when p lies to the right of a→b on a
/// y-down screen (clockwise winding).
int64_t edge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    // With a = (0, 0), b = (256, 0) and p = (0, 256), a point below a rightward edge, this gives
    // 256 * 256 = 65536, which is positive.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

/// Whether a centre exactly on the edge a→b (clockwise winding) belongs to the triangle.
bool is_top_left(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // Clockwise with y down, a top edge runs right and a left edge runs up. Two triangles on
    // either side of a shared edge walk it in opposite directions, so exactly one of them owns a
    // centre lying on it and no pixel there is blended twice or left out.
    const int64_t dx = bx - ax;
    const int64_t dy = by - ay;
    return (dy == 0 && dx > 0) || dy < 0;
}

uint8_t to_unorm8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Negative sizes become 0 and give an empty buffer. The pixels_ initialiser reads width_ and
// height_, so both must be declared before pixels_ in the class.
SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

// Overwrites the whole buffer without blending and regardless of the scissor region.
void SoftwareRenderer::clear(Colour colour) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = colour.r;
        pixels_[i + 1] = colour.g;
        pixels_[i + 2] = colour.b;
        pixels_[i + 3] = colour.a;
    }
}

Colour SoftwareRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Colour{0, 0, 0, 0};
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return Colour{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

// The size of the pixel data is not checked until load_texture. Replacing a name leaves textures
// already loaded from it unchanged, since they hold their own copies.
void SoftwareRenderer::add_texture_source(const std::string& name, std::vector<uint8_t> rgba, Vector2i dimensions) {
    sources_[name] = Texture{dimensions.x, dimensions.y, std::move(rgba)};
}

// An unknown handle gives a shared empty vector. For a known one the reference is good only until
// that texture is released.
const std::vector<uint8_t>& SoftwareRenderer::texture_pixels(TextureHandle handle) const {
    static const std::vector<uint8_t> none;
    const auto it = textures_.find(handle);
    return it == textures_.end() ? none : it->second.rgba;
}

// Releasing a texture does not return its handle to the counter. The value 0 means untextured in
// render_geometry, so next_handle_ must not hand it out.
TextureHandle SoftwareRenderer::add_texture(Texture texture) {
    const TextureHandle handle = next_handle_++;
    textures_.emplace(handle, std::move(texture));
    return handle;
}

// Named sources take precedence over image files. On failure, handle and dimensions are left as
// they were.
bool SoftwareRenderer::load_texture(TextureHandle& handle, Vector2i& dimensions, const std::string& source) {
    const auto it = sources_.find(source);
    if (it == sources_.end()) {
        // Not queued: an image file by that name.
        const auto image = load_image_file(source);
        if (!image) return false;
        handle = add_texture(Texture{image->size.x, image->size.y, image->rgba});
        dimensions = image->size;
        return true;
    }
    const Texture& t = it->second;
    // sample() indexes the pixels without a bounds check, so an empty size or too short a buffer
    // is turned away here.
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4) {
        return false;
    }
    // Copies the source, so the same name can be loaded again under another handle.
    handle = add_texture(t);
    dimensions = {t.width, t.height};
    return true;
}

// The caller must supply x * y * 4 readable bytes, 16 for a 2 by 2 image. They are copied, so the
// buffer need not outlive the call.
bool SoftwareRenderer::generate_texture(TextureHandle& handle, const uint8_t* rgba, Vector2i dimensions) {
    if (rgba == nullptr || dimensions.x <= 0 || dimensions.y <= 0) {
        return false;
    }
    const size_t bytes = static_cast<size_t>(dimensions.x) * static_cast<size_t>(dimensions.y) * 4;
    handle = add_texture(Texture{dimensions.x, dimensions.y, std::vector<uint8_t>(rgba, rgba + bytes)});
    return true;
}

void SoftwareRenderer::release_texture(TextureHandle handle) {
    textures_.erase(handle);
}

void SoftwareRenderer::enable_scissor_region(bool enable) {
    scissor_enabled_ = enable;
}

// Stored as half-open edges: x = 10 with width 5 covers pixels 10 to 14. A negative size gives an
// empty region.
void SoftwareRenderer::set_scissor_region(int x, int y, int width, int height) {
    scissor_x0_ = x;
    scissor_y0_ = y;
    scissor_x1_ = x + std::max(width, 0);
    scissor_y1_ = y + std::max(height, 0);
}

// Null goes back to a default Matrix4. Otherwise 16 floats are copied in the order Matrix4 stores
// them.
void SoftwareRenderer::set_transform(const float* matrix) {
    transform_ = Matrix4{};
    if (matrix != nullptr) {
        std::copy(matrix, matrix + 16, transform_.m.begin());
    }
}

void SoftwareRenderer::render_geometry(const Vertex* vertices, int vertex_count, const int* indices, int index_count,
                                       TextureHandle texture, Vector2f translation) {
    const Texture* tex = nullptr;
    if (texture != 0) {
        const auto it = textures_.find(texture);
        if (it == textures_.end()) {
            return; // a released or unknown texture draws nothing
        }
        tex = &it->second;
    }
    // Each vertex is shaded once, so triangles that share it get the identical snapped position,
    // which the shared-edge rule depends on.
    std::vector<ShadedVertex> shaded(static_cast<size_t>(std::max(vertex_count, 0)));
    for (size_t i = 0; i < shaded.size(); ++i) {
        const Vertex& v = vertices[i];
        // The translation is added first, so the transform acts on the moved position.
        const Vector2f p = transform_.apply({v.position.x + translation.x, v.position.y + translation.y});
        ShadedVertex& s = shaded[i];
        s.x = snap(p.x);
        s.y = snap(p.y);
        s.colour[0] = static_cast<float>(v.colour.r) / 255.0f;
        s.colour[1] = static_cast<float>(v.colour.g) / 255.0f;
        s.colour[2] = static_cast<float>(v.colour.b) / 255.0f;
        s.colour[3] = static_cast<float>(v.colour.a) / 255.0f;
        s.u = v.tex_coord.x;
        s.v = v.tex_coord.y;
    }
    // One or two left-over indices are ignored: 7 indices draw two triangles.
    for (int i = 0; i + 2 < index_count; i += 3) {
        const int a = indices[i];
        const int b = indices[i + 1];
        const int c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count || c >= vertex_count) {
            continue; // out-of-range indices are skipped rather than read past the buffer
        }
        draw_triangle(shaded[static_cast<size_t>(a)], shaded[static_cast<size_t>(b)], shaded[static_cast<size_t>(c)],
                      tex);
    }
}

void SoftwareRenderer::draw_triangle(const ShadedVertex& a0, const ShadedVertex& b0, const ShadedVertex& c,
                                     const Texture* texture) {
    const ShadedVertex* a = &a0;
    const ShadedVertex* b = &b0;
    int64_t area = edge(a->x, a->y, b->x, b->y, c.x, c.y);
    if (area == 0) {
        return;
    }
    // The inside test expects clockwise winding. Swapping two corners lets either winding be
    // drawn, and colours and texture coordinates follow because they are read through the same
    // pointers.
    if (area < 0) {
        std::swap(a, b);
        area = -area;
    }
    int x0 = 0;
    int y0 = 0;
    int x1 = width_;
    int y1 = height_;
    if (scissor_enabled_) {
        x0 = std::max(x0, scissor_x0_);
        y0 = std::max(y0, scissor_y0_);
        x1 = std::min(x1, scissor_x1_);
        y1 = std::min(y1, scissor_y1_);
    }
    // The shift rounds down for negative values too: -1 becomes pixel -1, where a division would
    // give 0.
    const auto floor_px = [](int64_t v) { return static_cast<int>(v >> kSubpixelBits); };
    // The box is slightly wider than the triangle and the edge tests reject the surplus. Starting
    // from the buffer's bounds keeps every x and y passed to blend() inside it.
    x0 = std::max(x0, floor_px(std::min({a->x, b->x, c.x})) - 1);
    y0 = std::max(y0, floor_px(std::min({a->y, b->y, c.y})) - 1);
    x1 = std::min(x1, floor_px(std::max({a->x, b->x, c.x})) + 2);
    y1 = std::min(y1, floor_px(std::max({a->y, b->y, c.y})) + 2);

    const bool tl_ab = is_top_left(a->x, a->y, b->x, b->y);
    const bool tl_bc = is_top_left(b->x, b->y, c.x, c.y);
    const bool tl_ca = is_top_left(c.x, c.y, a->x, a->y);
    const double inv_area = 1.0 / static_cast<double>(area);
    for (int y = y0; y < y1; ++y) {
        // Coverage is tested at the pixel's centre: row 3 gives 3 * 256 + 128 = 896.
        const int64_t py = (int64_t{y} << kSubpixelBits) + kSubpixelOne / 2;
        for (int x = x0; x < x1; ++x) {
            const int64_t px = (int64_t{x} << kSubpixelBits) + kSubpixelOne / 2;
            // The three edge values add up to area, so each divided by area is the share of the
            // corner opposite that edge.
            const int64_t w_c = edge(a->x, a->y, b->x, b->y, px, py); // weight of c
            const int64_t w_a = edge(b->x, b->y, c.x, c.y, px, py);
            const int64_t w_b = edge(c.x, c.y, a->x, a->y, px, py);
            if (w_c < 0 || w_a < 0 || w_b < 0 || (w_c == 0 && !tl_ab) || (w_a == 0 && !tl_bc) || (w_b == 0 && !tl_ca)) {
                continue;
            }
            const auto la = static_cast<float>(static_cast<double>(w_a) * inv_area);
            const auto lb = static_cast<float>(static_cast<double>(w_b) * inv_area);
            // Taken as the remainder so that the shares add up to one despite rounding.
            const float lc = 1.0f - la - lb;
            float src[4];
            for (int k = 0; k < 4; ++k) {
                src[k] = a->colour[k] * la + b->colour[k] * lb + c.colour[k] * lc;
            }
            if (texture != nullptr) {
                float texel[4];
                sample(*texture, a->u * la + b->u * lb + c.u * lc, a->v * la + b->v * lb + c.v * lc, texel);
                for (int k = 0; k < 4; ++k) {
                    src[k] *= texel[k];
                }
            }
            blend(x, y, src);
        }
    }
}

// Blends the four nearest texels. The half-texel shift puts whole numbers on texel centres: at
// width 4, u = 0.5 gives tx = 1.5, half of texel 1 and half of texel 2. Beyond the border the
// clamped index repeats the edge texel, so u = 0 reads texel 0 for both columns.
void SoftwareRenderer::sample(const Texture& texture, float u, float v, float out[4]) const {
    const float tx = u * static_cast<float>(texture.width) - 0.5f;
    const float ty = v * static_cast<float>(texture.height) - 0.5f;
    const float fx0 = std::floor(tx);
    const float fy0 = std::floor(ty);
    const float fx = tx - fx0;
    const float fy = ty - fy0;
    const auto clamp_x = [&](float i) { return std::clamp(static_cast<int>(i), 0, texture.width - 1); };
    const auto clamp_y = [&](float i) { return std::clamp(static_cast<int>(i), 0, texture.height - 1); };
    const int xs[2] = {clamp_x(fx0), clamp_x(fx0 + 1.0f)};
    const int ys[2] = {clamp_y(fy0), clamp_y(fy0 + 1.0f)};
    const float wx[2] = {1.0f - fx, fx};
    const float wy[2] = {1.0f - fy, fy};
    for (int k = 0; k < 4; ++k) {
        out[k] = 0.0f;
    }
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const float w = wx[i] * wy[j];
            if (w == 0.0f) {
                continue;
            }
            const size_t at =
                (static_cast<size_t>(ys[j]) * static_cast<size_t>(texture.width) + static_cast<size_t>(xs[i])) * 4;
            for (int k = 0; k < 4; ++k) {
                out[k] += w * static_cast<float>(texture.rgba[at + static_cast<size_t>(k)]) / 255.0f;
            }
        }
    }
}

// Source-over blending with a source colour not yet multiplied by its alpha. The position must lie
// inside the buffer, as there is no check here.
void SoftwareRenderer::blend(int x, int y, const float src[4]) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    const float sa = std::clamp(src[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) {
        const float dst = static_cast<float>(pixels_[i + static_cast<size_t>(k)]) / 255.0f;
        // White at alpha 0.5 over black gives 127.5, stored as 128.
        pixels_[i + static_cast<size_t>(k)] = to_unorm8(src[k] * sa + dst * (1.0f - sa));
    }
    const float da = static_cast<float>(pixels_[i + 3]) / 255.0f;
    // Coverage accumulates: 0.5 over 0.5 gives 0.75.
    pixels_[i + 3] = to_unorm8(sa + da * (1.0f - sa));
}

} // namespace uidoc
