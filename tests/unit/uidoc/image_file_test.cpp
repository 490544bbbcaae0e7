// Image files: PNG decoded through stb (exact pixels, refusals of broken and oversized
// files), "img" elements loading files by path, and SVG icons rasterised at the size
// they are laid out at.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "temp_folder.h"
#include "uidoc/context.h"
#include "uidoc/image_file.h"
#include "uidoc/software_renderer.h"

namespace image_file_test {
using namespace uidoc;

// Encodes tightly packed 8-bit RGBA, so rgba must hold w * h * 4 bytes; the last argument, w * 4,
// tells stb how far apart the rows start.
std::vector<uint8_t> png_of(const std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> out;
    // stb takes a plain function pointer, so the lambda can capture nothing and gets the output
    // vector through the context pointer. It appends, which keeps the result right however many
    // pieces the encoder hands over.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(context);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Binary mode keeps line-end translation away from the PNG bytes. The stream is a temporary that
// closes at the end of the statement, so the file is complete on disk when the function returns.
void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Six pixels, read as two rows of three. The half-transparent green and the blue with alpha 0 make
// the comparison strict: a decoder that premultiplied would turn 0, 255, 0, 128 into 0, 128, 0,
// 128 and lose the blue altogether.
const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255};

TEST(ImageFile, PngDecodesExactlyAndBrokenOrHugeFilesAreRefused) {
    const std::vector<uint8_t> png = png_of(pixels, 3, 2);
    const auto image = decode_image(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size.x, 3);
    EXPECT_EQ(image->size.y, 2);
    EXPECT_EQ(image->rgba, pixels);

    // Twenty bytes hold the 8-byte signature, the chunk length and type, and the width; the cut
    // falls just before the height.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + 20);
    // PNG numbers are big-endian, so the bytes 0, 1, 0, 0 read as 1 * 65536. The rest still
    // describes the small picture, so the header alone claims the size.
    std::vector<uint8_t> huge = png;
    huge[16] = 0; // IHDR width 65536
    huge[17] = 1;
    huge[18] = 0;
    huge[19] = 0;
    for (const auto& bad : {std::vector<uint8_t>{}, truncated, huge, std::vector<uint8_t>{'n', 'o', 'p', 'e'}}) {
        EXPECT_FALSE(decode_image(bad));
    }
    EXPECT_FALSE(load_image_file("/nonexistent/uidoc.png"));
}

TEST(ImageFile, ImgElementsLoadPngFilesByPath) {
    test::TempFolder folder("uidoc-png-");
    const auto file = folder.path() / "icon.png";
    // The file has to be there before the update below, which is expected to have loaded it.
    write_file(file, png_of(pixels, 3, 2));
    uidoc_test::FixedFontEngine fonts;
    SoftwareRenderer target(16, 16);
    Context context("img", &fonts);
    context.set_dimensions({16, 16});
    context.set_render_interface(&target);
    Document* doc = context.create_document();
    auto img = doc->create_element("img");
    img->set_attribute("src", file.string());
    // The move hands the element over to the document and leaves img empty, so the checks go
    // through the returned pointer.
    Element* shown = doc->append_child(std::move(img));
    doc->show();
    // There is no render call in this test: the image size and the texture must both be there
    // after the update.
    context.update();
    EXPECT_EQ(shown->image_size().x, 3);
    EXPECT_EQ(shown->image_size().y, 2);
    EXPECT_EQ(target.live_texture_count(), 1u);
}

// There is no width or height attribute, so the view box is the one source of a size: 10 by 10,
// filled to its edges by the rectangle.
constexpr const char* red_square =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)";

TEST(ImageFile, SvgRasterisesAtTheGivenSizeKeepingItsShape) {
    const std::string text = red_square;
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // The target is twice as wide as the square. Scaled to fit the height, the square is 10 pixels
    // wide and centred, covering columns 5 to 14 and leaving 5 transparent columns on either side.
    const auto image = rasterise_svg(bytes, {20, 10});
    ASSERT_TRUE(image);
    // Gives the four channel bytes of a pixel in the 20-wide image: (10, 5) starts at byte (5 * 20
    // + 10) * 4 = 440.
    auto at = [&](int x, int y) { return &image->rgba[static_cast<size_t>(y * 20 + x) * 4]; };
    EXPECT_EQ(at(10, 5)[0], 255);
    EXPECT_EQ(at(10, 5)[1], 0);
    EXPECT_EQ(at(10, 5)[3], 255);
    EXPECT_EQ(at(1, 5)[3], 0); // outside the centred square
    // A side of zero and a side one past the limit are both refused, with a source that was good a
    // moment ago, so the size must be the reason.
    EXPECT_FALSE(rasterise_svg(bytes, {0, 10}));
    EXPECT_FALSE(rasterise_svg(bytes, {max_image_side + 1, 10}));
    const std::string junk = "<svg";
    EXPECT_FALSE(rasterise_svg(std::vector<uint8_t>(junk.begin(), junk.end()), {4, 4}));
}

TEST(ImageFile, SvgElementsFollowTheirLaidOutSize) {
    test::TempFolder folder("uidoc-svg-");
    const auto file = folder.path() / "icon.svg";
    write_file(file, std::string(red_square));
    uidoc_test::FixedFontEngine fonts;
    SoftwareRenderer target(32, 32);
    Context context("svg", &fonts);
    context.set_dimensions({32, 32});
    context.set_render_interface(&target);
    Document* doc = context.load_document_from_markup(
        "<svg id=\"i\" src=\"" + file.string() + "\" style=\"display: block; width: 12px; height: 12px\"/>");
    doc->show();
    // The update lays the icon out and the render draws it. At 12 by 12 pixels the box holds (6,
    // 6), while (20, 6) lies to its right and stays transparent.
    context.update();
    context.render(target);
    Element& icon = *doc->element_by_id("i");
    EXPECT_EQ(icon.image_size().x, 12);
    EXPECT_EQ(target.pixel(6, 6).r, 255);
    EXPECT_EQ(target.pixel(20, 6).a, 0);
    // Doubling the box brings (20, 20) inside it, a pixel the 12-pixel icon could not reach, so
    // red there proves that the larger icon was drawn.
    icon.set_property("width", "24px");
    icon.set_property("height", "24px");
    context.update();
    context.render(target);
    EXPECT_EQ(icon.image_size().x, 24);
    EXPECT_EQ(target.live_texture_count(), 1u); // the old size was released
    EXPECT_EQ(target.pixel(20, 20).r, 255);
}

// An SVG whose box leaves a side open takes it from the document's own shape: a banner
// given only a height, a background given only a width, an icon given neither.
TEST(ImageFile, SvgBoxesLeftOpenTakeTheDocumentsShape) {
    test::TempFolder folder("uidoc-svg-shape-");
    write_file(folder.path() / "banner.svg",
               std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 10\">"
                           "<rect width=\"40\" height=\"10\" fill=\"#00ff00\"/></svg>"));
    write_file(folder.path() / "icon.svg", std::string(red_square));
    uidoc_test::FixedFontEngine fonts;
    SoftwareRenderer target(64, 64);
    Context context("svg-shape", &fonts);
    context.set_dimensions({64, 64});
    context.set_render_interface(&target);
    Document* doc = context.load_document_from_markup(
        "<div style=\"display: block; width: 64px\"><svg id=\"tall\" src=\"banner.svg\" style=\"display: block; height: 5px\"/>"
        "<svg id=\"wide\" src=\"banner.svg\" style=\"display: block; width: 100%\"/>"
        "<svg id=\"own\" src=\"icon.svg\" style=\"display: block\"/></div>");
    // The sources are bare file names, so the folder has to be set before the first update looks
    // for them.
    doc->set_base_folder(folder.path());
    doc->show();
    context.update();
    context.render(target);
    // The banner's view box is 40 by 10, four times as wide as high, so a height of 5 gives a
    // width of 5 * 40 / 10 = 20.
    const LayoutBox& tall = doc->element_by_id("tall")->box();
    EXPECT_FLOAT_EQ(tall.width, 20.0f);
    EXPECT_FLOAT_EQ(tall.height, 5.0f);
    // Here the width is known: 100% of the 64-pixel parent, which gives a height of 64 * 10 / 40 =
    // 16.
    const LayoutBox& wide = doc->element_by_id("wide")->box();
    EXPECT_FLOAT_EQ(wide.width, 64.0f);
    EXPECT_FLOAT_EQ(wide.height, 16.0f);
    // A block with no width would normally fill its parent; 10 instead of 64 shows that the SVG's
    // own size wins.
    const LayoutBox& own = doc->element_by_id("own")->box();
    EXPECT_EQ(own.width, 10.0f) << "the view box gives the width";
    EXPECT_EQ(target.pixel(10, 2).g, 255) << "the banner is drawn";
}

// An icon that cannot be drawn is named in the log once, with the reason, however often
// its element is laid out again; the rest of the document is drawn.
TEST(ImageFile, SvgThatCannotBeDrawnIsNamedOnceWithTheReason) {
    test::TempFolder folder("uidoc-svg-problem-");
    write_file(folder.path() / "broken.svg", std::string("<svg"));
    write_file(folder.path() / "fine.svg", std::string(red_square));
    uidoc_test::FixedFontEngine fonts;
    SoftwareRenderer target(32, 8);
    Context context("svg-problem", &fonts);
    context.set_dimensions({32, 8});
    context.set_render_interface(&target);
    Document* doc = context.load_document_from_markup(
        "<div style=\"display: flex\"><svg id=\"a\" src=\"absent.svg\" style=\"width: 8px; height: 8px\"/>"
        "<svg id=\"b\" src=\"broken.svg\" style=\"width: 8px; height: 8px\"/>"
        "<svg id=\"c\" src=\"fine.svg\" style=\"width: 8px; height: 8px\"/></div>");
    doc->set_base_folder(folder.path());
    doc->show();
    // Capturing starts before the first update and ends after the last render, so the log covers
    // three layouts: the original one and the two from the loop.
    testing::internal::CaptureStderr();
    context.update();
    context.render(target);
    // Two new widths, both different from 8px, make the two bad icons change size twice, which
    // would repeat their messages if these were tied to the size.
    for (const char* width : {"9px", "10px"}) {
        doc->element_by_id("a")->set_property("width", width);
        doc->element_by_id("b")->set_property("width", width);
        context.update();
        context.render(target);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string absent = "Cannot use \"" + (folder.path() / "absent.svg").string() + "\": no such file\n";
    // The expected text stops at the library's name, because what follows is its own wording. The
    // missing file's message is compared up to its line end.
    const std::string broken = "Cannot use \"" + (folder.path() / "broken.svg").string() + "\": librsvg";
    EXPECT_NE(log.find(absent), std::string::npos) << log;
    // The first and the last occurrence are at the same place exactly when the text occurs once;
    // the check above rules out that both are npos.
    EXPECT_EQ(log.find(absent), log.rfind(absent)) << "said once: " << log;
    EXPECT_NE(log.find(broken), std::string::npos) << log;
    EXPECT_EQ(log.find(broken), log.rfind(broken)) << "said once: " << log;
    EXPECT_EQ(log.find("fine.svg"), std::string::npos) << log;
    // With the first two icons at 10 pixels, the third covers columns 20 to 27, so column 24 is
    // its own. At the original widths it ended at column 23.
    EXPECT_EQ(target.pixel(24, 4).r, 255) << "the drawable icon is drawn";
}

// The sizes SVG files give themselves are kept for the process, per version of the file:
// an icon written again since is read again by the next element that shows it.
TEST(ImageFile, AnSvgFileWrittenAgainGivesNewElementsItsNewSize) {
    test::TempFolder folder("uidoc-svg-rewritten-");
    const std::filesystem::path file = folder.path() / "banner.svg";
    // An empty drawing is enough, since the test compares layout widths and draws nothing. Going
    // from 40 to 120 also makes the file one character longer.
    const auto banner = [](int width) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " 10\"/>";
    };
    write_file(file, banner(40));
    uidoc_test::FixedFontEngine fonts;
    Context context("svg-rewritten", &fonts);
    context.set_dimensions({200, 100});
    const std::string markup = "<svg id=\"i\" src=\"" + file.string() + "\" style=\"display: block\"/>";
    Document* first = context.load_document_from_markup(markup);
    first->show();
    context.update();
    // Stops the test here if the first size was not read, since the later check means something
    // only when 40 may have been kept.
    ASSERT_EQ(first->element_by_id("i")->box().width, 40.0f);
    write_file(file, banner(120));
    // A write within the clock's resolution could keep the time; the length differs anyway.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    // Same markup and same path as before, with the first document still loaded: a size remembered
    // by path alone would come back as 40.
    Document* second = context.load_document_from_markup(markup);
    second->show();
    context.update();
    EXPECT_EQ(second->element_by_id("i")->box().width, 120.0f);
}

TEST(ImageFile, RelativeSvgSourcesAreReadFromTheDocumentsBaseFolder) {
    test::TempFolder folder("uidoc-svg-base-");
    // Opening a file for writing does not create its folders, so the subfolder has to be made
    // first.
    std::filesystem::create_directories(folder.path() / "icons");
    write_file(folder.path() / "icons" / "square.svg", std::string(red_square));
    uidoc_test::FixedFontEngine fonts;
    SoftwareRenderer target(16, 16);
    Context context("svg-base", &fonts);
    context.set_dimensions({16, 16});
    context.set_render_interface(&target);
    Document* doc = context.load_document_from_markup(
        "<svg id=\"i\" src=\"icons/square.svg\" style=\"display: block; width: 8px; height: 8px\"/>");
    // This first pass runs with no base folder set, so the relative path does not lead into the
    // temporary folder.
    doc->show();
    context.update();
    context.render(target);
    EXPECT_EQ(target.pixel(4, 4).a, 0); // not beside the process: nothing read
    doc->set_base_folder(folder.path());
    // The new width has the icon laid out again now that the folder is known. In the 10 by 8 box
    // the square is 8 pixels wide and covers columns 1 to 8, so (4, 4) is inside it.
    doc->element_by_id("i")->set_property("width", "10px");
    context.update();
    context.render(target);
    EXPECT_EQ(target.pixel(4, 4).r, 255);
}

} // namespace image_file_test
