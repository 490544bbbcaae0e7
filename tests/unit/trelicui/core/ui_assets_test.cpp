// The assets folder the build lays out beside the executables, as the program finds it:
// every font and icon the UI names is there and loads (the fonts through FreeType, the
// icons through librsvg with something drawn), and the prompt font has a glyph for every
// character of every binding's text. The icons named are found in the UI's sources, so
// an icon named later and not shipped fails here too.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "trelicinput/game_input.h"
#include "uidoc/freetype_font_engine.h"
#include "uidoc/image_file.h"
#include "uidoc/utf8.h"

namespace ui_assets_test {
namespace {

namespace fs = std::filesystem;

const fs::path& assets_folder() {
    static const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
    return folder;
}

struct NamedFont {
    const char* file;
    bool fallback; // the face for what the others lack
};
constexpr NamedFont named_fonts[] = {
    {"LatoLatin-Regular.ttf", false},
    {"promptfont/promptfont.ttf", false},
    {"NotoEmoji-Regular.ttf", true},
};

/// Every "icons/<name>.svg" written in the UI's and the port's sources.
std::set<std::string> icons_named_in_sources() {
    const std::regex icon_name("\"(icons/[A-Za-z0-9_]+\\.svg)\"");
    std::set<std::string> icons;
    for (const char* folder : {"lib/TrelicFrontend", "src"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(PROJECT_SOURCE_ROOT) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), icon_name), end; it != end; ++it) {
                icons.insert((*it)[1].str());
            }
        }
    }
    return icons;
}

/// The text of every binding the input library can show: each pad button, each half of
/// each axis, each key with a picture.
std::vector<std::string> every_binding_text() {
    std::vector<std::string> texts;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_TOUCHPAD + 1; ++button) {
        texts.push_back(trelicinput::InputField{static_cast<uint32_t>(trelicinput::InputType::ControllerButton), button}
                            .to_string());
    }
    for (int axis = 1; axis <= SDL_CONTROLLER_AXIS_TRIGGERRIGHT + 1; ++axis) {
        for (int sign : {1, -1}) {
            texts.push_back(
                trelicinput::InputField{static_cast<uint32_t>(trelicinput::InputType::ControllerAxis), sign * axis}
                    .to_string());
        }
    }
    for (const auto& [scancode, text] : trelicinput::keyboard_glyphs) {
        texts.push_back(text);
    }
    return texts;
}

TEST(UiAssets, EveryNamedFontIsBesideTheProgramAndFreeTypeLoadsIt) {
    for (const NamedFont& font : named_fonts) {
        const fs::path file = assets_folder() / font.file;
        uidoc::FreeTypeFontEngine engine;
        std::string problem;
        EXPECT_TRUE(engine.load_font_face(file, font.fallback, {}, problem)) << file << ": " << problem;
    }
}

TEST(UiAssets, EveryIconTheUiNamesIsBesideTheProgramAndDrawsSomething) {
    const std::set<std::string> icons = icons_named_in_sources();
    // The launcher's logo, the dialogs' buttons, the controls page's device and record icons.
    for (const char* known : {"icons/Logo.svg", "icons/Quit.svg", "icons/X.svg", "icons/Reset.svg", "icons/Caret.svg"}) {
        EXPECT_TRUE(icons.contains(known)) << known << " is no longer named: the scan of the sources is wrong";
    }
    for (const std::string& icon : icons) {
        const auto bytes = uidoc::read_file_bytes(assets_folder() / icon);
        ASSERT_TRUE(bytes) << (assets_folder() / icon);
        std::string problem;
        const auto image = uidoc::rasterise_svg(*bytes, {32, 32}, &problem);
        ASSERT_TRUE(image) << icon << ": " << problem;
        size_t drawn = 0;
        for (size_t i = 3; i < image->rgba.size(); i += 4) drawn += image->rgba[i] > 0 ? 1 : 0;
        EXPECT_GT(drawn, 20u) << icon << " draws nothing";
        EXPECT_TRUE(uidoc::svg_intrinsic_size(*bytes)) << icon << " gives itself no size";
    }
}

TEST(UiAssets, ThePromptFontHasAGlyphForEveryCharacterOfEveryBindingsText) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    const fs::path file = assets_folder() / "promptfont" / "promptfont.ttf";
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    std::set<std::string> missing;
    for (const std::string& text : every_binding_text()) {
        ASSERT_NE(text, trelicinput::unknown_binding_text);
        for (size_t at = 0; at < text.size();) {
            if (FT_Get_Char_Index(face, uidoc::next_code_point(text, at)) == 0) missing.insert(text);
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " binding texts lack glyphs, e.g. \"" << *missing.begin() << "\"";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
} // namespace ui_assets_test
