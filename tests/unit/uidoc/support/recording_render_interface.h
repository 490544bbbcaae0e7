/*
 * Copies each draw call's vertices into a list along with the scissor, transform and texture in
 * force at that moment. The scissor and transform setters only change state held here, and
 * render_geometry takes a snapshot of it, so later changes leave earlier records alone. Texture
 * calls hand out numbered handles and keep no pixels.
 */
#pragma once
// A render interface that keeps what it was asked to draw, in order.
#include <array>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "uidoc/render_interface.h"

namespace uidoc_test {

class RecordingRenderInterface final : public uidoc::RenderInterface {
public:
    // An empty scissor means clipping was off or no region had been set. Indices are not kept, so
    // the vertices are in buffer order, not triangle order.
    struct Draw {
        std::vector<uidoc::Vertex> vertices;
        uidoc::Vector2f translation;
        std::optional<std::array<int, 4>> scissor;
        std::optional<std::array<float, 16>> transform;
        uidoc::TextureHandle texture = 0;
    };
    std::vector<Draw> draws;

    void render_geometry(const uidoc::Vertex* v, int count, const int*, int, uidoc::TextureHandle texture,
                         uidoc::Vector2f translation) override {
        draws.push_back({std::vector<uidoc::Vertex>(v, v + count), translation, scissor_on_ ? scissor_ : std::nullopt,
                         transform_, texture});
    }
    // Switching off leaves the stored region in place, so switching on again without a new region
    // records the old one.
    void enable_scissor_region(bool enable) override { scissor_on_ = enable; }
    void set_scissor_region(int x, int y, int w, int h) override { scissor_ = std::array<int, 4>{x, y, w, h}; }
    /// Sources load_texture finds, with their sizes; every load and release is counted.
    std::map<std::string, uidoc::Vector2i> sources;
    int loads = 0;
    std::vector<uidoc::TextureHandle> released;

    bool load_texture(uidoc::TextureHandle& handle, uidoc::Vector2i& size, const std::string& source) override {
        // Counted before the lookup, so a failed load uses up a number too: a miss followed by a
        // hit yields handle 102.
        ++loads;
        auto it = sources.find(source);
        if (it == sources.end()) return false;
        handle = static_cast<uidoc::TextureHandle>(100 + loads);
        size = it->second;
        return true;
    }
    bool generate_texture(uidoc::TextureHandle& handle, const uint8_t*, uidoc::Vector2i) override {
        // Generated textures all share handle 1, which cannot clash with loaded ones because those
        // start at 101.
        handle = 1;
        return true;
    }
    void release_texture(uidoc::TextureHandle handle) override { released.push_back(handle); }
    void set_transform(const float* m) override {
        // Null clears the transform; otherwise 16 floats are copied, so the caller's matrix may
        // change afterwards.
        if (m) {
            std::array<float, 16> copy{};
            std::copy(m, m + 16, copy.begin());
            transform_ = copy;
        } else {
            transform_.reset();
        }
    }

private:
    bool scissor_on_ = false;
    std::optional<std::array<int, 4>> scissor_;
    std::optional<std::array<float, 16>> transform_;
};

} // namespace uidoc_test
