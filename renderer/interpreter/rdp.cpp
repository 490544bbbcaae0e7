/*
 * Holds the RDP's registers as the command handlers set them and tells the State which draw
 * attributes they touch. Most registers are small stacks whose current entry sits at depth - 1:
 * setters overwrite that entry, pushes duplicate it, and pops uncover the one below and mark its
 * attribute. Changes of the colour or depth image are only flagged at first; checkFramebufferPair
 * later closes the running framebuffer pair and opens the next from the registers as they then
 * stand. reset brings every stack back to one entry, which the depth - 1 indexing relies on.
 */
#include "renderer/interpreter/rdp.h"

#include "renderer/common/console_graphics.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// Triangles carry edge words, then shade, texture and depth blocks as their flag bits
// say; texture rectangles carry their coordinates in a second word. Raw commands go by
// the RDP's own ids.
constexpr uint32_t TriangleOpcodeFirst = rcp::rdpCommandId(rcp::G_TRI_FILL);
constexpr uint32_t TriangleOpcodeLast = rcp::rdpCommandId(rcp::G_TRI_SHADE_TXTR_ZBUFF);
constexpr uint32_t TriangleDepthBit = rcp::G_RDP_TRI_ZBUFF_MASK;
constexpr uint32_t TriangleTextureBit = rcp::G_RDP_TRI_TXTR_MASK;
constexpr uint32_t TriangleShadeBit = rcp::G_RDP_TRI_SHADE_MASK;
constexpr uint32_t TextureRectangleOpcode = rcp::rdpCommandId(rcp::G_TEXRECT);
constexpr uint32_t TextureRectangleFlipOpcode = rcp::rdpCommandId(rcp::G_TEXRECTFLIP);

constexpr uint32_t ImageAddressMask = 0xFFFFFF;
constexpr uint32_t ExtendedImageAddressMask = 0x7FFFFFFF;
constexpr uint32_t ExtendedImageAddressBit = 0x80000000;
// 2048 x 2048 pixels in 10.2.
constexpr int32_t ResetScissorEdge = 8192;

// Sizes are in 64-bit words. A triangle with shade, texture and depth takes 4 + 8 + 8 + 2 = 22
// words, a plain one 4.
uint8_t rawCommandWords(uint32_t opcode) {
    if (opcode >= TriangleOpcodeFirst && opcode <= TriangleOpcodeLast) {
        uint32_t words = 4;
        words += (opcode & TriangleShadeBit) != 0 ? 8 : 0;
        words += (opcode & TriangleTextureBit) != 0 ? 8 : 0;
        words += (opcode & TriangleDepthBit) != 0 ? 2 : 0;
        return static_cast<uint8_t>(words);
    }
    if (opcode == TextureRectangleOpcode || opcode == TextureRectangleFlipOpcode) {
        return 2;
    }
    // Any other opcode, known or not, counts as one word, so no size is ever zero.
    return 1;
}

// Red sits in the top byte and alpha in the lowest: 0xFF000080 gives red 1, green and blue 0 and
// alpha about 0.5.
float4 colorFromWord(uint32_t color) {
    return float4{static_cast<float>((color >> 24) & 0xFF) / 255.0f, static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f};
}

// Push copies the current entry into the next while there is room; a push on a full
// stack is ignored.
template <typename Entries>
void pushEntry(Entries& entries, int32_t& depth) {
    // The depth counts entries, so entries[depth] is the first free slot; the test keeps that
    // write below the capacity.
    if (depth <= RDP::StackCapacity - 1) {
        entries[depth] = entries[depth - 1];
        ++depth;
    }
}

// MENDED: a pop at one entry is ignored (F3DEX2's count can be huge); true when it popped.
bool popEntry(int32_t& depth) {
    // The last entry must stay, because the setters index with depth - 1. The result lets callers
    // leave the attribute unmarked when nothing changed.
    if (depth < 2) {
        return false;
    }
    --depth;
    return true;
}

} // namespace

RDP::RDP(State* state) : state(state) {
    // Worked out once for every opcode the table holds, so a command's length becomes a plain
    // lookup.
    for (uint32_t opcode = 0; opcode < commandWordCount.size(); ++opcode) {
        commandWordCount[opcode] = rawCommandWords(opcode);
    }
}

// Only the first entry of each stack is cleared, since a push overwrites a higher one before it
// becomes current. The colour, depth and texture images and their change flags stay as they are,
// and no draw attribute is marked here.
void RDP::reset() {
    combineDepth = 1;
    envDepth = 1;
    primDepth = 1;
    primDepthDepth = 1;
    blendDepth = 1;
    fogDepth = 1;
    fillDepth = 1;
    scissorDepth = 1;
    envStack[0] = float4{};
    primStack[0] = float4{};
    primLodStack[0] = float4{};
    primDepthStack[0] = float4{};
    blendStack[0] = float4{};
    fogStack[0] = float4{};
    otherMode = 0;
    combineStack[0] = 0;
    fillStack[0] = 0;
    convert.fill(0);
    keyCenter = float4{};
    keyScale = float4{};
    keyWidth.fill(0);
    scissorStack[0] = FixedRect(0, 0, ResetScissorEdge, ResetScissorEdge);
    scissorModeStack[0] = 0;
    // Drops the part of a raw command that was still waiting for its remaining words.
    carryPosition = 0;
    resetExtended();
}

void RDP::resetExtended() {
    scissorOriginLeft[0] = AlignRecord::NoOrigin;
    scissorOriginRight[0] = AlignRecord::NoOrigin;
    extendedFlags = 0;
    rectAlign = AlignRecord();
    scissorAlign = AlignRecord();
    extendedRectMode = 0;
}

// Reads through state->core.interpreter, so that pointer must be set before this is called.
void RDP::setRawGBI() {
    rawGBI = state->core.interpreter->gbiManager.getGBIForRDP();
}

// Without the extension an address keeps 24 bits; with it, bit 31 acts as a marker and the lower
// 31 bits remain. 0x81000000 becomes 0x01000000 when extended RDRAM is on and 0 when it is off.
uint32_t RDP::maskAddress(uint32_t address) const {
    if ((address & ExtendedImageAddressBit) != 0 && state->extendRDRAM) {
        return address & ExtendedImageAddressMask;
    }
    return address & ImageAddressMask;
}

void RDP::setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    const TextureImage image{maskAddress(address), fmt, siz, width};
    // The comparison uses the masked address, so the same image named with different upper bits
    // does not start a new framebuffer pair.
    if (image == colorImage) {
        return;
    }
    colorImage = image;
    // Nothing is flushed yet: several image changes before the next checkFramebufferPair end the
    // running pair only once.
    colorImageChanged = true;
}

void RDP::setDepthImage(uint32_t address) {
    const uint32_t masked = maskAddress(address);
    if (masked == depthAddress) {
        return;
    }
    depthAddress = masked;
    depthImageChanged = true;
}

void RDP::setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address) {
    texture = TextureImage{maskAddress(address), fmt, siz, width};
    markTexture();
}

void RDP::setCombine(uint64_t combine) {
    // Setting the mode it already has leaves the attribute unmarked. The colour setters make no
    // such comparison and mark theirs each time.
    if (combineStack[combineDepth - 1] == combine) {
        return;
    }
    combineStack[combineDepth - 1] = combine;
    state->setAttribute(DrawAttribute::Combine);
}

void RDP::pushCombine() {
    // A push leaves the current value the same, so no attribute needs marking; only a pop can
    // change what is drawn.
    pushEntry(combineStack, combineDepth);
}

void RDP::popCombine() {
    if (popEntry(combineDepth)) {
        state->setAttribute(DrawAttribute::Combine);
    }
}

void RDP::setEnvColor(uint32_t color) {
    envStack[envDepth - 1] = colorFromWord(color);
    state->setAttribute(DrawAttribute::EnvColor);
}

void RDP::setPrimColor(uint8_t lodFraction, uint8_t minLevel, uint32_t color) {
    // The LOD values share primDepth with the colour, so both always belong to the same entry. A
    // fraction of 128 becomes 0.5, and a minimum level of 16 becomes 0.5.
    float4& lod = primLodStack[primDepth - 1];
    lod.x = static_cast<float>(lodFraction) / 256.0f;
    lod.y = static_cast<float>(minLevel) / 32.0f;
    primStack[primDepth - 1] = colorFromWord(color);
    state->setAttribute(DrawAttribute::PrimColor);
}

void RDP::setBlendColor(uint32_t color) {
    blendStack[blendDepth - 1] = colorFromWord(color);
    state->setAttribute(DrawAttribute::BlendColor);
}

void RDP::setFogColor(uint32_t color) {
    fogStack[fogDepth - 1] = colorFromWord(color);
    state->setAttribute(DrawAttribute::FogColor);
}

void RDP::setFillColor(uint32_t color) {
    // Kept as the raw word, because the RDP fills memory with these bits as they are: for a 16-bit
    // image the word holds two pixels.
    fillStack[fillDepth - 1] = color;
    state->setAttribute(DrawAttribute::FillColor);
}

void RDP::pushEnvColor() {
    pushEntry(envStack, envDepth);
}

void RDP::popEnvColor() {
    if (popEntry(envDepth)) {
        state->setAttribute(DrawAttribute::EnvColor);
    }
}

void RDP::pushPrimColor() {
    // The colour and the LOD entries move together.
    if (primDepth <= StackCapacity - 1) {
        // pushEntry would raise primDepth after the first copy, so both copies are made here at
        // the same depth before it moves.
        primStack[primDepth] = primStack[primDepth - 1];
        primLodStack[primDepth] = primLodStack[primDepth - 1];
        ++primDepth;
    }
}

void RDP::popPrimColor() {
    // Lowering the shared depth brings back the LOD entry together with the colour.
    if (popEntry(primDepth)) {
        state->setAttribute(DrawAttribute::PrimColor);
    }
}

void RDP::pushBlendColor() {
    pushEntry(blendStack, blendDepth);
}

void RDP::popBlendColor() {
    if (popEntry(blendDepth)) {
        state->setAttribute(DrawAttribute::BlendColor);
    }
}

void RDP::pushFogColor() {
    pushEntry(fogStack, fogDepth);
}

void RDP::popFogColor() {
    if (popEntry(fogDepth)) {
        state->setAttribute(DrawAttribute::FogColor);
    }
}

void RDP::pushFillColor() {
    pushEntry(fillStack, fillDepth);
}

void RDP::popFillColor() {
    if (popEntry(fillDepth)) {
        state->setAttribute(DrawAttribute::FillColor);
    }
}

void RDP::setOtherMode(uint32_t high, uint32_t low) {
    // Both halves are joined before the comparison, so a change in either one marks the attribute,
    // and only once.
    const uint64_t value = (static_cast<uint64_t>(high) << 32) | low;
    if (value == otherMode) {
        return;
    }
    otherMode = value;
    state->setAttribute(DrawAttribute::OtherMode);
}

void RDP::setPrimDepth(uint16_t z, uint16_t deltaZ) {
    float4& entry = primDepthStack[primDepthDepth - 1];
    // Depth uses the low 15 bits, so 0x7FFF becomes 1.0 and bit 15 is dropped; the delta below
    // uses all 16 bits.
    entry.x = static_cast<float>(z & 0x7FFF) * (1.0f / 32767.0f);
    entry.y = static_cast<float>(deltaZ) * (1.0f / 65535.0f);
    state->setAttribute(DrawAttribute::PrimDepth);
}

void RDP::setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5) {
    convert = {k0, k1, k2, k3, k4, k5};
    state->setAttribute(DrawAttribute::Convert);
}

// MENDED: the key widths were dropped, so no draw could apply the chroma key the RDP
// applies with key enable on.
void RDP::setKeyR(uint32_t centerR, uint32_t scaleR, uint32_t widthR) {
    keyCenter.x = static_cast<float>(centerR) / 255.0f;
    keyScale.x = static_cast<float>(scaleR) / 255.0f;
    // The width stays a 12-bit integer, while centre and scale become fractions of 1. Green and
    // blue keep their values until setKeyGB runs.
    keyWidth[0] = widthR & 0xFFF;
    state->setAttribute(DrawAttribute::Key);
}

void RDP::setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t widthG, uint32_t centerB, uint32_t scaleB,
                   uint32_t widthB) {
    keyCenter.y = static_cast<float>(centerG) / 255.0f;
    keyScale.y = static_cast<float>(scaleG) / 255.0f;
    keyCenter.z = static_cast<float>(centerB) / 255.0f;
    keyScale.z = static_cast<float>(scaleB) / 255.0f;
    keyWidth[1] = widthG & 0xFFF;
    keyWidth[2] = widthB & 0xFFF;
    state->setAttribute(DrawAttribute::Key);
}

void RDP::setRectAlign(const AlignRecord& align) {
    rectAlign = align;
}

void RDP::setScissorAlign(const AlignRecord& align) {
    scissorAlign = align;
}

void RDP::setExtendedRectMode(uint8_t mode) {
    extendedRectMode = mode & 3;
}

void RDP::setExtendedFlag0(uint8_t value) {
    extendedFlags = (extendedFlags & ~1u) | (value & 1u);
    state->setAttribute(DrawAttribute::ExtendedFlags);
}

void RDP::setExtendedFlags1(uint8_t value) {
    // The flags share one word: bit 0, this two-bit field in bits 1 and 2, then bit 3. The old
    // field is cleared first, so going from 3 to 1 leaves 2 in the word and not 6.
    extendedFlags = (extendedFlags & ~6u) | ((value & 3u) << 1);
    state->setAttribute(DrawAttribute::ExtendedFlags);
}

void RDP::setExtendedFlag3(uint8_t value) {
    extendedFlags = (extendedFlags & ~8u) | ((value & 1u) << 3);
    state->setAttribute(DrawAttribute::ExtendedFlags);
}

int32_t RDP::applyOrigin(int32_t value, uint16_t origin) const {
    if (origin >= AlignRecord::NoOrigin) {
        return value;
    }
    // The origin counts in 256ths of the colour image's width: 512 with a width of 320 adds 640.
    // Multiplying first keeps the precision, and the unsigned product of two 16-bit values fits 32
    // bits.
    return value + static_cast<int32_t>(static_cast<uint32_t>(origin) * colorImage.width / 256u);
}

void RDP::checkFramebufferPair() {
    if (!colorImageChanged && !depthImageChanged) {
        return;
    }
    // The pending draw call is flushed first so that it still lands in the pair it was drawn for;
    // only then may that pair end and the next one open.
    state->flush();
    // When both images changed, the colour image is given as the reason.
    state->endFramebufferPair(colorImageChanged ? FlushReason::ColorImageChanged : FlushReason::DepthImageChanged);
    if (Workload* workload = state->currentWorkload()) {
        workload->addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                     depthAddress);
    }
    // The flags are cleared even when there is no workload; left set, they would end the pair
    // again at every later check.
    colorImageChanged = false;
    depthImageChanged = false;
    state->setAttribute(DrawAttribute::Framebuffer);
}

void RDP::setTileReplacementHash(uint8_t tile, uint64_t hash) {
    // The mask wraps the tile number into the table, which works as long as TileCount is a power
    // of two.
    tileReplacementHash[tile & (TileCount - 1)] = hash;
    markTexture();
}

void RDP::clearTileReplacementHash(uint8_t tile) {
    // A hash of zero stands for no replacement.
    setTileReplacementHash(tile, 0);
}

void RDP::markTexture() {
    state->setAttribute(DrawAttribute::Texture);
}

} // namespace Vexo
