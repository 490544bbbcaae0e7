/*
 * Sorts 2D rectangles and projections into HUD classes and answers the geometry questions that
 * follow from them. An element is first reduced to a short text key, from its colour, address or a
 * hash of its first draw call; the key is looked up through the inspector's hook, then in the
 * built-in table, and a default rule applies when neither knows it. The result goes to the capture
 * hook and, if tracing is on, to the log once per distinct trace key. Switches are read once and
 * cached, trace sets sit behind mutexes, and the last projection key is kept per thread.
 */
#include "qev/hud/hud_classifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "qev/hud/hud_state.h"
#include "qev/hud/hud_tag_table.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/common/renderer_hooks.h"
#include "renderer/workloads/framebuffer_pair.h"

namespace qev {

namespace {

using platform::switches::Switch;

// Element identities are short texts: "fill:0x%08X" and the like.
constexpr size_t KeySize = 24;
// The traces stop adding lines once this many distinct elements were traced.
constexpr size_t RectTraceLimit = 4000;
constexpr size_t ProjectionTraceLimit = 2000;
constexpr int32_t SidesGameState = 6;
constexpr int32_t HudStateUnset = 0;

// Indexed by class value, so the order has to follow the HudClass values from HudCenter to
// HudSides.
constexpr const char* ClassNames[] = {"center", "left", "right", "stretch", "spill", "cover", "sides"};
constexpr const char* ProjectionTypeNames[] = {"persp", "ortho", "rect", "proj"};
constexpr int32_t OrthographicType = 1;
constexpr int32_t PerspectiveType = 0;

constexpr uint64_t FnvPrime = 0x100000001B3ull;
constexpr uint64_t ProjectionHashSeed = 0x14650FB0739D0383ull;
constexpr uint64_t TexturedMix = 0x9FFAAC085635BC91ull;

// The rectangle that is stretched to the full frame when the centre rule in hud_cover_scale does
// not apply. The defaults span 274 x 206 pixels, which gives scales of about 1.168 and 1.165.
struct CoverInset {
    float left = 22.0f;
    float top = 17.0f;
    float right = 296.0f;
    float bottom = 223.0f;
};

// Like the switch readers below, this caches its answer in a function-local static, so a later
// change of the switch has no effect in the running process.
bool anchorSwitch() {
    static const bool on = platform::switches::on<Switch::QEV_HUD_ANCHOR>();
    return on;
}

bool orthoSwitch() {
    static const bool on = platform::switches::on<Switch::QEV_HUD_ORTHO>();
    return on;
}

bool splitDividersSwitch() {
    static const bool on = platform::switches::on<Switch::QEV_SPLIT_DIVIDERS>();
    return on;
}

bool splitTileSwitch() {
    static const bool on = platform::switches::on<Switch::QEV_SPLIT_TILE>();
    return on;
}

int32_t aspectCoverPercent() {
    static const auto percent = static_cast<int32_t>(platform::switches::number<Switch::QEV_ASPECT_COVER>());
    return percent;
}

bool coverInsetSet() {
    static const bool set = platform::switches::is_set(Switch::QEV_HUD_COVER_INSET);
    return set;
}

// "%f,%f,%f,%f" inside the 320 x 240 frame with positive size; the default otherwise.
platform::switches::TextReading<CoverInset> coverInsetReading(const char* text) {
    CoverInset parsed;
    const bool read = std::sscanf(text, "%f,%f,%f,%f", &parsed.left, &parsed.top, &parsed.right, &parsed.bottom) == 4;
    const bool finite = std::isfinite(parsed.left) && std::isfinite(parsed.top) && std::isfinite(parsed.right) &&
                        std::isfinite(parsed.bottom);
    const bool inside = read && finite && parsed.left >= 0.0f && parsed.top >= 0.0f && parsed.right <= 320.0f &&
                        parsed.bottom <= 240.0f && parsed.left < parsed.right && parsed.top < parsed.bottom;
    if (!inside) {
        // A fresh default is returned, not the parsed value, because sscanf may already have
        // overwritten some of its fields before failing.
        return {CoverInset(), false};
    }
    return {parsed};
}

CoverInset coverInset() {
    static const CoverInset inset =
        platform::switches::read_text<Switch::QEV_HUD_COVER_INSET>(coverInsetReading).value_or(CoverInset());
    return inset;
}

// The built-in rows' keys in sorted order, built once: every textured or filled
// rectangle looks its keys up, so a search by halves replaces a pass over the table.
const std::vector<const HudTagRow*>& sortedBuiltinTags() {
    static const std::vector<const HudTagRow*> sorted = [] {
        std::vector<const HudTagRow*> rows;
        rows.reserve(hud_builtin_tag_count);
        for (size_t i = 0; i < hud_builtin_tag_count; ++i) {
            // The rows are pointers into the table itself, not copies: builtinTag compares these
            // addresses to find which row comes first.
            rows.push_back(&hud_builtin_tags[i]);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const HudTagRow* a, const HudTagRow* b) { return std::strcmp(a->key, b->key) < 0; });
        return rows;
    }();
    return sorted;
}

// The built-in row of one key that applies in the current game state, or null.
const HudTagRow* builtinTagFor(const char* key, int32_t state) {
    // Only one row per key is examined, so keys have to be unique in the table; of two rows that
    // share a key but differ in state filter, one would not be considered.
    const std::vector<const HudTagRow*>& rows = sortedBuiltinTags();
    const auto found = std::lower_bound(rows.begin(), rows.end(), key, [](const HudTagRow* row, const char* wanted) {
        return std::strcmp(row->key, wanted) < 0;
    });
    // lower_bound stops at the first key that is not smaller, which may be a different key or the
    // end.
    if (found == rows.end() || std::strcmp((*found)->key, key) != 0) {
        return nullptr;
    }
    const HudTagRow* row = *found;
    // A filter of 0 lets the row apply in any game state.
    if (row->stateFilter != HudStateUnset && static_cast<int32_t>(row->stateFilter) != state) {
        return nullptr;
    }
    return row;
}

// The built-in row for either key that applies in the current game state; where both
// keys have one, the row earlier in the table.
const HudTagRow* builtinTag(const char* primaryKey, const char* secondaryKey) {
    // Read once, so that both keys are judged against the same state.
    const int32_t state = hud_game_state();
    const HudTagRow* primary = builtinTagFor(primaryKey, state);
    const HudTagRow* secondary = secondaryKey != nullptr ? builtinTagFor(secondaryKey, state) : nullptr;
    // Both pointers lead into one array, so the smaller address is the earlier row. When neither
    // key has a row, the null secondary is returned.
    if (primary == nullptr || (secondary != nullptr && secondary < primary)) {
        return secondary;
    }
    return primary;
}

// The inspector's tag, else the built-in one; false when the element has none.
bool taggedClass(const char* primaryKey, const char* secondaryKey, int32_t& hudClass) {
    // The hook is asked first and its answer replaces a built-in row; a return of 0 means it has
    // no tag, and the value it left in found is then ignored.
    if (Vexo::RendererHooks::hudTagLookupHook != nullptr) {
        int32_t found = 0;
        if (Vexo::RendererHooks::hudTagLookupHook(primaryKey, secondaryKey, &found) != 0) {
            hudClass = found;
            return true;
        }
    }
    if (const HudTagRow* row = builtinTag(primaryKey, secondaryKey)) {
        hudClass = row->hudClass;
        return true;
    }
    return false;
}

constexpr int64_t downToQuarter(int64_t value) { return value & ~int64_t{3}; }

// Untagged rectangles during a race: bands at the top third and bottom 40 % of the
// frame, anchored by which side their centre is on. Wide arithmetic, so no frame
// width or coordinate overflows a threshold.
int32_t placementClass(const Vexo::FixedRect& rect, int32_t frameWidth, bool isFill) {
    const int64_t width = frameWidth;
    if (isFill || width < 1 || rect.isNull() || rect.ulx < 0 || rect.uly < 0) {
        return HudCenter;
    }
    // The frame height is not passed in, so it is taken as three quarters of the width. The
    // factors below hold the 4 units per pixel: 33/25 is 4 * 0.33, 60/25 is 4 * 0.6 and 40/25 is 4
    // * 0.4.
    const int64_t height = 3 * width / 4;
    if (rect.lrx > 4 * width || rect.lry > downToQuarter(3 * width)) {
        return HudCenter;
    }
    // For a 320-pixel frame the rectangle has to end at or above 316 (pixel 79) or start at or
    // below 576 (pixel 144). One that reaches into the middle from either band stays centred.
    const bool topBand = rect.lry <= downToQuarter(33 * height / 25);
    const bool bottomBand = rect.uly >= downToQuarter(60 * height / 25);
    if (!topBand && !bottomBand) {
        return HudCenter;
    }
    // Still in 10.2 units. At width 320 a centre up to 512 (pixel 128) goes left and one from 768
    // (pixel 192) goes right. A rectangle from x 40 to 200 has its centre at 120 and goes left if
    // it lies in a band.
    const int64_t centre = (static_cast<int64_t>(rect.ulx) + rect.lrx) / 2;
    if (centre <= downToQuarter(40 * width / 25)) {
        return HudLeft;
    }
    if (centre >= downToQuarter(60 * width / 25)) {
        return HudRight;
    }
    return HudCenter;
}

uint64_t rectTraceKey(const Vexo::FixedRect& rect, const char* primaryKey) {
    // Packs the low 16 bits of the four coordinates side by side. The shifts and masks keep the
    // sign bits of a negative coordinate out of its neighbours. Class and game state are not part
    // of the key, so an element is logged only in the first state it is traced in.
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(rect.ulx)) << 48) |
                   (static_cast<uint64_t>(static_cast<uint32_t>(rect.uly) & 0xFFFF) << 32) |
                   ((static_cast<uint64_t>(static_cast<uint32_t>(rect.lrx)) << 16) & 0xFFFFFFFFull) |
                   (static_cast<uint64_t>(static_cast<uint32_t>(rect.lry)) & 0xFFFF);
    for (const char* c = primaryKey; *c != '\0'; ++c) {
        key = (key * FnvPrime) ^ static_cast<uint8_t>(*c);
    }
    return key;
}

// True when the key is new and the set still has room; the set is then one larger.
bool firstTrace(std::set<uint64_t>& traced, std::mutex& mutex, size_t limit, uint64_t key) {
    std::lock_guard lock(mutex);
    // Nothing is ever removed from the set, so the limit bounds its memory as well as the log.
    if (traced.size() >= limit) {
        return false;
    }
    return traced.insert(key).second;
}

void traceRect(const Vexo::FixedRect& rect, const char* kind, const char* primaryKey, const char* secondaryKey,
               int32_t hudClass, bool tagged) {
    static std::set<uint64_t> traced;
    static std::mutex mutex;
    if (!firstTrace(traced, mutex, RectTraceLimit, rectTraceKey(rect, primaryKey))) {
        return;
    }
    platform::log_line(platform::LogChannel::hud, "%s %s %s px=(%.1f,%.1f)-(%.1f,%.1f) state=%u -> %s%s", kind,
                       primaryKey, secondaryKey, rect.ulx * 0.25, rect.uly * 0.25, rect.lrx * 0.25, rect.lry * 0.25,
                       static_cast<uint32_t>(hud_game_state()), hud_class_name(hudClass), tagged ? " (tagged)" : "");
}

void foldBytes(uint64_t& hash, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        // FNV-1a step, lowest byte first, so the hash does not depend on the host's byte order.
        // Bits above the requested byte count are ignored.
        hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * FnvPrime;
    }
}

thread_local char lastProjectionKey[KeySize] = {};

} // namespace

const char* hud_class_name(int32_t hudClass) {
    // Keeps an unexpected value from a tag or hook from indexing past the name table.
    if (hudClass < HudCenter || hudClass > HudSides) {
        return ClassNames[HudCenter];
    }
    return ClassNames[hudClass];
}

bool hud_anchor_active() {
    return anchorSwitch() && hud_is_racing();
}

int32_t hud_classify_rect(const Vexo::FixedRect& rect, int32_t frameWidth, bool isFill, uint64_t texAddress,
                          uint32_t dlAddress, bool textured, uint32_t fillColor) {
    char primaryKey[KeySize];
    char secondaryKey[KeySize];
    const char* kind;
    if (isFill) {
        std::snprintf(primaryKey, sizeof(primaryKey), "fill:0x%08X", fillColor);
        std::snprintf(secondaryKey, sizeof(secondaryKey), "dl:0x%08X", dlAddress);
        kind = "fill";
    } else if (textured) {
        // Only the low 32 bits of the address enter the key, so textures that differ only above
        // them share a tag.
        std::snprintf(primaryKey, sizeof(primaryKey), "tex:0x%08X", static_cast<uint32_t>(texAddress));
        std::snprintf(secondaryKey, sizeof(secondaryKey), "dl:0x%08X", dlAddress);
        kind = "tex";
    } else {
        std::snprintf(primaryKey, sizeof(primaryKey), "dl:0x%08X", dlAddress);
        // A fixed secondary key, so one tag on it reaches all untextured rectangles that have no
        // tag of their own address ranked before it.
        std::snprintf(secondaryKey, sizeof(secondaryKey), "untex");
        kind = "untex";
    }

    int32_t hudClass = HudCenter;
    const bool tagged = taggedClass(primaryKey, secondaryKey, hudClass);
    // Placement is only guessed for untagged elements during a race. A tag counts at any time,
    // even with QEV_HUD_ANCHOR off.
    if (!tagged && hud_anchor_active()) {
        hudClass = placementClass(rect, frameWidth, isFill);
    }
    if (tagged && hudClass == HudSides) {
        const bool split = frameWidth > 0 && hud_game_state() == SidesGameState;
        // The sum of two 10.2 edges times 0.125 is their mean in pixels: 40 and 200 give 30. In a
        // 320-pixel frame that is below 160, so the element goes left. Callers therefore never
        // receive HudSides from this function.
        const double centre = (static_cast<double>(rect.ulx) + rect.lrx) * 0.125;
        hudClass = !split ? HudCenter : (centre < frameWidth * 0.5 ? HudLeft : HudRight);
    }

    if (Vexo::RendererHooks::hudElementCaptureHook != nullptr) {
        // The hook takes both x edges first and then both y edges, in pixels, unlike the corner
        // order used elsewhere here. It sees the class after "sides" was resolved.
        Vexo::RendererHooks::hudElementCaptureHook(primaryKey, secondaryKey, rect.ulx * 0.25f, rect.lrx * 0.25f,
                                                   rect.uly * 0.25f, rect.lry * 0.25f, hudClass, kind);
    }
    if (hud_trace_on() && (hudClass != HudCenter || hud_trace_verbose())) {
        traceRect(rect, kind, primaryKey, secondaryKey, hudClass, tagged);
    }
    return hudClass;
}

int32_t hud_classify_projection(int32_t type, const Vexo::Projection& projection, const Vexo::FixedRect& scissor,
                                const uint64_t* tileHashes, uint64_t tileCount, bool trace) {
    // The mask keeps the index inside the four type names whatever the caller passes.
    const int32_t typeIndex = type & 3;
    const char* name = ProjectionTypeNames[typeIndex];

    uint64_t hash = ProjectionHashSeed;
    if (!projection.drawCalls.empty()) {
        // Only the first draw call identifies the projection. The fields folded and their order
        // define the key, so a change here gives projections new keys and tags stored under the
        // old ones stop matching.
        const Vexo::DrawCall& call = projection.drawCalls.front();
        foldBytes(hash, call.combine.H, 4);
        foldBytes(hash, call.combine.L, 4);
        foldBytes(hash, call.otherMode.high, 4);
        foldBytes(hash, call.otherMode.low, 4);
        foldBytes(hash, call.triangleCount, 4);
        hash = (hash ^ call.textureOn) * TexturedMix;
        if (call.textureOn != 0 && tileHashes != nullptr) {
            for (uint64_t i = 0; i < call.tileCount; ++i) {
                // Widened to 64 bits so that the sum cannot wrap; tiles beyond the supplied hashes
                // are skipped. With no hashes at all the key rests on the draw state alone, so it
                // can differ from the key of the same call with hashes.
                const uint64_t index = uint64_t{call.tileIndex} + i;
                if (index < tileCount) {
                    foldBytes(hash, tileHashes[index], 8);
                }
            }
        }
    }
    // Folds the hash to the eight hex digits of the key by combining its halves with XOR.
    const auto digits = static_cast<uint32_t>((hash >> 32) ^ (hash & 0xFFFFFFFF));
    char key[KeySize];
    std::snprintf(key, sizeof(key), "%s#%08X", name, digits);

    // Untagged orthographic projections go left as a whole during a race when QEV_HUD_ORTHO is on.
    // A tag replaces this, including a "center" tag, and a "sides" tag is returned unresolved.
    int32_t hudClass = typeIndex == OrthographicType && hud_anchor_active() && orthoSwitch() ? HudLeft : HudCenter;
    int32_t tagClass = HudCenter;
    if (taggedClass(key, "", tagClass)) {
        hudClass = tagClass;
    }
    std::memcpy(lastProjectionKey, key, sizeof(key));
    // Perspective projections stay centred even when tagged. The test comes after the key is
    // stored, so the inspector can still name them.
    if (typeIndex == PerspectiveType) {
        hudClass = HudCenter;
    }

    if (trace && typeIndex == OrthographicType && hud_trace_on()) {
        static std::set<uint64_t> traced;
        static std::mutex mutex;
        // The low 8 bits hold the situation: bit 0 anchoring active, bit 1 paused, bits 2 to 7 the
        // game state. State 6, anchored and not paused, gives 24 + 1 = 25, so one projection can
        // be logged once per situation.
        const uint64_t traceKey = uint64_t{digits} * 256 + (hud_anchor_active() ? 1 : 0) +
                                  static_cast<uint64_t>(hud_game_state() & 0x3F) * 4 + (hud_is_paused() ? 2 : 0);
        if (firstTrace(traced, mutex, ProjectionTraceLimit, traceKey)) {
            platform::log_line(platform::LogChannel::hud_projection,
                               "%s calls=%u scissor=(%.1f,%.1f)-(%.1f,%.1f) racing=%d paused=%d class=%d", key,
                               static_cast<uint32_t>(projection.drawCalls.size()), scissor.ulx * 0.25,
                               scissor.uly * 0.25, scissor.lrx * 0.25, scissor.lry * 0.25,
                               hud_anchor_active() ? 1 : 0, hud_is_paused() ? 1 : 0, hudClass);
        }
    }
    if (Vexo::RendererHooks::hudElementCaptureHook != nullptr) {
        Vexo::RendererHooks::hudElementCaptureHook(key, "", scissor.ulx * 0.25f, scissor.lrx * 0.25f,
                                                   scissor.uly * 0.25f, scissor.lry * 0.25f, hudClass, name);
    }
    return hudClass;
}

const char* hud_last_projection_key() {
    // Points at the calling thread's own buffer, which the next projection classified on that
    // thread overwrites; copy the text to keep it.
    return lastProjectionKey;
}

int32_t hud_alignment_for_class(int32_t hudClass) {
    switch (hudClass) {
    case HudLeft:
        return HudAnchorLeft;
    case HudRight:
        return HudAnchorRight;
    case HudSides:
        return hud_game_state() == SidesGameState ? HudAnchorLeft : HudAnchorNone;
    default:
        return HudAnchorNone;
    }
}

int32_t hud_alignment_for_type(int32_t type) {
    if (type == HudLeft) {
        return HudAnchorLeft;
    }
    return type == HudRight ? HudAnchorRight : HudAnchorNone;
}

int32_t hud_resolve_sides(int32_t hudClass, float centreX, int32_t frameWidth) {
    if (hudClass != HudSides) {
        return hudClass;
    }
    if (frameWidth <= 0 || hud_game_state() != SidesGameState) {
        return HudCenter;
    }
    // The centre has to be in pixels like the frame width. One exactly in the middle, 160 of 320,
    // goes right.
    return centreX < static_cast<float>(frameWidth) * 0.5f ? HudLeft : HudRight;
}

void hud_cover_scale(int32_t hudClass, float left, float top, float right, float bottom, float& scaleX,
                     float& scaleY) {
    // Set before the class test, so both outputs hold a usable value on every path.
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (hudClass != HudCover) {
        return;
    }
    // An element across the frame's centre is scaled until it reaches the edges.
    if (!coverInsetSet() && bottom > 120.0f && top < 120.0f && right > 160.0f && left < 160.0f) {
        // The strict tests above keep the divisors positive. The edge nearer the centre needs the
        // larger factor and decides: 22 to 296 gives max(160/136, 160/138), about 1.18.
        const float fx = std::max(160.0f / (right - 160.0f), 160.0f / (160.0f - left));
        const float fy = std::max(120.0f / (bottom - 120.0f), 120.0f / (120.0f - top));
        // Both axes have to qualify, or both fall back to the inset. A factor of 4 or more means
        // an edge within 40 pixels of the centre across, or 30 down; below 1 both edges already
        // lie outside the frame.
        if (fx >= 1.0f && fx < 4.0f && fy >= 1.0f && fy < 4.0f) {
            scaleX = fx;
            scaleY = fy;
            return;
        }
    }
    const CoverInset inset = coverInset();
    const float w = inset.right - inset.left;
    const float h = inset.bottom - inset.top;
    if (w > 0.0f && h > 0.0f) {
        scaleX = 320.0f / w;
        scaleY = 240.0f / h;
    }
}

bool hud_rect_covers_width(bool allowSplitTile, const Vexo::FixedRect& rect, const Vexo::FixedRect& frame) {
    if (rect.isEmpty()) {
        return false;
    }
    if (rect.ulx <= frame.ulx && rect.lrx >= frame.lrx) {
        return true;
    }
    const int64_t fw = frame.width(true, true);
    const int64_t rw = rect.width(true, true);
    if (fw <= 0) {
        return false;
    }
    const int64_t percent = aspectCoverPercent();
    // A percentage of 100 or more turns this tolerance off. At 90, a width of 290 against 320
    // passes, since 29000 >= 28800; the position is not looked at.
    if (percent < 100 && rw * 100 >= fw * percent) {
        return true;
    }
    if (!allowSplitTile || !splitTileSwitch()) {
        return false;
    }
    // One half of a split screen, at either side of the frame.
    const bool halfWidth = fw * 45 <= rw * 100 && rw * 100 <= fw * 55;
    // One unit of slack at either edge; a half-width rectangle floating in the middle is still
    // treated as a HUD element.
    const bool atSide = rect.left(true) <= frame.left(true) + 1 || rect.right(true) >= frame.right(true) - 1;
    return halfWidth && atSide;
}

bool hud_fix_split_divider(int32_t frameWidth, uint32_t rectMode, int32_t& ulx, int32_t& uly, int32_t& lrx,
                           int32_t& lry) {
    constexpr uint32_t DividerFill = 0x00010001;
    if (!splitDividersSwitch() || frameWidth != 320 || rectMode != DividerFill) {
        return false;
    }
    const int64_t height = static_cast<int64_t>(lry) - uly;
    const int64_t width = static_cast<int64_t>(lrx) - ulx;
    // Coordinates are 10.2, so 88 to 91 is pixel 22 with any fraction, and a height below 9 is at
    // most two pixels. The horizontal divider is stretched to 0 through 1279 (pixel 319.75); its y
    // values are left as they are.
    if (ulx >= 88 && ulx <= 91 && height < 9 && (lrx >> 2) >= 297 && (lrx >> 2) <= 298) {
        ulx = 0;
        lrx = 1279;
        return true;
    }
    // The vertical divider in the same way: it starts in pixel 16, ends in pixel 223 or 224, and
    // is stretched to 959 (pixel 239.75).
    if (uly >= 64 && uly <= 67 && width < 9 && (lry >> 2) >= 223 && (lry >> 2) <= 224) {
        uly = 0;
        lry = 959;
        return true;
    }
    return false;
}

void hud_frame_end() {
    if (Vexo::RendererHooks::hudFrameEndHook != nullptr) {
        Vexo::RendererHooks::hudFrameEndHook();
    }
}

// The call fills the static inside coverInset, so later calls return the cached value without
// reading the text again.
void hud_read_switches() { (void)coverInset(); }

} // namespace qev
