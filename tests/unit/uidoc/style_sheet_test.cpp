// Style-sheet text: colours, values, shorthands, selectors, the cascade and inheritance.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace style_sheet_test {
using namespace uidoc;

TEST(StyleColour, DefaultParserReadsHexRgbAndNames) {
    struct Case {
        const char* text;
        bool ok;
        Colour expected;
    };
    const Case cases[] = {
        {"#fff", true, {255, 255, 255, 255}},     {"#FFFFFF", true, {255, 255, 255, 255}},
        {"#f008", true, {255, 0, 0, 136}},        {"#12345", false, {}},
        {"#12345g", false, {}},                   {"rgb(300, -5, 50%)", true, {255, 0, 127, 255}},
        {"rgba(0, 0, 0, 0.5)", true, {0, 0, 0, 127}}, {"rgba(1, 2, 3)", false, {}},
        {"rgb(1, 2, 3, 4)", false, {}},           {"Transparent", true, {0, 0, 0, 0}},
        {"notacolour", false, {}},                {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Colour out{};
        EXPECT_EQ(parse_colour_default(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST(StyleColour, AReplacementParserServesEveryColourProperty) {
    set_colour_parser([](std::string_view text, Colour& out) {
        if (text == "Primary") {
            out = {29, 93, 226, 255};
            return true;
        }
        return parse_colour_default(text, out);
    });
    std::vector<Declaration> d = parse_declarations("color: Primary; border-color: Primary; background: #000");
    set_colour_parser(nullptr);
    ASSERT_EQ(d.size(), 6u);
    for (const Declaration& x : d) {
        ASSERT_EQ(x.value.unit, Unit::colour);
    }
    EXPECT_EQ(d[0].value.colour, (Colour{29, 93, 226, 255}));
    EXPECT_EQ(d[4].value.colour, (Colour{29, 93, 226, 255}));
    EXPECT_EQ(d[5].value.colour, (Colour{0, 0, 0, 255}));
}

TEST(StyleValues, ShorthandsExpandAsStyleSheetsWriteThem) {
    auto one = [](const char* name, const char* value) {
        std::vector<Declaration> out;
        EXPECT_TRUE(parse_declaration(name, value, out)) << name << ": " << value;
        return out;
    };
    std::vector<Declaration> m = one("margin", "1px 2dp 3%");
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].id, PropertyId::margin_top);
    EXPECT_EQ(m[1].value.unit, Unit::dp);
    EXPECT_EQ(m[2].value.unit, Unit::percent);
    EXPECT_EQ(m[3].id, PropertyId::margin_left);
    EXPECT_EQ(m[3].value.number, 2.0f); // left repeats right

    std::vector<Declaration> f = one("flex", "1");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].value.number, 1.0f);
    EXPECT_EQ(f[1].value.number, 1.0f);
    EXPECT_EQ(f[2].value.unit, Unit::percent); // a lone grow factor has basis 0
    std::vector<Declaration> none = one("flex", "none");
    EXPECT_EQ(none[1].value.number, 0.0f);
    EXPECT_TRUE(none[2].value.is_keyword(kw::auto_));
    std::vector<Declaration> big = one("flex", "1 1 1000%");
    EXPECT_EQ(big[2].value.number, 1000.0f);

    std::vector<Declaration> b = one("border", "2px solid red");
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(b[0].value.number, 2.0f);
    EXPECT_EQ(b[4].value.colour, (Colour{255, 0, 0, 255}));

    std::vector<Declaration> o = one("overflow", "hidden auto");
    EXPECT_EQ(o[0].value.keyword, kw::overflow_hidden);
    EXPECT_EQ(o[1].value.keyword, kw::overflow_auto);

    std::vector<Declaration> t = one("transform", "translate(-50%, 10dp) rotate(0.25turn) scale(2)");
    ASSERT_EQ(t.size(), 1u);
    const TransformList& list = *t[0].value.transform;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].x_unit, Unit::percent);
    EXPECT_EQ(list[0].y_unit, Unit::dp);
    EXPECT_FLOAT_EQ(list[1].x, 90.0f);
    EXPECT_EQ(list[2].y, 2.0f);

    std::vector<Declaration> bad;
    for (auto [name, value] : {std::pair{"width", "10em"}, {"display", "grid"}, {"flex", "1 2 3 4"},
                                {"transform", "skew(10deg)"}, {"nosuch", "1px"}, {"margin", ""}}) {
        EXPECT_FALSE(parse_declaration(name, value, bad)) << name;
    }
    EXPECT_TRUE(bad.empty());
}

class CascadeTest : public ::testing::Test {
protected:
    Element& make(const std::string& markup) {
        doc_ = context_.create_document();
        doc_->set_inner_markup(markup);
        return *doc_;
    }
    void sheet(const char* text) { doc_->set_style_sheet(StyleSheet::parse(text, "test")); }
    Element& by_id(const char* id) { return *doc_->element_by_id(id); }

    uidoc_test::FixedFontEngine fonts_;
    Context context_{"cascade", &fonts_};
    Document* doc_ = nullptr;
};

TEST_F(CascadeTest, SpecificityThenOrderThenInline) {
    make(R"(<div id="a" class="x y"><span id="s" class="x">t</span></div>)");
    sheet(R"(
        #a { width: 10px; }
        div.x.y { width: 20px; height: 1px; }
        div { width: 30px; height: 2px; padding-left: 1px; }
        div { padding-left: 2px; }
        .x { opacity: 0.5; }
        div > span.x { opacity: 0.25; }
        body > span { opacity: 0.75; }
        div span { height: 7px; }
    )");
    by_id("a").set_property("height", "3px");
    doc_->update();
    Element& a = by_id("a");
    EXPECT_EQ(a.computed(PropertyId::width).number, 10.0f);       // id beats classes
    EXPECT_EQ(a.computed(PropertyId::height).number, 3.0f);       // inline beats all
    EXPECT_EQ(a.computed(PropertyId::padding_left).number, 2.0f); // later wins at a tie
    Element& s = by_id("s");
    EXPECT_EQ(s.computed(PropertyId::opacity).number, 0.25f); // a class and two tags beat one class; body > span is not its parent
    EXPECT_EQ(s.computed(PropertyId::height).number, 7.0f);
}

// The bars a scrolling element gets are styled by the sheets too: one that makes every
// element scroll must not give the bars bars of their own.
TEST_F(CascadeTest, ScrollbarsTakeTheSheetsButNeverScrollThemselves) {
    make(R"(<div id="box" style="width: 100px; height: 50px"><p>text</p></div>)");
    sheet("div { display: block; } * { overflow: scroll; } scrollbarvertical { width: 7px; }");
    doc_->update(); // ended in a stack overflow when the bars scrolled too
    const Element& box = by_id("box");
    EXPECT_TRUE(box.box().vertical_scrollbar);
    EXPECT_EQ(box.client_width(), 93.0f) << "the sheet's bar width";
}

TEST_F(CascadeTest, PseudoClassesNotAndGeneratedBoxes) {
    make(R"(<div id="bar"></div><div id="other"></div>)");
    sheet(R"(
        *, *:before, *:after { box-sizing: border-box; }
        div:before { width: 99px; }
        div { opacity: 1; }
        div:hover:not(:active) { opacity: 0.2; }
        div:active { opacity: 0.3; }
        div:checked { width: 5px; }
        div:disabled:focus { width: 6px; }
    )");
    Element& bar = by_id("bar");
    doc_->update();
    EXPECT_EQ(bar.computed(PropertyId::box_sizing).keyword, kw::border_box);
    EXPECT_TRUE(bar.computed(PropertyId::width).is_keyword(kw::auto_)); // ::before styles no real element
    bar.set_pseudo_class(pseudo_hover, true);
    doc_->update();
    EXPECT_EQ(bar.computed(PropertyId::opacity).number, 0.2f);
    bar.set_pseudo_class(pseudo_active, true);
    doc_->update();
    EXPECT_EQ(bar.computed(PropertyId::opacity).number, 0.3f);
    bar.set_pseudo_class(pseudo_checked, true);
    bar.set_pseudo_class(pseudo_disabled, true);
    doc_->update();
    EXPECT_TRUE(bar.is_pseudo_class_set("checked"));
    EXPECT_EQ(bar.computed(PropertyId::width).number, 5.0f);
    bar.set_pseudo_class(pseudo_focus, true);
    doc_->update();
    EXPECT_EQ(bar.computed(PropertyId::width).number, 6.0f);
    EXPECT_EQ(by_id("other").computed(PropertyId::opacity).number, 1.0f);
}

// A pseudo-class weighs as much as a class: hover and focus looks written as
// "tag:state" must beat a plain class rule, wherever the class rule stands.
TEST_F(CascadeTest, APseudoClassWeighsAsMuchAsAClass) {
    make(R"(<div id="b" class="x"></div>)");
    sheet(R"(
        div:hover { opacity: 0.2; }
        .x { opacity: 0.5; width: 1px; }
        div.x { height: 1px; }
        div:focus { height: 2px; }
        :active { width: 3px; }
    )");
    Element& b = by_id("b");
    doc_->update();
    EXPECT_EQ(b.computed(PropertyId::opacity).number, 0.5f);
    b.set_pseudo_class(pseudo_hover, true);
    b.set_pseudo_class(pseudo_focus, true);
    b.set_pseudo_class(pseudo_active, true);
    doc_->update();
    EXPECT_EQ(b.computed(PropertyId::opacity).number, 0.2f) << "div:hover beats .x written after it";
    EXPECT_EQ(b.computed(PropertyId::height).number, 2.0f) << "div:focus ties div.x and comes later";
    EXPECT_EQ(b.computed(PropertyId::width).number, 3.0f) << ":active ties .x and comes later";
}

TEST_F(CascadeTest, InheritanceFontSizesAndDp) {
    make(R"(<div id="p"><div id="c"><span id="g">x</span></div></div>)");
    sheet(R"(
        #p { color: #102030; background: #fff; font-size: 20dp; line-height: 1.5; }
        #c { font-size: 50%; }
    )");
    context_.set_dp_ratio(dp_ratio_for_height(540));
    EXPECT_FLOAT_EQ(context_.dp_ratio(), 0.5f);
    doc_->update();
    Element& g = by_id("g");
    EXPECT_EQ(g.computed(PropertyId::color).colour, (Colour{16, 32, 48, 255}));
    EXPECT_EQ(g.computed(PropertyId::background_color).colour.a, 0);  // not inherited
    EXPECT_EQ(by_id("p").computed(PropertyId::font_size).number, 10.0f); // 20 dp at half a pixel
    EXPECT_EQ(g.computed(PropertyId::font_size).number, 5.0f);           // the size inherits, not the %
    EXPECT_EQ(g.computed(PropertyId::line_height).unit, Unit::number);   // the factor inherits
    // Local lookup: inline or from the sheets, never inherited.
    EXPECT_EQ(g.local_property(PropertyId::color), nullptr);
    ASSERT_NE(by_id("c").local_property(PropertyId::font_size), nullptr);
    by_id("c").set_property(PropertyId::font_size, Property::length(3.0f, Unit::px));
    EXPECT_EQ(by_id("c").local_property(PropertyId::font_size)->number, 3.0f);
    by_id("c").remove_property(PropertyId::font_size);
    doc_->update();
    EXPECT_EQ(by_id("c").local_property(PropertyId::font_size)->unit, Unit::percent);
}

// Elements the cascade cannot tell apart share their values: one that looks alike but
// is not (the same number in another unit), or that changes later, has its own, and so
// do its children.
TEST_F(CascadeTest, LookAlikeElementsShareValuesUntilOneOfThemChanges) {
    make(R"(<div><div id="a" class="r"><span id="ta">x</span></div><div id="b" class="r"><span id="tb">x</span></div>
        <div id="c" class="r"><span id="tc">x</span></div></div>)");
    sheet(".r { width: 10px; color: #102030; }");
    by_id("a").set_property("height", "4px");
    by_id("b").set_property("height", "4px");
    by_id("c").set_property("height", "4dp");
    doc_->update();
    EXPECT_EQ(by_id("b").computed(PropertyId::height).unit, Unit::px);
    EXPECT_EQ(by_id("c").computed(PropertyId::height).unit, Unit::dp);
    by_id("a").set_property("color", "#405060");
    doc_->update();
    EXPECT_EQ(by_id("ta").computed(PropertyId::color).colour, (Colour{64, 80, 96, 255}));
    EXPECT_EQ(by_id("b").computed(PropertyId::color).colour, (Colour{16, 32, 48, 255}));
    EXPECT_EQ(by_id("tb").computed(PropertyId::color).colour, (Colour{16, 32, 48, 255}));
    EXPECT_EQ(by_id("tc").computed(PropertyId::color).colour, (Colour{16, 32, 48, 255}));
}

// A page that throws its rows away and builds them again as they were (the controls
// page's re-render) gets the values it had: the cascade builds no set of values for
// them. A row built otherwise, or new rules, still get values of their own.
TEST_F(CascadeTest, RowsBuiltAgainAsTheyWereTakeTheKeptValues) {
    make(R"(<div id="list"></div>)");
    sheet(".row { height: 20px; color: #102030; } .row span { width: 5px; }");
    Element& list = by_id("list");
    auto build_rows = [&](const char* height) {
        while (list.child_count() > 0) list.remove_child(list.child(0));
        for (int i = 0; i < 12; ++i) {
            auto row = doc_->create_element("div");
            row->set_attribute("class", "row");
            row->set_property("padding-left", height);
            auto label = doc_->create_element("span");
            label->append_child(doc_->create_text_node("Row " + std::to_string(i)));
            row->append_child(std::move(label));
            list.append_child(std::move(row));
        }
    };
    build_rows("4px");
    doc_->update();
    const uint64_t first = doc_->style_sets_built();
    ASSERT_GT(first, 0u);
    // Look-alike rows share one set: the same value lives at the same place.
    EXPECT_EQ(&list.child(3)->child(0)->computed(PropertyId::width), &list.child(7)->child(0)->computed(PropertyId::width));

    build_rows("4px");
    doc_->update();
    EXPECT_EQ(doc_->style_sets_built(), first) << "the rebuilt rows computed their values again";
    EXPECT_EQ(list.child(3)->computed(PropertyId::height).number, 20.0f);
    EXPECT_EQ(list.child(3)->child(0)->computed(PropertyId::width).number, 5.0f);
    EXPECT_EQ(list.child(3)->child(0)->child(0)->computed(PropertyId::color).colour, (Colour{16, 32, 48, 255}));

    // Another inline value: the row, its label and the label's text each need a set.
    build_rows("6px");
    doc_->update();
    EXPECT_EQ(doc_->style_sets_built(), first + 3u);
    EXPECT_EQ(list.child(0)->computed(PropertyId::padding_left).number, 6.0f);

    // New rules, or a new dp ratio (font sizes are resolved with it): nothing kept from
    // before answers.
    sheet(".row { height: 30px; color: #102030; font-size: 10dp; } .row span { width: 5px; }");
    doc_->update();
    EXPECT_GT(doc_->style_sets_built(), first + 3u);
    EXPECT_EQ(list.child(0)->computed(PropertyId::height).number, 30.0f);
    EXPECT_EQ(list.child(0)->child(0)->computed(PropertyId::font_size).number, 10.0f);
    context_.set_dp_ratio(2.0f);
    doc_->update();
    EXPECT_EQ(list.child(0)->child(0)->computed(PropertyId::font_size).number, 20.0f);
}

TEST_F(CascadeTest, UnreadableRulesAreDroppedWholeAndLogged) {
    std::vector<std::string> log;
    set_style_log([&](const std::string& line) { log.push_back(line); });
    make(R"(<div id="a"></div>)");
    sheet(R"(
        div, div::-webkit-scrollbar { width: 1px; }
        div:nosuch { width: 2px; }
        @media screen { div { width: 3px; } }
        div { width: 4px; height: oops; color: red }
    )");
    set_style_log(nullptr);
    doc_->update();
    Element& a = by_id("a");
    EXPECT_EQ(a.computed(PropertyId::width).number, 4.0f);
    EXPECT_EQ(a.computed(PropertyId::color).colour, (Colour{255, 0, 0, 255}));
    EXPECT_EQ(log.size(), 3u); // two selectors and one declaration
}

} // namespace style_sheet_test

namespace style_sheet_test {

// The UI's assets sheet must be read whole: a rule or declaration the engine drops
// would silently change every screen.
TEST(AssetsStyleSheet, EveryRuleAndDeclarationIsUnderstood) {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/../../assets/trelic.rcss");
    ASSERT_TRUE(in) << "assets/trelic.rcss is missing";
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> log;
    set_style_log([&](const std::string& line) { log.push_back(line); });
    const StyleSheet sheet = StyleSheet::parse(text.str(), "trelic.rcss");
    set_style_log(nullptr);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_GE(sheet.rules().size(), 10u);

    uidoc_test::FixedFontEngine fonts;
    Context context("assets", &fonts);
    context.set_base_style_sheet(sheet);
    Document* doc = context.create_document();
    doc->set_inner_markup(R"(<button id="b">Go</button><selectbox id="s"></selectbox>)");
    doc->update();
    EXPECT_EQ(doc->element_by_id("b")->computed(PropertyId::display).keyword, kw::display_inline_block);
    EXPECT_EQ(doc->element_by_id("b")->computed(PropertyId::cursor).text, "pointer");
    EXPECT_EQ(doc->element_by_id("s")->computed(PropertyId::position).keyword, kw::position_absolute);
}

} // namespace style_sheet_test
