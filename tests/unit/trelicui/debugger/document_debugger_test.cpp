// The document debugger on a plain document context drawn in software: hidden it has no
// panel and draws nothing; shown, the pointer picks the element under it, the overlay
// paints its margin, border, padding and content boxes where layout put them, and the
// panel lists the tree, the box, the computed values with the rule each came from, the
// matching rules and the events it received.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "trelicui/document_debugger.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/software_renderer.h"
#include "uidoc/style_inspection.h"

namespace document_debugger_test {
namespace {

using trelicui::BoxOverlayColours;
using trelicui::DocumentDebugger;

// The card takes its values from three sources: the .card class, the #picked id and an inline
// opacity. This lets the panel test tell the sources apart. The second div is there to give the
// tree an entry that is not picked.
constexpr const char* page = R"(<rml><head><style>
  body { background-color: #000000; }
  .card { position: absolute; left: 40px; top: 30px; width: 60px; height: 40px;
          margin: 10px; border-width: 4px; border-color: #ffffff; padding: 6px; background-color: #202020; }
  #picked { z-index: 2; }
</style></head><body><div class="card" id="picked" style="opacity: 1"></div><div id="other"></div></body></rml>)";

// The event is zeroed first, so the fields not set here hold a defined value.
SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The panel's lines of one section, as text.
std::vector<std::string> section_lines(DocumentDebugger& debugger, const char* id) {
    std::vector<std::string> lines;
    // The panel must exist, so the debugger has to be shown and to have run a frame before this is
    // called.
    uidoc::Element* section = debugger.panel()->element_by_id(id);
    // An unknown section and a section without rows both give an empty list, so an empty result
    // alone does not tell them apart.
    if (section == nullptr) return lines;
    for (int i = 0; i < section->child_count(); ++i) {
        uidoc::Element* row = section->child(i);
        // A row without a text child still adds an empty string, which keeps positions in the
        // result equal to row positions.
        lines.push_back(row->child_count() > 0 ? row->child(0)->text() : std::string());
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// Expected colour of an overlay on an opaque pixel, computed with integers. Adding 127 before
// dividing by 255 rounds to the nearest value: 255 at alpha 128 over 0 gives (32640 + 127) / 255 =
// 128. The result is opaque because the pixel below it is.
uidoc::Colour over(uidoc::Colour under, uidoc::Colour c) {
    const auto mix = [&](int u, int o) { return static_cast<uint8_t>((u * (255 - c.a) + o * c.a + 127) / 255); };
    return {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b), 255};
}

::testing::AssertionResult near(uidoc::Colour got, uidoc::Colour want) {
    // Allows a difference of 2 per channel, since the renderer may round its blend differently: 90
    // against 92 passes, 90 against 93 does not. Alpha is not compared.
    const auto close = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                         << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// Loads the page into a real document context and keeps a debugger and a canvas of the same 320 by
// 200 size beside it.
class DocumentDebuggerTest : public testing::Test {
protected:
    void SetUp() override {
        context.set_dimensions({320, 200});
        document = context.load_document_from_markup(page);
        ASSERT_NE(document, nullptr);
        document->show();
        // Lays the page out once, so that a test can send pointer events before its first frame
        // and still hit the card.
        context.update();
        card = document->element_by_id("picked");
    }
    // One frame as the UI's hook runs it.
    void frame() {
        // The debugger updates first, so that changes to its panel are laid out in the same frame.
        // The overlay is drawn after the page, because it blends over the pixels already there.
        debugger.update();
        context.update();
        canvas.clear({0, 0, 0, 255});
        context.render(canvas);
        debugger.render_overlay(canvas);
    }

    uidoc::Context context{"main"};
    uidoc::Document* document = nullptr;
    uidoc::Element* card = nullptr;
    // Declared after context, which it is built on, so it is also destroyed before it.
    DocumentDebugger debugger{context};
    uidoc::SoftwareRenderer canvas{320, 200};
};

TEST_F(DocumentDebuggerTest, HiddenItHasNoPanelAndDrawsNothing) {
    frame();
    // Taken before the debugger sees any input, as the picture the later frame must match byte for
    // byte.
    const std::vector<uint8_t> before = canvas.pixels();
    // The point lies well inside the card, so a visible debugger would pick it.
    debugger.observe_event(motion(80, 60));
    frame();
    EXPECT_EQ(debugger.panel(), nullptr);
    EXPECT_EQ(debugger.picked(), nullptr) << "no input while hidden";
    EXPECT_TRUE(debugger.event_log().empty());
    // The loaded page is still the only document, so no panel was added to the context.
    EXPECT_EQ(context.document_count(), 1);
    EXPECT_EQ(canvas.pixels(), before);
}

TEST_F(DocumentDebuggerTest, TheOverlayCoversTheLaidOutBoxes) {
    debugger.toggle();
    debugger.observe_event(motion(80, 60));
    // Picking happens while the event is observed. No frame has to run in between.
    ASSERT_EQ(debugger.picked(), card);
    frame();
    // Layout: margin box from (40, 30); border box at (50, 40), 80 x 60 (content-box sizing).
    const uidoc::LayoutBox& box = card->box();
    // These guard the probes below, which hold fixed pixel positions. Left is 40 plus the 10 px
    // margin, width is 60 + 2 * 6 + 2 * 4 = 80 and height is 40 + 12 + 8 = 60.
    ASSERT_EQ(card->absolute_left(), 50.0f);
    ASSERT_EQ(card->absolute_top(), 40.0f);
    ASSERT_EQ(box.width, 80.0f);
    ASSERT_EQ(box.height, 60.0f);
    const uidoc::Colour black{0, 0, 0, 255};
    const uidoc::Colour white{255, 255, 255, 255};
    const uidoc::Colour fill{0x20, 0x20, 0x20, 255};
    struct Probe {
        int x, y;
        uidoc::Colour want;
        const char* where;
    };
    // The margin box spans x 40 to 140 and y 30 to 110, the border box 50 to 130 and 40 to 100,
    // the padding box 54 to 126 and 44 to 96. Each expected value blends the overlay over what the
    // page painted there: black body under the margin, white under the border, the card's fill
    // inside.
    const Probe probes[] = {
        {45, 35, over(black, BoxOverlayColours::margin), "margin, top-left"},
        {134, 104, over(black, BoxOverlayColours::margin), "margin, bottom-right"},
        {52, 70, over(white, BoxOverlayColours::border), "left border"},
        {90, 42, over(white, BoxOverlayColours::border), "top border"},
        {57, 70, over(fill, BoxOverlayColours::padding), "left padding"},
        {90, 95, over(fill, BoxOverlayColours::padding), "bottom padding"},
        {90, 70, over(fill, BoxOverlayColours::content), "content"},
        {64, 54, over(fill, BoxOverlayColours::content), "content's top-left pixel"},
        {38, 28, black, "outside the margin"},
        {141, 111, black, "outside the margin, bottom-right"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(canvas.pixel(p.x, p.y), p.want)) << p.where;

    // Hidden again: the page as it was, and the panel gone.
    debugger.toggle();
    frame();
    EXPECT_EQ(debugger.panel(), nullptr);
    // Compared with the plain fill and no blend, at a point where the overlay had tinted the
    // content.
    EXPECT_TRUE(near(canvas.pixel(90, 70), fill));
}

TEST_F(DocumentDebuggerTest, ThePanelShowsTheTreeComputedValuesRulesAndEvents) {
    debugger.toggle();
    debugger.observe_event(motion(80, 60));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F8;
    debugger.observe_event(key);
    frame();
    ASSERT_NE(debugger.panel(), nullptr);

    // The picked element's line starts with "> ". An id is written before the class.
    EXPECT_EQ(section_lines(debugger, "debugger-tree"),
              (std::vector<std::string>{"body", "> div#picked.card", "div#other"}));
    EXPECT_EQ(section_lines(debugger, "debugger-box"),
              (std::vector<std::string>{"border box 50, 40, 80 x 60", "margin 10 10 10 10", "border 4 4 4 4",
                                        "padding 6 6 6 6"}));
    // Each property something set, with the computed value the element uses and its source.
    const std::vector<std::string> properties = section_lines(debugger, "debugger-properties");
    // Width, padding and border colour come from the class rule, two of them through shorthands
    // that have to be reported as single-side properties. The other two come from the id rule and
    // the style attribute.
    for (const auto& [id, source] : {std::pair{uidoc::PropertyId::width, ".card"},
                                     {uidoc::PropertyId::padding_left, ".card"},
                                     {uidoc::PropertyId::border_top_color, ".card"},
                                     {uidoc::PropertyId::z_index, "#picked"},
                                     {uidoc::PropertyId::opacity, "inline"}}) {
        // Built from the library's own names and value texts, so it checks that the panel agrees
        // with them. The two literal lines after the loop pin the actual wording.
        const std::string line = std::string(uidoc::property_name(id)) + ": " +
                                 uidoc::property_value_text(id, card->computed(id)) + "  (" + source + ")";
        EXPECT_TRUE(contains(properties, line)) << line;
    }
    EXPECT_TRUE(contains(properties, "width: 60px  (.card)"));
    EXPECT_TRUE(contains(properties, "opacity: 1  (inline)"));
    const std::vector<std::string> rules = section_lines(debugger, "debugger-rules");
    // The body rule does not match the card, and the inline style is not listed as a rule, which
    // leaves two.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], "#picked { z-index: 2; }") << "the strongest rule first";
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the rule without fixing how the rest is written out.
    EXPECT_EQ(rules[1].rfind(".card { position: absolute;", 0), 0u) << rules[1];
    EXPECT_EQ(section_lines(debugger, "debugger-events"), (std::vector<std::string>{"mousemove 80 60", "keydown F8"}));

    // The panel itself is never picked, and the log keeps its newest lines.
    for (int i = 0; i < 20; ++i) debugger.observe_event(motion(300, 10 + i));
    EXPECT_EQ(debugger.picked(), card);
    EXPECT_EQ(debugger.event_log().size(), DocumentDebugger::logged_events);
    EXPECT_EQ(debugger.event_log().back(), "mousemove 300 29");
}

TEST_F(DocumentDebuggerTest, AnElementThatGoesAwayIsNoLongerPicked) {
    debugger.toggle();
    debugger.observe_event(motion(80, 60));
    ASSERT_EQ(debugger.picked(), card);
    // The debugger is not told about the removal. Its next update has to notice that the picked
    // element has left the document.
    document->remove_child(card);
    frame();
    EXPECT_EQ(debugger.picked(), nullptr);
    // The debugger is still shown, so the panel exists and only its box section is empty.
    EXPECT_TRUE(section_lines(debugger, "debugger-box").empty());
}

} // namespace
} // namespace document_debugger_test
