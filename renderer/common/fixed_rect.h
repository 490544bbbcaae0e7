#pragma once
// Screen rectangles in the RDP's 10.2 fixed point (4 units per pixel). The empty
// rectangle has its upper-left corner at the largest value and its lower-right at
// the smallest, so merging into it yields the other rectangle: regions grow from
// nothing without a special case.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vexo {

struct FixedRect {
    int32_t ulx;
    int32_t uly;
    int32_t lrx;
    int32_t lry;

    constexpr FixedRect() { reset(); }
    constexpr FixedRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) : ulx(ulx), uly(uly), lrx(lrx), lry(lry) {}

    constexpr FixedRect& reset() {
        ulx = std::numeric_limits<int32_t>::max();
        uly = std::numeric_limits<int32_t>::max();
        lrx = std::numeric_limits<int32_t>::min();
        lry = std::numeric_limits<int32_t>::min();
        return *this;
    }

    constexpr bool isEmpty() const { return ulx >= lrx || uly >= lry; }

    // A zero-area rectangle is empty but not null: only inverted edges make it null.
    constexpr bool isNull() const { return lrx < ulx || lry < uly; }

    constexpr void merge(const FixedRect& other) {
        ulx = std::min(ulx, other.ulx);
        uly = std::min(uly, other.uly);
        lrx = std::max(lrx, other.lrx);
        lry = std::max(lry, other.lry);
    }

    // No overlap check: rectangles that do not meet give a null result, not the empty value.
    constexpr FixedRect intersection(const FixedRect& other) const {
        if (isNull() || other.isNull()) {
            return FixedRect();
        }
        return FixedRect(std::max(ulx, other.ulx), std::max(uly, other.uly), std::min(lrx, other.lrx),
                         std::min(lry, other.lry));
    }

    constexpr bool contains(const FixedRect& other) const {
        return other.ulx >= ulx && other.uly >= uly && other.lrx <= lrx && other.lry <= lry;
    }

    constexpr bool contains(int32_t x, int32_t y) const {
        if (isNull()) {
            return false;
        }
        return ulx <= x && x <= lrx && uly <= y && y <= lry;
    }

    // Pixel edges; the shifts are arithmetic, so negative coordinates round toward minus infinity.
    constexpr int32_t left(bool roundUp) const { return toPixel(ulx, roundUp); }
    constexpr int32_t top(bool roundUp) const { return toPixel(uly, roundUp); }
    constexpr int32_t right(bool roundUp) const { return toPixel(lrx, roundUp); }
    constexpr int32_t bottom(bool roundUp) const { return toPixel(lry, roundUp); }

    constexpr int32_t width(bool roundLeft, bool roundRight) const { return right(roundRight) - left(roundLeft); }
    constexpr int32_t height(bool roundTop, bool roundBottom) const { return bottom(roundBottom) - top(roundTop); }

    // Scales in whole pixels, rounding outward, and returns to 10.2.
    FixedRect scaled(float sx, float sy) const {
        const auto outwardLeft = static_cast<int32_t>(std::floor(static_cast<float>(ulx >> 2) * sx));
        const auto outwardTop = static_cast<int32_t>(std::floor(static_cast<float>(uly >> 2) * sy));
        const auto outwardRight = static_cast<int32_t>(std::ceil(static_cast<float>(toPixel(lrx, true)) * sx));
        const auto outwardBottom = static_cast<int32_t>(std::ceil(static_cast<float>(toPixel(lry, true)) * sy));
        return FixedRect(toFixed(outwardLeft), toFixed(outwardTop), toFixed(outwardRight), toFixed(outwardBottom));
    }

    friend constexpr bool operator==(const FixedRect&, const FixedRect&) = default;

private:
    // Widened, so rounding up the empty rectangle's edges cannot overflow.
    static constexpr int32_t toPixel(int32_t value, bool roundUp) {
        return static_cast<int32_t>((static_cast<int64_t>(value) + (roundUp ? 3 : 0)) >> 2);
    }
    static constexpr int32_t toFixed(int32_t pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 2); }
};

} // namespace Vexo
