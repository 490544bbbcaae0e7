#pragma once
// What the renderer asks the port about the game's HUD in wide frames: the class of each
// 2D rectangle and projection the game draws, the anchors classes map to, and the
// port's fixes for its game (split-screen dividers, cover elements, the sliced menus,
// which viewports span the frame). The port implements it and installs it before any
// renderer thread runs; without it every element is centred and nothing is fixed.
#include <cstdint>

namespace Vexo {

struct FixedRect;
struct Projection;

enum HudClass : int32_t {
    HudCenter = 0,
    HudLeft = 1,
    HudRight = 2,
    HudStretch = 3,
    HudSpill = 4,
    HudCover = 5,
    HudSides = 6,
};

/// Anchors in 1024ths of the widening: 0 the left edge, 1024 the right; 2048 none.
constexpr int32_t HudAnchorLeft = 0;
constexpr int32_t HudAnchorRight = 1024;
constexpr int32_t HudAnchorNone = 2048;

class HudPlacement {
public:
    /// The class of a rectangle (10.2 coordinates) drawn into a colour image
    /// `frameWidth` pixels wide; a fill rectangle is known by its fill colour, a textured
    /// one by its texture address (low 32 bits), an untextured one by its display-list
    /// address.
    virtual int32_t classifyRect(const FixedRect& rect, int32_t frameWidth, bool isFill, uint64_t texAddress,
                                 uint32_t dlAddress, bool textured, uint32_t fillColor) = 0;
    /// The class of a projection of type index `type` (0 perspective, 1 orthographic,
    /// 2 rectangle, 3 triangle), known by its first draw call and the texture hashes of
    /// that call's tiles (`tileHashes`, `tileCount` of them, may be null); `trace` lets
    /// the port trace it.
    virtual int32_t classifyProjection(int32_t type, const Projection& projection, const FixedRect& scissor,
                                       const uint64_t* tileHashes, uint64_t tileCount, bool trace) = 0;
    /// The key of the last projection classified on the calling thread.
    virtual const char* lastProjectionKey() = 0;
    /// The anchor of a projection's class.
    virtual int32_t alignmentForClass(int32_t hudClass) = 0;
    /// The anchor of a rectangle's class (the rectangle path's origins).
    virtual int32_t alignmentForType(int32_t hudClass) = 0;
    /// "sides" resolved by the element's centre; other classes unchanged.
    virtual int32_t resolveSides(int32_t hudClass, float centreX, int32_t frameWidth) = 0;
    /// The scale of a "cover" element given in 320 x 240 pixels; 1.0 for other classes.
    virtual void coverScale(int32_t hudClass, float left, float top, float right, float bottom, float& scaleX,
                            float& scaleY) = 0;
    /// Whether a viewport or scissor spans the frame's width (a scene to widen) rather
    /// than being a HUD element.
    virtual bool rectCoversWidth(bool allowSplitTile, const FixedRect& rect, const FixedRect& frame) = 0;
    /// Widens the split-screen divider fill rectangles to the whole frame; `rectMode` is
    /// the RDP's current fill word. True when it changed them.
    virtual bool fixSplitDivider(int32_t frameWidth, uint32_t rectMode, int32_t& ulx, int32_t& uly, int32_t& lrx,
                                 int32_t& lry) = 0;
    /// Whether the game shows a menu whose picture is drawn in full-width strips: a
    /// "stretch" element then stretches its framebuffer pair, and thin strips stay
    /// compressed.
    virtual bool slicedMenuShown() = 0;
    /// The game state the traces print.
    virtual int32_t gameState() = 0;
    /// Whether centred elements are traced too.
    virtual bool traceVerbose() = 0;

protected:
    ~HudPlacement() = default;
};

/// The installed placement, or the one that centres everything.
HudPlacement& hudPlacement();
/// Installs the port's placement; null puts back the one that centres everything.
void installHudPlacement(HudPlacement* placement);

} // namespace Vexo
