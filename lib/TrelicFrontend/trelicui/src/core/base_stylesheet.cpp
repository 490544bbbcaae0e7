/*
 * Builds the style rules that every document of a context starts from. Generated text, made of a
 * body rule from the theme's typography and a block of fixed rules, is parsed first, and a
 * stylesheet file is then merged into it. The result is kept in one process-wide sheet and also
 * handed to the context. A stylesheet file that cannot be opened or read ends the program.
 */
#include "trelicui/base_stylesheet.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include "pallix/errors.h"
#include "trelicui/primary_font.h"
#include "trelicui/theme.h"

namespace trelicui {
namespace {

// clang-format off
constexpr const char* fixed_rules =
    "\n"
    "*, *:before, *:after {\n"
    "  box-sizing: border-box;\n"
    "}\n"
    "div, p, h1 {\n"
    "  display: block;\n"
    "}\n"
    "em {\n"
    "  font-style: italic;\n"
    "}\n"
    "strong {\n"
    "  font-weight: bold;\n"
    "}\n"
    "select {\n"
    "  text-align: left;\n"
    "}\n"
    "p {\n"
    "  text-align: left;\n"
    "}\n"
    "input.text, input.password, select, textarea {\n"
    "  height: auto;\n"
    "}\n"
    "input.radio {\n"
    "  flex: 0;\n"
    "  width: 0dp;\n"
    "  nav-up: auto;\n"
    "  nav-right: auto;\n"
    "  nav-down: auto;\n"
    "  nav-left: auto;\n"
    "  tab-index: auto;\n"
    "  focus: auto;\n"
    "}\n"
    "input.checkbox {\n"
    "  width: 20dp;\n"
    "  height: 20dp;\n"
    "  nav-up: auto;\n"
    "  nav-right: auto;\n"
    "  nav-down: auto;\n"
    "  nav-left: auto;\n"
    "  tab-index: auto;\n"
    "  focus: auto;\n"
    "}\n"
    "scrollbarvertical, scrollbarhorizontal {\n"
    "  margin: 0;\n"
    "  border: 0;\n"
    "}\n"
    "scrollbarvertical slidertrack, scrollbarhorizontal slidertrack {\n"
    "  background: PrimaryL;\n"
    "  opacity: 0.05;\n"
    "}\n"
    "scrollbarvertical sliderbar, scrollbarhorizontal sliderbar {\n"
    "  border-radius: 5dp;\n"
    "  background: PrimaryL;\n"
    "  opacity: 0.1;\n"
    "}\n"
    "scrollbarvertical sliderbar:hover:not(:active), scrollbarhorizontal sliderbar:hover:not(:active) {\n"
    "  opacity: 0.2;\n"
    "}\n"
    "scrollbarvertical sliderbar:active, scrollbarhorizontal sliderbar:active {\n"
    "  opacity: 0.3;\n"
    "}\n"
    "scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc, scrollbarhorizontal sliderarrowdec, scrollbarhorizontal sliderarrowinc {\n"
    "  width: 0;\n"
    "  height: 0;\n"
    "}\n"
    "scrollbarvertical {\n"
    "  width: 12dp;\n"
    "}\n"
    "scrollbarvertical slidertrack {\n"
    "  width: 12dp;\n"
    "}\n"
    "scrollbarvertical sliderbar {\n"
    "  width: 12dp;\n"
    "}\n"
    "scrollbarhorizontal {\n"
    "  height: 12dp;\n"
    "}\n"
    "scrollbarhorizontal slidertrack {\n"
    "  height: 12dp;\n"
    "}\n"
    "scrollbarhorizontal sliderbar {\n"
    "  height: 12dp;\n"
    "}";
// clang-format on

std::string body_rule() {
    // The sizes are cut to whole numbers by the casts, so a letter spacing of 0.5 is written as
    // 0dp and a line height of 24.8 as 24dp.
    const theme::TypographyEntry& body = theme::get_typography(theme::Typography::Body);
    std::string text = "body {\n";
    text += "  width: 100%;\n";
    text += "  height: 100%;\n";
    text += "  color: Text;\n";
    text += "  font-size: " + std::to_string(static_cast<int>(body.font_size)) + "dp;\n";
    text += "  letter-spacing: " + std::to_string(static_cast<int>(body.letter_spacing)) + "dp;\n";
    text += "  line-height: " + std::to_string(static_cast<int>(body.line_height)) + "dp;\n";
    text += std::string("  font-style: ") + (body.font_style != 0 ? "italic" : "normal") + ";\n";
    text += "  font-weight: " + std::to_string(body.font_weight) + ";\n";
    text += "  font-family: \"" + get_primary_font_family() + "\";\n";
    text += "}\n";
    return text;
}

// Holds the sheet of the latest load_base_stylesheet() call, and an empty one before the first.
// Being a function-local static, it is constructed on first use.
uidoc::StyleSheet& base_container() {
    static uidoc::StyleSheet sheet;
    return sheet;
}

// Being noreturn, it lets read_whole_file() go on after a check without a failure value. The
// operation is a verb put into the message: "open" gives "Failed to open required UI stylesheet:
// ...".
[[noreturn]] void report_unreadable(const char* operation, const std::filesystem::path& path) {
    const std::string message = std::string("Failed to ") + operation + " required UI stylesheet: " +
                                reinterpret_cast<const char*>(path.u8string().c_str()) +
                                "\nRestore the application's assets directory and try again.";
    pallix::show_error(message.c_str());
    // QUIRK: the exit report names the loader's home file and line as the console build
    // printed them, whatever file this code lives in.
    pallix::fatal_exit("lib/TrelicFrontend/trelicui/src/core/ui_context", 262, "operator()", 1);
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) report_unreadable("open", path);
    std::string text;
    char block[4096];
    // The last, short read sets the fail state but still delivers bytes, so gcount() is checked
    // too. A file of 5000 bytes gives one block of 4096, then 904 from a failed read, which are
    // appended before the break. Without the gcount() test that tail would be lost.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<size_t>(file.gcount()));
        if (!file) break;
    }
    // Reaching the end of the file is the only good way out of the loop. An empty file passes and
    // gives an empty text.
    if (file.bad() || !file.eof()) report_unreadable("read", path);
    return text;
}

} // namespace

// The text is built on the first call and kept for the life of the process, so the theme's
// typography and the primary font family must be settled before then; later changes to them do not
// reach it. Threads that arrive during the build wait for it.
const std::string& build_base_stylesheet_text() {
    static std::once_flag built;
    static std::string text;
    std::call_once(built, [] { text = body_rule() + "\n" + fixed_rules; });
    return text;
}

void load_base_stylesheet(const std::filesystem::path& stylesheet_file, uidoc::Context& context) {
    uidoc::StyleSheet base = uidoc::StyleSheet::parse(build_base_stylesheet_text(), "trelicui base styles");
    const std::string file_text = read_whole_file(stylesheet_file);
    // The file is merged into the generated rules, not the other way round, so it is the later of
    // the two sources. Its bare file name is passed along as the source name.
    base.merge(uidoc::StyleSheet::parse(file_text, stylesheet_file.filename().string()));
    // The copy has to be taken before the move below, which leaves the local sheet without
    // dependable contents.
    base_container() = base;
    // Every document of the context takes the base before its own rules.
    context.set_base_style_sheet(std::move(base));
}

// The reference stays valid, but a later load_base_stylesheet() call replaces the contents behind
// it.
const uidoc::StyleSheet& base_stylesheet() { return base_container(); }

} // namespace trelicui
