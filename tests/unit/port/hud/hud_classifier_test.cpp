// HUD classes of rectangles and projections, anchors, the cover scale, the
// frame-spanning test and the split-screen divider fix.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "qev/hud/hud_tag_table.h"
#include "renderer/common/fixed_rect.h"
#include "renderer/common/renderer_hooks.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "scoped_env.h"

namespace hud_classifier_test {
namespace {

using Vexo::FixedRect;

// Frame width in whole pixels, while the rectangles are in quarter pixels, so this frame's right
// edge lies at 320 * 4 = 1280.
constexpr int32_t Width = 320;
constexpr uint32_t DisplayList = 0x00123450;
// A texture the placement tests can use because no tag claims it, so the result comes from the
// rectangle's position alone.
constexpr uint64_t UntaggedTexture = 0x00200000;

// Takes whole pixels and multiplies by 4, because FixedRect counts quarter pixels: pixels(8, 8,
// 60, 30) becomes (32, 32, 240, 120). Cases that need a limit hit exactly, or missed by one pixel
// or less, build the FixedRect directly.
FixedRect pixels(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    return FixedRect(ulx * 4, uly * 4, lrx * 4, lry * 4);
}

// Every test starts outside a race, in game state 0, without hooks.
class HudClassifier : public testing::Test {
protected:
    // Clearing on both sides keeps a test independent of what ran before it and leaves nothing
    // behind for tests outside this fixture.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // The race flag, game state, pause flag and hooks are process-wide, so a value left by one
    // test would change the classes seen by the next. A test that sets another global of this kind
    // needs it reset here.
    static void clear() {
        qev::hud_set_racing(0);
        qev::hud_set_game_state(0);
        qev::hud_set_paused(0);
        Vexo::RendererHooks::hudTagLookupHook = nullptr;
        Vexo::RendererHooks::hudElementCaptureHook = nullptr;
        Vexo::RendererHooks::hudFrameEndHook = nullptr;
    }

    // Classifies as a textured rectangle, not a fill, with fill colour 0. Only the rectangle,
    // texture and width vary between callers; race and game state come from the globals set
    // beforehand.
    static int32_t textured(const FixedRect& rect, uint64_t texture = UntaggedTexture, int32_t width = Width) {
        return qev::hud_classify_rect(rect, width, false, texture, DisplayList, true, 0);
    }
};

TEST_F(HudClassifier, PlacementBandsAndSidesDuringARace) {
    // The side follows from the horizontal centre, (ulx + lrx) / 2. "centre on the left limit"
    // gives (500 + 524) / 2 = 512 and is left, while 504 and 528 give 516 and stay centred. On the
    // other side 756 and 780 give 768, which is right, and 752 and 776 give 764, which is not. The
    // inverted rectangle has its centre at 136 and would be left if its edge order were not
    // checked.
    struct Case {
        const char* what;
        FixedRect rect;
        bool racing;
        int32_t expected;
    };
    // W 320, H 240: top band lry <= 316, bottom band uly >= 576; left centre <= 512,
    // right centre >= 768 (quarter pixels).
    const Case cases[] = {
        {"top left", pixels(8, 8, 60, 30), true, qev::HudLeft},
        {"top right", pixels(270, 8, 312, 30), true, qev::HudRight},
        {"top middle", pixels(140, 8, 180, 30), true, qev::HudCenter},
        {"top left outside a race", pixels(8, 8, 60, 30), false, qev::HudCenter},
        {"top right outside a race", pixels(270, 8, 312, 30), false, qev::HudCenter},
        {"top at pixel 100: neither band", pixels(8, 100, 60, 120), true, qev::HudCenter},
        {"bottom edge on the top band", FixedRect(32, 32, 240, 316), true, qev::HudLeft},
        {"bottom edge past the top band", FixedRect(32, 32, 240, 320), true, qev::HudCenter},
        {"top edge on the bottom band", FixedRect(32, 576, 240, 900), true, qev::HudLeft},
        {"top edge above the bottom band", FixedRect(32, 572, 240, 900), true, qev::HudCenter},
        {"centre on the left limit", FixedRect(500, 32, 524, 100), true, qev::HudLeft},
        {"centre past the left limit", FixedRect(504, 32, 528, 100), true, qev::HudCenter},
        {"centre on the right limit", FixedRect(756, 32, 780, 100), true, qev::HudRight},
        {"centre short of the right limit", FixedRect(752, 32, 776, 100), true, qev::HudCenter},
        {"right edge past the frame", FixedRect(32, 32, 1284, 100), true, qev::HudCenter},
        {"bottom past the 4:3 frame", FixedRect(32, 900, 240, 964), true, qev::HudCenter},
        {"left of the frame", FixedRect(-4, 32, 240, 100), true, qev::HudCenter},
        {"inverted", FixedRect(240, 32, 32, 100), true, qev::HudCenter},
    };
    for (const Case& c : cases) {
        // Set for each case, since the same rectangle is placed at a side during a race and
        // centred outside one.
        qev::hud_set_racing(c.racing ? 1 : 0);
        EXPECT_EQ(textured(c.rect), c.expected) << c.what;
    }

    // The race is on here so that the centred results below come from the fill and width rules,
    // not from the race flag.
    qev::hud_set_racing(1);
    // Fill rectangles and frames without width are never placed.
    EXPECT_EQ(qev::hud_classify_rect(pixels(8, 8, 60, 30), Width, true, 0, DisplayList, false, 0x12345678),
              qev::HudCenter);
    EXPECT_EQ(textured(pixels(8, 8, 60, 30), UntaggedTexture, 0), qev::HudCenter);
    EXPECT_EQ(textured(pixels(8, 8, 60, 30), UntaggedTexture, -320), qev::HudCenter);
}

// For extreme coordinates and widths only the range of the result is checked, not which class it
// is. A texture without a tag must still end as centre, left or right.
TEST_F(HudClassifier, BadInputStaysBounded) {
    qev::hud_set_racing(1);
    constexpr int32_t Low = std::numeric_limits<int32_t>::min();
    constexpr int32_t High = std::numeric_limits<int32_t>::max();
    // Sums and differences of these edges leave the int32_t range: High - 1 plus High does not
    // fit, and neither does High minus Low. The default rectangle is included as the degenerate
    // case.
    const FixedRect rects[] = {FixedRect(Low, Low, High, High), FixedRect(0, 0, High, High), FixedRect(),
                               FixedRect(High - 1, 0, High, 4)};
    for (const FixedRect& rect : rects) {
        // High * 4 does not fit in int32_t either, so the conversion of the width to quarter
        // pixels is covered along with the edges.
        for (const int32_t width : {Low, -1, 1, High}) {
            const int32_t result = textured(rect, UntaggedTexture, width);
            EXPECT_TRUE(result == qev::HudCenter || result == qev::HudLeft || result == qev::HudRight);
        }
    }
    // A huge frame still finds a small top-left element on the left.
    EXPECT_EQ(textured(pixels(8, 8, 60, 30), UntaggedTexture, High), qev::HudLeft);
}

TEST_F(HudClassifier, BuiltInTagsByKeyAndGameState) {
    // Pins the size of the table, so adding or removing a built-in tag has to be matched by a
    // change here.
    EXPECT_EQ(qev::hud_builtin_tag_count, 207u);
    // With the race on, the placement rule is live, which lets the cases tell a tag's result from
    // the fallback's.
    qev::hud_set_racing(1);
    struct Case {
        const char* what;
        uint64_t texture;
        int32_t state;
        FixedRect rect;
        int32_t expected;
    };
    // Rectangles are chosen so that placement would give another answer than the tag. Those at y
    // 100 to 120 lie in neither band, so left or right can only come from the tag, while the
    // "center" tag is tried at the top left, where placement says left. For the sides tag in state
    // 6 the centre decides: 90 to 110 has its centre at 100, below 160, and is left; 200 to 220
    // has it at 210 and is right.
    const Case cases[] = {
        // Tagged "center" wins over the placement heuristic.
        {"center tag, top left", 0x003C6E20, 0, pixels(8, 8, 60, 30), qev::HudCenter},
        {"left tag in any state", 0x00376330, 3, pixels(140, 100, 180, 120), qev::HudLeft},
        {"right tag in state 14", 0x001C6EF0, 14, pixels(8, 100, 60, 120), qev::HudRight},
        {"right tag outside state 14 falls back to placement", 0x001C6EF0, 13, pixels(8, 8, 60, 30), qev::HudLeft},
        {"stretch tag in state 14", 0x001C0440, 14, pixels(8, 8, 60, 30), qev::HudStretch},
        {"cover tag", 0x00172830, 0, pixels(40, 30, 280, 210), qev::HudCover},
        {"sides tag left of centre in state 6", 0x002D95C8, 6, pixels(90, 100, 110, 120), qev::HudLeft},
        {"sides tag right of centre in state 6", 0x002D95C8, 6, pixels(200, 100, 220, 120), qev::HudRight},
        {"sides tag in state 5", 0x002D95C8, 5, pixels(90, 100, 110, 120), qev::HudCenter},
        {"upper address bits are not part of the key", 0x1'00376330, 0, pixels(140, 100, 180, 120), qev::HudLeft},
    };
    for (const Case& c : cases) {
        qev::hud_set_game_state(c.state);
        EXPECT_EQ(textured(c.rect, c.texture), c.expected) << c.what;
    }
    // The fill key: fill:0xFFFCFFFC is tagged "center".
    qev::hud_set_game_state(0);
    // The texture passed here is the one tagged left above. A centred result therefore shows that
    // a fill is looked up by its colour and that its texture argument is ignored.
    EXPECT_EQ(qev::hud_classify_rect(pixels(8, 8, 60, 30), Width, true, 0x00376330, DisplayList, true, 0xFFFCFFFC),
              qev::HudCenter);
}

// One call of the capture hook. The texts are copied into strings, so the checks after the calls
// don't depend on how long the hook's pointers stay valid.
struct Captured {
    std::string primary;
    std::string secondary;
    float left, right, top, bottom;
    int32_t hudClass;
    std::string kind;
};
// At namespace scope because the hooks are plain function pointers: a lambda assigned to one
// cannot capture locals of the test. The test empties both lists before it uses them.
std::vector<Captured> captured;
std::vector<std::string> lookedUp;

TEST_F(HudClassifier, InspectorHooksTagFirstAndSeeEveryElement) {
    captured.clear();
    lookedUp.clear();
    // The hook receives left, right, top, bottom, whereas FixedRect is built as left, top, right,
    // bottom. Mixing the two orders would swap the middle values.
    Vexo::RendererHooks::hudElementCaptureHook = [](const char* primary, const char* secondary, float left,
                                                    float right, float top, float bottom, int32_t hudClass,
                                                    const char* kind) {
        captured.push_back({primary, secondary, left, right, top, bottom, hudClass, kind});
    };
    // Tags the display list 0x00123450 "spill"; knows nothing else.
    Vexo::RendererHooks::hudTagLookupHook = [](const char* primary, const char* secondary, int32_t* hudClass) {
        // Recorded before any decision, so lookups that find nothing are listed too.
        lookedUp.push_back(std::string(primary) + "|" + secondary);
        // A class that is already set is left alone and reported as not found.
        if (*hudClass != 0) {
            return 0;
        }
        // Both positions are tested because the display list is the secondary key of fills and
        // textured rectangles but the primary key of an untextured one.
        if (std::string(secondary) == "dl:0x00123450" || std::string(primary) == "dl:0x00123450") {
            *hudClass = qev::HudSpill;
            return 1;
        }
        return 0;
    };

    // A fill has its colour as primary key, and the hook's tag on the display list alone is enough
    // to make it spill.
    EXPECT_EQ(qev::hud_classify_rect(FixedRect(1, 2, 5, 9), Width, true, 0, DisplayList, false, 0x00010001),
              qev::HudSpill);
    // Without a texture the display list moves up to primary key and "untex" takes the second
    // place. The hook doesn't know this list, so the rectangle stays centred.
    EXPECT_EQ(qev::hud_classify_rect(FixedRect(0, 0, 8, 8), Width, false, 0, 0x00000040, false, 0), qev::HudCenter);
    // Not found by the hook: the built-in table still applies.
    EXPECT_EQ(qev::hud_classify_rect(FixedRect(0, 0, 8, 8), Width, false, 0x00376330, 0x40, true, 0), qev::HudLeft);

    // Keys are written with eight hexadecimal digits, so display list 0x40 appears as 0x00000040.
    // A tag with fewer digits would not match as text.
    const std::vector<std::string> keys = {"fill:0x00010001|dl:0x00123450", "dl:0x00000040|untex",
                                           "tex:0x00376330|dl:0x00000040"};
    // One lookup per rectangle, in call order.
    EXPECT_EQ(lookedUp, keys);
    // The rectangle without a tag is captured as well. The size is asserted because the checks
    // below index the list.
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0].kind, "fill");
    EXPECT_EQ(captured[0].hudClass, qev::HudSpill);
    // Captured edges are in pixels: FixedRect(1, 2, 5, 9) divided by 4 gives left 0.25, top 0.5,
    // right 1.25 and bottom 2.25.
    EXPECT_FLOAT_EQ(captured[0].left, 0.25f);
    EXPECT_FLOAT_EQ(captured[0].right, 1.25f);
    EXPECT_FLOAT_EQ(captured[0].top, 0.5f);
    EXPECT_FLOAT_EQ(captured[0].bottom, 2.25f);
    EXPECT_EQ(captured[1].kind, "untex");
    EXPECT_EQ(captured[2].kind, "tex");
    // The class came from the built-in table after the hook declined, so the capture happens once
    // the final class is known.
    EXPECT_EQ(captured[2].hudClass, qev::HudLeft);
}

TEST_F(HudClassifier, ProjectionsByTypeTagAndRace) {
    Vexo::Projection projection;
    Vexo::DrawCall call;
    call.combine = {0xFC127E24, 0xFFFFF3F8};
    call.triangleCount = 2;
    call.textureOn = 1;
    // Index 1 with count 2 makes the call use tiles 1 and 2, that is hashes 0x2222 and 0x3333.
    // Hash 0x1111 belongs to no tile of this call, which the shorter lists below rely on.
    call.tileIndex = 1;
    call.tileCount = 2;
    projection.drawCalls.push_back(call);
    const uint64_t hashes[] = {0x1111, 0x2222, 0x3333};
    const FixedRect scissor = pixels(0, 0, 320, 240);

    // Outside a race type 1 is centred; the same call during a race further down gives left.
    EXPECT_EQ(qev::hud_classify_projection(1, projection, scissor, hashes, 3, false), qev::HudCenter);
    // Copied into a string because the next classification replaces the last key.
    const std::string orthoKey = qev::hud_last_projection_key();
    // Six characters of "ortho#" and eight more after it.
    ASSERT_EQ(orthoKey.size(), 14u);
    EXPECT_EQ(orthoKey.substr(0, 6), "ortho#");
    // Tile hashes are part of the key; a tile past the list is left out.
    qev::hud_classify_projection(1, projection, scissor, hashes, 2, false);
    // With a count of 2 only hashes 0 and 1 can be read, so tile 2 drops out of the key and the
    // key changes.
    EXPECT_NE(orthoKey, qev::hud_last_projection_key());
    qev::hud_classify_projection(1, projection, scissor, nullptr, 0, false);
    const std::string withoutTiles = qev::hud_last_projection_key();
    qev::hud_classify_projection(1, projection, scissor, hashes, 2, false);
    const std::string oneTile = qev::hud_last_projection_key();
    EXPECT_NE(withoutTiles, oneTile);
    qev::hud_classify_projection(1, projection, scissor, hashes, 1, false);
    // A count of 1 leaves just hash 0, which this call doesn't use, so the key equals the one
    // built without a list.
    EXPECT_EQ(withoutTiles, qev::hud_last_projection_key());

    qev::hud_set_racing(1);
    EXPECT_EQ(qev::hud_classify_projection(1, projection, scissor, hashes, 3, false), qev::HudLeft);
    // The race changes nothing for type 0. The key is still updated and starts with the prefix of
    // its own type.
    EXPECT_EQ(qev::hud_classify_projection(0, projection, scissor, hashes, 3, false), qev::HudCenter);
    EXPECT_EQ(std::string(qev::hud_last_projection_key()).substr(0, 6), "persp#");
    EXPECT_EQ(qev::hud_classify_projection(6, projection, scissor, hashes, 3, false), qev::HudCenter); // "rect"
    EXPECT_EQ(std::string(qev::hud_last_projection_key()).substr(0, 5), "rect#");

    // A tag decides, except for a perspective projection, which stays centred.
    Vexo::RendererHooks::hudTagLookupHook = [](const char*, const char* secondary, int32_t* hudClass) {
        // A projection has no second key, and the hook gets an empty text for it, not a null
        // pointer.
        EXPECT_STREQ(secondary, "");
        *hudClass = qev::HudCover;
        return 1;
    };
    EXPECT_EQ(qev::hud_classify_projection(1, projection, scissor, hashes, 3, false), qev::HudCover);
    // The hook answers cover here too, yet the type wins over the tag.
    EXPECT_EQ(qev::hud_classify_projection(0, projection, scissor, hashes, 3, false), qev::HudCenter);

    // An empty projection still has a key.
    Vexo::RendererHooks::hudTagLookupHook = nullptr;
    EXPECT_EQ(qev::hud_classify_projection(1, Vexo::Projection(), scissor, nullptr, 0, false), qev::HudLeft);
}

TEST_F(HudClassifier, AnchorsAndSides) {
    EXPECT_EQ(qev::hud_alignment_for_type(1), 0);
    EXPECT_EQ(qev::hud_alignment_for_type(2), 1024);
    // Types other than 1 and 2, including negative and large ones, share the value 2048.
    for (const int32_t other : {0, 3, 4, 5, 6, -1, 99}) {
        EXPECT_EQ(qev::hud_alignment_for_type(other), 2048) << other;
    }
    EXPECT_EQ(qev::hud_alignment_for_class(qev::HudLeft), 0);
    EXPECT_EQ(qev::hud_alignment_for_class(qev::HudRight), 1024);
    EXPECT_EQ(qev::hud_alignment_for_class(qev::HudSides), 2048);
    EXPECT_EQ(qev::hud_alignment_for_class(qev::HudStretch), 2048);
    // Sides means something only in state 6. In state 0, set by the fixture, it resolves to centre
    // and has the alignment 2048.
    EXPECT_EQ(qev::hud_resolve_sides(qev::HudSides, 100.0f, Width), qev::HudCenter);
    qev::hud_set_game_state(6);
    EXPECT_EQ(qev::hud_alignment_for_class(qev::HudSides), 0);
    EXPECT_EQ(qev::hud_resolve_sides(qev::HudSides, 100.0f, Width), qev::HudLeft);
    // The middle itself counts as right: 160 is exactly half of the width 320.
    EXPECT_EQ(qev::hud_resolve_sides(qev::HudSides, 160.0f, Width), qev::HudRight);
    // Without a width there is no middle to compare with, so the element is centred.
    EXPECT_EQ(qev::hud_resolve_sides(qev::HudSides, 100.0f, 0), qev::HudCenter);
    // Classes other than sides pass through unchanged, even in state 6.
    EXPECT_EQ(qev::hud_resolve_sides(qev::HudStretch, 100.0f, Width), qev::HudStretch);
    EXPECT_STREQ(qev::hud_class_name(qev::HudSpill), "spill");
    // A number outside the known classes gets the name "center", so the caller still has a text to
    // print.
    EXPECT_STREQ(qev::hud_class_name(42), "center");
}

TEST_F(HudClassifier, CoverScaleStraddlesTheCentreOrUsesTheInset) {
    struct Case {
        const char* what;
        int32_t hudClass;
        float left, top, right, bottom;
        float scaleX, scaleY;
    };
    // The factor is half the frame divided by the shorter reach from the centre (160, 120). In the
    // uneven case the element reaches 60 to the left and 120 to the right, so x takes 160 / 60.
    // From 150 the reach is 10 and the factor 16, too large, so the inset 22,17,296,223 is used:
    // 320 / 274 and 240 / 206. It replaces both axes, although y alone would have given a usable
    // 120 / 90.
    const Case cases[] = {
        {"straddle", qev::HudCover, 40, 30, 280, 210, 160.0f / 120.0f, 120.0f / 90.0f},
        {"straddle, uneven: the larger factor", qev::HudCover, 100, 30, 280, 210, 160.0f / 60.0f, 120.0f / 90.0f},
        {"straddle of 4 or more: the inset", qev::HudCover, 150, 30, 280, 210, 320.0f / 274.0f, 240.0f / 206.0f},
        {"beyond the frame (factor below 1): the inset", qev::HudCover, -200, -200, 520, 440, 320.0f / 274.0f,
         240.0f / 206.0f},
        {"off the centre: the inset", qev::HudCover, 0, 0, 100, 100, 320.0f / 274.0f, 240.0f / 206.0f},
        {"not a cover element", qev::HudLeft, 40, 30, 280, 210, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Starts at 0, which no case expects, so an output that is not written shows up, also for
        // the element that is not a cover.
        float sx = 0.0f;
        float sy = 0.0f;
        qev::hud_cover_scale(c.hudClass, c.left, c.top, c.right, c.bottom, sx, sy);
        EXPECT_FLOAT_EQ(sx, c.scaleX) << c.what;
        EXPECT_FLOAT_EQ(sy, c.scaleY) << c.what;
    }
}

TEST_F(HudClassifier, RectanglesThatSpanTheFrame) {
    const FixedRect frame = pixels(0, 0, 320, 240);
    struct Case {
        const char* what;
        bool allowSplit;
        FixedRect rect;
        bool expected;
    };
    // The limit is inclusive: 288 - 32 = 256 pixels is exactly 80 % of 320, and 255 is not enough.
    // With split tiles allowed, half the width is enough if the rectangle touches the left or
    // right frame edge. The half from 80 to 240 touches neither, and 128 pixels at the edge are
    // only 40 %.
    const Case cases[] = {
        {"the frame itself", false, frame, true},
        {"empty", true, FixedRect(0, 0, 0, 960), false},
        {"80 % of the width", false, pixels(32, 0, 288, 240), true},
        {"just under 80 %", false, pixels(32, 0, 287, 240), false},
        {"left half, split tiles allowed", true, pixels(0, 0, 160, 120), true},
        {"right half, split tiles allowed", true, pixels(160, 0, 320, 120), true},
        {"left half, split tiles not allowed", false, pixels(0, 0, 160, 120), false},
        {"a half in the middle", true, pixels(80, 0, 240, 120), false},
        {"40 % at the left edge", true, pixels(0, 0, 128, 120), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qev::hud_rect_covers_width(c.allowSplit, c.rect, frame), c.expected) << c.what;
    }
    // A frame without width is spanned only by a rectangle reaching over it.
    EXPECT_FALSE(qev::hud_rect_covers_width(true, pixels(0, 0, 160, 120), FixedRect(800, 0, 800, 0)));
    // The rectangle runs from 0 to 640 quarter pixels. A frame of no width at 800 lies outside it,
    // while one at 0 lies on its left edge and counts as covered.
    EXPECT_TRUE(qev::hud_rect_covers_width(true, pixels(0, 0, 160, 120), FixedRect(0, 0, 0, 0)));
}

TEST_F(HudClassifier, SplitScreenDividersWidenToTheFrame) {
    struct Case {
        const char* what;
        int32_t width;
        uint32_t fill;
        FixedRect in;
        bool changed;
        FixedRect out;
    };
    const Case cases[] = {
        {"horizontal", 320, 0x00010001, FixedRect(88, 64, 1190, 68), true, FixedRect(0, 64, 1279, 68)},
        {"vertical", 320, 0x00010001, FixedRect(640, 64, 644, 895), true, FixedRect(640, 0, 644, 959)},
        {"horizontal, too tall", 320, 0x00010001, FixedRect(88, 64, 1190, 73), false, FixedRect(88, 64, 1190, 73)},
        {"horizontal, starts at 92", 320, 0x00010001, FixedRect(92, 64, 1190, 68), false,
         FixedRect(92, 64, 1190, 68)},
        {"horizontal, ends at pixel 299", 320, 0x00010001, FixedRect(88, 64, 1196, 68), false,
         FixedRect(88, 64, 1196, 68)},
        {"vertical, too wide", 320, 0x00010001, FixedRect(640, 64, 649, 895), false, FixedRect(640, 64, 649, 895)},
        {"another fill colour", 320, 0xFFFFFFFF, FixedRect(88, 64, 1190, 68), false, FixedRect(88, 64, 1190, 68)},
        {"another frame width", 640, 0x00010001, FixedRect(88, 64, 1190, 68), false, FixedRect(88, 64, 1190, 68)},
    };
    for (const Case& c : cases) {
        // The four edges are changed in place, so a copy is passed. Comparing it afterwards also
        // proves that a refused rectangle keeps its edges.
        FixedRect r = c.in;
        EXPECT_EQ(qev::hud_fix_split_divider(c.width, c.fill, r.ulx, r.uly, r.lrx, r.lry), c.changed) << c.what;
        EXPECT_EQ(r, c.out) << c.what;
    }
}

TEST_F(HudClassifier, FrameEndCallsItsHook) {
    qev::hud_frame_end(); // no hook: nothing
    // Static, so the lambda can count without a capture and still fit the hook's function pointer.
    static int calls = 0;
    Vexo::RendererHooks::hudFrameEndHook = [] { return ++calls; };
    qev::hud_frame_end();
    qev::hud_frame_end();
    EXPECT_EQ(calls, 2);
}

// The switches are read once per process: each case runs in a child.
[[noreturn]] void exitWith(bool ok) {
    // The exit code carries the child's verdict to the parent, which expects 0. Several conditions
    // can thus be joined in one child.
    std::exit(ok ? 0 : 1);
}

// Sets the race itself, since placement gives left only during one. The result is left with the
// default switches and centre when anchoring is off.
int32_t racingTopLeft() {
    qev::hud_set_racing(1);
    return qev::hud_classify_rect(pixels(8, 8, 60, 30), Width, false, UntaggedTexture, DisplayList, true, 0);
}

// An empty projection is enough here, because the type and the race decide the class when no tag
// applies.
int32_t racingOrtho() {
    qev::hud_set_racing(1);
    return qev::hud_classify_projection(1, Vexo::Projection(), FixedRect(), nullptr, 0, false);
}

// This rectangle straddles the centre and would give 160 / 120 on x without an inset, so a match
// with inset factors proves that the centre rule is off. The exact comparison works because
// callers pass the same float quotients.
bool coverScaleIs(float scaleX, float scaleY) {
    float sx = 0.0f;
    float sy = 0.0f;
    qev::hud_cover_scale(qev::HudCover, 40, 30, 280, 210, sx, sy);
    return sx == scaleX && sy == scaleY;
}

// Uses the horizontal line that is widened under the default switches, so false can only mean that
// the rule is off.
bool dividerFixed() {
    int32_t ulx = 88;
    int32_t uly = 64;
    int32_t lrx = 1190;
    int32_t lry = 68;
    return qev::hud_fix_split_divider(320, 0x00010001, ulx, uly, lrx, lry);
}

TEST_F(HudClassifier, SwitchesTurnRulesOff) {
    // The threadsafe style starts the test program anew for each child. A merely forked child
    // could inherit switches that this process has already read, and the variable set here would
    // have no effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        // Each variable lives in its own block, so it is gone before the next case starts. This
        // switch turns off both the rectangle placement and the orthographic rule, the next one
        // only the latter.
        test::ScopedEnv anchor("QEV_HUD_ANCHOR", "0");
        EXPECT_EXIT(exitWith(racingTopLeft() == qev::HudCenter && racingOrtho() == qev::HudCenter),
                    testing::ExitedWithCode(0), "");
    }
    {
        test::ScopedEnv ortho("QEV_HUD_ORTHO", "0");
        EXPECT_EXIT(exitWith(racingTopLeft() == qev::HudLeft && racingOrtho() == qev::HudCenter),
                    testing::ExitedWithCode(0), "");
    }
    {
        test::ScopedEnv tile("QEV_SPLIT_TILE", "0");
        EXPECT_EXIT(exitWith(!qev::hud_rect_covers_width(true, pixels(0, 0, 160, 120), pixels(0, 0, 320, 240))),
                    testing::ExitedWithCode(0), "");
    }
    {
        test::ScopedEnv dividers("QEV_SPLIT_DIVIDERS", "0");
        EXPECT_EXIT(exitWith(!dividerFixed()), testing::ExitedWithCode(0), "");
    }
    for (const char* percent : {"0", "150"}) {
        // Out of range: the default 80 %.
        test::ScopedEnv cover("QEV_ASPECT_COVER", percent);
        // A rectangle of exactly 80 % passes, as it does when the variable is not set.
        EXPECT_EXIT(exitWith(qev::hud_rect_covers_width(false, pixels(32, 0, 288, 240), pixels(0, 0, 320, 240))),
                    testing::ExitedWithCode(0), "")
            << percent;
    }
    {
        test::ScopedEnv cover("QEV_ASPECT_COVER", "100");
        // 319 of 320 pixels would pass at the default 80 % but fails at 100.
        EXPECT_EXIT(exitWith(!qev::hud_rect_covers_width(false, pixels(1, 0, 320, 240), pixels(0, 0, 320, 240))),
                    testing::ExitedWithCode(0), "");
    }
    {
        // Any inset turns the centre rule off; a valid one is used, another gives the default.
        test::ScopedEnv inset("QEV_HUD_COVER_INSET", "10,20,310,220");
        // The inset is 310 - 10 = 300 wide and 220 - 10 = 200 high, hence the two quotients.
        EXPECT_EXIT(exitWith(coverScaleIs(320.0f / 300.0f, 240.0f / 200.0f)), testing::ExitedWithCode(0), "");
    }
    {
        // The refused text is reported with the inset used instead.
        test::ScopedEnv inset("QEV_HUD_COVER_INSET", "10,20,330,220");
        // The right edge 330 lies outside the 320 wide frame. The last argument is matched against
        // the child's stderr, and the expected factors are those of the default inset, not of the
        // centre rule.
        EXPECT_EXIT(exitWith(coverScaleIs(320.0f / 274.0f, 240.0f / 206.0f)), testing::ExitedWithCode(0),
                    "QEV_HUD_COVER_INSET=\"10,20,330,220\" is not left,top,right,bottom inside the 320x240 frame; "
                    "using 22,17,296,223\n");
    }
}

// Collects stdout inside the child, because a death test matches only stderr. The repeated call
// and the centred rectangle must both add nothing to the text.
std::string tracedLines() {
    qev::hud_set_racing(1);
    testing::internal::CaptureStdout();
    racingTopLeft();
    racingTopLeft();
    qev::hud_classify_rect(pixels(140, 8, 180, 30), Width, false, UntaggedTexture, DisplayList, true, 0); // centred
    return testing::internal::GetCapturedStdout();
}

TEST_F(HudClassifier, TraceLinesOncePerElement) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ScopedEnv trace("QEV_HUD_TRACE", "1");
    // The whole text is compared, so a second line of any kind fails. Positions are printed in
    // pixels and not in quarter pixels.
    EXPECT_EXIT(exitWith(tracedLines() == "[hud] tex tex:0x00200000 dl:0x00123450 px=(8.0,8.0)-(60.0,30.0) state=0 -> left\n"),
                testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace hud_classifier_test
