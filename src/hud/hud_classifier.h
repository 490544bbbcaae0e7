#pragma once
// The port's HUD layer for wide frames: every 2D rectangle and every projection the
// game draws gets a HUD class, from the inspector's tags, the built-in tag table or
// a placement heuristic, and classes become horizontal anchors. Beside it, the
// tests the wide-screen code asks: split-screen dividers, viewports that span the
// frame, and how far a cover element is scaled.
#include <cstdint>

#include "renderer/common/fixed_rect.h"
#include "renderer/common/hud_placement.h"

namespace Vexo {
struct Projection;
}

namespace qev {

// The classes and anchors are the renderer's (its `HudPlacement` asks for them).
using Vexo::HudAnchorLeft;
using Vexo::HudAnchorNone;
using Vexo::HudAnchorRight;
using Vexo::HudCenter;
using Vexo::HudClass;
using Vexo::HudCover;
using Vexo::HudLeft;
using Vexo::HudRight;
using Vexo::HudSides;
using Vexo::HudSpill;
using Vexo::HudStretch;

/// "center", "left", ... ; "center" for a value outside the classes.
const char* hud_class_name(int32_t hudClass);

/// QEV_HUD_ANCHOR on and a race being driven.
bool hud_anchor_active();

/// The class of a rectangle (10.2 coordinates) drawn into a colour image
/// `frameWidth` pixels wide; a fill rectangle is known by its fill colour, a textured
/// one by its texture address (low 32 bits), an untextured one by its display-list
/// address.
int32_t hud_classify_rect(const Vexo::FixedRect& rect, int32_t frameWidth, bool isFill, uint64_t texAddress,
                          uint32_t dlAddress, bool textured, uint32_t fillColor);

/// The class of a projection of type index `type` (0 perspective, 1 orthographic,
/// 2 rectangle, 3 triangle), known by a hash of its first draw call and the texture
/// hashes of that call's tiles (`tileHashes`, `tileCount` of them, may be null).
/// The projection's scissor is shown by the trace and the capture hook.
int32_t hud_classify_projection(int32_t type, const Vexo::Projection& projection, const Vexo::FixedRect& scissor,
                                 const uint64_t* tileHashes, uint64_t tileCount, bool trace);

/// The key of the last projection classified on the calling thread.
const char* hud_last_projection_key();

/// "left" 0, "right" 1024, "sides" 0 while the game state is 6; else 2048.
int32_t hud_alignment_for_class(int32_t hudClass);
/// 1 gives 0, 2 gives 1024, anything else 2048 (the rectangle path's origins).
int32_t hud_alignment_for_type(int32_t type);

/// "sides" resolved by the element's centre while the game state is 6 ("center"
/// otherwise); other classes unchanged.
int32_t hud_resolve_sides(int32_t hudClass, float centreX, int32_t frameWidth);

/// The scale of a "cover" element given in 320 x 240 pixels; 1.0 for other classes.
void hud_cover_scale(int32_t hudClass, float left, float top, float right, float bottom, float& scaleX,
                     float& scaleY);

/// Whether a viewport or scissor spans the frame's width (a scene to widen) rather
/// than being a HUD element.
bool hud_rect_covers_width(bool allowSplitTile, const Vexo::FixedRect& rect, const Vexo::FixedRect& frame);

/// Widens the split-screen divider fill rectangles of a 320-pixel frame to the whole
/// frame; `rectMode` is the RDP's current fill word. True when it changed them.
bool hud_fix_split_divider(int32_t frameWidth, uint32_t rectMode, int32_t& ulx, int32_t& uly, int32_t& lrx,
                           int32_t& lry);

/// Calls the frame-end hook when set.
void hud_frame_end();

/// Reads the HUD's text switches now, so that a refused one is said at start-up rather
/// than at the first race.
void hud_read_switches();

} // namespace qev
