// A context whose document is built in code, styled by the base stylesheet and theme
// colour names, drawn through the software renderer.
#include <gtest/gtest.h>

#include <fstream>

#include "child_process.h"
#include "temp_folder.h"
#include "trelicui/base_stylesheet.h"
#include "trelicui/color_parser.h"
#include "trelicui/primary_font.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"
#include "uidoc/context.h"
#include "uidoc/software_renderer.h"

namespace ui_core_drawing_test {
namespace {

TEST(UiCoreDrawing, ThemeNamedColoursReachThePixels) {
    test::TempFolder folder("trelicui-draw-");
    const std::filesystem::path sheet = folder.path() / "trelic.rcss";
    std::ofstream(sheet) << ".swatch { width: 8px; height: 8px; background-color: Primary; }\n"
                            ".swatch.warn { background-color: warning; }\n";
    const test::ChildResult result = test::run_in_child([&] {
        trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
        trelicui::register_color_parser();
        uidoc::Context library("draw");
        library.set_dimensions({16, 8});
        trelicui::load_base_stylesheet(sheet, library);
        uidoc::Document* document = library.create_document();
        document->set_property("display", "flex");
        for (bool warn : {false, true}) {
            uidoc::Element* swatch = document->append_child(document->create_element("div"));
            swatch->set_class("swatch", true);
            swatch->set_class("warn", warn);
        }
        document->show();
        trelicui::ContextId id = trelicui::create_context(document);
        id.open();
        EXPECT_EQ(id.get_rml_document(), document);
        id.close();
        library.update();
        uidoc::SoftwareRenderer picture(16, 8);
        picture.clear({0, 0, 0, 255});
        library.render(picture);
        EXPECT_EQ(picture.pixel(3, 4), trelicui::theme::get_color(trelicui::theme::color::Primary));
        EXPECT_EQ(picture.pixel(12, 4), trelicui::theme::get_color(trelicui::theme::color::Warning));
        trelicui::destroy_all_contexts();
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

} // namespace
} // namespace ui_core_drawing_test
