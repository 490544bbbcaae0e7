#pragma once
// Markers, wire shapes and a translation gizmo drawn over the picture: projected through
// the overlay's scene view onto Dear ImGui's foreground draw list, in the colour that
// the tools last set. With sorting on, shapes wait and are drawn farthest first when
// sorting is switched off again. One overlay per ImGui frame, on the thread that builds it.
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "renderer/common/vector_types.h"
#include "renderer/inspector/scene_view.h"

namespace Vexo {

class SceneOverlay {
public:
    /// Segments of the great circles of a wire sphere.
    static constexpr int WireSphereSegments = 64;
    /// The gizmo's arms span this many pixels; the cursor grabs an arm this close to it.
    static constexpr float GizmoArmPixels = 64.0f;
    static constexpr float GizmoGrabPixels = 6.0f;

    SceneView view;

    /// The overlay of the developer tools' 3D view.
    static SceneOverlay& current();

    void setColor(const float4& color) { color_ = color; }
    void setAlpha(float alpha) { color_.w = alpha; }
    const float4& color() const { return color_; }
    /// Returns the previous setting; switching sorting off draws what waited.
    bool setSorting(bool on);

    /// The ray under the mouse; false while the mouse is outside the viewport or over a
    /// window of the overlay, where clicks belong to that window.
    bool cursorRay(Ray& ray) const;
    /// The left button went down this frame over the scene.
    bool clicked() const;

    void filledSphere(const float3& centre, float radius);
    /// Three great circles of `WireSphereSegments` segments.
    void wireSphere(const float3& centre, float radius);
    void line(const float3& from, const float3& to, float width);
    /// A circle around `centre` in the plane whose normal is `normal`.
    void circle(const float3& centre, const float3& normal, float radius);
    /// Arms along the world axes; dragging an arm moves `position` along it, keeping the
    /// grabbed point under the cursor. True in every frame that moved it.
    bool translationGizmo(ImGuiID id, float3& position);

    /// The gizmo arm being dragged, -1 for none.
    int activeAxis() const { return activeId_ != 0 ? activeAxis_ : -1; }

private:
    struct Shape {
        float depth = 0.0f;
        bool filled = false;
        float width = 1.0f;
        ImU32 color = 0;
        std::vector<ImVec2> points; // closed when filled; a polyline otherwise
    };

    // A polyline through the projections of `points`; parts behind the camera are left out.
    void polyline(const std::vector<float3>& points, bool closed, float width);
    void submit(Shape&& shape);
    void drawShape(const Shape& shape) const;
    float depthOf(const float3& p) const { return length(p - view.viewOrigin); }

    float4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool sorting_ = false;
    std::vector<Shape> waiting_;
    ImGuiID activeId_ = 0;
    int activeAxis_ = -1;
    float3 dragStart_;
    float grabParameter_ = 0.0f;
};

} // namespace Vexo
