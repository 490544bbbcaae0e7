// The document engine's frame on a settings page of 500 elements (50 option rows of a
// row, a label with its text, a description with a coloured span, a value box with
// its text and a slider track in a scrolling column), laid out and painted with the
// FreeType engine into a render interface that only counts. The baseline is the
// steady-state frame (update and paint, nothing changed); the others are a cold layout
// (new document), a paint-only change (a hovered row's colours) and a one-element text
// change (a value that changes every frame), each a whole frame. The event group has
// the same steady frame as its baseline, against a frame whose pointer moves onto
// another row (hover update with mouseout and mouseover) and a frame that also presses
// and releases on it (mousedown, mouseup and click through listeners on the page and the
// document, plus the focus move).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixed_font_engine.h"
#include "uidoc/context.h"
#include "uidoc/freetype_font_engine.h"

namespace uidoc_frame_bench {
using namespace uidoc;

class CountingRender final : public RenderInterface {
public:
    size_t vertices = 0;
    void render_geometry(const Vertex*, int count, const int*, int, TextureHandle, Vector2f) override {
        vertices += static_cast<size_t>(count);
    }
    void enable_scissor_region(bool) override {}
    void set_scissor_region(int, int, int, int) override {}
    bool load_texture(TextureHandle&, Vector2i&, const std::string&) override { return false; }
    bool generate_texture(TextureHandle& h, const uint8_t*, Vector2i) override {
        h = ++next_;
        return true;
    }
    void release_texture(TextureHandle) override {}
    void set_transform(const float*) override {}

private:
    TextureHandle next_ = 0;
};

constexpr const char* kSheet = R"(
* { box-sizing: border-box; }
body { width: 100%; height: 100%; font-family: "DejaVu Sans"; font-size: 16dp; line-height: 20dp; color: #e0e0e0; }
div { display: block; }
#page { display: flex; flex-direction: column; height: 100%; overflow-y: auto; padding: 16dp; gap: 4dp; }
.row { display: flex; flex-direction: row; align-items: center; padding: 8dp 16dp; gap: 8dp; border-radius: 8dp; background: #20242a; }
.row:hover { background: #303640; }
.label { flex: 1 1 1000%; min-width: 0; }
.description { font-size: 12dp; line-height: 14dp; color: #a0a0a0; }
.value { flex: 1 1 400%; height: 32dp; border: 1px solid #505050; border-radius: 4dp; padding: 6dp; }
.track { flex: 0 0 120dp; height: 4dp; background: #808080; }
scrollbarvertical { width: 12dp; }
scrollbarvertical sliderbar { background: #606060; border-radius: 5dp; }
)";

std::string page_markup() {
    std::string m = "<div id=\"page\">";
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        m += "<div class=\"row\" id=\"row" + n + "\"><div class=\"label\">Option number " + n +
             "<div class=\"description\">What the option <span style=\"color: #1d5de2\">changes</span> when set</div></div>"
             "<div class=\"value\" id=\"value" + n + "\">" + n + "0 %</div><div class=\"track\"></div></div>";
    }
    return m + "</div>";
}

struct Page {
    std::unique_ptr<FontEngine> fonts;
    std::unique_ptr<Context> context;
    Document* doc = nullptr;
    CountingRender render;

    Page() {
        const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        auto freetype = std::make_unique<FreeTypeFontEngine>();
        if (freetype->load_font_face(dejavu, false)) {
            fonts = std::move(freetype);
        } else {
            fonts = std::make_unique<uidoc_test::FixedFontEngine>();
        }
        context = std::make_unique<Context>("bench", fonts.get());
        context->set_dimensions({1920, 1080});
        context->set_dp_ratio(dp_ratio_for_height(1080));
        build();
    }
    void build() {
        if (doc) context->close_document(doc);
        doc = context->create_document();
        doc->set_style_sheet(StyleSheet::parse(kSheet, "bench"));
        doc->set_inner_markup(page_markup());
        doc->show();
    }
    void frame() {
        context->update();
        context->render(render);
    }
    int elements() const {
        int count = 0;
        auto walk = [&](auto&& self, Element& e) -> void {
            ++count;
            for (int i = 0; i < e.child_count(); ++i) self(self, *e.child(i));
        };
        walk(walk, *doc);
        return count;
    }
};

class CountingListener final : public EventListener {
public:
    int events = 0;
    void process_event(Event&) override { ++events; }
};

void frame_benchmark(benchmark::State& state, int mode) {
    Page page;
    page.frame();
    page.frame();
    int tick = 0;
    CountingListener listener;
    for (const char* type : {"mouseover", "mouseout", "mousemove", "mousedown", "mouseup", "click"}) {
        page.doc->add_event_listener(type, &listener, true);
        page.doc->element_by_id("page")->add_event_listener(type, &listener);
    }
    Element* row = page.doc->element_by_id("row7");
    Element* value = page.doc->element_by_id("value7");
    for (auto _ : state) {
        switch (mode) {
        case 1: page.build(); break;
        case 2: row->set_pseudo_class(pseudo_hover, (++tick & 1) != 0); break;
        case 3: value->child(0)->set_text(std::to_string(++tick % 100) + " %"); break;
        case 4:
        case 5:
            // Rows are about 54 px apart: each frame the pointer is over another one.
            page.context->process_mouse_move(200, 40 + (++tick % 18) * 54);
            if (mode == 5) {
                page.context->process_mouse_button_down(0);
                page.context->process_mouse_button_up(0);
            }
            break;
        default: break;
        }
        page.frame();
    }
    state.counters["elements"] = page.elements();
    state.counters["layouts"] = page.doc->layout_count();
    if (mode >= 4) state.counters["events"] = benchmark::Counter(listener.events, benchmark::Counter::kAvgIterations);
}

void BM_SteadyFrame(benchmark::State& state) { frame_benchmark(state, 0); }
void BM_ColdLayout(benchmark::State& state) { frame_benchmark(state, 1); }
void BM_PaintOnlyChange(benchmark::State& state) { frame_benchmark(state, 2); }
void BM_TextChange(benchmark::State& state) { frame_benchmark(state, 3); }

void BM_HoverMove(benchmark::State& state) { frame_benchmark(state, 4); }
void BM_PressAndClick(benchmark::State& state) { frame_benchmark(state, 5); }

BENCHMARK(BM_SteadyFrame)->Name("uidoc_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdLayout)->Name("uidoc_frame:cold_layout")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintOnlyChange)->Name("uidoc_frame:paint_only_change")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextChange)->Name("uidoc_frame:text_change")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrame)->Name("uidoc_events:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverMove)->Name("uidoc_events:hover_move")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressAndClick)->Name("uidoc_events:press_and_click")->Unit(benchmark::kMicrosecond);

} // namespace uidoc_frame_bench
