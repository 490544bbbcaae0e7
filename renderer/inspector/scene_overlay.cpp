/*
 * Projects world-space markers, lines and circles through `view` into pixel shapes and hands them
 * to ImGui's foreground draw list. The public drawing calls end in `submit`, which draws a shape
 * at once or, while sorting is on, keeps it until `setSorting(false)` empties the queue.
 * Projection, depth and colour are fixed when a call is made, so `view` and the colour must be set
 * before drawing and may change afterwards without touching queued shapes. The gizmo is the part
 * with memory between frames: one drag at a time, shared by all gizmos of the overlay.
 */
#include "renderer/inspector/scene_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vexo {

namespace {

ImVec2 toImVec(const float2& p) {
    return ImVec2(p.x, p.y);
}

// Two unit vectors perpendicular to `normal` and to each other.
void planeAxes(const float3& normal, float3& u, float3& v) {
    const float3 n = normalized(normal);
    // The cross product with `helper` vanishes if the two are parallel, so a normal close to x
    // takes the y axis instead. For the normal (0, 0, 1) the helper is x, which gives u = (0, -1,
    // 0) and v = (1, 0, 0). A zero normal yields two zero axes, and a circle built on them
    // collapses to its centre.
    const float3 helper = std::fabs(n.x) < 0.9f ? float3{1.0f, 0.0f, 0.0f} : float3{0.0f, 1.0f, 0.0f};
    u = normalized(float3{helper.y * n.z - helper.z * n.y, helper.z * n.x - helper.x * n.z,
                          helper.x * n.y - helper.y * n.x});
    v = float3{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
}

// The first point is not repeated at the end; `polyline` closes the loop. With 4 segments the
// angles are 0, 90, 180 and 270 degrees.
std::vector<float3> circlePoints(const float3& centre, const float3& u, const float3& v, float radius, int segments) {
    std::vector<float3> points;
    points.reserve(size_t(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(segments);
        points.push_back(centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle)));
    }
    return points;
}

const float3 WorldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
const float4 AxisColors[3] = {{0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.9f, 0.2f, 1.0f}, {0.25f, 0.4f, 1.0f, 1.0f}};
const float4 GrabbedAxisColor{1.0f, 0.85f, 0.1f, 1.0f};

} // namespace

SceneOverlay& SceneOverlay::current() {
    static SceneOverlay overlay;
    return overlay;
}

// Only the change from on to off draws the queue. Because the previous setting is returned, a
// nested user can restore it: if sorting was already on outside, restoring leaves the shapes
// waiting for the outer caller.
bool SceneOverlay::setSorting(bool on) {
    const bool previous = sorting_;
    sorting_ = on;
    if (previous && !on) {
        // Descending depth puts near shapes over far ones. The stable sort keeps the order of
        // submission for equal depths, so overlapping shapes at one distance do not flicker
        // between frames.
        std::stable_sort(waiting_.begin(), waiting_.end(),
                         [](const Shape& a, const Shape& b) { return a.depth > b.depth; });
        for (const Shape& shape : waiting_) {
            drawShape(shape);
        }
        waiting_.clear();
    }
    return previous;
}

bool SceneOverlay::cursorRay(Ray& ray) const {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantCaptureMouse || !ImGui::IsMousePosValid(&io.MousePos)) {
        return false;
    }
    const float2 mouse{io.MousePos.x, io.MousePos.y};
    // The right and bottom edges are excluded: an origin of 100 and a width of 200 accept x from
    // 100 up to, but not including, 300.
    if (mouse.x < view.viewportOrigin.x || mouse.y < view.viewportOrigin.y ||
        mouse.x >= view.viewportOrigin.x + view.viewportSize.x ||
        mouse.y >= view.viewportOrigin.y + view.viewportSize.y) {
        return false;
    }
    ray = view.rayThrough(mouse);
    // A camera matrix without a usable inverse can give a non-finite or zero direction. In that
    // case `ray` has been written but must not be used.
    return std::isfinite(ray.direction.x) && length(ray.direction) > 0.0f;
}

bool SceneOverlay::clicked() const {
    Ray ray;
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && cursorRay(ray);
}

void SceneOverlay::filledSphere(const float3& centre, float radius) {
    float2 screen;
    if (!view.project(centre, screen)) {
        return;
    }
    // A sphere looks like a disc from every side; its detail follows its size on screen.
    const float pixels = std::max(radius * view.pixelsPerUnit(centre), 1.0f);
    // A radius of 40 pixels gives 20 segments; below 24 pixels the minimum of 12 applies, from 128
    // on the maximum of 64.
    const int segments = std::clamp(int(pixels * 0.5f), 12, 64);
    Shape shape;
    shape.depth = depthOf(centre);
    shape.filled = true;
    shape.color = ImGui::ColorConvertFloat4ToU32(ImVec4(color_.x, color_.y, color_.z, color_.w));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(segments);
        // Since screen y grows downwards, rising angles run clockwise, the winding that ImGui's
        // anti-aliased convex fill expects.
        shape.points.push_back(ImVec2(screen.x + pixels * std::cos(angle), screen.y + pixels * std::sin(angle)));
    }
    submit(std::move(shape));
}

void SceneOverlay::wireSphere(const float3& centre, float radius) {
    for (int plane = 0; plane < 3; ++plane) {
        const float3& u = WorldAxes[plane];
        // The pairs are xy, yz and zx. Each circle is a shape of its own and is therefore sorted
        // by its own mean depth.
        const float3& v = WorldAxes[(plane + 1) % 3];
        polyline(circlePoints(centre, u, v, radius, WireSphereSegments), true, 1.0f);
    }
}

void SceneOverlay::line(const float3& from, const float3& to, float width) {
    polyline({from, to}, false, width);
}

void SceneOverlay::circle(const float3& centre, const float3& normal, float radius) {
    float3 u;
    float3 v;
    planeAxes(normal, u, v);
    const float pixels = radius * view.pixelsPerUnit(centre);
    const int segments = std::clamp(int(pixels * 0.25f), 12, 64);
    polyline(circlePoints(centre, u, v, radius, segments), true, 1.0f);
}

// `id` must not be 0, which stands for "no drag" in `activeId_`. The drag is applied before
// hovering and drawing, so the arms appear at the position of this frame. The frame that grabs an
// arm returns false, since movement starts with the next one.
bool SceneOverlay::translationGizmo(ImGuiID id, float3& position) {
    const float armLength = view.worldSizeForPixels(position, GizmoArmPixels);
    Ray ray;
    const bool overScene = cursorRay(ray);
    const ImGuiIO& io = ImGui::GetIO();
    bool moved = false;

    if (activeId_ == id) {
        float s = 0.0f;
        // Releasing the button ends the drag even with the cursor outside the viewport. While the
        // button stays down out there, the position just holds and the drag resumes when the
        // cursor returns.
        if (!io.MouseDown[ImGuiMouseButton_Left]) {
            activeId_ = 0;
        } else if (overScene && nearestOnAxis(dragStart_, WorldAxes[activeAxis_], ray, s)) {
            // The offset is measured from the start of the drag, not from the last frame, so
            // rounding errors do not add up. An arm grabbed at 0.3 from a start at x = 5 lands at
            // x = 5.5 once the cursor's parameter reaches 0.8.
            const float3 next = dragStart_ + WorldAxes[activeAxis_] * (s - grabParameter_);
            moved = !(next == position);
            position = next;
        }
    }

    int hovered = -1;
    float2 centre;
    const bool centreShown = view.project(position, centre);
    // Testing for 0 rather than for another id keeps every other gizmo from reacting while one is
    // dragged.
    if (activeId_ == 0 && overScene && centreShown) {
        const float2 mouse{io.MousePos.x, io.MousePos.y};
        float nearest = GizmoGrabPixels;
        for (int axis = 0; axis < 3; ++axis) {
            float2 tip;
            if (view.project(position + WorldAxes[axis] * armLength, tip)) {
                const float distance = distanceToSegment(mouse, centre, tip);
                // `nearest` shrinks with each match, so the closest arm wins; on a tie, the later
                // axis does.
                if (distance <= nearest) {
                    nearest = distance;
                    hovered = axis;
                }
            }
        }
        float s = 0.0f;
        // An arm seen end-on has no usable parameter along its axis, so `nearestOnAxis` refuses it
        // and no drag begins.
        if (hovered >= 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
            nearestOnAxis(position, WorldAxes[hovered], ray, s)) {
            activeId_ = id;
            activeAxis_ = hovered;
            dragStart_ = position;
            grabParameter_ = s;
        }
    }

    // The arms borrow the overlay's colour; restoring it keeps the caller's colour for its next
    // shapes.
    const float4 saved = color_;
    for (int axis = 0; axis < 3; ++axis) {
        const bool grabbed = (activeId_ == id && activeAxis_ == axis) || hovered == axis;
        color_ = grabbed ? GrabbedAxisColor : AxisColors[axis];
        line(position, position + WorldAxes[axis] * armLength, grabbed ? 4.0f : 3.0f);
        filledSphere(position + WorldAxes[axis] * armLength, armLength * 0.06f);
    }
    color_ = saved;
    return moved;
}

void SceneOverlay::polyline(const std::vector<float3>& points, bool closed, float width) {
    const ImU32 color = ImGui::ColorConvertFloat4ToU32(ImVec4(color_.x, color_.y, color_.z, color_.w));
    // Runs of points in front of the camera become one shape each.
    Shape run;
    float depthSum = 0.0f;
    const auto endRun = [&] {
        // A run of one point is dropped, so a line with one end behind the camera is not drawn at
        // all. The depth of a longer run is the mean distance of its points from the camera.
        if (run.points.size() >= 2) {
            run.depth = depthSum / float(run.points.size());
            run.width = width;
            run.color = color;
            submit(std::move(run));
        }
        // The moved-from shape is replaced so that the next run starts with no points and no depth
        // left over.
        run = Shape();
        depthSum = 0.0f;
    };
    // A closed loop visits point 0 again: 64 points make 65 steps. If the camera plane cuts the
    // loop, the last run still ends where the first began.
    const size_t count = points.size() + (closed ? 1 : 0);
    for (size_t i = 0; i < count; ++i) {
        const float3& p = points[i % points.size()];
        float2 screen;
        if (!view.project(p, screen)) {
            endRun();
            continue;
        }
        run.points.push_back(toImVec(screen));
        depthSum += depthOf(p);
    }
    endRun();
}

void SceneOverlay::submit(Shape&& shape) {
    if (sorting_) {
        waiting_.push_back(std::move(shape));
    } else {
        drawShape(shape);
    }
}

void SceneOverlay::drawShape(const Shape& shape) const {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    if (shape.filled) {
        list->AddConvexPolyFilled(shape.points.data(), int(shape.points.size()), shape.color);
    } else {
        // No closed flag is needed, because closed loops already carry their first point twice.
        list->AddPolyline(shape.points.data(), int(shape.points.size()), shape.color, ImDrawFlags_None, shape.width);
    }
}

} // namespace Vexo
