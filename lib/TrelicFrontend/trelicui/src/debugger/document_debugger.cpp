/*
 * Runs the debugger panel, a document of its own that shows the element tree, the recent events
 * and the box, rules and computed values of the picked element. Events and picks only change state
 * and mark the panel dirty; update, meant to be called repeatedly, does the rebuilding, at most
 * once per call. The picked element belongs to another document and can vanish at any time, so it
 * is held as a raw pointer beside a life token and read through picked().
 */
#include "trelicui/document_debugger.h"

#include <cstdio>

#include "trelicui/primary_font.h"
#include "uidoc/context.h"
#include "uidoc/document.h"
#include "uidoc/element.h"
#include "uidoc/style_inspection.h"

namespace trelicui {

namespace {

using uidoc::PropertyId;

std::string element_label(const uidoc::Element& element) {
    std::string label = element.tag();
    if (!element.id().empty()) label += "#" + element.id();
    for (const std::string& name : element.classes()) label += "." + name;
    return label;
}

// "%g" drops trailing zeros and keeps six significant digits: 12.0 becomes "12" and 0.5 stays
// "0.5".
std::string px(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The order is that of the CSS shorthand: top, right, bottom, left.
std::string edges_text(const uidoc::Edges& e) {
    return px(e.top) + " " + px(e.right) + " " + px(e.bottom) + " " + px(e.left);
}

// The panel's lines go into sections by id; each line is a div holding one text node.
class PanelWriter {
public:
    explicit PanelWriter(uidoc::Document& document) : document_(document) {}

    uidoc::Element* section(uidoc::Element& parent, const char* id, const char* title) {
        uidoc::Element* heading = parent.append_child(document_.create_element("div"));
        heading->set_property("color", "#ffd966");
        heading->set_property("margin-top", "6px");
        heading->append_child(document_.create_text_node(title));
        uidoc::Element* body = parent.append_child(document_.create_element("div"));
        body->set_id(id);
        return body;
    }

    // The indent is in pixels; at zero no padding is set on the row at all. The returned row lets
    // the caller style it further.
    uidoc::Element* line(uidoc::Element& section, const std::string& text, float indent = 0.0f) {
        uidoc::Element* row = section.append_child(document_.create_element("div"));
        if (indent > 0.0f) row->set_property(PropertyId::padding_left, uidoc::Property::length(indent, uidoc::Unit::px));
        row->append_child(document_.create_text_node(text));
        return row;
    }

private:
    uidoc::Document& document_;
};

} // namespace

DocumentDebugger::DocumentDebugger(uidoc::Context& context) : context_(context) {}

DocumentDebugger::~DocumentDebugger() { set_visible(false); }

// Asking for the current state does nothing, which lets the destructor call this whether or not
// the panel is open.
void DocumentDebugger::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible_) {
        // The panel is built fresh on each show and is gone while hidden: hidden costs nothing.
        panel_ = context_.create_document();
        panel_dirty_ = true;
        // Until the pointer moves, the page under where it last was is picked.
        const uidoc::Vector2f mouse = context_.mouse_position();
        // A negative coordinate gives no point to pick at, so the panel then opens with nothing
        // picked.
        if (mouse.x >= 0.0f && mouse.y >= 0.0f) pick_at(mouse.x, mouse.y);
        panel_->show();
    } else {
        // Hiding drops the pick and the log along with the panel, so the next show starts with an
        // empty event list and a new pick.
        if (panel_ != nullptr) context_.close_document(panel_);
        panel_ = nullptr;
        picked_ = nullptr;
        picked_life_.reset();
        log_.clear();
    }
}

// The raw pointer may dangle once its element is gone, so it is handed out only while the token
// lives. A token that was never set or has been reset also counts as expired, which gives null
// before the first pick.
uidoc::Element* DocumentDebugger::picked() const {
    return picked_life_.expired() ? nullptr : picked_;
}

bool DocumentDebugger::is_panel_element(const uidoc::Element* element) const {
    return element != nullptr && panel_ != nullptr && element->owner_document() == panel_;
}

// A miss, or a hit on the debugger's own panel, keeps the former pick, so moving the pointer
// across the panel does not lose the element under study. Hitting the same element again does not
// mark the panel dirty.
void DocumentDebugger::pick_at(float x, float y) {
    uidoc::Element* hit = context_.element_at_point(x, y);
    // Text nodes are swapped for their parent before the other tests, so the comparison with the
    // current pick is between elements and moving over a label's text does not count as a new
    // pick.
    if (hit != nullptr && hit->is_text()) hit = hit->parent();
    if (hit == nullptr || is_panel_element(hit) || hit == picked()) return;
    picked_ = hit;
    // The token must be taken together with the pointer: picked() judges the one by the other.
    picked_life_ = hit->life_token();
    panel_dirty_ = true;
}

void DocumentDebugger::observe_event(const SDL_Event& event) {
    if (!visible_) return;
    // The log keeps the newest logged_events lines, with the oldest dropped from the front. Every
    // event marks the panel dirty, but only mouse motion can change the pick.
    log_.push_back(describe_debugger_event(event));
    while (log_.size() > logged_events) log_.pop_front();
    panel_dirty_ = true;
    if (event.type == SDL_MOUSEMOTION) pick_at(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
}

// The panel is rebuilt when something marked it dirty or when the picked element's document has
// been laid out since the last rebuild. The steps run in this order because a lost pick has to be
// noticed before the layout count is read.
void DocumentDebugger::update() {
    if (!visible_ || panel_ == nullptr) return;
    // Shown contexts pull their documents forward; the panel stays on top.
    if (context_.top_document() != panel_) panel_->pull_to_front();
    uidoc::Element* element = picked();
    // A non-null pointer with an expired token means that the element has gone since it was
    // picked. Clearing the pointer makes this branch run once per loss rather than on each update.
    if (element == nullptr && picked_ != nullptr) {
        picked_ = nullptr;
        panel_dirty_ = true;
    }
    // The picked element's values change with its document's layout.
    const int layouts = element != nullptr && element->owner_document() ? element->owner_document()->layout_count() : -1;
    if (layouts != picked_layouts_) panel_dirty_ = true;
    if (!panel_dirty_) return;
    // The count is stored and the flag cleared before the rebuild, so a mark made while rebuilding
    // is kept for the next update.
    picked_layouts_ = layouts;
    panel_dirty_ = false;
    rebuild_panel();
}

// The old content is removed from the front until none is left; build_panel only appends, so
// without this each rebuild would add a second copy.
void DocumentDebugger::rebuild_panel() {
    while (panel_->child_count() > 0) panel_->remove_child(panel_->child(0));
    build_panel();
}

void DocumentDebugger::build_panel() {
    PanelWriter writer(*panel_);
    uidoc::Element* root = panel_->append_child(panel_->create_element("div"));
    root->set_id("debugger");
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"position", "absolute"}, {"right", "0px"}, {"top", "0px"},
          {"width", "34%"}, {"height", "100%"}, {"background-color", "rgba(16, 18, 26, 230)"},
          {"color", "#e8e8e8"}, {"font-size", "13px"}, {"line-height", "16px"}, {"padding", "6px"},
          {"box-sizing", "border-box"}, {"overflow-y", "hidden"}, {"pointer-events", "none"}})
        root->set_property(name, value);
    if (has_primary_font_file()) root->set_property(PropertyId::font_family, uidoc::Property::make_string(get_primary_font_family()));

    uidoc::Element* element = picked();
    uidoc::Element* tree = writer.section(*root, "debugger-tree", "Elements");
    // The count lives outside the walk and is shared by all the documents, so tree_lines caps the
    // whole tree section and not each document.
    size_t lines = 0;
    // A depth-first walk that lists parents before their children; the lambda takes itself as an
    // argument in order to recurse. Text nodes use up no lines. Each level indents by 12 px, so a
    // grandchild of a document, at depth 2, starts at 24 px.
    const auto walk = [&](auto& self, uidoc::Element& node, int depth) -> void {
        if (lines >= tree_lines || node.is_text()) return;
        ++lines;
        uidoc::Element* row = writer.line(*tree, (&node == element ? "> " : "") + element_label(node), depth * 12.0f);
        if (&node == element) row->set_property("color", "#9fc5e8");
        for (int i = 0; i < node.child_count(); ++i) self(self, *node.child(i), depth + 1);
    };
    for (int i = 0; i < context_.document_count(); ++i) {
        uidoc::Document* document = context_.document(i);
        if (document != panel_ && document->is_shown()) walk(walk, *document, 0);
    }

    // The long list of values last, so that a short window still shows the rest.
    uidoc::Element* box = writer.section(*root, "debugger-box", "Box");
    uidoc::Element* events = writer.section(*root, "debugger-events", "Events");
    for (const std::string& entry : log_) writer.line(*events, entry);
    uidoc::Element* rules = writer.section(*root, "debugger-rules", "Rules");
    uidoc::Element* properties = writer.section(*root, "debugger-properties", "Computed");
    if (element != nullptr) {
        const uidoc::LayoutBox& b = element->box();
        writer.line(*box, "border box " + px(element->absolute_left()) + ", " + px(element->absolute_top()) + ", " +
                              px(b.width) + " x " + px(b.height));
        writer.line(*box, "margin " + edges_text(b.margin));
        writer.line(*box, "border " + edges_text(b.border));
        writer.line(*box, "padding " + edges_text(b.padding));
        // The cast relies on the property ids running without gaps from 0 to property_count - 1.
        for (int i = 0; i < uidoc::property_count; ++i) {
            const auto id = static_cast<PropertyId>(i);
            const std::string source = uidoc::value_source(*element, id);
            if (source == "default") continue; // the panel shows what something set
            writer.line(*properties, std::string(uidoc::property_name(id)) + ": " +
                                         uidoc::property_value_text(id, element->computed(id)) + "  (" + source + ")");
        }
        const std::vector<const uidoc::StyleRule*> matched = uidoc::matching_rules(*element);
        // Walked backwards, so the rule that matching_rules returns last is listed first.
        for (auto it = matched.rbegin(); it != matched.rend(); ++it) {
            std::string text = uidoc::selector_text((*it)->selector) + " {";
            for (const uidoc::Declaration& d : (*it)->declarations)
                text += " " + std::string(uidoc::property_name(d.id)) + ": " + uidoc::property_value_text(d.id, d.value) + ";";
            writer.line(*rules, text + " }");
        }
    }
}

} // namespace trelicui
