// The UI's frame at 1920 × 1080 for a modal-sized document of 300 elements (a title bar,
// 32 rows of label, description, value and button, and a footer, text nodes counted), its width changed
// each frame so that the whole modal lays out again. The baseline is the document
// engine's part alone (update, layout, geometry into a render interface that only
// counts); the others add the render interface on the lavapipe device: the geometry
// streamed and recorded into a command list between frame start and frame end, then
// submitted and waited for, on the device's multisampled path and on the one-sample
// path. CPU time of the UI's thread per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_vulkan_device.h"
#include "fixed_font_engine.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "renderer/common/texture_description.h"
#include "renderer/ui_render_interface_impl.h"
#include "uidoc/context.h"
#include "uidoc/freetype_font_engine.h"

namespace ui_render_frame_bench {

// Builds a modal document once, then for each iteration changes its width, updates it and renders
// it. Modal owns the fonts and the context, and both benchmarks feed it through change and frame;
// they differ in the render interface behind it. CountingRender tallies draw calls, while the
// device variant wraps the same frame in command list recording, submission and a fence wait.
// Modal registers the interface by address, so the interface has to be created first and outlive
// it. Each benchmark renders one frame ahead of its loop, which keeps the first build and layout
// out of the timing.
constexpr uint32_t Width = 1920;
constexpr uint32_t Height = 1080;

class CountingRender final : public uidoc::RenderInterface {
public:
    size_t draws = 0;
    void render_geometry(const uidoc::Vertex*, int, const int*, int, uidoc::TextureHandle, uidoc::Vector2f) override {
        ++draws;
    }
    void enable_scissor_region(bool) override {}
    void set_scissor_region(int, int, int, int) override {}
    // Reports failure for image files; the markup and sheet here name none.
    bool load_texture(uidoc::TextureHandle&, uidoc::Vector2i&, const std::string&) override { return false; }
    bool generate_texture(uidoc::TextureHandle& handle, const uint8_t*, uidoc::Vector2i) override {
        // Incrementing first makes 1 the first handle and gives each generated texture its own
        // number.
        handle = ++next_;
        return true;
    }
    void release_texture(uidoc::TextureHandle) override {}
    void set_transform(const float*) override {}

private:
    uidoc::TextureHandle next_ = 0;
};

// The sheet gives #modal no width, because change() sets it inline. A row takes at least 28dp of
// content, 12dp of padding and 4dp of margin, so 32 rows need 1408dp or more: the list is taller
// than the 900dp modal and relies on overflow-y. The label's 1000% basis exceeds any row, so it
// shrinks to the space the fixed value and button leave.
constexpr const char* Sheet = R"(
* { box-sizing: border-box; }
body { width: 100%; height: 100%; font-family: "DejaVu Sans"; font-size: 16dp; line-height: 20dp; color: #e0e0e0; }
div { display: block; }
#modal { position: absolute; left: 260dp; top: 90dp; height: 900dp; display: flex; flex-direction: column;
         background: #181c22; border: 2dp solid #404850; border-radius: 12dp; }
#title { padding: 16dp; font-size: 24dp; line-height: 28dp; border-bottom: 1dp solid #404850; }
#rows { flex: 1 1 auto; overflow-y: auto; padding: 8dp; }
.row { display: flex; flex-direction: row; align-items: center; padding: 6dp 12dp; gap: 8dp; border-radius: 6dp;
       background: #20242a; margin-bottom: 4dp; }
.label { flex: 1 1 1000%; min-width: 0; }
.description { font-size: 12dp; line-height: 14dp; color: #a0a0a0; }
.value { flex: 0 0 120dp; height: 28dp; border: 1px solid #505050; border-radius: 4dp; padding: 4dp; }
.button { flex: 0 0 80dp; height: 28dp; background: #1d5de2; border-radius: 14dp; padding: 4dp 12dp; }
#footer { display: flex; flex-direction: row; padding: 12dp; gap: 12dp; }
)";

// Each row makes nine nodes, five divs and four texts, so 32 rows give 288. The modal, title, list
// and footer with their texts and buttons add nine more. The ids and classes must match the sheet,
// and "modal" is also looked up by the fixture.
std::string modal_markup() {
    std::string m = "<div id=\"modal\"><div id=\"title\">Installed mods</div><div id=\"rows\">";
    for (int i = 0; i < 32; ++i) {
        const std::string n = std::to_string(i);
        m += "<div class=\"row\"><div class=\"label\">Mod number " + n +
             "<div class=\"description\">What the mod changes</div></div><div class=\"value\">v1." + n +
             "</div><div class=\"button\">Enable</div></div>";
    }
    return m + "</div><div id=\"footer\"><div class=\"button\">Close</div><div class=\"button\">Refresh</div></div></div>";
}

// Member order matters: the context holds a raw pointer to the font engine, and members are
// destroyed in reverse, so the context goes before the fonts. doc and modal are plain pointers
// that this struct does not free.
struct Modal {
    std::unique_ptr<uidoc::FontEngine> fonts;
    std::unique_ptr<uidoc::Context> context;
    uidoc::Document* doc = nullptr;
    uidoc::Element* modal = nullptr;
    int tick = 0;

    explicit Modal(uidoc::RenderInterface& render) {
        auto freetype = std::make_unique<uidoc::FreeTypeFontEngine>();
        // Without the font file the fixed engine takes over, so the benchmark still runs. Text is
        // then measured by another engine, so such times should not be compared with those of a
        // machine that has the face.
        if (freetype->load_font_face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false)) {
            fonts = std::move(freetype);
        } else {
            fonts = std::make_unique<uidoc_test::FixedFontEngine>();
        }
        context = std::make_unique<uidoc::Context>("bench", fonts.get());
        context->set_render_interface(&render);
        context->set_dimensions({int(Width), int(Height)});
        context->set_dp_ratio(uidoc::dp_ratio_for_height(int(Height)));
        doc = context->create_document();
        doc->set_style_sheet(uidoc::StyleSheet::parse(Sheet, "bench"));
        doc->set_inner_markup(modal_markup());
        doc->show();
        // The lookup has to follow set_inner_markup, which creates the element.
        modal = doc->element_by_id("modal");
    }
    // One frame's change: the modal one dp wider or narrower, so all of it lays out again.
    void change() {
        // The width alternates 1401, 1400, 1401 and so on, starting from tick 1. Two successive
        // frames never set the same value, so the change cannot be dismissed as a repeat.
        modal->set_property(uidoc::PropertyId::width, uidoc::Property::length(1400.0f + float(++tick & 1), uidoc::Unit::dp));
    }
    void frame(uidoc::RenderInterface& render) {
        // Update comes first so that the geometry rendered belongs to the width just set.
        context->update();
        context->render(render);
    }
    // Walks the tree depth first and counts the document itself too. The lambda receives itself as
    // an argument because it cannot refer to itself by name.
    int elements() const {
        int count = 0;
        auto walk = [&](auto&& self, uidoc::Element& e) -> void {
            ++count;
            for (int i = 0; i < e.child_count(); ++i) self(self, *e.child(i));
        };
        walk(walk, *doc);
        return count;
    }
};

void BM_DocumentOnly(benchmark::State& state) {
    CountingRender render;
    Modal modal(render);
    modal.frame(render);
    for (auto _ : state) {
        // Reset for each frame, so the counter reported at the end is the draws of one frame and
        // not a sum over iterations.
        render.draws = 0;
        modal.change();
        modal.frame(render);
    }
    state.counters["elements"] = modal.elements();
    state.counters["draws"] = double(render.draws);
}

void BM_ThroughRenderInterface(benchmark::State& state, uint32_t sampleLimit) {
    pravik::VulkanDevice* device = pravik::benchVulkanDevice();
    // Without a device the benchmark is marked as skipped and creates nothing.
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // The queue, list, fence and target are made once and reused by every frame, so creating them
    // is not timed.
    auto queue = device->createCommandQueue(pravik::RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = device->createCommandFence();
    auto target = device->createTexture(Vexo::texture2DDescription(Width, Height, pravik::RenderFormat::B8G8R8A8_UNORM,
                                                                   pravik::RenderTextureFlag::RENDER_TARGET));
    const pravik::RenderTexture* attachments[] = {target.get()};
    pravik::RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    {
        trelicui::RmlRenderInterface_Vexo_impl ui(pravik::benchVulkanInterface(), device, sampleLimit);
        // Declared after ui and therefore destroyed first, while the interface its context points
        // to still exists.
        Modal modal(ui);
        auto frame = [&] {
            list->begin();
            const pravik::RenderTextureBarrier toTarget{target.get(), pravik::RenderTextureLayout::COLOR_WRITE};
            // The target has to be in the colour-write layout before it is bound and drawn to.
            list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
            list->setFramebuffer(framebuffer.get());
            // start and end bracket the document's rendering, and all three must run while the
            // list is open, since the geometry is recorded into it.
            ui.start(list.get(), Width, Height);
            modal.frame(ui);
            ui.end(list.get(), framebuffer.get());
            list->end();
            const pravik::RenderCommandList* lists[] = {list.get()};
            queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
            // Blocks until the device has finished the frame. The next frame records into the same
            // list and draws to the same target, which must no longer be in use by then.
            queue->waitForCommandFence(fence.get());
        };
        frame();
        for (auto _ : state) {
            modal.change();
            frame();
        }
        state.counters["elements"] = modal.elements();
        // Taken from the interface, so it shows the sample count in use and not the limit passed
        // in.
        state.counters["samples"] = ui.sample_count();
    }
    // Releases the list before the framebuffer and target it recorded. Left to scope exit, those
    // would go first, as they were declared later.
    list.reset();
}

void BM_DeviceSamples(benchmark::State& state) {
    // Passes the interface's highest limit, so the limit does not hold the sample count below what
    // the interface can choose.
    BM_ThroughRenderInterface(state, trelicui::RmlRenderInterface_Vexo_impl::largest_sample_count);
}
void BM_OneSample(benchmark::State& state) { BM_ThroughRenderInterface(state, 1); }

BENCHMARK(BM_DocumentOnly)->Name("ui_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceSamples)->Name("ui_frame:render_interface_device_samples")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSample)->Name("ui_frame:render_interface_one_sample")->Unit(benchmark::kMicrosecond);

} // namespace ui_render_frame_bench
