/*
 * Adapts the renderer's HUD placement interface to the port's free functions. The classification,
 * alignment and geometry overrides pass their arguments through unchanged, while the sliced menu,
 * game state and verbose trace answers come from the shared HUD state. The object has no data
 * members, so any state behind an answer lives in the functions it calls.
 */
#include "qev/hud/port_hud_placement.h"

#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "renderer/common/hud_placement.h"

namespace qev {

namespace {

constexpr int32_t SlicedMenuGameState = 14;

class PortHudPlacement final : public Vexo::HudPlacement {
public:
    int32_t classifyRect(const Vexo::FixedRect& rect, int32_t frameWidth, bool isFill, uint64_t texAddress,
                         uint32_t dlAddress, bool textured, uint32_t fillColor) override {
        return hud_classify_rect(rect, frameWidth, isFill, texAddress, dlAddress, textured, fillColor);
    }
    int32_t classifyProjection(int32_t type, const Vexo::Projection& projection, const Vexo::FixedRect& scissor,
                               const uint64_t* tileHashes, uint64_t tileCount, bool trace) override {
        return hud_classify_projection(type, projection, scissor, tileHashes, tileCount, trace);
    }
    const char* lastProjectionKey() override { return hud_last_projection_key(); }
    int32_t alignmentForClass(int32_t hudClass) override { return hud_alignment_for_class(hudClass); }
    int32_t alignmentForType(int32_t hudClass) override { return hud_alignment_for_type(hudClass); }
    int32_t resolveSides(int32_t hudClass, float centreX, int32_t frameWidth) override {
        return hud_resolve_sides(hudClass, centreX, frameWidth);
    }
    // The scales go through as references, so the callee writes straight into the renderer's
    // variables.
    void coverScale(int32_t hudClass, float left, float top, float right, float bottom, float& scaleX,
                    float& scaleY) override {
        hud_cover_scale(hudClass, left, top, right, bottom, scaleX, scaleY);
    }
    bool rectCoversWidth(bool allowSplitTile, const Vexo::FixedRect& rect, const Vexo::FixedRect& frame) override {
        return hud_rect_covers_width(allowSplitTile, rect, frame);
    }
    // The four edges are in-out references: the callee can alter the caller's rectangle as well as
    // return a result.
    bool fixSplitDivider(int32_t frameWidth, uint32_t rectMode, int32_t& ulx, int32_t& uly, int32_t& lrx,
                         int32_t& lry) override {
        return hud_fix_split_divider(frameWidth, rectMode, ulx, uly, lrx, lry);
    }
    // The state is loaded afresh on each call, so two calls within one frame can differ if a new
    // state is stored between them.
    bool slicedMenuShown() override { return hud_game_state() == SlicedMenuGameState; }
    int32_t gameState() override { return hud_game_state(); }
    bool traceVerbose() override { return hud_trace_verbose(); }
};

PortHudPlacement placement;

} // namespace

void install_hud_placement() {
    // The renderer receives an address, so the instance has static storage and outlives this call.
    Vexo::installHudPlacement(&placement);
}

} // namespace qev
