/*
 * Keeps the process-wide HUD placement the renderer asks, starting with a built-in one that
 * centres everything. Installing stores a pointer with release order and asking loads it with
 * acquire order, so a thread that sees a new placement also sees it fully constructed. The pointer
 * is not owned: an installed object must outlive its use.
 */
#include "renderer/common/hud_placement.h"

#include <atomic>

#include "renderer/common/fixed_rect.h"

namespace Vexo {

namespace {

// Without the port: every element is centred, and a rectangle spans the frame's width
// when it reaches both of its edges.
class CentredPlacement final : public HudPlacement {
public:
    int32_t classifyRect(const FixedRect&, int32_t, bool, uint64_t, uint32_t, bool, uint32_t) override {
        return HudCenter;
    }
    int32_t classifyProjection(int32_t, const Projection&, const FixedRect&, const uint64_t*, uint64_t,
                               bool) override {
        return HudCenter;
    }
    const char* lastProjectionKey() override { return ""; }
    int32_t alignmentForClass(int32_t hudClass) override { return alignmentForType(hudClass); }
    int32_t alignmentForType(int32_t hudClass) override {
        if (hudClass == HudLeft) {
            return HudAnchorLeft;
        }
        return hudClass == HudRight ? HudAnchorRight : HudAnchorNone;
    }
    int32_t resolveSides(int32_t hudClass, float, int32_t) override {
        return hudClass == HudSides ? HudCenter : hudClass;
    }
    void coverScale(int32_t, float, float, float, float, float& scaleX, float& scaleY) override {
        scaleX = 1.0f;
        scaleY = 1.0f;
    }
    // In 10.2 units a 320-pixel frame runs from 0 to 1280: a rectangle from -8 to 1284 covers it,
    // one from 4 to 1280 does not. The height is not compared, but an empty rectangle never
    // counts.
    bool rectCoversWidth(bool, const FixedRect& rect, const FixedRect& frame) override {
        return !rect.isEmpty() && rect.ulx <= frame.ulx && rect.lrx >= frame.lrx;
    }
    bool fixSplitDivider(int32_t, uint32_t, int32_t&, int32_t&, int32_t&, int32_t&) override { return false; }
    bool slicedMenuShown() override { return false; }
    int32_t gameState() override { return 0; }
    bool traceVerbose() override { return false; }
};

CentredPlacement centred;
std::atomic<HudPlacement*> installedPlacement{&centred};

} // namespace

HudPlacement& hudPlacement() {
    return *installedPlacement.load(std::memory_order_acquire);
}

void installHudPlacement(HudPlacement* placement) {
    // Null is replaced here, so `hudPlacement` can dereference the pointer without a check.
    installedPlacement.store(placement != nullptr ? placement : &centred, std::memory_order_release);
}

} // namespace Vexo
