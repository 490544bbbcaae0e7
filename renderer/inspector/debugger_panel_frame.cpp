// The debugger panel's middle: the frame-wide lists the interpreter recorded (warnings,
// S2D commands, fog, lights, look-at vectors, vertex modifications), then a header per
// framebuffer pair with its images and framebuffer operations, and inside it a header
// per projection with its scissor, viewport and matrices.
#include <cmath>

#include <imgui.h>

#include "renderer/inspector/debugger_panel.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

int32_t nearest(float value) {
    return static_cast<int32_t>(std::lround(value));
}

// Tile and load operation warnings carry one index into a workload-wide list and not a draw call,
// so this searches for the call whose range holds that index. The scan does not stop at a hit: if
// two calls cover the index, the later one overwrites the earlier. If no call covers it, the
// debugger state is left as it was and no reveal is requested.
void revealFromTileRange(DebuggerState& debugger, Workload& workload, uint32_t index, bool tiles) {
    // The walk ends at the smaller of the recorded count and the vector's size, so entries beyond
    // the count are not searched and the vector is not read past its end.
    for (uint32_t p = 0; p < workload.fbPairCount && p < workload.fbPairs.size(); ++p) {
        const FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < pair.projections.size(); ++j) {
            const std::vector<DrawCall>& calls = pair.projections[j].drawCalls;
            for (uint32_t c = 0; c < calls.size(); ++c) {
                const uint32_t first = tiles ? calls[c].tileIndex : calls[c].loadOperationStart;
                const uint32_t count = tiles ? calls[c].tileCount : calls[c].loadOperationCount;
                // The range is half open: first 12 with count 3 covers 12, 13 and 14 but not 15. A
                // call with count 0 covers nothing, whatever its first index is.
                if (index >= first && index < first + count) {
                    (tiles ? debugger.revealTextureTile : debugger.revealLoadOperation) = static_cast<int32_t>(index);
                    // The three numbers are framebuffer pair, projection within that pair and call
                    // within that projection. The headers drawn further down compare themselves
                    // with them to decide which one to open.
                    debugger.revealCall = CallIndices{p, j, c};
                    debugger.revealRequested = true;
                }
            }
        }
    }
}

void warnings(DebuggerState& debugger, Workload& workload) {
    // The emptiness test comes first, so a workload without messages does not even show the
    // header.
    if (workload.messages.empty() || !ImGui::CollapsingHeader("Warnings")) {
        return;
    }
    ImGui::Indent();
    for (size_t i = 0; i < workload.messages.size(); ++i) {
        const WorkloadMessage& message = workload.messages[i];
        // Two messages may have the same text, and ImGui derives a widget's id from its label, so
        // the position in the list keeps their ids apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(message.text.c_str(), false, 0)) {
            // What the indices mean depends on the kind: a draw call message fills all three,
            // while the other two kinds use just the first as a workload-wide index that still has
            // to be traced to a call.
            switch (message.kind) {
            case WorkloadMessage::Kind::DrawCall:
                debugger.revealCall = CallIndices{message.indices[0], message.indices[1], message.indices[2]};
                // A draw call message points at no particular load or tile, so -1 clears whatever
                // an earlier click had selected. Otherwise the old tile or load would stay marked
                // along with the new call.
                debugger.revealLoadOperation = -1;
                debugger.revealTextureTile = -1;
                debugger.revealRequested = true;
                break;
            case WorkloadMessage::Kind::TextureTile:
                revealFromTileRange(debugger, workload, message.indices[0], true);
                break;
            case WorkloadMessage::Kind::LoadOperation:
                revealFromTileRange(debugger, workload, message.indices[0], false);
                break;
            default: break;
            }
        }
        ImGui::PopID();
    }
    ImGui::Unindent();
}

// Paints a run of consecutive calls inside one projection by writing the highlight colour into the
// workload's own draw calls. The recorded indices are checked at each level before use, and a
// group that is empty or points outside the lists paints nothing.
void highlightObjectGroup(Workload& workload, const ObjectGroupRecord& group) {
    if (group.count == 0 || group.firstFramebufferPair >= workload.fbPairs.size()) {
        return;
    }
    std::vector<Projection>& projections = workload.fbPairs[group.firstFramebufferPair].projections;
    if (group.projectionIndex >= projections.size()) {
        return;
    }
    std::vector<DrawCall>& calls = projections[group.projectionIndex].drawCalls;
    // The run is clipped to the calls that exist: first 5 with count 3 paints 5, 6 and 7, but if
    // the projection holds seven calls it stops after 6.
    for (uint32_t c = group.firstDrawCallIndex; c < group.firstDrawCallIndex + group.count && c < calls.size(); ++c) {
        calls[c].highlightColor = drawCallHighlightColor;
    }
}

// The recording keeps no hash with a command: its texture is the one the first tile of
// its first draw call samples.
uint64_t objectGroupTextureHash(const Workload& workload, const ObjectGroupRecord& group) {
    // A hash of 0 stands for no texture here, and each failed lookup below ends in that same
    // value.
    if (group.count == 0 || group.firstFramebufferPair >= workload.fbPairs.size()) {
        return 0;
    }
    const std::vector<Projection>& projections = workload.fbPairs[group.firstFramebufferPair].projections;
    // The order matters: the projection index has to be proven valid before the second half of the
    // test may use it to reach the draw calls.
    if (group.projectionIndex >= projections.size() ||
        group.firstDrawCallIndex >= projections[group.projectionIndex].drawCalls.size()) {
        return 0;
    }
    const DrawCall& first = projections[group.projectionIndex].drawCalls[group.firstDrawCallIndex];
    // A call without tiles still has a tileIndex, so the count is tested before the index is
    // trusted to name one of its tiles.
    return first.tileCount > 0 && first.tileIndex < workload.drawTiles.size()
               ? workload.drawTiles[first.tileIndex].textureHash
               : 0;
}

// Hovering the outer header highlights the calls of all commands at once, and hovering one
// command's header highlights just its own run.
void s2dCommands(DebuggerPanelContext& context) {
    Workload& workload = context.workload;
    if (workload.objectGroups.empty()) {
        return;
    }
    // The result is kept in a variable because the hover test must follow directly: IsItemHovered
    // refers to the last item submitted. It also lets a closed header highlight its commands, as
    // the early return comes after the test.
    const bool open = ImGui::CollapsingHeader("S2D Commands");
    if (ImGui::IsItemHovered()) {
        for (const ObjectGroupRecord& group : workload.objectGroups) {
            highlightObjectGroup(workload, group);
        }
    }
    if (!open) {
        return;
    }
    ImGui::Indent();
    for (size_t i = 0; i < workload.objectGroups.size(); ++i) {
        // A collapsing header adds no id scope of its own, so the index gives the replacement
        // panel of each open command a separate one. Without it, equal labels in two open panels
        // would share an id.
        ImGui::PushID(static_cast<int>(i));
        const bool commandOpen = ImGui::CollapsingHeader(("Command #" + std::to_string(i)).c_str());
        if (ImGui::IsItemHovered()) {
            highlightObjectGroup(workload, workload.objectGroups[i]);
        }
        if (commandOpen) {
            drawTextureReplacementPanel(context.replacementPanel,
                                        objectGroupTextureHash(workload, workload.objectGroups[i]),
                                        ReplacementShift::Auto);
        }
        // The pop sits outside the condition because the push happened whether or not the command
        // is open.
        ImGui::PopID();
    }
    ImGui::Unindent();
}

// Each of the four lists is shown only if the recording holds entries for it, and the number
// printed with a fog, light or look-at entry is its position in that list.
void drawRecords(Workload& workload) {
    const VertexLists& lists = workload.vertexLists;
    if (!lists.fogs.empty() && ImGui::CollapsingHeader("Fog")) {
        ImGui::Indent();
        for (size_t i = 0; i < lists.fogs.size(); ++i) {
            ImGui::Text("Fog #%zu: Mul %f Offset %f", i, static_cast<double>(lists.fogs[i].mul),
                        static_cast<double>(lists.fogs[i].offset));
        }
        ImGui::Unindent();
    }
    if (!lists.lights.empty() && ImGui::CollapsingHeader("Lights")) {
        ImGui::Indent();
        for (size_t i = 0; i < lists.lights.size(); ++i) {
            const RSPLight& l = lists.lights[i];
            // The casts make each argument match its conversion in the format string, which a
            // variadic call does not do by itself.
            ImGui::Text("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u", i,
                        static_cast<double>(l.posDir.x), static_cast<double>(l.posDir.y),
                        static_cast<double>(l.posDir.z), static_cast<double>(l.col.x), static_cast<double>(l.col.y),
                        static_cast<double>(l.col.z), static_cast<double>(l.colc.x), static_cast<double>(l.colc.y),
                        static_cast<double>(l.colc.z), static_cast<uint32_t>(l.kc), static_cast<uint32_t>(l.kl),
                        static_cast<uint32_t>(l.kq));
        }
        ImGui::Unindent();
    }
    if (!lists.lookAts.empty() && ImGui::CollapsingHeader("LookAt")) {
        ImGui::Indent();
        for (size_t i = 0; i < lists.lookAts.size(); ++i) {
            const RSPLookAt& l = lists.lookAts[i];
            ImGui::Text("LookAt #%zu: X %f %f %f Y %f %f %f", i, static_cast<double>(l.x.x), static_cast<double>(l.x.y),
                        static_cast<double>(l.x.z), static_cast<double>(l.y.x), static_cast<double>(l.y.y),
                        static_cast<double>(l.y.z));
        }
        ImGui::Unindent();
    }
    if (!lists.screenOverrides.empty() && ImGui::CollapsingHeader("Modify")) {
        ImGui::Indent();
        for (const ScreenOverride& modification : lists.screenOverrides) {
            // One integer carries two things: the lowest bit tells Z from XY, and the remaining
            // bits are the number printed below. An index of 13 shows as Modify Z #6, and 12 as
            // Modify XY #6.
            ImGui::TextUnformatted((modification.index & 1) != 0 ? "Modify Z" : "Modify XY");
            ImGui::SameLine();
            ImGui::Text("#%u: %u (Raw value)", modification.index >> 1, modification.value);
        }
        ImGui::Unindent();
    }
}

// The type decides which fields are read, so a new operation type needs its own case here or it is
// printed as Unknown with no details.
void operationLines(const FramebufferOperation& o) {
    switch (o.type) {
    case FramebufferOperationType::WriteChanges:
        ImGui::TextUnformatted("WriteChanges");
        ImGui::Text("Address: 0x%08X", o.framebufferAddress);
        // The cast matches %llu on platforms where a 64-bit integer is unsigned long and not
        // unsigned long long.
        ImGui::Text("Tile ID: %llu", static_cast<unsigned long long>(o.id));
        break;
    case FramebufferOperationType::CreateTileCopy:
        ImGui::TextUnformatted("CreateTileCopy");
        ImGui::Text("Address (Operation): 0x%08X", o.framebufferAddress);
        ImGui::Text("Tile ID: %llu", static_cast<unsigned long long>(o.id));
        ImGui::Text("Address (Tile): 0x%08X", o.tile.address);
        ImGui::Text("Left: %u", o.tile.left);
        ImGui::Text("Top: %u", o.tile.top);
        ImGui::Text("Right: %u", o.tile.right);
        ImGui::Text("Bottom: %u", o.tile.bottom);
        labelledName("Pixel Size:", pixelSizeName(o.tile.siz));
        labelledName("Pixel Format:", imageFormatName(o.tile.fmt));
        break;
    case FramebufferOperationType::ReinterpretTile:
        ImGui::TextUnformatted("ReinterpretTile");
        ImGui::Text("Source Tile ID: %llu", static_cast<unsigned long long>(o.srcId));
        labelledName("Source Pixel Size:", pixelSizeName(o.srcSiz));
        labelledName("Source Pixel Format:", imageFormatName(o.srcFmt));
        // The id field that the other two operations print as their tile is the destination here,
        // and the source has a field of its own.
        ImGui::Text("Destination Tile ID: %llu", static_cast<unsigned long long>(o.id));
        labelledName("Destination Pixel Size:", pixelSizeName(o.dstSiz));
        labelledName("Destination Pixel Format:", imageFormatName(o.dstFmt));
        ImGui::Text("UL Scale S: %d", static_cast<int32_t>(o.ulScaleS));
        ImGui::Text("UL Scale T: %d", static_cast<int32_t>(o.ulScaleT));
        ImGui::Text("Texel Shift: %u %u", o.texelShift[0], o.texelShift[1]);
        ImGui::Text("Texel Mask: 0x%X 0x%X", o.texelMask[0], o.texelMask[1]);
        ImGui::Text("TLUT Hash: 0x%016llx", static_cast<unsigned long long>(o.tlutHash));
        break;
    default: ImGui::TextUnformatted("Unknown"); break;
    }
}

// Runs the same drawing code twice, first over the operations recorded for the start of the pair
// and then over those for its end. An empty list shows no node.
void framebufferOperations(const FramebufferPair& pair) {
    for (int i = 0; i < 2; ++i) {
        const std::vector<FramebufferOperation>& operations = i == 0 ? pair.startFbOperations : pair.endFbOperations;
        ImGui::PushID(i);
        if (!operations.empty() &&
            ImGui::TreeNode(i == 0 ? "Framebuffer Operations(Start)" : "Framebuffer Operations(End)")) {
            ImGui::Indent();
            for (size_t m = 0; m < operations.size(); ++m) {
                if (ImGui::TreeNode(("Operation #" + std::to_string(m)).c_str())) {
                    ImGui::Indent();
                    ImGui::SameLine();
                    operationLines(operations[m]);
                    ImGui::Unindent();
                    // Unlike a collapsing header, a tree node pushes an id scope when it is open,
                    // so the pop belongs inside the condition. Popping for a closed node would
                    // unbalance ImGui's stack.
                    ImGui::TreePop();
                }
            }
            ImGui::Unindent();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

void pairDetails(const FramebufferPair& pair) {
    ImGui::Text("Display List Address: 0x%08X", static_cast<uint32_t>(pair.displayListAddress));
    ImGui::Text("Display List Counter: %llu", static_cast<unsigned long long>(pair.displayListCounter));
    labelledName("Flush Reason:", flushReasonText(pair.flushReason));
    ImGui::Separator();
    ImGui::TextUnformatted("Color:");
    ImGui::Indent();
    ImGui::Text("Address: %u / 0x%X", pair.colorImage.address, pair.colorImage.address);
    labelledName("Color format:", imageFormatName(pair.colorImage.fmt));
    labelledName("Pixel size:", pixelSizeName(pair.colorImage.siz));
    ImGui::Text("Width: %u", static_cast<uint32_t>(pair.colorImage.width));
    ImGui::Unindent();
    ImGui::TextUnformatted("Depth:");
    ImGui::Indent();
    ImGui::Text("Address: %u / 0x%X", pair.depthImageAddress, pair.depthImageAddress);
    ImGui::Text("Read: %d", pair.depthRead ? 1 : 0);
    ImGui::Text("Write: %d", pair.depthWrite ? 1 : 0);
    ImGui::Unindent();
    const FixedRect& c = pair.drawColorRect;
    const FixedRect& d = pair.drawDepthRect;
    ImGui::Text("Draw Color Area: %d %d %d %d", c.ulx, c.uly, c.lrx, c.lry);
    ImGui::Text("Draw Depth Area: %d %d %d %d", d.ulx, d.uly, d.lrx, d.lry);
}

// The projection records no scissor of its own: its draw calls' scissors together.
FixedRect projectionScissor(const Projection& projection) {
    // Merging starts from a default rectangle, which is also what a projection without draw calls
    // returns.
    FixedRect scissor;
    for (const DrawCall& call : projection.drawCalls) {
        scissor.merge(call.scissorRect);
    }
    return scissor;
}

// The index k comes from the projection's transformsIndex and selects matching entries from
// several parallel arrays: viewport, clip ratios and matrices.
void viewportAndMatrices(const Workload& workload, uint32_t k) {
    // If k lies past the end of one of the arrays tested here, the whole block is left out,
    // separators included.
    if (k >= workload.viewports.size() || k >= workload.clipRatios.size() || k >= workload.viewTransforms.size()) {
        return;
    }
    const RSPViewport& viewport = workload.viewports[k];
    const std::array<int16_t, 4>& r = workload.clipRatios[k];
    const float3& s = viewport.scale;
    const float3& t = viewport.translate;
    // Each edge is the viewport centre minus clip ratio times scale, multiplied by 4 to give
    // quarter units. With translate 160, scale 160 and ratios 1 and -1, x0 is (160 - 160) * 4 = 0
    // and x1 is (160 + 160) * 4 = 1280.
    const int32_t x0 = nearest((t.x - static_cast<float>(r[0]) * s.x) * 4.0f);
    const int32_t y0 = nearest((t.y - static_cast<float>(r[1]) * s.y) * 4.0f);
    const int32_t x1 = nearest((t.x - static_cast<float>(r[2]) * s.x) * 4.0f);
    const int32_t y1 = nearest((t.y - static_cast<float>(r[3]) * s.y) * 4.0f);
    ImGui::Separator();
    ImGui::Text("Viewport Scale: %f %f %f", static_cast<double>(s.x), static_cast<double>(s.y),
                static_cast<double>(s.z));
    ImGui::Text("Viewport Translate: %f %f %f", static_cast<double>(t.x), static_cast<double>(t.y),
                static_cast<double>(t.z));
    ImGui::Text("Viewport Clip Ratios: %d %d %d %d", r[0], r[1], r[2], r[3]);
    // Which of the two values is the smaller depends on the signs of the ratios and the scale, so
    // they are sorted to print left, top, right and bottom in that order.
    ImGui::Text("Viewport Rect: %d %d %d %d", std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    ImGui::Separator();
    ImGui::TextUnformatted("Matrix group:");
    ImGui::Indent();
    transformGroupLine(viewProjectionGroup(workload, k));
    ImGui::Unindent();
    ImGui::TextUnformatted("View (estimate):");
    ImGui::Indent();
    matrixRows(workload.viewTransforms[k]);
    ImGui::Unindent();
    ImGui::Separator();
    ImGui::TextUnformatted("Projection (estimate):");
    ImGui::Indent();
    matrixRows(workload.projTransforms[k]);
    ImGui::Unindent();
    ImGui::Separator();
    ImGui::TextUnformatted("Merged projection (RSP):");
    ImGui::Indent();
    // This matrix is read from its own array and is not the product of the two estimates above, so
    // it can be used to judge them.
    matrixRows(workload.viewProjTransforms[k]);
    ImGui::Unindent();
    ImGui::Separator();
    ImGui::Separator();
}

// The pair's hover and match flags come from drawFramebufferPairs, because a projection cannot
// decide either on its own: hovering the pair covers its projections, and a projection index has
// meaning only inside its pair.
void projections(DebuggerPanelContext& context, uint32_t d, bool pairHovered, bool pairMatch) {
    DebuggerState& debugger = context.debugger;
    FramebufferPair& pair = context.workload.fbPairs[d];
    for (uint32_t k = 0; k < pair.projections.size(); ++k) {
        Projection& projection = pair.projections[k];
        ImGui::PushID(static_cast<int>(k));
        bool projectionMatch = false;
        // While a reveal is requested, the open state of each header is forced: the target opens
        // and its siblings close. Without a request nothing is set and the user's own choice
        // stays. The call must precede the header, since it applies to the next item.
        if (debugger.revealRequested) {
            // Projection numbers restart in each pair, so without pairMatch a reveal of projection
            // 2 in one pair would also open projection 2 in the others.
            projectionMatch = pairMatch && k == debugger.revealCall.projectionIndex;
            ImGui::SetNextItemOpen(projectionMatch);
        }
        const bool open = ImGui::CollapsingHeader(projectionLabel(context.workload, d, k).c_str());
        // This has to be read before anything else is drawn, or it would report on a later item
        // and not on the header.
        const bool callsHovered = pairHovered || ImGui::IsItemHovered();
        if (open) {
            ImGui::Indent();
            const FixedRect scissor = projectionScissor(projection);
            ImGui::Text("Scissor: %d %d %d %d", scissor.ulx, scissor.uly, scissor.lrx, scissor.lry);
            ImGui::Separator();
            // Projections of other kinds skip the viewport and matrix block but still show their
            // scissor and draw calls.
            if (projection.isPerspectiveOrOrthographic()) {
                viewportAndMatrices(context.workload, projection.transformsIndex);
            }
            drawProjectionDrawCalls(context, d, k, callsHovered, projectionMatch);
            ImGui::Unindent();
        } else if (callsHovered) {
            // An open projection hands the hover flag on to its draw call list. A closed one draws
            // no list, so the whole projection is highlighted here.
            highlightProjection(projection);
        }
        ImGui::PopID();
    }
}

} // namespace

// A click on a warning only stores a reveal request. The headers take it up when
// drawFramebufferPairs runs with the request still set, so drawing these lists first lets the
// target open in the same frame.
void drawFrameLists(DebuggerPanelContext& context) {
    warnings(context.debugger, context.workload);
    s2dCommands(context);
    drawRecords(context.workload);
}

// Walks the recorded pairs and passes reveal and hover state down from pair to projection to draw
// call. An index in the reveal target that matches no pair closes all the pair headers.
void drawFramebufferPairs(DebuggerPanelContext& context) {
    DebuggerState& debugger = context.debugger;
    Workload& workload = context.workload;
    for (uint32_t d = 0; d < workload.fbPairCount && d < workload.fbPairs.size(); ++d) {
        FramebufferPair& pair = workload.fbPairs[d];
        ImGui::PushID(static_cast<int>(d));
        bool pairMatch = false;
        // The same forcing as for projections, one level up: the pair has to open as well, or the
        // matching projection inside it would not be drawn at all.
        if (debugger.revealRequested) {
            pairMatch = d == debugger.revealCall.framebufferPairIndex;
            ImGui::SetNextItemOpen(pairMatch);
        }
        const bool open = ImGui::CollapsingHeader(framebufferPairLabel(d).c_str());
        // Taken before pairDetails adds items of its own, as the test refers to the last item
        // submitted.
        const bool pairHovered = ImGui::IsItemHovered();
        if (open) {
            ImGui::Indent();
            pairDetails(pair);
            ImGui::Unindent();
            ImGui::Separator();
            framebufferOperations(pair);
            ImGui::Indent();
            projections(context, d, pairHovered, pairMatch);
            ImGui::Unindent();
        } else if (pairHovered) {
            // A closed pair does not call projections, so the highlight for its draw calls has to
            // be applied from here.
            for (Projection& projection : pair.projections) {
                highlightProjection(projection);
            }
        }
        ImGui::PopID();
    }
}

} // namespace Vexo
