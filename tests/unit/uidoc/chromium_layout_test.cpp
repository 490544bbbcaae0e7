// Every fixture under tests/fixtures/uidoc/layout is laid out by the engine and by
// headless Chromium (one run, each fixture in its own 400 x 300 frame, the same DejaVu
// font files through @font-face); every element's border box must agree within 0.5 px.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"
#include "uidoc/context.h"
#include "uidoc/freetype_font_engine.h"

namespace chromium_layout_test {
using namespace uidoc;
namespace fs = std::filesystem;

// Both sides lay out in this size: browser_page writes it into the iframe style and the test
// passes it to set_dimensions, so percentages and line wrapping start from the same viewport.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// kBrowserBase spells this folder out again in its font URLs, so the two must change together or
// the sides would measure text with different files.
const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";

// What both sides start from: the browser's defaults the engine does not have, and the
// scrollbars the engine draws.
constexpr const char* kEngineBase = R"(
body { width: 100%; height: 100%; font-family: "DejaVu Sans"; font-size: 16px; line-height: 20px; }
div, p { display: block; }
b { font-weight: bold; }
scrollbarvertical { width: 12px; }
scrollbarhorizontal { height: 12px; }
)";
// The body rule repeats the font, size and line height of kEngineBase, and the scrollbars their 12
// px; a change on one side alone shifts every fixture that depends on it. The two faces carry
// weights 400 and 700 so that bold text uses the real bold file, as it does in the engine.
constexpr const char* kBrowserBase = R"(
@font-face { font-family: "DejaVu Sans"; src: url("file:///usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); font-weight: 400; }
@font-face { font-family: "DejaVu Sans"; src: url("file:///usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"); font-weight: 700; }
html, body { margin: 0; padding: 0; width: 100%; height: 100%; }
body { font-family: "DejaVu Sans"; font-size: 16px; line-height: 20px; }
::-webkit-scrollbar { width: 12px; height: 12px; }
)";

// A border box in pixels from the top left of the fixture's own viewport. The tag is kept to show
// that two boxes paired by position belong to the same element.
struct Box {
    std::string tag;
    float x, y, width, height;
};

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory order is unspecified, so the list is sorted. A file's position in it then names its
// iframe, keys its browser boxes and picks its engine run.
std::vector<fs::path> fixtures() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(fs::path(TEST_FIXTURES_DIR) / "uidoc/layout")) {
        if (entry.path().extension() == ".html") out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Inside a double-quoted attribute these two characters need escaping. A fixture's &lt; becomes
// &amp;lt;, which the outer page decodes back to &lt; for the inner document to parse.
std::string escape_attribute(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string browser_page(const std::vector<fs::path>& files) {
    std::string page = "<!DOCTYPE html><html><head><style>body{margin:0} iframe{display:block;border:0;width:" +
                       std::to_string(kWidth) + "px;height:" + std::to_string(kHeight) + "px}</style></head><body>";
    for (size_t i = 0; i < files.size(); ++i) {
        std::string doc = read_file(files[i]);
        // The base sheet goes in right after the 6 characters of <head>, or at the very start
        // without one, ahead of the fixture's own styles: at equal specificity the later rule
        // wins, so a fixture can override it.
        const size_t head = doc.find("<head>");
        doc.insert(head == std::string::npos ? 0 : head + 6, std::string("<style>") + kBrowserBase + "</style>");
        page += "<iframe id=\"f" + std::to_string(i) + "\" srcdoc=\"" + escape_attribute("<!DOCTYPE html><html>" + doc +
                                                                                          "</html>") + "\"></iframe>";
    }
    // The load event waits for the iframes, and fonts.ready for the DejaVu faces, as boxes read
    // earlier could be measured with a fallback font. The body and querySelectorAll give document
    // order, the order engine_boxes walks in. The index is the iframe id without its leading f.
    page += R"(<pre id="result"></pre><script>
window.addEventListener('load', async () => {
  const out = [];
  for (const f of document.querySelectorAll('iframe')) {
    const d = f.contentDocument;
    await d.fonts.ready;
    for (const e of [d.body, ...d.body.querySelectorAll('*')]) {
      if (e.tagName === 'BR') continue;
      const r = e.getBoundingClientRect();
      out.push(['BOX', f.id.substring(1), e.tagName.toLowerCase(), r.x, r.y, r.width, r.height].join(' '));
    }
  }
  document.getElementById('result').textContent = out.join('\n');
});
</script></body></html>)";
    return page;
}

// Walks parent before children, so entry k here is entry k of the script's list. Text nodes and br
// get no entry on either side.
void engine_boxes(Element& e, std::vector<Box>& out) {
    if (e.is_text()) return;
    if (e.tag() != "br") {
        // A display keyword of 0 still records an all-zero box, because getBoundingClientRect
        // reports zeros for an element without a box; leaving it out would shift the pairs after
        // it.
        const Rect r = e.computed(PropertyId::display).keyword == 0 ? Rect{} : e.bounding_rect();
        out.push_back({e.tag(), r.x, r.y, r.width, r.height});
    }
    for (int i = 0; i < e.child_count(); ++i) engine_boxes(*e.child(i), out);
}

TEST(ChromiumLayout, EveryFixtureBoxMatchesHeadlessChromium) {
    if (test::run_command({"chromium", "--version"}).exit_code != 0) {
        SKIP_OR_FAIL_WITHOUT("chromium is not installed (tools/install-deps.sh --test)");
    }
    ASSERT_TRUE(fs::exists(kFonts / "DejaVuSans.ttf")) << "fonts-dejavu-core is missing";
    const std::vector<fs::path> files = fixtures();
    // Keeps an emptied or moved fixture folder from passing with nothing compared.
    ASSERT_GE(files.size(), 30u);

    test::TempFolder folder("uidoc_chromium_");
    const fs::path page = folder.path() / "page.html";
    // The unnamed stream closes at the end of this statement, so the page is fully written before
    // Chromium opens it.
    std::ofstream(page) << browser_page(files);
    // The profile and HOME lie in the temporary folder, so the run neither reads nor changes the
    // user's own settings. The virtual time budget lets loading and the script finish before the
    // DOM is dumped.
    const test::ChildResult run = test::run_command(
        {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
         "--user-data-dir=" + (folder.path() / "profile").string(), "--virtual-time-budget=20000", "--dump-dom",
         "file://" + page.string()},
        test::ChildOptions().set("HOME", folder.path().string()).time_limit(std::chrono::minutes(3)));
    ASSERT_TRUE(run.exited_with(0)) << run.describe();

    std::map<size_t, std::vector<Box>> browser;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The marker is searched for anywhere in the line because the first record follows the pre
        // tag. The last record has the closing tag after its height, and reading a float stops at
        // that '<'.
        const size_t at = line.find("BOX ");
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + 4));
        size_t index = 0;
        Box b{};
        fields >> index >> b.tag >> b.x >> b.y >> b.width >> b.height;
        browser[index].push_back(b);
    }
    // Each frame reports at least its body, so a missing index means the script did not get
    // through all frames.
    ASSERT_EQ(browser.size(), files.size()) << run.out.substr(0, 2000);

    FreeTypeFontEngine fonts;
    size_t boxes = 0;
    size_t agreeing = 0;
    ASSERT_TRUE(fonts.load_font_face(kFonts / "DejaVuSans.ttf", false));
    ASSERT_TRUE(fonts.load_font_face(kFonts / "DejaVuSans-Bold.ttf", false));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        // A new context for each fixture keeps styles and documents from carrying over; the fonts
        // are shared and outlive them all.
        Context context("layout", &fonts);
        context.set_dimensions({kWidth, kHeight});
        context.set_base_style_sheet(StyleSheet::parse(kEngineBase, "base"));
        Document* doc = context.load_document_from_markup(read_file(files[i]));
        ASSERT_NE(doc, nullptr);
        context.update();
        std::vector<Box> mine;
        engine_boxes(*doc, mine);
        const std::vector<Box>& theirs = browser[i];
        // Pairing by index needs equal counts. A mismatch ends the whole test here, before later
        // fixtures and the totals.
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t k = 0; k < mine.size(); ++k) {
            const Box& a = mine[k];
            const Box& b = theirs[k];
            EXPECT_EQ(a.tag, b.tag);
            // Position and size are checked separately and the limit is included: 10 against 10.5
            // agrees, 10 against 10.75 does not.
            const bool close = std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.y - b.y) <= 0.5f &&
                               std::fabs(a.width - b.width) <= 0.5f && std::fabs(a.height - b.height) <= 0.5f;
            ++boxes;
            agreeing += close ? 1 : 0;
            EXPECT_TRUE(close) << "element " << k << " <" << a.tag << "> engine (" << a.x << ", " << a.y << ", "
                               << a.width << " x " << a.height << ") chromium (" << b.x << ", " << b.y << ", "
                               << b.width << " x " << b.height << ")";
        }
    }
    // The figure people compare between runs, on the test's output and in its XML report.
    std::cout << agreeing << " of " << boxes << " boxes within 0.5 px of Chromium's\n";
    RecordProperty("boxes", static_cast<int>(boxes));
    RecordProperty("boxes_within_half_px", static_cast<int>(agreeing));
}

} // namespace chromium_layout_test
