/*
 * Collects vertices and indices that are handed over in one render call, shifted by a translation
 * given at draw time.
 */
#pragma once
// Triangles ready for the render interface: one texture per mesh.
#include <vector>

#include "uidoc/render_interface.h"

namespace uidoc {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    TextureHandle texture = 0;

    // Keeps the texture handle: refilling for another texture means setting it too.
    void clear() {
        vertices.clear();
        indices.clear();
    }
    void draw(RenderInterface& render, Vector2f translation) const {
        // Without indices nothing is submitted, even if vertices remain.
        if (!indices.empty()) {
            render.render_geometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                   static_cast<int>(indices.size()), texture, translation);
        }
    }
};

} // namespace uidoc
