/*
 * Holds one element tree together with the rules that style it, and turns dirty flags into work.
 * The document is itself the root element and its own owner. Element changes set flags on it;
 * update then resolves styles first, since they can call for layout, and lays out the whole tree
 * if needed. The rules are a merged copy of the context's base sheet and the document's own, and
 * elements point into that copy, so replacing it has to clear those pointers.
 */
#include "uidoc/document.h"

#include <filesystem>
#include <system_error>

#include "layout_engine.h"
#include "painter.h"
#include "style_engine.h"
#include "transform_util.h"
#include "uidoc/context.h"
#include "uidoc/form_controls.h"
#include "uidoc/keywords.h"

namespace uidoc {

float owner_document_dp_ratio(Document& document) {
    return document.context() ? document.context()->dp_ratio() : 1.0f;
}

Document::Document(Context* context)
    : Element(this, "body"), context_(context), style_sharing_(std::make_unique<StyleSharing>()) {
    set_property(PropertyId::display, Property::make_keyword(kw::display_block));
    rebuild_rules();
}

// children_ belongs to the Element base, which is destroyed after Document's own members, context_
// among them. Left to the base, the children would go too late.
Document::~Document() {
    // Children go while the document can still name its context (their textures).
    while (!children_.empty()) {
        children_.pop_back();
    }
}

uint64_t Document::style_sets_built() const { return style_sharing_->built(); }

std::unique_ptr<Element> Document::create_element(const std::string& tag) {
    if (context_) {
        // Asked first, so a registered instancer can replace even the built-in input, select and
        // option.
        if (auto made = context_->instance(*this, tag)) {
            return made;
        }
    }
    if (tag == "input") return std::make_unique<TextInputElement>(this, tag);
    if (tag == "select") return std::make_unique<SelectElement>(this, tag);
    if (tag == "option") return std::make_unique<OptionElement>(this, tag);
    return std::make_unique<Element>(this, tag);
}

std::string Document::resolve_path(const std::string& path) const {
    if (base_folder_.empty() || path.empty()) return path;
    const std::filesystem::path given(path);
    if (given.is_absolute()) return path;
    std::error_code error;
    const std::filesystem::path joined = base_folder_ / given;
    // With base folder "ui", "a.png" becomes "ui/a.png" only if that is a regular file; otherwise
    // the path comes back unchanged. The error_code form reports a failed lookup as false instead
    // of throwing.
    return std::filesystem::is_regular_file(joined, error) ? joined.string() : path;
}

std::unique_ptr<Element> Document::create_text_node(std::string text) {
    auto node = std::make_unique<Element>(this, "#text");
    // Written directly, without set_text: the node is in no tree yet, and inserting it marks
    // layout dirty anyway.
    node->text_ = std::move(text);
    return node;
}

void Document::forget_local_values(Element& e) {
    // They point into the rules being replaced.
    if (e.local_) e.local_->fill(nullptr);
    // Scrollbars are kept outside children_, so the loop below would miss them.
    for (Element* bar : {e.scrollbar_vertical_.get(), e.scrollbar_horizontal_.get()}) {
        if (bar) {
            forget_local_values(*bar);
        }
    }
    for (auto& c : e.children_) {
        forget_local_values(*c);
    }
}

void Document::set_style_sheet(StyleSheet sheet) {
    sheet_ = std::move(sheet);
    rebuild_rules();
}

void Document::rebuild_rules() {
    combined_ = context_ ? context_->base_style_sheet() : StyleSheet{};
    combined_.merge(sheet_);
    all_styles_dirty_ = true;
    style_dirty_any_ = true;
    // Must follow the replacement of combined_ before anything looks up a local property, as the
    // old pointers lead into rules that are gone.
    forget_local_values(*this);
}

void Document::update_styles() {
    if (style_dirty_any_ || all_styles_dirty_) {
        const float dp = context_ ? context_->dp_ratio() : 1.0f;
        // Every restyle of all elements follows new rules or a new dp ratio: the kept
        // sets were built from the old ones.
        if (all_styles_dirty_) style_sharing_->clear();
        // A true result means the new styles affect layout, so the layout pass in update is
        // requested here.
        if (StyleEngine::update(*this, combined_, dp, all_styles_dirty_, *style_sharing_)) {
            layout_dirty_ = true;
        }
        style_dirty_any_ = false;
        all_styles_dirty_ = false;
    }
}

void Document::update() {
    update_styles();
    const float dp = context_ ? context_->dp_ratio() : 1.0f;
    if (layout_dirty_) {
        // Without a context the document is laid out in a 0 by 0 area, with no font engine and a
        // dp ratio of 1.
        const Vector2i size = context_ ? context_->dimensions() : Vector2i{0, 0};
        LayoutEngine layout(context_ ? context_->font_engine() : nullptr, dp);
        layout.layout_root(*this, static_cast<float>(size.x), static_cast<float>(size.y));
        layout_dirty_ = false;
        ++layout_count_;
    }
}

void Document::render(RenderInterface& render) {
    // Paints the boxes as the last layout left them; nothing here resolves styles or layout, so
    // update has to come first.
    Painter painter(render, context_ ? context_->font_engine() : nullptr, context_ ? context_->dp_ratio() : 1.0f);
    painter.paint(*this);
}

} // namespace uidoc
