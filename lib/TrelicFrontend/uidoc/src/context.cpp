/*
 * Owns the documents and the settings they share, such as size, dp ratio, base style sheet and
 * instancers. Changing the size or the dp ratio only marks the documents dirty; the work waits for
 * update, which restyles and lays out before render paints the result. Loading markup collects
 * linked sheets, then style blocks, and only then creates the document and fills it from the body.
 * documents_ runs from back to front: rendering walks it forwards, so a newly created document is
 * painted over the older ones.
 */
#include "uidoc/context.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "markup.h"
#include "text_util.h"
#include "uidoc/sdl_input.h"

namespace uidoc {

Context::Context(std::string name, FontEngine* fonts)
    : name_(std::move(name)), fonts_(fonts), clipboard_{sdl_clipboard_text, set_sdl_clipboard_text} {}

Context::~Context() {
    // Images have to be released while documents_ and render_ are both still intact, so this runs
    // in the destructor's body, before the members go.
    set_render_interface(nullptr);
}

void Context::set_render_interface(RenderInterface* render) {
    if (render == render_) {
        return;
    }
    // Textures belong to the interface that made them.
    auto release = [&](auto&& self, Element& e) -> void {
        e.release_image();
        for (int i = 0; i < e.child_count(); ++i) self(self, *e.child(i));
    };
    for (auto& d : documents_) {
        release(release, *d);
        d->layout_dirty_ = true;
    }
    // Replaced only after the loop above, so that the context still names the old interface while
    // the images made with it are released.
    render_ = render;
}

void Context::set_dimensions(Vector2i size) {
    if (size.x == dimensions_.x && size.y == dimensions_.y) {
        return;
    }
    dimensions_ = size;
    for (auto& d : documents_) {
        d->layout_dirty_ = true;
    }
}

void Context::set_dp_ratio(float ratio) {
    // NaN, infinity, zero and negative ratios are ignored and the last good ratio stays. An
    // unchanged ratio returns too, which saves a full restyle.
    if (!std::isfinite(ratio) || ratio <= 0.0f || ratio == dp_ratio_) {
        return;
    }
    dp_ratio_ = ratio;
    // Font sizes in dp are resolved while styling: restyle everything.
    for (auto& d : documents_) {
        d->all_styles_dirty_ = true;
        d->style_dirty_any_ = true;
        d->layout_dirty_ = true;
    }
}

void Context::set_base_style_sheet(StyleSheet sheet) {
    base_sheet_ = std::move(sheet);
    for (auto& d : documents_) {
        // Each document keeps its own merged copy of the base sheet and its own sheet, so a new
        // base sheet has no effect on it until that copy is rebuilt.
        d->rebuild_rules();
    }
}

void Context::register_instancer(const std::string& tag, Instancer instancer) {
    instancers_[tag] = std::move(instancer);
}

std::unique_ptr<Element> Context::instance(Document& document, const std::string& tag) {
    auto it = instancers_.find(tag);
    // A null result, from an unknown tag or from the instancer itself, makes
    // Document::create_element fall back to its built-in element types.
    return it == instancers_.end() ? nullptr : it->second(document, tag);
}

Document* Context::create_document() {
    documents_.push_back(std::make_unique<Document>(this));
    // The context keeps ownership. The pointer survives reordering of documents_, since only the
    // unique_ptrs move, and ends with close_document or the context.
    return documents_.back().get();
}

namespace {

// The text between <tag ...> and </tag>, and the opening tag's attribute text.
bool find_block(std::string_view s, std::string_view tag, size_t from, std::string_view& attrs,
                std::string_view& body, size_t& after) {
    // Offsets found in the lowered copy are used to cut the original text, so both must have the
    // same length. Searching the copy makes tags match in either case while attributes and body
    // keep theirs.
    const std::string lower = to_lower(s);
    const std::string open = "<" + std::string(tag);
    size_t at = lower.find(open, from);
    while (at != std::string::npos) {
        // The character after the name must end it: a search for "head" passes over "<header>",
        // where the next character is "e", and goes on one position later.
        const char next = at + open.size() < lower.size() ? lower[at + open.size()] : '>';
        if (next == '>' || next == '/' || is_space(next)) break;
        at = lower.find(open, at + 1);
    }
    if (at == std::string::npos) return false;
    const size_t gt = lower.find('>', at);
    if (gt == std::string::npos) return false;
    attrs = s.substr(at + open.size(), gt - at - open.size());
    if (!attrs.empty() && attrs.back() == '/') {
        body = {};
        after = gt + 1;
        return true;
    }
    const std::string close = "</" + std::string(tag);
    const size_t end = lower.find(close, gt + 1);
    body = s.substr(gt + 1, (end == std::string::npos ? s.size() : end) - gt - 1);
    // With no closing tag the body runs to the end of the text. If the closing tag lacks its ">",
    // find gives npos, adding 1 wraps to 0, and the next line turns that into the end as well.
    after = end == std::string::npos ? s.size() : lower.find('>', end) + 1;
    if (after == 0) after = s.size();
    return true;
}

std::string attribute_value(std::string_view attrs, std::string_view name) {
    // The name is looked up in lowered text, so callers pass it in lower case; the value is cut
    // from the original and keeps its case. A quoted value runs to the matching quote, an unquoted
    // one to the next white space.
    const std::string lower = to_lower(attrs);
    size_t at = lower.find(std::string(name) + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    if (at < attrs.size() && (attrs[at] == '"' || attrs[at] == '\'')) {
        const char q = attrs[at];
        const size_t end = attrs.find(q, at + 1);
        return std::string(attrs.substr(at + 1, (end == std::string_view::npos ? attrs.size() : end) - at - 1));
    }
    size_t end = at;
    while (end < attrs.size() && !is_space(attrs[end])) ++end;
    return std::string(attrs.substr(at, end - at));
}

} // namespace

Document* Context::load_document_from_markup(std::string_view markup, const std::filesystem::path& base_folder) {
    StyleSheet sheet;
    std::string_view attrs;
    std::string_view body;
    size_t after = 0;
    std::string_view head;
    if (find_block(markup, "head", 0, attrs, head, after)) {
        for (size_t pos = 0;;) {
            std::string_view link_attrs, link_body;
            size_t link_after = 0;
            if (!find_block(head, "link", pos, link_attrs, link_body, link_after)) break;
            // Moved on before the href test, so a link without an href is skipped instead of being
            // found again forever.
            pos = link_after;
            const std::string href = attribute_value(link_attrs, "href");
            if (href.empty()) continue;
            std::ifstream in(base_folder / href, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!in.good() && !in.eof()) {
                style_log("Failed to read style sheet " + (base_folder / href).string());
                return nullptr;
            }
            if (!in.is_open()) {
                style_log("Failed to open style sheet " + (base_folder / href).string());
                return nullptr;
            }
            sheet.merge(StyleSheet::parse(text.str(), href));
        }
        for (size_t pos = 0;;) {
            std::string_view style_attrs, style_body;
            size_t style_after = 0;
            if (!find_block(head, "style", pos, style_attrs, style_body, style_after)) break;
            pos = style_after;
            // Style blocks are merged after all linked sheets, even where a block stands before a
            // link in the head.
            sheet.merge(StyleSheet::parse(style_body, "style"));
        }
    }
    // Created only once the linked sheets have been read: a failed sheet returns nullptr above
    // without leaving a half-loaded document in documents_.
    Document* document = create_document();
    document->set_style_sheet(std::move(sheet));
    if (find_block(markup, "body", 0, attrs, body, after)) {
        // The body's own attributes go on the document element.
        std::string probe = "<x" + std::string(attrs) + "/>";
        // The attributes are parsed by the normal markup parser, as an empty element under a
        // temporary parent, then copied over with set_attribute so that id, class and style take
        // effect on the document.
        Element scratch(document, "x");
        append_markup(*document, scratch, probe);
        if (scratch.child_count() == 1) {
            for (const auto& [name, value] : scratch.child(0)->attributes()) {
                document->set_attribute(name, value);
            }
        }
        append_markup(*document, *document, body);
    } else if (markup.find("<rml") == std::string_view::npos) {
        // Markup with neither a body nor an "<rml" tag is taken as a bare fragment and becomes the
        // content as a whole.
        append_markup(*document, *document, markup);
    }
    return document;
}

Document* Context::load_document(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        style_log("Failed to open document " + file.string());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The folder is passed along because linked sheets are read before there is a document to hold
    // it.
    Document* document = load_document_from_markup(text.str(), file.parent_path());
    if (document) document->set_base_folder(file.parent_path());
    return document;
}

void Context::close_document(Document* document) {
    // Focus, hover, press, drag and scroll animations hold plain element pointers; they must be
    // dropped before the erase destroys the elements.
    if (document) forget_subtree(*document);
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(),
                                    [&](const auto& d) { return d.get() == document; }),
                     documents_.end());
}

void Context::release_images_from(Element& element, const std::string& source) {
    if (element.tag() == "img" && element.image_source_ == source) {
        element.release_image();
        element.mark_layout_dirty();
    }
    for (int i = 0; i < element.child_count(); ++i) release_images_from(*element.child(i), source);
}

void Context::release_texture_source(const std::string& source) {
    if (source.empty()) return;
    for (auto& d : documents_) release_images_from(*d, source);
}

Document* Context::document(int index) const {
    return index >= 0 && index < document_count() ? documents_[static_cast<size_t>(index)].get() : nullptr;
}

void Context::update() {
    // Scroll positions advance first. Hover is refreshed last, against the new layout; a hover
    // change marks styles dirty again, and those are resolved in the next update.
    step_scroll_animations();
    for (auto& d : documents_) {
        d->update();
    }
    // Styles may have hidden the focused element, and layout moved what lies under the pointer.
    drop_hidden_focus();
    if (mouse_.x >= 0.0f) update_hover();
}

void Context::render(RenderInterface& render) {
    for (auto& d : documents_) {
        if (d->is_shown()) {
            d->render(render);
        }
    }
}

} // namespace uidoc
