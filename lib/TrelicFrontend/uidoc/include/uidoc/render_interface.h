#pragma once
// What the document engine draws with: indexed triangles of 20-byte vertices, an
// optional scissor rectangle, textures and a 2-D transform. The UI library implements
// it over the graphics API layer; the tests implement it in software.
#include <cstdint>
#include <string>

namespace uidoc {

struct Vector2f {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vector2i {
    int x = 0;
    int y = 0;
};

/// Straight (not premultiplied) RGBA; the interface blends source over destination
/// by the source's alpha.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Vertex {
    Vector2f position;
    Colour colour;
    Vector2f tex_coord;
};
static_assert(sizeof(Vertex) == 20, "the UI's vertex buffers hold 20-byte vertices");

/// 0 draws untextured (the vertex colours alone); other values are what load_texture
/// or generate_texture handed out.
using TextureHandle = std::uintptr_t;

class RenderInterface {
public:
    virtual ~RenderInterface() = default;

    /// Triangles in window pixels, offset by `translation`, then through the transform.
    virtual void render_geometry(const Vertex* vertices, int vertex_count, const int* indices, int index_count,
                                 TextureHandle texture, Vector2f translation) = 0;
    virtual void enable_scissor_region(bool enable) = 0;
    /// In window pixels, not transformed.
    virtual void set_scissor_region(int x, int y, int width, int height) = 0;
    /// A texture by source name (an image file, or a name queued with its bytes).
    virtual bool load_texture(TextureHandle& handle, Vector2i& dimensions, const std::string& source) = 0;
    /// A texture from R8G8B8A8 pixels, rows packed.
    virtual bool generate_texture(TextureHandle& handle, const uint8_t* rgba, Vector2i dimensions) = 0;
    virtual void release_texture(TextureHandle handle) = 0;
    /// 16 floats; a point is the row vector (x, y, 0, 1) times the matrix whose row i is
    /// m[4i..4i+3]. Null is the identity.
    virtual void set_transform(const float* matrix) = 0;
};

} // namespace uidoc
