// An open draw call of the debugger panel, second half: the combiner cycles as formulas,
// the other modes field by field with how the blender is emulated, the geometry mode,
// the constant colours and scissor, and the dumps of the call's specialised shader.
#include <fstream>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/common/packed_colors.h"
#include "renderer/inspector/combiner_text.h"
#include "renderer/inspector/debugger_panel.h"
#include "renderer/interpreter/blender_analysis.h"
#include "renderer/shaders/raster_shader.h"
#include "renderer/workloads/framebuffer_pair.h"

namespace Vexo {

namespace {

// Extracts count bits starting at bit first. With value 0xC00, first 10 and count 2, the shift
// leaves 3 and the mask 3 keeps it. The count must stay below 32, as a wider shift is undefined. A
// two-bit field is at most 3, which is why the four-entry name tables below need no range check.
uint32_t field(uint32_t value, uint32_t first, uint32_t count) {
    return (value >> first) & ((1u << count) - 1u);
}

void combine(const DrawCall& call) {
    // Bits of the low word outside CombineModeBits are dropped, so they affect neither the number
    // in the label nor the formulas.
    const uint32_t l = call.combine.L & CombineModeBits;
    const uint32_t h = call.combine.H;
    // The first argument is a fixed id and the rest is only the visible label. The node therefore
    // stays open when the numbers change, which it would not do if the label were the id.
    if (!ImGui::TreeNode("Combine", "Combine: %u %u", l, h)) {
        return;
    }
    ImGui::Indent();
    // Both cycles are printed whatever the cycle type is, so the second formula also appears for a
    // call that runs in one-cycle mode.
    for (uint32_t m = 0; m < 2; ++m) {
        const std::string color = colorCombinerText(l, h, m);
        const std::string alpha = alphaCombinerText(l, h, m);
        ImGui::Text("Cycle #%u:", m);
        ImGui::Indent();
        ImGui::Text("Color: %s", color.c_str());
        ImGui::Text("Alpha: %s", alpha.c_str());
        ImGui::Unindent();
    }
    ImGui::Unindent();
    ImGui::TreePop();
}

// Decodes the low word bit by bit, but the number of blender cycles also depends on the cycle
// type, which is in the high word.
void otherModeLow(const DrawCall& call) {
    const uint32_t l = call.otherMode.low;
    if (!ImGui::TreeNode("Other mode low", "Other mode low: %u", l)) {
        return;
    }
    // The position in each table is the encoded value, so entries must not be reordered, and a
    // value without a name keeps its place as UNKNOWN.
    static const char* const alphaCompare[] = {"Alpha compare: G_AC_NONE", "Alpha compare: G_AC_THRESHOLD",
                                               "Alpha compare: UNKNOWN", "Alpha compare: G_AC_DITHER"};
    static const char* const coverage[] = {"Coverage destination: CVG_DST_CLAMP", "Coverage destination: CVG_DST_WRAP",
                                           "Coverage destination: CVG_DST_FULL", "Coverage destination: CVG_DST_SAVE"};
    static const char* const zModes[] = {"Z mode: ZMODE_OPA", "Z mode: ZMODE_INTER", "Z mode: ZMODE_XLU",
                                         "Z mode: ZMODE_DEC"};
    // P and M choose from the same four colours and share a table. A and B have different choices,
    // so the same number means different things: 2 is SHADE_ALPHA for A but ONE for B.
    static const char* const pm[] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
    static const char* const a[] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
    static const char* const b[] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};
    ImGui::Indent();
    ImGui::TextUnformatted(alphaCompare[field(l, 0, 2)]);
    ImGui::TextUnformatted(coverage[field(l, 8, 2)]);
    ImGui::Text("Coverage multiply alpha: %d", static_cast<int32_t>(field(l, 12, 1)));
    ImGui::Text("Alpha coverage select: %d", static_cast<int32_t>(field(l, 13, 1)));
    ImGui::Text("Color on coverage: %d", static_cast<int32_t>(field(l, 7, 1)));
    ImGui::Text("Anti-aliasing enabled: %d", static_cast<int32_t>(field(l, 3, 1)));
    ImGui::TextUnformatted(field(l, 2, 1) != 0 ? "Z source: G_ZS_PRIM" : "Z source: G_ZS_PIXEL");
    ImGui::Text("Z compare: %d", static_cast<int32_t>(field(l, 4, 1)));
    ImGui::Text("Z update: %d", static_cast<int32_t>(field(l, 5, 1)));
    ImGui::TextUnformatted(zModes[field(l, 10, 2)]);
    const bool forceBlend = field(l, 14, 1) != 0;
    ImGui::Text("Force blender: %d", forceBlend ? 1 : 0);

    const BlenderAnalysis e =
        analyzeBlender((static_cast<uint64_t>(call.otherMode.high) << 32) | static_cast<uint64_t>(l));
    const uint32_t cycleType = field(call.otherMode.high, 20, 2);
    // Cycle type 0 is one-cycle and uses one blender cycle, 1 is two-cycle and uses two, while
    // copy and fill use none.
    const int32_t cyclesUsed = cycleType == 1 ? 2 : (cycleType == 0 ? 1 : 0);
    // Without force blend the last cycle is not counted as computed: two-cycle mode gives 1 and
    // one-cycle mode gives 0. The maximum keeps copy and fill at 0 where the subtraction would
    // give -1.
    const int32_t cyclesComputed = forceBlend ? cyclesUsed : std::max(cyclesUsed - 1, 0);
    ImGui::Text("Blender cycles used: %d", cyclesUsed);
    ImGui::Text("Blender cycles computed: %d", cyclesComputed);
    ImGui::Text("Blender simple emulation: %d", e.fastPath ? 1 : 0);
    if (!e.fastPath) {
        ImGui::Text("Blender approximation: %d", e.specialCase);
    }
    for (int32_t m = 0; m < 2; ++m) {
        // The selectors are two bits wide and interleaved, with cycle 0 directly above cycle 1, in
        // the order P, A, M, B from the top. For a low word of 0x00500000, bits 22 and 20 are set,
        // so M is FRAMEBUFFER_COLOR in both cycles and the others are 0: P is CC_OR_BLENDER, A is
        // CC_ALPHA and B is ONE_MINUS_A.
        const uint32_t p = field(l, m == 0 ? 30 : 28, 2);
        const uint32_t sa = field(l, m == 0 ? 26 : 24, 2);
        const uint32_t sm = field(l, m == 0 ? 22 : 20, 2);
        const uint32_t sb = field(l, m == 0 ? 18 : 16, 2);
        ImGui::Text("Cycle #%d:", m);
        ImGui::Indent();
        ImGui::Text("P: %s", pm[p]);
        ImGui::Text("M: %s", pm[sm]);
        ImGui::Text("A: %s", a[sa]);
        ImGui::Text("B: %s", b[sb]);
        ImGui::Text("Color = (%s * %s + %s * %s)", pm[p], a[sa], pm[sm], b[sb]);
        // The divisor is shown for the last computed cycle only. With two computed cycles it
        // follows cycle 1, with one it follows cycle 0, and with none it does not appear.
        if (cyclesComputed == m + 1) {
            ImGui::SameLine();
            ImGui::Text(" / (%s + %s)", a[sa], b[sb]);
        }
        if (!e.fastPath) {
            const bool passthrough = m == 0 ? e.cycle0Passthrough : e.cycle1Passthrough;
            const bool overflow = m == 0 ? e.cycle0Blends : e.cycle1Blends;
            const bool framebuffer = m == 0 ? e.cycle0ReadsMemory : e.cycle1ReadsMemory;
            ImGui::Text("Passthrough: %d", passthrough ? 1 : 0);
            ImGui::Text("Numerator can overflow: %d", overflow ? 1 : 0);
            ImGui::Text("Uses framebuffer color: %d", framebuffer ? 1 : 0);
        }
        ImGui::Unindent();
    }
    ImGui::Unindent();
    ImGui::TreePop();
}

void otherModeHigh(const DrawCall& call) {
    const uint32_t h = call.otherMode.high;
    if (!ImGui::TreeNode("Other mode high", "Other mode high: %u", h)) {
        return;
    }
    // These tables too are indexed by the raw field value. The Unknown entries hold the place of
    // value 1 in the filter and LUT tables, so the names after them stay aligned.
    static const char* const cycle[] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    static const char* const filter[] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    static const char* const detail[] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    static const char* const lut[] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    static const char* const alphaDither[] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    static const char* const rgbDither[] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    ImGui::Indent();
    labelledName("Cycle type:", cycle[field(h, 20, 2)]);
    labelledName("Texture filtering:", filter[field(h, 12, 2)]);
    labelledName("Texture detail:", detail[field(h, 17, 2)]);
    labelledName("Texture LUT:", lut[field(h, 14, 2)]);
    labelledName("Alpha Dither:", alphaDither[field(h, 4, 2)]);
    labelledName("RGB Dither:", rgbDither[field(h, 6, 2)]);
    ImGui::Text("Combiner key: %s", field(h, 8, 1) != 0 ? "G_CK_KEY" : "G_CK_NONE");
    ImGui::Text("Texture LOD: %s", field(h, 16, 1) != 0 ? "G_TL_LOD" : "G_TL_TILE");
    ImGui::Text("Texture perspective: %s", field(h, 19, 1) != 0 ? "G_TP_PERSP" : "G_TP_NONE");
    ImGui::Unindent();
    ImGui::TreePop();
}

void geometryMode(const DrawCall& call) {
    const uint32_t g = call.geometryMode;
    if (!ImGui::TreeNode("Geometry mode", "Geometry mode: %u", g)) {
        return;
    }
    ImGui::Indent();
    ImGui::Text("Lighting: %d", static_cast<int32_t>(field(g, 17, 1)));
    ImGui::Text("Point lighting: %d", static_cast<int32_t>(field(g, 22, 1)));
    ImGui::Text("Texture gen: %d", static_cast<int32_t>(field(g, 18, 1)));
    ImGui::Text("Texture gen linear: %d", static_cast<int32_t>(field(g, 19, 1)));
    ImGui::Text("Fog: %d", static_cast<int32_t>(field(g, 16, 1)));
    // The mask comes with the call because microcodes place the cull bits differently. The masked
    // bits are printed unshifted, so a mask of 0x3000 with both bits set shows 12288.
    ImGui::Text("Cull flags: %u", g & call.cullBothMask);
    ImGui::Text("Shading: %u", field(g, 2, 1));
    // The position of this bit varies as well, so the result is reduced to 0 or 1 to read the same
    // for each microcode.
    ImGui::Text("Shading smooth: %u", (g & call.shadingSmoothMask) != 0 ? 1u : 0u);
    ImGui::Unindent();
    ImGui::TreePop();
}

// The format must hold exactly four floating-point conversions, since it goes straight to a
// variadic call.
void colorLine(const char* format, const float4& c) {
    ImGui::Text(format, static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z),
                static_cast<double>(c.w));
}

void colors(const FramebufferPair& pair, const DrawCall& call) {
    const RDPParams& r = call.rdpParams;
    // How the fill colour is read depends on the pixel size of the pair's colour image, which is
    // why the pair is passed in. Size 3 means 32 bits per pixel and takes the whole value. Other
    // sizes decode the low 16 bits, so 0xFFFF0001 is read as 0x0001.
    const float4 fill = pair.colorImage.siz == 3 ? rgba32ToFloat4(call.fillColor)
                                                 : rgba16ToFloat4(static_cast<uint16_t>(call.fillColor & 0xFFFF));
    colorLine("Prim color: %f %f %f %f", r.primColor);
    ImGui::Text("Prim LOD (Frac/Min): %f %f", static_cast<double>(r.primLOD.x), static_cast<double>(r.primLOD.y));
    ImGui::Text("Prim depth (Z/DZ): %f %f", static_cast<double>(r.primDepth.x), static_cast<double>(r.primDepth.y));
    colorLine("Env color: %f %f %f %f", r.envColor);
    colorLine("Fog color: %f %f %f %f", r.fogColor);
    colorLine("Fill color: %f %f %f %f", fill);
    colorLine("Blend color: %f %f %f %f", r.blendColor);
    ImGui::Text("Convert K: %d %d %d %d %d %d", r.convertK[0], r.convertK[1], r.convertK[2], r.convertK[3],
                r.convertK[4], r.convertK[5]);
    ImGui::Text("Key center: %f %f %f", static_cast<double>(r.keyCenter.x), static_cast<double>(r.keyCenter.y),
                static_cast<double>(r.keyCenter.z));
    ImGui::Text("Key scale: %f %f %f", static_cast<double>(r.keyScale.x), static_cast<double>(r.keyScale.y),
                static_cast<double>(r.keyScale.z));
    const FixedRect& s = call.scissorRect;
    ImGui::Text("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry);
    ImGui::Text("Scissor Mode: %u", static_cast<uint32_t>(call.scissorMode));
}

void shaderDumps(const DrawCall& call) {
    // Both buttons are submitted before either result is tested, so a click on one does not make
    // the other vanish for that frame. A button reports true only in the frame of its click, so
    // the work below runs once per click.
    const bool pixel = ImGui::Button("Dump Pixel Shader");
    const bool vertex = ImGui::Button("Dump Vertex Shader");
    if (!pixel && !vertex) {
        return;
    }
    const RasterShader::Text text = RasterShader::generateShaderText(call.shaderDescription);
    const std::filesystem::path path = FileDialog::getSaveFilename({FileFilter{"HLSL", "hlsl"}});
    // An empty path means that no file was chosen, and nothing is written.
    if (path.empty()) {
        return;
    }
    // An existing file is replaced, not appended to. If the file cannot be opened, the dump ends
    // without a message.
    std::ofstream file(path, std::ios::trunc);
    if (file.is_open()) {
        file << (pixel ? text.pixel : text.vertex);
    }
}

} // namespace

// The first four sections fold into tree nodes of their own, while the colours and the dump
// buttons are drawn whenever the call is open.
void drawDrawCallRenderState(const FramebufferPair& pair, const DrawCall& call) {
    combine(call);
    otherModeLow(call);
    otherModeHigh(call);
    geometryMode(call);
    colors(pair, call);
    shaderDumps(call);
}

} // namespace Vexo
