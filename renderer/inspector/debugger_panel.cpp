// The debugger panel's top: frame control and view settings, the tint pass with the
// frame statistics, the free-camera switch and the VI registers; then the sections of
// the other panel files.
#include "renderer/inspector/debugger_panel.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>

#include <imgui.h>

#include "renderer/common/packed_colors.h"
#include "renderer/common/vi.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// Both bit positions are inclusive, and the field must be narrower than 32 bits. With hStart
// 0x006C02EC, bits 16 to 25 give 108 and bits 0 to 9 give 748.
uint32_t viField(uint32_t value, uint32_t first, uint32_t last) {
    return (value >> first) & ((1u << (last - first + 1)) - 1u);
}

// The call's lowest world matrix stands for the whole call, even when its vertices use several
// groups.
uint32_t transformGroupTint(const Workload& workload, const DrawCall& call) {
    const uint32_t id = worldTransformGroup(workload, call.minWorldIndex).id;
    if (id == 0) {
        return debuggerColors.groupZero;
    }
    // Calls with id 0xFFFFFFFF would all start from one seed, so the matrix index takes its place
    // and lets them differ. The other ids seed with themselves, which ties the colour to the group
    // and not to the call.
    uint32_t seed = id == 0xFFFFFFFF ? call.minWorldIndex : id;
    const float r1 = nextRandom(seed);
    const float r2 = nextRandom(seed);
    // The two kinds of id stay apart by hue: this one has no red, the one below no blue.
    if (id == 0xFFFFFFFF) {
        return float4ToRGBA32(float4{0.0f, 0.25f * r2, 0.25f + 0.75f * r1, 0.5f});
    }
    return float4ToRGBA32(float4{0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f});
}

// Sorts a call by how many of its tiles have a native sampler: none, some or all. With two tiles
// of which one is native, the result is the colour for some.
uint32_t nativeSamplerTint(const Workload& workload, const DrawCall& call) {
    if (call.tileCount == 0) {
        return debuggerColors.noTiles;
    }
    uint32_t native = 0;
    for (uint32_t t = call.tileIndex; t < call.tileIndex + call.tileCount; ++t) {
        // A tile index past the end of the list counts as not native, so such a call can never get
        // the colour for all.
        if (t < workload.rdpTiles.size() && workload.rdpTiles[t].nativeSampler != 0) {
            ++native;
        }
    }
    if (native == call.tileCount) {
        return debuggerColors.allNativeSamplers;
    }
    return native == 0 ? debuggerColors.noNativeSamplers : debuggerColors.someNativeSamplers;
}

struct FrameStatistics {
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
    uint32_t synchronizations = 0;
};

// A pair is written back to RDRAM before later work when the next pair samples what the
// earlier ones drew; the last pair always is.
bool synchronizesToRDRAM(const Workload& workload, uint32_t pairIndex) {
    // The end test comes first, so the last counted pair does not look for a successor.
    return pairIndex + 1 >= workload.fbPairCount || workload.fbPairs[pairIndex + 1].needsEarlierPairs;
}

// Walks all pairs once to count the statistics and to give the calls their tint for this drawing.
// It has to run before the lists are drawn, because hovering there writes highlightColor again and
// must win over the tint.
FrameStatistics tintPass(DebuggerState& debugger, Workload& workload) {
    FrameStatistics statistics;
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        FramebufferPair& pair = workload.fbPairs[p];
        // A viewFramebuffer of -1 equals no index, and viewAddress then keeps its former value.
        if (static_cast<int64_t>(p) == debugger.viewFramebuffer) {
            debugger.viewAddress = debugger.viewDepthBuffer ? pair.depthImageAddress : pair.colorImage.address;
        }
        for (uint32_t j = 0; j < pair.projections.size(); ++j) {
            Projection& projection = pair.projections[j];
            statistics.drawCalls += static_cast<uint32_t>(projection.drawCalls.size());
            for (uint32_t c = 0; c < projection.drawCalls.size(); ++c) {
                DrawCall& call = projection.drawCalls[c];
                // Counted before the hovered call is skipped, so that call is still part of the
                // totals.
                statistics.triangles += call.triangleCount;
                // The hovered call keeps the colour it already has; a tint or the 0 below would
                // wipe out its highlight.
                if (CallIndices{p, j, c} == debugger.hoveredCall) {
                    continue;
                }
                // With both views switched on, native samplers win. Calls outside perspective and
                // orthographic projections get no group tint and fall through to 0, which also
                // removes a highlight left from the previous drawing.
                if (debugger.viewNativeSamplers) {
                    call.highlightColor = nativeSamplerTint(workload, call);
                } else if (debugger.viewTransformGroups && projection.isPerspectiveOrOrthographic()) {
                    call.highlightColor = transformGroupTint(workload, call);
                } else {
                    call.highlightColor = 0;
                }
            }
        }
        if (synchronizesToRDRAM(workload, p)) {
            ++statistics.synchronizations;
        }
    }
    return statistics;
}

void burstLines(uint32_t burst) {
    ImGui::Text("H Sync Width: %u", viField(burst, 0, 7));
    ImGui::Text("Color Width: %u", viField(burst, 8, 15));
    ImGui::Text("V Sync Width: %u", viField(burst, 16, 19));
    ImGui::Text("Color Start: %u", viField(burst, 20, 29));
}

// The lines come as a plain function pointer, so a lambda given here cannot capture anything and
// gets the registers through its parameter.
void indentedBlock(const char* heading, void (*lines)(const VI&), const VI& vi) {
    ImGui::TextUnformatted(heading);
    ImGui::Indent();
    lines(vi);
    ImGui::Unindent();
}

// The name tables have four entries each and are indexed by two-bit fields, so every register
// value finds a name.
void viRegisters(const VI& vi) {
    static const char* const types[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    static const char* const antiAliasing[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY",
                                               "Unknown"};
    ImGui::Indent();
    ImGui::TextUnformatted("Status:");
    ImGui::Indent();
    labelledName("Type:", types[viField(vi.status, 0, 1)]);
    ImGui::Text("Gamma Dither Enable: %u", viField(vi.status, 2, 2));
    ImGui::Text("Gamma Correction Enable: %u", viField(vi.status, 3, 3));
    ImGui::Text("Divot Enable: %u", viField(vi.status, 4, 4));
    ImGui::Text("V Bus Clock Enable: %u", viField(vi.status, 5, 5));
    ImGui::Text("Serrate: %u", viField(vi.status, 6, 6));
    ImGui::Text("Test Mode: %u", viField(vi.status, 7, 7));
    labelledName("Anti-Aliasing Mode:", antiAliasing[viField(vi.status, 8, 9)]);
    ImGui::Text("Reserved: %u", viField(vi.status, 10, 10));
    ImGui::Text("Diagnostics: %u", viField(vi.status, 11, 11));
    ImGui::Text("Pixel Advance: %u", viField(vi.status, 12, 15));
    ImGui::Text("Dither Filter: %u", viField(vi.status, 16, 16));
    ImGui::Unindent();
    ImGui::Text("Origin: %u / 0x%X", vi.origin, vi.origin);
    ImGui::Text("Width: %u", vi.width);
    ImGui::Text("Intr: %u", vi.intr);
    ImGui::Text("V Current Line: %u", vi.current);
    indentedBlock(
        "Burst:", [](const VI& v) { burstLines(v.burst); }, vi);
    ImGui::Text("V Sync: %u", vi.vSync);
    indentedBlock(
        "H Sync:",
        [](const VI& v) {
            ImGui::Text("H Sync: %u", viField(v.hSync, 0, 11));
            ImGui::Text("Leap: %u", viField(v.hSync, 16, 20));
        },
        vi);
    indentedBlock(
        "Leap:",
        [](const VI& v) {
            ImGui::Text("Leap A: %u", viField(v.leap, 16, 27));
            ImGui::Text("Leap B: %u", viField(v.leap, 0, 11));
        },
        vi);
    indentedBlock(
        "H Region:",
        [](const VI& v) {
            ImGui::Text("H Start: %u", viField(v.hStart, 16, 25));
            ImGui::Text("H End: %u", viField(v.hStart, 0, 9));
        },
        vi);
    indentedBlock(
        "V Region:",
        [](const VI& v) {
            ImGui::Text("V Start: %u", viField(v.vStart, 16, 25));
            ImGui::Text("V End: %u", viField(v.vStart, 0, 9));
        },
        vi);
    indentedBlock(
        "V Burst:", [](const VI& v) { burstLines(v.vBurst); }, vi);
    indentedBlock(
        "X Transform:",
        [](const VI& v) {
            ImGui::Text("X Scale: %f", static_cast<double>(v.xScaleFactor()));
            ImGui::Text("X Offset: %f", static_cast<double>(v.xOffset()));
        },
        vi);
    indentedBlock(
        "Y Transform:",
        [](const VI& v) {
            ImGui::Text("Y Scale: %f", static_cast<double>(v.yScaleFactor()));
            ImGui::Text("Y Offset: %f", static_cast<double>(v.yOffset()));
        },
        vi);
    ImGui::Unindent();
}

// Starts the free camera from the game's own view, using the first perspective projection of a
// pair.
void seedFreeCamera(FreeCamera& camera, const Workload& workload) {
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    for (uint32_t p = 0; p < pairCount; ++p) {
        const std::vector<Projection>& projections = workload.fbPairs[p].projections;
        for (uint32_t j = 0; j < projections.size(); ++j) {
            if (projections[j].type == ProjectionType::Perspective) {
                camera.setFromProjection(workload, p, j);
                // This leaves only the inner loop. A later pair with a perspective projection
                // calls setFromProjection again, so the last such pair is the last to set the
                // camera.
                break;
            }
        }
    }
}

} // namespace

std::string imageFormatName(uint32_t fmt) {
    switch (fmt) {
    case 0: return "G_IM_FMT_RGBA";
    case 2: return "G_IM_FMT_CI";
    case 3: return "G_IM_FMT_IA";
    case 4: return "G_IM_FMT_I";
    // The value is shown signed, so 0xFFFFFFFF reads "Unknown (-1)".
    default: return "Unknown (" + std::to_string(static_cast<int32_t>(fmt)) + ")";
    }
}

std::string pixelSizeName(uint32_t siz) {
    switch (siz) {
    case 0: return "G_IM_SIZ_4b";
    case 1: return "G_IM_SIZ_8b";
    case 2: return "G_IM_SIZ_16b";
    case 3: return "G_IM_SIZ_32b";
    default: return "Unknown (" + std::to_string(static_cast<int32_t>(siz)) + ")";
    }
}

// Both parts are drawn unformatted, so a percent sign in a name is shown as it is.
void labelledName(const char* label, const std::string& name) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::TextUnformatted(name.c_str());
}

// The arguments are matched to the labels by position alone, so a setting added to the text needs
// its value at the same place in the list.
void transformGroupLine(const MatrixGroup& g) {
    ImGui::Text("0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u "
                "EDIT %u)",
                g.id, g.position, g.rotation, g.scale, g.skew, g.perspective, g.vertices, g.texcoords, g.tiles,
                g.lookAt, g.ordering, g.aspect, g.editable);
}

void matrixRows(const float4x4& m) {
    for (size_t r = 0; r < 4; ++r) {
        ImGui::Text("%f %f %f %f", static_cast<double>(m[r][0]), static_cast<double>(m[r][1]),
                    static_cast<double>(m[r][2]), static_cast<double>(m[r][3]));
    }
}

// Takes effect only after tintPass has run in the same drawing. The next tintPass overwrites it,
// so the highlight ends when the hovering does.
void highlightProjection(Projection& projection) {
    for (DrawCall& call : projection.drawCalls) {
        call.highlightColor = drawCallHighlightColor;
    }
}

void DebuggerState::drawPanel(const VI& vi, Workload& workload, FramebufferManager& framebufferManager,
                              TextureCache* textureCache, DrawCallKey& key, bool& createPreset) {
    // Cleared on each drawing, so the caller sees true only for the drawing in which the button of
    // a draw call was pressed.
    createPreset = false;
    ImGui::BeginChild("##debugger", ImVec2(0.0f, 0.0f), false, 0);

    // Key repeat is on, so holding F4 keeps toggling.
    if (ImGui::Button(paused ? "Resume (F4)" : "Pause (F4)") || ImGui::IsKeyPressed(SDL_SCANCODE_F4, true)) {
        paused = !paused;
    }

    const auto pairCount = static_cast<int32_t>(workload.fbPairCount);
    ImGui::SliderInt("View Framebuffer", &viewFramebuffer, -1, pairCount - 1, "%d");
    // The selection outlives the workload it was made for, and the next one may have fewer pairs.
    // A selection of 5 becomes 2 with three pairs, and -1 with none.
    viewFramebuffer = std::min(viewFramebuffer, pairCount - 1);
    ImGui::SameLine();
    ImGui::BeginDisabled(viewFramebuffer < 0);
    ImGui::Checkbox("View Depth Buffer", &viewDepthBuffer);
    ImGui::EndDisabled();

    const auto drawCallTotal = static_cast<int32_t>(workload.drawCallCount);
    // Unlike the framebuffer slider, this one reaches the total itself, one past the last call's
    // index.
    ImGui::SliderInt("View Draw Call", &viewDrawCall, -1, drawCallTotal, "%d");
    viewDrawCall = std::min(viewDrawCall, drawCallTotal);
    ImGui::SliderFloat("Interpolation Weight", &interpolationWeight, 0.0f, 1.0f, "%.3f");
    ImGui::Checkbox("View Transform Groups", &viewTransformGroups);
    ImGui::Checkbox("View Native Samplers", &viewNativeSamplers);
    ImGui::Separator();

    // Placed after the controls, so the address and tints already follow the choices made in this
    // drawing.
    const FrameStatistics statistics = tintPass(*this, workload);
    ImGui::TextUnformatted("Frame stats");
    ImGui::Text("Draw calls: %u", statistics.drawCalls);
    ImGui::Text("Triangles: %u", statistics.triangles);
    ImGui::Text("Framebuffer Pairs: %u", workload.fbPairCount);
    ImGui::Text("RDRAM Synchronizations: %u", statistics.synchronizations);
    ImGui::Separator();

    // The checkbox returns true only when it is clicked, so the camera is seeded once on switching
    // on. Seeding in every drawing would undo its movements.
    if (ImGui::Checkbox("Free Camera Enabled", &freeCamera.enabled) && freeCamera.enabled && workload.fbPairCount > 0) {
        seedFreeCamera(freeCamera, workload);
    }

    if (ImGui::CollapsingHeader("VI")) {
        viRegisters(vi);
    }

    // The key and createPreset are references, so what a draw call's button writes into the
    // context reaches the caller directly.
    DebuggerPanelContext context{*this, workload,    framebufferManager, textureCache, TextureReplacementPanel{},
                                 key,   createPreset};
    context.replacementPanel.textureCache = textureCache;
    drawFrameLists(context);
    ImGui::Separator();
    drawFramebufferPairs(context);

    ImGui::EndChild();
    // The lists above read the request while they are drawn, so it may be cleared only after them.
    // Left set, it would force the nodes open or shut in every drawing and override the user's
    // clicks.
    revealRequested = false;
}

} // namespace Vexo
