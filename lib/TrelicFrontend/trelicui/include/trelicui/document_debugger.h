#pragma once
// The UI's document debugger, toggled by F8 while the general option "debug_mode" is
// on: a panel over the right of the window with the element tree of the shown
// documents, the element under the pointer picked in it, that element's box sizes,
// computed properties with the rule each comes from, the rules that match it and a log
// of the input events the debugger received; the picked element's content, padding,
// border and margin boxes are drawn over the page. It lives in the "main" context and
// draws through the UI's render interface. Hidden it has no document and does no work.
// Used under ui_state_mutex, like the context.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "uidoc/render_interface.h"

namespace uidoc {
class Context;
class Document;
class Element;
} // namespace uidoc

namespace trelicui {

/// One rectangle of the box overlay, in window pixels.
struct OverlayRect {
    float x, y, width, height;
    uidoc::Colour colour;
};

/// The overlay's colours (straight alpha), one per box of the element.
struct BoxOverlayColours {
    static constexpr uidoc::Colour margin{246, 178, 107, 128};
    static constexpr uidoc::Colour border{255, 229, 153, 128};
    static constexpr uidoc::Colour padding{147, 196, 125, 128};
    static constexpr uidoc::Colour content{111, 168, 220, 128};
};

/// The rectangles that draw the element's boxes from its last layout: the margin,
/// border and padding rings (four rectangles each, none where an edge is 0) and the
/// content box.
std::vector<OverlayRect> box_overlay_rects(uidoc::Element& element);

class DocumentDebugger {
public:
    /// Events kept in the log, the newest last.
    static constexpr size_t logged_events = 12;
    /// Lines of the element tree, at most.
    static constexpr size_t tree_lines = 80;

    /// Hidden, on `context`.
    explicit DocumentDebugger(uidoc::Context& context);
    ~DocumentDebugger();
    DocumentDebugger(const DocumentDebugger&) = delete;
    DocumentDebugger& operator=(const DocumentDebugger&) = delete;

    void set_visible(bool visible);
    void toggle() { set_visible(!visible_); }
    bool visible() const { return visible_; }

    /// While shown: one input event the UI took off its queue (window pixels); it is
    /// logged, and pointer motion picks the element under it.
    void observe_event(const SDL_Event& event);
    /// While shown, before the context's update: brings the panel up to date.
    void update();
    /// While shown, after the context drew: the picked element's boxes over everything.
    void render_overlay(uidoc::RenderInterface& render);

    /// The element the pointer picked; null when none (or it is gone).
    uidoc::Element* picked() const;
    /// The panel's document; null while hidden.
    uidoc::Document* panel() const { return panel_; }
    const std::deque<std::string>& event_log() const { return log_; }

private:
    void pick_at(float x, float y);
    void build_panel();
    void rebuild_panel();
    bool is_panel_element(const uidoc::Element* element) const;

    uidoc::Context& context_;
    bool visible_ = false;
    uidoc::Document* panel_ = nullptr;
    uidoc::Element* picked_ = nullptr;
    std::weak_ptr<char> picked_life_;
    std::deque<std::string> log_;
    bool panel_dirty_ = false;
    int picked_layouts_ = -1; // the picked element's document's layout count last shown
};

/// A line of the event log for the event ("mousemove 120 45", "keydown F8").
std::string describe_debugger_event(const SDL_Event& event);

} // namespace trelicui
