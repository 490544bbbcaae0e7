#pragma once
// The RDP half of the renderer state: the colour, depth and texture images, the eight
// tile descriptors and the 4 KiB TMEM image, the colour registers, other modes and
// combine mode, primitive depth, colour conversion and chroma key, scissor, the
// alignment records of rectangles and scissors, and a push/pop stack for most
// registers. Setters only store state and mark the draw attribute that changed; the
// next draw takes the new value. Loads record operations that are replayed into TMEM
// at the end of the frame.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "renderer/common/fixed_rect.h"
#include "renderer/common/tmem_records.h"
#include "renderer/common/vector_types.h"

namespace Vexo {

struct GBI;
struct State;
class FrameStages;
struct FramebufferPair;
struct TMEMRegion;

/// Where a rectangle's or scissor's edges are placed relative to the colour image.
struct AlignRecord {
    static constexpr uint16_t NoOrigin = 2048; // origins from here up place nothing

    uint16_t originLeft = NoOrigin; // below 2048: the edge moves by width x origin / 256
    uint16_t originRight = NoOrigin;
    int32_t ulxOffset = 0;
    int32_t ulyOffset = 0;
    int32_t lrxOffset = 0;
    int32_t lryOffset = 0;
    int32_t minX = std::numeric_limits<int32_t>::min();
    int32_t minY = std::numeric_limits<int32_t>::min();
    int32_t maxX = std::numeric_limits<int32_t>::max();
    int32_t maxY = std::numeric_limits<int32_t>::max();

    friend constexpr bool operator==(const AlignRecord&, const AlignRecord&) = default;
};

struct RDP {
    static constexpr uint32_t CarryBufferSize = 256;
    static constexpr uint32_t TMEMSize = 4096;
    static constexpr uint32_t TMEMWords = TMEMSize / 8;
    static constexpr uint32_t TileCount = 8;
    static constexpr int32_t StackCapacity = 16;

    std::array<uint8_t, TMEMSize> tmem{}; // in the console's byte order
    TextureImage texture;
    std::array<TileDescriptor, TileCount> tiles{};
    std::array<uint64_t, TileCount> tileReplacementHash{}; // 0 = none
    TextureImage colorImage;
    bool colorImageChanged = false; // a new framebuffer pair must be opened before the next draw
    uint32_t depthAddress = 0;
    bool depthImageChanged = false;
    AlignRecord rectAlign;
    AlignRecord scissorAlign;
    int32_t extendedRectMode = 0;
    std::array<uint16_t, StackCapacity> scissorOriginLeft{};
    std::array<uint16_t, StackCapacity> scissorOriginRight{};
    uint32_t extendedFlags = 0; // bit 0 force upscale 2D, bits 1-2 force true bilinear, bit 3 force scaled LOD
    std::array<LoadOperation, TMEMWords> tmemLoadOps{}; // the last load replayed at each TMEM word
    const GBI* rawGBI = nullptr; // the table of raw RDP commands, set once after the GBI manager is set up
    std::array<uint8_t, 256> commandWordCount{}; // length in 64-bit words of each raw command, by opcode
    State* state;
    uint64_t otherMode = 0; // high word in the upper half
    std::array<uint64_t, StackCapacity> combineStack{}; // first command word in the low half
    std::array<float4, StackCapacity> envStack{};
    std::array<float4, StackCapacity> primStack{};
    std::array<float4, StackCapacity> primLodStack{};   // LOD fraction / 256, minimum level / 32
    std::array<float4, StackCapacity> primDepthStack{}; // z / 32767, delta z / 65535
    std::array<float4, StackCapacity> blendStack{};
    std::array<float4, StackCapacity> fogStack{};
    std::array<uint32_t, StackCapacity> fillStack{};
    std::array<FixedRect, StackCapacity> scissorStack{};
    std::array<uint8_t, StackCapacity> scissorModeStack{};
    int32_t combineDepth = 1;
    int32_t envDepth = 1;
    int32_t primDepth = 1; // the prim colour and prim LOD stacks together
    int32_t primDepthDepth = 1;
    int32_t blendDepth = 1;
    int32_t fogDepth = 1;
    int32_t fillDepth = 1;
    int32_t scissorDepth = 1;
    std::array<int32_t, 6> convert{};
    float4 keyCenter;
    float4 keyScale;
    std::array<uint32_t, 3> keyWidth{}; // r, g, b: 12-bit 4.8 values
    uint32_t carryPosition = 0;  // bytes of the cut command already in the carry buffer
    uint32_t carryRemaining = 0; // bytes of it still missing
    alignas(8) std::array<uint8_t, CarryBufferSize> carryBuffer{}; // read as commands when complete
    // Scratch of the raw-triangle decoder; keeps its capacity.
    std::vector<float4> rawPositions;
    std::vector<float2> rawTextureCoordinates;
    std::vector<float4> rawColors;
    std::vector<TMEMRegion*> createdRegions; // scratch of the framebuffer-tile registration
    FrameStages* frameStages = nullptr; // the full synchronisation; not owned

    /// Clears the registers and builds the raw command lengths.
    explicit RDP(State* state);

    void reset();
    /// The renderer's own per-frame settings: alignment, extended flags and rectangle mode.
    void resetExtended();
    /// Takes the raw-RDP table from the State's interpreter.
    void setRawGBI();

    /// 24 bits, or 31 when the top bit is set and extended addressing is on.
    uint32_t maskAddress(uint32_t address) const;

    // Images.
    void setColorImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);
    void setDepthImage(uint32_t address);
    void setTextureImage(uint8_t fmt, uint8_t siz, uint16_t width, uint32_t address);

    // Combine, colours and their stacks.
    void setCombine(uint64_t combine);
    void pushCombine();
    void popCombine();
    void setEnvColor(uint32_t color);
    void setPrimColor(uint8_t lodFraction, uint8_t minLevel, uint32_t color);
    void setBlendColor(uint32_t color);
    void setFogColor(uint32_t color);
    void setFillColor(uint32_t color);
    void pushEnvColor();
    void popEnvColor();
    void pushPrimColor();
    void popPrimColor();
    void pushBlendColor();
    void popBlendColor();
    void pushFogColor();
    void popFogColor();
    void pushFillColor();
    void popFillColor();

    // Modes and the remaining registers.
    void setOtherMode(uint32_t high, uint32_t low);
    void setPrimDepth(uint16_t z, uint16_t deltaZ);
    void setConvert(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4, int32_t k5);
    void setKeyR(uint32_t centerR, uint32_t scaleR, uint32_t widthR);
    void setKeyGB(uint32_t centerG, uint32_t scaleG, uint32_t widthG, uint32_t centerB, uint32_t scaleB,
                  uint32_t widthB);
    void setRectAlign(const AlignRecord& align);
    void setScissorAlign(const AlignRecord& align);
    void setExtendedRectMode(uint8_t mode);
    void setExtendedFlag0(uint8_t value);
    void setExtendedFlags1(uint8_t value);
    void setExtendedFlag3(uint8_t value);
    /// `value` placed by `origin` relative to the colour image (unchanged from 2048 up).
    int32_t applyOrigin(int32_t value, uint16_t origin) const;

    /// Opens a new framebuffer pair when the colour or depth image changed.
    void checkFramebufferPair();

    // The current entries of the stacks.
    uint64_t currentCombine() const { return combineStack[combineDepth - 1]; }
    const float4& currentEnvColor() const { return envStack[envDepth - 1]; }
    const float4& currentPrimColor() const { return primStack[primDepth - 1]; }
    const float4& currentPrimLod() const { return primLodStack[primDepth - 1]; }
    const float4& currentPrimDepth() const { return primDepthStack[primDepthDepth - 1]; }
    const float4& currentBlendColor() const { return blendStack[blendDepth - 1]; }
    const float4& currentFogColor() const { return fogStack[fogDepth - 1]; }
    uint32_t currentFillColor() const { return fillStack[fillDepth - 1]; }
    const FixedRect& currentScissor() const { return scissorStack[scissorDepth - 1]; }
    uint8_t currentScissorMode() const { return scissorModeStack[scissorDepth - 1]; }
    uint16_t currentScissorOriginLeft() const { return scissorOriginLeft[scissorDepth - 1]; }
    uint16_t currentScissorOriginRight() const { return scissorOriginRight[scissorDepth - 1]; }
    uint32_t otherModeHigh() const { return static_cast<uint32_t>(otherMode >> 32); }
    uint32_t otherModeLow() const { return static_cast<uint32_t>(otherMode); }

    // Tiles and loads (tile indices are taken modulo 8).
    void setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem, uint8_t palette, uint8_t cmt,
                 uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts);
    void setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    void loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt);
    void loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);
    /// With `checkOnly` the framebuffer checks of a load; without, its copy into TMEM.
    void loadTileOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly);
    void loadBlockOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly);
    void loadTLUTOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly);
    /// Ends the current framebuffer pair when [start, end) overlaps what it drew.
    void checkImageSampling(uint32_t start, uint32_t end);
    /// Ties a TMEM range to the framebuffer its source lies in (Copy with GPU) and, when
    /// the load is a rectangle of it (`texels` of `imageSiz` by `rows`; 0 for blocks),
    /// asks for the tile copy of that rectangle.
    void registerFramebufferTile(uint32_t tmemWord, uint32_t words, uint32_t mask, uint32_t start, uint32_t end,
                                 int64_t texels, uint8_t imageSiz, uint32_t rows, bool split);
    void setTileReplacementHash(uint8_t tile, uint64_t hash);
    void clearTileReplacementHash(uint8_t tile);
    /// The hash of a load-tile source and its caller values; whether a texture pack replaces it.
    bool hashLoadSource(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt, uint8_t value0,
                        uint8_t value1, uint16_t value2, uint16_t value3, uint64_t& hash);
    /// Whether a load-tile source is a whole region of a known framebuffer.
    bool loadTileFramebufferRegion(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt);

    // Screen-space primitives: the scissor, rectangles recorded as two triangles of a
    // unit quad placed by the draw call, and raw RDP triangles.
    void setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void setScissorAligned(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const AlignRecord& align);
    void pushScissor();
    void popScissor();
    void fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);
    void fillRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const AlignRecord& align);
    void texRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t, int16_t dsdx,
                 int16_t dtdy, bool flip);
    void texRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                        int16_t dsdx, int16_t dtdy, bool flip, const AlignRecord& align);
    /// The path every rectangle takes: alignment, the port's drops and trace, the
    /// framebuffer pair, the draw call, the HUD class and the quad.
    void drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx,
                  int16_t dtdy, bool flip, const AlignRecord& align);
    void drawRawTriangles(uint32_t count, const float4* positions, const float2* textureCoordinates,
                          const float4* colors, uint8_t tile, uint8_t levels);
    /// Widens the texture-coordinate bounds of the current draw call's tiles by (s, t).
    void extendTileBounds(float s, float t);
    /// Widens them by the corners of one primitive at once: the lowest and highest s and t
    /// of the corners, none of them NaN.
    void extendTileBounds(float lowS, float lowT, float highS, float highT);

private:
    void markTexture();
    /// The pair primitives draw into; null before any pair was opened.
    FramebufferPair* currentFramebufferPair() const;
    /// Merges the scissor into the pair's scissor area, and `area` cut by the scissor
    /// into its drawn colour area (and depth area while depth is updated).
    void mergeDrawnArea(FramebufferPair& pair, const FixedRect& area) const;
    /// Sets the draw call's texture state; marks `Texture` when it changed.
    void setDrawTexture(uint8_t tile, uint8_t levels);
};

} // namespace Vexo
