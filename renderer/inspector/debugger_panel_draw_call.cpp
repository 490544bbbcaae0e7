// An open draw call of the debugger panel, first half: "Create draw call mod", the
// attributes that changed, the rectangle, the vertices or triangles, the model matrices,
// the TMEM loads and the texture tiles with their tile copy, replacement and TMEM dump.
#include <algorithm>
#include <fstream>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/inspector/debugger_panel.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/draw_attribute_name.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// The mode is a pair of bits, 1 for mirror and 2 for clamp, so 3 names both and 0 is plain
// wrapping.
std::string addressingName(uint32_t mode) {
    switch (mode) {
    case 0: return "G_TX_WRAP";
    case 1: return "G_TX_MIRROR";
    case 2: return "G_TX_CLAMP";
    case 3: return "G_TX_MIRROR | G_TX_CLAMP";
    default: return "Unknown (" + std::to_string(static_cast<int32_t>(mode)) + ")";
    }
}

// Tile coordinates carry two fraction bits: 124 stands for 31.00 texels.
double quarter(uint32_t value) {
    return static_cast<double>(value) * 0.25;
}

// Shared by load operations and texture tiles, so a line added here appears in both. The corners
// are shown raw and then in texels.
void tileLines(const TileDescriptor& tile) {
    labelledName("Addressing S", addressingName(tile.cms));
    labelledName("Addressing T", addressingName(tile.cmt));
    ImGui::Text("Mask S %u", static_cast<uint32_t>(tile.masks));
    ImGui::Text("Mask T %u", static_cast<uint32_t>(tile.maskt));
    ImGui::Text("Shift S %u", static_cast<uint32_t>(tile.shifts));
    ImGui::Text("Shift T %u", static_cast<uint32_t>(tile.shiftt));
    ImGui::Text("Upper left S %u (%0.2f)", static_cast<uint32_t>(tile.uls), quarter(tile.uls));
    ImGui::Text("Upper left T %u (%0.2f)", static_cast<uint32_t>(tile.ult), quarter(tile.ult));
    ImGui::Text("Lower right S %u (%0.2f)", static_cast<uint32_t>(tile.lrs), quarter(tile.lrs));
    ImGui::Text("Lower right T %u (%0.2f)", static_cast<uint32_t>(tile.lrt), quarter(tile.lrt));
    labelledName("Color format:", imageFormatName(tile.fmt));
    labelledName("Pixel size:", pixelSizeName(tile.siz));
    ImGui::Text("Line %u", static_cast<uint32_t>(tile.line));
    ImGui::Text("TMEM %u", static_cast<uint32_t>(tile.tmem));
    ImGui::Text("Palette %u", static_cast<uint32_t>(tile.palette));
}

// Builds the key that a draw call mod is matched by, from the call's tile hashes and its render
// state.
DrawCallKey keyOfCall(const Workload& workload, const DrawCall& call) {
    DrawCallKey key;
    // The key has a fixed number of hash slots; tiles beyond them are left out.
    const uint32_t count = std::min<uint32_t>(call.tileCount, static_cast<uint32_t>(key.tmemHashes.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t t = call.tileIndex + i;
        // A tile-copy id is taken like any other hash.
        if (t < workload.drawTiles.size() && workload.drawTiles[t].textureHash != 0) {
            // The slot follows the tile's place in the call, not the number of hashes found. If
            // the second of three tiles has no hash, the third still goes to slot 2 and slot 1
            // keeps its default.
            key.tmemHashes[i] = workload.drawTiles[t].textureHash;
        }
    }
    // The command byte is masked off, so it takes no part in the key: 0xFC127E24 is stored as
    // 0x00127E24.
    key.combineL = call.combine.L & CombineModeBits;
    key.combineH = call.combine.H;
    key.otherModeL = call.otherMode.low;
    key.otherModeH = call.otherMode.high;
    key.geometryMode = call.geometryMode;
    return key;
}

void changedAttributes(uint32_t changed) {
    if (changed == 0) {
        return;
    }
    ImGui::TextUnformatted("Draw Attributes Changed");
    ImGui::Indent();
    // Bits above 27 are not looked at. A mask of 0x5 lists the names of bits 0 and 2.
    for (uint32_t bit = 0; bit <= 27; ++bit) {
        if ((changed & (1u << bit)) != 0) {
            ImGui::TextUnformatted(drawAttributeName(bit).c_str());
        }
    }
    ImGui::Unindent();
}

void rectangleLines(const DrawCall& call) {
    const FixedRect& r = call.rect;
    ImGui::Separator();
    // Rectangle corners are in quarter pixels and signed: 1280 is shown as 320.00, and -4 as
    // -1.00.
    ImGui::Text("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry,
                static_cast<double>(r.ulx) * 0.25, static_cast<double>(r.uly) * 0.25, static_cast<double>(r.lrx) * 0.25,
                static_cast<double>(r.lry) * 0.25);
    // The steps are signed with ten fraction bits, so they must pass through int16_t before
    // widening. 0xFC00 becomes -1024, shown as 4294966272 and -1.000000; without the cast it would
    // read as 63.
    const auto dsdx = static_cast<int16_t>(call.rectDsdx);
    const auto dtdy = static_cast<int16_t>(call.rectDtdy);
    // The step widened with its sign, shown as the unsigned 32-bit word it becomes.
    ImGui::Text("Dsdx: %u (%0.6f)", static_cast<uint32_t>(static_cast<int32_t>(dsdx)),
                static_cast<double>(dsdx) / 1024.0);
    ImGui::Text("Dtdy: %u (%0.6f)", static_cast<uint32_t>(static_cast<int32_t>(dtdy)),
                static_cast<double>(dtdy) / 1024.0);
}

// Lists three face indices per triangle, so a vertex shared by several triangles appears once for
// each use. The number after # is the place in the index list, and INDEX is the vertex it points
// to.
void vertexContents(const Workload& workload, const DrawCall& call) {
    const VertexLists& l = workload.vertexLists;
    const uint32_t end = call.firstVertexIndex + 3 * call.triangleCount;
    for (uint32_t m = call.firstVertexIndex; m < end && m < l.faceIndices.size(); ++m) {
        const uint32_t v = l.faceIndices[m];
        // Only the position list is checked. The other per-vertex lists are read with the same
        // index and must be at least as long. A bad index skips its own line and the listing goes
        // on.
        if (v >= l.positions.size()) {
            continue;
        }
        const float3& p = l.positions[v];
        const float2& tc = l.textureCoordinates[v];
        const std::array<uint8_t, 4>& c = l.colors[v];
        const float4& tf = l.transformedPositions[v];
        const float4& scr = l.screenPositions[v];
        ImGui::Text("#%u: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG "
                    "%u LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
                    m, v, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                    static_cast<double>(tc.x), static_cast<double>(tc.y), static_cast<uint32_t>(c[0]),
                    static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2]), static_cast<uint32_t>(c[3]),
                    static_cast<uint32_t>(l.viewProjIndices[v]), static_cast<uint32_t>(l.worldIndices[v]),
                    static_cast<uint32_t>(l.fogIndices[v]), static_cast<uint32_t>(l.lightIndices[v]),
                    static_cast<uint32_t>(l.lightCounts[v]), static_cast<uint32_t>(l.lookAtIndices[v]),
                    static_cast<double>(tf.x), static_cast<double>(tf.y), static_cast<double>(tf.z),
                    static_cast<double>(tf.w), static_cast<double>(scr.x), static_cast<double>(scr.y),
                    static_cast<double>(scr.z));
    }
}

// Shows one end of the call's matrix range; an index without a transform shows nothing. The two
// address lists are read with the index checked against worldTransforms, so they have to run
// parallel to it.
void modelMatrix(const Workload& workload, uint32_t index, bool minimum) {
    const VertexLists& l = workload.vertexLists;
    if (index >= l.worldTransforms.size()) {
        return;
    }
    const char* which = minimum ? "Min" : "Max";
    ImGui::Text("%s matrix segmented address: 0x%08X", which, l.modelViewSegmentedAddresses[index]);
    ImGui::Text("%s matrix physical address: 0x%08X", which, l.modelViewPhysicalAddresses[index]);
    if (minimum) {
        ImGui::TextUnformatted("Min matrix group:");
    }
    ImGui::Indent();
    transformGroupLine(worldTransformGroup(workload, index));
    ImGui::Unindent();
    ImGui::Text("%s matrix:", which);
    ImGui::Indent();
    matrixRows(l.worldTransforms[index]);
    ImGui::Unindent();
}

// For calls that are neither perspective nor orthographic, whose vertices lie in the raw triangle
// lists instead of being reached through face indices.
void triangleContents(const Workload& workload, const DrawCall& call) {
    const auto base = static_cast<uint32_t>(workload.vertexLists.faceIndices.size());
    // Raw vertices are numbered on from the end of the face indices, so the size of that list is
    // taken off. With 300 face indices, a firstVertexIndex of 312 is raw vertex 12. The
    // subtraction is unsigned and needs firstVertexIndex to be at least that size.
    const uint32_t first = call.firstVertexIndex - base;
    // The raw position, texture coordinate and colour lists share this index, but only the first
    // one bounds the loop.
    for (uint32_t m = first; m < first + 3 * call.triangleCount && m < workload.rawTrianglePositions.size(); ++m) {
        const float4& p = workload.rawTrianglePositions[m];
        const float2& tc = workload.rawTriangleTexcoords[m];
        const float4& c = workload.rawTriangleColors[m];
        ImGui::Text("#%u: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f", m,
                    static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                    static_cast<double>(p.w), static_cast<double>(tc.x), static_cast<double>(tc.y),
                    static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z),
                    static_cast<double>(c.w));
    }
}

// Call it right before the node it is meant for, because ImGui applies the open state to the next
// item. During a request the nodes that don't match are closed; without one the user's own choice
// stays.
void revealNode(bool revealRequested, bool match) {
    if (revealRequested) {
        ImGui::SetNextItemOpen(match);
        if (match) {
            ImGui::SetScrollHereY(0.0f);
        }
    }
}

void loadOperations(DebuggerPanelContext& context, const DrawCall& call) {
    const Workload& workload = context.workload;
    for (uint32_t i = 0; i < call.loadOperationCount; ++i) {
        const uint32_t index = call.loadOperationStart + i;
        // The indices only grow, so the first one past the end finishes the list.
        if (index >= workload.loadOperations.size()) {
            break;
        }
        const LoadOperation& o = workload.loadOperations[index];
        // All nodes here have the same string id, and the pushed number keeps their open states
        // apart. Texture tiles push the same numbers, but their string id differs.
        ImGui::PushID(static_cast<int>(i));
        // The request names an operation by its index in the whole workload, not by its place in
        // this call.
        revealNode(context.debugger.revealRequested,
                   static_cast<int64_t>(index) == context.debugger.revealLoadOperation);
        if (ImGui::TreeNode("Load operation", "Load operation #%d:", static_cast<int32_t>(i))) {
            ImGui::Indent();
            ImGui::TextUnformatted("Texture");
            ImGui::Indent();
            ImGui::Text("Address: 0x%08X", o.texture.address);
            labelledName("Color format:", imageFormatName(o.texture.fmt));
            labelledName("Pixel size:", pixelSizeName(o.texture.siz));
            ImGui::Text("Width: %u", static_cast<uint32_t>(o.texture.width));
            ImGui::Unindent();
            ImGui::TextUnformatted("Tile");
            ImGui::Indent();
            tileLines(o.tile);
            ImGui::Unindent();
            ImGui::TextUnformatted("Operation");
            ImGui::Indent();
            ImGui::TextUnformatted("Type:");
            // A type outside these three leaves the pointer null, and then neither a name nor the
            // operands are shown.
            const char* type = o.type == LoadOperationType::Tile    ? "Tile"
                               : o.type == LoadOperationType::Block ? "Block"
                               : o.type == LoadOperationType::TLUT  ? "TLUT"
                                                                    : nullptr;
            if (type != nullptr) {
                ImGui::SameLine();
                ImGui::TextUnformatted(type);
                ImGui::Text("Tile #%u", static_cast<uint32_t>(o.tileIndex));
                ImGui::Text("Upper left S %u (%0.2f)", static_cast<uint32_t>(o.uls), quarter(o.uls));
                ImGui::Text("Upper left T %u (%0.2f)", static_cast<uint32_t>(o.ult), quarter(o.ult));
                ImGui::Text("Lower right S %u (%0.2f)", static_cast<uint32_t>(o.lrs), quarter(o.lrs));
                // For a block load the lrt field holds DXT and no coordinate, so it is shown raw
                // without the division by four.
                if (o.type == LoadOperationType::Block) {
                    ImGui::Text("DXT %u", static_cast<uint32_t>(o.lrt));
                } else {
                    ImGui::Text("Lower right T %u (%0.2f)", static_cast<uint32_t>(o.lrt), quarter(o.lrt));
                }
            }
            ImGui::Unindent();
            ImGui::Unindent();
            // ImGui wants a pop only for a node that is open, so it stays inside the branch, while
            // PopID runs in either case.
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

// Writes the texture's TMEM bytes to a file the user picks. The texture is looked up first, so no
// dialog opens when there is nothing to save.
void dumpTMEM(DebuggerPanelContext& context, uint64_t hash) {
    TextureCache* cache = context.textureCache;
    uint32_t textureIndex = 0;
    if (cache == nullptr || !cache->useTexture(hash, context.workload.submissionFrame, textureIndex)) {
        return;
    }
    const Texture* texture = cache->getTexture(textureIndex);
    if (texture == nullptr) {
        return;
    }
    const std::filesystem::path path = FileDialog::getSaveFilename({FileFilter{"BIN Files", "bin"}});
    // An empty path means no file was chosen, and nothing is written.
    if (path.empty()) {
        return;
    }
    // Binary mode keeps the bytes unchanged, and an existing file is replaced as a whole. If it
    // can't be opened, the dump ends without a message.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file.is_open()) {
        file.write(reinterpret_cast<const char*>(texture->bytesTMEM.data()),
                   static_cast<std::streamsize>(texture->bytesTMEM.size()));
    }
}

void textureTiles(DebuggerPanelContext& context, const DrawCall& call) {
    const Workload& workload = context.workload;
    for (uint32_t i = 0; i < call.tileCount; ++i) {
        const uint32_t t = call.tileIndex + i;
        if (t >= workload.drawTiles.size()) {
            break;
        }
        const DrawTile& r = workload.drawTiles[t];
        // The open state waits for the next item, and PushID adds none, so the request still
        // reaches the tree node below.
        revealNode(context.debugger.revealRequested, static_cast<int64_t>(t) == context.debugger.revealTextureTile);
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::TreeNode("Texture tile", "Texture tile #%d:", static_cast<int32_t>(i))) {
            ImGui::Indent();
            tileLines(r.tile);
            ImGui::Text("Sample Width %u", static_cast<uint32_t>(r.sampleWidth));
            ImGui::Text("Sample Height %u", static_cast<uint32_t>(r.sampleHeight));
            // A minimum above the maximum on either axis means there is no range to show, and both
            // lines are left out.
            if (r.minTexcoord[0] <= r.maxTexcoord[0] && r.minTexcoord[1] <= r.maxTexcoord[1]) {
                ImGui::Text("Min Texcoord: %d %d", r.minTexcoord[0], r.minTexcoord[1]);
                ImGui::Text("Max Texcoord: %d %d", r.maxTexcoord[0], r.maxTexcoord[1]);
            }
            // For a tile copy, textureHash is the key into the framebuffer manager's copies, so
            // the replacement panel, which works on texture hashes, is offered only in the other
            // case.
            if (r.tileCopy.found) {
                const auto copy = context.framebufferManager.tileCopies.find(r.textureHash);
                // The copy may no longer be in the map. The end test must stay first, since the
                // node's label already reads the entry.
                if (copy != context.framebufferManager.tileCopies.end() &&
                    ImGui::TreeNode("Tile Copy", "Tile Copy ID %llu",
                                    static_cast<unsigned long long>(copy->second.id))) {
                    ImGui::Indent();
                    ImGui::Text("Address %u / 0x%X", copy->second.address, copy->second.address);
                    ImGui::Text("Left %u", copy->second.left);
                    ImGui::Text("Top %u", copy->second.top);
                    ImGui::Text("Width %u", copy->second.width);
                    ImGui::Text("Height %u", copy->second.height);
                    ImGui::Unindent();
                    ImGui::TreePop();
                }
            } else {
                const uint32_t high = call.otherMode.high;
                // Both two-bit fields must agree for the automatic shift: the one at bit 12
                // nonzero and the one at bit 20 not 2. A high word of 0x2000 gives Auto, and
                // 0x202000 gives None.
                const bool filtered = ((high >> 12) & 3) != 0 && ((high >> 20) & 3) != 2;
                drawTextureReplacementPanel(context.replacementPanel, r.textureHash,
                                            filtered ? ReplacementShift::Auto : ReplacementShift::None);
            }
            if (ImGui::Button("Dump TMEM")) {
                dumpTMEM(context, r.textureHash);
            }
            ImGui::Unindent();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

void drawCallDetail(DebuggerPanelContext& context, const FramebufferPair& pair, const Projection& projection,
                    const DrawCall& call) {
    if (ImGui::Button("Create draw call mod")) {
        // The key and the flag belong to the caller of drawPanel. The flag is cleared at the start
        // of the next drawing, so it has to be acted on before then.
        context.key = keyOfCall(context.workload, call);
        context.createPreset = true;
    }
    changedAttributes(call.attributesChanged);
    if (projection.type == ProjectionType::Rectangle) {
        rectangleLines(call);
    }
    ImGui::Separator();
    ImGui::Text("Triangle count: %u", call.triangleCount);
    // Decides which vertex storage the call's firstVertexIndex refers to. Rectangles take the
    // second branch and list their raw triangles.
    if (projection.isPerspectiveOrOrthographic()) {
        ImGui::Text("Face Indices Start: %u", call.firstVertexIndex);
        if (ImGui::TreeNode("Vertex contents")) {
            ImGui::Indent();
            vertexContents(context.workload, call);
            ImGui::Unindent();
            ImGui::TreePop();
        }
        // The id is separate from the label, so the node stays open when the matrix numbers
        // change. When both indices are equal, the same matrix is shown twice.
        if (ImGui::TreeNode("Min/Max model matrix", "Min/Max model matrix: %u/%u",
                            static_cast<uint32_t>(call.minWorldIndex), static_cast<uint32_t>(call.maxWorldIndex))) {
            ImGui::Indent();
            modelMatrix(context.workload, call.minWorldIndex, true);
            modelMatrix(context.workload, call.maxWorldIndex, false);
            ImGui::Unindent();
            ImGui::TreePop();
        }
        ImGui::Separator();
    } else if (ImGui::TreeNode("Triangle contents")) {
        triangleContents(context.workload, call);
        ImGui::TreePop();
    }
    loadOperations(context, call);
    textureTiles(context, call);
    drawDrawCallRenderState(pair, call);
}

} // namespace

// Both indices are used unchecked, so the caller must pass a pair and projection that exist in the
// workload.
void drawProjectionDrawCalls(DebuggerPanelContext& context, uint32_t pairIndex, uint32_t projectionIndex,
                             bool callsHovered, bool projectionMatch) {
    DebuggerState& debugger = context.debugger;
    FramebufferPair& pair = context.workload.fbPairs[pairIndex];
    Projection& projection = pair.projections[projectionIndex];
    for (uint32_t j = 0; j < projection.drawCalls.size(); ++j) {
        DrawCall& call = projection.drawCalls[j];
        ImGui::PushID(static_cast<int>(j));
        if (debugger.revealRequested) {
            // The call index counts within its projection, so on its own it would match a call in
            // every projection; projectionMatch narrows it to the right one.
            const bool callMatch = projectionMatch && j == debugger.revealCall.drawCallIndex;
            ImGui::SetNextItemOpen(callMatch);
            if (callMatch) {
                ImGui::SetScrollHereY(0.0f);
            }
        }
        const bool open = ImGui::CollapsingHeader(("Call #" + std::to_string(j)).c_str());
        // IsItemHovered asks about the item drawn last, so it must directly follow the header.
        // When callsHovered is set, every call is highlighted without regard to the mouse.
        if (callsHovered || ImGui::IsItemHovered()) {
            // Written after tintPass has set this drawing's tints, so the highlight replaces them.
            call.highlightColor = drawCallHighlightColor;
        }
        if (open) {
            ImGui::Indent();
            drawCallDetail(context, pair, projection, call);
            ImGui::Unindent();
        }
        ImGui::PopID();
    }
}

} // namespace Vexo
