/*
 * Finds the recorded draw calls under a point of the game view and offers them in an ImGui popup.
 * The search walks framebuffer pairs, projections and calls in recording order, testing rectangles
 * by their bounds and everything else triangle by triangle. The hits are sorted by depth, stripped
 * of duplicates and kept in the debugger state, where the popup reads them again in each later
 * drawing. The popup answers through the same state: the hovered call, and the call to reveal with
 * its request flag.
 */
#include "renderer/inspector/draw_call_picking.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <imgui.h>

#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// ImGui hashes this name with the current ID stack, so opening and drawing the popup must happen
// at the same ID level.
constexpr const char* PopupName = "##popupCallindices";

float3 corner(const float4& v) {
    return float3{v.x, v.y, v.z};
}

// The depth of the call's first triangle under the cursor, in recording order; negative
// when none covers it.
float triangleHit(const Workload& workload, const Projection& projection, const DrawCall& call, const float3& cursor) {
    const VertexLists& lists = workload.vertexLists;
    const bool projected = projection.isPerspectiveOrOrthographic();
    // The interpreter numbers rectangle and raw-triangle vertices after the face indices.
    const auto faceCount = static_cast<uint32_t>(lists.faceIndices.size());
    // Brings a raw call's start back to an index into rawTrianglePositions: with 300 face indices,
    // a first vertex of 306 becomes 6.
    const uint32_t first = projected ? call.firstVertexIndex : call.firstVertexIndex - faceCount;
    for (uint32_t t = 0; t < call.triangleCount; ++t) {
        float3 v[3];
        bool inside = true;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t i = first + 3 * t + k;
            if (projected) {
                // The order matters: i is checked before it indexes faceIndices, and the vertex
                // number found there before it indexes screenPositions.
                inside = inside && i < faceCount && lists.faceIndices[i] < lists.screenPositions.size();
                if (inside) {
                    v[k] = corner(lists.screenPositions[lists.faceIndices[i]]);
                }
            } else {
                inside = inside && i < workload.rawTrianglePositions.size();
                if (inside) {
                    v[k] = corner(workload.rawTrianglePositions[i]);
                }
            }
        }
        // One vertex out of range ends the search for the whole call, not just for this triangle.
        if (!inside) {
            return -1.0f;
        }
        const float2 w = barycentric(cursor, v[0], v[1], v[2]);
        // A degenerate triangle's weights are not finite and fail every comparison.
        if (w.x >= 0.0f && w.y >= 0.0f && w.x + w.y <= 1.0f) {
            // The weights belong to v[1] and v[2], and v[0] has the rest. Depths 0.2, 0.6 and 0.4
            // with weights 0.25 and 0.5 give 0.2 + 0.1 + 0.1 = 0.4. A depth outside 0 to 1 moves
            // on to the next triangle.
            const float depth = v[0].z + w.x * (v[1].z - v[0].z) + w.y * (v[2].z - v[0].z);
            if (depth >= 0.0f && depth <= 1.0f) {
                return depth;
            }
        }
    }
    return -1.0f;
}

} // namespace

std::vector<CallPick> drawCallsAt(const Workload& workload, float x, float y) {
    std::vector<CallPick> hits;
    // Rectangles are tested in quarter pixels, so x = 10.3 becomes 41; triangles use the unrounded
    // cursor.
    const auto rx = static_cast<int32_t>(std::lround(x * 4.0f));
    const auto ry = static_cast<int32_t>(std::lround(y * 4.0f));
    const float3 cursor{x, y, 0.0f};
    uint32_t counter = 0;
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < pair.projections.size(); ++j) {
            const Projection& projection = pair.projections[j];
            // The counter advances in the loop header, so misses and the rectangles' continue
            // count too, and it stays the call's position in the whole frame.
            for (uint32_t c = 0; c < projection.drawCalls.size(); ++c, ++counter) {
                const DrawCall& call = projection.drawCalls[c];
                if (projection.type == ProjectionType::Rectangle) {
                    if (call.rect.contains(rx, ry)) {
                        // A rectangle gets its depth from its recording position, later meaning
                        // nearer: of 200 calls, call 0 gets 1.0 and call 150 gets 0.25.
                        const float depth =
                            1.0f - static_cast<float>(counter) / static_cast<float>(workload.drawCallCount);
                        hits.push_back(CallPick{p, j, c, depth});
                    }
                    continue;
                }
                const float depth = triangleHit(workload, projection, call, cursor);
                if (depth >= 0.0f) {
                    hits.push_back(CallPick{p, j, c, depth});
                }
            }
        }
    }
    return hits;
}

void pickDrawCalls(DebuggerState& debugger, const Workload& workload, float x, float y) {
    std::vector<CallPick> hits = drawCallsAt(workload, x, y);
    // Returning before the clear leaves the previous entries as they are after a miss.
    if (hits.empty()) {
        return;
    }
    debugger.popupCalls.clear();
    std::sort(hits.begin(), hits.end(), [](const CallPick& a, const CallPick& b) { return a.depth < b.depth; });
    std::set<CallIndices> listed;
    for (const CallPick& hit : hits) {
        // The hits are already sorted, so a repeated call keeps its nearest place.
        if (listed.insert(hit.indices()).second) {
            debugger.popupCalls.push_back(hit.indices());
        }
    }
    ImGui::OpenPopup(PopupName);
}

bool drawCallIndicesPopup(DebuggerState& debugger, Workload& workload) {
    debugger.hoveredCall = CallIndices{};
    if (!ImGui::BeginPopup(PopupName)) {
        debugger.popupCalls.clear();
        return debugger.revealRequested;
    }
    for (const CallIndices& call : debugger.popupCalls) {
        // The entries are indices kept across drawings, so each is checked against the workload
        // passed now.
        if (!callExists(workload, call)) {
            continue;
        }
        const std::string label = framebufferPairLabel(call.framebufferPairIndex) + " - " +
                                  projectionLabel(workload, call.framebufferPairIndex, call.projectionIndex) +
                                  " - Call #" + std::to_string(call.drawCallIndex);
        const bool clicked = ImGui::Selectable(label.c_str(), false);
        if (ImGui::IsItemHovered()) {
            highlightDrawCall(workload, call);
            debugger.hoveredCall = call;
        }
        if (clicked) {
            debugger.revealCall = call;
            debugger.revealLoadOperation = -1;
            debugger.revealTextureTile = -1;
            debugger.revealRequested = true;
            ImGui::CloseCurrentPopup();
            // Leaves only the loop, because EndPopup must still run after a successful BeginPopup.
            break;
        }
    }
    ImGui::EndPopup();
    return debugger.revealRequested;
}

} // namespace Vexo
