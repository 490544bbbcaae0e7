// Documents: markup, custom elements, what re-runs layout, scrolling, transforms, and
// what painting hands the render interface.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "temp_folder.h"
#include "support/recording_render_interface.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace document_test {
using namespace uidoc;

// Gives each test a fresh 400 x 300 context with one shown document. The tests follow one pattern:
// set markup or a property, call update(), then read boxes, counters or recorded draws.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_.set_dimensions({400, 300});
        // The 10 px scrollbar is where figures such as a client width of 390 and a track at x 90
        // come from.
        context_.set_base_style_sheet(StyleSheet::parse("div { display: block; } scrollbarvertical { width: 10px; }"));
        doc_ = context_.create_document();
        doc_->show();
    }
    // The id must exist in doc_, as the result is dereferenced unchecked; elements of another
    // document are not found here.
    Element& by_id(const char* id) { return *doc_->element_by_id(id); }

    // Declared before context_, which takes its address: members are built in this order and
    // destroyed in reverse, so the font engine outlives the context.
    uidoc_test::FixedFontEngine fonts_;
    Context context_{"test", &fonts_};
    Document* doc_ = nullptr;
};

// The custom colour element of the UI's markup: an attribute names the colour.
class ColourElement : public Element {
public:
    using Element::Element;
    // Looks at the attribute's name, not its value, so a bare primary is enough. If both names
    // arrive in one call, the one later in the list sets the final colour.
    void on_attribute_change(const std::vector<std::string>& names) override {
        for (const std::string& n : names) {
            if (n == "primary") set_property(PropertyId::color, Property::make_colour({29, 93, 226, 255}));
            if (n == "warning") set_property(PropertyId::color, Property::make_colour({247, 158, 8, 255}));
        }
    }
};

TEST_F(DocumentTest, MarkupSubsetBuildsTextBreaksBoldAndCustomElements) {
    // The base sheet has no rule for this tag, so the factory itself makes each new element
    // inline.
    context_.register_instancer("trelic-color", [](Document& d, const std::string& tag) {
        auto e = std::make_unique<ColourElement>(&d, tag);
        e->set_property(PropertyId::display, Property::make_keyword(kw::display_inline));
        return e;
    });
    // Nine children result: text, br, "d ", b, the single space after it, the colour element, " 1
    // ", "<" and " 2 &nbsp;". The lone '<' becomes a text node of its own, which is why the tail
    // is split in three.
    doc_->set_inner_markup(R"(a&lt;b &amp; &quot;c&quot;<br/>d <b>bold</b> <trelic-color primary>Auto</trelic-color></x> 1 < 2 &nbsp;)");
    ASSERT_EQ(doc_->child_count(), 9);
    EXPECT_EQ(doc_->child(0)->text(), "a<b & \"c\"");
    EXPECT_EQ(doc_->child(1)->tag(), "br");
    EXPECT_EQ(doc_->child(2)->text(), "d ");
    EXPECT_EQ(doc_->child(3)->tag(), "b");
    EXPECT_EQ(doc_->child(3)->child(0)->text(), "bold");
    Element& colour = *doc_->child(5);
    EXPECT_NE(dynamic_cast<ColourElement*>(&colour), nullptr);
    EXPECT_TRUE(colour.has_attribute("primary"));
    doc_->update();
    // The colour was set on the element, and its text child shows it by inheritance once update()
    // has computed the styles.
    EXPECT_EQ(colour.child(0)->computed(PropertyId::color).colour, (Colour{29, 93, 226, 255}));
    // A closing tag never opened is ignored; a lone '<' and unknown entities stay text.
    EXPECT_EQ(doc_->child(6)->text(), " 1 ");
    EXPECT_EQ(doc_->child(7)->text(), "<");
    EXPECT_EQ(doc_->child(8)->text(), " 2 &nbsp;");
}

// Compares layout_count() around each change: what alters only painting or scrolling must leave it
// alone, and what can alter a size must raise it by exactly one.
TEST_F(DocumentTest, PaintOnlyChangesKeepTheLayout) {
    doc_->set_inner_markup(R"(<div id="a" style="width: 100px; height: 20px">text</div><div id="b">more</div>)");
    doc_->set_style_sheet(StyleSheet::parse("#a:hover { background: red; opacity: 0.5; } #b:hover { width: 50px; }"));
    doc_->update();
    const int after_first = doc_->layout_count();
    Element& a = by_id("a");
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool relayout;
    };
    // The rows build on each other, so their order matters. Writing 100px is no change only while
    // the inline width is still 100px, and the text row needs the child that the new child row
    // replaces.
    const std::vector<Change> changes = {
        {"background", [&] { a.set_property("background-color", "#123456"); }, false},
        {"colour", [&] { a.set_property("color", "blue"); }, false},
        {"opacity", [&] { a.set_property("opacity", "0.3"); }, false},
        {"transform", [&] { a.set_property("transform", "rotate(10deg) translate(5px, 0)"); }, false},
        {"border colour", [&] { a.set_property("border-color", "red"); }, false},
        {"z-index", [&] { a.set_property("z-index", "3"); }, false},
        {"hover colour rule", [&] { a.set_pseudo_class(pseudo_hover, true); }, false},
        {"scroll", [&] { a.set_scroll_top(5.0f); }, false},
        {"same width again", [&] { a.set_property("width", "100px"); }, false},
        {"width", [&] { a.set_property("width", "120px"); }, true},
        {"hover width rule", [&] { by_id("b").set_pseudo_class(pseudo_hover, true); }, true},
        {"text", [&] { a.child(0)->set_text("changed"); }, true},
        {"new child", [&] { a.set_inner_markup("<div>x</div>"); }, true},
        {"font size", [&] { a.set_property("font-size", "30px"); }, true},
    };
    // A running total: five rows lay out again, so the last expected value is after_first + 5. One
    // layout too many also fails the rows after it, so look at the first failure.
    int expected = after_first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        doc_->update();
        expected += c.relayout ? 1 : 0;
        EXPECT_EQ(doc_->layout_count(), expected);
    }
    // Shows that the hover rule was really applied, not just that a layout ran.
    EXPECT_EQ(by_id("b").box().width, 50.0f);
}

TEST_F(DocumentTest, ScrollingClampsAndBringsElementsIntoView) {
    // Three 60 px blocks make 180 px of content in a 100 px view, so the offset can run from 0 to
    // 80. The 10 px scrollbar leaves 390 of the 400 px width.
    doc_->set_inner_markup(R"(<div id="s" style="height: 100px; overflow-y: auto"><div style="height: 60px"></div>
        <div id="t" style="height: 60px"></div><div style="height: 60px"></div></div>)");
    doc_->update();
    Element& s = by_id("s");
    EXPECT_TRUE(s.box().vertical_scrollbar);
    EXPECT_EQ(s.client_width(), 390.0f);
    EXPECT_EQ(s.scroll_height(), 180.0f);
    // Past the end, the offset is held at 180 - 100 = 80; below, a negative one is held at 0.
    s.set_scroll_top(500.0f);
    EXPECT_EQ(s.scroll_top(), 80.0f);
    s.set_scroll_top(-3.0f);
    EXPECT_EQ(s.scroll_top(), 0.0f);
    Element& t = by_id("t");
    t.scroll_into_view(); // 60..120 in a 100 px view: scroll by 20
    EXPECT_EQ(s.scroll_top(), 20.0f);
    // The absolute position takes the scroll offset into account: 60 - 20 = 40.
    EXPECT_EQ(t.absolute_top(), 40.0f);
    s.set_scroll_top(80.0f);
    // Now the view shows 80..180 and the top of t at 60 lies above it, so scrolling goes back just
    // far enough to line up the tops.
    t.scroll_into_view();
    EXPECT_EQ(s.scroll_top(), 60.0f);
}

// A flex item without a height of its own is measured at its content's height first,
// where nothing overflows: the scroll offset inside it is the one of the final layout.
TEST_F(DocumentTest, AScrollOffsetSurvivesTheFlexItemsContentMeasure) {
    doc_->set_inner_markup(R"(<div style="display: flex; flex-direction: column; height: 100px">
        <div id="item" style="display: flex; flex: 1 1 auto; min-height: 0">
        <div id="s" style="height: 100%; overflow-y: auto; flex: 1"><div style="height: 60px"></div>
        <div style="height: 60px"></div><div style="height: 60px"></div></div></div></div>)");
    doc_->update();
    Element& s = by_id("s");
    // The offset of 50 set next is valid only in this final size, where 180 px of content leaves a
    // range of 80. Measured at its content's height, s would have a range of 0, and clamping there
    // would lose the offset.
    ASSERT_EQ(s.client_height(), 100.0f);
    s.set_scroll_top(50.0f);
    // Left padding forces the layout without touching any height, so the scroll range stays the
    // same.
    by_id("item").set_property(PropertyId::padding_left, Property::make_number(1.0f, Unit::px)); // a new layout
    doc_->update();
    EXPECT_EQ(s.client_height(), 100.0f);
    EXPECT_EQ(s.scroll_top(), 50.0f);
}

// Flex items are sized more than once in a layout (measured, then placed), and a later
// layout asks them the same sizes again: it still sees what changed inside them.
TEST_F(DocumentTest, AFlexItemAskedTheSameSizesInALaterLayoutSeesItsNewContent) {
    doc_->set_inner_markup(R"(<div id="column" style="display: flex; flex-direction: column; width: 200px">
        <div id="item" style="display: flex"><div id="inner" style="width: 50px; height: 30px"></div>
        <div id="word">ab</div></div></div>)");
    doc_->update();
    // The taller child sets the row's height, 30 px here. Together with the word's width this is
    // the baseline for the changes below.
    ASSERT_EQ(by_id("item").box().height, 30.0f);
    const float word_width = by_id("word").box().width;
    ASSERT_GT(word_width, 0.0f);
    // One change alters a fixed height and the other a measured text width, so a size remembered
    // from the first layout would show up in either direction.
    by_id("inner").set_property(PropertyId::height, Property::make_number(50.0f, Unit::px));
    by_id("word").child(0)->set_text("abab");
    doc_->update();
    EXPECT_EQ(by_id("item").box().height, 50.0f);
    EXPECT_EQ(by_id("column").box().height, 50.0f);
    EXPECT_FLOAT_EQ(by_id("word").box().width, 2.0f * word_width) << "its content width is measured again";
}

// What hangs out of a child counts towards the scroll range, unless an element between
// clips it: a row's margin box below the last row can be scrolled into view.
TEST_F(DocumentTest, OverflowingDescendantsWidenTheScrollRangeUnlessClipped) {
    doc_->set_inner_markup(R"(<div id="s" style="height: 100px; overflow-y: auto">
        <div style="height: 60px"></div>
        <div style="height: 20px; overflow: hidden"><div style="height: 300px"></div></div>
        <div style="position: relative; height: 60px"><div id="m" style="position: absolute; left: 0; right: 0;
            top: -16px; bottom: -16px"></div></div></div>)");
    doc_->update();
    Element& s = by_id("s");
    // The blocks add up to 60 + 20 + 60 = 140. The 300 px child is cut off by its parent's hidden
    // overflow and adds nothing, while m spans 64..156 and reaches 16 px below the last row.
    EXPECT_EQ(s.scroll_height(), 140.0f + 16.0f);
    by_id("m").scroll_into_view();
    // m is 92 px high and fits the view, so its bottom edge at 156 is brought to the view's end:
    // 156 - 100 = 56.
    EXPECT_EQ(s.scroll_top(), 56.0f);

    // An absolute box that an outer box places after the boxes between were measured
    // still counts, and where it moves to in the next layout too.
    doc_->set_inner_markup(R"(<div id="outer" style="position: relative; height: 100px; overflow-y: auto">
        <div style="height: 60px"><div><div id="a" style="position: absolute; left: 0; top: 200px; width: 10px;
            height: 10px"></div></div></div></div>)");
    doc_->update();
    // The box is placed against outer, the nearest positioned ancestor, so its bottom is at 200 +
    // 10, whatever the height of the two blocks between. Moving top to 300px gives 310.
    EXPECT_EQ(by_id("outer").scroll_height(), 210.0f);
    by_id("a").set_property("top", "300px");
    doc_->update();
    EXPECT_EQ(by_id("outer").scroll_height(), 310.0f);
}

TEST_F(DocumentTest, TransformsTurnAboutTheCentreWithOwnPercentages) {
    doc_->set_inner_markup(R"(<div id="p" style="position: absolute; left: 100px; top: 50px; width: 100px; height: 40px">
        <div id="c" style="width: 50px; height: 10px"></div></div>)");
    Element& p = by_id("p");
    p.set_property("transform", "rotate(90deg)");
    doc_->update();
    Rect r = p.bounding_rect();
    // The box is 100 x 40 with its centre at (150, 70). A quarter turn swaps the sides, so the new
    // corner is (150 - 20, 70 - 50) = (130, 20). The tolerance covers rounding in the sine and
    // cosine.
    EXPECT_NEAR(r.x, 130.0f, 1e-3f);
    EXPECT_NEAR(r.y, 20.0f, 1e-3f);
    EXPECT_NEAR(r.width, 40.0f, 1e-3f);
    EXPECT_NEAR(r.height, 100.0f, 1e-3f);
    // The percentages refer to p's own size: -50% of 100 is -50 and 25% of 40 is 10.
    p.set_property("transform", "translate(-50%, 25%) scale(2)");
    doc_->update();
    EXPECT_EQ(by_id("c").offset_parent(), &p);
    EXPECT_EQ(by_id("c").offset_left(), 0.0f);
    EXPECT_EQ(p.offset_left(), 100.0f); // layout positions, before transforms
    EXPECT_EQ(p.offset_top(), 50.0f);
    r = by_id("c").bounding_rect(); // the child goes with its parent's transform
    // The child's corner starts 50 px left of and 20 px above the centre of p. Doubling that
    // distance moves it another 50 and 20 px out, and the translation adds -50 and 10, which gives
    // (0, 40).
    EXPECT_NEAR(r.x, 100.0f - 50.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(r.y, 50.0f + 10.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(r.width, 100.0f, 1e-3f);
}

// A clipping box placed past what an int holds (markup is outside data) clips at the
// far edge of the pixel range, never through an undefined conversion.
TEST_F(DocumentTest, AClipFarOutsideTheWindowIsHeldToThePixelRange) {
    doc_->set_inner_markup(R"md(
        <div style="position: absolute; left: -40000000000000000px; top: 30000000000000000px; width: 50px; height: 30px; overflow: hidden">
          <div style="width: 200px; height: 200px; background: #ff0000"></div>
        </div>)md");
    doc_->update();
    uidoc_test::RecordingRenderInterface render;
    context_.render(render);
    // Without this flag the loop would also pass if no draw had a clip at all.
    bool clipped = false;
    for (const auto& d : render.draws) {
        if (d.scissor) {
            clipped = true;
            // The left edge of -4e16 is held at -16777216 and the top of 3e16 at 16777216. The
            // size is only required not to be negative.
            EXPECT_EQ((*d.scissor)[0], -16777216);
            EXPECT_EQ((*d.scissor)[1], 16777216);
            EXPECT_GE((*d.scissor)[2], 0);
            EXPECT_GE((*d.scissor)[3], 0);
        }
    }
    EXPECT_TRUE(clipped);
}

TEST_F(DocumentTest, PaintingFadesClipsOrdersAndTransforms) {
    // The raw string needs the md delimiter because rotate(90deg) is followed by a quote, and that
    // pair would end a plain R"( string.
    doc_->set_inner_markup(R"md(
        <div id="clip" style="position: absolute; left: 10px; top: 20px; width: 50px; height: 30px; overflow: hidden; border: 2px solid black">
          <div id="inner" style="width: 200px; height: 200px; background: #ff0000; opacity: 0.5"></div>
        </div>
        <div id="high" style="position: absolute; z-index: 2; width: 5px; height: 5px; background: #00ff00"></div>
        <div id="low" style="position: absolute; width: 5px; height: 5px; background: #0000ff"></div>
        <div id="turned" style="position: absolute; top: 100px; width: 10px; height: 10px; background: #ffffff; transform: rotate(90deg)"></div>)md");
    doc_->update();
    uidoc_test::RecordingRenderInterface render;
    context_.render(render);
    // Finds the first draw with a vertex of this red, green and blue. Alpha is left out of the
    // comparison because opacity changes it, so the callers pass 0.
    auto draw_of = [&](Colour c) -> const uidoc_test::RecordingRenderInterface::Draw* {
        for (const auto& d : render.draws) {
            for (const Vertex& v : d.vertices) {
                if (v.colour.r == c.r && v.colour.g == c.g && v.colour.b == c.b) return &d;
            }
        }
        return nullptr;
    };
    const auto* inner = draw_of({255, 0, 0, 0});
    ASSERT_NE(inner, nullptr);
    for (const Vertex& v : inner->vertices) EXPECT_LE(v.colour.a, 128); // opacity in the vertex alpha
    ASSERT_TRUE(inner->scissor.has_value());
    // The clip starts inside the 2 px border: 10 + 2 and 20 + 2. The declared 50 x 30 does not
    // include the border, so it is the clip's size unchanged.
    EXPECT_EQ(*inner->scissor, (std::array<int, 4>{12, 22, 50, 30})); // the padding box
    const auto* high = draw_of({0, 255, 0, 0});
    const auto* low = draw_of({0, 0, 255, 0});
    ASSERT_TRUE(high && low);
    // Both pointers lead into render.draws, so the higher address is the later draw.
    EXPECT_GT(high, low); // z-index 2 paints after the later sibling
    EXPECT_FALSE(high->scissor.has_value());
    const auto* turned = draw_of({255, 255, 255, 0});
    ASSERT_TRUE(turned && turned->transform.has_value());
    // The box covers 0..10 by 100..110, so its centre is (5, 105). Read from left to right, the
    // product moves the centre to the origin, turns a quarter and moves it back.
    const Matrix4 expected = Matrix4::translation(-5.0f, -105.0f) * Matrix4::rotation(3.14159265f / 2.0f) *
                             Matrix4::translation(5.0f, 105.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR((*turned->transform)[static_cast<size_t>(i)], expected.m[static_cast<size_t>(i)], 1e-4f);
    // A draw without a CSS transform carries none, not an identity matrix.
    EXPECT_FALSE(high->transform.has_value());
}

TEST_F(DocumentTest, ScrollbarsPaintTheirTrackAndSliderFromTheSheet) {
    // The bar's width still comes from the base sheet; this sheet only colours the parts inside
    // it.
    doc_->set_style_sheet(StyleSheet::parse(R"(
        scrollbarvertical slidertrack { background: #112233; opacity: 0.5; }
        scrollbarvertical sliderbar { background: #445566; }
    )"));
    doc_->set_inner_markup(R"(<div id="s" style="width: 100px; height: 100px; overflow-y: scroll"><div style="height: 400px"></div></div>)");
    doc_->update();
    // 300 is the largest offset, 400 of content less the 100 px view.
    by_id("s").set_scroll_top(300.0f); // the end: the slider sits at the bottom
    uidoc_test::RecordingRenderInterface render;
    context_.render(render);
    const uidoc_test::RecordingRenderInterface::Draw* track = nullptr;
    const uidoc_test::RecordingRenderInterface::Draw* slider = nullptr;
    for (const auto& d : render.draws) {
        // The red channel of the first vertex tells the parts apart: 0x11 is used by the track
        // alone and 0x44 by the slider.
        if (!d.vertices.empty() && d.vertices[0].colour.r == 0x11) track = &d;
        if (!d.vertices.empty() && d.vertices[0].colour.r == 0x44) slider = &d;
    }
    ASSERT_TRUE(track && slider);
    // The 10 px bar lies at the right edge of the 100 px box, and half opacity turns alpha 255
    // into 128.
    EXPECT_EQ(track->translation.x, 90.0f);
    EXPECT_EQ(track->vertices[0].colour.a, 128);
    EXPECT_EQ(slider->translation.y, 75.0f); // a quarter of the track, at its end
}

TEST_F(DocumentTest, RemovedChildrenLeaveTheLayoutAndTheirBoxes) {
    doc_->set_inner_markup(R"(<div id="a" style="height: 10px"></div><div id="b" style="height: 10px"></div>)");
    doc_->update();
    EXPECT_EQ(by_id("b").box().y, 10.0f);
    // remove_child hands ownership to the caller, so the element lives on outside the tree until
    // insert_before takes it back.
    std::unique_ptr<Element> a = doc_->remove_child(&by_id("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    // It is no longer a child, so a second removal finds nothing and returns null.
    EXPECT_EQ(doc_->remove_child(a.get()), nullptr);
    doc_->update();
    // With the first block gone, b moves up to the top, and putting the block back before it
    // restores the 10 px.
    EXPECT_EQ(by_id("b").box().y, 0.0f);
    doc_->insert_before(std::move(a), &by_id("b"));
    doc_->update();
    EXPECT_EQ(by_id("b").box().y, 10.0f);
}

} // namespace document_test

namespace document_test {

TEST_F(DocumentTest, MarkupNestsNoDeeperThanItsLimit) {
    std::string markup;
    // None of these tags is closed, so each div would nest in the one before it; without a limit
    // the walk below would count 1001 steps, text included.
    for (int i = 0; i < 1000; ++i) markup += "<div>";
    markup += "x";
    doc_->set_inner_markup(markup);
    int depth = 0;
    for (Element* e = doc_; e->child_count() > 0; e = e->child(0)) ++depth;
    EXPECT_EQ(depth, 256); // the rest side by side at the deepest level
    doc_->update();
    // The capped tree also goes through a whole layout, and a single one.
    EXPECT_EQ(doc_->layout_count(), 1);
}

} // namespace document_test

namespace document_test {

TEST_F(DocumentTest, ImagesTakeTheirTextureSizeAndShapeAndReleaseIt) {
    uidoc_test::RecordingRenderInterface render;
    // The recorder knows this one name, 64 x 32 pixels. The src "missing" is left out on purpose
    // to play a texture that fails to load.
    render.sources["thumb"] = {64, 32};
    context_.set_render_interface(&render);
    doc_->set_inner_markup(R"(<img id="a" src="thumb"/><img id="b" src="thumb" style="width: 32px; padding: 2px"/>
        <div style="width: 200px"><img id="c" src="thumb" style="display: block; height: 8px"/></div>
        <img id="d" src="missing"/>)");
    doc_->update();
    EXPECT_EQ(by_id("a").box().width, 64.0f);
    EXPECT_EQ(by_id("a").box().height, 32.0f);
    // A width of 32 at the 2:1 shape gives a height of 16, and 2 px of padding on each side makes
    // 36 x 20.
    EXPECT_EQ(by_id("b").box().width, 36.0f);
    EXPECT_EQ(by_id("b").box().height, 20.0f); // 32 x 16 inside the padding
    EXPECT_EQ(by_id("c").box().width, 16.0f);  // a block image keeps its shape, not the line's width
    EXPECT_EQ(by_id("d").box().width, 0.0f);
    const int loads = render.loads;
    // One load for each image: equal names are not shared, and the failed one counts too.
    EXPECT_EQ(loads, 4);
    doc_->set_property("color", "red"); // anything that lays out again asks for nothing new
    by_id("a").set_property("width", "10px");
    doc_->update();
    // The failed image is not tried again either, so a missing file does not cost a load in each
    // layout.
    EXPECT_EQ(render.loads, loads);

    context_.render(render);
    int textured = 0;
    for (const auto& d : render.draws) {
        if (d.texture != 0) {
            ++textured;
            EXPECT_EQ(d.vertices[0].colour, (Colour{255, 255, 255, 255})); // image-color white
        }
    }
    // The three images that loaded; the missing one draws nothing with a texture.
    EXPECT_EQ(textured, 3);

    const size_t released = render.released.size();
    by_id("a").set_attribute("src", "missing");
    doc_->update();
    // Changing the source gives back the old texture, and the new name has no image, so the size
    // falls to 0.
    EXPECT_EQ(render.released.size(), released + 1);
    EXPECT_EQ(by_id("a").image_size().x, 0);
    // reset() destroys the returned element at once, and its texture goes with it, without waiting
    // for an update.
    doc_->remove_child(&by_id("b")).reset();
    EXPECT_EQ(render.released.size(), released + 2);
    // The fixture's context outlives this local interface, so it must be detached before the test
    // ends. The texture still held is the one of c.
    context_.set_render_interface(nullptr); // the rest go with the interface
    EXPECT_EQ(render.released.size(), released + 3);
}

// Releasing a source drops its textures in every document; each image loads it again.
TEST_F(DocumentTest, ReleasingATextureSourceReloadsItEverywhere) {
    uidoc_test::RecordingRenderInterface render;
    render.sources["?game/1/thumb"] = {16, 8};
    render.sources["other"] = {4, 4};
    context_.set_render_interface(&render);
    Document* second = context_.create_document();
    doc_->set_inner_markup(R"(<img id="a" src="?game/1/thumb"/><img id="b" src="other"/>)");
    second->set_inner_markup(R"(<div><img id="c" src="?game/1/thumb"/></div>)");
    context_.update();
    // Images a and c each loaded the same name, in different documents, and b loaded the other.
    ASSERT_EQ(render.loads, 3);

    render.sources["?game/1/thumb"] = {32, 8}; // new bytes under the same name
    const size_t released = render.released.size();
    context_.release_texture_source("?game/1/thumb");
    // Both textures of that name are released during the call itself; the reload waits for the
    // next update.
    EXPECT_EQ(render.released.size(), released + 2);
    context_.update();
    // Two more loads, for a and c. The image b keeps its texture and size.
    EXPECT_EQ(render.loads, 5);
    EXPECT_EQ(by_id("a").image_size().x, 32);
    EXPECT_EQ(second->element_by_id("c")->image_size().x, 32);
    EXPECT_EQ(by_id("b").image_size().x, 4);
    // A name that no image uses is accepted and releases nothing.
    context_.release_texture_source("never loaded");
    EXPECT_EQ(render.released.size(), released + 2);
    context_.set_render_interface(nullptr); // the textures go before the interface does
}

} // namespace document_test

namespace document_test {

// A universal overflow rule reaches the scrollbars' own parts too: they must not grow
// bars of their own (that recursed without end).
TEST_F(DocumentTest, UniversalOverflowGivesScrollbarsNoScrollbars) {
    // The star rule matches all elements, and scroll asks for a horizontal bar even where nothing
    // overflows.
    doc_->set_style_sheet(StyleSheet::parse("* { overflow-y: auto; overflow-x: scroll; } div { height: 40px; }"));
    doc_->set_inner_markup(R"(<div id="a"><div style="height: 200px"></div></div>)");
    context_.update();
    // Reaching this line shows that the update ended; the 200 px child in the 40 px box shows that
    // a itself still scrolls.
    EXPECT_GT(by_id("a").scroll_height(), by_id("a").client_height());
}

TEST_F(DocumentTest, RelativeImageFilesResolveAgainstTheBaseFolder) {
    test::TempFolder folder("uidoc-source-");
    const std::string icon = (folder.path() / "icon.png").string();
    // The file has to exist for the lookup, but its bytes do not matter, as the recorder supplies
    // the size.
    std::ofstream(icon) << "stand-in";
    uidoc_test::RecordingRenderInterface render;
    // The size is registered under the full path alone, so a width of 8 proves that the relative
    // icon.png was resolved before it was loaded.
    render.sources[icon] = {8, 4};
    render.sources["thumb"] = {2, 2};
    context_.set_render_interface(&render);
    doc_->set_base_folder(folder.path());
    doc_->set_inner_markup(R"(<img id="file" src="icon.png"/><img id="named" src="thumb"/><img id="gone" src="none.png"/>)");
    doc_->update();
    EXPECT_EQ(by_id("file").box().width, 8.0f);
    EXPECT_EQ(by_id("named").box().width, 2.0f) << "a name that is no file stays a name";
    EXPECT_EQ(by_id("gone").box().width, 0.0f);
    // A path that is already absolute comes back unchanged, not joined to the base folder again.
    EXPECT_EQ(doc_->resolve_path(icon), icon);
    context_.set_render_interface(nullptr);
}

} // namespace document_test
