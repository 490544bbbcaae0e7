// The document engine's parsers on any text: the input up to its first zero byte is a
// style sheet, the rest a document's markup (or, with no zero byte, the whole input is
// both). The document is then styled, laid out at two sizes and painted, so that every
// value the parsers let through meets layout and painting; nothing may crash, hang or
// give a box that is not a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fixed_font_engine.h"
#include "uidoc/context.h"

namespace {

class NullRender final : public uidoc::RenderInterface {
public:
    void render_geometry(const uidoc::Vertex*, int, const int*, int, uidoc::TextureHandle, uidoc::Vector2f) override {}
    void enable_scissor_region(bool) override {}
    void set_scissor_region(int, int, int, int) override {}
    bool load_texture(uidoc::TextureHandle&, uidoc::Vector2i&, const std::string&) override { return false; }
    bool generate_texture(uidoc::TextureHandle& h, const uint8_t*, uidoc::Vector2i) override {
        h = 1;
        return true;
    }
    void release_texture(uidoc::TextureHandle) override {}
    void set_transform(const float*) override {}
};

void check_finite(uidoc::Element& e) {
    const uidoc::LayoutBox& b = e.box();
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height)) {
        std::abort();
    }
    for (int i = 0; i < e.child_count(); ++i) {
        check_finite(*e.child(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string_view sheet = zero == std::string_view::npos ? input : input.substr(0, zero);
    const std::string_view markup = zero == std::string_view::npos ? input : input.substr(zero + 1);
    uidoc::set_style_log([](const std::string&) {});
    uidoc_test::FixedFontEngine fonts;
    uidoc::Context context("fuzz", &fonts);
    context.set_dimensions({320, 240});
    uidoc::Document* doc = context.create_document();
    doc->set_style_sheet(uidoc::StyleSheet::parse(sheet, "fuzz"));
    doc->set_inner_markup(markup);
    doc->show();
    context.update();
    check_finite(*doc);
    NullRender render;
    context.render(render);
    context.set_dimensions({17, 1000});
    context.set_dp_ratio(0.5f);
    context.update();
    context.render(render);
    // A document loaded whole goes through the head and body reader as well.
    context.load_document_from_markup(input);
    context.update();
    return 0;
}
