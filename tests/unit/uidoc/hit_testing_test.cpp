// Hit testing: the element under the pointer is the one painted on top, and nothing an
// ancestor clips away (scroll containers, transformed ones included) is ever hit.
#include <gtest/gtest.h>

#include <string>

#include "support/fixed_font_engine.h"
#include "uidoc/context.h"

namespace hit_testing_test {
using namespace uidoc;

// One page and one point on it, with the id of the element that must be found there; `name` labels
// the case in a failure.
struct HitCase {
    const char* name;
    const char* markup;
    float x, y;
    const char* expected_id; // "" for the document itself
};

TEST(HitTesting, TheElementPaintedOnTopUnlessClippedAway) {
    // Some cases turn on numbers. The relatively placed box is painted at y 30 to 80 and the later
    // one at 50 to 100, so y = 60 lies in both. With the margin of -20 the second box starts at
    // 30, so y = 40 is in both and the later one wins. The translated clip covers x 100 to 200, so
    // 150 hits and 250 does not. A 100 px box scaled by 0.5 about its centre covers 25 to 75, so
    // the point at 10 misses it.
    const HitCase cases[] = {
        {"later sibling under a higher z-index",
         R"(<div id="a" style="position: absolute; left: 0; top: 0; width: 100px; height: 100px; z-index: 2;"></div>
            <div id="b" style="position: absolute; left: 50px; top: 0; width: 100px; height: 100px; z-index: 1;"></div>)",
         75, 50, "a"},
        {"negative z-index under the flow",
         R"(<div id="a" style="height: 100px;"></div>
            <div id="b" style="position: absolute; left: 0; top: 0; width: 100px; height: 100px; z-index: -1;"></div>)",
         50, 50, "a"},
        {"positioned child over a later flow sibling",
         R"(<div id="pos" style="position: relative; height: 50px; top: 30px;"></div>
            <div id="later" style="height: 50px;"></div>)",
         10, 60, "pos"},
        {"later flow sibling when nothing is positioned",
         R"(<div id="a" style="height: 50px; margin-bottom: -20px;"></div><div id="b" style="height: 50px;"></div>)",
         10, 40, "b"},
        {"scrolled-out child below a scroll container hits what lies under",
         R"(<div id="under" style="position: absolute; left: 0; top: 0; width: 200px; height: 200px;"></div>
            <div id="box" style="position: absolute; left: 0; top: 0; width: 100px; height: 50px; overflow: auto;">
              <div id="tall" style="height: 150px;"></div></div>)",
         20, 80, "under"},
        {"child inside the scroll container",
         R"(<div id="under" style="position: absolute; left: 0; top: 0; width: 200px; height: 200px;"></div>
            <div id="box" style="position: absolute; left: 0; top: 0; width: 100px; height: 50px; overflow: auto;">
              <div id="tall" style="height: 150px;"></div></div>)",
         20, 20, "tall"},
        {"hidden overflow clips a wide child",
         R"(<div id="box" style="width: 100px; height: 50px; overflow: hidden;"><div id="wide" style="width: 300px; height: 40px;"></div></div>)",
         150, 20, ""},
        {"transformed clip moves with its container",
         R"(<div id="box" style="width: 100px; height: 50px; overflow: hidden; transform: translate(100px, 0);">
              <div id="wide" style="width: 300px; height: 40px;"></div></div>)",
         150, 20, "wide"},
        {"a transformed clip leaves out what is outside it",
         R"(<div id="box" style="width: 100px; height: 50px; overflow: hidden; transform: translate(100px, 0);">
              <div id="wide" style="width: 300px; height: 40px;"></div></div>)",
         250, 20, ""},
        {"a scaled box is hit where it is drawn",
         R"(<div id="small" style="width: 100px; height: 100px; transform: scale(0.5);"></div>)",
         10, 10, ""},
    };
    // Each case gets its own context and document, so no layout or scroll state carries over.
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        uidoc_test::FixedFontEngine fonts;
        Context context("hit", &fonts);
        context.set_dimensions({400, 300});
        // The cases are built from divs, so this one rule makes them blocks that stack and take
        // their widths and heights.
        context.set_base_style_sheet(StyleSheet::parse("div { display: block; }"));
        Document* doc = context.create_document();
        doc->set_inner_markup(c.markup);
        doc->show();
        // Positions come from layout, so the update must come after the markup is set and before
        // the point is looked up.
        context.update();
        Element* hit = context.element_at_point(c.x, c.y);
        // A point that misses every div still gives the document, not null, so the branch for an
        // empty id compares with doc itself.
        ASSERT_NE(hit, nullptr);
        if (*c.expected_id) {
            EXPECT_EQ(hit->id(), c.expected_id);
        } else {
            EXPECT_EQ(hit, doc) << "hit " << hit->id();
        }
    }
}

} // namespace hit_testing_test
