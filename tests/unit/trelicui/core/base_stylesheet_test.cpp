/*
 * Checks the stylesheet text built into the UI library, how the engine parses it together with a
 * stylesheet file, and what happens when that file can't be read. The text is built once per
 * process from the registered primary font, and a failed load ends the process, so each scenario
 * runs in a child of its own. A child registers the font first, then builds or loads, and the
 * parent judges the exit status and, for failures, the message.
 */
#include "trelicui/base_stylesheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"
#include "trelicui/color_parser.h"
#include "trelicui/primary_font.h"
#include "uidoc/document.h"

namespace base_stylesheet_test {
namespace {

// Compared byte for byte, so spacing and blank lines count. Only the font family in the body rule
// comes from the registration; the two blank lines after that rule are part of the text too.
const char* const expected_text = R"(body {
  width: 100%;
  height: 100%;
  color: Text;
  font-size: 20dp;
  letter-spacing: 0dp;
  line-height: 20dp;
  font-style: normal;
  font-weight: 400;
  font-family: "LatoLatin";
}


*, *:before, *:after {
  box-sizing: border-box;
}
div, p, h1 {
  display: block;
}
em {
  font-style: italic;
}
strong {
  font-weight: bold;
}
select {
  text-align: left;
}
p {
  text-align: left;
}
input.text, input.password, select, textarea {
  height: auto;
}
input.radio {
  flex: 0;
  width: 0dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}
input.checkbox {
  width: 20dp;
  height: 20dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}
scrollbarvertical, scrollbarhorizontal {
  margin: 0;
  border: 0;
}
scrollbarvertical slidertrack, scrollbarhorizontal slidertrack {
  background: PrimaryL;
  opacity: 0.05;
}
scrollbarvertical sliderbar, scrollbarhorizontal sliderbar {
  border-radius: 5dp;
  background: PrimaryL;
  opacity: 0.1;
}
scrollbarvertical sliderbar:hover:not(:active), scrollbarhorizontal sliderbar:hover:not(:active) {
  opacity: 0.2;
}
scrollbarvertical sliderbar:active, scrollbarhorizontal sliderbar:active {
  opacity: 0.3;
}
scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc, scrollbarhorizontal sliderarrowdec, scrollbarhorizontal sliderarrowinc {
  width: 0;
  height: 0;
}
scrollbarvertical {
  width: 12dp;
}
scrollbarvertical slidertrack {
  width: 12dp;
}
scrollbarvertical sliderbar {
  width: 12dp;
}
scrollbarhorizontal {
  height: 12dp;
}
scrollbarhorizontal slidertrack {
  height: 12dp;
}
scrollbarhorizontal sliderbar {
  height: 12dp;
})";

// The fixed rules after the body rule and its separating newline.
constexpr size_t fixed_rules_length = 1523;

TEST(BaseStylesheet, TextIsTheGeneratedBodyRuleThenTheFixedRules) {
    const test::ChildResult result = test::run_in_child([] {
        trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
        const std::string& text = trelicui::build_base_stylesheet_text();
        EXPECT_EQ(text, expected_text);
        // The first closing brace ends the body rule. Adding 3 steps over the brace, its newline
        // and one more newline, so the second blank line is counted in the length of the fixed
        // rules.
        const size_t body_end = text.find("}\n") + 3;
        EXPECT_EQ(text.size() - body_end, fixed_rules_length);
        trelicui::register_primary_font("Other.ttf", "Other");
        // The same address and the old text show that registering another font after the first
        // build has no effect; the font has to be registered before anything asks for the text.
        EXPECT_EQ(&trelicui::build_base_stylesheet_text(), &text);
        EXPECT_EQ(trelicui::build_base_stylesheet_text(), expected_text) << "built once";
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(BaseStylesheet, EngineParsesEveryRuleAndTheFileComesAfter) {
    test::TempFolder folder("trelicui-base-");
    const std::filesystem::path sheet = folder.path() / "trelic.rcss";
    std::ofstream(sheet) << "body { font-size: 30dp; }\n.extra { opacity: 0.5; }\n";
    const test::ChildResult result = test::run_in_child([&] {
        std::vector<std::string> problems;
        // Installed before the load so that every complaint from parsing lands in the list, which
        // must stay empty.
        uidoc::set_style_log([&](const std::string& message) { problems.push_back(message); });
        trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
        // Needed before the load: the rules name theme colours such as Text and PrimaryL, which
        // plain CSS colour syntax doesn't know.
        trelicui::register_color_parser();
        uidoc::Context context("base");
        trelicui::load_base_stylesheet(sheet, context);
        // The message is evaluated only when the expectation fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        // One rule per selector: the body, 36 fixed, then the file's two.
        const auto& rules = trelicui::base_stylesheet().rules();
        // A block with a selector list counts once per selector: "div, p, h1" makes three rules
        // and "*, *:before, *:after" another three. Adding a selector to the fixed text changes
        // this total.
        EXPECT_EQ(rules.size(), 39u);
        EXPECT_EQ(context.base_style_sheet().rules().size(), 39u);
        uidoc::Document* document = context.create_document();
        document->update();
        const uidoc::Property& size = document->computed(uidoc::PropertyId::font_size);
        // Both body rules have the same specificity, so the later one decides: 30 from the file
        // replaces 20 from the base text. The colour and font family checked below aren't in the
        // file's rule and keep their base values.
        EXPECT_EQ(size.number, 30.0f) << "the file's body rule wins";
        EXPECT_EQ(document->computed(uidoc::PropertyId::color).colour,
                  trelicui::theme::get_color(trelicui::theme::color::Text));
        EXPECT_EQ(document->computed(uidoc::PropertyId::font_family).text, "LatoLatin");
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

// Covers the two ways a load can fail: a path that doesn't exist fails at opening, while a folder,
// even one named like a stylesheet, can be opened but fails at the first read.
TEST(BaseStylesheet, UnreadableFileEndsTheProgramAskingForTheAssets) {
    test::TempFolder folder("trelicui-base-");
    std::filesystem::create_directory(folder.path() / "folder.rcss");
    const struct {
        std::filesystem::path path;
        const char* operation;
    } cases[] = {{folder.path() / "trelic.rcss", "open"}, {folder.path() / "folder.rcss", "read"}};
    for (const auto& c : cases) {
        // One child per case, because the load itself ends the process and nothing after it would
        // run.
        const test::ChildResult result = test::run_in_child([&] {
            trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
            uidoc::Context context("base");
            trelicui::load_base_stylesheet(c.path, context);
        });
        // The exit status is 1, and the message names the step that failed as well as the full
        // path.
        EXPECT_TRUE(test::exited_with(result, 1,
                                      std::string("Failed to ") + c.operation + " required UI stylesheet: " +
                                          c.path.string() +
                                          "\nRestore the application's assets directory and try again."));
    }
}

} // namespace
} // namespace base_stylesheet_test
