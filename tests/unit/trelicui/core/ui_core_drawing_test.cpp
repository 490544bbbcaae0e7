// A context whose document is built in code, styled by the base stylesheet and theme
// colour names or made of the library's elements, drawn through the software renderer.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"
#include "trelicui/base_stylesheet.h"
#include "trelicui/color_parser.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/primary_font.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"
#include "uidoc/context.h"
#include "uidoc/software_renderer.h"

namespace ui_core_drawing_test {
namespace {

// Follows a theme colour name from a stylesheet on disk through parsing, the cascade and layout to
// a rendered pixel.
TEST(UiCoreDrawing, ThemeNamedColoursReachThePixels) {
    test::TempFolder folder("trelicui-draw-");
    const std::filesystem::path sheet = folder.path() / "trelic.rcss";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child reads it. One name is capitalised and the other is not, which shows that
    // the lookup accepts both spellings.
    std::ofstream(sheet) << ".swatch { width: 8px; height: 8px; background-color: Primary; }\n"
                            ".swatch.warn { background-color: warning; }\n";
    const test::ChildResult result = test::run_in_child([&] {
        trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
        // Registered before the sheet is loaded, since Primary and warning are theme names that
        // plain CSS does not know.
        trelicui::register_color_parser();
        uidoc::Context library("draw");
        // Exactly two 8 px swatches wide. The flex row puts the first at x 0 to 7 and the second
        // at x 8 to 15.
        library.set_dimensions({16, 8});
        trelicui::load_base_stylesheet(sheet, library);
        uidoc::Document* document = library.create_document();
        document->set_property("display", "flex");
        for (bool warn : {false, true}) {
            uidoc::Element* swatch = document->append_child(document->create_element("div"));
            swatch->set_class("swatch", true);
            // The first swatch matches .swatch alone. The second also matches .swatch.warn, whose
            // two classes outrank the single one, so its background replaces Primary.
            swatch->set_class("warn", warn);
        }
        document->show();
        trelicui::ContextId id = trelicui::create_context(document);
        id.open();
        EXPECT_EQ(id.get_rml_document(), document);
        id.close();
        library.update();
        uidoc::SoftwareRenderer picture(16, 8);
        // Opaque black makes a swatch that was not drawn show up as a wrong colour.
        picture.clear({0, 0, 0, 255});
        library.render(picture);
        // Samples are taken inside the swatches, away from their edges: x 3 lies in 0 to 7 and x
        // 12 in 8 to 15.
        EXPECT_EQ(picture.pixel(3, 4), trelicui::theme::get_color(trelicui::theme::color::Primary));
        EXPECT_EQ(picture.pixel(12, 4), trelicui::theme::get_color(trelicui::theme::color::Warning));
        // Contexts are destroyed while library, which created their document, is still alive.
        trelicui::destroy_all_contexts();
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(UiCoreDrawing, ElementsMadeInCodeReachThePixels) {
    using trelicui::theme::color;
    const test::ChildResult result = test::run_in_child([] {
        uidoc::Context library("draw");
        library.set_dimensions({24, 8});
        uidoc::Document* document = library.create_document();
        document->show();
        trelicui::ContextId id = trelicui::create_context(document);
        id.open();
        trelicui::Document* root = id.get_document();
        root->set_display(trelicui::Display::Flex);
        // Swatches carry no position. The flex root places them in the order they are created, at
        // x 0, 8 and 16, and the samples at 3, 12 and 20 rely on that order.
        const auto swatch = [&](color c) {
            trelicui::Element* e = id.create_element<trelicui::Element>(root);
            e->set_width(8, trelicui::Unit::Px);
            e->set_height(8, trelicui::Unit::Px);
            e->set_background_color(c);
            return e;
        };
        swatch(color::Primary);
        trelicui::Element* hovered = swatch(color::Warning);
        trelicui::Style hover;
        hover.set_background_color(color::Success);
        // Adding a named style does not apply it. The swatch keeps Warning in the first drawing
        // and turns to Success only once "hover" is enabled.
        hovered->add_style(&hover, "hover");
        trelicui::Element* hidden = swatch(color::Danger);
        // A hidden element keeps its place in the layout but paints nothing, so the background
        // shows at x 20.
        hidden->set_visibility(trelicui::Visibility::Hidden);
        // The context's own updates run before the library's, so that style changes reach the
        // document before it is laid out and rendered. Each call uses a new renderer, so no pixel
        // can be left over from the previous drawing.
        const auto draw = [&] {
            id.process_updates();
            library.update();
            uidoc::SoftwareRenderer picture(24, 8);
            picture.clear({0, 0, 0, 255});
            library.render(picture);
            return std::vector<uidoc::Colour>{picture.pixel(3, 4), picture.pixel(12, 4), picture.pixel(20, 4)};
        };
        const uidoc::Colour black{0, 0, 0, 255};
        EXPECT_EQ(draw(), (std::vector<uidoc::Colour>{trelicui::theme::get_color(color::Primary),
                                                      trelicui::theme::get_color(color::Warning), black}));
        // Both changes are made between two drawings on the same elements, so the second result
        // shows that existing elements are restyled and not only new ones.
        hovered->set_style_enabled("hover", true);
        hidden->set_visibility(trelicui::Visibility::Visible);
        EXPECT_EQ(draw(), (std::vector<uidoc::Colour>{trelicui::theme::get_color(color::Primary),
                                                      trelicui::theme::get_color(color::Success),
                                                      trelicui::theme::get_color(color::Danger)}));
        id.close();
        trelicui::destroy_all_contexts();
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

} // namespace
} // namespace ui_core_drawing_test
